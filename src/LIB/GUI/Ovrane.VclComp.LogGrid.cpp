#include "LIB/GUI/Ovrane.VclComp.LogGrid.h"

#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLayout>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

// Rows without data: the delegate paints from the list itself.
class TLogGridModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& AParent = {}) const override { return AParent.isValid() ? 0 : FRows; }
    int columnCount(const QModelIndex& AParent = {}) const override
    {
        return AParent.isValid() ? 0 : TLogGrid::ColumnCount;
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }

    bool SetRows(int ACount)
    {
        if (ACount == FRows)
            return false;
        if (ACount > FRows) {
            beginInsertRows({}, FRows, ACount - 1);
            FRows = ACount;
            endInsertRows();
        } else {
            beginResetModel();
            FRows = ACount;
            endResetModel();
        }
        return true;
    }

private:
    int FRows = 0;
};

class TLogGridDelegate : public QStyledItemDelegate
{
public:
    explicit TLogGridDelegate(TLogGrid* AGrid) : QStyledItemDelegate(AGrid), FGrid(AGrid) {}

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override
    {
        TLogLinePainter* painter = FGrid->fPainter.get();
        if (!FGrid->FLog)
            return;
        if (FGrid->FLog->GetCount() != FGrid->RowCount()) {
            QTimer::singleShot(0, FGrid, [grid = FGrid] { grid->SyncRowCount(); });
            return;
        }
        if (FGrid->viewport()->width() != FGrid->fLastWidth) {
            QTimer::singleShot(0, FGrid, [grid = FGrid] { grid->RealignGrid(); });
            return;
        }
        const bool selected = FGrid->Row() == AIndex.row();
        APainter->save();
        painter->SetCanvas(APainter);
        switch (AIndex.column()) {
        case TLogGrid::colNumber:
            painter->DrawLogIndex(AIndex.row(), AOption.rect, selected);
            break;
        case TLogGrid::colLevel:
            painter->DrawLogLevel(AIndex.row(), AOption.rect, selected);
            break;
        case TLogGrid::colText:
            painter->DrawLogEntry(AIndex.row(), AOption.rect, selected);
            break;
        case TLogGrid::colTime:
            painter->DrawLogTime(AIndex.row(), AOption.rect, selected);
            break;
        default:
            break;
        }
        painter->SetCanvas(nullptr);
        APainter->restore();
    }

private:
    TLogGrid* FGrid;
};

TLogGrid::TLogGrid(QWidget* AParent)
    : QTableView(AParent), fPainter(std::make_unique<TLogLinePainter>()), fModel(new TLogGridModel(this))
{
    setModel(fModel);
    setItemDelegate(new TLogGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The current row is painted by the painter; keep the view's own focus
    // and selection marks off.
    setFocusPolicy(Qt::StrongFocus);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (viewport()->width() != fLastWidth)
            RealignGrid();
        viewport()->update();
    });
}

TLogGrid::~TLogGrid() = default;

void TLogGrid::Prepare(QWidget* AParent)
{
    setParent(AParent);
    if (AParent) {
        if (!AParent->layout()) {
            auto* layout = new QVBoxLayout(AParent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        AParent->layout()->addWidget(this);
    }
    RealignGrid();
}

void TLogGrid::RealignGrid()
{
    fLastWidth = viewport()->width();
    QFont plain = font();
    plain.setBold(false);
    plain.setItalic(false);
    const QFontMetrics metrics(plain);
    const int gaps = 2 * fPainter->GapX();
    verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
    const int number = metrics.horizontalAdvance(QStringLiteral("999999")) + gaps;
    const int level = metrics.horizontalAdvance(QStringLiteral("Message")) + gaps;
    const int time = metrics.horizontalAdvance(FormatDateTime(fPainter->TimeFormat(), Now())) + gaps;
    setColumnWidth(colNumber, number);
    setColumnWidth(colLevel, level);
    setColumnWidth(colTime, time);
    setColumnWidth(colText, qMax(0, fLastWidth - number - level - time - ColumnCount + 1));
    viewport()->update();
}

void TLogGrid::SetLog(ILogItemList* ALog)
{
    FLog = ALog;
    fPainter->SetLog(ALog);
    SyncRowCount();
    viewport()->update();
}

bool TLogGrid::SyncRowCount()
{
    const int count = FLog ? FLog->GetCount() : 0;
    const bool changed = fModel->SetRows(count);
    if (changed)
        viewport()->update();
    return changed;
}

int TLogGrid::RowCount() const
{
    return fModel->rowCount();
}

int TLogGrid::Row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TLogGrid::SetRow(int ARow)
{
    if (ARow < 0 || ARow >= RowCount())
        setCurrentIndex({});
    else
        setCurrentIndex(fModel->index(ARow, colText));
}

void TLogGrid::resizeEvent(QResizeEvent* AEvent)
{
    QTableView::resizeEvent(AEvent);
    RealignGrid();
}
