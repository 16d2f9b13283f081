#include "Comp.FormControl/CRF.GUI.InputControl.h"

#include "CRF/CRF.Meta.FormItem.h"
#include "Comp.FormControl/CRF.GUI.Edit.h"
#include "Comp.FormControl/CRF.GUI.ScrollBar.h"
#include "Comp.FormControl/CRF.Utils.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Dates.Utils.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include "CRF/CRF.Meta.Enum.Interfaces.h"
#include "Comp.FormControl/CRF.GUI.DateItemView.h"
#include "Comp.FormControl/CRF.GUI.Memo.h"
#include "Comp.FormControl/CRF.GUI.OrdinalItemView.h"
#include "Comp.FormControl/CRF.GUI.SpinEdit.h"
#include "Comp.FormControl/CRF.GUI.TextEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <limits>

using T = TCRFItemType;

template <typename F> void TCRFInputControl2::Guarded(const char* AWhere, F&& AAction)
{
    try {
        AAction();
    } catch (const std::exception& e) {
        HandleEventError(AWhere, &e);
    } catch (...) {
        HandleEventError(AWhere, nullptr);
    }
}

QRect NoItemRect()
{
    return QRect(0, -200, 0, 0);
}

TCRFInputControl2::TCRFInputControl2(QWidget* AParent) : TCRFScrollControl(AParent)
{
    FColumns[0] = std::make_unique<TCRFColumn>(40, 0, false);
    FColumns[1] = std::make_unique<TCRFColumn>(220, 80, true);
    FColumns[2] = std::make_unique<TCRFColumn>(80, 0, true);
    FColumns[3] = std::make_unique<TCRFColumn>(80, 0, false);
    FColumns[4] = std::make_unique<TCRFColumn>(20, 0, false);
    const QFont control = font();
    FHintFont.Font = control;
    FHistoryHeaderFont.Font = control;
    FIdFont.Font = control;
    FPageHeaderFont.Font = control;
    FPageHeaderIntroductionFont.Font = control;
    FColorPalette.HintFont() = control;
    FCanvasFont.Font = control;
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    connect(qApp, &QApplication::focusChanged, this, &TCRFInputControl2::FocusChanged);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &TCRFInputControl2::ApplicationStateChanged);
}

TCRFInputControl2::~TCRFInputControl2()
{
    disconnect(qApp, nullptr, this, nullptr);
    if (FDataSource) {
        FDataSource->SetOnItemChange(nullptr);
        FDataSource->SetOnItemVisibility(nullptr);
    }
    FSelectedView.reset();
    FClosedViews.clear();
}

QWidget* TCRFInputControl2::GetHandle() const
{
    return viewport();
}

int TCRFInputControl2::ClientWidth() const
{
    return viewport()->width();
}

int TCRFInputControl2::ClientHeight() const
{
    return viewport()->height();
}

TCRFColumn* TCRFInputControl2::Get_Columns(int AIndex) const
{
    OVRANE_ASSERT(AIndex >= 1 && AIndex <= 5,
                  QStringLiteral("CRF.GUI.InputControl: column index %1").arg(AIndex));
    return FColumns[size_t(AIndex - 1)].get();
}

void TCRFInputControl2::AddEvent(int AEventId, TDateTime AEventTime)
{
    FEventColumns.push_back(std::make_unique<TCRFEventColumn>(&FEventColumns, AEventId, AEventTime));
    if (HistoryMode()) {
        UpdateScrollRanges();
        viewport()->update();
    }
}

void TCRFInputControl2::ClearEvents()
{
    FEventColumns.clear();
}

ICRFItem* TCRFInputControl2::Get_Item(int AIndex) const
{
    return FDataSource ? FDataSource->Get_Item(AIndex) : nullptr;
}

namespace {
// Raises a counter for its lifetime.
class TUpdateCount
{
public:
    explicit TUpdateCount(int& ACount) : FCount(ACount) { ++FCount; }
    ~TUpdateCount() { --FCount; }
    TUpdateCount(const TUpdateCount&) = delete;
    TUpdateCount& operator=(const TUpdateCount&) = delete;

private:
    int& FCount;
};
} // namespace

void TCRFInputControl2::SetDataSource(ICRFForm* AValue)
{
    if (AValue == FDataSource)
        return;
    FSelectedItem = nullptr;
    FHotEventItem = nullptr;
    HideHints();
    VertScrollBar()->Reset();
    HorzScrollBar()->Reset();
    VertScrollBar()->SetValues(0, 0);
    HorzScrollBar()->SetValues(0, 0);
    if (FDataSource) {
        FDataSource->SetOnItemChange(nullptr);
        FDataSource->SetOnItemVisibility(nullptr);
    }
    FreeView();
    EndEdit(true);
    FDataSource = AValue;
    if (FDataSource) {
        FDataSource->SetOnItemChange([this](ICRFItem* AItem) { DoItemChange(AItem); });
        FDataSource->SetOnItemVisibility([this](ICRFItem* AItem) { DoItemVisibility(AItem); });
    }
    UpdateVertScrollRange();
    viewport()->update();
}

void TCRFInputControl2::SetSelectedItem(ICRFItem* AValue)
{
    TUpdateCount updating(FEditUpdateCount);
    if (AValue == FSelectedItem && !(CanEdit(AValue) && !InplaceEdit()))
        return;
    CommitEdit(true);
    FreeView();
    FSelectedItem = AValue;
    UpdateScrollRanges();
    if (AValue) {
        ScrollToItem(AValue);
        BeginEdit(AValue);
    }
    viewport()->update(GetRowsRect());
}

void TCRFInputControl2::SetStyle(TCRFInputStyle AValue)
{
    if (AValue == FStyle)
        return;
    FStyle = AValue;
    EndEdit(true);
    CloseView(true);
    HideHints();
    UpdateScrollRanges();
    VertScrollBar()->SetPosition(0);
    viewport()->update();
}

bool TCRFInputControl2::IsItemVisible(ICRFItem* AItem) const
{
    if (!AItem || AItem->ItemType() == T::itH1)
        return false;
    if (HistoryMode())
        return AItem->Datapoints() >= 1 && !AItem->AlwaysHidden();
    return AItem->Visible() || FShowHiddenItems;
}

bool TCRFInputControl2::IsItemLocked(ICRFItem* AItem) const
{
    return AItem && (AItem->ReadOnly() || AItem->Locked() != TCRFItemLockStatus::lckUnlocked);
}

bool TCRFInputControl2::IsItemEditing(ICRFItem* AItem) const
{
    return FEditorWidget && FEditorWidget->isVisible() && AItem && AItem == FSelectedItem;
}

bool TCRFInputControl2::IsAutoUpdated(ICRFItem* AItem) const
{
    if (!AItem)
        return false;
    const T type = AItem->ItemType();
    return type == T::lsORD || type == T::lsNAR || type == T::itDATE;
}

int TCRFInputControl2::GetItemCount(ICRFMetaPage* APage, bool AIncludeInvisible) const
{
    if (!FDataSource || !APage)
        return 0;
    int result = 0;
    for (int i = 0; i < FDataSource->Count(); ++i) {
        ICRFItem* item = FDataSource->Get_Item(i);
        if (item->PageNumber() == APage->PageNumber() && (AIncludeInvisible || IsItemVisible(item)))
            ++result;
    }
    return result;
}

bool TCRFInputControl2::HasItems(ICRFMetaPage* APage) const
{
    return GetItemCount(APage, HistoryMode() || FShowHiddenItems) > 0;
}

TCRFItemPaintStyle TCRFInputControl2::GetItemPaintStyle(ICRFItem* AItem) const
{
    const bool hasHeader = !AItem->Header().isEmpty() && AItem->Header() != AItem->ItemText();
    const T type = AItem->ItemType();
    if (!HistoryMode() && (AItem == FSelectedItem || type == T::itH1 || type == T::itMSG)) {
        TCRFItemPaintStyle result = TCRFItemPaintStyleFlag::idQuestion;
        if (hasHeader)
            result |= TCRFItemPaintStyleFlag::idHeader;
        return result;
    }
    return hasHeader ? TCRFItemPaintStyleFlag::idHeader : TCRFItemPaintStyleFlag::idQuestion;
}

QFont TCRFInputControl2::QuestionFont(ICRFItem* AItem) const
{
    QFont result = font();
    result.setBold(AItem == FSelectedItem &&
                   !GetItemPaintStyle(AItem).testFlag(TCRFItemPaintStyleFlag::idHeader));
    return result;
}

int TCRFInputControl2::GetQuestionTextHeight(ICRFItem* AItem) const
{
    const QFont questionFont = QuestionFont(AItem);
    SetCanvasFont({questionFont, FFontColor});
    const T type = AItem->ItemType();
    int width = (type == T::itH1 || type == T::itMSG) ? ClientWidth() - ColumnWidth(1) : ColumnWidth(2);
    if (type != T::itH1)
        width -= FCellPadding.left() + FCellPadding.right();
    if (!HistoryMode() && (AItem == FSelectedItem || type == T::itMSG))
        return MeasureWrappedWidth(questionFont, width, AItem->ItemText()).height();
    return MeasureTextAtWidth(questionFont, width, AItem->ItemText(), TCRFMeasureMode::mmSingleLine).height();
}

void TCRFInputControl2::AssignHintFont(ICRFItem* AItem, TCRFFont& AFont) const
{
    AFont.Font = FColorPalette.HintFont();
    AFont.Color = FFontColor;
    if (AItem->HasExpression())
        AFont.Color = FColorPalette.CalculatedFontColor;
    else if (AItem->IsValid() && AItem->ItemType() == T::lsORD)
        AFont.Color = FColorPalette.OptionFontColor;
    else if (!AItem->IsValid())
        AFont = FHintFont;
}

