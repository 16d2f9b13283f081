#include "EPR/MainQuenlar.h"

#include "CRF/CRF.ClinData.Dataset.h"
#include "CRF/CRF.ClinForm.List.h"
#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.ActiveUser.h"
#include "CRF/CRF.Context.Facade.h"
#include "CRF/CRF.Context.Session.h"
#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Loader.Form.h"
#include "CRF/CRF.Loader.Protocol.h"
#include "CRF/CRF.Meta.CarryForward.h"
#include "CRF/CRF.Meta.Form.List.h"
#include "CRF/CRF.Output.FastReports.h"
#include "CRF/CRF.Output.ItemData.h"
#include "CRF/CRF.Output.Narrator.Form.h"
#include "CRF/CRF.Output.Narrator.Settings.h"
#include "CRF/CRF.Output.Summary.h"
#include "CRF/CRF.Patient.List.h"
#include "CRF/CRF.Protocol.h"
#include "EPR/ADR/EPR.ADR.List.h"
#include "EPR/ADR/EPR.ADR.Wiring.h"
#include "EPR/ADR/GUI/EPR.ADR.GUI.Form.AdrDetail.h"
#include "EPR/ADR/GUI/EPR.ADR.GUI.Frame.h"
#include "EPR/ADR/GUI/EPR.ADR.GUI.Wiring.h"
#include "EPR/Admin/GUI/EPR.Admin.GUI.Form.UserManager.h"
#include "EPR/Admin/GUI/EPR.VclForm.FindPerson.h"
#include "EPR/Admin/GUI/EPR.VclForm.MovePerson.h"
#include "EPR/CDSS/EPR.CDSS.List.h"
#include "EPR/CDSS/EPR.CDSS.Wiring.h"
#include "EPR/CDSS/GUI/EPR.CDSS.GUI.Frame.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Form.AddClinForm.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.ClinForms.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.Input.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Wiring.h"
#include "EPR/CaseList/EPR.CaseList.GUI.Frame.h"
#include "EPR/Cave/EPR.CAVE.Classes.h"
#include "EPR/Cave/GUI/EPR.Cave.GUI.Frame.h"
#include "EPR/Chronology/GUI/EPR.Chronology.GUI.Frame.h"
#include "EPR/Comm/GUI/EPR.Comm.GUI.Form.SelectPartner.h"
#include "EPR/Drug/EPR.Drug.DataModule.h"
#include "EPR/Drug/EPR.Drug.DrugFinder.h"
#include "EPR/Drug/EPR.Drug.Pause.h"
#include "EPR/Drug/EPR.Drug.Prescription.List.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "EPR/Drug/EPR.Drug.Wiring.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStart.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStop.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.Prescription.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.OrdinationList.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.PrescriptionList.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Wiring.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "EPR/GUI/EPR.GUI.Modules.Host.h"
#include "EPR/GUI/EPR.Titlebar.GUI.Frame.h"
#include "EPR/GUI/EPR.VclForm.Login.h"
#include "EPR/GUI/Quenlar.GuiContainer.h"
#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "EPR/Lab/EPR.Lab.Wiring.Records.h"
#include "EPR/Lab/EPR.Lab.Wiring.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Frame.h"
#include "EPR/Menu/EPR.Admin.GUI.Frame.MainMenu.h"
#include "EPR/News/GUI/EPR.News.GUI.Frame.h"
#include "EPR/Notes/EPR.Notes.Clipboard.h"
#include "EPR/Notes/EPR.Notes.Wiring.h"
#include "EPR/Notes/GUI/EPR.Notes.GUI.Frame.h"
#include "EPR/Overview/GUI/EPR.Overview.GUI.Frame.h"
#include "EPR/Partner/Partner.CaptionParser.h"
#include "EPR/Partner/Partner.Detector.h"
#include "EPR/Partner/Partner.Integrator.h"
#include "EPR/Partner/Partner.WindowCaptions.h"
#include "EPR/Problem/EPR.Problem.Wiring.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Main.h"
#include "EPR/QA/GUI/EPR.QA.GUI.Frame.Skorm.h"
#include "EPR/Quenlar.Config.h"
#include "EPR/Quenlar.ModuleGuard.h"
#include "EPR/Quenlar.Startup.h"
#include "EPR/Reports/EPR.Reports.Document.h"
#include "EPR/Reports/EPR.Reports.GUI.Form.FastReports.h"
#include "EPR/Reports/EPR.Reports.GUI.Frame.ReportFolder.h"
#include "LIB/GUI/Ovrane.VclForm.AddUser.h"
#include "LIB/GUI/Ovrane.VclForm.DateInput.h"
#include "LIB/GUI/Ovrane.VclForm.DateTimeInput.h"
#include "LIB/GUI/Ovrane.VclForm.ListSelect.h"
#include "LIB/GUI/Ovrane.VclForm.Person.h"
#include "LIB/GUI/Ovrane.VclForm.Progress.h"
#include "LIB/GUI/Ovrane.VclForm.Splash.h"
#include "LIB/GUI/Ovrane.VclUtil.Settings.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.Description.h"
#include "LIB/Service/Ovrane.Classes.Published.h"
#include "LIB/Service/Ovrane.Database.Info.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Expressions.Parser.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Html.PageProducer.h"
#include "LIB/Service/Ovrane.Macro.Application.h"
#include "LIB/Service/Ovrane.Macro.Synonyms.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"
#include "LIB/Service/Ovrane.Reporting.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "LIB/Service/Ovrane.Win.VersionInfo.h"
#include "VMR/VMR.Common.Entries.h"
#include "VMR/VMR.Container.h"
#include "VMR/VMR.PageProducer.h"
#include "VMR/VMR.Patient.Interfaces.h"
#include "VMR/VMR.User.Signatures.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

using S = TApplicationStage;

namespace {
const QString SectionLogin = QStringLiteral("Login");
const QString KeyLastUser = QStringLiteral("LastUser");

struct TMacroSynonym
{
    const char* Alias;
    const char* Path;
};

// Short macro names and the object-tree paths they stand for, registered
// in this order.
const TMacroSynonym SynonymTable[] = {
    {"UserId", "User.UserId"},
    {"StudyId", "Session.StudyId"},
    {"StudyName", "Session.StudyName"},
    {"PersonId", "Patient.PersonId"},
    {"Sex", "Patient.GenderId"},
    {"Age", "MainForm.AgeOnForm"},
    {"AgeNow", "Patient.Age"},
    {"DOB", "Patient.DOB"},
    {"DOB_YYYY", "Patient.YOB"},
    {"FORM_DATE", "ClinForm.FormDate"},
    {"FORMDATE", "ClinForm.FormDate"},
    {"DATE", "Time.Date"},
    {"NOW", "Time.Now"},
    {"NOW_YYYY", "Time.CurrentYear"},
    {"VMR.LAB.HBA1C", "LabData.HbA1c"},
    {"VMR.LAB.CHOL", "LabData.CHOL"},
    {"VMR.LAB.LDL", "LabData.LDL"},
    {"VMR.LAB.TRIG", "LabData.TRIG"},
    {"VMR.LAB.CREAT", "LabData.CREAT"},
    {"VMR.LAB.GFR_ESTIMATED", "LabData.GFR_ESTIMATED"},
    {"VMR.LAB.UACR", "LabData.UACR"},
};
} // namespace

TfrmMainQuenlar* TfrmMainQuenlar::Create(TEnvironment AEnvironment)
{
    std::unique_ptr<TfrmMainQuenlar> form(new TfrmMainQuenlar(std::move(AEnvironment)));
    form->AfterConstruction();
    return form.release();
}

TfrmMainQuenlar::TfrmMainQuenlar(TEnvironment AEnvironment)
    : fEnv(std::move(AEnvironment)), fLog(fEnv.Log ? fEnv.Log : GlobalLog()), fSettings(fEnv.Settings)
{
    setObjectName(QStringLiteral("frmMainQuenlar"));
    resize(1024, 700);
    timLoginCanceled = new QTimer(this);
    timLoginCanceled->setInterval(50);
    timLoginCanceled->setSingleShot(true);
    connect(timLoginCanceled, &QTimer::timeout, this, [this] { timLoginCanceledTimer(); });
    actClosePatientFrame = new QAction(this);
    actClosePatientFrame->setObjectName(QStringLiteral("actClosePatientFrame"));
    actClosePatientFrame->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    actClosePatientFrame->setShortcutContext(Qt::WindowShortcut);
    addAction(actClosePatientFrame);
    connect(actClosePatientFrame, &QAction::triggered, this, [this] { actClosePatientFrameExecute(); });
    actFindPerson = new QAction(this);
    actFindPerson->setObjectName(QStringLiteral("actFindPerson"));
    actFindPerson->setShortcut(QKeySequence(Qt::Key_F3));
    actFindPerson->setShortcutContext(Qt::WindowShortcut);
    addAction(actFindPerson);
    connect(actFindPerson, &QAction::triggered, this, [this] { actFindPersonExecute(); });
}

TfrmMainQuenlar::~TfrmMainQuenlar()
{
    BeforeDestruction();
}

void TfrmMainQuenlar::Trace(const QString& AName, bool AEnter)
{
    if (AEnter)
        fLog->EnterMethod(ClassName(this), AName);
    else
        fLog->LeaveMethod(ClassName(this), AName);
}

