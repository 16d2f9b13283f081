// The adverse reaction server on the test cluster, through the program's
// connection with the statements the reaction list and wizard send: the
// three scales as the client reads them (ids 1-5, no row for 0); a
// reaction added for a treatment, read with the names of its scales,
// updated and deleted, creator the caller; the drugs given to the patient;
// refusals of a login without access and of one without the drug right;
// scale values outside 0-5, a too long description, NULL person, date and
// reaction, and a treatment of another person, each named and changing
// nothing.

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/RefusalTable.h"
#include "common/TestDatabase.h"

#include <QDateTime>
#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Adr-Test.42");
const QString kDoctor = QStringLiteral("qt_adr_lege");
const QString kNurse = QStringLiteral("qt_adr_pleier");
const QString kOutsider = QStringLiteral("qt_adr_ute");
const QString kWorld = QStringLiteral("Adrtest");

// The statements as the client sends them.
const QString kAdd =
    QStringLiteral("EXEC dbo.AddDrugReaction :PersonId,:TreatId,:DRDate,:DRFuzzy,:ATC,:DrugName,"
                   ":DescText,:Severity,:Relation,:Resolved");
const QString kUpdate = QStringLiteral(
    "EXEC dbo.UpdateDrugReaction :DRId,:DRDate,:DRFuzzy,:DescText,:Severity,:Relation,:Resolved");
const QString kDelete = QStringLiteral("EXEC dbo.DeleteDrugReaction :AdrId");
const QString kGet = QStringLiteral("EXEC dbo.GetDrugReactions :PersonId");
const QString kAddDrug = QStringLiteral(
    "EXEC dbo.AddDrug :PersonId,:ATC,:DrugName,:DrugForm,:Strength,:StrengthUnit,:Dose24hCount,:StartAt,"
    ":StartUncertainty,:StartReason,:DoseCode,:RxText,:TreatType");
const QString kSeverity =
    QStringLiteral("SELECT SevId, SevName, SevText FROM dbo.MetaSeverity ORDER BY SevId");
const QString kRelatedness =
    QStringLiteral("SELECT RelId, RelName, RelText FROM dbo.MetaRelatedness ORDER BY RelId");
const QString kResolution = QStringLiteral("SELECT ResId, ResDesc FROM dbo.MetaResolution ORDER BY ResId");
// Markers of the bad-input rows for ids known only when the row runs.
const int kReaction = -9001;
const int kPerson = -9002;
const int kOtherTreat = -9003;
const QStringList kRead{"DrugName", "DescriptiveText", "SevId",   "SevName",  "RelId",
                        "RelName",  "Resolved",        "ResDesc", "RiskScore"};

QString Value(const QString& ASql)
{
    return TestDatabaseValue(ASql);
}

// Everything the reaction functions write, as one text.
QString ReactionState()
{
    return TableState({{QStringLiteral("dbo.DrugReaction"), QStringLiteral("DRId")}});
}

void RemoveRows(TPatientAccessFixture& AWorld)
{
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.DrugReaction WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                            "WHERE LstName IN ('Adrtest', 'Adrannen'))"),
             QStringLiteral(
                 "DELETE FROM dbo.DrugTreatment WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                 "WHERE LstName IN ('Adrtest', 'Adrannen'))"),
             QStringLiteral("DELETE FROM dbo.StudCase WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                            "WHERE LstName = 'Adrannen')"),
             QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                            "WHERE LstName = 'Adrannen')"),
             QStringLiteral("DELETE FROM dbo.Person WHERE LstName = 'Adrannen'"),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
}

} // namespace

