// Opening a heavy patient in the main window: the whole record of
// BenchWholeRecord.h (ten years of forms, 12,000 stored values in 300
// forms; 5,000 lab results; 100 drug treatments with 1,000 changes and 300
// pauses, 10 prescriptions; 50 problems; 50 reminders; important
// information), opened in the real main window started offscreen with the
// profile Skorm and important information, prescriptions and the QA grid
// on, logged in to the record's study. One open is the open case's Select
// and whatever it leaves for the event loop, until every module's list
// (stored values, forms, record container, lab results and matrix, drug
// lists, prescriptions, problems, reminders, important information) holds
// the patient. The previous patient is closed before each open, outside the
// timed part. Beside it, in the same run, bare libpq sends the statements
// one open sent, with the same parameters, and reads every field of every
// row. The figures are the two medians and their ratio, and the number of
// statements an open sends for the heavy patient and for the light one (ten
// forms, five treatments): it must not grow with the record.
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_openpatient && build/bench/bench/bench_openpatient
//
// Without arguments it starts a throwaway cluster of its own (BenchCluster.h);
// with QUENLAR_PGTEST_DIR it uses that cluster and adds the study
// "Benchapne" there, removing it again at the end.

#include "BenchBareStatements.h"
#include "BenchMainWindow.h"
#include "BenchRounds.h"
#include "BenchWholeRecord.h"
#include "CRF/CRF.ClinData.Dataset.h"
#include "CRF/CRF.ClinForm.List.h"
#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "EPR/CDSS/EPR.CDSS.List.h"
#include "EPR/CDSS/EPR.CDSS.Wiring.h"
#include "EPR/Cave/EPR.CAVE.Classes.h"
#include "EPR/Drug/EPR.Drug.Prescription.List.h"
#include "EPR/Lab/EPR.Lab.Matrix.h"
#include "EPR/Lab/EPR.Lab.Wiring.h"
#include "EPR/Problem/EPR.Problem.List.h"
#include "EPR/Problem/EPR.Problem.Wiring.h"
#include "VMR/VMR.Container.h"
#include "VMR/VMR.Lab.List.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int kRounds = 15;

// Kept out of line so that a profile can tell an open from a close.
[[gnu::noinline]] void OpenInProfile(TActiveCase* ACase, int APersonId)
{
    ACase->Select(APersonId);
    SettleBenchEvents();
}

// What one open filled, module by module.
struct TFilled
{
    int Values = 0, Forms = 0, Entries = 0, Lab = 0, LabMatrix = 0, Treatments = 0, Pauses = 0,
        Prescriptions = 0, Problems = 0, Reminders = 0, ImportantInfo = 0;
    bool operator==(const TFilled&) const = default;
};

TFilled FilledOf(TfrmMainQuenlar* AForm)
{
    TFilled f;
    f.Values = AForm->ClinData()->Count();
    f.Forms = AForm->ClinForms()->GetCount();
    f.Entries = AForm->Context()->ActiveCase()->Vmr()->Count();
    if (TLabModule* lab = AForm->LabModule()) {
        f.Lab = lab->fLabData->Count();
        f.LabMatrix = lab->fLabMatrix->LabCount();
    }
    if (AForm->DrugOrdinationList())
        f.Treatments = AForm->DrugOrdinationList()->Count();
    if (AForm->DrugPauseList())
        f.Pauses = AForm->DrugPauseList()->Count();
    if (AForm->DrugPrescriptionList())
        f.Prescriptions = AForm->DrugPrescriptionList()->Count();
    if (AForm->ProblemModule())
        f.Problems = AForm->ProblemModule()->fProblemList->Count();
    if (AForm->AlertModule())
        f.Reminders = AForm->AlertModule()->List->Count();
    if (AForm->ImportantInfo())
        f.ImportantInfo = AForm->ImportantInfo()->DocumentCount();
    return f;
}