QString TfrmMainQuenlar::ConnectionFileName() const
{
    const QFileInfo program(fEnv.ProgramFile);
    const QString suffix = program.suffix();
    const QString base = suffix.isEmpty()
                             ? program.filePath()
                             : program.filePath().left(program.filePath().size() - suffix.size() - 1);
    return base + QStringLiteral(".UDL");
}

void TfrmMainQuenlar::AfterConstruction()
{
    if (fSettings)
        fLog->SetLogCallStack(fSettings->ReadBool(TSettingsScope::ssInstall, QStringLiteral("Debug"),
                                                  QStringLiteral("LogCallStack"), false));
    Trace(QStringLiteral("AfterConstruction"), true);
    fQuenlarStartupSequence = new TQuenlarStartupSequence(this, fLog, fEnv.Splash);
    fQuenlarConfig = new TQuenlarConfig(this, fSettings, fLog);
    fQuenlarConfig->Prepare();
    GuiStyle()->SetBaseColor(clNone);
    fQuenlarStartupSequence->ShowProgress(QStringLiteral("Bygger hovedskjema ..."));
    if (fSettings)
        fGuiSettings = std::make_unique<TGuiSettings>(this, fSettings, fLog);
    CreateBusinessObjects();
    Trace(QStringLiteral("AfterConstruction"), false);
}

TSimpleDatabase* TfrmMainQuenlar::Database() const
{
    return fCrfContext ? fCrfContext->Database() : nullptr;
}

TDatabaseInfo* TfrmMainQuenlar::DatabaseInfo() const
{
    return fCrfContext ? fCrfContext->DatabaseInfo() : nullptr;
}

