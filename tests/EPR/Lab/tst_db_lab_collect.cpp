// The import bookkeeping and the own-database reader on the test cluster,
// through the doctor's own connection: a first import looks back 5475
// days and a clean run stores its start; a run with one refused result
// stores the others, files one batch error and keeps the last update (none
// stays none); without a study the context is "BASE"; a person without a
// national id is not imported. The own-database reader reads what the
// server holds (merged names under their standard code, -1.4 a number,
// -1 a text); a patient outside the login's access reads nothing, and a
// refused result of another login's batch is one error of the run.

#include "EPR/Lab/EPR.Lab.Collect.Base.h"
#include "EPR/Lab/EPR.Lab.Collect.Quenlar.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "VMR/VMR.Lab.Entries.h"
#include "VMR/VMR.Lab.List.h"
#include "common/FakeStudy.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>
#include <cmath>

namespace {
const QString kPassword = QStringLiteral("Lab-Les.42");
const QString kDoctor = QStringLiteral("qt_lables_lege");
const QString kOutsider = QStringLiteral("qt_lables_ute");
const QString kWorld = QStringLiteral("Lables");
const QString kNationalId = QStringLiteral("01017099953");

// A collector that files under a batch it names (another login's).
class TBatchCollector : public TBaseLabCollector
{
public:
    using TBaseLabCollector::TBaseLabCollector;
    void UseBatch(int ABatchId) { FBatchId = ABatchId; }
};

class TContainerDestination : public IEPRLabDestination
{
public:
    TLabDataContainer Container;
    void AddLabData(std::unique_ptr<TVmrLabDataFragment>& ALabEntry) override { Container.Add(ALabEntry); }
};

QString Value(const QString& ASql)
{
    return TestDatabaseValue(ASql);
}

void RemoveRows(TPatientAccessFixture& AWorld)
{
    const QString persons = QStringLiteral("SELECT PersonId FROM dbo.Person WHERE LstName = 'Lables'");
    const QString contexts =
        QStringLiteral("SELECT ContextId FROM dbo.LabImportContext WHERE PersonId IN (%1) OR ContextName LIKE "
                       "'Lables.%'")
            .arg(persons);
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.LabData WHERE PersonId IN (%1)").arg(persons),
             QStringLiteral("DELETE FROM dbo.LabImportBatch WHERE ContextId IN (%1)").arg(contexts),
             QStringLiteral("DELETE FROM dbo.LabImportContext WHERE ContextId IN (%1)").arg(contexts),
             QStringLiteral("UPDATE dbo.LabCode SET SynonymOf = NULL WHERE LabName LIKE 'Lables-%'"),
             QStringLiteral("DELETE FROM dbo.LabCode WHERE LabName LIKE 'Lables-%'"),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
}

TDateTime At(int ADay, int AHour, int AMinute = 0)
{
    return TDateTime::FromQDateTime(QDateTime(QDate(2025, 4, ADay), QTime(AHour, AMinute)));
}
} // namespace

