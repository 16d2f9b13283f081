#include "EPR/Lab/GUI/EPR.Lab.GUI.Frame.h"

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "EPR/Lab/EPR.Lab.Group.h"
#include "EPR/Lab/EPR.Lab.Matrix.Group.h"
#include "EPR/Lab/EPR.Lab.Matrix.Row.h"
#include "EPR/Lab/EPR.Lab.Percentile.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Comp.LabGrid.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Comp.PercentileChart.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Frame.Detail.h"
#include "LIB/GUI/Ovrane.VclForm.StringInput.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Lab.Interfaces.h"
#include "VMR/VMR.Lab.List.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QShowEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString ChartHint = QStringLiteral("Dra og slipp labnavn her for å vise grafikk");
constexpr TColor DeviatingColor = RGB(255, 228, 225);
constexpr TColor FilterValidColor = RGB(152, 251, 152);
constexpr TColor FilterInvalidColor = RGB(255, 228, 225);

// Enter and leave lines of one method in the log.
class TTrace
{
public:
    TTrace(ILog* ALog, const QString& AName) : FLog(ALog), FName(AName)
    {
        FLog->EnterMethod(QStringLiteral("TfrmLab"), FName);
    }
    ~TTrace() { FLog->LeaveMethod(QStringLiteral("TfrmLab"), FName); }
    TTrace(const TTrace&) = delete;
    TTrace& operator=(const TTrace&) = delete;

private:
    ILog* FLog;
    QString FName;
};

QLabel* MakeHeader(QWidget* AParent, const char* AName, const QString& ACaption)
{
    auto* result = new QLabel(ACaption, AParent);
    result->setObjectName(QString::fromLatin1(AName));
    result->setMinimumHeight(22);
    return result;
}

