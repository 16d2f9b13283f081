#include "EPR/Problem/EPR.Problem.DebutYear.h"

#include "LIB/Service/Ovrane.Format.h"

#include <QDate>

TDebutYear::TDebutYear(int AYear, TDateTime ADOB) : TApproximateTime(AYear, 0, 0), FDOB(ADOB) {}

QString TDebutYear::V() const
{
    return Year() == 0 ? QStringLiteral("?") : QString::number(Year());
}

QString TDebutYear::DN() const
{
    if (Year() == 0)
        return QStringLiteral("Ukjent år");
    if (Year() == FDOB.ToQDate().year())
        return QStringLiteral("Fødselsåret");
    const TDateTime yearEnd = TDateTime::FromQDate(QDate(Year(), 12, 31));
    const double age = (yearEnd.DatePart() - FDOB.DatePart()) / 365.25;
    return Format(QStringLiteral("Fylte %.0f år det året"), {age});
}

QString TDebutYear::OT() const
{
    if (Year() == 0)
        return QString();
    const int current = Now().ToQDate().year();
    if (Year() == current)
        return QStringLiteral("Dette året");
    return Format(QStringLiteral("%d år siden"), {current - Year()});
}
