#include "Comp.FormControl/CRF.GUI.OrdinalItemView.h"

#include "CRF/CRF.Input.Interfaces.h"
#include "CRF/CRF.Meta.Enum.Interfaces.h"
#include "Comp.FormControl/CRF.Utils.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"

#include <QPainter>
#include <QPolygon>
#include <QTimer>

namespace {
const TColor SeparatorColor = RGB(0xD5, 0xD6, 0xD8);
const TColor HotColor = RGB(0xF5, 0xF5, 0xF5);
const int IndicatorHeight = 10;
const int BoxWidth = 20;

void Triangle(QPainter* ACanvas, const QPolygon& APoints, bool AHot)
{
    ACanvas->save();
    const QColor colour = SysColorToQColor(AHot ? clBlue : clBlack);
    ACanvas->setPen(colour);
    ACanvas->setBrush(colour);
    ACanvas->drawPolygon(APoints);
    ACanvas->restore();
}
} // namespace

TCRFOrdinalItemView::TCRFOrdinalItemView(ICRFControl* AOwner) : TCRFItemView(AOwner)
{
    FKeysBufferTimer = new QTimer();
    FKeysBufferTimer->setSingleShot(true);
    FKeysBufferTimer->setInterval(600);
    QObject::connect(FKeysBufferTimer, &QTimer::timeout, [this] { KeysBufferExpired(); });
}

TCRFOrdinalItemView::~TCRFOrdinalItemView()
{
    delete FKeysBufferTimer;
}

ICRFEnum* TCRFOrdinalItemView::Enum() const
{
    return FItem ? FItem->Enum() : nullptr;
}

int TCRFOrdinalItemView::Count() const
{
    return Enum() ? Enum()->Count() : 0;
}

int TCRFOrdinalItemView::MaxDropDownCount() const
{
    // A count of 0 or less shows every row.
    return FDropDownCount > 0 ? qMin(ActualCount(), FDropDownCount) : ActualCount();
}

int TCRFOrdinalItemView::RealDropDownCount() const
{
    if (FDropDownCount <= 0 || FDropDownCount >= ActualCount())
        return ActualCount();
    return qMin(FDropDownCount, MaxDropDownCount());
}

bool TCRFOrdinalItemView::DownIndicatorVisible() const
{
    return MaxDropDownCount() + FPosition < ActualCount();
}

ICRFEnumItem* TCRFOrdinalItemView::Get_EnumItem(int AIndex) const
{
    ICRFEnum* answers = Enum();
    return answers && AIndex >= 0 && AIndex < answers->Count() ? answers->Get_EnumItem(AIndex) : nullptr;
}

QString TCRFOrdinalItemView::Get_Text(int AIndex) const
{
    ICRFEnumItem* option = Get_EnumItem(AIndex);
    return option ? option->ItemText() : QString();
}

int TCRFOrdinalItemView::OptionHeight(int AIndex) const
{
    QFont font = FFont;
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    return MeasureWrappedWidth(font, FSize.width() - 28, Get_Text(AIndex)).height() + 4;
}

int TCRFOrdinalItemView::NoSelectionHeight() const
{
    return MeasureWrappedWidth(FFont, FSize.width() - 24, FNoSelectionText).height();
}

int TCRFOrdinalItemView::CurrentIndex() const
{
    ICRFEnum* answers = Enum();
    if (!answers || !FItem || FItem->AsString().isEmpty())
        return -1;
    return answers->IndexOfValue(FItem->AsInteger());
}

void TCRFOrdinalItemView::AdjustSize(QSize& ASize)
{
    int height = 0;
    int rows = 0;
    if (FPosition == 0) {
        height += NoSelectionHeight() + 1;
        ++rows;
    }
    for (int i = First(); rows < RealDropDownCount() && i < Count(); ++i, ++rows)
        height += OptionHeight(i) + 1;
    if (UpIndicatorVisible())
        height += IndicatorHeight;
    if (DownIndicatorVisible())
        height += IndicatorHeight;
    ASize.setHeight(height);
}

void TCRFOrdinalItemView::Popup(const QPoint& ALocation, const QSize& ASize)
{
    FPosition = 0;
    FHotEnumItem = nullptr;
    TCRFItemView::Popup(ALocation, ASize);
    ScrollToSelected();
}

void TCRFOrdinalItemView::ScrollToSelected()
{
    if (FDropDownCount <= 0)
        return;
    const int row = CurrentIndex() + 1;
    if (row < 0 || row > Count())
        return;
    if (FPosition + MaxDropDownCount() - 1 < row) {
        FPosition = row - MaxDropDownCount() + 1;
        Refresh(true);
    } else if (row < FPosition) {
        FPosition = row;
        Refresh(true);
    }
}

