#include "MetaUpdate/MetaUpdate.Table.h"

#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Interfaces.SAX.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "MetaUpdate/MetaUpdate.Counter.h"
#include "MetaUpdate/MetaUpdate.Interfaces.h"

#include <QRegularExpression>
#include <QVarLengthArray>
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

const QList<TMetadataTableKey>& UpdatableTables()
{
    static const QList<TMetadataTableKey> tables = {
        {QStringLiteral("MetaForm"), QStringLiteral("FormId"), QStringLiteral("dbo.MetaForm")},
        {QStringLiteral("MetaItem"), QStringLiteral("ItemId"), QStringLiteral("dbo.MetaItem")},
        {QStringLiteral("MetaItemAnswer"), QStringLiteral("AnswerId"), QStringLiteral("dbo.MetaItemAnswer")},
        {QStringLiteral("MetaFormPage"), QStringLiteral("PageId"), QStringLiteral("dbo.MetaFormPage")},
        {QStringLiteral("MetaFormItem"), QStringLiteral("FormItemId"), QStringLiteral("dbo.MetaFormItem")},
        {QStringLiteral("MetaFormAction"), QStringLiteral("OrderNumber"), QStringLiteral("dbo.MetaFormAction")},
        {QStringLiteral("FEST.Vilkar"), QStringLiteral("Id"), QStringLiteral("fest.Vilkar")},
        {QStringLiteral("FEST.Refusjonsgruppe"), QStringLiteral("Id"), QStringLiteral("fest.Refusjonsgruppe")},
        {QStringLiteral("FEST.Refusjonskode"), QStringLiteral("Id"), QStringLiteral("fest.Refusjonskode")},
    };
    return tables;
}

const QList<TMetadataTableKey>& FormMetadataTables()
{
    static const QList<TMetadataTableKey> tables = UpdatableTables().mid(0, 6);
    return tables;
}

const TMetadataTableKey* FindMetadataTable(const QString& ATableName)
{
    for (const TMetadataTableKey& table : UpdatableTables()) {
        const QString bare = table.SqlName.section(QLatin1Char('.'), 1);
        if (table.SqlName.compare(ATableName, Qt::CaseInsensitive) == 0 ||
            bare.compare(ATableName, Qt::CaseInsensitive) == 0)
            return &table;
    }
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
    FSqlName = table->SqlName;
    FPriKey = table->KeyName;
    FPriKeyColumn = table->KeyName;
    FLastUpdateColumn.clear();
    FHasLastUpdateField = false;
    FContentField.clear();
    FBatchSize = 50;
}

void TTableUpdateParameters::SetContentField(const QString& AValue)
{
    FContentField = AValue;
    FBatchSize = AValue.isEmpty() ? 50 : 1;
}

void TTableUpdateParameters::SetDiscoveredColumns(const QString& APriKeyColumn, const QString& ALastUpdateColumn)
{
    FPriKeyColumn = APriKeyColumn;
    FLastUpdateColumn = ALastUpdateColumn;
    FHasLastUpdateField = !ALastUpdateColumn.isEmpty();
}

QString TTableUpdateParameters::SelectPrimaryKeys() const
{
    QString columns = TTableUpdater::QuotedIdentifier(FPriKeyColumn);
    if (FHasLastUpdateField)
        columns += QLatin1Char(',') + TTableUpdater::QuotedIdentifier(FLastUpdateColumn);
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + FSqlName;
}

QString TTableUpdateParameters::DeleteCommand() const
{
    return QStringLiteral("DELETE FROM ") + FSqlName + QStringLiteral(" WHERE ") +
           TTableUpdater::QuotedIdentifier(FPriKeyColumn) + QStringLiteral(" = :PriKey");
}

QString TTableUpdateParameters::GrantSelectCommand() const
{
    return QStringLiteral("GRANT SELECT ON %1 TO [public]").arg(FSqlName);
}

