// The carry-forward exceptions against the test cluster: nothing before the
// first login, the database's triples after it, and a failing call that
// empties the catalogue and only warns, so the login goes on. Repeated
// rows and a row that breaks off the read use canned results.

#include "CRF/CRF.Meta.CarryForward.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/CannedSql.h"
#include "common/MetaFormFixture.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Carry-Test.42");
const QString kReader = QStringLiteral("qt_carry_reader");

QString PublicRole()
{
    return TestDatabaseParams().Database + QStringLiteral("_public");
}

void GrantCall(bool AGranted)
{
    TestDatabaseExec(QStringLiteral("%1 EXECUTE ON FUNCTION crf.GetFormCarryExceptions() %2 %3")
                         .arg(AGranted ? "GRANT" : "REVOKE", AGranted ? "TO" : "FROM", PublicRole()));
}

const TColumns kColumns{
    {"FormId", TFieldType::ftInteger}, {"ItemId", TFieldType::ftInteger}, {"EnumVal", TFieldType::ftInteger}};
} // namespace

class TestDbCarryForward : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;

    // The catalogue as the main window has it: a login observer of the
    // connection it reads from.
    struct TLoggedIn
    {
        std::unique_ptr<TSimpleDatabase> Db;
        std::unique_ptr<TCarryForwardExceptionCatalog> Catalog;
    };
    TLoggedIn Login()
    {
        TLoggedIn result;
        result.Db = std::make_unique<TSimpleDatabase>(&FLog);
        const TTestDatabaseParams p = TestDatabaseParams();
        result.Db->SetConnectionString(
            QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Initial Catalog=%2").arg(p.Host, p.Database));
        result.Db->ConnectionParameters().SetLogin(kReader, kPassword);
        result.Catalog = std::make_unique<TCarryForwardExceptionCatalog>(result.Db.get(), &FLog);
        result.Db->AddLoginObserver(result.Catalog.get());
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        GrantCall(true);
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kReader));
        MetaFormFixture::Install();
        TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                             .arg(kReader, kPassword, PublicRole()));
    }
    void cleanupTestCase()
    {
        GrantCall(true);
        MetaFormFixture::Remove();
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kReader));
    }
    void init() { FLog.Clear(); }

    void questions_data()
    {
        QTest::addColumn<int>("formId");
        QTest::addColumn<int>("itemId");
        QTest::addColumn<int>("enumVal");
        QTest::addColumn<bool>("ignored");
        QTest::newRow("the stored triple") << 9401 << 94003 << 2 << true;
        QTest::newRow("another answer") << 9401 << 94003 << 3 << false;
        QTest::newRow("another item") << 9401 << 94001 << 2 << false;
        QTest::newRow("another form") << 9402 << 94003 << 2 << false;
    }
    // Before the first login every question answers false; after it the
    // database's triples answer true.
    void questions()
    {
        QFETCH(int, formId);
        QFETCH(int, itemId);
        QFETCH(int, enumVal);
        QFETCH(bool, ignored);
        TLoggedIn session = Login();
        QCOMPARE(session.Catalog->IgnoreCarryForward(formId, itemId, enumVal), false);
        QCOMPARE(session.Catalog->Usable(), false);
        session.Db->Connect();
        QCOMPARE(session.Catalog->IgnoreCarryForward(formId, itemId, enumVal), ignored);
        QCOMPARE(session.Catalog->Usable(), true);
    }

    // A refused call empties what an earlier login read, warns, and lets
    // the login finish.
    void failingCallAfterLogin()
    {
        TLoggedIn session = Login();
        session.Db->Connect();
        QVERIFY(session.Catalog->IgnoreCarryForward(9401, 94003, 2));
        session.Db->Disconnect();
        GrantCall(false);
        try {
            session.Db->Connect();
        } catch (...) {
            GrantCall(true);
            throw;
        }
        GrantCall(true);
        QVERIFY(session.Db->GetConnected());
        QCOMPARE(session.Catalog->IgnoreCarryForward(9401, 94003, 2), false);
        QCOMPARE(session.Catalog->Count(), 0);
        QCOMPARE(session.Catalog->Usable(), false);
        QVERIFY2(FLog.Contains("TCarryForwardExceptionCatalog.AfterLogin: ", "SilentWarning") &&
                     FLog.Contains("permission denied", "SilentWarning"),
                 qPrintable(FLog.Lines().join('\n')));
    }

    // Rows read before a failure stay; a repeated row is held once.
    void cannedRows_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("usable");
        QTest::newRow("a repeated row")
            << QList<QVariantList>{{12, 345, 2}, {12, 345, 2}, {1, 2, 3}} << 2 << true;
        QTest::newRow("a row that is no number")
            << QList<QVariantList>{{12, 345, 2}, {12, 345, QStringLiteral("to")}, {1, 2, 3}} << 1 << false;
    }
    void cannedRows()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(int, count);
        QFETCH(bool, usable);
        TCannedSql sql;
        sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, kColumns, rows);
        };
        TCarryForwardExceptionCatalog catalog(&sql, &FLog);
        TBareConnection connection;
        catalog.AfterLogin(&connection);
        QCOMPARE(sql.Statements, QStringList{"EXEC CRF.GetFormCarryExceptions"});
        QCOMPARE(catalog.Count(), count);
        QCOMPARE(catalog.Usable(), usable);
        QVERIFY(catalog.IgnoreCarryForward(12, 345, 2));
        QVERIFY(!catalog.IgnoreCarryForward(12, 345, 3));
        QCOMPARE(FLog.Contains("AfterLogin", "SilentWarning"), !usable);
    }
};

QTEST_GUILESS_MAIN(TestDbCarryForward)
#include "tst_db_carry_forward.moc"
