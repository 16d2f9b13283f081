#pragma once
// TfrmLab ("Labmodul"): the lab page of the patient. The open patient's
// results as a grid of test rows against time columns (newest first), with
// the group header rows of the lab matrix, an include check box per test,
// the latest result per test, a chart of one or several tests, the detail
// pane of the selected result with its percentile, a caption filter, the
// pathology focus, the time resolution, and the commands that edit the
// shared lab metadata (groups, moves, copies, merges, deletions,
// classification).
//
// The frame shows what the lab matrix holds: it rebuilds its columns every
// time the matrix ends an update batch (while it is a page hidden behind
// another, when it is next shown), and drops every pointer to a lab
// entry (cell cache, period index, detail pane) before the matrix refills
// its container. Every command catches its failure and hands it to the log;
// nothing is raised into the event loop.
//
// The grid's cells are found through a per-test index from period to the
// newest entry of that period, made again when the data or the resolution
// change; drawing a cell never walks a test's series.

#include "EPR/Lab/EPR.Lab.Group.h"
#include "EPR/Lab/EPR.Lab.Matrix.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Util.DragDrop.h"
#include "LIB/GUI/Ovrane.VclUtil.Module.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.SparseArray.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "VMR/VMR.Lab.TimeRes.h"
#include "VMR/VMR.Patient.Interfaces.h"

#include <QFrame>
#include <QHash>
#include <QMap>
#include <functional>
#include <memory>
#include <unordered_map>

OVRANE_DECLARE_EXCEPTION(ENotImplemented, Exception)

class ILabMapper;
class ILog;
class IReportEngine;
class ISQL;
class QAction;
class QButtonGroup;
class QChart;
class QChartView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QMenu;
class QMimeData;
class QPainter;
class QRadioButton;
class QSplitter;
class QToolBar;
class TfrmLabDetail;
class TLabGrid;
class TLabPercentileChart;
class TMatrixRow;
class TVmrLabDataFragment;

// The newest entry of every test per period of one time resolution, and
// the newest entry of every test.
class TLabPeriodIndex
{
public:
    // The key of the period of ADate at ARes; two dates share a key exactly
    // when they fall in the same period (the container's rule).
    static qint64 PeriodKey(TDateTime ADate, TTimeResolution ARes);

    // Forgets every entry.
    void Clear();
    // Indexes every entry of the container at ARes.
    void Build(TLabDataContainer* AContainer, TTimeResolution ARes);
    bool Built() const { return FBuilt; }
    TTimeResolution Resolution() const { return FRes; }
    // The test's entry for the column date: the newest for LatestLabDate,
    // else the newest of the date's period; null for none.
    TVmrLabDataFragment* Find(int ALabCodeId, TDateTime AColumnDate) const;

private:
    struct TTestPeriods
    {
        TVmrLabDataFragment* Newest = nullptr;
        std::unordered_map<qint64, TVmrLabDataFragment*> Periods;
    };
    std::unordered_map<int, TTestPeriods> FTests;
    TTimeResolution FRes = TTimeResolution::trHour;
    bool FBuilt = false;
};

