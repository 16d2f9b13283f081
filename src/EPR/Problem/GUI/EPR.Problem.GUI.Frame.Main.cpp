#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Main.h"

#include "CRF/CRF.Person.StudyCase.Interfaces.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "EPR/Problem/EPR.Problem.List.h"
#include "EPR/Problem/EPR.Problem.Suggestion.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Form.AddProblem.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Detail.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Search.h"
#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.DragImage.h"
#include "LIB/GUI/Ovrane.VclUtil.SlideEffect.h"
#include "LIB/GUI/Ovrane.VclUtil.StandardIcon.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kGetMyProblemList = QStringLiteral("EXEC dbo.GetMyProblemList");
const QString kGetMyFavoriteProblems = QStringLiteral("EXEC dbo.GetMyFavoriteProblems :ListId");
const QString kGetProblemLists = QStringLiteral("EXEC dbo.GetProblemLists");
const QString kUpdateMyProblemList = QStringLiteral("EXEC dbo.UpdateMyProblemList :ListId");

QLabel* MakeLabel(QWidget* AParent, const QString& AText, const QString& AName)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    label->setWordWrap(true);
    return label;
}

// Closes the open case's edit bracket however the block is left.
class TEditBracket
{
public:
    explicit TEditBracket(IActiveStudyCase* ACase) : FCase(ACase)
    {
        if (FCase)
            FCase->BeginEdit();
    }
    ~TEditBracket()
    {
        if (FCase)
            FCase->EndEdit();
    }
    TEditBracket(const TEditBracket&) = delete;
    TEditBracket& operator=(const TEditBracket&) = delete;

private:
    IActiveStudyCase* FCase;
};

} // namespace

TfrmProblem::TfrmProblem(QWidget* AOwner, IActiveStudyCase* AStudyCase, TClinProblemList* AProblemList,
                         IProblemExpert* AProblemExpert, IEprPanoramaManager* APanorama, ISQL* ASQL, ILog* ALog)
    : QWidget(AOwner), FLog(ALog), FSQL(ASQL), FStudyCase(AStudyCase), FPanorama(APanorama),
      FProblemExpert(AProblemExpert), fProblemList(AProblemList)
{
    OVRANE_ASSERT(fProblemList, QStringLiteral("ProblemList is unassigned"));
    setObjectName(QStringLiteral("frmProblem"));
    BuildActions();
    BuildComponents();

    FSlider = new TSlider(this);
    fProblemView = new TObjectListView(panListView);
    fProblemView->setObjectName(QStringLiteral("fProblemView"));
    fProblemView->Prepare(panListView, TAlign::alClient);
    fProblemView->SetList(fProblemList);
    fProblemView->SetSimpleView(cbSimple->isChecked());
    fProblemView->SetReselectStrategy(TReselectStrategy::rsReselect);
    fProblemView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fProblemView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { mnuProblemActions->popup(fProblemView->viewport()->mapToGlobal(APos)); });
    fProblemView->OnClick = [this](QObject*) { UpdateActions(); };
    fProblemView->OnSelect = [this](QObject*) { UpdateActions(); };
    fProblemView->OnDblClick = [this](QObject*) { actEditObject->trigger(); };

    FDetailView = new TfrmProblemDetail(panListView, FLog);
    FDetailView->hide();
    FSlider->RegisterDetailView(fProblemView, FDetailView, [this](QObject* ADetail) { SaveDetails(ADetail); },
                                nullptr);

    fSuggestionView = new TObjectListView(tbsSuggestions);
    fSuggestionView->setObjectName(QStringLiteral("fSuggestionView"));
    fSuggestionView->Prepare(tbsSuggestions, TAlign::alClient);
    fSuggestionView->SetList(fProblemList->Suggestions());
    fSuggestionView->SetSimpleView(false);
    fSuggestionView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fSuggestionView, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        mnuSuggestionActions->popup(fSuggestionView->viewport()->mapToGlobal(APos));
    });

    fAddProblemForm = new TfrmAddProblem(this, FSQL, FLog);
    SetListId(FDefaultListId);
    GlobalModuleCatalog().Add(this, TEprViewerClass::cvProblem);
    pgProblems->setCurrentIndex(0);
    fProblemList->Attach(this);
    GuiStyle()->RegisterClient(FDetailView);
    GuiStyle()->RegisterClient(fAddProblemForm);
    AfterUpdate(fProblemList);
    actRefreshDisplayExecute();
}

