#include "LIB/GUI/Ovrane.VclComp.DrawGrid.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace {

// How near a column's right edge a press starts sizing it, in pixels.
constexpr int SizingReach = 2;

// The painter of one paint pass, set for the cells and cleared afterwards
// even when a cell's drawing raises.
class TCanvasScope
{
public:
    TCanvasScope(QPainter*& ASlot, QPainter* APainter) : FSlot(ASlot), FOld(ASlot) { FSlot = APainter; }
    ~TCanvasScope() { FSlot = FOld; }

private:
    QPainter*& FSlot;
    QPainter* FOld;
};

// The painter's state of one cell, restored even when the cell's drawing
// raises.
class TPainterState
{
public:
    explicit TPainterState(QPainter& APainter) : FPainter(APainter) { FPainter.save(); }
    ~TPainterState() { FPainter.restore(); }

private:
    QPainter& FPainter;
};

} // namespace

TCustomDrawGrid::TCustomDrawGrid(QWidget* AParent) : QAbstractScrollArea(AParent)
{
    FColWidths.assign(5, FDefaultColWidth);
    FRowHeights.assign(5, FDefaultRowHeight);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

TCustomDrawGrid::~TCustomDrawGrid() = default;

QSize TCustomDrawGrid::sizeHint() const
{
    return QSize(600, 400);
}

void TCustomDrawGrid::DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState)
{
}

bool TCustomDrawGrid::SelectCell(int ACol, int ARow)
{
    return true;
}

void TCustomDrawGrid::FixedCellClick(int ACol, int ARow)
{
}

// --- options ---------------------------------------------------------------------

void TCustomDrawGrid::SetFixedColor(TColor AValue)
{
    FFixedColor = AValue;
    viewport()->update();
}

void TCustomDrawGrid::SetDefaultDrawing(bool AValue)
{
    FDefaultDrawing = AValue;
    viewport()->update();
}

void TCustomDrawGrid::SetDrawFocusSelected(bool AValue)
{
    FDrawFocusSelected = AValue;
    viewport()->update();
}

// --- sizes and counts --------------------------------------------------------------

void TCustomDrawGrid::SetColCount(int AValue)
{
    AValue = std::max(AValue, 1);
    if (AValue == ColCount())
        return;
    FColWidths.resize(size_t(AValue), FDefaultColWidth);
    FFixedCols = std::min(FFixedCols, AValue - 1);
    FCol = std::clamp(FCol, FFixedCols, AValue - 1);
    FLeftCol = std::clamp(FLeftCol, FFixedCols, AValue - 1);
    UpdateScrollBars();
    viewport()->update();
}

void TCustomDrawGrid::SetRowCount(int AValue)
{
    AValue = std::max(AValue, 1);
    if (AValue == RowCount())
        return;
    FRowHeights.resize(size_t(AValue), FDefaultRowHeight);
    FFixedRows = std::min(FFixedRows, AValue - 1);
    FRow = std::clamp(FRow, FFixedRows, AValue - 1);
    FTopRow = std::clamp(FTopRow, FFixedRows, AValue - 1);
    UpdateScrollBars();
    viewport()->update();
}

void TCustomDrawGrid::SetFixedCols(int AValue)
{
    FFixedCols = std::clamp(AValue, 0, ColCount() - 1);
    FCol = std::max(FCol, FFixedCols);
    FLeftCol = std::max(FLeftCol, FFixedCols);
    UpdateScrollBars();
    viewport()->update();
}

void TCustomDrawGrid::SetFixedRows(int AValue)
{
    FFixedRows = std::clamp(AValue, 0, RowCount() - 1);
    FRow = std::max(FRow, FFixedRows);
    FTopRow = std::max(FTopRow, FFixedRows);
    UpdateScrollBars();
    viewport()->update();
}

void TCustomDrawGrid::SetDefaultColWidth(int AValue)
{
    FDefaultColWidth = AValue;
    std::fill(FColWidths.begin(), FColWidths.end(), AValue);
    UpdateScrollBars();
    viewport()->update();
}

void TCustomDrawGrid::SetDefaultRowHeight(int AValue)
{
    FDefaultRowHeight = AValue;
    for (int& height : FRowHeights)
        if (height > 0)
            height = AValue;
    UpdateScrollBars();
    viewport()->update();
}

