#include "EPR/CaseList/EPR.CaseList.GUI.Frame.h"

#include "CRF/CRF.Patient.List.h"
#include "CRF/CRF.Person.StudyCase.h"
#include "CRF/CRF.User.Interfaces.h"
#include "EPR/CaseList/EPR.CaseList.GUI.Model.h"
#include "EPR/CaseList/EPR.Population.List.h"
#include "EPR/CaseList/Trov.Component.ReportTree.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.LinkLabel.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Win.CursorStack.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString cClassName = QStringLiteral("TfrmCaseList");
const QString cNoSelection = QStringLiteral("Du har ikke valgt noen person.  Operasjonen er avbrutt.");
const QString cDefaultTitle = QStringLiteral("Aktive pasienter");
// The count label's panel while the list shows part of the cases.
const QColor cPartialListColor(0xFF, 0xA5, 0x00);

QLabel* Label(const char* AName, const QString& AText)
{
    auto* Result = new QLabel(AText);
    Result->setObjectName(QString::fromLatin1(AName));
    Result->setTextFormat(Qt::PlainText);
    return Result;
}

QWidget* Panel(const char* AName)
{
    auto* Result = new QWidget;
    Result->setObjectName(QString::fromLatin1(AName));
    return Result;
}

void SetFontColor(QWidget* AWidget, const QColor& AColor)
{
    QPalette P = AWidget->palette();
    P.setColor(QPalette::WindowText, AColor);
    AWidget->setPalette(P);
}

void SetBackground(QWidget* AWidget, const QColor& AColor)
{
    QPalette P = AWidget->palette();
    P.setColor(QPalette::Window, AColor);
    AWidget->setPalette(P);
    AWidget->setAutoFillBackground(true);
}

void SetFontFace(QWidget* AWidget, const QString& AName, int APointSize, bool ABold = false)
{
    QFont F = AWidget->font();
    F.setFamily(AName);
    if (APointSize > 0)
        F.setPointSize(APointSize);
    F.setBold(ABold);
    AWidget->setFont(F);
}

// Runs a step when the scope ends, also after an exception.
template <typename F> class TFinally
{
public:
    explicit TFinally(F AStep) : FStep(std::move(AStep)) {}
    ~TFinally() { FStep(); }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F FStep;
};

} // namespace

TfrmCaseList::TfrmCaseList(QWidget* AOwner, TPatientList* ACaseList, ICRFActiveUser* AUser,
                           IActiveStudyCase* AStudyCase, ISQL* ADatabase, IEprFindPatient* APatientFinder,
                           IPersonEditor* APersonEditor, ILog* ALog)
    : QWidget(AOwner), FLog(ALog ? ALog : GlobalLog()), FPersonEditor(APersonEditor),
      FPatientFinder(APatientFinder), FDatabase(ADatabase), FStudyCase(AStudyCase), FUser(AUser),
      FCaseList(ACaseList)
{
    setObjectName(QStringLiteral("frmCaseList"));
    BuildComponents();
    BuildActions();

    pgSelection->setCurrentIndex(0);
    FDefaultQuery = QStringLiteral("dbo.GetCaseList :StudyId");

    // A click on the history header reads the history again.
    fLinkLabel = new TLinkLabelHandler(this);
    fLinkLabel->Attach(hdrHistory);
    hdrHistory->installEventFilter(this);

    fListBoxController = new TCustomListControlPainter(this);
    fListBoxController->Attach(lbPatients, true, true);
    fListBoxController->Attach(lbActivity, true, true);
    // Every case line has the same fields: one row height serves all, so the
    // view measures one line instead of every case.
    lbPatients->setUniformItemSizes(true);

    GlobalModuleCatalog().Add(this, TEprViewerClass::cvCaseList);

    fPopulations = std::make_unique<TPopulationList>();
    FReportTree = new TReportTree(nullptr, fPopulations.get(), FLog);
    FReportTree->setFrameShape(QFrame::NoFrame);
    FReportTree->setContextMenuPolicy(Qt::CustomContextMenu);
    tbsPopulation->layout()->addWidget(FReportTree);
    connect(FReportTree, &TReportTree::PopulationRequested, this, [this] { PopulationRequested(); });
    connect(FReportTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        PreparePopulationMenu();
        mnuPopulations->popup(FReportTree->viewport()->mapToGlobal(APos));
    });

    connect(edtPatFilter, &QLineEdit::textChanged, this, [this] { RefreshDisplay(); });

    FModel->SetCaseList(FCaseList);
    if (FCaseList)
        FCaseList->Attach(this);
}

