#include "common/PublisherSignature.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <QtGlobal>

const QByteArray PublisherPrivate = "-----BEGIN PRIVATE KEY-----\n"
                                    "MC4CAQAwBQYDK2VwBCIEIFChe5lJOVp7dLMAgPCd4oYfsEvmdEN2bAoW1jJrOd9k\n"
                                    "-----END PRIVATE KEY-----\n";
const QByteArray PublisherPublic = "-----BEGIN PUBLIC KEY-----\n"
                                   "MCowBQYDK2VwAyEAwWWQfJMncg0V3z1JzWMLjmCCz5b7zWUu3BJVgNLekiA=\n"
                                   "-----END PUBLIC KEY-----\n";
const QByteArray OtherPublic = "-----BEGIN PUBLIC KEY-----\n"
                               "MCowBQYDK2VwAyEAUHw0ZoePt/BY2CSE0zdAkB9opp/5XdiWinIxdjf2acw=\n"
                               "-----END PUBLIC KEY-----\n";

QByteArray Sign(const QByteArray& AData, const QByteArray& APrivatePem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(APrivatePem.constData(), int(APrivatePem.size())), &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    if (!key || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(AData.constData()), size_t(AData.size())) != 1)
        qFatal("cannot sign");
    return signature;
}