TfrmProblem::~TfrmProblem()
{
    BeforeDestruction();
}

void TfrmProblem::BeforeDestruction()
{
    if (FTornDown)
        return;
    FTornDown = true;
    GuiStyle()->UnregisterClient(FDetailView);
    GuiStyle()->UnregisterClient(fAddProblemForm);
    if (fProblemList)
        fProblemList->Detach(this);
    fProblemView->OnClick = nullptr;
    fProblemView->OnSelect = nullptr;
    fProblemView->OnDblClick = nullptr;
    fProblemView->SetList(nullptr);
    fSuggestionView->SetList(nullptr);
}

void TfrmProblem::BuildActions()
{
    const struct
    {
        QAction** Action;
        const char* Name;
        const char* Caption;
        QStyle::StandardPixmap Icon;
        void (TfrmProblem::*Handler)();
    } actions[] = {
        {&actAddObject, "actAddObject", "Legg til nytt problem", QStyle::SP_FileDialogNewFolder,
         &TfrmProblem::actAddObjectExecute},
        {&actAddFavorite, "actAddFavorite", "Legg til et vanlig problem", QStyle::SP_DialogYesButton,
         &TfrmProblem::actAddFavoriteExecute},
        {&actEditObject, "actEditObject", "Rediger detaljer", QStyle::SP_FileDialogDetailedView,
         &TfrmProblem::actEditObjectExecute},
        {&actDeleteObject, "actDeleteObject", "Slett problem", QStyle::SP_TrashIcon,
         &TfrmProblem::actDeleteObjectExecute},
        {&actRefreshDisplay, "actRefreshDisplay", "Oppdater skjerm", QStyle::SP_BrowserReload,
         &TfrmProblem::actRefreshDisplayExecute},
        {&actPrint, "actPrint", "Skriv ut problemliste", QStyle::SP_CustomBase, nullptr},
        {&actUpdate, "actUpdate", "Oppdater fra database", QStyle::SP_BrowserReload, nullptr},
        {&actAddSuggestion, "actAddSuggestion", "Legg til forslag", QStyle::SP_DialogYesButton,
         &TfrmProblem::actAddSuggestionExecute},
    };
    for (const auto& a : actions) {
        *a.Action = new QAction(QString::fromUtf8(a.Caption), this);
        (*a.Action)->setObjectName(QString::fromLatin1(a.Name));
        (*a.Action)->setIcon(a.Icon == QStyle::SP_CustomBase ? PrinterIcon() : StandardIcon(style(), a.Icon));
        if (a.Handler) {
            auto handler = a.Handler;
            // A failure reaches the user here, not the event loop.
            connect(*a.Action, &QAction::triggered, this, [this, handler] {
                try {
                    (this->*handler)();
                } catch (const std::exception& E) {
                    FLog->Add(ExceptionMessage(E), TLogLevel::ltError);
                }
            });
        }
    }
}

