// The case list and access to a patient against the test cluster: the
// relation types a login is offered and may take, the server's own access
// check (no relation, another work place, no group, an ended relation, a
// disabled type, no user row: refused, whatever the role), the record of a
// touched case, the study's active cases at the caller's work place (and
// only the own group when asked), the read-only population query, the
// literal search texts, the indexes a search uses, and the demo study.

#include "CRF/CRF.Patient.List.h"

#include "CRF/CRF.Person.StudyCase.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QPointer>
#include <QProcess>
#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Kase-Test.42");
const QString kDoctor = QStringLiteral("qt_case_doc");
const QString kClerk = QStringLiteral("qt_case_clerk");
const QString kNoUser = QStringLiteral("qt_case_nouser");

int Value(const QString& ASql)
{
    return TestDatabaseValue(ASql).toInt();
}

void RemoveRows()
{
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.CaseActivity WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName = 'Kasetest')"),
             QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                            "WHERE LstName LIKE 'Kasetest%')"),
             QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName = 'Kasetest')"),
             QStringLiteral(
                 "DELETE FROM dbo.UserStudySetting WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                 "WHERE StudName = 'Kasetest')"),
             QStringLiteral("DELETE FROM dbo.UserList WHERE UserName LIKE 'qt\\_case\\_%'"),
             QStringLiteral("DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName = 'Kasetest')"),
             QStringLiteral("DELETE FROM dbo.StudyStatus WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName = 'Kasetest')"),
             QStringLiteral("DELETE FROM dbo.Study WHERE StudName = 'Kasetest'"),
             QStringLiteral("DELETE FROM dbo.Person WHERE LstName LIKE 'Kasetest%'"),
             QStringLiteral("DELETE FROM dbo.RelationTypeProfession WHERE RelId IN (SELECT RelId FROM "
                            "dbo.RelationType WHERE RelName LIKE 'Kasetest%')"),
             QStringLiteral("DELETE FROM dbo.RelationType WHERE RelName LIKE 'Kasetest%'"),
             QStringLiteral("DELETE FROM dbo.StudyCenter WHERE CenterName LIKE 'Kasetest%'"),
             QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName LIKE 'Kasetest%'"),
             QStringLiteral("DROP FUNCTION IF EXISTS dbo.KasetestWriter(int)"),
         })
        TestDatabaseExec(s);
    for (const QString& login : {kDoctor, kClerk, kNoUser})
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
}
} // namespace

