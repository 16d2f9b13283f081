#pragma once
// Months, approximate dates and a date that macros read by name.

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"

#include <QDateTime>
#include <QObject>
#include <QString>

// A month for lists: 1 to 12, or 0 when the month is not given.
class TMonthName : public ICodedValue
{
public:
    // Fails an assertion outside 0..12.
    explicit TMonthName(int ANumber);

    int Number() const { return FNumber; }
    // The number in decimal, "?" for 0.
    QString V() const;
    // The long month name with a capital first letter ("Mars"), or
    // "Uspesifisert måned" for 0.
    QString DN() const;
    // Empty.
    QString OT() const;

    // ICodedValue
    QString GetCode() override { return V(); }
    QString GetText() override { return DN(); }
    QString GetValue() override { return OT(); }

private:
    int FNumber;
};

enum class TDatePrecisionLevel
{
    plUnknown,
    plYearIsUncertain,
    plMonthIsUncertain,
    plDayIsUncertain,
    plExact
};

// A date of varying precision; 0 means not given.
class TApproximateTime
{
public:
    TApproximateTime() = default;
    TApproximateTime(int AYear, int AMonth, int ADay) : FYear(AYear), FMonth(AMonth), FDay(ADay) {}
    virtual ~TApproximateTime() = default;

    int Year() const { return FYear; }
    int Month() const { return FMonth; }
    int Day() const { return FDay; }
    void SetYear(int AValue) { FYear = AValue; }
    void SetMonth(int AValue) { FMonth = AValue; }
    void SetDay(int AValue) { FDay = AValue; }

    // Year missing: plYearIsUncertain; else month missing:
    // plMonthIsUncertain; else day given: plExact; else plDayIsUncertain.
    TDatePrecisionLevel DatePrecision() const;

private:
    int FYear = 0;
    int FMonth = 0;
    int FDay = 0;
};

// A date-time with published texts, so that macros can read a date.
class TDateTimeObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.Time")
    Q_PROPERTY(QDateTime AsDateTime READ AsDateTime WRITE SetAsDateTime)
    Q_PROPERTY(QString AsDateString READ AsDateString)
    Q_PROPERTY(QString AsString READ AsString)

public:
    explicit TDateTimeObject(TDateTime AValue = TDateTime());

    TDateTime Value() const { return FValue; }
    void SetValue(TDateTime AValue) { FValue = AValue; }

    QDateTime AsDateTime() const { return FValue.ToQDateTime(); }
    void SetAsDateTime(const QDateTime& AValue) { FValue = TDateTime::FromQDateTime(AValue); }
    // The short date ("05.03.2024").
    QString AsDateString() const;
    // Date and time ("05.03.2024 14:30:00"; the date alone at midnight).
    QString AsString() const;

private:
    TDateTime FValue;
};
