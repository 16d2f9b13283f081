#pragma once
// A thin RAII layer over libpq: the connection, its results, the server's
// notices, parameter values as text and the result set of a query.
//
// Statements always go through PQexecParams, so values never enter a
// statement's text; parameters are sent untyped and the server infers their
// types from the statement (procedures are not overloaded).

#include "LIB/Service/Ovrane.Database.DataSet.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

// One message of the server: an error or a notice.
struct TPgMessage
{
    QString Severity; // ERROR, FATAL, WARNING, NOTICE, ...
    QString SqlState;
    QString Message;
    QString Detail;
    QString Hint;
};

class TPgResult
{
public:
    TPgResult() = default;
    explicit TPgResult(pg_result* AResult);
    ~TPgResult();
    TPgResult(TPgResult&& AOther) noexcept;
    TPgResult& operator=(TPgResult&& AOther) noexcept;
    TPgResult(const TPgResult&) = delete;
    TPgResult& operator=(const TPgResult&) = delete;

    pg_result* Handle() const { return FResult; }
    bool IsNull() const { return FResult == nullptr; }
    // A command or a query that completed.
    bool Succeeded() const;
    bool HasRows() const;
    TPgMessage Error() const;
    int RowCount() const;
    int ColumnCount() const;
    QString ColumnName(int AColumn) const;
    unsigned ColumnType(int AColumn) const;
    bool IsNullAt(int ARow, int AColumn) const;
    const char* RawValue(int ARow, int AColumn) const;
    int RawLength(int ARow, int AColumn) const;
    void Clear();

private:
    pg_result* FResult = nullptr;
};

// Connection parameters in libpq's keyword form.
using TPgConnectParams = QList<QPair<QByteArray, QByteArray>>;

class TPgConnection
{
public:
    using TNoticeHandler = std::function<void(const TPgMessage&)>;

    TPgConnection();
    ~TPgConnection();
    TPgConnection(const TPgConnection&) = delete;
    TPgConnection& operator=(const TPgConnection&) = delete;

    // Opens a new connection (closing an open one first); EDatabaseError
    // with the server's or libpq's message when it fails, and nothing stays
    // open.
    void Open(const TPgConnectParams& AParams);
    void Close();
    bool IsOpen() const;
    pg_conn* Handle() const { return FConn; }

    // Runs one statement with text parameters (a null QByteArray is NULL).
    // The answer may be a failed result; a lost connection gives one too.
    TPgResult Exec(const QString& ASql, const QList<QByteArray>& AParams);
    // Receives the notices and warnings the server sends while a statement runs.
    void SetNoticeHandler(TNoticeHandler AHandler) { FNoticeHandler = std::move(AHandler); }
    // The SCRAM-SHA-256 verifier of a password (EDatabaseError on failure).
    QString EncryptPassword(const QString& AUserName, const QString& APassword);
    // libpq's last message on this connection.
    QString LastError() const;

private:
    static void NoticeReceiver(void* AArg, const pg_result* AResult);

    pg_conn* FConn = nullptr;
    TNoticeHandler FNoticeHandler;
};

// The text form of a parameter value as the server reads it; a null
// QByteArray for Null and Unassigned. A list (QVariantList, QStringList) is
// an array, for "= ANY(:Ids)"; its elements are quoted, never pasted into
// the statement. EConvertError for a value that has no faithful text form (a
// text with a NUL character, an unsupported type, an array of arrays).
QByteArray PgParamText(const QVariant& AValue);

// libpq's version, such as "15.18".
QString PgLibraryVersion();

// The result set of a query over a libpq result. Values are converted from
// the server's text form when read; column names are looked up without
// regard to case.
class TPgDataSet : public TDataSet
{
public:
    TPgDataSet() = default;
    ~TPgDataSet() override;
    // Takes the result over and positions on its first row.
    void Open(TPgResult&& AResult);

protected:
    bool GetIsNull(int ARow, int AColumn) const override;
    QVariant GetValue(int ARow, int AColumn) const override;
    bool TryGetDateTime(int ARow, int AColumn, TDateTime& AValue) const override;
    bool TryGetInteger(int ARow, int AColumn, qint64& AValue) const override;
    bool TryGetFloat(int ARow, int AColumn, double& AValue) const override;
    bool TryGetString(int ARow, int AColumn, QString& AValue) const override;
    void DoClose() override;

private:
    // The last date and time text read in a column and its value: rows of
    // one event, form or day repeat the same text.
    struct TLastDateTime
    {
        char Text[32] = {};
        int Length = -1;
        bool Valid = false;
        TDateTime Value;
    };

    // The texts met in a column, each decoded once: names, codes and
    // statuses repeat from row to row and then share one string. The keys
    // point into the result. A column whose texts seldom repeat stops
    // being looked up.
    struct TColumnTexts
    {
        QHash<QByteArrayView, QString> Seen;
        int Lookups = 0;
        int Hits = 0;
        bool Off = false;
    };

    TPgResult FResult;
    std::vector<TFieldType> FTypes;
    std::vector<unsigned> FOids;
    mutable std::vector<TLastDateTime> FLastDateTimes;
    mutable std::vector<TColumnTexts> FTexts;
};
