#include "LoopbackHttpServer.h"

#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>

TLoopbackServer::TLoopbackServer(quint16 APort) : FServer(std::make_unique<QTcpServer>())
{
    Listen(APort);
}

TLoopbackServer::TLoopbackServer(const QByteArray& ACertificatePem, const QByteArray& AKeyPem)
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(ACertificatePem, QSsl::Pem));
    config.setPrivateKey(QSslKey(AKeyPem, QSsl::Ec, QSsl::Pem));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(config);
    FServer = std::move(server);
    Listen();
}

TLoopbackServer::~TLoopbackServer() = default;

bool TLoopbackServer::IsListening() const
{
    return FServer->isListening();
}

void TLoopbackServer::Listen(quint16 APort)
{
    FServer->listen(QHostAddress::LocalHost, APort);
    const auto take = [this] {
        while (QTcpSocket* socket = FServer->nextPendingConnection()) {
            auto* buffer = new QByteArray;
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket, buffer] { Read(socket, *buffer); });
            // Bytes that came with the handshake are already waiting.
            if (socket->bytesAvailable() > 0)
                Read(socket, *buffer);
        }
    };
    // An https server hands a connection over once its handshake is done.
    QObject::connect(FServer.get(), &QTcpServer::pendingConnectionAvailable, this, take);
}

QString TLoopbackServer::Url(const QString& APath) const
{
    const bool secure = qobject_cast<QSslServer*>(FServer.get()) != nullptr;
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(secure ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(FServer->serverPort())
        .arg(APath);
}

QString TLoopbackServer::HostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(FServer->serverPort());
}

void TLoopbackServer::Read(QTcpSocket* ASocket, QByteArray& ABuffer)
{
    ABuffer += ASocket->readAll();
    const int end = ABuffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = ABuffer.left(end).split('\n');
    QMap<QByteArray, QByteArray> headers;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const int length = headers.value("content-length").toInt();
    if (ABuffer.size() < end + 4 + length)
        return;
    const QList<QByteArray> first = lines[0].trimmed().split(' ');
    Method = first.value(0);
    Path = first.value(1);
    Headers = headers;
    Body = ABuffer.mid(end + 4, length);
    ++Requests;
    Paths.append(Path);
    ABuffer.clear();
    TAnswer answer;
    answer.StatusLine = StatusLine;
    answer.Body = ResponseBody;
    answer.Headers = ResponseHeaders;
    answer.ContentLength = ContentLength;
    answer.Silent = Silent;
    answer = Respond ? Respond() : Answers.value(IgnoreQuery ? Path.left(Path.indexOf('?')) : Path, answer);
    if (answer.Silent)
        return;
    const qint64 sent = answer.ContentLength == -1 ? answer.Body.size() : answer.ContentLength;
    QByteArray head = "HTTP/1.1 " + answer.StatusLine + "\r\nContent-Type: " + answer.ContentType + "\r\n";
    for (const QByteArray& line : answer.Headers)
        head += line + "\r\n";
    // A 204 or 304 answer has no body and no length.
    const bool noBody = answer.StatusLine.startsWith("204") || answer.StatusLine.startsWith("304");
    if (!noBody && sent >= 0)
        head += "Content-Length: " + QByteArray::number(sent) + "\r\n";
    ASocket->write(head + "Connection: close\r\n\r\n" + (noBody ? QByteArray() : answer.Body));
    ASocket->disconnectFromHost();
}

QByteArray LoopbackTestCertificate()
{
    return "-----BEGIN CERTIFICATE-----\n"
           "MIIBkTCCATagAwIBAgIUHvUjmG8nOEVjtTKcem5QTAeMdkQwCgYIKoZIzj0EAwIw\n"
           "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNzA1NTI1OVoYDzIxMjYxMTIz\n"
           "MDU1MjU5WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
           "PQMBBwNCAATCfo30s2pFAObrE6Us/0cQvHv88V1GW7RNQyVul7dUNqZTOHbi0qZ6\n"
           "oVcWuvxp7zYfmEr71PEa2RgS46dcvjuao2QwYjAdBgNVHQ4EFgQUfWHu2ThZD+rI\n"
           "Aifn3/p9S6mQuOQwHwYDVR0jBBgwFoAUfWHu2ThZD+rIAifn3/p9S6mQuOQwDwYD\n"
           "VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0kAMEYC\n"
           "IQCFIzMl99mlQXb6tDqEgffyJuRovsiIL3XLYNngwgmxTAIhAMWNL3HkrXEu6IbG\n"
           "J3BgdMG7Vy84XFM1c1f806PSiTEx\n"
           "-----END CERTIFICATE-----\n";
}

QByteArray LoopbackTestKey()
{
    return "-----BEGIN PRIVATE KEY-----\n"
           "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgQZoiZw1aBqWZmMug\n"
           "Y1+csJPZRmT+gPIBJkG55Hz9vc+hRANCAATCfo30s2pFAObrE6Us/0cQvHv88V1G\n"
           "W7RNQyVul7dUNqZTOHbi0qZ6oVcWuvxp7zYfmEr71PEa2RgS46dcvjua\n"
           "-----END PRIVATE KEY-----\n";
}