QString TCRFInputControl2::GetHintText(ICRFItem* AItem) const
{
    QString result = AItem->EditHint();
    const T type = AItem->ItemType();
    if (AItem->IsValid()) {
        switch (type) {
        case T::lsQN:
            result = AItem->UnitStr();
            break;
        case T::lsORD:
            if (!AItem->AsString().isEmpty())
                result = AItem->OptionText();
            break;
        case T::lsNAR:
            result = AItem->AsString();
            break;
        case T::itDATE:
            result = RelativeDayText(true, AItem->AsDateTime());
            break;
        default:
            break;
        }
    } else if (type == T::itDATE) {
        result = DateToStr(TDateTime(AItem->MinValue())) + QStringLiteral(" - ") +
                 DateToStr(TDateTime(AItem->MaxValue()));
    }
    return result;
}

int TCRFInputControl2::GetItemHeight(ICRFItem* AItem) const
{
    // The editor line below is measured in the font last set: start from
    // the control font, so that a row's height never depends on which row
    // was measured or painted before it.
    SetCanvasFont({font(), FFontColor});
    int h = 0;
    const TCRFItemPaintStyle style = GetItemPaintStyle(AItem);
    const bool selected = AItem == FSelectedItem;
    const T type = AItem->ItemType();
    if (style.testFlag(TCRFItemPaintStyleFlag::idHeader)) {
        QFont headerFont = font();
        headerFont.setBold(selected);
        headerFont.setUnderline(selected);
        SetCanvasFont({headerFont, FFontColor});
        h = MeasureText(headerFont, QRect(), AItem->Header(), TCRFMeasureMode::mmSingleLine).height();
    }
    if (style.testFlag(TCRFItemPaintStyleFlag::idQuestion)) {
        if (h > 0)
            h += FVertTextSpacing;
        if (!AItem->ItemText().isEmpty())
            h += GetQuestionTextHeight(AItem);
    }
    if (selected && !HistoryMode()) {
        if (!AItem->ItemHelp().isEmpty() && AItem->ShowItemHelp()) {
            if (h > 0)
                h += FVertTextSpacing;
            QFont helpFont = font();
            helpFont.setPointSizeF(helpFont.pointSizeF() - 1);
            SetCanvasFont({helpFont, FFontColor});
            int width = ColumnWidth(2);
            if (type != T::itH1)
                width -= FCellPadding.left() + FCellPadding.right();
            h += MeasureWrappedWidth(helpFont, width, AItem->ItemHelp()).height();
        }
        if (FEditorWidget)
            h = qMax(h, FEditorWidget->height());
        else
            h = qMax(h, TextLineHeight(FCanvasFont.Font) + 8);
    }
    if (type == T::lsNAR && AItem->Multiline() && !HistoryMode() && !IsItemEditing(AItem)) {
        int width = HintWidth() - FCellPadding.left() - FCellPadding.right();
        const QString symbols = AItem->GetSymbols();
        if (!symbols.isEmpty()) {
            QFont symbolFont = font();
            width -=
                MeasureText(symbolFont, QRect(), FlagSymbolsAsUnicode(symbols), TCRFMeasureMode::mmSingleLine)
                    .width();
        }
        TCRFFont hintFont;
        AssignHintFont(AItem, hintFont);
        hintFont.Font.setBold(AItem->IsValid());
        SetCanvasFont(hintFont);
        h = qMax(h, MeasureWrappedWidth(hintFont.Font, width, GetHintText(AItem)).height());
    }
    return qMax(FMinItemHeight, h + FCellPadding.top() + FCellPadding.bottom());
}

int TCRFInputControl2::GetPageHeaderHeight(ICRFMetaPage* APage) const
{
    const int width = HistoryMode() ? ColumnWidth(1) + ColumnWidth(2) : ClientWidth();
    const int textWidth = width - FPageHeaderPadding.left() - FPageHeaderPadding.right() - ColumnWidth(1);
    int result = FPageHeaderPadding.top() +
                 MeasureWrappedWidth(FPageHeaderFont.Font, textWidth, APage->PageTitle()).height();
    if (!APage->PageIntroduction().isEmpty()) {
        result +=
            MeasureTextAtWidth(FPageHeaderIntroductionFont.Font, textWidth, APage->PageIntroduction(),
                               HistoryMode() ? TCRFMeasureMode::mmSingleLine : TCRFMeasureMode::mmWordWrap)
                .height();
    }
    return result + FPageHeaderPadding.bottom() + 1;
}

TCRFProcResult TCRFInputControl2::ProcItems(TCRFProcAction AProcAction, const TCRFProcArgs& AArgs) const
{
    TCRFProcResult result;
    const bool painting = AProcAction == TCRFProcAction::acPaint && FCanvas;
    const int clientWidth = ClientWidth();
    const int clientHeight = ClientHeight();
    const QRect clientRect(0, 0, clientWidth, clientHeight);
    if (!FDataSource) {
        if (painting)
            FCanvas->fillRect(clientRect, SysColorToQColor(FColor));
        else if (AProcAction == TCRFProcAction::acBounds)
            result.ItemRect = NoItemRect();
        return result;
    }
    if (AProcAction == TCRFProcAction::acOffset || AProcAction == TCRFProcAction::acScrollDelta ||
        (AProcAction == TCRFProcAction::acPaint && !painting))
        return result;
    if (AProcAction == TCRFProcAction::acBounds)
        result.ItemRect = NoItemRect();

    // Only the rows that reach into the repainted rectangle are painted.
    // A row or page header that starts below `reach` needs no height: it is
    // not painted, not in view (counting), not under the point (hit test),
    // and an index needs no heights at all. Each row paints inside its own
    // band (its rectangle and the grid line below it), so a partial paint
    // sets the same pixels as a full one.
    const QRect paintArea = painting ? FPaintRect & clientRect : QRect();
    int reach = std::numeric_limits<int>::max();
    if (painting)
        reach = paintArea.isEmpty() ? -1 : paintArea.bottom();
    else if (AProcAction == TCRFProcAction::acCount)
        reach = clientHeight - 1;
    else if (AProcAction == TCRFProcAction::acHitTest)
        reach = AArgs.Y;
    else if (AProcAction == TCRFProcAction::acIndex)
        reach = -1;
    const bool stopPastReach = painting || AProcAction == TCRFProcAction::acHitTest;

    int y = 0;
    if (HistoryMode()) {
        if (painting)
            const_cast<TCRFInputControl2*>(this)->PaintHistoryHeader();
        y = FHistoryHeaderHeight;
    }
    const int scrollPosition = VertScrollBar()->Position();
    int row = 0;
    ICRFMetaPage* page = nullptr;
    ICRFMetaPage* pending = nullptr;
    bool pageHasRow = false;
    auto self = const_cast<TCRFInputControl2*>(this);

    for (int i = 0; i < FDataSource->Count(); ++i) {
        ICRFItem* item = FDataSource->Get_Item(i);
        const T type = item->ItemType();
        if (item->Page() != page) {
            page = item->Page();
            if (page) {
                pageHasRow = false;
                if (page->Shown())
                    pending = page;
            }
            if (type != T::itH1) {
                if (IsItemVisible(item))
                    pageHasRow = true;
                else
                    page = nullptr;
            }
        }
        if (pageHasRow && pending) {
            if (AProcAction == TCRFProcAction::acCount)
                ++result.Count;
            else if (AProcAction == TCRFProcAction::acIndex)
                ++result.Index;
            if (row >= scrollPosition && y <= reach) {
                const int height = GetPageHeaderHeight(pending);
                if (painting) {
                    if (y + height > paintArea.top())
                        self->PaintPageHeader(pending, y);
                } else if (AProcAction == TCRFProcAction::acCount && y + height < clientHeight) {
                    ++result.CountInView;
                }
                y += height;
            }
            ++row;
            pending = nullptr;
            pageHasRow = false;
        }
        if (type == T::itH1 || !IsItemVisible(item))
            continue;
        if (AProcAction == TCRFProcAction::acCount)
            ++result.Count;
        if (AProcAction == TCRFProcAction::acIndex) {
            ++result.Index;
            if (item == AArgs.Item)
                return result;
        }
        if (row >= scrollPosition && y > reach && stopPastReach)
            break;
        if (row >= scrollPosition && y <= reach) {
            const int height = GetItemHeight(item);
            const QRect rowRect(0, y, clientWidth, height);
            // The row's band ends with the grid line below it.
            const bool inPaint = painting && y + height >= paintArea.top();
            switch (AProcAction) {
            case TCRFProcAction::acPaint:
                if (inPaint) {
                    SetCanvasClipRect(FCanvas, rowRect & GetRowsRect());
                    if (type == T::lsQN || type == T::lsORD || type == T::lsNAR || type == T::itDATE)
                        self->PaintItemRow(item, rowRect);
                    else if (type == T::itMSG)
                        self->PaintMessageRow(item, rowRect);
                    else // a type without cells: an empty row, not what was there before
                        FillCanvas(rowRect, SideCellColor(item));
                    SetCanvasClipRect(FCanvas, clientRect);
                }
                break;
            case TCRFProcAction::acBounds:
                if (item == AArgs.Item) {
                    result.ItemRect = rowRect;
                    return result;
                }
                break;
            case TCRFProcAction::acCount:
                if (y + height < clientHeight)
                    ++result.CountInView;
                break;
            case TCRFProcAction::acHitTest:
                if (rowRect.contains(AArgs.X, AArgs.Y)) {
                    result.Item = item;
                    return result;
                }
                break;
            default:
                break;
            }
            y += height;
            if (inPaint)
                CanvasLine(0, y, clientWidth - 1, y, FGridColor);
            y += 1;
        }
        ++row;
    }
    if (painting && y < clientHeight)
        FCanvas->fillRect(QRect(0, y, clientWidth, clientHeight - y), SysColorToQColor(FColor));
    return result;
}

QRect TCRFInputControl2::GetItemRect(ICRFItem* AItem) const
{
    TCRFProcArgs args;
    args.Item = AItem;
    return ProcItems(TCRFProcAction::acBounds, args).ItemRect;
}

ICRFItem* TCRFInputControl2::GetItemAtPos(int X, int Y) const
{
    TCRFProcArgs args;
    args.X = X;
    args.Y = Y;
    return ProcItems(TCRFProcAction::acHitTest, args).Item;
}

