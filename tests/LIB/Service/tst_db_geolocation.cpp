// Sites against the real test cluster: reading a row by its id, writing
// changed values straight to the table, and a subclass with other names.

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Person.GeoLocation.h"

#include "common/RecordingLog.h"
#include "common/RecordingSql.h"
#include "common/TestDatabase.h"

#include <QtTest>
#include <memory>

namespace {
using TCountingSql = TRecordingSql;

class TCountingListener : public IListener
{
public:
    int Count = 0;
    void AfterUpdate(QObject*) override { ++Count; }
};

// A site kept in a table of its own, with other column names.
class TQtClinic : public TGeoLocation
{
    Q_OBJECT
public:
    using TGeoLocation::TGeoLocation;
    void AfterConstruction() override
    {
        TGeoLocation::AfterConstruction();
        fnTableName = QStringLiteral("dbo.QtClinic");
        fnPrimaryKeyName = QStringLiteral("ClinicId");
        fnName = QStringLiteral("ClinicName");
        fnCity = QStringLiteral("Town");
        fnPostCode = QStringLiteral("Zip"); // a column the table lacks
    }
};

// A subclass whose table name would smuggle a statement in.
class TQtBrokenSite : public TGeoLocation
{
    Q_OBJECT
public:
    using TGeoLocation::TGeoLocation;
    void AfterConstruction() override
    {
        TGeoLocation::AfterConstruction();
        fnTableName = QStringLiteral("GeoLocation; DROP TABLE dbo.Person");
    }
};

void InsertSite(const QString& AValues)
{
    TestDatabaseExec(
        QStringLiteral("INSERT INTO dbo.GeoLocation (Name, StreetName, HouseNumber, PostCode, City, Phone) "
                       "VALUES (%1)")
            .arg(AValues));
}
} // namespace