TfrmCaseList::~TfrmCaseList()
{
    try {
        BeforeDestruction();
    } catch (const std::exception& E) {
        FLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {cClassName, QStringLiteral("BeforeDestruction"), ExceptionMessage(E)});
    }
}

void TfrmCaseList::BeforeDestruction()
{
    if (FTornDown)
        return;
    FTornDown = true;
    if (FCaseList)
        FCaseList->Detach(this);
    fLinkLabel->Detach(hdrHistory);
    hdrHistory->removeEventFilter(this);
    delete fLinkLabel;
    fLinkLabel = nullptr;
    FCurrentReport = nullptr;
    delete FReportTree;
    FReportTree = nullptr;
    fPopulations.reset();
    if (FGuiSettings)
        FGuiSettings->SavePosition(splPatientsAndHistory);
    fListBoxController->Detach(lbPatients);
    fListBoxController->Detach(lbActivity);
}

void TfrmCaseList::BuildComponents()
{
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    Outer->setSpacing(0);

    panSelect = Panel("panSelect");
    hdrPatients = Label("hdrPatients", QStringLiteral("&Pasientliste"));
    lblCount = Label("lblCount", QStringLiteral("n=0"));
    lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* SelectRow = new QHBoxLayout(panSelect);
    SelectRow->setContentsMargins(0, 0, 6, 0);
    SelectRow->addWidget(hdrPatients, 1);
    SelectRow->addWidget(lblCount);
    Outer->addWidget(panSelect);

    splPatientsAndHistory = new QSplitter(Qt::Vertical);
    splPatientsAndHistory->setObjectName(QStringLiteral("splPatientsAndHistory"));
    splPatientsAndHistory->setChildrenCollapsible(false);
    Outer->addWidget(splPatientsAndHistory, 1);

    pgSelection = new QTabWidget;
    pgSelection->setObjectName(QStringLiteral("pgSelection"));
    tbsIndividuals = Panel("tbsIndividuals");
    tbsPopulation = Panel("tbsPopulation");
    pgSelection->addTab(tbsIndividuals, QStringLiteral("Individer"));
    pgSelection->addTab(tbsPopulation, QStringLiteral("Populasjoner"));
    splPatientsAndHistory->addWidget(pgSelection);

    // "Individer"
    hdrListName = Label("hdrListName", cDefaultTitle);
    lblSelectHint = Label("lblSelectHint", QStringLiteral("Dobbeltklikk i listen for å velge pasient."));
    panGroup = Panel("panGroup");
    btnSelectMyGroup = new QPushButton(QStringLiteral("Velg"));
    btnSelectMyGroup->setObjectName(QStringLiteral("btnSelectMyGroup"));
    chkMyGroup = new QCheckBox(QStringLiteral("Bare min egen gruppe"));
    chkMyGroup->setObjectName(QStringLiteral("chkMyGroup"));
    chkMyGroup->setToolTip(QStringLiteral("Vis bare pasienter i egen gruppe (unntak for enkelte lister)"));
    auto* GroupRow = new QHBoxLayout(panGroup);
    GroupRow->setContentsMargins(2, 2, 2, 2);
    GroupRow->addWidget(btnSelectMyGroup);
    GroupRow->addWidget(chkMyGroup, 1);

    FModel = new TCaseListModel(this);
    lbPatients = new QListView;
    lbPatients->setObjectName(QStringLiteral("lbPatients"));
    lbPatients->setModel(FModel);
    lbPatients->setSelectionMode(QAbstractItemView::SingleSelection);
    lbPatients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbPatients->setContextMenuPolicy(Qt::CustomContextMenu);
    lbPatients->installEventFilter(this);
    // Alt+P moves to the list.
    hdrPatients->setTextFormat(Qt::AutoText);
    hdrPatients->setBuddy(lbPatients);

    panFilter = Panel("panFilter");
    btnShowAll = new QPushButton(QStringLiteral("Alle"));
    btnShowAll->setObjectName(QStringLiteral("btnShowAll"));
    lblFilter = Label("lblFilter", QStringLiteral("Filter / søketekst"));
    edtPatFilter = new QLineEdit;
    edtPatFilter->setObjectName(QStringLiteral("edtPatFilter"));
    edtPatFilter->installEventFilter(this);
    // The caption above, the button and the box below: in one row of the
    // narrow list column the box kept room for a few characters only.
    auto* FilterRows = new QVBoxLayout(panFilter);
    FilterRows->setContentsMargins(2, 2, 2, 2);
    FilterRows->setSpacing(2);
    FilterRows->addWidget(lblFilter);
    auto* FilterRow = new QHBoxLayout;
    FilterRow->addWidget(btnShowAll);
    FilterRow->addWidget(edtPatFilter, 1);
    FilterRows->addLayout(FilterRow);

    auto* Individuals = new QVBoxLayout(tbsIndividuals);
    Individuals->setContentsMargins(2, 2, 2, 2);
    Individuals->setSpacing(2);
    Individuals->addWidget(hdrListName);
    Individuals->addWidget(lblSelectHint);
    Individuals->addWidget(panGroup);
    Individuals->addWidget(lbPatients, 1);
    Individuals->addWidget(panFilter);

    // "Populasjoner"; the tree is placed below the header when it is made.
    lblPopulationHint = Label("lblPopulationHint", QStringLiteral("Velg populasjon ved å dobbeltklikke."));
    lblOrderPopulations =
        Label("lblOrderPopulations", QStringLiteral("Bestill nye populasjoner fra Ovrane AS"));
    hdrPopulations = Label("hdrPopulations", QStringLiteral("Populasjoner"));
    auto* Populations = new QVBoxLayout(tbsPopulation);
    Populations->setContentsMargins(2, 2, 2, 2);
    Populations->setSpacing(2);
    Populations->addWidget(lblPopulationHint);
    Populations->addWidget(lblOrderPopulations);
    Populations->addWidget(hdrPopulations);

    // The history.
    panHistory = Panel("panHistory");
    panHistoryHeader = Panel("panHistoryHeader");
    hdrHistory = Label("hdrHistory", QStringLiteral("Historikk"));
    auto* HistoryHeader = new QHBoxLayout(panHistoryHeader);
    HistoryHeader->setContentsMargins(0, 0, 0, 0);
    HistoryHeader->addWidget(hdrHistory);
    lbActivity = new QListWidget;
    lbActivity->setObjectName(QStringLiteral("lbActivity"));
    lbActivity->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* History = new QVBoxLayout(panHistory);
    History->setContentsMargins(0, 0, 0, 0);
    History->setSpacing(0);
    History->addWidget(panHistoryHeader);
    History->addWidget(lbActivity, 1);
    splPatientsAndHistory->addWidget(panHistory);
    splPatientsAndHistory->setStretchFactor(0, 3);
    splPatientsAndHistory->setStretchFactor(1, 1);

    connect(lbPatients, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { actSelectPatientExecute(lbPatients); });
    connect(lbActivity, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { actSelectPatientExecute(lbActivity); });
    connect(lbPatients, &QAbstractItemView::clicked, this, [this](const QModelIndex&) {
        if (OnClickPatient)
            if (TStudyCase* Case = SelectedCase())
                OnClickPatient(this, Case);
    });
    connect(chkMyGroup, &QCheckBox::clicked, this, [this] { chkMyGroupClick(); });
}

