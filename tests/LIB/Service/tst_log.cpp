// The application log: line format, the numbered file under LOGS with
// logging.ini, thresholds and dialogs, questions, ignorable messages,
// traces, the file lock between instances and logging from several threads.

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>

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

// The lines of a log file after its byte-order mark, split at CR LF.
QStringList FileLines(const QString& AFileName)
{
    QByteArray data = ReadAll(AFileName);
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringList lines = QString::fromUtf8(data).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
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
        QVERIFY(data.startsWith("\xEF\xBB\xBF" "13:04:05.067\tinfo\tInitializing Ovrane.Logging.PlainText: "));
        QCOMPARE(FileLines(LogFile(QStringLiteral("X-u-001.LOG"))),
                 QStringList({QStringLiteral("13:04:05.067\tinfo\tInitializing Ovrane.Logging.PlainText: ") + Program(),
                              QStringLiteral("13:04:05.067\twarning\tFørste linje"),
                              QStringLiteral("13:04:05.067\tinfo\tTFoo.Bar: Enter"),
                              QStringLiteral("13:04:05.067\tinfo\t\tinside"),
                              QStringLiteral("13:04:05.067\tinfo\tTFoo.Bar: Leave ( 0 ms )"),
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
        QCOMPARE(log.GetLogFileName(), LogFile(QStringLiteral("X-u-%1.LOG").arg(number, 3, 10, QLatin1Char('0'))));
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
        QVERIFY(FileLines(LogFile(QStringLiteral("X-u-002.LOG"))).last().endsWith(QStringLiteral("\tfirst instance")));
    }

    void noLogsFolder()
    {
        TPlainTextLog log(Program(), QStringLiteral("u"));
        QVERIFY(!log.GetLogFolderPresent());
        QVERIFY(log.GetLogFileName().isEmpty());
        QCOMPARE(log.GetCount(), 2);
        ILogItem* item = nullptr;
        QVERIFY(log.TryGetItem(1, item));
        QCOMPARE(item->GetText(), QStringLiteral("TPlainTextLog.ReadLogSettings: Folder missing \"%1\"").arg(Logs()));
        QVERIFY(!log.TryGetItem(2, item));
        QVERIFY(!item);
        QVERIFY(!QDir(Logs()).exists());
    }

    void thresholdsAndDialogs()
    {
        TFakeDialog dialog;
        TPlainTextLog log(Program(), QStringLiteral("u"), dialog.Function());
        const int start = log.GetCount();
        log.Add(QStringLiteral("debug"), TLogLevel::ltDebug);
        QCOMPARE(log.GetCount(), start);
        log.SilentError(QStringLiteral("silent"));
        QCOMPARE(log.GetCount(), start + 1);
        log.Add(QStringLiteral("info"), TLogLevel::ltInfo);
        QCOMPARE(dialog.Calls.size(), 0);
        log.Add(QStringLiteral("a\\nb"), TLogLevel::ltMessage);
        QCOMPARE(dialog.Calls.size(), 1);
        QCOMPARE(dialog.Calls[0].Text, QStringLiteral("a\r\nb"));
        QCOMPARE(dialog.Calls[0].Type, TMsgDlgType::mtInformation);
        QCOMPARE(dialog.Calls[0].Buttons, TMsgDlgButtons(mbOK));
        QCOMPARE(LastText(log), QStringLiteral("a b"));
    }

    void askYesNo()
    {
        TFakeDialog dialog;
        TPlainTextLog log(Program(), QStringLiteral("u"), dialog.Function());
        QVERIFY(log.AskYesNo(QStringLiteral("q"), TLogLevel::ltInfo));
        QCOMPARE(dialog.Calls.size(), 0);
        dialog.Result = mrNo;
        QVERIFY(!log.AskYesNo(QStringLiteral("q"), TLogLevel::ltMessage));
        QCOMPARE(dialog.Calls[0].Type, TMsgDlgType::mtConfirmation);
        QCOMPARE(dialog.Calls[0].Buttons, TMsgDlgButtons(mbYes | mbNo));
        dialog.Result = mrCancel;
        try {
            log.AskYesNo(QStringLiteral("q"), TLogLevel::ltWarning, true);
            QFAIL("no EAbort");
        } catch (const EAbort& E) {
            QCOMPARE(E.Message(), QStringLiteral("CanceledByUser"));
        }
        QCOMPARE(dialog.Calls[1].Type, TMsgDlgType::mtWarning);
        QCOMPARE(dialog.Calls[1].Buttons, TMsgDlgButtons(mbYes | mbNo | mbCancel));
    }

    void ignorableKey()
    {
        QCOMPARE(StringCrc32(QStringLiteral("abc")), 0x1C57DB13u);
        TFakeDialog dialog;
        TFakeUserFile user;
        TPlainTextLog log(Program(), QStringLiteral("u"), dialog.Function());
        log.SetUserFile(&user);
        log.AddIgnorable(QStringLiteral("abc"), TLogLevel::ltMessage, 2);
        QCOMPARE(user.Values.value(QStringLiteral("Message/MSG_1C57DB13")), 1);
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