class TestDbLabCollect : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FOutsider;
    TPatientAccessFixture FWorld{kWorld, kDoctor, kOutsider, kPassword};
    int FAnne = 0;
    TFakeStudyContext FStudy;

    QString Context(const QString& AName, const QString& AColumns) const
    {
        return Value(QStringLiteral("SELECT %1 FROM dbo.LabImportContext WHERE ContextName = '%2'")
                         .arg(AColumns, AName));
    }
    int Results() const
    {
        return Value(QStringLiteral("SELECT count(*) FROM dbo.LabData WHERE PersonId = %1").arg(FAnne)).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        TestDatabaseExec(QStringLiteral("UPDATE dbo.Person SET NationalId = '%1' WHERE PersonId = %2")
                             .arg(kNationalId)
                             .arg(FAnne));
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
        FStudy.FStudyName = kWorld;
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
    }

    // The first run of a context looks back fifteen years and, clean,
    // stores its start; the next run starts from there.
    void firstImportThenCleanRun()
    {
        const TDateTime start = At(20, 12);
        TFixedClock clock(start);
        TBaseLabCollector collector(&FStudy, nullptr, FDoctor.get(), &FLog);
        const QString name = QStringLiteral("Yarv.%1").arg(FAnne);
        QList<TDateTime> seen;
        collector.OnRead = [&](const QString& ANationalId, TDateTime ALastUpdate) {
            seen << ALastUpdate;
            if (ANationalId != kNationalId)
                return false;
            clock.Advance(1.0 / 24);
            collector.SaveNumericResult(FAnne, At(19, 8), QStringLiteral("Lables-Natrium"), 141, QStringLiteral("mmol/L"),
                                        TDevIndicator::diNone, TArithmeticComp::acNone, QStringLiteral("137 - 145"));
            collector.SaveTextResult(FAnne, At(19, 8), QStringLiteral("Lables-Stix"), QStringLiteral("neg"), QString(),
                                     TDevIndicator::diNone);
            return true;
        };
        QVERIFY(collector.ReadBaseLabs(FAnne, name, nullptr));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0], start - 5475);
        QCOMPARE(Context(name, QStringLiteral("StudyName || '|' || to_char(LastUpdate, 'YYYY-MM-DD HH24:MI')")),
                 QStringLiteral("Lables|2025-04-20 12:00"));
        QCOMPARE(Results(), 2);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) || '|' || min(b.ErrCount) || '|' || bool_and(b.ClosedAt IS NOT "
                                      "NULL) FROM dbo.LabData d JOIN dbo.LabImportBatch b USING (BatchId) WHERE "
                                      "d.PersonId = %1")
                           .arg(FAnne)),
                 QStringLiteral("2|0|true"));
        QVERIFY(collector.Errors().isEmpty());
        clock.Set(At(22, 9));
        QVERIFY(collector.ReadBaseLabs(FAnne, name, nullptr));
        QCOMPARE(seen[1], start);
        QCOMPARE(Context(name, QStringLiteral("to_char(LastUpdate, 'YYYY-MM-DD HH24:MI')")),
                 QStringLiteral("2025-04-22 09:00"));
        QCOMPARE(Results(), 2);
    }

    // One refused result (no name; another login's batch would be the
    // same): the others are stored, the batch holds one error, and the last
    // update stays where it was; in a context never read it stays none.
    void failingResultKeepsLastUpdate_data()
    {
        QTest::addColumn<bool>("readBefore");
        QTest::newRow("context read before") << true;
        QTest::newRow("first run") << false;
    }
    void failingResultKeepsLastUpdate()
    {
        QFETCH(bool, readBefore);
        TFixedClock clock(At(25, 10));
        const QString name =
            QStringLiteral("%1.%2").arg(readBefore ? QStringLiteral("Kessom") : QStringLiteral("Lunmara")).arg(FAnne);
        TBaseLabCollector collector(&FStudy, nullptr, FDoctor.get(), &FLog);
        if (readBefore) {
            collector.OnRead = [](const QString&, TDateTime) { return true; };
            QVERIFY(collector.ReadBaseLabs(FAnne, name, nullptr));
        }
        const QString lastBefore = Context(name, QStringLiteral("coalesce(CAST(LastUpdate AS text), 'none')"));
        const int before = Results();
        clock.Set(At(26, 10));
        const int day = readBefore ? 24 : 23;
        collector.OnRead = [&](const QString&, TDateTime) {
            collector.SaveNumericResult(FAnne, At(day, 8), QStringLiteral("Lables-Kalium"), 4.1, QStringLiteral("mmol/L"),
                                        TDevIndicator::diNone, TArithmeticComp::acNone, QString());
            collector.SaveNumericResult(FAnne, At(day, 8), QStringLiteral("  "), 1, QString(), TDevIndicator::diNone,
                                        TArithmeticComp::acNone, QString());
            collector.SaveNumericResult(FAnne, At(day, 8), QStringLiteral("Lables-Kreatinin"), 88, QStringLiteral("µmol/L"),
                                        TDevIndicator::diHigh, TArithmeticComp::acLess, QString());
            return true;
        };
        QVERIFY(collector.ReadBaseLabs(FAnne, name, nullptr));
        QVERIFY(collector.Errors().isEmpty());
        QCOMPARE(Results(), before + 2);
        QCOMPARE(Value(QStringLiteral("SELECT ArithmeticComp || '|' || DevResult FROM dbo.LabData WHERE PersonId = %1 "
                                      "AND LabName = 'Lables-Kreatinin' AND LabDate = '2025-04-%2 08:00'")
                           .arg(FAnne)
                           .arg(day)),
                 QStringLiteral("LT|1"));
        // A context made by this run had none and keeps none.
        QCOMPARE(Context(name, QStringLiteral("coalesce(CAST(LastUpdate AS text), 'none')")),
                 readBefore ? lastBefore : QStringLiteral("none"));
        if (readBefore)
            QCOMPARE(lastBefore, QStringLiteral("2025-04-25 10:00:00"));
        QCOMPARE(Value(QStringLiteral("SELECT b.ErrCount || '|' || (b.ErrText LIKE '%mangler navn%') FROM "
                                      "dbo.LabImportBatch b JOIN dbo.LabImportContext c USING (ContextId) WHERE "
                                      "c.ContextName = '%1' AND b.ErrCount > 0")
                           .arg(name)),
                 QStringLiteral("1|true"));
        QVERIFY(FLog.Contains(QStringLiteral("mangler navn"), QStringLiteral("SilentWarning")));
    }

    // Without a study context the context belongs to "BASE"; a source step
    // that raises passes on after the context was closed unchanged.
    void baseContextAndFailingSource()
    {
        TFixedClock clock(At(27, 10));
        TBaseLabCollector collector(nullptr, FDoctor.get(), &FLog);
        const QString name = QStringLiteral("WM3.%1").arg(FAnne);
        collector.OnRead = [](const QString&, TDateTime) -> bool { throw Exception(QStringLiteral("kilden svarte ikke")); };
        QVERIFY_THROWS_EXCEPTION(Exception, collector.ReadBaseLabs(FAnne, name, nullptr));
        QCOMPARE(Context(name, QStringLiteral("StudyName || '|' || coalesce(CAST(LastUpdate AS text), 'none') || '|' "
                                              "|| (ClosedAt IS NOT NULL)")),
                 QStringLiteral("BASE|none|true"));
        QVERIFY(collector.Errors().isEmpty());
    }

    // A person without a national id is not imported: no context, no rows.
    void emptyNationalId()
    {
        TestDatabaseExec(QStringLiteral("UPDATE dbo.Person SET NationalId = '' WHERE PersonId = %1").arg(FAnne));
        TBaseLabCollector collector(&FStudy, nullptr, FDoctor.get(), &FLog);
        bool read = false;
        collector.OnRead = [&](const QString&, TDateTime) { return read = true; };
        const QString name = QStringLiteral("Yarv.9%1").arg(FAnne);
        const bool result = collector.ReadBaseLabs(FAnne, name, nullptr);
        TestDatabaseExec(QStringLiteral("UPDATE dbo.Person SET NationalId = '%1' WHERE PersonId = %2")
                             .arg(kNationalId)
                             .arg(FAnne));
        QVERIFY(!result);
        QVERIFY(!read);
        QCOMPARE(Context(name, QStringLiteral("count(*)")), QStringLiteral("0"));
        QCOMPARE(collector.FindTargetPersonId(kNationalId), FAnne);
        QVERIFY_THROWS_EXCEPTION(EAbort, collector.FindTargetPersonId(QStringLiteral("99999999999")));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 collector.SaveNumericResult(0, At(1, 1), QStringLiteral("Lables-X"), 1, QString(),
                                                             TDevIndicator::diNone, TArithmeticComp::acNone, QString()));
    }

    // A login without access to the patient: its results are not read, and
    // a result it tries to store under its own batch is one error of the
    // run; another login's batch refuses the doctor's results.
    void refusalsAsTheClientSeesThem()
    {
        TBaseLabCollector outsider(&FStudy, nullptr, FOutsider.get(), &FLog);
        TDateTime lastUpdate;
        QVERIFY(outsider.OpenImportContext(QStringLiteral("Lables.tom"), lastUpdate));
        const int before = Results();
        outsider.SaveNumericResult(FAnne, At(3, 8), QStringLiteral("Lables-Natrium"), 139, QString(),
                                   TDevIndicator::diNone, TArithmeticComp::acNone, QString());
        QCOMPARE(outsider.Errors().size(), 1);
        QVERIFY(outsider.Errors().first().contains(QStringLiteral("permission denied")));
        outsider.CloseImportContext(false, At(3, 9));
        // The doctor files under the outsider's batch: refused, one error.
        TBatchCollector doctor(&FStudy, nullptr, FDoctor.get(), &FLog);
        doctor.UseBatch(outsider.BatchId());
        doctor.SaveNumericResult(FAnne, At(3, 8), QStringLiteral("Lables-Natrium"), 139, QString(),
                                 TDevIndicator::diNone, TArithmeticComp::acNone, QString());
        QCOMPARE(doctor.Errors().size(), 1);
        QVERIFY(doctor.Errors().first().contains(QStringLiteral("permission denied")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, doctor.SaveSourceData({QStringLiteral("x")}));
        QCOMPARE(Results(), before);

        TRecordingLog log;
        TQuenlarLabCollector reader(FOutsider.get(), nullptr, &log);
        TContainerDestination destination;
        QVERIFY(!reader.ReadLabs(FAnne, &destination));
        QCOMPARE(destination.Container.Count(), 0);
        QVERIFY(log.Contains(QStringLiteral("permission denied"), QStringLiteral("SilentError")));
    }

    // What the server holds, read back: a merged name under the standard
    // code, -1.4 a number, -1 with a text a text result, a comparison and
    // the deviation letter; a result stored twice is one entry.
    void ownDatabaseReader()
    {
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.LabCode (LabName) VALUES ('Lables-BE'), ('Lables-Base excess')"));
        TestDatabaseExec(QStringLiteral("UPDATE dbo.LabCode SET SynonymOf = (SELECT LabCodeId FROM dbo.LabCode WHERE "
                                        "LabName = 'Lables-BE') WHERE LabName = 'Lables-Base excess'"));
        TBaseLabCollector store(&FStudy, nullptr, FDoctor.get(), &FLog);
        for (int i = 0; i < 2; ++i) {
            store.SaveNumericResult(FAnne, At(10, 8), QStringLiteral("Lables-Base excess"), -1.4, QStringLiteral("mmol/L"),
                                    TDevIndicator::diLow, TArithmeticComp::acNone, QString());
            store.SaveNumericResult(FAnne, At(10, 8), QStringLiteral("Lables-CRP"), 5, QStringLiteral("mg/L"),
                                    TDevIndicator::diNone, TArithmeticComp::acLess, QStringLiteral("< 5"));
        }
        // An older row's text result stored as -1 beside its text.
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.LabCode (LabName) VALUES ('Lables-Stix2')"));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult, "
                                        "TxtResult, DevResult) SELECT %1, LabCodeId, timestamp '2025-04-10 08:00', "
                                        "LabName, -1, 'pos*', 3 FROM dbo.LabCode WHERE LabName = 'Lables-Stix2'")
                             .arg(FAnne));
        QVERIFY(store.Errors().isEmpty());
        TRecordingLog log;
        TQuenlarLabCollector reader(FDoctor.get(), nullptr, &log);
        TContainerDestination destination;
        QVERIFY(reader.ReadLabs(FAnne, &destination));
        const int standard =
            Value(QStringLiteral("SELECT LabCodeId FROM dbo.LabCode WHERE LabName = 'Lables-BE'")).toInt();
        TVmrLabDataFragment* entry = nullptr;
        QVERIFY(destination.Container.TryGetLastLab(standard, entry));
        QCOMPARE(entry->GetValue(), -1.4);
        QCOMPARE(entry->GetLabName(), QStringLiteral("Lables-BE"));
        QCOMPARE(entry->TextResult(), QStringLiteral("-1,4L"));
        QCOMPARE(entry->TimeStamp(), At(10, 8));
        QVERIFY(entry->ResultId() > 0);
        const int crp = Value(QStringLiteral("SELECT LabCodeId FROM dbo.LabCode WHERE LabName = 'Lables-CRP'")).toInt();
        QVERIFY(destination.Container.TryGetLastLab(crp, entry));
        QCOMPARE(entry->GetArithmeticComp(), TArithmeticComp::acLess);
        QCOMPARE(entry->GetNormalRange(), QStringLiteral("< 5"));
        QCOMPARE(entry->GetUnitStr(), QStringLiteral("mg/L"));
        const int stix = Value(QStringLiteral("SELECT LabCodeId FROM dbo.LabCode WHERE LabName = 'Lables-Stix2'")).toInt();
        QVERIFY(destination.Container.TryGetLastLab(stix, entry));
        QVERIFY(std::isnan(entry->GetValue()));
        QCOMPARE(entry->TextResult(), QStringLiteral("pos*"));
        QCOMPARE(destination.Container.Count(), Results());
    }
};

QTEST_GUILESS_MAIN(TestDbLabCollect)
#include "tst_db_lab_collect.moc"
