// Opening a heavy patient: ten years of a patient's record, 300 filled-in
// forms of 40 items each (12,000 stored values, one event per form), opened
// as the main window opens a patient: through the open case
// (TActiveCase::Select) with the clinical data set and the form list as its
// observers and the form list mirrored into the case's record container,
// until the data set holds every value, the form list every form and the
// container, sorted for the chronology, every form's entry. The previous
// patient is closed before each open, outside the timed part. Beside it, in
// the same run, bare libpq runs the same statements with the same
// parameters and reads every field of every row. The tables are vacuumed
// and analysed after the record is made. The figures are the two medians
// and their ratio, and the number of statements an open sends for the
// heavy patient and for a light one (10 forms): it must not grow with the
// record.
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_openpatient && build/bench/bench/bench_openpatient
//
// Without arguments it starts a throwaway cluster of its own (BenchCluster.h);
// with QUENLAR_PGTEST_DIR it uses that cluster and adds the study
// "Benchapne" there, removing it again at the end.

#include "BenchLibpq.h"
#include "BenchActiveCase.h"
#include "BenchBareStatements.h"
#include "BenchCountingSql.h"
#include "BenchRounds.h"
#include "CRF/CRF.ClinData.Dataset.h"
#include "CRF/CRF.ClinForm.List.h"
#include "CRF/CRF.Input.EventMap.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Container.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

