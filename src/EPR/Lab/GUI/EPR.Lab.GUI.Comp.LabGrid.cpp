#include "EPR/Lab/GUI/EPR.Lab.GUI.Comp.LabGrid.h"

#include "EPR/Lab/GUI/EPR.Lab.GUI.Util.DragDrop.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>
#include <algorithm>

namespace {

QColor Qc(TColor AColor)
{
    return SysColorToQColor(AColor);
}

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

TLabGrid::TLabGrid(QWidget* AParent) : QAbstractScrollArea(AParent)
{
    FGroupColor = clSilver;
    FGroupFontColor = clBlack;
    FColWidths.assign(4, FDefaultColWidth);
    FRowHeights.assign(3, FDefaultRowHeight);
    FFixedCols = 3;
    FFixedRows = 2;
    FCol = FFixedCols;
    FRow = FFixedRows;
    FTopRow = FFixedRows;
    FLeftCol = FFixedCols;
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ApplySizeRule();
}

TLabGrid::~TLabGrid() = default;

QSize TLabGrid::sizeHint() const
{
    return QSize(600, 400);
}

// --- sizes -------------------------------------------------------------------

void TLabGrid::ApplySizeRule()
{
    const QFontMetrics fm(font());
    const int colWidth = fm.horizontalAdvance(ColumnWidthSample) + 2 * FGapX;
    const int rowHeight = fm.size(Qt::TextSingleLine, RowHeightSample).height() + 2 * FGapY;
    SetDefaultColWidth(colWidth);
    SetDefaultRowHeight(rowHeight);
    SetColWidths(FCheckCol, CheckColWidth);
    SetColWidths(FLastTestCol, colWidth + LastTestColExtra);
    SetColWidths(FCaptionCol, colWidth + CaptionColExtra);
}

void TLabGrid::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    SetGroupColor(AStyle->GetLightColor());
    SetFixedColor(AStyle->GetVeryLightColor());
    FGroupFontColor = AStyle->GetDarkColor();
    QFont f = font();
    f.setFamily(AStyle->GetFontName());
    f.setPointSize(std::max(1, AStyle->GetFontSize()));
    setFont(f);
    ApplySizeRule();
    viewport()->update();
}

void TLabGrid::changeEvent(QEvent* AEvent)
{
    QAbstractScrollArea::changeEvent(AEvent);
    // A font from the parent (or set directly) sizes the cells as a zoom does.
    if (AEvent->type() == QEvent::FontChange)
        ApplySizeRule();
}

void TLabGrid::SetFontPointSize(int ASize)
{
    QFont f = font();
    f.setPointSize(ASize);
    setFont(f);
    ApplySizeRule();
}

void TLabGrid::ZoomIn(QObject* Sender)
{
    const int size = font().pointSize();
    if (size < MaxFontSize)
        SetFontPointSize(size + 1);
    else
        ApplySizeRule();
}

void TLabGrid::ZoomOut(QObject* Sender)
{
    const int size = font().pointSize();
    if (size > MinFontSize)
        SetFontPointSize(size - 1);
    else
        ApplySizeRule();
}

bool TLabGrid::CanZoomIn() const
{
    return font().pointSize() < MaxOfferedFontSize;
}

bool TLabGrid::CanZoomOut() const
{
    return font().pointSize() > MinFontSize;
}

// --- matrix coordinates --------------------------------------------------------

void TLabGrid::SetMatrixCols(int AMatrixCols)
{
    SetColCount(std::max(AMatrixCols, 1) + FixedCols());
}

void TLabGrid::SetMatrixRows(int AMatrixRows)
{
    SetRowCount(std::max(AMatrixRows, 1) + FixedRows());
}

void TLabGrid::SelectMatrixRow(int AMatrixRow)
{
    SetRow(AMatrixRow + FixedRows());
}

void TLabGrid::SetDateCol(int ADateIndex)
{
    const int col = ADateIndex + FixedCols();
    if (col >= FixedCols() && col < ColCount())
        SetCol(col);
}

bool TLabGrid::TimeVisible() const
{
    return RowCount() > 1 && RowHeights(1) > 0;
}

void TLabGrid::SetTimeVisible(bool AValue)
{
    if (RowCount() > 1)
        SetRowHeights(1, AValue ? DefaultRowHeight() : -1);
}

bool TLabGrid::RowHeightIsCorrect(int ARow, bool ARowIsGroup)
{
    if (ARow < 0 || ARow >= RowCount())
        return true;
    if (FRowHeights[size_t(ARow)] == DefaultRowHeight())
        return true;
    SetRowHeights(ARow, DefaultRowHeight());
    return false;
}

bool TLabGrid::TryGetUserInput(QString& AUserInput) const
{
    AUserInput.clear();
    return false;
}

// --- drawing helpers -----------------------------------------------------------

