#pragma once
// TfrmEvents ("Skjemaer"): the open patient's filled-in forms, one row per
// form at its event, in the list view over the patient's form list. Picking
// a row tells the main window (OnFormSelected), which shows the form in the
// form input frame. The frame adds forms (the add-form dialog, or one of the
// user's favourites), archives, moves, deletes and undeletes them; the tabs
// narrow the list to the user's profession, the user's own forms or the
// unsigned ones, and the filter to forms whose text holds the typed words.
//
// It answers the link commands "SelectForm" (ClinFormId=<id>) and "AddForm"
// (FormName=<name>) so that generated pages can open or create forms, and
// registers itself in the module catalog as cvEvent. The server's refusals
// are told by the form list; the selection then stays as it was.

#include "EPR/GUI/EPR.GUI.Interfaces.InputFrame.h"
#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "EPR/GUI/Quenlar.GuiContainer.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Interfaces.ObjectContext.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QWidget>
#include <functional>

class IActiveStudyCase;
class IClinData;
class ICRFActiveUser;
class ICRFClinForm;
class ICRFClinFormList;
class ICRFMetaFormList;
class IDateTimeSelector;
class ILog;
class IStudyContext;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabBar;
class QToolBar;
class QToolButton;
class TObjectListView;

class TfrmEvents : public QWidget,
                   public IEnumerator,
                   public ICommandTarget,
                   public ICommandHandler,
                   public IEprEventList,
                   public IEprPatientFrame,
                   public IAfterPersonChange,
                   public IObjectContextActions,
                   public IObjectContext,
                   public IListener,
                   public IGuiTeardown
{
    Q_OBJECT
    Q_PROPERTY(int SelectedItemIndex READ SelectedItemIndex WRITE SetSelectedItemIndex)

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    // The form list is required; the date picker (AFormMover), the clinical
    // data, the input frame and the form selector may be null.
    TfrmEvents(QWidget* AOwner, IStudyContext* AStudyContext, IActiveStudyCase* AStudyCase,
               ICRFActiveUser* AMyUser, ICRFMetaFormList* AMetaForms, ICRFFormSelector* AFormSelector,
               IDateTimeSelector* AFormMover, IClinData* ADataset, IEprInputFrame* AInputFrame,
               ICRFClinFormList* AClinForms, ILog* ALog);
    ~TfrmEvents() override;

    // IGuiTeardown: unbinds the list view from the form list. Runs once.
    void BeforeDestruction() override;

    // Told with the selected clinical form (a TClinForm), or with nullptr
    // when nothing is selected.
    TNotifyEvent OnFormSelected;
    // Never assigned in this program: the download action stays hidden.
    TNotifyEvent OnDownloadRequested;

    // The list view's current row; values outside the shown rows are
    // ignored.
    int SelectedItemIndex() const;
    void SetSelectedItemIndex(int AValue);

    // IEnumerator, IEprEventList, IObjectContext
    QObject* GetCurrent() override;
    bool AnythingSelected() override;
    bool MoveNext() override;
    void Reset() override;

    // The first shown row of that ClinFormId is selected and OnEventClick
    // runs; false when no shown row has it.
    bool SelectClinFormByClinFormId(int AClinFormId);
    // The form of that definition at that event is selected (the view tells
    // OnEventClick); false when the list has none or it is not shown.
    bool SelectClinFormByEventAndMetaFormId(int AEventId, int AMetaFormId);
    // False past the shown rows; else the row becomes current, and
    // OnEventClick runs when that changed the row.
    bool SelectClinFormByRowIndex(int ARowIndex);

    // ICommandTarget, ICommandHandler: "AddForm" and "SelectForm" (the
    // command's letter case ignored). "SelectForm" with a ClinFormId that
    // is no whole number is false; "AddForm" adds only what "Nytt" would
    // and is always false.
    void RegisterCommands(ICommandMediator* ACommandMediator) override;
    bool ExecuteCmd(const QString& ACommandText, const QStringList& AParams) override;

    // IGuiModule, IEprPatientFrame
    void UpdateStyle(IGuiStyle* AStyle) override;
    bool Usable() override { return FUsable; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Hendelsesliste"); }
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    // Raises EAssertionFailed: the list follows its form list by itself.
    void ReloadData() override;
    void FocusHere() override;

    // IAfterPersonChange: the second tab reads the user's profession, the
    // filter is cleared, the view rebuilt and its first row made current.
    void AfterPersonOpen(IPersonId* APatient) override;

    // IListener: the form list changed; the input frame is told when the
    // current row now holds another form.
    void AfterUpdate(QObject* ASender) override;

    // IObjectContextActions and the other action handlers.
    void actAddObjectExecute() override;
    void actEditObjectExecute() override;
    void actDeleteObjectExecute() override;
    void actMyFavoritesExecute();
    void actUndeleteFormExecute();
    void actArchiveFormExecute();
    void actDownloadFormExecute();

    // Whether a form of that definition may be added: not for a definition
    // the catalogue does not know or an obsolete one; always for a
    // repeatable one; otherwise only while no listed form has its name
    // (then the warning "Skjemaet finnes på listen og kan ikke legges til
    // på nytt").
    bool MayAddForm(int AMetaFormId);
    // The selection changed (the list view's OnSelect).
    void OnEventClick(QObject* Sender);
    // Rebuilds the shown rows from the check boxes, the filter and the tab,
    // then the count.
    void RefreshView();
    // "n = %d" or "n = %d av %d" on an orange header, the hint when nothing
    // is shown, and the actions that need an open case.
    void UpdateCount();
    // Enabled and visible states of the actions for the selection.
    void UpdateActions();
    // The tab filter: whether the form is shown under the current tab.
    bool TabFilter(QObject* AObject) const;

    TObjectListView* ListView() const { return FListView; }

    // The components.
    QToolBar* tbrVisits = nullptr;
    QToolButton* btnAddForm = nullptr;
    QToolButton* btnMyFavorites = nullptr;
    QToolButton* btnArchive = nullptr;
    QAction* div1 = nullptr;
    QToolButton* btnMoveForm = nullptr;
    QAction* div2 = nullptr;
    QToolButton* btnDownloadForm = nullptr;
    QWidget* panClinForms = nullptr;
    QLabel* lblHeader = nullptr;
    QLabel* lblCount = nullptr;
    QWidget* panChecks = nullptr;
    QCheckBox* cbShowArchivedForms = nullptr;
    QCheckBox* cbSimple = nullptr;
    QWidget* panFilter = nullptr;
    QLabel* lblSearch = nullptr;
    QLineEdit* edtFilter = nullptr;
    QWidget* panListView = nullptr;
    QLabel* lblInfo = nullptr;
    QWidget* panMessages = nullptr;
    QLabel* lblUnreadMessages = nullptr;
    QTabBar* tabFilter = nullptr;
    QLabel* lblInfoText = nullptr;
    QMenu* mnuForms = nullptr;
    QAction* mnuArchiveForm = nullptr;

    QAction* actAddObject = nullptr;
    QAction* actDownloadForm = nullptr;
    QAction* actDeleteObject = nullptr;
    QAction* actEditObject = nullptr;
    QAction* actMyFavorites = nullptr;
    QAction* actUndeleteForm = nullptr;
    QAction* actArchiveForm = nullptr;

private:
    void BuildComponents();
    void BuildActions();
    // Adds the clinical form of that definition at that time and selects it.
    void AddAndSelect(int AMetaFormId, TDateTime AEventTime);
    // The selected clinical form, or nullptr.
    ICRFClinForm* SelectedClinForm();
    bool CaseValid() const;
    // Makes the row current and runs OnEventClick once for it.
    void SelectRowAndNotify(int ARow);
    // Runs OnEventClick when the current row holds another form (or none)
    // than the one last told, as painting the list would; nothing while a
    // change of the form list runs.
    void SyncSelection();

    IStudyContext* FStudyContext;
    IActiveStudyCase* FStudyCase;
    ICRFActiveUser* FUser;
    ICRFMetaFormList* fMetaFormList;
    ICRFFormSelector* FFormSelector;
    IDateTimeSelector* FFormMover;
    IClinData* fClinDataset;
    IEprInputFrame* fInputFrame;
    ICRFClinFormList* fClinFormList;
    ILog* fLog;
    TObjectListView* FListView = nullptr; // a child of panListView
    IGuiStyle* FColorScheme = nullptr;
    bool FUsable = false;
    bool FTornDown = false;
    // While a change of the form list runs, the view's selection notices
    // are ignored, so that the input frame is told once, of the row chosen
    // afterwards.
    int FHoldSelection = 0;
    // The form last told through OnEventClick; its id as well, since a
    // reloaded list may place a new form at a freed form's address.
    QObject* FNotifiedObject = nullptr;
    int FNotifiedClinFormId = 0;
};
