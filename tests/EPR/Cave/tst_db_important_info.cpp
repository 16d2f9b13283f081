// Important information on the test cluster: every saved version is kept
// and the newest is read; an unchanged text adds no version; a caller
// without access to the person reads and writes nothing; an unknown
// document is refused. The business object over a real connection sees the
// same. The history names authors by their person's name.

#include "EPR/Cave/EPR.CAVE.Classes.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/RefusalTable.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Cave-Test.42");
const QString kDoctor = QStringLiteral("qt_cave_lege");
const QString kOutsider = QStringLiteral("qt_cave_ute");

class TPatient : public IPersonId
{
public:
    explicit TPatient(int AId) : FId(AId) {}
    int PersonId() const override { return FId; }

private:
    int FId;
};

// The versions first, then the shared rows.
void RemoveRows(TPatientAccessFixture& AWorld)
{
    TestDatabaseExec(
        QStringLiteral("DELETE FROM dbo.PersonImportantInfo WHERE PersonId IN (SELECT PersonId FROM "
                       "dbo.Person WHERE LstName = 'Cavetest')"));
    AWorld.Remove();
}

} // namespace

class TestDbImportantInfo : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FOutsider;
    TPatientAccessFixture FWorld{QStringLiteral("Cavetest"), kDoctor, kOutsider, kPassword};
    int FAnne = 0;

    int Versions() const
    {
        return TestDatabaseValue(
                   QStringLiteral("SELECT count(*) FROM dbo.PersonImportantInfo WHERE PersonId = %1")
                       .arg(FAnne))
            .toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
    }

    // Two saves keep two versions; the newest is read, the history lists
    // both newest first, and saving the text in force adds nothing.
    void historyIsKept()
    {
        auto info = MakeOwned<TImportantInfo>(FDoctor.get(), &FLog);
        TPatient anne(FAnne);
        info->AfterPersonOpen(&anne);
        QCOMPARE(info->DocumentCount(), 4);
        QVERIFY(!info->HasData());
        info->SetText(TImportantInfo::DocCAVE, QStringLiteral("Penicillin"));
        info->Save();
        info->SetText(TImportantInfo::DocCAVE, QStringLiteral("Penicillin, sulfa"));
        info->Save();
        info->SetText(TImportantInfo::DocCAVE, QStringLiteral("x"));
        info->SetText(TImportantInfo::DocCAVE, QStringLiteral("Penicillin, sulfa"));
        info->Save();
        QCOMPARE(Versions(), 2);
        info->Cancel();
        QCOMPARE(info->CAVE(), QStringLiteral("Penicillin, sulfa"));
        TDataSet* ds = FDoctor->FastQuery(QStringLiteral("EXEC dbo.GetCAVEHistory :PersonId"), {FAnne});
        TCloseOnExit closer(ds);
        QStringList texts;
        for (; !ds->Eof(); ds->Next())
            texts << ds->FieldByName(QStringLiteral("DocText")).AsString();
        QCOMPARE(texts, QStringList({QStringLiteral("Penicillin, sulfa"), QStringLiteral("Penicillin")}));
        QCOMPARE(TestDatabaseValue(
                     QStringLiteral("SELECT count(*) FROM dbo.PersonImportantInfo i JOIN dbo.UserList u ON "
                                    "u.UserId = i.ChangedBy WHERE i.PersonId = %1 AND u.UserName = '%2'")
                         .arg(FAnne)
                         .arg(kDoctor)),
                 QStringLiteral("2"));
    }

    // A caller without access reads and writes nothing; an unknown document
    // is refused.
    void refusals()
    {
        const int before = Versions();
        const QString faults = RefusalFaults(
            FOutsider.get(), QStringLiteral("outsider"),
            {{QStringLiteral("EXEC dbo.GetCAVE :PersonId"), {FAnne}},
             {QStringLiteral("EXEC dbo.GetCAVEHistory :PersonId"), {FAnne}},
             {QStringLiteral("EXEC dbo.UpdatePersonImportantInfo :PersonId, :DocId, :DocText"),
              {FAnne, 50001, QStringLiteral("Ute")}}},
            QStringLiteral("permission denied"), [this] { return QString::number(Versions()); });
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QVERIFY(
            StatementRefusal(FDoctor.get(),
                             QStringLiteral("EXEC dbo.UpdatePersonImportantInfo :PersonId, :DocId, :DocText"),
                             {FAnne, 4711, QStringLiteral("x")})
                .contains(QStringLiteral("Ukjent dokument")));
        QCOMPARE(Versions(), before);

        auto info = MakeOwned<TImportantInfo>(FOutsider.get(), &FLog);
        TPatient anne(FAnne);
        QVERIFY_THROWS_EXCEPTION(std::exception, info->AfterPersonOpen(&anne));
    }

    // The history names who saved a version by the person's name, as the
    // program names users elsewhere; by the login only for a user without
    // a named person.
    void historyNamesTheAuthor()
    {
        auto authors = [this] {
            TDataSet* ds = FDoctor->FastQuery(QStringLiteral("EXEC dbo.GetCAVEHistory :PersonId"), {FAnne});
            TCloseOnExit closer(ds);
            QStringList result;
            for (; !ds->Eof(); ds->Next())
                result << ds->FieldByName(QStringLiteral("ChangedBy")).AsString();
            return result;
        };
        QVERIFY(Versions() >= 2);
        QCOMPARE(authors(), QStringList(Versions(), kDoctor));
        TestDatabaseExec(
            QStringLiteral("WITH p AS (INSERT INTO dbo.Person (FstName, LstName) VALUES ('Lise', "
                           "'Cavetest') RETURNING PersonId) UPDATE dbo.UserList SET PersonId = "
                           "(SELECT PersonId FROM p) WHERE UserName = '%1'")
                .arg(kDoctor));
        QCOMPARE(authors(), QStringList(Versions(), QStringLiteral("Lise Cavetest")));
    }
};

QTEST_MAIN(TestDbImportantInfo)
#include "tst_db_important_info.moc"
