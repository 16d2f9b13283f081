// The versioned file updater and the version-check thread against a
// loopback HTTP server: the version compare, the version marker read from a
// file's bytes and the backup name, the file information query, and the
// replacement of a file that only a download with a valid Ed25519
// signature may do; a bad signature or a failed download leave the old file
// in place.

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Download.Thread.h"
#include "LIB/Service/Ovrane.Download.VersionedFile.h"
#include "LIB/Service/Ovrane.Download.WinInet.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"
#include "LIB/Service/Ovrane.Utils.FileVersion.h"
#include "common/LoopbackHttpServer.h"
#include "common/PublisherSignature.h"
#include "common/RecordingLog.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

Q_DECLARE_METATYPE(TVersionCheckResult)

namespace {

// A program file's bytes: some code, the reader's own search text (no
// digit follows it) and the marker of AVersion.
QByteArray Program(const QString& AVersion, const QByteArray& AFill = "code")
{
    QByteArray bytes = "\x7f"
                       "ELF" +
                       AFill + QByteArray("QUENLAR-FILEVERSION=\0", 21) + "more";
    if (!AVersion.isEmpty())
        bytes += QByteArray("QUENLAR-FILEVERSION=") + AVersion.toLatin1() + QByteArray("\0tail", 5);
    return bytes;
}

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

QByteArray FileInfo(const QList<QList<QByteArray>>& AFiles)
{
    QByteArray xml = "<?xml version=\"1.0\"?><Files>";
    for (const QList<QByteArray>& f : AFiles)
        xml += "<File><Name>" + QByteArray(f[0]).replace("&", "&amp;") + "</Name><Size>" + f[1] +
               "</Size><Version>" + f[2] + "</Version></File>";
    return xml + "</Files>";
}

class TStatusCount : public IStatus
{
public:
    int Dones = 0;
    QString GetInfo() const override { return QString(); }
    void SetInfo(const QString&) override {}
    void Done() override { ++Dones; }
};

// A folder with the update program, a loopback server that publishes a
// newer one with its signature, and an updater over both.
struct TUpdateFixture
{
    QTemporaryDir Dir;
    TLoopbackServer Server;
    TRecordingLog Log;
    TVersionedFileUpdater Updater{&Log};
    QString Target;
    QByteArray Old = Program(QStringLiteral("1.2.0.0"), "old");
    QByteArray New = Program(QStringLiteral("1.3.0.0"), "new");

    TUpdateFixture()
    {
        Target = Dir.filePath(QStringLiteral("QuenlarUpdate"));
        WriteFile(Target, Old);
        QFile::setPermissions(Target, QFile::permissions(Target) | QFile::ExeOwner | QFile::ExeUser);
        WriteFile(Dir.filePath(QStringLiteral("key.pem")), PublisherPublic);
        Updater.SetPublicKeyFile(Dir.filePath(QStringLiteral("key.pem")));
        Updater.SetDownloadServer(Server.Url(QStringLiteral("/dl")));
        Server.ResponseBody = FileInfo({{"QuenlarUpdate", QByteArray::number(New.size()), "1.3.0.0"}});
        Publish(New, Sign(New));
    }
    void Publish(const QByteArray& AFile, const QByteArray& ASignature)
    {
        Server.Answers["/dl/QuenlarUpdate"] = TLoopbackServer::TAnswer{"200 OK", AFile, {}, -1, false};
        Server.Answers["/dl/QuenlarUpdate.sig"] =
            TLoopbackServer::TAnswer{"200 OK", ASignature, {}, -1, false};
    }
    QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files, QDir::Name); }
};

} // namespace

class TestVersionedFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compareVersions_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<TVersionCheckResult>("result");
        QTest::newRow("remote newer") << "6.3.0.12"
                                      << "6.3.1.0" << TVersionCheckResult::vcRemoteIsNewer;
        QTest::newRow("local newer") << "6.3.0.12"
                                     << "6.3.0.9" << TVersionCheckResult::vcLocalIsNewer;
        QTest::newRow("numbers, not texts") << "6.10"
                                            << "6.9" << TVersionCheckResult::vcLocalIsNewer;
        QTest::newRow("same") << "6.3.0.12"
                              << "6.3.0.12" << TVersionCheckResult::vcMatchingVersions;
        QTest::newRow("shorter matches") << "6.3"
                                         << "6.3.4" << TVersionCheckResult::vcMatchingVersions;
        QTest::newRow("blanks split") << "6 3 1"
                                      << "6.3.0" << TVersionCheckResult::vcLocalIsNewer;
        QTest::newRow("no number is 0") << "6.x.1"
                                        << "6.0.2" << TVersionCheckResult::vcRemoteIsNewer;
        QTest::newRow("empty local") << ""
                                     << "6.3" << TVersionCheckResult::vcUnknown;
        QTest::newRow("empty remote") << "6.3"
                                      << "" << TVersionCheckResult::vcUnknown;
    }
    void compareVersions()
    {
        QFETCH(QString, local);
        QFETCH(QString, remote);
        QFETCH(TVersionCheckResult, result);
        QCOMPARE(TVersionedFileUpdater::CompareVersions(local, remote), result);
    }

    void versionFromTheFileBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("backup");
        QTest::newRow("marker") << Program(QStringLiteral("6.3.0.12")) << "6.3.0.12"
                                << "Prog.6.3.0.12.exe";
        QTest::newRow("search text only") << Program(QString()) << ""
                                          << "Prog..exe";
        QTest::newRow("no marker") << QByteArray("plain bytes") << ""
                                   << "Prog..exe";
        QTest::newRow("empty file") << QByteArray() << ""
                                    << "Prog..exe";
    }
    void versionFromTheFileBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, version);
        QFETCH(QString, backup);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Prog.exe"));
        WriteFile(file, bytes);
        TFileVersionHelper helper;
        QCOMPARE(helper.GetFileVersion(file), version);
        QCOMPARE(helper.GetBackupFileName(file), dir.filePath(backup));
    }

    void versionOfMissingFileAndNameWithoutExtension()
    {
        QTemporaryDir dir;
        TFileVersionHelper helper;
        QCOMPARE(helper.GetFileVersion(dir.filePath(QStringLiteral("none"))), QString());
        const QString file = dir.filePath(QStringLiteral("quenlar"));
        WriteFile(file, Program(QStringLiteral("0.1.0")));
        QCOMPARE(helper.GetBackupFileName(file), dir.filePath(QStringLiteral("quenlar.0.1.0")));
    }

    // The query names the file and the user, URL-encoded, with an empty
    // domain; of two matching File elements the second counts, and names
    // match without regard to case.
    void checkAsksTheServer_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<TVersionCheckResult>("result");
        QTest::addColumn<QString>("recommended");
        const QByteArray two = FileInfo({{"Prog+Co & 1.exe", "10", "6.3.1.0"},
                                         {"other.exe", "5", "9.9"},
                                         {"PROG+CO & 1.EXE", "12", "6.3.0.9"}});
        QTest::newRow("second match wins")
            << "6.3.0.12" << two << TVersionCheckResult::vcLocalIsNewer << "6.3.0.9";
        QTest::newRow("equal texts") << "6.3.0.12" << FileInfo({{"Prog+Co & 1.exe", "1", "6.3.0.12"}})
                                     << TVersionCheckResult::vcMatchingVersions << "6.3.0.12";
        QTest::newRow("remote newer") << "6.3.0.12" << FileInfo({{"Prog+Co & 1.exe", "1", "6.3.1.0"}})
                                      << TVersionCheckResult::vcRemoteIsNewer << "6.3.1.0";
        QTest::newRow("no match") << "6.3.0.12" << FileInfo({{"other.exe", "1", "6.3.1.0"}})
                                  << TVersionCheckResult::vcUnknown << "";
        QTest::newRow("no local version") << "" << FileInfo({{"Prog+Co & 1.exe", "1", "6.3.1.0"}})
                                          << TVersionCheckResult::vcUnknown << "6.3.1.0";
        QTest::newRow("not XML") << "6.3.0.12" << QByteArray("<html") << TVersionCheckResult::vcError << "";
        QTest::newRow("bad size") << "6.3.0.12" << FileInfo({{"Prog+Co & 1.exe", "many", "6.3.1.0"}})
                                  << TVersionCheckResult::vcError << "";
    }
    void checkAsksTheServer()
    {
        QFETCH(QString, local);
        QFETCH(QByteArray, info);
        QFETCH(TVersionCheckResult, result);
        QFETCH(QString, recommended);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("prog"));
        WriteFile(target, Program(local));
        TLoopbackServer server;
        server.ResponseBody = info;
        TRecordingLog log;
        TStatusCount status;
        TVersionedFileUpdater updater(&status, &log);
        updater.SetDownloadServer(server.Url(QStringLiteral("/files")));
        QCOMPARE(updater.CheckForUpdates(QStringLiteral("Prog+Co & 1.exe"), target), result);
        QCOMPARE(updater.LocalFileVersion(), local);
        QCOMPARE(updater.RecommendedFileVersion(), recommended);
        QCOMPARE(status.Dones, 1);
        const QUrl asked(QStringLiteral("http://x") + QString::fromLatin1(server.Path));
        QCOMPARE(asked.path(), QStringLiteral("/files/FileInfo.asp"));
        const QUrlQuery query(asked);
        QCOMPARE(query.queryItemValue(QStringLiteral("FileName"), QUrl::FullyDecoded),
                 QStringLiteral("Prog+Co & 1.exe"));
        QVERIFY(query.hasQueryItem(QStringLiteral("DomainName")));
        QCOMPARE(query.queryItemValue(QStringLiteral("DomainName")), QString());
        QCOMPARE(query.queryItemValue(QStringLiteral("UserName"), QUrl::FullyDecoded), OsUserName());
        QCOMPARE(log.CountOf(QStringLiteral("CheckForUpdates"), QStringLiteral("SilentWarning")),
                 result == TVersionCheckResult::vcError ? 1 : 0);
    }

    // CheckForUpdates never raises: a name with a folder, a server that is
    // not there and a plain http address of another computer all give
    // vcError and one silent warning.
    void checkFailuresGiveError_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("logged");
        QTest::newRow("folder in name") << "bin/Prog.exe"
                                        << ""
                                        << "Do not include path in name of source file.";
        QTest::newRow("backslash in name") << "bin\\Prog.exe"
                                           << ""
                                           << "Do not include path in name of source file.";
        QTest::newRow("no server") << "Prog.exe"
                                   << "http://127.0.0.1:1/"
                                   << "CheckForUpdates";
        QTest::newRow("plain http elsewhere") << "Prog.exe"
                                              << "http://example.invalid/"
                                              << "https";
    }
    void checkFailuresGiveError()
    {
        QFETCH(QString, source);
        QFETCH(QString, server);
        QFETCH(QString, logged);
        TLoopbackServer loopback;
        TRecordingLog log;
        TVersionedFileUpdater updater(&log);
        updater.SetDownloadServer(server.isEmpty() ? loopback.Url(QStringLiteral("/")) : server);
        QCOMPARE(updater.CheckForUpdates(source, QCoreApplication::applicationFilePath()),
                 TVersionCheckResult::vcError);
        QCOMPARE(log.CountOf(QStringLiteral("TVersionedFileUpdater.CheckForUpdates"),
                             QStringLiteral("SilentWarning")),
                 1);
        QVERIFY2(log.Contains(logged, QStringLiteral("SilentWarning")), qPrintable(log.Lines().join('\n')));
        if (server.isEmpty())
            QCOMPARE(loopback.Requests, 0);
    }

    void replaceWithSignedFile()
    {
        TUpdateFixture f;
        QString message;
        QVERIFY(f.Updater.TryReplaceFile(QStringLiteral("QuenlarUpdate"), f.Target, message));
        QCOMPARE(message, QStringLiteral("Filen %1 ble lastet ned fra nettet.").arg(f.Target));
        QCOMPARE(ReadFile(f.Target), f.New);
        QCOMPARE(ReadFile(f.Dir.filePath(QStringLiteral("QuenlarUpdate.1.2.0.0"))), f.Old);
        QVERIFY(QFile::permissions(f.Target) & QFile::ExeOwner);
        QCOMPARE(f.Files(), QStringList({"QuenlarUpdate", "QuenlarUpdate.1.2.0.0", "key.pem"}));
    }

    // Whatever fails, the old file stays under its own name and nothing
    // else is left in the folder.
    void refusedDownloadKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("signed by another key") << 0 << "signature does not verify";
        QTest::newRow("file changed after signing") << 1 << "signature does not verify";
        QTest::newRow("no signature") << 2 << "404";
        QTest::newRow("file missing") << 3 << "404";
        QTest::newRow("size differs") << 4 << "Unexpected file size";
        QTest::newRow("publisher key missing") << 5 << "public key";
        QTest::newRow("key of somebody else") << 6 << "signature does not verify";
    }
    void refusedDownloadKeepsTheOldFile()
    {
        QFETCH(int, fault);
        QFETCH(QString, reason);
        TUpdateFixture f;
        const TLoopbackServer::TAnswer missing{"404 Not Found", "no", {}, -1, false};
        switch (fault) {
        case 0: {
            // Another key's signature: made with a key of its own.
            EVP_PKEY* raw = nullptr;
            std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
                EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
            QVERIFY(EVP_PKEY_keygen_init(ctx.get()) == 1 && EVP_PKEY_keygen(ctx.get(), &raw) == 1);
            std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(raw, &EVP_PKEY_free);
            std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
            PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
            char* data = nullptr;
            const long size = BIO_get_mem_data(bio.get(), &data);
            f.Publish(f.New, Sign(f.New, QByteArray(data, size)));
            break;
        }
        case 1: {
            QByteArray changed = f.New;
            changed[5] = 'X';
            f.Publish(changed, Sign(f.New));
            break;
        }
        case 2:
            f.Server.Answers["/dl/QuenlarUpdate.sig"] = missing;
            break;
        case 3:
            f.Server.Answers["/dl/QuenlarUpdate"] = missing;
            break;
        case 4:
            f.Server.ResponseBody =
                FileInfo({{"QuenlarUpdate", QByteArray::number(f.New.size() + 1), "1.3.0.0"}});
            break;
        case 5:
            f.Updater.SetPublicKeyFile(f.Dir.filePath(QStringLiteral("none.pem")));
            break;
        case 6:
            WriteFile(f.Dir.filePath(QStringLiteral("key.pem")), OtherPublic);
            break;
        }
        QString message;
        QVERIFY(!f.Updater.TryReplaceFile(QStringLiteral("QuenlarUpdate"), f.Target, message));
        QVERIFY2(message.startsWith(QStringLiteral("Nedlasting var mislykket: ")) && message.contains(reason),
                 qPrintable(message));
        QCOMPARE(ReadFile(f.Target), f.Old);
        QVERIFY(QFile::permissions(f.Target) & QFile::ExeOwner);
        QCOMPARE(f.Files(), QStringList({"QuenlarUpdate", "key.pem"}));
    }

    void upToDateRaisesAndChangesNothing()
    {
        TUpdateFixture f;
        f.Server.ResponseBody = FileInfo({{"QuenlarUpdate", "1", "1.2.0.0"}});
        QString message;
        try {
            f.Updater.TryReplaceFile(QStringLiteral("QuenlarUpdate"), f.Target, message);
            QFAIL("no exception");
        } catch (const EInetFileIsUpToDate& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral(
                         "Du har allerede anbefalt versjon av QuenlarUpdate. Versjonsnummer er 1.2.0.0."));
        }
        QCOMPARE(ReadFile(f.Target), f.Old);
        QCOMPARE(f.Files(), QStringList({"QuenlarUpdate", "key.pem"}));
        QVERIFY(!f.Server.Paths.contains("/dl/QuenlarUpdate"));
    }

    void missingNamesAbort_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::newRow("no source") << ""
                                   << "x";
        QTest::newRow("no target") << "x"
                                   << "";
    }
    void missingNamesAbort()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        TVersionedFileUpdater updater(nullptr);
        QString message = QStringLiteral("old");
        try {
            updater.TryReplaceFile(source, target, message);
            QFAIL("no exception");
        } catch (const EAbort& e) {
            QCOMPARE(e.Message(), QStringLiteral("Mangler informasjon om filene som skal oppdateres!"));
        }
        QCOMPARE(message, QString());
    }

    // A file that did not exist is installed executable.
    void newFileIsInstalled()
    {
        TUpdateFixture f;
        QFile::remove(f.Target);
        QString message;
        QVERIFY(f.Updater.TryReplaceFile(QStringLiteral("QuenlarUpdate"), f.Target, message));
        QCOMPARE(ReadFile(f.Target), f.New);
        QVERIFY(QFile::permissions(f.Target) & QFile::ExeOwner);
    }

    void threadHandsTheOutcomeToTheCreator()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("prog"));
        WriteFile(target, Program(QStringLiteral("2.0.1")));
        TLoopbackServer server;
        server.ResponseBody = FileInfo({{"prog", "1", "2.1"}});
        TRecordingLog log;
        TVersionCheckThread* seen = nullptr;
        QThread* callbackThread = nullptr;
        const auto check = std::make_unique<TVersionCheckThread>(
            TAccessType::atDirect, QStringLiteral("prog"), target,
            [&](TVersionCheckThread* AThread) {
                seen = AThread;
                callbackThread = QThread::currentThread();
            },
            &log, nullptr, server.Url(QStringLiteral("/")));
        QTRY_VERIFY(seen);
        QCOMPARE(seen, check.get());
        QCOMPARE(callbackThread, QThread::currentThread());
        QVERIFY(check->Finished());
        QCOMPARE(check->UpdateStatus(), TVersionCheckResult::vcRemoteIsNewer);
        QCOMPARE(check->LocalFileVersion(), QStringLiteral("2.0.1"));
        QCOMPARE(check->RemoteFileVersion(), QStringLiteral("2.1"));
        QVERIFY(check->Successful());
        QVERIFY(check->UpdateRecommended());
    }

    // Freeing the check while the server keeps silent stops it at once and
    // never calls back.
    void freeingStopsAHangingCheck()
    {
        TLoopbackServer server;
        server.Silent = true;
        TRecordingLog log;
        bool called = false;
        QElapsedTimer clock;
        {
            TVersionCheckThread check(
                TAccessType::atDirect, QStringLiteral("prog"), QCoreApplication::applicationFilePath(),
                [&](TVersionCheckThread*) { called = true; }, &log, nullptr, server.Url(QStringLiteral("/")));
            QTRY_COMPARE(server.Requests, 1);
            clock.start();
        }
        QVERIFY(clock.elapsed() < TVersionCheckThread::StopWaitMs);
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }

    void successful_data()
    {
        QTest::addColumn<TVersionCheckResult>("result");
        QTest::addColumn<bool>("successful");
        QTest::addColumn<bool>("recommended");
        QTest::newRow("unknown") << TVersionCheckResult::vcUnknown << false << false;
        QTest::newRow("matching") << TVersionCheckResult::vcMatchingVersions << true << false;
        QTest::newRow("remote newer") << TVersionCheckResult::vcRemoteIsNewer << true << true;
        QTest::newRow("local newer") << TVersionCheckResult::vcLocalIsNewer << true << false;
        QTest::newRow("error") << TVersionCheckResult::vcError << false << false;
    }
    void successful()
    {
        QFETCH(TVersionCheckResult, result);
        QFETCH(bool, successful);
        QFETCH(bool, recommended);
        QCOMPARE(TVersionCheckThread::IsSuccessful(result), successful);
        QCOMPARE(result == TVersionCheckResult::vcRemoteIsNewer, recommended);
    }
};

QTEST_GUILESS_MAIN(TestVersionedFile)
#include "tst_versioned_file.moc"