class TestDbGeoLocation : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDb;
    std::unique_ptr<TCountingSql> FSql;
    int FFirstId = 0;

    QString Column(const QString& ASql)
    {
        TDataSet* data = FDb->FastQuery(ASql);
        const QString result = data->Fields(0).AsString();
        data->Close();
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.GeoLocation"));
        TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS dbo.QtClinic"));
        TestDatabaseExec(
            QStringLiteral("CREATE TABLE dbo.QtClinic (ClinicId int PRIMARY KEY, PK int, ClinicName text, "
                           "StreetName text, HouseNumber text, PostCode text, Town text, Phone text)"));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.QtClinic VALUES (4, 4, 'Legesenteret', 'Fjordveien', '2', "
                           "'5003', 'Bergen', '55000000')"));
        InsertSite(QStringLiteral("'Medisinsk poliklinikk', 'Storgata', '12B', '0155', 'Oslo', '22000000'"));
        InsertSite(QStringLiteral("'Uten nummer', 'Kirkeveien', '', '0370', 'Oslo', NULL"));
        FDb = std::make_unique<TSimpleDatabase>(&FLog);
        FDb->SetConnectionString(TestConnectionString());
        FDb->Connect();
        FFirstId = Column(QStringLiteral("SELECT min(GeoLocationId) AS Id FROM dbo.GeoLocation")).toInt();
        FSql = std::make_unique<TCountingSql>(FDb.get());
    }
    void cleanupTestCase()
    {
        FSql.reset();
        FDb.reset();
        TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS dbo.QtClinic"));
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.GeoLocation"));
    }
    void init()
    {
        FLog.Clear();
        FSql->Statements.clear();
    }

    void settingTheIdReadsTheRow()
    {
        auto site = MakeOwned<TGeoLocation>(FSql.get(), &FLog);
        QCOMPARE(site->TableName(), QStringLiteral("GeoLocation"));
        QCOMPARE(site->KeyName(), QStringLiteral("GeoLocationId"));
        TCountingListener listener;
        site->Attach(&listener);
        site->SetLocationId(FFirstId);
        QCOMPARE(listener.Count, 1);
        QCOMPARE(FSql->Statements,
                 QStringList{QStringLiteral("SELECT * FROM GeoLocation WHERE GeoLocationId=:PriKey")});
        QCOMPARE(site->LocationId(), FFirstId);
        QCOMPARE(site->Name(), QStringLiteral("Medisinsk poliklinikk"));
        QCOMPARE(site->GetName(), QStringLiteral("Medisinsk poliklinikk"));
        QCOMPARE(site->StreetAddress(), QStringLiteral("Storgata 12B"));
        QCOMPARE(site->GetPostCode(), QStringLiteral("0155"));
        QCOMPARE(site->GetCity(), QStringLiteral("Oslo"));
        QCOMPARE(site->PhoneNo(), QStringLiteral("22000000"));
        QVERIFY(!site->LastUpdate().IsZero());
        QVariant value;
        QVERIFY(site->TryGetValue(QStringLiteral("SiteName"), value));
        QCOMPARE(value.toString(), QStringLiteral("Medisinsk poliklinikk"));

        // The same id neither clears nor reloads.
        site->SetLocationId(FFirstId);
        QCOMPARE(listener.Count, 1);
        QCOMPARE(FSql->Statements.size(), 1);
        QCOMPARE(site->Name(), QStringLiteral("Medisinsk poliklinikk"));

        // The next row; the missing phone reads as empty text.
        site->SetLocationId(FFirstId + 1);
        QCOMPARE(listener.Count, 2);
        QCOMPARE(site->StreetAddress(), QStringLiteral("Kirkeveien"));
        QCOMPARE(site->PhoneNo(), QString());
        site->Detach(&listener);
    }

    void missingRowRaises()
    {
        auto site = MakeOwned<TGeoLocation>(FSql.get(), &FLog);
        site->SetLocationId(FFirstId);
        TCountingListener listener;
        site->Attach(&listener);
        QVERIFY_THROWS_EXCEPTION(EDatasetEmpty, site->SetLocationId(FFirstId + 1000));
        // The site was emptied and its listeners heard of it.
        QCOMPARE(listener.Count, 1);
        QVERIFY(site->Name().isEmpty());
        site->Detach(&listener);
    }

    void writesGoStraightToTheTable()
    {
        auto site = MakeOwned<TGeoLocation>(FSql.get(), &FLog);
        site->SetLocationId(FFirstId + 1);
        TCountingListener listener;
        site->Attach(&listener);
        FSql->Statements.clear();

        site->SetCity(QStringLiteral("Oslo")); // unchanged: no command
        QVERIFY(FSql->Statements.isEmpty());

        site->SetCity(QStringLiteral("Bærum"));
        QCOMPARE(FSql->Statements, QStringList{QStringLiteral(
                                       "UPDATE GeoLocation SET City=:Value WHERE GeoLocationId=:PriKey")});
        QCOMPARE(site->City(), QStringLiteral("Bærum"));
        const QString where =
            QStringLiteral(" FROM dbo.GeoLocation WHERE GeoLocationId = %1").arg(FFirstId + 1);
        QCOMPARE(Column(QStringLiteral("SELECT City") + where), QStringLiteral("Bærum"));

        site->SetName(QStringLiteral("O'Brien's klinikk; \"avd\" 2"));
        site->SetStreetName(QStringLiteral("Slottsveien"));
        site->SetPostCode(QStringLiteral("1337"));
        site->SetPhoneNo(QStringLiteral("67000000"));
        QCOMPARE(Column(QStringLiteral("SELECT Name") + where),
                 QStringLiteral("O'Brien's klinikk; \"avd\" 2"));
        QCOMPARE(Column(QStringLiteral("SELECT StreetName || '|' || PostCode || '|' || Phone") + where),
                 QStringLiteral("Slottsveien|1337|67000000"));
        QCOMPARE(FSql->Statements.size(), 5);

        // The house number changes the object only.
        site->SetStreetNumber(QStringLiteral("7"));
        QCOMPARE(site->StreetAddress(), QStringLiteral("Slottsveien 7"));
        QCOMPARE(FSql->Statements.size(), 5);
        QCOMPARE(Column(QStringLiteral("SELECT HouseNumber") + where), QString());
        // These writes tell nobody.
        QCOMPARE(listener.Count, 0);
        site->Detach(&listener);

        // Reading the row again gives what was written.
        auto again = MakeOwned<TGeoLocation>(FSql.get(), &FLog);
        again->SetLocationId(FFirstId + 1);
        QCOMPARE(again->Name(), QStringLiteral("O'Brien's klinikk; \"avd\" 2"));
        QCOMPARE(again->City(), QStringLiteral("Bærum"));
    }

    void failedWriteKeepsTheValue()
    {
        auto site = MakeOwned<TQtBrokenSite>(FSql.get(), &FLog);
        site->SetPrimaryKey(FFirstId);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, site->SetCity(QStringLiteral("Trondheim")));
        QVERIFY(site->City().isEmpty());
        QVERIFY(FSql->Statements.isEmpty());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, site->QueryDataset());
        QVERIFY(FSql->Statements.isEmpty());

        // A write the server refuses (no such column) is passed on and the
        // value stays as it was.
        auto clinic = MakeOwned<TQtClinic>(FSql.get(), &FLog);
        clinic->SetLocationId(4);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, clinic->SetPostCode(QStringLiteral("5004")));
        QVERIFY(clinic->PostCode().isEmpty());
    }

    void subclassRenamesTableAndColumns()
    {
        auto clinic = MakeOwned<TQtClinic>(FSql.get(), &FLog);
        clinic->SetLocationId(4);
        QCOMPARE(FSql->Statements.last(),
                 QStringLiteral("SELECT * FROM dbo.QtClinic WHERE ClinicId=:PriKey"));
        QCOMPARE(clinic->Name(), QStringLiteral("Legesenteret"));
        QCOMPARE(clinic->City(), QStringLiteral("Bergen"));
        QCOMPARE(clinic->StreetAddress(), QStringLiteral("Fjordveien 2"));
        clinic->SetCity(QStringLiteral("Askøy"));
        QCOMPARE(FSql->Statements.last(),
                 QStringLiteral("UPDATE dbo.QtClinic SET Town=:Value WHERE ClinicId=:PriKey"));
        QCOMPARE(Column(QStringLiteral("SELECT Town FROM dbo.QtClinic WHERE ClinicId = 4")),
                 QStringLiteral("Askøy"));
    }

    void streetAddress_data()
    {
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("house");
        QTest::addColumn<QString>("address");
        QTest::newRow("both") << "Storgata"
                              << "1"
                              << "Storgata 1";
        QTest::newRow("no house number, no trailing blank") << "Storgata"
                                                            << ""
                                                            << "Storgata";
        QTest::newRow("house number alone") << ""
                                            << "12"
                                            << "12";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void streetAddress()
    {
        QFETCH(QString, street);
        QFETCH(QString, house);
        QFETCH(QString, address);
        TMemoryDataSet row;
        row.Define({{"PK", TFieldType::ftInteger},
                    {"StreetName", TFieldType::ftString},
                    {"HouseNumber", TFieldType::ftString}});
        row.AppendRow({3, street, house});
        auto site = MakeOwned<TGeoLocation>(FSql.get(), &FLog);
        site->Load(&row);
        QCOMPARE(site->LocationId(), 3);
        QCOMPARE(site->StreetAddress(), address);
        QCOMPARE(site->GetStreetAddress(), address);
        QVERIFY(site->Name().isEmpty()); // a missing column gives empty text
        QVERIFY(site->IsCurrent());
    }

    void clearNotifiesOnce()
    {
        auto site = MakeOwned<TGeoLocation>(FSql.get(), &FLog);
        site->SetLocationId(FFirstId);
        TCountingListener listener;
        site->Attach(&listener);
        site->Clear();
        QCOMPARE(listener.Count, 1);
        QCOMPARE(site->LocationId(), 0);
        QVERIFY(site->Name().isEmpty() && site->City().isEmpty() && site->StreetAddress().isEmpty());
        site->Detach(&listener);
    }
};

QTEST_GUILESS_MAIN(TestDbGeoLocation)
#include "tst_db_geolocation.moc"