namespace {
constexpr int kRounds = 15;

// The record: a study with one work place and group, ten form definitions
// of 40 items each (numbers, answers, texts and dates), the heavy patient
// with a form every twelve days for ten years and its values, the light one
// with ten forms; the bench user at the work place with a relation to both.
const char* const kCleanUp[] = {
    "UPDATE dbo.UserList SET CenterId = NULL, ProfId = NULL WHERE UserName = CAST(session_user AS text)",
    "DELETE FROM dbo.Profession WHERE ProfName = 'Benchapne'",
    "DELETE FROM dbo.ClinObservation WHERE EventId IN (SELECT EventId FROM dbo.ClinEvent WHERE PersonId IN "
    "(SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchapne'))",
    "DELETE FROM dbo.ClinForm WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchapne')",
    "DELETE FROM dbo.ClinEvent WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchapne')",
    "DELETE FROM dbo.CaseActivity WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchapne')",
    "DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchapne')",
    "DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchapne')",
    "DELETE FROM dbo.UserStudySetting WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchapne')",
    "DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchapne')",
    "DELETE FROM dbo.Study WHERE StudName = 'Benchapne'",
    "DELETE FROM dbo.StudyCenter WHERE CenterName = 'Benchapne'",
    "DELETE FROM dbo.RelationType WHERE RelName = 'Benchapne'",
    "DELETE FROM dbo.Person WHERE LstName = 'Benchapne'",
    "DELETE FROM dbo.MetaFormItem WHERE FormId BETWEEN 9801 AND 9810",
    "DELETE FROM dbo.MetaForm WHERE FormId BETWEEN 9801 AND 9810",
    "DELETE FROM dbo.MetaItem WHERE ItemId BETWEEN 98001 AND 98400",
};

const char* const kGenerate[] = {
    "INSERT INTO dbo.Study (StudName) VALUES ('Benchapne')",
    "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Benchapne')",
    "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, c.CenterId, 'Benchapne 1' "
    "FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName = 'Benchapne' AND c.CenterName = 'Benchapne'",
    "INSERT INTO dbo.RelationType (RelName) VALUES ('Benchapne')",
    "INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES ('Tung', 'Benchapne', '1950-05-06'), "
    "('Lett', 'Benchapne', '1960-07-08')",
    "INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT s.StudyId, p.PersonId, g.GroupId "
    "FROM dbo.Study s JOIN dbo.StudyGroup g ON g.StudyId = s.StudyId, dbo.Person p "
    "WHERE s.StudName = 'Benchapne' AND p.LstName = 'Benchapne'",
    "INSERT INTO dbo.Profession (ProfName) VALUES ('Benchapne')",
    "UPDATE dbo.UserList SET CenterId = (SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = "
    "'Benchapne'), "
    "ProfId = (SELECT ProfId FROM dbo.Profession WHERE ProfName = 'Benchapne') "
    "WHERE UserName = CAST(session_user AS text)",
    "INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId) SELECT p.PersonId, u.UserId, r.RelId "
    "FROM dbo.Person p, dbo.UserList u, dbo.RelationType r WHERE p.LstName = 'Benchapne' "
    "AND u.UserName = CAST(session_user AS text) AND r.RelName = 'Benchapne'",
    "INSERT INTO dbo.MetaForm (FormId, FormName) SELECT 9800 + f, 'BENCH' || f FROM generate_series(1, 10) f",
    // Item types by position: number, answer, text, date.
    "INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType) SELECT 98000 + i, 'BENCH_' || i, "
    "(ARRAY[1, 2, 4, 5])[1 + i % 4] FROM generate_series(1, 400) i",
    "INSERT INTO dbo.MetaFormItem (FormItemId, FormId, ItemId, OrderNumber) SELECT 980000 + i, "
    "9801 + (i - 1) / 40, 98000 + i, i FROM generate_series(1, 400) i",
    "INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) "
    "SELECT s.StudyId, p.PersonId, t, dbo.EventNumOf(t, 1) FROM dbo.Study s, dbo.Person p, "
    "LATERAL (SELECT timestamp '2015-01-05 09:30' + n * interval '12 days' AS t "
    "FROM generate_series(0, CASE WHEN p.FstName = 'Tung' THEN 299 ELSE 9 END) n) g "
    "WHERE s.StudName = 'Benchapne' AND p.LstName = 'Benchapne'",
    "INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, CreatedBy, FormStatus) "
    "SELECT e.EventId, e.StudyId, e.PersonId, 9801 + (row_number() OVER (PARTITION BY e.PersonId ORDER BY "
    "e.EventNum) - 1) % 10, u.UserId, 'C' FROM dbo.ClinEvent e JOIN dbo.Person p ON p.PersonId = e.PersonId, "
    "dbo.UserList u WHERE p.LstName = 'Benchapne' AND u.UserName = CAST(session_user AS text)",
    "INSERT INTO dbo.ClinObservation (EventId, ItemId, VarName, Quantity, DTVal, EnumVal, TextVal, ObsDate) "
    "SELECT e.EventId, i.ItemId, i.VarName, CASE WHEN i.ItemType IN (1, 2) THEN (e.EventId * 7 + i.ItemId) % "
    "97 "
    "END, CASE WHEN i.ItemType = 5 THEN e.EventTime - interval '3 days' END, CASE WHEN i.ItemType = 2 THEN "
    "i.ItemId % 4 END, CASE i.ItemType WHEN 4 THEN 'Merknad ' || e.EventId WHEN 5 THEN "
    "to_char(e.EventTime - interval '3 days', 'DD.MM.YYYY') END, e.EventTime "
    "FROM dbo.ClinEvent e JOIN dbo.ClinForm f ON f.EventId = e.EventId "
    "JOIN dbo.MetaFormItem fi ON fi.FormId = f.FormId JOIN dbo.MetaItem i ON i.ItemId = fi.ItemId "
    "JOIN dbo.Person p ON p.PersonId = e.PersonId WHERE p.LstName = 'Benchapne'",
};

// Run after the record is made, outside a transaction: the fetches read
// visible pages with fresh statistics, as on a database that the server's
// autovacuum has caught up with.
const char* const kVacuum[] = {
    "VACUUM ANALYZE dbo.ClinEvent",
    "VACUUM ANALYZE dbo.ClinObservation",
    "VACUUM ANALYZE dbo.ClinForm",
    "VACUUM ANALYZE dbo.Person",
    "VACUUM ANALYZE dbo.StudCase",
    "VACUUM ANALYZE dbo.ClinRelation",
};

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    const TBenchLibpq bare(AEnv, "bench_openpatient");
    if (!bare.Connected())
        return 1;
    auto exec = [&](const char* ASql) { return bare.Exec(ASql); };
    auto value = [&](const char* ASql) { return bare.Value(ASql); };
    std::printf("bench_openpatient: generating a record of 300 forms of 40 items ...\n");
    for (const char* s : kCleanUp)
        exec(s);
    for (const char* s : kGenerate)
        if (!exec(s))
            return 1;
    for (const char* s : kVacuum)
        if (!exec(s))
            return 1;
    const int heavy =
        value("SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchapne' AND FstName = 'Tung'");
    const int light =
        value("SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchapne' AND FstName = 'Lett'");
    const int values =
        value("SELECT count(*) FROM dbo.ClinObservation o JOIN dbo.ClinEvent e USING (EventId) "
              "JOIN dbo.Person p USING (PersonId) WHERE p.FstName = 'Tung' AND p.LstName = "
              "'Benchapne'");

