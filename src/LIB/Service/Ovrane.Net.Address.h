#pragma once
// Which web addresses the program talks to: https, and plain http only to
// this computer (a loopback address or "localhost"), where nothing crosses
// the network.

class QString;
class QUrl;

// "localhost" or a loopback address (127.0.0.0/8, ::1), in any letter case.
bool IsLoopbackHost(const QString& AHost);
// https with a host, or http to a loopback host.
bool IsHttpsOrLocalHttp(const QUrl& AUrl);
