#pragma once
// TDateTime: the serial day count the whole system computes with.
//
// Day 0 is 1899-12-30 in local wall-clock time; the integral part counts
// days, the fraction is the time of day. Negative values keep a positive
// time fraction (-1.25 is 1899-12-29 06:00). Convert to Qt types only at the
// edges (display, parsing, the database). "Now" comes from one injectable
// clock so that tests can fix it.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <functional>

struct TDateTime
{
    double Value = 0.0;

    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double AValue) : Value(AValue) {}

    // Whole days since 1899-12-30 (the date part, truncated toward zero).
    double DatePart() const { return std::trunc(Value); }
    // Time of day as a fraction in [0, 1).
    double TimePart() const { return std::fabs(Value - std::trunc(Value)); }
    bool IsZero() const { return Value == 0.0; }

    static TDateTime FromQDate(const QDate& ADate);
    static TDateTime FromQTime(const QTime& ATime);
    static TDateTime FromQDateTime(const QDateTime& ADateTime);
    // Invalid QDate/QDateTime for values outside 0001-01-01..9999-12-31.
    QDate ToQDate() const;
    QTime ToQTime() const;
    QDateTime ToQDateTime() const;

    friend constexpr bool operator==(TDateTime A, TDateTime B) { return A.Value == B.Value; }
    friend constexpr auto operator<=>(TDateTime A, TDateTime B) { return A.Value <=> B.Value; }
    friend constexpr TDateTime operator+(TDateTime A, double ADays) { return TDateTime(A.Value + ADays); }
    friend constexpr TDateTime operator-(TDateTime A, double ADays) { return TDateTime(A.Value - ADays); }
    friend constexpr double operator-(TDateTime A, TDateTime B) { return A.Value - B.Value; }
};

constexpr double MSecsPerDay = 86400000.0;
constexpr double SecsPerDay = 86400.0;
constexpr double MinsPerDay = 1440.0;
constexpr double HoursPerDay = 24.0;

bool TryEncodeDate(int AYear, int AMonth, int ADay, TDateTime& AResult);
// Raises EConvertError "Invalid argument to date encode" for an impossible date.
TDateTime EncodeDate(int AYear, int AMonth, int ADay);
bool TryEncodeTime(int AHour, int AMin, int ASec, int AMSec, TDateTime& AResult);
TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec = 0);
TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec, int AMSec = 0);
void DecodeDate(TDateTime AValue, int& AYear, int& AMonth, int& ADay);
void DecodeTime(TDateTime AValue, int& AHour, int& AMin, int& ASec, int& AMSec);
int YearOf(TDateTime AValue);
int MonthOf(TDateTime AValue);
int DayOf(TDateTime AValue);
// ISO day of week: Monday 1 .. Sunday 7.
int DayOfTheWeek(TDateTime AValue);
// Platform day of week: Sunday 1 .. Saturday 7.
int DayOfWeek(TDateTime AValue);
bool IsLeapYear(int AYear);
int DaysInAMonth(int AYear, int AMonth);
TDateTime IncMonth(TDateTime AValue, int AMonths = 1);
TDateTime DateOf(TDateTime AValue);
TDateTime TimeOf(TDateTime AValue);

// The clock. Now/Date/Time read it; tests replace it.
using TClockFunction = std::function<TDateTime()>;
TDateTime Now();
TDateTime Date();
TDateTime Time();
void SetClock(TClockFunction AClock);
void ResetClock();

// Fixes the clock for the lifetime of the object (tests).
class TFixedClock
{
public:
    explicit TFixedClock(TDateTime AValue);
    ~TFixedClock();
    void Set(TDateTime AValue) { FValue = AValue; }
    void Advance(double ADays) { FValue = FValue + ADays; }

private:
    TDateTime FValue;
};