void TLabGrid::ResetCanvas()
{
    if (FCanvas)
        FCanvas->setFont(font());
}

void TLabGrid::DrawCheckbox(bool AChecked, const QRect& ARect)
{
    if (!FCanvas)
        return;
    FCanvas->fillRect(ARect, Qc(FFixedColor));
    const int index = AChecked ? 1 : 0;
    if (FCheckImages.size() <= index)
        return;
    const QPixmap& image = FCheckImages.at(index);
    const QSize size = image.deviceIndependentSize().toSize();
    // Centred in the narrow column, so that no edge of the box is clipped.
    const int x = ARect.left() + (ARect.width() - size.width()) / 2;
    const int y = ARect.top() + (ARect.height() - size.height()) / 2;
    FCanvas->drawPixmap(QPoint(x, y), image);
}

void TLabGrid::DrawGroupName(const QString& AName, const QRect& ARect)
{
    if (!FCanvas)
        return;
    FCanvas->save();
    FCanvas->fillRect(ARect, FCanvas->brush());
    FCanvas->setBrush(Qt::NoBrush);
    QFont bold = FCanvas->font();
    bold.setBold(true);
    FCanvas->setFont(bold);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    QRect shadow = ARect.translated(1, 0);
    shadow.setBottom(shadow.bottom() + 1);
    FCanvas->setPen(Qt::white);
    FCanvas->drawText(shadow, flags, AName);
    FCanvas->setPen(Qc(FGroupFontColor));
    FCanvas->drawText(ARect, flags, AName);
    FCanvas->restore();
}

void TLabGrid::MarkAsCommented(const QRect& ARect)
{
    if (!FCanvas)
        return;
    FCanvas->save();
    FCanvas->setPen(QPen(Qt::red, 1));
    FCanvas->setBrush(Qt::red);
    const QPoint points[3] = {QPoint(ARect.left() + 6, ARect.top()), QPoint(ARect.left(), ARect.top()),
                              QPoint(ARect.left(), ARect.top() + 6)};
    FCanvas->drawPolygon(points, 3);
    FCanvas->restore();
}

// --- colours -------------------------------------------------------------------

void TLabGrid::SetFixedColor(TColor AValue)
{
    FFixedColor = AValue;
    viewport()->update();
}

void TLabGrid::SetGroupColor(TColor AValue)
{
    FGroupColor = AValue;
    viewport()->update();
}

void TLabGrid::SetCheckImages(const QList<QPixmap>& AImages)
{
    FCheckImages = AImages;
    viewport()->update();
}

QList<QPixmap> TLabGrid::DefaultCheckImages(int ASize)
{
    QList<QPixmap> images;
    for (const bool checked : {false, true})
    {
        QPixmap pixmap(ASize, ASize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        QStyleOptionButton option;
        option.rect = QRect(0, 0, ASize, ASize);
        option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
        painter.end();
        images.append(pixmap);
    }
    return images;
}

// --- grid sizes and counts -------------------------------------------------------

void TLabGrid::SetColCount(int AValue)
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

void TLabGrid::SetRowCount(int AValue)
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

void TLabGrid::SetFixedCols(int AValue)
{
    FFixedCols = std::clamp(AValue, 0, ColCount() - 1);
    FCol = std::max(FCol, FFixedCols);
    FLeftCol = std::max(FLeftCol, FFixedCols);
    UpdateScrollBars();
    viewport()->update();
}

void TLabGrid::SetFixedRows(int AValue)
{
    FFixedRows = std::clamp(AValue, 0, RowCount() - 1);
    FRow = std::max(FRow, FFixedRows);
    FTopRow = std::max(FTopRow, FFixedRows);
    UpdateScrollBars();
    viewport()->update();
}

void TLabGrid::SetDefaultColWidth(int AValue)
{
    FDefaultColWidth = AValue;
    std::fill(FColWidths.begin(), FColWidths.end(), AValue);
    UpdateScrollBars();
    viewport()->update();
}

void TLabGrid::SetDefaultRowHeight(int AValue)
{
    FDefaultRowHeight = AValue;
    for (int& height : FRowHeights)
        if (height > 0)
            height = AValue;
    UpdateScrollBars();
    viewport()->update();
}

int TLabGrid::ColWidths(int ACol) const
{
    return ACol >= 0 && ACol < ColCount() ? FColWidths[size_t(ACol)] : 0;
}

void TLabGrid::SetColWidths(int ACol, int AValue)
{
    if (ACol < 0 || ACol >= ColCount())
        return;
    FColWidths[size_t(ACol)] = AValue;
    UpdateScrollBars();
    viewport()->update();
}

int TLabGrid::RowHeights(int ARow) const
{
    return ARow >= 0 && ARow < RowCount() ? FRowHeights[size_t(ARow)] : 0;
}

void TLabGrid::SetRowHeights(int ARow, int AValue)
{
    if (ARow < 0 || ARow >= RowCount())
        return;
    FRowHeights[size_t(ARow)] = AValue;
    UpdateScrollBars();
    viewport()->update();
}

// --- current cell and scrolling ----------------------------------------------------

bool TLabGrid::FocusCell(int ACol, int ARow)
{
    if (ACol < FixedCols() || ACol >= ColCount() || ARow < FixedRows() || ARow >= RowCount())
        return false;
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, canSelect);
    if (!canSelect)
        return false;
    const int oldCol = FCol;
    const int oldRow = FRow;
    FCol = ACol;
    FRow = ARow;
    InvalidateCell(oldCol, oldRow);
    ScrollInView(ACol, ARow);
    InvalidateCell(FCol, FRow);
    // Whole rows change their look with the current row in the owner's drawing.
    viewport()->update();
    return true;
}

