// Opening a heavy lab patient in the lab matrix: bench_labread's heavy
// patient (5,000 results of 120 codes) with its tests in 8 groups, and
// 100,000 results of one test ("Benchlab 1") over 1,000 other persons for
// the percentile views. The matrix's AfterPersonOpen runs the own-database
// reader and the clinical-form reader (over the patient's clinical data,
// which holds no forms) until the rows are counted and visible; beside it,
// in the same run, bare libpq sends the same dbo.GetLabData call and reads
// every field of every row. The figures are the two medians and their
// ratio, and the statements one open sends (counted by an ISQL in between).
// Then, with the patient open, the lab page's figures (BenchLabFrame.h): the
// grid repainted page by page against a plain scroll area, and the
// percentile chart's ranks of "Benchlab 1" against the bare rank call.
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_labmatrix && build/bench/bench/bench_labmatrix
//
// Without arguments it starts a throwaway cluster of its own (BenchCluster.h);
// with QUENLAR_PGTEST_DIR it uses that cluster and removes its rows at the end.

#include "BenchActiveCase.h"
#include "BenchCountingSql.h"
#include "BenchLabFrame.h"
#include "BenchLabPatient.h"
#include "BenchLibpq.h"
#include "BenchRounds.h"
#include "CRF/CRF.ClinData.Dataset.h"
#include "EPR/Lab/EPR.Lab.Collect.ClinData.h"
#include "EPR/Lab/EPR.Lab.Collect.Quenlar.h"
#include "EPR/Lab/EPR.Lab.Mapper.h"
#include "EPR/Lab/EPR.Lab.Matrix.h"
#include "LIB/Service/Ovrane.Database.Dialect.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Lab.Classifier.Expressions.h"
#include "VMR/VMR.Lab.List.h"

#include <QApplication>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