// A header label on a panel of its own (the style colours the label's
// panel and fixes its height); the caller places the panel.
QLabel* MakeHeaderPanel(QWidget* AParent, const char* AName, const QString& ACaption)
{
    auto* panel = new QWidget(AParent);
    panel->setObjectName(QString::fromLatin1(AName) + QStringLiteral("Panel"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* result = MakeHeader(panel, AName, ACaption);
    layout->addWidget(result);
    return result;
}

QAction* MakeAction(QWidget* AOwner, const char* AName, const QString& ACaption)
{
    auto* result = new QAction(ACaption, AOwner);
    result->setObjectName(QString::fromLatin1(AName));
    // The shortcuts work wherever the focus is inside the frame.
    result->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    AOwner->addAction(result);
    return result;
}

QColor Qc(TColor AColor)
{
    return ColorToQColor(AColor);
}

// The chart view of the frame: takes dropped lab tests.
class TLabChartView : public QChartView
{
public:
    TLabChartView(QChart* AChart, QWidget* AParent, TfrmLab* AFrame) : QChartView(AChart, AParent), FFrame(AFrame)
    {
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* AEvent) override
    {
        if (FFrame->chartLabDragOver(AEvent->mimeData()))
            AEvent->acceptProposedAction();
        else
            AEvent->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* AEvent) override
    {
        if (FFrame->chartLabDragOver(AEvent->mimeData()))
            AEvent->acceptProposedAction();
        else
            AEvent->ignore();
    }
    void dropEvent(QDropEvent* AEvent) override
    {
        FFrame->chartLabDragDrop(AEvent->mimeData());
        AEvent->acceptProposedAction();
    }

private:
    TfrmLab* FFrame;
};

} // namespace

// --- TLabPeriodIndex --------------------------------------------------------

qint64 TLabPeriodIndex::PeriodKey(TDateTime ADate, TTimeResolution ARes)
{
    if (ARes == TTimeResolution::trMinute || ARes == TTimeResolution::trSecond)
        return TLabDataContainer::LabEntryMinute(ADate);
    return PeriodOrdinal(ADate, ARes);
}

void TLabPeriodIndex::Clear()
{
    FTests.clear();
    FBuilt = false;
}

void TLabPeriodIndex::Build(TLabDataContainer* AContainer, TTimeResolution ARes)
{
    Clear();
    FRes = ARes;
    if (AContainer)
        AContainer->Traverse([this, ARes](TVmrLabDataFragment* AEntry) {
            TTestPeriods& test = FTests[AEntry->LabCodeId()];
            if (!test.Newest || AEntry->TimeStamp() > test.Newest->TimeStamp())
                test.Newest = AEntry;
            TVmrLabDataFragment*& slot = test.Periods[PeriodKey(AEntry->TimeStamp(), ARes)];
            if (!slot || AEntry->TimeStamp() > slot->TimeStamp())
                slot = AEntry;
        });
    FBuilt = true;
}

TVmrLabDataFragment* TLabPeriodIndex::Find(int ALabCodeId, TDateTime AColumnDate) const
{
    const auto test = FTests.find(ALabCodeId);
    if (test == FTests.end())
        return nullptr;
    if (AColumnDate.Value == LatestLabDate)
        return test->second.Newest;
    const auto period = test->second.Periods.find(PeriodKey(AColumnDate, FRes));
    return period == test->second.Periods.end() ? nullptr : period->second;
}

// --- TfrmLab ----------------------------------------------------------------

TfrmLab::TfrmLab(QWidget* AOwner, ILabMapper* AMapper, TEprLabMatrix* ALabMatrix, IReportEngine* AReportEngine,
                 ISQL* ASQL, ILog* ALog)
    : QFrame(AOwner), FReportEngine(AReportEngine), FLabMatrix(ALabMatrix), FLog(ALog), fLabMapper(AMapper),
      FSQL(ASQL)
{
    OVRANE_ASSERT(ASQL, QStringLiteral("SQL must be assigned"));
    OVRANE_ASSERT(ALabMatrix, QStringLiteral("LabMatrix must be assigned"));
    setObjectName(QStringLiteral("frmLab"));
    BuildControls();
    BuildActions();

    // The detail pane over the matrix's container, with the percentile
    // chart on its percentile page.
    FDetail = new TfrmLabDetail(panDetails, FLabMatrix->LabData());
    FDetail->Prepare(panDetails, TAlign::alClient);
    // The views and the time axis keep their height; the detail pane takes
    // what is left, however little.
    FDetail->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    FDetail->setMinimumHeight(120);
    panViews->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Panel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    FPercentile = new TLabPercentileChart(FDetail, ASQL);
    FDetail->AddPercentile(FPercentile);
    FPercentile->Prepare(nullptr);
    FDetail->OnShowPercentile = [this](QObject*) { ShowPercentile(); };

    FGroupEditor = MakeOwned<TLabGroupEditor>(ASQL, ALog);
    FTimeManager = std::make_unique<TLabColumns>(ALog);
    FTimeManager->SetOnChange([this](TTimeResolutionManager* ASender) {
        OVRANE_ASSERT(ASender == FTimeManager.get(), QStringLiteral("Assertion failure"));
        grdLab->SetTimeVisible(FTimeManager->TimeRes() != TTimeResolution::trYear);
        ReloadMatrix();
    });
    FChart->setBackgroundBrush(Qc(grdLab->AltRowColor()));
    FChart->setTitle(ChartHint);
    QStringList names;
    FTimeManager->PrepareResolutionNames(names, TTimeResolution::trMinute);
    auto* resLayout = new QVBoxLayout(cbTimeRes);
    resLayout->setContentsMargins(8, 4, 8, 4);
    resLayout->setSpacing(2);
    for (int i = 0; i < names.size(); ++i) {
        auto* button = new QRadioButton(names[i], cbTimeRes);
        button->setObjectName(QStringLiteral("cbTimeRes%1").arg(i));
        cbTimeResItems->addButton(button, i);
        resLayout->addWidget(button);
    }
    if (auto* button = cbTimeResItems->button(int(FTimeManager->TimeRes())))
        button->setChecked(true);
    connect(cbTimeResItems, &QButtonGroup::idClicked, this, [this] { cbTimeResClick(); });
    connect(cbPatologi, &QCheckBox::toggled, this, [this] { ReloadMatrix(); });
    connect(cbShowAllTests, &QCheckBox::toggled, this, [this] { ReloadMatrix(); });
    connect(grpShowGraphicsItems, &QButtonGroup::idClicked, this, [this] { grpShowGraphicsClick(); });
    connect(edtFilter, &QLineEdit::textChanged, this, [this] { edtFilterChange(); });
    grdLab->SetTimeVisible(FTimeManager->TimeRes() != TTimeResolution::trYear);
    grpShowGraphicsClick();
    FLabMatrix->Attach(this);
    FLabMatrix->AddReloadObserver(this);
    BindGrid();
    AfterUpdate(FLabMatrix);
    actShowList->setEnabled(FReportEngine != nullptr);
    actClassify->setEnabled(FLabMatrix->CanClassify());
    FConfirmMove = true;
    FConfirmMerge = true;
}

TfrmLab::~TfrmLab()
{
    // Nothing of the grid calls back into a frame being destroyed.
    grdLab->OnDrawCell = nullptr;
    grdLab->OnSelectCell = nullptr;
    grdLab->OnMouseDown = nullptr;
    grdLab->OnMouseUp = nullptr;
    grdLab->OnMouseMove = nullptr;
    grdLab->OnStartDrag = nullptr;
    grdLab->OnEndDrag = nullptr;
    grdLab->OnDragOver = nullptr;
    grdLab->OnDragDrop = nullptr;
    FDetail->OnShowPercentile = nullptr;
    FLabMatrix->RemoveReloadObserver(this);
    FLabMatrix->Detach(this);
    ForgetEntries();
}

void TfrmLab::BuildControls()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The left column: views, the selected result, the time axis.
    panLeft = new QWidget(this);
    panLeft->setObjectName(QStringLiteral("panLeft"));
    panLeft->setFixedWidth(260);
    auto* leftLayout = new QVBoxLayout(panLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    panViews = new QWidget(panLeft);
    panViews->setObjectName(QStringLiteral("panViews"));
    auto* viewsLayout = new QVBoxLayout(panViews);
    viewsLayout->setContentsMargins(0, 0, 0, 4);
    viewsLayout->setSpacing(3);
    panHdrViews = MakeHeaderPanel(panViews, "panHdrViews", QStringLiteral(" &Visning"));
    viewsLayout->addWidget(panHdrViews->parentWidget());
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(6, 2, 6, 0);
    inner->setSpacing(3);
    lblFocusGroup = new QLabel(QStringLiteral("Filter"), panViews);
    lblFocusGroup->setObjectName(QStringLiteral("lblFocusGroup"));
    edtFilter = new QLineEdit(panViews);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    lblFocusGroup->setBuddy(edtFilter);
    panHdrViews->setBuddy(edtFilter);
    cbPatologi = new QCheckBox(QStringLiteral("Fokuser på patologi"), panViews);
    cbPatologi->setObjectName(QStringLiteral("cbPatologi"));
    grpShowGraphics = new QGroupBox(QStringLiteral(" Grafikk "), panViews);
    grpShowGraphics->setObjectName(QStringLiteral("grpShowGraphics"));
    grpShowGraphicsItems = new QButtonGroup(this);
    auto* graphicsLayout = new QVBoxLayout(grpShowGraphics);
    graphicsLayout->setContentsMargins(8, 4, 8, 4);
    graphicsLayout->setSpacing(2);
    const QStringList modes{QStringLiteral("Ingen"), QStringLiteral("Enkeltprøve"), QStringLiteral("Flere prøver")};
    for (int i = 0; i < modes.size(); ++i) {
        auto* button = new QRadioButton(modes[i], grpShowGraphics);
        button->setObjectName(QStringLiteral("grpShowGraphics%1").arg(i));
        grpShowGraphicsItems->addButton(button, i);
        graphicsLayout->addWidget(button);
    }
    grpShowGraphicsItems->button(0)->setChecked(true);
    cbShowAllTests = new QCheckBox(QStringLiteral("Vis alle prøver og grupper"), panViews);
    cbShowAllTests->setObjectName(QStringLiteral("cbShowAllTests"));
    inner->addWidget(lblFocusGroup);
    inner->addWidget(edtFilter);
    inner->addWidget(cbPatologi);
    inner->addWidget(grpShowGraphics);
    inner->addWidget(cbShowAllTests);
    viewsLayout->addLayout(inner);
    leftLayout->addWidget(panViews);

    panDetails = new QWidget(panLeft);
    panDetails->setObjectName(QStringLiteral("panDetails"));
    auto* detailsLayout = new QVBoxLayout(panDetails);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->setSpacing(0);
    panDetailHeader = new QWidget(panDetails);
    panDetailHeader->setObjectName(QStringLiteral("panDetailHeader"));
    auto* detailHeaderLayout = new QHBoxLayout(panDetailHeader);
    detailHeaderLayout->setContentsMargins(0, 0, 0, 0);
    Label1 = MakeHeader(panDetailHeader, "Label1", QStringLiteral("Om valgt prøve"));
    detailHeaderLayout->addWidget(Label1);
    detailsLayout->addWidget(panDetailHeader);
    leftLayout->addWidget(panDetails, 1);

    Panel1 = new QWidget(panLeft);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* timeLayout = new QVBoxLayout(Panel1);
    timeLayout->setContentsMargins(0, 0, 0, 4);
    timeLayout->setSpacing(3);
    panHdrTimeAxis = MakeHeaderPanel(Panel1, "panHdrTimeAxis", QStringLiteral(" Tidsaksen"));
    timeLayout->addWidget(panHdrTimeAxis->parentWidget());
    cbTimeRes = new QGroupBox(QStringLiteral(" Oppløsning "), Panel1);
    cbTimeRes->setObjectName(QStringLiteral("cbTimeRes"));
    cbTimeResItems = new QButtonGroup(this);
    lblLastShown = new QLabel(QStringLiteral("NB: Kun siste prøve i en periode er synlig"), Panel1);
    lblLastShown->setObjectName(QStringLiteral("lblLastShown"));
    lblLastShown->setWordWrap(true);
    auto* timeInner = new QVBoxLayout;
    timeInner->setContentsMargins(6, 2, 6, 0);
    timeInner->addWidget(cbTimeRes);
    timeInner->addWidget(lblLastShown);
    timeLayout->addLayout(timeInner);
    leftLayout->addWidget(Panel1);
    layout->addWidget(panLeft);

    // The right side: header, tool bar, the grid over the chart, the tip.
    panRight = new QWidget(this);
    panRight->setObjectName(QStringLiteral("panRight"));
    auto* rightLayout = new QVBoxLayout(panRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    panHdrGrid = new QWidget(panRight);
    panHdrGrid->setObjectName(QStringLiteral("panHdrGrid"));
    auto* hdrGridLayout = new QHBoxLayout(panHdrGrid);
    hdrGridLayout->setContentsMargins(0, 0, 6, 0);
    lblHdrGrid = MakeHeader(panHdrGrid, "lblHdrGrid", QStringLiteral(" Laboratoriedata"));
    lblRolCol = new QLabel(panHdrGrid);
    lblRolCol->setObjectName(QStringLiteral("lblRolCol"));
    hdrGridLayout->addWidget(lblHdrGrid, 1);
    hdrGridLayout->addWidget(lblRolCol);
    rightLayout->addWidget(panHdrGrid);
    tbrLab = new QToolBar(panRight);
    tbrLab->setObjectName(QStringLiteral("tbrLab"));
    tbrLab->setToolButtonStyle(Qt::ToolButtonTextOnly);
    rightLayout->addWidget(tbrLab);
    splGridChart = new QSplitter(Qt::Vertical, panRight);
    splGridChart->setObjectName(QStringLiteral("splGridChart"));
    splGridChart->setChildrenCollapsible(false);
    grdLab = new TLabGrid(splGridChart);
    grdLab->setObjectName(QStringLiteral("grdLab"));
    grdLab->SetCheckImages(TLabGrid::DefaultCheckImages());
    splGridChart->addWidget(grdLab);
    FChart = new QChart;
    // Axis numbers in the program's Norwegian form (decimal comma), whatever
    // the process locale.
    FChart->setLocale(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    FChart->setLocalizeNumbers(true);
    FChart->legend()->setVisible(false);
    FChart->legend()->setAlignment(Qt::AlignRight);
    FChart->setTitleBrush(QBrush(Qt::black));
    ChartLab = new TLabChartView(FChart, splGridChart, this);
    ChartLab->setObjectName(QStringLiteral("ChartLab"));
    ChartLab->setRenderHint(QPainter::Antialiasing);
    // Dragging sideways zooms the time axis.
    ChartLab->setRubberBand(QChartView::HorizontalRubberBand);
    ChartLab->setMinimumHeight(240);
    splGridChart->addWidget(ChartLab);
    splGridChart->setStretchFactor(0, 3);
    splGridChart->setStretchFactor(1, 2);
    rightLayout->addWidget(splGridChart, 1);
    panInfoBottom = new QWidget(panRight);
    panInfoBottom->setObjectName(QStringLiteral("panInfoBottom"));
    auto* infoLayout = new QHBoxLayout(panInfoBottom);
    infoLayout->setContentsMargins(6, 2, 6, 2);
    lblInfoBottom = new QLabel(
        QStringLiteral("Tips: For bedre oversikt kan du skjule de hyppigste prøvene, klikk i første kolonne."),
        panInfoBottom);
    lblInfoBottom->setObjectName(QStringLiteral("lblInfoBottom"));
    lblInfoBottom->setWordWrap(true);
    infoLayout->addWidget(lblInfoBottom, 1);
    rightLayout->addWidget(panInfoBottom);
    layout->addWidget(panRight, 1);
}

void TfrmLab::BuildActions()
{
    actLabMerge = MakeAction(this, "actLabMerge", QStringLiteral("Slå sammen med annen prøve"));
    actLabMergeUndo = MakeAction(this, "actLabMergeUndo", QStringLiteral("Angre sammenslåing"));
    actLabRemove = MakeAction(this, "actLabRemove", QStringLiteral("Fjern prøven fra denne gruppen"));
    actLabRemove->setToolTip(QStringLiteral("Fjern labprøven fra gruppen"));
    actLabMoveToGroup = MakeAction(this, "actLabMoveToGroup", QStringLiteral("Flytt prøven til annen gruppe"));
    actGroupDelete = MakeAction(this, "actGroupDelete", QStringLiteral("Slett denne gruppen"));
    actRefreshAll = MakeAction(this, "actRefreshAll", QStringLiteral("Oppdater fra alle kilder"));
    actRefreshAll->setToolTip(QStringLiteral("Oppdaterer labdata fra databasen"));
    actRefreshAll->setShortcut(QKeySequence(Qt::Key_F5));
    actLabCopyToGroup = MakeAction(this, "actLabCopyToGroup", QStringLiteral("Kopier prøven til annen gruppe"));
    actMoveUp = MakeAction(this, "actMoveUp", QStringLiteral("Flytt gruppen oppover"));
    actMoveDown = MakeAction(this, "actMoveDown", QStringLiteral("Flytt gruppen nedover"));
    actLabDelete = MakeAction(this, "actLabDelete", QStringLiteral("Slett denne prøven"));
    actLabDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actPrint = MakeAction(this, "actPrint", QStringLiteral("Skriv ut"));
    actAddGroup = MakeAction(this, "actAddGroup", QStringLiteral("Ny gruppe"));
    actClassify = MakeAction(this, "actClassify", QStringLiteral("Klassifiser"));
    actShowList = MakeAction(this, "actShowList", QStringLiteral("Vis liste"));
    actZoomIn = MakeAction(this, "actZoomIn", QStringLiteral("Forstørr"));
    actZoomOut = MakeAction(this, "actZoomOut", QStringLiteral("Forminsk"));
    actToggleVisibility = MakeAction(this, "actToggleVisibility", QStringLiteral("Skjul som eneste prøve"));
    actToggleVisibility->setCheckable(true);

    // The tool bar; "Oppdater fra alle kilder" is "Oppdater" on its button.
    tbrLab->addAction(actPrint);
    tbrLab->addSeparator();
    tbrLab->addAction(actZoomIn);
    tbrLab->addAction(actZoomOut);
    tbrLab->addSeparator();
    tbrLab->addAction(actAddGroup);
    auto* refresh = new QToolButton(tbrLab);
    refresh->setObjectName(QStringLiteral("btnRefreshAll"));
    refresh->setText(QStringLiteral("Oppdater"));
    refresh->setToolTip(actRefreshAll->toolTip());
    refresh->setAutoRaise(true);
    connect(refresh, &QToolButton::clicked, actRefreshAll, &QAction::trigger);
    tbrLab->addWidget(refresh);
    tbrLab->addSeparator();
    tbrLab->addAction(actClassify);
    tbrLab->addAction(actShowList);

    mnuLab = new QMenu(this);
    mnuLab->setObjectName(QStringLiteral("mnuLab"));
    mnuLab->addAction(actToggleVisibility);
    mnuLab->addSeparator();
    mnuLab->addAction(actLabMerge);
    mnuLab->addAction(actLabMergeUndo);
    mnuLab->addAction(actLabDelete);
    mnuLab->addSeparator();
    mnuLab->addAction(actLabMoveToGroup);
    mnuLab->addAction(actLabCopyToGroup);
    mnuLab->addAction(actLabRemove);
    mnuLab->addSeparator();
    mnuLab->addAction(actGroupDelete);
    mnuLab->addAction(actMoveUp);
    mnuLab->addAction(actMoveDown);
    mnuLab->addSeparator();
    mnuLab->addAction(actRefreshAll);
    connect(mnuLab, &QMenu::aboutToShow, this, [this] { UpdateActionVisibility(true); });

    const QList<QPair<QAction*, void (TfrmLab::*)()>> handlers{
        {actLabMerge, &TfrmLab::actLabMergeExecute},
        {actLabMergeUndo, &TfrmLab::actLabMergeUndoExecute},
        {actLabRemove, &TfrmLab::actLabRemoveExecute},
        {actLabMoveToGroup, &TfrmLab::actLabMoveToGroupExecute},
        {actGroupDelete, &TfrmLab::actGroupDeleteExecute},
        {actRefreshAll, &TfrmLab::actRefreshAllExecute},
        {actLabCopyToGroup, &TfrmLab::actLabCopyToGroupExecute},
        {actMoveUp, &TfrmLab::actMoveUpExecute},
        {actMoveDown, &TfrmLab::actMoveDownExecute},
        {actLabDelete, &TfrmLab::actLabDeleteExecute},
        {actPrint, &TfrmLab::actPrintExecute},
        {actAddGroup, &TfrmLab::actAddGroupExecute},
        {actClassify, &TfrmLab::actClassifyExecute},
        {actShowList, &TfrmLab::actShowListExecute},
        {actZoomIn, &TfrmLab::actZoomInExecute},
        {actZoomOut, &TfrmLab::actZoomOutExecute},
        {actToggleVisibility, &TfrmLab::actToggleVisibilityExecute}};
    for (const auto& [action, handler] : handlers) {
        auto method = handler;
        connect(action, &QAction::triggered, this, [this, method] { (this->*method)(); });
    }
}

void TfrmLab::BindGrid()
{
    grdLab->SetPopupMenu(mnuLab);
    grdLab->OnDrawCell = [this](TLabGrid* AGrid, int ACol, int ARow, const QRect& ARect, TGridDrawState) {
        grdDrawCell(AGrid->Canvas(), ACol, ARow, ARect);
    };
    grdLab->OnSelectCell = [this](TLabGrid*, int ACol, int ARow, bool& CanSelect) {
        CanSelect = grdSelectCell(ACol, ARow);
    };
    grdLab->OnMouseDown = [this](TLabGrid* AGrid, Qt::MouseButton AButton, Qt::KeyboardModifiers, int X, int Y) {
        int col, row;
        AGrid->MouseToCell(X, Y, col, row);
        if (AButton == Qt::LeftButton)
            grdMouseDown(col, row);
    };
    grdLab->OnMouseUp = [this](TLabGrid* AGrid, Qt::MouseButton AButton, Qt::KeyboardModifiers, int X, int Y) {
        int col, row;
        AGrid->MouseToCell(X, Y, col, row);
        if (AButton == Qt::LeftButton)
            grdMouseUp(col, row);
    };
    grdLab->OnMouseMove = [this](TLabGrid* AGrid, Qt::MouseButtons AButtons, Qt::KeyboardModifiers AShift, int X,
                                 int Y) {
        // A test's name dragged with the left button from the cell of the
        // press, not on a fixed or header row.
        if (!(AButtons & Qt::LeftButton))
            return;
        int col, row;
        AGrid->MouseToCell(X, Y, col, row);
        if (col != AGrid->CaptionCol() || col != FDownCol || row != FDownRow || row < 0 || AGrid->RowIsFixed(row))
            return;
        TMatrixRow* matrixRow = RowAtGrid(row);
        if (!matrixRow || matrixRow->IsGroup())
            return;
        FDragCopy = AShift.testFlag(Qt::ControlModifier);
        FDragX = X;
        FDragY = Y;
        FDownCol = -1; // one drag per press
        AGrid->BeginDrag();
    };
    grdLab->OnStartDrag = [this](TLabGrid* AGrid, TDragTest*& ADragObject) {
        ADragObject = nullptr;
        int col, row;
        AGrid->MouseToCell(FDragX, FDragY, col, row);
        if (!grdLabStartDrag(row - FixedRowCount, FDragCopy))
            return;
        auto* drag = new TDragTest(AGrid);
        drag->PrepareCanvas(AGrid->font(), AGrid->CellRect(col, row), FDragX, FDragY);
        drag->SetDragData(FMoveData);
        drag->GetDragImages();
        ADragObject = drag;
    };
    grdLab->OnEndDrag = [this](TLabGrid*, QObject*, int, int) { grdLabEndDrag(); };
    grdLab->OnDragOver = [this](TLabGrid* AGrid, const QMimeData* ASource, int X, int Y, bool& Accept) {
        int col, row;
        AGrid->MouseToCell(X, Y, col, row);
        Accept = grdLabDragOver(ASource, col, row);
    };
    grdLab->OnDragDrop = [this](TLabGrid* AGrid, const QMimeData* ASource, int X, int Y) {
        int col, row;
        AGrid->MouseToCell(X, Y, col, row);
        grdLabDragDrop(ASource, X, Y, col, row);
    };
}

void TfrmLab::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(this, AParent, ALayout);
    grdLab->SetFixedColor(QColorToColor(palette().color(QPalette::Window)));
    actZoomOut->setEnabled(grdLab->CanZoomOut());
    actZoomIn->setEnabled(grdLab->CanZoomIn());
    show();
}

void TfrmLab::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleFrame(this);
    AStyle->StyleHeaderPanel(panHdrGrid);
    AStyle->StyleHeaderPanel(panDetailHeader);
    AStyle->StyleHeaderLabel(panHdrViews);
    AStyle->StyleHeaderLabel(lblHdrGrid);
    AStyle->StyleHeaderLabel(panHdrTimeAxis);
    AStyle->StyleHeaderLabel(Label1);
    AStyle->StyleInfoLabel(lblLastShown);
    AStyle->StyleInfoLabel(lblInfoBottom);
    AStyle->StyleToolBar(tbrLab);
    AStyle->StyleSimpleCheckbox(cbPatologi);
    AStyle->StyleSimpleCheckbox(cbShowAllTests);
    grdLab->UpdateStyle(AStyle);
    FDetail->UpdateStyle(AStyle);
    FPercentile->UpdateStyle(AStyle);
}

bool TfrmLab::ShowLeftPanel() const
{
    return !panLeft->isHidden();
}

void TfrmLab::SetShowLeftPanel(bool AValue)
{
    panLeft->setVisible(AValue);
}

void TfrmLab::SetReportEngine(IReportEngine* AValue)
{
    FReportEngine = AValue;
    actShowList->setEnabled(FReportEngine != nullptr);
}

int TfrmLab::GraphicsMode() const
{
    return grpShowGraphicsItems->checkedId();
}

void TfrmLab::SetGraphicsMode(int AIndex)
{
    if (QAbstractButton* button = grpShowGraphicsItems->button(AIndex)) {
        button->setChecked(true);
        grpShowGraphicsClick();
    }
}

void TfrmLab::SetTimeResolution(TTimeResolution ARes)
{
    if (QAbstractButton* button = cbTimeResItems->button(int(ARes))) {
        button->setChecked(true);
        cbTimeResClick();
    }
}

void TfrmLab::RunCommand(const QString& AName, const std::function<void()>& AWork,
                         const std::function<void(const QString&)>& AOnFailure)
{
    try {
        AWork();
    } catch (const std::exception& e) {
        const QString message = ExceptionMessage(e);
        if (AOnFailure)
            AOnFailure(message);
        else
            FLog->Add(QStringLiteral("TfrmLab.%1: %2").arg(AName, message), TLogLevel::ltError);
    } catch (...) {
        FLog->Add(QStringLiteral("TfrmLab.%1: unknown failure").arg(AName), TLogLevel::ltError);
    }
}

// --- Matrix notifications ---------------------------------------------------

void TfrmLab::ForgetEntries()
{
    FCellObjectCache.Clear();
    FPeriods.Clear();
}

void TfrmLab::BeforeLabReload(TEprLabMatrix*)
{
    ForgetEntries();
    FDetail->ForgetEntry();
}

void TfrmLab::AfterPersonOpen(IPersonId*)
{
    // The matrix has just read the patient.
    FReloadPending = false;
    edtFilter->clear();
    cbPatologi->setChecked(false);
    cbShowAllTests->setChecked(false);
}

void TfrmLab::AfterEdit(IPersonId*)
{
    if (isVisible())
        actRefreshAllExecute();
    else
        FReloadPending = true;
}

void TfrmLab::showEvent(QShowEvent* AEvent)
{
    QFrame::showEvent(AEvent);
    if (FReloadPending) {
        FReloadPending = false;
        actRefreshAllExecute();
    }
    if (FRebuildPending)
        AfterUpdate(FLabMatrix);
}

void TfrmLab::AddEntryColumn(TVmrLabDataFragment* AEntry)
{
    if (FIgnoreList.contains(AEntry->LabCodeId()))
        return;
    if (!FLabMatrix->TestIsVisible(AEntry->LabCodeId()))
        return;
    if (cbPatologi->isChecked() && AEntry->DevInd() == TDevIndicator::diNone)
        return;
    FTimeManager->AddDate(AEntry->TimeStamp());
}

void TfrmLab::AfterUpdate(QObject* ASender)
{
    // The active case tells its observers too; only the matrix counts here.
    if (FSuspendUpdates || ASender != FLabMatrix)
        return;
    // A page hidden behind another page of a window on screen builds its
    // columns when it is shown (showEvent); meanwhile it keeps nothing of
    // what it showed before.
    FRebuildPending = !isVisible() && window()->isVisible();
    TTrace trace(FLog, QStringLiteral("AfterUpdate"));
    try {
        FTimeManager->ClearAll();
        if (!FRebuildPending)
            FLabMatrix->LabData()->Traverse([this](TVmrLabDataFragment* AEntry) { AddEntryColumn(AEntry); });
        ForgetEntries();
        ClearChart();
        grdLab->SetMatrixCols(FTimeManager->Count());
        grdLab->SetMatrixRows(FRebuildPending ? 0 : FLabMatrix->VisibleCount());
        if (FRebuildPending) {
            FUsable = true;
            return;
        }
        FitCaptions();
        grdLab->viewport()->update();
        FUsable = true;
        actClassify->setEnabled(FLabMatrix->CanClassify());
    } catch (const std::exception& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {ClassName(this), QStringLiteral("AfterUpdate"), ExceptionMessage(e)});
    }
}