void TLabGrid::SetCol(int AValue)
{
    FocusCell(AValue, FRow);
}

void TLabGrid::SetRow(int AValue)
{
    FocusCell(FCol, AValue);
}

int TLabGrid::VisibleRowCount() const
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

int TLabGrid::VisibleColCount() const
{
    int left = 0;
    for (int c = 0; c < FixedCols(); ++c)
        left += ColWidths(c) + GridLineWidth();
    const int room = viewport()->width() - left;
    int used = 0;
    int count = 0;
    for (int c = FLeftCol; c < ColCount(); ++c)
    {
        used += ColWidths(c) + GridLineWidth();
        if (used > room)
            break;
        ++count;
    }
    return std::max(count, 1);
}

void TLabGrid::SetTopRow(int AValue)
{
    AValue = std::clamp(AValue, FixedRows(), std::max(FixedRows(), RowCount() - 1));
    if (AValue == FTopRow)
        return;
    FTopRow = AValue;
    UpdateScrollBars();
    viewport()->update();
}

void TLabGrid::SetLeftCol(int AValue)
{
    AValue = std::clamp(AValue, FixedCols(), std::max(FixedCols(), ColCount() - 1));
    if (AValue == FLeftCol)
        return;
    FLeftCol = AValue;
    UpdateScrollBars();
    viewport()->update();
}

void TLabGrid::ScrollInView(int ACol, int ARow)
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

