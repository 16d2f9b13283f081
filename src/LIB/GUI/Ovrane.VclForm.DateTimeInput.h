#pragma once
// TfrmDateTimeInput: the modal date and time picker ("Skjemadato"): a
// calendar beside hour and minute spinners, and a line that reads the
// chosen moment back ("Tirsdag 05.03.2024 kl 10:30 (i morgen)."). One
// window per process (DateTimeInputForm()), reused for every question.

#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Dates.Interfaces.h"

#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QSpinBox;

class TfrmDateTimeInput : public QDialog, public IDateTimeSelector, public IGuiStyleObserver
{
    Q_OBJECT
public:
    explicit TfrmDateTimeInput(QWidget* AOwner = nullptr);
    ~TfrmDateTimeInput() override;

    // IDateTimeSelector: true when OK was pressed on a moment other than
    // ADate (compared to the millisecond).
    bool TrySelectDateTime(const QString& AHeader, const QString& ADetail, TDateTime& ADate) override;
    // Shows or hides the time of day beside the calendar.
    void ShowTime(bool AShowTime);
    // The calendar's date without a time; with the spinners' time.
    TDateTime SelectedDate() const;
    TDateTime SelectedDateTime() const;

    void UpdateStyle(IGuiStyle* AStyle) override;

    bool FOkClicked = false;

    QWidget* panTop = nullptr;
    QLabel* lblHeader = nullptr;
    QLabel* lblDetail = nullptr;
    QCalendarWidget* calDate = nullptr;
    QPushButton* btnToday = nullptr;
    QWidget* panTime = nullptr;
    QWidget* panTimeHeader = nullptr;
    QLabel* lblTimeHeader = nullptr;
    QSpinBox* spnHour = nullptr;
    QSpinBox* spnMinute = nullptr;
    QSpinBox* spnSecond = nullptr;
    QLabel* lblSelectedCaption = nullptr;
    QLabel* lblSelected = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void UpdateSelection();
};

// The one date and time picker of the process, created on first use and
// registered with the application style.
TfrmDateTimeInput* DateTimeInputForm();