void TfrmMainQuenlar::CreateBusinessObjects()
{
    Trace(QStringLiteral("CreateBusinessObjects"), true);
    fQuenlarStartupSequence->EnterStage(S::asCreateBusinessObjects);
    fStageLog << QStringLiteral("CreateBusinessObjects");
    fObjectTreeSelfDocument = std::make_unique<TObjectTreeDescriber>();
    // The context: the connection, the database information (the session
    // settings and the version gate), the event map, the study session, the
    // logged-in user and the open case, with their login observers in that
    // order.
    fCrfContext = MakeOwned<TCRFSimpleContext>(fLog);
    // A module whose step raises is skipped; the program goes on without it.
    fModuleGuard = std::make_unique<TModuleGuard>(fCrfContext.get(), fLog);
    fModuleGuard->OnStepEnd = fEnv.OnModuleStep;
    // The one note clipboard, which binds a copied note to its patient. A
    // second main window of the process (tests make several) goes without.
    if (TNoteClipboard::Exists())
        fLog->SilentWarningFmt(QStringLiteral("%s.%s: the note clipboard belongs to another window"),
                               {ClassName(this), QStringLiteral("CreateBusinessObjects")});
    else
        fNoteClipboard = std::make_unique<TNoteClipboard>(fLog);
    // The signatures of the stored record entries; rebuilt after each login.
    fUserSignatures = std::make_unique<TSignatureList>(static_cast<ISQL*>(fCrfContext.get()), fLog);
    TVmrStoredFragment::SetSignatures(fUserSignatures.get());
    fCrfContext->Database()->AddLoginObserver(fUserSignatures.get());
    TFileVersionInfo versionInfo;
    fCrfContext->Session()->SetAppVersion(versionInfo.FullInfo(fEnv.ProgramFile));
    fCrfContext->RegisterObject(QStringLiteral("OBJECTS"), fObjectTreeSelfDocument.get());
    fObjectTreeSelfDocument->SetTree(fCrfContext.get());
    fCrfContext->Session()->AddStudyObserver(this);
    if (!fEnv.Dir.isEmpty() && QDir(fEnv.Dir).exists())
        fCrfContext->Session()->SetRoot(fEnv.Dir);
    fMacroSynonyms = std::make_unique<TMacroSynonyms>();
    for (const TMacroSynonym& synonym : SynonymTable)
        fMacroSynonyms->AddSynonym(QString::fromLatin1(synonym.Alias), QString::fromLatin1(synonym.Path));
    fMacroMediator = std::make_unique<TMacroMediator>(fCrfContext.get(), fMacroSynonyms.get(), fLog);
    fCrfInputFormExpressionParser = std::make_unique<TExpressionParser>(fMacroMediator.get(), fLog);
    fScreen = std::make_unique<TPublishedScreen>();
    fApp = std::make_unique<TPublishedApp>();
    fTime = std::make_unique<TPublishedTime>();
    fCrfContext->RegisterObject(QStringLiteral("Screen"), fScreen.get());
    fCrfContext->RegisterObject(QStringLiteral("App"), fApp.get());
    fCrfContext->RegisterObject(QStringLiteral("Application"), fApp.get());
    fCrfContext->RegisterObject(QStringLiteral("Time"), fTime.get());
    fCrfContext->Database()->SetLogSql(true);
    // The input form: the form being edited, over the input parser, whose
    // unknown names it answers first.
    fCrfInputForm = MakeOwned<TCRFForm>(fCrfInputFormExpressionParser.get(), fLog);
    fCrfContext->Session()->AddStudyObserver(fCrfInputForm.get());
    fCrfContext->ActiveCase()->AddObserver(fCrfInputForm.get());
    fCrfContext->RegisterObject(QStringLiteral("Form"), fCrfInputForm.get());
    fCrfInputFormExpressionParser->OnTryGetLocalVariable =
        [form = fCrfInputForm.get()](IExpressionParser* AParser, const QString& AVarName,
                                     long double& AValue) {
            return form->GetLocalVariable(AParser, AVarName, AValue);
        };
    // The report narrator (RTF), and the plain-text item narrator, which
    // every form item reads its Text from.
    fCrfReportNarrator =
        MakeOwned<TCRFFormNarrator>(std::make_shared<TCRFNarratorSettings>(TNarratorTextFormat::nfRTF), fLog);
    fCrfItemNarrator = MakeOwned<TCRFItemNarrator>(
        std::make_shared<TCRFNarratorSettings>(TNarratorTextFormat::nfPlain), fLog);
    SetGlobalItemText(fCrfItemNarrator.get());
    // The answers a later form does not carry forward, read at each login.
    fCrfCarryForward = std::make_unique<TCarryForwardExceptionCatalog>(fCrfContext->Database(), fLog);
    fCrfContext->Database()->AddLoginObserver(fCrfCarryForward.get());
    // The stored values of the open patient, read when a patient is opened.
    fCrfClinData = MakeOwned<TClinData>(static_cast<IStudyContext*>(fCrfContext.get()),
                                        static_cast<ICRFEventMap*>(fCrfContext.get()), fCrfCarryForward.get(),
                                        static_cast<ISQL*>(fCrfContext.get()), fLog, TCRFRowType::rtStandard);
    fCrfContext->ActiveCase()->AddObserver(fCrfClinData.get());
    fCrfContext->RegisterObject(QStringLiteral("ClinData"), fCrfClinData.get());
    fCrfContext->RegisterObject(QStringLiteral("DATA"), fCrfClinData.get());
    // The open patient's filled-in forms: an open-case observer, in the
    // record container, told of a study change.
    fCrfClinForms =
        MakeOwned<TClinFormList>(static_cast<IStudySession*>(fCrfContext.get()), fCrfContext->EventMap(),
                                 static_cast<ISQL*>(fCrfContext.get()), fLog);
    fCrfContext->ActiveCase()->AddObserver(fCrfClinForms.get());
    fCrfContext->ActiveCase()->Vmr()->RegisterList(fCrfClinForms->EntryList());
    fCrfContext->Session()->AddStudyObserver(fCrfClinForms.get());
    // Clinical forms. The form catalogue has no database: the protocol
    // loader refills it after each study change.
    fCrfMetaForms = MakeOwned<TMetaFormList>(nullptr, fLog);
    // The study's items and answer lists; neither a person observer nor in
    // the object tree.
    fCrfProtocol = MakeOwned<TCRFProtocol>(static_cast<IStudyContext*>(fCrfContext.get()), fLog);
    fCrfProtocolLoader = MakeOwned<TCRFProtocolLoader>(fCrfProtocol.get(), fCrfMetaForms.get(),
                                                       static_cast<ISQL*>(fCrfContext.get()), fLog);
    fCrfInputFormFormLoader = MakeOwned<TCRFFormLoader>(fCrfInputForm.get(), fCrfProtocolLoader.get(),
                                                        static_cast<ISQL*>(fCrfContext.get()), fLog);
    // "ITEM": the newest stored value of a study item, narrated as in reports.
    fCrfItemData = MakeOwned<TCRFReportItemData>(fCrfProtocol.get(),
                                                 static_cast<ICRFItemNarrator*>(fCrfReportNarrator.get()),
                                                 static_cast<IClinData*>(fCrfClinData.get()), fLog);
    fCrfContext->RegisterObject(QStringLiteral("ITEM"), fCrfItemData.get());
    // The summary form, over a parser of its own in which a missing value
    // counts as -1.
    fCrfSummaryFormExpressionParser = std::make_unique<TExpressionParser>(fMacroMediator.get(), fLog);
    fCrfSummaryFormExpressionParser->SetUseMinusOneIfMissing(true);
    fCrfSummaryForm = MakeOwned<TCRFForm>(fCrfSummaryFormExpressionParser.get(), fLog);
    fCrfContext->Session()->AddStudyObserver(fCrfSummaryForm.get());
    fCrfSummaryFormExpressionParser->OnTryGetLocalVariable =
        [form = fCrfSummaryForm.get()](IExpressionParser* AParser, const QString& AVarName,
                                       long double& AValue) {
            return form->GetLocalVariable(AParser, AVarName, AValue);
        };
    fCrfSummaryFormLoader = MakeOwned<TCRFFormLoader>(fCrfSummaryForm.get(), fCrfProtocolLoader.get(),
                                                      fCrfContext->Database(), fLog);
    // "Summary": the open patient's newest stored form of a name, narrated.
    fCrfSummaryGenerator = MakeOwned<TCRFFormSummary>(static_cast<IClinData*>(fCrfClinData.get()),
                                                      fCrfClinForms.get(), fCrfSummaryFormLoader.get(), fLog);
    fCrfContext->ActiveCase()->AddObserver(fCrfSummaryGenerator.get());
    fCrfContext->RegisterObject(QStringLiteral("Summary"), fCrfSummaryGenerator.get());
    // The protocol loader is told of a study change after the forms.
    fCrfContext->Session()->AddStudyObserver(fCrfProtocolLoader.get());
    // The drug module: the drug finder, the database interface, the open
    // patient's pause, treatment and stop lists, the drug list narrator
    // ("DrugList"), the print queue when prescriptions are on and the
    // adverse reactions when they are on.
    if (fQuenlarConfig->IncludeDrugModule()) {
        const TDrugBusinessObjects drugs{fDrugFinder,
                                         fDrugModule,
                                         fDrugPauseList,
                                         fDrugOrdinationList,
                                         fDrugStopList,
                                         fDrugNarrator,
                                         fQuenlarConfig->IncludePrescriptions() ? &fDrugPrescriptionList
                                                                                : nullptr};
        const bool drugsMade = RunModuleStep(
            QStringLiteral("DrugModule"), [&] { CreateDrugBusinessObjects(fCrfContext.get(), fLog, drugs); },
            [&] { DestroyDrugBusinessObjects(fCrfContext.get(), drugs); });
        if (drugsMade && fQuenlarConfig->IncludeDrugReactions())
            RunModuleStep(
                QStringLiteral("DrugReactions"),
                [this] { fDrugReactionList = CreateDrugReactionList(fCrfContext.get(), fLog); },
                [this] { DestroyDrugReactionList(fCrfContext.get(), fDrugReactionList); });
    }
    // Reminders: the open patient's reminders, published as "AlertList".
    if (fQuenlarConfig->IncludeAlertModule())
        RunModuleStep(
            QStringLiteral("AlertModule"),
            [this] {
                fAlertModule = std::make_unique<TAlertModule>();
                CreateAlertModule(*fAlertModule, fCrfContext.get(), fSettings.get(), fMacroMediator.get(),
                                  fLog);
            },
            [this] { DestroyAlertModule(fAlertModule, fCrfContext.get()); });
    // The case list (what the case list frame shows) and the find list (the
    // persons a search finds).
    fCaseList = MakeOwned<TPatientList>(static_cast<IStudyContext*>(fCrfContext.get()), fMacroMediator.get(),
                                        static_cast<ISQL*>(fCrfContext.get()), fLog);
    fFindList = MakeOwned<TPatientList>(static_cast<IStudyContext*>(fCrfContext.get()), fMacroMediator.get(),
                                        static_cast<ISQL*>(fCrfContext.get()), fLog);
    RunModuleStep(
        QStringLiteral("Winmed3"),
        [this] { fWinmed3Pasienter = IncludeGpPatientList(fSettings.get(), fLog); },
        [this] { fWinmed3Pasienter.reset(); });
    fCrfContext->RegisterObject(QStringLiteral("CaseList"), fCaseList.get());
    fCrfContext->Session()->AddStudyObserver(fCaseList.get());
    fCrfContext->User()->Attach(fCaseList.get());
    // The open patient's important information, which templates read as
    // "Important" and "CAVE".
    if (fQuenlarConfig->IncludeCaveModule())
        RunModuleStep(
            QStringLiteral("CaveModule"),
            [this] {
                fImportantInfo = MakeOwned<TImportantInfo>(static_cast<ISQL*>(fCrfContext.get()), fLog);
                fCrfContext->ActiveCase()->AddObserver(fImportantInfo.get());
                fCrfContext->RegisterObject(QStringLiteral("Important"), fImportantInfo.get());
                fCrfContext->RegisterObject(QStringLiteral("CAVE"), fImportantInfo.get());
            },
            [this] { fImportantInfo.reset(); });
    // Lab results: the classes, the container ("LabData"), the narrator
    // ("LabText"), the matrix ("LabMatrix"), the import readers, the direct
    // readers ("LabReader", "CrfLabReader") and the chronology.
    if (fQuenlarConfig->IncludeLabModule())
        RunModuleStep(
            QStringLiteral("LabModule"),
            [this] {
                fLabModule = std::make_unique<TLabModule>();
                IncludeLabModule(
                    *fLabModule, fCrfContext.get(), fCrfClinData.get(), fLog, [this](TLabModule* ALab) {
                        // The hospital and GP record systems ("YarvLabReader", "CGMLabReader").
                        fLabRecordReaders =
                            IncludeRecordLabReaders(fCrfContext.get(), fSettings.get(), fLog,
                                                    [this](const QString& AHeader) -> IProgress* {
                                                        return CreateProgressForm(this, AHeader);
                                                    });
                        // The regional web service ("KessomLabReader").
                        IncludeKessomLabReader(ALab, fCrfContext.get(), fSettings.get(), this, fLog);
                    });
            },
            [this] {
                FreeLabReaders(fLabModule.get(), fCrfContext.get());
                FreeRecordLabReaders(fLabRecordReaders.get());
                fLabRecordReaders.reset();
                FreeKessomLabReader(fLabModule.get());
                FreeLabObjects(fLabModule.get(), fCrfContext.get());
                fLabModule.reset();
            });
    // Problems: the open patient's problem list, its narrator ("Problems")
    // and the own database's reader ("ProblemReader").
    if (fQuenlarConfig->IncludeProblemModule())
        RunModuleStep(
            QStringLiteral("ProblemModule"),
            [this] {
                fProblemModule = std::make_unique<TProblemModule>();
                IncludeProblemModule(*fProblemModule, fCrfContext.get(), fLog);
            },
            [this] { DestroyProblemModule(fProblemModule, fCrfContext.get()); });
    fCrfContext->RegisterObject(QStringLiteral("ColorScheme"), GuiStyle());
    fCrfContext->RegisterObject(QStringLiteral("MainForm"), this);
    fCrfContext->ActiveCase()->AddObserver(this);
    fCommandMediator = MakeOwned<TCommandMediator>(fLog);
    // HTML reports: the overview's engine fills templates over the object
    // tree; the chronology's producer hands its tags to the same engine.
    if (fQuenlarConfig->IncludeHtmlReports())
        RunModuleStep(
            QStringLiteral("HtmlReports"),
            [this] {
                fHtmlPageProducer = new TPageProducer(this);
                fHtmlOverviewProducer = MakeOwned<TVmrPageProducer>(
                    fMacroSynonyms.get(), static_cast<IPatient*>(fCrfContext->ActiveCase()),
                    fHtmlPageProducer, static_cast<IObjectTree*>(fCrfContext.get()),
                    static_cast<ISQL*>(fCrfContext.get()), fLog);
                fHtmlChronologyProducer = std::make_unique<TPageProducer>();
                fHtmlChronologyProducer->OnHTMLTag = fHtmlPageProducer->OnHTMLTag;
            },
            [this] {
                fHtmlChronologyProducer.reset();
                fHtmlOverviewProducer.reset();
                delete fHtmlPageProducer;
                fHtmlPageProducer = nullptr;
            });
    // Print handler: ".pdf" and report files print through PrintFile; a
    // link may print only files in the study's and the program's folders.
    if (fQuenlarConfig->IncludePrintHandler())
        RunModuleStep(
            QStringLiteral("PrintHandler"),
            [this] {
                fPrintHandler = std::make_unique<TPrintHandler>(fLog);
                fPrintHandler->RegisterFileExtension(QStringLiteral(".pdf"), this);
                fPrintHandler->RegisterFileExtension(ReportFileExtension, this);
                fPrintHandler->OnGetAllowedFolders = [this] {
                    QStringList folders{QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/")};
                    if (fCrfContext && !fCrfContext->StudyName().isEmpty())
                        folders << fCrfContext->Path() << fCrfContext->PatientDir(true, false)
                                << fCrfContext->PopulationDir(true, false);
                    return folders;
                };
                fCrfContext->RegisterObject(QStringLiteral("PrintHandler"), fPrintHandler.get());
            },
            [this] { fPrintHandler.reset(); });
    // The generic form printer over a report of this window; its report
    // variables come from the macro mediator.
    fFormReport = new TReportDocument(this);
    fCrfInputFormFormPrinter = MakeOwned<TCRFFormPrinter>(
        QCoreApplication::applicationDirPath() + QLatin1Char('/'), fMacroMediator.get(), fFormReport,
        fCrfContext->ActiveCase()->Person(), fLog);
    // Partner detection: the caption parser, the detector over the desktop's
    // window captions, and the integrator that offers the detected person
    // and tells the note clipboard about it.
    if (fQuenlarConfig->IncludeDetector())
        RunModuleStep(
            QStringLiteral("Detector"),
            [this] {
                fPartnerWindowCaptions = MakeWindowCaptions(fLog);
                fPartnerSystemTitleParser = std::make_unique<TPartnerIdentityParser>(fLog);
                fPartnerSystemDetector = MakeOwned<TPartnerDetector>(fPartnerSystemTitleParser.get(),
                                                                     fPartnerWindowCaptions.get(), fLog);
                fPartnerSystemIntegrator = MakeOwned<TPartnerIntegrator>(
                    fCrfContext->ActiveCase(), fLog, fNoteClipboard.get(), fPartnerSystemDetector.get());
            },
            [this] {
                fPartnerSystemIntegrator.reset();
                fPartnerSystemDetector.reset();
                fPartnerSystemTitleParser.reset();
                fPartnerWindowCaptions.reset();
            });
    fQuenlarStartupSequence->StageCompleted(S::asCreateBusinessObjects);
    Trace(QStringLiteral("CreateBusinessObjects"), false);
    PrepareConnection();
}

void TfrmMainQuenlar::PrepareConnection()
{
    Trace(QStringLiteral("PrepareConnection"), true);
    fQuenlarStartupSequence->EnterStage(S::asPrepareConnection);
    fStageLog << QStringLiteral("PrepareConnection");
    try {
        fCrfDefaultStudyName = fEnv.AutoLogin.isEmpty() ? fQuenlarConfig->DefaultStudyName() : fEnv.AutoLogin;
        frmLogin = new TfrmContextLogin(this);
        frmLogin->SetContextList(fQuenlarConfig->DefaultStudyName());
        frmLogin->SetUserName(fSettings ? fSettings->ReadString(TSettingsScope::ssLocalPrivate, SectionLogin,
                                                                KeyLastUser, QString())
                                        : QString());
        fCrfContext->Database()->SetLoginDialog(frmLogin);
        const QString file = ConnectionFileName();
        if (QFileInfo::exists(file))
            fCrfContext->Database()->ConnectionParameters().LoadFromUdl(file);
        else
            fQuenlarStartupSequence->AddProblem(
                TStartupProblem::spConnectionMissing,
                Format(QStringLiteral("Tilkoblingsfilen %s mangler."), {QFileInfo(file).fileName()}));
        fQuenlarStartupSequence->StageCompleted(S::asPrepareConnection);
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {ClassName(this), QStringLiteral("PrepareConnection"), ExceptionMessage(e)});
        fQuenlarStartupSequence->AddProblem(TStartupProblem::spUnhandledException, ExceptionMessage(e));
    }
    if (fQuenlarStartupSequence->ProblemsFound())
        fQuenlarStartupSequence->ShowFailure();
    Trace(QStringLiteral("PrepareConnection"), false);
}

