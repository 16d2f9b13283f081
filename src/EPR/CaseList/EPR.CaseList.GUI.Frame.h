#pragma once
// The case list frame: the study's cases as a filterable list from which the
// user opens a patient, a tab of the study's populations (named case-list
// queries) that switch the list, and the history of the persons the user
// worked with lately. It also changes the group and status of a case, edits
// person data, finds and adds persons and prints the list.
//
// The patient list is a QListView over TCaseListModel: no widget item per
// case, each case's text read once until the case changes, rows of one
// height, so that typing in the filter stays quick on a very long list.
//
// The main window creates one frame and frees it through the GUI container
// (IGuiTeardown); it registers itself in the module catalog as cvCaseList.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "EPR/GUI/Quenlar.GuiContainer.h"
#include "LIB/GUI/Ovrane.VclUtil.Settings.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

class IActiveStudyCase;
class ICRFActiveUser;
class ICRFStudyCase;
class ILog;
class IPersonEditor;
class ISQL;
class QAbstractItemView;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class TCaseListModel;
class TCustomListControlPainter;
class TLinkLabelHandler;
class TPatientList;
class TPopulationData;
class TPopulationList;
class TReportTree;
class TStudyCase;

// Called with the case of a single click in the patient list.
using TOnClickPatient = std::function<void(QObject* Sender, ICRFStudyCase* ACase)>;

class TfrmCaseList : public QWidget,
                     public IGuiSaveRestoreSettings,
                     public IStudyObserver,
                     public IEprPatientList,
                     public IListener,
                     public IAfterPersonChange,
                     public IGuiTeardown
{
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QString FilterText READ FilterText)
    Q_PROPERTY(QString InfoCaption READ InfoCaption)
    Q_PROPERTY(QString QueryText READ QueryText)
    Q_PROPERTY(QString ProcName READ QueryText)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Rows READ Rows)
    Q_PROPERTY(bool ShowGroupPanel READ ShowGroupPanel WRITE SetShowGroupPanel)