void TfrmLab::ReloadMatrix()
{
    TTrace trace(FLog, QStringLiteral("ReloadMatrix"));
    QElapsedTimer watch;
    watch.start();
    // No cell is drawn while rows and columns change.
    TDrawCellEvent draw = std::move(grdLab->OnDrawCell);
    grdLab->OnDrawCell = nullptr;
    try {
        FocusOnPathology = cbPatologi->isChecked();
        FTimeManager->Clear();
        FLabMatrix->HideAll();
        const int checked =
            FLabMatrix->Traverse([this](TVmrLabDataFragment* AEntry) { AddEntryColumn(AEntry); });
        cbPatologi->setEnabled(!cbShowAllTests->isChecked());
        lblFocusGroup->setEnabled(!cbShowAllTests->isChecked());
        FLabMatrix->SetShowAll(cbShowAllTests->isChecked());
        grdLab->SetMatrixCols(FTimeManager->Count());
        grdLab->SetMatrixRows(FLabMatrix->PrepareVisibility());
        FitCaptions();
        FLog->AddFmt(QStringLiteral("%s.%s: Checked %d labs in %d ms."),
                     {ClassName(this), QStringLiteral("ReloadMatrix"), checked, int(watch.elapsed())},
                     TLogLevel::ltInfo);
    } catch (const std::exception& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {ClassName(this), QStringLiteral("ReloadMatrix"), ExceptionMessage(e)});
    }
    grdLab->OnDrawCell = std::move(draw);
    grdLab->viewport()->update();
}