void TfrmMainQuenlar::showEvent(QShowEvent* AEvent)
{
    QMainWindow::showEvent(AEvent);
    if (fShowHandled)
        return;
    fShowHandled = true;
    // The stages run once the window is on the screen; the login dialog is
    // modal over it.
    QMetaObject::invokeMethod(
        this, [this] { FormShow(); }, Qt::QueuedConnection);
}

void TfrmMainQuenlar::FormShow()
{
    Trace(QStringLiteral("FormShow"), true);
    setWindowTitle(ApplicationTitle());
    // The stages below block the main thread: the window is put on the
    // screen first, the splash repaints itself at each stage.
    PaintWindowNow(this);
    // The first pass of an idle message loop closes the splash, whatever
    // the stage: the login dialog's loop, or the main loop after the start.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { appEventsIdle(); });
    if (fQuenlarStartupSequence->StageWasSuccessful(S::asCreateBusinessObjects)) {
        try {
            CreateGuiModules();
            RegisterObjects();
            RestoreGuiSettings();
            if (fQuenlarStartupSequence->ProblemsFound()) {
                // Without a connection file there is nothing to connect
                // with: the failure screen stays, over the modules just built.
                fQuenlarStartupSequence->ShowFailure();
            } else {
                // The restored bounds show before the connect blocks.
                PaintWindowNow(this);
                ConnectToDatabase();
                if (fPartnerSystemDetector)
                    fPartnerSystemDetector->Start();
                fQuenlarStartupSequence->Completed();
                fStageLog << QStringLiteral("RunningSmoothly");
            }
        } catch (const std::exception& e) {
            fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                                 {ClassName(this), QStringLiteral("FormShow"), ExceptionMessage(e)});
            fQuenlarStartupSequence->AddProblem(TStartupProblem::spConnectionFailed, ExceptionMessage(e));
            fQuenlarStartupSequence->ShowFailure();
        }
    }
    Trace(QStringLiteral("FormShow"), false);
    Q_EMIT StartupFinished();
}

