#pragma once
// TfrmDateInput: the modal date picker ("Skjemadato"): a calendar with week
// numbers and a today button, and a line that reads the chosen date back
// with its distance from today ("Tirsdag 05.03.2024 (i morgen)."). One
// window per process (DateInputForm()), reused for every question.

#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Dates.Interfaces.h"

#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

class TfrmDateInput : public QDialog, public IDateSelector, public IGuiStyleObserver
{
    Q_OBJECT
public:
    explicit TfrmDateInput(QWidget* AOwner = nullptr);
    ~TfrmDateInput() override;

    // IDateSelector: true when OK was pressed on a date other than ADate
    // (a given time of day counts as a difference: OK on the same day
    // strips it).
    bool TrySelectDate(const QString& AHeader, const QString& ADetail, TDateTime& ADate) override;
    // The calendar's date, without a time of day.
    TDateTime SelectedDate() const;

    void UpdateStyle(IGuiStyle* AStyle) override;

    bool FOkClicked = false;

    QWidget* panTop = nullptr;
    QLabel* lblHeader = nullptr;
    QLabel* lblDetail = nullptr;
    QCalendarWidget* calDate = nullptr;
    QPushButton* btnToday = nullptr;
    QLabel* lblSelectedCaption = nullptr;
    QLabel* lblSelected = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void UpdateSelection();
};

// The one date picker of the process, created on first use and registered
// with the application style.
TfrmDateInput* DateInputForm();

// The selection line of the date pickers: AValue in AFormat, then
// " (" + the distance from today + ").", with a capital first letter.
QString SelectedDateText(const QString& AFormat, TDateTime AValue);

// The calendar widget as both pickers set it up: Norwegian names, weeks
// from Monday with ISO week numbers.
QCalendarWidget* CreatePickerCalendar(QWidget* AParent);
// Colours the calendar: its face AFace, its navigation bar AButton.
void StylePickerCalendar(QCalendarWidget* ACalendar, TColor AFace, TColor AButton);
