// The file downloader against loopback HTTP and https servers run by the
// test: which answers write the file, which keep the old one, the progress
// texts, the limits, the address and redirection rules and the proxy choice.

#include "LIB/Service/Ovrane.Download.WinInet.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"
#include "common/FakeSettings.h"
#include "common/LoopbackHttpServer.h"
#include "common/RecordingLog.h"

#include <QNetworkProxyFactory>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// The loopback server's self-signed certificate for 127.0.0.1 and its key.
const QByteArray TestCertificate = LoopbackTestCertificate();
const QByteArray TestKey = LoopbackTestKey();

const QByteArray OldContent = "old content";

class TStatusRecorder : public IStatus
{
public:
    QStringList Infos;
    std::function<void(const QString&)> OnInfo;

    QString GetInfo() const override { return Infos.value(Infos.size() - 1); }
    void SetInfo(const QString& AValue) override
    {
        Infos << AValue;
        if (OnInfo)
            OnInfo(AValue);
    }
    void Done() override {}
};

QByteArray ReadFile(const QString& APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& APath, const QByteArray& ABytes)
{
    QFile file(APath);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
        qFatal("cannot write %s", qPrintable(APath));
}

// The class name and message of what DownloadFile raised; "" when nothing.
QPair<QString, QString> Raised(const std::function<void()>& ACall)
{
    try {
        ACall();
    } catch (const Exception& e) {
        return {e.ClassName(), e.Message()};
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(TAccessType)

class TestDownload : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    TRecordingLog FLog;

    QString Dest(const QString& AName = QStringLiteral("file.xml"))
    {
        const QString path = FDir.filePath(AName);
        WriteFile(path, OldContent);
        return path;
    }

private Q_SLOTS:
    void init() { FLog.Clear(); }

    // One answer of the server each; the file is written only on success.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("contentLength");
        QTest::addColumn<uint>("expectedSize");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("error");   // exception class, "" for success
        QTest::addColumn<QString>("message"); // the message, or its start after "~"
        QTest::newRow("200") << QByteArray("200 OK") << QByteArray("<Table/>") << -1LL << 0u << 0LL << ""
                             << "";
        QTest::newRow("empty body") << QByteArray("200 OK") << QByteArray() << -1LL << 0u << 0LL << ""
                                    << "";
        QTest::newRow("expected size") << QByteArray("200 OK") << QByteArray("abc") << -1LL << 3u << 0LL << ""
                                       << "";
        QTest::newRow("404") << QByteArray("404 Not Found") << QByteArray("nothing here") << -1LL << 0u << 0LL
                             << "EInetRequestFailed"
                             << "404 Not Found";
        QTest::newRow("204") << QByteArray("204 No Content") << QByteArray() << -1LL << 0u << 0LL
                             << "EInetRequestFailed"
                             << "204 No Content";
        QTest::newRow("other 2xx") << QByteArray("203 Non-Authoritative Information") << QByteArray("abc")
                                   << -1LL << 0u << 0LL << "EInetRequestFailed"
                                   << "203 Non-Authoritative Information";
        QTest::newRow("500") << QByteArray("500 Internal Server Error") << QByteArray("oops") << -1LL << 0u
                             << 0LL << "EInetRequestFailed"
                             << "500 Internal Server Error";
        QTest::newRow("wrong size") << QByteArray("200 OK") << QByteArray("abc") << -1LL << 5u << 0LL
                                    << "EInetUnexpectedFileSize"
                                    << "Unexpected file size. Expected=5, Actual=3";
        QTest::newRow("answer cut off")
            << QByteArray("200 OK") << QByteArray("abc") << 10LL << 0u << 0LL << "EInetReadFailed"
            << "~Failed to read \"";
        QTest::newRow("announced size over the limit")
            << QByteArray("200 OK") << QByteArray(11, 'x') << -1LL << 0u << 10LL << "EInetReadFailed"
            << "~Failed to read \"";
        QTest::newRow("unannounced size over the limit")
            << QByteArray("200 OK") << QByteArray(11, 'x') << -2LL << 0u << 10LL << "EInetReadFailed"
            << "~Failed to read \"";
        QTest::newRow("size at the limit")
            << QByteArray("200 OK") << QByteArray(10, 'x') << -2LL << 0u << 10LL << ""
            << "";
    }
    void answers()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(qint64, contentLength);
        QFETCH(uint, expectedSize);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, error);
        QFETCH(QString, message);
        TLoopbackServer server;
        server.StatusLine = status;
        server.ResponseBody = body;
        server.ContentLength = contentLength;
        const QString url = server.Url(QStringLiteral("/meta/file.xml"));
        const QString dest = Dest();
        TFileDownloader downloader(&FLog);
        if (maxBytes > 0)
            downloader.SetMaxBytes(maxBytes);

        const bool ok = downloader.TryDownloadFile(url, dest, expectedSize);
        QCOMPARE(ok, error.isEmpty());
        QCOMPARE(ReadFile(dest), ok ? body : OldContent);
        if (!ok) {
            if (message.startsWith(QLatin1Char('~')))
                QVERIFY2(downloader.LastError().startsWith(message.mid(1)),
                         qPrintable(downloader.LastError()));
            else
                QCOMPARE(downloader.LastError(), message);
            // DownloadFile raises the same.
            const auto [raised, text] = Raised([&] { downloader.DownloadFile(url, dest); });
            QCOMPARE(raised, error == QLatin1String("EInetUnexpectedFileSize") ? QString() : error);
        }
        QCOMPARE(server.Method, QByteArray("GET"));
        QCOMPARE(server.Path, QByteArray("/meta/file.xml"));
    }

    // The expected size belongs to the call that gave it.
    void expected_size_is_not_kept()
    {
        TLoopbackServer server;
        server.ResponseBody = "abc";
        const QString dest = Dest();
        TFileDownloader downloader(&FLog);
        QVERIFY(!downloader.TryDownloadFile(server.Url(), dest, 4));
        const QString error = downloader.LastError();
        downloader.DownloadFile(server.Url(), dest);
        QCOMPARE(ReadFile(dest), QByteArray("abc"));
        // A later success leaves the last error as it was.
        QVERIFY(downloader.TryDownloadFile(server.Url(), dest));
        QCOMPARE(downloader.LastError(), error);
    }

    void failures_are_logged()
    {
        TLoopbackServer server;
        server.StatusLine = "404 Not Found";
        TFileDownloader downloader(&FLog);
        const QString url = server.Url(QStringLiteral("/x.xml"));
        QVERIFY(!downloader.TryDownloadFile(url, Dest()));
        QVERIFY2(FLog.Contains(QStringLiteral("URL: \"%1\"; HttpStatus: 404 Not Found").arg(url),
                               QStringLiteral("SilentWarning")),
                 qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(downloader.HttpStatusCode(), QStringLiteral("404"));
        QCOMPARE(downloader.HttpStatusText(), QStringLiteral("Not Found"));

        // Without a log nothing is logged, and nothing breaks.
        TFileDownloader silent;
        QVERIFY(!silent.TryDownloadFile(url, Dest()));
        QCOMPARE(silent.LastError(), QStringLiteral("404 Not Found"));
    }

    // The request: one GET, past any cache, with the program's user agent.
    void request()
    {
        TLoopbackServer server;
        TFileDownloader downloader;
        downloader.DownloadFile(server.Url(QStringLiteral("/a.xml?table=MetaItem")), Dest());
        QCOMPARE(server.Requests, 1);
        QCOMPARE(server.Method, QByteArray("GET"));
        QCOMPARE(server.Path, QByteArray("/a.xml?table=MetaItem"));
        QCOMPARE(server.Headers.value("cache-control"), QByteArray("no-cache"));
        QVERIFY(server.Headers.value("user-agent").startsWith("Mozilla/4.0 (compatible; MSIE 6.0;"));
    }

    // A body longer than the buffer comes in several reads; the status window
    // is told each step in order.
    void status_texts_in_order()
    {
        TLoopbackServer server;
        QByteArray body(3 * TFileDownloader::BufferSize + 100, 'x');
        for (int i = 0; i < body.size(); i += 97)
            body[i] = char('a' + i % 26);
        server.ResponseBody = body;
        const QString url = server.Url(QStringLiteral("/big.xml"));
        TStatusRecorder status;
        TFileDownloader downloader(&status, &FLog);
        const QString dest = Dest();
        downloader.DownloadFile(url, dest);
        QCOMPARE(ReadFile(dest), body);
        QCOMPARE(downloader.ResponseSize(), quint32(body.size()));
        QCOMPARE(downloader.HttpStatusCode(), QStringLiteral("200"));

        QVERIFY2(status.Infos.size() >= 3 + 4, qPrintable(status.Infos.join('\n')));
        QCOMPARE(status.Infos[0], QStringLiteral("Oppretter internettforbindelse ..."));
        QCOMPARE(status.Infos[1], QStringLiteral("Kobler til %1").arg(url));
        QCOMPARE(status.Infos[2], QStringLiteral("Laster ned %1/ ...").arg(FDir.path()));
        const QRegularExpression received(QStringLiteral("^Mottatt (\\d+) bytes fra (.*)$"));
        qint64 last = 0;
        for (int i = 3; i < status.Infos.size(); ++i) {
            const QRegularExpressionMatch match = received.match(status.Infos[i]);
            QVERIFY2(match.hasMatch(), qPrintable(status.Infos[i]));
            QCOMPARE(match.captured(2), url);
            const qint64 total = match.captured(1).toLongLong();
            QVERIFY(total > last);
            QVERIFY(total - last <= TFileDownloader::BufferSize);
            last = total;
        }
        QCOMPARE(last, qint64(body.size()));
        QCOMPARE(downloader.HttpStatusText(), status.Infos.last());
        QVERIFY(FLog.Contains(QStringLiteral("; Response Size: %1").arg(body.size())));
    }

    void redirects_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<QString>("errorStart");
        QTest::newRow("same server") << QByteArray("/moved.xml") << true << "";
        QTest::newRow("plain http elsewhere")
            << QByteArray("http://quenlar.invalid/moved.xml") << false << "Redirection refused";
        QTest::newRow("another scheme") << QByteArray("ftp://127.0.0.1/moved.xml") << false << "";
    }
    void redirects()
    {
        QFETCH(QByteArray, location);
        QFETCH(bool, followed);
        QFETCH(QString, errorStart);
        TLoopbackServer server;
        server.Answers.insert("/file.xml", {"302 Found", "", {"Location: " + location}, -1, false});
        server.Answers.insert("/moved.xml", {"200 OK", "<moved/>", {}, -1, false});
        TFileDownloader downloader(&FLog);
        const QString dest = Dest();
        const bool ok = downloader.TryDownloadFile(server.Url(QStringLiteral("/file.xml")), dest);
        QCOMPARE(ok, followed);
        QCOMPARE(ReadFile(dest), followed ? QByteArray("<moved/>") : OldContent);
        QCOMPARE(server.Paths,
                 followed ? (QList<QByteArray>{"/file.xml", "/moved.xml"}) : QList<QByteArray>{"/file.xml"});
        if (!errorStart.isEmpty())
            QVERIFY2(downloader.LastError().startsWith(errorStart), qPrintable(downloader.LastError()));
    }

    void endless_redirects_fail()
    {
        TLoopbackServer server;
        server.StatusLine = "302 Found";
        server.ResponseHeaders = {"Location: /again.xml"};
        TFileDownloader downloader(&FLog);
        const QString dest = Dest();
        QVERIFY(!downloader.TryDownloadFile(server.Url(QStringLiteral("/again.xml")), dest));
        QCOMPARE(ReadFile(dest), OldContent);
        QVERIFY(server.Requests <= 11);
    }

    void timeout()
    {
        TLoopbackServer server;
        server.Silent = true;
        TFileDownloader downloader(&FLog);
        downloader.SetTimeoutSeconds(1);
        const QString dest = Dest();
        QVERIFY(!downloader.TryDownloadFile(server.Url(), dest));
        QVERIFY2(downloader.LastError().contains(QStringLiteral("no complete answer within 1 seconds")),
                 qPrintable(downloader.LastError()));
        QCOMPARE(ReadFile(dest), OldContent);
        const auto [raised, text] = Raised([&] { downloader.DownloadFile(server.Url(), dest); });
        QCOMPARE(raised, QStringLiteral("EInetReadFailed"));
    }

    // Addresses that are not downloaded at all; no file is made.
    void refused_addresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("plain http elsewhere") << "http://quenlar.invalid/file.xml";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("ftp") << "ftp://127.0.0.1/file.xml";
        QTest::newRow("no host") << "https:///file.xml";
        QTest::newRow("not an address") << "just text";
        QTest::newRow("empty") << "";
    }
    void refused_addresses()
    {
        QFETCH(QString, url);
        TFileDownloader downloader(&FLog);
        const QString dest = FDir.filePath(QStringLiteral("never.xml"));
        const auto [raised, text] = Raised([&] { downloader.DownloadFile(url, dest); });
        QCOMPARE(raised, QStringLiteral("EInetNoUrlConnection"));
        QVERIFY(!QFile::exists(dest));
    }

    void nothing_listening()
    {
        // A port that was just free.
        QString url;
        {
            TLoopbackServer gone;
            url = gone.Url(QStringLiteral("/file.xml"));
        }
        TFileDownloader downloader(&FLog);
        const QString dest = Dest();
        QVERIFY(!downloader.TryDownloadFile(url, dest));
        QCOMPARE(downloader.LastError(), QStringLiteral("InternetOpenUrl failed: %1").arg(url));
        QCOMPARE(ReadFile(dest), OldContent);
    }

    void destination_not_writable()
    {
        TLoopbackServer server;
        TFileDownloader downloader(&FLog);
        const QString dest = FDir.filePath(QStringLiteral("no/such/folder/file.xml"));
        const auto [raised, text] = Raised([&] { downloader.DownloadFile(server.Url(), dest); });
        QCOMPARE(raised, QStringLiteral("EInOutError"));
        QVERIFY(!downloader.TryDownloadFile(server.Url(), dest));
    }

    // A download started while one runs (from the status window, a timer or
    // a socket) is refused instead of sharing the running one's state.
    void no_second_download_meanwhile()
    {
        TLoopbackServer server;
        server.ResponseBody = "first";
        TStatusRecorder status;
        TFileDownloader downloader(&status, &FLog);
        QString nested;
        status.OnInfo = [&](const QString& AText) {
            if (AText.startsWith(QLatin1String("Mottatt")) && nested.isEmpty()) {
                nested = QStringLiteral("-");
                if (!downloader.TryDownloadFile(server.Url(), Dest(QStringLiteral("second.xml")), 99))
                    nested = downloader.LastError();
            }
        };
        const QString dest = Dest();
        downloader.DownloadFile(server.Url(), dest);
        QCOMPARE(nested, QStringLiteral("A download is already running"));
        QCOMPARE(ReadFile(dest), QByteArray("first"));
        QCOMPARE(ReadFile(FDir.filePath(QStringLiteral("second.xml"))), OldContent);
    }

    // An exception of the status window stops the download and comes out of
    // DownloadFile; it does not run through the event loop.
    void status_window_failure_stops_the_download()
    {
        TLoopbackServer server;
        server.ResponseBody = QByteArray(2 * TFileDownloader::BufferSize, 'x');
        TStatusRecorder status;
        status.OnInfo = [](const QString& AText) {
            if (AText.startsWith(QLatin1String("Mottatt")))
                throw EAbort(QStringLiteral("cancelled"));
        };
        TFileDownloader downloader(&status, &FLog);
        const QString dest = Dest();
        const auto [raised, text] = Raised([&] { downloader.DownloadFile(server.Url(), dest); });
        QCOMPARE(raised, QStringLiteral("EAbort"));
        QCOMPARE(text, QStringLiteral("cancelled"));
        QCOMPARE(ReadFile(dest), OldContent);
        QVERIFY(!downloader.TryDownloadFile(server.Url(), dest));
        QCOMPARE(downloader.LastError(), QStringLiteral("cancelled"));
    }

    // ---------------------------------------------------------------- https

    void https_certificate_is_checked()
    {
        TLoopbackServer server(TestCertificate, TestKey);
        server.ResponseBody = "secret";
        TFileDownloader downloader(&FLog);
        const QString dest = Dest();
        QVERIFY(!downloader.TryDownloadFile(server.Url(QStringLiteral("/file.xml")), dest));
        QCOMPARE(downloader.LastError(),
                 QStringLiteral("InternetOpenUrl failed: %1").arg(server.Url(QStringLiteral("/file.xml"))));
        QCOMPARE(ReadFile(dest), OldContent);
        QCOMPARE(server.Requests, 0);
    }

    void https_with_a_trusted_certificate()
    {
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(saved); });
        QSslConfiguration trusting = saved;
        trusting.addCaCertificate(QSslCertificate(TestCertificate, QSsl::Pem));
        QSslConfiguration::setDefaultConfiguration(trusting);

        TLoopbackServer server(TestCertificate, TestKey);
        server.Answers.insert("/file.xml", {"200 OK", "<secure/>", {}, -1, false});
        TFileDownloader downloader(&FLog);
        const QString dest = Dest();
        downloader.DownloadFile(server.Url(QStringLiteral("/file.xml")), dest);
        QCOMPARE(ReadFile(dest), QByteArray("<secure/>"));

        // From https down to plain http is refused, even on this computer.
        TLoopbackServer plain;
        server.Answers.insert("/down.xml",
                              {"302 Found", "", {"Location: " + plain.Url().toUtf8()}, -1, false});
        QVERIFY(!downloader.TryDownloadFile(server.Url(QStringLiteral("/down.xml")), dest));
        QVERIFY2(downloader.LastError().startsWith(QStringLiteral("Redirection refused")),
                 qPrintable(downloader.LastError()));
        QCOMPARE(plain.Requests, 0);
        QCOMPARE(ReadFile(dest), QByteArray("<secure/>"));
    }

    // ---------------------------------------------------------------- proxy

    void proxy_choice_data()
    {
        QTest::addColumn<int>("accessType");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected"); // "none", "system" or "type host port"
        const int preconfig = int(TAccessType::atPreconfig), direct = int(TAccessType::atDirect),
                  gateway = int(TAccessType::atGateway), proxy = int(TAccessType::atProxy),
                  noAuto = int(TAccessType::atPreconfigNoProxy);
        const QString remote = QStringLiteral("https://meta.example.org/x.xml");
        QTest::newRow("preconfig") << preconfig << "proxy.example:3128" << remote << "system";
        QTest::newRow("preconfig without auto proxy") << noAuto << "proxy.example:3128" << remote << "system";
        QTest::newRow("direct") << direct << "proxy.example:3128" << remote << "none";
        QTest::newRow("proxy") << proxy << "proxy.example:3128" << remote << "http proxy.example 3128";
        QTest::newRow("gateway") << gateway << "http://gw.example:81" << remote << "http gw.example 81";
        QTest::newRow("socks") << proxy << "socks5://s.example:1081" << remote << "socks5 s.example 1081";
        QTest::newRow("default port") << proxy << "proxy.example" << remote << "http proxy.example 8080";
        QTest::newRow("proxy not configured") << proxy << "" << remote << "system";
        QTest::newRow("proxy not an address") << proxy << "ftp://p.example:21" << remote << "system";
        QTest::newRow("this computer") << proxy << "proxy.example:3128"
                                       << "http://127.0.0.1:8000/x"
                                       << "none";
        QTest::newRow("localhost") << preconfig << ""
                                   << "https://LOCALHOST/x"
                                   << "none";
    }
    void proxy_choice()
    {
        QFETCH(int, accessType);
        QFETCH(QString, configured);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        const QNetworkProxy proxy = TFileDownloader::ProxyFor(TAccessType(accessType), configured, QUrl(url));
        if (expected == QLatin1String("none")) {
            QCOMPARE(proxy.type(), QNetworkProxy::NoProxy);
        } else if (expected == QLatin1String("system")) {
            const QList<QNetworkProxy> system =
                QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(url)));
            QCOMPARE(proxy, system.value(0, QNetworkProxy(QNetworkProxy::NoProxy)));
        } else {
            const QStringList parts = expected.split(QLatin1Char(' '));
            QCOMPARE(proxy.type(), parts[0] == QLatin1String("http") ? QNetworkProxy::HttpProxy
                                                                     : QNetworkProxy::Socks5Proxy);
            QCOMPARE(proxy.hostName(), parts[1]);
            QCOMPARE(proxy.port(), quint16(parts[2].toInt()));
        }
    }

    // The configured proxy carries the request; atDirect bypasses it.
    void configured_proxy_is_used()
    {
        TLoopbackServer proxy;
        TFileDownloader downloader(&FLog);
        downloader.SetProxy(proxy.HostAndPort());
        downloader.SetTimeoutSeconds(5);
        downloader.SetAccessType(TAccessType::atProxy);
        const QString dest = Dest();
        QVERIFY(!downloader.TryDownloadFile(QStringLiteral("https://quenlar.invalid/file.xml"), dest));
        QCOMPARE(proxy.Method, QByteArray("CONNECT"));
        QCOMPARE(proxy.Path, QByteArray("quenlar.invalid:443"));
        QCOMPARE(ReadFile(dest), OldContent);

        downloader.SetAccessType(TAccessType::atDirect);
        QVERIFY(!downloader.TryDownloadFile(QStringLiteral("https://quenlar.invalid/file.xml"), dest));
        QCOMPARE(proxy.Requests, 1);
    }

    void settings_data()
    {
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<QString>("maxBytes");
        QTest::addColumn<QString>("access");
        QTest::addColumn<int>("expectedTimeout");
        QTest::addColumn<qint64>("expectedMaxBytes");
        QTest::addColumn<TAccessType>("expectedAccess");
        const qint64 max = 50LL * 1024 * 1024;
        // clang-format off
        QTest::newRow("set")              << "5"    << "1000" << "3"     << 5  << 1000LL << TAccessType::atProxy;
        QTest::newRow("absent")           << ""     << ""     << ""      << 60 << max    << TAccessType::atPreconfig;
        QTest::newRow("zero")             << "0"    << "0"    << "1"     << 60 << max    << TAccessType::atDirect;
        QTest::newRow("negative")         << "-3"   << "-1"   << "-1"    << 60 << max    << TAccessType::atPreconfig;
        QTest::newRow("not numbers")      << "soon" << "lots" << "proxy" << 60 << max    << TAccessType::atPreconfig;
        QTest::newRow("last access type") << "1"    << "1"    << "4"     << 1  << 1LL    << TAccessType::atPreconfigNoProxy;
        QTest::newRow("past the last")    << "1"    << "1"    << "5"     << 1  << 1LL    << TAccessType::atPreconfig;
        // clang-format on
    }
    void settings()
    {
        QFETCH(QString, timeout);
        QFETCH(QString, maxBytes);
        QFETCH(QString, access);
        QFETCH(int, expectedTimeout);
        QFETCH(qint64, expectedMaxBytes);
        QFETCH(TAccessType, expectedAccess);
        TFakeSettings settings;
        const auto scope = TSettingsScope::ssInstall;
        const QString section = QStringLiteral("WinInet");
        if (!timeout.isEmpty())
            settings.Set(scope, section, QStringLiteral("TimeoutSeconds"), timeout);
        if (!maxBytes.isEmpty())
            settings.Set(scope, section, QStringLiteral("MaxBytes"), maxBytes);
        if (!access.isEmpty())
            settings.Set(scope, section, QStringLiteral("AccessType"), access);
        settings.Set(scope, section, QStringLiteral("Proxy"), QStringLiteral("p.example:3128"));
        TFileDownloader downloader;
        downloader.SetTimeoutSeconds(7);
        downloader.SetMaxBytes(7);
        downloader.SetAccessType(TAccessType::atGateway);
        downloader.ReadSettings(&settings);
        QCOMPARE(downloader.TimeoutSeconds(), expectedTimeout);
        QCOMPARE(downloader.MaxBytes(), expectedMaxBytes);
        QCOMPARE(downloader.AccessType(), expectedAccess);
        QCOMPARE(downloader.Proxy(), QStringLiteral("p.example:3128"));
    }
};

QTEST_GUILESS_MAIN(TestDownload)
#include "tst_download.moc"