class TestDbDrugReactions : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FNurse, FOutsider;
    TPatientAccessFixture FWorld{kWorld, kDoctor, kOutsider, kPassword, {kNurse}};
    int FAnne = 0;
    int FOther = 0;
    int FDoctorId = 0;
    int FTreatId = 0;
    int FOtherTreatId = 0;
    QDateTime FNow;

    QVariantList AddParams(const QVariant& APersonId, const QVariant& ATreatId, const QVariant& ADate,
                           const QVariant& AText, const QVariant& ASeverity, const QVariant& ARelation,
                           const QVariant& AResolved)
    {
        return {
            APersonId, ATreatId,  ADate,     0,        QStringLiteral("QT05AA01"), QStringLiteral("Adrozyn"),
            AText,     ASeverity, ARelation, AResolved};
    }

    void Exec(ISQL* ASql, const QString& AStatement, const QVariantList& AParams)
    {
        const QString refusal = StatementRefusal(ASql, AStatement, AParams);
        QVERIFY2(refusal.isEmpty(), qPrintable(AStatement + QStringLiteral(": ") + refusal));
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        // A nurse at the doctor's work place has access to Anne but not the
        // drug right.
        FWorld.SetProfessions({kNurse});
        // A second patient of the same group, whom the doctor also may see.
        FOther = Value(QStringLiteral("INSERT INTO dbo.Person (FstName, LstName) VALUES ('Per', 'Adrannen') "
                                      "RETURNING PersonId"))
                     .toInt();
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT StudyId, %1, "
                           "GroupId FROM dbo.StudCase WHERE PersonId = %2")
                .arg(FOther)
                .arg(FAnne));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId, StartAt) SELECT "
                           "%1, UserId, RelId, StartAt FROM dbo.ClinRelation WHERE PersonId = %2")
                .arg(FOther)
                .arg(FAnne));
        FDoctorId =
            Value(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(kDoctor))
                .toInt();
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FNurse = TestConnectAs(&FLog, kNurse, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
        FNow = QDateTime::currentDateTime();
        FNow.setTime(QTime(FNow.time().hour(), FNow.time().minute(), FNow.time().second()));
        const auto drug = [this](int APerson) {
            return QueryFirstInt(FDoctor.get(), kAddDrug,
                                 {APerson, QStringLiteral("QT05AA01"), QStringLiteral("Adrozyn"),
                                  QStringLiteral("mikstur"), 5.0, QStringLiteral("mg/ml"), 1.0,
                                  FNow.addDays(-30), 0, QStringLiteral("Hoste"), QStringLiteral("5 ml x 3"),
                                  QString(), QStringLiteral("F")});
        };
        FTreatId = drug(FAnne);
        FOtherTreatId = drug(FOther);
        QVERIFY(FTreatId > 0 && FOtherTreatId > 0);
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FNurse.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
    }

    // The scales as the client reads them, by any user: ids 1-5 in order,
    // without gaps, no row for "not classified".
    void scales()
    {
        for (ISQL* sql : {static_cast<ISQL*>(FDoctor.get()), static_cast<ISQL*>(FOutsider.get())})
            for (const QString& statement : {kSeverity, kRelatedness, kResolution}) {
                const QStringList rows = QueryRows(sql, statement, {});
                QCOMPARE(rows.size(), 5);
                for (int i = 0; i < rows.size(); ++i)
                    QVERIFY2(rows.at(i).startsWith(QString::number(i + 1) + QLatin1Char('|')),
                             qPrintable(statement + QStringLiteral(": ") + rows.at(i)));
            }
        QCOMPARE(QueryRows(FDoctor.get(), kSeverity, {}).first().section(QLatin1Char('|'), 1, 1),
                 QStringLiteral("Lett/Mild"));
    }

    // A reaction through its life: added for the treatment (drug form taken
    // from it, creator the caller), read with the names of its scales,
    // changed, read again, deleted. An unclassified reaction reads empty
    // names.
    void reactionRoundTrip()
    {
        const QDateTime at = FNow.addDays(-3);
        const int id =
            QueryFirstInt(FDoctor.get(), kAdd,
                          AddParams(FAnne, FTreatId, at, QStringLiteral("Utslett <b> & kløe"), 2, 3, 2));
        QVERIFY(id > 0);
        QCOMPARE(Value(QStringLiteral("SELECT concat_ws('|', TreatId, DrugForm, CreatedBy, DRDate) FROM "
                                      "dbo.DrugReaction WHERE DRId = %1")
                           .arg(id)),
                 QStringLiteral("%1|mikstur|%2|%3")
                     .arg(FTreatId)
                     .arg(FDoctorId)
                     .arg(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        QCOMPARE(QueryRows(FDoctor.get(), kGet, {FAnne}, kRead),
                 QStringList{"Adrozyn|Utslett <b> & kløe|2|Moderat|3|Mulig|2|I bedring|6"});
        QCOMPARE(
            QueryRows(FDoctor.get(), kGet, {FAnne}, {"DRId", "ATC", "DrugForm", "TreatId", "CreatedBy"}),
            QStringList{QStringLiteral("%1|QT05AA01|mikstur|%2|%3").arg(id).arg(FTreatId).arg(FDoctorId)});
        TDataSet* read = FDoctor->FastQuery(kGet, {FAnne});
        QCOMPARE(read->FieldByName(QStringLiteral("DrDate")).AsDateTime().ToQDateTime(), at);
        read->Close();

        Exec(FDoctor.get(), kUpdate, {id, at.addDays(-1), 2, QStringLiteral("Utslett, borte nå"), 1, 5, 1});
        QCOMPARE(QueryRows(FDoctor.get(), kGet, {FAnne}, kRead),
                 QStringList{"Adrozyn|Utslett, borte nå|1|Lett/Mild|5|Sikker|1|Helt restituert|5"});
        QCOMPARE(Value(QStringLiteral("SELECT concat_ws('|', DRFuzzy, ChangedBy) FROM dbo.DrugReaction WHERE "
                                      "DRId = %1")
                           .arg(id)),
                 QStringLiteral("2|%1").arg(FDoctorId));

        // Not tied to a treatment, not classified: empty names, risk 0.
        const int loose =
            QueryFirstInt(FDoctor.get(), kAdd, AddParams(FAnne, 0, FNow.addDays(-1), QString(), 0, 0, 0));
        QCOMPARE(Value(QStringLiteral("SELECT coalesce(TreatId, -1) FROM dbo.DrugReaction WHERE DRId = %1")
                           .arg(loose)),
                 QStringLiteral("-1"));
        QCOMPARE(QueryRows(FDoctor.get(), kGet, {FAnne}, kRead).last(),
                 QStringLiteral("Adrozyn||0||0||0||0"));

        // The drugs given, for choosing the suspect drug: one row per drug.
        QueryFirstInt(FDoctor.get(), kAddDrug,
                      {FAnne, QStringLiteral("QT05AA01"), QStringLiteral("Adrozyn"),
                       QStringLiteral("mikstur"), 5.0, QStringLiteral("mg/ml"), 1.0, FNow.addDays(-2), 0,
                       QString(), QStringLiteral("5 ml x 2"), QString(), QStringLiteral("F")});
        QCOMPARE(
            QueryRows(FDoctor.get(), QStringLiteral("EXEC dbo.GetDrugsForAdverseReactions %1").arg(FAnne), {},
                      {"ATC", "DrugName", "DrugForm", "StrengthUnit", "DoseCode", "TreatType", "PackType"}),
            QStringList{"QT05AA01|Adrozyn|mikstur|mg/ml|5 ml x 2|F|X"});

        Exec(FDoctor.get(), kDelete, {id});
        Exec(FDoctor.get(), kDelete, {loose});
        QVERIFY(QueryRows(FDoctor.get(), kGet, {FAnne}).isEmpty());
    }

    // The outsider reads and changes nothing of Anne's; the nurse reads but
    // changes nothing; nothing is written by either.
    void refusals()
    {
        const int id = QueryFirstInt(FDoctor.get(), kAdd,
                                     AddParams(FAnne, FTreatId, FNow, QStringLiteral("Hodepine"), 1, 2, 1));
        const QString before = ReactionState();
        const TStatementTable reads{
            {kGet, {FAnne}},
            {QStringLiteral("EXEC dbo.GetDrugsForAdverseReactions %1").arg(FAnne), {}},
        };
        const TStatementTable writes{
            {kAdd, AddParams(FAnne, FTreatId, FNow, QStringLiteral("x"), 1, 1, 1)},
            {kAdd, AddParams(FAnne, 0, FNow, QStringLiteral("x"), 1, 1, 1)},
            {kUpdate, {id, FNow, 0, QStringLiteral("endret"), 2, 2, 2}},
            {kDelete, {id}},
        };
        const QString faults = AccessAndRightFaults(FOutsider.get(), FNurse.get(), reads, writes,
                                                    QStringLiteral("Adrtest-pleier"), ReactionState);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QCOMPARE(ReactionState(), before);
        Exec(FDoctor.get(), kDelete, {id});
    }

    // Values the table does not take are refused with the value named, and
    // nothing is written. A reaction the rows change is added first; its
    // id, Anne's and the other patient's treatment are put in for the
    // markers.
    void badInput_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("named");
        const QDateTime now = QDateTime::currentDateTime();
        const QVariant null;
        const QString ok = QStringLiteral("ok");
        const QString tooLong(1025, QLatin1Char('x'));
        QTest::newRow("add severity 6")
            << kAdd << AddParams(kPerson, 0, now, ok, 6, 1, 1) << "alvorlighetsgrad (6)";
        QTest::newRow("add severity -1")
            << kAdd << AddParams(kPerson, 0, now, ok, -1, 1, 1) << "alvorlighetsgrad (-1)";
        QTest::newRow("add relation 9")
            << kAdd << AddParams(kPerson, 0, now, ok, 1, 9, 1) << "sammenheng (9)";
        QTest::newRow("add resolved 6") << kAdd << AddParams(kPerson, 0, now, ok, 1, 1, 6) << "status (6)";
        QTest::newRow("add text 1025")
            << kAdd << AddParams(kPerson, 0, now, tooLong, 1, 1, 1) << "(1025 tegn)";
        QTest::newRow("add date NULL")
            << kAdd << AddParams(kPerson, 0, null, ok, 1, 1, 1) << "tidspunkt (null)";
        QTest::newRow("add person NULL") << kAdd << AddParams(null, 0, now, ok, 1, 1, 1) << "PersonId (null)";
        QTest::newRow("add other's treatment")
            << kAdd << AddParams(kPerson, kOtherTreat, now, ok, 1, 1, 1) << "tilhører en annen person";
        QTest::newRow("update severity 7")
            << kUpdate << QVariantList{kReaction, now, 0, ok, 7, 1, 1} << "alvorlighetsgrad (7)";
        QTest::newRow("update resolved -2")
            << kUpdate << QVariantList{kReaction, now, 0, ok, 1, 1, -2} << "status (-2)";
        QTest::newRow("update text 1025")
            << kUpdate << QVariantList{kReaction, now, 0, tooLong, 1, 1, 1} << "(1025 tegn)";
        QTest::newRow("update date NULL")
            << kUpdate << QVariantList{kReaction, null, 0, ok, 1, 1, 1} << "tidspunkt (null)";
        QTest::newRow("update DRId NULL")
            << kUpdate << QVariantList{null, now, 0, ok, 1, 1, 1} << "DRId (null)";
        QTest::newRow("update DRId unknown")
            << kUpdate << QVariantList{2147483000, now, 0, ok, 1, 1, 1} << "DRId 2147483000";
        QTest::newRow("delete DRId NULL") << kDelete << QVariantList{null} << "DRId (null)";
        QTest::newRow("read person NULL") << kGet << QVariantList{null} << "PersonId (null)";
    }

    void badInput()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, params);
        QFETCH(QString, named);
        const int id = QueryFirstInt(FDoctor.get(), kAdd,
                                     AddParams(FAnne, FTreatId, FNow, QStringLiteral("før"), 1, 1, 1));
        for (QVariant& p : params) {
            if (p.typeId() != QMetaType::Int)
                continue;
            if (p.toInt() == kReaction)
                p = id;
            else if (p.toInt() == kPerson)
                p = FAnne;
            else if (p.toInt() == kOtherTreat)
                p = FOtherTreatId;
        }
        const QString before = ReactionState();
        const QString refusal = StatementRefusal(FDoctor.get(), statement, params);
        QVERIFY2(refusal.contains(named), qPrintable(refusal));
        QCOMPARE(ReactionState(), before);
        Exec(FDoctor.get(), kDelete, {id});
    }

    // The demo study's reactions read with their names for both patients.
    void demoReactions()
    {
        const TDemoCheck check = CheckDemoDatabase(
            QStringLiteral("quenlar_adr_demo"),
            QStringLiteral("SELECT count(DISTINCT PersonId) || '|' || count(*) || '|' || "
                           "count(*) FILTER (WHERE TreatId IS NOT NULL) FROM dbo.DrugReaction;"));
        QCOMPARE(check.ExitCode, 0);
        QCOMPARE(check.Output.trimmed(), QStringLiteral("2|8|8"));
    }
};

QTEST_GUILESS_MAIN(TestDbDrugReactions)
#include "tst_db_drug_reactions.moc"
