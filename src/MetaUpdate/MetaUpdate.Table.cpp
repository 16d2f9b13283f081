#include "MetaUpdate/MetaUpdate.Table.h"

#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Interfaces.SAX.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "MetaUpdate/MetaUpdate.Counter.h"
#include "MetaUpdate/MetaUpdate.Interfaces.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace {
const QString kClassName = QStringLiteral("TTableUpdater");
const QString kLastUpdate = QStringLiteral("LastUpdate");

bool IsDateColumn(TFieldType AType)
{
    return AType == TFieldType::ftDate || AType == TFieldType::ftDateTime;
}

bool IsFloatColumn(TFieldType AType)
{
    return AType == TFieldType::ftFloat || AType == TFieldType::ftBCD;
}

bool IsIntegerColumn(TFieldType AType)
{
    return AType == TFieldType::ftSmallint || AType == TFieldType::ftInteger ||
           AType == TFieldType::ftLargeint;
}

// A number written with "," or "." as decimal separator, as the text the
// server reads ("12,5" -> "12.5").
QString NumberText(const QString& AValue)
{
    QString text = AValue.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw EConvertError(Format(QStringLiteral("\"%s\" is not a number"), {AValue}));
    return text;
}

QString AttributeLines(const TAttrList& AAttributes)
{
    QStringList lines;
    for (int i = 0; i < AAttributes.Count(); ++i)
        lines << AAttributes.Strings(i);
    return lines.join(QStringLiteral(", "));
}
} // namespace

const QList<TMetadataTableKey>& FormMetadataTables()
{
    static const QList<TMetadataTableKey> tables = {
        {QStringLiteral("MetaForm"), QStringLiteral("FormId")},
        {QStringLiteral("MetaItem"), QStringLiteral("ItemId")},
        {QStringLiteral("MetaItemAnswer"), QStringLiteral("AnswerId")},
        {QStringLiteral("MetaFormPage"), QStringLiteral("PageId")},
        {QStringLiteral("MetaFormItem"), QStringLiteral("FormItemId")},
        {QStringLiteral("MetaFormAction"), QStringLiteral("OrderNumber")},
    };
    return tables;
}

