// Writes to a patient's person and case rows on the test cluster, in the
// world of TPatientAccessFixture (patient Anne at work place A; the doctor
// at A has access, the outsider at B has not): the five writes by the
// outsider, the doctor and the outsider as Anne herself; the move of the
// case to the caller's own work place (allowed to the outsider, audited)
// and the writes that stay refused; new relations audited; and the own
// person data of dbo.AddMyself, which takes nobody else's person row and
// never overwrites a stored name or birth date.

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kName = QStringLiteral("Tilgangtest");
const QString kPassword = QStringLiteral("Tilgang-Test.42");
const QString kDoctor = QStringLiteral("qt_pa_lege");
const QString kOutsider = QStringLiteral("qt_pa_ute");
const QString kAnneId = QStringLiteral("01017012345");

QString Text(const QString& ASql)
{
    return TestDatabaseValue(ASql);
}
int Value(const QString& ASql)
{
    return TestDatabaseValue(ASql).toInt();
}

// The rows this test adds to the fixture's, then the fixture's own.
void RemoveRows(TPatientAccessFixture& AWorld)
{
    const QString study = QStringLiteral("(SELECT StudyId FROM dbo.Study WHERE StudName = '%1')").arg(kName);
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                            "WHERE LstName = '%1')")
                 .arg(kName),
             QStringLiteral(
                 "UPDATE dbo.UserList SET PersonId = NULL, ProfId = NULL WHERE UserName IN ('%1', '%2')")
                 .arg(kDoctor, kOutsider),
             QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId IN %1").arg(study),
             QStringLiteral("DELETE FROM dbo.StudyStatus WHERE StudyId IN %1").arg(study),
             QStringLiteral("DELETE FROM dbo.RelationTypeProfession WHERE RelId IN (SELECT RelId FROM "
                            "dbo.RelationType WHERE RelName LIKE '%1-%')")
                 .arg(kName),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.RelationType WHERE RelName = '%1-pleier'").arg(kName));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName = '%1lege'").arg(kName));
}
} // namespace