int TCustomDrawGrid::ColWidths(int ACol) const
{
    return ACol >= 0 && ACol < ColCount() ? FColWidths[size_t(ACol)] : 0;
}

void TCustomDrawGrid::SetColWidths(int ACol, int AValue)
{
    if (ACol < 0 || ACol >= ColCount())
        return;
    FColWidths[size_t(ACol)] = AValue;
    UpdateScrollBars();
    viewport()->update();
}

int TCustomDrawGrid::RowHeights(int ARow) const
{
    return ARow >= 0 && ARow < RowCount() ? FRowHeights[size_t(ARow)] : 0;
}

void TCustomDrawGrid::SetRowHeights(int ARow, int AValue)
{
    if (ARow < 0 || ARow >= RowCount())
        return;
    FRowHeights[size_t(ARow)] = AValue;
    UpdateScrollBars();
    viewport()->update();
}

// --- current cell and scrolling ----------------------------------------------------

bool TCustomDrawGrid::FocusCell(int ACol, int ARow)
{
    if (ACol < FixedCols() || ACol >= ColCount() || ARow < FixedRows() || ARow >= RowCount())
        return false;
    if (!SelectCell(ACol, ARow))
        return false;
    const int oldCol = FCol;
    const int oldRow = FRow;
    FCol = ACol;
    FRow = ARow;
    InvalidateCell(oldCol, oldRow);
    ScrollInView(ACol, ARow);
    InvalidateCell(FCol, FRow);
    // Whole rows may change their look with the current row in the owner's
    // drawing.
    viewport()->update();
    return true;
}

void TCustomDrawGrid::SetCol(int AValue)
{
    FocusCell(AValue, FRow);
}

void TCustomDrawGrid::SetRow(int AValue)
{
    FocusCell(FCol, AValue);
}

int TCustomDrawGrid::VisibleRowCount() const
{
    int top = 0;
    for (int r = 0; r < FixedRows(); ++r)
        if (RowHeights(r) > 0)
            top += RowHeights(r) + GridLineWidth();
    const int room = viewport()->height() - top;
    int used = 0;
    int count = 0;
    for (int r = FTopRow; r < RowCount(); ++r)
    {
        if (RowHeights(r) <= 0)
            continue;
        used += RowHeights(r) + GridLineWidth();
        if (used > room)
            break;
        ++count;
    }
    return std::max(count, 1);
}

int TCustomDrawGrid::VisibleColCount() const
{
    int left = 0;
    for (int c = 0; c < FixedCols(); ++c)
        if (ColWidths(c) > 0)
            left += ColWidths(c) + GridLineWidth();
    const int room = viewport()->width() - left;
    int used = 0;
    int count = 0;
    for (int c = FLeftCol; c < ColCount(); ++c)
    {
        if (ColWidths(c) <= 0)
            continue;
        used += ColWidths(c) + GridLineWidth();
        if (used > room)
            break;
        ++count;
    }
    return std::max(count, 1);
}

void TCustomDrawGrid::SetTopRow(int AValue)
{
    AValue = std::clamp(AValue, FixedRows(), std::max(FixedRows(), RowCount() - 1));
    if (AValue == FTopRow)
        return;
    FTopRow = AValue;
    UpdateScrollBars();
    viewport()->update();
}

void TCustomDrawGrid::SetLeftCol(int AValue)
{
    AValue = std::clamp(AValue, FixedCols(), std::max(FixedCols(), ColCount() - 1));
    if (AValue == FLeftCol)
        return;
    FLeftCol = AValue;
    UpdateScrollBars();
    viewport()->update();
}

void TCustomDrawGrid::ScrollInView(int ACol, int ARow)
{
    if (ARow >= FixedRows())
    {
        if (ARow < FTopRow)
            SetTopRow(ARow);
        else if (ARow >= FTopRow + VisibleRowCount())
            SetTopRow(ARow - VisibleRowCount() + 1);
    }
    if (ACol >= FixedCols())
    {
        if (ACol < FLeftCol)
            SetLeftCol(ACol);
        else if (ACol >= FLeftCol + VisibleColCount())
            SetLeftCol(ACol - VisibleColCount() + 1);
    }
}