QString TTableUpdateParameters::GrantCommand() const
{
    return QStringLiteral("GRANT UPDATE,INSERT,DELETE ON %1 TO [superuser] AS [dbo]").arg(FSqlName);
}

QString TTableUpdateParameters::RevokeCommand() const
{
    return QStringLiteral("REVOKE UPDATE,INSERT,DELETE ON %1 TO [superuser] AS [dbo]").arg(FSqlName);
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

void TTableUpdater::SelectTable(TTableUpdateParameters* ATableParams)
{
    TMethodTrace trace(FLog, kClassName, QStringLiteral("SelectTable"));
    FTableParams = ATableParams;
    FColumns.clear();
    FColumnByFoldedName.clear();
    FPending.clear();
    FKeyColumn = -1;
    FLastUpdateColumn = -1;
    FLastUpdate = EncodeDate(2000, 1, 1);
    const QString table = FTableParams->SqlTableName();
    FSQL->ExecuteCommand(FTableParams->GrantSelectCommand());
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
    FTableParams->SetDiscoveredColumns(FColumns[FKeyColumn].Name,
                                       FLastUpdateColumn >= 0 ? FColumns[FLastUpdateColumn].Name : QString());
    const QStringList dates = DateFields();
    const QStringList floats = FloatFields();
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

QStringList TTableUpdater::DateFields() const
{
    QStringList names;
    for (const TColumn& column : FColumns)
        if (IsDateColumn(column.Type) || column.Type == TFieldType::ftTime)
            names << column.Name;
    return names;
}

QStringList TTableUpdater::FloatFields() const
{
    QStringList names;
    for (const TColumn& column : FColumns)
        if (IsFloatColumn(column.Type))
            names << column.Name;
    return names;
}

int TTableUpdater::ColumnOf(const QString& AName) const
{
    return FColumnByFoldedName.value(AName.toCaseFolded(), -1);
}

QString TTableUpdater::SelectPrimaryKeys() const
{
    return FTableParams->SelectPrimaryKeys();
}

QString TTableUpdater::DeleteCommand() const
{
    return FTableParams->DeleteCommand();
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

void TTableUpdater::SendInserts(const QList<TPendingRow>& ARows, int AFrom, int ATo)
{
    QString sql = QStringLiteral("INSERT INTO ") + FTableParams->SqlTableName() + QStringLiteral(" (") +
                  ARows[AFrom].Columns + QStringLiteral(") VALUES ");
    QVariantList values;
    for (int r = AFrom; r < ATo; ++r) {
        if (r > AFrom)
            sql += QLatin1Char(',');
        sql += QLatin1Char('(');
        for (int v = 0; v < ARows[r].Values.size(); ++v) {
            if (v > 0)
                sql += QLatin1Char(',');
            sql += QStringLiteral(":V") + QString::number(values.size() + 1);
            values << ARows[r].Values[v];
        }
        sql += QLatin1Char(')');
    }
    FSQL->ExecuteCommand(sql, values);
}

void TTableUpdater::InsertTableRow(const TAttrList& AXmlAttributes)
{
    TPendingRow row;
    QStringList columns;
    QVarLengthArray<bool, 32> used(FColumns.size(), false);
    try {
        const int studyColumn = ColumnOf(QStringLiteral("StudyId"));
        for (int i = 0; i < AXmlAttributes.Count(); ++i) {
            const QString name = AXmlAttributes.Name(i);
            int column = ColumnOf(name);
            QVariant value;
            if (name.compare(QLatin1String("StudyName"), Qt::CaseInsensitive) == 0) {
                const auto study = FStudyNameToId.constFind(AXmlAttributes.Value(i).toUpper());
                if (study == FStudyNameToId.constEnd()) {
                    fRowCounter->AddIgnoredRow();
                    FLog->AddFmt(QStringLiteral("%s.%s: Skipping %s"),
                                 {kClassName, QStringLiteral("InsertTableRow"), AttributeLines(AXmlAttributes)},
                                 TLogLevel::ltDebug);
                    return;
                }
                column = studyColumn;
                value = study.value();
            } else if (column >= 0) {
                value = column == FKeyColumn ? QVariant(KeyText(AXmlAttributes.Value(i)))
                                             : ParameterValue(FColumns[column], AXmlAttributes.Value(i));
            }
            if (column < 0 || used[column])
                continue;
            used[column] = true;
            columns << QuotedIdentifier(FColumns[column].Name);
            row.Values << value;
        }
        row.Columns = columns.join(QLatin1Char(','));
        if (FTableParams->BatchSize() <= 1)
            SendInserts({row}, 0, 1);
    } catch (const std::exception& E) {
        fRowCounter->AddSingleError();
        const QString message = ExceptionMessage(E);
        FLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {kClassName, QStringLiteral("InsertTableRow"), message});
        FLog->AddStrings(QStringLiteral("InsertTableRow"),
                         {QStringLiteral("INSERT INTO ") + FTableParams->SqlTableName() + QStringLiteral(" (") +
                              row.Columns + QLatin1Char(')'),
                          AttributeLines(AXmlAttributes)});
        throw EMetaInsertRowFailed(message);
    }
    fRowCounter->AddInsertedRow();
    if (FTableParams->BatchSize() <= 1)
        return;
    FPending << row;
    if (FPending.size() % FTableParams->BatchSize() == 0)
        WriteBatch();
}

void TTableUpdater::WriteBatch()
{
    if (FPending.isEmpty())
        return;
    const QList<TPendingRow> rows = std::move(FPending);
    FPending.clear();
    try {
        // One statement per run of rows with the same columns, in document
        // order.
        int from = 0;
        for (int i = 1; i <= rows.size(); ++i)
            if (i == rows.size() || rows[i].Columns != rows[from].Columns) {
                SendInserts(rows, from, i);
                from = i;
            }
    } catch (const std::exception& E) {
        fRowCounter->AddBatchError(int(rows.size()));
        FLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {kClassName, QStringLiteral("WriteBatch"), ExceptionMessage(E)});
        throw;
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

void TTableUpdater::UpdateContentField(const QString& AContent)
{
    if (!FTableParams || FTableParams->ContentField().isEmpty())
        return;
    try {
        const int column = ColumnOf(FTableParams->ContentField());
        if (column < 0 || column == FKeyColumn)
            throw EMetaUpdateFailed(Format(QStringLiteral("Table \"%s\" has no content column %s"),
                                           {FTableParams->TableName(), FTableParams->ContentField()}));
        FSQL->ExecuteCommand(QStringLiteral("UPDATE ") + FTableParams->SqlTableName() + QStringLiteral(" SET ") +
                                 QuotedIdentifier(FColumns[column].Name) + QStringLiteral("=:Content WHERE ") +
                                 QuotedIdentifier(FColumns[FKeyColumn].Name) + QStringLiteral("=:KeyValue"),
                             {AContent, KeyText(FPriKeyValue)});
    } catch (const std::exception&) {
        FLog->SilentErrorFmt(QStringLiteral("%s.UpdateContent(%s): Content=\"%s\""),
                             {kClassName, FPriKeyValue, AContent});
        throw;
    }
}

void TTableUpdater::LoadStudyMap()
{
    FStudyNameToId.clear();
    TDataSet* data = FSQL->FastQuery(QStringLiteral("SELECT StudyName,StudyId FROM dbo.Study"));
    TCloseOnExit closer(data);
    while (!data->Eof()) {
        FStudyNameToId.insert(data->Fields(0).AsString().toUpper(), data->Fields(1).AsInteger());
        data->Next();
    }
}

void TTableUpdater::Reset()
{
    fRowCounter->Reset();
    FPending.clear();
}

int TTableUpdater::ErrorCount() const
{
    return fRowCounter->BatchErrors() + fRowCounter->SingleErrors();
}
