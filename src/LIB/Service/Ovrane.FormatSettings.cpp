#include "LIB/Service/Ovrane.FormatSettings.h"

#include "LIB/Service/Ovrane.Exceptions.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <QRegularExpression>

TFormatSettings::TFormatSettings()
{
    ShortMonthNames = {"jan", "feb", "mar", "apr", "mai", "jun", "jul", "aug", "sep", "okt", "nov", "des"};
    LongMonthNames = {"januar", "februar", "mars", "april", "mai", "juni",
                      "juli", "august", "september", "oktober", "november", "desember"};
    ShortDayNames = {QStringLiteral("sø"), "ma", "ti", "on", "to", "fr", QStringLiteral("lø")};
    LongDayNames = {QStringLiteral("søndag"), "mandag", "tirsdag", "onsdag", "torsdag", "fredag",
                    QStringLiteral("lørdag")};
}

const TFormatSettings& FormatSettings()
{
    static const TFormatSettings settings;
    return settings;
}

namespace {

QString pad(int AValue, int AWidth) { return QString::number(AValue).rightJustified(AWidth, QLatin1Char('0')); }

void appendFormatted(QString& AOut, const QString& AFormat, TDateTime AValue, const TFormatSettings& S,
                     int ADepth)
{
    if (ADepth > 2)
        return;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDate(AValue, y, mo, d);
    DecodeTime(AValue, h, mi, s, ms);
    const int dow = DayOfWeek(AValue) - 1; // 0 = Sunday
    bool lastWasHour = false;
    const int n = AFormat.size();
    int i = 0;
    auto count = [&](QChar c) {
        int k = i;
        while (k < n && AFormat[k].toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar ch = AFormat[i];
        const QChar lc = ch.toLower();
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            const int close = AFormat.indexOf(ch, i + 1);
            const int end = close < 0 ? n : close;
            AOut += AFormat.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (ch == QLatin1Char('/')) {
            AOut += S.DateSeparator;
            ++i;
            continue;
        }
        if (ch == QLatin1Char(':')) {
            AOut += S.TimeSeparator;
            ++i;
            continue;
        }
        if (lc == QLatin1Char('a')) {
            const QString rest = AFormat.mid(i);
            if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                const QString t = h < 12 ? QStringLiteral("am") : QStringLiteral("pm");
                AOut += rest.startsWith(QLatin1String("AM/PM")) ? t.toUpper() : t;
                i += 5;
            } else if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                AOut += h < 12 ? QLatin1Char('a') : QLatin1Char('p');
                i += 3;
            } else if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                AOut += h < 12 ? S.TimeAMString : S.TimePMString;
                i += 4;
            } else {
                AOut += ch;
                ++i;
            }
            continue;
        }
        int k = 0;
        switch (lc.unicode()) {
        case 'y':
            k = count(lc);
            AOut += k <= 2 ? pad(y % 100, 2) : pad(y, 4);
            i += k;
            break;
        case 'm':
            k = count(lc);
            if (lastWasHour && k <= 2)
                AOut += k == 1 ? QString::number(mi) : pad(mi, 2);
            else if (k == 1)
                AOut += QString::number(mo);
            else if (k == 2)
                AOut += pad(mo, 2);
            else if (k == 3)
                AOut += S.ShortMonthNames.value(mo - 1);
            else
                AOut += S.LongMonthNames.value(mo - 1);
            i += k;
            lastWasHour = false;
            continue;
        case 'd':
            k = count(lc);
            switch (k) {
            case 1: AOut += QString::number(d); break;
            case 2: AOut += pad(d, 2); break;
            case 3: AOut += S.ShortDayNames.value(dow); break;
            case 4: AOut += S.LongDayNames.value(dow); break;
            case 5: appendFormatted(AOut, S.ShortDateFormat, AValue, S, ADepth + 1); break;
            default: appendFormatted(AOut, S.LongDateFormat, AValue, S, ADepth + 1); break;
            }
            i += k;
            break;
        case 'h':
            k = count(lc);
            AOut += k == 1 ? QString::number(h) : pad(h, 2);
            i += k;
            lastWasHour = true;
            continue;
        case 'n':
            k = count(lc);
            AOut += k == 1 ? QString::number(mi) : pad(mi, 2);
            i += k;
            break;
        case 's':
            k = count(lc);
            AOut += k == 1 ? QString::number(s) : pad(s, 2);
            i += k;
            break;
        case 'z':
            k = count(lc);
            AOut += k == 1 ? QString::number(ms) : pad(ms, 3);
            i += k;
            break;
        case 't':
            k = count(lc);
            appendFormatted(AOut, k == 1 ? S.ShortTimeFormat : S.LongTimeFormat, AValue, S, ADepth + 1);
            i += k;
            break;
        case 'c':
            appendFormatted(AOut, S.ShortDateFormat, AValue, S, ADepth + 1);
            if (AValue.TimePart() != 0.0) {
                AOut += QLatin1Char(' ');
                appendFormatted(AOut, S.LongTimeFormat, AValue, S, ADepth + 1);
            }
            ++i;
            break;
        default:
            AOut += ch;
            ++i;
            continue;
        }
        if (lc != QLatin1Char('h'))
            lastWasHour = lastWasHour && (lc == QLatin1Char(' ') || lc == QLatin1Char(':'));
    }
}

