#include "LIB/Service/Ovrane.Format.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <limits>

namespace {

[[noreturn]] void invalid(const QString& AFormat)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(AFormat));
}

bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isFloat(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || isIntegral(v);
}

} // namespace

QString Format(const QString& AFormat, const QVariantList& AArgs)
{
    QString out;
    out.reserve(AFormat.size() + 16 * AArgs.size());
    const int n = AFormat.size();
    int argIndex = 0;
    int i = 0;
    while (i < n) {
        const QChar ch = AFormat[i];
        if (ch != QLatin1Char('%')) {
            const int next = AFormat.indexOf(QLatin1Char('%'), i);
            const int end = next < 0 ? n : next;
            out += QStringView(AFormat).mid(i, end - i);
            i = end;
            continue;
        }
        ++i;
        if (i >= n)
            invalid(AFormat);
        if (AFormat[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // [index ":"] ["-"] [width] ["." prec] type
        auto readNumber = [&](int& AValue) -> bool {
            if (i < n && AFormat[i] == QLatin1Char('*')) {
                ++i;
                if (argIndex >= AArgs.size() || !isIntegral(AArgs[argIndex]))
                    invalid(AFormat);
                AValue = AArgs[argIndex++].toInt();
                return true;
            }
            int start = i;
            qint64 v = 0;
            while (i < n && AFormat[i].isDigit() && AFormat[i].unicode() < 128) {
                v = v * 10 + (AFormat[i].unicode() - '0');
                if (v > 100000)
                    invalid(AFormat);
                ++i;
            }
            AValue = int(v);
            return i > start;
        };
        int number = 0;
        bool haveNumber = readNumber(number);
        if (haveNumber && i < n && AFormat[i] == QLatin1Char(':')) {
            argIndex = number;
            ++i;
            haveNumber = false;
        }
        bool leftJustify = false;
        if (!haveNumber && i < n && AFormat[i] == QLatin1Char('-')) {
            leftJustify = true;
            ++i;
        }
        int width = -1;
        if (haveNumber)
            width = number;
        else if (readNumber(number))
            width = number;
        int precision = -1;
        if (i < n && AFormat[i] == QLatin1Char('.')) {
            ++i;
            int p = 0;
            if (!readNumber(p))
                invalid(AFormat);
            precision = p;
        }
        if (i >= n || argIndex >= AArgs.size())
            invalid(AFormat);
        const QChar type = AFormat[i++].toLower();
        const QVariant& arg = AArgs[argIndex++];
        QString text;
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            if (!isIntegral(arg))
                invalid(AFormat);
            const qint64 v = type == QLatin1Char('u') ? qint64(arg.toLongLong() & 0xFFFFFFFFLL) : arg.toLongLong();
            // The magnitude as unsigned: the smallest 64-bit integer has no
            // positive counterpart.
            text = QString::number(v < 0 ? 0 - quint64(v) : quint64(v));
            if (precision > 0)
                text = text.rightJustified(precision, QLatin1Char('0'));
            if (v < 0)
                text.prepend(QLatin1Char('-'));
            break;
        }
        case 'x': {
            if (!isIntegral(arg))
                invalid(AFormat);
            qint64 v = arg.toLongLong();
            if (v < 0 && v >= std::numeric_limits<qint32>::min())
                v &= 0xFFFFFFFFLL;
            text = QString::number(quint64(v), 16).toUpper();
            if (precision > 0)
                text = text.rightJustified(precision, QLatin1Char('0'));
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            if (!isFloat(arg))
                invalid(AFormat);
            const double v = arg.toDouble();
            if (type == QLatin1Char('e'))
                text = FloatToStrF(v, TFloatFormat::ffExponent, precision < 0 ? 15 : precision, 3);
            else if (type == QLatin1Char('f'))
                text = FloatToStrF(v, TFloatFormat::ffFixed, 18, precision < 0 ? 2 : precision);
            else if (type == QLatin1Char('g'))
                text = FloatToStrF(v, TFloatFormat::ffGeneral, precision < 0 ? 15 : precision, 3);
            else if (type == QLatin1Char('n'))
                text = FloatToStrF(v, TFloatFormat::ffNumber, 18, precision < 0 ? 2 : precision);
            else
                text = QStringLiteral("kr ") + FloatToStrF(v, TFloatFormat::ffNumber, 18, precision < 0 ? 2 : precision);
            break;
        }
        case 's': {
            if (!arg.isValid() || arg.isNull())
                text.clear();
            else if (!arg.canConvert<QString>())
                invalid(AFormat);
            else
                text = arg.toString();
            if (precision >= 0 && text.size() > precision)
                text.truncate(precision);
            break;
        }
        case 'p': {
            text = QString::number(arg.toULongLong(), 16).toUpper().rightJustified(16, QLatin1Char('0'));
            break;
        }
        default:
            invalid(AFormat);
        }
        if (width > text.size())
            text = leftJustify ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}
