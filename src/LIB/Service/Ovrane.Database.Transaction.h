#pragma once
// TDatabaseTransaction: one transaction on the connection for the lifetime
// of a scope. It begins when made and is rolled back when the scope ends
// without Commit, whichever way it ends.
//
//   TDatabaseTransaction transaction(sql, log, QStringLiteral("TFoo.Save"));
//   sql->ExecuteCommand(...);     // an exception leaves: rolled back
//   transaction.Commit();
//
// A read-only transaction is never committed: whatever its statements
// called, nothing they wrote stays.

#include <QString>

class ILog;
class ISQL;

class TDatabaseTransaction
{
public:
    enum class TAccess
    {
        taReadWrite,
        taReadOnly
    };

    // "BEGIN TRANSACTION" (READ ONLY for taReadOnly). AOwner names the
    // operation in the log line of a failed rollback.
    TDatabaseTransaction(ISQL* ASQL, ILog* ALog, const QString& AOwner,
                         TAccess AAccess = TAccess::taReadWrite);
    // Rolls back unless committed; a failing rollback is logged as a silent
    // error "<owner>: ROLLBACK: <message>", never raised.
    ~TDatabaseTransaction();
    TDatabaseTransaction(const TDatabaseTransaction&) = delete;
    TDatabaseTransaction& operator=(const TDatabaseTransaction&) = delete;

    // "COMMIT"; EInvalidOperation for a read-only transaction or a second
    // call. A transaction that a failed statement aborted raises the
    // server's error here instead of being rolled back silently; it still
    // counts as open, so the scope's end rolls it back.
    void Commit();
    bool Committed() const { return FCommitted; }

private:
    ISQL* FSQL;
    ILog* FLog;
    QString FOwner;
    TAccess FAccess;
    bool FCommitted = false;
};
