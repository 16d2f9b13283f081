// The real program started directly, as CI, containers and service accounts
// start it: no start script, no switches for the embedded browser. As root
// the browser's sandbox cannot run, so the program turns it off itself (and
// says so in its log); otherwise the browser ends the process at the first
// page. On every way out every object is freed before the class counter
// reports, so each run's log ends with the counter's all-clear.

#include "LIB/Service/Ovrane.Logging.PlainText.h"
#include "common/ProgramProcess.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <unistd.h>

namespace {
const QString CAllFreed =
    QStringLiteral("TClassCounter.BeforeDestruction: All instances destroyed successfully!");
const QString CSandboxOff = QStringLiteral("Running as root: the embedded browser runs without its sandbox");

// The program as a service manager starts it: nothing of the test's own
// browser switches, only the sanitizer option its browser library needs.
void StartedDirectly(TProgramProcess& AProgram)
{
    for (const char* name : {"QTWEBENGINE_CHROMIUM_FLAGS", "QTWEBENGINE_DISABLE_SANDBOX"})
        AProgram.Environment.remove(QString::fromLatin1(name));
    AProgram.Environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("new_delete_type_mismatch=0"));
}

// The lines of one log file without time and level.
QStringList LogLines(const QString& AFileName)
{
    QStringList lines = LogFileLines(AFileName);
    for (QString& line : lines)
        line = line.section(QLatin1Char('\t'), 2);
    return lines;
}

// Waits until the program's log holds AText; false as soon as the program
// ended without it (with its output and log tail in AWhy).
bool WaitForLog(TProgramProcess& AProgram, const QString& AText, int ACount, QByteArray& AWhy)
{
    QDeadlineTimer deadline(90000);
    while (AProgram.LogText().count(AText) < ACount) {
        if (AProgram.Process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            AWhy = "\"" + AText.toUtf8() + "\" not logged; log: " + AProgram.LogText().right(500).toUtf8() +
                   "\noutput: " + AProgram.Process.readAll().right(500);
            return false;
        }
        QTest::qWait(200);
    }
    return true;
}

// A login that needs the dialog: the user of the connection file has no
// password; the dialog opens after the page modules (and the browser) exist.
QString DialogLogin()
{
    const TTestDatabaseParams db = TestDatabaseParams();
    return QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Initial Catalog=%2;User ID=NOBODY;Password=")
        .arg(db.Host, db.Database);
}
} // namespace

class TestProgramExit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Two runs from one folder at once with one log number (MaxFile=1): the
    // second takes the next free name, and both logs are whole.
    void twoDirectStartsFromOneFolderLeaveTwoWholeLogs()
    {
        TProgramProcess first;
        StartedDirectly(first);
        QVERIFY(QDir().mkpath(first.LogsFolder()));
        {
            QFile ini(first.LogsFolder() + QStringLiteral("/logging.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[Global]\r\nMaxFile=1\r\n");
        }
        QByteArray why;
        QVERIFY(first.Start(DialogLogin(), {}));
        QVERIFY2(WaitForLog(first, QStringLiteral("Login needed"), 1, why), why.constData());
        TProgramProcess second(&first);
        QVERIFY(second.Start(QString(), {}));
        QVERIFY2(WaitForLog(second, QStringLiteral("Login needed"), 2, why), why.constData());
        QCOMPARE(first.Process.state(), QProcess::Running);
        QVERIFY2(first.Terminate(), first.Process.readAll().right(3000).constData());
        QVERIFY2(second.Terminate(), second.Process.readAll().right(3000).constData());

        const QString user = GetWindowsUserName();
        const QStringList expected = {QStringLiteral("quenlar-%1-001.01.LOG").arg(user),
                                      QStringLiteral("quenlar-%1-001.LOG").arg(user)};
        QCOMPARE(
            QDir(first.LogsFolder()).entryList({QStringLiteral("quenlar-*.LOG")}, QDir::Files, QDir::Name),
            expected);
        for (const QString& name : expected) {
            const QStringList lines = LogLines(first.LogsFolder() + QLatin1Char('/') + name);
            QVERIFY2(lines.size() >= 3, qPrintable(name));
            QCOMPARE(lines.mid(lines.size() - 2),
                     (QStringList{CAllFreed, QStringLiteral("Finalizing Ovrane.Logging.PlainText")}));
            // The page modules, and with them the browser, were made.
            const QString text = lines.join(QLatin1Char('\n'));
            QVERIFY(text.contains(QStringLiteral("StageCompleted(3)")));
            QCOMPARE(text.contains(CSandboxOff), ::geteuid() == 0);
        }
    }

    // The other ways out: the failure screen (no connection file) closed,
    // and a login dialog cancelled by a termination request.
    void everyWayOutEndsWithTheAllClear_data()
    {
        QTest::addColumn<bool>("withConnection");
        QTest::addColumn<QString>("waitFor");
        QTest::newRow("failure screen") << false << QStringLiteral("Tilkoblingsfilen quenlar.UDL mangler.");
        QTest::newRow("login cancelled") << true << QStringLiteral("Login needed");
    }
    void everyWayOutEndsWithTheAllClear()
    {
        QFETCH(bool, withConnection);
        QFETCH(QString, waitFor);
        TProgramProcess program;
        StartedDirectly(program);
        QVERIFY(program.Start(withConnection ? DialogLogin() : QString(), {}));
        QByteArray why;
        QVERIFY2(WaitForLog(program, waitFor, 1, why), why.constData());
        QVERIFY2(program.Terminate(), program.Process.readAll().right(3000).constData());
        const QString log = program.LogText();
        QVERIFY2(log.contains(CAllFreed), qPrintable(log.right(3000)));
    }
};

QTEST_MAIN(TestProgramExit)
#include "tst_db_program_exit.moc"
