#include "LIB/Service/Ovrane.Html.Table.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Dialect.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Transaction.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <QRegularExpression>

namespace {
QStringList CommaList(const QString& AText)
{
    QStringList items;
    if (AText.trimmed().isEmpty())
        return items;
    for (const QString& item : AText.split(QLatin1Char(',')))
        items << item.trimmed();
    return items;
}

// A character of a name as the server reads it: every character outside
// ASCII counts, and so does "$" after the first.
bool IsIdentifierChar(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '$';
}

// Where the text of a quoted token that begins at AStart ends (the index of
// its last character), read as the server reads it: '' and "" double the
// quote, an E'' string also takes a backslash escape, a dollar quote ends at
// the same tag, a block comment nests; a "--" comment ends at a line feed or
// a carriage return. -1 when the token is not closed. AStart must be the
// start of a quoted token (QuotedTokenAt).
qsizetype QuotedTokenEnd(const QString& ASQL, qsizetype AStart, qsizetype ATagLength)
{
    const qsizetype n = ASQL.size();
    const QChar c = ASQL.at(AStart);
    if (c == QLatin1Char('-')) {
        qsizetype i = AStart + 2;
        while (i < n && ASQL.at(i) != QLatin1Char('\n') && ASQL.at(i) != QLatin1Char('\r'))
            ++i;
        return i - 1;
    }
    if (c == QLatin1Char('/')) {
        int depth = 1;
        for (qsizetype i = AStart + 2; i + 1 < n; ++i) {
            if (ASQL.at(i) == QLatin1Char('/') && ASQL.at(i + 1) == QLatin1Char('*')) {
                ++depth;
                ++i;
            } else if (ASQL.at(i) == QLatin1Char('*') && ASQL.at(i + 1) == QLatin1Char('/')) {
                ++i;
                if (--depth == 0)
                    return i;
            }
        }
        return -1;
    }
    if (c == QLatin1Char('$')) {
        const QStringView tag = QStringView(ASQL).mid(AStart, ATagLength);
        const qsizetype end = ASQL.indexOf(tag, AStart + ATagLength);
        return end < 0 ? -1 : end + ATagLength - 1;
    }
    // A string or a quoted name; E'...' strings begin one character earlier.
    const bool escapes = c == QLatin1Char('E') || c == QLatin1Char('e');
    const qsizetype open = escapes ? AStart + 1 : AStart;
    const QChar quote = ASQL.at(open);
    for (qsizetype i = open + 1; i < n; ++i) {
        const QChar d = ASQL.at(i);
        if (escapes && d == QLatin1Char('\\')) {
            ++i;
        } else if (d == quote) {
            if (i + 1 < n && ASQL.at(i + 1) == quote)
                ++i;
            else
                return i;
        }
    }
    return -1;
}

// The length of the opening of a quoted token at AIndex (a comment, a
// string, an E'' string, a quoted name or a dollar quote with its tag); 0 for
// anything else.
qsizetype QuotedTokenAt(const QString& ASQL, qsizetype AIndex)
{
    const qsizetype n = ASQL.size();
    const QChar c = ASQL.at(AIndex);
    const QChar next = AIndex + 1 < n ? ASQL.at(AIndex + 1) : QChar();
    const bool afterWord = AIndex > 0 && IsIdentifierChar(ASQL.at(AIndex - 1));
    if ((c == QLatin1Char('-') && next == QLatin1Char('-')) ||
        (c == QLatin1Char('/') && next == QLatin1Char('*')))
        return 2;
    if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
        return 1;
    if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && next == QLatin1Char('\'') && !afterWord)
        return 2;
    if (c == QLatin1Char('$') && !afterWord) {
        // $tag$ with a tag that is empty or a name not beginning with a digit;
        // $1 is a parameter.
        qsizetype i = AIndex + 1;
        if (i < n && ASQL.at(i).isDigit())
            return 0;
        while (i < n && ASQL.at(i) != QLatin1Char('$') && IsIdentifierChar(ASQL.at(i)))
            ++i;
        if (i < n && ASQL.at(i) == QLatin1Char('$'))
            return i - AIndex + 1;
    }
    return 0;
}

// True when the text holds a ";" outside strings, quoted names, dollar
// quotes and comments that is followed by anything but blanks, further ";"
// and comments. A token left open hides nothing: the server refuses it.
bool HasSeveralStatements(const QString& ASQL)
{
    const qsizetype n = ASQL.size();
    bool ended = false; // a ";" was seen
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype opening = QuotedTokenAt(ASQL, i);
        if (opening > 0) {
            const bool comment = ASQL.at(i) == QLatin1Char('-') || ASQL.at(i) == QLatin1Char('/');
            if (ended && !comment)
                return true;
            const qsizetype end = QuotedTokenEnd(ASQL, i, opening);
            if (end < 0)
                return false;
            i = end;
        } else if (ASQL.at(i) == QLatin1Char(';')) {
            ended = true;
        } else if (ended && !ASQL.at(i).isSpace()) {
            return true;
        }
    }
    return false;
}