void TCRFOrdinalItemView::Clear()
{
    if (FItem) {
        FItem->SetAsString(QString());
        FItem->SetEditorText(QString());
    }
    DoChange();
    ScrollToSelected();
}

void TCRFOrdinalItemView::SelectValue(int AValue, bool ANotify)
{
    ICRFEnum* answers = Enum();
    if (!FItem || !answers)
        return;
    if (AValue < answers->MinOrder() || AValue > answers->MaxOrder()) {
        if (AValue == -1)
            Clear();
        else
            Beep();
        return;
    }
    if (FItem->AsString().isEmpty() || AValue != FItem->AsInteger()) {
        FItem->SetAsInteger(AValue);
        FItem->SetEditorText(QString::number(AValue));
        ScrollToSelected();
        if (ANotify)
            DoChange();
    }
}

void TCRFOrdinalItemView::KeyDown(int& AKey, Qt::KeyboardModifiers)
{
    const int count = Count();
    if (count == 0)
        return;
    const int index = CurrentIndex();
    if (AKey == Qt::Key_Up) {
        if (index <= 0)
            SelectValue(-1, true);
        else
            SelectValue(Get_EnumItem(index - 1)->Value(), true);
    } else if (AKey == Qt::Key_Down) {
        const int next = index < 0 ? 0 : qMin(index + 1, count - 1);
        SelectValue(Get_EnumItem(next)->Value(), true);
    }
}

bool TCRFOrdinalItemView::Search(const QString& AText)
{
    const int count = Count();
    if (AText.isEmpty() || count == 0)
        return false;
    const QString wanted = AText.toUpper();
    const int start = qMax(CurrentIndex(), 0);
    for (int n = 0; n < count; ++n) {
        const int i = (start + n) % count;
        if (Get_Text(i).toUpper().startsWith(wanted)) {
            SelectValue(Get_EnumItem(i)->Value(), true);
            return true;
        }
    }
    return false;
}

void TCRFOrdinalItemView::KeyPress(QChar& AKey)
{
    FKeysBuffer += AKey;
    FKeysBufferTimer->start();
    if (!Search(FKeysBuffer)) {
        FKeysBuffer.clear();
        Search(QString(AKey));
    }
}

void TCRFOrdinalItemView::KeysBufferExpired()
{
    FKeysBuffer.clear();
    FKeysBufferTimer->stop();
}

ICRFEnumItem* TCRFOrdinalItemView::GetEnumItemAtPos(int, int Y) const
{
    if (!Enum())
        return nullptr;
    const QRect content = GetContentRect();
    int top = content.top() + (UpIndicatorVisible() ? IndicatorHeight : 0);
    if (FPosition == 0) {
        const int bottom = top + NoSelectionHeight();
        if (Y >= top && Y <= bottom)
            return nullptr;
        top = bottom + 1;
    }
    for (int i = First(); i < Count(); ++i) {
        const int bottom = top + OptionHeight(i);
        if (Y >= top && Y <= bottom)
            return Get_EnumItem(i);
        top = bottom + 1;
    }
    return nullptr;
}

void TCRFOrdinalItemView::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    if (!Enum())
        return;
    const QRect content = GetContentRect();
    if (UpIndicatorVisible() && Y >= content.top() && Y < content.top() + IndicatorHeight)
        return;
    if (FPosition == 0) {
        const int top = content.top();
        if (Y >= top && Y <= top + NoSelectionHeight()) {
            Clear();
            Close();
            return;
        }
    }
    if (ICRFEnumItem* option = GetEnumItemAtPos(X, Y)) {
        SelectValue(option->Value(), true);
        Close();
    }
}

void TCRFOrdinalItemView::MouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    const QRect content = GetContentRect();
    // Only a shown indicator can be hot (the unanswered row is at the top
    // while the upper one is not shown).
    const bool upHot = UpIndicatorVisible() && content.contains(X, Y) && Y < content.top() + IndicatorHeight;
    const bool downHot = !upHot && DownIndicatorVisible() && content.contains(X, Y) &&
                         Y >= content.top() + content.height() - IndicatorHeight;
    bool noSelectionHot = false;
    ICRFEnumItem* hot = nullptr;
    if (!upHot && !downHot) {
        const QRect unanswered(content.left(), content.top(), content.width(), NoSelectionHeight());
        if (FPosition == 0 && unanswered.contains(X, Y))
            noSelectionHot = true;
        else if (FClientRect.contains(X, Y))
            hot = GetEnumItemAtPos(X, Y);
    }
    const bool changed = upHot != FUpButtonHot || downHot != FDownButtonHot ||
                         noSelectionHot != FNoSelectionHot || hot != FHotEnumItem;
    FUpButtonHot = upHot;
    FDownButtonHot = downHot;
    if (!upHot && !downHot) {
        FNoSelectionHot = noSelectionHot;
        FHotEnumItem = hot;
    }
    if (changed)
        Refresh(false);
}