void TfrmCaseList::BuildActions()
{
    const auto Make = [this](const char* AName, const QString& ACaption, const QString& AHint,
                             std::function<void()> AHandler) {
        auto* Action = new QAction(ACaption, this);
        Action->setObjectName(QString::fromLatin1(AName));
        if (!AHint.isEmpty())
            Action->setToolTip(AHint);
        connect(Action, &QAction::triggered, this, [Handler = std::move(AHandler)] { Handler(); });
        return Action;
    };
    actShowAllCases = Make("actShowAllCases", QStringLiteral("Vis alle"),
                           QStringLiteral("Vis alle pasienter"), [this] { actShowAllCasesExecute(); });
    actRefreshData =
        Make("actRefreshData", QStringLiteral("Oppdater fra databasen"), QString(), [this] { ReloadData(); });
    actSelectNow = Make("actSelectNow", QStringLiteral("Velg person"), QString(),
                        [this] { actSelectPatientExecute(actSelectNow); });
    actChangeGroup = Make("actChangeGroup", QStringLiteral("Endre gruppe"), QString(),
                          [this] { actChangeGroupExecute(); });
    actChangeStatus = Make("actChangeStatus", QStringLiteral("Endre status"), QString(),
                           [this] { actChangeStatusExecute(); });
    actNewPerson =
        Make("actNewPerson", QStringLiteral("Ny person"), QString(), [this] { actNewPersonExecute(); });
    actFindPerson =
        Make("actFindPerson", QStringLiteral("Finn person"), QString(), [this] { actFindPersonExecute(); });
    actEditPerson = Make("actEditPerson", QStringLiteral("Endre personalia"), QString(),
                         [this] { actEditPersonExecute(); });
    actPrintList =
        Make("actPrintList", QStringLiteral("Skriv ut listen"), QString(), [this] { actPrintListExecute(); });
    actSelectMyGroup = Make("actSelectMyGroup", QStringLiteral("Velg min gruppe"),
                            QStringLiteral("Velg min gruppe"), [this] { actSelectMyGroupExecute(); });
    actSetDefaultCaseList = Make("actSetDefaultCaseList", QStringLiteral("Bruk som standardliste"), QString(),
                                 [this] { actSetDefaultCaseListExecute(); });
    actPrintCustomCaseList = Make("actPrintCustomCaseList", QStringLiteral("Skriv ut denne listen"),
                                  QString(), [this] { actPrintCustomCaseListExecute(); });

    connect(btnSelectMyGroup, &QPushButton::clicked, actSelectMyGroup, &QAction::trigger);
    btnSelectMyGroup->setToolTip(actSelectMyGroup->toolTip());
    connect(btnShowAll, &QPushButton::clicked, actShowAllCases, &QAction::trigger);
    btnShowAll->setToolTip(actShowAllCases->toolTip());

    mnuPatList = new QMenu(this);
    mnuPatList->setObjectName(QStringLiteral("mnuPatList"));
    mnuPatList->addAction(actChangeGroup);
    mnuPatList->addAction(actChangeStatus);
    mnuPatList->addAction(actEditPerson);
    mnuPatList->addSeparator();
    mnuPatList->addAction(actFindPerson);
    mnuPatList->addAction(actNewPerson);
    mnuPatList->addSeparator();
    mnuPatList->addAction(actPrintList);
    mnuPatList->addSeparator();
    mnuPatList->addAction(actShowAllCases);
    mnuPatList->addAction(actSelectMyGroup);
    connect(lbPatients, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { mnuPatList->popup(lbPatients->viewport()->mapToGlobal(APos)); });

    // The population menu's items carry the selected population's caption,
    // so they are items of their own that run the two actions.
    mnuPopulations = new QMenu(this);
    mnuPopulations->setObjectName(QStringLiteral("mnuPopulations"));
    QAction* PrintItem = mnuPopulations->addAction(actPrintCustomCaseList->text());
    PrintItem->setObjectName(QStringLiteral("miPrintCustomCaseList"));
    connect(PrintItem, &QAction::triggered, actPrintCustomCaseList, &QAction::trigger);
    QAction* DefaultItem = mnuPopulations->addAction(actSetDefaultCaseList->text());
    DefaultItem->setObjectName(QStringLiteral("miSetDefaultCaseList"));
    connect(DefaultItem, &QAction::triggered, actSetDefaultCaseList, &QAction::trigger);
}

