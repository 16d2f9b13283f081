// The real main window over the demo study under every configuration
// profile: its caption, its start page, the pages and tabs it shows and
// hides, and the module objects it made; an unknown profile name. Then a
// module whose server function is gone: the program stays up, the other
// modules still show the demo patient, and the failure is logged once with
// the module's name, never as a dialog at start-up.

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "CRF/CRF.ClinForm.List.h"
#include "CRF/CRF.Patient.List.h"
#include "EPR/CDSS/EPR.CDSS.List.h"
#include "EPR/CDSS/GUI/EPR.CDSS.GUI.Frame.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStart.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Main.h"
#include "EPR/QA/GUI/EPR.QA.GUI.Frame.Skorm.h"
#include "EPR/CDSS/EPR.CDSS.Wiring.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "EPR/Lab/EPR.Lab.Wiring.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Problem/EPR.Problem.List.h"
#include "EPR/Problem/EPR.Problem.Wiring.h"
#include "EPR/Quenlar.Config.h"
#include "EPR/Quenlar.Startup.h"
#include "EPR/GUI/EPR.VclForm.Login.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "VMR/VMR.Lab.List.h"
#include "common/GuiTestSupport.h"
#include "common/ProgramFolder.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QComboBox>
#include <libpq-fe.h>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QtTest>

namespace {
const QString kDemoDatabase = QStringLiteral("quenlar_profiles");
const QString kKari = QStringLiteral("14035120085");

// What a profile builds: one letter per module, in this order. D drugs,
// R prescriptions, B adverse reactions, L lab, P problems, C important
// information, A reminders, H print handler, T partner detection, Q the
// key-figures page, E note export.
const QString kModules = QStringLiteral("DRBLPCAHTQE");

// Runs one statement in the demo database as the fixture's superuser.
void DemoExec(const QString& ASql)
{
    const QByteArray info = TestLibpqConnInfo() + " dbname=" + kDemoDatabase.toUtf8();
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(info.constData()), &PQfinish);
    QVERIFY2(PQstatus(conn.get()) == CONNECTION_OK, PQerrorMessage(conn.get()));
    std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn.get(), ASql.toUtf8().constData()), &PQclear);
    QVERIFY2(PQresultStatus(res.get()) == PGRES_COMMAND_OK, PQerrorMessage(conn.get()));
}

// A server function out of the way while it lives (renamed, so that the
// server answers every call of it with "does not exist"), back afterwards.
class THiddenFunction
{
public:
    THiddenFunction(const QString& ASchema, const QString& AName) : FSchema(ASchema), FName(AName)
    {
        DemoExec(QStringLiteral("ALTER FUNCTION %1.%2 RENAME TO %2_gone").arg(FSchema, FName));
    }
    ~THiddenFunction() { DemoExec(QStringLiteral("ALTER FUNCTION %1.%2_gone RENAME TO %2").arg(FSchema, FName)); }

private:
    QString FSchema;
    QString FName;
};

struct TWindowStart
{
    std::unique_ptr<TProgramFolder> Folder;
    std::unique_ptr<TfrmMainQuenlar> Form;
};
} // namespace