int TCRFInputControl2::IndexOf(ICRFItem* AItem) const
{
    TCRFProcArgs args;
    args.Item = AItem;
    return ProcItems(TCRFProcAction::acIndex, args).Index;
}

int TCRFInputControl2::GetEventAtPos(int X, int Y) const
{
    if (Y <= FHistoryHeaderHeight)
        return -1;
    const int position = HorzScrollBar()->Position();
    if (!(X > ColumnWidth(1) + ColumnWidth(2) - position + 3))
        return -1;
    return (X + position - ColumnWidth(1) - ColumnWidth(2)) / (ColumnWidth(3) + 1);
}

ICRFItem* TCRFInputControl2::GetEventItemAtPos(int X, int Y) const
{
    ICRFItem* item = GetItemAtPos(X, Y);
    if (!item)
        return nullptr;
    const int index = GetEventAtPos(X, Y);
    if (index < 0 || index >= EventCount())
        return nullptr;
    ICRFItem* result = nullptr;
    const_cast<TCRFInputControl2*>(this)->DoGetEventItem(item->ItemId(), Get_Event(index)->EventId(), result);
    return result;
}

TCRFColumn* TCRFInputControl2::GetSizingGripAtPos(int X, int) const
{
    const int last = HistoryMode() ? 2 : 5;
    int edge = 0;
    for (int i = 1; i <= last; ++i) {
        TCRFColumn* column = Get_Columns(i);
        edge += column->Width();
        if (column->Resizing() && edge - 3 <= X && X <= edge + 3)
            return column;
    }
    return nullptr;
}

int TCRFInputControl2::HintWidth() const
{
    return ClientWidth() - ColumnWidth(1) - ColumnWidth(2) - ColumnWidth(3) - ColumnWidth(5) - 2;
}

QRect TCRFInputControl2::HintColRect() const
{
    const int left = ColumnWidth(1) + ColumnWidth(2) + ColumnWidth(3);
    return QRect(left, 0, HintWidth(), ClientHeight());
}

void TCRFInputControl2::SetSpacing(int AValue)
{
    FCellPadding = QMargins(AValue + 2, AValue, AValue, AValue);
    FPageHeaderPadding.setLeft(AValue + 2);
    PropertyChanged();
}

QRect TCRFInputControl2::GetHorzScrollRect() const
{
    const int left = ColumnWidth(1) + ColumnWidth(2) + 3;
    return QRect(left, 0, ClientWidth() - left, ClientHeight());
}

int TCRFInputControl2::GetRowsOffset(int ADelta)
{
    TCRFProcArgs args;
    args.ScrollDelta = ADelta;
    return ProcItems(TCRFProcAction::acOffset, args).Offset;
}

QRect TCRFInputControl2::GetRowsRect() const
{
    QRect result(0, 0, ClientWidth(), ClientHeight());
    if (HistoryMode())
        result.setTop(FHistoryHeaderHeight);
    return result;
}

void TCRFInputControl2::UpdateVertScrollRange()
{
    const TCRFProcResult counted = ProcItems(TCRFProcAction::acCount);
    if (counted.Count == counted.CountInView)
        VertScrollBar()->SetValues(0, 0);
    else
        VertScrollBar()->SetValues(counted.CountInView, counted.Count - 1);
}

void TCRFInputControl2::UpdateHorzScrollRange()
{
    if (HistoryMode())
        HorzScrollBar()->SetValues(ClientWidth() - ColumnWidth(1) - ColumnWidth(2) - 3,
                                   (ColumnWidth(3) + 1) * EventCount() - 1);
    else
        HorzScrollBar()->SetValues(0, 0);
}

void TCRFInputControl2::UpdateScrollRanges()
{
    UpdateHorzScrollRange();
    UpdateVertScrollRange();
}

void TCRFInputControl2::PropertyChanged()
{
    UpdateScrollRanges();
    viewport()->update();
}

TColor TCRFInputControl2::ActualSelectionColor() const
{
    return Focused() ? FSelectionColor : FInactiveSelectionColor;
}

bool TCRFInputControl2::Focused() const
{
    return hasFocus() || viewport()->hasFocus() || EditorHasFocus();
}

bool TCRFInputControl2::EditorHasFocus() const
{
    if (!FEditorWidget)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == FEditorWidget || FEditorWidget->isAncestorOf(focus));
}

namespace {
template <typename V> bool Change(V& AField, const V& AValue)
{
    if (AField == AValue)
        return false;
    AField = AValue;
    return true;
}
} // namespace

void TCRFInputControl2::SetCellPadding(const QMargins& AValue)
{
    if (Change(FCellPadding, AValue))
        PropertyChanged();
}

void TCRFInputControl2::SetColor(TColor AValue)
{
    if (Change(FColor, AValue))
        viewport()->update();
}

void TCRFInputControl2::SetGridColor(TColor AValue)
{
    if (Change(FGridColor, AValue))
        viewport()->update();
}

void TCRFInputControl2::SetHintFont(const TCRFFont& AValue)
{
    if (Change(FHintFont, AValue))
        PropertyChanged();
}

void TCRFInputControl2::SetHistoryCellPadding(const QMargins& AValue)
{
    if (Change(FHistoryCellPadding, AValue))
        PropertyChanged();
}

void TCRFInputControl2::SetHistoryHeaderColor(TColor AValue)
{
    if (Change(FHistoryHeaderColor, AValue) && HistoryMode())
        viewport()->update();
}

void TCRFInputControl2::SetHistoryHeaderFont(const TCRFFont& AValue)
{
    if (Change(FHistoryHeaderFont, AValue))
        PropertyChanged();
}

void TCRFInputControl2::SetHistoryHeaderHeight(int AValue)
{
    if (Change(FHistoryHeaderHeight, AValue))
        viewport()->update();
}

void TCRFInputControl2::SetIdFont(const TCRFFont& AValue)
{
    if (Change(FIdFont, AValue))
        PropertyChanged();
}

void TCRFInputControl2::SetInactiveSelectionColor(TColor AValue)
{
    if (Change(FInactiveSelectionColor, AValue))
        viewport()->update();
}

void TCRFInputControl2::SetMinHintWidth(int AValue)
{
    if (Change(FMinHintWidth, AValue))
        viewport()->update();
}

void TCRFInputControl2::SetMinItemHeight(int AValue)
{
    if (Change(FMinItemHeight, AValue))
        viewport()->update();
}

void TCRFInputControl2::SetNarItemNumFormat(const QString& AValue)
{
    if (Change(FNarItemNumFormat, AValue))
        viewport()->update();
}

void TCRFInputControl2::SetPageHeaderColor(TColor AValue)
{
    if (Change(FPageHeaderColor, AValue))
        viewport()->update();
}

void TCRFInputControl2::SetPageHeaderFont(const TCRFFont& AValue)
{
    if (Change(FPageHeaderFont, AValue))
        PropertyChanged();
}

void TCRFInputControl2::SetPageHeaderIntroductionFont(const TCRFFont& AValue)
{
    if (Change(FPageHeaderIntroductionFont, AValue))
        PropertyChanged();
}

void TCRFInputControl2::SetPageHeaderPadding(const QMargins& AValue)
{
    if (Change(FPageHeaderPadding, AValue))
        PropertyChanged();
}

void TCRFInputControl2::SetParentHintFont(bool AValue)
{
    FParentHintFont = AValue;
    if (AValue) {
        FColorPalette.HintFont() = font();
        PropertyChanged();
    }
}

void TCRFInputControl2::SetReadOnly(bool AValue)
{
    if (!Change(FReadOnly, AValue))
        return;
    if (InplaceEdit())
        EndEdit(true);
    viewport()->update();
}

void TCRFInputControl2::SetSelectionColor(TColor AValue)
{
    if (Change(FSelectionColor, AValue))
        viewport()->update();
}

void TCRFInputControl2::SetShowHiddenItems(bool AValue)
{
    if (Change(FShowHiddenItems, AValue))
        PropertyChanged();
}

void TCRFInputControl2::SetVertTextSpacing(int AValue)
{
    if (Change(FVertTextSpacing, AValue))
        viewport()->update();
}

void TCRFInputControl2::SetFontColor(TColor AValue)
{
    if (Change(FFontColor, AValue))
        viewport()->update();
}

void TCRFInputControl2::SetCanvasFont(const TCRFFont& AFont) const
{
    FCanvasFont = AFont;
    if (FCanvas) {
        FCanvas->setFont(AFont.Font);
        FCanvas->setPen(SysColorToQColor(AFont.Color));
    }
}

// --- painting ---------------------------------------------------------------

namespace {
// A rectangle from its four edges, the right and bottom ones exclusive.
QRect EdgeRect(int ALeft, int ATop, int ARight, int ABottom)
{
    return QRect(ALeft, ATop, ARight - ALeft, ABottom - ATop);
}

// The left and right padding taken off a rectangle; top and height stay, so
// a text measured for the rectangle is not cut.
QRect NarrowSides(const QRect& ARect, const QMargins& APadding)
{
    return ARect.adjusted(APadding.left(), 0, -APadding.right(), 0);
}

QFont PlainFont(QFont AFont)
{
    AFont.setBold(false);
    AFont.setItalic(false);
    AFont.setUnderline(false);
    AFont.setStrikeOut(false);
    return AFont;
}

bool HasActionButton(TCRFItemType AType)
{
    return AType == T::lsORD || AType == T::lsNAR || AType == T::itDATE;
}
} // namespace

void TCRFInputControl2::FillCanvas(const QRect& ARect, TColor AColor) const
{
    FCanvas->fillRect(ARect, SysColorToQColor(AColor));
}

