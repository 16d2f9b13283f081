#include "LIB/Service/Ovrane.Classes.RegEx.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

namespace {

int HexDigit(QChar C)
{
    const char16_t u = C.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

TVyrRegEx::TVyrRegEx() = default;
TVyrRegEx::~TVyrRegEx() = default;

void TVyrRegEx::SetRegEx(const QString& AValue)
{
    OVRANE_ASSERT(!AValue.contains(QLatin1String("\\w")),
                  QStringLiteral("The \"\\w\" expression is not supported for Unicode, use \\p{L} or "
                                 "similar constructs"));
    SetRegExUnchecked(AValue);
}

void TVyrRegEx::SetRegExUnchecked(const QString& AValue)
{
    FRegEx = AValue;
    FCompiled = false;
    FFoundMatch = false;
}

void TVyrRegEx::SetSubject(const QString& AValue)
{
    FSubject = AValue;
    FFoundMatch = false;
}

QString TVyrRegEx::GetMatchedExpression() const
{
    return FFoundMatch ? FSubject.mid(FMatchStart, FMatchLength) : QString();
}

void TVyrRegEx::Compile()
{
    if (FCompiled)
        return;
    if (FRegEx.isEmpty())
        throw ERegExError(QStringLiteral("No regular expression to compile"));
    FEngine = QRegularExpression(FRegEx, QRegularExpression::CaseInsensitiveOption);
    if (!FEngine.isValid()) {
        const QString message = Format(QStringLiteral("Error in regular expression at offset %d: %s"),
                                       {int(FEngine.patternErrorOffset()), FEngine.errorString()});
        GlobalLog()->SilentWarningFmt(QStringLiteral("%s.%s(%s): %s"),
                                      {ClassName(this), QStringLiteral("Compile"), FRegEx, message});
        FEngine = QRegularExpression();
        throw ERegExError(message);
    }
    FCompiled = true;
}

void TVyrRegEx::Study()
{
    Compile();
    FEngine.optimize();
}

bool TVyrRegEx::SearchFrom(int AOffset)
{
    Compile();
    FFoundMatch = false;
    if (AOffset > FSubject.size())
        return false;
    FMatch = FEngine.match(FSubject, AOffset);
    if (!FMatch.hasMatch())
        return false;
    FFoundMatch = true;
    FMatchStart = int(FMatch.capturedStart(0));
    FMatchLength = int(FMatch.capturedLength(0));
    FLastMatchEmpty = FMatchLength == 0;
    return true;
}

bool TVyrRegEx::Match()
{
    return SearchFrom(0);
}

bool TVyrRegEx::MatchAgain()
{
    if (!FFoundMatch)
        return false;
    const int start = FMatchStart + FMatchLength;
    const bool lastEmpty = FLastMatchEmpty;
    if (!SearchFrom(start))
        return false;
    if (!lastEmpty || FMatchStart != start || FMatchLength != 0)
        return true;
    // An empty match right where an empty match ended: move on one character
    // (both halves of a surrogate pair).
    int next = start + 1;
    if (start < FSubject.size() && FSubject.at(start).isHighSurrogate() && next < FSubject.size() &&
        FSubject.at(next).isLowSurrogate())
        ++next;
    return SearchFrom(next);
}

QString TVyrRegEx::Replace()
{
    if (!FFoundMatch)
        throw EInvalidOperation(QStringLiteral("TVyrRegEx.Replace: no current match"));
    QString text;
    const int length = FReplacement.size();
    for (int i = 0; i < length; ++i) {
        const QChar c = FReplacement.at(i);
        if (c == QLatin1Char('\\') && i + 1 < length) {
            const QChar next = FReplacement.at(i + 1);
            if (next.isDigit() && next.unicode() < 0x80) {
                const int group = next.unicode() - '0';
                if (group <= FMatch.lastCapturedIndex())
                    text.append(FMatch.captured(group));
                ++i;
                continue;
            }
            if (next == QLatin1Char('\\')) {
                text.append(next);
                ++i;
                continue;
            }
        }
        text.append(c);
    }
    FSubject.replace(FMatchStart, FMatchLength, text);
    FMatchLength = int(text.size());
    return text;
}

bool TVyrRegEx::ReplaceAll()
{
    if (!Match())
        return false;
    do {
        Replace();
    } while (MatchAgain());
    return true;
}

QString TVyrRegEx::StripRTF(const QString& ASource) const
{
    if (ASource.isEmpty())
        return QString();
    QString text = ASource;
    text.replace(QLatin1String("\\par "), QLatin1String("\r\n"));

    // "\'hh" escapes to their characters.
    QString decoded;
    decoded.reserve(text.size());
    const int length = text.size();
    for (int i = 0; i < length; ++i) {
        if (text.at(i) == QLatin1Char('\\') && i + 1 < length && text.at(i + 1) == QLatin1Char('\'')) {
            const int high = i + 2 < length ? HexDigit(text.at(i + 2)) : -1;
            const int low = i + 3 < length ? HexDigit(text.at(i + 3)) : -1;
            if (high >= 0 && low >= 0)
                decoded.append(THash::FromAnsi(QByteArray(1, char(high * 16 + low))));
            else
                decoded.append(QLatin1Char(' '));
            i = qMin(i + 3, length - 1);
            continue;
        }
        decoded.append(text.at(i));
    }

    // Groups such as a font entry, and control words. Our own expression,
    // set past the "\w" check.
    TVyrRegEx engine;
    engine.SetRegExUnchecked(QStringLiteral("{\\\\[\\w\\s\\d]*}|{(\\\\\\w+)+(\\s\\w+)*;}|\\\\\\w+"));
    engine.SetSubject(decoded);
    engine.SetReplacement(QString());
    engine.ReplaceAll();
    QString result = engine.GetSubject();
    result.remove(QLatin1String("{}"));

    if (result.size() > 1) {
        if (result.endsWith(QLatin1Char('}')))
            result.chop(1);
        if (result.startsWith(QLatin1Char('{')))
            result.remove(0, 1);
        result = result.trimmed();
    }
    return result;
}

// ---- TPatternMatcher ----

TPatternMatcher::TPatternMatcher() = default;
TPatternMatcher::~TPatternMatcher() = default;

bool TPatternMatcher::Found(const QString& ARegEx, const QString& ASubject, bool AReplaceCommas,
                            QString& AMatchingText)
{
    QString expression = ARegEx;
    if (AReplaceCommas)
        expression.replace(QLatin1Char(','), QLatin1Char('|'));
    if (expression.isEmpty())
        throw Exception(QStringLiteral("PrepareRegEx failed (no expression)"));
    TVyrRegEx* engine = GlobalPatternMatcher()->RegEx();
    engine->SetRegEx(expression);
    engine->SetSubject(ASubject);
    const bool found = engine->Match();
    AMatchingText = found ? engine->GetMatchedExpression() : QString();
    return found;
}

bool TPatternMatcher::Found(const QString& ARegEx, const QString& ASubject, bool AReplaceCommas)
{
    QString ignored;
    return Found(ARegEx, ASubject, AReplaceCommas, ignored);
}

bool TPatternMatcher::FindPattern(const QString& ASubject, const QString& APattern)
{
    if (APattern.isEmpty())
        return false;
    try {
        return Found(PatternToRegEx(APattern), ASubject, false);
    } catch (const ERegExError&) {
        return false; // already logged by the engine
    } catch (const std::exception& E) {
        GlobalLog()->SilentWarningFmt(QStringLiteral("%s.%s(%s): %s"),
                                      {QStringLiteral("TPatternMatcher"), QStringLiteral("FindPattern"),
                                       APattern, ExceptionMessage(E)});
        return false;
    }
}

QString TPatternMatcher::PatternToRegEx(const QString& AToken)
{
    QString pattern = AToken;
    if (pattern.startsWith(QLatin1Char('*')))
        pattern.remove(0, 1);
    else
        pattern.prepend(QLatin1Char('^'));
    if (pattern.endsWith(QLatin1Char('*')))
        pattern.chop(1);
    else
        pattern.append(QLatin1Char('$'));
    QString result;
    result.reserve(pattern.size() * 2);
    for (const QChar c : pattern) {
        switch (c.unicode()) {
        case ' ':
            result.append(QLatin1String("\\s"));
            break;
        case '(':
        case ')':
        case '-':
        case '.':
        case '/':
        case '\\':
            result.append(QLatin1Char('\\'));
            result.append(c);
            break;
        case '*':
            result.append(QLatin1String(".*"));
            break;
        case '?':
            result.append(QLatin1Char('.'));
            break;
        default:
            result.append(c);
            break;
        }
    }
    return result;
}

TPatternMatcher* GlobalPatternMatcher()
{
    static TPatternMatcher matcher;
    return &matcher;
}

TVyrRegEx* GlobalRegEx()
{
    static TVyrRegEx engine;
    return &engine;
}