void PrintFilled(const char* ACaption, const TFilled& A)
{
    std::printf("%-8s values %d, forms %d, record entries %d, lab results %d (matrix %d), treatments %d, "
                "pauses %d, prescriptions %d, problems %d, reminders %d, important information %d\n",
                ACaption, A.Values, A.Forms, A.Entries, A.Lab, A.LabMatrix, A.Treatments, A.Pauses,
                A.Prescriptions, A.Problems, A.Reminders, A.ImportantInfo);
}

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    const TBenchLibpq bare(AEnv, "bench_openpatient");
    if (!bare.Connected())
        return 1;
    std::printf("bench_openpatient: generating the whole record ...\n");
    if (!MakeWholeRecord(bare))
        return 1;
    const int heavy = WholeRecordHeavy(bare), light = WholeRecordLight(bare);
    auto countOf = [&](const char* ASql) { return bare.Value(ASql); };
    // What the heavy patient's open must fill.
    TFilled expected;
    expected.Values = countOf("SELECT count(*) FROM dbo.ClinObservation o JOIN dbo.ClinEvent e USING (EventId) "
                              "JOIN dbo.Person p USING (PersonId) WHERE p.FstName = 'Tung' AND p.LstName = "
                              "'Benchapne'");
    expected.Forms = countOf("SELECT count(*) FROM dbo.ClinForm f JOIN dbo.Person p USING (PersonId) "
                             "WHERE p.FstName = 'Tung' AND p.LstName = 'Benchapne'");
    expected.Lab = countOf("SELECT count(*) FROM dbo.LabData l JOIN dbo.Person p USING (PersonId) "
                           "WHERE p.FstName = 'Tung' AND p.LstName = 'Benchapne'");
    expected.Treatments = countOf("SELECT count(*) FROM dbo.DrugTreatment t JOIN dbo.Person p USING (PersonId) "
                                  "WHERE p.FstName = 'Tung' AND p.LstName = 'Benchapne'");
    expected.Prescriptions = 10;
    expected.Problems = 50;
    expected.Reminders = 50;

    int result = 0;
    {
        TBenchProgramFolder folder(AEnv, {{QStringLiteral("ConfigName"), QStringLiteral("Skorm")},
                                          {QStringLiteral("CAVE"), QStringLiteral("1")},
                                          {QStringLiteral("Prescriptions"), QStringLiteral("1")},
                                          {QStringLiteral("QA"), QStringLiteral("1")}});
        std::unique_ptr<TfrmMainQuenlar> form;
        if (folder.Valid())
            form = StartBenchMainWindow(folder.Environment(QStringLiteral("Benchapne")), "bench_openpatient");
        if (!form)
            return 1;
        std::printf("bench_openpatient: the main window has started\n");
        TActiveCase* activeCase = form->Context()->ActiveCase();
        auto recorderOwner = std::make_unique<TBenchStatementRecorder>(form->Database());
        TBenchStatementRecorder& recorder = *recorderOwner;
        auto close = [&] {
            activeCase->Select(0);
            SettleBenchEvents();
        };
        auto openPatient = [&](int APersonId) { OpenInProfile(activeCase, APersonId); };
        // The statements of one open of a patient.
        auto statementsOf = [&](int APersonId) {
            close();
            recorder.Statements.clear();
            recorder.Recording = true;
            openPatient(APersonId);
            recorder.Recording = false;
            return recorder.Statements;
        };
        const auto lightStatements = statementsOf(light);
        const TFilled lightFilled = FilledOf(form.get());
        const auto statements = statementsOf(heavy);
        const TFilled filled = FilledOf(form.get());
        PrintFilled("heavy:", filled);
        PrintFilled("light:", lightFilled);
        // The counts the database gives; the record container holds at
        // least every form and lab result. The lab matrix is built when the
        // lab page is shown, not at the open.
        expected.Entries = filled.Entries;
        expected.LabMatrix = filled.LabMatrix;
        expected.Pauses = filled.Pauses;
        expected.ImportantInfo = filled.ImportantInfo;
        if (activeCase->PersonId() != heavy || !(filled == expected) ||
            filled.Entries < filled.Forms + filled.Lab || filled.ImportantInfo == 0) {
            PrintFilled("wanted:", expected);
            std::fprintf(stderr, "bench_openpatient: the open did not fill every module\n");
            result = 1;
        } else {
            TBareStatements bareStatements(statements);
            int bareRows = 0;
            std::printf("bench_openpatient: a warm-up round, then the median of %d rounds, the order "
                        "alternating\n",
                        kRounds);
            const TBenchPairTimes t = RunAlternatingRounds(
                kRounds, [&] { openPatient(heavy); }, [&] { bareRows = bareStatements.Run(bare.Conn()); },
                close);
            const double ours = Median(t.A) / 1e6, theirs = Median(t.B) / 1e6;
            const double ratio = theirs > 0 ? ours / theirs : 0.0;
            // The open split: the open case's Select (its observers), then
            // what it left for the event loop.
            std::vector<qint64> selectTimes, loopTimes;
            for (int round = 0; round < kRounds; ++round) {
                close();
                QElapsedTimer st;
                st.start();
                activeCase->Select(heavy);
                selectTimes.push_back(st.nsecsElapsed());
                st.restart();
                SettleBenchEvents();
                loopTimes.push_back(st.nsecsElapsed());
            }
            std::printf("of an open: Select (the observers) %.1f ms, then the event loop %.1f ms (medians)\n",
                        Median(selectTimes) / 1e6, Median(loopTimes) / 1e6);
            // Where the bare time goes, statement by statement.
            std::printf("statements of one open of the heavy patient (bare libpq ms, rows):\n");
            for (int i = 0; i < bareStatements.Count(); ++i) {
                QElapsedTimer st;
                st.start();
                const int rows = bareStatements.Run(bare.Conn(), i);
                std::printf("  %7.2f %6d  %s\n", st.nsecsElapsed() / 1e6, rows,
                            qPrintable(statements[i].Text.left(110)));
            }
            std::printf("open the heavy patient      main window %8.1f ms   bare libpq %8.1f ms   ratio %.2f   "
                        "bare rows %d\n",
                        ours, theirs, ratio, bareRows);
            std::printf("statements per open         heavy patient %d, light patient %d\n",
                        int(statements.size()), int(lightStatements.size()));
            std::printf("(checksum %lld)\n", static_cast<long long>(bareStatements.Check));
            std::printf("RESULT open_ms=%.1f bare_ms=%.1f open_ratio=%.2f round_trips_light=%d "
                        "round_trips_heavy=%d\n",
                        ours, theirs, ratio, int(lightStatements.size()), int(statements.size()));
        }
        close();
        recorderOwner.reset();
        CloseBenchMainWindow(form);
    }
    RemoveWholeRecord(bare);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PrepareBenchApplication();
    QApplication app(argc, argv);
    GlobalLog()->SetEnabled(false);
    return WithBenchCluster("bench_openpatient", RunBenchmark);
}
