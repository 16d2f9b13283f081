// Database layer benchmark: 10,000 small procedure calls and a 100,000-row
// forward-only read through TSimpleDatabase, next to the same work done with
// bare libpq in the same run. Both sides first run once uncounted, then five
// rounds alternate which side goes first (BenchRounds.h); the figure is the
// ratio of the two medians.
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_database && build/bench/bench/bench_database
//
// Without arguments it starts a throwaway PostgreSQL cluster of its own with
// scripts/pgtest.sh (in a temporary folder) and removes it afterwards. To use
// a running cluster instead, point QUENLAR_PGTEST_DIR at a folder that
// scripts/pgtest.sh started (it reads pgtest.env there). The benchmark adds
// and drops one function, dbo.BenchEcho.

#include "BenchCluster.h"
#include "BenchRounds.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QCoreApplication>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

namespace {
constexpr int kCalls = 10000;
constexpr int kRows = 100000;
constexpr int kRounds = 5;

const char* const kRowQuery = "SELECT g AS \"Id\", 'Navn nummer ' || g AS \"Name\", "
                              "CAST(localtimestamp AS timestamp(3)) AS \"Stamp\", g * 0.5 AS \"Value\" "
                              "FROM generate_series(1, %1) g";

double PerSecond(int ACount, double ANanoseconds)
{
    return ANanoseconds > 0 ? ACount * 1e9 / ANanoseconds : 0;
}

void Report(const char* AWhat, const char* AUnit, double AOurs, double ABare)
{
    std::printf("%-28s TSimpleDatabase %12.0f %s   bare libpq %12.0f %s   ratio %.2f\n", AWhat, AOurs, AUnit,
                ABare, AUnit, ABare > 0 ? AOurs / ABare : 0.0);
}

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    std::unique_ptr<PGconn, decltype(&PQfinish)> bare(PQconnectdb(BenchLibpqConnInfo(AEnv).constData()),
                                                      &PQfinish);
    if (PQstatus(bare.get()) != CONNECTION_OK) {
        std::fprintf(stderr, "bench_database: %s\n", PQerrorMessage(bare.get()));
        return 1;
    }
    auto exec = [&](const char* ASql) { PQclear(PQexec(bare.get(), ASql)); };
    exec("CREATE OR REPLACE FUNCTION dbo.BenchEcho(p_id int, p_name text) "
         "RETURNS TABLE (\"Id\" int, \"Name\" text) LANGUAGE sql AS $$ SELECT p_id, p_name $$");

    TSimpleDatabase db(GlobalLog());
    db.SetConnectionString(BenchConnectionString(AEnv));
    db.Connect();

    std::printf("bench_database: %d procedure calls, a read of %d rows (4 columns); "
                "a warm-up round, then the median of %d rounds, the order alternating\n",
                kCalls, kRows, kRounds);

    // Small procedure calls: two parameters in, one row of two columns out.
    qint64 sum = 0;
    const TBenchPairTimes calls = RunAlternatingRounds(
        kRounds,
        [&] {
            for (int i = 0; i < kCalls; ++i) {
                TDataSet* ds = db.FastQuery(QStringLiteral("EXEC dbo.BenchEcho :Id, :Name"),
                                            {i, QStringLiteral("Kari")});
                sum += ds->FieldByName(QStringLiteral("Id")).AsInteger();
                ds->Close();
            }
        },
        [&] {
            for (int i = 0; i < kCalls; ++i) {
                const QByteArray id = QByteArray::number(i);
                const char* values[] = {id.constData(), "Kari"};
                PGresult* r = PQexecParams(bare.get(), "SELECT * FROM dbo.BenchEcho($1, $2)", 2, nullptr,
                                           values, nullptr, nullptr, 0);
                sum -= QByteArray(PQgetvalue(r, 0, PQfnumber(r, "\"Id\""))).toInt();
                PQclear(r);
            }
        });

    // A forward-only read, every column of every row by name.
    const QString rowQuery = QString::fromLatin1(kRowQuery).arg(kRows);
    double total = 0;
    const TBenchPairTimes rows = RunAlternatingRounds(
        kRounds,
        [&] {
            TDataSet* ds = db.FastQuery(rowQuery);
            while (!ds->Eof()) {
                total += ds->FieldByName(QStringLiteral("Id")).AsInteger();
                total += ds->FieldByName(QStringLiteral("Name")).AsString().size();
                total += ds->FieldByName(QStringLiteral("Stamp")).AsDateTime().Value;
                total += ds->FieldByName(QStringLiteral("Value")).AsFloat();
                ds->Next();
            }
            ds->Close();
        },
        [&] {
            PGresult* r = PQexecParams(bare.get(), rowQuery.toUtf8().constData(), 0, nullptr, nullptr,
                                       nullptr, nullptr, 0);
            const int count = PQntuples(r);
            for (int i = 0; i < count; ++i) {
                total -= std::atoi(PQgetvalue(r, i, PQfnumber(r, "\"Id\"")));
                total -= QString::fromUtf8(PQgetvalue(r, i, PQfnumber(r, "\"Name\""))).size();
                int y = 0, mo = 0, d = 0, h = 0, mi = 0;
                double sec = 0;
                std::sscanf(PQgetvalue(r, i, PQfnumber(r, "\"Stamp\"")), "%d-%d-%d %d:%d:%lf", &y, &mo, &d,
                            &h, &mi, &sec);
                total -= y + mo + d + h + mi + sec > 0;
                total -= std::atof(PQgetvalue(r, i, PQfnumber(r, "\"Value\"")));
            }
            PQclear(r);
        });

    Report("procedure calls", "calls/s", PerSecond(kCalls, Median(calls.A)),
           PerSecond(kCalls, Median(calls.B)));
    Report("forward-only read", "rows/s ", PerSecond(kRows, Median(rows.A)),
           PerSecond(kRows, Median(rows.B)));
    std::printf("(checksums %lld %.0f)\n", static_cast<long long>(sum), total);

    db.Disconnect();
    exec("DROP FUNCTION IF EXISTS dbo.BenchEcho");
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GlobalLog()->SetEnabled(false);
    return WithBenchCluster("bench_database", RunBenchmark);
}
