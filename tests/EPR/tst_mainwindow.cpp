// The main window where no database answers: a start-up problem found
// before the connect stage stops the start there, and the splash closes at
// the first idle pass whatever the stage. The services it offers the
// business objects (caption, macros, opening addresses, printing files) and
// the objects it publishes, which need no login.

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "CRF/CRF.Context.Session.h"
#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Meta.Form.List.h"
#include "CRF/CRF.Output.ItemData.h"
#include "CRF/CRF.Output.Summary.h"
#include "CRF/CRF.Patient.List.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Form.AddClinForm.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "EPR/GUI/EPR.Titlebar.GUI.Frame.h"
#include "EPR/GUI/EPR.VclForm.Login.h"
#include "EPR/GUI/Quenlar.GuiContainer.h"
#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "EPR/MainQuenlar.h"
#include "EPR/QA/GUI/EPR.QA.GUI.Frame.Skorm.h"
#include "EPR/Quenlar.Config.h"
#include "EPR/Quenlar.ModuleGuard.h"
#include "EPR/Quenlar.Startup.h"
#include "EPR/Reports/EPR.Reports.Document.h"
#include "EPR/Reports/EPR.Reports.GUI.Form.FastReports.h"
#include "EPR/Reports/EPR.Reports.GUI.Frame.ReportFolder.h"
#include "LIB/GUI/Ovrane.VclForm.Splash.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.Description.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Expressions.Parser.h"
#include "LIB/Service/Ovrane.Html.PageProducer.h"
#include "LIB/Service/Ovrane.Macro.Synonyms.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "VMR/VMR.Common.Entries.h"
#include "VMR/VMR.Container.h"
#include "VMR/VMR.PageProducer.h"
#include "common/FakeReportEngine.h"
#include "common/ProgramFolder.h"
#include "common/RecordingLog.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
using S = TApplicationStage;

class TPersonIdOnly : public IPersonId
{
public:
    explicit TPersonIdOnly(int AId) : FId(AId) {}
    int PersonId() const override { return FId; }

private:
    int FId;
};

// A command target in the object tree; "Boom" fails to register.
class TTarget : public QObject, public ICommandTarget
{
public:
    explicit TTarget(const QString& ACommand) : FCommand(ACommand) {}
    void RegisterCommands(ICommandMediator* AMediator) override
    {
        if (FCommand == QLatin1String("Boom"))
            throw Exception(QStringLiteral("boom"));
        AMediator->RegisterHandler(FCommand, this);
    }

private:
    QString FCommand;
};
} // namespace

// Takes what the system would be asked to open.
class TUrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> Opened;
public Q_SLOTS:
    void Open(const QUrl& AUrl) { Opened << AUrl; }
};

// The objects and frames a module step makes, by the names the test table
// uses; null when the module was skipped.
const void* ModulePart(TfrmMainQuenlar* AForm, const QString& AName)
{
    static const QHash<QString, std::function<const void*(TfrmMainQuenlar*)>> parts = {
        {"LabModule", [](TfrmMainQuenlar* F) -> const void* { return F->LabModule(); }},
        {"LabFrame", [](TfrmMainQuenlar* F) -> const void* { return F->LabFrame(); }},
        {"DrugList", [](TfrmMainQuenlar* F) -> const void* { return F->DrugOrdinationList(); }},
        {"DrugFrame", [](TfrmMainQuenlar* F) -> const void* { return F->DrugFrame(); }},
        {"NewDrug", [](TfrmMainQuenlar* F) -> const void* { return F->NewDrugWizard(); }},
        {"Problems", [](TfrmMainQuenlar* F) -> const void* { return F->ProblemModule(); }},
        {"ProblemFrame", [](TfrmMainQuenlar* F) -> const void* { return F->ProblemFrame(); }},
        {"Alerts", [](TfrmMainQuenlar* F) -> const void* { return F->AlertModule(); }},
        {"AlertBrowser", [](TfrmMainQuenlar* F) -> const void* { return F->AlertBrowser(); }},
        {"Overview", [](TfrmMainQuenlar* F) -> const void* { return F->HtmlOverviewProducer(); }},
        {"Home", [](TfrmMainQuenlar* F) -> const void* { return F->HomeFrame(); }},
        {"Chronology", [](TfrmMainQuenlar* F) -> const void* { return F->ChronologyFrame(); }},
        {"News", [](TfrmMainQuenlar* F) -> const void* { return F->NewsFrame(); }},
        {"Qa", [](TfrmMainQuenlar* F) -> const void* { return F->QaFrame(); }},
        {"Export", [](TfrmMainQuenlar* F) -> const void* { return F->NoteExport(); }},
        {"Notes", [](TfrmMainQuenlar* F) -> const void* { return F->Notes(); }},
        {"CrfInput", [](TfrmMainQuenlar* F) -> const void* { return F->CrfInput(); }},
        {"Events", [](TfrmMainQuenlar* F) -> const void* { return F->EventsFrame(); }},
        {"CaseList", [](TfrmMainQuenlar* F) -> const void* { return F->CaseList(); }},
        {"PrintHandler", [](TfrmMainQuenlar* F) -> const void* { return F->PrintHandler(); }},
        {"Detector", [](TfrmMainQuenlar* F) -> const void* { return F->PartnerDetector(); }},
        {"FastReports", [](TfrmMainQuenlar* F) -> const void* { return F->FastReports(); }},
        {"ReportTree", [](TfrmMainQuenlar* F) -> const void* { return F->ReportTree(); }},
    };
    const auto part = parts.constFind(AName);
    if (part == parts.constEnd())
        qFatal("no module part %s", qPrintable(AName));
    return (*part)(AForm);
}

