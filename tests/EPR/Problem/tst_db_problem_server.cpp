// The problem list's server on the test cluster, in the world of
// TPatientAccessFixture (patient Anne at work place A; the doctor at A has
// access, the outsider at B has not): every function that reads, adds or
// changes Anne's problems refuses the outsider, whatever ids are sent, and
// leaves the rows as they were; the doctor adds (the existing id for a code
// held already, an unknown code or list refused), changes type, summary and
// debut, marks indications of Anne's own treatments only, and deletes (the
// row kept, left out of the list); the plain reads of the code lists and
// types; the problem list, its reader and narrator over the doctor's
// connection; the code-list indexes in use for a prefix and a word; and the
// demo problem lists, loaded twice without output.

#include "EPR/Problem/EPR.Problem.List.h"
#include "EPR/Problem/EPR.Problem.Narrator.h"
#include "EPR/Problem/EPR.Problem.Reader.Quenlar.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Utils.Params.h"
#include "common/DrugFixtures.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/RefusalTable.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kName = QStringLiteral("Problemtest");
const QString kPassword = QStringLiteral("Problem-Test.42");
const QString kDoctor = QStringLiteral("qt_problem_lege");
const QString kOutsider = QStringLiteral("qt_problem_ute");
// A code list of its own for the generated codes.
constexpr int kListId = 8;

QString Person(const QString& AFirst)
{
    return QStringLiteral("(SELECT PersonId FROM dbo.Person WHERE LstName = '%1' AND FstName = '%2')").arg(kName, AFirst);
}

void RemoveRows(TPatientAccessFixture& AWorld)
{
    const QString persons = QStringLiteral("(SELECT PersonId FROM dbo.Person WHERE LstName = '%1')").arg(kName);
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.ClinIndication WHERE ProbId IN (SELECT ProbId FROM dbo.ClinProblem "
                            "WHERE PersonId IN %1)")
                 .arg(persons),
             QStringLiteral("DELETE FROM dbo.ClinProblem WHERE PersonId IN %1").arg(persons),
             QStringLiteral("DELETE FROM dbo.DrugTreatment WHERE PersonId IN %1").arg(persons),
             QStringLiteral("DELETE FROM dbo.MetaNomItem WHERE ListId = %1 AND ItemCode LIKE 'W%'").arg(kListId),
             QStringLiteral("DELETE FROM dbo.MetaNomItem WHERE ListId = 4 AND ItemCode IN ('W11', 'W119')"),
             QStringLiteral("DELETE FROM dbo.Person WHERE LstName = '%1' AND FstName = 'Bo'").arg(kName),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
}

int FirstValue(ISQL* ASql, const QString& AStatement, const QVariantList& AParams = {})
{
    TDataSet* ds = ASql->FastQuery(AStatement, AParams);
    TCloseOnExit closer(ds);
    return ds->Eof() ? -1 : ds->Fields(0).AsInteger();
}

QString AllRows(ISQL* ASql, const QString& AStatement)
{
    TDataSet* ds = ASql->FastQuery(AStatement);
    TCloseOnExit closer(ds);
    QStringList lines;
    for (; !ds->Eof(); ds->Next())
        lines << ds->Fields(0).AsString();
    return lines.join(QLatin1Char('\n'));
}

// Anne's problem rows with their indications, as text.
QString Snapshot()
{
    return TestDatabaseValue(
        QStringLiteral("SELECT string_agg(p.ProbId || ':' || p.ProbCode || ':' || p.ProbType || ':' || p.ProbSummary "
                       "|| ':' || coalesce(CAST(p.ProbDebut AS text), '-') || ':' || p.Deleted || ':' || "
                       "(SELECT count(*) FROM dbo.ClinIndication i WHERE i.ProbId = p.ProbId), ',' ORDER BY "
                       "p.ProbId) FROM dbo.ClinProblem p WHERE p.PersonId = %1")
            .arg(Person(QStringLiteral("Anne"))));
}
} // namespace

class TestDbProblemServer : public QObject
{
    Q_OBJECT