void TCRFOrdinalItemView::PaintRow(const QRect& ARect, const QString& ABoxText, bool ABoxBold,
                                   TColor ABoxTextColor, const QString& AText, int AFlags, bool AOption)
{
    QPainter* canvas = Canvas();
    const TColor selection = FOwner->GetActualSelectionColor();
    const bool selected = AFlags & pfSelected;
    const bool hot = AFlags & pfHot;
    canvas->fillRect(ARect, SysColorToQColor(selected ? selection : (hot ? HotColor : clWindow)));
    const QRect box(ARect.left(), ARect.top(), BoxWidth, ARect.height());
    canvas->fillRect(box, SysColorToQColor(selected ? selection : HotColor));
    QFont boxFont = FFont;
    boxFont.setBold(ABoxBold);
    canvas->setFont(boxFont);
    canvas->setPen(SysColorToQColor(selected ? clBlack : ABoxTextColor));
    DrawTextInRect(canvas, box, TCRFHAlign::haCenter, TCRFVAlign::vaCenter, ABoxText,
                   TCRFTextMode::tmSingleLine);
    QFont textFont = FFont;
    textFont.setBold(false);
    textFont.setItalic(false);
    textFont.setUnderline(false);
    canvas->setFont(textFont);
    canvas->setPen(SysColorToQColor(hot && AOption ? clNavy : clWindowText));
    const QRect text(box.left() + BoxWidth + 2, ARect.top(), ARect.width() - BoxWidth - 4, ARect.height());
    DrawTextInRect(canvas, text, TCRFHAlign::haLeft, TCRFVAlign::vaCenter, AText, TCRFTextMode::tmWordWrap);
}

void TCRFOrdinalItemView::PaintOption(const QRect& ARect, ICRFEnumItem* AOption, int AFlags)
{
    PaintRow(ARect, QString::number(AOption->Value()), true, (AFlags & pfSelected) ? clBlack : clNavy,
             AOption->ItemText(), AFlags, true);
}

void TCRFOrdinalItemView::PaintNoSelection(const QRect& ARect, int AFlags)
{
    PaintRow(ARect, QStringLiteral("X"), true, clMaroon, FNoSelectionText, AFlags, false);
}

void TCRFOrdinalItemView::PaintContent()
{
    QPainter* canvas = Canvas();
    if (!canvas || !Enum() || !FItem)
        return;
    canvas->setFont(FFont);
    if (ActualCount() < MaxDropDownCount() + FPosition)
        FPosition = ActualCount() - MaxDropDownCount();
    const QRect content = GetContentRect();
    const QColor separator = SysColorToQColor(SeparatorColor);
    const int centre = content.left() + content.width() / 2;
    int y = content.top();
    if (UpIndicatorVisible()) {
        DrawButtonFace(canvas, QRect(content.left(), y, content.width(), IndicatorHeight),
                       TCRFButtonStateFlag::bsHot);
        Triangle(canvas,
                 QPolygon({QPoint(centre - 4, y + 6), QPoint(centre + 4, y + 6), QPoint(centre, y + 2)}),
                 FUpButtonHot);
        y += IndicatorHeight;
    }
    int rows = 0;
    auto separatorBelow = [&](int AY) {
        canvas->setPen(separator);
        canvas->drawLine(content.left(), AY, content.left() + content.width() - 1, AY);
    };
    if (FPosition == 0) {
        const int height = NoSelectionHeight();
        int flags = 0;
        if (FActive)
            flags = !FItem->IsValid() ? pfSelected : (FNoSelectionHot ? pfHot : 0);
        PaintNoSelection(QRect(content.left(), y, content.width(), height), flags);
        y += height;
        separatorBelow(y);
        y += 1;
        ++rows;
    }
    const bool answered = !FItem->AsString().isEmpty();
    for (int i = First(); rows < MaxDropDownCount() && i < Count(); ++i, ++rows) {
        ICRFEnumItem* option = Get_EnumItem(i);
        const int height = OptionHeight(i);
        int flags = 0;
        if (FActive)
            flags = answered && option->Value() == FItem->AsInteger() ? pfSelected
                                                                      : (option == FHotEnumItem ? pfHot : 0);
        PaintOption(QRect(content.left(), y, content.width(), height), option, flags);
        y += height;
        separatorBelow(y);
        y += 1;
    }
    if (DownIndicatorVisible()) {
        DrawButtonFace(canvas,
                       QRect(content.left(), content.top() + content.height() - IndicatorHeight,
                             content.width(), IndicatorHeight),
                       TCRFButtonStateFlag::bsHot);
        Triangle(canvas,
                 QPolygon({QPoint(centre - 4, y + 3), QPoint(centre + 4, y + 3), QPoint(centre, y + 7)}),
                 FDownButtonHot);
    }
}