// Whether the layout shows the tab of that name (on the main page control
// or on an inner one).
bool TabShown(TfrmTeskPages* ALayout, const QString& AName)
{
    auto* tab = ALayout->findChild<QWidget*>(AName);
    if (!tab)
        qFatal("no tab %s", qPrintable(AName));
    for (QTabWidget* pages : {ALayout->pgMain, ALayout->pgViews, ALayout->pgDrugs})
        if (pages->indexOf(tab) >= 0)
            return pages->isTabVisible(pages->indexOf(tab));
    qFatal("%s is no tab", qPrintable(AName));
    return false;
}

// A login observer, a study observer and an open-case observer at once.
class TEveryObserver : public QObject, public ILoginObserver, public IStudyObserver, public IAfterPersonChange
{
public:
    void AfterLogin(IDatabaseConnection*) override {}
    QString GetNamePath() const override { return QStringLiteral("TEveryObserver"); }
    QString GetDisplayName() const override { return GetNamePath(); }
    void AfterStudyChange(IStudyId*) override {}
    void AfterPersonOpen(IPersonId*) override {}
};

class TestMainWindowStart : public QObject
{
    Q_OBJECT

    // Every scheme a link may name goes to the catcher, so nothing reaches
    // the system, and a refused address shows as one that never arrived.
    const QStringList FSchemes{"http", "https", "mailto", "file", "ftp", "javascript", "smb", "c"};
    TUrlCatcher FCatcher;
    QTemporaryDir FFiles;
    TProgramFolder FFolder;
    TRecordingLog FLog;
    std::unique_ptr<TfrmMainQuenlar> FForm;

