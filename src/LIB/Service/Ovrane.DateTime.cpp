#include "LIB/Service/Ovrane.DateTime.h"

#include "LIB/Service/Ovrane.Exceptions.h"

#include <QMutex>

#include <algorithm>
#include <ctime>

namespace {
// Day 0. A function, not a namespace-level object, so that conversions
// from other files' static initialisers see it constructed.
const QDate& baseDate()
{
    static const QDate base(1899, 12, 30);
    return base;
}

QMutex clockMutex;
TClockFunction& clockRef()
{
    static TClockFunction clock;
    return clock;
}

// Splits a serial value into whole days and milliseconds of the day,
// carrying a rounded 24:00:00.000 into the next day.
void splitValue(double AValue, qint64& ADays, qint64& AMSecs)
{
    double days = std::trunc(AValue);
    double frac = std::fabs(AValue - days);
    qint64 ms = qRound64(frac * MSecsPerDay);
    if (ms >= qint64(MSecsPerDay)) {
        ms -= qint64(MSecsPerDay);
        days += AValue < 0 ? -1 : 1;
    }
    ADays = qint64(days);
    AMSecs = ms;
}
} // namespace

TDateTime TDateTime::FromQDate(const QDate& ADate)
{
    return ADate.isValid() ? TDateTime(double(baseDate().daysTo(ADate))) : TDateTime();
}

TDateTime TDateTime::FromQTime(const QTime& ATime)
{
    return ATime.isValid() ? TDateTime(ATime.msecsSinceStartOfDay() / MSecsPerDay) : TDateTime();
}

TDateTime TDateTime::FromQDateTime(const QDateTime& ADateTime)
{
    if (!ADateTime.isValid())
        return TDateTime();
    const double days = double(baseDate().daysTo(ADateTime.date()));
    const double frac = ADateTime.time().msecsSinceStartOfDay() / MSecsPerDay;
    return TDateTime(days >= 0 ? days + frac : days - frac);
}

QDate TDateTime::ToQDate() const
{
    if (!std::isfinite(Value))
        return QDate();
    qint64 days = 0, ms = 0;
    splitValue(Value, days, ms);
    const QDate d = baseDate().addDays(days);
    return d.isValid() && d.year() >= 1 && d.year() <= 9999 ? d : QDate();
}

QTime TDateTime::ToQTime() const
{
    if (!std::isfinite(Value))
        return QTime();
    qint64 days = 0, ms = 0;
    splitValue(Value, days, ms);
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime TDateTime::ToQDateTime() const
{
    const QDate d = ToQDate();
    if (!d.isValid())
        return QDateTime();
    return QDateTime(d, ToQTime(), Qt::LocalTime);
}

bool TryEncodeDate(int AYear, int AMonth, int ADay, TDateTime& AResult)
{
    if (AYear < 1 || AYear > 9999)
        return false;
    const QDate d(AYear, AMonth, ADay);
    if (!d.isValid())
        return false;
    AResult = TDateTime::FromQDate(d);
    return true;
}

TDateTime EncodeDate(int AYear, int AMonth, int ADay)
{
    TDateTime result;
    if (!TryEncodeDate(AYear, AMonth, ADay, result))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

bool TryEncodeTime(int AHour, int AMin, int ASec, int AMSec, TDateTime& AResult)
{
    if (AHour < 0 || AHour > 23 || AMin < 0 || AMin > 59 || ASec < 0 || ASec > 59 || AMSec < 0 ||
        AMSec > 999)
        return false;
    AResult = TDateTime((((AHour * 60.0 + AMin) * 60.0 + ASec) * 1000.0 + AMSec) / MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec)
{
    TDateTime result;
    if (!TryEncodeTime(AHour, AMin, ASec, AMSec, result))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return result;
}

TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec, int AMSec)
{
    const TDateTime d = EncodeDate(AYear, AMonth, ADay);
    const TDateTime t = EncodeTime(AHour, AMin, ASec, AMSec);
    return TDateTime(d.Value >= 0 ? d.Value + t.Value : d.Value - t.Value);
}

void DecodeDate(TDateTime AValue, int& AYear, int& AMonth, int& ADay)
{
    const QDate d = AValue.ToQDate();
    AYear = d.isValid() ? d.year() : 0;
    AMonth = d.isValid() ? d.month() : 0;
    ADay = d.isValid() ? d.day() : 0;
}

void DecodeTime(TDateTime AValue, int& AHour, int& AMin, int& ASec, int& AMSec)
{
    const QTime t = AValue.ToQTime();
    AHour = t.hour();
    AMin = t.minute();
    ASec = t.second();
    AMSec = t.msec();
}

int YearOf(TDateTime AValue) { return AValue.ToQDate().year(); }
int MonthOf(TDateTime AValue) { return AValue.ToQDate().month(); }
int DayOf(TDateTime AValue) { return AValue.ToQDate().day(); }
int DayOfTheWeek(TDateTime AValue) { return AValue.ToQDate().dayOfWeek(); }
int DayOfWeek(TDateTime AValue) { return AValue.ToQDate().dayOfWeek() % 7 + 1; }
bool IsLeapYear(int AYear) { return QDate::isLeapYear(AYear); }
int DaysInAMonth(int AYear, int AMonth) { return QDate(AYear, AMonth, 1).daysInMonth(); }

TDateTime IncMonth(TDateTime AValue, int AMonths)
{
    const QDate d = AValue.ToQDate().addMonths(AMonths);
    const TDateTime date = TDateTime::FromQDate(d);
    return TDateTime(date.Value >= 0 ? date.Value + AValue.TimePart() : date.Value - AValue.TimePart());
}

TDateTime DateOf(TDateTime AValue) { return TDateTime(AValue.DatePart()); }
TDateTime TimeOf(TDateTime AValue) { return TDateTime(AValue.TimePart()); }

// The local wall clock. localtime_r reads the zone rules once per process;
// QDateTime::currentDateTime() reloads them (a stat of /etc/localtime) on
// every call, which dominated lists that ask for the time per row.
TDateTime Now()
{
    {
        QMutexLocker lock(&clockMutex);
        if (clockRef())
            return clockRef()();
    }
    timespec now{};
    tm local{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || !localtime_r(&now.tv_sec, &local))
        return TDateTime::FromQDateTime(QDateTime::currentDateTime());
    const QDate day(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const int secs = (local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59);
    const int ms = secs * 1000 + int(now.tv_nsec / 1000000);
    return TDateTime(double(baseDate().daysTo(day)) + ms / MSecsPerDay);
}

TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }

void SetClock(TClockFunction AClock)
{
    QMutexLocker lock(&clockMutex);
    clockRef() = std::move(AClock);
}

void ResetClock() { SetClock(nullptr); }

TFixedClock::TFixedClock(TDateTime AValue) : FValue(AValue)
{
    SetClock([this] { return FValue; });
}

TFixedClock::~TFixedClock() { ResetClock(); }
