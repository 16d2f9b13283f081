// The record container over a ten-year record: eight registered lists
// holding 5,400 fragments (5,000 lab results, 300 forms, 100 treatments),
// dealt to the lists in turn so that their entries interleave in the main
// list. One round fills every list (the container mirrors each addition),
// sorts the container, clears every list (each removal reaches the
// container), fills again and clears again. Beside it, in the same run, a
// bare std::vector of the same fragment pointers is appended to, sorted with
// the same comparison and cleared the same way. The figure is the ratio of
// the two medians; the second size doubles the record, and the time should
// about double with it.
//   bench_vmr [rounds]   (default 7)

#include "BenchRounds.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"
#include "VMR/VMR.Container.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

class TBenchFragment : public TVmrStoredFragment
{
public:
    TBenchFragment(TEpjFragmentType AKind, TDateTime ATimeStamp, TVmrDataSource ASource, qint64 ASortOrder)
        : TVmrStoredFragment(AKind, ATimeStamp, ASource)
    {
        SetSortOrder(ASortOrder);
    }
};

const char* const ListNames[8] = {"ClinForms",         "DrugOrdinations", "DrugPauses",  "DrugStopList",
                                  "DrugPrescriptions", "Alerts",          "ProblemList", "LabChronology"};

// A record of AScale ten-year records: lab results at random times of day,
// forms with their creation minute as sort order, treatments.
std::vector<std::unique_ptr<TBenchFragment>> MakeRecord(int AScale)
{
    std::mt19937 random(20240305);
    const double start = EncodeDate(2014, 1, 1).Value;
    std::uniform_real_distribution<double> when(start, start + 3652 * AScale);
    std::vector<std::unique_ptr<TBenchFragment>> record;
    auto add = [&](int ACount, TEpjFragmentType AKind, TVmrDataSource ASource, bool AWholeDay) {
        for (int i = 0; i < ACount; ++i) {
            double stamp = when(random);
            if (AWholeDay)
                stamp = std::trunc(stamp); // many at the same time: the tie-breaks work
            const qint64 sortOrder =
                AKind == TEpjFragmentType::epjFragmentLabdata ? qint64(stamp * MinsPerDay) : 0;
            record.push_back(std::make_unique<TBenchFragment>(AKind, TDateTime(stamp), ASource, sortOrder));
        }
    };
    for (int s = 0; s < AScale; ++s) {
        add(5000, TEpjFragmentType::epjFragmentLabdata, TVmrDataSource::vmrLab, false);
        add(300, TEpjFragmentType::epjFragmentLabdata, TVmrDataSource::vmrCrfForm, true);
        add(100, TEpjFragmentType::epjFragmentMedication, TVmrDataSource::vmrMedication, true);
    }
    std::shuffle(record.begin(), record.end(), random);
    return record;
}

bool Less(const TVmrCustomFragment* L, const TVmrCustomFragment* R)
{
    return TVmr::CompareFragments(L, R) < 0;
}

struct TFigures
{
    double Container;
    double Bare;
};

TFigures Run(ILog* ALog, int AScale, int ARounds)
{
    const auto record = MakeRecord(AScale);
    TVmr vmr(ALog);
    // The entry lists do not own here: every round reuses the fragments.
    std::vector<std::unique_ptr<TVmrObjectList>> lists;
    for (const char* name : ListNames) {
        lists.push_back(std::make_unique<TVmrObjectList>(QString::fromLatin1(name), false));
        vmr.RegisterList(lists.back().get());
    }
    const size_t listCount = lists.size();
    size_t checkCount = 0;

    auto fill = [&] {
        for (size_t i = 0; i < record.size(); ++i)
            lists[i % listCount]->Add(record[i].get());
    };
    auto clearLists = [&] {
        for (auto& list : lists)
            list->Clear();
    };
    auto containerRound = [&] {
        fill();
        vmr.Sort();
        checkCount += size_t(vmr.Count());
        clearLists();
        fill();
        checkCount += size_t(vmr.Count());
        clearLists();
        checkCount += size_t(vmr.Count());
    };

    std::vector<TVmrCustomFragment*> bare;
    auto bareFill = [&] {
        for (const auto& fragment : record)
            bare.push_back(fragment.get());
    };
    auto bareRound = [&] {
        bareFill();
        std::sort(bare.begin(), bare.end(), Less);
        checkCount += bare.size();
        bare.clear();
        bareFill();
        checkCount += bare.size();
        bare.clear();
        checkCount += bare.size();
    };

    const TBenchPairTimes times = RunAlternatingRounds(ARounds, containerRound, bareRound);
    if (checkCount != size_t(2 * (ARounds + 1)) * 2 * record.size())
        std::printf("unexpected fragment counts: %zu\n", checkCount);
    vmr.RemoveAllObjectLists();
    return {Median(times.A) / 1e6, Median(times.B) / 1e6};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    // Without a LOGS folder the log works in memory; the registrations'
    // info lines stay below the threshold.
    TPlainTextLog log(dir.filePath(QStringLiteral("bench")), QStringLiteral("u"));
    log.SetThreshold(TLogLevel::ltWarning);
    std::printf("record container: fill, Sort, clear every list, fill, clear; median of %d rounds\n", rounds);
    std::printf("%10s %14s %14s %8s\n", "fragments", "container ms", "vector ms", "ratio");
    TFigures first{0, 0};
    for (int scale = 1; scale <= 2; ++scale) {
        const TFigures figures = Run(&log, scale, rounds);
        std::printf("%10d %14.3f %14.3f %8.2f\n", 5400 * scale, figures.Container, figures.Bare,
                    figures.Container / figures.Bare);
        if (scale == 1)
            first = figures;
        else
            std::printf("doubling the record: container x%.2f, vector x%.2f\n",
                        figures.Container / first.Container, figures.Bare / first.Bare);
    }
    return 0;
}