const TMetadataTableKey* FindMetadataTable(const QString& ATableName)
{
    for (const TMetadataTableKey& table : FormMetadataTables())
        if (table.TableName.compare(ATableName, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// TTableUpdateParameters

void TTableUpdateParameters::Prepare(const QString& ATableName, const QString& APriKey)
{
    const TMetadataTableKey* table = FindMetadataTable(ATableName);
    if (!table)
        throw EMetaUpdateFailed(Format(QStringLiteral("\"%s\" is no metadata table"), {ATableName}));
    if (table->KeyName.compare(APriKey, Qt::CaseInsensitive) != 0)
        throw EMetaUpdateFailed(Format(QStringLiteral("The key of table %s is %s, not \"%s\""),
                                       {table->TableName, table->KeyName, APriKey}));
    FTableName = table->TableName;
    FPriKey = table->KeyName;
}

QString TTableUpdateParameters::SqlTableName() const
{
    return QStringLiteral("dbo.") + FTableName;
}

// TTableUpdater

TTableUpdater::TTableUpdater(TRowCounter* ARowCounter, ISQL* ASQL, ILog* ALog)
    : fRowCounter(ARowCounter), FSQL(ASQL), FLog(ALog ? ALog : GlobalLog())
{
}

QString TTableUpdater::QuotedIdentifier(const QString& AName)
{
    QString name = AName;
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

TDateTime TTableUpdater::XmlTimeToDateTime(const QString& AText, bool AUtc)
{
    const QString text = AText.trimmed();
    static const QRegularExpression dateOnly(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression dateTime(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,9})?)?(Z|[+-]\\d{2}:\\d{2})?$"));
    if (dateOnly.match(text).hasMatch()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            return TDateTime::FromQDate(date);
    } else if (dateTime.match(text).hasMatch()) {
        QString iso = text;
        iso[10] = QLatin1Char('T');
        QDateTime value = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (value.isValid()) {
            if (value.timeSpec() == Qt::LocalTime && AUtc)
                value.setTimeZone(QTimeZone::utc());
            return TDateTime::FromQDateTime(value.toLocalTime());
        }
    }
    throw EConvertError(Format(QStringLiteral("\"%s\" is not a valid XML date and time"), {AText}));
}

void TTableUpdater::SelectTable(const TTableUpdateParameters* ATableParams)
{
    TMethodTrace trace(FLog, kClassName, QStringLiteral("SelectTable"));
    FTableParams = ATableParams;
    FColumns.clear();
    FColumnByFoldedName.clear();
    FKeyColumn = -1;
    FLastUpdateColumn = -1;
    FLastUpdate = EncodeDate(2000, 1, 1);
    const QString table = FTableParams->SqlTableName();
    {
        TDataSet* data =
            FSQL->FastQuery(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0"));
        TCloseOnExit closer(data);
        for (int i = 0; i < data->FieldCount(); ++i) {
            const TField& field = data->Fields(i);
            FColumnByFoldedName.insert(field.FieldName().toCaseFolded(), int(FColumns.size()));
            FColumns.append({field.FieldName(), field.DataType()});
        }
    }
    FKeyColumn = ColumnOf(FTableParams->PriKey());
    FLastUpdateColumn = ColumnOf(kLastUpdate);
    if (FKeyColumn < 0)
        throw EMetaUpdateFailed(Format(QStringLiteral("Table \"%s\" has no column %s"),
                                       {FTableParams->TableName(), FTableParams->PriKey()}));
    QStringList dates, floats;
    for (const TColumn& column : std::as_const(FColumns)) {
        if (IsDateColumn(column.Type) || column.Type == TFieldType::ftTime)
            dates << column.Name;
        else if (IsFloatColumn(column.Type))
            floats << column.Name;
    }
    FLog->AddFmt(QStringLiteral("FieldNames: %s"), {FieldNames().join(QLatin1Char(','))}, TLogLevel::ltInfo);
    if (!dates.isEmpty())
        FLog->AddFmt(QStringLiteral("DateFields: %s"), {dates.join(QLatin1Char(','))}, TLogLevel::ltInfo);
    if (!floats.isEmpty())
        FLog->AddFmt(QStringLiteral("FloatFields: %s"), {floats.join(QLatin1Char(','))}, TLogLevel::ltInfo);
    if (FLastUpdateColumn >= 0) {
        TDataSet* data = FSQL->FastQuery(QStringLiteral("SELECT MAX(") +
                                         QuotedIdentifier(FColumns[FLastUpdateColumn].Name) +
                                         QStringLiteral(") FROM ") + table);
        TCloseOnExit closer(data);
        if (!data->Eof() && !data->Fields(0).IsNull())
            FLastUpdate = data->Fields(0).AsDateTime();
    }
}

QStringList TTableUpdater::FieldNames() const
{
    QStringList names;
    for (const TColumn& column : FColumns)
        names << column.Name;
    return names;
}

int TTableUpdater::ColumnOf(const QString& AName) const
{
    return FColumnByFoldedName.value(AName.toCaseFolded(), -1);
}

QString TTableUpdater::SelectPrimaryKeys() const
{
    QString columns = QuotedIdentifier(FColumns.at(FKeyColumn).Name);
    if (FLastUpdateColumn >= 0)
        columns += QLatin1Char(',') + QuotedIdentifier(FColumns.at(FLastUpdateColumn).Name);
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + FTableParams->SqlTableName();
}

QString TTableUpdater::DeleteCommand() const
{
    return QStringLiteral("DELETE FROM ") + FTableParams->SqlTableName() + QStringLiteral(" WHERE ") +
           QuotedIdentifier(FColumns.at(FKeyColumn).Name) + QStringLiteral(" = :PriKey");
}

QString TTableUpdater::KeyText(const QString& AValue) const
{
    if (!IsIntegerColumn(FColumns.at(FKeyColumn).Type))
        return AValue;
    bool ok = false;
    const qlonglong key = AValue.trimmed().toLongLong(&ok);
    if (!ok)
        throw EConvertError(
            Format(QStringLiteral("The key %s=\"%s\" is not an integer"), {FTableParams->PriKey(), AValue}));
    return QString::number(key);
}

QString TTableUpdater::KeyText(const TField& AField) const
{
    return IsIntegerColumn(AField.DataType()) ? QString::number(AField.AsLargeInt()) : AField.AsString();
}

QVariant TTableUpdater::ParameterValue(const TColumn& AColumn, const QString& AValue) const
{
    if (IsDateColumn(AColumn.Type))
        return QVariant::fromValue(XmlTimeToDateTime(AValue, FUseUtcTime));
    if (AColumn.Type == TFieldType::ftTime) {
        QTime time = QTime::fromString(AValue.trimmed(), Qt::ISODateWithMs);
        if (!time.isValid())
            time = XmlTimeToDateTime(AValue, FUseUtcTime).ToQTime();
        return time.toString(QStringLiteral("HH:mm:ss.zzz"));
    }
    if (IsFloatColumn(AColumn.Type))
        return NumberText(AValue);
    return AValue;
}

void TTableUpdater::InsertTableRow(const TAttrList& AXmlAttributes)
{
    QStringList columns, markers;
    QVariantList values;
    QString sql;
    try {
        for (int i = 0; i < AXmlAttributes.Count(); ++i) {
            const int column = ColumnOf(AXmlAttributes.Name(i));
            if (column < 0)
                continue;
            columns << QuotedIdentifier(FColumns[column].Name);
            markers << QStringLiteral(":V%1").arg(values.size() + 1);
            values << (column == FKeyColumn ? QVariant(KeyText(AXmlAttributes.Value(i)))
                                            : ParameterValue(FColumns[column], AXmlAttributes.Value(i)));
        }
        sql = QStringLiteral("INSERT INTO ") + FTableParams->SqlTableName() + QStringLiteral(" (") +
              columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + markers.join(QLatin1Char(',')) +
              QLatin1Char(')');
        FSQL->ExecuteCommand(sql, values);
        fRowCounter->AddInsertedRow();
    } catch (const std::exception& E) {
        fRowCounter->AddSingleError();
        const QString message = ExceptionMessage(E);
        FLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {kClassName, QStringLiteral("InsertTableRow"), message});
        FLog->AddStrings(QStringLiteral("InsertTableRow"), {sql, AttributeLines(AXmlAttributes)});
        throw EMetaInsertRowFailed(message);
    }
}

void TTableUpdater::UpdateTableRow(const TAttrList& AXmlAttributes)
{
    fRowCounter->AddUpdatedRow();
    try {
        QStringList assignments;
        QVariantList values;
        for (int i = 0; i < AXmlAttributes.Count(); ++i) {
            const int column = ColumnOf(AXmlAttributes.Name(i));
            if (column < 0 || column == FKeyColumn)
                continue;
            assignments << QuotedIdentifier(FColumns[column].Name) +
                               QStringLiteral("=:V%1").arg(values.size() + 1);
            values << ParameterValue(FColumns[column], AXmlAttributes.Value(i));
        }
        if (assignments.isEmpty())
            throw EMetaUpdateRowFailed(QStringLiteral("The row sets no column"));
        values << KeyText(FPriKeyValue);
        FSQL->ExecuteCommand(QStringLiteral("UPDATE ") + FTableParams->SqlTableName() +
                                 QStringLiteral(" SET ") + assignments.join(QLatin1Char(',')) +
                                 QStringLiteral(" WHERE ") + QuotedIdentifier(FColumns[FKeyColumn].Name) +
                                 QStringLiteral("=:PriKey"),
                             values);
    } catch (const std::exception& E) {
        fRowCounter->AddSingleError();
        const QString message = ExceptionMessage(E);
        FLog->AddFmt(QStringLiteral("%s.UpdateTableRow(%s): %s"),
                     {kClassName, FTableParams->PriKey(), message}, TLogLevel::ltInfo);
        throw EMetaUpdateRowFailed(message);
    }
}

void TTableUpdater::Reset()
{
    fRowCounter->Reset();
}

int TTableUpdater::ErrorCount() const
{
    return fRowCounter->SingleErrors();
}
