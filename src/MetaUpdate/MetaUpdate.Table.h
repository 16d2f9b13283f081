#pragma once
// The row work of a metadata table update: which tables may be written
// (the registry below), the table being updated (TTableUpdateParameters)
// and the writer of its rows (TTableUpdater).
//
// No text from outside reaches a statement: the table and its key come from
// the registry, the columns are the ones the database reports for the table
// (written as quoted identifiers), and every value is bound as a parameter,
// typed by its column. Attributes are matched to the columns without regard
// to case; any other attribute is left out. Inserts are collected and sent
// as one multi-row INSERT per run of rows with the same columns.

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

// A table the updater may write, with its key column.
struct TMetadataTableKey
{
    // As documents, addresses and cache files name it ("MetaForm",
    // "FEST.Vilkar").
    QString TableName;
    QString KeyName;
    // As statements name it ("dbo.MetaForm", "fest.Vilkar").
    QString SqlName;
};

// Every table the updater may write: the six tables of a form's definition
// and the three drug register tables that a whole-table refresh rebuilds.
const QList<TMetadataTableKey>& UpdatableTables();
// The tables of a form's definition, parents first: MetaForm, MetaItem,
// MetaItemAnswer, MetaFormPage, MetaFormItem, MetaFormAction.
const QList<TMetadataTableKey>& FormMetadataTables();
// The registered table of that name, bare or with its own schema (letter
// case ignored), or nullptr.
const TMetadataTableKey* FindMetadataTable(const QString& ATableName);

class TTableUpdateParameters
{
public:
    // The table must be registered and the key must be its key column; else
    // EMetaUpdateFailed, and the parameters are as they were. Batch size 50,
    // no content column.
    void Prepare(const QString& ATableName, const QString& APriKey);

    // As the registry spells them; empty before Prepare.
    QString TableName() const { return FTableName; }
    QString PriKey() const { return FPriKey; }
    // The table as statements name it ("dbo.MetaForm").
    QString SqlTableName() const { return FSqlName; }

    // INSERTs per batch: 50 after Prepare, 1 with a content column.
    int BatchSize() const { return FBatchSize; }
    // The column that takes an element's text; empty for none.
    QString ContentField() const { return FContentField; }
    void SetContentField(const QString& AValue);
    bool HasLastUpdateField() const { return FHasLastUpdateField; }

    // The columns as the table spells them, set by column discovery.
    void SetDiscoveredColumns(const QString& APriKeyColumn, const QString& ALastUpdateColumn);

    // "SELECT <key>,<LastUpdate> FROM <table>", or the key alone.
    QString SelectPrimaryKeys() const;
    // "DELETE FROM <table> WHERE <key> = :PriKey".
    QString DeleteCommand() const;
    // The read right, the write rights given and taken back: texts the
    // connection turns into a check of the caller's rights.
    QString GrantSelectCommand() const;
    QString GrantCommand() const;
    QString RevokeCommand() const;

private:
    QString FTableName;
    QString FSqlName;
    QString FPriKey;
    QString FPriKeyColumn;
    QString FLastUpdateColumn;
    QString FContentField;
    int FBatchSize = 50;
    bool FHasLastUpdateField = false;
};

class TTableUpdater
{
public:
    TTableUpdater(TRowCounter* ARowCounter, ISQL* ASQL, ILog* ALog);

    // Remembers the table, checks the read right, reads the columns and
    // their types (logging them), and the newest LastUpdate (1 January 2000
    // for an empty table or one without the column). A table without its
    // key column raises EMetaUpdateFailed.
    void SelectTable(TTableUpdateParameters* ATableParams);

    // The columns as the database spells them, in table order.
    QStringList FieldNames() const;
    QStringList DateFields() const;
    QStringList FloatFields() const;
    bool HasLastUpdateField() const { return FLastUpdateColumn >= 0; }
    TDateTime LastUpdate() const { return FLastUpdate; }

    QString SelectPrimaryKeys() const;
    QString DeleteCommand() const;
    // A key as the updater compares keys: an integer key column's value in
    // plain decimals (EConvertError for a text that is no integer), any
    // other key as it is.
    QString KeyText(const QString& AValue) const;
    QString KeyText(const TField& AField) const;

    // The key of the row about to be written.
    void SetPriKeyValue(const QString& AValue) { FPriKeyValue = AValue; }
    QString PriKeyValue() const { return FPriKeyValue; }

    // Adds the row to the batch (written when it holds a multiple of the
    // batch size), or with batch size 1 inserts it at once: a failure is
    // then logged and raised as EMetaInsertRowFailed. A row naming a study
    // the study map does not hold is ignored and counted.
    void InsertTableRow(const TAttrList& AXmlAttributes);
    // Sends the rows collected; a failure counts the batch's rows as errors
    // and raises the database's exception.
    void WriteBatch();
    // Rows waiting for the next batch.
    int PendingRows() const { return int(FPending.size()); }
    // Sets every column of the row but the key on the row of the current
    // key. A failure, a row that sets no column included, is logged and
    // raised as EMetaUpdateRowFailed.
    void UpdateTableRow(const TAttrList& AXmlAttributes);
    // Writes AContent into the content column of the current row; nothing
    // without a content column.
    void UpdateContentField(const QString& AContent);

    // Upper-cased study name -> study id, from dbo.Study. Until loaded, rows
    // with a StudyName attribute are ignored.
    void LoadStudyMap();
    int StudyMapCount() const { return int(FStudyNameToId.size()); }

    // Resets the row counter and drops rows not yet written.
    void Reset();
    // Rows of failed batches and single failed rows.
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
    // One collected INSERT: its column list and values.
    struct TPendingRow
    {
        QString Columns;
        QVariantList Values;
    };

    // The column of that attribute name (letter case ignored), or -1.
    int ColumnOf(const QString& AName) const;
    // The attribute's value typed for its column.
    QVariant ParameterValue(const TColumn& AColumn, const QString& AValue) const;
    void SendInserts(const QList<TPendingRow>& ARows, int AFrom, int ATo);

    TTableUpdateParameters* FTableParams = nullptr;
    TDateTime FLastUpdate;
    QString FPriKeyValue;
    TRowCounter* fRowCounter;
    QList<TColumn> FColumns;
    QHash<QString, int> FColumnByFoldedName;
    QHash<QString, int> FStudyNameToId;
    QList<TPendingRow> FPending;
    int FKeyColumn = -1;
    int FLastUpdateColumn = -1;
    ISQL* FSQL;
    ILog* FLog;
    bool FUseUtcTime = true;
};