    TPatientAccessFixture FWorld{kName, kDoctor, kOutsider, kPassword};
    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FOutsider;
    int FAnne = 0, FBo = 0, FAnnesTreat = 0, FBosTreat = 0;

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.Person (FstName, LstName) VALUES ('Bo', '%1')").arg(kName));
        FBo = TestDatabaseValue(Person(QStringLiteral("Bo"))).toInt();
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.MetaNomItem (ListId, ItemCode, ItemName) VALUES "
                                        "(4, 'W11', 'Testdiabetes'), (4, 'W119', 'Testdiabetes uten komplikasjoner')"));
        const QString treat = QStringLiteral(
            "INSERT INTO dbo.DrugTreatment (PersonId, DrugName, StartAt, CreatedBy) SELECT %1, 'Glukovar', "
            "localtimestamp, UserId FROM dbo.UserList WHERE UserName = '%2' RETURNING TreatId");
        FAnnesTreat = TestDatabaseValue(treat.arg(FAnne).arg(kDoctor)).toInt();
        FBosTreat = TestDatabaseValue(treat.arg(FBo).arg(kDoctor)).toInt();
        QVERIFY(FAnnesTreat > 0 && FBosTreat > 0);
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
    }

    void doctorAddsAndChanges()
    {
        const QString add = QStringLiteral("EXEC dbo.AddClinProblem :PersonId, :ProbCode, :ListId");
        const int id = FirstValue(FDoctor.get(), add, {FAnne, QStringLiteral("W119"), 4});
        QVERIFY(id > 0);
        // The same code again, also typed with a dot in lower case: the same id.
        QCOMPARE(FirstValue(FDoctor.get(), add, {FAnne, QStringLiteral("w11.9"), 4}), id);
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT ProbName || '/' || DxSystem || '/' || ProbType || '/' || "
                                                  "(CreatedBy = (SELECT UserId FROM dbo.UserList WHERE UserName = "
                                                  "'%1')) FROM dbo.ClinProblem WHERE ProbId = %2")
                                       .arg(kDoctor)
                                       .arg(id)),
                 QStringLiteral("Testdiabetes uten komplikasjoner/4/A/true"));
        // A code the list lacks, a list that does not exist.
        QVERIFY(StatementRefusal(FDoctor.get(), add, {FAnne, QStringLiteral("W999"), 4})
                    .contains(QStringLiteral("finnes ikke i kodeverket")));
        QVERIFY(StatementRefusal(FDoctor.get(), add, {FAnne, QStringLiteral("W119"), 99})
                    .contains(QStringLiteral("Kodeverket 99 finnes ikke")));

        const QString summary = QStringLiteral("EXEC dbo.UpdateClinProblemSummary :ProbId, :ProbSummary, :ProbType");
        QCOMPARE(StatementRefusal(FDoctor.get(), summary, {id, QStringLiteral("Godt regulert"), QStringLiteral("C")}),
                 QString());
        QVERIFY(StatementRefusal(FDoctor.get(), summary, {id, QStringLiteral("x"), QStringLiteral("Q")})
                    .contains(QStringLiteral("Ukjent problemtype")));
        const QString debut = QStringLiteral("EXEC dbo.UpdateClinProblemDebut :ProbId, :ProbDebut");
        QCOMPARE(StatementRefusal(FDoctor.get(), debut, {id, QVariant::fromValue(EncodeDate(2010, 6, 30))}), QString());
        QVERIFY(Snapshot().contains(QStringLiteral(":W119:C:Godt regulert:2010-06-30 00:00:00:false:0")));
        // The client's 0 removes the debut.
        QCOMPARE(StatementRefusal(FDoctor.get(), debut, {id, QVariant::fromValue(TDateTime())}), QString());
        QVERIFY(Snapshot().contains(QStringLiteral(":W119:C:Godt regulert:-:false:0")));

        const QString indication = QStringLiteral("EXEC dbo.UpdateClinIndication :ProbId,:TreatId,:Checked");
        QCOMPARE(StatementRefusal(FDoctor.get(), indication, {id, FAnnesTreat, 1}), QString());
        QCOMPARE(StatementRefusal(FDoctor.get(), indication, {id, FAnnesTreat, 1}), QString());
        QVERIFY(Snapshot().endsWith(QStringLiteral(":false:1")));
        // Another person's treatment is refused.
        QVERIFY(StatementRefusal(FDoctor.get(), indication, {id, FBosTreat, 1})
                    .contains(QStringLiteral("hører ikke til pasienten")));
        QCOMPARE(StatementRefusal(FDoctor.get(), indication, {id, FAnnesTreat, 0}), QString());
        QVERIFY(Snapshot().endsWith(QStringLiteral(":false:0")));

        // Deleted: kept for the record, out of the list, no more changes;
        // the code can be added anew.
        QCOMPARE(StatementRefusal(FDoctor.get(), QStringLiteral("EXEC dbo.DeleteClinProblem :ProblemId"), {id}),
                 QString());
        QCOMPARE(StatementRefusal(FDoctor.get(), QStringLiteral("EXEC dbo.DeleteClinProblem :ProblemId"), {id}),
                 QString());
        QVERIFY(Snapshot().contains(QStringLiteral(":true:0")));
        QCOMPARE(AllRows(FDoctor.get(), QStringLiteral("EXEC dbo.GetClinProblems %1").arg(FAnne)), QString());
        QVERIFY(StatementRefusal(FDoctor.get(), summary, {id, QStringLiteral("x"), QStringLiteral("A")})
                    .contains(QStringLiteral("slettet")));
        const int again = FirstValue(FDoctor.get(), add, {FAnne, QStringLiteral("W11"), 4});
        QVERIFY(again > id);
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.ClinProblem WHERE ProbId = %1").arg(again));
    }

    void outsiderIsRefusedEverywhere()
    {
        const int id = FirstValue(FDoctor.get(), QStringLiteral("EXEC dbo.AddClinProblem :PersonId, :ProbCode, :ListId"),
                                  {FAnne, QStringLiteral("W11"), 4});
        QCOMPARE(StatementRefusal(FDoctor.get(), QStringLiteral("EXEC dbo.UpdateClinIndication :ProbId,:TreatId,:Checked"),
                                  {id, FAnnesTreat, 1}),
                 QString());
        const QString before = Snapshot();
        const TStatementTable cases{
            {QStringLiteral("EXEC dbo.GetClinProblems :PersonId"), {FAnne}},
            {QStringLiteral("EXEC dbo.AddClinProblem :PersonId, :ProbCode, :ListId"),
             {FAnne, QStringLiteral("W119"), 4}},
            {QStringLiteral("EXEC dbo.DeleteClinProblem :ProblemId"), {id}},
            {QStringLiteral("EXEC dbo.UpdateClinProblemSummary :ProbId, :ProbSummary, :ProbType"),
             {id, QStringLiteral("x"), QStringLiteral("X")}},
            {QStringLiteral("EXEC dbo.UpdateClinProblemDebut :ProbId, :ProbDebut"),
             {id, QVariant::fromValue(EncodeDate(2001, 6, 30))}},
            {QStringLiteral("EXEC dbo.UpdateClinIndication :ProbId,:TreatId,:Checked"), {id, FAnnesTreat, 0}},
            {QStringLiteral("EXEC dbo.UpdateClinIndication :ProbId,:TreatId,:Checked"), {id, FBosTreat, 1}},
            // Ids that name nothing are refused alike.
            {QStringLiteral("EXEC dbo.DeleteClinProblem :ProblemId"), {-1}},
            {QStringLiteral("EXEC dbo.UpdateClinProblemSummary :ProbId, :ProbSummary, :ProbType"),
             {QVariant(), QStringLiteral("x"), QStringLiteral("X")}},
        };
        const QString faults = RefusalFaults(FOutsider.get(), QStringLiteral("outsider"), cases,
                                             QStringLiteral("permission denied"), Snapshot);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        // The tables themselves are closed to every user.
        QVERIFY(StatementRefusal(FDoctor.get(), QStringLiteral("SELECT count(*) FROM dbo.ClinProblem"), {})
                    .contains(QStringLiteral("permission denied")));
        QCOMPARE(Snapshot(), before);
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.ClinIndication WHERE ProbId = %1").arg(id));
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.ClinProblem WHERE ProbId = %1").arg(id));
    }

    void plainReadsOfListsAndTypes()
    {
        QCOMPARE(AllRows(FOutsider.get(), QStringLiteral("SELECT ListId,DxSystem FROM dbo.MetaNomList")),
                 QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
        QCOMPARE(FirstValue(FOutsider.get(),
                            QStringLiteral("SELECT count(*) FROM dbo.MetaProblemType WHERE ProbActive IN (0, 1)")),
                 8);
        QCOMPARE(FirstValue(FOutsider.get(), QStringLiteral("SELECT ISNULL(ProbListId,4) FROM dbo.UserList WHERE "
                                                            "UserId = USER_ID()")),
                 4);
        // Reading is all: no change of the code lists.
        QVERIFY(StatementRefusal(FOutsider.get(), QStringLiteral("DELETE FROM dbo.MetaProblemType"), {})
                    .contains(QStringLiteral("permission denied")));
    }

    void problemListOverTheServer()
    {
        TFixedClock clock(EncodeDateTime(2024, 6, 15, 12, 0, 0));
        auto list = MakeOwned<TClinProblemList>(QStringLiteral("ProblemList"), FDoctor.get(), &FLog);
        list->AfterLogin(FDoctor.get());
        QVERIFY(list->DxSystemOfList(1) == TDxSystem::dxcICPC);
        QCOMPARE(list->MetaProblemTypes()->Count(), 8);
        TQuenlarProblemReader reader(FDoctor.get(), &FLog);
        list->AddReader(&reader);
        TDrugPatient anne{FAnne};
        list->AfterPersonOpen(&anne);
        QCOMPARE(list->Count(), 0);

        const int id = list->AddProblem(QStringLiteral("W119"), QStringLiteral("Testdiabetes"), 4);
        TClinProblem* problem = list->Get_Item(0);
        QCOMPARE(problem->GetProbId(), id);
        list->UpdateStatus(problem, QStringLiteral("Kost & mosjon"), QLatin1Char('C'), EncodeDate(2012, 3, 1));
        list->AfterPersonOpen(&anne);
        QCOMPARE(list->Count(), 1);
        problem = list->Get_Item(0);
        QCOMPARE(problem->GetProbName(), QStringLiteral("Testdiabetes uten komplikasjoner"));
        QCOMPARE(problem->ProbDesc(), QStringLiteral("Kronisk sykdom"));
        QCOMPARE(problem->GetProbDebutText(), QStringLiteral("mars 2012"));
        QVERIFY(problem->CreatedBy() > 0);

        TProblemNarrator narrator(list.get(), &FLog);
        TParamList html(QStringLiteral("Output=HTML"));
        QString text;
        QVERIFY(narrator.TryGetString(QStringLiteral("Current"), &html, text));
        QCOMPARE(text, QStringLiteral("<b>W11.9</b> Testdiabetes uten komplikasjoner (mars 2012). Kost &amp; mosjon; "));

        // The outsider's list: the reader fails and is logged; the list stays
        // empty.
        auto outsiders = MakeOwned<TClinProblemList>(QStringLiteral("ProblemList"), FOutsider.get(), &FLog);
        TQuenlarProblemReader outsiderReader(FOutsider.get(), &FLog);
        outsiders->AddReader(&outsiderReader);
        FLog.Clear();
        outsiders->AfterPersonOpen(&anne);
        QCOMPARE(outsiders->Count(), 0);
        QVERIFY(FLog.Contains(QStringLiteral("Reader[0] Failed: "), "SilentError"));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 outsiders->AddProblem(QStringLiteral("W11"), QStringLiteral("x"), 4));
        QCOMPARE(outsiders->Count(), 0);

        list->Delete(list->Get_Item(0));
        QCOMPARE(list->Count(), 0);
        QVERIFY(Snapshot().contains(QStringLiteral(":true:")));
    }

    void codeListIndexesInUse()
    {
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.MetaNomItem (ListId, ItemCode, ItemName) SELECT %1, "
                                        "'W' || lpad(CAST(g AS text), 5, '0'), 'Testord ' || md5(CAST(g AS text)) "
                                        "FROM generate_series(1, 5000) AS g")
                             .arg(kListId));
        TestDatabaseExec(QStringLiteral("ANALYZE dbo.MetaNomItem"));
        const QString prefix = AllRows(
            FDoctor.get(), QStringLiteral("EXPLAIN SELECT ItemCode, ItemName FROM dbo.MetaNomItem WHERE ListId = %1 "
                                          "AND upper(ItemCode) LIKE 'W012%'")
                               .arg(kListId));
        QVERIFY2(prefix.contains(QStringLiteral("metanomitem_code_prefix_idx")), qPrintable(prefix));
        const QString word = AllRows(
            FDoctor.get(), QStringLiteral("EXPLAIN SELECT ItemCode, ItemName FROM dbo.MetaNomItem WHERE ListId = %1 "
                                          "AND lower(ItemName) LIKE '%a1b2%'")
                               .arg(kListId));
        QVERIFY2(word.contains(QStringLiteral("metanomitem_name_trgm_idx")), qPrintable(word));
    }

    void demoProblemLists()
    {
        const QString checks = QStringLiteral(R"SQL(
SELECT count(*) || '|' || count(*) FILTER (WHERE ProbDebut IS NOT NULL)
  FROM dbo.ClinProblem WHERE PersonId = (SELECT PersonId FROM dbo.Person WHERE NationalId = '14035120085');
SELECT string_agg(p.ProbCode || '>' || t.DrugName, ',') FROM dbo.ClinIndication i
  JOIN dbo.ClinProblem p ON p.ProbId = i.ProbId JOIN dbo.DrugTreatment t ON t.TreatId = i.TreatId;
SELECT string_agg(ProbType, '' ORDER BY ProbType) FROM dbo.ClinProblem
 WHERE PersonId = (SELECT PersonId FROM dbo.Person WHERE NationalId = '02116720119');
SELECT count(*) FROM dbo.ClinProblem WHERE FamilyStatus = '1';
SELECT bool_and(CreatedAt > localtimestamp - interval '1 year') FROM dbo.ClinProblem;
)SQL");
        const TDemoCheck demo = CheckDemoDatabase(QStringLiteral("quenlar_demoproblem"), checks);
        QVERIFY2(demo.ExitCode == 0, qPrintable(demo.Errors));
        QCOMPARE(demo.Output, QStringLiteral("4|2\nE119>Glukovar\nACX\n1\nt"));
    }
};

QTEST_GUILESS_MAIN(TestDbProblemServer)
#include "tst_db_problem_server.moc"
