// The quality grid's collectors against the test cluster, in the world of
// TPatientAccessFixture grown to 120 patients of the doctor: the batches of
// 50, 50 and 20 ids, bound as arrays; form values below 0 never read; the
// age in calendar years; a variable name with a quote; a person outside
// the batch; the newer of two LDL values whatever order the rows come in;
// and the outsider, related to the same patients but without access, who
// gets none of their rows through any of the three statements.

#include "EPR/QA/EPR.QA.Collector.Standard.h"
#include "EPR/QA/EPR.QA.Collector.VarSet.h"
#include "EPR/QA/EPR.QA.DataPoint.Standard.h"
#include "EPR/QA/EPR.QA.Matrix.h"
#include "EPR/QA/EPR.QA.PointFactory.h"
#include "EPR/QA/FakePersonGrid.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kName = QStringLiteral("Kvalitetsinnsamling");
const QString kPassword = QStringLiteral("Innsamling-Test.42");
const QString kDoctor = QStringLiteral("qt_qac_lege");
const QString kOutsider = QStringLiteral("qt_qac_ute");
constexpr int kProcId = 9712;
constexpr int kQuoteItem = 970201, kSbpItem = 970202;
const QString kQuoteName = QStringLiteral("QT'SBP");
const QString kSbpName = QStringLiteral("QTSBP");

// An ISQL that passes every statement on and keeps the values bound.
class TParamRecordingSql : public ISQL
{
public:
    explicit TParamRecordingSql(ISQL* AInner) : FInner(AInner) {}
    QList<QPair<QString, QVariantList>> Queries;

    QString GetConnectionString() const override { return FInner->GetConnectionString(); }
    bool GetConnected() const override { return FInner->GetConnected(); }
    void Connect() override { FInner->Connect(); }
    void Disconnect() override { FInner->Disconnect(); }
    int ExecuteCommand(const QString& ASQL) override { return FInner->ExecuteCommand(ASQL); }
    int ExecuteCommand(const QString& ASQL, const QVariantList& AParams) override
    {
        return FInner->ExecuteCommand(ASQL, AParams);
    }
    TDataSet* FastQuery(const QString& ASQL) override { return FastQuery(ASQL, {}); }
    TDataSet* FastQuery(const QString& ASQL, const QVariantList& AParams) override
    {
        Queries.append({ASQL, AParams});
        return AParams.isEmpty() ? FInner->FastQuery(ASQL) : FInner->FastQuery(ASQL, AParams);
    }

private:
    ISQL* FInner;
};

// The base collector, one person per statement, whose statement answers a
// value of the next person id: a person outside the batch.
class TNeighbourCollector : public TDataCollector
{
public:
    TNeighbourCollector(TDataPointFactory* AFactory, ISQL* ADb, ILog* ALog)
        : TDataCollector(QStringLiteral("Nabo"), AFactory, ADb, ALog)
    {
        const QString sql = QStringLiteral("SELECT CAST(:PersonId AS int) + 1, 'X', 1.5, localtimestamp, 1");
        SetStatement(sql, sql);
    }
};

void RemoveRows(TPatientAccessFixture& AWorld)
{
    const QString persons = QStringLiteral("(SELECT PersonId FROM dbo.Person WHERE LstName = '%1')").arg(kName);
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.DbProcList WHERE ProcId = %1").arg(kProcId),
             QStringLiteral("DELETE FROM dbo.ClinObservation WHERE ItemId IN (%1, %2)").arg(kQuoteItem).arg(kSbpItem),
             QStringLiteral("DELETE FROM dbo.ClinEvent WHERE PersonId IN %1").arg(persons),
             QStringLiteral("DELETE FROM dbo.MetaItem WHERE ItemId IN (%1, %2)").arg(kQuoteItem).arg(kSbpItem),
             QStringLiteral("DELETE FROM dbo.LabData WHERE PersonId IN %1").arg(persons),
             QStringLiteral("DELETE FROM dbo.LabCode WHERE LabName = '%1-LDL'").arg(kName),
             QStringLiteral("DELETE FROM dbo.LabClass WHERE FriendlyName = '%1'").arg(kName),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
}

// The collectors of the test, over one database and log.
struct TCollectors
{
    TDataPointFactory Factory;
    TAgeCollector Age;
    TVarSetCollector Items;
    TLabSetCollector Lipids;

    TCollectors(ISQL* ASql, ILog* ALog)
        : Age(QStringLiteral("Alder"), &Factory, ASql, ALog),
          Items(QStringLiteral("Blodtrykk"), kQuoteName + QStringLiteral(",") + kSbpName, &Factory, ASql, ALog),
          Lipids(QStringLiteral("Lipider"), QStringLiteral("CHOL,LDL"), &Factory, ASql, ALog)
    {
        Factory.RegisterClass(QStringLiteral("LAB.LDL"), &NewDataPoint<TLdlDatapoint>);
    }
    QList<IGridDataCollector*> All() { return {&Age, &Items, &Lipids}; }
};
} // namespace

class TestDbQaCollectors : public QObject
{
    Q_OBJECT