void TfrmMainQuenlar::CreateGuiModules()
{
    Trace(QStringLiteral("CreateGuiModules"), true);
    fQuenlarStartupSequence->EnterStage(S::asCreateGuiModules);
    fStageLog << QStringLiteral("CreateGuiModules");
    OVRANE_ASSERT(!frmLayout, QStringLiteral("The page layout exists already"));
    fGuiElements = std::make_unique<TGuiContainer>(fLog);
    // The page layout fills the window; every module frame is placed in it.
    frmLayout = new TfrmTeskPages(nullptr, fLog, fSettings.get(), fCrfContext.get());
    frmLayout->setObjectName(QStringLiteral("frmLayout"));
    frmLayout->SetStyle(GuiStyle());
    frmLayout->SetOnShowLog(fEnv.ShowLog);
    frmLayout->Prepare(nullptr, TAlign::alClient);
    setCentralWidget(frmLayout);
    // Shown now, so that it paints before the login blocks.
    frmLayout->show();
    fQuenlarStartupSequence->AddMainContainerFrame(frmLayout);
    GuiStyle()->RegisterClient(frmLayout);
    fQuenlarStartupSequence->ShowProgress(QStringLiteral("Bygger brukergrensesnittmoduler ..."));
    // The shared dialogs: single instances reused for every patient. Each
    // registers itself with the application style.
    frmSelect = fGuiElements->Add(new TfrmSelect(this, fCrfContext.get(), fLog));
    SetGlobalPickList(frmSelect);
    if (fQuenlarConfig->IncludeFastReports())
        RunGuiModuleStep(
            QStringLiteral("FastReports"), {TEprViewerClass::cvReports},
            [this] {
                // The report engine, then the report folder that runs its reports.
                frmFastReports = fGuiElements->Add(new TfrmFastReport(
                    this, fCrfReportNarrator.get(), fCrfContext.get(), static_cast<ISQL*>(fCrfContext.get()),
                    fMacroMediator.get(), fSettings.get(), fLog));
                GlobalModuleCatalog().Add(frmFastReports, TEprReportEngineClass::coPrintReports);
                // The form printer's report is previewed and printed here.
                if (fFormReport)
                    frmFastReports->PrepareEvents(fFormReport);
                frmReportTree =
                    fGuiElements->Add(new TfrmReportTree(this, fCrfContext.get(), frmFastReports, fLog));
                PrepareGuiModule(frmReportTree, TEprViewerClass::cvReports, QString());
            },
            [this] {
                if (fFormReport) {
                    fFormReport->OnPreview = nullptr;
                    fFormReport->OnAfterPrint = nullptr;
                    fFormReport->OnRowSet = nullptr;
                }
                frmFastReports = nullptr;
                frmReportTree = nullptr;
            });
    frmAddUser = fGuiElements->Add(new TfrmAddUser(this, fCrfContext->Database(), fLog));
    EditPersonForm();
    frmUserManager = fGuiElements->Add(new TfrmUserManager(this, fCrfContext->User(), frmAddUser,
                                                           EditPersonForm(), fCrfContext->Database(), fLog));
    GuiStyle()->RegisterClient(frmUserManager);
    // The add-form dialog: the forms list asks it for a definition and the
    // time its data belong to.
    auto* addForm = fGuiElements->Add(new TfrmAddForm(this, fCrfContext->User(), fCrfContext->Session(),
                                                      fCrfContext->EventMap(), fSettings.get(),
                                                      fCrfContext->Database(), fLog));
    GuiStyle()->RegisterClient(addForm);
    FFormSelector = addForm;
    DateTimeInputForm();
    DateInputForm();
    // The move dialog answers the open case when a patient belongs to
    // another work place.
    frmMoveStudyCase = fGuiElements->Add(new TfrmMoveStudyCase(this, fLog));
    GuiStyle()->RegisterClient(frmMoveStudyCase);
    fCrfContext->ActiveCase()->SetMoveStudyCase(frmMoveStudyCase);
    if (fQuenlarConfig->IncludeHeader()) {
        // The title bar across the top, above the layout.
        frmHeader =
            fGuiElements->Add(new TfrmTeskHeader(this, fLog, fCrfContext->User(), fCrfContext->ActiveCase()));
        frmHeader->Prepare(nullptr, TAlign::alTop);
        setMenuWidget(frmHeader);
        frmHeader->show();
        GuiStyle()->RegisterClient(frmHeader);
        fQuenlarStartupSequence->AddMainContainerFrame(frmHeader);
        fCrfContext->User()->Attach(frmHeader);
        fCrfContext->ActiveCase()->AddObserver(frmHeader);
        frmHeader->OnNext = [this] { actForwardExecute(); };
        frmHeader->OnPrevious = [this] { actBackExecute(); };
    }
    if (fProblemModule && fProblemModule->fProblemList)
        RunGuiModuleStep(
            QStringLiteral("ProblemModule"), {TEprViewerClass::cvProblem},
            [this] {
                // No wide-view manager and no problem expert.
                frmProblem = fGuiElements->Add(
                    new TfrmProblem(this, fCrfContext->ActiveCase(), fProblemModule->fProblemList.get(),
                                    nullptr, nullptr, static_cast<ISQL*>(fCrfContext.get()), fLog));
                PrepareGuiModule(frmProblem, TEprViewerClass::cvProblem);
            },
            [this] { frmProblem = nullptr; });
    if (fImportantInfo)
        RunGuiModuleStep(
            QStringLiteral("CaveModule"), {TEprViewerClass::cvCAVE},
            [this] {
                auto* cave =
                    fGuiElements->Add(new TfrmCAVE(this, ReportEngine(), fImportantInfo.get(), fLog));
                PrepareGuiModule(cave, TEprViewerClass::cvCAVE);
            },
            nullptr);
    if (fFindList) {
        frmFindPerson = fGuiElements->Add(
            new TfrmFindPerson(this, fCrfContext->ActiveCase(), fCrfContext->Database(), fLog));
        GuiStyle()->RegisterClient(frmFindPerson);
        frmFindPerson->AttachProvider(fFindList.get());
        if (fWinmed3Pasienter)
            frmFindPerson->AttachProvider(fWinmed3Pasienter.get());
    }
    if (fDrugOrdinationList)
        RunGuiModuleStep(
            QStringLiteral("DrugModule"), {TEprViewerClass::cvPrescribe, TEprViewerClass::cvDrug},
            [this] {
                const TDrugPage page =
                    CreateDrugPage(GuiModuleHost(),
                                   {fCrfContext->User(), fCrfContext->ActiveCase(),
                                    static_cast<ISQL*>(fCrfContext.get()), fDrugModule.get(),
                                    fDrugFinder.get(), fDrugOrdinationList.get(), fDrugPrescriptionList.get(),
                                    fDrugNarrator.get(), fNoteClipboard.get(), this, fSettings.get(), fLog});
                frmNewDrug = page.NewDrug;
                frmStopDrug = page.StopDrug;
                frmRxDetails = page.RxDetails;
                frmPrescriptions = page.Prescriptions;
                frmDrug = page.Drug;
            },
            [this] {
                frmNewDrug = nullptr;
                frmStopDrug = nullptr;
                frmRxDetails = nullptr;
                frmPrescriptions = nullptr;
                frmDrug = nullptr;
            });
    if (frmDrug && fDrugReactionList)
        RunGuiModuleStep(
            QStringLiteral("DrugReactions"), {TEprViewerClass::cvAllergy},
            [this] {
                const TAdrPage page = CreateAdrPage(GuiModuleHost(), fDrugReactionList.get(), frmDrug,
                                                    static_cast<ISQL*>(fCrfContext.get()), fLog);
                frmAdverseDrugReactionList = page.List;
                frmAddAdverseDrugReaction = page.Wizard;
            },
            [this] {
                // The drug list registers no reaction through a freed wizard.
                frmDrug->OnAddAdverseDrugReaction = nullptr;
                frmAdverseDrugReactionList = nullptr;
                frmAddAdverseDrugReaction = nullptr;
            });
    if (fLabModule && fLabModule->fLabMatrix)
        RunGuiModuleStep(
            QStringLiteral("LabModule"), {TEprViewerClass::cvLab},
            [this] {
                // The lab page over the lab matrix; it hears of an opened
                // person after the matrix, which was registered with the
                // business objects.
                frmLab = fGuiElements->Add(new TfrmLab(this, fLabModule->fLabMapper.get(),
                                                       fLabModule->fLabMatrix.get(), ReportEngine(),
                                                       static_cast<ISQL*>(fCrfContext.get()), fLog));
                PrepareGuiModule(frmLab, TEprViewerClass::cvLab);
            },
            [this] { frmLab = nullptr; });
    if (fQuenlarConfig->IncludeMainMenu() && frmFindPerson) {
        frmSystemMenu = fGuiElements->Add(new TfrmSystemMenu(
            this, fCrfContext->User(), fCrfContext->ActiveCase(),
            static_cast<IStudyContext*>(fCrfContext.get()), frmFindPerson, EditPersonForm(), frmUserManager,
            fCrfContext->Database(), fLog, fSettings.get()));
        PrepareGuiModule(frmSystemMenu, TEprViewerClass::cvMenu, QString());
        if (fPartnerSystemIntegrator)
            fPartnerSystemIntegrator->SetAction(frmSystemMenu->actFromEPR);
        frmFindPerson->OnAddPatient = [this](QObject* ASender) { frmSystemMenu->AddPatient(ASender); };
        // F3 belongs to the window (actFindPerson): the menu's page hides
        // while a patient is open, and one key on two actions fires neither.
        frmSystemMenu->actFindPatient->setShortcut(QKeySequence());
    }
    if (fCaseList) {
        // The system menu (when there is one) finds and adds patients.
        auto* caseList = fGuiElements->Add(new TfrmCaseList(this, fCaseList.get(), fCrfContext->User(),
                                                            fCrfContext->ActiveCase(), fCrfContext.get(),
                                                            frmSystemMenu, EditPersonForm(), fLog));
        PrepareGuiModule(caseList, TEprViewerClass::cvCaseList, QStringLiteral("CaseList"));
    }
    if (fAlertModule)
        RunGuiModuleStep(
            QStringLiteral("AlertModule"), {TEprViewerClass::cvAlert},
            [this] {
                // The reminder panel; the date dialog answers "Dato" snoozes.
                frmAlertBrowser = fGuiElements->Add(
                    new TfrmAlertBrowser(this, fAlertModule->List.get(), fCommandMediator.get(),
                                         static_cast<ISQL*>(fCrfContext.get()), fLog));
                fAlertModule->List->SetDateSelector(DateInputForm());
                PrepareGuiModule(frmAlertBrowser, TEprViewerClass::cvAlert);
            },
            [this] {
                fAlertModule->List->SetDateSelector(nullptr);
                frmAlertBrowser = nullptr;
            });
    if (fCrfClinForms) {
        // The form input frame; the metadata web server's address comes
        // from the install settings.
        fCrfContext->Session()->ReadSettings(fSettings.get());
        if (fQuenlarConfig->IncludeExport())
            RunGuiModuleStep(
                QStringLiteral("Export"), {TEprViewerClass::cvExport},
                [this] {
                    frmExport =
                        fGuiElements->Add(new TfrmExport(this, fNoteClipboard.get(), fSettings.get(), fLog));
                    PrepareGuiModule(frmExport, TEprViewerClass::cvExport);
                },
                [this] { frmExport = nullptr; });
        const TFormInput input = CreateFormInput(
            GuiModuleHost(),
            {fCrfContext->Session(), fCrfContext->ActiveCase(), fCrfContext->ActiveCase(),
             fCrfInputForm.get(), fCrfClinData.get(), ReportEngine(), fMacroMediator.get(),
             fCrfClinForms.get(), fCrfInputFormFormLoader.get(), static_cast<ISQL*>(fCrfContext.get()),
             fSettings.get(), this, frmFastReports, FormPrinter(), fLog});
        frmCrfInput = input.Frame;
        frmMsgRecipient = input.Recipients;
        FInputFrame = frmCrfInput;
        if (frmExport)
            RunGuiModuleStep(
                QStringLiteral("Export"), {TEprViewerClass::cvExport},
                [this] {
                    fNotes = std::make_unique<TNoteWiring>();
                    fNotes->Create(frmExport, frmCrfInput, fCrfContext->Session(),
                                   dynamic_cast<IPersonIdentity*>(fCrfContext->ActiveCase()),
                                   fMacroMediator.get(), fCrfSummaryFormExpressionParser.get(),
                                   fCrfSummaryGenerator.get(), fCrfInputForm.get(), fLog);
                },
                [this] {
                    // The export frame goes too: without the engine it
                    // would stay empty.
                    fNotes.reset();
                    ForgetGuiComponent(frmExport);
                    fGuiElements->Free(frmExport);
                    frmExport = nullptr;
                });
        PrepareGuiModule(frmCrfInput, TEprViewerClass::cvCRF);
    }
    if (fHtmlOverviewProducer)
        RunGuiModuleStep(
            QStringLiteral("HtmlReports"), {TEprViewerClass::cvHomepage, TEprViewerClass::cvChronology},
            [this] {
                // The patient's overview and the chronological record; the
                // chronology's template reads its table as "VmrViewer".
                frmHome = fGuiElements->Add(
                    new TfrmHtmlView(this, this, fCommandMediator.get(), fHtmlOverviewProducer.get(), fLog));
                frmHome->SetFormSummaryReset(fCrfSummaryGenerator.get());
                PrepareGuiModule(frmHome, TEprViewerClass::cvHomepage, QString());
                frmChronology = fGuiElements->Add(new TfrmVMR(this, fHtmlChronologyProducer.get(),
                                                              fCrfContext->ActiveCase()->Vmr(),
                                                              fCommandMediator.get(), fLog));
                PrepareGuiModule(frmChronology, TEprViewerClass::cvChronology, QStringLiteral("VmrViewer"));
            },
            [this] {
                frmHome = nullptr;
                frmChronology = nullptr;
            });
    if (fQuenlarConfig->IncludeHtmlReports())
        RunGuiModuleStep(
            QStringLiteral("HtmlReports"), {TEprViewerClass::cvNews},
            [this] {
                frmNews = fGuiElements->Add(new TfrmNews(this, fLog));
                PrepareGuiModule(frmNews, TEprViewerClass::cvNews, QString());
            },
            [this] { frmNews = nullptr; });
    if (fCrfClinForms) {
        // The open patient's forms; the one picked shows in the input frame.
        frmEvents = fGuiElements->Add(
            new TfrmEvents(this, static_cast<IStudyContext*>(fCrfContext.get()), fCrfContext->ActiveCase(),
                           fCrfContext->User(), fCrfMetaForms.get(), FFormSelector, DateTimeInputForm(),
                           fCrfClinData.get(), FInputFrame, fCrfClinForms.get(), fLog));
        frmEvents->OnFormSelected = [this](QObject* ASender) { FormSelected(ASender); };
        PrepareGuiModule(frmEvents, TEprViewerClass::cvEvent, QString());
    }
    if (fQuenlarConfig->IncludeQaGrid()) {
        RunGuiModuleStep(
            QStringLiteral("QaGrid"), {TEprViewerClass::cvQA},
            [this] {
                // The registry page over the caller's latest patients.
                frmQaSkorm = fGuiElements->Add(
                    new TfrmQaSkorm(this, static_cast<ISQL*>(fCrfContext.get()), fSettings.get(), fLog));
                frmQaSkorm->SetPopulationId(12);
                PrepareGuiModule(frmQaSkorm, TEprViewerClass::cvQA);
            },
            [this] { frmQaSkorm = nullptr; });
    } else {
        frmLayout->pgMain->setTabVisible(frmLayout->pgMain->indexOf(frmLayout->tbsQA), false);
    }
    fCrfContext->Session()->AddStudyObserver(frmLayout);
    fCrfContext->ActiveCase()->AddObserver(frmLayout);
    fQuenlarStartupSequence->StageCompleted(S::asCreateGuiModules);
    Trace(QStringLiteral("CreateGuiModules"), false);
}

