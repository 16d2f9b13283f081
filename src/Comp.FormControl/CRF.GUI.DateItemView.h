#pragma once
// The month calendar of a date item, painted by the grid beside the
// selected row: the month and year with arrows to the months around it,
// the weekdays from Monday, six weeks of days and a "Today" button. A
// day is chosen as soon as the mouse goes down on it and the calendar
// closes when the mouse comes up on the same day; the arrow keys move by
// days and weeks, with Ctrl by months.

#include "Comp.FormControl/CRF.GUI.ItemView.h"
#include "LIB/Service/Ovrane.DateTime.h"

class TCRFDateItemView : public TCRFItemView
{
public:
    explicit TCRFDateItemView(ICRFControl* AOwner);

    // False also for Left and Right.
    bool CanDispatchKey(int AKey) const override;
    void AdjustSize(QSize& ASize) override;
    void PaintContent() override;
    void KeyDown(int& AKey, Qt::KeyboardModifiers AShift) override;
    void MouseDown(Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int X, int Y) override;
    void MouseMove(Qt::KeyboardModifiers AShift, int X, int Y) override;
    void MouseUp(Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int X, int Y) override;

    // The item's date when valid, else now.
    TDateTime AsDateTime() const;
    // The left edge of the 182-pixel day grid centred in the view.
    int DaysLeft() const;
    // The day under a point; today outside the days.
    TDateTime GetDayAtPos(int X, int Y) const;
    // The item's text := the date's short text.
    void SelectDate(TDateTime ADate);

    QRect HeaderRect() const;
    QRect PrevArrowRect() const;
    QRect NextArrowRect() const;
    QRect DaysRect() const;
    QRect TodayButtonRect() const;
    TCRFButtonState TodayButtonState() const { return FTodayButtonState; }
    TDateTime HotDate() const { return FHotDate; }

private:
    bool FLeftArrowHot = false;
    bool FRightArrowHot = false;
    TDateTime FHotDate;
    TDateTime FPressedDate;
    TCRFButtonState FTodayButtonState;
};
