// The application object: every run's log ends with the class counter's
// leak report, also a run that counted nothing.
//
// The run is this executable started again as a program with a LOGS folder
// of its own (a second name of the file in a temporary folder), which only
// makes the application object, logs one line and ends.

#include "EPR/Quenlar.Application.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <unistd.h>

namespace {
const char* const CRunSwitch = "--run-application-only";
} // namespace

class TestApplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyRunEndsWithTheLeakReport()
    {
        // A folder beside the executable, so that its second name is on the
        // same file system.
        QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/app-XXXXXX"));
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("LOGS"))));
        const QString program = dir.filePath(QStringLiteral("X"));
        if (::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
                   QFile::encodeName(program).constData()) != 0)
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QProcess run;
        run.start(program, {QString::fromLatin1(CRunSwitch)});
        QVERIFY(run.waitForFinished(120000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
        const QStringList logs =
            QDir(dir.filePath(QStringLiteral("LOGS"))).entryList({QStringLiteral("X-*.LOG")}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QStringList lines = LogFileLines(dir.filePath(QStringLiteral("LOGS/")) + logs.first());
        QVERIFY(lines.size() >= 3);
        lines = lines.mid(lines.size() - 2);
        for (QString& line : lines)
            line = line.section(QLatin1Char('\t'), 2); // without time and level
        QCOMPARE(lines,
                 QStringList({QStringLiteral("TClassCounter.BeforeDestruction: All instances destroyed "
                                             "successfully!"),
                              QStringLiteral("Finalizing Ovrane.Logging.PlainText")}));
    }
};

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], CRunSwitch) == 0) {
        TQuenlarApplication app(argc, argv);
        GlobalLog()->SilentSuccess(QStringLiteral("Started"));
        return 0;
    }
    QApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