void TfrmLab::FitCaptions()
{
    QStringList captions;
    for (TMatrixRow* row : FLabMatrix->VisualRows())
        captions << row->Caption();
    grdLab->FitCaptions(captions);
}

// --- Drawing ----------------------------------------------------------------

TMatrixRow* TfrmLab::RowAtGrid(int AGridRow) const
{
    TMatrixRow* row = nullptr;
    if (AGridRow < FixedRowCount || !FLabMatrix->TryGetVisualRow(AGridRow - FixedRowCount, row))
        return nullptr;
    return row;
}

TMatrixRow* TfrmLab::CurrentRow() const
{
    return RowAtGrid(grdLab->Row());
}

void TfrmLab::EnsurePeriodIndex()
{
    if (!FPeriods.Built() || FPeriods.Resolution() != FTimeManager->TimeRes())
        FPeriods.Build(FLabMatrix->LabData(), FTimeManager->TimeRes());
}

void TfrmLab::grdDrawCell(QPainter* APainter, int ACol, int ARow, const QRect& ARect)
{
    if (!APainter)
        return;
    FCellObjectCache.SetCell(ACol, ARow, nullptr);
    if (grdLab->Row() != FSelectedRow) {
        UpdateActionVisibility(false);
        FSelectedRow = grdLab->Row();
    }
    APainter->save();
    try {
        DrawCellContent(APainter, ACol, ARow, ARect);
    } catch (const std::exception& e) {
        FCellObjectCache.SetCell(ACol, ARow, nullptr);
        APainter->restore();
        APainter->save();
        APainter->fillRect(ARect, Qc(DeviatingColor));
        APainter->setPen(Qt::black);
        APainter->setFont(grdLab->font());
        APainter->drawText(ARect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("ERR"));
        FLog->SilentErrorFmt(QStringLiteral("%s.DrawCell(%d,%d): %s"),
                             {QStringLiteral("QPainter"), ACol, ARow, ExceptionMessage(e)});
    }
    APainter->restore();
}

