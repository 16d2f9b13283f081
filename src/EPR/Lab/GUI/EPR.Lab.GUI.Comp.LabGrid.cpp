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

} // namespace

TLabGrid::TLabGrid(QWidget* AParent) : TCustomDrawGrid(AParent)
{
    FGroupColor = clSilver;
    FGroupFontColor = clBlack;
    SetColCount(4);
    SetRowCount(3);
    SetFixedCols(3);
    SetFixedRows(2);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    ApplySizeRule();
}

TLabGrid::~TLabGrid() = default;

void TLabGrid::DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState)
{
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TLabGrid::SelectCell(int ACol, int ARow)
{
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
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
    const int captionWidth = colWidth + CaptionColExtra;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    int widest = 0;
    for (const QString& caption : FCaptions)
        widest = std::max(widest, boldMetrics.horizontalAdvance(caption));
    // The text is drawn two pixels in from each side of the cell.
    const int wanted = widest > 0 ? widest + 4 + 2 * FGapX : 0;
    SetColWidths(FCaptionCol, std::clamp(wanted, captionWidth, int(captionWidth * MaxCaptionColFactor)));
}

void TLabGrid::FitCaptions(const QStringList& ACaptions)
{
    FCaptions = ACaptions;
    ApplySizeRule();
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
    TCustomDrawGrid::changeEvent(AEvent);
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
    if (RowHeights(ARow) == DefaultRowHeight())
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
    if (Canvas())
        Canvas()->setFont(font());
}

void TLabGrid::DrawCheckbox(bool AChecked, const QRect& ARect)
{
    QPainter* canvas = Canvas();
    if (!canvas)
        return;
    canvas->fillRect(ARect, Qc(FixedColor()));
    const int index = AChecked ? 1 : 0;
    if (FCheckImages.size() <= index)
        return;
    const QPixmap& image = FCheckImages.at(index);
    const QSize size = image.deviceIndependentSize().toSize();
    // Centred in the narrow column, so that no edge of the box is clipped.
    const int x = ARect.left() + (ARect.width() - size.width()) / 2;
    const int y = ARect.top() + (ARect.height() - size.height()) / 2;
    canvas->drawPixmap(QPoint(x, y), image);
}

void TLabGrid::DrawGroupName(const QString& AName, const QRect& ARect)
{
    QPainter* canvas = Canvas();
    if (!canvas)
        return;
    canvas->save();
    canvas->fillRect(ARect, canvas->brush());
    canvas->setBrush(Qt::NoBrush);
    QFont bold = canvas->font();
    bold.setBold(true);
    canvas->setFont(bold);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    QRect shadow = ARect.translated(1, 0);
    shadow.setBottom(shadow.bottom() + 1);
    canvas->setPen(Qt::white);
    canvas->drawText(shadow, flags, AName);
    canvas->setPen(Qc(FGroupFontColor));
    canvas->drawText(ARect, flags, AName);
    canvas->restore();
}

void TLabGrid::MarkAsCommented(const QRect& ARect)
{
    QPainter* canvas = Canvas();
    if (!canvas)
        return;
    canvas->save();
    canvas->setPen(QPen(Qt::red, 1));
    canvas->setBrush(Qt::red);
    const QPoint points[3] = {QPoint(ARect.left() + 6, ARect.top()), QPoint(ARect.left(), ARect.top()),
                              QPoint(ARect.left(), ARect.top() + 6)};
    canvas->drawPolygon(points, 3);
    canvas->restore();
}

// --- colours -------------------------------------------------------------------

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

// --- mouse and keyboard ------------------------------------------------------------

void TLabGrid::mousePressEvent(QMouseEvent* AEvent)
{
    TCustomDrawGrid::mousePressEvent(AEvent);
    const QPoint pos = AEvent->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(this, AEvent->button(), AEvent->modifiers(), pos.x(), pos.y());
}

void TLabGrid::mouseMoveEvent(QMouseEvent* AEvent)
{
    TCustomDrawGrid::mouseMoveEvent(AEvent);
    const QPoint pos = AEvent->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(this, AEvent->buttons(), AEvent->modifiers(), pos.x(), pos.y());
}

void TLabGrid::mouseReleaseEvent(QMouseEvent* AEvent)
{
    TCustomDrawGrid::mouseReleaseEvent(AEvent);
    const QPoint pos = AEvent->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(this, AEvent->button(), AEvent->modifiers(), pos.x(), pos.y());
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
