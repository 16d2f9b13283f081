#pragma once
// TfrmDrug ("Legemidler"): the open patient's drug treatments, one row per
// treatment of the treatment list ("DrugOrdinations"), and every action a
// user takes on them: start (through the start wizard, or from a
// favourite), change dosing or strength, pause, restart, stop (through the
// stop dialog), sign, delete, add to favourites, prescribe (through the
// prescription queue), print the drug card, register a reaction, look the
// drug up in the drug reference and copy the list to the note clipboard.
//
// The frame holds no treatment data: every change is one call of
// IDrugModule inside an edit bracket of the open case, followed by a
// reload of the list from the database. A failing change closes the
// bracket and shows the database's message as a warning; no exception
// leaves an action. The frame registers itself as cvDrug in the module
// catalog and never owns its collaborators.

#include "EPR/Drug/GUI/EPR.Drug.GUI.Interfaces.h"
#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "EPR/GUI/Quenlar.GuiContainer.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QHash>
#include <QUrl>
#include <QWidget>
#include <functional>

class IActiveStudyCase;
class IBrowser;
class IContextParameters;
class ICRFActiveUser;
class IDrugFinder;
class IDrugModule;
class IEPRDrugNarrator;
class ILog;
class INoteClipboard;
class ISQL;
class IStatus;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class TDrugTreatment;
class TDrugTreatmentList;
class TfrmStopDrug;
class TObjectListView;