class TestMainWindowProfiles : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    int FKari = 0;

    // A program folder over the demo database with the demo study's folder,
    // the profile named in the install settings (none: no key) and the
    // demo study named on the command line, started and logged in.
    TWindowStart Start(const QString& AProfile)
    {
        TWindowStart result;
        result.Folder = std::make_unique<TProgramFolder>();
        const TTestDatabaseParams params = TestDatabaseParams();
        WriteUdl(result.Folder->UdlFile(),
                 TestConnectionString().replace(QStringLiteral("Initial Catalog=") + params.Database,
                                                QStringLiteral("Initial Catalog=") + kDemoDatabase));
        CopyFolder(SourceDir() + QStringLiteral("/db/demo/study"), result.Folder->Dir.path());
        auto env = result.Folder->Environment();
        if (!AProfile.isNull())
            env.Settings->WriteString(TSettingsScope::ssInstall, QStringLiteral("Application"),
                                      QStringLiteral("ConfigName"), AProfile);
        env.AutoLogin = QStringLiteral("Skorm");
        env.Dir = result.Folder->Dir.path();
        env.Log = &FLog;
        FLog.Clear();
        result.Form.reset(TfrmMainQuenlar::Create(env));
        ShowAndWait(result.Form.get());
        return result;
    }

    // Entries that a user would see as a dialog: anything logged for the
    // user at message level or above.
    QStringList Dialogs() const
    {
        QStringList result;
        for (const TRecordingLog::TEntry& e : FLog.Entries)
            if (e.Kind == QLatin1String("AskYesNo") ||
                ((e.Kind == QLatin1String("Add") || e.Kind == QLatin1String("Ignorable")) &&
                 e.Level >= TLogLevel::ltMessage))
                result << e.Text;
        return result;
    }

    static bool Published(TfrmMainQuenlar* AForm, const char* AName)
    {
        QObject* found = nullptr;
        return AForm->Context()->TryGetObject(QLatin1String(AName), found) && found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDemoDatabase));
        const TDemoCheck demo = LoadDemoDatabase(
            kDemoDatabase,
            QStringLiteral("SELECT PersonId FROM dbo.Person WHERE NationalId = '%1';").arg(kKari));
        QVERIFY2(demo.ExitCode == 0, qPrintable(demo.Errors));
        FKari = demo.Output.toInt();
        QVERIFY(FKari > 0);
    }

    void cleanupTestCase()
    {
        TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDemoDatabase));
    }

    // Each profile: its caption and default study, the population page
    // first, the key-figures tab only with the QA grid; then the demo
    // patient opens on the clinical-data page with exactly the profile's
    // module pages, tabs and panels, each filled from the database.
    void profiles_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("study");
        QTest::addColumn<QString>("modules");
        QTest::newRow("Skorm") << "Skorm" << "Skorm Diabetes" << "Skorm" << "D..LP.AHTQE";
        QTest::newRow("Pelvar") << "Pelvar" << "PelvarJournal" << "Pelvar" << "D..LP.AHTQE";
        QTest::newRow("Dunrik") << "Dunrik" << "Dunrik" << "Dunrik" << "D..LP..H...";
        QTest::newRow("Hulpo") << "Hulpo" << "Hulpostudien" << "Hulpo" << "...L....T.E";
        QTest::newRow("Tirel") << "Tirel" << "Tirel Eldreregister" << "Tirel" << "DRBLPCA...E";
        QTest::newRow("Vannor") << "Vannor" << "Tesk Vannorbrudd" << "Vannor" << "...LP..HT.E";
        QTest::newRow("Ulbek") << "Ulbek" << "Ulbek Register" << "Ulbek" << "...LP..HT.E";
        QTest::newRow("Corrin") << "Corrin" << "Corrin Register" << "Corrin" << "........T.E";
        QTest::newRow("Jastel") << "Jastel" << "Jastel Studien" << "Jastel" << "...........";
        // Unknown, empty or missing: the default profile.
        QTest::newRow("no ConfigName") << QString() << "Skorm Diabetes" << "Skorm" << "D..LP.AHTQE";
        QTest::newRow("empty ConfigName") << "" << "Skorm Diabetes" << "Skorm" << "D..LP.AHTQE";
    }

    void profiles()
    {
        QFETCH(QString, profile);
        QFETCH(QString, title);
        QFETCH(QString, study);
        QFETCH(QString, modules);
        QCOMPARE(modules.size(), kModules.size());
        const auto has = [&](QChar AModule) { return modules.contains(AModule); };

        TWindowStart start = Start(profile);
        TfrmMainQuenlar* form = start.Form.get();
        const QString log = FLog.Lines().join(QLatin1Char('\n'));
        QCOMPARE(form->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        QVERIFY2(!form->StartupSequence()->ProblemsFound(), qPrintable(log.right(3000)));
        QVERIFY2(Dialogs().isEmpty(), qPrintable(Dialogs().join(QLatin1Char('\n'))));
        QCOMPARE(form->windowTitle(), title);
        QCOMPARE(form->LoginDialog()->lbContext->currentText(), study);

        // The modules that every profile has.
        QVERIFY(form->Header() && form->SystemMenu() && form->FastReports() && form->ReportTree());
        QVERIFY(form->HomeFrame() && form->ChronologyFrame() && form->NewsFrame());
        QVERIFY(form->EventsFrame() && form->CrfInput() && form->CaseList() && form->FindList());
        // The profile's own.
        QCOMPARE(form->DrugModule() != nullptr, has('D'));
        QCOMPARE(form->DrugFrame() != nullptr, has('D'));
        QCOMPARE(form->NewDrugWizard() != nullptr, has('D'));
        QCOMPARE(Published(form, "DrugList"), has('D'));
        QCOMPARE(form->DrugPrescriptionList() != nullptr, has('R'));
        QCOMPARE(form->Prescriptions() != nullptr, has('R'));
        QCOMPARE(form->DrugReactionList() != nullptr, has('B'));
        QCOMPARE(form->DrugReactionFrame() != nullptr, has('B'));
        QCOMPARE(form->LabModule() != nullptr, has('L'));
        QCOMPARE(form->LabFrame() != nullptr, has('L'));
        QCOMPARE(Published(form, "LabData"), has('L'));
        QCOMPARE(Published(form, "LabMatrix"), has('L'));
        QCOMPARE(form->ProblemModule() != nullptr, has('P'));
        QCOMPARE(form->ProblemFrame() != nullptr, has('P'));
        QCOMPARE(Published(form, "Problems"), has('P'));
        QCOMPARE(form->ImportantInfo() != nullptr, has('C'));
        QCOMPARE(Published(form, "CAVE"), has('C'));
        QCOMPARE(form->AlertModule() != nullptr, has('A'));
        QCOMPARE(form->AlertBrowser() != nullptr, has('A'));
        QCOMPARE(Published(form, "AlertList"), has('A'));
        QCOMPARE(form->PrintHandler() != nullptr, has('H'));
        QCOMPARE(Published(form, "PrintHandler"), has('H'));
        QCOMPARE(form->PartnerDetector() != nullptr, has('T'));
        QCOMPARE(form->PartnerIntegrator() != nullptr, has('T'));
        QCOMPARE(form->QaFrame() != nullptr, has('Q'));
        QCOMPARE(form->NoteExport() != nullptr, has('E'));
        QCOMPARE(form->Notes() != nullptr, has('E'));

        // The start page: the population, with the reports below the menu;
        // the key figures beside it only with the QA grid.
        TfrmTeskPages* layout = form->Layout();
        QTabWidget* main = layout->pgMain;
        const auto tabShown = [](QTabWidget* APages, QWidget* ATab) {
            const int index = APages->indexOf(ATab);
            return index >= 0 && APages->isTabVisible(index);
        };
        QCOMPARE(main->currentWidget(), layout->tbsPopulation);
        QVERIFY(tabShown(main, layout->tbsPopulation));
        QVERIFY(!tabShown(main, layout->tbsData));
        QVERIFY(!tabShown(main, layout->tbsLab));
        QCOMPARE(tabShown(main, layout->tbsQA), has('Q'));
        QVERIFY(layout->panReports->isVisible());
        QVERIFY(form->CaseList()->Count() > 0);

        // The demo patient: the clinical-data page with the profile's tabs
        // and side panels.
        QVERIFY(form->Context()->ActiveCase()->Select(FKari));
        QCOMPARE(form->Context()->PersonId(), FKari);
        QCOMPARE(form->windowTitle(), QStringLiteral("%1 | PID=%2").arg(title).arg(FKari));
        QCOMPARE(main->currentWidget(), layout->tbsData);
        QVERIFY(!tabShown(main, layout->tbsPopulation));
        QCOMPARE(tabShown(main, layout->tbsLab), has('L'));
        QCOMPARE(tabShown(main, layout->tbsQA), has('Q'));
        QVERIFY(tabShown(layout->pgViews, layout->tbsFormInput));
        QVERIFY(tabShown(layout->pgViews, layout->tbsOverview));
        QVERIFY(tabShown(layout->pgViews, layout->tbsChronology));
        QCOMPARE(tabShown(layout->pgViews, layout->tbsNote), has('E'));
        QCOMPARE(tabShown(layout->pgDrugs, layout->tbsDrug), has('D'));
        QCOMPARE(tabShown(layout->pgDrugs, layout->tbsRx), has('R'));
        QCOMPARE(tabShown(layout->pgDrugs, layout->tbsADR), has('B'));
        QCOMPARE(layout->pgDrugs->isVisible(), has('D'));
        QCOMPARE(layout->panDiagnose->isVisible(), has('P'));
        QCOMPARE(layout->panCaveSizer->isVisible(), has('C'));
        QCOMPARE(layout->panRight->isVisible(), has('D') || has('P') || has('C'));
        QCOMPARE(layout->splEventsAndAlerts->widget(1)->isVisible(), has('A'));
        // Every module read the patient.
        QVERIFY(form->ClinForms()->Count() > 0);
        if (has('D'))
            QVERIFY(form->DrugOrdinationList()->Count() > 0);
        if (has('L'))
            QVERIFY(form->LabModule()->fLabData->Count() > 0);
        if (has('P'))
            QVERIFY(form->ProblemModule()->fProblemList->Count() > 0);
        if (has('A'))
            QVERIFY(form->AlertModule()->List->Count() > 0);
        QVERIFY2(Dialogs().isEmpty(), qPrintable(Dialogs().join(QLatin1Char('\n'))));
        GrabToPng(form, QStringLiteral("profile_%1").arg(profile.isEmpty() ? QStringLiteral("default") : profile));

        // Closed again: the population page; the program shuts down.
        form->Context()->ActiveCase()->Select(0);
        QCOMPARE(form->Context()->PersonId(), 0);
        QCOMPARE(main->currentWidget(), layout->tbsPopulation);
        QCOMPARE(form->windowTitle(), title);
        form->close();
        start.Form.reset();
        QVERIFY(FLog.Contains(QStringLiteral("StageCompleted(10)")));
    }

    // A name that is no profile: the default profile, and the log says why.
    void unknownProfileIsTheDefaultWithAWarning()
    {
        TWindowStart start = Start(QStringLiteral("Nowhere"));
        TfrmMainQuenlar* form = start.Form.get();
        QCOMPARE(form->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        QCOMPARE(form->Config()->ProfileName(), QStringLiteral("Skorm"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Skorm Diabetes"));
        QVERIFY(form->QaFrame() && form->DrugModule());
        QCOMPARE(FLog.CountOf(QStringLiteral("\"Nowhere\"")), 1);
        QVERIFY2(Dialogs().isEmpty(), qPrintable(Dialogs().join(QLatin1Char('\n'))));
        // A profile that is known says nothing.
        start.Form.reset();
        start = Start(QStringLiteral("jastel"));
        QCOMPARE(start.Form->Config()->ProfileName(), QStringLiteral("Jastel"));
        QCOMPARE(FLog.CountOf(QStringLiteral("ConfigName")), 0);
    }

    // One module's server function is gone. The start goes on to the running
    // program without a dialog; the case list, the demo patient's forms and
    // the other modules work; the failure is logged once, with the module's
    // name; and the module's page says that it could not read.
    void failingModule_data()
    {
        QTest::addColumn<QString>("function"); // dbo.<name>
        QTest::addColumn<QString>("module");   // the class that logs it
        QTest::addColumn<QChar>("page");       // the module, as in kModules
        QTest::newRow("reminders, read on opening") << "getalertsbyperson" << "TAlertList" << QChar('A');
        QTest::newRow("problems, read on opening") << "getclinproblems" << "TClinProblemList" << QChar('P');
        QTest::newRow("key figures, read at login")
            << "getcaselistmyrelations" << "TfrmQaSkorm" << QChar('Q');
        QTest::newRow("drug start wizard, read at login") << "getmetatreattypes" << "TDrugAPI" << QChar('D');
    }

    void failingModule()
    {
        QFETCH(QString, function);
        QFETCH(QString, module);
        QFETCH(QChar, page);
        THiddenFunction hidden(QStringLiteral("dbo"), function);
        TWindowStart start = Start(QStringLiteral("Skorm"));
        TfrmMainQuenlar* form = start.Form.get();
        const auto failures = [&] {
            QStringList lines;
            for (const TRecordingLog::TEntry& e : FLog.Entries)
                if (e.Text.contains(function, Qt::CaseInsensitive) && e.Kind != QLatin1String("Query") &&
                    e.Kind != QLatin1String("Command"))
                    lines << e.Kind + QStringLiteral(": ") + e.Text;
            return lines;
        };
        QCOMPARE(form->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        QVERIFY2(!form->StartupSequence()->ProblemsFound(),
                 qPrintable(form->StartupSequence()->Messages().join(QLatin1Char('\n'))));
        QVERIFY(form->Database()->GetConnected());
        QVERIFY(form->CaseList()->Count() > 0);

        // The reminder page's template, as the program has it beside itself.
        form->AlertBrowser()->SetTemplateFolder(SourceDir() + QStringLiteral("/src/EPR/Resources/0000"));
        QVERIFY(form->Context()->ActiveCase()->Select(FKari));
        QCOMPARE(form->Context()->PersonId(), FKari);
        QCOMPARE(form->Layout()->pgMain->currentWidget(), form->Layout()->tbsData);
        QVERIFY(form->ClinForms()->Count() > 0);
        QVERIFY(form->EventsFrame() && form->CrfInput());
        QVERIFY(form->LabModule()->fLabData->Count() > 0);
        QVERIFY(form->DrugOrdinationList()->Count() > 0);
        QCOMPARE(form->ProblemModule()->fProblemList->Count() > 0, page != QChar('P'));
        QCOMPARE(form->AlertModule()->List->Count() > 0, page != QChar('A'));

        // Logged silently, once by each layer that met it (the drug
        // module's data access names its procedure, the wizard its step),
        // one of them the module; never shown as a dialog.
        QStringList lines = failures();
        QVERIFY2(!lines.isEmpty() && lines.size() <= 2 && lines.removeDuplicates() == 0,
                 qPrintable(lines.join(QLatin1Char('\n'))));
        for (const QString& line : lines)
            QVERIFY2(line.startsWith(QStringLiteral("SilentError: ")) || line.startsWith(QStringLiteral("SilentWarning: ")),
                     qPrintable(line));
        QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^Silent\\w+: ") + module + QStringLiteral("\\."))).size() == 1,
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY2(Dialogs().isEmpty(), qPrintable(Dialogs().join(QLatin1Char('\n'))));

        // The page says so.
        switch (page.toLatin1()) {
        case 'A':
            QVERIFY2(form->AlertBrowser()->PageText().contains(QStringLiteral("Påminnelsene kunne ikke leses.")),
                     qPrintable(form->AlertBrowser()->PageText()));
            break;
        case 'P':
            QCOMPARE(form->ProblemFrame()->lblInfo->text(), QStringLiteral("Diagnosene kunne ikke leses."));
            QVERIFY(form->ProblemFrame()->lblInfo->toolTip().contains(function, Qt::CaseInsensitive));
            break;
        case 'Q':
            QVERIFY2(form->QaFrame()->lblPrompt->text().startsWith(QStringLiteral("Nøkkeltallene kunne ikke leses.")),
                     qPrintable(form->QaFrame()->lblPrompt->text()));
            break;
        case 'D':
            // The treatments show; only the wizard's type list is empty.
            QCOMPARE(form->NewDrugWizard()->cbFast->count(), 0);
            break;
        }
        GrabToPng(form, QStringLiteral("failing_%1").arg(module));
        form->close();
        start.Form.reset();
        QVERIFY(FLog.Contains(QStringLiteral("StageCompleted(10)")));
    }
};

QTEST_MAIN(TestMainWindowProfiles)
#include "tst_db_mainwindow_profiles.moc"
