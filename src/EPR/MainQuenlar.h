#pragma once
// TfrmMainQuenlar: the main window and composition root of the program.
//
// Its construction runs the stages asCreateBusinessObjects and
// asPrepareConnection; its first showing builds the GUI modules, restores
// the window state and logs in; its destruction runs the shutdown stages
// once and in order. Every stage is bracketed by the start-up sequence,
// which turns the window into the failure screen when a problem stops the
// start. Business objects are created here and live for the whole run.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "EPR/Drug/EPR.Drug.Wiring.h"
#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "LIB/Service/Ovrane.Browser.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.PrintHandler.h"
#include "LIB/Service/Ovrane.Classes.TextExpand.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ICRFFormSelector;
class IGuiSettings;
class IProgress;
class ISettings;
class QAction;
class QTimer;
class TGuiContainer;
class TfrmFastReport;
class TReportDocument;
class IPrintFormGeneric;
class TfrmReportTree;
class TfrmTeskHeader;
class TfrmTeskPages;
class TCommandMediator;
class TCRFForm;
class TCRFFormLoader;
class TCRFFormNarrator;
class TCRFFormPrinter;
class TCRFFormSummary;
class TCRFReportItemData;
class TCRFItemNarrator;
class TExpressionParser;
class TMacroMediator;
class TMacroSynonyms;
class TObjectTreeDescriber;
class TMetaFormList;
class TCarryForwardExceptionCatalog;
class TClinData;
class TClinFormList;
class TCRFProtocol;
class TCRFProtocolLoader;
class TPageProducer;
class TPatientList;
class TNoteClipboard;
class TNoteWiring;
class TfrmExport;
class IWindowCaptions;
class TPartnerDetector;
class TPartnerIdentityParser;
class TPartnerIntegrator;
class TImportantInfo;
class TDrugAPI;
class TDrugFinder;
class TDrugPauseList;
class TDrugPrescriptionList;
class TDrugStopList;
class TDrugTreatmentList;
class TEPRDrugNarrator;
class TAdverseDrugReactionList;
class TfrmPrescriptions;
class TfrmRxDetails;
class TfrmAlertBrowser;
class TfrmDrug;
class TfrmLab;
class TfrmNewDrug;
class TfrmAddAdverseDrugReaction;
class TfrmAdverseDrugReactionList;
class TfrmStopDrug;
struct TAlertModule;
struct TProblemModule;
struct TLabModule;
struct TLabRecordReaders;
class TWinmed3Pasienter;
class TPublishedApp;
class TPublishedScreen;
class TPublishedTime;
class TfrmAddUser;
class TfrmEvents;
class TfrmProblem;
class TfrmQaSkorm;
class IEprInputFrame;
class TfrmFindPerson;
class TfrmSystemMenu;
class TfrmHtmlView;
class TfrmNews;
class TfrmVMR;
class TfrmUserManager;
class TfrmMoveStudyCase;
class TfrmMsgRecipient;
class TfrmContextLogin;
class TfrmCrfInput;
class IEprInputFrame;
class TfrmSelect;
class TQuenlarConfig;
class TModuleGuard;
struct TGuiModuleHost;
class IReportEngine;
class TQuenlarStartupSequence;
class TCRFSimpleContext;
class TDatabaseInfo;
class TSignatureList;
class TSimpleDatabase;
class TVmrPageProducer;