int expandYear(int AYear, int ADigits, const TFormatSettings& S)
{
    if (ADigits > 2)
        return AYear;
    const int current = YearOf(Now());
    const int pivot = current - S.TwoDigitYearCenturyWindow;
    int year = (pivot / 100) * 100 + AYear;
    if (S.TwoDigitYearCenturyWindow > 0 && year < pivot)
        year += 100;
    return year;
}

bool allDigits(const QString& s)
{
    if (s.isEmpty() || s.size() > 4)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The first APrecision significant digits of a non-negative value and its
// decimal exponent (value = d.ddd x 10^AExponent).
QString significantDigits(double AValue, int APrecision, int& AExponent)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", APrecision - 1, AValue);
    const QString text = QString::fromLatin1(buf);
    const int e = text.indexOf(QLatin1Char('e'));
    AExponent = text.mid(e + 1).toInt();
    QString digits = text.left(e);
    digits.remove(QLatin1Char('.'));
    return digits;
}

// Rounds a digit string half away from zero to AKeep digits; a carry out of
// the first digit raises AExponent.
QString roundDigits(QString ADigits, int AKeep, int& AExponent)
{
    if (AKeep >= ADigits.size())
        return ADigits;
    const bool up = ADigits[AKeep] >= QLatin1Char('5');
    ADigits.truncate(AKeep);
    if (up) {
        int i = AKeep - 1;
        while (i >= 0 && ADigits[i] == QLatin1Char('9')) {
            ADigits[i] = QLatin1Char('0');
            --i;
        }
        if (i >= 0) {
            ADigits[i] = QChar(ADigits[i].unicode() + 1);
        } else {
            ADigits.prepend(QLatin1Char('1'));
            ++AExponent;
        }
    }
    return ADigits.isEmpty() ? QStringLiteral("0") : ADigits;
}

// The raising and defaulting forms of a TryStrToX function.
template <typename T>
T parseOrRaise(bool (*ATry)(const QString&, T&), const QString& AText, const char* AWhat)
{
    T value{};
    if (!ATry(AText, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(AText, QLatin1String(AWhat)));
    return value;
}

template <typename T> T parseOrDefault(bool (*ATry)(const QString&, T&), const QString& AText, T ADefault)
{
    T value{};
    return ATry(AText, value) ? value : ADefault;
}

} // namespace

QString FormatDateTime(const QString& AFormat, TDateTime AValue, const TFormatSettings& ASettings)
{
    QString out;
    appendFormatted(out, AFormat.isEmpty() ? QStringLiteral("c") : AFormat, AValue, ASettings, 0);
    return out;
}

QString DateToStr(TDateTime AValue) { return FormatDateTime(FormatSettings().ShortDateFormat, AValue); }
QString TimeToStr(TDateTime AValue) { return FormatDateTime(FormatSettings().LongTimeFormat, AValue); }
QString DateTimeToStr(TDateTime AValue) { return FormatDateTime(QStringLiteral("c"), AValue); }

