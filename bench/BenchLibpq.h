#pragma once
// The bare libpq connection of a database benchmark: the side the
// program's own reads are measured against, which also runs the set-up
// statements that make and remove the benchmark's data.

#include "BenchCluster.h"

#include <QByteArray>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

class TBenchLibpq
{
public:
    // Connects to the cluster; AName prefixes the messages on stderr.
    TBenchLibpq(const QMap<QString, QString>& AEnv, const char* AName)
        : FConn(PQconnectdb(BenchLibpqConnInfo(AEnv).constData()), &PQfinish), FName(AName)
    {
        if (!Connected())
            std::fprintf(stderr, "%s: %s\n", FName, PQerrorMessage(FConn.get()));
    }

    bool Connected() const { return PQstatus(FConn.get()) == CONNECTION_OK; }
    PGconn* Conn() const { return FConn.get(); }

    // Runs a statement; false (its error on stderr) when it failed.
    bool Exec(const char* ASql) const
    {
        PGresult* r = PQexec(FConn.get(), ASql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok)
            std::fprintf(stderr, "%s: %s\n%s", FName, ASql, PQresultErrorMessage(r));
        PQclear(r);
        return ok;
    }
    // Runs the statements in order; false at the first that failed.
    template <typename TList> bool ExecAll(const TList& AStatements) const
    {
        for (const char* s : AStatements)
            if (!Exec(s))
                return false;
        return true;
    }
    // The first column of the first row as an integer; 0 without a row.
    int Value(const char* ASql) const
    {
        PGresult* r = PQexec(FConn.get(), ASql);
        const int result = PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)).toInt() : 0;
        PQclear(r);
        return result;
    }

private:
    std::unique_ptr<PGconn, decltype(&PQfinish)> FConn;
    const char* FName;
};
