#include "LIB/Service/Ovrane.Dates.Utils.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <cmath>

namespace {

// Rounded to the nearest whole number, halves to the even number.
int RoundDiv(int ANumerator, int ADenominator)
{
    return int(std::nearbyint(double(ANumerator) / double(ADenominator)));
}

bool TryRead(const QString& AText, TDateTime& AResult)
{
    return TryStrToDate(AText, AResult);
}

} // namespace

QString AgeDependentDateText(TDateTime ADate)
{
    const double age = Now() - ADate;
    if (age < 365)
        return DateToStr(ADate);
    if (age < 1095)
        return FormatDateTime(QStringLiteral("mmmm yyyy"), ADate);
    return FormatDateTime(QStringLiteral("yyyy"), ADate);
}

QString RelativeDayText(bool AWithWeekday, TDateTime ADate)
{
    const int d = int(ADate.DatePart() - Now().DatePart());
    QString result;
    if (d == -1)
        result = QStringLiteral("i går");
    else if (d == 0)
        result = QStringLiteral("i dag");
    else if (d == 1)
        result = QStringLiteral("i morgen");
    else if (d > 730)
        result = Format(QStringLiteral("om %d år"), {RoundDiv(d, 365)});
    else if (d > 90)
        result = Format(QStringLiteral("om %d mnd"), {RoundDiv(d, 30)});
    else if (d > 30)
        result = Format(QStringLiteral("om %d uker"), {RoundDiv(d, 7)});
    else if (d > 1)
        result = Format(QStringLiteral("om %d dager"), {d});
    else {
        const int n = -d;
        if (n < 30)
            result = Format(QStringLiteral("for %d dager siden"), {n});
        else if (n < 90)
            result = Format(QStringLiteral("for %d uker siden"), {RoundDiv(n, 7)});
        else if (n < 730)
            result = Format(QStringLiteral("for %d mnd siden"), {RoundDiv(n, 30)});
        else
            result = Format(QStringLiteral("for %d år siden"), {RoundDiv(n, 365)});
    }
    if (AWithWeekday)
        result += QStringLiteral(" (") + FormatDateTime(QStringLiteral("dddd"), ADate) + QLatin1Char(')');
    return result;
}

bool SameMonth(TDateTime A, TDateTime B)
{
    int ya, ma, da, yb, mb, db;
    DecodeDate(A, ya, ma, da);
    DecodeDate(B, yb, mb, db);
    return ya == yb && ma == mb;
}

bool SameHour(TDateTime A, TDateTime B)
{
    int ya, ma, da, yb, mb, db;
    DecodeDate(A, ya, ma, da);
    DecodeDate(B, yb, mb, db);
    int ha, na, sa, msa, hb, nb, sb, msb;
    DecodeTime(A, ha, na, sa, msa);
    DecodeTime(B, hb, nb, sb, msb);
    return ya == yb && ma == mb && da == db && ha == hb;
}

TDateTime ParseDateText(const QString& AText)
{
    const TFormatSettings& settings = FormatSettings();
    QString text = AText.trimmed();
    if (text.isEmpty())
        return TDateTime();
    TDateTime result;
    if (!TryRead(text, result)) {
        result = TDateTime();
        const QString year = QString::number(YearOf(Now())).rightJustified(4, QLatin1Char('0'));
        // Day and month only: this year.
        if (text.size() == 4)
            text += year;
        // "ddmmyy": the two year digits below this year's in this century,
        // else in the last one.
        const QString format = settings.ShortDateFormat.toLower();
        if ((text.size() == 6 || text.size() == 7) &&
            format.indexOf(QLatin1Char('d')) < format.indexOf('y')) {
            const QString digits = text.mid(4, 2);
            text.insert(4, digits < year.right(2) ? QStringLiteral("/20") : QStringLiteral("/19"));
            text.insert(2, QLatin1Char('/'));
        }
        text.replace(QLatin1Char('-'), settings.DateSeparator);
        text.replace(QLatin1Char('/'), settings.DateSeparator);
        if (text.isEmpty())
            return TDateTime();
        if (!TryRead(text, result))
            result = TDateTime();
        if (result.IsZero() && !text.contains(settings.DateSeparator) && text.size() >= 4) {
            text.insert(4, settings.DateSeparator);
            text.insert(2, settings.DateSeparator);
            if (!TryRead(text, result))
                result = TDateTime();
        }
    }
    // A date far ahead was meant in the last century.
    if (result - Now() > 365)
        result = IncMonth(result, -1200);
    return result;
}