void TfrmProblem::BuildComponents()
{
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    lblProbHeader = CreateHeaderPanel(this, QStringLiteral("panTitle"), QStringLiteral("lblProbHeader"),
                                      QStringLiteral("Diagnoser"), panTitle);
    lblList = new QLabel(FListName, panTitle);
    lblList->setObjectName(QStringLiteral("lblList"));
    lblList->setCursor(Qt::PointingHandCursor);
    lblList->installEventFilter(this);
    if (auto* row = qobject_cast<QBoxLayout*>(panTitle->layout())) {
        row->addStretch(1);
        row->addWidget(lblList);
        row->addSpacing(6);
    }
    main->addWidget(panTitle);

    pgProblems = new QTabWidget(this);
    pgProblems->setObjectName(QStringLiteral("pgProblems"));
    pgProblems->setTabPosition(QTabWidget::South);
    main->addWidget(pgProblems, 1);

    tbsDiagnoses = new QWidget();
    tbsDiagnoses->setObjectName(QStringLiteral("tbsDiagnoses"));
    auto* first = new QVBoxLayout(tbsDiagnoses);
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(0);
    panHintSuggestions = new QWidget(tbsDiagnoses);
    panHintSuggestions->setObjectName(QStringLiteral("panHintSuggestions"));
    auto* hint = new QVBoxLayout(panHintSuggestions);
    hint->setContentsMargins(6, 4, 6, 4);
    lblSuggestionsPresent = MakeLabel(panHintSuggestions, QString(), QStringLiteral("lblSuggestionsPresent"));
    hint->addWidget(lblSuggestionsPresent);
    first->addWidget(panHintSuggestions);
    panDblClickInfo = new QWidget(tbsDiagnoses);
    panDblClickInfo->setObjectName(QStringLiteral("panDblClickInfo"));
    auto* info = new QVBoxLayout(panDblClickInfo);
    info->setContentsMargins(6, 4, 6, 4);
    lblInfo = MakeLabel(panDblClickInfo, QStringLiteral("Dobbeltklikk for å redigere detaljer"),
                        QStringLiteral("lblInfo"));
    info->addWidget(lblInfo);
    first->addWidget(panDblClickInfo);
    panListView = new QWidget(tbsDiagnoses);
    panListView->setObjectName(QStringLiteral("panListView"));
    first->addWidget(panListView, 1);
    panChecks = new QWidget(tbsDiagnoses);
    panChecks->setObjectName(QStringLiteral("panChecks"));
    // One line each: the panel is as narrow as the page's side column.
    auto* checks = new QVBoxLayout(panChecks);
    checks->setContentsMargins(6, 2, 6, 2);
    checks->setSpacing(0);
    cbShowAll = new QCheckBox(QStringLiteral("Vis tidligere sykdommer"), panChecks);
    cbShowAll->setObjectName(QStringLiteral("cbShowAll"));
    cbSimple = new QCheckBox(QStringLiteral("Forenklet"), panChecks);
    cbSimple->setObjectName(QStringLiteral("cbSimple"));
    cbSimple->setToolTip(QStringLiteral("Bytt mellom forenklet og detaljert visning"));
    cbSimple->setChecked(true);
    checks->addWidget(cbShowAll);
    checks->addWidget(cbSimple);
    first->addWidget(panChecks);
    tbrProblem = new QToolBar(tbsDiagnoses);
    tbrProblem->setObjectName(QStringLiteral("tbrProblem"));
    tbrProblem->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbrProblem->addAction(actAddObject);
    tbrProblem->addAction(actAddFavorite);
    tbrProblem->addAction(actPrint);
    tbrProblem->addAction(actEditObject);
    first->addWidget(tbrProblem);
    pgProblems->addTab(tbsDiagnoses, QStringLiteral("Diagnoser"));

    tbsSuggestions = new QWidget();
    tbsSuggestions->setObjectName(QStringLiteral("tbsSuggestions"));
    lblInfoSuggest = MakeLabel(tbsSuggestions, QStringLiteral("Marker og høyreklikk for å legge til forslag."),
                               QStringLiteral("lblInfoSuggest"));
    SetParentAligned(lblInfoSuggest, tbsSuggestions, TAlign::alTop);
    pgProblems->addTab(tbsSuggestions, QStringLiteral("Forslag"));

    mnuProblemActions = new QMenu(this);
    mnuProblemActions->setObjectName(QStringLiteral("mnuProblemActions"));
    mnuProblemActions->addAction(actAddObject);
    mnuProblemActions->addAction(actPrint);
    QAction* edit = mnuProblemActions->addAction(QStringLiteral("Rediger problemtype og beskrivelse"));
    connect(edit, &QAction::triggered, actEditObject, &QAction::trigger);
    connect(mnuProblemActions, &QMenu::aboutToShow, this, [this, edit] {
        edit->setEnabled(actEditObject->isEnabled());
        actDeleteObject->setEnabled(AnythingSelected());
    });
    QAction* remove = mnuProblemActions->addAction(QStringLiteral("Slett valgt problem"));
    remove->setObjectName(QStringLiteral("mnuDeleteProblem"));
    connect(remove, &QAction::triggered, actDeleteObject, &QAction::trigger);
    connect(actDeleteObject, &QAction::changed, remove, [this, remove] { remove->setEnabled(actDeleteObject->isEnabled()); });

    mnuSuggestionActions = new QMenu(this);
    mnuSuggestionActions->setObjectName(QStringLiteral("mnuSuggestionActions"));
    mnuSuggestionActions->addAction(actAddSuggestion);
    connect(mnuSuggestionActions, &QMenu::aboutToShow, this, [this] {
        auto* suggestion = qobject_cast<TSuggestedProblem*>(fSuggestionView->SelectedObject());
        actAddSuggestion->setEnabled(suggestion != nullptr);
        if (suggestion)
            actAddSuggestion->setText(
                Format(QStringLiteral("Legg til \"%s\" på diagnoselisten"), {suggestion->VisualId()}));
    });

    connect(cbSimple, &QCheckBox::clicked, this, [this] { actRefreshDisplayExecute(); });
    connect(cbShowAll, &QCheckBox::clicked, this, [this] { cbShowAllClick(); });
    connect(pgProblems, &QTabWidget::currentChanged, this, [this] { TabChanged(); });
}