void TCRFInputControl2::CanvasLine(int X1, int Y1, int X2, int Y2, TColor AColor) const
{
    const QColor color = SysColorToQColor(AColor);
    FCanvas->setPen(color);
    // A one-pixel line along an axis covers the pixels of both end points
    // and those between: filled as a rectangle it sets the same pixels, and
    // much faster where the clip is not a rectangle (beside the editor).
    if (X1 == X2 || Y1 == Y2)
        FCanvas->fillRect(QRect(QPoint(qMin(X1, X2), qMin(Y1, Y2)), QPoint(qMax(X1, X2), qMax(Y1, Y2))), color);
    else
        FCanvas->drawLine(X1, Y1, X2, Y2);
}

void TCRFInputControl2::AssignTextColor(ICRFItem* AItem, TCRFFont& AFont) const
{
    if (AItem->HasExpression())
        AFont.Color = FColorPalette.CalculatedFontColor;
    else if (AItem->Visible() || HistoryMode())
        AFont.Color = FFontColor;
    else
        AFont.Color = FColorPalette.HiddenFontColor;
}

TColor TCRFInputControl2::TintHiddenBackground(ICRFItem* AItem, TColor ABrush) const
{
    if (!AItem->Visible() && !HistoryMode())
        return MixColors(FColorPalette.HiddenColor, ABrush, 50);
    return ABrush;
}

int TCRFInputControl2::GetEditorLineHeight() const
{
    return TextLineHeight(FCanvasFont.Font) + 8;
}

// The row's text font: the control font in the item's text colour.
TCRFFont TCRFInputControl2::RowTextFont(ICRFItem* AItem, bool ABold) const
{
    TCRFFont result{PlainFont(font()), FFontColor};
    result.Font.setBold(ABold);
    AssignTextColor(AItem, result);
    return result;
}

void TCRFInputControl2::PaintItemRow(ICRFItem* AItem, const QRect& ARect)
{
    const bool selected = AItem == FSelectedItem;
    const TCRFItemPaintStyle style = GetItemPaintStyle(AItem);
    const int w1 = ColumnWidth(1), w2 = ColumnWidth(2);
    int top = ARect.top() + FCellPadding.top();

    TColor brush = TintHiddenBackground(AItem, FColor);
    if (selected)
        brush = ActualSelectionColor();
    FillCanvas(QRect(0, ARect.top(), w1 + w2, ARect.height()), brush);

    TCRFFont idFont = FIdFont;
    idFont.Font = PlainFont(idFont.Font);
    if (AItem->Highlight() > 0) {
        idFont.Color = clBlack;
        idFont.Font.setBold(true);
    }
    SetCanvasFont(idFont);
    DrawTextInRect(FCanvas, QRect(0, top, w1, TextLineHeight(idFont.Font)), TCRFHAlign::haCenter,
                   TCRFVAlign::vaCenter, QString::number(AItem->ItemId()), TCRFTextMode::tmSingleLine);
    int x = w1;

    if (style.testFlag(TCRFItemPaintStyleFlag::idHeader)) {
        TCRFFont headerFont = RowTextFont(AItem, selected);
        headerFont.Font.setUnderline(selected && !HistoryMode());
        const int height = TextLineHeight(headerFont.Font);
        SetCanvasFont(headerFont);
        DrawTextInRect(FCanvas, NarrowSides(QRect(x, top, w2, height), FCellPadding), TCRFHAlign::haLeft,
                       TCRFVAlign::vaTop, AItem->HeaderOrQuestion(), TCRFTextMode::tmEllipsis);
        top += height + FVertTextSpacing;
    }
    if (style.testFlag(TCRFItemPaintStyleFlag::idQuestion)) {
        const int height = GetQuestionTextHeight(AItem);
        SetCanvasFont(RowTextFont(AItem, selected && style == TCRFItemPaintStyleFlag::idQuestion));
        DrawTextInRect(FCanvas, NarrowSides(QRect(x, top, w2, height), FCellPadding), TCRFHAlign::haLeft,
                       TCRFVAlign::vaTop, AItem->ItemText(),
                       selected && !HistoryMode() ? TCRFTextMode::tmWordWrap : TCRFTextMode::tmEllipsis);
        top += height + FVertTextSpacing;
    }
    if (selected && !HistoryMode() && !AItem->ItemHelp().isEmpty() && AItem->ShowItemHelp()) {
        TCRFFont helpFont = RowTextFont(AItem, false);
        helpFont.Font.setPointSizeF(helpFont.Font.pointSizeF() - 1);
        const int width = w2 - FCellPadding.left() - FCellPadding.right();
        const int height = MeasureWrappedWidth(helpFont.Font, width, AItem->ItemHelp()).height();
        SetCanvasFont(helpFont);
        DrawTextInRect(FCanvas, QRect(x + FCellPadding.left(), top, width, height), TCRFHAlign::haLeft,
                       TCRFVAlign::vaTop, AItem->ItemHelp(), TCRFTextMode::tmWordWrap);
    }

    if (HistoryMode()) {
        PaintEventCells(AItem, ARect.top(), ARect.height());
        return;
    }
    const int clientWidth = ClientWidth();
    const TColor pen = selected ? ActualSelectionColor() : FGridColor;
    const int bottom = ARect.top() + ARect.height();
    x = w1 + w2;
    CanvasLine(x, ARect.top(), x, bottom - 1, pen);
    x += 1;
    PaintValueCell(AItem, QRect(x, ARect.top(), ColumnWidth(3), ARect.height()));
    x += ColumnWidth(3);
    CanvasLine(x, ARect.top(), x, bottom - 1, pen);
    x += 1;
    PaintHintCell(AItem, EdgeRect(x, ARect.top(), clientWidth - ColumnWidth(5), bottom));
    PaintActionCell(AItem, EdgeRect(clientWidth - ColumnWidth(5), ARect.top(), clientWidth, bottom));
}

TColor TCRFInputControl2::ValueCellColor(ICRFItem* AItem) const
{
    TColor brush = AItem == FSelectedItem ? ActualSelectionColor() : FColor;
    if (FReadOnly)
        return brush;
    const bool locked = AItem->IsLocked();
    if (!locked && AItem->IsValid())
        return brush;
    TColor state = FColorPalette.EmptyColor;
    if (locked)
        state = FColorPalette.LockedColor;
    else if (!AItem->Optional())
        state = FColorPalette.MissingColor;
    else if (!AItem->CanEdit())
        state = FColorPalette.ReadOnlyColor;
    return MixColors(state, brush, 50);
}

void TCRFInputControl2::PaintValueCell(ICRFItem* AItem, const QRect& ACell)
{
    FillCanvas(ACell, ValueCellColor(AItem));
    if (const int changes = AItem->ChangeCount(); changes > 0)
        PaintChangeCount(ACell.left() + 1, ACell.top() - 2, changes);
    QRect edit = ACell;
    DeflateByPadding(FCellPadding, edit);
    edit.setHeight(GetEditorLineHeight());
    if (AItem == FSelectedItem && AItem->CanEdit() && !IsItemLocked(AItem) && !FReadOnly) {
        FCanvas->setPen(Qt::white);
        FCanvas->setBrush(Qt::NoBrush);
        FCanvas->drawRect(edit.adjusted(0, 0, -1, -1));
    }
    const QString text = AItem->AsString();
    if (!AItem->Optional() && text.isEmpty())
        return;
    SetCanvasFont(RowTextFont(AItem, true));
    if (AItem->ItemType() == T::lsNAR) {
        if (!text.isEmpty())
            DrawTextInRect(FCanvas, edit, TCRFHAlign::haCenter, TCRFVAlign::vaTop,
                           Format(FNarItemNumFormat, {int(text.size())}), TCRFTextMode::tmEllipsis);
        return;
    }
    if (IsItemEditing(AItem))
        return;
    DrawTextInRect(FCanvas, edit, TCRFHAlign::haCenter, TCRFVAlign::vaTop, text,
                   AItem->Multiline() ? TCRFTextMode::tmWordWrap : TCRFTextMode::tmEllipsis);
}

void TCRFInputControl2::PaintChangeCount(int X, int Y, int ACount)
{
    const TCRFFont saved = FCanvasFont;
    TCRFFont counter{font(), clMaroon};
    counter.Font.setPointSize(6);
    const QString text = QString::number(ACount);
    SetCanvasFont(counter);
    DrawTextInRect(
        FCanvas, QRect(QPoint(X, Y), MeasureText(counter.Font, QRect(), text, TCRFMeasureMode::mmSingleLine)),
        TCRFHAlign::haLeft, TCRFVAlign::vaTop, text, TCRFTextMode::tmSingleLine);
    SetCanvasFont(saved);
}

TColor TCRFInputControl2::SideCellColor(ICRFItem* AItem) const
{
    return AItem == FSelectedItem ? ActualSelectionColor() : TintHiddenBackground(AItem, FColor);
}

void TCRFInputControl2::PaintHintCell(ICRFItem* AItem, const QRect& ACell)
{
    FillCanvas(ACell, SideCellColor(AItem));
    QRect edit = ACell;
    DeflateByPadding(FCellPadding, edit);
    TCRFFont hintFont;
    AssignHintFont(AItem, hintFont);
    SetCanvasFont(hintFont);
    const QString symbols = AItem->GetSymbols();
    if (!symbols.isEmpty()) {
        const TCRFFont symbolFont{PlainFont(font()), clBlue};
        const QString shown = FlagSymbolsAsUnicode(symbols);
        SetCanvasFont(symbolFont);
        DrawTextInRect(FCanvas, edit, TCRFHAlign::haRight, TCRFVAlign::vaTop, shown,
                       TCRFTextMode::tmSingleLine);
        edit.setRight(edit.right() -
                      MeasureText(symbolFont.Font, QRect(), shown, TCRFMeasureMode::mmSingleLine).width());
        SetCanvasFont(hintFont);
    }
    TCRFTextMode mode = TCRFTextMode::tmEllipsis;
    if (AItem->ItemType() == T::lsNAR) {
        if (FEditorWidget && AItem == FSelectedItem)
            return;
        hintFont.Font.setBold(AItem->IsValid());
        SetCanvasFont(hintFont);
        mode = TCRFTextMode::tmWordWrap;
    }
    if (AItem != FSelectedItem || !FSelectedView)
        DrawTextInRect(FCanvas, edit, TCRFHAlign::haLeft, TCRFVAlign::vaTop, GetHintText(AItem), mode);
}