void TLabGrid::UpdateScrollBars()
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
        colRoom -= ColWidths(c) + GridLineWidth();
    int maxLeft = ColCount() - 1;
    used = 0;
    for (int c = ColCount() - 1; c >= FixedCols(); --c)
    {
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

void TLabGrid::scrollContentsBy(int dx, int dy)
{
    if (FSyncingScrollBars)
        return;
    FTopRow = FixedRows() + verticalScrollBar()->value();
    FLeftCol = FixedCols() + horizontalScrollBar()->value();
    viewport()->update();
}

void TLabGrid::resizeEvent(QResizeEvent* AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    UpdateScrollBars();
}

// --- geometry ------------------------------------------------------------------------

int TLabGrid::ColLeft(int ACol) const
{
    if (ACol < 0 || ACol >= ColCount())
        return -1;
    int x = 0;
    if (ACol < FixedCols())
    {
        for (int c = 0; c < ACol; ++c)
            x += ColWidths(c) + GridLineWidth();
        return x;
    }
    if (ACol < FLeftCol)
        return -1;
    for (int c = 0; c < FixedCols(); ++c)
        x += ColWidths(c) + GridLineWidth();
    for (int c = FLeftCol; c < ACol; ++c)
        x += ColWidths(c) + GridLineWidth();
    return x;
}

int TLabGrid::RowTop(int ARow) const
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

QRect TLabGrid::CellRect(int ACol, int ARow) const
{
    const int x = ColLeft(ACol);
    const int y = RowTop(ARow);
    if (x < 0 || y < 0 || RowHeights(ARow) <= 0)
        return QRect();
    const QRect rect(x, y, ColWidths(ACol), RowHeights(ARow));
    if (x >= viewport()->width() || y >= viewport()->height())
        return QRect();
    return rect;
}

void TLabGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    ACol = -1;
    ARow = -1;
    if (X < 0 || Y < 0)
        return;
    int x = 0;
    for (int c = 0; c < ColCount(); ++c)
    {
        if (c >= FixedCols() && c < FLeftCol)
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

void TLabGrid::InvalidateCell(int ACol, int ARow)
{
    const QRect rect = CellRect(ACol, ARow);
    if (!rect.isEmpty())
        viewport()->update(rect.adjusted(0, 0, GridLineWidth(), GridLineWidth()));
}

// --- painting ------------------------------------------------------------------------

void TLabGrid::PaintCells(QPainter& APainter, const QRect& AClip)
{
    TCanvasScope scope(FCanvas, &APainter);
    const QColor lineColor = Qc(TColorCalculator::BlendColors(clSilver, clWhite, 40));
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
        int x = 0;
        for (int c = firstCol; c < ColCount() && x < width; c = nextCol(c))
        {
            const QRect rect(x, y, ColWidths(c), RowHeights(r));
            x += ColWidths(c) + GridLineWidth();
            if (!rect.adjusted(0, 0, GridLineWidth(), GridLineWidth()).intersects(AClip))
                continue;
            // The lines right of and below the cell.
            APainter.fillRect(rect.adjusted(0, 0, GridLineWidth(), GridLineWidth()), lineColor);
            TGridDrawState state;
            state.Fixed = r < FixedRows() || c < FixedCols();
            state.Selected = !state.Fixed && c == FCol && r == FRow;
            state.Focused = state.Selected && hasFocus();
            const TPainterState saved(APainter);
            APainter.setClipRect(rect);
            APainter.setFont(font());
            APainter.setPen(palette().color(QPalette::Text));
            APainter.setBrush(state.Fixed ? Qc(FFixedColor) : QColor(Qt::white));
            APainter.fillRect(rect, APainter.brush());
            if (OnDrawCell)
                OnDrawCell(this, c, r, rect, state);
        }
        y += RowHeights(r) + GridLineWidth();
    }
}

void TLabGrid::paintEvent(QPaintEvent* AEvent)
{
    QPainter painter(viewport());
    PaintCells(painter, AEvent->rect());
}

// --- mouse and keyboard ------------------------------------------------------------

void TLabGrid::mousePressEvent(QMouseEvent* AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    if (AEvent->button() == Qt::LeftButton)
    {
        int col;
        int row;
        MouseToCell(pos.x(), pos.y(), col, row);
        if (col >= FixedCols() && row >= FixedRows())
            FocusCell(col, row);
    }
    setFocus(Qt::MouseFocusReason);
    if (OnMouseDown)
        OnMouseDown(this, AEvent->button(), AEvent->modifiers(), pos.x(), pos.y());
}

void TLabGrid::mouseMoveEvent(QMouseEvent* AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(this, AEvent->buttons(), AEvent->modifiers(), pos.x(), pos.y());
}

void TLabGrid::mouseReleaseEvent(QMouseEvent* AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(this, AEvent->button(), AEvent->modifiers(), pos.x(), pos.y());
}

void TLabGrid::keyPressEvent(QKeyEvent* AEvent)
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

void TLabGrid::wheelEvent(QWheelEvent* AEvent)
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

void TLabGrid::contextMenuEvent(QContextMenuEvent* AEvent)
{
    if (FPopupMenu)
    {
        FPopupMenu->popup(AEvent->globalPos());
        AEvent->accept();
    }
    else
        QAbstractScrollArea::contextMenuEvent(AEvent);
}

// --- drag and drop ------------------------------------------------------------------

void TLabGrid::BeginDrag()
{
    TDragTest* drag = nullptr;
    if (OnStartDrag)
        OnStartDrag(this, drag);
    if (!drag)
    {
        if (OnEndDrag)
            OnEndDrag(this, nullptr, 0, 0);
        return;
    }
    if (drag->parent() == nullptr)
        drag->setParent(this);
    drag->GetDragImages();
    // Qt frees the drag object after exec; the pointer tells whether it still lives.
    QPointer<TDragTest> guard(drag);
    const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    QObject* target = (guard && action != Qt::IgnoreAction) ? guard->target() : nullptr;
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    if (OnEndDrag)
        OnEndDrag(this, target, pos.x(), pos.y());
}

bool TLabGrid::AcceptDrag(const QMimeData* AData, const QPoint& APos)
{
    bool accept = false;
    if (OnDragOver)
        OnDragOver(this, AData, APos.x(), APos.y(), accept);
    return accept;
}

void TLabGrid::dragEnterEvent(QDragEnterEvent* AEvent)
{
    // Entering is always allowed: whether a drop is taken depends on the cell
    // under the mouse, which dragMoveEvent asks the owner about.
    if (OnDragOver)
        AEvent->acceptProposedAction();
    else
        AEvent->ignore();
}

void TLabGrid::dragMoveEvent(QDragMoveEvent* AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    if (AcceptDrag(AEvent->mimeData(), pos))
        AEvent->acceptProposedAction();
    else
        AEvent->ignore();
}

void TLabGrid::dropEvent(QDropEvent* AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    if (!AcceptDrag(AEvent->mimeData(), pos))
    {
        AEvent->ignore();
        return;
    }
    AEvent->acceptProposedAction();
    if (OnDragDrop)
        OnDragDrop(this, AEvent->mimeData(), pos.x(), pos.y());
}
