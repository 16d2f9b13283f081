// Opening a patient with many prescriptions and reactions.
//
// The heavy patient of bench_druglist (BenchDrugPatients.h: 1,100
// treatments, 300 pauses) with 500 prescriptions on its 100 current
// treatments (white and blue, not printed, marked and printed) and 100
// adverse reactions; the light one with 2 prescriptions and 1 reaction. The
// reaction scales are read at login, untimed. The patient is opened as the
// main window opens one, until the pause, treatment and stop lists, the
// print queue and the reaction list are filled. Beside
// it, in the same run, bare libpq sends the same statements with the same
// parameters and reads every field of every row; the rounds alternate
// (BenchRounds.h). Figures: the two medians, their ratio and the number of
// statements an open sends for the heavy and for the light patient. Also,
// without a target: one "DrugList.Current Output=RTF LineBreak" request
// through the macro mediator over the heavy patient's 100 ongoing
// treatments (median of its rounds).
//
// The last line:
//   open ratio <r> statements <heavy> light <light>
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_rxopen && build/bench/bench/bench_rxopen
//
// Without arguments it starts a throwaway cluster of its own (BenchCluster.h);
// with QUENLAR_PGTEST_DIR it uses that cluster, adds the study "Benchdrug"
// there, and removes it again at the end.

#include "BenchActiveCase.h"
#include "BenchBareStatements.h"
#include "BenchCluster.h"
#include "BenchCountingSql.h"
#include "BenchDrugPatients.h"
#include "BenchLibpq.h"
#include "BenchRounds.h"
#include "EPR/ADR/EPR.ADR.List.h"
#include "EPR/Drug/EPR.Drug.Narrator.h"
#include "EPR/Drug/EPR.Drug.Prescription.List.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Macro.Synonyms.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <libpq-fe.h>

namespace {
constexpr int kOpenRounds = 15;
constexpr int kNarrateRounds = 50;

// The drug list of the heavy patient as a note asks for it: the narrator
// published as "DrugList", one request through the macro mediator per
// round. Prints the median and returns the number of ongoing treatments.
void TimeDrugListRequest(TActiveCase* ACase, TDrugTreatmentList* ATreatments, int AHeavy)
{
    ACase->Select(AHeavy);
    TEPRDrugNarrator narrator(ATreatments, GlobalLog());
    TOwned<TObjectTree> tree = MakeOwned<TObjectTree>(GlobalLog());
    tree->RegisterObject(QStringLiteral("DrugList"), &narrator);
    TMacroSynonyms synonyms;
    TMacroMediator mediator(tree.get(), &synonyms, GlobalLog());
    const QString request = QStringLiteral("DrugList.Current Output=RTF LineBreak");
    std::vector<qint64> times;
    QString text;
    for (int i = 0; i < kNarrateRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        mediator.TryGetString(request, text);
        times.push_back(timer.nsecsElapsed());
    }
    std::printf("DrugList.Current Output=RTF LineBreak over %d ongoing treatments: median %.3f ms, %d characters "
                "(no target)\n",
                int(text.count(QStringLiteral("{\\b "))), Median(times) / 1e6, int(text.size()));
    tree->UnregisterAll();
    ACase->Select(0);
}

// Five prescriptions on each current treatment of the heavy patient, one on
// two treatments of the light one: forms white and blue, states 0, 1, 2.
const char* const kGeneratePrescriptions[] = {
    "INSERT INTO dbo.DrugPrescription (TreatId, PersonId, CodeId, PackName, PackSize, PackSizeUnit, PackCount, "
    "Refills, RxText, RxType, RxPrint, ProbCode, CreatedBy, CreatedAt) "
    "SELECT t.TreatId, t.PersonId, 0, 'boks', 100, 'stk', 1 + k % 3, k % 4, 'Bruksområde ' || k, 1 + k % 2, k % 3, "
    "CASE WHEN k % 2 = 1 THEN 'T90' ELSE '' END, t.CreatedBy, t.StartAt + k * interval '1 day' "
    "FROM dbo.DrugTreatment t JOIN dbo.Person p ON p.PersonId = t.PersonId, generate_series(0, 4) k "
    "WHERE p.LstName = 'Benchdrug' AND p.FstName = 'Tung' AND t.StopAt IS NULL",
    "INSERT INTO dbo.DrugPrescription (TreatId, PersonId, PackName, PackSize, PackSizeUnit, RxType, RxPrint, "
    "CreatedBy) "
    "SELECT t.TreatId, t.PersonId, 'blister', 20, 'stk', 1, 0, t.CreatedBy "
    "FROM dbo.DrugTreatment t JOIN dbo.Person p ON p.PersonId = t.PersonId "
    "WHERE p.LstName = 'Benchdrug' AND p.FstName = 'Lett' AND t.DrugName IN ('Benchdrug lett 2', "
    "'Benchdrug lett 3')",
    // A reaction on each current treatment of the heavy patient, on the
    // first of the light one; every scale value 0 to 5.
    "INSERT INTO dbo.DrugReaction (PersonId, TreatId, DRDate, DRFuzzy, ATC, DrugName, DrugForm, DescriptiveText, "
    "Severity, Relation, Resolved, CreatedBy) "
    "SELECT t.PersonId, t.TreatId, t.StartAt + interval '3 days', 0, t.ATC, t.DrugName, t.DrugForm, "
    "'Utslett og kløe etter ' || t.DrugName, t.TreatId % 6, (t.TreatId / 6) % 6, (t.TreatId / 36) % 6, t.CreatedBy "
    "FROM dbo.DrugTreatment t JOIN dbo.Person p ON p.PersonId = t.PersonId "
    "WHERE p.LstName = 'Benchdrug' AND ((p.FstName = 'Tung' AND t.StopAt IS NULL) OR t.DrugName = "
    "'Benchdrug lett 1')",
};

const char* const kVacuum[] = {
    "VACUUM ANALYZE dbo.DrugTreatment", "VACUUM ANALYZE dbo.DrugPause",    "VACUUM ANALYZE dbo.DrugPrescription",
    "VACUUM ANALYZE dbo.DrugReaction",
    "VACUUM ANALYZE dbo.Person",        "VACUUM ANALYZE dbo.StudCase",     "VACUUM ANALYZE dbo.ClinRelation",
};

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    const TBenchLibpq bare(AEnv, "bench_rxopen");
    if (!bare.Connected())
        return 1;
    auto exec = [&](const char* ASql) { return bare.Exec(ASql); };
    auto value = [&](const char* ASql) { return bare.Value(ASql); };
    auto execAll = [&](auto& AStatements) { return bare.ExecAll(AStatements); };
    std::printf("bench_rxopen: generating the patients and their prescriptions ...\n");
    for (const char* s : kDrugBenchCleanUp)
        exec(s);
    if (!execAll(kDrugBenchPatients) || !execAll(kGeneratePrescriptions) || !execAll(kVacuum))
        return 1;
    const int heavy = value("SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchdrug' AND FstName = 'Tung'");
    const int light = value("SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchdrug' AND FstName = 'Lett'");
    std::printf("bench_rxopen: heavy patient %d treatments, %d prescriptions, %d reactions\n",
                value("SELECT count(*) FROM dbo.DrugTreatment t JOIN dbo.Person p USING (PersonId) "
                      "WHERE p.LstName = 'Benchdrug' AND p.FstName = 'Tung'"),
                value("SELECT count(*) FROM dbo.DrugPrescription r JOIN dbo.Person p USING (PersonId) "
                      "WHERE p.LstName = 'Benchdrug' AND p.FstName = 'Tung'"),
                value("SELECT count(*) FROM dbo.DrugReaction r JOIN dbo.Person p USING (PersonId) "
                      "WHERE p.LstName = 'Benchdrug' AND p.FstName = 'Tung'"));

