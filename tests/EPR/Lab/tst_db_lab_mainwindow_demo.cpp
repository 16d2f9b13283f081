// The demo study's lab results in the main window, as after ./run.sh: both
// class loads of the demo's classes are logged at login, and "Oversikt"
// shows the patient's newest result of each test through dbo.GetLabData,
// the older HbA1c name under the test it was merged into.

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Overview/GUI/EPR.Overview.GUI.Frame.h"
#include "EPR/Quenlar.Startup.h"
#include "common/ProgramFolder.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
const QString kDemoDatabase = QStringLiteral("quenlar_labdemo");
// Kari Nordmann, a person of the demo study.
const QString kNationalId = QStringLiteral("14035120085");
} // namespace

class TestDbLabMainWindowDemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kDemoDatabase)); }
    void cleanupTestCase() { TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kDemoDatabase)); }

    void overviewShowsTheDemoResults()
    {
        const TDemoCheck demo = LoadDemoDatabase(
            kDemoDatabase,
            QStringLiteral("SELECT 'P|' || PersonId || '|' || (SELECT count(*) FROM dbo.LabClass) FROM dbo.Person "
                           "WHERE NationalId = '%1';\n"
                           "SELECT 'H|' || to_char(d.LabDate, 'DD.MM.YYYY') || '|' || CAST(d.NumResult AS int) "
                           "FROM dbo.LabData d JOIN dbo.Person p USING (PersonId) JOIN dbo.LabCode c USING "
                           "(LabCodeId) WHERE p.NationalId = '%1' AND c.LabName IN ('B-HbA1c', 'Hb A1c (DCCT)') "
                           "ORDER BY d.LabDate DESC LIMIT 1;")
                .arg(kNationalId));
        QVERIFY2(demo.ExitCode == 0, qPrintable(demo.Errors));
        QStringList person, hba1c;
        for (const QString& line : demo.Output.split(QLatin1Char('\n'))) {
            const QStringList fields = line.split(QLatin1Char('|'));
            if (fields.value(0) == QLatin1String("P"))
                person = fields;
            else if (fields.value(0) == QLatin1String("H"))
                hba1c = fields;
        }
        QCOMPARE(person.size(), 3);
        QCOMPARE(hba1c.size(), 3);

        // The program folder as ./run.sh leaves it.
        TProgramFolder folder;
        const TTestDatabaseParams params = TestDatabaseParams();
        WriteUdl(folder.UdlFile(), TestConnectionString().replace(QStringLiteral("Initial Catalog=") + params.Database,
                                                                   QStringLiteral("Initial Catalog=") + kDemoDatabase));
        const QString study = SourceDir() + QStringLiteral("/db/demo/study");
        for (QDirIterator it(study, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            const QString target = QDir(folder.Dir.path()).filePath(QDir(study).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
        TRecordingLog log;
        auto env = folder.Environment();
        env.Dir = folder.Dir.path();
        env.Log = &log;
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        ShowAndWait(form.get());
        QCOMPARE(form->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        const QString loaded = QStringLiteral("Loaded %1 instances of TLabClass").arg(person.value(2));
        QVERIFY(log.Contains(QStringLiteral("TLabMapper.LoadClasses: ") + loaded, QStringLiteral("SilentSuccess")));
        QVERIFY(log.Contains(QStringLiteral("TRegExLabClassifier.Load: ") + loaded, QStringLiteral("SilentSuccess")));

        QVERIFY(form->Context()->ActiveCase()->Select(person.value(1).toInt()));
        TfrmHtmlView* home = form->HomeFrame();
        QVERIFY(home);
        const QString page = home->Lines().join(QLatin1Char('\n'));
        static const QRegularExpression row(QStringLiteral("<tr[^>]*>.*?</tr>"),
                                            QRegularExpression::DotMatchesEverythingOption);
        QString hba1cRow;
        int labRows = 0;
        for (auto it = row.globalMatch(page); it.hasNext();) {
            const QString text = it.next().captured(0);
            if (text.contains(QStringLiteral("B-HbA1c")))
                hba1cRow = text;
            if (text.contains(QStringLiteral("mmol/L")) || text.contains(QStringLiteral("mmol/mol")))
                ++labRows;
        }
        QVERIFY2(hba1cRow.contains(hba1c.value(1)) &&
                     hba1cRow.contains(hba1c.value(2) + QStringLiteral(" mmol/mol")),
                 qPrintable(hba1cRow + QLatin1Char('\n') + page));
        QVERIFY2(!page.contains(QStringLiteral("Hb A1c (DCCT)")), qPrintable(page));
        // HbA1c, cholesterol, LDL and triglycerides.
        QCOMPARE(labRows, 4);
        form->close();
        form.reset();
    }
};

QTEST_MAIN(TestDbLabMainWindowDemo)
#include "tst_db_lab_mainwindow_demo.moc"
