#pragma once
// A one-shot HTTP server on the loopback address for tests of HTTP clients:
// it keeps the last request it got and answers every request with a fixed
// status line.

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

class TLoopbackServer : public QObject
{
public:
    // "200 OK", "401 Unauthorized"...
    QByteArray StatusLine = "200 OK";
    QByteArray Method, Path, Body;
    QMap<QByteArray, QByteArray> Headers; // names in lower case
    int Requests = 0;

    TLoopbackServer();
    // http://127.0.0.1:<port><APath>
    QString Url(const QString& APath = QStringLiteral("/api/logfiles")) const;

private:
    void Read(QTcpSocket* ASocket, QByteArray& ABuffer);

    QTcpServer FServer;
};
