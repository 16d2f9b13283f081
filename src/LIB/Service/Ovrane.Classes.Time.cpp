#include "LIB/Service/Ovrane.Classes.Time.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

// TMonthName

TMonthName::TMonthName(int ANumber) : FNumber(ANumber)
{
    OVRANE_ASSERT(ANumber >= 0 && ANumber <= 12,
                  Format(QStringLiteral("TMonthName: no month %d"), {ANumber}));
}

QString TMonthName::V() const
{
    return FNumber == 0 ? QStringLiteral("?") : QString::number(FNumber);
}

QString TMonthName::DN() const
{
    if (FNumber == 0)
        return QStringLiteral("Uspesifisert måned");
    QString name = FormatSettings().LongMonthNames.value(FNumber - 1);
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return name;
}

QString TMonthName::OT() const
{
    return QString();
}

// TApproximateTime

TDatePrecisionLevel TApproximateTime::DatePrecision() const
{
    if (FYear == 0)
        return TDatePrecisionLevel::plYearIsUncertain;
    if (FMonth == 0)
        return TDatePrecisionLevel::plMonthIsUncertain;
    if (FDay != 0)
        return TDatePrecisionLevel::plExact;
    return TDatePrecisionLevel::plDayIsUncertain;
}

// TDateTimeObject

TDateTimeObject::TDateTimeObject(TDateTime AValue) : FValue(AValue) {}

QString TDateTimeObject::AsDateString() const
{
    return DateToStr(FValue);
}

QString TDateTimeObject::AsString() const
{
    return DateTimeToStr(FValue);
}
