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

const char* const kCleanUp[] = {
    "UPDATE dbo.UserList SET CenterId = NULL, ProfId = NULL WHERE UserName = CAST(session_user AS text)",
    "DELETE FROM dbo.LabData WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchlab')",
    "DELETE FROM dbo.LabCode WHERE LabName LIKE 'Benchlab %'",
    "DELETE FROM dbo.LabClass WHERE LabClassId BETWEEN 9001 AND 9040",
    "DELETE FROM dbo.Profession WHERE ProfName = 'Benchlab'",
    "DELETE FROM dbo.CaseActivity WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchlab')",
    "DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchlab')",
    "DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchlab')",
    "DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchlab')",
    "DELETE FROM dbo.Study WHERE StudName = 'Benchlab'",
    "DELETE FROM dbo.StudyCenter WHERE CenterName = 'Benchlab'",
    "DELETE FROM dbo.RelationType WHERE RelName = 'Benchlab'",
    "DELETE FROM dbo.Person WHERE LstName = 'Benchlab'",
};

// The heavy patient in a group of the bench user's work place with a
// relation to the user; 40 classes, 120 codes (three to a class), and
// 5,000 results, one every 17.5 hours from 2015 on.
const char* const kGenerate[] = {
    "INSERT INTO dbo.Study (StudName) VALUES ('Benchlab')",
    "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Benchlab')",
    "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, c.CenterId, 'Benchlab 1' "
    "FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName = 'Benchlab' AND c.CenterName = 'Benchlab'",
    "INSERT INTO dbo.RelationType (RelName) VALUES ('Benchlab')",
    "INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES ('Tung', 'Benchlab', '1950-05-06')",
    "INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT s.StudyId, p.PersonId, g.GroupId "
    "FROM dbo.Study s JOIN dbo.StudyGroup g ON g.StudyId = s.StudyId, dbo.Person p "
    "WHERE s.StudName = 'Benchlab' AND p.LstName = 'Benchlab'",
    "INSERT INTO dbo.Profession (ProfName) VALUES ('Benchlab')",
    "UPDATE dbo.UserList SET CenterId = (SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = "
    "'Benchlab'), ProfId = (SELECT ProfId FROM dbo.Profession WHERE ProfName = 'Benchlab') "
    "WHERE UserName = CAST(session_user AS text)",
    "INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId) SELECT p.PersonId, u.UserId, r.RelId "
    "FROM dbo.Person p, dbo.UserList u, dbo.RelationType r WHERE p.LstName = 'Benchlab' "
    "AND u.UserName = CAST(session_user AS text) AND r.RelName = 'Benchlab'",
    "INSERT INTO dbo.LabClass (LabClassId, FriendlyName, IncludeRegEx, VarName, UnitStr, MinValid, MaxValid) "
    "SELECT 9000 + c, 'Benchklasse ' || c, 'BENCHLAB ' || c, 'BENCHLAB_' || c, 'mmol/L', 0, 1000 "
    "FROM generate_series(1, 40) c",
    "INSERT INTO dbo.LabCode (LabName, LabClassId) SELECT 'Benchlab ' || t, 9001 + t % 40 "
    "FROM generate_series(1, 120) t",
    "INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult, TxtResult, DevResult, UnitStr, "
    "RefInterval, ArithmeticComp, Comment) "
    "SELECT p.PersonId, c.LabCodeId, timestamp '2015-01-05 08:00' + n * interval '17 hours 30 minutes', "
    "c.LabName, CASE WHEN n % 10 = 7 THEN NULL ELSE round(CAST(3 + (n * 37 % 500) / 10.0 AS numeric), 1) END, "
    "CASE WHEN n % 10 = 7 THEN CASE WHEN n % 20 = 7 THEN 'neg' ELSE 'pos' END ELSE '' END, "
    "CASE WHEN n % 10 = 3 THEN 1 WHEN n % 20 = 17 THEN 3 ELSE 0 END, 'mmol/L', '3,0 - 8,0', "
    "CASE WHEN n % 50 = 1 THEN 'LT' ELSE '' END, CASE WHEN n % 100 = 5 THEN 'Hemolytisk prøve.' ELSE '' END "
    "FROM dbo.Person p, generate_series(0, 4999) n JOIN dbo.LabCode c ON c.LabName = CAST('Benchlab ' || "
    "(1 + n % 120) AS public.citext) WHERE p.LstName = 'Benchlab'",
};

const char* const kVacuum[] = {
    "VACUUM ANALYZE dbo.LabData",
    "VACUUM ANALYZE dbo.LabCode",
    "VACUUM ANALYZE dbo.Person",
    "VACUUM ANALYZE dbo.StudCase",
    "VACUUM ANALYZE dbo.ClinRelation",
};

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    const TBenchLibpq bare(AEnv, "bench_labread");
    if (!bare.Connected())
        return 1;
    auto exec = [&](const char* ASql) { return bare.Exec(ASql); };
    auto value = [&](const char* ASql) { return bare.Value(ASql); };
    std::printf("bench_labread: generating %d lab results of 120 codes ...\n", kResults);
    for (const char* s : kCleanUp)
        exec(s);
    for (const char* s : kGenerate)
        if (!exec(s))
            return 1;
    for (const char* s : kVacuum)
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
    for (const char* s : kCleanUp)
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
