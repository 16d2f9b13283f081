#pragma once
// Bare libpq sending the statements the program sent (as TCountingSql kept
// them), turned into PostgreSQL the way the program's connection turns
// them, reading every field of every row: the side a benchmark measures the
// program's reads against.

#include "BenchCountingSql.h"
#include "LIB/Service/Ovrane.Database.Dialect.h"

#include <QByteArray>
#include <QList>
#include <QVariantList>
#include <libpq-fe.h>
#include <vector>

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