    TPatientAccessFixture FWorld{kName, kDoctor, kOutsider, kPassword};
    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FOutsider;
    int FAnne = 0;

    // The value of a variable for a person in a filled grid; NaN when the
    // person has none.
    static double ValueOf(const TPersonGridData& AData, int APersonId, const QString& AVarName)
    {
        TPersonGridRow* row = nullptr;
        double value = 0;
        if (!AData.Population().TryGetValue(APersonId, row) || !row->GetValue(AVarName, value))
            return qQNaN();
        return value;
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        const QString study = QString::number(FWorld.StudyId());
        const QString anne = QString::number(FAnne);
        // 119 more patients in the doctor's group, related to both logins.
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.Person (FstName, LstName, DOB) SELECT 'P' || "
                                        "lpad(CAST(i AS text), 3, '0'), '%1', timestamp '1960-06-15' + i * "
                                        "interval '1 day' FROM generate_series(1, 119) i")
                             .arg(kName));
        TestDatabaseExec(QStringLiteral("UPDATE dbo.Person SET DOB = '2000-12-31' WHERE PersonId = %1").arg(anne));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT g.StudyId, "
                                        "p.PersonId, g.GroupId FROM dbo.StudyGroup g, dbo.Person p WHERE g.StudyId = "
                                        "%1 AND p.LstName = '%2' AND p.PersonId <> %3")
                             .arg(study, kName, anne));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId, StartAt) SELECT "
                                        "p.PersonId, cr.UserId, cr.RelId, cr.StartAt FROM dbo.Person p, "
                                        "dbo.ClinRelation cr WHERE p.LstName = '%1' AND p.PersonId <> %2 AND "
                                        "cr.PersonId = %2")
                             .arg(kName, anne));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.DbProcList (ProcId, ProcName, ProcDesc, ProcParams) VALUES "
                                        "(%1, 'dbo.GetCaseListMyRelations', 'Testpasienter', ':StudyId')")
                             .arg(kProcId));

        // Anne's form values: one under a name with a quote, one of 0 (read)
        // and one below 0 (never read) under the other name.
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType) VALUES (%1, 'QT''SBP', "
                                        "1), (%2, 'QTSBP', 1)")
                             .arg(kQuoteItem)
                             .arg(kSbpItem));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) VALUES "
                                        "(%1, %2, '2025-03-01 10:00', 1)")
                             .arg(study, anne));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.ClinObservation (EventId, ItemId, VarName, Quantity, ObsDate) "
                                        "SELECT EventId, v.i, v.n, v.q, EventTime FROM dbo.ClinEvent, (VALUES (%1, "
                                        "'QT''SBP', 142), (%2, 'QTSBP', -1)) AS v(i, n, q) WHERE PersonId = %3")
                             .arg(kQuoteItem)
                             .arg(kSbpItem)
                             .arg(anne));
        // Two LDL values of Anne: the newer with the lower result id, stored
        // first.
        // A lab code takes its variable name from its class.
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.LabClass (FriendlyName, VarName) SELECT '%1', 'LDL' WHERE NOT "
                                        "EXISTS (SELECT 1 FROM dbo.LabClass WHERE lower(VarName) = 'ldl')")
                             .arg(kName));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.LabCode (LabName, LabClassId) SELECT '%1-LDL', LabClassId "
                                        "FROM dbo.LabClass WHERE lower(VarName) = 'ldl'")
                             .arg(kName));
        for (const QString& v : {QStringLiteral("'2024-06-01 08:00', 2.2"), QStringLiteral("'2024-01-05 08:00', 3.1")})
            TestDatabaseExec(QStringLiteral("INSERT INTO dbo.LabData (PersonId, LabCodeId, LabName, LabDate, NumResult) "
                                            "SELECT %1, LabCodeId, LabName, %2 FROM dbo.LabCode WHERE LabName = '%3-LDL'")
                                 .arg(anne, v, kName));
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
    }

    // The doctor's grid: 120 persons in three statements per collector, of
    // 50, 50 and 20 ids; the values as the edge cases ask.
    void doctorsGrid()
    {
        TParamRecordingSql sql(FDoctor.get());
        TRecordingLog log;
        TFakeGrid grid;
        TOwned<TPersonGridData> data = MakeOwned<TPersonGridData>(&grid, nullptr, &sql, &log);
        data->PrepareStudy(kName);
        QCOMPARE(data->StudyId(), FWorld.StudyId());
        data->PreparePopulation(kProcId);
        QCOMPARE(data->PopDescription(), QStringLiteral("Testpasienter"));
        QCOMPARE(data->DataRows(), 120);

        TCollectors collectors(&sql, &log);
        sql.Queries.clear();
        for (IGridDataCollector* c : collectors.All())
            data->AddData(c);
        data->Lock();

        QList<int> sizes;
        for (const auto& q : sql.Queries) {
            QVERIFY2(q.first.contains(QLatin1String("= ANY(")), qPrintable(q.first));
            QVERIFY(!q.first.contains(QString::number(FAnne)));
            sizes.append(int(q.second.value(0).toList().size()));
        }
        QCOMPARE(sizes, (QList<int>{50, 50, 20, 50, 50, 20, 50, 50, 20}));
        // The log shows the statements with their values written in.
        QVERIFY2(log.Contains(QStringLiteral("co.VarName IN ('QT''SBP','QTSBP')"), "SilentSuccess"),
                 qPrintable(log.Lines().join('\n')));
        QVERIFY(log.Contains(QStringLiteral("(PersonId IN (%1,").arg(FAnne), "SilentSuccess") ||
                log.Contains(QStringLiteral(",%1,").arg(FAnne), "SilentSuccess") ||
                log.Contains(QStringLiteral(",%1)").arg(FAnne), "SilentSuccess"));

        // Calendar years: born 31 December 2000, this year minus 2000.
        QCOMPARE(ValueOf(*data, FAnne, QStringLiteral("PATIENT.AGE")), double(YearOf(Date()) - 2000));
        TDataPoint* age = nullptr;
        data->Population().Item(0)->GetDatapoint(QStringLiteral("PATIENT.AGE"), age);
        QVERIFY(age && age->RowId() == data->Population().Item(0)->PersonId());
        QVERIFY(std::abs(age->TimeStamp() - Now()) < 1.0 / 24);
        // The value with a quote in its name; 0 is read, below 0 never.
        QCOMPARE(ValueOf(*data, FAnne, QStringLiteral("ITEM.") + kQuoteName), 142.0);
        QVERIFY(qIsNaN(ValueOf(*data, FAnne, QStringLiteral("ITEM.") + kSbpName)));
        // The newer LDL value.
        QCOMPARE(ValueOf(*data, FAnne, QStringLiteral("LAB.LDL")), 2.2);
        // The columns: the age, the quoted name and LDL; neither CHOL nor the
        // name whose only value is below 0.
        QStringList columns;
        for (int i = 0; i < data->FieldCount(); ++i)
            columns.append(data->VarName(i));
        QCOMPARE(columns, (QStringList{"PATIENT.AGE", "ITEM.QT'SBP", "LAB.LDL"}));
        QVERIFY(!log.Contains("Out of population data"));
    }

    // DATEDIFF in years counts calendar-year boundaries, not birthdays.
    void ageInCalendarYears()
    {
        TDataSet* ds = FDoctor->FastQuery(QStringLiteral("SELECT DATEDIFF(YYYY,:Born,:Today)"),
                                          {QDate(2000, 12, 31), QDate(2024, 1, 1)});
        TCloseOnExit closer(ds);
        QCOMPARE(ds->Fields(0).AsInteger(), 24);
    }

    // A row of a person the batch does not hold is logged and skipped.
    void personOutsideTheBatch()
    {
        TRecordingLog log;
        TDataPointFactory factory;
        TNeighbourCollector collector(&factory, FDoctor.get(), &log);
        TPersonGridRow row(FAnne, &log);
        collector.AddRow(&row);
        QVERIFY(collector.BatchFull());
        collector.RunBatch(FWorld.StudyId());
        QVERIFY(log.Contains(QStringLiteral("Out of population data: %1").arg(FAnne + 1), "SilentWarning"));
        QCOMPARE(row.PointCount(), 0);
        QCOMPARE(collector.BatchSize(), 0);
        QVERIFY(log.Contains("Rows processed: 1"));
    }

    // The outsider is related to the same 120 patients but may open none:
    // the three statements return none of their rows and no error. The
    // doctor, with the same rows in the batch, gets them.
    void outsiderGetsNoRows()
    {
        TRecordingLog log;
        TPersonGridPopulation persons;
        const QStringList ids = TestDatabaseValue(QStringLiteral("SELECT string_agg(CAST(PersonId AS text), ',') "
                                                                 "FROM dbo.Person WHERE LstName = '%1'")
                                                      .arg(kName))
                                    .split(QLatin1Char(','));
        QCOMPARE(ids.size(), 120);
        for (ISQL* caller : {static_cast<ISQL*>(FOutsider.get()), static_cast<ISQL*>(FDoctor.get())}) {
            persons.Clear();
            for (const QString& id : ids)
                persons.Add(std::make_unique<TPersonGridRow>(id.toInt(), &log));
            TCollectors collectors(caller, &log);
            for (IGridDataCollector* c : collectors.All()) {
                for (int i = 0; i < persons.Count(); ++i) {
                    c->AddRow(persons.Item(i));
                    if (c->BatchFull())
                        c->RunBatch(FWorld.StudyId());
                }
                if (c->BatchSize() > 0)
                    c->RunBatch(FWorld.StudyId());
            }
            int points = 0;
            for (int i = 0; i < persons.Count(); ++i)
                points += persons.Item(i)->PointCount();
            const bool outsider = caller == FOutsider.get();
            QCOMPARE(points, outsider ? 0 : 120 + 2);
            QCOMPARE(collectors.Age.VarNames().isEmpty(), outsider);
            QCOMPARE(collectors.Items.VarCount(), outsider ? 0 : 1);
            QCOMPARE(collectors.Lipids.VarCount(), outsider ? 0 : 2);
        }
    }
};

QTEST_GUILESS_MAIN(TestDbQaCollectors)
#include "tst_db_qa_collectors.moc"