QString Cell(const QString& AClass, const QString& AText)
{
    const QString text = HtmlEscape(AText);
    return AClass.isEmpty() ? Format(QStringLiteral("<td>%s</td>"), {text})
                            : Format(QStringLiteral("<td class=\"%s\">%s</td>"), {HtmlEscape(AClass), text});
}
} // namespace

THtmlTableProducer::THtmlTableProducer(ILog* ALog, ISQL* ASQL) : TBusiness(ALog), FSQL(ASQL) {}

THtmlTableProducer::~THtmlTableProducer() = default;

void THtmlTableProducer::CheckDependencies()
{
    TBusiness::CheckDependencies();
    CheckAssigned(FSQL, QStringLiteral("SQL"));
}

QString THtmlTableProducer::ParamValue(const QStringList& AParams, const QString& AName)
{
    const QString prefix = AName + QLatin1Char('=');
    for (const QString& line : AParams)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return QString();
}

bool THtmlTableProducer::IsAllowedStatement(const QString& ASQL)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString first = ASQL.trimmed().section(blanks, 0, 0);
    if (first.compare(QLatin1String("EXEC"), Qt::CaseInsensitive) != 0 &&
        first.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0)
        return false;
    return !HasSeveralStatements(ASQL);
}

void THtmlTableProducer::ErrorRow(const QString& AMessage)
{
    FHtml << QStringLiteral("  <tr>") + Cell(QStringLiteral("error"), AMessage) + QStringLiteral("  </tr>");
}

QString THtmlTableProducer::GetReplacement(const QString& ATagName, const QStringList& AParams)
{
    ILog* log = Log() ? Log() : GlobalLog();
    const QString className = ClassName(this);
    log->EnterMethod(className,
                     Format(QStringLiteral("%s(%s)"), {QStringLiteral("GetReplacement"), ATagName}));
    FHtml.clear();
    try {
        const QString sql = ParamValue(AParams, QStringLiteral("SQL"));
        if (!sql.trimmed().isEmpty()) {
            if (!IsAllowedStatement(sql))
                ErrorRow(RefusedMessage);
            else
                Produce(sql, CommaList(ParamValue(AParams, QStringLiteral("Fields"))),
                        CommaList(ParamValue(AParams, QStringLiteral("Classes"))));
        }
    } catch (const std::exception& e) {
        FHtml.clear();
        // Several statements that the check above did not see are refused
        // by the server; the template gets the same refusal.
        const QString message = ExceptionMessage(e);
        ErrorRow(message.contains(QLatin1String("cannot insert multiple commands")) ? RefusedMessage
                                                                                    : message);
    }
    log->LeaveMethod(className, QStringLiteral("GetReplacement"));
    return FHtml.isEmpty() ? QString() : FHtml.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void THtmlTableProducer::Produce(const QString& ASQL, const QStringList& AFields, const QStringList& AClasses)
{
    // Whatever the statement does, it cannot write, and the transaction is
    // always rolled back.
    TDatabaseTransaction transaction(FSQL, Log(), QStringLiteral("THtmlTableProducer.Produce"),
                                     TDatabaseTransaction::TAccess::taReadOnly);
    TDataSet* data = nullptr;
    if (OnGetParameter) {
        QVariantList values;
        for (const QString& name : ReplaceParameterMarkers(ASQL).Names) {
            QVariant value;
            if (!OnGetParameter(name, value)) {
                ErrorRow(Format(UnknownParameterMessage, {name}));
                return;
            }
            values << value;
        }
        data = FSQL->FastQuery(ASQL, values);
    } else
        data = FSQL->FastQuery(ASQL);
    TCloseOnExit closer(data);
    if (!data || !data->Active()) {
        FHtml << QStringLiteral("  <tr>") + Cell(QString(), NotOpenMessage) + QStringLiteral("  </tr>");
        return;
    }
    try {
        while (!data->Eof()) {
            FHtml << QStringLiteral("  <tr>");
            for (int i = 0; i < AFields.size(); ++i) {
                const QString cssClass = AClasses.value(i).trimmed();
                try {
                    FHtml << Cell(cssClass, data->FieldByName(AFields[i]).AsString());
                } catch (const std::exception& e) {
                    FHtml << Cell(QStringLiteral("error"), ExceptionMessage(e));
                }
            }
            FHtml << QStringLiteral("  </tr>");
            data->Next();
        }
    } catch (const std::exception& e) {
        FHtml.clear();
        ErrorRow(ExceptionMessage(e));
    }
}