void TfrmProblem::SetListId(int AValue)
{
    FListId = AValue;
    lblList->setText(FListName);
    lblList->setToolTip(Format(QStringLiteral("ListId = %d"), {AValue}));
}

void TfrmProblem::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(this, AParent, ALayout);
    SetDisplayDragImage(this);
}

void TfrmProblem::FocusHere()
{
    pgProblems->setCurrentIndex(0);
    if (fProblemView->isVisible() && fProblemView->isEnabled())
        fProblemView->setFocus();
}

void TfrmProblem::ReloadData()
{
    throw Exception(Format(QStringLiteral("%s.ReloadData: Deprecated"), {ClassName(this)}));
}

void TfrmProblem::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleFrame(this);
    AStyle->StyleHeaderPanel(panTitle);
    AStyle->StyleHeaderLabel(lblProbHeader);
    AStyle->StyleHeaderLabel(lblList);
    AStyle->StyleToolBar(tbrProblem);
    AStyle->StyleSimpleCheckbox(cbShowAll);
    AStyle->StyleSimpleCheckbox(cbSimple);
    AStyle->StyleInfoLabel(lblInfo);
    AStyle->StyleInfoLabel(lblInfoSuggest);
    AStyle->StyleInfoLabel(lblSuggestionsPresent);
    AStyle->StyleCheckPanel(panChecks);
    // Two lines of check boxes; never lower than they need.
    panChecks->setFixedHeight(
        std::max(2 * FontPixelHeight(cbSimple->font()) + 4, panChecks->layout()->sizeHint().height()));
    fProblemView->UpdateStyle(AStyle);
    fSuggestionView->UpdateStyle(AStyle);
}

QString TfrmProblem::GetShowAllCaption()
{
    return cbShowAll->text();
}

QString TfrmProblem::GetHeaderCaption()
{
    return lblProbHeader->text();
}

void TfrmProblem::RegisterCommands(ICommandMediator* ACommandMediator)
{
    ACommandMediator->RegisterHandler(QStringLiteral("AddDx"), this);
}

bool TfrmProblem::ExecuteCmd(const QString& ACommandText, const QStringList& AParams)
{
    if (ACommandText.compare(QLatin1String("AddDx"), Qt::CaseInsensitive) != 0)
        return false;
    int listId = 0;
    if (!TryStrToInt(CommandParamValue(AParams, QStringLiteral("ListId")).trimmed(), listId))
        listId = FListId;
    fAddProblemForm->AddProblem(listId, CommandParamValue(AParams, QStringLiteral("DxCode")));
    AddProblem();
    return true;
}

void TfrmProblem::AfterLogin(IDatabaseConnection* Sender)
{
    fUsable = false;
    try {
        fAddProblemForm->AfterLogin(Sender);
        TObjectStrings types;
        fProblemList->PopulateTypes(types);
        FDetailView->SetStatusItems(types);
        int listId = FDefaultListId;
        QString listName = QStringLiteral("ICD-10");
        try {
            TDataSet* data = FSQL->FastQuery(kGetMyProblemList);
            TCloseOnExit closer(data);
            if (data && !data->Eof()) {
                listName = data->Fields(1).AsString();
                listId = data->Fields(0).AsInteger();
            }
        } catch (const std::exception&) {
            listId = FDefaultListId;
            listName = QStringLiteral("ICD-10");
        }
        FListName = listName;
        SetListId(listId);
        fUsable = true;
    } catch (const std::exception& E) {
        FLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {ClassName(this), QStringLiteral("AfterLogin"), ExceptionMessage(E)});
    }
}

TClinProblem* TfrmProblem::SelectedProblem()
{
    return qobject_cast<TClinProblem*>(fProblemView->SelectedObject());
}

QObject* TfrmProblem::GetCurrent()
{
    return fProblemView->SelectedObject();
}

bool TfrmProblem::AnythingSelected()
{
    return fProblemView->AnythingSelected();
}

void TfrmProblem::SelectProblem(int AProbId)
{
    for (int row = 0; row < fProblemView->Count(); ++row) {
        auto* problem = qobject_cast<TClinProblem*>(fProblemView->ObjectAt(row));
        if (problem && problem->ProbId() == AProbId) {
            fProblemView->TrySelectObject(problem);
            return;
        }
    }
}

