#pragma once
// TfrmProblem ("Diagnosemodul"): the open patient's problem list on the
// patient page. The first tab lists the problems (current ones, or all with
// "Vis tidligere sykdommer"), the second the diagnosis suggestions when
// there are any. A problem is added through the search dialog, or from the
// user's most used codes; its type, debut and summary are edited in a
// detail editor slid over the list; it is deleted without asking. The code
// list searched is the user's own and is changed by clicking its name.
//
// It answers the link command "AddDx" (ListId=<id>, DxCode=<code>), which
// opens the search dialog on that code, and registers itself in the module
// catalog as cvProblem. Changes go through the problem list, one stored
// procedure each, inside an edit bracket of the open case.

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "EPR/GUI/Quenlar.GuiContainer.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Interfaces.ObjectContext.h"

#include <QWidget>

class IActiveStudyCase;
class ILog;
class IProblemExpert;
class ISQL;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class TClinProblem;
class TClinProblemList;
class TObjectListView;
class TSlider;
class TfrmAddProblem;
class TfrmProblemDetail;

class TfrmProblem : public QWidget,
                    public IEprPatientFrame,
                    public IEprPanoramaClientFrame,
                    public ICommandHandler,
                    public ICommandTarget,
                    public ILoginObserver,
                    public IObjectContext,
                    public IObjectContextActions,
                    public IListener,
                    public IGuiTeardown
{
    Q_OBJECT
    Q_PROPERTY(int ListId READ ListId WRITE SetListId)

public:
    // The problem list is required; the expert and the panorama manager may
    // be null.
    TfrmProblem(QWidget* AOwner, IActiveStudyCase* AStudyCase, TClinProblemList* AProblemList,
                IProblemExpert* AProblemExpert, IEprPanoramaManager* APanorama, ISQL* ASQL, ILog* ALog);
    ~TfrmProblem() override;

    // IGuiTeardown: lets go of the problem list and the style. Runs once.
    void BeforeDestruction() override;

    int ListId() const { return FListId; }
    // Shows the list's name in lblList, "ListId = %d" as its hint.
    void SetListId(int AValue);
    QString ListName() const { return FListName; }

    // IGuiModule, IEprPatientFrame
    bool Usable() override { return fUsable; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Diagnosemodul"); }
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    void FocusHere() override;
    // Raises "%s.ReloadData: Deprecated": the frame follows its list.
    void ReloadData() override;
    void UpdateStyle(IGuiStyle* AStyle) override;

    // IEprPanoramaClientFrame
    quint8 GetPanoramaKind() override { return 1; }
    QString GetShowAllCaption() override;
    QString GetHeaderCaption() override;

    // ICommandTarget, ICommandHandler: "AddDx" with "ListId" and "DxCode"
    // opens the search dialog on that code and adds the chosen hit; true.
    void RegisterCommands(ICommandMediator* ACommandMediator) override;
    bool ExecuteCmd(const QString& ACommandText, const QStringList& AParams) override;

    // ILoginObserver: the dialog, the problem types and the user's code list
    // ("EXEC dbo.GetMyProblemList", "ICD-10" and list 4 when that fails).
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override { return QStringLiteral("TfrmProblem"); }
    QString GetDisplayName() const override { return QStringLiteral("Diagnosemodul"); }

    // IObjectContext: the selected problem.
    QObject* GetCurrent() override;
    bool AnythingSelected() override;

    // IObjectContextActions and the other actions.
    void actAddObjectExecute() override;
    void actEditObjectExecute() override;
    void actDeleteObjectExecute() override;
    void actAddFavoriteExecute();
    void actAddSuggestionExecute();
    void actRefreshDisplayExecute();
    void cbShowAllClick();
    // Changes the user's code list through the pick list.
    void lblListClick();
    void UpdateActions();

    // IListener: the problem list changed.
    void AfterUpdate(QObject* ASender) override;

    // The search dialog, then the chosen hit added to the list.
    void AddProblem();

    TObjectListView* ProblemView() const { return fProblemView; }
    TObjectListView* SuggestionView() const { return fSuggestionView; }
    TfrmAddProblem* AddProblemForm() const { return fAddProblemForm; }
    TfrmProblemDetail* DetailView() const { return FDetailView; }
    TSlider* Slider() const { return FSlider; }
    int SelectProblemId() const { return FSelectProblemId; }

    // The components.
    QWidget* panTitle = nullptr;
    QLabel* lblProbHeader = nullptr;
    QLabel* lblList = nullptr;
    QTabWidget* pgProblems = nullptr;
    QWidget* tbsDiagnoses = nullptr;
    QWidget* tbsSuggestions = nullptr;
    QWidget* panHintSuggestions = nullptr;
    QLabel* lblSuggestionsPresent = nullptr;
    QWidget* panDblClickInfo = nullptr;
    QLabel* lblInfo = nullptr;
    QWidget* panListView = nullptr;
    QWidget* panChecks = nullptr;
    QCheckBox* cbShowAll = nullptr;
    QCheckBox* cbSimple = nullptr;
    QToolBar* tbrProblem = nullptr;
    QLabel* lblInfoSuggest = nullptr;
    QMenu* mnuProblemActions = nullptr;
    QMenu* mnuSuggestionActions = nullptr;

    QAction* actAddObject = nullptr;
    QAction* actAddFavorite = nullptr;
    QAction* actEditObject = nullptr;
    QAction* actDeleteObject = nullptr;
    QAction* actRefreshDisplay = nullptr;
    QAction* actPrint = nullptr;
    QAction* actUpdate = nullptr;
    QAction* actAddSuggestion = nullptr;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void BuildActions();
    void BuildComponents();
    // The slider's save handler.
    void SaveDetails(QObject* ADetail);
    TClinProblem* SelectedProblem();
    void SelectProblem(int AProbId);
    void TabChanged();

    TfrmAddProblem* fAddProblemForm = nullptr; // a child of the frame
    TfrmProblemDetail* FDetailView = nullptr;  // a child of panListView
    int FListId = 4;
    int FDefaultListId = 4;
    QString FListName = QStringLiteral("ICD-10");
    ILog* FLog;
    ISQL* FSQL;
    IActiveStudyCase* FStudyCase;
    IEprPanoramaManager* FPanorama;
    IProblemExpert* FProblemExpert;
    TClinProblemList* fProblemList;
    int FSelectProblemId = 0;
    bool fUsable = false;
    bool FTornDown = false;
    TSlider* FSlider = nullptr;
    TObjectListView* fProblemView = nullptr;
    TObjectListView* fSuggestionView = nullptr;
};
