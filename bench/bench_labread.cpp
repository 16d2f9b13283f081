// Reading a heavy patient's lab results: 5,000 results over ten years of
// 120 lab codes (a tenth deviating, a tenth text results), read by the
// own-database reader (TQuenlarLabCollector::ReadLabs) into a lab data
// container, every entry classed through the lab mapper, as the lab matrix
// will read them. The container is emptied before each read, outside the
// timed part. Beside it, in the same run, bare libpq sends the same
// dbo.GetLabData call with the same parameter and reads every field of
// every row. The tables are vacuumed and analysed after the data is made.
// The figures are the two medians and their ratio, and the number of
// statements one read sends (counted by an ISQL in between).
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_labread && build/bench/bench/bench_labread
//
// Without arguments it starts a throwaway cluster of its own (BenchCluster.h);
// with QUENLAR_PGTEST_DIR it uses that cluster and adds the study
// "Benchlab" there, removing it again at the end.

#include "BenchLibpq.h"
#include "BenchCountingSql.h"
#include "BenchLabPatient.h"
#include "BenchRounds.h"
#include "EPR/Lab/EPR.Lab.Collect.Quenlar.h"
#include "EPR/Lab/EPR.Lab.Mapper.h"
#include "LIB/Service/Ovrane.Database.Dialect.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Lab.Entries.h"
#include "VMR/VMR.Lab.List.h"

#include <QCoreApplication>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

namespace {
constexpr int kRounds = 15;
constexpr int kResults = 5000;

// The lab matrix's part of a read: the container keeps each entry.
class TContainerDestination : public IEPRLabDestination
{
public:
    TLabDataContainer Container;
    void AddLabData(std::unique_ptr<TVmrLabDataFragment>& ALabEntry) override { Container.Add(ALabEntry); }
};

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    const TBenchLibpq bare(AEnv, "bench_labread");
    if (!bare.Connected())
        return 1;
    auto exec = [&](const char* ASql) { return bare.Exec(ASql); };
    auto value = [&](const char* ASql) { return bare.Value(ASql); };
    std::printf("bench_labread: generating %d lab results of 120 codes ...\n", kResults);
    for (const char* s : kLabPatientCleanUp)
        exec(s);
    for (const char* s : kLabPatientGenerate)
        if (!exec(s))
            return 1;
    for (const char* s : kLabPatientVacuum)
        if (!exec(s))
            return 1;
    const int heavy = value("SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchlab'");
    const int results = value("SELECT count(*) FROM dbo.LabData d JOIN dbo.Person p USING (PersonId) "
                              "WHERE p.LstName = 'Benchlab'");
    int status = 0;
    {
        TSimpleDatabase db(GlobalLog());
        db.SetConnectionString(BenchConnectionString(AEnv));
        db.Connect();
        TCountingSql sql(&db);
        TOwned<TLabMapper> mapper = MakeOwned<TLabMapper>(GlobalLog());
        mapper->Load(&db);
        TQuenlarLabCollector reader(&sql, mapper.get(), GlobalLog());
        TContainerDestination destination;
        auto read = [&] {
            if (!reader.ReadLabs(heavy, &destination))
                std::fprintf(stderr, "bench_labread: the read failed\n");
        };

        sql.Statements.clear();
        read();
        const auto statements = sql.Statements;
        int classed = 0;
        destination.Container.Traverse([&](TVmrLabDataFragment* AEntry) {
            if (AEntry->GetLabClass() && AEntry->GetLabClass()->GetLabClassId() > 9000)
                ++classed;
        });
        if (destination.Container.Count() != results || results != kResults || classed != kResults) {
            std::fprintf(stderr, "bench_labread: the read gave %d entries (%d classed) of %d results\n",
                         destination.Container.Count(), classed, results);
            status = 1;
        }

        // Bare libpq sends the same statement, turned into PostgreSQL the
        // same way, and reads every field.
        qint64 check = 0;
        const QByteArray text = ReplaceParameterMarkers(TranslateSql(statements.first().Text)).Text.toUtf8();
        const QByteArray param = statements.first().Params.value(0).toString().toUtf8();
        int bareRows = 0;
        auto runBare = [&] {
            const char* params[] = {param.constData()};
            PGresult* r = PQexecParams(bare.Conn(), text.constData(), 1, nullptr, params, nullptr, nullptr, 0);
            const int rows = PQntuples(r), columns = PQnfields(r);
            for (int i = 0; i < rows; ++i)
                for (int c = 0; c < columns; ++c)
                    check += PQgetlength(r, i, c) + (PQgetisnull(r, i, c) ? 1 : 0) + *PQgetvalue(r, i, c);
            bareRows = rows;
            PQclear(r);
        };
        std::printf("bench_labread: %d results of the heavy patient; a warm-up round, then the median of %d "
                    "rounds, the order alternating\n",
                    results, kRounds);
        const TBenchPairTimes t =
            RunAlternatingRounds(kRounds, read, runBare, [&] { destination.Container.Clear(); });
        const double ours = Median(t.A) / 1e6, theirs = Median(t.B) / 1e6;
        std::printf("read heavy patient          reader + mapper + container %8.1f ms   bare libpq %8.1f ms   "
                    "ratio %.2f\n",
                    ours, theirs, theirs > 0 ? ours / theirs : 0.0);
        std::printf("statements per read         %d\n", int(statements.size()));
        for (const auto& s : statements)
            std::printf("    %s\n", qPrintable(s.Text));
        std::printf("(bare rows %d, checksum %lld, entries %d)\n", bareRows, static_cast<long long>(check),
                    destination.Container.Count());
        destination.Container.Clear();
        mapper.reset();
        db.Disconnect();
    }
    for (const char* s : kLabPatientCleanUp)
        exec(s);
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GlobalLog()->SetEnabled(false);
    return WithBenchCluster("bench_labread", RunBenchmark);
}
