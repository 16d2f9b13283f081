#include "LIB/Service/Ovrane.Database.Dialect.h"

#include <QRegularExpression>

namespace {

bool IsQuote(QChar C)
{
    return C == QLatin1Char('\'') || C == QLatin1Char('"') || C == QLatin1Char('`');
}

// Applies ATransform to the parts of the text outside quotes.
template <typename F> QString OutsideQuotes(const QString& AText, F ATransform)
{
    QString result;
    result.reserve(AText.size() + 16);
    int start = 0, i = 0;
    const int n = AText.size();
    while (i < n) {
        if (!IsQuote(AText[i])) {
            ++i;
            continue;
        }
        result += ATransform(AText.mid(start, i - start));
        const QChar quote = AText[i];
        int j = i + 1;
        while (j < n && AText[j] != quote)
            ++j;
        j = qMin(j + 1, n); // an unterminated quote runs to the end
        result += QStringView(AText).mid(i, j - i);
        start = i = j;
    }
    result += ATransform(AText.mid(start));
    return result;
}

QString SqlLiteral(const QString& AText)
{
    QString s = AText;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString StripBrackets(const QString& AName)
{
    QString s = AName;
    s.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return s;
}

const QRegularExpression::PatternOptions kOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

QString TranslateTokens(const QString& AText)
{
    static const QRegularExpression serverName(QStringLiteral("@@SERVERNAME\\b"), kOptions);
    static const QRegularExpression datePart(
        QStringLiteral(
            "\\b(DATEDIFF\\s*\\(\\s*)(year|yyyy|yy|quarter|qq|q|month|mm|m|dayofyear|dy|y|day|dd|d|"
            "week|wk|ww|hour|hh|minute|mi|n|second|ss|s|millisecond|ms)(\\s*,)"),
        kOptions);
    QString s = AText;
    s.replace(serverName, QStringLiteral("compat.servername()"));
    s.replace(datePart, QStringLiteral("\\1'\\2'\\3"));
    return s;
}

} // namespace

QString TranslateSql(const QString& ASql)
{
    static const QRegularExpression xactAbort(QStringLiteral("^\\s*SET\\s+XACT_ABORT\\s+(ON|OFF)\\s*;?\\s*$"),
                                              kOptions);
    static const QRegularExpression dateFormat(QStringLiteral("^\\s*SET\\s+DATEFORMAT\\s+(\\w+)\\s*;?\\s*$"),
                                               kOptions);
    static const QRegularExpression exec(
        QStringLiteral(
            "^\\s*EXEC(?:UTE)?\\s+((?:\\[[^\\]]+\\]|[\\w#]+)(?:\\.(?:\\[[^\\]]+\\]|\\w+))*)(.*?)\\s*;?\\s*$"),
        kOptions);
    static const QRegularExpression top(
        QStringLiteral("^\\s*SELECT\\s+TOP\\s*\\(?\\s*(\\d+)\\s*\\)?\\s+(.*?)\\s*;?\\s*$"), kOptions);
    static const QRegularExpression grant(
        QStringLiteral(
            "^\\s*(GRANT|REVOKE)\\s+([\\w\\s,]+?)\\s+ON\\s+(\\S+)\\s+(?:TO|FROM)\\s+\\[?([\\w]+)\\]?"
            "(?:\\s+AS\\s+\\[?\\w+\\]?)?\\s*;?\\s*$"),
        kOptions);

    QRegularExpressionMatch m;
    if ((m = xactAbort.match(ASql)).hasMatch())
        return QStringLiteral("SELECT 1");
    if ((m = dateFormat.match(ASql)).hasMatch()) {
        const QString order = m.captured(1).toLower();
        QString style = QStringLiteral("YMD");
        if (order == QLatin1String("dmy") || order == QLatin1String("dym"))
            style = QStringLiteral("DMY");
        else if (order == QLatin1String("mdy") || order == QLatin1String("myd"))
            style = QStringLiteral("MDY");
        return QStringLiteral("SET DateStyle = 'ISO, %1'").arg(style);
    }
    if ((m = grant.match(ASql)).hasMatch()) {
        QString privileges = m.captured(2).simplified();
        privileges.remove(QLatin1Char(' '));
        return QStringLiteral("SELECT compat.assert_table_grant(%1, %2, %3)")
            .arg(SqlLiteral(privileges.toUpper()), SqlLiteral(StripBrackets(m.captured(3))),
                 SqlLiteral(m.captured(4)));
    }
    if ((m = exec.match(ASql)).hasMatch()) {
        const QString args = m.captured(2).trimmed();
        return QStringLiteral("SELECT * FROM %1(%2)")
            .arg(StripBrackets(m.captured(1)), OutsideQuotes(args, TranslateTokens));
    }
    if ((m = top.match(ASql)).hasMatch())
        return OutsideQuotes(QStringLiteral("SELECT %1 LIMIT %2").arg(m.captured(2), m.captured(1)),
                             TranslateTokens);
    return OutsideQuotes(ASql, TranslateTokens);
}

TSqlParameterMarkers ReplaceParameterMarkers(const QString& ASql)
{
    TSqlParameterMarkers result;
    QString& out = result.Text;
    out.reserve(ASql.size() + 8);
    const int n = ASql.size();
    int i = 0;
    auto isNameEnd = [](QChar C) {
        return C == QLatin1Char(' ') || C == QLatin1Char(',') || C == QLatin1Char(';') ||
               C == QLatin1Char(')') || C == QLatin1Char('\r') || C == QLatin1Char('\n') ||
               C == QLatin1Char('\t');
    };
    while (i < n) {
        const QChar c = ASql[i];
        if (IsQuote(c)) {
            int j = i + 1;
            while (j < n && ASql[j] != c)
                ++j;
            j = qMin(j + 1, n);
            out += QStringView(ASql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c != QLatin1Char(':')) {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && ASql[i + 1] == QLatin1Char(':')) {
            out += QLatin1Char(':');
            i += 2;
            continue;
        }
        int j = i + 1;
        while (j < n && !isNameEnd(ASql[j]))
            ++j;
        if (j == i + 1) { // a lone colon
            out += c;
            ++i;
            continue;
        }
        result.Names.append(ASql.mid(i + 1, j - i - 1));
        out += QLatin1Char('$') + QString::number(result.Names.size());
        i = j;
    }
    return result;
}