void TfrmProblem::AddProblem()
{
    if (fAddProblemForm->exec() != QDialog::Accepted || !fAddProblemForm->Selected())
        return;
    const QString code = fAddProblemForm->GetProbCode();
    const QString name = fAddProblemForm->GetProbName();
    // The code belongs to the list it was found in.
    const int listId = fAddProblemForm->SearchFrame()->ListId();
    try {
        TEditBracket bracket(FStudyCase);
        FSelectProblemId = fProblemList->AddProblem(code, name, listId);
    } catch (const std::exception& E) {
        FLog->Add(ExceptionMessage(E), TLogLevel::ltError);
    }
    actRefreshDisplayExecute();
}

void TfrmProblem::actAddObjectExecute()
{
    AddProblem();
}

void TfrmProblem::actAddFavoriteExecute()
{
    IDatabasePickList* pickList = GlobalPickList();
    if (!pickList)
        throw EArgumentNilException(
            Format(QStringLiteral("The interface %s is not assigned."), {QStringLiteral("GlobalPickList")}));
    pickList->SelectString(kGetMyFavoriteProblems, {FListId}, QStringLiteral("Vanlige problemer"),
                           QStringLiteral("Velg et problem fra listen og klikk OK."),
                           QStringLiteral("Ingen problemer tilgjengelig"), true, TLogLevel::ltMessage);
    const QStringList fields = pickList->GetValue().split(QLatin1Char('\t'));
    const QString code = fields.value(0).trimmed();
    const QString name = fields.value(1).trimmed();
    if (code.isEmpty() || name.isEmpty())
        return;
    TClinProblem* existing = nullptr;
    const QString pattern = QStringLiteral("^") + QRegularExpression::escape(code) + QStringLiteral("$");
    if (fProblemList->TryFindProblem(pattern, fProblemList->DxSystemOfList(FListId), existing) && existing) {
        FLog->Add(QStringLiteral("Dette problemet finnes allerede på problemlisten.\\nDu kan eventuelt endre status "
                                 "på det du ønsker det.\\n\\nProblemet vil bli markert når du klikker på Ok."),
                  TLogLevel::ltMessage);
        FSelectProblemId = existing->ProbId();
    } else {
        try {
            TEditBracket bracket(FStudyCase);
            FSelectProblemId = fProblemList->AddProblem(code, name, FListId);
        } catch (const std::exception& E) {
            FLog->Add(ExceptionMessage(E), TLogLevel::ltError);
        }
    }
    actRefreshDisplayExecute();
}

void TfrmProblem::actAddSuggestionExecute()
{
    auto* suggestion = qobject_cast<TSuggestedProblem*>(fSuggestionView->SelectedObject());
    if (!suggestion)
        return;
    const QString code = suggestion->ProbCode();
    const QString name = suggestion->ProbName();
    try {
        TEditBracket bracket(FStudyCase);
        FSelectProblemId = fProblemList->AddProblem(code, name, 4);
    } catch (const std::exception& E) {
        FLog->Add(ExceptionMessage(E), TLogLevel::ltError);
        return;
    }
    if (FProblemExpert)
        FProblemExpert->ProblemsChanged(this);
    actRefreshDisplayExecute();
}

void TfrmProblem::actEditObjectExecute()
{
    QObject* selected = fProblemView->SelectedObject();
    if (!selected)
        return;
    TDateTime dob(0);
    if (auto* person = dynamic_cast<IPersonIdentity*>(FStudyCase))
        dob = person->DOB();
    FDetailView->PrepareForPerson(dob);
    if (dynamic_cast<TDxEntry*>(selected) && FSlider->CopyDataToDetail(fProblemView, selected))
        FSlider->ShowDetail(fProblemView);
}

void TfrmProblem::SaveDetails(QObject* ADetail)
{
    auto* details = dynamic_cast<IClinProblemDetails*>(ADetail);
    TClinProblem* problem = SelectedProblem();
    if (!details || !problem)
        return;
    FSelectProblemId = problem->ProbId();
    try {
        TEditBracket bracket(FStudyCase);
        fProblemList->UpdateStatus(problem, details->GetProbSummary(), details->GetProbType(),
                                   details->GetProbDebut());
    } catch (const std::exception& E) {
        FLog->Add(ExceptionMessage(E), TLogLevel::ltError);
    }
    actRefreshDisplayExecute();
}

