// Registry page benchmark: 10,000 persons related to one non-superuser
// login, each with 40 variables (20 form items over two events, so two
// values of each, 19 lab tests with two results each, and the age).
//
// Timed: the refresh of the page ("Oppdater": PreparePopulation, AddData
// of the seven collectors, their name lists widened to the 40 variables,
// and Lock) against bare libpq running the same statements in the same
// batches, as the same login, reading every field. A warm-up round, then
// the median of five rounds, the order alternating (BenchRounds.h). Then
// the study overview grid (1280 x 900, offscreen) scrolled page by page,
// each page timed to the end of a synchronous repaint.
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_qagrid && build/bench/bench/bench_qagrid
//
// Without arguments it starts a throwaway cluster of its own
// (BenchCluster.h); with QUENLAR_PGTEST_DIR it uses that cluster and adds
// the study "Benchqa" there, removing it again at the end. The last line
// is "RESULT fill_ms=<f> bare_ms=<b> ratio=<f/b> scroll_median_ms=<s>".

#include "BenchCluster.h"
#include "BenchRounds.h"
#include "EPR/QA/EPR.QA.Collector.Standard.h"
#include "EPR/QA/EPR.QA.Collector.VarSet.h"
#include "EPR/QA/EPR.QA.DataPoint.SkormConsent.h"
#include "EPR/QA/EPR.QA.DataPoint.SkormSmoking.h"
#include "EPR/QA/EPR.QA.Matrix.h"
#include "EPR/QA/EPR.QA.PointFactory.h"
#include "EPR/QA/GUI/EPR.QA.GUI.Grid.Study.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Database.Dialect.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QApplication>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

