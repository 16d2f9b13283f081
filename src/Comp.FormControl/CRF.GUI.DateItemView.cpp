#include "Comp.FormControl/CRF.GUI.DateItemView.h"

#include "CRF/CRF.Input.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace {
const TColor GridLineColor = RGB(0xD5, 0xD6, 0xD8);
const TColor HotColor = RGB(0xF5, 0xF5, 0xF5);
const TColor SelectedDayColor = RGB(0xFF, 0xEF, 0xBB);
const int CellWidth = 26;
const int CellHeight = 24;
const int HeaderHeight = 24;

TDateTime DayOnly(TDateTime AValue)
{
    return TDateTime(std::floor(AValue.Value));
}

TDateTime FirstOfMonth(TDateTime AValue)
{
    return EncodeDate(YearOf(AValue), MonthOf(AValue), 1);
}

void GridLines(QPainter* ACanvas, const QRect& ACell)
{
    ACanvas->setPen(SysColorToQColor(GridLineColor));
    const int right = ACell.left() + ACell.width() - 1;
    const int bottom = ACell.top() + ACell.height() - 1;
    ACanvas->drawLine(right, ACell.top(), right, bottom);
    ACanvas->drawLine(ACell.left(), bottom, right, bottom);
}
} // namespace

TCRFDateItemView::TCRFDateItemView(ICRFControl* AOwner) : TCRFItemView(AOwner) {}

bool TCRFDateItemView::CanDispatchKey(int AKey) const
{
    return TCRFItemView::CanDispatchKey(AKey) && AKey != Qt::Key_Left && AKey != Qt::Key_Right;
}

void TCRFDateItemView::AdjustSize(QSize& ASize)
{
    ASize = QSize(186, 220);
}

TDateTime TCRFDateItemView::AsDateTime() const
{
    if (FItem && FItem->IsValid())
        return FItem->AsDateTime();
    return Now();
}

int TCRFDateItemView::DaysLeft() const
{
    return FClientRect.left() + FClientRect.width() / 2 - 91;
}

QRect TCRFDateItemView::HeaderRect() const
{
    const QRect content = GetContentRect();
    return QRect(content.left(), content.top(), content.width(), HeaderHeight);
}

QRect TCRFDateItemView::PrevArrowRect() const
{
    const QRect header = HeaderRect();
    return QRect(QPoint(DaysLeft(), FClientRect.top()), QPoint(DaysLeft() + 24 - 1, header.bottom()));
}

QRect TCRFDateItemView::NextArrowRect() const
{
    const QRect header = HeaderRect();
    return QRect(QPoint(DaysLeft() + 158, FClientRect.top()), QPoint(DaysLeft() + 182 - 1, header.bottom()));
}

QRect TCRFDateItemView::DaysRect() const
{
    const int headerBottom = HeaderRect().top() + HeaderHeight;
    return QRect(DaysLeft(), headerBottom + CellHeight, 7 * CellWidth, 6 * CellHeight);
}

QRect TCRFDateItemView::TodayButtonRect() const
{
    const QRect content = GetContentRect();
    const int top = DaysRect().top() + DaysRect().height();
    return QRect(content.left(), top, content.width(), content.top() + content.height() - top);
}

TDateTime TCRFDateItemView::GetDayAtPos(int X, int Y) const
{
    const QRect days = DaysRect();
    if (!days.contains(X, Y))
        return Date();
    const TDateTime first = FirstOfMonth(AsDateTime());
    return TDateTime(first.Value + (X - days.left()) / CellWidth + ((Y - days.top()) / CellHeight) * 7 -
                     DayOfTheWeek(first) + 1);
}

void TCRFDateItemView::SelectDate(TDateTime ADate)
{
    if (!FItem)
        return;
    FItem->SetAsString(DateToStr(ADate));
    FItem->SetEditorText(FItem->AsString());
    DoChange();
}

void TCRFDateItemView::KeyDown(int& AKey, Qt::KeyboardModifiers AShift)
{
    const TDateTime reference = DayOnly(AsDateTime());
    const bool ctrl = AShift.testFlag(Qt::ControlModifier);
    switch (AKey) {
    case Qt::Key_Left:
        SelectDate(ctrl ? IncMonth(reference, -1) : TDateTime(reference.Value - 1));
        break;
    case Qt::Key_Right:
        SelectDate(ctrl ? IncMonth(reference, 1) : TDateTime(reference.Value + 1));
        break;
    case Qt::Key_Up:
        SelectDate(TDateTime(reference.Value - 7));
        break;
    case Qt::Key_Down:
        SelectDate(TDateTime(reference.Value + 7));
        break;
    default:
        break;
    }
}

void TCRFDateItemView::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    const TDateTime reference = DayOnly(AsDateTime());
    if (DaysRect().contains(X, Y)) {
        FPressedDate = GetDayAtPos(X, Y);
        SelectDate(FPressedDate);
    } else if (PrevArrowRect().contains(X, Y)) {
        SelectDate(IncMonth(reference, -1));
    } else if (NextArrowRect().contains(X, Y)) {
        SelectDate(IncMonth(reference, 1));
    } else if (TodayButtonRect().contains(X, Y)) {
        FTodayButtonState |= TCRFButtonStateFlag::bsPressed;
        Refresh(false);
    }
}

void TCRFDateItemView::MouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    const TDateTime hot = DaysRect().contains(X, Y) ? GetDayAtPos(X, Y) : TDateTime(0);
    bool changed = hot.Value != FHotDate.Value;
    FHotDate = hot;
    const bool overToday = TodayButtonRect().contains(X, Y);
    if (overToday != FTodayButtonState.testFlag(TCRFButtonStateFlag::bsHot)) {
        FTodayButtonState.setFlag(TCRFButtonStateFlag::bsHot, overToday);
        changed = true;
    }
    const bool left = PrevArrowRect().contains(X, Y), right = NextArrowRect().contains(X, Y);
    if (left != FLeftArrowHot || right != FRightArrowHot) {
        FLeftArrowHot = left;
        FRightArrowHot = right;
        changed = true;
    }
    if (changed)
        Refresh(false);
}