TfrmLab::TCellInfo TfrmLab::DescribeCell(int ACol, int ARow)
{
    TCellInfo cell;
    TMatrixRow* row = RowAtGrid(ARow);
    cell.HasRow = row != nullptr;
    cell.IsGroup = row && row->IsGroup();
    cell.CheckBox = row && row->IsTest() && ACol == grdLab->CheckCol();
    cell.Checked = cell.CheckBox && !FIgnoreList.contains(row->LabCodeId());
    const bool fixedRow = grdLab->RowIsFixed(ARow);

    // Background.
    cell.Background = grdLab->FixedColor();
    if (row) {
        cell.Background = (ARow % 2 == 1) ? clWhite : grdLab->AltRowColor();
        if (FIgnoreList.contains(row->LabCodeId()))
            cell.Background = grdLab->IgnoreColor();
    }
    if (ACol == grdLab->CheckCol())
        cell.Background = grdLab->FixedColor();

    // Text.
    if (ACol == grdLab->CaptionCol()) {
        if (!fixedRow)
            cell.Text = row ? row->Caption() : QStringLiteral("Ingen data");
        cell.Elide = true;
    } else if (ACol != grdLab->CheckCol()) {
        TDateTime columnDate(0);
        if (ACol == grdLab->LastTestCol())
            columnDate = TDateTime(LatestLabDate);
        else if (ACol - FixedColCount < FTimeManager->Count())
            columnDate = FTimeManager->GetDate(ACol - FixedColCount);
        if (fixedRow) {
            cell.PlainFont = true;
            cell.Alignment = Qt::AlignCenter;
            if (ACol == grdLab->LastTestCol())
                cell.Text = ARow == 0 ? QStringLiteral("Siste prøve") : QStringLiteral("Dato/resultat");
            else if (!columnDate.IsZero())
                cell.Text = ARow == 0 ? FormatDateTime(QStringLiteral("yyyy"), columnDate)
                                      : FormatDateTime(FTimeManager->DisplayFormat(), columnDate);
        } else if (row && row->IsTest() && !columnDate.IsZero()) {
            EnsurePeriodIndex();
            cell.Entry = FPeriods.Find(row->LabCodeId(), columnDate);
            if (TVmrLabDataFragment* entry = cell.Entry) {
                cell.Text = LabValueText(entry);
                if (entry->HasNumericData())
                    cell.Alignment = Qt::AlignRight | Qt::AlignVCenter;
                else
                    cell.Elide = true;
                if (ACol == grdLab->LastTestCol()) {
                    cell.Small = FormatDateTime(FTimeManager->TinyDateFormat(), entry->TimeStamp());
                    cell.Background = TColorCalculator::BlendColors(cell.Background, grdLab->LastTestColor(), 20);
                }
                if (entry->DevInd() != TDevIndicator::diNone) {
                    cell.Background = DeviatingColor;
                    cell.Deviating = true;
                    cell.DevLetter = DevIndText(entry);
                }
            }
        }
    }
    return cell;
}

void TfrmLab::DrawCellContent(QPainter* APainter, int ACol, int ARow, const QRect& ARect)
{
    grdLab->ResetCanvas();
    if (TMatrixRow* row = RowAtGrid(ARow); row && !grdLab->RowHeightIsCorrect(ARow, row->IsGroup()))
        return;
    const TCellInfo cell = DescribeCell(ACol, ARow);
    FCellObjectCache.SetCell(ACol, ARow, cell.Entry);
    QColor fill = Qc(cell.Background);
    if (ACol == grdLab->Col() && ARow == grdLab->Row() && !grdLab->RowIsFixed(ARow))
        fill = Qc(GuiStyle()->GetFocusedSelectionColor());
    else if (cell.IsGroup && ACol != grdLab->CheckCol())
        fill = Qc(grdLab->GroupColor());
    APainter->fillRect(ARect, fill);
    APainter->setBrush(fill);
    QRect area = ARect.adjusted(2, 0, -2, 0);
    if (cell.CheckBox) {
        grdLab->DrawCheckbox(cell.Checked, ARect);
        return;
    }
    if (cell.IsGroup) {
        if (ACol == grdLab->CaptionCol())
            grdLab->DrawGroupName(cell.Text, area);
        return;
    }
    APainter->setBrush(Qt::NoBrush);
    if (cell.Entry && !cell.Entry->Comment().isEmpty())
        grdLab->MarkAsCommented(ARect);
    if (ACol == grdLab->LastTestCol() && cell.HasRow)
        area.setLeft(area.left() + 40);
    QFont font = APainter->font();
    if (cell.PlainFont) {
        font.setBold(false);
        APainter->setFont(font);
    }
    APainter->setPen(Qt::black);
    if (cell.Deviating) {
        APainter->setPen(QColor(128, 0, 0));
        const int letterWidth = QFontMetrics(font).horizontalAdvance(cell.DevLetter);
        APainter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, cell.DevLetter);
        area.setRight(area.right() - letterWidth - 2);
        font.setBold(true);
        APainter->setFont(font);
    }
    if (ACol == grdLab->CheckCol())
        return;
    const QString shown =
        cell.Elide ? QFontMetrics(APainter->font()).elidedText(cell.Text, Qt::ElideRight, area.width()) : cell.Text;
    APainter->drawText(area, int(cell.Alignment) | Qt::TextSingleLine, shown);
    if (!cell.Small.isEmpty()) {
        QFont small = grdLab->font();
        small.setPointSize(7);
        small.setBold(false);
        APainter->setFont(small);
        APainter->setPen(QColor(0, 0, 128));
        APainter->drawText(ARect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, cell.Small);
    }
}

// --- Selection, mouse -------------------------------------------------------

bool TfrmLab::grdSelectCell(int ACol, int ARow)
{
    FGridTestName.clear();
    TMatrixRow* row = RowAtGrid(ARow);
    if (!row)
        return false;
    try {
        FGridTestName = row->Caption();
        if (GraphicsMode() > 0 && row->IsTest() && FGridTestName != FPrevTestName) {
            if (GraphicsMode() == 1) {
                ClearChart();
                ShowTestInChart(FGridTestName);
            }
            FPrevTestName = FGridTestName;
        }
        FDetail->ShowEntry(row->LabCodeId(), FCellObjectCache.GetCell(ACol, ARow));
        if (ILabEntry* entry = FDetail->CurrEntry()) {
            FPercentile->ClearPoints();
            FPercentile->AddPoint(entry->GetValue());
            if (FDetail->PercentileVisible())
                ShowPercentile();
        }
    } catch (const std::exception& e) {
        FLog->SilentWarningFmt(QStringLiteral("TfrmLab.GridSelectCell(%d,%d): %s"),
                               {ACol, ARow, ExceptionMessage(e)});
    }
    return true;
}