bool TryStrToDate(const QString& AText, TDateTime& AResult)
{
    const TFormatSettings& S = FormatSettings();
    const QStringList parts = AText.trimmed().split(S.DateSeparator);
    QStringList fields;
    for (const QString& p : parts)
        fields << p.trimmed();
    if (fields.size() == 3 && fields[2].isEmpty())
        fields.removeLast(); // "5.3." is day and month
    if (fields.size() < 2 || fields.size() > 3)
        return false;
    for (const QString& f : fields)
        if (!allDigits(f))
            return false;
    const int day = fields[0].toInt();
    const int month = fields[1].toInt();
    const int year = fields.size() == 3 ? expandYear(fields[2].toInt(), fields[2].size(), S) : YearOf(Now());
    return TryEncodeDate(year, month, day, AResult);
}

bool TryStrToTime(const QString& AText, TDateTime& AResult)
{
    const QStringList parts = AText.trimmed().split(FormatSettings().TimeSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int hms[3] = {0, 0, 0};
    int ms = 0;
    for (int i = 0; i < parts.size(); ++i) {
        QString f = parts[i].trimmed();
        if (i == 2) {
            const int dot = f.indexOf(QRegularExpression(QStringLiteral("[.,]")));
            if (dot >= 0) {
                const QString frac = f.mid(dot + 1);
                if (!allDigits(frac) || frac.size() > 3)
                    return false;
                ms = frac.leftJustified(3, QLatin1Char('0')).toInt();
                f = f.left(dot);
            }
        }
        if (!allDigits(f) || f.size() > 2)
            return false;
        hms[i] = f.toInt();
    }
    return TryEncodeTime(hms[0], hms[1], hms[2], ms, AResult);
}

bool TryStrToDateTime(const QString& AText, TDateTime& AResult)
{
    const QString text = AText.trimmed();
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        if (TryStrToDate(text, AResult))
            return true;
        return TryStrToTime(text, AResult);
    }
    TDateTime d, t;
    if (!TryStrToDate(text.left(blank), d) || !TryStrToTime(text.mid(blank + 1), t))
        return false;
    AResult = TDateTime(d.Value >= 0 ? d.Value + t.Value : d.Value - t.Value);
    return true;
}

TDateTime StrToDate(const QString& AText) { return parseOrRaise(&TryStrToDate, AText, "date"); }

TDateTime StrToTime(const QString& AText) { return parseOrRaise(&TryStrToTime, AText, "time"); }

TDateTime StrToDateTime(const QString& AText)
{
    return parseOrRaise(&TryStrToDateTime, AText, "date and time");
}

TDateTime StrToDateDef(const QString& AText, TDateTime ADefault)
{
    return parseOrDefault(&TryStrToDate, AText, ADefault);
}

QString FloatToStr(double AValue) { return FloatToStrF(AValue, TFloatFormat::ffGeneral, 15, 0); }