class TestDbCaseList : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TFakeStudyContext FStudy;
    std::unique_ptr<TSimpleDatabase> FDoctor;
    std::unique_ptr<TSimpleDatabase> FClerk;
    std::unique_ptr<TSimpleDatabase> FNoUser;
    QHash<QString, int> FPerson; // first name -> PersonId
    int FDoctorId = 0;
    int FRelation = 0;
    int FDisabled = 0;
    int FNurses = 0;

    int Id(const QString& ASql) { return Value(ASql); }
    QString Names(TPatientList& AList)
    {
        QStringList names;
        for (int i = 0; i < AList.Count(); ++i)
            names.append(AList.Get_Item(i)->FirstName());
        return names.join(QLatin1Char(','));
    }
    // The SQLSTATE of running ASQL with AParams on ADb; empty when it ran.
    static QString StateOf(TSimpleDatabase& ADb, const QString& ASQL, const QVariantList& AParams)
    {
        try {
            ADb.ExecuteCommand(ASQL, AParams);
            return QString();
        } catch (const EDatabaseError& E) {
            return E.SqlState().isEmpty() ? QStringLiteral("?") + E.Message() : E.SqlState();
        }
    }
    QString Touch(TSimpleDatabase& ADb, const QString& APerson)
    {
        return StateOf(ADb, QStringLiteral("EXEC dbo.TouchStudyCase :StudyId, :PersonId"),
                       {FStudy.FStudyId, FPerson.value(APerson)});
    }
    void Relate(const QString& APerson)
    {
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.AddRelation :PersonId,:RelationId"),
                                {FPerson.value(APerson), FRelation});
    }
    TOwned<TPatientList> MakeList(TSimpleDatabase* ADb, IVariantDictionary* AVariables = nullptr)
    {
        return MakeOwned<TPatientList>(&FStudy, AVariables, ADb, &FLog);
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows();
        for (const QString& s : {
                 QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('Kasetest')"),
                 QStringLiteral(
                     "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Kasetest A'), ('Kasetest B')"),
                 QStringLiteral(
                     "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) "
                     "SELECT s.StudyId, c.CenterId, v.g FROM dbo.Study s, dbo.StudyCenter c, "
                     "(VALUES ('Kasetest A', 'A1'), ('Kasetest A', 'A2'), ('Kasetest B', 'B1')) v(c, g) "
                     "WHERE s.StudName = 'Kasetest' AND c.CenterName = v.c"),
                 QStringLiteral(
                     "INSERT INTO dbo.StudyStatus (StudyId, StatusText, StatusActive) SELECT StudyId, "
                     "v.t, v.a FROM dbo.Study, (VALUES ('Kasetest aktiv', 1), ('Kasetest slutt', 0)) "
                     "v(t, a) WHERE StudName = 'Kasetest'"),
                 QStringLiteral("INSERT INTO dbo.Profession (ProfName) VALUES ('Kasetestlege'), "
                                "('Kasetestsekretær'), ('Kasetestsykepleier')"),
                 QStringLiteral("INSERT INTO dbo.RelationType (RelName, RelEnabled) VALUES ('Kasetest-lege', "
                                "true), ('Kasetest-av', false), ('Kasetest-sykepleie', true)"),
                 QStringLiteral(
                     "INSERT INTO dbo.RelationTypeProfession (RelId, ProfId) SELECT r.RelId, p.ProfId "
                     "FROM dbo.RelationType r, dbo.Profession p, (VALUES ('Kasetest-lege', "
                     "'Kasetestlege'), ('Kasetest-av', 'Kasetestlege'), ('Kasetest-sykepleie', "
                     "'Kasetestsykepleier')) v(r, p) WHERE r.RelName = v.r AND p.ProfName = v.p"),
                 // Persons: A1 active, A2 active, no group, B1 (other work
                 // place), A1 ended state, and one who is no case.
                 QStringLiteral("INSERT INTO dbo.Person (FstName, LstName, DOB, NationalId) VALUES "
                                "('Anne', 'Kasetest', '1950-01-02', '02015099991'), "
                                "('Bente', 'Kasetest', '1960-03-04', NULL), "
                                "('Cato', 'Kasetest', '1970-05-06', NULL), "
                                "('Dag', 'Kasetest', '1980-07-08', NULL), "
                                "('Eva', 'Kasetest', '1990-09-10', NULL), "
                                "('Finn', 'Kasetest', '1955-11-12', NULL), "
                                "('Gro', 'Kasetest_', '1951-01-01', NULL), "
                                "('Hans', 'Kasetestx', '1951-01-01', NULL), "
                                "('Ida', 'Kasetest%', '1951-01-01', NULL)"),
             })
            TestDatabaseExec(s);
        FStudy.FStudyId = Id(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = 'Kasetest'"));
        FStudy.FStudyName = QStringLiteral("Kasetest");
        for (const char* name : {"Anne", "Bente", "Cato", "Dag", "Eva", "Finn", "Gro", "Hans", "Ida"})
            FPerson[name] =
                Id(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE LstName LIKE 'Kasetest%' "
                                  "AND FstName = '%1'")
                       .arg(name));
        const auto enrol = [&](const QString& APerson, const QString& AGroup, const QString& AStatus) {
            TestDatabaseExec(
                QStringLiteral(
                    "INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId, StatusId) SELECT %1, %2, "
                    "(SELECT GroupId FROM dbo.StudyGroup WHERE StudyId = %1 AND GroupName = '%3'), "
                    "(SELECT StatusId FROM dbo.StudyStatus WHERE StudyId = %1 AND StatusText = '%4')")
                    .arg(FStudy.FStudyId)
                    .arg(FPerson.value(APerson))
                    .arg(AGroup, AStatus));
        };
        enrol("Anne", "A1", "Kasetest aktiv");
        enrol("Bente", "A2", "Kasetest aktiv");
        enrol("Cato", "", "");
        enrol("Dag", "B1", "Kasetest aktiv");
        enrol("Eva", "A1", "Kasetest slutt");

        const QString publicRole = TestDatabaseParams().Database + QStringLiteral("_public");
        for (const QString& login : {kDoctor, kClerk, kNoUser})
            TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                                 .arg(login, kPassword, publicRole));
        TestDatabaseExec(
            QStringLiteral(
                "INSERT INTO dbo.UserList (UserName, ProfId, CenterId) SELECT v.u, p.ProfId, c.CenterId "
                "FROM (VALUES ('%1', 'Kasetestlege'), ('%2', 'Kasetestsekretær')) v(u, p) "
                "JOIN dbo.Profession p ON p.ProfName = v.p "
                "JOIN dbo.StudyCenter c ON c.CenterName = 'Kasetest A'")
                .arg(kDoctor, kClerk));
        FDoctorId = Id(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(kDoctor));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.UserStudySetting (UserId, StudyId, GroupId) SELECT %1, %2, "
                           "GroupId FROM dbo.StudyGroup WHERE StudyId = %2 AND GroupName = 'A1'")
                .arg(FDoctorId)
                .arg(FStudy.FStudyId));
        FRelation = Id(QStringLiteral("SELECT RelId FROM dbo.RelationType WHERE RelName = 'Kasetest-lege'"));
        FDisabled = Id(QStringLiteral("SELECT RelId FROM dbo.RelationType WHERE RelName = 'Kasetest-av'"));
        FNurses =
            Id(QStringLiteral("SELECT RelId FROM dbo.RelationType WHERE RelName = 'Kasetest-sykepleie'"));

        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FClerk = TestConnectAs(&FLog, kClerk, kPassword);
        FNoUser = TestConnectAs(&FLog, kNoUser, kPassword);
    }
    void cleanupTestCase()
    {
        FDoctor.reset();
        FClerk.reset();
        FNoUser.reset();
        RemoveRows();
    }
    void init() { FLog.Clear(); }

    void relationTypesOfferedAndTaken()
    {
        TDataSet* ds = FDoctor->FastQuery(QStringLiteral("EXEC dbo.GetUserRelations"));
        QStringList offered;
        for (; !ds->Eof(); ds->Next())
            offered.append(ds->Fields(0).AsString() + QLatin1Char('=') + ds->Fields(1).AsString());
        ds->Close();
        QCOMPARE(offered, QStringList{QString::number(FRelation) + QStringLiteral("=Kasetest-lege")});
        // A profession without relation types: no access to patient data.
        ds = FClerk->FastQuery(QStringLiteral("EXEC dbo.GetUserRelations"));
        QVERIFY(ds->IsEmpty());
        ds->Close();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 FNoUser->FastQuery(QStringLiteral("EXEC dbo.GetUserRelations")));

        // What is not offered is refused.
        const QString add = QStringLiteral("EXEC dbo.AddRelation :PersonId,:RelationId");
        const int anne = FPerson.value("Anne");
        QCOMPARE(StateOf(*FDoctor, add, {anne, FDisabled}), QStringLiteral("42501"));
        QCOMPARE(StateOf(*FDoctor, add, {anne, FNurses}), QStringLiteral("42501"));
        QCOMPARE(StateOf(*FClerk, add, {anne, FRelation}), QStringLiteral("42501"));
        QCOMPARE(StateOf(*FNoUser, add, {anne, FRelation}), QStringLiteral("42501"));
        QCOMPARE(StateOf(*FDoctor, add, {0, FRelation}), QStringLiteral("P0002"));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.ClinRelation WHERE PersonId = %1").arg(anne)),
                 0);

        // An offered type gives the relation the open case shows; taking it
        // again makes no second one.
        QCOMPARE(StateOf(*FDoctor, add, {anne, FRelation}), QString());
        QCOMPARE(StateOf(*FDoctor, add, {anne, FRelation}), QString());
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.ClinRelation WHERE PersonId = %1 AND "
                                      "ExpiresAt IS NULL")
                           .arg(anne)),
                 1);
        auto kase = MakeOwned<TStudyCase>(&FStudy, FDoctor.get(), &FLog);
        kase->Retrieve(anne);
        QCOMPARE(kase->RelName(), QStringLiteral("Kasetest-lege"));
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId = %1").arg(anne));
    }

    // Every way access can be missing; the case is touched only with it.
    void touchNeedsAccess()
    {
        const int activity0 = Value(QStringLiteral("SELECT count(*) FROM dbo.CaseActivity"));
        // No relation.
        QCOMPARE(Touch(*FDoctor, "Anne"), QStringLiteral("42501"));
        // No role bypasses the check: the superuser owner has no relation.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 TestDatabaseExec(QStringLiteral("SELECT dbo.TouchStudyCase(%1, %2)")
                                                      .arg(FStudy.FStudyId)
                                                      .arg(FPerson.value("Anne"))));
        for (const char* name : {"Anne", "Cato", "Dag", "Finn"})
            Relate(name);
        QCOMPARE(Touch(*FDoctor, "Anne"), QString());
        QCOMPARE(Touch(*FDoctor, "Cato"), QStringLiteral("42501")); // no group
        QCOMPARE(Touch(*FDoctor, "Dag"), QStringLiteral("42501"));  // another work place
        QCOMPARE(Touch(*FDoctor, "Finn"), QStringLiteral("42501")); // no case of the study
        QCOMPARE(Touch(*FNoUser, "Anne"), QStringLiteral("42501"));
        QCOMPARE(StateOf(*FDoctor, QStringLiteral("EXEC dbo.AssertPatientAccess :StudyId, :PersonId"),
                         {FStudy.FStudyId, FPerson.value("Anne")}),
                 QString());
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.CaseActivity")), activity0 + 1);
        QCOMPARE(
            Value(QStringLiteral("SELECT count(*) FROM dbo.CaseActivity WHERE StudyId = %1 AND PersonId = %2 "
                                 "AND UserId = %3 AND TouchedAt > localtimestamp - interval '1 minute'")
                      .arg(FStudy.FStudyId)
                      .arg(FPerson.value("Anne"))
                      .arg(FDoctorId)),
            1);

        // A disabled relation type gives no access.
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.RelationType SET RelEnabled = false WHERE RelId = %1").arg(FRelation));
        const QString disabled = Touch(*FDoctor, "Anne");
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.RelationType SET RelEnabled = true WHERE RelId = %1").arg(FRelation));
        QCOMPARE(disabled, QStringLiteral("42501"));
        // An ended relation neither.
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.ExpireRelation :PersonId"), {FPerson.value("Anne")});
        QCOMPARE(Touch(*FDoctor, "Anne"), QStringLiteral("42501"));
        // A deactivated user neither.
        Relate("Anne");
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.UserList SET Active = false WHERE UserId = %1").arg(FDoctorId));
        const QString inactive = Touch(*FDoctor, "Anne");
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.UserList SET Active = true WHERE UserId = %1").arg(FDoctorId));
        QCOMPARE(inactive, QStringLiteral("42501"));
        QCOMPARE(Touch(*FDoctor, "Anne"), QString());
    }

    void theRefusalInPsql()
    {
        const TTestDatabaseParams p = TestDatabaseParams();
        QProcess psql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSWORD", kPassword);
        psql.setProcessEnvironment(env);
        psql.start(QStringLiteral("psql"), {"-X", "-q", "-h", p.Host, "-p", QString::number(p.Port), "-U",
                                            kDoctor, "-d", p.Database, "-c",
                                            QStringLiteral("SELECT dbo.TouchStudyCase(%1, %2)")
                                                .arg(FStudy.FStudyId)
                                                .arg(FPerson.value("Bente"))});
        QVERIFY(psql.waitForFinished(60000));
        QVERIFY(psql.exitCode() != 0);
        QVERIFY2(psql.readAllStandardError().contains("permission denied"), "no permission error");
    }

    void caseListOfTheWorkPlace()
    {
        auto list = MakeList(FDoctor.get());
        list->AfterStudyChange(&FStudy);
        // Active cases at the work place and those without a group, by name;
        // not the other work place's, not an ended state's.
        QCOMPARE(Names(*list), QStringLiteral("Anne,Bente,Cato"));
        QCOMPARE(list->Get_Item(0)->LastName(), QStringLiteral("Kasetest"));
        QCOMPARE(list->Get_Item(0)->GroupName(), QStringLiteral("A1"));
        QCOMPARE(list->Get_Item(0)->RelName(), QStringLiteral("Kasetest-lege"));
        QCOMPARE(list->Get_Item(1)->RelName(), QString());

        // Only the own group.
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateShowMyGroup :StudyId, :ShowMyGroup"),
                                {FStudy.FStudyId, true});
        list->AfterStudyChange(&FStudy);
        const QString ownGroup = Names(*list);
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateShowMyGroup :StudyId, :ShowMyGroup"),
                                {FStudy.FStudyId, false});
        QCOMPARE(ownGroup, QStringLiteral("Anne"));

        // A caller without a work place sees only the cases without a group.
        auto clerkList = MakeList(FClerk.get());
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.UserList SET CenterId = NULL WHERE UserName = '%1'").arg(kClerk));
        clerkList->AfterStudyChange(&FStudy);
        QCOMPARE(Names(*clerkList), QStringLiteral("Cato"));
    }

    // A reload after changes on the server shows the rows a new list shows:
    // a changed case with its new values (also when it moved to another
    // place in the list), an added one, and no removed one. The case of a
    // person still listed is refilled, not made again.
    void reloadShowsServerChanges()
    {
        auto list = MakeList(FDoctor.get());
        list->AfterStudyChange(&FStudy);
        QCOMPARE(Names(*list), QStringLiteral("Anne,Bente,Cato"));
        const QPointer<TStudyCase> anne = list->Get_Item(0), bente = list->Get_Item(1),
                                   cato = list->Get_Item(2);
        const int study = FStudy.FStudyId;
        struct TRestore
        {
            int Study, Anne, Bente, Cato, Finn;
            ~TRestore()
            {
                TestDatabaseExec(
                    QStringLiteral("UPDATE dbo.Person SET FstName = 'Anne' WHERE PersonId = %1").arg(Anne));
                TestDatabaseExec(
                    QStringLiteral("UPDATE dbo.Person SET DOB = '1960-03-04' WHERE PersonId = %1").arg(Bente));
                TestDatabaseExec(QStringLiteral("UPDATE dbo.StudCase SET GroupId = (SELECT GroupId FROM "
                                                "dbo.StudyGroup WHERE StudyId = %1 AND GroupName = 'A1') "
                                                "WHERE StudyId = %1 AND PersonId = %2")
                                     .arg(Study)
                                     .arg(Anne));
                TestDatabaseExec(QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId = %1 AND PersonId = %2")
                                     .arg(Study)
                                     .arg(Finn));
                TestDatabaseExec(
                    QStringLiteral("INSERT INTO dbo.StudCase (StudyId, PersonId) SELECT %1, %2 WHERE NOT EXISTS "
                                   "(SELECT 1 FROM dbo.StudCase WHERE StudyId = %1 AND PersonId = %2)")
                        .arg(Study)
                        .arg(Cato));
            }
        } restore{study, FPerson.value("Anne"), FPerson.value("Bente"), FPerson.value("Cato"),
                  FPerson.value("Finn")};
        // Anne is renamed Xena (to the end of the list) and moves to group
        // A2, Bente's birth date changes, Cato leaves the study and Finn
        // joins it in group A1.
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.Person SET FstName = 'Xena' WHERE PersonId = %1").arg(restore.Anne));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.Person SET DOB = '1961-03-04' WHERE PersonId = %1").arg(restore.Bente));
        TestDatabaseExec(QStringLiteral("UPDATE dbo.StudCase SET GroupId = (SELECT GroupId FROM dbo.StudyGroup "
                                        "WHERE StudyId = %1 AND GroupName = 'A2') WHERE StudyId = %1 AND "
                                        "PersonId = %2")
                             .arg(study)
                             .arg(restore.Anne));
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId = %1 AND PersonId = %2")
                             .arg(study)
                             .arg(restore.Cato));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId, StatusId) SELECT "
                                        "%1, %2, g.GroupId, t.StatusId FROM dbo.StudyGroup g, dbo.StudyStatus t "
                                        "WHERE g.StudyId = %1 AND g.GroupName = 'A1' AND t.StudyId = %1 AND "
                                        "t.StatusText = 'Kasetest aktiv'")
                             .arg(study)
                             .arg(restore.Finn));

        list->AfterStudyChange(&FStudy);
        QCOMPARE(Names(*list), QStringLiteral("Bente,Finn,Xena"));
        QCOMPARE(list->ItemIndex(), -1);
        QCOMPARE(list->Get_Item(2)->GroupName(), QStringLiteral("A2"));
        QCOMPARE(list->Get_Item(0)->DOB().ToQDateTime().date(), QDate(1961, 3, 4));
        // Every value of every row as a new list reads it.
        auto fresh = MakeList(FDoctor.get());
        fresh->AfterStudyChange(&FStudy);
        const auto rowText = [](TStudyCase* ACase) {
            return QStringList{ACase->AsListbox(false),
                               QString::number(ACase->PersonId()),
                               ACase->FirstName(),
                               ACase->LastName(),
                               ACase->NationalId(),
                               QString::number(ACase->GenderId()),
                               QString::number(ACase->GroupId()),
                               ACase->CenterName(),
                               ACase->RelName(),
                               QString::number(ACase->RelId()),
                               QString::number(ACase->StatusId()),
                               QString::number(ACase->StatusActive()),
                               ACase->StatusText(),
                               QString::number(ACase->StudyId())}
                .join(QLatin1Char('|'));
        };
        QCOMPARE(list->Count(), fresh->Count());
        for (int i = 0; i < fresh->Count(); ++i)
            QCOMPARE(rowText(list->Get_Item(i)), rowText(fresh->Get_Item(i)));
        // Anne's and Bente's cases were refilled; Cato's is gone.
        QCOMPARE(list->Get_Item(2), anne.data());
        QCOMPARE(list->Get_Item(0), bente.data());
        QVERIFY(cato.isNull());

        // A search after the case list shows only what it found, Finn's
        // case refilled from his person row: no group, status or relation
        // of the case list stays on it.
        QPointer<TStudyCase> finn = list->Get_Item(1);
        QCOMPARE(list->Search(QString::number(restore.Finn)), 1);
        QCOMPARE(list->Get_Item(0), finn.data());
        QCOMPARE(list->Get_Item(0)->FirstName(), QStringLiteral("Finn"));
        QCOMPARE(list->Get_Item(0)->GroupName(), QString());
        QCOMPARE(list->Get_Item(0)->StatusText(), QString());
        QCOMPARE(list->Get_Item(0)->RelName(), QString());
        QVERIFY(anne.isNull() && bente.isNull());
    }

    void populationQueriesCannotWrite()
    {
        TestDatabaseExec(QStringLiteral(
            "CREATE FUNCTION dbo.KasetestWriter(p_study int) RETURNS SETOF dbo.CaseRow LANGUAGE plpgsql "
            "SECURITY DEFINER AS $$ BEGIN UPDATE dbo.Person SET FstName = 'Endret' WHERE LstName = "
            "'Kasetest'; "
            "RETURN QUERY SELECT * FROM dbo.GetCaseList(p_study); END $$"));
        TestDatabaseExec(
            QStringLiteral("GRANT EXECUTE ON FUNCTION dbo.KasetestWriter(int) TO %1").arg(kDoctor));
        class TStudyVariable : public IVariantDictionary
        {
        public:
            int StudyId = 0;
            bool TryGetValue(const QString& AName, QVariant& AValue) override
            {
                AValue = StudyId;
                return AName.compare(QLatin1String("StudyId"), Qt::CaseInsensitive) == 0;
            }
        } variables;
        variables.StudyId = FStudy.FStudyId;
        auto list = MakeList(FDoctor.get(), &variables);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 list->Update(QStringLiteral("EXEC dbo.KasetestWriter :StudyId")));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.Person WHERE FstName = 'Endret'")), 0);
        QCOMPARE(list->Count(), 0);
        // The connection is usable afterwards, outside any transaction.
        list->Update(QStringLiteral("EXEC dbo.GetCaseList :StudyId"));
        QCOMPARE(list->Count(), 3);
        QCOMPARE(
            Value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1' AND state LIKE "
                                 "'idle in transaction%'")
                      .arg(kDoctor)),
            0);
        // A result without FullName gives an empty list and an error line.
        list->Update(QStringLiteral("EXEC dbo.GetUserRelations"));
        QCOMPARE(list->Count(), 0);
        QVERIFY(FLog.Contains(QStringLiteral("has no column FullName")));
    }

    void searchTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        QTest::newRow("prefix in other case") << "kASETEST"
                                              << "Anne,Bente,Cato,Dag,Eva,Finn,Gro,Hans,Ida";
        QTest::newRow("underscore is literal") << "Kasetest_"
                                               << "Gro";
        QTest::newRow("percent is literal") << "kasetest%"
                                            << "Ida";
        QTest::newRow("a lone percent finds nobody") << "%"
                                                     << "";
        QTest::newRow("national id") << "02015099991"
                                     << "Anne";
        QTest::newRow("birth date") << "04.03.1960"
                                    << "Bente";
        QTest::newRow("birth-date part of a national id") << "020150-99991"
                                                          << "Anne";
    }
    void searchTexts()
    {
        QFETCH(QString, text);
        auto list = MakeList(FDoctor.get());
        list->Search(text);
        // Other tests' persons share the database.
        QStringList names;
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get_Item(i)->LastName().startsWith(QLatin1String("Kasetest")))
                names.append(list->Get_Item(i)->FirstName());
        names.sort();
        QTEST(names.join(QLatin1Char(',')), "found");
    }

    void searchByPersonId()
    {
        auto list = MakeList(FDoctor.get());
        QCOMPARE(list->Search(QString::number(FPerson.value("Eva"))), 1);
        QCOMPARE(list->Get_Item(0)->FirstName(), QStringLiteral("Eva"));
    }

    // The searches find their rows through an index, never by reading every
    // person (sequential scans switched off: one is still chosen when no
    // index can serve).
    void searchesUseIndexes_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("last-name prefix or national id")
            << "SELECT * FROM dbo.Person WHERE lower(LstName) LIKE lower('kasetest%') OR "
               "NationalId='kasetest'";
        QTest::newRow("birth date") << "SELECT * FROM dbo.Person WHERE DOB='1960-03-04'";
        QTest::newRow("person id") << "SELECT * FROM dbo.Person WHERE PersonId=7";
    }
    void searchesUseIndexes()
    {
        QFETCH(QString, query);
        // Raises with the plan when it reads the table.
        try {
            TestDatabaseExec(
                QStringLiteral("DO $$ DECLARE l text; r text := ''; BEGIN SET LOCAL enable_seqscan = off; "
                               "FOR l IN EXECUTE $q$EXPLAIN %1$q$ LOOP r := r || l || chr(10); END LOOP; "
                               "IF r LIKE '%Seq Scan%' THEN RAISE EXCEPTION 'plan: %', r; END IF; END $$")
                    .arg(query));
        } catch (const std::exception& E) {
            QFAIL(E.what());
        }
    }

    // The demo study loads twice into a database of its own; its user (the
    // login that loaded it) then lists the active cases of the own work
    // place and the one without a group, not the other work place's, has a
    // relation to every case but Per Åsland's, and may touch only the cases
    // with a relation and a group of the own work place.
    void demoStudy()
    {
        const QString checks = QStringLiteral(R"SQL(
SELECT string_agg("FstName", ',' ORDER BY "FullName", "PersonId")
  FROM dbo.GetCaseList((SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm'))
 WHERE "NationalId" IN ('02116720119', '05078820367', '09019420156', '11025920025', '14035120085', '23078220082', '30054620027');
SELECT count(DISTINCT sc.PersonId) || '/' ||
       (SELECT count(*) FROM dbo.StudCase c JOIN dbo.Person p ON p.PersonId = c.PersonId
         WHERE p.NationalId IN ('02116720119', '05078820367', '09019420156', '11025920025', '14035120085', '23078220082', '30054620027'))
  FROM dbo.StudCase sc JOIN dbo.ClinRelation cr ON cr.PersonId = sc.PersonId AND cr.ExpiresAt IS NULL
  JOIN dbo.UserList u ON u.UserId = cr.UserId AND u.UserName = CAST(session_user AS text)
  JOIN dbo.Person p ON p.PersonId = sc.PersonId
 WHERE p.NationalId IN ('02116720119', '05078820367', '09019420156', '11025920025', '14035120085', '23078220082', '30054620027');
DO $$
DECLARE
  v_study int := (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm');
  v_name text;
BEGIN
  PERFORM dbo.TouchStudyCase(v_study, (SELECT PersonId FROM dbo.Person WHERE NationalId = '14035120085'));
  FOREACH v_name IN ARRAY ARRAY['09019420156', '11025920025', '05078820367'] LOOP
    BEGIN
      PERFORM dbo.TouchStudyCase(v_study, (SELECT PersonId FROM dbo.Person WHERE NationalId = v_name));
      RAISE EXCEPTION 'touched %', v_name;
    EXCEPTION WHEN insufficient_privilege THEN NULL;
    END;
  END LOOP;
END $$;
)SQL");
        const TDemoCheck demo = CheckDemoDatabase(QStringLiteral("quenlar_democaselist"), checks);
        QVERIFY2(demo.ExitCode == 0, qPrintable(demo.Errors));
        QCOMPARE(demo.Output, QStringLiteral("Astrid,Ingrid,Kari,Ola,Per,Sigrid\n6/7"));
    }
};

QTEST_GUILESS_MAIN(TestDbCaseList)
#include "tst_db_case_list.moc"
