// The lab mapper and the classifier on the test cluster, as login observers
// of the program's connection: both class loads at login (logged), a code
// to its class and a code without one, the first matching class by id and
// an excluded name, a reload after the next login while an entry keeps its
// class, and a login of the public role reading both tables.

#include "EPR/Lab/EPR.Lab.Mapper.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "VMR/VMR.Lab.Classifier.Expressions.h"
#include "VMR/VMR.Lab.Entries.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Lab-Klasse.42");

void RemoveRows()
{
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabCode WHERE LabName LIKE 'Qtmap-%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabClass WHERE VarName LIKE 'QTMAP\\_%'"));
}

int CodeId(const QString& AName)
{
    return TestDatabaseValue(QStringLiteral("SELECT LabCodeId FROM dbo.LabCode WHERE LabName = '%1'").arg(AName))
        .toInt();
}
} // namespace

class TestDbLabClasses : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows();
        // Two classes that both take "QTMAPKREATININ"; the lower id excludes urine.
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.LabClass (LabClassId, FriendlyName, IncludeRegEx, ExcludeRegEx, VarName, UnitStr, "
            "MinValid, MaxValid) VALUES "
            "(9101, 'Qtmap kreatinin', 'QTMAPKREATININ', 'URIN', 'QTMAP_CREAT', 'umol/L', 10, 2000), "
            "(9102, 'Qtmap kreatinin, annen', 'QTMAPKREAT', '', 'QTMAP_CREAT2', '', 0, 0)"));
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.LabCode (LabName, LabClassId) VALUES ('Qtmap-S-Kreatinin', 9101), "
            "('Qtmap-U-Kreatinin', 9102), ('Qtmap-Ukjent', NULL)"));
    }
    void cleanupTestCase() { RemoveRows(); }
    void init() { FLog.Clear(); }

    void bothLoadsAtLogin()
    {
        TSimpleDatabase db(&FLog);
        auto mapper = MakeOwned<TLabMapper>(&FLog);
        auto classifier = MakeOwned<TRegExLabClassifier>(&FLog);
        db.AddLoginObserver(mapper.get());
        db.AddLoginObserver(classifier.get());
        db.SetConnectionString(TestConnectionString());
        db.Connect();

        QVERIFY2(FLog.Contains(QStringLiteral("TLabMapper.LoadClasses: Loaded "), QStringLiteral("SilentSuccess")),
                 qPrintable(FLog.Lines().join('\n')));
        QVERIFY(FLog.Contains(QStringLiteral("TRegExLabClassifier.Load: Loaded "), QStringLiteral("SilentSuccess")));
        QVERIFY(mapper->Count() >= 2);
        QVERIFY(classifier->Loaded());
        QVERIFY(classifier->MaxClassId() >= 9102);

        const auto creat = mapper->MapLabCodeIdToClass(CodeId(QStringLiteral("Qtmap-S-Kreatinin")));
        QCOMPARE(creat->GetLabClassId(), 9101);
        QCOMPARE(creat->GetVarName(), QStringLiteral("QTMAP_CREAT"));
        QCOMPARE(creat->GetUnitStr(), QStringLiteral("umol/L"));
        QVERIFY(!creat->IsValidResult(5));
        QVERIFY(creat->IsValidResult(82));
        QCOMPARE(mapper->MapLabCodeIdToClass(CodeId(QStringLiteral("Qtmap-U-Kreatinin")))->GetLabClassId(), 9102);
        QCOMPARE(mapper->MapLabCodeIdToClass(CodeId(QStringLiteral("Qtmap-Ukjent")))->GetVarName(),
                 QStringLiteral("UNCLASSIFIED"));

        QCOMPARE(classifier->MapToClass(QStringLiteral("S-Qtmapkreatinin"))->GetLabClassId(), 9101);
        QCOMPARE(classifier->MapToClass(QStringLiteral("Urin-Qtmapkreatinin"))->GetLabClassId(), 9102);

        // An entry keeps its class through the next login's reload, which
        // sees the changed table.
        TVmrLabDataFragment entry(EncodeDate(2024, 1, 2), CodeId(QStringLiteral("Qtmap-S-Kreatinin")),
                                  QStringLiteral("S-Kreatinin"), 82, TVmrDataSource::vmrLab);
        entry.ClassifyAs(creat);
        TestDatabaseExec(QStringLiteral("UPDATE dbo.LabCode SET LabClassId = NULL WHERE LabName = 'Qtmap-S-Kreatinin'"));
        db.Disconnect();
        db.Connect();
        QCOMPARE(mapper->MapLabCodeIdToClass(entry.LabCodeId())->GetLabClassId(), 0);
        QCOMPARE(entry.GetVarName(), QStringLiteral("QTMAP_CREAT"));
        TestDatabaseExec(QStringLiteral("UPDATE dbo.LabCode SET LabClassId = 9101 WHERE LabName = 'Qtmap-S-Kreatinin'"));
        db.Disconnect();
    }

    void publicRoleReadsBothTables()
    {
        TPatientAccessFixture world(QStringLiteral("Labklasser"), QStringLiteral("qt_labkl_lege"),
                                    QStringLiteral("qt_labkl_ute"), kPassword);
        world.Create();
        {
            auto db = TestConnectAs(&FLog, world.Doctor(), kPassword);
            auto mapper = MakeOwned<TLabMapper>(&FLog);
            auto classifier = MakeOwned<TRegExLabClassifier>(&FLog);
            mapper->Load(db.get());
            classifier->Load(db.get());
            QCOMPARE(mapper->MapLabCodeIdToClass(CodeId(QStringLiteral("Qtmap-S-Kreatinin")))->GetLabClassId(), 9101);
            QCOMPARE(classifier->MapToClass(QStringLiteral("QTMAPKREATININ"))->GetLabClassId(), 9101);
            db->Disconnect();
        }
        world.Remove();
    }
};

QTEST_GUILESS_MAIN(TestDbLabClasses)
#include "tst_db_lab_classes.moc"
