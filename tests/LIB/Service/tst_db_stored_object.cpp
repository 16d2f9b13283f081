// Stored list items reading their own row from the real database.

#include "LIB/Service/Ovrane.Classes.Subject.Stored.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/MacrosTestLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
// A row class over a table of its own, with a name column of its own.
class TProbeRow : public TStoredListItem
{
    Q_OBJECT
public:
    using TStoredListItem::TStoredListItem;
    QString Name;
    QString TableName() const override { return QStringLiteral("dbo.StoredProbe"); }
    void Load(TDataSet* ADataSet) override
    {
        TStoredListItem::Load(ADataSet);
        Name = ReadFieldString(QStringLiteral("Name"));
    }
    QString ListboxInfo() override { return Name; }
};

// A row class that names no table: its rows live in schema orm.
class TQtPlainRow : public TStoredListItem
{
    Q_OBJECT
public:
    using TStoredListItem::TStoredListItem;
};

// A row class whose table name would smuggle a statement in.
class TQtSmugglingRow : public TStoredListItem
{
    Q_OBJECT
public:
    using TStoredListItem::TStoredListItem;
    QString TableName() const override
    {
        return QStringLiteral("dbo.StoredProbe; DROP TABLE dbo.StoredProbe");
    }
};

class TCountingListener : public IListener
{
public:
    int Count = 0;
    void AfterUpdate(QObject*) override { ++Count; }
};
} // namespace

class TestDbStoredObject : public QObject
{
    Q_OBJECT

    TMacrosTestLog FLog;
    std::unique_ptr<TSimpleDatabase> FDb;

private Q_SLOTS:
    void initTestCase()
    {
        TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS dbo.StoredProbe"));
        TestDatabaseExec(
            QStringLiteral("CREATE TABLE dbo.StoredProbe (PK int PRIMARY KEY, LastUpdate timestamp(3), "
                           "Name citext)"));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.StoredProbe VALUES (7, '2024-06-09 10:30:00', 'Blåbær'), "
                           "(8, NULL, NULL)"));
        TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS ORM.QtPlainRow"));
        TestDatabaseExec(
            QStringLiteral("CREATE TABLE ORM.QtPlainRow (PK int PRIMARY KEY, LastUpdate timestamp(3))"));
        TestDatabaseExec(QStringLiteral("INSERT INTO ORM.QtPlainRow VALUES (3, '2025-01-02 03:04:05')"));
        FDb = std::make_unique<TSimpleDatabase>(&FLog);
        FDb->SetConnectionString(TestConnectionString());
        FDb->Connect();
    }
    void cleanupTestCase()
    {
        FDb.reset();
        TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS dbo.StoredProbe"));
        TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS ORM.QtPlainRow"));
    }

    void populateReadsItsRowInOneBatch()
    {
        auto row = MakeOwned<TProbeRow>(FDb.get(), &FLog);
        TCountingListener listener;
        row->Attach(&listener);
        row->SetPrimaryKey(7);
        FDb->SetLogSql(true);
        row->Populate();
        FDb->SetLogSql(false);
        QCOMPARE(row->PrimaryKey(), 7);
        QCOMPARE(row->LastUpdate(), EncodeDateTime(2024, 6, 9, 10, 30, 0));
        QCOMPARE(row->Name, QStringLiteral("Blåbær"));
        QCOMPARE(listener.Count, 1);
        QVERIFY(!row->Dataset()->Active()); // closed after reading
        QVERIFY(FLog.Texts(QStringLiteral("query"))
                    .first()
                    .startsWith(QStringLiteral("SELECT * FROM dbo.StoredProbe WHERE PK=:PrimaryKey")));
        QVERIFY(row->Match(QStringLiteral("BLÅ")));
        row->Detach(&listener);
    }

    void nullColumnsFallBack()
    {
        auto row = MakeOwned<TProbeRow>(FDb.get(), &FLog);
        row->SetPrimaryKey(8);
        row->Populate();
        QCOMPARE(row->PrimaryKey(), 8);
        QCOMPARE(row->LastUpdate(), TDateTime(0));
        QCOMPARE(row->Name, QString());
    }

    void missingRowIsAnEmptySet()
    {
        auto row = MakeOwned<TProbeRow>(FDb.get(), &FLog);
        row->SetPrimaryKey(99);
        QVERIFY_THROWS_EXCEPTION(EDatasetEmpty, row->Populate());
        QCOMPARE(row->UpdateLevel(), 0);
        QVERIFY(FDb->GetConnected());
    }

    void listOfRowsLoadedByTheOwner()
    {
        TDataSet* ds = FDb->FastQuery(QStringLiteral("SELECT * FROM dbo.StoredProbe ORDER BY PK"));
        QStringList codes;
        while (!ds->Eof()) {
            auto row = MakeOwned<TProbeRow>(FDb.get(), &FLog);
            row->Load(ds);
            codes.append(row->AsListbox(false));
            ds->Next();
        }
        ds->Close();
        QCOMPARE(codes, (QStringList{"7\tTProbeRow\tBlåbær\t4", "8\tTProbeRow\t\t4"}));
    }

    // A class without a table of its own reads its row from schema orm.
    void defaultTableInSchemaOrm()
    {
        auto row = MakeOwned<TQtPlainRow>(FDb.get(), &FLog);
        QCOMPARE(row->TableName(), QStringLiteral("ORM.QtPlainRow"));
        row->SetPrimaryKey(3);
        row->Populate();
        QCOMPARE(row->PrimaryKey(), 3);
        QCOMPARE(row->LastUpdate(), EncodeDateTime(2025, 1, 2, 3, 4, 5));
        row->SetPrimaryKey(4);
        QVERIFY_THROWS_EXCEPTION(EDatasetEmpty, row->Populate());
        QCOMPARE(row->UpdateLevel(), 0);
    }

    void tableNameIsCheckedBeforeTheQuery()
    {
        auto row = MakeOwned<TQtSmugglingRow>(FDb.get(), &FLog);
        row->SetPrimaryKey(7);
        FLog.Entries.clear();
        FDb->SetLogSql(true);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, row->Populate());
        FDb->SetLogSql(false);
        QVERIFY(FLog.Texts(QStringLiteral("query")).isEmpty());
        QCOMPARE(row->UpdateLevel(), 0);
        TDataSet* ds = FDb->FastQuery(QStringLiteral("SELECT count(*) AS N FROM dbo.StoredProbe"));
        QCOMPARE(ds->Fields(0).AsInteger(), 2);
        ds->Close();
    }
};

QTEST_GUILESS_MAIN(TestDbStoredObject)
#include "tst_db_stored_object.moc"