class TfrmLab : public QFrame,
                public IGuiModule,
                public IAfterPersonChange,
                public IPatientEditObserver,
                public IListener,
                public ILabReloadObserver
{
    Q_OBJECT

public:
    // The grid's fixed columns: include check box, caption, latest result.
    static constexpr int FixedColCount = 3;
    static constexpr int FixedRowCount = 2;

    // ASQL must be assigned ("SQL must be assigned"); AReportEngine may be
    // null (print and list then fail with a message). The frame attaches
    // itself to the matrix and detaches again when it goes.
    TfrmLab(QWidget* AOwner, ILabMapper* AMapper, TEprLabMatrix* ALabMatrix, IReportEngine* AReportEngine,
            ISQL* ASQL, ILog* ALog);
    ~TfrmLab() override;

    // IGuiModule
    void UpdateStyle(IGuiStyle* AStyle) override;
    bool Usable() override { return FUsable; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Labmodul"); }
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    // IAfterPersonChange: the filter and both check boxes start empty.
    void AfterPersonOpen(IPersonId* APatient) override;
    // IPatientEditObserver: the patient's record was changed (a form saved,
    // say), so the results read from it may be old: the matrix reads its
    // readers again now when the page is shown, else when it is next shown.
    void AfterEdit(IPersonId* Sender) override;
    bool ReloadPending() const { return FReloadPending; }
    // IListener: the matrix ended an update batch. The columns are built
    // now, or, while the frame is hidden in a window on screen, when it is
    // next shown.
    void AfterUpdate(QObject* ASender) override;
    bool RebuildPending() const { return FRebuildPending; }
    // ILabReloadObserver: every pointer to an entry goes before the refill.
    void BeforeLabReload(TEprLabMatrix* ASender) override;

    TEprLabMatrix* LabMatrix() const { return FLabMatrix; }
    IReportEngine* ReportEngine() const { return FReportEngine; }
    // Also enables "Vis liste" when assigned.
    void SetReportEngine(IReportEngine* AValue);
    QAction* ClassifyAction() const { return actClassify; }
    bool ShowLeftPanel() const;
    void SetShowLeftPanel(bool AValue);
    TLabGrid* Grid() const { return grdLab; }
    TLabColumns* TimeManager() const { return FTimeManager.get(); }
    TfrmLabDetail* Detail() const { return FDetail; }
    TLabPercentileChart* Percentile() const { return FPercentile; }
    const QMap<int, QString>& IgnoreList() const { return FIgnoreList; }
    // The entry drawn in the cell, or null.
    TVmrLabDataFragment* CachedEntry(int ACol, int ARow) const { return FCellObjectCache.GetCell(ACol, ARow); }
    int ChartSeriesCount() const;
    QString ChartTitle() const;
    // The chart's series of that title, or null.
    QLineSeries* ChartSeries(const QString& ATitle) const;
    // "Ingen", "Enkeltprøve", "Flere prøver": 0, 1, 2.
    int GraphicsMode() const;
    void SetGraphicsMode(int AIndex);
    void SetTimeResolution(TTimeResolution ARes);
    bool ConfirmMove() const { return FConfirmMove; }
    bool ConfirmMerge() const { return FConfirmMerge; }

    // Rebuilds columns and rows after a change of the view.
    void ReloadMatrix();
    // The caption column as wide as the captions of the rows shown.
    void FitCaptions();
    // Draws one grid cell; a failure inside shows "ERR" in the cell.
    void grdDrawCell(QPainter* APainter, int ACol, int ARow, const QRect& ARect);
    // The grid's cell selection: false refuses it.
    bool grdSelectCell(int ACol, int ARow);
    void grdMouseDown(int ACol, int ARow);
    void grdMouseUp(int ACol, int ARow);
    // The grid's context menu at a cell: actions set as the row asks.
    void UpdateActionVisibility(bool AMenuOpens);
    // Drag and drop of a test: the row dragged from (visual index) and the
    // cell dropped on.
    bool grdLabStartDrag(int ARow, bool ACopy);
    bool grdLabDragOver(const QMimeData* AData, int ACol, int ARow) const;
    void grdLabDragDrop(const QMimeData* AData, int AX, int AY, int ACol, int ARow);
    void grdLabEndDrag();
    bool chartLabDragOver(const QMimeData* AData) const;
    void chartLabDragDrop(const QMimeData* AData);

    void ApplyGroupChange();
    void ApplyLabMerge();
    void ShowTestInChart(const QString& ATestName);
    void ClearChart();
    void ShowPercentile();
    void ToggleIgnore(int ALabCodeId, const QString& ATestName);

    // The commands (each catches its own failure).
    void actLabMergeExecute();
    void actLabMergeUndoExecute();
    void actLabRemoveExecute();
    void actLabMoveToGroupExecute();
    void actLabCopyToGroupExecute();
    void actGroupDeleteExecute();
    void actRefreshAllExecute();
    void actMoveUpExecute();
    void actMoveDownExecute();
    void actLabDeleteExecute();
    void actPrintExecute();
    void actShowListExecute();
    void actAddGroupExecute();
    void actClassifyExecute();
    void actZoomInExecute();
    void actZoomOutExecute();
    void actToggleVisibilityExecute();
    void edtFilterChange();
    void grpShowGraphicsClick();
    void cbTimeResClick();

    // Components, named as the frame's controls.
    QWidget* panLeft = nullptr;
    QWidget* panViews = nullptr;
    QLabel* panHdrViews = nullptr;
    QLabel* lblFocusGroup = nullptr;
    QLineEdit* edtFilter = nullptr;
    QCheckBox* cbPatologi = nullptr;
    QGroupBox* grpShowGraphics = nullptr;
    QButtonGroup* grpShowGraphicsItems = nullptr;
    QCheckBox* cbShowAllTests = nullptr;
    QWidget* panDetails = nullptr;
    QWidget* panDetailHeader = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* panHdrTimeAxis = nullptr;
    QGroupBox* cbTimeRes = nullptr;
    QButtonGroup* cbTimeResItems = nullptr;
    QLabel* lblLastShown = nullptr;
    QWidget* panRight = nullptr;
    QWidget* panHdrGrid = nullptr;
    QLabel* lblHdrGrid = nullptr;
    QLabel* lblRolCol = nullptr;
    QToolBar* tbrLab = nullptr;
    QSplitter* splGridChart = nullptr;
    QChartView* ChartLab = nullptr;
    QWidget* panInfoBottom = nullptr;
    QLabel* lblInfoBottom = nullptr;
    QMenu* mnuLab = nullptr;

    QAction* actLabMerge = nullptr;
    QAction* actLabMergeUndo = nullptr;
    QAction* actLabRemove = nullptr;
    QAction* actLabMoveToGroup = nullptr;
    QAction* actGroupDelete = nullptr;
    QAction* actRefreshAll = nullptr;
    QAction* actLabCopyToGroup = nullptr;
    QAction* actMoveUp = nullptr;
    QAction* actMoveDown = nullptr;
    QAction* actLabDelete = nullptr;
    QAction* actPrint = nullptr;
    QAction* actAddGroup = nullptr;
    QAction* actClassify = nullptr;
    QAction* actShowList = nullptr;
    QAction* actZoomIn = nullptr;
    QAction* actZoomOut = nullptr;
    QAction* actToggleVisibility = nullptr;

    // What a grid cell shows: its text, colour, entry and marks.
    struct TCellInfo
    {
        QString Text;
        QString Small;     // the date of the latest result
        QString DevLetter; // the deviation letter
        TColor Background = clWhite;
        Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
        TVmrLabDataFragment* Entry = nullptr;
        bool HasRow = false;
        bool IsGroup = false;
        bool CheckBox = false;
        bool Checked = false;
        bool Deviating = false;
        bool Elide = false;
        bool PlainFont = false;
    };
    // The cell as it is drawn now; raises when the cell cannot be made.
    virtual TCellInfo DescribeCell(int ACol, int ARow);

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void BuildControls();
    void BuildActions();
    void BindGrid();
    // Runs a command; a failure is logged as "TfrmLab.<name>: <message>" at
    // error level unless AOnFailure handles it.
    void RunCommand(const QString& AName, const std::function<void()>& AWork,
                    const std::function<void(const QString&)>& AOnFailure = nullptr);
    // The column rule of one entry.
    void AddEntryColumn(TVmrLabDataFragment* AEntry);
    // The matrix row at a grid row, or null.
    TMatrixRow* RowAtGrid(int AGridRow) const;
    // The current grid row's matrix row, or null.
    TMatrixRow* CurrentRow() const;
    void DrawCellContent(QPainter* APainter, int ACol, int ARow, const QRect& ARect);
    // Makes the period index current for the container and resolution.
    void EnsurePeriodIndex();
    void ChooseTargetGroup();
    void ForgetEntries();
    void UpdateChartAxes();
    void LoadMoveData(int AVisualRow);

    bool FConfirmMove = true;
    bool FConfirmMerge = true;
    TLabGrid* grdLab = nullptr;
    bool FSuspendUpdates = false;
    TSparseArray<TVmrLabDataFragment> FCellObjectCache;
    int FChartSeries = -1;
    QString FChartTestName;
    std::unique_ptr<TLabColumns> FTimeManager;
    IReportEngine* FReportEngine;
    int FDownCol = 0;
    int FDownRow = 0;
    bool FDragCopy = false;
    int FDragX = 0;
    int FDragY = 0;
    QString FGridTestName;
    QString FPrevTestName;
    TLabPercentileChart* FPercentile = nullptr;
    TfrmLabDetail* FDetail = nullptr;
    TEprLabMatrix* FLabMatrix;
    ILog* FLog;
    ILabMapper* fLabMapper;
    ISQL* FSQL;
    QMap<int, QString> FIgnoreList;
    TMoveData FMoveData;
    TMergeData FMergeData;
    TOwned<TLabGroupEditor> FGroupEditor;
    int FSelectedRow = -1;
    bool FUsable = false;
    bool FReloadPending = false;
    bool FRebuildPending = false;
    TLabPeriodIndex FPeriods;
    QChart* FChart = nullptr;
};