    QString File(const QString& AName) const { return FFiles.filePath(AName); }

private Q_SLOTS:
    void initTestCase()
    {
        for (const QString& scheme : FSchemes)
            QDesktopServices::setUrlHandler(scheme, &FCatcher, "Open");
        for (const char* name : {"notat.txt", "rapport.pdf", "PLAN.PDF", "program.sh"}) {
            QFile file(File(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("innhold\n");
        }
        QVERIFY(QFile::setPermissions(File("program.sh"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QDir(FFiles.path()).mkdir("mappe"));
        QVERIFY(QFile::link(File("notat.txt"), File("lenke.txt")));
        QVERIFY(QFile::link(File("program.sh"), File("lenke.txt.sh")));
        auto env = FFolder.Environment();
        env.Log = &FLog;
        FForm.reset(TfrmMainQuenlar::Create(env));
    }

    void cleanupTestCase()
    {
        FForm.reset();
        // Both forms and their items are gone with the window.
        for (const char* name : {"CRF.Input.Form.TCRFForm", "CRF.Input.Item.TCRFItem",
                                 "CRF.Input.Lists.TInputItemList", "CRF.Output.Summary.TCRFFormSummary"})
            QCOMPARE(GlobalClassCounter()->GetClassInstanceCount(QString::fromLatin1(name)), 0);
        for (const QString& scheme : FSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    void init()
    {
        FCatcher.Opened.clear();
        FLog.Clear();
    }

    void cleanup() { GlobalModuleCatalog().Clear(); }

    // The objects macros and reports find by name, and the short macro names.
    void publishedObjects()
    {
        TCRFSimpleContext* tree = FForm->Context();
        const QList<QPair<QString, QObject*>> expected = {
            {"OBJECTS", nullptr},
            {"Screen", nullptr},
            {"App", nullptr},
            {"Application", nullptr},
            {"Time", nullptr},
            {"CaseList", FForm->CaseList()},
            {"ColorScheme", GuiStyle()},
            {"MainForm", FForm.get()},
            {"Form", FForm->InputForm()},
            {"PrintHandler", FForm->PrintHandler()},
        };
        for (const auto& [name, object] : expected) {
            QObject* found = nullptr;
            QVERIFY2(tree->TryGetObject(name, found) && found, qPrintable(name));
            if (object)
                QCOMPARE(found, object);
        }
        // The macro objects of stored values and forms.
        QObject* item = nullptr;
        QObject* summary = nullptr;
        QVERIFY(tree->TryGetObject("ITEM", item));
        QVERIFY(tree->TryGetObject("Summary", summary));
        QCOMPARE(item, static_cast<QObject*>(FForm->ItemData()));
        QCOMPARE(summary, static_cast<QObject*>(FForm->FormSummary()));
        QObject* app = nullptr;
        QObject* application = nullptr;
        tree->TryGetObject("App", app);
        tree->TryGetObject("Application", application);
        QCOMPARE(app, application);
        QObject* describer = nullptr;
        tree->TryGetObject("OBJECTS", describer);
        QCOMPARE(qobject_cast<TObjectTreeDescriber*>(describer)->Tree(), static_cast<TObjectTree*>(tree));
        QCOMPARE(FForm->MacroSynonyms()->Count(), 21);
        QCOMPARE(FForm->MacroSynonyms()->GetSynonym("age"), QStringLiteral("MAINFORM.AGEONFORM"));
        QCOMPARE(FForm->MacroSynonyms()->GetSynonym("VMR.LAB.UACR"), QStringLiteral("LABDATA.UACR"));
        QVERIFY(FForm->Database()->LogSql());
        // The form catalogue is made empty and unpublished; the protocol
        // loader fills it after a study change.
        QVERIFY(FForm->MetaForms());
        QCOMPARE(FForm->MetaForms()->Count(), 0);
    }

    // The drug module's catalogue lookup comes and goes with its interface.
    void drugFinderWithTheDrugModule()
    {
        QCOMPARE(FForm->DrugFinder() != nullptr, FForm->DrugModule() != nullptr);
        QCOMPARE(FForm->DrugFinder() != nullptr, FForm->Config()->IncludeDrugModule());
    }

    void captionFollowsTheOpenPerson_data()
    {
        QTest::addColumn<int>("personId"); // -1: no person
        QTest::addColumn<QString>("suffix");
        QTest::newRow("no person") << -1 << QString();
        QTest::newRow("closed case") << 0 << QString();
        QTest::newRow("first person") << 1 << QStringLiteral(" | PID=1");
        QTest::newRow("open person") << 4711 << QStringLiteral(" | PID=4711");
    }

    void captionFollowsTheOpenPerson()
    {
        QFETCH(int, personId);
        QFETCH(QString, suffix);
        TPersonIdOnly person(personId);
        FForm->AfterPersonOpen(personId < 0 ? nullptr : &person);
        QCOMPARE(FForm->windowTitle(), ApplicationTitle() + suffix);
    }

    // Each form answers its own parser's unknown names; in the summary's
    // parser a name nobody knows counts as -1.
    void formsAnswerTheirParsers_data()
    {
        QTest::addColumn<bool>("summary");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("input form item") << false << "VEKT*2" << true << 140.0;
        QTest::newRow("input form, unknown name") << false << "PULS+1" << false << 0.0;
        QTest::newRow("summary form item") << true << "VEKT*2" << true << 160.0;
        QTest::newRow("summary form, unknown name") << true << "PULS+1" << true << 0.0;
    }
    void formsAnswerTheirParsers()
    {
        QFETCH(bool, summary);
        QFETCH(QString, expression);
        QFETCH(bool, ok);
        QFETCH(double, value);
        TCRFForm* form = summary ? FForm->SummaryForm() : FForm->InputForm();
        TExpressionParser* parser =
            summary ? FForm->SummaryFormExpressionParser() : FForm->InputFormExpressionParser();
        QVERIFY(form && parser && form != (summary ? FForm->InputForm() : FForm->SummaryForm()));
        TCRFItem* item = form->Add(1, "Vekt", TCRFItemType::lsQN);
        item->SetAsDouble(summary ? 80 : 70);
        double result = 0;
        QCOMPARE(parser->TryParseExpression("X", expression, result), ok);
        if (ok)
            QCOMPARE(result, value);
        form->ClearMetadata();
    }

    // Macros of a text go through the published objects and the short names.
    void processTextExpandsMacros()
    {
        TFixedClock clock(EncodeDate(2025, 3, 14));
        QCOMPARE(FForm->ProcessText(QStringLiteral("År [NOW_YYYY], alder [Age], [App.Title]")),
                 QStringLiteral("År 2025, alder 0, ") + ApplicationTitle());
    }

    // The study's profile has HTML reports: the overview's and the
    // chronology's page producers both answer tags through the published
    // objects and the short names.
    void htmlPageProducersAnswerThroughTheTree()
    {
        QVERIFY(FForm->HtmlOverviewProducer());
        QVERIFY(FForm->HtmlChronologyProducer());
        TPageProducer* overview = FForm->HtmlOverviewProducer()->Producer();
        QVERIFY(overview && overview != FForm->HtmlChronologyProducer());
        TFixedClock clock(EncodeDate(2025, 3, 14));
        const QString page = QStringLiteral("<#NOW>|<#App .Title>|<#Age>|<#Nobody.Name Unassigned=?>");
        const QString expected = QStringLiteral("14.03.2025|") + HtmlEscape(ApplicationTitle()) +
                                 QStringLiteral("|0|<span class=\"unassigned\">?</span>");
        QCOMPARE(overview->ContentFromString(page), expected);
        QCOMPARE(FForm->HtmlChronologyProducer()->ContentFromString(page), expected);
    }

    void openUrlHandsOnOnlySafeTargets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened"); // what reaches the system; empty: refused
        QTest::newRow("https") << "https://example.org/side?x=1"
                               << "https://example.org/side?x=1";
        QTest::newRow("http") << "http://example.org"
                              << "http://example.org";
        QTest::newRow("capital scheme") << "HTTPS://example.org/a"
                                        << "https://example.org/a";
        QTest::newRow("blanks around") << "  https://example.org/  "
                                       << "https://example.org/";
        QTest::newRow("mail") << "mailto:kari@example.org"
                              << "mailto:kari@example.org";
        const QString plain = QUrl::fromLocalFile(File("notat.txt")).toString();
        QTest::newRow("local file") << File("notat.txt") << plain;
        QTest::newRow("file address") << plain << plain;
        QTest::newRow("link to a file") << File("lenke.txt") << plain;
        QTest::newRow("program") << File("program.sh") << "";
        QTest::newRow("link to a program") << File("lenke.txt.sh") << "";
        QTest::newRow("program as file address") << QUrl::fromLocalFile(File("program.sh")).toString() << "";
        QTest::newRow("folder") << File("mappe") << "";
        QTest::newRow("missing file") << File("borte.pdf") << "";
        QTest::newRow("relative path") << "notat.txt"
                                       << "";
        QTest::newRow("parent steps") << File("mappe/../program.sh") << "";
        QTest::newRow("file on a server") << "file://server/share/notat.txt"
                                          << "";
        QTest::newRow("web address without host") << "http:///sti"
                                                  << "";
        QTest::newRow("ftp") << "ftp://example.org/fil"
                             << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        QTest::newRow("share") << "smb://server/share"
                               << "";
        QTest::newRow("windows program") << "C:\\Windows\\notepad.exe"
                                         << "";
        QTest::newRow("bare program name") << "calc.exe"
                                           << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void openUrlHandsOnOnlySafeTargets()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        const int result = FForm->OpenUrl(text);
        if (opened.isEmpty()) {
            QCOMPARE(result, BrowserRefused);
            QVERIFY(FCatcher.Opened.isEmpty());
            QVERIFY2(FLog.Contains(QStringLiteral("TfrmMainQuenlar.OpenUrl: refused"), "SilentWarning"),
                     qPrintable(FLog.Lines().join('\n')));
        } else {
            QCOMPARE(result, BrowserOpened);
            QCOMPARE(FCatcher.Opened, QList<QUrl>{QUrl(opened)});
        }
    }

    // A refused address is logged without the password it may carry.
    void refusedAddressLogsNoPassword()
    {
        QCOMPARE(FForm->OpenUrl("ftp://kari:Hemmelig.1@example.org/fil"), BrowserRefused);
        QVERIFY(FLog.Contains("refused"));
        QVERIFY(!FLog.Lines().join('\n').contains("Hemmelig.1"));
    }

    void printFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("engine");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("error");  // the exception's message, or empty
        QTest::addColumn<QString>("opened"); // file handed to the system, or empty
        QTest::addColumn<QString>("shown");  // report run by the engine, or empty
        const QString pdf = QUrl::fromLocalFile(File("rapport.pdf")).toString();
        QTest::newRow("text file") << "x.txt" << true << false << ""
                                   << ""
                                   << "";
        QTest::newRow("pdf") << File("rapport.pdf") << false << true << "" << pdf << "";
        QTest::newRow("pdf in capitals") << File("PLAN.PDF") << false << true << ""
                                         << QUrl::fromLocalFile(File("PLAN.PDF")).toString() << "";
        QTest::newRow("missing pdf") << File("borte.pdf") << false << false << ""
                                     << ""
                                     << "";
        QTest::newRow("report in capitals") << "report.QRT" << true << true << ""
                                            << ""
                                            << "report.QRT";
        QTest::newRow("report of another program") << "report.fr3" << true << false << ""
                                                   << ""
                                                   << "";
        QTest::newRow("unknown report") << "annen.qrt" << true << false << "Rapportfilen mangler: annen.qrt"
                                        << ""
                                        << "";
        QTest::newRow("no engine") << "report.qrt" << false << false << "No report printing engine found"
                                   << ""
                                   << "";
    }

    void printFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, engine);
        QFETCH(bool, result);
        QFETCH(QString, error);
        QFETCH(QString, opened);
        QFETCH(QString, shown);
        TFakeReportEngine reports;
        reports.Existing = QStringList{"report.QRT", "report.fr3"};
        if (engine)
            GlobalModuleCatalog().Add(&reports, TEprReportEngineClass::coPrintReports);
        QString message;
        bool answer = false;
        try {
            answer = FForm->PrintFile(file);
        } catch (const Exception& e) {
            message = e.Message();
        }
        QCOMPARE(message, error);
        QCOMPARE(answer, result);
        QCOMPARE(FCatcher.Opened, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
        QCOMPARE(reports.Shown, shown.isEmpty() ? QStringList{} : QStringList{shown});
        QVERIFY(FLog.Contains(QStringLiteral("TfrmMainQuenlar.PrintFile( %1 ): Called").arg(file)));
    }

    // The command targets of the tree register in the tree's order; one that
    // fails stops the rest, is logged, and the start goes on.
    void registerObjectsLogsAFailureAndGoesOn()
    {
        TProgramFolder folder;
        TRecordingLog log;
        auto env = folder.Environment();
        env.Log = &log;
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        TTarget good("GoodCmd"), boom("Boom"), late("LateCmd");
        form->Context()->RegisterObject("Good", &good);
        form->Context()->RegisterObject("Boom", &boom);
        form->Context()->RegisterObject("Late", &late);
        ShowAndWait(form.get());
        TCommandMediator* commands = form->CommandMediator();
        QVERIFY(commands->IsRegistered("ActiveCase"));
        QVERIFY(commands->IsRegistered("GoodCmd"));
        QVERIFY(!commands->IsRegistered("LateCmd"));
        QVERIFY(log.Contains("TActiveCase attached", "SilentSuccess"));
        QVERIFY(log.Contains("TTarget attached", "SilentSuccess"));
        QVERIFY2(log.Contains("TfrmMainQuenlar.RegisterObjects: boom", "SilentError"),
                 qPrintable(log.Lines().join('\n')));
        QVERIFY(form->StartupSequence()->StageWasSuccessful(S::asRestoreGuiSettings));
    }

    // Without a connection string there is nothing to connect with: a
    // connect with the built-in default would only add the message of a
    // server nobody asked for to the failure screen.
    void problemBeforeTheConnectStopsTheStart_data()
    {
        QTest::addColumn<bool>("folderInsteadOfFile");
        QTest::addColumn<QString>("problem"); // the problem line's beginning
        QTest::addColumn<TStartupProblem>("kind");
        QTest::newRow("missing file") << false << QStringLiteral("Tilkoblingsfilen quenlar.UDL mangler.")
                                      << TStartupProblem::spConnectionMissing;
        QTest::newRow("unreadable file") << true << QString() << TStartupProblem::spUnhandledException;
    }

    void problemBeforeTheConnectStopsTheStart()
    {
        QFETCH(bool, folderInsteadOfFile);
        QFETCH(QString, problem);
        QFETCH(TStartupProblem, kind);
        TProgramFolder folder;
        if (folderInsteadOfFile)
            QVERIFY(QDir(folder.Dir.path()).mkdir(QStringLiteral("quenlar.UDL")));
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(folder.Environment()));
        ShowAndWait(form.get());
        TQuenlarStartupSequence* seq = form->StartupSequence();
        QCOMPARE(seq->StartupResult(), kind);
        QVERIFY(!seq->StageWasInitiated(S::asConnectToDatabase));
        QVERIFY(!form->Database()->GetConnected());
        // The problem and the contact lines, nothing else.
        QLabel* label = seq->FailureLabel();
        QVERIFY(label);
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith(problem) && lines[0].contains(QStringLiteral("quenlar.UDL")),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("Kontakt systemansvarlig eller Ovrane Support."));
        QCOMPARE(lines[2], TQuenlarStartupSequence::SupportPhone());
        // The failure screen, not the modules built after it, is what shows.
        QVERIFY(label->isVisible());
        QVERIFY(form->centralWidget() && !form->centralWidget()->isVisible());
        QCOMPARE(form->size(), QSize(480, 240));
    }

    // The page layout fills the window below the title bar and its log
    // button shows the log viewer; both, and the shared dialogs, go with the
    // GUI modules at the shutdown.
    void guiModulesAreBuiltAndFreed()
    {
        TProgramFolder folder;
        auto env = folder.Environment();
        int logShown = 0;
        env.ShowLog = [&] { ++logShown; };
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        ShowAndWait(form.get());
        QPointer<QWidget> layout = form->Layout();
        QPointer<QWidget> header = form->Header();
        QVERIFY(layout && header);
        QCOMPARE(form->centralWidget(), layout.data());
        QCOMPARE(form->menuWidget(), header.data());
        QVERIFY(form->GuiElements()->Components().contains(header.data()));
        QVERIFY(GlobalPickList() != nullptr);
        QCOMPARE(form->ClosePatientFrameAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
        QVERIFY(form->actions().contains(form->ClosePatientFrameAction()));
        // With reports: the engine in the catalog, the report folder placed
        // in its site; both go with the window.
        QPointer<QWidget> engine = form->FastReports();
        QPointer<QWidget> reports = form->ReportTree();
        QVERIFY(engine && reports);
        IReportEngine* registered = nullptr;
        QVERIFY(GlobalModuleCatalog().Get(TEprReportEngineClass::coPrintReports, registered));
        QCOMPARE(registered, static_cast<IReportEngine*>(form->FastReports()));
        QCOMPARE(reports->parentWidget(), form->Layout()->GetSite(TEprViewerClass::cvReports));
        // The form printer drives the window's own report, which the engine
        // previews; its variables are answered by the printer.
        QVERIFY(form->FormPrinter() && form->FormReport());
        QVERIFY(form->FormReport()->OnPreview && form->FormReport()->OnGetValue);
        // The add-form dialog: a shared tool window that goes with the window.
        QPointer<TfrmAddForm> addForm = form->findChild<TfrmAddForm*>();
        QVERIFY(addForm && form->GuiElements()->Components().contains(addForm.data()));
        QVERIFY(addForm->windowFlags().testFlag(Qt::Tool));
        // The layout's log button shows the program's log viewer.
        form->Layout()->btnShowLog->click();
        QCOMPARE(logShown, 1);
        form.reset();
        QVERIFY(!layout && !header && !engine && !reports && !addForm);
        QVERIFY(GlobalPickList() == nullptr);
    }

    // The registry page ("Nøkkeltall") with the profile's QA grid, placed
    // in its site over population 12; without it the page's tab is hidden.
    void registryPageFollowsTheProfile_data()
    {
        QTest::addColumn<bool>("included");
        QTest::newRow("with the QA grid") << true;
        QTest::newRow("without") << false;
    }
    void registryPageFollowsTheProfile()
    {
        QFETCH(bool, included);
        TProgramFolder folder;
        auto env = folder.Environment();
        env.Settings->WriteBool(TSettingsScope::ssInstall, QStringLiteral("Application"), QStringLiteral("QA"),
                                included);
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        ShowAndWait(form.get());
        QCOMPARE(form->Config()->IncludeQaGrid(), included);
        TfrmTeskPages* pages = form->Layout();
        QCOMPARE(pages->pgMain->isTabVisible(pages->pgMain->indexOf(pages->tbsQA)), included);
        QPointer<TfrmQaSkorm> frame = form->QaFrame();
        QCOMPARE(frame != nullptr, included);
        if (!included)
            return;
        QCOMPARE(frame->PopulationId(), 12);
        QCOMPARE(frame->parentWidget(), pages->GetSite(TEprViewerClass::cvQA));
        QVERIFY(form->GuiElements()->Components().contains(frame.data()));
        form.reset();
        QVERIFY(!frame);
    }

    // A module whose step raises is taken back and skipped: everything the
    // step made is gone from the tree and the observer lists, its fields are
    // null, its page is hidden, the failure is one silent line with the
    // module's name (no error dialog), and the other modules and the forms
    // are built as usual. The window then shuts down cleanly (sanitizers).
    void aModuleStepThatRaisesIsSkipped_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("gone");      // ModulePart names, null
        QTest::addColumn<QStringList>("kept");      // ModulePart names, made
        QTest::addColumn<QStringList>("goneNames"); // names no longer in the tree
        QTest::addColumn<QStringList>("hiddenTabs");
        const QString business = QStringLiteral("CreateBusinessObjects");
        const QString gui = QStringLiteral("CreateGuiModules");
        QTest::newRow("lab objects") << "LabModule" << business << QStringList{"LabModule", "LabFrame"}
                                     << QStringList{"DrugList", "Problems", "Alerts"}
                                     << QStringList{"LabData",       "LabText",      "LabMatrix",
                                                    "YarvLabReader", "CGMLabReader", "KessomLabReader",
                                                    "LabReader",     "CrfLabReader", "LabChronology"}
                                     << QStringList{"tbsLab"};
        QTest::newRow("drug objects")
            << "DrugModule" << business << QStringList{"DrugList", "DrugFrame", "NewDrug"}
            << QStringList{"LabModule", "Problems"} << QStringList{"DrugList"} << QStringList{"tbsDrug"};
        QTest::newRow("problem objects")
            << "ProblemModule" << business << QStringList{"Problems", "ProblemFrame"}
            << QStringList{"DrugList", "Alerts"} << QStringList{"Problems", "ProblemReader"} << QStringList{};
        QTest::newRow("reminder objects")
            << "AlertModule" << business << QStringList{"Alerts", "AlertBrowser"} << QStringList{"Problems"}
            << QStringList{"AlertList"} << QStringList{};
        QTest::newRow("record pages' producers")
            << "HtmlReports" << business << QStringList{"Overview", "Home", "Chronology"}
            << QStringList{"LabModule"} << QStringList{"VmrViewer"} << QStringList{};
        QTest::newRow("print handler")
            << "PrintHandler" << business << QStringList{"PrintHandler"} << QStringList{"LabModule"}
            << QStringList{"PrintHandler"} << QStringList{};
        QTest::newRow("partner detection") << "Detector" << business << QStringList{"Detector"}
                                           << QStringList{"LabModule"} << QStringList{} << QStringList{};
        QTest::newRow("report engine") << "FastReports" << gui << QStringList{"FastReports", "ReportTree"}
                                       << QStringList{"LabFrame"} << QStringList{} << QStringList{};
        QTest::newRow("drug page") << "DrugModule" << gui << QStringList{"DrugFrame", "NewDrug"}
                                   << QStringList{"DrugList", "LabFrame"} << QStringList{}
                                   << QStringList{"tbsDrug"};
        QTest::newRow("lab page") << "LabModule" << gui << QStringList{"LabFrame"}
                                  << QStringList{"LabModule", "DrugFrame"} << QStringList{}
                                  << QStringList{"tbsLab"};
        QTest::newRow("problem frame")
            << "ProblemModule" << gui << QStringList{"ProblemFrame"} << QStringList{"Problems", "DrugFrame"}
            << QStringList{} << QStringList{};
        QTest::newRow("reminder panel")
            << "AlertModule" << gui << QStringList{"AlertBrowser"} << QStringList{"Alerts", "ProblemFrame"}
            << QStringList{} << QStringList{};
        QTest::newRow("record pages") << "HtmlReports" << gui << QStringList{"Home", "Chronology", "News"}
                                      << QStringList{"Overview", "LabFrame"} << QStringList{"VmrViewer"}
                                      << QStringList{"tbsOverview", "tbsChronology"};
        QTest::newRow("note export") << "Export" << gui << QStringList{"Export", "Notes"}
                                     << QStringList{"LabFrame"} << QStringList{} << QStringList{"tbsNote"};
        QTest::newRow("registry page") << "QaGrid" << gui << QStringList{"Qa"} << QStringList{"LabFrame"}
                                       << QStringList{} << QStringList{"tbsQA"};
    }
    void aModuleStepThatRaisesIsSkipped()
    {
        QFETCH(QString, module);
        QFETCH(QString, step);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, goneNames);
        QFETCH(QStringList, hiddenTabs);
        TProgramFolder folder;
        TRecordingLog log;
        auto env = folder.Environment();
        env.Log = &log;
        QStringList stepsSeen;
        env.OnModuleStep = [&](const QString& AModule, const QString& AStep) {
            stepsSeen << AModule + QLatin1Char('/') + AStep;
            if (AModule == module && AStep == step)
                throw Exception(QStringLiteral("boom"));
        };
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        ShowAndWait(form.get());
        QVERIFY2(stepsSeen.contains(module + QLatin1Char('/') + step), qPrintable(stepsSeen.join(", ")));
        // The start went through every stage up to the connect (no
        // connection file here), the modules stage completed.
        QVERIFY(form->StartupSequence()->StageWasSuccessful(S::asCreateGuiModules));
        QVERIFY(form->StartupSequence()->StageWasSuccessful(S::asRestoreGuiSettings));
        QCOMPARE(form->FailedModules(), QStringList{module});
        QCOMPARE(log.CountOf(QStringLiteral("module %1 skipped: boom").arg(module), "SilentError"), 1);
        QVERIFY(log.Contains(QStringLiteral("%1: module %2 skipped: boom").arg(step, module)));
        for (const TRecordingLog::TEntry& entry : log.Entries)
            QVERIFY2(entry.Kind != QLatin1String("Add") || entry.Level < TLogLevel::ltError,
                     qPrintable(entry.Text));
        for (const QString& part : gone)
            QVERIFY2(!ModulePart(form.get(), part), qPrintable(part));
        for (const QString& part : kept + QStringList{"CrfInput", "Events", "CaseList"})
            QVERIFY2(ModulePart(form.get(), part), qPrintable(part));
        for (const QString& name : goneNames) {
            QObject* found = nullptr;
            QVERIFY2(!form->Context()->TryGetObject(name, found), qPrintable(name));
        }
        for (const QString& tab : hiddenTabs)
            QVERIFY2(!TabShown(form->Layout(), tab), qPrintable(tab));
        // Nothing the guard took back is left in a registry: every registered
        // object and observer still lives (a freed one fails the sanitizer
        // here), and a later login tells only live observers.
        for (QObject* object : form->Context()->RegisteredObjects())
            QVERIFY(object->metaObject());
        for (QObject* observer : form->Context()->ActiveCase()->Observers())
            QVERIFY(observer->metaObject());
        form->Context()->ActiveCase()->Select(0);
        form.reset();
        QVERIFY(GlobalPickList() == nullptr);
    }