void TfrmMainQuenlar::PrepareGuiModule(QWidget* AFrame, TEprViewerClass AViewer, const QString& AName)
{
    const QString trace =
        Format(QStringLiteral("%s: %s"), {QStringLiteral("PrepareGuiModule"), ClassName(AFrame)});
    Trace(trace, true);
    if (auto* module = dynamic_cast<IGuiModule*>(AFrame); module && AViewer != TEprViewerClass::cvNone) {
        fQuenlarStartupSequence->ShowProgress(
            Format(QStringLiteral("Bygger %s ..."), {module->FriendlyName().toLower()}));
        module->Prepare(frmLayout->GetSite(AViewer), TAlign::alClient);
    }
    if (auto* target = dynamic_cast<ICommandTarget*>(AFrame))
        target->RegisterCommands(fCommandMediator.get());
    if (dynamic_cast<IAfterPersonChange*>(AFrame) || dynamic_cast<IPatientEditObserver*>(AFrame))
        fCrfContext->ActiveCase()->AddObserver(AFrame);
    if (auto* observer = dynamic_cast<ILoginObserver*>(AFrame))
        fCrfContext->Database()->AddLoginObserver(observer);
    if (auto* observer = dynamic_cast<IStudyObserver*>(AFrame))
        fCrfContext->Session()->AddStudyObserver(observer);
    if (!AName.isEmpty())
        fCrfContext->RegisterObject(AName, AFrame);
    if (auto* client = dynamic_cast<IGuiStyleObserver*>(AFrame))
        GuiStyle()->RegisterClient(client);
    Trace(trace, false);
}

bool TfrmMainQuenlar::RunModuleStep(const QString& AModule, const std::function<void()>& ARun,
                                    const std::function<void()>& AUndo)
{
    return fModuleGuard->Run(AModule, QStringLiteral("CreateBusinessObjects"), ARun, AUndo);
}

bool TfrmMainQuenlar::RunGuiModuleStep(const QString& AModule, const QList<TEprViewerClass>& AViewers,
                                       const std::function<void()>& ARun, const std::function<void()>& AUndo)
{
    const QObjectList before = fGuiElements->Components();
    return fModuleGuard->Run(AModule, QStringLiteral("CreateGuiModules"), ARun, [&] {
        if (AUndo)
            AUndo();
        // What the step added goes, the last made first.
        const QObjectList made = fGuiElements->Components();
        for (qsizetype i = made.size() - 1; i >= 0; --i)
            if (!before.contains(made.at(i))) {
                ForgetGuiComponent(made.at(i));
                fGuiElements->Free(made.at(i));
            }
        for (TEprViewerClass viewer : AViewers)
            frmLayout->ReleaseSite(viewer);
    });
}

void TfrmMainQuenlar::ForgetGuiComponent(QObject* AComponent)
{
    if (!AComponent || !fCrfContext)
        return;
    if (auto* observer = dynamic_cast<ILoginObserver*>(AComponent))
        fCrfContext->Database()->RemoveLoginObserver(observer);
    if (auto* observer = dynamic_cast<IStudyObserver*>(AComponent))
        fCrfContext->Session()->RemoveStudyObserver(observer);
    // The open case also lets go of it as a listener.
    fCrfContext->ActiveCase()->RemoveObserver(AComponent);
    if (auto* listener = dynamic_cast<IListener*>(AComponent))
        fCrfContext->User()->Detach(listener);
    if (auto* client = dynamic_cast<IGuiStyleObserver*>(AComponent))
        GuiStyle()->UnregisterClient(client);
    if (fCommandMediator)
        fCommandMediator->UnregisterObject(AComponent);
    QStringList names;
    fCrfContext->GetObjectNames(names);
    for (const QString& name : names) {
        QObject* object = nullptr;
        if (fCrfContext->TryGetObject(name, object) && object == AComponent)
            fCrfContext->UnregisterObject(name);
    }
}

TGuiModuleHost TfrmMainQuenlar::GuiModuleHost()
{
    TGuiModuleHost host;
    host.Owner = this;
    host.Own = [this](QObject* AComponent) { fGuiElements->Add(AComponent); };
    host.Place = [this](QWidget* AFrame, TEprViewerClass AViewer) { PrepareGuiModule(AFrame, AViewer); };
    return host;
}

IReportEngine* TfrmMainQuenlar::ReportEngine() const
{
    IReportEngine* engine = nullptr;
    if (fQuenlarConfig->IncludeFastReports())
        GlobalModuleCatalog().Get(TEprReportEngineClass::coPrintReports, engine);
    return engine;
}

QStringList TfrmMainQuenlar::FailedModules() const
{
    return fModuleGuard ? fModuleGuard->FailedModules() : QStringList();
}

void TfrmMainQuenlar::actClosePatientFrameExecute()
{
    if (frmLayout)
        frmLayout->pgMainClose();
}

void TfrmMainQuenlar::actFindPersonExecute()
{
    if (frmSystemMenu && frmSystemMenu->actFindPatient->isVisible())
        frmSystemMenu->actFindPatient->trigger();
}

void TfrmMainQuenlar::FormSelected(QObject* Sender)
{
    if (Sender) {
        fCrfContext->RegisterObject(QStringLiteral("ClinForm"), Sender);
    } else {
        if (fCrfInputForm)
            fCrfInputForm->Identify(nullptr);
        if (fCrfSummaryForm)
            fCrfSummaryForm->Identify(nullptr);
        fCrfContext->UnregisterObject(QStringLiteral("ClinForm"));
    }
    if (FInputFrame)
        FInputFrame->SelectForm(Sender);
    if (frmLayout)
        frmLayout->SelectForm(Sender);
}

void TfrmMainQuenlar::actBackExecute()
{
    if (fCaseList && fCaseList->CanMovePrevious() && fCaseList->MovePrevious() && fCaseList->Current())
        fCrfContext->ActiveCase()->Select(fCaseList->Current()->PersonId());
}

void TfrmMainQuenlar::actForwardExecute()
{
    if (fCaseList && fCaseList->CanMoveNext() && fCaseList->MoveNext() && fCaseList->Current())
        fCrfContext->ActiveCase()->Select(fCaseList->Current()->PersonId());
}

