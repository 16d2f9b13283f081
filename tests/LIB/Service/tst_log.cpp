// The application log: line format, the numbered file under LOGS with
// logging.ini, thresholds and dialogs, questions, ignorable messages,
// traces, the file lock between instances and logging from several threads.

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TDialogCall
{
    QString Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
};

// Records each dialog and answers with a fixed result.
struct TFakeDialog
{
    QList<TDialogCall> Calls;
    int Result = mrOk;

    TOnDialogFunction Function()
    {
        return [this](const QString& AMsg, TMsgDlgType AType, TMsgDlgButtons AButtons, int) {
            Calls << TDialogCall{AMsg, AType, AButtons};
            return Result;
        };
    }
};

// The user's settings file in memory.
struct TFakeUserFile : ILogUserFile
{
    QMap<QString, int> Values; // "section/ident"
    int ReadInteger(const QString& ASection, const QString& AIdent, int ADefault) override
    {
        return Values.value(ASection + QLatin1Char('/') + AIdent, ADefault);
    }
    void WriteInteger(const QString& ASection, const QString& AIdent, int AValue) override
    {
        Values[ASection + QLatin1Char('/') + AIdent] = AValue;
    }
};

QByteArray ReadAll(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void WriteFile(const QString& AFileName, const QByteArray& AData)
{
    QFile file(AFileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AData);
}

QString LastText(const TPlainTextLog& ALog)
{
    ILogItem* item = nullptr;
    return ALog.TryGetItem(ALog.GetCount() - 1, item) ? item->GetText() : QString();
}

} // namespace

class TestLog : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;

    QString Program() const { return FDir->filePath(QStringLiteral("X.exe")); }
    QString Logs() const { return FDir->filePath(QStringLiteral("LOGS")); }
    QString LogFile(const QString& AName) const { return Logs() + QLatin1Char('/') + AName; }
    void MakeLogs() { QVERIFY(QDir().mkpath(Logs())); }