void TCRFInputControl2::PaintActionCell(ICRFItem* AItem, const QRect& ACell)
{
    FillCanvas(ACell, SideCellColor(AItem));
    if (AItem == FSelectedItem && CanEdit(AItem) && HasActionButton(AItem->ItemType())) {
        TCRFButtonState state = TCRFButtonStateFlag::bsHot;
        if (FActionButtonPressed)
            state |= TCRFButtonStateFlag::bsPressed;
        DrawButtonFace(FCanvas, ActionButtonRect(ACell), state);
    }
    const int index = AItem->IconIndex();
    if (FImages && index >= 0 && index < FImages->size() && ACell.width() > 0) {
        const QImage& image = FImages->at(index);
        FCanvas->drawImage(
            QPoint(ACell.left() + ACell.width() / 2 - image.width() / 2, ACell.top() + FCellPadding.top()),
            image);
    }
}

QRect TCRFInputControl2::ActionButtonRect(const QRect& AActionCell)
{
    return QRect(AActionCell.topLeft(), QSize(AActionCell.width(), AActionCell.width()));
}

void TCRFInputControl2::PaintMessageRow(ICRFItem* AItem, const QRect& ARect)
{
    const bool selected = AItem == FSelectedItem;
    const TCRFItemPaintStyle style = GetItemPaintStyle(AItem);
    SetCanvasFont({PlainFont(font()), FFontColor});
    FillCanvas(ARect, selected ? ActualSelectionColor() : FColor);
    QRect mark(0, ARect.top() + FCellPadding.top(), ColumnWidth(1), ARect.height());
    DeflateByPadding(FCellPadding, mark);
    mark.moveLeft(mark.width() / 2 - 8);
    DrawResourceBitmap(FCanvas, mark, QStringLiteral("MESSAGE"));

    const int x = ColumnWidth(1);
    const int right = ClientWidth();
    int top = ARect.top() + FCellPadding.top();
    if (style.testFlag(TCRFItemPaintStyleFlag::idHeader)) {
        const TCRFFont headerFont = RowTextFont(AItem, true);
        const int height = TextLineHeight(headerFont.Font);
        SetCanvasFont(headerFont);
        DrawTextInRect(FCanvas, NarrowSides(EdgeRect(x, top, right, top + height), FCellPadding),
                       TCRFHAlign::haLeft, TCRFVAlign::vaTop, AItem->HeaderOrQuestion(),
                       TCRFTextMode::tmEllipsis);
        top += height + FVertTextSpacing;
    }
    if (style.testFlag(TCRFItemPaintStyleFlag::idQuestion)) {
        const int height = GetQuestionTextHeight(AItem);
        SetCanvasFont(RowTextFont(AItem, selected && style == TCRFItemPaintStyleFlag::idQuestion));
        DrawTextInRect(FCanvas, NarrowSides(EdgeRect(x, top, right, top + height), FCellPadding),
                       TCRFHAlign::haLeft, TCRFVAlign::vaTop, AItem->ItemText(), TCRFTextMode::tmWordWrap);
    }
}

void TCRFInputControl2::PaintPageHeader(ICRFMetaPage* APage, int ATop)
{
    const int clientWidth = ClientWidth();
    const int w1 = ColumnWidth(1);
    const int width = HistoryMode() ? w1 + ColumnWidth(2) : clientWidth;
    const int textWidth = width - FPageHeaderPadding.left() - FPageHeaderPadding.right() - w1;
    const QString title = APage->PageTitle();
    const QString introduction = APage->PageIntroduction();
    const TCRFTextMode introMode = HistoryMode() ? TCRFTextMode::tmEllipsis : TCRFTextMode::tmWordWrap;
    const int titleHeight = MeasureWrappedWidth(FPageHeaderFont.Font, textWidth, title).height();
    const int introHeight =
        introduction.isEmpty()
            ? 0
            : MeasureTextAtWidth(FPageHeaderIntroductionFont.Font, textWidth, introduction,
                                 HistoryMode() ? TCRFMeasureMode::mmSingleLine : TCRFMeasureMode::mmWordWrap)
                  .height();
    const int bottom =
        ATop + FPageHeaderPadding.top() + titleHeight + introHeight + FPageHeaderPadding.bottom();
    FillCanvas(EdgeRect(0, ATop, width, bottom), FPageHeaderColor);

    const int left = FPageHeaderPadding.left() + w1;
    const int textTop = ATop + FPageHeaderPadding.top();
    const int titleLine = TextLineHeight(FPageHeaderFont.Font);
    SetCanvasFont(FPageHeaderFont);
    DrawTextInRect(FCanvas,
                   EdgeRect(left, textTop, clientWidth - FPageHeaderPadding.right(), textTop + titleLine),
                   TCRFHAlign::haLeft, TCRFVAlign::vaCenter, title, TCRFTextMode::tmEllipsis);
    if (!introduction.isEmpty()) {
        SetCanvasFont(FPageHeaderIntroductionFont);
        DrawTextInRect(FCanvas, QRect(left, textTop + titleLine, textWidth, introHeight), TCRFHAlign::haLeft,
                       TCRFVAlign::vaCenter, introduction, introMode);
    }
    if (HistoryMode())
        FillCanvas(EdgeRect(width + 3, ATop, clientWidth, bottom), FPageHeaderColor);
    CanvasLine(0, bottom, width - 1, bottom, FGridColor);
    if (HistoryMode())
        CanvasLine(width + 3, bottom, clientWidth - 1, bottom, FGridColor);
}

void TCRFInputControl2::PaintHistoryHeader()
{
    const int clientWidth = ClientWidth();
    const int width = ColumnWidth(1) + ColumnWidth(2);
    const int height = FHistoryHeaderHeight;
    SetCanvasFont(FHistoryHeaderFont);
    FillCanvas(QRect(0, 0, width, height), FHistoryHeaderColor);
    CanvasLine(0, height - 1, width - 1, height - 1, FGridColor);
    CanvasLine(width - 1, 0, width - 1, height - 1, FGridColor);

    // The splitter between the fixed and the scrolled columns.
    const int clientHeight = ClientHeight();
    FillCanvas(QRect(width, 0, 3, clientHeight), clBtnFace);
    CanvasLine(width, 0, width, clientHeight - 1, clBtnHighlight);
    CanvasLine(width, 0, width + 2, 0, clBtnHighlight);
    CanvasLine(width + 2, 0, width + 2, clientHeight - 1, FGridColor);
    CanvasLine(width, clientHeight - 1, width + 2, clientHeight - 1, FGridColor);

    FCanvas->save();
    SetCanvasClipRect(FCanvas, GetHorzScrollRect());
    const int w3 = ColumnWidth(3);
    int x = width + 3 - HorzScrollBar()->Position();
    for (int i = 0; i < EventCount(); ++i) {
        FillCanvas(QRect(x, 0, w3, height), FHistoryHeaderColor);
        SetCanvasFont(FHistoryHeaderFont);
        DrawTextInRect(FCanvas, QRect(x, 0, w3, height), TCRFHAlign::haCenter, TCRFVAlign::vaCenter,
                       FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), Get_Event(i)->EventTime()),
                       TCRFTextMode::tmWordWrap);
        CanvasLine(x, height - 1, x + w3, height - 1, FGridColor);
        CanvasLine(x + w3, 0, x + w3, height - 1, FGridColor);
        x += w3 + 1;
    }
    if (x < clientWidth) {
        FillCanvas(EdgeRect(x, 0, clientWidth, height), FHistoryHeaderColor);
        CanvasLine(x, height - 1, clientWidth - 1, height - 1, FGridColor);
    }
    FCanvas->restore();
}

void TCRFInputControl2::PaintEventCells(ICRFItem* AItem, int ATop, int AHeight)
{
    const int clientWidth = ClientWidth();
    const int w3 = ColumnWidth(3);
    FCanvas->save();
    FCanvas->setClipRect(GetHorzScrollRect(), Qt::IntersectClip);
    int x = ColumnWidth(1) + ColumnWidth(2) - HorzScrollBar()->Position() + 3;
    const int bottom = ATop + AHeight;
    for (int i = 0; i < EventCount(); ++i) {
        const QRect cell(x, ATop, w3, AHeight);
        FillCanvas(cell, AItem == FSelectedItem && i == FEventIndex ? ActualSelectionColor() : FColor);
        PaintEventCell(AItem, Get_Event(i), cell);
        CanvasLine(x + w3, ATop, x + w3, bottom - 1, FGridColor);
        x += w3 + 1;
    }
    if (x < clientWidth)
        FillCanvas(EdgeRect(x, ATop, clientWidth, bottom), FColor);
    FCanvas->restore();
}

QRect TCRFInputControl2::CanvasClipBox() const
{
    QRect result = FPaintRect;
    if (FCanvas->hasClipping())
        result &= FCanvas->clipBoundingRect().toAlignedRect();
    return result;
}

void TCRFInputControl2::PaintEventCell(ICRFItem* AItem, TCRFEventColumn* AColumn, const QRect& ACell)
{
    const QRect clipBox = CanvasClipBox();
    if (clipBox.isEmpty() || !RectsOverlap(ACell, clipBox))
        return;
    ICRFItem* historic = nullptr;
    DoGetEventItem(AItem->ItemId(), AColumn->EventId(), historic);
    if (!historic)
        return;
    const QString text = historic->ItemType() == T::lsORD ? historic->OptionText() : historic->AsString();
    QRect rect = ACell;
    DeflateByPadding(FHistoryCellPadding, rect);
    SetCanvasFont(RowTextFont(AItem, true));
    DrawTextInRect(FCanvas, rect, TCRFHAlign::haCenter, TCRFVAlign::vaCenter, text, TCRFTextMode::tmEllipsis);
}