class TfrmMainQuenlar : public QMainWindow,
                        public IStudyObserver,
                        public IAfterPersonChange,
                        public IPrintHandler,
                        public ITextProcessor,
                        public IBrowser
{
    Q_OBJECT
    Q_PROPERTY(double AgeOnForm READ AgeOnForm)
public:
    // What the main window takes from its surroundings. The program passes
    // its own file, the settings of its root folder, the splash window and
    // the command line; tests pass temporary ones.
    struct TEnvironment
    {
        QString ProgramFile;                 // the connection file is this path with ".UDL"
        std::shared_ptr<ISettings> Settings; // the three settings files
        IProgress* Splash = nullptr;         // the splash window, or none
        QString AutoLogin;                   // study named on the command line, or empty
        QString Dir;                         // root of the study folders on the command line, or empty
        ILog* Log = nullptr;                 // GlobalLog() when none
        std::function<void()> ShowLog;       // shows the log viewer, or none
        // Runs at the end of every module step (module, step name): a test
        // raises in it to see that module taken back and skipped.
        std::function<void(const QString& AModule, const QString& AStep)> OnModuleStep;
    };

    // Builds the window and runs its construction stages.
    static TfrmMainQuenlar* Create(TEnvironment AEnvironment);
    ~TfrmMainQuenlar() override;

    TQuenlarStartupSequence* StartupSequence() const { return fQuenlarStartupSequence; }
    TQuenlarConfig* Config() const { return fQuenlarConfig; }
    // The study context; null once the business objects are gone.
    TCRFSimpleContext* Context() const { return fCrfContext.get(); }
    TSimpleDatabase* Database() const;
    TDatabaseInfo* DatabaseInfo() const;
    TSignatureList* Signatures() const { return fUserSignatures.get(); }
    TNoteClipboard* NoteClipboard() const { return fNoteClipboard.get(); }
    // Partner detection; null without it in the profile.
    TPartnerDetector* PartnerDetector() const { return fPartnerSystemDetector.get(); }
    TPartnerIntegrator* PartnerIntegrator() const { return fPartnerSystemIntegrator.get(); }
    TfrmContextLogin* LoginDialog() const { return frmLogin; }
    // The GUI modules; null before the first showing and after the shutdown.
    TfrmTeskPages* Layout() const { return frmLayout; }
    TfrmTeskHeader* Header() const { return frmHeader; }
    TGuiContainer* GuiElements() const { return fGuiElements.get(); }
    // Ctrl+F4: closes the clinical-data page (the open patient).
    QAction* ClosePatientFrameAction() const { return actClosePatientFrame; }
    // F3: finds a person from every page, also while a patient is open (the
    // main menu's "Finn person" sits on the population page, which hides
    // then); does nothing while the menu offers no search.
    QAction* FindPersonAction() const { return actFindPerson; }
    // Opens the previous (next) case of the case list.
    void actBackExecute();
    void actForwardExecute();
    TfrmSelect* PickList() const { return frmSelect; }
    TfrmFindPerson* FindPersonDialog() const { return frmFindPerson; }
    TfrmMoveStudyCase* MoveDialog() const { return frmMoveStudyCase; }
    // "Meldingsmottaker": the recipient of a form sent from the input frame.
    TfrmMsgRecipient* RecipientDialog() const { return frmMsgRecipient; }
    TfrmUserManager* UserManager() const { return frmUserManager; }
    TfrmSystemMenu* SystemMenu() const { return frmSystemMenu; }
    TfrmHtmlView* HomeFrame() const { return frmHome; }
    TfrmVMR* ChronologyFrame() const { return frmChronology; }
    TfrmNews* NewsFrame() const { return frmNews; }
    // The open patient's forms list (cvEvent); null without a form list.
    TfrmEvents* EventsFrame() const { return frmEvents; }
    TfrmProblem* ProblemFrame() const { return frmProblem; }
    TfrmQaSkorm* QaFrame() const { return frmQaSkorm; }
    QString StudyName() const { return fCrfDefaultStudyName; }
    // The modules skipped because one of their steps raised, each once.
    QStringList FailedModules() const;
    QString ConnectionFileName() const;
    // Handles an exception that escaped an event handler: logged silently
    // during the start, shown and counted once the program runs.
    void appEventsException(QObject* ASender, const std::exception& E);
    // The stages logged in the order they ran (tests and the log).
    const QStringList& StageLog() const { return fStageLog; }

    // Business objects; null when not made (or already freed).
    TMacroMediator* MacroMediator() const { return fMacroMediator.get(); }
    TMacroSynonyms* MacroSynonyms() const { return fMacroSynonyms.get(); }
    TCommandMediator* CommandMediator() const { return fCommandMediator.get(); }
    TMetaFormList* MetaForms() const { return fCrfMetaForms.get(); }
    TCRFProtocol* Protocol() const { return fCrfProtocol.get(); }
    TCarryForwardExceptionCatalog* CarryForward() const { return fCrfCarryForward.get(); }
    TClinData* ClinData() const { return fCrfClinData.get(); }
    // The open patient's filled-in forms.
    TClinFormList* ClinForms() const { return fCrfClinForms.get(); }
    TPatientList* CaseList() const { return fCaseList.get(); }
    // The open patient's important information; null without the module.
    TImportantInfo* ImportantInfo() const { return fImportantInfo.get(); }
    // The drug module's interface and the open patient's drug lists; null
    // without the module.
    TDrugFinder* DrugFinder() const { return fDrugFinder.get(); }
    TDrugAPI* DrugModule() const { return fDrugModule.get(); }
    TDrugPauseList* DrugPauseList() const { return fDrugPauseList.get(); }
    TDrugTreatmentList* DrugOrdinationList() const { return fDrugOrdinationList.get(); }
    TDrugStopList* DrugStopList() const { return fDrugStopList.get(); }
    TEPRDrugNarrator* DrugNarrator() const { return fDrugNarrator.get(); }
    TAdverseDrugReactionList* DrugReactionList() const { return fDrugReactionList.get(); }
    TDrugPrescriptionList* DrugPrescriptionList() const { return fDrugPrescriptionList.get(); }
    TAlertModule* AlertModule() const { return fAlertModule.get(); }
    TProblemModule* ProblemModule() const { return fProblemModule.get(); }
    TfrmAlertBrowser* AlertBrowser() const { return frmAlertBrowser; }
    TfrmLab* LabFrame() const { return frmLab; }
    TfrmNewDrug* NewDrugWizard() const { return frmNewDrug; }
    // With prescriptions: the details dialog and the queue frame (cvPrescribe).
    TfrmRxDetails* RxDetails() const { return frmRxDetails; }
    TfrmPrescriptions* Prescriptions() const { return frmPrescriptions; }
    // The reaction list frame and the reaction wizard; null without
    // adverse drug reactions.
    TfrmAdverseDrugReactionList* DrugReactionFrame() const { return frmAdverseDrugReactionList; }
    TfrmAddAdverseDrugReaction* DrugReactionWizard() const { return frmAddAdverseDrugReaction; }
    TfrmDrug* DrugFrame() const { return frmDrug; }
    // The lab module's objects; null without the module.
    TLabModule* LabModule() const { return fLabModule.get(); }
    TLabRecordReaders* LabRecordReaders() const { return fLabRecordReaders.get(); }
    TWinmed3Pasienter* GpPatientList() const { return fWinmed3Pasienter.get(); }
    // The form being edited ("Form") and the form the summary reads, each
    // over its own expression parser.
    TCRFForm* InputForm() const { return fCrfInputForm.get(); }
    // The RTF form narrator of reports, and the plain-text item narrator
    // that gives every form item its Text.
    TCRFFormNarrator* ReportNarrator() const { return fCrfReportNarrator.get(); }
    TCRFItemNarrator* ItemNarrator() const { return fCrfItemNarrator.get(); }
    TExpressionParser* InputFormExpressionParser() const { return fCrfInputFormExpressionParser.get(); }
    TCRFForm* SummaryForm() const { return fCrfSummaryForm.get(); }
    TExpressionParser* SummaryFormExpressionParser() const { return fCrfSummaryFormExpressionParser.get(); }
    // The loaders that fill the input form and the summary form with a
    // stored definition.
    TCRFFormLoader* InputFormLoader() const { return fCrfInputFormFormLoader.get(); }
    TCRFFormLoader* SummaryFormLoader() const { return fCrfSummaryFormLoader.get(); }
    // The macro objects "ITEM" (the newest stored value of a study item)
    // and "Summary" (the newest stored form of a name, narrated).
    TCRFReportItemData* ItemData() const { return fCrfItemData.get(); }
    TCRFFormSummary* FormSummary() const { return fCrfSummaryGenerator.get(); }
    TPatientList* FindList() const { return fFindList.get(); }
    // With HTML reports: the overview's engine over the overview's page
    // producer, and the chronology's page producer, whose tags the same
    // engine answers.
    TVmrPageProducer* HtmlOverviewProducer() const { return fHtmlOverviewProducer.get(); }
    TPageProducer* HtmlChronologyProducer() const { return fHtmlChronologyProducer.get(); }
    // With the print handler: prints ".pdf" and report files through
    // PrintFile; published as "PrintHandler".
    TPrintHandler* PrintHandler() const { return fPrintHandler.get(); }
    // Always: the generic form printer (any filled form printed through
    // "Reports/FormTemplate.qrt" beside the program) and the report it
    // drives, which the report engine previews.
    IPrintFormGeneric* FormPrinter() const;
    TReportDocument* FormReport() const { return fFormReport; }
    // With reports: the report engine (coPrintReports) and the report
    // folder frame (cvReports).
    TfrmFastReport* FastReports() const { return frmFastReports; }
    TfrmReportTree* ReportTree() const { return frmReportTree; }
    // The form input frame (cvCRF); null before the first showing.
    TfrmCrfInput* CrfInput() const { return frmCrfInput; }
    TfrmExport* NoteExport() const { return frmExport; }
    TNoteWiring* Notes() const { return fNotes.get(); }

    // IStudyObserver
    QString GetNamePath() const override { return QStringLiteral("TfrmMainQuenlar"); }
    void AfterStudyChange(IStudyId* Sender) override;
    // IAfterPersonChange: the caption "<title> | PID=<id>" while a person
    // is open, the title alone otherwise.
    void AfterPersonOpen(IPersonId* APerson) override;
    // IPrintHandler: a ".pdf" file opens in the system's viewer (true when
    // it opened); a report file (ReportFileExtension) runs through the
    // report engine of the module catalog (raises when there is none or it
    // has no such report); anything else is false.
    bool PrintFile(const QString& AFileName) override;
    // ITextProcessor: the macros of the text expanded through the macro
    // mediator.
    QString ProcessText(const QString& AText) override;
    // IBrowser: web pages, mail addresses and existing local files that are
    // not programs go to the system's handler; anything else is refused
    // with a log line (see TryMakeBrowserUrl).
    int OpenUrl(const QString& AText) override;
    // The open patient's age in years of 365.25 days on the input form's
    // event; against now while no input form exists or it shows no stored
    // form; 0 without an open patient.
    double AgeOnForm() const;

Q_SIGNALS:
    // The first showing has run its stages (successfully or onto the failure screen).
    void StartupFinished();
    // The shutdown stages have run (emitted from the destructor).
    void ShutdownCompleted(const QStringList& AStages);

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    explicit TfrmMainQuenlar(TEnvironment AEnvironment);
    void AfterConstruction();
    void BeforeDestruction();

    void CreateBusinessObjects();
    void DestroyBusinessObjects();
    void PrepareConnection();
    void FormShow();
    void CreateGuiModules();
    // Places a module frame by its viewer class (none: not placed) and wires
    // it by the interfaces it answers; AName publishes it in the object tree.
    void PrepareGuiModule(QWidget* AFrame, TEprViewerClass AViewer, const QString& AName = QString());
    // One module's step of CreateBusinessObjects: when it raises, the module
    // is skipped (TModuleGuard) and AUndo frees what it made.
    bool RunModuleStep(const QString& AModule, const std::function<void()>& ARun,
                       const std::function<void()>& AUndo);
    // One module's step of CreateGuiModules: when it raises, the module is
    // skipped, AUndo clears the step's fields, the frames and dialogs the
    // step added to the container are freed and the sites of AViewers given
    // back to the layout (their tabs hidden).
    bool RunGuiModuleStep(const QString& AModule, const QList<TEprViewerClass>& AViewers,
                          const std::function<void()>& ARun, const std::function<void()>& AUndo);
    // Takes a frame or dialog of the container out of everything it was
    // registered with: the login, study and open-case observers, the
    // logged-in user's listeners, the style's clients, the commands and the
    // object tree.
    void ForgetGuiComponent(QObject* AComponent);
    // How a module's wiring function adds its frames to the container and
    // places them (PrepareGuiModule).
    TGuiModuleHost GuiModuleHost();
    // The report engine of the module catalog; none without reports.
    IReportEngine* ReportEngine() const;
    void actClosePatientFrameExecute();
    void actFindPersonExecute();
    // The forms list's choice: the form (a TClinForm) published as
    // "ClinForm", or with nullptr the input and summary forms unbound and
    // "ClinForm" withdrawn; then the input frame and the layout follow.
    void FormSelected(QObject* Sender);
    void RegisterObjects();
    void RestoreGuiSettings();
    void ConnectToDatabase();
    void Disconnect();
    void SaveGuiState();
    void DestroyGuiModules();
    // Every frame and dialog field back to null (the container frees them).
    void ClearGuiModuleFields();
    void GracefulClose();
    void appEventsIdle();
    void timLoginCanceledTimer();
    void Trace(const QString& AName, bool AEnter);

    TEnvironment fEnv;
    ILog* fLog;
    bool fShutdownPerformed = false;
    bool fShowHandled = false;
    TQuenlarConfig* fQuenlarConfig = nullptr;                   // owned by this window (QObject child)
    TQuenlarStartupSequence* fQuenlarStartupSequence = nullptr; // owned by this window (QObject child)
    QString fCrfDefaultStudyName;
    std::shared_ptr<ISettings> fSettings;
    std::unique_ptr<IGuiSettings> fGuiSettings;
    // Business objects, in the order of the window's fields: members left
    // after a failed shutdown go in the reverse order, the context last.
    TOwned<TCRFSimpleContext> fCrfContext;
    std::unique_ptr<TModuleGuard> fModuleGuard; // runs the module steps; lives with the context
    std::unique_ptr<TNoteClipboard> fNoteClipboard;
    std::unique_ptr<TExpressionParser> fCrfInputFormExpressionParser;
    TOwned<TCRFForm> fCrfInputForm;
    TOwned<TCRFFormNarrator> fCrfReportNarrator;
    TOwned<TCRFItemNarrator> fCrfItemNarrator;
    TOwned<TClinFormList> fCrfClinForms;
    std::unique_ptr<TCarryForwardExceptionCatalog> fCrfCarryForward;
    TOwned<TClinData> fCrfClinData;
    TOwned<TCRFProtocol> fCrfProtocol;
    TOwned<TMetaFormList> fCrfMetaForms;
    TOwned<TCRFProtocolLoader> fCrfProtocolLoader; // after what it fills, so it goes first
    TOwned<TCRFFormLoader> fCrfInputFormFormLoader;
    TOwned<TCRFReportItemData> fCrfItemData;
    std::unique_ptr<TExpressionParser> fCrfSummaryFormExpressionParser;
    TOwned<TCRFForm> fCrfSummaryForm;
    TOwned<TCRFFormLoader> fCrfSummaryFormLoader;
    TOwned<TCRFFormSummary> fCrfSummaryGenerator;
    TOwned<TPatientList> fCaseList;
    TOwned<TImportantInfo> fImportantInfo;
    std::unique_ptr<TDrugFinder> fDrugFinder;
    std::unique_ptr<TDrugAPI> fDrugModule;
    TOwned<TDrugPauseList> fDrugPauseList;
    TOwned<TDrugTreatmentList> fDrugOrdinationList;
    TOwned<TDrugStopList> fDrugStopList;
    TDrugNarratorPtr fDrugNarrator;
    TOwned<TAdverseDrugReactionList> fDrugReactionList;
    TOwned<TDrugPrescriptionList> fDrugPrescriptionList;
    std::unique_ptr<TAlertModule> fAlertModule; // the reminder list and its text processor
    std::unique_ptr<TLabModule> fLabModule;
    std::unique_ptr<TProblemModule> fProblemModule; // problem list, narrator and reader
    std::unique_ptr<TLabRecordReaders> fLabRecordReaders; // the hospital and GP readers
    std::unique_ptr<TWinmed3Pasienter> fWinmed3Pasienter;  // the GP system's patients, when configured
    std::unique_ptr<IWindowCaptions> fPartnerWindowCaptions;
    std::unique_ptr<TPartnerIdentityParser> fPartnerSystemTitleParser;
    TOwned<TPartnerDetector> fPartnerSystemDetector;
    TOwned<TPartnerIntegrator> fPartnerSystemIntegrator;
    TOwned<TPatientList> fFindList;
    std::unique_ptr<TObjectTreeDescriber> fObjectTreeSelfDocument;
    TOwned<TCommandMediator> fCommandMediator;
    std::unique_ptr<TMacroMediator> fMacroMediator;
    std::unique_ptr<TMacroSynonyms> fMacroSynonyms;
    std::unique_ptr<TSignatureList> fUserSignatures;
    std::unique_ptr<TPublishedScreen> fScreen;
    std::unique_ptr<TPublishedApp> fApp;
    std::unique_ptr<TPublishedTime> fTime;
    TPageProducer* fHtmlPageProducer = nullptr; // owned by this window
    TOwned<TVmrPageProducer> fHtmlOverviewProducer;
    std::unique_ptr<TPageProducer> fHtmlChronologyProducer;
    std::unique_ptr<TPrintHandler> fPrintHandler;
    TReportDocument* fFormReport = nullptr; // owned by this window
    TOwned<TCRFFormPrinter> fCrfInputFormFormPrinter;
    TfrmContextLogin* frmLogin = nullptr;          // owned by this window
    std::unique_ptr<TGuiContainer> fGuiElements;   // owns the module frames and shared dialogs
    TfrmTeskPages* frmLayout = nullptr;            // the central widget; freed by DestroyGuiModules
    TfrmTeskHeader* frmHeader = nullptr;           // owned by fGuiElements
    TfrmSelect* frmSelect = nullptr;               // owned by fGuiElements; the process-wide pick list
    TfrmAddUser* frmAddUser = nullptr;             // owned by fGuiElements
    TfrmMoveStudyCase* frmMoveStudyCase = nullptr; // owned by fGuiElements; the open case's move handler
    TfrmFindPerson* frmFindPerson = nullptr;       // owned by fGuiElements; searches the find list
    TfrmUserManager* frmUserManager = nullptr;     // owned by fGuiElements
    TfrmSystemMenu* frmSystemMenu = nullptr;       // owned by fGuiElements; placed as cvMenu
    TfrmHtmlView* frmHome = nullptr;               // owned by fGuiElements; placed as cvHomepage
    TfrmVMR* frmChronology = nullptr;              // owned by fGuiElements; placed as cvChronology
    TfrmAlertBrowser* frmAlertBrowser = nullptr;   // owned by fGuiElements; placed as cvAlert
    TfrmLab* frmLab = nullptr;                     // owned by fGuiElements; placed as cvLab
    TfrmNewDrug* frmNewDrug = nullptr;             // owned by fGuiElements; the drug start wizard
    TfrmRxDetails* frmRxDetails = nullptr;         // owned by fGuiElements; the prescription dialog
    TfrmPrescriptions* frmPrescriptions = nullptr; // owned by fGuiElements; placed as cvPrescribe
    TfrmAdverseDrugReactionList* frmAdverseDrugReactionList = nullptr; // fGuiElements; cvAllergy
    TfrmAddAdverseDrugReaction* frmAddAdverseDrugReaction = nullptr;   // fGuiElements; login observer
    TfrmStopDrug* frmStopDrug = nullptr;           // owned by fGuiElements; the drug list's stop dialog
    TfrmDrug* frmDrug = nullptr;                   // owned by fGuiElements; placed as cvDrug
    TfrmNews* frmNews = nullptr;                   // owned by fGuiElements; placed as cvNews
    TfrmFastReport* frmFastReports = nullptr;      // owned by fGuiElements; coPrintReports
    TfrmReportTree* frmReportTree = nullptr;       // owned by fGuiElements; placed as cvReports
    TfrmCrfInput* frmCrfInput = nullptr;           // owned by fGuiElements; placed as cvCRF
    TfrmExport* frmExport = nullptr;               // owned by fGuiElements; placed as cvExport
    std::unique_ptr<TNoteWiring> fNotes;           // the note engine of frmCrfInput over frmExport
    TfrmEvents* frmEvents = nullptr;               // owned by fGuiElements; placed as cvEvent
    TfrmProblem* frmProblem = nullptr;             // owned by fGuiElements; placed as cvProblem
    TfrmQaSkorm* frmQaSkorm = nullptr;             // owned by fGuiElements; placed as cvQA
    TfrmMsgRecipient* frmMsgRecipient = nullptr;   // owned by fGuiElements; the input frame's recipients
    QAction* actClosePatientFrame = nullptr;       // owned by this window
    QAction* actFindPerson = nullptr;              // owned by this window
    QTimer* timLoginCanceled = nullptr;            // owned by this window
    QStringList fStageLog;

    // The form input frame and the add-form dialog, owned by fGuiElements;
    // null while they are not built.
    IEprInputFrame* FInputFrame = nullptr;
    ICRFFormSelector* FFormSelector = nullptr;
};