    {
        TSimpleDatabase db(GlobalLog());
        db.SetConnectionString(BenchConnectionString(AEnv));
        db.Connect();
        TCountingSql sql(&db);
        TBenchStudy study(QStringLiteral("Benchapne"));
        study.FStudyId = value("SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchapne'");
        TScaleOne eventMap;
        TBenchActiveCase bench(&study, &sql, &db);
        TActiveCase* activeCase = bench.Case.get();
        TOwned<TClinData> data =
            MakeOwned<TClinData>(&study, &eventMap, nullptr, &sql, GlobalLog(), TCRFRowType::rtStandard);
        activeCase->AddObserver(data.get());
        // The form list, as the main window wires it: an observer of the
        // open case whose entries the record container mirrors.
        TOwned<TClinFormList> forms = MakeOwned<TClinFormList>(&study, &eventMap, &sql, GlobalLog());
        activeCase->AddObserver(forms.get());
        TVmr* container = activeCase->Vmr();
        container->RegisterList(forms->EntryList());

        // The open as the main window sees it: the record container sorted
        // and read for the chronology's time line.
        double newest = 0;
        auto openPatient = [&](int APersonId) {
            activeCase->Select(APersonId);
            container->Sort();
            for (int i = 0; i < container->Count(); ++i)
                newest = std::max(newest, container->Get_Item(i)->TimeStamp().Value);
        };
        // The statements of one open of each patient.
        auto open = [&](int APersonId) {
            activeCase->Select(0);
            sql.Statements.clear();
            openPatient(APersonId);
            return sql.Statements;
        };
        const int heavyForms = value("SELECT count(*) FROM dbo.ClinForm f JOIN dbo.Person p USING (PersonId) "
                                     "WHERE p.FstName = 'Tung' AND p.LstName = 'Benchapne'");
        const auto lightStatements = open(light);
        const int lightValues = data->Count();
        const auto statements = open(heavy);
        if (data->Count() != values || activeCase->PersonId() != heavy || forms->GetCount() != heavyForms ||
            container->Count() != heavyForms) {
            std::fprintf(stderr,
                         "bench_openpatient: the open read %d of %d values, %d and %d of %d forms\n",
                         data->Count(), values, forms->GetCount(), container->Count(), heavyForms);
            return 1;
        }

        // Bare libpq sends the same statements, turned into PostgreSQL the
        // same way, and reads every field.
        TBareStatements bareStatements(statements);
        int bareRows = 0;
        auto runBare = [&] { bareRows = bareStatements.Run(bare.Conn()); };
        std::printf(
            "bench_openpatient: %d values and %d forms of the heavy patient, %d values of the light one; a "
            "warm-up round, then the median of %d rounds, the order alternating\n",
            values, heavyForms, lightValues, kRounds);
        const TBenchPairTimes t = RunAlternatingRounds(
            kRounds, [&] { openPatient(heavy); }, runBare, [&] { activeCase->Select(0); });
        const double ours = Median(t.A) / 1e6, theirs = Median(t.B) / 1e6;
        std::printf("open the heavy patient      data set + form list + container %8.1f ms   bare libpq %8.1f "
                    "ms   ratio %.2f\n",
                    ours, theirs, theirs > 0 ? ours / theirs : 0.0);
        std::printf("statements per open         heavy patient %d, light patient %d\n",
                    int(statements.size()), int(lightStatements.size()));
        for (const auto& s : statements)
            std::printf("    %s\n", qPrintable(s.Text));
        std::printf("(bare rows %d, checksum %lld, newest entry %.0f)\n", bareRows,
                    static_cast<long long>(bareStatements.Check),
                    newest);
        activeCase->Select(0);
        container->UnregisterList(forms->EntryList());
        activeCase->RemoveAllObservers();
        forms.reset();
        data.reset();
        bench.Free();
        db.Disconnect();
    }
    for (const char* s : kCleanUp)
        exec(s);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GlobalLog()->SetEnabled(false);
    return WithBenchCluster("bench_openpatient", RunBenchmark);
}
