#include "LIB/Service/Ovrane.Html.Table.h"

#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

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

// True when the text holds a ";" outside quotes and comments that is
// followed by anything but blanks and further ";".
bool HasSeveralStatements(const QString& ASQL)
{
    const int n = int(ASQL.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = ASQL.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            for (++i; i < n && ASQL.at(i) != c; ++i) {
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && ASQL.at(i + 1) == QLatin1Char('-')) {
            while (i < n && ASQL.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && ASQL.at(i + 1) == QLatin1Char('*')) {
            const int end = int(ASQL.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0)
                return false;
            i = end + 1;
        } else if (c == QLatin1Char(';')) {
            for (int j = i + 1; j < n; ++j)
                if (!ASQL.at(j).isSpace() && ASQL.at(j) != QLatin1Char(';'))
                    return true;
            return false;
        }
    }
    return false;
}

QString Cell(const QString& AClass, const QString& AText)
{
    const QString text = AText.toHtmlEscaped();
    return AClass.isEmpty()
               ? Format(QStringLiteral("<td>%s</td>"), {text})
               : Format(QStringLiteral("<td class=\"%s\">%s</td>"), {AClass.toHtmlEscaped(), text});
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
        ErrorRow(ExceptionMessage(e));
    }
    log->LeaveMethod(className, QStringLiteral("GetReplacement"));
    return FHtml.isEmpty() ? QString() : FHtml.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void THtmlTableProducer::Produce(const QString& ASQL, const QStringList& AFields, const QStringList& AClasses)
{
    // Whatever the statement does, it cannot write, and the transaction is
    // always rolled back.
    FSQL->ExecuteCommand(QStringLiteral("START TRANSACTION READ ONLY"));
    TDataSet* data = nullptr;
    try {
        data = FSQL->FastQuery(ASQL);
        if (!data || !data->Active())
            FHtml << QStringLiteral("  <tr>") + Cell(QString(), NotOpenMessage) + QStringLiteral("  </tr>");
        else {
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
    } catch (...) {
        if (data)
            data->Close();
        FSQL->ExecuteCommand(QStringLiteral("ROLLBACK"));
        throw;
    }
    if (data)
        data->Close();
    FSQL->ExecuteCommand(QStringLiteral("ROLLBACK"));
}