public:
    TfrmCaseList(QWidget* AOwner, TPatientList* ACaseList, ICRFActiveUser* AUser,
                 IActiveStudyCase* AStudyCase, ISQL* ADatabase, IEprFindPatient* APatientFinder,
                 IPersonEditor* APersonEditor, ILog* ALog);
    ~TfrmCaseList() override;

    // Detaches from the case list and the painter, frees the population tree
    // and saves the splitter when settings were kept. Runs once (the
    // destructor runs it when the container did not).
    void BeforeDestruction() override;

    // Published values.
    // The cases in the case list.
    int Count() const;
    // The filter edit's text, lower-cased and trimmed.
    QString FilterText() const;
    // The current population's info caption; "Status" without one.
    QString InfoCaption() const;
    // "EXEC " and the current population's query, or the default query.
    QString QueryText() const;
    // The current population's caption, else "Aktive pasienter".
    QString Title() const;
    // The lines the list shows, in its order and through its filter, as a
    // JSON array of [name, born, group, status or the population's info]:
    // what "Skriv ut listen" prints.
    QString Rows() const;
    bool ShowGroupPanel() const;
    void SetShowGroupPanel(bool AValue);

    TOnClickPatient OnClickPatient;
    // Leaves no line of the patient list selected.
    void DeselectPatient();

    // IGuiModule
    void UpdateStyle(IGuiStyle* AStyle) override;
    bool Usable() override { return FUsable; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Aktive pasienter"); }
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    // IEprPatientFrame: the case list, then the history.
    void ReloadData() override;
    void FocusHere() override;
    // IEprPatientList
    void SetGroup(ICRFStudyCase* AStudyCase) override;
    void SetStatus(ICRFStudyCase* AStudyCase) override;
    void EditPerson(IPersonReadOnly* APerson) override;
    // IGuiSaveRestoreSettings: the splitter between list and history.
    void RestoreState(IGuiSettings* AGuiSettings) override;
    void SaveState(IGuiSettings* AGuiSettings) override;
    // IStudyObserver
    QString GetNamePath() const override { return QStringLiteral("TfrmCaseList"); }
    void AfterStudyChange(IStudyId* Sender) override;
    // IListener: the case list changed; its lines are read again.
    void AfterUpdate(QObject* Sender) override;
    // IAfterPersonChange
    void AfterPersonOpen(IPersonId* APatient) override;

    // Runs the list query of the current population (or the default list)
    // and keeps the selected person selected; only while usable.
    void RefreshCaseList();
    // Shows the cases that match the filter and updates the count label.
    void RefreshDisplay();
    // Reads the user's history; a failure makes the frame unusable. The
    // history pane shows exactly while the frame is usable.
    void RefreshHistory();

    // The action handlers. Those that need a selected line raise
    // EInvalidOperation "Du har ikke valgt noen person.  Operasjonen er
    // avbrutt." without one.
    // Opens the selected person of lbActivity when ASender is it, else of
    // lbPatients.
    void actSelectPatientExecute(QObject* ASender);
    void actShowAllCasesExecute();
    void actChangeGroupExecute();
    void actChangeStatusExecute();
    void actEditPersonExecute();
    void actNewPersonExecute();
    void actFindPersonExecute();
    void actPrintListExecute();
    void actSelectMyGroupExecute();
    void actSetDefaultCaseListExecute();
    void actPrintCustomCaseListExecute();
    // A double-click in the population tree.
    void PopulationRequested();
    // A click on "Bare min egen gruppe".
    void chkMyGroupClick();
    // Shows the population menu's items for a selected population only, with
    // its caption in them.
    void PreparePopulationMenu();

    // The population whose list is shown; nullptr for the default list.
    TPopulationData* CurrentReport() const { return FCurrentReport; }
    // The case of the selected line of the patient list, or nullptr.
    TStudyCase* SelectedCase() const;
    TReportTree* ReportTree() const { return FReportTree; }
    TCaseListModel* PatientModel() const { return FModel; }

    // The components.
    QWidget* panSelect;
    QLabel* hdrPatients;
    QLabel* lblCount;
    QSplitter* splPatientsAndHistory;
    QTabWidget* pgSelection;
    QWidget* tbsIndividuals;
    QWidget* tbsPopulation;
    QLabel* hdrListName;
    QLabel* lblSelectHint;
    QWidget* panGroup;
    QPushButton* btnSelectMyGroup;
    QCheckBox* chkMyGroup;
    QListView* lbPatients;
    QWidget* panFilter;
    QPushButton* btnShowAll;
    QLabel* lblFilter;
    QLineEdit* edtPatFilter;
    QLabel* lblPopulationHint;
    QLabel* lblOrderPopulations;
    QLabel* hdrPopulations;
    QWidget* panHistory;
    QWidget* panHistoryHeader;
    QLabel* hdrHistory;
    QListWidget* lbActivity;
    QMenu* mnuPatList;
    QMenu* mnuPopulations;

    QAction* actShowAllCases;
    QAction* actRefreshData;
    QAction* actSelectNow;
    QAction* actChangeGroup;
    QAction* actChangeStatus;
    QAction* actNewPerson;
    QAction* actFindPerson;
    QAction* actEditPerson;
    QAction* actPrintList;
    QAction* actSelectMyGroup;
    QAction* actSetDefaultCaseList;
    QAction* actPrintCustomCaseList;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void BuildComponents();
    void BuildActions();
    // The selected case or EInvalidOperation.
    TStudyCase* RequireSelectedCase() const;
    // Asks for a new group or status of the case and sets it; -1 is no
    // choice; a failure is shown with AFailure.
    void ChangeCase(ICRFStudyCase* AStudyCase, int (ICRFStudyCase::*ASelect)(),
                    void (ICRFStudyCase::*ASet)(int), const QString& AFailure);
    // Shows AText and the exception's message at warning level.
    void ShowWarning(const QString& AText, const std::exception& E);
    // Replaces the line of the case by its current text.
    void RewriteLine(ICRFStudyCase* AStudyCase);
    void UpdateCountLabel(int AShown);
    int StudyId() const;
    // The selected population of the tree, or nullptr.
    TPopulationData* SelectedPopulation() const;

    ILog* FLog;
    IPersonEditor* FPersonEditor;
    IEprFindPatient* FPatientFinder;
    ISQL* FDatabase;
    IActiveStudyCase* FStudyCase;
    ICRFActiveUser* FUser;
    TPatientList* FCaseList;
    IStudyId* FStudyId = nullptr;
    std::unique_ptr<TPopulationList> fPopulations;
    TReportTree* FReportTree = nullptr;
    TPopulationData* FCurrentReport = nullptr;
    QString FDefaultQuery;
    QString FCachedFilterText;
    bool FUsable = false;
    IGuiSettings* FGuiSettings = nullptr;
    TCustomListControlPainter* fListBoxController = nullptr;
    TLinkLabelHandler* fLinkLabel = nullptr;
    TCaseListModel* FModel = nullptr;
    bool FTornDown = false;
};
