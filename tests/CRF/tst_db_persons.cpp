// Persons and study cases against the test cluster: the merge rules of
// AddPerson with real rows, an unknown birth date, a national id that
// another person holds, a case's group, state and relations, the case
// lists, and the refusals of a login that is no user of the database.

#include "CRF/CRF.Person.StudyCase.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kStudy = QStringLiteral("Persontest");
const QString kNoUser = QStringLiteral("qt_pers_nouser");
const QString kPlain = QStringLiteral("qt_pers_plain");
const QString kPassword = QStringLiteral("Person-Test.42");

int Value(const QString& ASql)
{
    return TestDatabaseValue(ASql).toInt();
}

void RemoveRows()
{
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                            "WHERE LstName = 'Persontest')"),
             QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName LIKE 'Persontest%')"),
             QStringLiteral("DELETE FROM dbo.StudySession WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName LIKE 'Persontest%')"),
             QStringLiteral(
                 "DELETE FROM dbo.UserStudySetting WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                 "WHERE StudName LIKE 'Persontest%')"),
             QStringLiteral("DELETE FROM dbo.UserList WHERE UserName LIKE 'qt\\_pers\\_%'"),
             QStringLiteral("DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName LIKE 'Persontest%')"),
             QStringLiteral("DELETE FROM dbo.StudyStatus WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName LIKE 'Persontest%')"),
             QStringLiteral("DELETE FROM dbo.Study WHERE StudName LIKE 'Persontest%'"),
             QStringLiteral("DELETE FROM dbo.Person WHERE LstName = 'Persontest'"),
             QStringLiteral("DELETE FROM dbo.RelationTypeProfession WHERE RelId IN (SELECT RelId FROM "
                            "dbo.RelationType WHERE RelName LIKE 'Persontest%')"),
             QStringLiteral("DELETE FROM dbo.RelationType WHERE RelName LIKE 'Persontest%'"),
         })
        TestDatabaseExec(s);
    for (const QString& login : {kNoUser, kPlain})
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
}

QString Text(const QString& ASql)
{
    return TestDatabaseValue(ASql);
}
} // namespace

