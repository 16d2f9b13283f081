// The quality-indicator grid's server on the test cluster, in the world of
// TPatientAccessFixture (patient Anne at work place A; the doctor at A has
// access, the outsider at B has not): the plain reads of form values, form
// events and lab results return a patient's rows only to a caller who may
// open the patient, without an error for the others, also once the doctor's
// relation has expired; the column captions; the selections, which belong
// to their creator and take only persons the caller may open. The rows the
// policies read are kept by triggers: every change of a relation, a user,
// a group, a case or a relation type is followed by both reads and by
// dbo.AssertPatientAccess alike.

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kName = QStringLiteral("Kvalitetstest");
const QString kPassword = QStringLiteral("Kvalitet-Test.42");
const QString kDoctor = QStringLiteral("qt_qa_lege");
const QString kOutsider = QStringLiteral("qt_qa_ute");
constexpr int kItemId = 970001;

// The three reads of the grid's collectors, one person at a time.
const QString kFormValues = QStringLiteral(
    "SELECT ce.PersonId, co.VarName, co.Quantity, ce.EventTime, co.RowId FROM dbo.ClinObservation co "
    "JOIN dbo.ClinEvent ce ON ce.EventId = co.EventId WHERE ce.PersonId = :PersonId AND co.Quantity >= 0");
const QString kObservations = QStringLiteral("SELECT count(*) FROM dbo.ClinObservation");
const QString kLabValues = QStringLiteral(
    "SELECT ld.PersonId, lc.VarName, ld.NumResult, ld.LabDate, ld.ResultId FROM dbo.LabData ld "
    "JOIN dbo.LabCode lc ON lc.LabCodeId = ld.LabCodeId WHERE ld.PersonId = :PersonId");

void RemoveRows(TPatientAccessFixture& AWorld)
{
    const QString person = QStringLiteral("(SELECT PersonId FROM dbo.Person WHERE LstName = '%1')").arg(kName);
    for (const QString& s : {
             QStringLiteral("DELETE FROM report.Selection WHERE Title LIKE '%1%'").arg(kName),
             QStringLiteral("DELETE FROM report.ColumnCaption WHERE VarSpec LIKE 'ITEM.%1%'").arg(kName.toUpper()),
             QStringLiteral("DELETE FROM dbo.ClinObservation WHERE ItemId = %1").arg(kItemId),
             QStringLiteral("DELETE FROM dbo.ClinEvent WHERE PersonId IN %1").arg(person),
             QStringLiteral("DELETE FROM dbo.MetaItem WHERE ItemId = %1").arg(kItemId),
             QStringLiteral("DELETE FROM dbo.LabData WHERE PersonId IN %1").arg(person),
             QStringLiteral("DELETE FROM dbo.LabCode WHERE LabName = '%1-HbA1c'").arg(kName),
             QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName IN ('%1', '%1 2'))").arg(kName),
             QStringLiteral("DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName = '%1 2') OR GroupName = 'B1' AND StudyId IN (SELECT StudyId "
                            "FROM dbo.Study WHERE StudName = '%1')").arg(kName),
             QStringLiteral("DELETE FROM dbo.Study WHERE StudName = '%1 2'").arg(kName),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
}

// The rows of a statement run as the login, counted; -1 when it was refused.
int CountRows(ISQL* ASql, const QString& AStatement, const QVariantList& AParams = {})
{
    try
    {
        TDataSet* ds = ASql->FastQuery(AStatement, AParams);
        TCloseOnExit closer(ds);
        int n = 0;
        for (; !ds->Eof(); ds->Next())
            ++n;
        return n;
    }
    catch (const std::exception&)
    {
        return -1;
    }
}

int FirstValue(ISQL* ASql, const QString& AStatement, const QVariantList& AParams = {})
{
    TDataSet* ds = ASql->FastQuery(AStatement, AParams);
    TCloseOnExit closer(ds);
    return ds->Eof() ? -1 : ds->Fields(0).AsInteger();
}
} // namespace

class TestDbQaServer : public QObject
{
    Q_OBJECT

