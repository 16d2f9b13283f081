#include "LoopbackHttpServer.h"

#include <QTcpSocket>

TLoopbackServer::TLoopbackServer()
{
    FServer.listen(QHostAddress::LocalHost);
    QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            auto* buffer = new QByteArray;
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket, buffer] { Read(socket, *buffer); });
        }
    });
}

QString TLoopbackServer::Url(const QString& APath) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(APath);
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
    ABuffer.clear();
    ASocket->write("HTTP/1.1 " + StatusLine +
                   "\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n"
                   "Connection: close\r\n\r\nok");
    ASocket->disconnectFromHost();
}