void TfrmLab::grdMouseDown(int ACol, int ARow)
{
    FDownCol = ACol;
    FDownRow = ARow;
    if (ARow >= FixedRowCount && ARow < grdLab->RowCount() && ARow != grdLab->Row())
        grdLab->SetRow(ARow);
}

void TfrmLab::grdMouseUp(int ACol, int ARow)
{
    if (ACol != grdLab->CheckCol())
        return;
    if (ACol == FDownCol && ARow == FDownRow)
        if (TMatrixRow* row = RowAtGrid(ARow); row && row->IsTest()) {
            ToggleIgnore(row->LabCodeId(), row->Caption());
            ReloadMatrix();
        }
    FDownCol = 0;
    FDownRow = 0;
}

void TfrmLab::ToggleIgnore(int ALabCodeId, const QString& ATestName)
{
    if (FIgnoreList.contains(ALabCodeId))
        FIgnoreList.remove(ALabCodeId);
    else
        FIgnoreList.insert(ALabCodeId, ATestName);
}

void TfrmLab::actToggleVisibilityExecute()
{
    if (TMatrixRow* row = CurrentRow(); row && row->IsTest()) {
        ToggleIgnore(row->LabCodeId(), row->Caption());
        ReloadMatrix();
    }
}

// --- Menu -------------------------------------------------------------------

void TfrmLab::UpdateActionVisibility(bool AMenuOpens)
{
    TMatrixRow* row = CurrentRow();
    const bool header = row && row->IsGroup();
    const bool test = row && row->IsTest();
    for (QAction* action : {actMoveUp, actMoveDown, actGroupDelete})
        action->setVisible(header);
    for (QAction* action :
         {actLabMoveToGroup, actLabCopyToGroup, actLabMerge, actLabMergeUndo, actLabDelete, actToggleVisibility})
        action->setVisible(test);
    actLabRemove->setVisible(test && row->GroupId() > 0);
    if (!AMenuOpens || !row)
        return;
    const QString groupName = row->Group() ? row->Group()->GroupName() : QString();
    auto caption = [&](const QString& AText) {
        QString result = AText;
        if (test)
            result.replace(QStringLiteral("{testname}"), row->Caption());
        return result.replace(QStringLiteral("{groupname}"), groupName);
    };
    if (test) {
        actToggleVisibility->setChecked(FIgnoreList.contains(row->LabCodeId()));
        actToggleVisibility->setText(caption(QStringLiteral("Skjul kolonner der {testname} er eneste prøve")));
        actLabMerge->setText(caption(QStringLiteral("Slå sammen {testname} med annen prøve...")));
        actLabMoveToGroup->setText(caption(QStringLiteral("Flytt {testname} til en annen gruppe...")));
        actLabCopyToGroup->setText(caption(QStringLiteral("Kopier {testname} til en annen gruppe...")));
        actLabRemove->setText(caption(QStringLiteral("Fjern {testname} fra gruppen \"{groupname}\"")));
        actLabDelete->setText(caption(QStringLiteral("Slett {testname}...")));
        actLabMergeUndo->setText(caption(QStringLiteral("Angre sammenslåinger for \"{testname}\"...")));
    }
    if (row->GroupId() > 0) {
        actMoveUp->setText(caption(QStringLiteral("Flytt \"{groupname}\" oppover")));
        actMoveDown->setText(caption(QStringLiteral("Flytt \"{groupname}\" nedover")));
        actGroupDelete->setText(caption(QStringLiteral("Fjern gruppen {groupname}")));
    }
}

// --- Drag and drop ----------------------------------------------------------

bool TfrmLab::grdLabStartDrag(int ARow, bool ACopy)
{
    TMatrixRow* row = nullptr;
    if (!FLabMatrix->TryGetVisualRow(ARow, row) || !row->CanMove())
        return false;
    FDragCopy = ACopy;
    FMoveData.LoadFromRow(ARow, row);
    return true;
}

void TfrmLab::grdLabEndDrag()
{
    FDragCopy = false;
}

bool TfrmLab::grdLabDragOver(const QMimeData* AData, int ACol, int ARow) const
{
    TMoveData data;
    if (!TDragTest::TryGetDragData(AData, data))
        return false;
    if (ACol != grdLab->CaptionCol() || grdLab->RowIsFixed(ARow) || !grdLab->RowInMatrix(ARow))
        return false;
    return ARow - FixedRowCount != data.FVisualIndex;
}

void TfrmLab::grdLabDragDrop(const QMimeData* AData, int AX, int AY, int ACol, int ARow)
{
    TMoveData dragged;
    if (!TDragTest::TryGetDragData(AData, dragged))
        return;
    RunCommand(QStringLiteral("grdLabDragDrop"), [&] {
        FMoveData = dragged;
        if (FDragCopy)
            FMoveData.MarkAsCopy();
        TMatrixRow* target = RowAtGrid(ARow);
        FLog->AddFmt(QStringLiteral("%s was dropped on MouseCoord=(%d,%d), Cell=(%d,%d), Caption=\"%s\""),
                     {objectName(), AX, AY, ACol, ARow, target ? target->Caption() : QString()},
                     TLogLevel::ltInfo);
        if (!target || ARow - FixedRowCount == FMoveData.FVisualIndex)
            return;
        if (target->IsGroup()) {
            FMoveData.SetTarget(target->GroupId(), target->Caption());
            FLog->AddFmt(QStringLiteral("Try to move %s from group %d to group %d"),
                         {FMoveData.FCaption, FMoveData.FSourceGroupId, FMoveData.FTargetGroupId},
                         TLogLevel::ltInfo);
            if (FMoveData.FTargetGroupId == FMoveData.FSourceGroupId)
                return;
            if (FConfirmMove && !FLog->AskYesNo(FMoveData.ConfirmationText(), TLogLevel::ltMessage)) {
                FLog->SilentWarningFmt(QStringLiteral("%s.%s: Drop on (%d,%d) canceled"),
                                       {ClassName(this), QStringLiteral("grdLabDragDrop"), AX, AY});
                return;
            }
            ApplyGroupChange();
            return;
        }
        if (target->LabCodeId() == FMoveData.FLabCodeId)
            return;
        const auto draggedClass = fLabMapper->MapLabCodeIdToClass(FMoveData.FLabCodeId);
        const auto targetClass = fLabMapper->MapLabCodeIdToClass(target->LabCodeId());
        const int draggedId = draggedClass ? draggedClass->GetLabClassId() : 0;
        const int targetId = targetClass ? targetClass->GetLabClassId() : 0;
        if (draggedId != targetId) {
            FLog->AddFmt(QStringLiteral("Prøvene er klassifisert ulikt og kan ikke slås sammen.\\nAktuelle "
                                        "klassenavn er \"%s\" og \"%s\"."),
                         {draggedClass ? draggedClass->GetFriendlyName() : QString(),
                          targetClass ? targetClass->GetFriendlyName() : QString()},
                         TLogLevel::ltWarning);
            return;
        }
        FMergeData.NewName = target->Caption();
        FMergeData.DeprecatedName = FMoveData.FCaption;
        if (FConfirmMerge && !FLog->AskYesNo(FMergeData.ConfirmationText(), TLogLevel::ltWarning)) {
            FLog->SilentWarningFmt(QStringLiteral("%s.%s: Drop on (%d,%d) canceled"),
                                   {ClassName(this), QStringLiteral("grdLabDragDrop"), AX, AY});
            return;
        }
        ApplyLabMerge();
    });
}

bool TfrmLab::chartLabDragOver(const QMimeData* AData) const
{
    return TDragTest::IsDragTest(AData);
}

void TfrmLab::chartLabDragDrop(const QMimeData* AData)
{
    TMoveData dragged;
    if (TDragTest::TryGetDragData(AData, dragged))
        RunCommand(QStringLiteral("chartLabDragDrop"), [&] { ShowTestInChart(dragged.FCaption); });
}

// --- Group and test changes -------------------------------------------------

void TfrmLab::ApplyGroupChange()
{
    try {
        FLabMatrix->MoveLabCodeIdToOtherGroup(FMoveData.FLabCodeId, FMoveData.FSourceGroupId,
                                              FMoveData.FTargetGroupId);
        FLog->AddFmt(QStringLiteral("TfrmLab.ApplyGroupChange: Moved %s to group %d"),
                     {FMoveData.FCaption, FMoveData.FTargetGroupId}, TLogLevel::ltInfo);
    } catch (const std::exception& e) {
        FLog->Add(QStringLiteral("TfrmLab.ApplyGroupChange: ") + ExceptionMessage(e), TLogLevel::ltError);
    }
}