void TCRFInputControl2::DoGetEventItem(int AItemId, int AEventId, ICRFItem*& AItem)
{
    AItem = nullptr;
    if (OnGetEventItem)
        OnGetEventItem(this, AItemId, AEventId, AItem);
}

void TCRFInputControl2::DoItemChange(ICRFItem* AItem)
{
    if (OnItemChange)
        OnItemChange(AItem);
    viewport()->update();
}

void TCRFInputControl2::DoItemVisibility(ICRFItem*)
{
    viewport()->update();
}

void TCRFInputControl2::paintEvent(QPaintEvent* AEvent)
{
    QPainter painter(viewport());
    FCanvas = &painter;
    FPaintRect = AEvent->rect();
    SetCanvasFont({font(), FFontColor});
    Guarded("paintEvent", [this] {
        ProcItems(TCRFProcAction::acPaint);
        if (FSelectedView)
            FSelectedView->Paint();
    });
    FCanvas = nullptr;
}

void TCRFInputControl2::resizeEvent(QResizeEvent* AEvent)
{
    TCRFScrollControl::resizeEvent(AEvent);
    Guarded("resizeEvent", [this] {
        UpdateScrollRanges();
        PositionEditor();
        SetViewBounds();
    });
}

void TCRFInputControl2::showEvent(QShowEvent* AEvent)
{
    TCRFScrollControl::showEvent(AEvent);
    UpdateScrollRanges();
}

void TCRFInputControl2::changeEvent(QEvent* AEvent)
{
    TCRFScrollControl::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange) {
        ClearMeasureCache();
        if (FParentHintFont)
            FColorPalette.HintFont() = font();
        PropertyChanged();
    }
}

// --- selection, editing, keyboard and mouse ----------------------------------

void TCRFInputControl2::HandleEventError(const char* AWhere, const std::exception*)
{
    // The message may quote what was typed: only the handler is named.
    qWarning("CRF.GUI.InputControl: %s stopped by an exception", AWhere);
}

bool TCRFInputControl2::CanEdit(ICRFItem* AItem) const
{
    if (!AItem || HistoryMode() || !FDataSource)
        return false;
    if (FDataSource->FormStatus() == TCRFFormStatus::fsLocked || !AItem->Visible())
        return false;
    return AItem->CanEdit() && !FReadOnly;
}

bool TCRFInputControl2::SelectFrom(int AStart, int AStep, bool ASkipInvisible)
{
    for (int i = AStart; i >= 0 && i < FDataSource->Count(); i += AStep) {
        ICRFItem* item = FDataSource->Get_Item(i);
        if (item == FSelectedItem || !IsItemVisible(item))
            continue;
        if (item->Page() && !HasItems(item->Page()))
            continue;
        if (ASkipInvisible && IsItemLocked(item))
            continue;
        SetSelectedItem(item);
        return true;
    }
    return false;
}

void TCRFInputControl2::LeaveGrid(bool ANext)
{
    {
        // The editor is a late child in the focus chain: leave from the grid.
        TUpdateCount updating(FEditUpdateCount);
        if (EditorHasFocus())
            setFocus(Qt::TabFocusReason);
    }
    if (ANext)
        SelectNextControl();
    else
        SelectPrevControl();
}

void TCRFInputControl2::SelectNextItem(bool ATabKey, bool ASkipInvisible)
{
    if (!FDataSource) {
        if (ATabKey)
            LeaveGrid(true);
        return;
    }
    const int start = FSelectedItem ? FDataSource->IndexOf(FSelectedItem) : 0;
    CommitEdit(false);
    if (!SelectFrom(qMax(start, 0), 1, ASkipInvisible) && ATabKey)
        LeaveGrid(true);
}

void TCRFInputControl2::SelectPrevItem(bool ATabKey, bool ASkipInvisible)
{
    if (!FDataSource) {
        if (ATabKey)
            LeaveGrid(false);
        return;
    }
    const int start = FSelectedItem ? FDataSource->IndexOf(FSelectedItem) : FDataSource->Count() - 1;
    CommitEdit(false);
    if (!SelectFrom(start, -1, ASkipInvisible) && ATabKey)
        LeaveGrid(false);
}

void TCRFInputControl2::ScrollToItem(ICRFItem* AItem)
{
    // Rows differ in height: move until the row's bottom shows, as long as
    // the bar still moves.
    for (int guard = 0; guard < 10000; ++guard) {
        const int index = IndexOf(AItem);
        const int position = VertScrollBar()->Position();
        const int last = position + ProcItems(TCRFProcAction::acCount).CountInView - 1;
        if (index < position) {
            VertScrollBar()->MoveBy(index - position);
            return;
        }
        if (index <= last)
            return;
        VertScrollBar()->MoveBy(index - last);
        UpdateVertScrollRange();
        if (VertScrollBar()->Position() == position || VertScrollBar()->IsLast())
            return;
        const QRect rect = GetItemRect(AItem);
        if (rect.top() + rect.height() <= ClientHeight())
            return;
    }
}

void TCRFInputControl2::ScrollToEvent(int AIndex)
{
    const int w3 = ColumnWidth(3);
    const int x = AIndex * (w3 + 1) + ColumnWidth(1) + ColumnWidth(2) - HorzScrollBar()->Position() + 3;
    const QRect scrolled = GetHorzScrollRect();
    const int right = scrolled.left() + scrolled.width();
    if (x < scrolled.left())
        HorzScrollBar()->MoveBy(x - scrolled.left());
    else if (right < x + w3 + 1)
        HorzScrollBar()->MoveBy(x + w3 - right + 1);
}

void TCRFInputControl2::SetSelectedEventIndex(int AValue)
{
    if (AValue == FEventIndex || AValue < 0 || AValue >= EventCount())
        return;
    FEventIndex = AValue;
    ScrollToEvent(AValue);
    viewport()->update(GetHorzScrollRect());
}

void TCRFInputControl2::SetHotEventIndex(int AValue)
{
    if (AValue == FHotEventIndex)
        return;
    HideHints();
    FHotEventIndex = AValue;
    FHotEventItem = nullptr;
}

void TCRFInputControl2::SetHotEventItem(ICRFItem* AValue)
{
    if (AValue == FHotEventItem)
        return;
    HideHints();
    FHotEventItem = AValue;
    if (!AValue)
        return;
    const QString text = AValue->ItemType() == T::lsORD ? AValue->OptionText() : AValue->AsString();
    QFont cellFont = font();
    cellFont.setBold(true);
    if (MeasureWrappedWidth(cellFont, 2000, text).width() <= ColumnWidth(3))
        return;
    ICRFItem* row = GetItemAtPos(FMousePos.x(), FMousePos.y());
    const int index = GetEventAtPos(FMousePos.x(), FMousePos.y());
    if (!row || index < 0)
        return;
    if (!FHintWindow) {
        FHintWindow = new QLabel(this, Qt::ToolTip);
        FHintWindow->setForegroundRole(QPalette::ToolTipText);
        FHintWindow->setBackgroundRole(QPalette::ToolTipBase);
        FHintWindow->setAutoFillBackground(true);
        FHintWindow->setWordWrap(true);
        FHintWindow->setMargin(2);
    }
    FHintWindow->setFont(font());
    FHintWindow->setText(text);
    FHintWindow->setMaximumWidth(screen() ? screen()->geometry().width() : 2000);
    FHintWindow->adjustSize();
    const int x =
        ColumnWidth(1) + ColumnWidth(2) + 3 + index * (ColumnWidth(3) + 1) - HorzScrollBar()->Position();
    FHintWindow->move(viewport()->mapToGlobal(QPoint(x, GetItemRect(row).top())));
    FHintWindow->show();
}

void TCRFInputControl2::HideHints()
{
    if (FHintWindow)
        FHintWindow->hide();
}

void TCRFInputControl2::SetActionButtonPressed(bool AValue)
{
    if (AValue == FActionButtonPressed)
        return;
    FActionButtonPressed = AValue;
    if (FSelectedItem)
        InvalidateItemCell(FSelectedItem, 0);
}

void TCRFInputControl2::InvalidateItemCell(ICRFItem* AItem, int AColumn)
{
    QRect rect = GetItemRect(AItem);
    if (AColumn > 0) {
        int left = 0;
        for (int i = 1; i < AColumn; ++i)
            left += ColumnWidth(i);
        rect = QRect(left, rect.top(), ColumnWidth(AColumn), rect.height());
    }
    viewport()->update(rect);
}

void TCRFInputControl2::FreeView()
{
    // A view may be closing from inside one of its own calls.
    if (!FSelectedView)
        return;
    FSelectedView->OnChange = nullptr;
    FSelectedView->OnClose = nullptr;
    FClosedViews.push_back(std::move(FSelectedView));
    QTimer::singleShot(0, this, [this] { FClosedViews.clear(); });
}

void TCRFInputControl2::OpenView(bool AActivate)
{
    FreeView();
    if (!FSelectedItem)
        return;
    if (!CanEdit(FSelectedItem)) {
        Beep();
        return;
    }
    std::unique_ptr<TCRFItemView> view;
    const T type = FSelectedItem->ItemType();
    if (type == T::lsORD) {
        auto ordinal = std::make_unique<TCRFOrdinalItemView>(this);
        ordinal->SetDropDownCount(FDropDownCount);
        view = std::move(ordinal);
    } else if (type == T::itDATE) {
        view = std::make_unique<TCRFDateItemView>(this);
    } else {
        return;
    }
    CommitEdit(true);
    view->SetFont(font());
    view->OnChange = [this](TCRFItemView*) { viewport()->update(); };
    view->OnClose = [this](TCRFItemView*) { CloseView(true); };
    view->SetActive(AActivate);
    FSelectedView = std::move(view);
    SetViewBounds();
    InvalidateItemCell(FSelectedItem, 3);
}