    // The guard on its own: a step that raises leaves every registry of the
    // context as it found it (a name it replaced gets its object back), its
    // undo runs after that, and one silent line names the module; a step
    // that runs keeps what it made; an undo that raises is logged with it.
    void moduleGuardTakesBackAFailedStep_data()
    {
        QTest::addColumn<bool>("raises");
        QTest::addColumn<bool>("undoRaises");
        QTest::newRow("step runs") << false << false;
        QTest::newRow("step raises") << true << false;
        QTest::newRow("step and undo raise") << true << true;
    }
    void moduleGuardTakesBackAFailedStep()
    {
        QFETCH(bool, raises);
        QFETCH(bool, undoRaises);
        TRecordingLog log;
        auto context = MakeOwned<TCRFSimpleContext>(&log);
        TEveryObserver earlier, made;
        context->RegisterObject(QStringLiteral("Shared"), &earlier);
        context->Database()->AddLoginObserver(&earlier);
        const int caseObservers = context->ActiveCase()->ObserverCount();
        TVmrObjectList list(QStringLiteral("GuardList"), false);
        TModuleGuard guard(context.get(), &log);
        int undone = 0;
        bool registriesClearAtUndo = false;
        const bool ran = guard.Run(
            QStringLiteral("Testmodul"), QStringLiteral("Steg"),
            [&] {
                context->RegisterObject(QStringLiteral("Made"), &made);
                context->RegisterObject(QStringLiteral("Shared"), &made);
                context->Database()->AddLoginObserver(&made);
                context->Session()->AddStudyObserver(&made);
                context->ActiveCase()->AddObserver(&made);
                context->ActiveCase()->Vmr()->RegisterList(&list);
                if (raises)
                    throw Exception(QStringLiteral("feil i steget"));
            },
            [&] {
                ++undone;
                registriesClearAtUndo = !context->ActiveCase()->Observers().contains(&made);
                if (undoRaises)
                    throw Exception(QStringLiteral("feil i opprydningen"));
            });
        QCOMPARE(ran, !raises);
        QCOMPARE(undone, raises ? 1 : 0);
        QObject* shared = nullptr;
        QVERIFY(context->TryGetObject(QStringLiteral("Shared"), shared));
        QObject* found = nullptr;
        QCOMPARE(context->TryGetObject(QStringLiteral("Made"), found), !raises);
        QCOMPARE(context->Database()->LoginObservers().contains(&made), !raises);
        QCOMPARE(context->Session()->StudyObservers().contains(&made), !raises);
        QCOMPARE(context->ActiveCase()->Observers().contains(&made), !raises);
        QCOMPARE(context->ActiveCase()->Vmr()->ListCount(), raises ? 0 : 1);
        QCOMPARE(context->ActiveCase()->ObserverCount(), caseObservers + (raises ? 0 : 1));
        QVERIFY(context->Database()->LoginObservers().contains(&earlier));
        if (!raises) {
            QCOMPARE(shared, static_cast<QObject*>(&made));
            QVERIFY(guard.FailedModules().isEmpty());
            QCOMPARE(log.CountOf(QStringLiteral("skipped"), "SilentError"), 0);
            context->ActiveCase()->Vmr()->UnregisterList(&list);
            context->ActiveCase()->RemoveObserver(&made);
            context->Database()->RemoveLoginObserver(&made);
            context->Session()->RemoveStudyObserver(&made);
            return;
        }
        QCOMPARE(shared, static_cast<QObject*>(&earlier));
        QVERIFY(registriesClearAtUndo);
        QCOMPARE(guard.FailedModules(), QStringList{"Testmodul"});
        const QString line = QStringLiteral("Steg: module Testmodul skipped: feil i steget");
        QCOMPARE(log.CountOf(line, "SilentError"), 1);
        QCOMPARE(log.Contains(QStringLiteral("undo: feil i opprydningen"), "SilentError"), undoRaises);
        // A later step of the failed module does not run and logs nothing.
        bool later = false;
        QVERIFY(!guard.Run(QStringLiteral("Testmodul"), QStringLiteral("Neste"), [&] { later = true; }));
        QVERIFY(!later);
        QCOMPARE(log.CountOf(QStringLiteral("skipped"), "SilentError"), 1);
        context->Database()->RemoveLoginObserver(&earlier);
    }

    // The login dialog's modal loop is the first idle pass of a start
    // that needs a login: the splash is gone before the user types.
    void splashClosesAtTheFirstIdlePassOfTheLogin()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;"
                                                  "Initial Catalog=quenlar;User ID=;Password="));
        TfrmSplashScreen splash;
        auto env = folder.Environment();
        env.Splash = &splash;
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        QVERIFY(splash.isVisible());
        int ticksWithDialog = 0;
        bool splashHiddenDuringLogin = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!form->LoginDialog()->isVisible())
                return;
            ++ticksWithDialog;
            splashHiddenDuringLogin = !splash.isVisible();
            if (splashHiddenDuringLogin || ticksWithDialog >= 50)
                form->LoginDialog()->reject();
        });
        poll.start(20);
        ShowAndWait(form.get());
        QVERIFY(ticksWithDialog > 0);
        QVERIFY(splashHiddenDuringLogin);
        QVERIFY(!splash.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 5000);
    }
};

QTEST_MAIN(TestMainWindowStart)
#include "tst_mainwindow.moc"
