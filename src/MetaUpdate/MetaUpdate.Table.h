#pragma once
// The row work of a metadata table update: which tables may be written,
// the table being updated (TTableUpdateParameters) and the writer of its
// rows (TTableUpdater).
//
// No text from outside reaches a statement: the table and its key come from
// the fixed list below, the columns are the ones the database reports for
// the table (written as quoted identifiers), and every value is bound as a
// parameter, typed by its column. Attributes are matched to the columns
// without regard to case; any other attribute is left out.

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.DateTime.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class ILog;
class ISQL;
class TAttrList;
class TRowCounter;

// A table the updater may write, with its key column, as the catalogue
// spells them.
struct TMetadataTableKey
{
    QString TableName;
    QString KeyName;
};

// The tables of a form's definition, parents first: MetaForm, MetaItem,
// MetaItemAnswer, MetaFormPage, MetaFormItem, MetaFormAction.
const QList<TMetadataTableKey>& FormMetadataTables();
// The table of that name on the list (letter case ignored), or nullptr.
const TMetadataTableKey* FindMetadataTable(const QString& ATableName);

class TTableUpdateParameters
{
public:
    // The table (letter case ignored) must be on the list of tables and the
    // key must be its key column; else EMetaUpdateFailed, and the
    // parameters are as they were.
    void Prepare(const QString& ATableName, const QString& APriKey);

    // As the list spells them; empty before Prepare.
    QString TableName() const { return FTableName; }
    QString PriKey() const { return FPriKey; }
    // The table as statements name it ("dbo.MetaForm").
    QString SqlTableName() const;

private:
    QString FTableName;
    QString FPriKey;
};

class TTableUpdater
{
public:
    TTableUpdater(TRowCounter* ARowCounter, ISQL* ASQL, ILog* ALog);

    // Remembers the table, reads its columns and their types, and the
    // newest LastUpdate (1 January 2000 for an empty table or one without
    // the column). A table without its key column raises EMetaUpdateFailed.
    void SelectTable(const TTableUpdateParameters* ATableParams);

    // The columns as the database spells them, in table order.
    QStringList FieldNames() const;
    bool HasLastUpdateField() const { return FLastUpdateColumn >= 0; }
    TDateTime LastUpdate() const { return FLastUpdate; }

    // "SELECT <key>,<LastUpdate> FROM <table>" (or the key alone).
    QString SelectPrimaryKeys() const;
    // "DELETE FROM <table> WHERE <key> = :PriKey".
    QString DeleteCommand() const;
    // A key as the updater compares keys: an integer key column's value in
    // plain decimals (EConvertError for a text that is no integer), any
    // other key as it is.
    QString KeyText(const QString& AValue) const;
    QString KeyText(const TField& AField) const;

    // The key of the row about to be written.
    void SetPriKeyValue(const QString& AValue) { FPriKeyValue = AValue; }
    QString PriKeyValue() const { return FPriKeyValue; }

    // Inserts the row's columns at once. A failure is logged and raised as
    // EMetaInsertRowFailed.
    void InsertTableRow(const TAttrList& AXmlAttributes);
    // Sets every column of the row but the key on the row of the current
    // key. A failure, a row that sets no column included, is logged and
    // raised as EMetaUpdateRowFailed.
    void UpdateTableRow(const TAttrList& AXmlAttributes);

    // Resets the row counter.
    void Reset();
    int ErrorCount() const;

    // Date-time attributes are read as UTC when they name no zone; true
    // after construction.
    bool UseUtcTime() const { return FUseUtcTime; }
    void SetUseUtcTime(bool AValue) { FUseUtcTime = AValue; }

    // A name as an SQL identifier in double quotes (quotes doubled).
    static QString QuotedIdentifier(const QString& AName);
    // An XML date-time ("2026-03-01T10:15:00Z", "...+01:00", "...T10:15:00.250",
    // also with a blank for the "T") as local wall-clock time; one without a
    // zone is UTC when AUtc, else local time. A date alone is that day at
    // 00:00 whatever the zone. EConvertError for any other text.
    static TDateTime XmlTimeToDateTime(const QString& AText, bool AUtc);

private:
    struct TColumn
    {
        QString Name;
        TFieldType Type;
    };

    // The column of that attribute name (letter case ignored), or -1.
    int ColumnOf(const QString& AName) const;
    // The attribute's value typed for its column.
    QVariant ParameterValue(const TColumn& AColumn, const QString& AValue) const;

    const TTableUpdateParameters* FTableParams = nullptr;
    TDateTime FLastUpdate;
    QString FPriKeyValue;
    TRowCounter* fRowCounter;
    QList<TColumn> FColumns;
    QHash<QString, int> FColumnByFoldedName;
    int FKeyColumn = -1;
    int FLastUpdateColumn = -1;
    ISQL* FSQL;
    ILog* FLog;
    bool FUseUtcTime = true;
};