void TCRFInputControl2::SetViewBounds()
{
    if (!FSelectedView || !FSelectedItem)
        return;
    FSelectedView->SetItem(FSelectedItem);
    QPoint location(ColumnWidth(1) + ColumnWidth(2) + ColumnWidth(3) + 2,
                    GetItemRect(FSelectedItem).top() + FCellPadding.top());
    const QSize offered(HintWidth(), ClientHeight());
    FSelectedView->Popup(location, offered);
    const QRect bounds = FSelectedView->ClientRect();
    const int below = bounds.top() + bounds.height() - ClientHeight();
    if (below > 0) {
        location.setY(qMax(0, location.y() - below));
        FSelectedView->Popup(location, offered);
    }
    viewport()->update(FSelectedView->ClientRect());
}

void TCRFInputControl2::CloseView(bool ABackToEdit)
{
    TUpdateCount updating(FEditUpdateCount);
    if (!FSelectedView)
        return;
    const QRect bounds = FSelectedView->ClientRect();
    FreeView();
    viewport()->update(bounds);
    if (FSelectedItem && ABackToEdit) {
        BeginEdit(FSelectedItem);
        const QRect row = GetItemRect(FSelectedItem);
        viewport()->update(QRect(ColumnWidth(1) + ColumnWidth(2), row.top(), ColumnWidth(3), row.height()));
    }
}

void TCRFInputControl2::CreateEditor()
{
    ICRFItem* item = FSelectedItem;
    ICRFInplaceEditor* editor = nullptr;
    QWidget* widget = nullptr;
    switch (item->ItemType()) {
    case T::lsQN: {
        auto spin = new TCRFSpinEdit(viewport());
        spin->AdjustToRange = false;
        spin->AllowSign = true;
        spin->SetMax(item->MaxValue());
        spin->SetMin(item->MinValue());
        spin->Precision = item->Decimals();
        editor = spin;
        widget = spin;
        break;
    }
    case T::lsNAR:
        if (item->Multiline()) {
            auto memo = new TCRFMemo(viewport());
            editor = memo;
            widget = memo;
            break;
        }
        [[fallthrough]];
    case T::lsORD:
    case T::itDATE: {
        auto edit = new TCRFEdit(viewport());
        editor = edit;
        widget = edit;
        break;
    }
    default:
        return;
    }
    widget->hide();
    widget->setFont(font());
    // A line edit is as high as its text needs.
    if (qobject_cast<QLineEdit*>(widget))
        widget->resize(ColumnWidth(3), widget->sizeHint().height());
    widget->installEventFilter(this);
    FInplaceEdit = editor;
    FEditorWidget = widget;
}

QString TCRFInputControl2::GetEditorText(ICRFItem* AItem) const
{
    if (!AItem->EditorText().isEmpty())
        return AItem->EditorText();
    switch (AItem->ItemType()) {
    case T::lsQN:
    case T::lsNAR:
    case T::itDATE:
        return AItem->AsString();
    case T::lsORD:
        return AItem->AsString().isEmpty() ? QString() : QString::number(AItem->AsInteger());
    default:
        return QString();
    }
}

void TCRFInputControl2::BeginEdit(ICRFItem* AItem)
{
    CommitEdit(false);
    EndEdit(true);
    if (CanEdit(AItem) && AItem == FSelectedItem) {
        CreateEditor();
        if (ICRFInplaceEditor* editor = InplaceEdit()) {
            editor->SetText(GetEditorText(FSelectedItem));
            if (auto edit = qobject_cast<QLineEdit*>(FEditorWidget.data());
                edit && AItem->ItemType() != T::lsNAR)
                edit->selectAll();
            editor->OnResize = [this] { Guarded("editor resize", [this] { EditorResize(); }); };
            editor->OnChange = [this] { Guarded("editor change", [this] { EditorChange(); }); };
        }
    }
    PositionEditor();
    if (hasFocus() && FEditorWidget && FEditorWidget->isVisible())
        FEditorWidget->setFocus(Qt::OtherFocusReason);
}

void TCRFInputControl2::PositionEditor()
{
    ICRFInplaceEditor* editor = InplaceEdit();
    if (!editor || HistoryMode() || !FSelectedItem || FPlacingEditor)
        return;
    FPlacingEditor = true;
    const QRect row = GetItemRect(FSelectedItem);
    if (row == NoItemRect()) {
        FEditorWidget->hide();
    } else {
        const bool freeText = FSelectedItem->ItemType() == T::lsNAR;
        int left = ColumnWidth(1) + ColumnWidth(2) + 1;
        if (freeText)
            left += ColumnWidth(3) + 1;
        const QSize size = editor->GetPreferredSize(QSize(freeText ? HintWidth() : ColumnWidth(3), 19));
        const QRect bounds(QPoint(left, row.top() + FCellPadding.top()), size);
        if (bounds != FEditorWidget->geometry())
            FEditorWidget->setGeometry(bounds);
        if (!FEditorWidget->isVisible())
            FEditorWidget->show();
    }
    FPlacingEditor = false;
}

bool TCRFInputControl2::AssignEditorText(const QString& AText)
{
    ICRFItem* item = FSelectedItem;
    bool result = true;
    try {
        if (AText.isEmpty()) {
            item->SetAsString(QString());
        } else if (item->ItemType() == T::lsORD) {
            ICRFEnum* answers = item->Enum();
            auto inRange = [answers](int AValue) {
                return answers && AValue >= answers->MinOrder() && AValue <= answers->MaxOrder();
            };
            bool isNumber = false;
            int value = AText.trimmed().toInt(&isNumber);
            if (!isNumber || !inRange(value))
                value = answers ? answers->TextToValue(AText) : -1;
            if (inRange(value)) {
                item->SetAsInteger(value);
            } else {
                item->SetAsString(QString());
                result = false;
            }
        } else {
            item->SetAsString(AText);
        }
    } catch (const std::exception& e) {
        // The text is patient data: it is kept as the editor text, not logged.
        if (OnInputError)
            OnInputError(this, item, e);
    }
    item->SetEditorText(AText);
    return result;
}

void TCRFInputControl2::EditorChange()
{
    ICRFInplaceEditor* editor = InplaceEdit();
    if (!editor || !FSelectedItem || !IsAutoUpdated(FSelectedItem))
        return;
    if (!AssignEditorText(editor->Text()))
        OpenView(true);
}

void TCRFInputControl2::EditorResize()
{
    UpdateVertScrollRange();
    if (qobject_cast<TCRFMemo*>(FEditorWidget.data()) && FSelectedItem) {
        ScrollToItem(FSelectedItem);
        PositionEditor();
    }
    viewport()->update();
}

void TCRFInputControl2::CommitEdit(bool AEndEditing)
{
    ICRFInplaceEditor* editor = InplaceEdit();
    if (!editor || !FSelectedItem)
        return;
    AssignEditorText(editor->Text());
    if (AEndEditing)
        EndEdit(true);
}

void TCRFInputControl2::EndEdit(bool ARefocus)
{
    TUpdateCount updating(FEditUpdateCount);
    ICRFInplaceEditor* editor = InplaceEdit();
    if (!editor)
        return;
    QWidget* widget = FEditorWidget;
    const bool hadFocus = EditorHasFocus();
    editor->OnChange = nullptr;
    editor->OnEscape = nullptr;
    editor->OnResize = nullptr;
    widget->removeEventFilter(this);
    FEditorWidget = nullptr;
    FInplaceEdit = nullptr;
    // Take the focus before the editor goes, so that it does not wander off.
    if (ARefocus && hadFocus && isVisible() && isEnabled())
        setFocus(Qt::OtherFocusReason);
    // It may be ending inside one of its own events: hide it now, delete it
    // once that event is over.
    widget->hide();
    widget->deleteLater();
}

void TCRFInputControl2::OpenTextEditor(ICRFItem* AItem)
{
    if (!AItem || !CanEdit(AItem))
        return;
    FEditorItem = AItem;
    TEditorForm form(AItem, this);
    form.setFont(font());
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, SysColorToQColor(FPageHeaderColor));
    form.setPalette(palette);
    QPalette top = form.panWhiteTop->palette();
    top.setColor(QPalette::Window, SysColorToQColor(FColor));
    form.panWhiteTop->setPalette(top);
    form.panWhiteTop->setAutoFillBackground(true);
    if (form.exec() != QDialog::Accepted)
        return;
    const QString text = form.memItemText->toPlainText();
    try {
        AItem->SetAsString(text);
    } catch (const std::exception& e) {
        if (OnInputError)
            OnInputError(this, AItem, e);
    }
    if (ICRFInplaceEditor* editor = InplaceEdit())
        editor->SetText(text);
}

void TCRFInputControl2::CopyFromPrev()
{
    if (!FDataSource || !FSelectedItem)
        return;
    for (int i = FDataSource->IndexOf(FSelectedItem) - 1; i >= 0; --i) {
        ICRFItem* item = FDataSource->Get_Item(i);
        if (item == FSelectedItem || !IsItemVisible(item))
            continue;
        if (item->Page() && !HasItems(item->Page()))
            continue;
        const T type = FSelectedItem->ItemType();
        if (item->ItemType() != type)
            return;
        if ((type == T::lsQN || type == T::lsORD) && !FSelectedItem->ValidValue(item->AsDouble())) {
            Beep();
            return;
        }
        const QString text = type == T::lsORD ? GetEditorText(item) : item->AsString();
        ICRFInplaceEditor* editor = InplaceEdit();
        if (editor && FEditorWidget->isVisible() && !text.isEmpty()) {
            editor->SetText(text);
            SelectNextItem(false, true);
        }
        return;
    }
}

