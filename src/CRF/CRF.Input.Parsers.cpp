#include "CRF/CRF.Input.Parsers.h"

#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <limits>

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool AllDigits(QStringView AText)
{
    if (AText.isEmpty())
        return false;
    for (QChar c : AText)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Today moved by the days after the sign; NaN when they are no number or
// lead outside the calendar.
TDateTime DaysFromToday(QStringView ADays, int ASign)
{
    bool ok = false;
    const int days = ADays.toInt(&ok);
    if (!AllDigits(ADays) || !ok)
        return TDateTime(NaN);
    const TDateTime result = Date() + double(ASign) * days;
    return result.ToQDate().isValid() ? result : TDateTime(NaN);
}

TDateTime DateOrNaN(const QString& AText)
{
    TDateTime result;
    return TryStrToDate(AText, result) ? result : TDateTime(NaN);
}
} // namespace

TDateTime TDateParser::Parse(const QString& AUserInput)
{
    if (TrimBlanks(AUserInput).isEmpty())
        return TDateTime(NaN);
    const QString upper = AUserInput.toUpper();
    if (upper == QLatin1String("0") || upper == QLatin1String("00:00:00"))
        return TDateTime(0);
    if (upper == QLatin1String("TD") || upper == QLatin1String("D"))
        return Date();
    if (AUserInput.startsWith(QLatin1Char('+')))
        return DaysFromToday(QStringView(AUserInput).mid(1), 1);
    if (AUserInput.startsWith(QLatin1Char('-')))
        return DaysFromToday(QStringView(AUserInput).mid(1), -1);
    TDateTime date;
    if (TryStrToDate(AUserInput, date))
        return date;
    if (!AllDigits(AUserInput))
        return TDateTime(NaN);
    const QChar separator = FormatSettings().DateSeparator;
    const auto dayAndMonth = [&AUserInput, separator] {
        return AUserInput.left(2) + separator + AUserInput.mid(2, 2) + separator;
    };
    if (AUserInput.size() == 4)
        return DateOrNaN(dayAndMonth() + QString::number(YearOf(Date())));
    if (AUserInput.size() == 6 || AUserInput.size() == 8)
        return DateOrNaN(dayAndMonth() + AUserInput.mid(4));
    return TDateTime(NaN);
}

double TQuantityParser::Parse(const QString& AUserInput, QString& AStrValue)
{
    AStrValue.clear();
    if (TrimBlanks(AUserInput).isEmpty())
        return NaN;
    QString text = AUserInput;
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0)
        text[point] = FormatSettings().DecimalSeparator;
    AStrValue = text;
    return StrToFloat(AStrValue);
}
