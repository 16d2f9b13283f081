#pragma once
// The two sides of a database benchmark's comparison: an ISQL that counts
// the statements the program sends and keeps their texts and parameters,
// and bare libpq sending the same statements, turned into PostgreSQL the
// way the program's connection turns them, reading every field of every
// row.

#include "LIB/Service/Ovrane.Database.Dialect.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QByteArray>
#include <QList>
#include <QVariantList>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

// Counts the statements and keeps their texts and parameters.
class TCountingSql : public ISQL
{
public:
    explicit TCountingSql(ISQL* AInner) : FInner(AInner) {}
    struct TStatement
    {
        QString Text;
        QVariantList Params;
    };
    QList<TStatement> Statements;

    QString GetConnectionString() const override { return FInner->GetConnectionString(); }
    bool GetConnected() const override { return FInner->GetConnected(); }
    void Connect() override { FInner->Connect(); }
    void Disconnect() override { FInner->Disconnect(); }
    int ExecuteCommand(const QString& ASQL) override { return ExecuteCommand(ASQL, {}); }
    int ExecuteCommand(const QString& ASQL, const QVariantList& AParams) override
    {
        Statements.append({ASQL, AParams});
        return FInner->ExecuteCommand(ASQL, AParams);
    }
    TDataSet* FastQuery(const QString& ASQL) override { return FastQuery(ASQL, {}); }
    TDataSet* FastQuery(const QString& ASQL, const QVariantList& AParams) override
    {
        Statements.append({ASQL, AParams});
        return FInner->FastQuery(ASQL, AParams);
    }

private:
    ISQL* FInner;
};

// Statements of the program sent through bare libpq.
class TBareStatements
{
public:
    TBareStatements() = default;
    explicit TBareStatements(const QList<TCountingSql::TStatement>& AStatements)
    {
        for (const auto& s : AStatements)
            Add(s.Text, s.Params);
    }

    void Add(const QString& AText, const QVariantList& AParams)
    {
        TBare b;
        b.Text = ReplaceParameterMarkers(TranslateSql(AText)).Text.toUtf8();
        for (const QVariant& p : AParams)
            b.Params.append(p.toString().toUtf8());
        FStatements.append(b);
    }

    // Runs every statement, reads every field; the rows read. AStatement
    // picks one statement (-1: all).
    int Run(PGconn* AConnection, int AStatement = -1)
    {
        int rows = 0;
        for (int i = 0; i < FStatements.size(); ++i) {
            if (AStatement >= 0 && i != AStatement)
                continue;
            const TBare& b = FStatements[i];
            std::vector<const char*> params;
            for (const QByteArray& p : b.Params)
                params.push_back(p.constData());
            PGresult* r = PQexecParams(AConnection, b.Text.constData(), int(params.size()), nullptr,
                                       params.data(), nullptr, nullptr, 0);
            const int n = PQntuples(r), columns = PQnfields(r);
            for (int row = 0; row < n; ++row)
                for (int c = 0; c < columns; ++c)
                    Check += PQgetlength(r, row, c) + (PQgetisnull(r, row, c) ? 1 : 0) + *PQgetvalue(r, row, c);
            rows += n;
            PQclear(r);
        }
        return rows;
    }

    int Count() const { return int(FStatements.size()); }
    // A sum over every field read, so that no read is optimised away.
    qint64 Check = 0;

private:
    struct TBare
    {
        QByteArray Text;
        QList<QByteArray> Params;
    };
    QList<TBare> FStatements;
};

// A bare libpq connection of a benchmark for making and removing its data:
// statements run as they are, failures told on stderr under the bench's
// name.
class TBenchConnection
{
public:
    TBenchConnection(const QByteArray& AConnInfo, const char* AName)
        : FConnection(PQconnectdb(AConnInfo.constData())), FName(AName)
    {
    }
    ~TBenchConnection() { PQfinish(FConnection); }
    TBenchConnection(const TBenchConnection&) = delete;
    TBenchConnection& operator=(const TBenchConnection&) = delete;

    PGconn* get() const { return FConnection; }
    // False, after telling why, when the connection failed.
    bool Ok() const
    {
        if (PQstatus(FConnection) == CONNECTION_OK)
            return true;
        std::fprintf(stderr, "%s: %s\n", FName, PQerrorMessage(FConnection));
        return false;
    }
    // Runs one statement; false, after telling why, when it failed.
    bool Exec(const char* ASql) const
    {
        PGresult* r = PQexec(FConnection, ASql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok)
            std::fprintf(stderr, "%s: %s\n%s", FName, ASql, PQresultErrorMessage(r));
        PQclear(r);
        return ok;
    }
    // The first column of the first row as an integer; 0 for none.
    int Value(const char* ASql) const
    {
        PGresult* r = PQexec(FConnection, ASql);
        const int result = PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)).toInt() : 0;
        PQclear(r);
        return result;
    }

private:
    PGconn* FConnection;
    const char* FName;
};