private Q_SLOTS:
    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FDir->isValid());
    }
    void cleanup() { FDir.reset(); }

    void lineFormat()
    {
        MakeLogs();
        TFixedClock clock(EncodeDateTime(2024, 3, 5, 13, 4, 5, 67));
        {
            TPlainTextLog log(Program(), QStringLiteral("u"));
            QCOMPARE(log.GetLogFileName(), LogFile(QStringLiteral("X-u-001.LOG")));
            log.Add(QStringLiteral("Første linje"), TLogLevel::ltWarning);
            log.SetLogCallStack(true);
            log.EnterMethod(QStringLiteral("TFoo"), QStringLiteral("Bar"));
            log.SilentError(QStringLiteral("inside"));
            log.LeaveMethod(QStringLiteral("TFoo"), QStringLiteral("Bar"));
        }
        const QByteArray data = ReadAll(LogFile(QStringLiteral("X-u-001.LOG")));
        QVERIFY(data.startsWith("\xEF\xBB\xBF"
                                "13:04:05.067\tinfo\tInitializing Ovrane.Logging.PlainText: "));
        // The trace's duration depends on the machine's load.
        QStringList lines = LogFileLines(LogFile(QStringLiteral("X-u-001.LOG")));
        lines.replaceInStrings(QRegularExpression(QStringLiteral("\\( \\d+ ms \\)$")),
                               QStringLiteral("( N ms )"));
        QCOMPARE(lines,
                 QStringList({QStringLiteral("13:04:05.067\tinfo\tInitializing Ovrane.Logging.PlainText: ") +
                                  Program(),
                              QStringLiteral("13:04:05.067\twarning\tFørste linje"),
                              QStringLiteral("13:04:05.067\tinfo\tTFoo.Bar: Enter"),
                              QStringLiteral("13:04:05.067\tinfo\t\tinside"),
                              QStringLiteral("13:04:05.067\tinfo\tTFoo.Bar: Leave ( N ms )"),
                              QStringLiteral("13:04:05.067\tinfo\tFinalizing Ovrane.Logging.PlainText")}));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(LogFile(QStringLiteral("X-u-001.LOG"))).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void fileNumbering_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("storedFileNo");
        QTest::newRow("no ini: first run") << QByteArray() << 1 << "1";
        QTest::newRow("next number") << QByteArray("[u]\nFileNo=4\n") << 5 << "5";
        QTest::newRow("default MaxFile 10 wraps") << QByteArray("[u]\nFileNo=10\n") << 1 << "1";
        QTest::newRow("user MaxFile 3, FileNo 3") << QByteArray("[u]\nFileNo=3\nMaxFile=3\n") << 1 << "1";
        QTest::newRow("user section takes Global MaxFile")
            << QByteArray("[Global]\nMaxFile=3\n[u]\nFileNo=3\n") << 1 << "1";
        QTest::newRow("user MaxFile overrides Global")
            << QByteArray("[Global]\nMaxFile=3\n[U]\nfileno=3\nMaxFile=5\n") << 4 << "4";
        QTest::newRow("FileNo above MaxFile") << QByteArray("[u]\nFileNo=77\n") << 1 << "1";
        QTest::newRow("not a number is the default") << QByteArray("[u]\nFileNo=abc\n") << 1 << "1";
    }
    void fileNumbering()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, number);
        QFETCH(QString, storedFileNo);
        MakeLogs();
        const QString iniName = LogFile(QStringLiteral("logging.ini"));
        if (!ini.isEmpty())
            WriteFile(iniName, ini);
        TPlainTextLog log(Program(), QStringLiteral("u"));
        QVERIFY(log.GetLogFolderPresent());
        QCOMPARE(log.GetLogFileNumber(), number);
        QCOMPARE(log.GetLogFileName(),
                 LogFile(QStringLiteral("X-u-%1.LOG").arg(number, 3, 10, QLatin1Char('0'))));
        QCOMPARE(log.GetFileName(), LogFile(QStringLiteral("X-u.LOG")));
        const QString written = QString::fromUtf8(ReadAll(iniName));
        static const QRegularExpression fileNo(QStringLiteral("(?im)^FileNo=(.*)$"));
        QCOMPARE(fileNo.match(written).captured(1).trimmed(), storedFileNo);
    }

    void secondInstanceFindsFileLocked()
    {
        MakeLogs();
        WriteFile(LogFile(QStringLiteral("logging.ini")), "[u]\nFileNo=1\n");
        TPlainTextLog first(Program(), QStringLiteral("u"));
        QCOMPARE(first.GetLogFileName(), LogFile(QStringLiteral("X-u-002.LOG")));
        first.Add(QStringLiteral("first instance"), TLogLevel::ltInfo);
        WriteFile(LogFile(QStringLiteral("logging.ini")), "[u]\nFileNo=1\n");
        TPlainTextLog second(Program(), QStringLiteral("u"));
        QCOMPARE(second.GetLogFileName(), LogFile(QStringLiteral("X-u-002.01.LOG")));
        QVERIFY(LogFileLines(LogFile(QStringLiteral("X-u-002.LOG")))
                    .last()
                    .endsWith(QStringLiteral("\tfirst instance")));
    }

    void loggingIniKeepsOtherLines()
    {
        MakeLogs();
        const QString iniName = LogFile(QStringLiteral("logging.ini"));
        WriteFile(
            iniName,
            "; numbering\r\n[Global]\r\nMaxFile=4\r\n\r\n[other]\r\nFileNo=2\r\n\r\n[u]\r\nMaxFile=9\r\n");
        TPlainTextLog log(Program(), QStringLiteral("u"));
        QCOMPARE(log.GetLogFileNumber(), 1);
        QCOMPARE(
            ReadAll(iniName),
            QByteArray(
                "; numbering\r\n[Global]\r\nMaxFile=4\r\n\r\n[other]\r\nFileNo=2\r\n\r\n[u]\r\nMaxFile=9\r\n"
                "FileNo=1\r\n"));
        TPlainTextLog other(Program(), QStringLiteral("new"));
        QCOMPARE(other.GetLogFileNumber(), 1);
        QVERIFY(ReadAll(iniName).endsWith("FileNo=1\r\n[new]\r\nFileNo=1\r\n"));
    }

    void loggingIniFailureKeepsRunning()
    {
        MakeLogs();
        QVERIFY(
            QDir().mkpath(LogFile(QStringLiteral("logging.ini")))); // neither readable nor writable as a file
        TPlainTextLog log(Program(), QStringLiteral("u"));
        ILogItem* item = nullptr;
        QVERIFY(log.TryGetItem(1, item));
        QVERIFY2(item->GetText().startsWith(QStringLiteral("TPlainTextLog.ReadLogSettings: EInOutError - ")),
                 qPrintable(item->GetText()));
        QCOMPARE(item->GetBrushColor(), TColor(0x00D5FCFF));
        QCOMPARE(log.GetLogFileName(), LogFile(QStringLiteral("X-u-000.LOG")));
    }

    void unsafeUserNameStaysInLogs()
    {
        TPlainTextLog log(Program(), QStringLiteral("../a/b"));
        QCOMPARE(log.GetFileName(), LogFile(QStringLiteral("X-.._a_b.LOG")));
    }

    void programWithoutExtension()
    {
        TPlainTextLog log(FDir->filePath(QStringLiteral("quenlar")), QStringLiteral("u"));
        QCOMPARE(log.GetFileName(), LogFile(QStringLiteral("quenlar-u.LOG")));
    }

    void noLogsFolder()
    {
        TPlainTextLog log(Program(), QStringLiteral("u"));
        QVERIFY(!log.GetLogFolderPresent());
        QVERIFY(log.GetLogFileName().isEmpty());
        QCOMPARE(log.GetCount(), 2);
        ILogItem* item = nullptr;
        QVERIFY(log.TryGetItem(0, item));
        QCOMPARE(item->GetText(), QStringLiteral("Initializing Ovrane.Logging.PlainText: ") + Program());
        QCOMPARE(item->GetBrushColor(), TColor(0x0000A5FF));
        QVERIFY(log.TryGetItem(1, item));
        QCOMPARE(item->GetText(),
                 QStringLiteral("TPlainTextLog.ReadLogSettings: Folder missing \"%1\"").arg(Logs()));
        QVERIFY(!log.TryGetItem(2, item));
        QVERIFY(!item);
        QVERIFY(!log.TryGetItem(-1, item));
        QVERIFY(!QDir(Logs()).exists());
    }

    void allNamesLockedKeepsMemoryOnly()
    {
        MakeLogs();
        // Another instance holds the plain name and all 63 fallback names.
        std::vector<std::unique_ptr<TLogItemList>> holders;
        for (int i = 0; i < 64; ++i) {
            const QString name =
                i == 0 ? LogFile(QStringLiteral("X-u-001.LOG"))
                       : LogFile(QStringLiteral("X-u-001.%1.LOG").arg(i, 2, 10, QLatin1Char('0')));
            holders.push_back(std::make_unique<TLogItemList>());
            holders.back()->SetFileName(name);
            QCOMPARE(holders.back()->FileName(), name);
        }
        TPlainTextLog log(Program(), QStringLiteral("u"));
        QVERIFY(log.GetLogFileName().isEmpty());
        QCOMPARE(LastText(log), QStringLiteral("TPlainTextLog.AfterConstruction: Cannot create file \"%1\"")
                                    .arg(LogFile(QStringLiteral("X-u-001.LOG"))));
        QVERIFY(!QFile::exists(LogFile(QStringLiteral("X-u-001.64.LOG"))));
    }

    void symlinkIsNotFollowed()
    {
        MakeLogs();
        const QString target = FDir->filePath(QStringLiteral("precious.txt"));
        WriteFile(target, "keep me");
        QVERIFY(QFile::link(target, LogFile(QStringLiteral("X-u-001.LOG"))));
        TPlainTextLog log(Program(), QStringLiteral("u"));
        QCOMPARE(log.GetLogFileName(), LogFile(QStringLiteral("X-u-001.01.LOG")));
        QCOMPARE(ReadAll(target), QByteArray("keep me"));
    }

    // LOGS is shared by the users of an installation. A file of this run's
    // name that someone else put there (to read what the run logs, or to
    // have it emptied) is left alone and the next name is used.
    void plantedFileIsNotUsed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("another user's file, open to all") << "foreign";
        QTest::newRow("second name of another file") << "hard link";
        QTest::newRow("named pipe") << "fifo";
    }
    void plantedFileIsNotUsed()
    {
        QFETCH(QString, kind);
        MakeLogs();
        const QString planted = LogFile(QStringLiteral("X-u-001.LOG"));
        const QByteArray plantedPath = QFile::encodeName(planted);
        const QString other = FDir->filePath(QStringLiteral("precious.txt"));
        if (kind == QLatin1String("foreign")) {
            if (::geteuid() != 0)
                QSKIP("Only root can give a file to another user");
            WriteFile(planted, "planted");
            QCOMPARE(::chown(plantedPath.constData(), 65534, 65534), 0);
            QCOMPARE(::chmod(plantedPath.constData(), 0666), 0);
        } else if (kind == QLatin1String("hard link")) {
            WriteFile(other, "keep me");
            QCOMPARE(::link(QFile::encodeName(other).constData(), plantedPath.constData()), 0);
        } else {
            QCOMPARE(::mkfifo(plantedPath.constData(), 0666), 0);
        }
        TPlainTextLog log(Program(), QStringLiteral("u"));
        QCOMPARE(log.GetLogFileName(), LogFile(QStringLiteral("X-u-001.01.LOG")));
        struct stat st;
        QCOMPARE(::lstat(plantedPath.constData(), &st), 0);
        if (kind == QLatin1String("foreign")) {
            QCOMPARE(ReadAll(planted), QByteArray("planted"));
            QCOMPARE(int(st.st_mode & 0777), 0666);
        } else if (kind == QLatin1String("hard link")) {
            QCOMPARE(ReadAll(other), QByteArray("keep me"));
        } else {
            QVERIFY(S_ISFIFO(st.st_mode));
        }
    }

    // logging.ini is shared by the users of LOGS: a link of that name is
    // replaced by the new file, never written through.
    void loggingIniLinkIsNotFollowed()
    {
        MakeLogs();
        const QString target = FDir->filePath(QStringLiteral("precious.ini"));
        WriteFile(target, "[u]\nFileNo=4\n");
        const QString iniName = LogFile(QStringLiteral("logging.ini"));
        QVERIFY(QFile::link(target, iniName));
        TPlainTextLog log(Program(), QStringLiteral("u"));
        QCOMPARE(log.GetLogFileNumber(), 5);
        QCOMPARE(ReadAll(target), QByteArray("[u]\nFileNo=4\n"));
        QVERIFY(!QFileInfo(iniName).isSymLink());
        QCOMPARE(ReadAll(iniName), QByteArray("[u]\nFileNo=5\n"));
    }

    void fileListRules()
    {
        MakeLogs();
        TFixedClock clock(EncodeDateTime(2024, 3, 5, 1, 2, 3, 4));
        TLogItemList list;
        list.Add(
            std::make_unique<TLogItem>(2, QStringLiteral("before open"), TLogLevel::ltDebug, clNone, clNone));
        list.SetFileName(FDir->filePath(QStringLiteral("missing/folder/a.LOG")));
        QVERIFY(list.FileName().isEmpty());
        const QString name = LogFile(QStringLiteral("a.LOG"));
        WriteFile(name, "an older file of that name, longer than what follows");
        list.SetFileName(name);
        QCOMPARE(list.FileName(), name);
        try {
            list.SetFileName(LogFile(QStringLiteral("b.LOG")));
            QFAIL("no EAssertionFailed");
        } catch (const EAssertionFailed& E) {
            QVERIFY(
                E.Message().startsWith(QStringLiteral("You can not change the name of an open logfile.")));
        }
        list.Add(
            std::make_unique<TLogItem>(-3, QStringLiteral("after"), TLogLevel::ltCritical, clNone, clNone));
        list.SetFileName(QString());
        QVERIFY(list.FileName().isEmpty());
        list.Add(std::make_unique<TLogItem>(0, QStringLiteral("closed"), TLogLevel::ltInfo, clNone, clNone));
        QCOMPARE(ReadAll(name), QByteArray("\xEF\xBB\xBF"
                                           "01:02:03.004\tdebug\t\t\tbefore open\r\n"
                                           "01:02:03.004\tcritical\tafter\r\n"));
        QCOMPARE(list.Count(), 3);
    }

    void itemColours_data()
    {
        QTest::addColumn<TLogLevel>("level");
        QTest::addColumn<TColor>("brush");
        QTest::addColumn<TColor>("font");
        QTest::addColumn<QString>("levelText");
        QTest::newRow("debug") << TLogLevel::ltDebug << TColor(0xFFFFFF) << TColor(0) << "debug";
        QTest::newRow("info") << TLogLevel::ltInfo << TColor(0xFFFFFF) << TColor(0) << "info";
        QTest::newRow("message") << TLogLevel::ltMessage << TColor(0x29F667) << TColor(0) << "message";
        QTest::newRow("warning") << TLogLevel::ltWarning << TColor(0x2BF0FF) << TColor(0) << "warning";
        QTest::newRow("error") << TLogLevel::ltError << TColor(0x5D2BFF) << TColor(0xFFFFFF) << "error";
        QTest::newRow("critical") << TLogLevel::ltCritical << TColor(0x3C14DC) << TColor(0xFFFFFF)
                                  << "critical";
    }
    void itemColours()
    {
        QFETCH(TLogLevel, level);
        QFETCH(TColor, brush);
        QFETCH(TColor, font);
        QFETCH(QString, levelText);
        TLogItem byLevel(0, QString(), level, clNone, clNone);
        QCOMPARE(byLevel.GetBrushColor(), brush);
        QCOMPARE(byLevel.GetFontColor(), font);
        QCOMPARE(byLevel.GetLevelText(), levelText);
        TLogItem given(0, QString(), level, 0x123456, 0x654321);
        QCOMPARE(given.GetBrushColor(), TColor(0x123456));
        QCOMPARE(given.GetFontColor(), TColor(0x654321));
        given.SetBrushColor(clRed);
        QCOMPARE(given.GetBrushColor(), clRed);
    }

    void entryKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<TColor>("brush");
        QTest::addColumn<TColor>("font");
        QTest::newRow("SilentError") << "SilentError" << TColor(0xDFD5FF) << TColor(0);
        QTest::newRow("SilentWarning") << "SilentWarning" << TColor(0xD5FCFF) << TColor(0);
        QTest::newRow("SilentSuccess") << "SilentSuccess" << TColor(0xCEF6DA) << TColor(0);
        QTest::newRow("SilentErrorFmt") << "SilentErrorFmt" << TColor(0xDFD5FF) << TColor(0);
        QTest::newRow("SilentWarningFmt") << "SilentWarningFmt" << TColor(0xD5FCFF) << TColor(0);
        QTest::newRow("SilentSuccessFmt") << "SilentSuccessFmt" << TColor(0xCEF6DA) << TColor(0);
        QTest::newRow("AddQuery") << "AddQuery" << TColor(0xF3CBD9) << TColor(0);
        QTest::newRow("AddCommand") << "AddCommand" << TColor(0xD5EAFF) << TColor(0);
    }
    // Silent and query entries: level info, whatever Threshold and Enabled
    // say, never a dialog, indented by the current trace depth.
    void entryKinds()
    {
        QFETCH(QString, kind);
        QFETCH(TColor, brush);
        QFETCH(TColor, font);
        TFakeDialog dialog;
        TPlainTextLog log(Program(), QStringLiteral("u"), dialog.Function());
        log.SetThreshold(TLogLevel::ltCritical);
        log.SetThresholdForDialog(TLogLevel::ltDebug);
        log.SetEnabled(false);
        log.SetLogCallStack(true);
        log.EnterMethod(QStringLiteral("TFoo"), QStringLiteral("Bar"));
        const QString text = QStringLiteral("x 7");
        if (kind == "SilentError")
            log.SilentError(text);
        else if (kind == "SilentWarning")
            log.SilentWarning(text);
        else if (kind == "SilentSuccess")
            log.SilentSuccess(text);
        else if (kind == "SilentErrorFmt")
            log.SilentErrorFmt(QStringLiteral("x %d"), {7});
        else if (kind == "SilentWarningFmt")
            log.SilentWarningFmt(QStringLiteral("x %d"), {7});
        else if (kind == "SilentSuccessFmt")
            log.SilentSuccessFmt(QStringLiteral("x %d"), {7});
        else if (kind == "AddQuery")
            log.AddQuery(text);
        else
            log.AddCommand(text);
        ILogItem* item = nullptr;
        QVERIFY(log.TryGetItem(log.GetCount() - 1, item));
        QCOMPARE(item->GetText(), text);
        QCOMPARE(item->GetLevel(), TLogLevel::ltInfo);
        QCOMPARE(item->GetBrushColor(), brush);
        QCOMPARE(item->GetFontColor(), font);
        QCOMPARE(item->GetIndent(), 1);
        QCOMPARE(dialog.Calls.size(), 0);
    }

    void thresholds()
    {
        TFakeDialog dialog;
        TPlainTextLog log(Program(), QStringLiteral("u"), dialog.Function());
        QCOMPARE(log.GetThreshold(), TLogLevel::ltInfo);
        QCOMPARE(log.GetThresholdForDialog(), TLogLevel::ltMessage);
        QVERIFY(log.GetEnabled());
        QVERIFY(!log.GetLogCallStack());
        const int start = log.GetCount();
        log.Add(QStringLiteral("debug"), TLogLevel::ltDebug);
        QCOMPARE(log.GetCount(), start);
        // Below the threshold the format is not even looked at.
        log.AddFmt(QStringLiteral("%d"), {QStringLiteral("not a number")}, TLogLevel::ltDebug);
        QVERIFY_THROWS_EXCEPTION(EConvertError,
                                 log.AddFmt(QStringLiteral("%d"), {QStringLiteral("no")}, TLogLevel::ltInfo));
        log.AddFmt(QStringLiteral("%s=%d"), {QStringLiteral("n"), 3}, TLogLevel::ltInfo);
        QCOMPARE(LastText(log), QStringLiteral("n=3"));
        QCOMPARE(dialog.Calls.size(), 0);
        // Disabled: nothing is recorded, the dialog still shows.
        log.SetEnabled(false);
        const int count = log.GetCount();
        log.Add(QStringLiteral("shown only"), TLogLevel::ltError);
        QCOMPARE(log.GetCount(), count);
        QCOMPARE(dialog.Calls.size(), 1);
        log.SetEnabled(true);
        log.SetThreshold(TLogLevel::ltError);
        log.Add(QStringLiteral("warning"), TLogLevel::ltWarning);
        QCOMPARE(log.GetCount(), count);
        QCOMPARE(dialog.Calls.size(), 1);
        // No dialog function: recorded, nothing shown.
        log.SetOnDialog({});
        log.Add(QStringLiteral("error"), TLogLevel::ltError);
        QCOMPARE(log.GetCount(), count + 1);
        QCOMPARE(dialog.Calls.size(), 1);
    }

    void dialogTypes_data()
    {
        QTest::addColumn<TLogLevel>("level");
        QTest::addColumn<TMsgDlgType>("type");
        QTest::newRow("debug") << TLogLevel::ltDebug << TMsgDlgType::mtInformation;
        QTest::newRow("info") << TLogLevel::ltInfo << TMsgDlgType::mtInformation;
        QTest::newRow("message") << TLogLevel::ltMessage << TMsgDlgType::mtInformation;
        QTest::newRow("warning") << TLogLevel::ltWarning << TMsgDlgType::mtWarning;
        QTest::newRow("error") << TLogLevel::ltError << TMsgDlgType::mtError;
        QTest::newRow("critical") << TLogLevel::ltCritical << TMsgDlgType::mtError;
    }
    void dialogTypes()
    {
        QFETCH(TLogLevel, level);
        QFETCH(TMsgDlgType, type);
        TFakeDialog dialog;
        TPlainTextLog log(Program(), QStringLiteral("u"), dialog.Function());
        log.SetThreshold(TLogLevel::ltDebug);
        log.SetThresholdForDialog(TLogLevel::ltDebug);
        log.Add(QStringLiteral("text"), level);
        QCOMPARE(dialog.Calls.size(), 1);
        QCOMPARE(dialog.Calls[0].Type, type);
        QCOMPARE(dialog.Calls[0].Buttons, TMsgDlgButtons(mbOK));
        QCOMPARE(LastText(log), QStringLiteral("text"));
    }

    void lineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("inFile");
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a b"
                               << "a\r\nb"
                               << "a b";
        QTest::newRow("backslash n") << "a\\nb"
                                     << "a b"
                                     << "a\r\nb"
                                     << "a b";
        QTest::newRow("both, twice") << "a\r\n\\nb\\n\\n"
                                     << "a  b  "
                                     << "a\r\n\r\nb\r\n\r\n"
                                     << "a  b  ";
        QTest::newRow("tab stays") << "a\tb"
                                   << "a\tb"
                                   << "a\tb"
                                   << "a\tb";
        QTest::newRow("CR alone stays, continued in the file") << "a\rb"
                                                               << "a\rb"
                                                               << "a\rb"
                                                               << "a\r\tb";
    }
    void lineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QFETCH(QString, shown);
        QFETCH(QString, inFile);
        MakeLogs();
        TFakeDialog dialog;
        TPlainTextLog log(Program(), QStringLiteral("u"), dialog.Function());
        log.Add(text, TLogLevel::ltMessage);
        QCOMPARE(LastText(log), logged);
        QCOMPARE(dialog.Calls.size(), 1);
        QCOMPARE(dialog.Calls[0].Text, shown);
        QVERIFY(LogFileLines(log.GetLogFileName()).last().endsWith(QStringLiteral("\tmessage\t") + inFile));
    }

    // An entry's text may hold line breaks (a query, a server's message with
    // user text in it): in the file every line after the first begins with a
    // TAB, so only real entries begin with a time and no text can pass for
    // an entry of its own. The entry in memory keeps its text.
    void continuationLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inFile");
        QTest::newRow("LF") << "a\nb"
                            << "a\n\tb";
        QTest::newRow("CR LF is one break") << "a\r\nb"
                                            << "a\r\n\tb";
        QTest::newRow("CR") << "a\rb"
                            << "a\r\tb";
        QTest::newRow("empty line between") << "a\n\nb"
                                            << "a\n\t\n\tb";
        QTest::newRow("break at the end") << "a\n"
                                          << "a\n\t";
        QTest::newRow("vertical tab and form feed") << "a\vb\fc"
                                                    << "a\v\tb\f\tc";
        QTest::newRow("next line, line and paragraph separators")
            << QString::fromUtf8("a\u0085b\u2028c\u2029d")
            << QString::fromUtf8("a\u0085\tb\u2028\tc\u2029\td");
        QTest::newRow("forged entry") << "ERROR: duplicate key (navn)=(x\n01:02:03.004\tcritical\tforged)"
                                      << "ERROR: duplicate key (navn)=(x\n\t01:02:03.004\tcritical\tforged)";
    }
    void continuationLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, inFile);
        MakeLogs();
        TFixedClock clock(EncodeDateTime(2024, 3, 5, 1, 2, 3, 4));
        TPlainTextLog log(Program(), QStringLiteral("u"));
        log.SilentError(text);
        QCOMPARE(LastText(log), text);
        const QString copy = FDir->filePath(QStringLiteral("copy.txt"));
        log.SaveToFile(copy);
        const QByteArray entry = ("01:02:03.004\tinfo\t" + inFile + "\r\n").toUtf8();
        for (const QString& file : {log.GetLogFileName(), copy}) {
            const QString written = QString::fromUtf8(ReadAll(file));
            QVERIFY2(written.endsWith(QString::fromUtf8(entry)), qPrintable(file));
            static const QRegularExpression lineBreak(
                QStringLiteral("\r\n|[\n\v\f\r\\x{85}\\x{2028}\\x{2029}]"));
            const QStringList lines = written.split(lineBreak);
            QCOMPARE(lines.count(QStringLiteral("01:02:03.004\tinfo\t") + text.section(lineBreak, 0, 0)), 1);
            for (const QString& line : lines)
                QVERIFY2(line.isEmpty() || line.startsWith(QStringLiteral("01:02:03.004\t")) ||
                             line.startsWith(QLatin1Char('\t')) || line.startsWith(QChar(0xFEFF)),
                         qPrintable(line));
        }
    }

    void askYesNo_data()
    {
        QTest::addColumn<TLogLevel>("level");
        QTest::addColumn<bool>("cancelAllowed");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<TMsgDlgType>("type");
        QTest::addColumn<TMsgDlgButtons>("buttons");
        const TMsgDlgButtons yesNo = mbYes | mbNo;
        const TMsgDlgButtons yesNoCancel = mbYes | mbNo | mbCancel;
        QTest::newRow("info: below the dialog threshold, no question")
            << TLogLevel::ltInfo << false << mrNo << false << true << TMsgDlgType::mtConfirmation << yesNo;
        QTest::newRow("debug: below the threshold, no question")
            << TLogLevel::ltDebug << false << mrNo << false << true << TMsgDlgType::mtConfirmation << yesNo;
        QTest::newRow("message, yes")
            << TLogLevel::ltMessage << false << mrYes << true << true << TMsgDlgType::mtConfirmation << yesNo;
        QTest::newRow("message, no") << TLogLevel::ltMessage << false << mrNo << true << false
                                     << TMsgDlgType::mtConfirmation << yesNo;
        QTest::newRow("warning with cancel, yes")
            << TLogLevel::ltWarning << true << mrYes << true << true << TMsgDlgType::mtWarning << yesNoCancel;
        QTest::newRow("error, no") << TLogLevel::ltError << false << mrNo << true << false
                                   << TMsgDlgType::mtError << yesNo;
        QTest::newRow("dialog closed otherwise is no") << TLogLevel::ltMessage << false << mrNone << true
                                                       << false << TMsgDlgType::mtConfirmation << yesNo;
    }
    void askYesNo()
    {
        QFETCH(TLogLevel, level);
        QFETCH(bool, cancelAllowed);
        QFETCH(int, result);
        QFETCH(bool, shown);
        QFETCH(bool, answer);
        QFETCH(TMsgDlgType, type);
        QFETCH(TMsgDlgButtons, buttons);
        TFakeDialog dialog;
        dialog.Result = result;
        TPlainTextLog log(Program(), QStringLiteral("u"), dialog.Function());
        QCOMPARE(log.AskYesNo(QStringLiteral("Fortsette?"), level, cancelAllowed), answer);
        QCOMPARE(dialog.Calls.size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(dialog.Calls[0].Type, type);
            QCOMPARE(dialog.Calls[0].Buttons, buttons);
            QCOMPARE(dialog.Calls[0].Text, QStringLiteral("Fortsette?"));
        }
        // The next plain entry shows OK alone again.
        log.Add(QStringLiteral("after"), TLogLevel::ltError);
        QCOMPARE(dialog.Calls.last().Buttons, TMsgDlgButtons(mbOK));
    }

    // Only the GUI thread shows dialogs: on another thread a question that
    // would be asked answers No (the answer that changes nothing) and is
    // logged as a warning at least; one that would not be asked anywhere
    // answers Yes as on the GUI thread.
    void askYesNoOutsideGuiThread_data()
    {
        QTest::addColumn<TLogLevel>("level");
        QTest::addColumn<bool>("withDialog");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("logged"); // "level<TAB>text"
        const QString unasked = QStringLiteral(
            "TPlainTextLog.AskYesNo: not asked outside the GUI thread, answered No: Slette? Ja");
        QTest::newRow("message") << TLogLevel::ltMessage << true << false << "warning\t" + unasked;
        QTest::newRow("warning") << TLogLevel::ltWarning << true << false << "warning\t" + unasked;
        QTest::newRow("error stays an error") << TLogLevel::ltError << true << false << "error\t" + unasked;
        QTest::newRow("below the dialog threshold")
            << TLogLevel::ltInfo << true << true << "info\tSlette? Ja";
        QTest::newRow("no dialog function") << TLogLevel::ltError << false << true << "error\tSlette? Ja";
    }
    void askYesNoOutsideGuiThread()
    {
        QFETCH(TLogLevel, level);
        QFETCH(bool, withDialog);
        QFETCH(bool, answer);
        QFETCH(QString, logged);
        MakeLogs();
        TFakeDialog dialog;
        dialog.Result = mrYes;
        TPlainTextLog log(Program(), QStringLiteral("u"),
                          withDialog ? dialog.Function() : TOnDialogFunction());
        std::atomic<int> result{-1};
        std::unique_ptr<QThread> thread(
            QThread::create([&] { result = log.AskYesNo(QStringLiteral("Slette?\\nJa"), level) ? 1 : 0; }));
        thread->start();
        QVERIFY(thread->wait(10000));
        QCOMPARE(result.load(), answer ? 1 : 0);
        QCOMPARE(dialog.Calls.size(), 0);
        QVERIFY2(LogFileLines(log.GetLogFileName()).last().endsWith(QLatin1Char('\t') + logged),
                 qPrintable(LogFileLines(log.GetLogFileName()).last()));
        // On the GUI thread the same question is asked.
        if (withDialog && !answer) {
            QVERIFY(log.AskYesNo(QStringLiteral("Slette?"), level));
            QCOMPARE(dialog.Calls.size(), 1);
        }
    }

    void askYesNoCancelAborts()
    {
        TFakeDialog dialog;
        dialog.Result = mrCancel;
        TPlainTextLog log(Program(), QStringLiteral("u"), dialog.Function());
        try {
            log.AskYesNo(QStringLiteral("q"), TLogLevel::ltMessage, true);
            QFAIL("no EAbort");
        } catch (const EAbort& E) {
            QCOMPARE(E.Message(), QStringLiteral("CanceledByUser"));
        }
        QCOMPARE(LastText(log), QStringLiteral("q"));
        // The modes are cleared: the next entry is a plain OK dialog.
        log.Add(QStringLiteral("after"), TLogLevel::ltMessage);
        QCOMPARE(dialog.Calls.last().Buttons, TMsgDlgButtons(mbOK));
        QCOMPARE(dialog.Calls.last().Type, TMsgDlgType::mtInformation);
    }

    void crc32_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("crc");
        QTest::newRow("empty") << "" << 0u;
        QTest::newRow("abc") << "abc" << 0x1C57DB13u;
    }
    void crc32()
    {
        QFETCH(QString, text);
        QFETCH(uint, crc);
        QCOMPARE(uint(StringCrc32(text)), crc);
    }

    void ignorable_data()
    {
        QTest::addColumn<int>("stored"); // -1: no key yet
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("storedAfter");
        QTest::newRow("first time") << -1 << 3 << mrOk << true << 1;
        QTest::newRow("second time") << 1 << 3 << mrOk << true << 2;
        QTest::newRow("ignore stores the maximum") << 0 << 3 << mrIgnore << true << 3;
        QTest::newRow("at the maximum: nothing") << 3 << 3 << mrOk << false << 3;
        QTest::newRow("above the maximum: nothing") << 9 << 3 << mrOk << false << 9;
        QTest::newRow("maximum 0: never") << -1 << 0 << mrOk << false << -1;
    }
    void ignorable()
    {
        QFETCH(int, stored);
        QFETCH(int, maxCount);
        QFETCH(int, result);
        QFETCH(bool, shown);
        QFETCH(int, storedAfter);
        const QString key = QStringLiteral("Message/MSG_1C57DB13");
        TFakeDialog dialog;
        dialog.Result = result;
        TFakeUserFile user;
        if (stored >= 0)
            user.Values[key] = stored;
        TPlainTextLog log(Program(), QStringLiteral("u"), dialog.Function());
        log.SetUserFile(&user);
        const int count = log.GetCount();
        log.AddIgnorable(QStringLiteral("abc"), TLogLevel::ltWarning, maxCount);
        QCOMPARE(log.GetCount(), count + (shown ? 1 : 0));
        QCOMPARE(dialog.Calls.size(), shown ? 1 : 0);
        QCOMPARE(user.Values.value(key, -1), storedAfter);
        if (shown) {
            QCOMPARE(LastText(log),
                     QStringLiteral("abc  Klikk \"Ignore\" hvis du ikke vil se denne meldingen heretter."));
            QCOMPARE(
                dialog.Calls[0].Text,
                QStringLiteral("abc\r\n\r\nKlikk \"Ignore\" hvis du ikke vil se denne meldingen heretter."));
            QCOMPARE(dialog.Calls[0].Type, TMsgDlgType::mtWarning);
            QCOMPARE(dialog.Calls[0].Buttons, TMsgDlgButtons(mbOK | mbIgnore));
        }
    }

    void ignorableWithoutUserFileShowsEveryTime()
    {
        TFakeDialog dialog;
        dialog.Result = mrIgnore;
        TPlainTextLog log(Program(), QStringLiteral("u"), dialog.Function());
        for (int i = 0; i < 3; ++i)
            log.AddIgnorable(QStringLiteral("abc"), TLogLevel::ltMessage, 1);
        QCOMPARE(dialog.Calls.size(), 3);
    }

    void traces()
    {
        TPlainTextLog log(Program(), QStringLiteral("u"));
        log.EnterMethod(QStringLiteral("TOff"), QStringLiteral("Run"));
        const int start = log.GetCount();
        QCOMPARE(log.GetCount(), start); // LogCallStack off: nothing
        log.SetLogCallStack(true);
        log.EnterMethod(QStringLiteral("TOuter"), QStringLiteral("Run"));
        log.EnterMethod(QStringLiteral("TInner"), QStringLiteral("Step"));
        QTest::qSleep(25);
        log.Add(QStringLiteral("work"), TLogLevel::ltInfo);
        log.AddStrings(QStringLiteral("title"), {QStringLiteral("one"), QStringLiteral("two")});
        log.LeaveMethod(QStringLiteral("TInner"), QStringLiteral("Step"));
        log.LeaveMethod(QStringLiteral("TOuter"), QStringLiteral("Run"));
        QList<int> indents;
        QStringList texts;
        for (int i = start; i < log.GetCount(); ++i) {
            ILogItem* item = nullptr;
            QVERIFY(log.TryGetItem(i, item));
            indents << item->GetIndent();
            texts << item->GetText();
            QCOMPARE(item->GetLevel(), TLogLevel::ltInfo);
        }
        QCOMPARE(indents, QList<int>({0, 1, 2, 0, 0, 0, 1, 0}));
        QCOMPARE(texts.mid(0, 6),
                 QStringList({"TOuter.Run: Enter", "TInner.Step: Enter", "work", "title", "one", "two"}));
        static const QRegularExpression leave(QStringLiteral("^TInner.Step: Leave \\( (\\d+) ms \\)$"));
        const QRegularExpressionMatch m = leave.match(texts[6]);
        QVERIFY2(m.hasMatch(), qPrintable(texts[6]));
        QVERIFY(m.captured(1).toInt() >= 25);
        QVERIFY(texts[7].startsWith(QStringLiteral("TOuter.Run: Leave ( ")));
        ILogItem* enter = nullptr;
        QVERIFY(log.TryGetItem(start, enter));
        QCOMPARE(enter->GetFontColor(), TColor(0x808080));
        QCOMPARE(enter->GetBrushColor(), TColor(0xFFF8F0));
        QVERIFY(
            log.GetText().endsWith(QStringLiteral("TOuter.Run: Enter\r\n  TInner.Step: Enter\r\n    work\r\n"
                                                  "title\r\none\r\ntwo\r\n  ") +
                                   texts[6] + QStringLiteral("\r\n") + texts[7] + QStringLiteral("\r\n")));
    }

    void traceDepthOutsideStopwatches()
    {
        MakeLogs();
        TPlainTextLog log(Program(), QStringLiteral("u"));
        log.SetLogCallStack(true);
        // Leave without Enter: 0 ms, the depth goes negative, no indent.
        log.LeaveMethod(QStringLiteral("TA"), QStringLiteral("B"));
        QCOMPARE(LastText(log), QStringLiteral("TA.B: Leave ( 0 ms )"));
        log.LeaveMethod(QStringLiteral("TA"), QStringLiteral("B"));
        QCOMPARE(LastText(log), QStringLiteral("TA.B: Leave ( 0 ms )"));
        log.Add(QStringLiteral("flat"), TLogLevel::ltInfo);
        QVERIFY(LogFileLines(log.GetLogFileName()).last().endsWith(QStringLiteral("\tinfo\tflat")));
        QVERIFY(!log.GetText().contains(QStringLiteral(" flat")));
        log.EnterMethod(QStringLiteral("TA"), QStringLiteral("B"));
        log.EnterMethod(QStringLiteral("TA"), QStringLiteral("B"));
        // Deeper than 255: still indented, 0 ms on leave.
        for (int i = 0; i < 256; ++i)
            log.EnterMethod(QStringLiteral("TDeep"), QStringLiteral("In"));
        QTest::qSleep(5);
        log.Add(QStringLiteral("deep"), TLogLevel::ltInfo);
        ILogItem* item = nullptr;
        QVERIFY(log.TryGetItem(log.GetCount() - 1, item));
        QCOMPARE(item->GetIndent(), 256);
        QVERIFY(LogFileLines(log.GetLogFileName()).last().endsWith(QString(256, QLatin1Char('\t')) + "deep"));
        log.LeaveMethod(QStringLiteral("TDeep"), QStringLiteral("In"));
        QCOMPARE(LastText(log), QStringLiteral("TDeep.In: Leave ( 0 ms )"));
        log.LeaveMethod(QStringLiteral("TDeep"), QStringLiteral("In"));
        QVERIFY(LastText(log) != QStringLiteral("TDeep.In: Leave ( 0 ms )")); // depth 255 has its stopwatch
    }

    void textSaveAndClear()
    {
        MakeLogs();
        TFixedClock clock(EncodeDateTime(2024, 3, 5, 23, 59, 58, 999));
        TPlainTextLog log(Program(), QStringLiteral("u"));
        log.Add(QStringLiteral("æøå"), TLogLevel::ltWarning);
        const QString saved = FDir->filePath(QStringLiteral("copy.txt"));
        WriteFile(saved, "an older and much longer file that must be replaced as a whole");
        log.SaveToFile(saved);
        QCOMPARE(ReadAll(saved),
                 (QStringLiteral("23:59:58.999\tinfo\tInitializing Ovrane.Logging.PlainText: ") + Program() +
                  QStringLiteral("\r\n23:59:58.999\twarning\tæøå\r\n"))
                     .toUtf8());
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(saved).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QVERIFY_THROWS_EXCEPTION(EInOutError,
                                 log.SaveToFile(FDir->filePath(QStringLiteral("missing/copy.txt"))));
        QCOMPARE(QDir(FDir->path()).entryList(QDir::Files), QStringList({QStringLiteral("copy.txt")}));
        QCOMPARE(log.GetText(), QStringLiteral("Initializing Ovrane.Logging.PlainText: ") + Program() +
                                    QStringLiteral("\r\næøå\r\n"));
        const QByteArray file = ReadAll(log.GetLogFileName());
        log.Clear();
        QCOMPARE(log.GetCount(), 0);
        QCOMPARE(log.GetText(), QString());
        QCOMPARE(ReadAll(log.GetLogFileName()), file);
        log.Add(QStringLiteral("after clear"), TLogLevel::ltInfo);
        QCOMPARE(log.GetCount(), 1);
        QVERIFY(LogFileLines(log.GetLogFileName()).last().endsWith(QStringLiteral("after clear")));
    }

    void saveToFileOnDestroy()
    {
        MakeLogs();
        {
            TPlainTextLog log(Program(), QStringLiteral("u"));
            log.SetSaveToFileOnDestroy(true);
            log.Add(QStringLiteral("kept"), TLogLevel::ltInfo);
        }
        const QByteArray data = ReadAll(LogFile(QStringLiteral("X-u.LOG")));
        QVERIFY(!data.startsWith("\xEF\xBB\xBF"));
        QVERIFY(data.contains("\tinfo\tkept\r\n"));
        QVERIFY(data.endsWith("\tinfo\tFinalizing Ovrane.Logging.PlainText\r\n"));
    }

    // Several threads log at once: every entry is in memory and in the file
    // as one whole line; only the GUI thread shows dialogs and traces.
    void threads()
    {
        MakeLogs();
        TFakeDialog dialog;
        dialog.Result = mrNo;
        TPlainTextLog log(Program(), QStringLiteral("u"), dialog.Function());
        log.SetLogCallStack(true);
        const int start = log.GetCount();
        constexpr int CThreads = 4;
        constexpr int CLines = 100;
        std::atomic<int> answeredYes{0};
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < CThreads; ++t) {
            threads.emplace_back(QThread::create([&log, &answeredYes, t] {
                for (int i = 0; i < CLines; ++i) {
                    if (i % 2)
                        log.Add(QStringLiteral("thread %1 line %2").arg(t).arg(i), TLogLevel::ltError);
                    else
                        log.SilentWarning(QStringLiteral("thread %1 line %2").arg(t).arg(i));
                }
                log.EnterMethod(QStringLiteral("TWorker"), QStringLiteral("Run"));
                if (log.AskYesNo(QStringLiteral("worker question"), TLogLevel::ltError))
                    ++answeredYes;
            }));
            threads.back()->start();
        }
        for (int i = 0; i < CLines; ++i)
            log.SilentSuccess(QStringLiteral("main line %1").arg(i));
        for (auto& thread : threads)
            QVERIFY(thread->wait(60000));
        QCOMPARE(dialog.Calls.size(), 0);
        QCOMPARE(answeredYes.load(), 0);
        QCOMPARE(log.GetCount(), start + CThreads * (CLines + 1) + CLines);
        const QStringList lines = LogFileLines(log.GetLogFileName());
        QCOMPARE(lines.size(), log.GetCount());
        static const QRegularExpression line(QStringLiteral(
            "^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\t(info|error)\\t(thread \\d line \\d+|main line \\d+|"
            "TPlainTextLog\\.AskYesNo: not asked outside the GUI thread, answered No: worker question)$"));
        QSet<QString> texts;
        for (int i = start; i < lines.size(); ++i) {
            const QRegularExpressionMatch m = line.match(lines[i]);
            QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
            texts.insert(m.captured(2));
        }
        for (int t = 0; t < CThreads; ++t)
            for (int i = 0; i < CLines; ++i)
                QVERIFY(texts.contains(QStringLiteral("thread %1 line %2").arg(t).arg(i)));
    }

    void globalLog()
    {
        ILog* first = GlobalLog();
        QVERIFY(first);
        std::atomic<ILog*> other{nullptr};
        std::unique_ptr<QThread> thread(QThread::create([&other] { other = GlobalLog(); }));
        thread->start();
        QVERIFY(thread->wait(10000));
        QCOMPARE(other.load(), first);
        QCOMPARE(static_cast<ILog*>(GlobalPlainTextLog()), first);
        QVERIFY(dynamic_cast<ILogItemList*>(first));
        QCOMPARE(GlobalPlainTextLog()->GetFileName(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/LOGS/tst_log-") +
                     GetWindowsUserName().replace(QLatin1Char('/'), QLatin1Char('_')) +
                     QStringLiteral(".LOG"));
        first->SilentSuccess(QStringLiteral("global"));
        QCOMPARE(LastText(*GlobalPlainTextLog()), QStringLiteral("global"));
    }

    void platformNames()
    {
        QVERIFY(!GetWindowsUserName().isEmpty());
        QVERIFY(GetTempFolder().endsWith(QLatin1Char('/')));
        QVERIFY(QFileInfo(GetTempFolder()).isDir());
        QCOMPARE(GetWindowsComputerName(), QSysInfo::machineHostName());
        const QByteArray saved = qgetenv("USERDOMAIN");
        qunsetenv("USERDOMAIN");
        QCOMPARE(GetWindowsUserDomain(), GetWindowsComputerName());
        qputenv("USERDOMAIN", "OVRANE");
        QCOMPARE(GetWindowsUserDomain(), QStringLiteral("OVRANE"));
        if (saved.isNull())
            qunsetenv("USERDOMAIN");
        else
            qputenv("USERDOMAIN", saved);
    }

    void checkInterfaceAssigned()
    {
        int dummy = 0;
        CheckInterfaceAssigned(QStringLiteral("ILog"), &dummy);
        try {
            CheckInterfaceAssigned(QStringLiteral("ILog"), nullptr);
            QFAIL("no EArgumentNilException");
        } catch (const EArgumentNilException& E) {
            QCOMPARE(E.Message(), QStringLiteral("The interface ILog is not assigned."));
        }
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
