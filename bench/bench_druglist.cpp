// The drug list of a heavy patient and the drug register search.
//
// Open: a heavy patient with 100 current treatments and 1,000 changes of
// dosing behind them (1,100 rows, each change stopped with "Endret
// doseringsregime."), 300 pauses with restarts; a light one with 5
// treatments and 2 pauses. The patient is opened as the main window opens
// one, until the treatment, pause and stop lists are filled. Beside it, in
// the same run, bare libpq sends the same statements with the same
// parameters and reads every field of every row; the rounds alternate
// (BenchRounds.h). Figures: the two medians, their ratio and the number of
// statements an open sends for the heavy and for the light patient.
//
// Search: a generated register of 50,000 packs (25,000 drugs of 3,888
// names in five forms and two strengths, two packs each); PopulateDrugList
// for a fixed list of texts (name prefixes of 3 to 8 letters, ATC prefixes,
// a part inside a name, a name with a strength), each text a number of
// rounds alternating with the bare call. Figures: the median and the worst
// text's median of the program's search, the rows against the bare call's,
// and the growth of the median when the register holds 200,000 packs. The
// 150,000 packs added for that are drugs whose names and codes none of the
// texts finds, so every text finds the same rows in both registers and only
// the register grows.
//
// The last two lines:
//   open ratio <r> statements <heavy> light <light>
//   search median <ms> ms worst <ms> ms growth <g>
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_druglist && build/bench/bench/bench_druglist
//
// Without arguments it starts a throwaway cluster of its own (BenchCluster.h);
// with QUENLAR_PGTEST_DIR it uses that cluster, adds the study "Benchdrug"
// and the register rows there, and removes them again at the end.

#include "BenchActiveCase.h"
#include "BenchCluster.h"
#include "BenchRounds.h"
#include "BenchBareStatements.h"
#include "BenchCountingSql.h"
#include "BenchDrugPatients.h"
#include "BenchDrugRegister.h"
#include "BenchLibpq.h"
#include "EPR/Drug/EPR.Drug.DrugFinder.h"
#include "EPR/Drug/EPR.Drug.Pause.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Container.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

namespace {
constexpr int kOpenRounds = 15;
constexpr int kSearchRounds = 21;

// 75,000 drugs more (150,000 packs) that none of the texts finds: names of
// the letters q, u, w, x, y, z and o only, codes beginning with Z.
const char* const kGrowRegister[] = {
    "INSERT INTO fest.Drug (ATC, DrugName, DrugForm, Strength, StrengthUnit, SubstanceName, "
    "DrugNameFormStrength, DoseUnit) "
    "SELECT 'Z' || lpad(CAST(1 + n % 99 AS text), 2, '0') || 'QQ' || lpad(CAST(n % 97 AS text), 2, '0'), name, "
    "'tablett', 1 + r, 'mg', 'Quoxsubstans', name || ' tab ' || (1 + r) || ' mg (bench)', 'tablett' "
    "FROM (SELECT i AS n, i % 1000 AS k, i / 1000 AS r FROM generate_series(0, 74999) i) g, "
    "LATERAL (SELECT initcap((ARRAY['quo','wyx','zox','yuq','xow','zuy','qyw','wox','yzo','xuq'])[1 + k % 10] "
    "|| (ARRAY['quo','wyx','zox','yuq','xow','zuy','qyw','wox','yzo','xuq'])[1 + (k / 10) % 10] "
    "|| (ARRAY['zyq','wux','oxy','quz','yow','xoz','uwy','qoz','wyz','zoq'])[1 + k / 100]) AS name) x",
};

const char* const kVacuum[] = {
    "VACUUM ANALYZE dbo.DrugTreatment", "VACUUM ANALYZE dbo.DrugPause", "VACUUM ANALYZE dbo.Person",
    "VACUUM ANALYZE dbo.StudCase",      "VACUUM ANALYZE dbo.ClinRelation", "VACUUM ANALYZE fest.Drug",
    "VACUUM ANALYZE fest.Pack",
};

// The program's search: the finder's PopulateDrugList, as the search frame
// calls it.
int ProgramSearch(IDrugFinder* AFinder, const QString& AText, double AStrength)
{
    TDrugObjectList hits;
    return AFinder->PopulateDrugList(AText, hits, AStrength, 0);
}

struct TSearchFigures
{
    double Median = 0; // ms, over every text's median
    double Worst = 0;  // ms, the slowest text's median
    double BareMedian = 0;
    bool RowsEqual = true;
    int Rows = 0;
};

TSearchFigures RunSearch(IDrugFinder* AFinder, PGconn* ABare, const char* ACaption)
{
    TSearchFigures f;
    std::vector<qint64> ours, theirs;
    for (const TSearchText& t : kTexts) {
        const QString text = QString::fromUtf8(t.Text);
        int programRows = 0, bareRows = 0;
        TBareStatements bare;
        bare.Add(QStringLiteral("EXEC FEST.GetMatchingDrugs :AName,:AStrength"), {text, t.Strength});
        const TBenchPairTimes times = RunAlternatingRounds(
            kSearchRounds, [&] { programRows = ProgramSearch(AFinder, text, t.Strength); },
            [&] { bareRows = bare.Run(ABare); });
        const double median = Median(times.A) / 1e6;
        std::printf("    %-10s %4g  %6.2f ms  bare %6.2f ms  rows %d / %d\n", t.Text, t.Strength, median,
                    Median(times.B) / 1e6, programRows, bareRows);
        f.RowsEqual = f.RowsEqual && programRows == bareRows;
        f.Rows += programRows;
        f.Worst = std::max(f.Worst, median);
        ours.push_back(qint64(Median(times.A)));
        theirs.push_back(qint64(Median(times.B)));
    }
    f.Median = Median(ours) / 1e6;
    f.BareMedian = Median(theirs) / 1e6;
    std::printf("%s: median %.2f ms, worst %.2f ms, bare median %.2f ms, %d rows, rows %s the bare call's\n",
                ACaption, f.Median, f.Worst, f.BareMedian, f.Rows, f.RowsEqual ? "equal to" : "NOT equal to");
    return f;
}

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    const TBenchLibpq bare(AEnv, "bench_druglist");
    if (!bare.Connected())
        return 1;
    auto exec = [&](const char* ASql) { return bare.Exec(ASql); };
    auto value = [&](const char* ASql) { return bare.Value(ASql); };
    auto execAll = [&](auto& AStatements) { return bare.ExecAll(AStatements); };
    std::printf("bench_druglist: generating the patients and a register of 50,000 packs ...\n");
    for (const char* s : kDrugBenchCleanUp)
        exec(s);
    if (!execAll(kDrugBenchPatients) || !execAll(kGenerateRegister) || !exec(kPacks) || !execAll(kVacuum))
        return 1;
    const int heavy = value("SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchdrug' AND FstName = 'Tung'");
    const int light = value("SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchdrug' AND FstName = 'Lett'");
    std::printf("bench_druglist: heavy patient %d treatments, %d pauses; register %d drugs, %d packs\n",
                value("SELECT count(*) FROM dbo.DrugTreatment WHERE PersonId = (SELECT PersonId FROM dbo.Person "
                      "WHERE LstName = 'Benchdrug' AND FstName = 'Tung')"),
                value("SELECT count(*) FROM dbo.DrugPause p JOIN dbo.DrugTreatment t USING (TreatId) WHERE "
                      "t.PersonId = (SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchdrug' AND FstName = "
                      "'Tung')"),
                value("SELECT count(*) FROM fest.Drug"), value("SELECT count(*) FROM fest.Pack"));

