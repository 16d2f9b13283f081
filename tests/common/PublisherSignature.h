#pragma once
// The publisher's Ed25519 key pair of the tests, a public key of somebody
// else, and signing with a private key, for tests of what the program runs
// or installs only when the publisher signed it.

#include <QByteArray>

extern const QByteArray PublisherPrivate;
extern const QByteArray PublisherPublic;
extern const QByteArray OtherPublic;

// The Ed25519 signature of AData under the PEM private key.
QByteArray Sign(const QByteArray& AData, const QByteArray& APrivatePem = PublisherPrivate);