void TfrmLab::LoadMoveData(int AVisualRow)
{
    TMatrixRow* row = nullptr;
    if (FLabMatrix->TryGetVisualRow(AVisualRow, row))
        FMoveData.LoadFromRow(AVisualRow, row);
}

void TfrmLab::ChooseTargetGroup()
{
    auto* selector = dynamic_cast<IGuiItemSelector*>(GlobalPickList());
    if (!selector)
        return;
    const int groupId = selector->SelectInteger(
        QStringLiteral("Flytt til gruppe"),
        Format(QStringLiteral("Velg gruppen du vil flytte \"%s\" til"), {FMoveData.FCaption}),
        FLabMatrix->GroupList()->ToStrings());
    if (groupId == -1)
        return;
    FMoveData.SetTarget(groupId, FLabMatrix->GetGroupName(groupId));
    ApplyGroupChange();
}

void TfrmLab::actLabMoveToGroupExecute()
{
    RunCommand(QStringLiteral("actLabMoveToGroupExecute"), [this] {
        TMatrixRow* row = CurrentRow();
        if (!row || !row->CanMove()) {
            FLog->Add(QStringLiteral("Denne prøven kan ikke flyttes ut av gruppen."), TLogLevel::ltWarning);
            return;
        }
        LoadMoveData(grdLab->Row() - FixedRowCount);
        ChooseTargetGroup();
    });
}

void TfrmLab::actLabCopyToGroupExecute()
{
    RunCommand(QStringLiteral("actLabCopyToGroupExecute"), [this] {
        if (!CurrentRow())
            return;
        LoadMoveData(grdLab->Row() - FixedRowCount);
        FMoveData.MarkAsCopy();
        ChooseTargetGroup();
    });
}

void TfrmLab::actLabRemoveExecute()
{
    RunCommand(QStringLiteral("actLabRemoveExecute"), [this] {
        if (!CurrentRow())
            return;
        LoadMoveData(grdLab->Row() - FixedRowCount);
        ApplyGroupChange();
    });
}

void TfrmLab::actAddGroupExecute()
{
    RunCommand(QStringLiteral("actAddGroupExecute"), [this] {
        QString name;
        if (ShowStringInput(QStringLiteral("Gruppenavn"), QStringLiteral("Skriv et gruppenavn og klikk Ok"),
                            QStringLiteral("Legg til"), 3, 24, name))
            FLabMatrix->AddGroup(name);
    });
}

void TfrmLab::actGroupDeleteExecute()
{
    TMatrixRow* row = CurrentRow();
    if (!row)
        return;
    const int groupId = row->GroupId();
    RunCommand(
        QStringLiteral("actGroupDeleteExecute"),
        [this, groupId] {
            FLabMatrix->DeleteLabGroup(groupId);
            FLog->AddFmt(QStringLiteral("TfrmLab.actGroupDeleteExcute: Deleted group %d"), {groupId},
                         TLogLevel::ltInfo);
        },
        [this](const QString& AMessage) {
            if (AMessage.contains(QLatin1String("FK_"), Qt::CaseInsensitive))
                FLog->Add(QStringLiteral("Denne gruppen kan ikke slettes, fordi det finnes labprøver i den.\\nDu må "
                                         "først fjerne alle prøvene fra gruppen.  Dette gjøres ved å\\nflytte "
                                         "aktuelle prøver til en annen gruppe eller til \"Uklassifisert\"."),
                          TLogLevel::ltWarning);
            else
                FLog->Add(QStringLiteral("TfrmLab.actGroupDeleteExcute: ") + AMessage, TLogLevel::ltError);
        });
}

void TfrmLab::actMoveUpExecute()
{
    TMatrixRow* row = CurrentRow();
    if (!row)
        return;
    const int groupId = row->GroupId();
    RunCommand(
        QStringLiteral("actMoveUpExecute"), [this, groupId] { FLabMatrix->GroupList()->MoveGroupUp(groupId); },
        [this](const QString& AMessage) { FLog->Add(AMessage, TLogLevel::ltWarning); });
    ReloadMatrix();
}

void TfrmLab::actMoveDownExecute()
{
    TMatrixRow* row = CurrentRow();
    if (!row)
        return;
    const int groupId = row->GroupId();
    RunCommand(
        QStringLiteral("actMoveDownExecute"), [this, groupId] { FLabMatrix->GroupList()->MoveGroupDown(groupId); },
        [this](const QString& AMessage) { FLog->Add(AMessage, TLogLevel::ltWarning); });
    ReloadMatrix();
}

void TfrmLab::actLabDeleteExecute()
{
    TMatrixRow* row = CurrentRow();
    if (!row || !row->IsTest() || !row->CanDelete()) {
        FLog->Add(QStringLiteral("Denne prøven kan ikke slettes."), TLogLevel::ltWarning);
        return;
    }
    const QString caption = row->Caption();
    RunCommand(
        QStringLiteral("actLabDeleteExecute"), [this, caption] { FLabMatrix->DeleteLabName(caption); },
        [this](const QString& AMessage) {
            if (AMessage.contains(QLatin1String("FK_"), Qt::CaseInsensitive))
                FLog->Add(QStringLiteral("Denne prøven kan ikke slettes fordi en har resultater.\\nDisse svarene kan "
                                         "også være på en annen pasient."),
                          TLogLevel::ltWarning);
            else
                FLog->AddFmt(QStringLiteral("Kunne ikke slette denne prøven.\\nDette skyldes vanligvis at den er i "
                                            "bruk.\\nFeilmelding: %s"),
                             {AMessage}, TLogLevel::ltWarning);
        });
}

void TfrmLab::actLabMergeExecute()
{
    FLog->Add(QStringLiteral("Funksjonen er ikke tilgjengelig i denne versjonen."), TLogLevel::ltMessage);
}

void TfrmLab::ApplyLabMerge()
{
    try {
        FLabMatrix->MergeLabs(FMergeData.DeprecatedName, FMergeData.NewName);
        // The patient's entries of the deprecated name keep their name and
        // row until the next metadata rebuild shows the merge.
        ReloadMatrix();
        FLog->AddFmt(QStringLiteral("TfrmLab.ApplyLabMerge: Merged %s with %s"),
                     {FMergeData.DeprecatedName, FMergeData.NewName}, TLogLevel::ltInfo);
    } catch (const std::exception& e) {
        FLog->Add(QStringLiteral("TfrmLab.ApplyLabMerge: ") + ExceptionMessage(e), TLogLevel::ltError);
    }
}

void TfrmLab::actLabMergeUndoExecute()
{
    TMatrixRow* row = CurrentRow();
    if (!row || !row->IsTest())
        return;
    const QString caption = row->Caption();
    RunCommand(QStringLiteral("actLabMergeUndoExecute"), [this, caption] {
        QStringList lines;
        FGroupEditor->TryGetMergeUndoList(caption, lines);
        if (lines.isEmpty()) {
            FLog->AddFmt(QStringLiteral("Prøven \"%s\" har ingen synonymer."), {caption}, TLogLevel::ltMessage);
            return;
        }
        auto* selector = dynamic_cast<IGuiItemSelector*>(GlobalPickList());
        if (!selector)
            return;
        const int labCodeId = selector->SelectInteger(
            QStringLiteral("Angre på sammenslåing"),
            Format(QStringLiteral("Fjernes fra \"%s\" sin synonymliste."), {caption}), lines);
        if (labCodeId <= 0)
            return;
        FGroupEditor->UndoLabMerge(labCodeId);
        FLabMatrix->ReloadMetadata();
        FLabMatrix->Reload(this);
    });
}

void TfrmLab::actClassifyExecute()
{
    if (!FLabMatrix->CanClassify())
        return;
    const bool showAll = FLabMatrix->ShowAll();
    const int columns = grdLab->ColumnsInMatrix();
    FSuspendUpdates = true;
    RunCommand(QStringLiteral("actClassifyExecute"), [this] {
        actClassify->setEnabled(false);
        FLabMatrix->SetShowAll(true);
        grdLab->SetMatrixCols(1);
        const int rows = FLabMatrix->PrepareVisibility();
        grdLab->SetMatrixRows(rows);
        OVRANE_CHECK(rows == FLabMatrix->Count());
        for (int i = 0; i < FLabMatrix->Count(); ++i) {
            grdLab->SelectMatrixRow(i);
            if (FLabMatrix->IsTest(i, false))
                FLabMatrix->Classify(i);
        }
    });
    FSuspendUpdates = false;
    RunCommand(QStringLiteral("actClassifyExecute"), [this, showAll, columns] {
        FLabMatrix->SetShowAll(showAll);
        grdLab->SetMatrixCols(columns);
    });
    actClassify->setEnabled(FLabMatrix->CanClassify());
}