void TfrmMainQuenlar::RegisterObjects()
{
    fQuenlarStartupSequence->ShowProgress(QStringLiteral("Kobler datalesere på lister ..."));
    try {
        // The tree hands the objects out in the order they were registered,
        // so the readers and targets are attached in a fixed order.
        AttachLabReaders(fLabModule.get(), fCrfContext.get(), fLog);
        AttachProblemReaders(fProblemModule.get(), fCrfContext.get(), fLog);
        for (ICommandTarget* target : fCrfContext->GetAllImplementors<ICommandTarget>()) {
            target->RegisterCommands(fCommandMediator.get());
            fLog->SilentSuccessFmt(QStringLiteral("CommandTarget %s attached"), {ClassName(target)});
        }
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.RegisterObjects: %s"),
                             {ClassName(this), ExceptionMessage(e)});
    }
}

void TfrmMainQuenlar::RestoreGuiSettings()
{
    Trace(QStringLiteral("RestoreGuiSettings"), true);
    fQuenlarStartupSequence->EnterStage(S::asRestoreGuiSettings);
    fStageLog << QStringLiteral("RestoreGuiSettings");
    fQuenlarStartupSequence->ShowProgress(QStringLiteral("Gjenoppretter posisjoner ..."));
    QString fontName = QStringLiteral("Segoe UI");
    int fontSize = 9;
    if (fGuiSettings) {
        fGuiSettings->RestoreMainForm();
        if (fGuiElements)
            for (QObject* component : fGuiElements->Components())
                if (auto* saved = dynamic_cast<IGuiSaveRestoreSettings*>(component))
                    saved->RestoreState(fGuiSettings.get());
        QString name;
        int size = 0;
        if (fGuiSettings->TryReadFont(name, size)) {
            fontName = name;
            fontSize = size;
        }
    }
    GuiStyle()->SetFontSize(fontSize);
    GuiStyle()->SetFontName(fontName);
    if (fGuiSettings && frmLayout)
        frmLayout->RestoreState(fGuiSettings.get());
    fQuenlarStartupSequence->StageCompleted(S::asRestoreGuiSettings);
    Trace(QStringLiteral("RestoreGuiSettings"), false);
}

void TfrmMainQuenlar::ConnectToDatabase()
{
    Trace(QStringLiteral("ConnectToDatabase"), true);
    fQuenlarStartupSequence->EnterStage(S::asConnectToDatabase);
    fStageLog << QStringLiteral("ConnectToDatabase");
    fQuenlarStartupSequence->ShowProgress(QStringLiteral("Kobler til databasen ..."));
    try {
        fLog->AddFmt(QStringLiteral("%s.%s: study %s"),
                     {ClassName(this), QStringLiteral("ConnectToDatabase"), fCrfDefaultStudyName},
                     TLogLevel::ltInfo);
        fCrfContext->Connect(fCrfDefaultStudyName, QString());
        if (fSettings)
            fSettings->WriteString(TSettingsScope::ssLocalPrivate, SectionLogin, KeyLastUser,
                                   frmLogin->Username());
    } catch (const ELoginCancelled&) {
        fLog->SilentWarningFmt(
            QStringLiteral("%s.%s: %s"),
            {ClassName(this), QStringLiteral("ConnectToDatabase"), QStringLiteral("Login cancelled")});
        timLoginCanceled->start();
    }
    fQuenlarStartupSequence->StageCompleted(S::asConnectToDatabase);
    Trace(QStringLiteral("ConnectToDatabase"), false);
}

void TfrmMainQuenlar::timLoginCanceledTimer()
{
    close();
}

void TfrmMainQuenlar::appEventsIdle()
{
    const auto* splash = dynamic_cast<QWidget*>(fEnv.Splash);
    if (splash && splash->isVisible())
        fEnv.Splash->SetProgress(-1);
}

void TfrmMainQuenlar::GracefulClose()
{
    Trace(QStringLiteral("GracefulClose"), true);
    fShutdownPerformed = true;
    if (fQuenlarStartupSequence->CurrentStage() == S::asRunningSmoothly)
        fQuenlarStartupSequence->StageCompleted(S::asRunningSmoothly);
    try {
        hide();
        Disconnect();
        SaveGuiState();
        DestroyGuiModules();
        DestroyBusinessObjects();
    } catch (const std::exception& e) {
        fLog->SilentError(ExceptionMessage(e));
    }
    Trace(QStringLiteral("GracefulClose"), false);
}

void TfrmMainQuenlar::Disconnect()
{
    Trace(QStringLiteral("Disconnect"), true);
    if (fCrfContext) {
        // The modules let go of the patient before the connection closes.
        fCrfContext->ActiveCase()->Select(0);
        fCrfContext->ActiveCase()->RemoveAllObservers();
        fCrfContext->User()->DetachAll();
        fCrfContext->Database()->RemoveAllLoginObservers();
        if (fCrfContext->Connected()) {
            fQuenlarStartupSequence->EnterStage(S::asDisconnectFromDatabase);
            fStageLog << QStringLiteral("Disconnect");
            try {
                // The session row is closed first, then the connection.
                fCrfContext->Disconnect();
            } catch (const std::exception& e) {
                fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                                     {ClassName(this), QStringLiteral("Disconnect"), ExceptionMessage(e)});
            }
            fQuenlarStartupSequence->StageCompleted(S::asDisconnectFromDatabase);
        }
    }
    Trace(QStringLiteral("Disconnect"), false);
}

void TfrmMainQuenlar::SaveGuiState()
{
    if (!fQuenlarStartupSequence->StageWasSuccessful(S::asRestoreGuiSettings) ||
        fQuenlarStartupSequence->ProblemsFound())
        return;
    Trace(QStringLiteral("SaveGuiState"), true);
    fQuenlarStartupSequence->EnterStage(S::asSaveGuiSettings);
    fStageLog << QStringLiteral("SaveGuiState");
    if (fGuiSettings) {
        if (fGuiElements)
            for (QObject* component : fGuiElements->Components())
                if (auto* saved = dynamic_cast<IGuiSaveRestoreSettings*>(component))
                    saved->SaveState(fGuiSettings.get());
        fGuiSettings->SaveMainForm();
        fGuiSettings->WriteFont(GuiStyle()->GetFontName(), GuiStyle()->GetFontSize());
        if (frmLayout)
            frmLayout->SaveState(fGuiSettings.get());
    }
    fQuenlarStartupSequence->StageCompleted(S::asSaveGuiSettings);
    Trace(QStringLiteral("SaveGuiState"), false);
}

void TfrmMainQuenlar::DestroyGuiModules()
{
    if (!fQuenlarStartupSequence->StageWasInitiated(S::asCreateGuiModules))
        return;
    Trace(QStringLiteral("DestroyGuiModules"), true);
    fQuenlarStartupSequence->EnterStage(S::asDestroyGuiModules);
    fStageLog << QStringLiteral("DestroyGuiModules");
    try {
        // The partner detector stops and its action goes with the menu.
        if (fPartnerSystemIntegrator) {
            fPartnerSystemIntegrator->StopDetector();
            fPartnerSystemIntegrator->SetAction(nullptr);
        }
        if (fCrfContext)
            fCrfContext->Session()->RemoveAllStudyObservers();
        // The note engine leaves the input form before the frames go.
        fNotes.reset();
        GuiStyle()->UnregisterAll();
        // Nothing the business objects keep points at a frame or dialog
        // once the container frees them: each lets go of the login, the
        // open case, the user, the commands and the object tree, and the
        // objects given a frame as a collaborator let go of it.
        if (fGuiElements)
            for (QObject* component : fGuiElements->Components())
                ForgetGuiComponent(component);
        if (fCrfContext)
            fCrfContext->ActiveCase()->SetMoveStudyCase(nullptr);
        if (fFormReport) {
            fFormReport->OnPreview = nullptr;
            fFormReport->OnAfterPrint = nullptr;
            fFormReport->OnRowSet = nullptr;
        }
        if (fAlertModule)
            fAlertModule->List->SetDateSelector(nullptr);
        if (frmCrfInput)
            frmCrfInput->SetRecipientSelector(nullptr);
        ClearGuiModuleFields();
        if (fGuiElements) {
            fGuiElements->Clear();
            fGuiElements.reset();
        }
        if (frmLayout) {
            delete takeCentralWidget();
            frmLayout = nullptr;
        }
        SetGlobalPickList(nullptr);
        fQuenlarStartupSequence->StageCompleted(S::asDestroyGuiModules);
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {ClassName(this), QStringLiteral("DestroyGuiModules"), ExceptionMessage(e)});
    }
    Trace(QStringLiteral("DestroyGuiModules"), false);
}

void TfrmMainQuenlar::ClearGuiModuleFields()
{
    frmHeader = nullptr;
    frmSelect = nullptr;
    frmAddUser = nullptr;
    frmMoveStudyCase = nullptr;
    frmFindPerson = nullptr;
    frmUserManager = nullptr;
    frmSystemMenu = nullptr;
    frmHome = nullptr;
    frmChronology = nullptr;
    frmAlertBrowser = nullptr;
    frmLab = nullptr;
    frmNewDrug = nullptr;
    frmRxDetails = nullptr;
    frmPrescriptions = nullptr;
    frmAdverseDrugReactionList = nullptr;
    frmAddAdverseDrugReaction = nullptr;
    frmStopDrug = nullptr;
    frmDrug = nullptr;
    frmNews = nullptr;
    frmFastReports = nullptr;
    frmReportTree = nullptr;
    frmCrfInput = nullptr;
    frmExport = nullptr;
    frmEvents = nullptr;
    frmProblem = nullptr;
    frmQaSkorm = nullptr;
    frmMsgRecipient = nullptr;
    FInputFrame = nullptr;
    FFormSelector = nullptr;
}