namespace {
constexpr int kRounds = 15;

// What this benchmark adds to the heavy patient, removed before the
// patient's own rows.
const char* const kCleanUp[] = {
    "DELETE FROM dbo.LabGroup WHERE LabGroupName LIKE 'Benchlab %'",
    "DELETE FROM dbo.LabData WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchlab ref')",
    "DELETE FROM dbo.Person WHERE LstName = 'Benchlab ref'",
};

// 8 groups holding the 120 codes, 15 each; 1,000 other persons with 100
// results each of the first code.
const char* const kGenerate[] = {
    "INSERT INTO dbo.LabGroup (LabGroupName, SortOrder) SELECT 'Benchlab gruppe ' || g, 9000 + g "
    "FROM generate_series(1, 8) g",
    "INSERT INTO dbo.LabGroupMember (LabGroupId, LabCodeId) SELECT g.LabGroupId, c.LabCodeId "
    "FROM dbo.LabCode c JOIN dbo.LabGroup g ON g.LabGroupName = 'Benchlab gruppe ' || "
    "(1 + CAST(substring(CAST(c.LabName AS text) FROM 10) AS int) % 8) WHERE c.LabName LIKE 'Benchlab %'",
    "INSERT INTO dbo.Person (FstName, LstName, DOB) SELECT 'Ref ' || n, 'Benchlab ref', '1960-01-01' "
    "FROM generate_series(1, 1000) n",
    "INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult) "
    "SELECT p.PersonId, c.LabCodeId, timestamp '2015-01-01' + k * interval '3 days', c.LabName, "
    "round(CAST(20 + 60 * ((p.PersonId * 7919 + k * 104729) % 1000) / 1000.0 AS numeric), 1) "
    "FROM dbo.Person p CROSS JOIN generate_series(1, 100) k JOIN dbo.LabCode c ON c.LabName = 'Benchlab 1' "
    "WHERE p.LstName = 'Benchlab ref'",
    "VACUUM ANALYZE dbo.LabData",
    "VACUUM ANALYZE dbo.LabGroup",
    "VACUUM ANALYZE dbo.LabGroupMember",
};

class TBenchPatient : public IPersonId
{
public:
    int Id = 0;
    int PersonId() const override { return Id; }
};

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    const TBenchLibpq bare(AEnv, "bench_labmatrix");
    if (!bare.Connected())
        return 1;
    auto exec = [&](const char* ASql) { return bare.Exec(ASql); };
    auto value = [&](const char* ASql) { return bare.Value(ASql); };
    std::printf("bench_labmatrix: generating the heavy patient in 8 groups and 100,000 results of one test ...\n");
    for (const char* s : kCleanUp)
        exec(s);
    for (const char* s : kLabPatientCleanUp)
        exec(s);
    for (const char* s : kLabPatientGenerate)
        if (!exec(s))
            return 1;
    for (const char* s : kGenerate)
        if (!exec(s))
            return 1;
    for (const char* s : kLabPatientVacuum)
        if (!exec(s))
            return 1;
    TBenchPatient heavy;
    heavy.Id = value("SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchlab'");
    const int results = value("SELECT count(*) FROM dbo.LabData d JOIN dbo.Person p USING (PersonId) "
                              "WHERE p.LstName = 'Benchlab'");
    int status = 0;
    {
        TSimpleDatabase db(GlobalLog());
        db.SetConnectionString(BenchConnectionString(AEnv));
        db.Connect();
        TCountingSql sql(&db);
        TBenchStudy study(QStringLiteral("Benchlab"));
        study.FStudyId = value("SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchlab'");
        TScaleOne eventMap;
        TOwned<TClinData> clinData =
            MakeOwned<TClinData>(&study, &eventMap, nullptr, &sql, GlobalLog(), TCRFRowType::rtStandard);
        TOwned<TLabMapper> mapper = MakeOwned<TLabMapper>(GlobalLog());
        mapper->Load(&db);
        TOwned<TRegExLabClassifier> classifier = MakeOwned<TRegExLabClassifier>(GlobalLog());
        TLabDataContainer container;
        TOwned<TEprLabMatrix> matrix = MakeOwned<TEprLabMatrix>(&container, classifier.get(), &sql, GlobalLog());
        TQuenlarLabCollector reader(&sql, mapper.get(), GlobalLog());
        TCRFLabCollector formReader(clinData.get(), mapper.get(), GlobalLog());
        matrix->AttachReader(&reader);
        matrix->AttachReader(&formReader);
        matrix->ReloadMetadata();
        int groups = 0;
        for (int i = 0; i < matrix->Count(); ++i)
            groups += matrix->IsGroup(i, false) && matrix->GetCaption(i, false).startsWith("Benchlab gruppe") ? 1 : 0;

        int visible = 0;
        auto open = [&] {
            matrix->AfterPersonOpen(&heavy);
            visible = matrix->VisibleCount();
        };
        sql.Statements.clear();
        open();
        const auto statements = sql.Statements;
        visible = matrix->VisibleCount();
        if (container.Count() != results || groups != 8 || visible < 8 + 120) {
            std::fprintf(stderr, "bench_labmatrix: %d entries of %d results, %d groups, %d visible rows\n",
                         container.Count(), results, groups, visible);
            status = 1;
        }

        // Bare libpq sends the same statement, turned into PostgreSQL the
        // same way, and reads every field.
        QString labStatement;
        QVariant labParam;
        for (const auto& s : statements)
            if (s.Text.contains(QLatin1String("GetLabData"))) {
                labStatement = s.Text;
                labParam = s.Params.value(0);
            }
        qint64 check = 0;
        const QByteArray text = ReplaceParameterMarkers(TranslateSql(labStatement)).Text.toUtf8();
        const QByteArray param = labParam.toString().toUtf8();
        auto runBare = [&] {
            const char* params[] = {param.constData()};
            PGresult* r = PQexecParams(bare.Conn(), text.constData(), 1, nullptr, params, nullptr, nullptr, 0);
            const int rows = PQntuples(r), columns = PQnfields(r);
            for (int i = 0; i < rows; ++i)
                for (int c = 0; c < columns; ++c)
                    check += PQgetlength(r, i, c) + (PQgetisnull(r, i, c) ? 1 : 0) + *PQgetvalue(r, i, c);
            PQclear(r);
        };
        std::printf("bench_labmatrix: %d results of the heavy patient; a warm-up round, then the median of %d "
                    "rounds, the order alternating\n",
                    results, kRounds);
        const TBenchPairTimes t = RunAlternatingRounds(kRounds, open, runBare);
        const double ours = Median(t.A) / 1e6, theirs = Median(t.B) / 1e6;
        std::printf("open heavy patient          AfterPersonOpen, %d visible rows %8.1f ms   bare libpq %8.1f ms   "
                    "ratio %.2f\n",
                    visible, ours, theirs, theirs > 0 ? ours / theirs : 0.0);
        std::printf("statements per open         %d\n", int(statements.size()));
        for (const auto& s : statements)
            std::printf("    %s\n", qPrintable(s.Text));
        std::printf("(checksum %lld, entries %d)\n", static_cast<long long>(check), container.Count());

        // The lab page over the open patient, and the percentile of one of
        // the 100,000 reference results.
        const TBenchLabGridFigures grid = BenchLabGridRepaint(matrix.get(), mapper.get(), &db, GlobalLog(), 3);
        const int refCode = value("SELECT LabCodeId FROM dbo.LabCode WHERE LabName = 'Benchlab 1'");
        const int otherCode = value("SELECT LabCodeId FROM dbo.LabCode WHERE LabName = 'Benchlab 2'");
        PGresult* sample = PQexec(bare.Conn(), "SELECT NumResult FROM dbo.LabData d JOIN dbo.Person p USING "
                                               "(PersonId) WHERE p.LstName = 'Benchlab ref' LIMIT 1 OFFSET 4321");
        const double refValue = PQntuples(sample) > 0 ? QByteArray(PQgetvalue(sample, 0, 0)).toDouble() : 0;
        PQclear(sample);
        const TBenchPercentileFigures percentile =
            BenchPercentile(&db, bare.Conn(), refCode, otherCode, refValue, kRounds);
        PrintLabFrameFigures(grid, percentile);
        if (grid.Rows < 8 + 120 || percentile.Ranks == 0) {
            std::fprintf(stderr, "bench_labmatrix: the grid has %d rows, the test %d ranks\n", grid.Rows,
                         percentile.Ranks);
            status = 1;
        }
        matrix.reset();
        container.Clear();
        db.Disconnect();
    }
    for (const char* s : kCleanUp)
        exec(s);
    for (const char* s : kLabPatientCleanUp)
        exec(s);
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    // The lab page is painted offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GlobalLog()->SetEnabled(false);
    return WithBenchCluster("bench_labmatrix", RunBenchmark);
}
