// The demo study's lab results in the main window, as after ./run.sh: both
// class loads of the demo's classes are logged at login, the lab readers
// are attached to the lab matrix in the tree's order, and "Oversikt" shows
// the patient's newest result of each test through dbo.GetLabData, the
// older HbA1c name under the test it was merged into, and the recent
// results as text ("LabText"). The matrix shows the demo's groups with the
// patient's tests, the albumin/creatinine ratio in two of them, and the
// chronology has the patient's lab rows.

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "EPR/Lab/EPR.Lab.Chronology.h"
#include "EPR/Lab/EPR.Lab.Matrix.Row.h"
#include "EPR/Lab/EPR.Lab.Matrix.h"
#include "EPR/Lab/EPR.Lab.Wiring.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Overview/GUI/EPR.Overview.GUI.Frame.h"
#include "EPR/Quenlar.Startup.h"
#include "common/DemoMainWindow.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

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
    void overviewShowsTheDemoResults()
    {
        // The log outlives the window, which writes to it while it closes.
        TRecordingLog log;
        TDemoMainWindow demo(kDemoDatabase);
        const QString demoLoaded = demo.Load(
            {kNationalId},
            QStringLiteral(
                "SELECT 'C|' || count(*) FROM dbo.LabClass;\n"
                "SELECT 'H|' || to_char(d.LabDate, 'DD.MM.YYYY') || '|' || CAST(d.NumResult AS int) "
                "FROM dbo.LabData d JOIN dbo.Person p USING (PersonId) JOIN dbo.LabCode c USING "
                "(LabCodeId) WHERE p.NationalId = '%1' AND c.LabName IN ('B-HbA1c', 'Hb A1c (DCCT)') "
                "ORDER BY d.LabDate DESC LIMIT 1;")
                .arg(kNationalId));
        QVERIFY2(demoLoaded.isEmpty(), qPrintable(demoLoaded));
        const int personId = demo.PersonId(kNationalId);
        QStringList classes, hba1c;
        for (const QString& line : demo.Lines()) {
            const QStringList fields = line.split(QLatin1Char('|'));
            if (fields.value(0) == QLatin1String("C"))
                classes = fields;
            else if (fields.value(0) == QLatin1String("H"))
                hba1c = fields;
        }
        QCOMPARE(classes.size(), 2);
        QCOMPARE(hba1c.size(), 3);

        // The program folder as ./run.sh leaves it.
        TfrmMainQuenlar* form = demo.Start(demo.Environment(&log));
        QCOMPARE(form->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        const QString loaded = QStringLiteral("Loaded %1 instances of TLabClass").arg(classes.value(1));
        QVERIFY(log.Contains(QStringLiteral("TLabMapper.LoadClasses: ") + loaded, QStringLiteral("SilentSuccess")));
        QVERIFY(log.Contains(QStringLiteral("TRegExLabClassifier.Load: ") + loaded, QStringLiteral("SilentSuccess")));

        // The readers in the tree's order: the own database's, then the forms'.
        int own = -1, forms = -1;
        for (int i = 0; i < log.Entries.size(); ++i) {
            if (log.Entries[i].Text == QLatin1String("LabReader TQuenlarLabCollector attached"))
                own = i;
            if (log.Entries[i].Text == QLatin1String("LabReader TCRFLabCollector attached"))
                forms = i;
        }
        QVERIFY2(own >= 0 && forms > own, qPrintable(log.Lines().join('\n')));
        TLabModule* lab = form->LabModule();
        QVERIFY(lab && lab->fLabMatrix);
        // The three import readers (hospital, GP, regional service), then
        // the own database's and the forms'.
        QCOMPARE(lab->fLabMatrix->ReaderCount(), 5);

        QVERIFY(form->Context()->ActiveCase()->Select(personId));
        // The matrix: the demo's groups, each visible with the patient's
        // tests; the ratio in "Diabetes" and in "Nyre".
        TEprLabMatrix* matrix = lab->fLabMatrix.get();
        QCOMPARE(matrix->PersonId(), personId);
        QStringList visible;
        for (int i = 0; i < matrix->VisibleCount(); ++i) {
            TMatrixRow* matrixRow = nullptr;
            QVERIFY(matrix->TryGetVisualRow(i, matrixRow));
            visible.append(matrixRow->IsGroup() ? QLatin1Char('[') + matrixRow->Caption() + QLatin1Char(']')
                                                : matrixRow->Caption());
        }
        const QString rows = visible.join(QLatin1Char(','));
        QVERIFY2(rows.contains(QStringLiteral("[Diabetes],B-HbA1c,U-Albumin/kreatinin-ratio,U-Stix glukose,"
                                              "[Lipider],S-Kolesterol,S-LDL-kolesterol,S-Triglyserider,"
                                              "[Nyre],S-Kreatinin,U-Albumin/kreatinin-ratio,eGFR (CKD-EPI),"
                                              "[Vitale mål],Puls")),
                 qPrintable(rows));
        QVERIFY2(!rows.contains(QStringLiteral("Hb A1c (DCCT)")), qPrintable(rows));
        QVERIFY(lab->fLabChronology->Count() > 0);
        // The own database's reader runs fourth, after the three import readers.
        QVERIFY(log.Contains(QStringLiteral("TEprLabMatrix.Reload: Collector #3 TQuenlarLabCollector done in "),
                             QStringLiteral("SilentSuccess")));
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
        // HbA1c, cholesterol, LDL, HDL and triglycerides.
        QCOMPARE(labRows, 5);
        // The recent results as one line of text.
        static const QRegularExpression labText(QStringLiteral("<p class=\"labtext\">([^<]*(<b>[^<]*</b>[^<]*)*)</p>"));
        const QString text = labText.match(page).captured(1);
        QVERIFY2(text.contains(QStringLiteral("B-HbA1c:&nbsp;")) && text.contains(QStringLiteral("Puls:&nbsp;")),
                 qPrintable(page));
        demo.Stop();
    }
};

QTEST_MAIN(TestDbLabMainWindowDemo)
#include "tst_db_lab_mainwindow_demo.moc"