class TestDbPersonAccess : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TPatientAccessFixture FWorld{kName, kDoctor, kOutsider, kPassword};
    int FAnne = 0;
    int FStudy = 0;
    int FGroupA1 = 0, FGroupA2 = 0, FGroupB1 = 0;
    int FStatus = 0;

    int GroupAt(const QString& AGroup)
    {
        return Value(
            QStringLiteral("SELECT GroupId FROM dbo.StudyGroup WHERE StudyId = %1 AND GroupName = '%2'")
                .arg(FStudy)
                .arg(AGroup));
    }
    int CaseGroup()
    {
        return Value(QStringLiteral("SELECT GroupId FROM dbo.StudCase WHERE PersonId = %1").arg(FAnne));
    }
    void PutAnneBack()
    {
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.Person SET FstName = 'Anne', NationalId = '%1', GSM = NULL, "
                           "DOB = '1970-01-01' WHERE PersonId = %2")
                .arg(kAnneId)
                .arg(FAnne));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.StudCase SET GroupId = %1, StatusId = NULL, "
                           "ResponsibleUserId = NULL, RecordResponsibleUserId = NULL WHERE PersonId = %2")
                .arg(FGroupA1)
                .arg(FAnne));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.UserList SET PersonId = NULL WHERE UserName IN ('%1', '%2')")
                .arg(kDoctor, kOutsider));
    }
    QString Refusal(const QString& AUser, const QString& AStatement, const QVariantList& AParams)
    {
        auto db = TestConnectAs(&FLog, AUser, kPassword);
        return StatementRefusal(db.get(), AStatement, AParams);
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        FStudy = FWorld.StudyId();
        TestDatabaseExec(
            QStringLiteral(
                "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT %1, CenterId, v.g FROM "
                "dbo.StudyCenter c, (VALUES ('A2', '%2 A'), ('B1', '%2 B')) v(g, c) WHERE c.CenterName = v.c")
                .arg(FStudy)
                .arg(kName));
        FGroupA1 = GroupAt(QStringLiteral("A1"));
        FGroupA2 = GroupAt(QStringLiteral("A2"));
        FGroupB1 = GroupAt(QStringLiteral("B1"));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.StudyStatus (StudyId, StatusText) VALUES (%1, '%2 aktiv')")
                .arg(FStudy)
                .arg(kName));
        FStatus =
            Value(QStringLiteral("SELECT StatusId FROM dbo.StudyStatus WHERE StudyId = %1").arg(FStudy));
        PutAnneBack();
    }
    void cleanupTestCase() { RemoveRows(FWorld); }
    void init()
    {
        FLog.Clear();
        PutAnneBack();
    }

    void personAndCaseWrites_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("written");  // the value the write stores
        QTest::addColumn<QString>("readBack"); // SQL of the stored value, %1 the person
        QTest::addColumn<QString>("caller");   // "outsider", "doctor", "self" (the outsider as Anne)
        QTest::addColumn<bool>("allowed");
        struct TWrite
        {
            const char* Name;
            QString Statement, Written, ReadBack;
            bool Own; // a write of the person's own row
        };
        const QString responsible =
            QStringLiteral("SELECT coalesce(CAST(u.UserName AS text), '') FROM dbo.StudCase sc LEFT JOIN "
                           "dbo.UserList u ON u.UserId = sc.%1 WHERE sc.PersonId = %2");
        const QList<TWrite> writes{
            {"UpdatePerson",
             QStringLiteral("EXEC UpdatePerson :PersonId,:DOB,:GenderId,:FstName,:LstName,:NationalId"),
             QStringLiteral("Endret"), QStringLiteral("SELECT FstName FROM dbo.Person WHERE PersonId = %1"),
             true},
            {"UpdatePersonSetNationalId",
             QStringLiteral("EXEC dbo.UpdatePersonSetNationalId :PersonId, :NationalId"),
             QStringLiteral("02027012345"),
             QStringLiteral("SELECT NationalId FROM dbo.Person WHERE PersonId = %1"), true},
            {"UpdatePersonGSM", QStringLiteral("EXEC dbo.UpdatePersonGSM :PersonId, :GSM"),
             QStringLiteral("91234567"),
             QStringLiteral("SELECT coalesce(GSM, '') FROM dbo.Person WHERE PersonId = %1"), true},
            {"UpdateCaseAdopt", QStringLiteral("EXEC dbo.UpdateCaseAdopt :StudyId,:PersonId"), QString(),
             responsible.arg(QStringLiteral("ResponsibleUserId"), QStringLiteral("%1")), false},
            {"UpdateCaseJournalansvar", QStringLiteral("EXEC dbo.UpdateCaseJournalansvar :StudyId,:PersonId"),
             QString(), responsible.arg(QStringLiteral("RecordResponsibleUserId"), QStringLiteral("%1")),
             false},
        };
        for (const TWrite& w : writes)
            for (const QString& caller :
                 {QStringLiteral("outsider"), QStringLiteral("doctor"), QStringLiteral("self")})
                QTest::addRow("%s by %s", w.Name, qPrintable(caller))
                    << w.Statement << w.Written << w.ReadBack << caller
                    << (caller == QStringLiteral("doctor") || (caller == QStringLiteral("self") && w.Own));
    }
    void personAndCaseWrites()
    {
        QFETCH(QString, statement);
        QFETCH(QString, written);
        QFETCH(QString, readBack);
        QFETCH(QString, caller);
        QFETCH(bool, allowed);
        const QString login = caller == QStringLiteral("doctor") ? kDoctor : kOutsider;
        if (caller == QStringLiteral("self"))
            TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET PersonId = %1 WHERE UserName = '%2'")
                                 .arg(FAnne)
                                 .arg(login));
        const QString before = Text(readBack.arg(FAnne));
        QVariantList params;
        if (statement.contains(QStringLiteral(":StudyId")))
            params = {FStudy, FAnne};
        else if (statement.contains(QStringLiteral(":FstName")))
            params = {FAnne,  QVariant::fromValue(TDateTime::FromQDate(QDate(1970, 1, 1))), 2, written, kName,
                      kAnneId};
        else
            params = {FAnne, written};
        // The case writes store the caller.
        const QString expected = written.isEmpty() ? login : written;

        const QString refusal = Refusal(login, statement, params);
        if (allowed) {
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            QCOMPARE(Text(readBack.arg(FAnne)), expected);
        } else {
            QVERIFY2(refusal.contains(QStringLiteral("permission denied")), qPrintable(refusal));
            QCOMPARE(Text(readBack.arg(FAnne)), before);
        }
    }

    // The outsider takes Anne to a group at the own work place, then sets
    // her state; to a group elsewhere, or her state while she is elsewhere,
    // not. Each change is audited, and only the superuser role reads the
    // audit.
    void transferToTheOwnWorkPlaceIsAudited()
    {
        const qint64 lastAudit = Value(QStringLiteral("SELECT coalesce(max(AuditId), 0) FROM dbo.CaseAudit"));
        const QString setStatus = QStringLiteral("EXEC dbo.UpdateCaseStatus :StudyId,:PersonId,:StatusId");
        const QString setGroup = QStringLiteral("EXEC dbo.UpdateCaseGroup :StudyId,:PersonId,:GroupId");
        QVERIFY(Refusal(kOutsider, setStatus, {FStudy, FAnne, FStatus})
                    .contains(QStringLiteral("permission denied")));
        QVERIFY(Refusal(kOutsider, setGroup, {FStudy, FAnne, FGroupA2})
                    .contains(QStringLiteral("permission denied")));
        QCOMPARE(CaseGroup(), FGroupA1);

        QCOMPARE(Refusal(kOutsider, setGroup, {FStudy, FAnne, FGroupB1}), QString());
        QCOMPARE(Refusal(kOutsider, setStatus, {FStudy, FAnne, FStatus}), QString());
        QCOMPARE(CaseGroup(), FGroupB1);
        // The doctor, now without access, takes her back to A.
        QVERIFY(Refusal(kDoctor, setStatus, {FStudy, FAnne, FStatus})
                    .contains(QStringLiteral("permission denied")));
        QCOMPARE(Refusal(kDoctor, setGroup, {FStudy, FAnne, FGroupA1}), QString());

        const QString audit = QStringLiteral(
            "SELECT string_agg(concat_ws(' ', UserName, Change, StudyId, PersonId, FromId, ToId), ' | ' "
            "ORDER BY AuditId) FROM dbo.CaseAudit WHERE AuditId > %1 AND PersonId = %2");
        QCOMPARE(Text(audit.arg(lastAudit).arg(FAnne)),
                 QStringLiteral("%1 group %3 %4 %5 %6 | %1 status %3 %4 %7 | %2 group %3 %4 %6 %5")
                     .arg(kOutsider, kDoctor)
                     .arg(FStudy)
                     .arg(FAnne)
                     .arg(FGroupA1)
                     .arg(FGroupB1)
                     .arg(FStatus));
        QCOMPARE(Value(QStringLiteral(
                           "SELECT count(*) FROM dbo.CaseAudit WHERE AuditId > %1 AND ChangedAt IS NOT NULL "
                           "AND UserId = (SELECT UserId FROM dbo.UserList WHERE UserName = '%2')")
                           .arg(lastAudit)
                           .arg(kOutsider)),
                 2);

        const QString readAudit = QStringLiteral("SELECT count(*) AS N FROM dbo.CaseAudit");
        QVERIFY(Refusal(kOutsider, readAudit, {}).contains(QStringLiteral("permission denied")));
        TestDatabaseExec(
            QStringLiteral("GRANT %1_superuser TO %2").arg(TestDatabaseParams().Database, kDoctor));
        const QString asSuperuser = Refusal(kDoctor, readAudit, {});
        TestDatabaseExec(
            QStringLiteral("REVOKE %1_superuser FROM %2").arg(TestDatabaseParams().Database, kDoctor));
        QCOMPARE(asSuperuser, QString());
    }

    // A relation the doctor takes is audited with the one it replaces.
    void newRelationIsAudited()
    {
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.Profession (ProfName) VALUES ('%1lege')").arg(kName));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.RelationType (RelName) VALUES ('%1-pleier')").arg(kName));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.RelationTypeProfession (RelId, ProfId) SELECT r.RelId, "
                           "p.ProfId FROM dbo.RelationType r, dbo.Profession p WHERE r.RelName LIKE "
                           "'%1-%' AND p.ProfName = '%1lege'")
                .arg(kName));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.UserList SET ProfId = (SELECT ProfId FROM dbo.Profession WHERE "
                           "ProfName = '%1lege') WHERE UserName = '%2'")
                .arg(kName, kDoctor));
        const int before =
            Value(QStringLiteral("SELECT RelId FROM dbo.RelationType WHERE RelName = '%1-lege'").arg(kName));
        const int after = Value(
            QStringLiteral("SELECT RelId FROM dbo.RelationType WHERE RelName = '%1-pleier'").arg(kName));
        const qint64 lastAudit = Value(QStringLiteral("SELECT coalesce(max(AuditId), 0) FROM dbo.CaseAudit"));
        QCOMPARE(
            Refusal(kDoctor, QStringLiteral("EXEC dbo.AddRelation :PersonId,:RelationId"), {FAnne, after}),
            QString());
        QCOMPARE(Text(QStringLiteral(
                          "SELECT string_agg(concat_ws(' ', UserName, Change, PersonId, FromId, ToId, "
                          "RelUserId = (SELECT UserId FROM dbo.UserList WHERE UserName = '%2')), ' | ') "
                          "FROM dbo.CaseAudit WHERE AuditId > %1")
                          .arg(lastAudit)
                          .arg(kDoctor)),
                 QStringLiteral("%1 relation %2 %3 %4 t").arg(kDoctor).arg(FAnne).arg(before).arg(after));
    }

    // AddMyself with a national id that a person holds already.
    void ownPersonDataTakeNoOtherRow_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("holder");  // "Anne", "a user's", "nobody's", "new"
        QTest::addColumn<QString>("refusal"); // "" when linked
        QTest::newRow("patient without access") << kOutsider << "Anne"
                                                << "permission denied";
        QTest::newRow("patient with access") << kDoctor << "Anne"
                                             << "";
        QTest::newRow("another user's person") << kOutsider << "a user's"
                                               << "Personen er allerede knyttet til en annen bruker.";
        QTest::newRow("a person of nobody") << kOutsider << "nobody's"
                                            << "";
        QTest::newRow("a new national id") << kOutsider << "new"
                                           << "";
    }
    void ownPersonDataTakeNoOtherRow()
    {
        QFETCH(QString, caller);
        QFETCH(QString, holder);
        QFETCH(QString, refusal);
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Person WHERE LstName = '%1' AND PersonId <> %2")
                             .arg(kName)
                             .arg(FAnne));
        int person = FAnne;
        QString nationalId = kAnneId;
        if (holder != QStringLiteral("Anne")) {
            nationalId = holder == QStringLiteral("new") ? QStringLiteral("05057012345")
                                                         : QStringLiteral("03037012345");
            if (holder != QStringLiteral("new")) {
                TestDatabaseExec(
                    QStringLiteral("INSERT INTO dbo.Person (FstName, LstName, NationalId) VALUES "
                                   "('Per', '%1', '%2')")
                        .arg(kName, nationalId));
                person = Value(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE NationalId = '%1'")
                                   .arg(nationalId));
            }
            if (holder == QStringLiteral("a user's"))
                TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET PersonId = %1 WHERE UserName = '%2'")
                                     .arg(person)
                                     .arg(kDoctor));
        }
        const QString stored =
            QStringLiteral("SELECT concat_ws(' ', FstName, LstName, DOB) FROM dbo.Person WHERE "
                           "NationalId = '%1'");
        const QString before = Text(stored.arg(nationalId));

        const QString said = Refusal(
            caller,
            QStringLiteral("EXEC dbo.AddMyself :DOB, :GenderId, :FstName, NULL, :LstName, :NationalId"),
            {QVariant::fromValue(TDateTime::FromQDate(QDate(1999, 9, 9))), 1, QStringLiteral("Ute"), kName,
             nationalId});
        const QString linked =
            Text(QStringLiteral("SELECT coalesce(p.NationalId, '') FROM dbo.UserList u LEFT JOIN "
                                "dbo.Person p ON p.PersonId = u.PersonId WHERE u.UserName = '%1'")
                     .arg(caller));
        if (!refusal.isEmpty()) {
            QVERIFY2(said.contains(refusal), qPrintable(said));
            QCOMPARE(linked, QString());
            QCOMPARE(Text(stored.arg(nationalId)), before);
            return;
        }
        QVERIFY2(said.isEmpty(), qPrintable(said));
        QCOMPARE(linked, nationalId);
        // Stored names and birth date stay; only a missing birth date is filled in.
        const QString expected =
            holder == QStringLiteral("Anne")  ? QStringLiteral("Anne %1 1970-01-01 00:00:00")
            : holder == QStringLiteral("new") ? QStringLiteral("Ute %1 1999-09-09 00:00:00")
                                              : QStringLiteral("Per %1 1999-09-09 00:00:00");
        QCOMPARE(Text(stored.arg(nationalId)), expected.arg(kName));
    }
};

QTEST_GUILESS_MAIN(TestDbPersonAccess)
#include "tst_db_person_access.moc"
