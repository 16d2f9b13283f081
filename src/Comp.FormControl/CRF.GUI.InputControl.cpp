#include "Comp.FormControl/CRF.GUI.InputControl.h"

#include "CRF/CRF.Meta.FormItem.h"
#include "Comp.FormControl/CRF.GUI.Edit.h"
#include "Comp.FormControl/CRF.GUI.ScrollBar.h"
#include "Comp.FormControl/CRF.Utils.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Dates.Utils.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

using T = TCRFItemType;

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
}

TCRFInputControl2::~TCRFInputControl2()
{
    FSelectedView.reset();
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

void TCRFInputControl2::SetDataSource(ICRFForm* AValue)
{
    if (AValue == FDataSource)
        return;
    FSelectedItem = nullptr;
    FHotEventItem = nullptr;
    FSelectedView.reset();
    VertScrollBar()->Reset();
    HorzScrollBar()->Reset();
    VertScrollBar()->SetValues(0, 0);
    HorzScrollBar()->SetValues(0, 0);
    FDataSource = AValue;
    UpdateVertScrollRange();
    viewport()->update();
}

void TCRFInputControl2::SetSelectedItem(ICRFItem* AValue)
{
    if (AValue == FSelectedItem)
        return;
    FSelectedItem = AValue;
    UpdateScrollRanges();
    viewport()->update(GetRowsRect());
}

void TCRFInputControl2::SetStyle(TCRFInputStyle AValue)
{
    if (AValue == FStyle)
        return;
    FStyle = AValue;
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
    return FInplaceEdit && FInplaceEdit->EditorWidget()->isVisible() && AItem && AItem == FSelectedItem;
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
        if (FInplaceEdit)
            h = qMax(h, FInplaceEdit->EditorWidget()->height());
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
    if (AProcAction == TCRFProcAction::acOffset || AProcAction == TCRFProcAction::acScrollDelta)
        return result;
    if (AProcAction == TCRFProcAction::acBounds)
        result.ItemRect = NoItemRect();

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
            if (row >= scrollPosition) {
                const int height = GetPageHeaderHeight(pending);
                if (painting)
                    self->PaintPageHeader(pending, y);
                else if (AProcAction == TCRFProcAction::acCount && y + height < clientHeight)
                    ++result.CountInView;
                y += height;
            }
            ++row;
            pending = nullptr;
            pageHasRow = false;
        }
        if (type == T::itH1 || !IsItemVisible(item))
            continue;
        const int height = GetItemHeight(item);
        const QRect rowRect(0, y, clientWidth, height);
        if (AProcAction == TCRFProcAction::acCount)
            ++result.Count;
        if (AProcAction == TCRFProcAction::acIndex) {
            ++result.Index;
            if (item == AArgs.Item)
                return result;
        }
        if (row >= scrollPosition) {
            switch (AProcAction) {
            case TCRFProcAction::acPaint:
                if (painting) {
                    SetCanvasClipRect(FCanvas, rowRect & GetRowsRect());
                    if (type == T::lsQN || type == T::lsORD || type == T::lsNAR || type == T::itDATE)
                        self->PaintItemRow(item, rowRect);
                    else if (type == T::itMSG)
                        self->PaintMessageRow(item, rowRect);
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
            if (painting) {
                FCanvas->setPen(SysColorToQColor(FGridColor));
                FCanvas->drawLine(0, y, clientWidth - 1, y);
            }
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
    if (hasFocus() || viewport()->hasFocus())
        return true;
    return FInplaceEdit && FInplaceEdit->EditorWidget()->hasFocus();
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
    if (Change(FReadOnly, AValue))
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

void TCRFInputControl2::PaintHistoryHeader() {}

void TCRFInputControl2::PaintEventCells(ICRFItem*, int, int) {}

void TCRFInputControl2::PaintItemRow(ICRFItem*, const QRect&) {}

void TCRFInputControl2::PaintMessageRow(ICRFItem*, const QRect&) {}

void TCRFInputControl2::PaintPageHeader(ICRFMetaPage*, int) {}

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

void TCRFInputControl2::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    FCanvas = &painter;
    SetCanvasFont({font(), FFontColor});
    try {
        ProcItems(TCRFProcAction::acPaint);
        if (FSelectedView)
            FSelectedView->Paint();
    } catch (...) {
        FCanvas = nullptr;
        throw;
    }
    FCanvas = nullptr;
}

void TCRFInputControl2::resizeEvent(QResizeEvent* AEvent)
{
    TCRFScrollControl::resizeEvent(AEvent);
    UpdateScrollRanges();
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
        if (FParentHintFont)
            FColorPalette.HintFont() = font();
        PropertyChanged();
    }
}
