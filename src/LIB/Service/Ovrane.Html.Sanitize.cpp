#include "LIB/Service/Ovrane.Html.Sanitize.h"

#include "LIB/Service/Ovrane.StrUtils.h"

#include <QRegularExpression>
#include <QSet>

namespace {
const QSet<QString>& AllowedElements()
{
    static const QSet<QString> elements{
        QStringLiteral("b"),  QStringLiteral("i"),   QStringLiteral("u"),    QStringLiteral("br"),
        QStringLiteral("p"),  QStringLiteral("div"), QStringLiteral("span"), QStringLiteral("table"),
        QStringLiteral("tr"), QStringLiteral("td"),  QStringLiteral("th"),   QStringLiteral("ul"),
        QStringLiteral("ol"), QStringLiteral("li")};
    return elements;
}

bool IsNameChar(QChar C)
{
    return C.isLetterOrNumber() || C == QLatin1Char('-') || C == QLatin1Char('_') || C == QLatin1Char(':');
}

// The escaped text of AText[AFrom, ATo), entities that are already well
// formed left alone.
QString EscapeText(const QString& AText, qsizetype AFrom, qsizetype ATo)
{
    static const QRegularExpression entity(
        QStringLiteral("&(?:[A-Za-z][A-Za-z0-9]{0,31}|#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6});"));
    QString result;
    result.reserve(ATo - AFrom);
    for (qsizetype i = AFrom; i < ATo; ++i) {
        const QChar c = AText[i];
        if (c == QLatin1Char('&')) {
            const QRegularExpressionMatch m = entity.match(AText, i, QRegularExpression::NormalMatch,
                                                           QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch() && m.capturedEnd(0) <= ATo) {
                result += m.captured(0);
                i = m.capturedEnd(0) - 1;
                continue;
            }
            result += QStringLiteral("&amp;");
        } else if (c == QLatin1Char('<')) {
            result += QStringLiteral("&lt;");
        } else if (c == QLatin1Char('>')) {
            result += QStringLiteral("&gt;");
        } else if (c == QLatin1Char('"')) {
            result += QStringLiteral("&quot;");
        } else {
            result += c;
        }
    }
    return result;
}

struct TTag
{
    bool Closing = false;
    QString Name;  // lower case
    QString Class; // the class attribute's value, as written
    bool HasClass = false;
    qsizetype End = 0; // index after the closing ">"
};

// Reads the tag that starts with "<" at AFrom; false when the text there is
// no tag (a plain "<").
bool ReadTag(const QString& AText, qsizetype AFrom, TTag& ATag)
{
    const qsizetype n = AText.size();
    qsizetype i = AFrom + 1;
    if (i < n && AText[i] == QLatin1Char('/')) {
        ATag.Closing = true;
        ++i;
    }
    if (i >= n || !AText[i].isLetter())
        return false;
    const qsizetype nameStart = i;
    while (i < n && IsNameChar(AText[i]))
        ++i;
    ATag.Name = AText.mid(nameStart, i - nameStart).toLower();
    // Attributes up to the ">" that is not inside quotes.
    while (i < n && AText[i] != QLatin1Char('>')) {
        if (AText[i].isSpace() || AText[i] == QLatin1Char('/')) {
            ++i;
            continue;
        }
        const qsizetype attrStart = i;
        while (i < n && !AText[i].isSpace() && AText[i] != QLatin1Char('=') && AText[i] != QLatin1Char('>') &&
               AText[i] != QLatin1Char('/'))
            ++i;
        const QString attr = AText.mid(attrStart, i - attrStart).toLower();
        while (i < n && AText[i].isSpace())
            ++i;
        QString value;
        bool hasValue = false;
        if (i < n && AText[i] == QLatin1Char('=')) {
            ++i;
            while (i < n && AText[i].isSpace())
                ++i;
            hasValue = true;
            if (i < n && (AText[i] == QLatin1Char('"') || AText[i] == QLatin1Char('\''))) {
                const QChar quote = AText[i++];
                const qsizetype valueStart = i;
                while (i < n && AText[i] != quote)
                    ++i;
                value = AText.mid(valueStart, i - valueStart);
                if (i < n)
                    ++i;
            } else {
                const qsizetype valueStart = i;
                while (i < n && !AText[i].isSpace() && AText[i] != QLatin1Char('>'))
                    ++i;
                value = AText.mid(valueStart, i - valueStart);
            }
        }
        if (attr == QLatin1String("class") && hasValue && !ATag.HasClass) {
            ATag.HasClass = true;
            ATag.Class = value;
        }
        if (attrStart == i && !hasValue)
            ++i; // a stray character: never loop on it
    }
    ATag.End = i < n ? i + 1 : n;
    return true;
}

// The index after the element's end tag (or the end of the text).
qsizetype SkipRawText(const QString& AText, qsizetype AFrom, const QString& AName)
{
    const qsizetype end = AText.indexOf(QStringLiteral("</") + AName, AFrom, Qt::CaseInsensitive);
    if (end < 0)
        return AText.size();
    const qsizetype close = AText.indexOf(QLatin1Char('>'), end);
    return close < 0 ? AText.size() : close + 1;
}
} // namespace

QString SanitizeHtml(const QString& AHtml)
{
    QString result;
    result.reserve(AHtml.size());
    const qsizetype n = AHtml.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = AHtml.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            result += EscapeText(AHtml, i, n);
            break;
        }
        result += EscapeText(AHtml, i, lt);
        if (AHtml.mid(lt, 4) == QLatin1String("<!--")) {
            const qsizetype end = AHtml.indexOf(QStringLiteral("-->"), lt + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (lt + 1 < n && (AHtml[lt + 1] == QLatin1Char('!') || AHtml[lt + 1] == QLatin1Char('?'))) {
            const qsizetype end = AHtml.indexOf(QLatin1Char('>'), lt);
            i = end < 0 ? n : end + 1;
            continue;
        }
        TTag tag;
        if (!ReadTag(AHtml, lt, tag)) {
            result += QStringLiteral("&lt;");
            i = lt + 1;
            continue;
        }
        i = tag.End;
        if (!tag.Closing && (tag.Name == QLatin1String("script") || tag.Name == QLatin1String("style"))) {
            i = SkipRawText(AHtml, i, tag.Name);
            continue;
        }
        if (!AllowedElements().contains(tag.Name))
            continue;
        if (tag.Closing) {
            if (tag.Name != QLatin1String("br"))
                result += QStringLiteral("</") + tag.Name + QLatin1Char('>');
            continue;
        }
        result += QLatin1Char('<') + tag.Name;
        if (tag.HasClass)
            result += QStringLiteral(" class=\"") + HtmlEscape(tag.Class) + QLatin1Char('"');
        result += QLatin1Char('>');
    }
    return result;
}