    double openRatio = 0;
    int heavyStatements = 0, lightStatements = 0;
    TSearchFigures small, large;
    {
        TSimpleDatabase db(GlobalLog());
        db.SetConnectionString(BenchConnectionString(AEnv));
        db.Connect();
        TCountingSql sql(&db);

        TBenchStudy study(QStringLiteral("Benchdrug"));
        study.FStudyId = value("SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchdrug'");
        TBenchActiveCase bench(&study, &sql, &db);
        TActiveCase* activeCase = bench.Case.get();
        TDrugBenchLists lists(activeCase, &sql);
        const TDrugOpenFigures open =
            TimeDrugOpen(activeCase, sql, bare.Conn(), heavy, light, kOpenRounds, "three lists", [&] {
                std::printf("open the heavy patient: %d treatments, %d stops, %d pauses and restarts in the lists\n",
                            lists.Treatments->Count(), lists.Stops->Count(), lists.Pauses->Count());
            });
        openRatio = open.Ratio;
        heavyStatements = open.HeavyStatements;
        lightStatements = open.LightStatements;
        lists.Unregister();
        bench.Free();
        lists.Free();

        std::printf("search, 50,000 packs, %d rounds a text:\n", kSearchRounds);
        TDrugFinder finder(&db, GlobalLog());
        small = RunSearch(&finder, bare.Conn(), "search, 50,000 packs");
        std::printf("bench_druglist: growing the register to 200,000 packs ...\n");
        if (!execAll(kGrowRegister) || !exec(kPacks) || !exec("VACUUM ANALYZE fest.Drug") ||
            !exec("VACUUM ANALYZE fest.Pack"))
            return 1;
        std::printf("search, %d packs:\n", value("SELECT count(*) FROM fest.Pack"));
        large = RunSearch(&finder, bare.Conn(), "search, 200,000 packs");
        db.Disconnect();
    }
    for (const char* s : kDrugBenchCleanUp)
        exec(s);
    if (!small.RowsEqual || !large.RowsEqual || small.Rows != large.Rows)
        std::printf("bench_druglist: rows differ (%d and %d)\n", small.Rows, large.Rows);
    std::printf("open ratio %.2f statements %d light %d\n", openRatio, heavyStatements, lightStatements);
    std::printf("search median %.2f ms worst %.2f ms growth %.2f\n", small.Median, small.Worst,
                small.Median > 0 ? large.Median / small.Median : 0.0);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GlobalLog()->SetEnabled(false);
    return WithBenchCluster("bench_druglist", RunBenchmark);
}