// Published values

int TfrmCaseList::Count() const
{
    return FCaseList ? FCaseList->Count() : 0;
}

QString TfrmCaseList::FilterText() const
{
    return edtPatFilter->text().toLower().trimmed();
}

QString TfrmCaseList::InfoCaption() const
{
    if (!FCurrentReport || FCurrentReport->InfoCaption().isEmpty())
        return QStringLiteral("Status");
    return FCurrentReport->InfoCaption();
}

QString TfrmCaseList::QueryText() const
{
    return QStringLiteral("EXEC ") + (FCurrentReport ? FCurrentReport->QueryText() : FDefaultQuery);
}

QString TfrmCaseList::Title() const
{
    return FCurrentReport ? FCurrentReport->Caption() : cDefaultTitle;
}

QString TfrmCaseList::Rows() const
{
    // A line is "id, born, name, group, info" (the painter's TAB fields).
    QJsonArray Lines;
    for (int Row = 0; Row < FModel->rowCount(); ++Row) {
        const QStringList Fields = FModel->TextAt(Row).split(QLatin1Char('\t'));
        Lines.append(QJsonArray{Fields.value(2), Fields.value(1), Fields.value(3), Fields.value(4)});
    }
    return QString::fromUtf8(QJsonDocument(Lines).toJson(QJsonDocument::Compact));
}

bool TfrmCaseList::ShowGroupPanel() const
{
    return !panGroup->isHidden();
}

void TfrmCaseList::SetShowGroupPanel(bool AValue)
{
    panGroup->setVisible(AValue);
}

void TfrmCaseList::DeselectPatient()
{
    lbPatients->selectionModel()->clearSelection();
    lbPatients->setCurrentIndex(QModelIndex());
}

TStudyCase* TfrmCaseList::SelectedCase() const
{
    const QModelIndexList Selected = lbPatients->selectionModel()->selectedRows();
    return Selected.isEmpty() ? nullptr : FModel->CaseAt(Selected.first().row());
}

TStudyCase* TfrmCaseList::RequireSelectedCase() const
{
    TStudyCase* Result = SelectedCase();
    if (!Result)
        throw EInvalidOperation(cNoSelection);
    return Result;
}

