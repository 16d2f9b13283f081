// Reminders of a heavy patient: a study of 50 active rules of the demo kinds
// (the annual check missing, a high systolic pressure, daily smoking, a high
// body mass index, the debug rule; ten rules of each) and a patient with ten
// years of form values, 300 forms of weight, height, smoking and blood
// pressure. Timed: the server's re-run of the rules (dbo.UpdateDSSAlerts
// through bare libpq), and the reminder list's ForceReload (re-run and
// reload, every reminder loaded and classified) against the same two
// statements through bare libpq reading every field, and the re-run alone
// over the program's connection and over bare libpq. The figures are
// medians of alternating rounds after a warm-up round.
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_reminders && build/bench/bench/bench_reminders
//
// Without arguments it starts a throwaway cluster of its own (BenchCluster.h);
// with QUENLAR_PGTEST_DIR it uses that cluster and adds the study
// "Benchpamin" there, removing it again at the end.

#include "BenchCluster.h"
#include "BenchLibpq.h"
#include "BenchRounds.h"
#include "EPR/CDSS/EPR.CDSS.List.h"
#include "LIB/Service/Ovrane.Database.Dialect.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QCoreApplication>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

namespace {
constexpr int kRounds = 21;

class TBenchStudy : public IStudyId
{
public:
    int FStudyId = 0;
    int StudyId() const override { return FStudyId; }
    QString StudyName() const override { return QStringLiteral("Benchpamin"); }
};

class TBenchPatient : public IPersonId
{
public:
    int FPersonId = 0;
    int PersonId() const override { return FPersonId; }
};

const char* const kCleanUp[] = {
    "DELETE FROM dbo.DSSAlert WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchpamin')",
    "DELETE FROM dbo.DSSEvaluation WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchpamin')",
    "DELETE FROM dbo.DSSRule WHERE RuleId BETWEEN 9601 AND 9650",
    "UPDATE dbo.UserList SET CenterId = NULL WHERE UserName = CAST(session_user AS text)",
    "DELETE FROM dbo.ClinObservation WHERE EventId IN (SELECT EventId FROM dbo.ClinEvent WHERE PersonId IN "
    "(SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchpamin'))",
    "DELETE FROM dbo.ClinForm WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchpamin')",
    "DELETE FROM dbo.ClinEvent WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchpamin')",
    "DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchpamin')",
    "DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchpamin')",
    "DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchpamin')",
    "DELETE FROM dbo.Study WHERE StudName = 'Benchpamin'",
    "DELETE FROM dbo.StudyCenter WHERE CenterName = 'Benchpamin'",
    "DELETE FROM dbo.RelationType WHERE RelName = 'Benchpamin'",
    "DELETE FROM dbo.Person WHERE LstName = 'Benchpamin'",
    "DELETE FROM dbo.MetaItem WHERE ItemId BETWEEN 97001 AND 97004",
    "DELETE FROM dbo.MetaForm WHERE FormId = 9701",
};

const char* const kGenerate[] = {
    "INSERT INTO dbo.Study (StudName) VALUES ('Benchpamin')",
    "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Benchpamin')",
    "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, c.CenterId, 'Benchpamin 1' "
    "FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName = 'Benchpamin' AND c.CenterName = 'Benchpamin'",
    "INSERT INTO dbo.RelationType (RelName) VALUES ('Benchpamin')",
    "INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES ('Tung', 'Benchpamin', '1950-05-06')",
    "INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT s.StudyId, p.PersonId, g.GroupId "
    "FROM dbo.Study s JOIN dbo.StudyGroup g ON g.StudyId = s.StudyId, dbo.Person p "
    "WHERE s.StudName = 'Benchpamin' AND p.LstName = 'Benchpamin'",
    "UPDATE dbo.UserList SET CenterId = (SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = 'Benchpamin') "
    "WHERE UserName = CAST(session_user AS text)",
    "INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId) SELECT p.PersonId, u.UserId, r.RelId "
    "FROM dbo.Person p, dbo.UserList u, dbo.RelationType r WHERE p.LstName = 'Benchpamin' "
    "AND u.UserName = CAST(session_user AS text) AND r.RelName = 'Benchpamin'",
    // The forms and items the rules read, unless the demo study brought them.
    "INSERT INTO dbo.MetaForm (FormId, FormName) VALUES (9701, 'KONTROLL') ON CONFLICT DO NOTHING",
    "INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType) VALUES (97001, 'VEKT', 1), (97002, 'HOYDE', 1), "
    "(97003, 'ROYK', 2), (97004, 'SYSTOLISK', 1) ON CONFLICT DO NOTHING",
    // A form every twelve days for ten years: the annual check.
    "INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) "
    "SELECT s.StudyId, p.PersonId, t, dbo.EventNumOf(t, 1) FROM dbo.Study s, dbo.Person p, "
    "LATERAL (SELECT timestamp '2014-01-05 09:30' + n * interval '12 days' AS t FROM generate_series(0, 299) n) g "
    "WHERE s.StudName = 'Benchpamin' AND p.LstName = 'Benchpamin'",
    "INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, CreatedBy, FormStatus) "
    "SELECT e.EventId, e.StudyId, e.PersonId, (SELECT min(FormId) FROM dbo.MetaForm WHERE FormName = "
    "'KONTROLL'), u.UserId, 'C' FROM dbo.ClinEvent e JOIN dbo.Person p ON p.PersonId = e.PersonId, "
    "dbo.UserList u WHERE p.LstName = 'Benchpamin' AND u.UserName = CAST(session_user AS text)",
    "INSERT INTO dbo.ClinObservation (EventId, ItemId, VarName, Quantity, EnumVal, ObsDate) "
    "SELECT e.EventId, i.ItemId, i.VarName, CASE i.VarName WHEN 'VEKT' THEN 80 + e.EventId % 30 "
    "WHEN 'HOYDE' THEN 172 WHEN 'ROYK' THEN e.EventId % 3 ELSE 120 + e.EventId % 40 END, "
    "CASE WHEN i.VarName = 'ROYK' THEN e.EventId % 3 END, e.EventTime "
    "FROM dbo.ClinEvent e JOIN dbo.Person p ON p.PersonId = e.PersonId, "
    "(SELECT DISTINCT ON (VarName) ItemId, VarName FROM dbo.MetaItem "
    " WHERE VarName IN ('VEKT', 'HOYDE', 'ROYK', 'SYSTOLISK') ORDER BY VarName, ItemId) i "
    "WHERE p.LstName = 'Benchpamin'",
    // Fifty rules: ten of each demo kind.
    "INSERT INTO dbo.DSSRule (RuleId, StudyId, Title, RuleClass, AlertLevel, RuleFunction) "
    "SELECT 9600 + n, s.StudyId, 'Regel ' || n, "
    "(ARRAY['^KONTROLL\\.', '^BT\\.', '^ROYK\\.', '^BMI\\.', '^DEBUG\\.'])[1 + (n - 1) % 5], "
    "(ARRAY[2, 3, 1, 2, 0])[1 + (n - 1) % 5], "
    "(ARRAY['dss.AnnualCheckMissing', 'dss.HighSystolic', 'dss.DailySmoker', 'dss.HighBmi', "
    "'dss.RulesRan'])[1 + (n - 1) % 5] "
    "FROM dbo.Study s, generate_series(1, 50) n WHERE s.StudName = 'Benchpamin'",
};

const char* const kVacuum[] = {
    "VACUUM ANALYZE dbo.ClinEvent", "VACUUM ANALYZE dbo.ClinObservation", "VACUUM ANALYZE dbo.ClinForm",
    "VACUUM ANALYZE dbo.DSSRule",   "VACUUM ANALYZE dbo.DSSAlert",
};

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    const TBenchLibpq libpq(AEnv, "bench_reminders");
    if (!libpq.Connected())
        return 1;
    PGconn* bare = libpq.Conn();
    auto exec = [&](const char* ASql) { return libpq.Exec(ASql); };
    auto value = [&](const char* ASql) { return libpq.Value(ASql); };
    std::printf("bench_reminders: generating 50 rules and a record of 300 forms ...\n");
    for (const char* s : kCleanUp)
        exec(s);
    for (const char* s : kGenerate)
        if (!exec(s))
            return 1;
    for (const char* s : kVacuum)
        if (!exec(s))
            return 1;
    TBenchStudy study;
    study.FStudyId = value("SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchpamin'");
    TBenchPatient patient;
    patient.FPersonId = value("SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchpamin'");
    const int values = value("SELECT count(*) FROM dbo.ClinObservation o JOIN dbo.ClinEvent e USING (EventId) "
                             "JOIN dbo.Person p USING (PersonId) WHERE p.LstName = 'Benchpamin'");