void TCustomDrawGrid::UpdateScrollBars()
{
    if (FSyncingScrollBars)
        return;
    FSyncingScrollBars = true;
    // The largest top row that still fills the view from the bottom up.
    int room = viewport()->height();
    for (int r = 0; r < FixedRows(); ++r)
        if (RowHeights(r) > 0)
            room -= RowHeights(r) + GridLineWidth();
    int maxTop = RowCount() - 1;
    int used = 0;
    for (int r = RowCount() - 1; r >= FixedRows(); --r)
    {
        if (RowHeights(r) > 0)
            used += RowHeights(r) + GridLineWidth();
        if (used > room)
            break;
        maxTop = r;
    }
    maxTop = std::max(maxTop, FixedRows());
    int colRoom = viewport()->width();
    for (int c = 0; c < FixedCols(); ++c)
        if (ColWidths(c) > 0)
            colRoom -= ColWidths(c) + GridLineWidth();
    int maxLeft = ColCount() - 1;
    used = 0;
    for (int c = ColCount() - 1; c >= FixedCols(); --c)
    {
        if (ColWidths(c) > 0)
            used += ColWidths(c) + GridLineWidth();
        if (used > colRoom)
            break;
        maxLeft = c;
    }
    maxLeft = std::max(maxLeft, FixedCols());
    FTopRow = std::clamp(FTopRow, FixedRows(), maxTop);
    FLeftCol = std::clamp(FLeftCol, FixedCols(), maxLeft);
    verticalScrollBar()->setRange(0, maxTop - FixedRows());
    verticalScrollBar()->setPageStep(VisibleRowCount());
    verticalScrollBar()->setValue(FTopRow - FixedRows());
    horizontalScrollBar()->setRange(0, maxLeft - FixedCols());
    horizontalScrollBar()->setPageStep(VisibleColCount());
    horizontalScrollBar()->setValue(FLeftCol - FixedCols());
    FSyncingScrollBars = false;
}

void TCustomDrawGrid::scrollContentsBy(int dx, int dy)
{
    if (FSyncingScrollBars)
        return;
    FTopRow = FixedRows() + verticalScrollBar()->value();
    FLeftCol = FixedCols() + horizontalScrollBar()->value();
    viewport()->update();
}

void TCustomDrawGrid::resizeEvent(QResizeEvent* AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    UpdateScrollBars();
}

// --- geometry ------------------------------------------------------------------------

int TCustomDrawGrid::ColLeft(int ACol) const
{
    if (ACol < 0 || ACol >= ColCount())
        return -1;
    auto width = [this](int c) { return ColWidths(c) > 0 ? ColWidths(c) + GridLineWidth() : 0; };
    int x = 0;
    if (ACol < FixedCols())
    {
        for (int c = 0; c < ACol; ++c)
            x += width(c);
        return x;
    }
    if (ACol < FLeftCol)
        return -1;
    for (int c = 0; c < FixedCols(); ++c)
        x += width(c);
    for (int c = FLeftCol; c < ACol; ++c)
        x += width(c);
    return x;
}

int TCustomDrawGrid::RowTop(int ARow) const
{
    if (ARow < 0 || ARow >= RowCount())
        return -1;
    auto height = [this](int r) { return RowHeights(r) > 0 ? RowHeights(r) + GridLineWidth() : 0; };
    int y = 0;
    if (ARow < FixedRows())
    {
        for (int r = 0; r < ARow; ++r)
            y += height(r);
        return y;
    }
    if (ARow < FTopRow)
        return -1;
    for (int r = 0; r < FixedRows(); ++r)
        y += height(r);
    for (int r = FTopRow; r < ARow; ++r)
        y += height(r);
    return y;
}

QRect TCustomDrawGrid::CellRect(int ACol, int ARow) const
{
    const int x = ColLeft(ACol);
    const int y = RowTop(ARow);
    if (x < 0 || y < 0 || RowHeights(ARow) <= 0 || ColWidths(ACol) <= 0)
        return QRect();
    if (x >= viewport()->width() || y >= viewport()->height())
        return QRect();
    return QRect(x, y, ColWidths(ACol), RowHeights(ARow));
}

void TCustomDrawGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    ACol = -1;
    ARow = -1;
    if (X < 0 || Y < 0)
        return;
    int x = 0;
    for (int c = 0; c < ColCount(); ++c)
    {
        if ((c >= FixedCols() && c < FLeftCol) || ColWidths(c) <= 0)
            continue;
        const int next = x + ColWidths(c) + GridLineWidth();
        if (X < next)
        {
            ACol = c;
            break;
        }
        x = next;
    }
    int y = 0;
    for (int r = 0; r < RowCount(); ++r)
    {
        if ((r >= FixedRows() && r < FTopRow) || RowHeights(r) <= 0)
            continue;
        const int next = y + RowHeights(r) + GridLineWidth();
        if (Y < next)
        {
            ARow = r;
            break;
        }
        y = next;
    }
    if (ACol < 0 || ARow < 0)
    {
        ACol = -1;
        ARow = -1;
    }
}

void TCustomDrawGrid::InvalidateCell(int ACol, int ARow)
{
    const QRect rect = CellRect(ACol, ARow);
    if (!rect.isEmpty())
        viewport()->update(rect.adjusted(0, 0, GridLineWidth(), GridLineWidth()));
}

void TCustomDrawGrid::InvalidateRow(int ARow)
{
    const int y = RowTop(ARow);
    if (y < 0 || RowHeights(ARow) <= 0 || y >= viewport()->height())
        return;
    viewport()->update(QRect(0, y, viewport()->width(), RowHeights(ARow) + GridLineWidth()));
}

// --- painting ------------------------------------------------------------------------

void TCustomDrawGrid::PaintCells(QPainter& APainter, const QRect& AClip)
{
    TCanvasScope scope(FCanvas, &APainter);
    const QColor lineColor = SysColorToQColor(TColorCalculator::BlendColors(clSilver, clWhite, 40));
    const QColor fixedColor = SysColorToQColor(FFixedColor);
    APainter.fillRect(AClip, palette().color(QPalette::Base));
    const int width = viewport()->width();
    const int height = viewport()->height();
    // Fixed rows and columns first, then the scrolled ones from the top row
    // and left column, up to the edge of the view.
    auto nextRow = [this](int r) { return r + 1 == FixedRows() ? std::max(FTopRow, r + 1) : r + 1; };
    auto nextCol = [this](int c) { return c + 1 == FixedCols() ? std::max(FLeftCol, c + 1) : c + 1; };
    const int firstRow = FixedRows() > 0 ? 0 : FTopRow;
    const int firstCol = FixedCols() > 0 ? 0 : FLeftCol;
    int y = 0;
    for (int r = firstRow; r < RowCount() && y < height; r = nextRow(r))
    {
        if (RowHeights(r) <= 0)
            continue;
        const QRect rowRect(0, y, width, RowHeights(r) + GridLineWidth());
        y += RowHeights(r) + GridLineWidth();
        if (!rowRect.intersects(AClip))
            continue;
        int x = 0;
        for (int c = firstCol; c < ColCount() && x < width; c = nextCol(c))
        {
            if (ColWidths(c) <= 0)
                continue;
            const QRect cell(x, rowRect.top(), ColWidths(c), RowHeights(r));
            x += ColWidths(c) + GridLineWidth();
            if (!cell.adjusted(0, 0, GridLineWidth(), GridLineWidth()).intersects(AClip))
                continue;
            // The lines right of and below the cell.
            APainter.fillRect(cell.adjusted(0, 0, GridLineWidth(), GridLineWidth()), lineColor);
            TGridDrawState state;
            state.Fixed = r < FixedRows() || c < FixedCols();
            state.Selected = !state.Fixed && c == FCol && r == FRow;
            state.Focused = state.Selected && hasFocus();
            const TPainterState saved(APainter);
            APainter.setClipRect(cell);
            APainter.setFont(font());
            APainter.setPen(palette().color(QPalette::Text));
            APainter.setBrush(state.Fixed ? fixedColor : QColor(Qt::white));
            if (FDefaultDrawing)
                APainter.fillRect(cell, APainter.brush());
            DrawCell(c, r, cell, state);
        }
    }
}

void TCustomDrawGrid::paintEvent(QPaintEvent* AEvent)
{
    QPainter painter(viewport());
    PaintCells(painter, AEvent->rect());
}

// --- mouse and keyboard ------------------------------------------------------------

