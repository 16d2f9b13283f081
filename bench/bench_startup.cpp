// Starting the program: the real main window made, shown offscreen and
// logged in to the study of the whole record (BenchWholeRecord.h), until its
// start is through, with the profile Skorm and important information,
// prescriptions and the QA grid on ("on": lab, drugs, prescriptions,
// reminders, problems, QA grid, important information), against the same
// start with those modules off (the profile Corrin: Skorm's base, HTML
// reports, partner detection and note export, none of those modules). Both
// in one run: a warm-up start of each, then rounds alternating which goes
// first; closing and freeing a window is outside the time. The figures are
// the two medians and their ratio.
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_startup && build/bench/bench/bench_startup
//
// Without arguments it starts a throwaway cluster of its own (BenchCluster.h);
// with QUENLAR_PGTEST_DIR it uses that cluster and adds the study
// "Benchapne" there, removing it again at the end.

#include "BenchMainWindow.h"
#include "BenchRounds.h"
#include "BenchWholeRecord.h"
#include "EPR/Quenlar.Config.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
constexpr int kRounds = 9;

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    const TBenchLibpq bare(AEnv, "bench_startup");
    if (!bare.Connected())
        return 1;
    std::printf("bench_startup: generating the whole record ...\n");
    if (!MakeWholeRecord(bare))
        return 1;
    int result = 0;
    {
        const TBenchProgramFolder on(AEnv, {{QStringLiteral("ConfigName"), QStringLiteral("Skorm")},
                                            {QStringLiteral("CAVE"), QStringLiteral("1")},
                                            {QStringLiteral("Prescriptions"), QStringLiteral("1")},
                                            {QStringLiteral("QA"), QStringLiteral("1")}});
        const TBenchProgramFolder off(AEnv, {{QStringLiteral("ConfigName"), QStringLiteral("Corrin")}});
        // One start: made, shown and logged in, timed; then closed and freed.
        bool failed = !on.Valid() || !off.Valid();
        auto start = [&](const TBenchProgramFolder& AFolder, bool AModules) -> qint64 {
            if (failed)
                return 0;
            QElapsedTimer t;
            t.start();
            std::unique_ptr<TfrmMainQuenlar> form =
                StartBenchMainWindow(AFolder.Environment(QStringLiteral("Benchapne")), "bench_startup");
            const qint64 ns = t.nsecsElapsed();
            const bool modules = form && form->LabModule() && form->DrugModule() && form->DrugPrescriptionList() &&
                                 form->AlertModule() && form->ProblemModule() && form->ImportantInfo() &&
                                 form->QaFrame();
            const bool none = form && !form->LabModule() && !form->DrugModule() && !form->AlertModule() &&
                              !form->ProblemModule() && !form->ImportantInfo() && !form->QaFrame();
            if (!form || (AModules ? !modules : !none)) {
                std::fprintf(stderr, "bench_startup: the start with the modules %s did not build %s\n",
                             AModules ? "on" : "off", AModules ? "every module" : "without them");
                failed = true;
            }
            CloseBenchMainWindow(form);
            return ns;
        };
        // The statements of one start of each, for the record.
        for (const bool modules : {true, false}) {
            std::unique_ptr<TBenchStatementRecorder> recorder;
            std::unique_ptr<TfrmMainQuenlar> form = StartBenchMainWindow(
                (modules ? on : off).Environment(QStringLiteral("Benchapne")), "bench_startup",
                [&](TfrmMainQuenlar* AForm) {
                    recorder = std::make_unique<TBenchStatementRecorder>(AForm->Database());
                    recorder->Recording = true;
                });
            if (recorder) {
                std::printf("statements of a start with the modules %s: %d\n", modules ? "on" : "off",
                            int(recorder->Statements.size()));
                for (const auto& s : recorder->Statements)
                    std::printf("    %s\n", qPrintable(s.Text.left(110)));
            }
            recorder.reset();
            CloseBenchMainWindow(form);
        }
        start(on, true);
        start(off, false);
        std::vector<qint64> withModules, without;
        for (int round = 0; round < kRounds && !failed; ++round) {
            if (round % 2 == 0) {
                withModules.push_back(start(on, true));
                without.push_back(start(off, false));
            } else {
                without.push_back(start(off, false));
                withModules.push_back(start(on, true));
            }
        }
        if (failed) {
            result = 1;
        } else {
            const double onMs = Median(withModules) / 1e6, offMs = Median(without) / 1e6;
            const double ratio = offMs > 0 ? onMs / offMs : 0.0;
            std::printf("bench_startup: a warm-up start of each, then the median of %d starts each, the order "
                        "alternating\n",
                        kRounds);
            std::printf("start to logged-in main window   modules on %8.1f ms   modules off %8.1f ms   ratio "
                        "%.2f\n",
                        onMs, offMs, ratio);
            std::printf("RESULT startup_on_ms=%.1f startup_off_ms=%.1f startup_ratio=%.2f\n", onMs, offMs, ratio);
        }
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
    return WithBenchCluster("bench_startup", RunBenchmark);
}