    const QByteArray studyText = QByteArray::number(study.FStudyId);
    const QByteArray personText = QByteArray::number(patient.FPersonId);
    const char* const ids[] = {studyText.constData(), personText.constData()};
    auto runStatement = [&](const QByteArray& AText, qint64& ACheck) {
        PGresult* r = PQexecParams(bare, AText.constData(), 2, nullptr, ids, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
            std::fprintf(stderr, "bench_reminders: %s", PQresultErrorMessage(r));
        const int rows = PQntuples(r), columns = PQnfields(r);
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < columns; ++c)
                ACheck += PQgetlength(r, i, c) + (PQgetisnull(r, i, c) ? 1 : 0) + *PQgetvalue(r, i, c);
        PQclear(r);
        return rows;
    };
    const QByteArray update =
        ReplaceParameterMarkers(TranslateSql(QStringLiteral("EXEC dbo.UpdateDSSAlerts :StudyId,:PersonId")))
            .Text.toUtf8();
    const QByteArray read =
        ReplaceParameterMarkers(TranslateSql(QStringLiteral("EXEC dbo.GetAlertsByPerson :StudyId,:PersonId")))
            .Text.toUtf8();
    qint64 check = 0;

    // The server's re-run alone.
    std::vector<qint64> rerun;
    runStatement(update, check);
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer t;
        t.start();
        runStatement(update, check);
        rerun.push_back(t.nsecsElapsed());
    }

    TSimpleDatabase db(GlobalLog());
    db.SetConnectionString(BenchConnectionString(AEnv));
    db.Connect();
    TOwned<TAlertList> list = MakeOwned<TAlertList>(nullptr, nullptr, &db, GlobalLog());
    list->SetStudyContext(&study);
    list->AfterStudyChange(&study);
    list->AfterPersonOpen(&patient);
    int bareRows = 0;
    const TBenchPairTimes t = RunAlternatingRounds(
        kRounds, [&] { list->ForceReload(nullptr); },
        [&] {
            runStatement(update, check);
            bareRows = runStatement(read, check);
        });
    if (list->Count() != bareRows || bareRows == 0) {
        std::fprintf(stderr, "bench_reminders: the list holds %d reminders, bare libpq read %d\n", list->Count(),
                     bareRows);
        return 1;
    }
    // Where the time goes: the re-run alone over the program's connection and
    // over bare libpq.
    const TBenchPairTimes split = RunAlternatingRounds(
        kRounds,
        [&] {
            db.ExecuteCommand(QStringLiteral("EXEC dbo.UpdateDSSAlerts :StudyId,:PersonId"),
                              {study.FStudyId, patient.FPersonId});
        },
        [&] { runStatement(update, check); });
    std::printf("re-run alone                  program %8.2f ms   bare libpq %8.2f ms\n", Median(split.A) / 1e6,
                Median(split.B) / 1e6);
    const double rerunMs = Median(rerun) / 1e6, ours = Median(t.A) / 1e6, theirs = Median(t.B) / 1e6;
    std::printf("bench_reminders: 50 rules, %d stored values, %d reminders; medians of %d rounds\n", values,
                bareRows, kRounds);
    std::printf("re-run of the rules (server)  %8.2f ms\n", rerunMs);
    std::printf("ForceReload                   %8.2f ms   bare libpq %8.2f ms   ratio %.2f\n", ours, theirs,
                theirs > 0 ? ours / theirs : 0.0);
    std::printf("(checksum %lld)\n", static_cast<long long>(check));
    list.reset();
    db.Disconnect();
    for (const char* s : kCleanUp)
        exec(s);
    std::printf("RESULT rerun_median_ms=%.2f forcereload_median_ms=%.2f bare_median_ms=%.2f ratio=%.2f\n", rerunMs,
                ours, theirs, theirs > 0 ? ours / theirs : 0.0);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GlobalLog()->SetEnabled(false);
    return WithBenchCluster("bench_reminders", RunBenchmark);
}
