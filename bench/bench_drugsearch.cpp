// The search page of the drug start wizard over the register of 50,000
// packs that bench_druglist generates, offscreen at 1280x900 in DejaVu Sans
// 9.
//
// Timed: for each of bench_druglist's texts (with its strength typed after
// it), from Enter in the search box to the end of a synchronous repaint of
// the hit list, posted events processed. Beside it, in the same run and in
// alternating rounds (BenchRounds.h), the bare libpq call of
// fest.GetMatchingDrugs with the same text, its rows' texts put into a plain
// QListWidget of the same size and repainted.
//
// The last line:
//   search median <ms> ms worst <ms> ms ratio <r>
// (the median over the texts' medians, the slowest text's median, and the
// median against the bare way's median).
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_drugsearch && build/bench/bench/bench_drugsearch
//
// Without arguments it starts a throwaway cluster of its own (BenchCluster.h);
// with QUENLAR_PGTEST_DIR it uses that cluster and removes its rows again.

#include "BenchCluster.h"
#include "BenchDrugPatients.h"
#include "BenchDrugRegister.h"
#include "BenchLibpq.h"
#include "BenchRounds.h"
#include "EPR/Drug/EPR.Drug.DataModule.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStart.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.Search.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>

namespace {
constexpr int kRounds = 21;

const char* const kVacuumRegister[] = {"VACUUM ANALYZE fest.Drug", "VACUUM ANALYZE fest.Pack"};

// The bare way: the register's rows for the text, their texts into a plain
// list of the same size, repainted.
int BareSearch(PGconn* AConn, const QByteArray& AText, const QByteArray& AStrength, QListWidget* AList)
{
    const char* values[] = {AText.constData(), AStrength.constData()};
    PGresult* r = PQexecParams(AConn, "SELECT * FROM fest.getmatchingdrugs($1, $2)", 2, nullptr, values, nullptr,
                               nullptr, 0);
    QStringList texts;
    const int rows = PQntuples(r);
    const int atc = PQfnumber(r, "\"ATC\"");
    const int name = PQfnumber(r, "\"DrugNameFormStrength\"");
    const int substance = PQfnumber(r, "\"SubstanceName\"");
    texts.reserve(rows);
    for (int i = 0; i < rows; ++i)
        texts << QString::fromUtf8(PQgetvalue(r, i, atc)) + QLatin1Char('\t') +
                     QString::fromUtf8(PQgetvalue(r, i, name)) + QStringLiteral("\t\t") +
                     QString::fromUtf8(PQgetvalue(r, i, substance));
    PQclear(r);
    AList->clear();
    AList->addItems(texts);
    AList->repaint();
    QCoreApplication::processEvents();
    return rows;
}

double MedianMs(std::vector<qint64> ATimes)
{
    return Median(ATimes) / 1e6;
}

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    const TBenchLibpq bare(AEnv, "bench_drugsearch");
    if (!bare.Connected())
        return 1;
    auto exec = [&](const char* ASql) { return bare.Exec(ASql); };
    std::printf("bench_drugsearch: generating a register of 50,000 packs ...\n");
    for (const char* s : kDrugBenchCleanUp)
        exec(s);
    if (!bare.ExecAll(kGenerateRegister) || !exec(kPacks) || !bare.ExecAll(kVacuumRegister))
        return 1;
    std::printf("bench_drugsearch: register %d drugs, %d packs\n", bare.Value("SELECT count(*) FROM fest.Drug"),
                bare.Value("SELECT count(*) FROM fest.Pack"));

    std::vector<qint64> ours, theirs;
    double worst = 0;
    {
        TSimpleDatabase db(GlobalLog());
        db.SetConnectionString(BenchConnectionString(AEnv));
        db.Connect();
        TDrugAPI module(nullptr, &db, GlobalLog());
        TfrmNewDrug wizard(nullptr, &db, &module, GlobalLog());
        wizard.resize(1280, 900);
        wizard.PrepareAdd();
        wizard.show();
        QCoreApplication::processEvents();
        TfrmDrugSearch* search = wizard.SearchFrame();
        QListWidget plain;
        plain.resize(search->lbHits->size());
        plain.show();
        QCoreApplication::processEvents();
        std::printf("search page %dx%d, hit list %dx%d, %d rounds a text:\n", wizard.width(), wizard.height(),
                    search->lbHits->width(), search->lbHits->height(), kRounds);

        for (const TSearchText& t : kTexts) {
            QString typed = QString::fromUtf8(t.Text);
            if (t.Strength != 0)
                typed += QLatin1Char(' ') + QString::number(t.Strength);
            const QByteArray text = QByteArray(t.Text);
            const QByteArray strength = QByteArray::number(t.Strength);
            int programRows = 0, bareRows = 0;
            const TBenchPairTimes times = RunAlternatingRounds(
                kRounds,
                [&] {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QCoreApplication::sendEvent(search->edtSearch, &press);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
                    QCoreApplication::sendEvent(search->edtSearch, &release);
                    search->lbHits->repaint();
                    QCoreApplication::processEvents();
                    programRows = search->lbHits->count();
                },
                [&] { bareRows = BareSearch(bare.Conn(), text, strength, &plain); },
                [&] { search->edtSearch->setText(typed); });
            const double median = MedianMs(times.A);
            std::printf("    %-14s %6.2f ms  bare %6.2f ms  rows %d / %d\n", qPrintable(typed), median,
                        MedianMs(times.B), programRows, bareRows);
            worst = std::max(worst, median);
            ours.push_back(qint64(Median(times.A)));
            theirs.push_back(qint64(Median(times.B)));
        }
        wizard.hide();
        db.Disconnect();
    }
    for (const char* s : kDrugBenchCleanUp)
        exec(s);
    const double median = MedianMs(ours);
    const double bareMedian = MedianMs(theirs);
    std::printf("bare median %.2f ms\n", bareMedian);
    std::printf("search median %.2f ms worst %.2f ms ratio %.2f\n", median, worst,
                bareMedian > 0 ? median / bareMedian : 0.0);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    GlobalLog()->SetEnabled(false);
    return WithBenchCluster("bench_drugsearch", RunBenchmark);
}
