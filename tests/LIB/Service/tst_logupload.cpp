// Log upload: the JSON object of a log file and the post to the store,
// checked against a loopback HTTP server run by the test.

#include "LIB/Service/Ovrane.Azure.FileStore.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "common/FakeSettings.h"
#include "common/LoopbackHttpServer.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

class TestLogUpload : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    QString WriteFile(const QString& AName, const QByteArray& ABytes)
    {
        const QString path = FDir.filePath(AName);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write test file");
        file.write(ABytes);
        return path;
    }

private Q_SLOTS:
    void json_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("creator");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("short") << QByteArray("abc") << QStringLiteral("ola")
                               << QByteArray("{\"Id\":null,\"Contents\":\"YWJj\",\"Name\":\"q-ola.TXT\","
                                             "\"CreatedAt\":\"04.03.2026 05:06:07\",\"CreatedBy\":\"ola\","
                                             "\"LogType\":\"PlainText\"}");
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("ola")
                                    << QByteArray(
                                           "{\"Id\":null,\"Contents\":\"\",\"Name\":\"q-ola.TXT\","
                                           "\"CreatedAt\":\"04.03.2026 05:06:07\",\"CreatedBy\":\"ola\","
                                           "\"LogType\":\"PlainText\"}");
        // 60 bytes give 80 base64 characters: a line break after 76, sent as escapes.
        QTest::newRow("line break") << QByteArray(60, '\0') << QStringLiteral("ola")
                                    << QByteArray("{\"Id\":null,\"Contents\":\"") + QByteArray(76, 'A') +
                                           "\\r\\nAAAA\",\"Name\":\"q-ola.TXT\",\"CreatedAt\":\"04.03.2026 "
                                           "05:06:07\",\"CreatedBy\":\"ola\",\"LogType\":\"PlainText\"}";
        QTest::newRow("escapes and UTF-8")
            << QByteArray("x") << QStringLiteral("Bjørn \"B\\\t")
            << QByteArray("{\"Id\":null,\"Contents\":\"eA==\",\"Name\":\"q-ola.TXT\","
                          "\"CreatedAt\":\"04.03.2026 05:06:07\",\"CreatedBy\":\"Bj\xC3\xB8rn \\\"B\\\\\\t\","
                          "\"LogType\":\"PlainText\"}");
    }
    void json()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, creator);
        QFETCH(QByteArray, expected);
        const TLogFile file(WriteFile(QStringLiteral("q-ola.TXT"), bytes), QStringLiteral("PlainText"),
                            creator, EncodeDateTime(2026, 3, 4, 5, 6, 7));
        QCOMPARE(file.AsJSON(), expected);
    }

    void missingFileRaises()
    {
        QVERIFY_THROWS_EXCEPTION(
            EInOutError, TLogFile(FDir.filePath(QStringLiteral("none.TXT")), QStringLiteral("PlainText")));
    }

    void post_data()
    {
        QTest::addColumn<QByteArray>("statusLine");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("200") << QByteArray("200 OK") << true << 200 << QStringLiteral("OK");
        // Accepted, yet only 200 counts as success.
        QTest::newRow("201") << QByteArray("201 Created") << false << 201 << QStringLiteral("Created");
        QTest::newRow("401") << QByteArray("401 Unauthorized") << false << -1
                             << QStringLiteral("Unauthorized");
        QTest::newRow("500") << QByteArray("500 Store Is Full") << false << -1
                             << QStringLiteral("Store Is Full");
    }
    void post()
    {
        QFETCH(QByteArray, statusLine);
        QFETCH(bool, result);
        QFETCH(int, code);
        QFETCH(QString, text);
        TLoopbackServer server;
        server.StatusLine = statusLine;
        const TLogFile file(WriteFile(QStringLiteral("q-ola.TXT"), "line 1\r\nline 2\r\n"),
                            QStringLiteral("PlainText"), QStringLiteral("ola"),
                            EncodeDateTime(2026, 3, 4, 5, 6, 7));
        TFileUploader uploader(server.Url(), QStringLiteral("store-user"), QStringLiteral("s3cr:et"), &file);
        QCOMPARE(uploader.ResponseCode(), 0);

        QCOMPARE(uploader.Post(), result);
        QCOMPARE(uploader.ResponseCode(), code);
        QVERIFY2(uploader.ResponseText().contains(text), qPrintable(uploader.ResponseText()));
        QVERIFY(!uploader.ResponseText().contains(QStringLiteral("s3cr")));

        QCOMPARE(server.Requests, 1);
        QCOMPARE(server.Method, QByteArray("POST"));
        QCOMPARE(server.Path, QByteArray("/api/logfiles"));
        QCOMPARE(server.Headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(server.Headers.value("authorization"),
                 "Basic " + QByteArray("store-user:s3cr:et").toBase64());
        QCOMPARE(server.Body, file.AsJSON());
    }

    void postFailsWithoutServer()
    {
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        const TLogFile file(WriteFile(QStringLiteral("a.TXT"), "x"), QStringLiteral("PlainText"));
        TFileUploader uploader(QStringLiteral("http://127.0.0.1:%1/api/logfiles").arg(port),
                               QStringLiteral("u"), QStringLiteral("p"), &file);
        QVERIFY(!uploader.Post());
        QCOMPARE(uploader.ResponseCode(), -1);
        QVERIFY2(uploader.ResponseText().contains(QStringLiteral("refused"), Qt::CaseInsensitive),
                 qPrintable(uploader.ResponseText()));
    }

    void refusedAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << QStringLiteral("https://logs.example.org/api/logfiles") << true;
        QTest::newRow("http loopback") << QStringLiteral("http://127.0.0.1:8080/api/logfiles") << true;
        QTest::newRow("http localhost") << QStringLiteral("http://LocalHost/api/logfiles") << true;
        QTest::newRow("http ::1") << QStringLiteral("http://[::1]/api/logfiles") << true;
        QTest::newRow("http remote") << QStringLiteral("http://logs.example.org/api/logfiles") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://logs.example.org/api/logfiles") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("no host") << QStringLiteral("https:///api/logfiles") << false;
    }
    void refusedAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QString reason;
        QCOMPARE(TFileUploader::IsAllowedAddress(url, reason), allowed);
        if (allowed)
            return;
        QVERIFY(!reason.isEmpty());
        const TLogFile file(WriteFile(QStringLiteral("a.TXT"), "x"), QStringLiteral("PlainText"));
        TFileUploader uploader(url, QStringLiteral("u"), QStringLiteral("secret"), &file);
        QVERIFY(!uploader.Post());
        QCOMPARE(uploader.ResponseCode(), -1);
        QCOMPARE(uploader.ResponseText(), reason);
        QVERIFY(!uploader.ResponseText().contains(QStringLiteral("secret")));
    }

    void settingsGiveAddressAndCredentials()
    {
        TLoopbackServer server;
        TFakeSettings settings;
        settings.Set(TSettingsScope::ssInstall, QStringLiteral("LogFileStore"), QStringLiteral("BaseUrl"),
                     server.Url());
        settings.Set(TSettingsScope::ssInstall, QStringLiteral("LogFileStore"), QStringLiteral("Username"),
                     QStringLiteral("kari"));
        settings.Set(TSettingsScope::ssInstall, QStringLiteral("LogFileStore"), QStringLiteral("Password"),
                     THash::Encrypt(QStringLiteral("hemmelig")));
        const TLogFile file(WriteFile(QStringLiteral("a.TXT"), "x"), QStringLiteral("PlainText"));
        TFileUploader uploader(&file, &settings);
        QCOMPARE(uploader.BaseUrl(), server.Url());
        QCOMPARE(uploader.Username(), QStringLiteral("kari"));
        QVERIFY(uploader.Post());
        QCOMPARE(server.Headers.value("authorization"), "Basic " + QByteArray("kari:hemmelig").toBase64());

        // No configured store: nothing is sent.
        TFakeSettings empty;
        TFileUploader none(&file, &empty);
        QVERIFY(!none.Post());
        QCOMPARE(none.ResponseCode(), -1);
        QCOMPARE(server.Requests, 1);
    }
};

QTEST_GUILESS_MAIN(TestLogUpload)
#include "tst_logupload.moc"