// --- Views ------------------------------------------------------------------

void TfrmLab::edtFilterChange()
{
    FLabMatrix->SetFilter(edtFilter->text());
    TColor color = clWhite;
    if (!FLabMatrix->EmptyFilter())
        color = FLabMatrix->ValidFilter() ? FilterValidColor : FilterInvalidColor;
    QPalette palette = edtFilter->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qc(color));
    edtFilter->setPalette(palette);
    ReloadMatrix();
}

void TfrmLab::cbTimeResClick()
{
    const int index = cbTimeResItems->checkedId();
    if (index < 0)
        return;
    RunCommand(QStringLiteral("cbTimeResClick"),
               [this, index] { FTimeManager->SetTimeRes(TTimeResolution(index)); });
}

void TfrmLab::actZoomInExecute()
{
    grdLab->ZoomIn(this);
    actZoomOut->setEnabled(grdLab->CanZoomOut());
    actZoomIn->setEnabled(grdLab->CanZoomIn());
}

void TfrmLab::actZoomOutExecute()
{
    grdLab->ZoomOut(this);
    actZoomOut->setEnabled(grdLab->CanZoomOut());
    actZoomIn->setEnabled(grdLab->CanZoomIn());
}

void TfrmLab::actRefreshAllExecute()
{
    RunCommand(QStringLiteral("actRefreshAllExecute"), [this] {
        QElapsedTimer watch;
        watch.start();
        FLabMatrix->Reload(this);
        ReloadMatrix();
        FLog->AddFmt(QStringLiteral("%s.actRefreshAllExecute: %d ms."), {ClassName(this), int(watch.elapsed())},
                     TLogLevel::ltInfo);
    });
}

void TfrmLab::actPrintExecute()
{
    RunCommand(QStringLiteral("actPrintExecute"), [this] {
        if (!FReportEngine)
            throw ENotImplemented(QStringLiteral("Report engine property is unassigned"));
        FReportEngine->ShowReport(QStringLiteral("LabResults"));
    });
}

void TfrmLab::actShowListExecute()
{
    RunCommand(QStringLiteral("actShowListExecute"), [this] {
        if (!FReportEngine)
            throw ENotImplemented(QStringLiteral("Report engine property is unassigned"));
        FReportEngine->ShowReport(QStringLiteral("LabList"));
    });
}

// --- Chart ------------------------------------------------------------------

int TfrmLab::ChartSeriesCount() const
{
    return int(FChart->series().size());
}

QString TfrmLab::ChartTitle() const
{
    return FChart->title();
}

QLineSeries* TfrmLab::ChartSeries(const QString& ATitle) const
{
    for (QAbstractSeries* series : FChart->series())
        if (series->name() == ATitle)
            return qobject_cast<QLineSeries*>(series);
    return nullptr;
}

void TfrmLab::ClearChart()
{
    FChart->removeAllSeries();
    for (QAbstractAxis* axis : FChart->axes()) {
        FChart->removeAxis(axis);
        delete axis;
    }
    FChart->legend()->setVisible(false);
    FChart->setTitle(ChartHint);
    FChartSeries = -1;
    FChartTestName.clear();
}

void TfrmLab::grpShowGraphicsClick()
{
    ClearChart();
    const int mode = GraphicsMode();
    ChartLab->setVisible(mode == 1 || mode == 2);
    FPrevTestName.clear();
    if (mode == 1)
        if (TMatrixRow* row = CurrentRow(); row && row->IsTest()) {
            const QString caption = row->Caption();
            RunCommand(QStringLiteral("grpShowGraphicsClick"), [this, caption] { ShowTestInChart(caption); });
        }
}

void TfrmLab::ShowTestInChart(const QString& ATestName)
{
    if (GraphicsMode() <= 0)
        return;
    QLineSeries* series = ChartSeries(ATestName);
    if (!series) {
        series = new QLineSeries(FChart);
        series->setName(ATestName);
        QPen pen = series->pen();
        pen.setWidth(2);
        series->setPen(pen);
        series->setPointsVisible(true);
        series->setPointLabelsVisible(true);
        series->setPointLabelsFormat(QStringLiteral("@yPoint"));
        FChart->addSeries(series);
        // A click on the legend marker shows or hides its series.
        for (QLegendMarker* marker : FChart->legend()->markers(series))
            connect(marker, &QLegendMarker::clicked, this, [marker] {
                QAbstractSeries* owner = marker->series();
                owner->setVisible(!owner->isVisible());
                marker->setVisible(true);
                QColor label = marker->labelBrush().color();
                label.setAlphaF(owner->isVisible() ? 1.0 : 0.4);
                marker->setLabelBrush(label);
            });
    }
    FChartSeries = int(FChart->series().indexOf(series));
    FChartTestName = ATestName;
    FChart->legend()->setVisible(FChart->series().size() > 1);
    FChart->setTitle(FChart->series().size() == 1 ? ATestName : QApplication::applicationName());
    // Every numeric entry of the test, in time order; a series of that name
    // charted already gets the test's points anew.
    QList<QPointF> points;
    FLabMatrix->LabData()->Traverse([this, &points](TVmrLabDataFragment* AEntry) {
        if (AEntry->HasNumericData() && AEntry->LabName().compare(FChartTestName, Qt::CaseInsensitive) == 0)
            points << QPointF(double(AEntry->TimeStamp().ToQDateTime().toMSecsSinceEpoch()), AEntry->Value());
    });
    std::sort(points.begin(), points.end(), [](const QPointF& A, const QPointF& B) { return A.x() < B.x(); });
    series->replace(points);
    UpdateChartAxes();
}

void TfrmLab::UpdateChartAxes()
{
    double minX = std::numeric_limits<double>::max(), maxX = -minX;
    double minY = minX, maxY = -minX;
    for (QAbstractSeries* abstract : FChart->series())
        if (auto* series = qobject_cast<QLineSeries*>(abstract))
            for (const QPointF& point : series->points()) {
                minX = std::min(minX, point.x());
                maxX = std::max(maxX, point.x());
                minY = std::min(minY, point.y());
                maxY = std::max(maxY, point.y());
            }
    auto* axisX = qobject_cast<QDateTimeAxis*>(FChart->axes(Qt::Horizontal).value(0));
    auto* axisY = qobject_cast<QValueAxis*>(FChart->axes(Qt::Vertical).value(0));
    if (!axisX) {
        axisX = new QDateTimeAxis;
        axisX->setFormat(QStringLiteral("MM.yyyy"));
        FChart->addAxis(axisX, Qt::AlignBottom);
    }
    if (!axisY) {
        axisY = new QValueAxis;
        axisY->setLabelFormat(QStringLiteral("%.6g")); // localized formats need a precision
        FChart->addAxis(axisY, Qt::AlignLeft);
    }
    for (QAbstractSeries* series : FChart->series())
        if (series->attachedAxes().isEmpty()) {
            series->attachAxis(axisX);
            series->attachAxis(axisY);
        }
    if (minX > maxX)
        return;
    const double padX = std::max((maxX - minX) * 0.03, MSecsPerDay);
    axisX->setRange(QDateTime::fromMSecsSinceEpoch(qint64(minX - padX)),
                    QDateTime::fromMSecsSinceEpoch(qint64(maxX + padX)));
    const double padY = std::max((maxY - minY) * 0.1, std::fabs(maxY) * 0.05 + 0.5);
    axisY->setRange(minY - padY, maxY + padY);
    axisY->applyNiceNumbers();
}

void TfrmLab::ShowPercentile()
{
    ILabEntry* entry = FDetail->CurrEntry();
    if (!entry)
        return;
    RunCommand(QStringLiteral("ShowPercentile"), [this, entry] {
        FPercentile->SetLabCode(entry->GetLabCodeId());
        FPercentile->SetUnits(entry->GetUnitStr());
        FPercentile->ClearPoints();
        FPercentile->AddPoint(entry->GetValue());
        FDetail->ShowInfo(Format(QStringLiteral("Verdien %g %s er i %.1f prosentilen."),
                                 {entry->GetValue(), entry->GetUnitStr(),
                                  CurrencyToDouble(FPercentile->CurrPercentile())}));
    });
}
