// Applying a metadata document to a registered table: a table shaped like
// the metadata tables (key, 12 text, number and date columns, LastUpdate)
// holding 6,000 rows, and a cached document of 10,000 rows of which 4,000
// are new, 4,000 changed and 2,000 unchanged. Timed: UpdateTable from the
// cache file inside one transaction, rolled back afterwards. Beside it, in
// the same run: bare libpq writing the same inserts (multi-row, 50 per
// statement) and updates (one per row), values bound, in one transaction,
// also rolled back. Medians of alternating rounds.
//   bench_metadata [rounds]   (default 5)

#include "BenchLibpq.h"
#include "BenchRounds.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Database.Transaction.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "MetaUpdate/MetaUpdate.Downloader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {
constexpr int kStored = 6000;
constexpr int kNew = 4000;
constexpr int kChanged = 4000;
constexpr int kDocument = 10000;
int gRounds = 5;

const char* const kTable = "CREATE TABLE fest.Vilkar (Id int PRIMARY KEY, "
                           "T1 text, T2 text, T3 text, T4 text, "
                           "N1 double precision, N2 double precision, N3 double precision, N4 double precision, "
                           "D1 timestamp(3), D2 timestamp(3), D3 timestamp(3), D4 timestamp(3), "
                           "LastUpdate timestamp(3))";
const QStringList kColumns = {"Id", "T1", "T2", "T3", "T4", "N1", "N2", "N3", "N4", "D1", "D2", "D3", "D4", "LastUpdate"};

// One row's values as the document and the bare side write them.
QStringList RowValues(int AId, bool AChanged)
{
    const QString tag = AChanged ? QStringLiteral("ny") : QStringLiteral("gammel");
    const QString day = QStringLiteral("2026-0%1-1%2T08:30:00").arg(AChanged ? 6 : 1).arg(AId % 10);
    return {QString::number(AId),
            QStringLiteral("Vilkår %1 %2").arg(AId).arg(tag),
            QStringLiteral("Tekst for refusjon %1").arg(AId),
            tag,
            QStringLiteral("Gruppe %1").arg(AId % 37),
            QString::number(AId * 0.5 + (AChanged ? 1 : 0)),
            QString::number(AId % 100),
            QStringLiteral("12.75"),
            QString::number(AChanged ? 2 : 1),
            day,
            day,
            QStringLiteral("2025-12-31T00:00:00"),
            day,
            AChanged ? QStringLiteral("2026-06-01T10:00:00") : QStringLiteral("2026-01-01T00:00:00")};
}