class TestDbPersons : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDb;
    TFakeStudyContext FStudy;
    int FGroup = 0;
    int FOtherStudyGroup = 0;
    int FStatus = 0;
    int FRelation = 0;
    int FOwnProfId = 0;
    int FOwnCenterId = 0;
    QString FOwnUser;

    TOwned<TStudyCase> NewCase() { return MakeOwned<TStudyCase>(&FStudy, FDb.get(), &FLog); }
    int AddKari(TStudyCase& ACase, const QString& ANationalId,
                const QString& AFirstName = QStringLiteral("Kari"))
    {
        return ACase.AddPerson(TDateTime::FromQDate(QDate(1951, 3, 14)), 2, AFirstName,
                               QStringLiteral("Persontest"), ANationalId);
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows();
        FOwnUser = TestDatabaseParams().User;
        FOwnProfId =
            Value(QStringLiteral("SELECT coalesce(ProfId, 0) FROM dbo.UserList WHERE UserName = '%1'")
                      .arg(FOwnUser));
        FOwnCenterId =
            Value(QStringLiteral("SELECT coalesce(CenterId, 0) FROM dbo.UserList WHERE UserName = '%1'")
                      .arg(FOwnUser));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('Persontest'), ('Persontest2')"));
        FStudy.FStudyId =
            Value(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = 'Persontest'"));
        FStudy.FStudyName = kStudy;
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.StudyCenter (CenterName) SELECT 'Persontest senter' WHERE NOT EXISTS "
            "(SELECT 1 FROM dbo.StudyCenter WHERE CenterName = 'Persontest senter')"));
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, c.CenterId, 'Gruppe "
            "' || "
            "s.StudName FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName LIKE 'Persontest%' AND "
            "c.CenterName = 'Persontest senter'"));
        FGroup =
            Value(QStringLiteral("SELECT GroupId FROM dbo.StudyGroup WHERE GroupName = 'Gruppe Persontest'"));
        FOtherStudyGroup = Value(
            QStringLiteral("SELECT GroupId FROM dbo.StudyGroup WHERE GroupName = 'Gruppe Persontest2'"));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.StudyStatus (StudyId, StatusText, StatusActive) "
                                        "VALUES (%1, 'Persontest aktiv', 1)")
                             .arg(FStudy.FStudyId));
        FStatus = Value(
            QStringLiteral("SELECT StatusId FROM dbo.StudyStatus WHERE StatusText = 'Persontest aktiv'"));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.Profession (ProfName) SELECT 'Persontestlege' WHERE NOT EXISTS "
                           "(SELECT 1 FROM dbo.Profession WHERE ProfName = 'Persontestlege')"));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.RelationType (RelName) VALUES ('Persontest-lege'), "
                                        "('Persontest-av')"));
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.RelationTypeProfession (RelId, ProfId) SELECT r.RelId, p.ProfId FROM "
            "dbo.RelationType r, "
            "dbo.Profession p WHERE r.RelName LIKE 'Persontest%' AND p.ProfName = 'Persontestlege'"));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.RelationType SET RelEnabled = false WHERE RelName = 'Persontest-av'"));
        FRelation =
            Value(QStringLiteral("SELECT RelId FROM dbo.RelationType WHERE RelName = 'Persontest-lege'"));
        // The own user works at the study's work place (cases moved there
        // are the user's to take) and is a doctor there.
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.UserList SET ProfId = (SELECT ProfId FROM dbo.Profession WHERE "
                           "ProfName = 'Persontestlege'), CenterId = (SELECT CenterId FROM dbo.StudyCenter "
                           "WHERE CenterName = 'Persontest senter') WHERE UserName = '%1'")
                .arg(FOwnUser));

        const QString publicRole = TestDatabaseParams().Database + QStringLiteral("_public");
        for (const QString& login : {kNoUser, kPlain})
            TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                                 .arg(login, kPassword, publicRole));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.UserList (UserName) VALUES ('%1')").arg(kPlain));

        FDb = std::make_unique<TSimpleDatabase>(&FLog);
        FDb->SetConnectionString(TestConnectionString());
        FDb->Connect();
    }
    void cleanupTestCase()
    {
        FDb.reset();
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.UserList SET ProfId = nullif(%1, 0), CenterId = nullif(%2, 0) "
                           "WHERE UserName = '%3'")
                .arg(FOwnProfId)
                .arg(FOwnCenterId)
                .arg(FOwnUser));
        RemoveRows();
        TestDatabaseExec(
            QStringLiteral("DELETE FROM dbo.StudyCenter WHERE CenterName = 'Persontest senter'"));
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName = 'Persontestlege'"));
    }
    void init() { FLog.Clear(); }

    void addPersonNeverMergesTwoPeople()
    {
        auto kase = NewCase();
        const int kari = AddKari(*kase, QStringLiteral("14035120085"));
        QVERIFY(kari > 0);
        // The same national id: the same person, with the new data.
        QCOMPARE(AddKari(*kase, QStringLiteral("14035120085"), QStringLiteral("Karianne")), kari);
        QCOMPARE(Text(QStringLiteral("SELECT FstName FROM dbo.Person WHERE PersonId = %1").arg(kari)),
                 QStringLiteral("Karianne"));
        // Birth date and names without a national id: the same person, whose
        // national id stays.
        QCOMPARE(AddKari(*kase, QString(), QStringLiteral("Karianne")), kari);
        QCOMPARE(Text(QStringLiteral("SELECT NationalId FROM dbo.Person WHERE PersonId = %1").arg(kari)),
                 QStringLiteral("14035120085"));
        // Birth date and names with another national id: another person.
        const int twin = AddKari(*kase, QStringLiteral("14035120166"), QStringLiteral("Karianne"));
        QVERIFY(twin > kari);
        QCOMPARE(Text(QStringLiteral("SELECT NationalId FROM dbo.Person WHERE PersonId = %1").arg(kari)),
                 QStringLiteral("14035120085"));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.Person WHERE LstName = 'Persontest'")), 2);
    }

    void unknownBirthDateIsNull()
    {
        auto kase = NewCase();
        const int key =
            kase->AddPerson(TDateTime(0), 0, QStringLiteral("Uten"), QStringLiteral("Persontest"), QString());
        QVERIFY(key > 0);
        QCOMPARE(Text(QStringLiteral(
                          "SELECT coalesce(CAST(DOB AS text), 'null') FROM dbo.Person WHERE PersonId = %1")
                          .arg(key)),
                 QStringLiteral("null"));
        QVERIFY(kase->AddToStudy(FStudy.FStudyId, key));
        kase->Retrieve(key);
        QCOMPARE(kase->DOB(), TDateTime(0));
        QCOMPARE(kase->AsListbox(false).section(QLatin1Char('\t'), 1, 1), QString());
        // Without a birth date names alone never match: another person.
        const int other =
            kase->AddPerson(TDateTime(0), 0, QStringLiteral("Uten"), QStringLiteral("Persontest"), QString());
        QVERIFY(other > key);
    }

    void nationalIdOfAnotherPersonIsRefused()
    {
        auto kase = NewCase();
        const int ola = kase->AddPerson(TDateTime::FromQDate(QDate(1967, 11, 2)), 1, QStringLiteral("Ola"),
                                        QStringLiteral("Persontest"), QStringLiteral("02116720119"));
        const int per = kase->AddPerson(TDateTime::FromQDate(QDate(1994, 1, 9)), 1, QStringLiteral("Per"),
                                        QStringLiteral("Persontest"), QString());
        QVERIFY(kase->AddToStudy(FStudy.FStudyId, per));
        kase->Retrieve(per);
        // Per is a patient at the own work place with a relation: the own
        // user may write his person row.
        kase->SetGroupId(FGroup);
        kase->SetGroupRelation(FStudy.FStudyId, FGroup, FRelation);
        kase->UpdateNationalId(QStringLiteral("02116720119"), 0);
        // Reported to the user (an error) with the server's Norwegian text.
        int shown = 0;
        for (const auto& e : FLog.Entries)
            if (e.Level == TLogLevel::ltError &&
                e.Text.contains(QStringLiteral("Fødselsnummeret er allerede registrert på en annen person.")))
                ++shown;
        QCOMPARE(shown, 1);
        QCOMPARE(kase->NationalId(), QString());
        QCOMPARE(Text(QStringLiteral("SELECT coalesce(NationalId, '') FROM dbo.Person WHERE PersonId = %1")
                          .arg(per)),
                 QString());
        // The same through a whole edit.
        kase->Update(kase.get(), ola);
        QCOMPARE(FLog.CountOf(QStringLiteral("Endringer i personalia kunne ikke lagres")), 0);
        QCOMPARE(Text(QStringLiteral("SELECT FstName FROM dbo.Person WHERE PersonId = %1").arg(ola)),
                 QStringLiteral("Per"));
        QCOMPARE(Text(QStringLiteral("SELECT coalesce(NationalId, '') FROM dbo.Person WHERE PersonId = %1")
                          .arg(ola)),
                 QString());
    }

    // A user adds a person whose national id belongs to a patient of
    // another work place (no access yet): the person is found without a
    // refused write, so the move can be offered next, and the stored names
    // and birth date stay as they were.
    void patientElsewhereIsFoundWithoutAWrite_data()
    {
        QTest::addColumn<QString>("firstName"); // as the user gives it
        QTest::addColumn<QDate>("dob");
        QTest::newRow("stored data given") << QStringLiteral("Sigrid") << QDate(1963, 4, 30);
        QTest::newRow("other names and birth date") << QStringLiteral("Siri") << QDate(1963, 4, 3);
    }
    void patientElsewhereIsFoundWithoutAWrite()
    {
        QFETCH(QString, firstName);
        QFETCH(QDate, dob);
        const QString id = QStringLiteral("30046320013");
        auto kase = NewCase();
        int key =
            Value(QStringLiteral("SELECT coalesce(max(PersonId), 0) FROM dbo.Person WHERE NationalId = '%1'")
                      .arg(id));
        if (key == 0) {
            key = kase->AddPerson(TDateTime::FromQDate(QDate(1963, 4, 30)), 2, QStringLiteral("Sigrid"),
                                  QStringLiteral("Persontest"), id);
            QVERIFY(kase->AddToStudy(FStudy.FStudyId, key));
            kase->Retrieve(key);
            kase->SetGroupId(FGroup);
        }
        FLog.Clear();
        auto plain = TestConnectAs(&FLog, kPlain, kPassword);
        auto elsewhere = MakeOwned<TStudyCase>(&FStudy, plain.get(), &FLog);
        QCOMPARE(
            elsewhere->AddPerson(TDateTime::FromQDate(dob), 2, firstName, QStringLiteral("Persontest"), id),
            key);
        QCOMPARE(FLog.CountOf(QStringLiteral("Endringer i personalia kunne ikke lagres")), 0);
        // Nothing shown to the user (the database layer's silent trace of
        // a refused statement is no message).
        for (const auto& e : FLog.Entries)
            QVERIFY2(e.Kind.startsWith(QLatin1String("Silent")) || e.Level < TLogLevel::ltWarning,
                     qPrintable(e.Text));
        QCOMPARE(Text(QStringLiteral(
                          "SELECT FstName || ' ' || CAST(DOB AS date) FROM dbo.Person WHERE PersonId = %1")
                          .arg(key)),
                 QStringLiteral("Sigrid 1963-04-30"));
    }

    void caseGroupStateAndLists()
    {
        auto kase = NewCase();
        const int key = kase->AddPerson(TDateTime::FromQDate(QDate(1982, 7, 23)), 2, QStringLiteral("Ingrid"),
                                        QStringLiteral("Persontest"), QStringLiteral("23078220082"));
        QVERIFY_THROWS_EXCEPTION(EDatasetEmpty, kase->Retrieve(key)); // no case yet
        QVERIFY(kase->AddToStudy(FStudy.FStudyId, key));
        QVERIFY(kase->AddToStudy(FStudy.FStudyId, key)); // enrolled already: harmless
        kase->Retrieve(key);
        QCOMPARE(kase->GroupId(), -1);
        QCOMPARE(kase->FullName(), QStringLiteral("Ingrid Persontest"));

        kase->SetGroupId(FGroup);
        QCOMPARE(kase->GroupId(), FGroup);
        QCOMPARE(kase->GroupName(), QStringLiteral("Gruppe Persontest"));
        QCOMPARE(kase->CenterName(), QStringLiteral("Persontest senter"));
        kase->SetStatusId(FStatus);
        QCOMPARE(kase->StatusText(), QStringLiteral("Persontest aktiv"));
        QCOMPARE(kase->StatusActive(), 1);
        // A group of another study is refused; the case keeps its group.
        try {
            kase->SetGroupId(FOtherStudyGroup);
            QFAIL("no refusal");
        } catch (const EDatabaseCommandFailed& E) {
            QVERIFY2(E.Message().contains(QStringLiteral("finnes ikke i studien")), qPrintable(E.Message()));
        }
        QCOMPARE(kase->GroupId(), FGroup);
        QCOMPARE(Value(QStringLiteral("SELECT GroupId FROM dbo.StudCase WHERE PersonId = %1").arg(key)),
                 FGroup);

        // Taking responsibility needs access: a relation first.
        kase->SetGroupRelation(FStudy.FStudyId, FGroup, FRelation);
        kase->Adopt(0);
        kase->Journalansvar(0);
        const int me =
            Value(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(FOwnUser));
        QCOMPARE(
            Value(QStringLiteral("SELECT ResponsibleUserId FROM dbo.StudCase WHERE PersonId = %1").arg(key)),
            me);
        QCOMPARE(Value(QStringLiteral("SELECT RecordResponsibleUserId FROM dbo.StudCase WHERE PersonId = %1")
                           .arg(key)),
                 me);

        // The anonymous list names nobody.
        TDataSet* list = kase->GetCaseList();
        int rows = 0;
        for (; !list->Eof(); list->Next(), ++rows) {
            QCOMPARE(list->FieldByName(QStringLiteral("NationalId")).AsString(), QString());
            QCOMPARE(list->FieldByName(QStringLiteral("FullName")).AsString(), QString());
            QCOMPARE(list->FieldByName(QStringLiteral("FstName")).AsString(), QString());
        }
        list->Close();
        QCOMPARE(
            rows,
            Value(
                QStringLiteral("SELECT count(*) FROM dbo.StudCase WHERE StudyId = %1").arg(FStudy.FStudyId)));
        QStringList ids;
        kase->GetStudyPersonIds(ids);
        QVERIFY(ids.contains(QString::number(key)));
    }

    void relationsOfTheCaller()
    {
        auto kase = NewCase();
        const int key = kase->AddPerson(TDateTime::FromQDate(QDate(1946, 5, 30)), 2, QStringLiteral("Sigrid"),
                                        QStringLiteral("Persontest"), QStringLiteral("30054620027"));
        QVERIFY(kase->AddToStudy(FStudy.FStudyId, key));
        kase->Retrieve(key);
        kase->SetGroupId(FGroup);
        QVERIFY(!kase->ValidRelation());

        kase->SetGroupRelation(FStudy.FStudyId, FGroup, FRelation);
        kase->SetGroupRelation(FStudy.FStudyId, FGroup, FRelation); // no second relation
        kase->Retrieve(key);
        QCOMPARE(kase->RelName(), QStringLiteral("Persontest-lege"));
        QCOMPARE(kase->RelId(), FRelation);
        QCOMPARE(Value(QStringLiteral(
                           "SELECT count(*) FROM dbo.ClinRelation WHERE PersonId = %1 AND ExpiresAt IS NULL")
                           .arg(key)),
                 1);
        QStringList mine;
        kase->GetMyPatientIds(mine);
        QVERIFY(mine.contains(QString::number(key)));

        kase->ClearRelations(key);
        kase->Retrieve(key);
        QVERIFY(!kase->ValidRelation());
        mine.clear();
        kase->GetMyPatientIds(mine);
        QVERIFY(!mine.contains(QString::number(key)));

        // A disabled relation type is refused.
        const int off =
            Value(QStringLiteral("SELECT RelId FROM dbo.RelationType WHERE RelName = 'Persontest-av'"));
        try {
            kase->SetGroupRelation(FStudy.FStudyId, FGroup, off);
            QFAIL("no refusal");
        } catch (const EDatabaseCommandFailed& E) {
            QVERIFY2(E.Message().contains(QStringLiteral("permission denied")), qPrintable(E.Message()));
        }
    }

    void loginWithoutUserRowIsRefused_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("params");
        const QVariant noDate;
        QTest::newRow("AddPerson")
            << "EXEC dbo.AddPerson :DOB, :FstName, :MidName, :LstName, :GenderId, :NationalId"
            << QVariantList{noDate, "Ny", "", "Persontest", 0, ""};
        QTest::newRow("UpdatePerson")
            << "EXEC UpdatePerson :PersonId,:DOB,:GenderId,:FstName,:LstName,:NationalId"
            << QVariantList{1, noDate, 0, "Ny", "Persontest", ""};
        QTest::newRow("UpdatePersonSetNationalId")
            << "EXEC dbo.UpdatePersonSetNationalId :PersonId, :NationalId" << QVariantList{1, ""};
        QTest::newRow("UpdatePersonGSM")
            << "EXEC dbo.UpdatePersonGSM :PersonId, :GSM" << QVariantList{1, "12345678"};
        QTest::newRow("UpdatePersonHPRNo")
            << "EXEC dbo.UpdatePersonHPRNo :PersonId, :HPRNo" << QVariantList{1, 9};
        QTest::newRow("LoadStudyCase") << "EXEC dbo.LoadStudyCase :StudyId,:PersonId" << QVariantList{1, 1};
        QTest::newRow("AddStudCase") << "EXEC dbo.AddStudCase :StudyId,:PersonId" << QVariantList{1, 1};
        QTest::newRow("UpdateCaseAdopt")
            << "EXEC dbo.UpdateCaseAdopt :StudyId,:PersonId" << QVariantList{1, 1};
        QTest::newRow("UpdateCaseJournalansvar")
            << "EXEC dbo.UpdateCaseJournalansvar :StudyId,:PersonId" << QVariantList{1, 1};
        QTest::newRow("UpdateCaseStatus")
            << "EXEC dbo.UpdateCaseStatus :StudyId,:PersonId,:StatusId" << QVariantList{1, 1, 1};
        QTest::newRow("UpdateCaseGroup")
            << "EXEC dbo.UpdateCaseGroup :StudyId,:PersonId,:GroupId" << QVariantList{1, 1, 1};
        QTest::newRow("AddClinRelationToGroup")
            << "EXEC dbo.AddClinRelationToGroup :StudyId,:GroupId,:RelId" << QVariantList{1, 1, 1};
        QTest::newRow("ExpireRelation") << "EXEC dbo.ExpireRelation :PersonId" << QVariantList{1};
        QTest::newRow("GetCaseListAnonymous") << "EXEC dbo.GetCaseListAnonymous :StudyId" << QVariantList{1};
        QTest::newRow("GetCaseListMyRelations")
            << "EXEC dbo.GetCaseListMyRelations :StudyId" << QVariantList{1};
    }
    void loginWithoutUserRowIsRefused()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, params);
        auto outsider = TestConnectAs(&FLog, kNoUser, kPassword);
        const int persons = Value(QStringLiteral("SELECT count(*) FROM dbo.Person"));
        try {
            TDataSet* ds = outsider->FastQuery(statement, params);
            ds->Close();
            QFAIL("no refusal");
        } catch (const EDatabaseError& E) {
            QVERIFY2(E.Message().contains(QStringLiteral("permission denied")), qPrintable(E.Message()));
        }
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.Person")), persons);
    }

    void hprNumberOnlyOfTheOwnPerson()
    {
        auto kase = NewCase();
        const int key = kase->AddPerson(TDateTime::FromQDate(QDate(1970, 1, 1)), 1, QStringLiteral("Hans"),
                                        QStringLiteral("Persontest"), QString());
        auto plain = TestConnectAs(&FLog, kPlain, kPassword);
        try {
            plain->ExecuteCommand(QStringLiteral("EXEC dbo.UpdatePersonHPRNo :PersonId, :HPRNo"),
                                  {key, 1234567});
            QFAIL("no refusal");
        } catch (const EDatabaseError& E) {
            QVERIFY2(E.Message().contains(QStringLiteral("permission denied")), qPrintable(E.Message()));
        }
        TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET PersonId = %1 WHERE UserName = '%2'")
                             .arg(key)
                             .arg(kPlain));
        plain->ExecuteCommand(QStringLiteral("EXEC dbo.UpdatePersonHPRNo :PersonId, :HPRNo"), {key, 1234567});
        QCOMPARE(Value(QStringLiteral("SELECT HPRNo FROM dbo.Person WHERE PersonId = %1").arg(key)), 1234567);
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.UserList SET PersonId = NULL WHERE UserName = '%1'").arg(kPlain));
    }
};

QTEST_GUILESS_MAIN(TestDbPersons)
#include "tst_db_persons.moc"
