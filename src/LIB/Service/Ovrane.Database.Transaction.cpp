#include "LIB/Service/Ovrane.Database.Transaction.h"

#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

TDatabaseTransaction::TDatabaseTransaction(ISQL* ASQL, ILog* ALog, const QString& AOwner, TAccess AAccess)
    : FSQL(ASQL), FLog(ALog ? ALog : GlobalLog()), FOwner(AOwner), FAccess(AAccess)
{
    FSQL->ExecuteCommand(FAccess == TAccess::taReadOnly ? QStringLiteral("BEGIN TRANSACTION READ ONLY")
                                                        : QStringLiteral("BEGIN TRANSACTION"));
}

TDatabaseTransaction::~TDatabaseTransaction()
{
    if (FCommitted)
        return;
    try {
        FSQL->ExecuteCommand(QStringLiteral("ROLLBACK"));
    } catch (const std::exception& E) {
        FLog->SilentErrorFmt(QStringLiteral("%s: ROLLBACK: %s"), {FOwner, ExceptionMessage(E)});
    }
}

void TDatabaseTransaction::Commit()
{
    if (FAccess == TAccess::taReadOnly)
        throw EInvalidOperation(FOwner + QStringLiteral(": a read-only transaction is never committed"));
    if (FCommitted)
        throw EInvalidOperation(FOwner + QStringLiteral(": the transaction was committed already"));
    // The server answers COMMIT of a transaction that an earlier statement
    // aborted with a silent rollback; a statement run first raises instead,
    // so such a transaction is never reported as committed.
    FSQL->ExecuteCommand(QStringLiteral("SELECT 1"));
    FSQL->ExecuteCommand(QStringLiteral("COMMIT"));
    FCommitted = true;
}