QString FloatToStrF(double AValue, TFloatFormat AFormat, int APrecision, int ADigits)
{
    const TFormatSettings& S = FormatSettings();
    if (std::isnan(AValue))
        return QStringLiteral("NAN");
    if (std::isinf(AValue))
        return AValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    APrecision = qBound(1, APrecision, 18);
    ADigits = qBound(0, ADigits, 18);
    char buf[64];
    if (AFormat == TFloatFormat::ffFixed || AFormat == TFloatFormat::ffNumber) {
        // Fifteen significant digits first (the value as the user sees it),
        // then rounding half away from zero to ADigits decimals.
        int exponent = 0;
        QString digits = significantDigits(std::fabs(AValue), 15, exponent);
        const int keep = exponent + 1 + ADigits; // digits before the cut
        if (keep < 0) {
            digits = QStringLiteral("0");
            exponent = 0;
        } else {
            digits = roundDigits(digits, keep, exponent);
        }
        // digits now holds the value as d.ddd x 10^exponent, unpadded.
        QString intPart, fracPart;
        if (exponent >= 0) {
            intPart = digits.left(exponent + 1).leftJustified(exponent + 1, QLatin1Char('0'));
            fracPart = digits.mid(exponent + 1);
        } else {
            intPart = QStringLiteral("0");
            fracPart = QString(-exponent - 1, QLatin1Char('0')) + digits;
        }
        fracPart = fracPart.left(ADigits).leftJustified(ADigits, QLatin1Char('0'));
        // Compiled once: every number shown on screen passes here.
        static const QRegularExpression nonZeroDigit(QStringLiteral("[1-9]"));
        static const QRegularExpression leadingZeros(QStringLiteral("^0+(?=\\d)"));
        const bool zero = !intPart.contains(nonZeroDigit) && !fracPart.contains(nonZeroDigit);
        intPart.remove(leadingZeros);
        if (AFormat == TFloatFormat::ffNumber)
            for (int pos = intPart.size() - 3; pos > 0; pos -= 3)
                intPart.insert(pos, S.ThousandSeparator);
        QString out = (AValue < 0 && !zero ? QStringLiteral("-") : QString()) + intPart;
        if (ADigits > 0)
            out += S.DecimalSeparator + fracPart;
        return out;
    }
    // Digits and exponent with APrecision significant digits.
    std::snprintf(buf, sizeof buf, "%.*e", APrecision - 1, AValue);
    QString text = QString::fromLatin1(buf);
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const int e = text.indexOf(QLatin1Char('e'));
    const int exponent = text.mid(e + 1).toInt();
    QString digits = text.left(e);
    digits.remove(QLatin1Char('.'));
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (AFormat == TFloatFormat::ffExponent) {
        QString out = sign + digits.left(1);
        if (digits.size() > 1)
            out += S.DecimalSeparator + digits.mid(1);
        const QString expDigits = QString::number(std::abs(exponent)).rightJustified(qMax(ADigits, 3) > 4 ? 4 : qMax(ADigits, 3), QLatin1Char('0'));
        return out + QLatin1Char('E') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) + expDigits;
    }
    // General: strip trailing zeros, fixed when -5 <= exponent < precision.
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (AValue == 0.0)
        return QStringLiteral("0");
    if (exponent >= -5 && exponent < APrecision) {
        QString intPart, fracPart;
        if (exponent >= 0) {
            intPart = digits.left(exponent + 1).leftJustified(exponent + 1, QLatin1Char('0'));
            fracPart = digits.mid(exponent + 1);
        } else {
            intPart = QStringLiteral("0");
            fracPart = QString(-exponent - 1, QLatin1Char('0')) + digits;
        }
        return sign + intPart + (fracPart.isEmpty() ? QString() : S.DecimalSeparator + fracPart);
    }
    QString out = sign + digits.left(1);
    if (digits.size() > 1)
        out += S.DecimalSeparator + digits.mid(1);
    return out + QLatin1Char('E') + (exponent < 0 ? QStringLiteral("-") : QString()) +
           QString::number(std::abs(exponent));
}

bool TryStrToFloat(const QString& AText, double& AResult)
{
    const TFormatSettings& S = FormatSettings();
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return false;
    QByteArray ascii;
    ascii.reserve(text.size());
    int i = 0;
    const int n = text.size();
    auto peek = [&] { return i < n ? text[i] : QChar(); };
    if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-'))
        ascii += char(text[i++].unicode());
    int mantissaDigits = 0;
    while (peek().isDigit() && peek().unicode() < 128) {
        ascii += char(text[i++].unicode());
        ++mantissaDigits;
    }
    if (peek() == S.DecimalSeparator) {
        ascii += '.';
        ++i;
        while (peek().isDigit() && peek().unicode() < 128) {
            ascii += char(text[i++].unicode());
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (peek() == QLatin1Char('e') || peek() == QLatin1Char('E')) {
        ascii += 'e';
        ++i;
        if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-'))
            ascii += char(text[i++].unicode());
        int expDigits = 0;
        while (peek().isDigit() && peek().unicode() < 128) {
            ascii += char(text[i++].unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    const double v = ascii.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    AResult = v;
    return true;
}

double StrToFloat(const QString& AText)
{
    return parseOrRaise(&TryStrToFloat, AText, "floating point value");
}

double StrToFloatDef(const QString& AText, double ADefault)
{
    return parseOrDefault(&TryStrToFloat, AText, ADefault);
}

bool TryStrToInt(const QString& AText, int& AResult)
{
    QString text = AText.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QLatin1Char('$'))) {
        base = 16;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c.unicode() > 127 || !(base == 16 ? isxdigit(c.unicode()) : isdigit(c.unicode())))
            return false;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qint64 signedValue = negative ? -v : v;
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return false;
    AResult = int(signedValue);
    return true;
}

int StrToInt(const QString& AText) { return parseOrRaise(&TryStrToInt, AText, "integer value"); }

int StrToIntDef(const QString& AText, int ADefault) { return parseOrDefault(&TryStrToInt, AText, ADefault); }

QString IntToStr(qint64 AValue) { return QString::number(AValue); }