int TCustomDrawGrid::SizingColAt(const QPoint& APos) const
{
    if (!FColSizing)
        return -1;
    int col;
    int row;
    MouseToCell(APos.x(), APos.y(), col, row);
    if (row < 0 || row >= FixedRows())
        return -1;
    // The edge right of the cell under the point, or the one left of it.
    for (int c : {col, col - 1})
    {
        if (c < 0)
            continue;
        // The nearest shown column at or left of c.
        int shown = c;
        while (shown >= 0 && (ColWidths(shown) <= 0 || (shown >= FixedCols() && shown < FLeftCol)))
            --shown;
        if (shown < 0)
            continue;
        const int left = ColLeft(shown);
        if (left < 0)
            continue;
        const int edge = left + ColWidths(shown);
        if (std::abs(APos.x() - edge) <= SizingReach)
            return shown;
    }
    return -1;
}

bool TCustomDrawGrid::FixedCellClickable(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0)
        return false;
    return (FFixedColClick && ACol < FixedCols()) || (FFixedRowClick && ARow < FixedRows());
}

void TCustomDrawGrid::mousePressEvent(QMouseEvent* AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    FDownCol = -1;
    FDownRow = -1;
    if (AEvent->button() == Qt::LeftButton)
    {
        const int sizing = SizingColAt(pos);
        if (sizing >= 0)
        {
            FSizingCol = sizing;
            FSizingLeft = ColLeft(sizing);
        }
        else
        {
            int col;
            int row;
            MouseToCell(pos.x(), pos.y(), col, row);
            if (col >= FixedCols() && row >= FixedRows())
                FocusCell(col, row);
            else if (FixedCellClickable(col, row))
            {
                FDownCol = col;
                FDownRow = row;
            }
        }
    }
    setFocus(Qt::MouseFocusReason);
}

void TCustomDrawGrid::mouseMoveEvent(QMouseEvent* AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    if (FSizingCol >= 0)
    {
        SetColWidths(FSizingCol, std::max(1, pos.x() - FSizingLeft));
        return;
    }
    if (FColSizing)
    {
        if (SizingColAt(pos) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
    }
}

void TCustomDrawGrid::mouseReleaseEvent(QMouseEvent* AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    if (FSizingCol >= 0)
    {
        FSizingCol = -1;
        return;
    }
    if (AEvent->button() == Qt::LeftButton && FDownCol >= 0)
    {
        int col;
        int row;
        MouseToCell(pos.x(), pos.y(), col, row);
        const bool same = col == FDownCol && row == FDownRow;
        FDownCol = -1;
        FDownRow = -1;
        if (same)
            FixedCellClick(col, row);
    }
}

void TCustomDrawGrid::keyPressEvent(QKeyEvent* AEvent)
{
    switch (AEvent->key())
    {
    case Qt::Key_Up:
        FocusCell(FCol, std::max(FixedRows(), FRow - 1));
        break;
    case Qt::Key_Down:
        FocusCell(FCol, std::min(RowCount() - 1, FRow + 1));
        break;
    case Qt::Key_Left:
        FocusCell(std::max(FixedCols(), FCol - 1), FRow);
        break;
    case Qt::Key_Right:
        FocusCell(std::min(ColCount() - 1, FCol + 1), FRow);
        break;
    case Qt::Key_PageUp:
        FocusCell(FCol, std::max(FixedRows(), FRow - VisibleRowCount()));
        break;
    case Qt::Key_PageDown:
        FocusCell(FCol, std::min(RowCount() - 1, FRow + VisibleRowCount()));
        break;
    case Qt::Key_Home:
        FocusCell(FCol, FixedRows());
        break;
    case Qt::Key_End:
        FocusCell(FCol, RowCount() - 1);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(AEvent);
        return;
    }
    AEvent->accept();
}

void TCustomDrawGrid::wheelEvent(QWheelEvent* AEvent)
{
    const int steps = AEvent->angleDelta().y() / 120;
    if (steps == 0)
    {
        QAbstractScrollArea::wheelEvent(AEvent);
        return;
    }
    SetTopRow(FTopRow - steps * 3);
    AEvent->accept();
}

void TCustomDrawGrid::contextMenuEvent(QContextMenuEvent* AEvent)
{
    if (FPopupMenu)
    {
        FPopupMenu->popup(AEvent->globalPos());
        AEvent->accept();
    }
    else
        QAbstractScrollArea::contextMenuEvent(AEvent);
}