void TCRFDateItemView::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    const bool todayPressed = FTodayButtonState.testFlag(TCRFButtonStateFlag::bsPressed);
    FTodayButtonState.setFlag(TCRFButtonStateFlag::bsPressed, false);
    if (DaysRect().contains(X, Y)) {
        if (FPressedDate.Value != 0 && GetDayAtPos(X, Y).Value == FPressedDate.Value)
            Close();
    } else if (TodayButtonRect().contains(X, Y) && todayPressed) {
        SelectDate(Date());
        Close();
    }
}

void TCRFDateItemView::PaintContent()
{
    QPainter* canvas = Canvas();
    if (!canvas)
        return;
    const TFormatSettings& settings = FormatSettings();
    const TDateTime reference = DayOnly(AsDateTime());
    const TDateTime today = Date();
    QFont plain = FFont;
    plain.setBold(false);
    QFont bold = FFont;
    bold.setBold(true);

    // Month and year.
    const QRect header = HeaderRect();
    canvas->setFont(plain);
    canvas->setPen(SysColorToQColor(clWindowText));
    DrawTextInRect(canvas, header, TCRFHAlign::haCenter, TCRFVAlign::vaCenter,
                   settings.LongMonthNames.value(MonthOf(reference) - 1) + QLatin1Char(' ') +
                       QString::number(YearOf(reference)),
                   TCRFTextMode::tmSingleLine);

    // The month arrows.
    const int arrowY = header.top() + header.height() / 2 - 1;
    auto arrow = [&](const QRect& ARect, bool AHot, bool ALeft) {
        if (AHot)
            DrawButtonFace(canvas, ARect, TCRFButtonStateFlag::bsHot);
        const QColor colour = SysColorToQColor(AHot ? clBlue : clBlack);
        canvas->save();
        canvas->setPen(colour);
        canvas->setBrush(colour);
        const int left = ARect.left(), right = ARect.left() + ARect.width();
        if (ALeft)
            canvas->drawPolygon(QPolygon(
                {QPoint(left + 5, arrowY), QPoint(left + 9, arrowY - 4), QPoint(left + 9, arrowY + 4)}));
        else
            canvas->drawPolygon(QPolygon(
                {QPoint(right - 6, arrowY), QPoint(right - 10, arrowY - 4), QPoint(right - 10, arrowY + 4)}));
        canvas->restore();
    };
    arrow(PrevArrowRect(), FLeftArrowHot, true);
    arrow(NextArrowRect(), FRightArrowHot, false);

    // Weekdays, Monday first.
    const int weekdayTop = header.top() + HeaderHeight;
    for (int i = 0; i < 7; ++i) {
        const QRect cell(DaysLeft() + i * CellWidth, weekdayTop, CellWidth, CellHeight);
        canvas->fillRect(cell, SysColorToQColor(HotColor));
        GridLines(canvas, cell);
        canvas->setFont(plain);
        canvas->setPen(SysColorToQColor(clWindowText));
        DrawTextInRect(canvas, cell.adjusted(0, 0, -2, 0), TCRFHAlign::haRight, TCRFVAlign::vaCenter,
                       settings.ShortDayNames.value((i + 1) % 7).left(2), TCRFTextMode::tmSingleLine);
    }

    // Six weeks of days.
    const QRect days = DaysRect();
    const TDateTime first = FirstOfMonth(reference);
    const double start = first.Value - DayOfTheWeek(first) + 1;
    const bool hasDate = FItem && FItem->IsValid();
    const double itemDay = hasDate ? FItem->AsDateTime().Value : -1;
    for (int n = 0; n < 42; ++n) {
        const TDateTime day(start + n);
        const QRect cell(days.left() + (n % 7) * CellWidth, days.top() + (n / 7) * CellHeight, CellWidth,
                         CellHeight);
        QFont font = plain;
        TColor colour = MonthOf(day) == MonthOf(reference) ? clWindowText : clGrayText;
        if (hasDate && day.Value == itemDay) {
            if (FActive) {
                canvas->fillRect(cell, SysColorToQColor(SelectedDayColor));
                font = bold;
                colour = clNavy;
            } else {
                canvas->save();
                canvas->setPen(SysColorToQColor(clBlack));
                canvas->setBrush(Qt::NoBrush);
                canvas->drawRect(cell.adjusted(0, 0, -1, -1));
                canvas->restore();
            }
        } else if (FActive && day.Value == FHotDate.Value) {
            canvas->fillRect(cell, SysColorToQColor(HotColor));
        }
        if (day.Value == today.Value) {
            font = bold;
            colour = clMaroon;
        }
        GridLines(canvas, cell);
        canvas->setFont(font);
        canvas->setPen(SysColorToQColor(colour));
        DrawTextInRect(canvas, cell.adjusted(0, 0, -2, 0), TCRFHAlign::haRight, TCRFVAlign::vaCenter,
                       QString::number(DayOf(day)), TCRFTextMode::tmSingleLine);
    }

    // The "Today" button.
    const QRect todayButton = TodayButtonRect();
    DrawButtonFace(canvas, todayButton, FTodayButtonState);
    canvas->setFont(plain);
    canvas->setPen(SysColorToQColor(clWindowText));
    DrawTextInRect(canvas, todayButton, TCRFHAlign::haCenter, TCRFVAlign::vaCenter, QStringLiteral("Today"),
                   TCRFTextMode::tmSingleLine);
}