void TCRFInputControl2::KeyDown(int& AKey, Qt::KeyboardModifiers AShift)
{
    if (!FDataSource)
        return;
    const bool enter = AKey == Qt::Key_Return || AKey == Qt::Key_Enter;
    if (FSelectedView && FSelectedView->CanDispatchKey(AKey) &&
        (enter || AKey == Qt::Key_Escape || AKey == Qt::Key_Left))
        CloseView(true);
    if (FSelectedView && FSelectedView->Active()) {
        if (!FSelectedView->CanDispatchKey(AKey))
            FSelectedView->KeyDown(AKey, AShift);
        else if (AKey == Qt::Key_Right)
            Beep();
        return;
    }
    if (HistoryMode()) {
        if (AKey == Qt::Key_Left)
            SetSelectedEventIndex(FEventIndex - 1);
        else if (AKey == Qt::Key_Right)
            SetSelectedEventIndex(FEventIndex + 1);
    } else if (AKey == Qt::Key_Right) {
        OpenView(true);
    }
    switch (AKey) {
    case Qt::Key_Tab:
        if (AShift.testFlag(Qt::ShiftModifier))
            SelectPrevItem(true, true);
        else
            SelectNextItem(true, true);
        break;
    case Qt::Key_Backtab:
        SelectPrevItem(true, true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SelectNextItem(false, true);
        break;
    case Qt::Key_Up:
        SelectPrevItem(false, false);
        break;
    case Qt::Key_Down:
        SelectNextItem(false, false);
        break;
    case Qt::Key_F4:
        CopyFromPrev();
        break;
    default:
        break;
    }
}

void TCRFInputControl2::KeyPress(QChar AKey)
{
    if (FSelectedView && FSelectedView->Active())
        FSelectedView->KeyPress(AKey);
}

void TCRFInputControl2::keyPressEvent(QKeyEvent* AEvent)
{
    // A key the editor let pass up to its parents was handled already,
    // when the editor's filter saw it.
    if (const QWidget* focus = QApplication::focusWidget(); focus && focus != this && isAncestorOf(focus)) {
        AEvent->accept();
        return;
    }
    Guarded("keyPressEvent", [this, AEvent] {
        int key = AEvent->key();
        KeyDown(key, AEvent->modifiers());
        const QString text = AEvent->text();
        if (!text.isEmpty() && text.at(0).isPrint())
            KeyPress(text.at(0));
    });
    AEvent->accept();
}

bool TCRFInputControl2::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() != QEvent::KeyPress || !FEditorWidget || AWatched != FEditorWidget.data())
        return TCRFScrollControl::eventFilter(AWatched, AEvent);
    auto keyEvent = static_cast<QKeyEvent*>(AEvent);
    ICRFInplaceEditor* editor = FInplaceEdit;
    int key = keyEvent->key();
    Qt::KeyboardModifiers shift = keyEvent->modifiers();
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        shift |= Qt::ShiftModifier;
    }
    if (!editor->CanDispatchKey(key, shift))
        return false;
    Guarded("editor key", [this, &key, shift] { KeyDown(key, shift); });
    // Tab never reaches the editor's focus chain; a key that ended the
    // editor stays with the grid.
    return key == Qt::Key_Tab || !FEditorWidget || AWatched != FEditorWidget.data();
}

void TCRFInputControl2::MouseDown(QMouseEvent* AEvent, bool ADouble)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = AEvent->position().toPoint();
    if (FResizingReadyColumn) {
        FResizingColumn = FResizingReadyColumn;
        return;
    }
    if (AEvent->button() != Qt::LeftButton)
        return;
    ICRFItem* item = GetItemAtPos(pos.x(), pos.y());
    if (HistoryMode()) {
        SetSelectedItem(item);
        SetSelectedEventIndex(GetEventAtPos(pos.x(), pos.y()));
        return;
    }
    if (FSelectedView && FSelectedView->Active() && FSelectedView->ClientRect().contains(pos)) {
        FSelectedView->MouseDown(AEvent->button(), AEvent->modifiers(), pos.x(), pos.y());
        return;
    }
    if (!item)
        return;
    const QRect row = GetItemRect(item);
    const int right = row.left() + row.width();
    const QRect action = EdgeRect(right - ColumnWidth(5), row.top(), right, row.top() + row.height());
    const QRect value(ColumnWidth(1) + ColumnWidth(2) + 1, row.top(), ColumnWidth(3), row.height());
    QRect edit = value;
    DeflateByPadding(FCellPadding, edit);
    edit.setHeight(TextLineHeight(font()) + 8);
    SetSelectedItem(item);
    if (HintColRect().contains(pos))
        OpenView(true);
    if (edit.contains(pos))
        CloseView(true);
    if (ActionButtonRect(action).contains(pos))
        SetActionButtonPressed(true);
    if (ADouble && (action.contains(pos) || value.contains(pos)) && item->ItemType() == T::lsNAR &&
        !FReadOnly && !FDataSource->IsSigned())
        OpenTextEditor(item);
}

void TCRFInputControl2::mousePressEvent(QMouseEvent* AEvent)
{
    Guarded("mousePressEvent", [this, AEvent] { MouseDown(AEvent, false); });
}

void TCRFInputControl2::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    Guarded("mouseDoubleClickEvent", [this, AEvent] { MouseDown(AEvent, true); });
}

void TCRFInputControl2::mouseReleaseEvent(QMouseEvent* AEvent)
{
    Guarded("mouseReleaseEvent", [this, AEvent] {
        const QPoint pos = AEvent->position().toPoint();
        if (FActionButtonPressed) {
            SetActionButtonPressed(false);
            if (FSelectedItem) {
                const QRect row = GetItemRect(FSelectedItem);
                const int right = row.left() + row.width();
                const QRect action =
                    EdgeRect(right - ColumnWidth(5), row.top(), right, row.top() + row.height());
                if (ActionButtonRect(action).contains(pos)) {
                    const T type = FSelectedItem->ItemType();
                    if (type == T::lsORD || type == T::itDATE)
                        OpenView(true);
                    else if (type == T::lsNAR && !FReadOnly && FDataSource && !FDataSource->IsSigned())
                        OpenTextEditor(FSelectedItem);
                }
            }
        }
        FResizingColumn = nullptr;
        if (FSelectedView)
            FSelectedView->MouseUp(AEvent->button(), AEvent->modifiers(), pos.x(), pos.y());
    });
}

void TCRFInputControl2::mouseMoveEvent(QMouseEvent* AEvent)
{
    Guarded("mouseMoveEvent", [this, AEvent] {
        const QPoint pos = AEvent->position().toPoint();
        FMousePos = pos;
        if (HistoryMode()) {
            SetHotEventIndex(GetEventAtPos(pos.x(), pos.y()));
            SetHotEventItem(GetEventItemAtPos(pos.x(), pos.y()));
        }
        if (FResizingColumn) {
            const int w1 = ColumnWidth(1), w3 = ColumnWidth(3);
            int x = pos.x() - w1;
            if (FResizingColumn == Get_Columns(3))
                x -= w3;
            x = qMax(x, Get_Columns(2)->MinWidth());
            Get_Columns(2)->SetWidth(qMin(x, ClientWidth() - (w1 + w3 + FMinHintWidth + ColumnWidth(5) + 2)));
            SetViewBounds();
            UpdateScrollRanges();
            viewport()->update();
            PositionEditor();
            return;
        }
        FResizingReadyColumn = GetSizingGripAtPos(pos.x(), pos.y());
        viewport()->setCursor(FResizingReadyColumn ? Qt::SizeHorCursor : Qt::ArrowCursor);
        if (FSelectedView && FSelectedView->Active())
            FSelectedView->MouseMove(AEvent->modifiers(), pos.x(), pos.y());
    });
}

void TCRFInputControl2::wheelEvent(QWheelEvent* AEvent)
{
    // The wheel moves the selection; the area's own scrolling stays off.
    AEvent->accept();
    const QPoint pos = AEvent->position().toPoint();
    if (!viewport()->rect().contains(pos))
        return;
    Guarded("wheelEvent", [this, AEvent, pos] {
        const int delta = AEvent->angleDelta().y();
        if (delta >= 120) {
            if (FSelectedView)
                FSelectedView->MouseWheel(AEvent->modifiers(), delta, pos);
            else
                SelectPrevItem(false, true);
        } else if (delta <= -120) {
            if (FSelectedView)
                FSelectedView->MouseWheel(AEvent->modifiers(), delta, pos);
            else
                SelectNextItem(false, true);
        }
    });
}

bool TCRFInputControl2::viewportEvent(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::Leave) {
        HideHints();
        FHotEventIndex = -1;
        FHotEventItem = nullptr;
        if (!FResizingColumn) {
            FResizingReadyColumn = nullptr;
            viewport()->setCursor(Qt::ArrowCursor);
        }
    }
    return TCRFScrollControl::viewportEvent(AEvent);
}

void TCRFInputControl2::ApplicationStateChanged(Qt::ApplicationState AState)
{
    if (AState == Qt::ApplicationActive)
        return;
    HideHints();
    FHotEventIndex = -1;
    FHotEventItem = nullptr;
    FResizingColumn = nullptr;
    FResizingReadyColumn = nullptr;
    viewport()->setCursor(Qt::ArrowCursor);
}

void TCRFInputControl2::focusInEvent(QFocusEvent* AEvent)
{
    TCRFScrollControl::focusInEvent(AEvent);
    viewport()->update();
}

void TCRFInputControl2::focusOutEvent(QFocusEvent* AEvent)
{
    TCRFScrollControl::focusOutEvent(AEvent);
    if (!Focused())
        viewport()->update();
}

bool TCRFInputControl2::OwnsWidget(const QWidget* AWidget) const
{
    return AWidget && (AWidget == this || isAncestorOf(AWidget));
}

void TCRFInputControl2::FocusChanged(QWidget* AOld, QWidget* ANow)
{
    if (!OwnsWidget(AOld) || OwnsWidget(ANow))
        return;
    Guarded("focus change", [this] {
        if (FAssignOnExit)
            CommitEdit(true);
        if (FEditUpdateCount == 0 && OnExit)
            OnExit(this);
        viewport()->update();
    });
}

void TCRFInputControl2::ContentScrolled(int DX, int DY)
{
    Guarded("scrolling", [this, DX, DY] {
        if (FSelectedView)
            CloseView(true);
        TCRFScrollControl::ContentScrolled(DX, DY);
        if (DY != 0) {
            UpdateVertScrollRange();
            PositionEditor();
        }
    });
}