int TfrmCaseList::StudyId() const
{
    return FStudyId ? FStudyId->StudyId() : 0;
}

TPopulationData* TfrmCaseList::SelectedPopulation() const
{
    TPopulationData* Result = nullptr;
    if (!FReportTree || !FReportTree->ReportSelected(Result))
        return nullptr;
    return Result;
}

// IGuiModule

void TfrmCaseList::Prepare(QWidget* AParent, TAlign ALayout)
{
    SetParentAligned(this, AParent, ALayout);
}

void TfrmCaseList::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    AStyle->StyleFrame(this);
    AStyle->StyleFrame(pgSelection);
    AStyle->StyleFrame(splPatientsAndHistory);
    AStyle->StyleHeaderLabel(hdrPatients);
    AStyle->StyleHeaderLabel(hdrHistory);
    AStyle->StyleInfoLabel(lblSelectHint);
    AStyle->StyleInfoLabel(lblPopulationHint);
    AStyle->StyleInfoLabel(lblOrderPopulations);
    SetFontFace(hdrListName, AStyle->GetFontName(), AStyle->GetFontSize(), true);
    hdrPopulations->setFont(hdrListName->font());
    for (QWidget* Small : std::initializer_list<QWidget*>{chkMyGroup, btnSelectMyGroup, btnShowAll})
        SetFontFace(Small, AStyle->GetFontName(), 8);
    fLinkLabel->SetColor(QColorToColor(hdrHistory->palette().color(QPalette::WindowText)));
    fLinkLabel->SetHoverColor(AStyle->GetFocusedSelectionColor());
    for (QWidget* List : std::initializer_list<QWidget*>{lbPatients, lbActivity}) {
        SetFontFace(List, AStyle->GetFontName(), AStyle->GetFontSize());
        fListBoxController->ClearHeights(List);
    }
    lbPatients->doItemsLayout();
    UpdateCountLabel(FModel->rowCount());
}

void TfrmCaseList::ReloadData()
{
    RefreshCaseList();
    RefreshHistory();
}

void TfrmCaseList::FocusHere()
{
    try {
        if (edtPatFilter->isEnabled() && edtPatFilter->isVisible())
            edtPatFilter->setFocus();
    } catch (const std::exception& E) {
        FLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {cClassName, QStringLiteral("FocusHere"), ExceptionMessage(E)});
    }
}

// Settings

void TfrmCaseList::RestoreState(IGuiSettings* AGuiSettings)
{
    FGuiSettings = AGuiSettings;
    if (FGuiSettings)
        FGuiSettings->RestorePosition(splPatientsAndHistory);
}

void TfrmCaseList::SaveState(IGuiSettings* AGuiSettings)
{
    if (AGuiSettings)
        AGuiSettings->SavePosition(splPatientsAndHistory);
}

// The study and the case list

void TfrmCaseList::AfterStudyChange(IStudyId* Sender)
{
    FStudyId = Sender;
    TMethodTrace Trace(FLog, cClassName,
                       Format(QStringLiteral("%s: %s"), {QStringLiteral("AfterStudyChange"),
                                                         Sender ? Sender->StudyName() : QString()}));
    FUsable = true;
    edtPatFilter->clear();
    if (FUser)
        chkMyGroup->setChecked(FUser->ShowMyGroup());
    // The populations of the study before are freed by the load: the list
    // shown must not keep one of them.
    FCurrentReport = nullptr;
    if (StudyId() > 0) {
        try {
            TDataSet* Data =
                FDatabase->FastQuery(QStringLiteral("EXEC dbo.GetPopulations :StudyId"), {StudyId()});
            TCloseOnExit Closer(Data);
            FReportTree->Load(Data);
        } catch (const std::exception& E) {
            FUsable = false;
            FLog->SilentWarning(QStringLiteral("TfrmStudCase.ReloadData: ") + ExceptionMessage(E));
        }
    } else {
        FReportTree->clear();
        fPopulations->Clear();
    }
    TPopulationData* Standard = nullptr;
    if (FUser && FUser->CaseList() > 0 && FReportTree->FindReport(FUser->CaseList(), Standard))
        FCurrentReport = Standard;
    RefreshHistory();
    FocusHere();
}

void TfrmCaseList::AfterUpdate(QObject* Sender)
{
    // The case list was loaded again: its cases may all be new.
    if (Sender && Sender == static_cast<QObject*>(FCaseList))
        FModel->Reload();
    RefreshDisplay();
}