IPrintFormGeneric* TfrmMainQuenlar::FormPrinter() const
{
    return fCrfInputFormFormPrinter.get();
}

void TfrmMainQuenlar::DestroyBusinessObjects()
{
    if (!fQuenlarStartupSequence->StageWasInitiated(S::asCreateBusinessObjects))
        return;
    fQuenlarStartupSequence->EnterStage(S::asDestroyBusinessObjects);
    fStageLog << QStringLiteral("DestroyBusinessObjects");
    try {
        // No item asks the item narrator for its text once it is gone.
        SetGlobalItemText(nullptr);
        fPartnerSystemIntegrator.reset();
        fPartnerSystemDetector.reset();
        fPartnerSystemTitleParser.reset();
        fPartnerWindowCaptions.reset();
        if (fCrfContext) {
            fCrfContext->ActiveCase()->Vmr()->RemoveAllObjectLists();
            fCrfContext->Database()->SetLoginDialog(nullptr);
            // Nothing reaches the objects below through the tree, nor as
            // observers, once they are gone.
            fCrfContext->UnregisterAll();
            fCrfContext->Session()->RemoveAllStudyObservers();
            fCrfContext->User()->DetachAll();
        }
        fCrfInputFormFormPrinter.reset();
        fPrintHandler.reset();
        fHtmlChronologyProducer.reset();
        fHtmlOverviewProducer.reset();
        fCommandMediator.reset();
        // Every object goes before what it holds: the form summary holds the
        // form list and its loader, the loader its form, the form its parser.
        if (fCrfContext && fCrfSummaryGenerator)
            fCrfContext->ActiveCase()->RemoveObserver(fCrfSummaryGenerator.get());
        fCrfSummaryGenerator.reset();
        // The parsers ask their forms no more once the forms are gone.
        if (fCrfSummaryFormExpressionParser)
            fCrfSummaryFormExpressionParser->OnTryGetLocalVariable = nullptr;
        fCrfSummaryFormLoader.reset();
        fCrfSummaryForm.reset();
        fCrfSummaryFormExpressionParser.reset();
        fCrfItemData.reset();
        fCrfItemNarrator.reset();
        fCrfReportNarrator.reset();
        if (fCrfContext && fCrfClinForms)
            fCrfContext->ActiveCase()->RemoveObserver(fCrfClinForms.get());
        fCrfClinForms.reset();
        fTime.reset();
        fApp.reset();
        fScreen.reset();
        // The lab chronology and the readers go before the clinical data and
        // the mapper they read: the clinical forms' reader, the own reader,
        // the GP system's and the hospital's readers, the regional reader
        // and its service.
        FreeLabReaders(fLabModule.get(), fCrfContext.get());
        FreeRecordLabReaders(fLabRecordReaders.get());
        fLabRecordReaders.reset();
        FreeKessomLabReader(fLabModule.get());
        fCrfInputFormFormLoader.reset();
        fCrfProtocolLoader.reset();
        fCrfMetaForms.reset();
        fCrfProtocol.reset();
        fWinmed3Pasienter.reset();
        fCaseList.reset();
        fFindList.reset();
        if (fCrfContext)
            fCrfContext->ActiveCase()->RemoveObserver(fCrfClinData.get());
        fCrfClinData.reset();
        if (fCrfContext && fCrfCarryForward)
            fCrfContext->Database()->RemoveLoginObserver(fCrfCarryForward.get());
        fCrfCarryForward.reset();
        if (fCrfContext && fImportantInfo)
            fCrfContext->ActiveCase()->RemoveObserver(fImportantInfo.get());
        fImportantInfo.reset();
        DestroyAlertModule(fAlertModule, fCrfContext.get());
        FreeLabObjects(fLabModule.get(), fCrfContext.get());
        fLabModule.reset();
        DestroyDrugReactionList(fCrfContext.get(), fDrugReactionList);
        DestroyDrugBusinessObjects(fCrfContext.get(), {fDrugFinder, fDrugModule, fDrugPauseList, fDrugOrdinationList,
                                                       fDrugStopList, fDrugNarrator, &fDrugPrescriptionList});
        DestroyProblemModule(fProblemModule, fCrfContext.get());
        if (fCrfContext)
            fCrfContext->ActiveCase()->RemoveObserver(fCrfInputForm.get());
        if (fCrfInputFormExpressionParser)
            fCrfInputFormExpressionParser->OnTryGetLocalVariable = nullptr;
        fCrfInputForm.reset();
        fCrfInputFormExpressionParser.reset();
        fMacroMediator.reset();
        fMacroSynonyms.reset();
        // No stored entry may reach the list once it is gone.
        TVmrStoredFragment::SetSignatures(nullptr);
        fUserSignatures.reset();
        fNoteClipboard.reset();
        fModuleGuard.reset();
        fCrfContext.reset();
        fObjectTreeSelfDocument.reset();
        fQuenlarStartupSequence->StageCompleted(S::asDestroyBusinessObjects);
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(
            QStringLiteral("%s.%s: %s"),
            {ClassName(this), QStringLiteral("DestroyBusinessObjects"), ExceptionMessage(e)});
    }
}

void TfrmMainQuenlar::BeforeDestruction()
{
    Trace(QStringLiteral("BeforeDestruction"), true);
    if (!fShutdownPerformed)
        GracefulClose();
    fQuenlarStartupSequence->EnterStage(S::asShutdownComplete);
    fStageLog << QStringLiteral("ShutdownComplete");
    Trace(QStringLiteral("BeforeDestruction"), false);
    Q_EMIT ShutdownCompleted(fStageLog);
}

void TfrmMainQuenlar::AfterStudyChange(IStudyId*)
{
    if (frmHome)
        frmHome->SetHomePage(fCrfContext->Session()->PatientHomePage());
}

void TfrmMainQuenlar::AfterPersonOpen(IPersonId* APerson)
{
    const int personId = APerson ? APerson->PersonId() : 0;
    if (personId >= 1)
        setWindowTitle(Format(QStringLiteral("%s | PID=%d"), {ApplicationTitle(), personId}));
    else
        setWindowTitle(ApplicationTitle());
}

double TfrmMainQuenlar::AgeOnForm() const
{
    if (!fCrfContext || fCrfContext->PersonId() <= 0)
        return 0;
    const TDateTime dob = fCrfContext->ActiveCase()->DOB();
    // A form that shows no stored form has no event time (0): its age
    // would count from 1899.
    const TDateTime eventTime =
        fCrfInputForm && fCrfInputForm->EventTime().Value > 0 ? fCrfInputForm->EventTime() : Now();
    return std::abs(eventTime.Value - dob.Value) / 365.25;
}

bool TfrmMainQuenlar::PrintFile(const QString& AFileName)
{
    fLog->AddFmt(QStringLiteral("%s.PrintFile( %s ): Called"), {ClassName(this), AFileName},
                 TLogLevel::ltInfo);
    const QString extension = QFileInfo(AFileName).suffix().toUpper();
    if (extension == QLatin1String("PDF"))
        return OpenUrl(QFileInfo(AFileName).absoluteFilePath()) == BrowserOpened;
    if (extension.compare(ReportFileExtension.mid(1), Qt::CaseInsensitive) == 0) {
        IReportEngine* engine = nullptr;
        if (!GlobalModuleCatalog().Get(TEprReportEngineClass::coPrintReports, engine))
            throw Exception(QStringLiteral("No report printing engine found"));
        if (!engine->ReportExists(AFileName))
            throw Exception(Format(QStringLiteral("Rapportfilen mangler: %s"), {AFileName}));
        return engine->ShowReport(AFileName);
    }
    return false;
}

QString TfrmMainQuenlar::ProcessText(const QString& AText)
{
    TMacroTextProcessor processor(fMacroMediator.get(), fLog, false);
    return processor.ProcessText(AText);
}

int TfrmMainQuenlar::OpenUrl(const QString& AText)
{
    QUrl url;
    QString reason;
    if (!TryMakeBrowserUrl(AText, url, reason)) {
        fLog->SilentWarningFmt(QStringLiteral("%s.OpenUrl: refused %s (%s)"),
                               {ClassName(this), MaskConnectionStringPassword(AText), reason});
        return BrowserRefused;
    }
    if (!QDesktopServices::openUrl(url)) {
        fLog->SilentWarningFmt(QStringLiteral("%s.OpenUrl: the system could not open %s"),
                               {ClassName(this), MaskConnectionStringPassword(AText)});
        return BrowserRefused;
    }
    return BrowserOpened;
}

void TfrmMainQuenlar::appEventsException(QObject* ASender, const std::exception& E)
{
    fLog->SilentErrorFmt(QStringLiteral("%s.AppException(%s): %s"),
                         {ClassName(this), ClassName(ASender), ExceptionMessage(E)});
    if (fQuenlarStartupSequence && fQuenlarStartupSequence->CurrentStage() == S::asRunningSmoothly) {
        fLog->Add(ExceptionMessage(E), TLogLevel::ltError);
        fQuenlarStartupSequence->AddException(ExceptionMessage(E));
    }
}
