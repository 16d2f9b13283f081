// The diagnosis search while the user types: a code list of 15,000
// generated ICD-10-shaped codes (names of three words from a fixed
// vocabulary) with chapter and block headers. Twenty texts are typed into an
// offscreen search frame one character at a time (codes "E", "E1", "E11",
// "E11.9", ...; words "d", "di", "dia", ...); every character runs the
// frame's search, which refills the hit list with its headers, and the list
// is repainted before the next character. The baseline is the same
// "EXEC dbo.GetNomMatch" calls through bare libpq, every field read. The
// figures are medians over all keystrokes.
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_problems && build/bench/bench/bench_problems

#include "BenchCluster.h"
#include "BenchLibpq.h"
#include "BenchRounds.h"
#include "EPR/Problem/EPR.Problem.Search.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Search.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>

namespace {

constexpr int kList = 8;

const char* const kCleanUp[] = {
    "DELETE FROM dbo.MetaNomItem WHERE ListId = 8",
    "DELETE FROM dbo.MetaNomGroup WHERE ListId = 8",
};

const char* const kGenerate[] = {
    // Letters A..Z, two digits and an optional fourth digit: 26 x 100 x 6
    // codes, the first 15,000 of them.
    "INSERT INTO dbo.MetaNomItem (ListId, ItemCode, ItemName) "
    "SELECT 8, code, "
    "(ARRAY['akutt','kronisk','arvelig','lett','alvorlig','uspesifisert','annen','tilbakevendende'])[1 + n % 8] || ' ' || "
    "(ARRAY['diabetes','astma','hjertesvikt','artrose','migrene','eksem','anemi','angst','gikt','bronkitt'])[1 + (n / 8) % 10] || ' ' || "
    "(ARRAY['venstre','høyre','bilateral','med komplikasjoner','uten komplikasjoner','hos barn','hos eldre'])[1 + (n / 80) % 7] "
    "FROM (SELECT row_number() OVER () AS n, code FROM ("
    "  SELECT chr(65 + l) || lpad(d::text, 2, '0') || s AS code "
    "    FROM generate_series(0, 25) l, generate_series(0, 99) d, unnest(ARRAY['', '0', '1', '2', '8', '9']) s "
    "   ORDER BY 1 LIMIT 15000) c) g",
    "INSERT INTO dbo.MetaNomGroup (ListId, GroupCode, GroupName) "
    "SELECT 8, chr(65 + l), 'Kapittel ' || chr(65 + l) FROM generate_series(0, 25) l",
    "INSERT INTO dbo.MetaNomGroup (ListId, GroupCode, GroupName) "
    "SELECT 8, chr(65 + l) || d, 'Blokk ' || chr(65 + l) || d FROM generate_series(0, 25) l, generate_series(0, 9) d",
    "VACUUM ANALYZE dbo.MetaNomItem",
    "VACUUM ANALYZE dbo.MetaNomGroup",
};

const char* const kTexts[] = {"E11.9", "I10",      "J45.0",   "K21.9",    "M54.8",   "diabetes", "astma",
                              "hjertesvikt", "kronisk", "artrose", "migrene", "B20.1", "C50.9", "eksem",
                              "anemi", "F32.0", "angst", "gikt", "Z99.9", "bronkitt"};

// The texts the user has typed after each keystroke.
QStringList Keystrokes()
{
    QStringList result;
    for (const char* text : kTexts) {
        const QString full = QString::fromUtf8(text);
        for (int i = 1; i <= full.size(); ++i)
            result << full.left(i);
    }
    return result;
}

double MedianMs(std::vector<qint64> ANanos)
{
    std::sort(ANanos.begin(), ANanos.end());
    return ANanos.empty() ? 0 : ANanos[ANanos.size() / 2] / 1e6;
}

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    const TBenchLibpq libpq(AEnv, "bench_problems");
    if (!libpq.Connected())
        return 1;
    std::printf("bench_problems: generating 15000 codes and 286 headers ...\n");
    if (!libpq.ExecAll(kCleanUp) || !libpq.ExecAll(kGenerate))
        return 1;

    TSimpleDatabase db(GlobalLog());
    db.SetConnectionString(BenchConnectionString(AEnv));
    db.Connect();
    TOwned<TMetaProblemFinder> finder = MakeOwned<TMetaProblemFinder>(&db, GlobalLog());
    TfrmProbSearch frame(nullptr, finder.get(), GlobalLog());
    frame.resize(480, 600);
    frame.show();

    const QStringList keys = Keystrokes();
    PGconn* bare = libpq.Conn();
    long long check = 0;
    int bareHits = 0;
    auto runBare = [&](const QString& ATyped) {
        const QByteArray text = TfrmProbSearch::SearchTextOf(ATyped).toUtf8();
        const QByteArray list = QByteArray::number(kList);
        const char* values[] = {text.constData(), list.constData()};
        PGresult* r = PQexecParams(bare, "SELECT * FROM dbo.getnommatch($1, $2)", 2, nullptr, values, nullptr,
                                   nullptr, 0);
        bareHits = PQntuples(r);
        for (int row = 0; row < bareHits; ++row)
            for (int col = 0; col < PQnfields(r); ++col)
                check += PQgetlength(r, row, col) + (PQgetvalue(r, row, col)[0] != 0);
        PQclear(r);
    };
    auto runFrame = [&](const QString& ATyped) {
        frame.Search(kList, ATyped);
        frame.lbHits->repaint();
    };

    std::vector<qint64> ours, theirs;
    int mismatches = 0;
    // A warm-up pass, then each keystroke once through the frame and once
    // bare, alternating which goes first.
    for (const QString& typed : keys) {
        runFrame(typed);
        runBare(typed);
    }
    for (int i = 0; i < keys.size(); ++i) {
        const QString& typed = keys[i];
        QElapsedTimer t;
        const bool frameFirst = i % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            const bool isFrame = (side == 0) == frameFirst;
            t.start();
            if (isFrame)
                runFrame(typed);
            else
                runBare(typed);
            (isFrame ? ours : theirs).push_back(t.nsecsElapsed());
        }
        int codes = 0;
        for (const auto& hit : frame.CurrentList())
            codes += hit->Selectable() ? 1 : 0;
        if (codes != bareHits)
            ++mismatches;
    }
    if (mismatches > 0) {
        std::fprintf(stderr, "bench_problems: %d keystrokes showed another number of codes than bare libpq\n",
                     mismatches);
        return 1;
    }
    const double median = MedianMs(ours), worst = *std::max_element(ours.begin(), ours.end()) / 1e6,
                 bareMedian = MedianMs(theirs);
    std::printf("bench_problems: %d keystrokes of %d texts (checksum %lld)\n", int(keys.size()),
                int(std::size(kTexts)), check);
    db.Disconnect();
    libpq.ExecAll(kCleanUp);
    std::printf("RESULT search_median_ms=%.2f search_worst_ms=%.2f bare_median_ms=%.2f ratio=%.2f\n", median, worst,
                bareMedian, bareMedian > 0 ? median / bareMedian : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GlobalLog()->SetEnabled(false);
    return WithBenchCluster("bench_problems", RunBenchmark);
}