void TfrmCaseList::RefreshCaseList()
{
    if (!FUsable || !FCaseList)
        return;
    const QModelIndexList Selected = lbPatients->selectionModel()->selectedRows();
    const int Remembered =
        Selected.isEmpty() ? 0 : TCaseListModel::PersonIdOfLine(FModel->TextAt(Selected.first().row()));
    FModel->ClearLines();
    hdrListName->setText(Title());
    try {
        FCaseList->Update(QueryText());
    } catch (const std::exception& E) {
        // The list is empty then; the failure must not pass for a list
        // without cases.
        FLog->SilentErrorFmt(QStringLiteral("%s.%s(%s): %s"), {cClassName, QStringLiteral("RefreshCaseList"),
                                                               QueryText(), ExceptionMessage(E)});
    }
    RefreshDisplay();
    if (Remembered > 0) {
        const int Row = FModel->RowOfPersonId(Remembered);
        if (Row >= 0) {
            lbPatients->setCurrentIndex(FModel->index(Row));
            lbPatients->scrollTo(FModel->index(Row));
        }
    }
    FUsable = true;
}

void TfrmCaseList::RefreshDisplay()
{
    TFinally After([this] {
        if (lbPatients->palette().color(QPalette::Base) != QApplication::palette().color(QPalette::Base)) {
            QPalette P = lbPatients->palette();
            P.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
            lbPatients->setPalette(P);
        }
        FCachedFilterText = FilterText();
    });
    const int Shown = FModel->Refilter(FilterText());
    UpdateCountLabel(Shown);
}

void TfrmCaseList::UpdateCountLabel(int AShown)
{
    const int All = FModel->CaseCount();
    const QColor HeaderColor = panHistoryHeader->palette().color(QPalette::Window);
    const QColor HeaderFontColor = hdrHistory->palette().color(QPalette::WindowText);
    if (AShown == All) {
        lblCount->setText(Format(QStringLiteral("n = %d"), {AShown}));
        SetBackground(panSelect, HeaderColor);
        SetFontColor(hdrPatients, HeaderFontColor);
    } else {
        if (AShown > 0)
            lblCount->setText(Format(QStringLiteral("n = %d av %d"), {AShown, All}) +
                              Format(QStringLiteral(" (%.1f%%)"), {100.0 * AShown / All}));
        else
            lblCount->setText(QStringLiteral("Ingen treff"));
        SetBackground(panSelect, cPartialListColor);
        SetFontColor(hdrPatients, Qt::black);
    }
    SetFontColor(lblCount, hdrPatients->palette().color(QPalette::WindowText));
}

void TfrmCaseList::RefreshHistory()
{
    TFinally ShowPane([this] { panHistory->setVisible(FUsable); });
    if (!FUsable)
        return;
    TMethodTrace Trace(FLog, cClassName, QStringLiteral("RefreshHistory"));
    if (StudyId() <= 0)
        return;
    try {
        lbActivity->clear();
        TDataSet* Data = FDatabase->FastQuery(QStringLiteral("EXEC dbo.GetMyActivity :StudyId"), {StudyId()});
        TCloseOnExit Closer(Data);
        QStringList Lines;
        for (; !Data->Eof(); Data->Next()) {
            QStringList Fields;
            for (int i = 0; i < Data->FieldCount(); ++i)
                Fields << Data->Fields(i).AsString();
            Lines << Fields.join(QLatin1Char('\t'));
        }
        lbActivity->addItems(Lines);
        FLog->AddFmt(QStringLiteral("Found %d people in history"), {int(Lines.size())}, TLogLevel::ltInfo);
    } catch (const std::exception& E) {
        FUsable = false;
        FLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {cClassName, QStringLiteral("RefreshHistory"), ExceptionMessage(E)});
    }
}

// Opening a person

void TfrmCaseList::actSelectPatientExecute(QObject* ASender)
{
    TMethodTrace Trace(FLog, cClassName, QStringLiteral("actSelectPatientExecute"));
    if (!FUser || FUser->PersonId() <= 0) {
        FLog->AddFmt(QStringLiteral("Du er pålogget som \"%s\".  Personalia for brukeren mangler!\\nDu kan "
                                    "ikke bruke denne funksjonen uten å være identifisert."),
                     {FUser ? FUser->UserName() : QString()}, TLogLevel::ltWarning);
        return;
    }
    QString Line;
    if (ASender == lbActivity) {
        const QList<QListWidgetItem*> Selected = lbActivity->selectedItems();
        if (Selected.isEmpty())
            throw EInvalidOperation(cNoSelection);
        Line = Selected.first()->text();
    } else {
        const QModelIndexList Selected = lbPatients->selectionModel()->selectedRows();
        if (Selected.isEmpty())
            throw EInvalidOperation(cNoSelection);
        Line = FModel->TextAt(Selected.first().row());
    }
    const int PersonId = TCaseListModel::PersonIdOfLine(Line);
    TCursorUse Wait(crHourGlass);
    if (FStudyCase && FStudyCase->Select(PersonId))
        RefreshHistory();
}