namespace {
constexpr int kPersons = 10000;
// QUENLAR_BENCH_ROUNDS may ask for fewer counted rounds.
const int kRounds = qEnvironmentVariableIsSet("QUENLAR_BENCH_ROUNDS")
                        ? std::max(1, qEnvironmentVariableIntValue("QUENLAR_BENCH_ROUNDS"))
                        : 5;
constexpr int kProcId = 9912;
const char* const kLogin = "bench_qa";
const char* const kPassword = "Bench;Qa=1";

// The data. Form items BQ_I01..BQ_I20 (item ids 990001..), lab tests
// BQ_L01..BQ_L19 (classes 9901..); two events and two results a person.
QStringList ItemNames()
{
    QStringList names;
    for (int i = 1; i <= 20; ++i)
        names << QStringLiteral("BQ_I%1").arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

QStringList LabNames()
{
    QStringList names;
    for (int i = 1; i <= 19; ++i)
        names << QStringLiteral("BQ_L%1").arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

QStringList Generate(const QString& APublicRole)
{
    return {
        QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('Benchqa')"),
        QStringLiteral("INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Benchqa A')"),
        QStringLiteral("INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, c.CenterId, "
                       "'Benchqa 1' FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName = 'Benchqa' AND "
                       "c.CenterName = 'Benchqa A'"),
        QStringLiteral("INSERT INTO dbo.RelationType (RelName) VALUES ('Benchqa-lege')"),
        QStringLiteral("INSERT INTO dbo.Person (NationalId, DOB, GenderId, FstName, LstName, Initials) "
                       "SELECT 'BQ' || lpad(CAST(g AS text), 9, '0'), timestamp '1930-01-01' + (g * 7919 % 29220) "
                       "* interval '1 day', 1 + g % 2, (ARRAY['Kari','Ola','Ingrid','Per'])[1 + g % 4], "
                       "(ARRAY['Berg','Dahl','Lie','Moe','Hansen','Ødegård','Åsland'])[1 + g % 7] || g, 'BQ' "
                       "FROM generate_series(1, %1) g")
            .arg(kPersons),
        QStringLiteral("INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT g.StudyId, p.PersonId, "
                       "g.GroupId FROM dbo.StudyGroup g, dbo.Person p WHERE g.GroupName = 'Benchqa 1' AND "
                       "p.Initials = 'BQ'"),
        QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3").arg(kLogin, kPassword, APublicRole),
        QStringLiteral("INSERT INTO dbo.UserList (UserName, CenterId) SELECT '%1', CenterId FROM dbo.StudyCenter "
                       "WHERE CenterName = 'Benchqa A'")
            .arg(kLogin),
        QStringLiteral("INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId, StartAt) SELECT p.PersonId, "
                       "u.UserId, r.RelId, localtimestamp - interval '1 day' FROM dbo.Person p, dbo.UserList u, "
                       "dbo.RelationType r WHERE p.Initials = 'BQ' AND u.UserName = '%1' AND "
                       "r.RelName = 'Benchqa-lege'")
            .arg(kLogin),
        QStringLiteral("INSERT INTO dbo.DbProcList (ProcId, ProcName, ProcDesc, ProcParams, StudyId) SELECT %1, "
                       "'dbo.GetCaseListMyRelations', 'Benchqa', ':StudyId', StudyId FROM dbo.Study "
                       "WHERE StudName = 'Benchqa'")
            .arg(kProcId),
        QStringLiteral("INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType, UnitStr, MinNormal, MaxNormal) "
                       "SELECT 990000 + i, 'BQ_I' || lpad(CAST(i AS text), 2, '0'), 1, '', 0, 0 "
                       "FROM generate_series(1, 20) i"),
        QStringLiteral("INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) SELECT sc.StudyId, "
                       "sc.PersonId, make_timestamp(y, 3, 1 + sc.PersonId % 27, 10, 0, 0), "
                       "dbo.EventNumOf(make_timestamp(y, 3, 1 + sc.PersonId % 27, 10, 0, 0), dbo.EventScale()) "
                       "FROM dbo.StudCase sc JOIN dbo.Study s ON s.StudyId = sc.StudyId AND s.StudName = "
                       "'Benchqa', generate_series(2024, 2025) y"),
        QStringLiteral("INSERT INTO dbo.ClinObservation (EventId, ItemId, VarName, Quantity, ObsDate) "
                       "SELECT e.EventId, i.ItemId, i.VarName, (e.PersonId * 7 + i.ItemId) % 200, e.EventTime "
                       "FROM dbo.ClinEvent e JOIN dbo.Study s ON s.StudyId = e.StudyId AND s.StudName = "
                       "'Benchqa', dbo.MetaItem i WHERE i.ItemId BETWEEN 990001 AND 990020"),
        QStringLiteral("INSERT INTO dbo.LabClass (LabClassId, FriendlyName, VarName) SELECT 9900 + i, "
                       "'Benchqa ' || i, 'BQ_L' || lpad(CAST(i AS text), 2, '0') FROM generate_series(1, 19) i"),
        QStringLiteral("INSERT INTO dbo.LabCode (LabName, LabClassId) SELECT 'Benchqa-test ' || i, 9900 + i "
                       "FROM generate_series(1, 19) i"),
        QStringLiteral("INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult) "
                       "SELECT p.PersonId, c.LabCodeId, make_timestamp(y, 5, 1 + p.PersonId % 27, 8, 0, 0), "
                       "c.LabName, (p.PersonId + c.LabCodeId + y) % 13 / 2.0 FROM dbo.Person p, dbo.LabCode c, "
                       "generate_series(2024, 2025) y WHERE p.Initials = 'BQ' AND c.LabName LIKE 'Benchqa-test %'"),
        QStringLiteral("ANALYZE"),
    };
}

const char* const kCleanUp[] = {
    "DELETE FROM dbo.LabData WHERE LabCodeId IN (SELECT LabCodeId FROM dbo.LabCode WHERE LabName LIKE "
    "'Benchqa-test %')",
    "DELETE FROM dbo.LabCode WHERE LabName LIKE 'Benchqa-test %'",
    "DELETE FROM dbo.LabClass WHERE LabClassId BETWEEN 9901 AND 9919",
    "DELETE FROM dbo.ClinObservation WHERE ItemId BETWEEN 990001 AND 990020",
    "DELETE FROM dbo.ClinEvent WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchqa')",
    "DELETE FROM dbo.MetaItem WHERE ItemId BETWEEN 990001 AND 990020",
    "DELETE FROM dbo.DbProcList WHERE ProcId = 9912",
    "DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE Initials = 'BQ')",
    "DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchqa')",
    "DELETE FROM dbo.UserList WHERE UserName = 'bench_qa'",
    "DROP ROLE IF EXISTS bench_qa",
    "DELETE FROM dbo.StudyGroup WHERE GroupName = 'Benchqa 1'",
    "DELETE FROM dbo.Study WHERE StudName = 'Benchqa'",
    "DELETE FROM dbo.StudyCenter WHERE CenterName = 'Benchqa A'",
    "DELETE FROM dbo.RelationType WHERE RelName = 'Benchqa-lege'",
    "DELETE FROM dbo.Person WHERE Initials = 'BQ'",
};

// The registry page's point classes and its seven collectors, their name
// lists widened to the benchmark's 20 items and 19 lab tests.
void MakeCollectors(TDataPointFactory& AFactory, TCollectorList& AList, ISQL* ADb, ILog* ALog)
{
    AFactory.RegisterClass(QStringLiteral("ITEM.BQ_I01"), &NewDataPoint<TSBPDatapoint>);
    AFactory.RegisterClass(QStringLiteral("ITEM.BQ_I02"), &NewDataPoint<TDBPDatapoint>);
    AFactory.RegisterClass(QStringLiteral("ITEM.BQ_I03"), &NewDataPoint<TBMIDatapoint>);
    AFactory.RegisterClass(QStringLiteral("ITEM.BQ_I04"), &NewDataPoint<TSkormSmokingDatapoint>);
    AFactory.RegisterClass(QStringLiteral("ITEM.BQ_I05"), &NewDataPoint<TConsentDatapoint>);
    AFactory.RegisterClass(QStringLiteral("LAB.BQ_L01"), &NewDataPoint<THbA1cDatapoint>);
    AFactory.RegisterClass(QStringLiteral("LAB.BQ_L02"), &NewDataPoint<TCholDatapoint>);
    AFactory.RegisterClass(QStringLiteral("LAB.BQ_L03"), &NewDataPoint<TLdlDatapoint>);
    const QStringList items = ItemNames();
    const QStringList labs = LabNames();
    auto join = [](const QStringList& ANames, int AFrom, int ACount) {
        return ANames.mid(AFrom, ACount).join(QLatin1Char(','));
    };
    TDataPointFactory* f = &AFactory;
    AList.Add(std::make_unique<TAgeCollector>(QStringLiteral("Alder"), f, ADb, ALog));
    AList.Add(std::make_unique<TVarSetCollector>(QStringLiteral("Samtykke"), join(items, 0, 5), f, ADb, ALog));
    AList.Add(std::make_unique<TVarSetCollector>(QStringLiteral("Røyking"), join(items, 5, 5), f, ADb, ALog));
    AList.Add(std::make_unique<TLabSetCollector>(QStringLiteral("Lipider"), join(labs, 0, 10), f, ADb, ALog));
    AList.Add(std::make_unique<TLabSetCollector>(QStringLiteral("Andre"), join(labs, 10, 9), f, ADb, ALog));
    AList.Add(std::make_unique<TVarSetCollector>(QStringLiteral("Høyde og vekt"), join(items, 10, 5), f, ADb,
                                                 ALog));
    AList.Add(std::make_unique<TVarSetCollector>(QStringLiteral("Blodtrykk"), join(items, 15, 5), f, ADb, ALog));
}

// A text array literal of libpq: {"a","b"}.
QByteArray ArrayLiteral(const QStringList& AValues)
{
    QStringList quoted;
    for (QString v : AValues)
        quoted << QLatin1Char('"') + v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                                          .replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
                      QLatin1Char('"');
    return (QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}')).toUtf8();
}

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    std::unique_ptr<PGconn, decltype(&PQfinish)> admin(PQconnectdb(BenchLibpqConnInfo(AEnv).constData()),
                                                       &PQfinish);
    if (PQstatus(admin.get()) != CONNECTION_OK) {
        std::fprintf(stderr, "bench_qagrid: %s\n", PQerrorMessage(admin.get()));
        return 1;
    }
    auto exec = [&](const QString& ASql) {
        PGresult* r = PQexec(admin.get(), ASql.toUtf8().constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok)
            std::fprintf(stderr, "bench_qagrid: %s\n%s", qPrintable(ASql), PQresultErrorMessage(r));
        PQclear(r);
        return ok;
    };
    for (const char* s : kCleanUp)
        exec(QString::fromUtf8(s));
    std::printf("bench_qagrid: generating %d persons with 40 variables ...\n", kPersons);
    const QString publicRole = AEnv.value(QStringLiteral("PGDATABASE")) + QStringLiteral("_public");
    for (const QString& s : Generate(publicRole))
        if (!exec(s))
            return 1;

    // Both sides log in as the related, non-superuser login.
    const QByteArray conninfo = BenchLibpqConnInfo(AEnv).replace(
        QByteArray("user='") + AEnv.value(QStringLiteral("PGUSER")).toUtf8() + "'",
        QByteArray("user='") + kLogin + "' password='" + QByteArray(kPassword).replace("'", "\\'") + "'");
    std::unique_ptr<PGconn, decltype(&PQfinish)> bare(PQconnectdb(conninfo.constData()), &PQfinish);
    if (PQstatus(bare.get()) != CONNECTION_OK) {
        std::fprintf(stderr, "bench_qagrid: %s\n", PQerrorMessage(bare.get()));
        return 1;
    }
    TSimpleDatabase db(GlobalLog());
    db.SetConnectionString(BenchConnectionString(AEnv).replace(QStringLiteral(";Integrated Security=SSPI"),
                                                               QString()));
    db.ConnectionParameters().SetLogin(QString::fromLatin1(kLogin), QString::fromLatin1(kPassword));
    db.Connect();

    TDataPointFactory factory;
    TCollectorList collectors;
    MakeCollectors(factory, collectors, &db, GlobalLog());
    TStudyOverviewGrid grid(nullptr, nullptr, &db, GlobalLog());
    GuiStyle()->RegisterClient(&grid);
    grid.resize(1280, 900);
    grid.show();
    grid.Data()->PrepareStudy(QStringLiteral("Benchqa"));
    const QByteArray studyId = QByteArray::number(grid.Data()->StudyId());

    int persons = 0;
    auto fill = [&] {
        grid.Data()->PreparePopulation(kProcId);
        for (const auto& c : collectors)
            grid.AddData(c.get());
        grid.Lock();
        persons = grid.Data()->DataRows();
    };
    // The statements the collectors run, as the server receives them.
    fill();
    QList<QByteArray> statements;
    for (const auto& c : collectors)
        statements << ReplaceParameterMarkers(TranslateSql(c->BoundSQL())).Text.toUtf8();
    QList<QStringList> names;
    for (const auto& c : collectors) {
        auto* set = dynamic_cast<TSetCollector*>(c.get());
        names << (set && !dynamic_cast<TAgeCollector*>(c.get()) ? set->RequestedNames() : QStringList());
    }

    qint64 check = 0;
    int barePersons = 0;
    long long bareRows = 0;
    auto bareFill = [&] {
        const char* study[] = {studyId.constData()};
        PGresult* pop = PQexecParams(bare.get(), "SELECT * FROM dbo.GetCaseListMyRelations($1)", 1, nullptr,
                                     study, nullptr, nullptr, 0);
        QList<QByteArray> ids;
        QSet<QByteArray> seen;
        const int idColumn = PQfnumber(pop, "\"PersonId\"");
        for (int i = 0; i < PQntuples(pop); ++i) {
            for (int c = 0; c < PQnfields(pop); ++c)
                check += PQgetlength(pop, i, c);
            const QByteArray id = PQgetvalue(pop, i, idColumn);
            if (!seen.contains(id)) {
                seen.insert(id);
                ids << id;
            }
        }
        PQclear(pop);
        barePersons = int(ids.size());
        bareRows = 0;
        for (int k = 0; k < statements.size(); ++k) {
            const QByteArray nameArray = ArrayLiteral(names[k]);
            for (int from = 0; from < ids.size(); from += 50) {
                const QByteArray idArray = "{" + ids.mid(from, 50).join(',') + "}";
                const char* values[] = {idArray.constData(), nameArray.constData()};
                PGresult* r = PQexecParams(bare.get(), statements[k].constData(), names[k].isEmpty() ? 1 : 2,
                                           nullptr, values, nullptr, nullptr, 0);
                if (PQresultStatus(r) != PGRES_TUPLES_OK)
                    std::fprintf(stderr, "bench_qagrid: %s\n%s", statements[k].constData(),
                                 PQresultErrorMessage(r));
                for (int i = 0; i < PQntuples(r); ++i)
                    for (int c = 0; c < PQnfields(r); ++c)
                        check += PQgetlength(r, i, c);
                bareRows += PQntuples(r);
                PQclear(r);
            }
        }
    };

    std::printf("bench_qagrid: %d persons, 7 collectors, 40 variables; a warm-up round, then the median of %d "
                "rounds, the order alternating\n",
                kPersons, kRounds);
    const TBenchPairTimes t = RunAlternatingRounds(kRounds, fill, bareFill);
    const double fillMs = Median(t.A) / 1e6;
    const double bareMs = Median(t.B) / 1e6;
    std::printf("refresh (\"Oppdater\")   %6d persons %4d columns  TStudyOverviewGrid %9.1f ms   bare libpq %9.1f "
                "ms (%lld rows)   ratio %.2f\n",
                persons, grid.Data()->FieldCount(), fillMs, bareMs, bareRows, bareMs > 0 ? fillMs / bareMs : 0.0);
    if (persons != barePersons)
        std::printf("  (persons differ: %d and %d)\n", persons, barePersons);
    std::printf("(checksum %lld)\n", static_cast<long long>(check));

    // Scrolling page by page, each page to the end of its repaint.
    QApplication::processEvents();
    std::vector<qint64> pages;
    grid.SetTopRow(grid.FixedRows());
    grid.viewport()->repaint();
    while (true) {
        const int before = grid.TopRow();
        QElapsedTimer timer;
        timer.start();
        grid.SetTopRow(before + grid.VisibleRowCount());
        grid.viewport()->repaint();
        const qint64 ns = timer.nsecsElapsed();
        if (grid.TopRow() == before)
            break;
        pages.push_back(ns);
    }
    const double scrollMs = Median(pages) / 1e6;
    std::printf("scroll page by page    %6d pages of %d rows   median %7.2f ms   worst %7.2f ms   (budget 16 ms)\n",
                int(pages.size()), grid.VisibleRowCount(), scrollMs,
                pages.empty() ? 0.0 : double(*std::max_element(pages.begin(), pages.end())) / 1e6);
    std::printf("targets: fill at most 1.5x bare and under 2000 ms; repaint median under 16 ms\n");

    GuiStyle()->UnregisterClient(&grid);
    db.Disconnect();
    bare.reset();
    for (const char* s : kCleanUp)
        exec(QString::fromUtf8(s));
    std::printf("RESULT fill_ms=%.1f bare_ms=%.1f ratio=%.2f scroll_median_ms=%.2f\n", fillMs, bareMs,
                bareMs > 0 ? fillMs / bareMs : 0.0, scrollMs);
    return 0;
}
} // namespace

// The offscreen platform warns at every window it shows that it cannot
// pass size hints on; the figures are what this program prints.
void QuietOffscreen(QtMsgType AType, const QMessageLogContext&, const QString& AMessage)
{
    if (AType == QtWarningMsg && AMessage.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(AMessage));
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(QuietOffscreen);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GlobalLog()->SetEnabled(false);
    return WithBenchCluster("bench_qagrid", RunBenchmark);
}
