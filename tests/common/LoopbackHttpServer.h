#pragma once
// A one-shot HTTP (or https) server on the loopback address for tests of
// HTTP clients: it keeps the last request it got and answers every request
// with a fixed answer, or with the answer set for the request's path.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <memory>

class QTcpSocket;

class TLoopbackServer : public QObject
{
public:
    struct TAnswer
    {
        // "200 OK", "401 Unauthorized"...
        QByteArray StatusLine = "200 OK";
        QByteArray Body = "ok";
        // Further header lines, such as "Location: /other".
        QList<QByteArray> Headers;
        // The Content-Length sent; -1 sends the body's size, -2 none (the
        // body then ends when the connection closes).
        qint64 ContentLength = -1;
        // Never answers (the connection stays open).
        bool Silent = false;
        QByteArray ContentType = "text/plain";
    };

    // The answer to a path not in Answers.
    QByteArray StatusLine = "200 OK";
    QByteArray ResponseBody = "ok";
    QList<QByteArray> ResponseHeaders;
    qint64 ContentLength = -1;
    bool Silent = false;
    // Answers by request path ("/file.xml").
    QMap<QByteArray, TAnswer> Answers;
    // When set, gives the answer to every request (Method, Path, Headers
    // and Body already hold the request).
    std::function<TAnswer()> Respond;
    // Answers are found by the path without its query ("/a.asp" answers
    // "/a.asp?x=1").
    bool IgnoreQuery = false;

    QByteArray Method, Path, Body;
    QMap<QByteArray, QByteArray> Headers; // names in lower case
    int Requests = 0;
    // The path of every request, in order.
    QList<QByteArray> Paths;

    // On a free port, or on APort.
    explicit TLoopbackServer(quint16 APort = 0);
    // An https server with this certificate and private key (PEM).
    TLoopbackServer(const QByteArray& ACertificatePem, const QByteArray& AKeyPem);
    bool IsListening() const;
    ~TLoopbackServer() override;
    // http://127.0.0.1:<port><APath> (https for an https server)
    QString Url(const QString& APath = QStringLiteral("/api/logfiles")) const;
    // 127.0.0.1:<port>
    QString HostAndPort() const;

private:
    void Read(QTcpSocket* ASocket, QByteArray& ABuffer);

    void Listen(quint16 APort = 0);

    std::unique_ptr<QTcpServer> FServer;
};

// A self-signed certificate for 127.0.0.1 and its key (PEM), made for the
// https tests.
QByteArray LoopbackTestCertificate();
QByteArray LoopbackTestKey();