void TfrmCaseList::AfterPersonOpen(IPersonId* APatient)
{
    TMethodTrace Trace(FLog, cClassName, QStringLiteral("AfterPatientOpen"));
    const int PersonId = APatient ? APatient->PersonId() : 0;
    if (PersonId == 0) {
        RefreshHistory();
        return;
    }
    const int Row = FModel->RowOfPersonId(PersonId);
    if (Row < 0) {
        DeselectPatient();
        return;
    }
    const QModelIndexList Selected = lbPatients->selectionModel()->selectedRows();
    if (Selected.isEmpty() || Selected.first().row() != Row) {
        lbPatients->setCurrentIndex(FModel->index(Row));
        lbPatients->scrollTo(FModel->index(Row));
    }
}

// Group, status and person data

void TfrmCaseList::RewriteLine(ICRFStudyCase* AStudyCase)
{
    FModel->Rewrite(dynamic_cast<TStudyCase*>(AStudyCase));
}

void TfrmCaseList::ChangeCase(ICRFStudyCase* AStudyCase, int (ICRFStudyCase::*ASelect)(),
                              void (ICRFStudyCase::*ASet)(int), const QString& AFailure)
{
    if (!AStudyCase)
        return;
    try {
        const int Value = (AStudyCase->*ASelect)();
        if (Value != -1) {
            (AStudyCase->*ASet)(Value);
            RewriteLine(AStudyCase);
        }
    } catch (const std::exception& E) {
        ShowWarning(AFailure, E);
    }
}

void TfrmCaseList::ShowWarning(const QString& AText, const std::exception& E)
{
    FLog->Add(AText + Format(QStringLiteral("\\nFeilmelding: %s"), {ExceptionMessage(E)}),
              TLogLevel::ltWarning);
}

void TfrmCaseList::SetGroup(ICRFStudyCase* AStudyCase)
{
    ChangeCase(AStudyCase, &ICRFStudyCase::SelectGroup, &ICRFStudyCase::SetGroupId,
               QStringLiteral("Gruppe ble muligens ikke oppdatert."));
}

void TfrmCaseList::SetStatus(ICRFStudyCase* AStudyCase)
{
    ChangeCase(AStudyCase, &ICRFStudyCase::SelectStatus, &ICRFStudyCase::SetStatusId,
               QStringLiteral("Status ble muligens ikke oppdatert."));
}

void TfrmCaseList::EditPerson(IPersonReadOnly* APerson)
{
    OVRANE_ASSERT(FPersonEditor, QStringLiteral("PersonEditor is unassigned"));
    if (!APerson)
        return;
    const int PersonId = APerson->PersonId();
    const bool Myself = FUser && PersonId > 0 && PersonId == FUser->PersonId();
    if (!FPersonEditor->Edit(APerson, Myself, true))
        return;
    if (FStudyCase)
        FStudyCase->Update(FPersonEditor, PersonId);
    if (Myself)
        FUser->Populate();
    int At = 0;
    if (FCaseList && FCaseList->Find(PersonId, At)) {
        TStudyCase* Case = FCaseList->Get_Item(At);
        Case->Retrieve(PersonId);
        FModel->Rewrite(Case);
    }
}

void TfrmCaseList::actChangeGroupExecute()
{
    SetGroup(RequireSelectedCase());
}

void TfrmCaseList::actChangeStatusExecute()
{
    SetStatus(RequireSelectedCase());
}

void TfrmCaseList::actEditPersonExecute()
{
    TStudyCase* Case = RequireSelectedCase();
    Case->Retrieve(Case->PersonId());
    FModel->Rewrite(Case);
    EditPerson(Case);
}

void TfrmCaseList::actNewPersonExecute()
{
    OVRANE_ASSERT(FPatientFinder, QStringLiteral("PatientFinder is unassigned"));
    FPatientFinder->AddPatient(this);
}

void TfrmCaseList::actFindPersonExecute()
{
    OVRANE_ASSERT(FPatientFinder, QStringLiteral("PatientFinder is unassigned"));
    FPatientFinder->FindPatient(this);
}

void TfrmCaseList::actShowAllCasesExecute()
{
    FCurrentReport = nullptr;
    edtPatFilter->clear();
    ReloadData();
}