QString SqlValue(const QString& AValue)
{
    QString v = AValue;
    v.replace(QLatin1Char('T'), QLatin1Char(' '));
    return v;
}

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    const TBenchLibpq libpq(AEnv, "bench_metadata");
    if (!libpq.Connected())
        return 1;
    libpq.Exec("DROP TABLE IF EXISTS fest.Vilkar CASCADE");
    if (!libpq.Exec(kTable))
        return 1;
    // The stored rows: ids 1..6000.
    libpq.Exec("INSERT INTO fest.Vilkar SELECT g, 'Vilkår ' || g || ' gammel', 'Tekst for refusjon ' || g, 'gammel', "
               "'Gruppe ' || g % 37, g * 0.5, g % 100, 12.75, 1, timestamp '2026-01-10 08:30:00', "
               "timestamp '2026-01-10 08:30:00', timestamp '2025-12-31', timestamp '2026-01-10 08:30:00', "
               "timestamp '2026-01-01 00:00:00' FROM generate_series(1, 6000) g");
    libpq.Exec("ANALYZE fest.Vilkar");

    // The document: ids 1..4000 changed, 4001..6000 unchanged, 6001..10000 new.
    QTemporaryDir cache;
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><xml>\n";
        for (int id = 1; id <= kDocument; ++id) {
            const QStringList values = RowValues(id, id <= kChanged || id > kStored);
            QString row = QStringLiteral("<Row");
            for (int c = 0; c < kColumns.size(); ++c)
                row += QLatin1Char(' ') + kColumns[c] + QStringLiteral("=\"") + values[c] + QLatin1Char('"');
            xml += row.toUtf8() + "/>\n";
        }
        xml += "</xml>\n";
        QFile file(cache.filePath(QStringLiteral("FEST.Vilkar.xml")));
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
            return 1;
    }

    // The bare side's statements, made once.
    struct TStatement
    {
        QByteArray Text;
        std::vector<QByteArray> Values;
    };
    std::vector<TStatement> bare;
    {
        QStringList quoted;
        for (const QString& c : kColumns)
            quoted << QLatin1Char('"') + c.toLower() + QLatin1Char('"');
        for (int first = kStored + 1; first <= kDocument; first += 50) {
            TStatement s;
            QString text = QStringLiteral("INSERT INTO fest.Vilkar (") + quoted.join(QLatin1Char(',')) +
                           QStringLiteral(") VALUES ");
            for (int id = first; id < first + 50 && id <= kDocument; ++id) {
                text += id == first ? QStringLiteral("(") : QStringLiteral(",(");
                const QStringList values = RowValues(id, true);
                for (int c = 0; c < values.size(); ++c) {
                    text += (c ? QStringLiteral(",$") : QStringLiteral("$")) + QString::number(s.Values.size() + 1);
                    s.Values.push_back(SqlValue(values[c]).toUtf8());
                }
                text += QLatin1Char(')');
            }
            s.Text = text.toUtf8();
            bare.push_back(std::move(s));
        }
        QString update = QStringLiteral("UPDATE fest.Vilkar SET ");
        for (int c = 1; c < quoted.size(); ++c)
            update += (c > 1 ? QStringLiteral(",") : QString()) + quoted[c] + QStringLiteral("=$") + QString::number(c);
        update += QStringLiteral(" WHERE \"id\"=$") + QString::number(quoted.size());
        for (int id = 1; id <= kChanged; ++id) {
            TStatement s;
            s.Text = update.toUtf8();
            const QStringList values = RowValues(id, true);
            for (int c = 1; c < values.size(); ++c)
                s.Values.push_back(SqlValue(values[c]).toUtf8());
            s.Values.push_back(values[0].toUtf8());
            bare.push_back(std::move(s));
        }
    }
    auto runBare = [&] {
        libpq.Exec("BEGIN");
        for (const TStatement& s : bare) {
            std::vector<const char*> params;
            for (const QByteArray& v : s.Values)
                params.push_back(v.constData());
            PGresult* r = PQexecParams(libpq.Conn(), s.Text.constData(), int(params.size()), nullptr, params.data(),
                                       nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                std::fprintf(stderr, "bench_metadata: %s", PQresultErrorMessage(r));
            PQclear(r);
        }
        libpq.Exec("ROLLBACK");
    };

    TSimpleDatabase db(GlobalLog());
    db.SetConnectionString(BenchConnectionString(AEnv));
    db.Connect();
    int inserted = 0, updated = 0, skipped = 0;
    auto runProgram = [&] {
        TDatabaseTransaction transaction(&db, GlobalLog(), QStringLiteral("bench_metadata"));
        auto downloader = MakeOwned<TMetadataDownloader>(cache.path(), nullptr, nullptr, &db, nullptr, GlobalLog());
        downloader->SetUseInternet(false);
        downloader->UpdateTable(QStringLiteral("http://127.0.0.1/%s.asp"), QStringLiteral("FEST.Vilkar"),
                                QStringLiteral("Row"), QStringLiteral("Id"), false,
                                TExistingDataHandling::xdhUpdateExistingRows, true);
        inserted = downloader->RowCounter().RowsInserted();
        updated = downloader->RowCounter().RowsUpdated();
        skipped = downloader->RowCounter().RowsSkipped();
    };
    const TBenchPairTimes t = RunAlternatingRounds(gRounds, runProgram, runBare);
    if (inserted != kNew || updated != kChanged || skipped != kStored - kChanged) {
        std::fprintf(stderr, "bench_metadata: inserted %d, updated %d, skipped %d\n", inserted, updated, skipped);
        return 1;
    }
    if (libpq.Value("SELECT count(*) FROM fest.Vilkar") != kStored) {
        std::fprintf(stderr, "bench_metadata: the rounds were not rolled back\n");
        return 1;
    }
    db.Disconnect();
    const double apply = Median(t.A) / 1e6, plain = Median(t.B) / 1e6;
    std::printf("bench_metadata: %d stored rows, document of %d rows (%d new, %d changed, %d unchanged); medians "
                "of %d rounds\n",
                kStored, kDocument, kNew, kChanged, kStored - kChanged, gRounds);
    std::printf("UpdateTable from the cache     %9.1f ms\n", apply);
    std::printf("bare libpq, same writes        %9.1f ms\n", plain);
    std::printf("RESULT apply_ms=%.1f bare_ms=%.1f ratio=%.2f\n", apply, plain, plain > 0 ? apply / plain : 0.0);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // The document's times are UTC and the table's local: one zone for both.
    setenv("TZ", "UTC", 1);
    tzset();
    QCoreApplication app(argc, argv);
    GlobalLog()->SetEnabled(false);
    if (argc > 1)
        gRounds = std::max(1, std::atoi(argv[1]));
    return WithBenchCluster("bench_metadata", RunBenchmark);
}
