// Replacing files whole: every writer of the program goes through
// SaveFileWhole, so a write that fails half-way (here: a real file-size
// limit in a child process) leaves the old file as it was, and the writer
// reports the failure.

#include "LIB/Service/Ovrane.Classes.IniFile.h"
#include "LIB/Service/Ovrane.Classes.TextExpand.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"
#include "LIB/Service/Ovrane.Utils.SaveFile.h"
#include "common/RecordingLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

void WriteAll(const QString& AFileName, const QByteArray& AData)
{
    QFile file(AFileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(AData), AData.size());
}

mode_t ModeOf(const QString& AFileName)
{
    struct stat st;
    return ::lstat(QFile::encodeName(AFileName).constData(), &st) == 0 ? st.st_mode : 0;
}

// What a writer said in the child process.
enum TOutcome
{
    oReportedFailure = 0,
    oReportedSuccess = 1,
    oUnexpectedException = 2,
    oChildFailed = 3
};

// Runs AWrite in a child process whose files may not grow beyond ALimit
// bytes (SIGXFSZ ignored, so a write past the limit fails with EFBIG
// instead of ending the process). AWrite answers whether the writer
// reported success.
TOutcome RunWithFileSizeLimit(rlim_t ALimit, const std::function<bool()>& AWrite)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return oChildFailed;
    if (pid == 0) {
        int code = oUnexpectedException;
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {ALimit, ALimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(oChildFailed);
        try {
            code = AWrite() ? oReportedSuccess : oReportedFailure;
        } catch (const EInOutError&) {
            code = oReportedFailure;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return oChildFailed;
    return TOutcome(WEXITSTATUS(status));
}

enum TWriter
{
    wSettingsFile,
    wTextTemplate,
    wLogCopy,
    wLogNumbering,
    wPrivateFile
};

} // namespace

Q_DECLARE_METATYPE(TWriter)
Q_DECLARE_METATYPE(TSaveFileAccess)

class TestSaveFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The new content is bigger than the limit but smaller than a write
    // buffer, so nothing fails before the data leaves the buffer.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<TWriter>("writer");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("written");
        QTest::newRow("settings file") << wSettingsFile << 4096 << false;
        QTest::newRow("text template") << wTextTemplate << 4096 << false;
        QTest::newRow("copy of the log") << wLogCopy << 4096 << false;
        QTest::newRow("numbering of the log files") << wLogNumbering << 4096 << false;
        QTest::newRow("private file") << wPrivateFile << 4096 << false;
        QTest::newRow("settings file within the limit") << wSettingsFile << 65536 << true;
        QTest::newRow("private file within the limit") << wPrivateFile << 65536 << true;
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(TWriter, writer);
        QFETCH(int, limit);
        QFETCH(bool, written);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString logs = dir.filePath(QStringLiteral("LOGS"));
        QVERIFY(QDir().mkpath(logs));
        const QString program = dir.filePath(QStringLiteral("X"));
        const QString big(8000, QLatin1Char('n'));
        QString name = dir.filePath(QStringLiteral("target.txt"));
        QByteArray old = "[A]\nk=" + QByteArray(6000, 'o') + '\n';
        std::function<bool()> write;
        switch (writer) {
        case wSettingsFile:
            write = [&] {
                TRecordingLog log;
                return TIniFile(name, &log).WriteString(QStringLiteral("A"), QStringLiteral("k"), big);
            };
            break;
        case wTextTemplate:
            write = [&] {
                TRecordingLog log;
                auto file = MakeOwned<TASPFile>(&log);
                file->SetText(big);
                file->SaveToFile(name);
                return true;
            };
            break;
        case wLogCopy:
            write = [&] {
                TPlainTextLog log(dir.filePath(QStringLiteral("nologs/X")), QStringLiteral("u"));
                log.Add(big, TLogLevel::ltInfo);
                log.SaveToFile(name);
                return true;
            };
            break;
        case wLogNumbering:
            name = logs + QStringLiteral("/logging.ini");
            old = "[u]\nFileNo=1\n; " + QByteArray(6000, 'o') + '\n';
            write = [&] {
                TPlainTextLog log(program, QStringLiteral("u"));
                ILogItem* item = nullptr;
                return !(log.TryGetItem(1, item) && item->GetText().startsWith(QStringLiteral(
                                                        "TPlainTextLog.ReadLogSettings: EInOutError")));
            };
            break;
        case wPrivateFile:
            write = [&] {
                QString error;
                return SaveFileWhole(name, big.toUtf8(), error, TSaveFileAccess::sfOwnerOnly);
            };
            break;
        }
        WriteAll(name, old);
        const TOutcome outcome = RunWithFileSizeLimit(rlim_t(limit), write);
        QCOMPARE(outcome, written ? oReportedSuccess : oReportedFailure);
        if (written)
            QVERIFY(ReadAll(name).contains(big.toUtf8()));
        else
            QCOMPARE(ReadAll(name), old);
        // No new file is left beside it.
        const QFileInfo info(name);
        QCOMPARE(info.absoluteDir().entryList({info.fileName() + QStringLiteral(".*")},
                                              QDir::Files | QDir::Hidden | QDir::System),
                 QStringList());
    }

    // A settings file may be a link to the real file, which is replaced; a
    // file in a folder that others write never writes through a link that
    // someone else may have put there.
    void symbolicLinks_data()
    {
        QTest::addColumn<TSaveFileAccess>("access");
        QTest::addColumn<bool>("followed");
        QTest::newRow("settings file: followed") << TSaveFileAccess::sfKeep << true;
        QTest::newRow("shared file: replaced") << TSaveFileAccess::sfShared << false;
        QTest::newRow("private file: replaced") << TSaveFileAccess::sfOwnerOnly << false;
    }
    void symbolicLinks()
    {
        QFETCH(TSaveFileAccess, access);
        QFETCH(bool, followed);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("real.ini"));
        const QString link = dir.filePath(QStringLiteral("link.ini"));
        WriteAll(target, "old");
        QVERIFY(QFile::link(target, link));
        QString error;
        QVERIFY2(SaveFileWhole(link, "new", error, access), qPrintable(error));
        QCOMPARE(ReadAll(link), QByteArray("new"));
        QCOMPARE(ReadAll(target), followed ? QByteArray("new") : QByteArray("old"));
        QCOMPARE(S_ISLNK(ModeOf(link)), followed);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
    }

    void permissions_data()
    {
        QTest::addColumn<TSaveFileAccess>("access");
        QTest::addColumn<int>("before"); // 0: no file
        QTest::addColumn<int>("after");
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QTest::newRow("kept") << TSaveFileAccess::sfKeep << 0640 << 0640;
        QTest::newRow("shared: kept") << TSaveFileAccess::sfShared << 0664 << 0664;
        QTest::newRow("new file: the default") << TSaveFileAccess::sfKeep << 0 << int(0666 & ~mask);
        QTest::newRow("private over a file open to all") << TSaveFileAccess::sfOwnerOnly << 0666 << 0600;
        QTest::newRow("private new file") << TSaveFileAccess::sfOwnerOnly << 0 << 0600;
    }
    void permissions()
    {
        QFETCH(TSaveFileAccess, access);
        QFETCH(int, before);
        QFETCH(int, after);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("a.txt"));
        if (before) {
            WriteAll(name, "old");
            QCOMPARE(::chmod(QFile::encodeName(name).constData(), mode_t(before)), 0);
        }
        QString error;
        QVERIFY2(SaveFileWhole(name, "new", error, access), qPrintable(error));
        QCOMPARE(ReadAll(name), QByteArray("new"));
        QCOMPARE(int(ModeOf(name) & 07777), after);
    }

    void missingFolderIsReported()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!SaveFileWhole(dir.filePath(QStringLiteral("missing/a.txt")), "x", error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