class TfrmDrug : public QWidget,
                 public IEprPatientFrame,
                 public IEprPanoramaClientFrame,
                 public ILoginObserver,
                 public IListener,
                 public IGuiTeardown
{
    Q_OBJECT

public:
    // The search page of the outside drug reference; "%s" takes the drug
    // name.
    static const QString DefaultDrugLookupUrl;

    // The treatment list is required. The prescription queue, the wide-view
    // manager, the browser, the settings, the start wizard and the stop
    // dialog may be null: the actions that need them are then disabled or
    // do nothing. AStatus is not kept.
    TfrmDrug(QWidget* AOwner, ICRFActiveUser* AUser, IActiveStudyCase* AStudyCase, IDrugModule* ADrugModule,
             IDrugFinder* ADrugFinder, TDrugTreatmentList* ADrugList, IDrugTreatments* APrescriptions,
             IEprPanoramaManager* APanorama, IBrowser* ABrowser, IStatus* AStatus,
             IEPRDrugNarrator* AEPRDrugNarrator, INoteClipboard* ANoteClipboard, ISQL* ADatabase,
             IContextParameters* ASettings, ILog* ALog, IDrugStartWizard* AStartWizard,
             TfrmStopDrug* AStopDialog);
    ~TfrmDrug() override;

    // IGuiTeardown: detaches from the treatment list and unbinds the list
    // view. Runs once.
    void BeforeDestruction() override;

    // Called with the selected treatment by "Registrer bivirkning".
    TDrugTreatmentNotifyEvent OnAddAdverseDrugReaction;

    // The address of the drug reference for a drug name: the name
    // percent-encoded into the format's one "%s". Only https addresses (and
    // http to this computer) are made; otherwise false with the reason.
    static bool TryMakeDrugLookupUrl(const QString& AFormat, const QString& ADrugName, QUrl& AUrl,
                                     QString& AReason);
    QString DrugLookupUrl() const { return FDrugLookupUrl; }

    // IGuiModule, IEprPatientFrame
    void UpdateStyle(IGuiStyle* AStyle) override;
    bool Usable() override { return FUsable; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override;
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    void ReloadData() override { ReloadData(this); }
    void FocusHere() override;
    // Reads the treatments again and selects the one selected before: by
    // its id, or when that is gone by its ATC code.
    void ReloadData(QObject* Sender);

    // IEprPanoramaClientFrame
    quint8 GetPanoramaKind() override { return 0; }
    QString GetShowAllCaption() override;
    QString GetHeaderCaption() override;

    // ILoginObserver: passes the login on to the start wizard.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override;

    // IListener: the treatment list finished an update batch.
    void AfterUpdate(QObject* Sender) override;

    // The action handlers.
    void actNewDrugExecute();
    void actAddFavoriteExecute();
    void actCreateTemplateExecute();
    void actChangeDosingExecute();
    void actNewStrengthExecute();
    void actPauseExecute();
    void actRestartExecute();
    void actStopExecute();
    void actSignDrugExecute();
    void actDeleteDrugExecute();
    void actPrescribeExecute();
    void actPrintExecute();
    void actPrintHistoricExecute();
    void actAddADRExecute();
    void actInfoButtonExecute();
    void actCopyDrugListExecute();

    // Enabled, visible, caption and hint of the actions for the selection.
    void UpdateActions();
    // Rebuilds the rows from the check boxes and the filter, then the
    // unsigned panel, the header and the actions.
    void RefreshDisplay();
    void edtFilterChange();
    void cbShowAllClicked();

    // Selects the first shown row of that treatment; nothing when none.
    void SelectByTreatId(int ATreatId);
    // The treatment of the current row, or null.
    TDrugTreatment* SelectedTreatment() const;
    // Shown rows whose treatment is not signed.
    int UnsignedTreatments() const { return FUnsignedTreatment; }
    TObjectListView* ListView() const { return FListView; }

    // The components.
    QWidget* panTitle = nullptr;
    QLabel* hdrBlue = nullptr;
    QLabel* lblCount = nullptr;
    QToolBar* tbrDrug = nullptr;
    QToolButton* btnNewDrug = nullptr;
    QToolButton* btnAddFavorite = nullptr;
    QToolButton* btnPrescribe = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnCopyDrugList = nullptr;
    QToolButton* btnStop = nullptr;
    QToolButton* btnDeleteDrug = nullptr;
    QWidget* panChecks = nullptr;
    QCheckBox* cbShowAll = nullptr;
    QCheckBox* cbSimple = nullptr;
    QWidget* panFilter = nullptr;
    QLabel* lblFilter = nullptr;
    QLineEdit* edtFilter = nullptr;
    QWidget* panUnsignedDrugs = nullptr;
    QLabel* lblUnsigned = nullptr;
    QWidget* panInfoBottom = nullptr;
    QLabel* lblInfoBottom = nullptr;
    QMenu* mnuDrugActions = nullptr;
    QMenu* mnuDrugLists = nullptr;

    QAction* actNewDrug = nullptr;
    QAction* actAddFavorite = nullptr;
    QAction* actCreateTemplate = nullptr;
    QAction* actChangeDosing = nullptr;
    QAction* actNewStrength = nullptr;
    QAction* actPause = nullptr;
    QAction* actRestart = nullptr;
    QAction* actStop = nullptr;
    QAction* actSignDrug = nullptr;
    QAction* actDeleteDrug = nullptr;
    QAction* actPrescribe = nullptr;
    QAction* actPrint = nullptr;
    QAction* actPrintHistoric = nullptr;
    QAction* actAddADR = nullptr;
    QAction* actInfoButton = nullptr;
    QAction* actCopyDrugList = nullptr;
    QAction* actUpdate = nullptr;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void BuildActions();
    // One row of check boxes, or two in a narrow pane.
    void ArrangeChecks();
    void BuildComponents();
    // Runs ABody; a failure is shown with its message at warning level (a
    // cancel silently), so that nothing leaves the action.
    void Guarded(const char* AAction, const std::function<void()>& ABody);
    // Runs ABody between BeginEdit and EndEdit of the open case; EndEdit
    // also when ABody fails.
    void InEditBracket(const std::function<void()>& ABody);
    // The selection guard: false (and the message shown) when nothing is
    // selected.
    bool CheckSelected();
    // The permission check: false (and the reason shown) when the user may
    // not change the drug list.
    bool CheckPermission();
    // The wizard's person must be the list's.
    void AssertWizardPerson();
    void CountUnsigned();
    void PrintReport(const QString& AReportName);

    IDrugModule* FDrugModule;
    IDrugFinder* FDrugFinder;
    TDrugTreatmentList* FDrugList;
    IDrugTreatments* fPrescriptionList;
    IEPRDrugNarrator* FEPRDrugNarrator;
    INoteClipboard* FNoteClipboard;
    IActiveStudyCase* FStudyCase;
    ICRFActiveUser* FUser;
    ISQL* FDatabase;
    IBrowser* FBrowser;
    IEprPanoramaManager* FPanorama;
    ILog* FLog;
    IDrugStartWizard* FStartWizard;
    TfrmStopDrug* FStopDialog;

    QString FDrugLookupUrl;
    bool FUsable = false;
    bool FTornDown = false;
    int FUnsignedTreatment = 0;
    int FCheckRowHeight = 0;
    TObjectListView* FListView = nullptr;
    IGuiStyle* FColorScheme = nullptr;
    // The form's captions, shown again while nothing is selected.
    QHash<QAction*, QString> FBaseCaptions;
};