    TPatientAccessFixture FWorld{kName, kDoctor, kOutsider, kPassword};
    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FOutsider;
    int FAnne = 0;

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        const QString anne = QString::number(FAnne);
        const QString study = QString::number(FWorld.StudyId());
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType) VALUES (%1, '%2_SBP', 1)")
                             .arg(kItemId)
                             .arg(kName.toUpper()));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) "
                                        "VALUES (%1, %2, '2025-03-01 10:00', 1)")
                             .arg(study, anne));
        // A value and one below 0, which the grid never reads.
        TestDatabaseExec(QStringLiteral(
                             "INSERT INTO dbo.ClinObservation (EventId, ItemId, VarName, Quantity, ObsDate) "
                             "SELECT EventId, %1, '%2_SBP', 142, EventTime FROM dbo.ClinEvent WHERE PersonId = %3")
                             .arg(kItemId)
                             .arg(kName.toUpper(), anne));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.LabCode (LabName, VarName) VALUES ('%1-HbA1c', 'HBA1C')")
                             .arg(kName));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult) "
                                        "SELECT %1, LabCodeId, '2025-03-02 08:00', LabName, 7.1 FROM dbo.LabCode "
                                        "WHERE LabName = '%2-HbA1c'")
                             .arg(anne, kName));
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
    }

    // The plain reads as each caller: the doctor gets Anne's rows, the
    // outsider none and no error; with the doctor's relation expired the
    // doctor gets none either.
    void plainReadsFollowPatientAccess()
    {
        struct TCase
        {
            const char* Caller;
            bool Expired;
            int FormRows, Observations, LabRows;
        };
        const TCase cases[] = {
            {"doctor", false, 1, 1, 1},
            {"outsider", false, 0, 0, 0},
            {"doctor", true, 0, 0, 0},
        };
        for (const TCase& c : cases)
        {
            const QString label = QStringLiteral("%1%2").arg(c.Caller, c.Expired ? " (expired)" : "");
            if (c.Expired)
                TestDatabaseExec(QStringLiteral("UPDATE dbo.ClinRelation SET ExpiresAt = localtimestamp - "
                                                "interval '1 minute' WHERE PersonId = %1")
                                     .arg(FAnne));
            ISQL* sql = QByteArray(c.Caller) == "doctor" ? static_cast<ISQL*>(FDoctor.get()) : FOutsider.get();
            QVERIFY2(CountRows(sql, kFormValues, {FAnne}) == c.FormRows, qPrintable(label));
            QVERIFY2(FirstValue(sql, kObservations) == c.Observations, qPrintable(label));
            QVERIFY2(CountRows(sql, kLabValues, {FAnne}) == c.LabRows, qPrintable(label));
        }
        TestDatabaseExec(QStringLiteral("UPDATE dbo.ClinRelation SET ExpiresAt = NULL WHERE PersonId = %1").arg(FAnne));
        QCOMPARE_EQ(CountRows(FDoctor.get(), kLabValues, {FAnne}), 1);
        // A plain read grants nothing else: no write.
        QVERIFY(!StatementRefusal(FDoctor.get(), QStringLiteral("DELETE FROM dbo.LabData WHERE PersonId = :PersonId"),
                                  {FAnne})
                     .isEmpty());
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT count(*) FROM dbo.LabData WHERE PersonId = %1").arg(FAnne)),
                 QStringLiteral("1"));
    }

    // Each step changes one of the tables the access rule reads, as the
    // database's owner; then, for each caller, the form rows, the lab rows
    // and dbo.AssertPatientAccess in the first study agree with what the
    // rule says. The steps run in order, each on the state the one before
    // left.
    void accessFollowsEveryTableOfTheRule_data()
    {
        QTest::addColumn<QString>("Change");
        QTest::addColumn<bool>("Doctor");
        QTest::addColumn<bool>("Outsider");
        QTest::addColumn<bool>("DoctorLab");
        QTest::addColumn<bool>("OutsiderLab");
        QTest::addColumn<QString>("Zone"); // the sessions' own time zone for the reads
        const QString name = kName;
        const QString anne = QStringLiteral("(SELECT PersonId FROM dbo.Person WHERE LstName = '%1')").arg(name);
        const QString user = QStringLiteral("(SELECT UserId FROM dbo.UserList WHERE UserName = '%1')");
        const QString doctor = user.arg(kDoctor), outsider = user.arg(kOutsider);
        const QString centre = QStringLiteral("(SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = '%1 %2')");
        const QString centreA = centre.arg(name, QStringLiteral("A")), centreB = centre.arg(name, QStringLiteral("B"));
        const QString study = QStringLiteral("(SELECT StudyId FROM dbo.Study WHERE StudName = '%1')");
        const QString study1 = study.arg(name), study2 = study.arg(name + QStringLiteral(" 2"));
        const QString relType = QStringLiteral("(SELECT RelId FROM dbo.RelationType WHERE RelName = '%1-lege')").arg(name);
        const QString relation = QStringLiteral("UPDATE dbo.ClinRelation SET %1 WHERE PersonId = %2 AND UserId = %3");
        auto step = [](const char* ALabel, const QString& AChange, bool ADoctor, bool AOutsider, bool ADoctorLab,
                       bool AOutsiderLab, const QString& AZone = QString()) {
            QTest::newRow(ALabel) << AChange << ADoctor << AOutsider << ADoctorLab << AOutsiderLab << AZone;
        };
        step("as created", QString(), true, false, true, false);
        step("outsider moved to the case's work place",
             QStringLiteral("UPDATE dbo.UserList SET CenterId = %1 WHERE UserId = %2").arg(centreA, outsider), true,
             true, true, true);
        step("outsider's relation removed",
             QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId = %1 AND UserId = %2").arg(anne, outsider),
             true, false, true, false);
        step("outsider's relation added again",
             QStringLiteral("INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId, StartAt) VALUES (%1, %2, %3, "
                            "localtimestamp - interval '1 minute')")
                 .arg(anne, outsider, relType),
             true, true, true, true);
        step("outsider's relation starts tomorrow",
             relation.arg(QStringLiteral("StartAt = localtimestamp + interval '1 day'"), anne, outsider), true, false,
             true, false);
        step("outsider's relation started, outsider moved back",
             QStringLiteral("UPDATE dbo.ClinRelation SET StartAt = localtimestamp - interval '1 minute' WHERE "
                            "PersonId = %1 AND UserId = %2; UPDATE dbo.UserList SET CenterId = %3 WHERE UserId = %2")
                 .arg(anne, outsider, centreB),
             true, false, true, false);
        step("doctor's relation expired",
             relation.arg(QStringLiteral("ExpiresAt = localtimestamp - interval '1 minute'"), anne, doctor), false,
             false, false, false);
        // A session's own clock twelve hours behind does not bring it back.
        step("doctor's relation expired, read twelve hours west", QString(), false, false, false, false,
             QStringLiteral("Etc/GMT+12"));
        step("doctor's relation expires tomorrow",
             relation.arg(QStringLiteral("ExpiresAt = localtimestamp + interval '1 day'"), anne, doctor), true, false,
             true, false);
        step("doctor inactive", QStringLiteral("UPDATE dbo.UserList SET Active = false WHERE UserId = %1").arg(doctor),
             false, false, false, false);
        step("doctor active again",
             QStringLiteral("UPDATE dbo.UserList SET Active = true WHERE UserId = %1").arg(doctor), true, false, true,
             false);
        step("relation type disabled",
             QStringLiteral("UPDATE dbo.RelationType SET RelEnabled = false WHERE RelId = %1").arg(relType), false,
             false, false, false);
        step("relation type enabled",
             QStringLiteral("UPDATE dbo.RelationType SET RelEnabled = true WHERE RelId = %1").arg(relType), true,
             false, true, false);
        step("study group moved to the other work place",
             QStringLiteral("UPDATE dbo.StudyGroup SET CenterId = %1 WHERE StudyId = %2 AND GroupName = 'A1'")
                 .arg(centreB, study1),
             false, true, false, true);
        step("study group moved back",
             QStringLiteral("UPDATE dbo.StudyGroup SET CenterId = %1 WHERE StudyId = %2 AND GroupName = 'A1'")
                 .arg(centreA, study1),
             true, false, true, false);
        step("case moved to a group at the other work place",
             QStringLiteral("INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) VALUES (%1, %2, 'B1'); "
                            "UPDATE dbo.StudCase SET GroupId = (SELECT GroupId FROM dbo.StudyGroup WHERE StudyId = "
                            "%1 AND GroupName = 'B1') WHERE StudyId = %1 AND PersonId = %3")
                 .arg(study1, centreB, anne),
             false, true, false, true);
        // Lab results follow any of the person's studies, form rows their own.
        step("a second case at the doctor's work place",
             QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('%1 2'); INSERT INTO dbo.StudyGroup (StudyId, "
                            "CenterId, GroupName) VALUES (%2, %3, 'A2'); INSERT INTO dbo.StudCase (StudyId, PersonId, "
                            "GroupId) SELECT %2, %4, GroupId FROM dbo.StudyGroup WHERE StudyId = %2")
                 .arg(name, study2, centreA, anne),
             false, true, true, true);
        step("the second case removed",
             QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId = %1").arg(study2), false, true, false, true);
        step("case moved back",
             QStringLiteral("UPDATE dbo.StudCase SET GroupId = (SELECT GroupId FROM dbo.StudyGroup WHERE StudyId = "
                            "%1 AND GroupName = 'A1') WHERE StudyId = %1 AND PersonId = %2")
                 .arg(study1, anne),
             true, false, true, false);
    }

    void accessFollowsEveryTableOfTheRule()
    {
        QFETCH(QString, Change);
        QFETCH(bool, Doctor);
        QFETCH(bool, Outsider);
        QFETCH(bool, DoctorLab);
        QFETCH(bool, OutsiderLab);
        QFETCH(QString, Zone);
        if (!Change.isEmpty())
            TestDatabaseExec(Change);
        const QString zone = Zone.isEmpty() ? QStringLiteral("DEFAULT") : QStringLiteral("'%1'").arg(Zone);
        FDoctor->ExecuteCommand(QStringLiteral("SET TimeZone = %1").arg(zone));
        FOutsider->ExecuteCommand(QStringLiteral("SET TimeZone = %1").arg(zone));
        const QString assert = QStringLiteral("SELECT dbo.AssertPatientAccess(:StudyId, :PersonId)");
        for (const bool doctor : {true, false})
        {
            ISQL* sql = doctor ? static_cast<ISQL*>(FDoctor.get()) : FOutsider.get();
            const bool access = doctor ? Doctor : Outsider;
            const bool lab = doctor ? DoctorLab : OutsiderLab;
            const char* who = doctor ? "doctor" : "outsider";
            QVERIFY2(CountRows(sql, kFormValues, {FAnne}) == (access ? 1 : 0), who);
            QVERIFY2(FirstValue(sql, kObservations) == (access ? 1 : 0), who);
            QVERIFY2(StatementRefusal(sql, assert, {FWorld.StudyId(), FAnne}).isEmpty() == access, who);
            QVERIFY2(CountRows(sql, kLabValues, {FAnne}) == (lab ? 1 : 0), who);
        }
    }

    void columnCaptions()
    {
        TestDatabaseExec(QStringLiteral("INSERT INTO report.ColumnCaption (VarSpec, Caption) "
                                        "VALUES ('ITEM.%1_SBP', 'Systolisk BT')")
                             .arg(kName.toUpper()));
        TDataSet* ds = FOutsider->FastQuery(QStringLiteral("EXEC Report.GetColumnCaptions"));
        TCloseOnExit closer(ds);
        QString caption;
        for (; !ds->Eof(); ds->Next())
            if (ds->FieldByName(QStringLiteral("VarSpec")).AsString() == QStringLiteral("ITEM.%1_SBP").arg(kName.toUpper()))
                caption = ds->FieldByName(QStringLiteral("Caption")).AsString();
        QCOMPARE(caption, QStringLiteral("Systolisk BT"));
        // An empty caption is refused by the table.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 TestDatabaseExec(QStringLiteral("INSERT INTO report.ColumnCaption (VarSpec, Caption) "
                                                                 "VALUES ('ITEM.%1_DBP', ' ')")
                                                      .arg(kName.toUpper())));
    }

    // A selection is its creator's; it takes only persons the caller may open.
    void selectionsBelongToTheirCreator()
    {
        const QString add = QStringLiteral("EXEC Report.AddSelection :StudyId,:Title,:Description");
        const QString member = QStringLiteral("EXEC Report.AddSelectionMember :SelId,:PersonId");
        const int mine = FirstValue(FDoctor.get(), add, {FWorld.StudyId(), kName + QStringLiteral(" mine"), QString()});
        const int theirs =
            FirstValue(FOutsider.get(), add, {FWorld.StudyId(), kName + QStringLiteral(" theirs"), QStringLiteral("B")});
        QVERIFY(mine > 0 && theirs > 0 && mine != theirs);

        QCOMPARE(StatementRefusal(FDoctor.get(), member, {mine, FAnne}), QString());
        // Twice: held once.
        QCOMPARE(StatementRefusal(FDoctor.get(), member, {mine, FAnne}), QString());
        // Another user's selection, and a person the caller may not open.
        QVERIFY(StatementRefusal(FDoctor.get(), member, {theirs, FAnne}).contains(QStringLiteral("annen bruker")));
        QVERIFY(StatementRefusal(FOutsider.get(), member, {theirs, FAnne}).contains(QStringLiteral("permission denied")));
        // No title, no study.
        QVERIFY(!StatementRefusal(FDoctor.get(), add, {FWorld.StudyId(), QStringLiteral("  "), QString()}).isEmpty());
        QVERIFY(!StatementRefusal(FDoctor.get(), add, {-1, kName + QStringLiteral(" x"), QString()}).isEmpty());

        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT string_agg(s.Title || ':' || coalesce(m.PersonId, 0), ',' "
                                                  "ORDER BY s.Title) FROM report.Selection s LEFT JOIN "
                                                  "report.SelectionMember m ON m.SelId = s.SelId WHERE s.Title LIKE '%1%'")
                                       .arg(kName)),
                 QStringLiteral("%1 mine:%2,%1 theirs:0").arg(kName).arg(FAnne));
    }
};

QTEST_GUILESS_MAIN(TestDbQaServer)
#include "tst_db_qa_server.moc"