// My group

void TfrmCaseList::actSelectMyGroupExecute()
{
    try {
        if (FUser && FUser->SelectGroup() > 0)
            RefreshCaseList();
    } catch (const std::exception& E) {
        ShowWarning(QStringLiteral("Gruppe ble muligens ikke oppdatert."), E);
    }
}

void TfrmCaseList::chkMyGroupClick()
{
    if (!FUser)
        return;
    const bool Checked = chkMyGroup->isChecked();
    if (Checked && FUser->GroupId() < 1)
        actSelectMyGroupExecute();
    FUser->SetShowMyGroup(Checked);
    if (FUser->ShowMyGroup() == Checked)
        RefreshCaseList();
    else
        chkMyGroup->setChecked(FUser->ShowMyGroup());
}

// Populations and printing

void TfrmCaseList::PopulationRequested()
{
    TPopulationData* Population = SelectedPopulation();
    if (!Population) {
        FLog->Add(QStringLiteral("Det er ikke valgt en gyldig rapport"), TLogLevel::ltInfo);
        return;
    }
    TFinally FirstTab([this] { pgSelection->setCurrentIndex(0); });
    QElapsedTimer Stopwatch;
    Stopwatch.start();
    FCurrentReport = Population;
    ReloadData();
    try {
        FDatabase->ExecuteCommand(
            QStringLiteral("EXEC dbo.AddPopulationLog :StudyId, :ProcId, :ProcDesc, :ElapsedMs"),
            {StudyId(), Population->PopulationId(), Population->Title(), qint64(Stopwatch.elapsed())});
    } catch (const std::exception& E) {
        FLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {cClassName, QStringLiteral("PopulationRequested"), ExceptionMessage(E)});
    }
}

void TfrmCaseList::PreparePopulationMenu()
{
    TPopulationData* Population = SelectedPopulation();
    const QList<QAction*> Items = mnuPopulations->actions();
    for (QAction* Item : Items)
        Item->setVisible(Population != nullptr);
    if (!Population)
        return;
    Items.at(0)->setText(Format(QStringLiteral("Skriv ut listen \"%s\" nå"), {Population->Caption()}));
    Items.at(1)->setText(Format(QStringLiteral("Bruk listen \"%s\" som standard"), {Population->Caption()}));
}

void TfrmCaseList::actSetDefaultCaseListExecute()
{
    TPopulationData* Population = SelectedPopulation();
    if (!Population)
        return;
    try {
        FDatabase->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateDefaultPopulation :StudyId, :ProcId"),
                                  {StudyId(), Population->PopulationId()});
        FLog->AddFmt(QStringLiteral("Listen \"%s\" er nå din standardliste.\\nDen vil bli vist hver gang du "
                                    "logger deg på."),
                     {Population->Caption()}, TLogLevel::ltMessage);
    } catch (const std::exception& E) {
        FLog->AddFmt(QStringLiteral("Kunne ikke oppdatere listen:\\n%s"), {ExceptionMessage(E)},
                     TLogLevel::ltWarning);
    }
}

void TfrmCaseList::actPrintCustomCaseListExecute()
{
    // The population is loaded into the list first: the printout holds the
    // lines the user then sees, under the population's title.
    if (!SelectedPopulation())
        return;
    PopulationRequested();
    actPrintListExecute();
}

void TfrmCaseList::actPrintListExecute()
{
    IReportEngine* Engine = nullptr;
    if (GlobalModuleCatalog().Get(TEprReportEngineClass::coPrintReports, Engine))
        Engine->ShowReport(QStringLiteral("CaseList"));
}

// Keys and clicks

bool TfrmCaseList::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    const auto IsEnter = [AEvent] {
        if (AEvent->type() != QEvent::KeyPress)
            return false;
        const int Key = static_cast<QKeyEvent*>(AEvent)->key();
        return Key == Qt::Key_Return || Key == Qt::Key_Enter;
    };
    if (AWatched == hdrHistory && AEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
        RefreshHistory();
        return false;
    }
    if (AWatched == edtPatFilter) {
        if (IsEnter() && FModel->rowCount() > 0) {
            lbPatients->setFocus();
            if (lbPatients->selectionModel()->selectedRows().isEmpty())
                lbPatients->setCurrentIndex(FModel->index(0));
            return true;
        }
        if (AEvent->type() == QEvent::MouseButtonPress && Count() == 0)
            ReloadData();
        return false;
    }
    if (AWatched == lbPatients && IsEnter() && !lbPatients->selectionModel()->selectedRows().isEmpty()) {
        actSelectPatientExecute(lbPatients);
        return true;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}
