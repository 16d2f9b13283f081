#pragma once
// The result set of a query: read forward only, columns by index or by name
// without regard to case. TDataSet keeps the cursor and the fields; the
// rows come from a subclass (the database connection's result, or rows held
// in memory for tests and local lists).

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

// A database failure: a query the server refused, a missing field, a
// connection that cannot be opened. SqlState holds the server's five-letter
// code when there is one.
class EDatabaseError : public Exception
{
public:
    explicit EDatabaseError(const QString& AMessage, const QString& ASqlState = QString())
        : Exception(AMessage), FSqlState(ASqlState)
    {
    }
    const QString& SqlState() const { return FSqlState; }

private:
    QString FSqlState;
};

enum class TFieldType
{
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftBoolean,
    ftFloat,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob,
    ftGuid
};

class TDataSet;

// One column of a data set, valued at the current row. Outside a row (an
// empty or finished set) every field is null.
class TField
{
public:
    TField(TDataSet* ADataSet, int AIndex, const QString& AFieldName, TFieldType ADataType);

    const QString& FieldName() const { return FFieldName; }
    TFieldType DataType() const { return FDataType; }
    int Index() const { return FIndex; }

    bool IsNull() const;
    // The typed value; a null value is the Null variant. Dates and times
    // are QDate, QTime and QDateTime (local wall clock), numerics doubles.
    QVariant AsVariant() const;
    // Empty for null; numbers and dates in the program's fixed Norwegian
    // format (decimal comma); Booleans "True" or "False".
    QString AsString() const;
    // 0 for null; EConvertError for a text that is not a number.
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    double AsCurrency() const { return AsFloat(); }
    // 0 for null.
    TDateTime AsDateTime() const;
    // false for null.
    bool AsBoolean() const;

private:
    TDataSet* FDataSet;
    int FIndex;
    QString FFieldName;
    TFieldType FDataType;
};

class TDataSet
{
public:
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    bool Active() const { return FActive; }
    // True when the cursor is past the last row (and for a closed set).
    bool Eof() const { return !FActive || FRow >= FRowCount; }
    // True when the set holds no row (or is closed).
    bool IsEmpty() const { return !FActive || FRowCount == 0; }
    int RecordCount() const { return FActive ? FRowCount : 0; }
    // Row number of the cursor, from 1.
    int RecNo() const { return FRow + 1; }
    // Moves to the next row; nothing at the end.
    void Next();
    // Releases the rows; the set is empty and inactive afterwards.
    void Close();

    int FieldCount() const { return int(FFields.size()); }
    // EListError for an index out of range.
    TField& Fields(int AIndex) const;
    // The field of that name, letter case ignored; nullptr when missing.
    TField* FindField(const QString& AFieldName) const;
    // As FindField; EDatabaseError "Field '%s' not found" when missing.
    TField& FieldByName(const QString& AFieldName) const;
    QStringList FieldNames() const;

protected:
    TDataSet() = default;
    // Called by subclasses: a new result with these columns and rows; the
    // cursor is on the first row.
    void OpenWith(const QList<QPair<QString, TFieldType>>& AColumns, int ARowCount);
    int CurrentRow() const { return FRow; }
    void SetRowCount(int ARowCount) { FRowCount = ARowCount; }

    virtual bool GetIsNull(int ARow, int AColumn) const = 0;
    virtual QVariant GetValue(int ARow, int AColumn) const = 0;
    // Quicker ways to a value than through GetValue, for subclasses that
    // have them; false means "ask GetValue". They are asked only for a
    // value that is not null.
    virtual bool TryGetDateTime(int ARow, int AColumn, TDateTime& AValue) const;
    virtual bool TryGetInteger(int ARow, int AColumn, qint64& AValue) const;
    virtual bool TryGetFloat(int ARow, int AColumn, double& AValue) const;
    virtual bool TryGetString(int ARow, int AColumn, QString& AValue) const;
    // Releases the rows of the subclass.
    virtual void DoClose() = 0;

private:
    friend class TField;
    bool FieldIsNull(int AColumn) const;
    QVariant FieldValue(int AColumn) const;
    bool FieldDateTime(int AColumn, TDateTime& AValue) const;
    // The quick readers on the current row; false for null, outside a row
    // and when the subclass has no quick way.
    bool FieldInteger(int AColumn, qint64& AValue) const;
    bool FieldFloat(int AColumn, double& AValue) const;
    bool FieldString(int AColumn, QString& AValue) const;

    bool FActive = false;
    int FRow = 0;
    int FRowCount = 0;
    std::vector<std::unique_ptr<TField>> FFields;
    QHash<QString, int> FFoldedNames;
    QHash<QString, int> FExactNames; // spelled as the result has them: no folding needed
    // Every name asked for and its answer (-1: no such field): rows are read
    // by the same names again and again, mostly spelled otherwise than the
    // server folded them.
    mutable QHash<QString, int> FAskedNames;
};

// Rows held in memory: a data set built by code (tests, local lists).
class TMemoryDataSet : public TDataSet
{
public:
    TMemoryDataSet() = default;
    ~TMemoryDataSet() override;
    // Starts a new result with these columns and no rows (Active, at Eof).
    void Define(const QList<QPair<QString, TFieldType>>& AColumns);
    // Appends a row (one value per column; a missing value is null). The
    // cursor stays on its row, so appending to an empty set makes the new
    // row current.
    void AppendRow(const QVariantList& AValues);

protected:
    bool GetIsNull(int ARow, int AColumn) const override;
    QVariant GetValue(int ARow, int AColumn) const override;
    void DoClose() override;

private:
    QList<QPair<QString, TFieldType>> FColumns;
    QList<QVariantList> FRows;
};

// Closes a query result on every way out of a scope.
class TCloseOnExit
{
public:
    explicit TCloseOnExit(TDataSet* ADataSet) : FDataSet(ADataSet) {}
    ~TCloseOnExit()
    {
        if (FDataSet)
            FDataSet->Close();
    }
    TCloseOnExit(const TCloseOnExit&) = delete;
    TCloseOnExit& operator=(const TCloseOnExit&) = delete;

private:
    TDataSet* FDataSet;
};