    double openRatio = 0;
    int heavyStatements = 0, lightStatements = 0;
    {
        TSimpleDatabase db(GlobalLog());
        db.SetConnectionString(BenchConnectionString(AEnv));
        db.Connect();
        TCountingSql sql(&db);

        // The print queue and the reaction list after the drug lists, as the
        // main window wires them; the reaction scales read at login.
        TBenchStudy study(QStringLiteral("Benchdrug"));
        study.FStudyId = value("SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchdrug'");
        TBenchActiveCase bench(&study, &sql, &db);
        TActiveCase* activeCase = bench.Case.get();
        TDrugBenchLists lists(activeCase, &sql);
        TOwned<TDrugPrescriptionList> queue =
            MakeOwned<TDrugPrescriptionList>(QStringLiteral("DrugPrescriptions"), &sql, GlobalLog());
        lists.Add(queue.get());
        TOwned<TAdverseDrugReactionList> reactions =
            MakeOwned<TAdverseDrugReactionList>(QStringLiteral("DrugReactions"), &sql, GlobalLog());
        reactions->AfterLogin(&db);
        lists.Add(reactions.get());
        const TDrugOpenFigures open =
            TimeDrugOpen(activeCase, sql, bare.Conn(), heavy, light, kOpenRounds, "lists", [&] {
                std::printf("open the heavy patient: %d treatments, %d stops, %d pauses, %d prescriptions, %d "
                            "reactions in the lists\n",
                            lists.Treatments->Count(), lists.Stops->Count(), lists.Pauses->Count(),
                            queue->Count(), reactions->Count());
            });
        TimeDrugListRequest(activeCase, lists.Treatments.get(), heavy);
        openRatio = open.Ratio;
        heavyStatements = open.HeavyStatements;
        lightStatements = open.LightStatements;
        lists.Unregister();
        bench.Free();
        reactions.reset();
        queue.reset();
        lists.Free();
        db.Disconnect();
    }
    for (const char* s : kDrugBenchCleanUp)
        exec(s);
    std::printf("open ratio %.2f statements %d light %d\n", openRatio, heavyStatements, lightStatements);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GlobalLog()->SetEnabled(false);
    return WithBenchCluster("bench_rxopen", RunBenchmark);
}