void TfrmProblem::actDeleteObjectExecute()
{
    TClinProblem* problem = SelectedProblem();
    if (!problem)
        return;
    try {
        TEditBracket bracket(FStudyCase);
        fProblemList->Delete(problem);
        if (FProblemExpert)
            FProblemExpert->ProblemsChanged(this);
    } catch (const std::exception& E) {
        FLog->Add(ExceptionMessage(E), TLogLevel::ltWarning);
    }
    UpdateActions();
}

void TfrmProblem::actRefreshDisplayExecute()
{
    actEditObject->setEnabled(false);
    fProblemView->RefreshView(cbSimple->isChecked(), QString(), cbShowAll->isChecked());
    if (FSelectProblemId != 0)
        SelectProblem(FSelectProblemId);
    // A list that could not be read says so above the (empty) list.
    const QString failure = fProblemList->ReadFailure();
    lblInfo->setText(failure.isEmpty() ? QStringLiteral("Dobbeltklikk for å redigere detaljer")
                                       : QStringLiteral("Diagnosene kunne ikke leses."));
    lblInfo->setToolTip(failure);
    UpdateActions();
}

void TfrmProblem::cbShowAllClick()
{
    if (FPanorama)
        FPanorama->ShowPanorama(this, cbShowAll->isChecked());
    if (TClinProblem* problem = SelectedProblem())
        FSelectProblemId = problem->ProbId();
    actRefreshDisplayExecute();
}

void TfrmProblem::lblListClick()
{
    IDatabasePickList* pickList = GlobalPickList();
    if (!pickList)
        throw Exception(QStringLiteral("Funksjonen er ikke tilgjengelig"));
    const int listId = pickList->SelectInteger(kGetProblemLists, {}, QStringLiteral("Kodeverk"),
                                               QStringLiteral("Velg et kodeverk fra listen"),
                                               QStringLiteral("Ingen alternative kodeverk"), true,
                                               TLogLevel::ltMessage);
    if (listId < 0)
        return;
    try {
        TDataSet* data = FSQL->FastQuery(kUpdateMyProblemList, {listId});
        TCloseOnExit closer(data);
        if (data && !data->Eof()) {
            FListName = data->FieldByName(QStringLiteral("ListName")).AsString();
            SetListId(data->FieldByName(QStringLiteral("ListId")).AsInteger());
        }
    } catch (const std::exception& E) {
        FLog->Add(ExceptionMessage(E), TLogLevel::ltError);
    }
}

void TfrmProblem::UpdateActions()
{
    const bool firstTab = pgProblems->currentIndex() == 0;
    actAddFavorite->setEnabled(firstTab);
    actAddObject->setEnabled(firstTab);
    actEditObject->setEnabled(firstTab && AnythingSelected());
    actDeleteObject->setEnabled(AnythingSelected());
}

void TfrmProblem::AfterUpdate(QObject* ASender)
{
    Q_UNUSED(ASender)
    pgProblems->setCurrentIndex(0);
    TSuggestionList* suggestions = fProblemList->Suggestions();
    const int count = suggestions ? suggestions->Count() : 0;
    panHintSuggestions->setVisible(count > 0);
    pgProblems->setTabVisible(1, count > 0);
    lblSuggestionsPresent->setText(Format(QStringLiteral("Du har fått %d diagnoseforslag. Klikk på \"%s\" nederst."),
                                          {count, pgProblems->tabText(1)}));
    if (FSelectProblemId != 0)
        SelectProblem(FSelectProblemId);
    // A list that could not be read says so above the (empty) list.
    const QString failure = fProblemList->ReadFailure();
    lblInfo->setText(failure.isEmpty() ? QStringLiteral("Dobbeltklikk for å redigere detaljer")
                                       : QStringLiteral("Diagnosene kunne ikke leses."));
    lblInfo->setToolTip(failure);
    UpdateActions();
}

void TfrmProblem::TabChanged()
{
    lblProbHeader->setText(pgProblems->currentIndex() == 0 ? QStringLiteral("Diagnoser") : QStringLiteral("Forslag"));
    UpdateActions();
}

bool TfrmProblem::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == lblList) {
        switch (AEvent->type()) {
        case QEvent::Enter:
        case QEvent::Leave: {
            QFont font = lblList->font();
            font.setUnderline(AEvent->type() == QEvent::Enter);
            lblList->setFont(font);
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
                try {
                    lblListClick();
                } catch (const std::exception& E) {
                    FLog->Add(ExceptionMessage(E), TLogLevel::ltError);
                }
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}
