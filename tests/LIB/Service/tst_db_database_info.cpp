// TDatabaseInfo as the first login observer of a real connection: session
// settings, the values read, and the version gate (509 refused, 510 and 0
// accepted).

#include "LIB/Service/Ovrane.Database.Info.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/CannedSql.h"
#include "common/MacrosTestLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
class TRecordingObserver : public ILoginObserver
{
public:
    int Calls = 0;
    void AfterLogin(IDatabaseConnection*) override { ++Calls; }
    QString GetNamePath() const override { return QStringLiteral("Recorder"); }
    QString GetDisplayName() const override { return QStringLiteral("Recorder"); }
};

void SetSchemaVersion(const QString& AValue)
{
    TestDatabaseExec(
        QStringLiteral("UPDATE dbo.DatabaseSetting SET Value = '%1' WHERE Name = 'DatabaseVersion'")
            .arg(AValue));
}
} // namespace

class TestDbDatabaseInfo : public QObject
{
    Q_OBJECT

    TMacrosTestLog FLog;
    std::unique_ptr<TSimpleDatabase> FDb;
    std::unique_ptr<TDatabaseInfo> FInfo;
    TRecordingObserver FLater;

private Q_SLOTS:
    void init()
    {
        FLog.Entries.clear();
        FLater.Calls = 0;
        FDb = std::make_unique<TSimpleDatabase>(&FLog);
        FInfo = std::make_unique<TDatabaseInfo>(FDb.get(), &FLog);
        FDb->AddLoginObserver(FInfo.get());
        FDb->AddLoginObserver(&FLater);
        FDb->SetConnectionString(TestConnectionString());
    }
    void cleanup()
    {
        FDb.reset();
        FInfo.reset();
        SetSchemaVersion(QStringLiteral("510"));
    }

    void readsTheDatabaseAndTheServer()
    {
        FDb->Connect();
        QCOMPARE(FLater.Calls, 1);
        QCOMPARE(FInfo->DbVersion(), 510);
        QCOMPARE(FInfo->DbName(), TestDatabaseParams().Database);
        QCOMPARE(FInfo->ServerType(), TServerType::stMSSQL);
        QVERIFY(FInfo->ServerVersion().startsWith(QStringLiteral("PostgreSQL")));
        QVERIFY(FInfo->ProductMajorVersion() >= 15);
        QCOMPARE(FInfo->ProductYear(), 9999);
        QCOMPARE(FInfo->Collation(), QStringLiteral("C.UTF-8"));
        QCOMPARE(FInfo->ServerName(), QStringLiteral("quenlar-test"));
        QCOMPARE(FInfo->WorkstationName(), ComputerName());
        QCOMPARE(FInfo->SQL(), static_cast<ISQL*>(FDb.get()));
        QCOMPARE(FInfo->property("DbVersion").toInt(), 510);
        QCOMPARE(FInfo->GetDisplayName(), QStringLiteral("DatabaseInfo"));
        // Every column is logged (unquoted aliases come back in lower case),
        // and the success line names the product.
        QCOMPARE(FLog.CountContaining(QStringLiteral("DatabaseVersion = 510")), 1);
        QCOMPARE(FLog.CountContaining(QStringLiteral("EventScale = 1")), 1);
        QCOMPARE(FLog.CountContaining(QStringLiteral("workstationname = ") + ComputerName()), 1);
        QCOMPARE(FLog.Texts(QStringLiteral("silent-success"))
                     .filter("TDatabaseInfo.AfterLogin: ProductYear: 9999 ProductVersion: ")
                     .size(),
                 1);
        // The session settings are in place.
        TDataSet* ds = FDb->FastQuery(QStringLiteral("SELECT current_setting('DateStyle')"));
        QCOMPARE(ds->Fields(0).AsString(), QStringLiteral("ISO, YMD"));
        ds->Close();
    }

    void versionGate_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("509 refused") << "509" << false;
        QTest::newRow("1 refused") << "1" << false;
        QTest::newRow("510 accepted") << "510" << true;
        QTest::newRow("511 accepted") << "511" << true;
        QTest::newRow("0 accepted") << "0" << true;
        QTest::newRow("none reported accepted") << "" << true;
    }
    void versionGate()
    {
        QFETCH(QString, version);
        QFETCH(bool, accepted);
        if (version.isEmpty())
            TestDatabaseExec(
                QStringLiteral("UPDATE dbo.DatabaseSetting SET Value = NULL WHERE Name = 'DatabaseVersion'"));
        else
            SetSchemaVersion(version);
        if (accepted) {
            FDb->Connect();
            QVERIFY(FDb->GetConnected());
            QCOMPARE(FLater.Calls, 1);
            return;
        }
        try {
            FDb->Connect();
            QFAIL("no exception");
        } catch (const EDatabaseVersion& E) {
            QCOMPARE(E.Message(),
                     QStringLiteral("Databasen (versjon %1) må oppgraderes til versjon 510.").arg(version));
        }
        QVERIFY(!FDb->GetConnected());
        QCOMPARE(FLater.Calls, 0);
        // A second try meets the gate again.
        QVERIFY_THROWS_EXCEPTION(EDatabaseVersion, FDb->Connect());
        QVERIFY(!FDb->GetConnected());
        // Once the database is upgraded the same connection logs in.
        SetSchemaVersion(QStringLiteral("510"));
        FDb->Connect();
        QCOMPARE(FLater.Calls, 1);
    }

    void senderWithoutSqlRunsNothing()
    {
        FDb->Connect();
        const int version = FInfo->DbVersion();
        FDb->SetLogSql(true);
        FLog.Entries.clear();
        TBareConnection bare;
        FInfo->AfterLogin(&bare);
        QCOMPARE(FInfo->DbVersion(), version);
        QVERIFY(FInfo->SQL() == nullptr);
        QVERIFY(FLog.Texts(QStringLiteral("command")).isEmpty());
        QVERIFY(FLog.Texts(QStringLiteral("query")).isEmpty());
    }

    void productVersions_data()
    {
        QTest::addColumn<QString>("productVersion");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("year");
        QTest::newRow("2014") << "12.0.2000.8" << 12 << 2014;
        QTest::newRow("2016") << "13.0.1601.5" << 13 << 9999;
        QTest::newRow("2005") << "9.00.5000" << 9 << 2005;
        QTest::newRow("6.5") << "6.50.201" << 6 << 1996;
        QTest::newRow("PostgreSQL") << "15.18" << 15 << 9999;
        QTest::newRow("no point") << "15" << 0 << 9999;
        QTest::newRow("not a number") << "x.1" << 0 << 9999;
        QTest::newRow("empty") << "" << 0 << 9999;
    }
    void productVersions()
    {
        QFETCH(QString, productVersion);
        QFETCH(int, major);
        QFETCH(int, year);
        QCOMPARE(TDatabaseInfo::ProductMajorVersionOf(productVersion), major);
        QCOMPARE(TDatabaseInfo::ProductYearOf(major), year);
    }
};

QTEST_GUILESS_MAIN(TestDbDatabaseInfo)
#include "tst_db_database_info.moc"
