// The scoped transaction against the test cluster: what stays after a
// commit, a scope left without commit, an exception, a statement that
// failed inside (whose commit must not pass as a success), and a read-only
// transaction.

#include "LIB/Service/Ovrane.Database.Transaction.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

class TestDbTransaction : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDb;

    QString Rows()
    {
        TDataSet* data = FDb->FastQuery(
            QStringLiteral("SELECT coalesce(string_agg(CAST(Id AS text), ',' ORDER BY Id), '') "
                           "FROM public.qt_transaction_rows"));
        const QString result = data->Fields(0).AsString();
        data->Close();
        return result;
    }
    void Insert(int AId)
    {
        FDb->ExecuteCommand(QStringLiteral("INSERT INTO public.qt_transaction_rows (Id) VALUES (:Id)"),
                            {AId});
    }

private Q_SLOTS:
    void initTestCase()
    {
        FDb = std::make_unique<TSimpleDatabase>(&FLog);
        FDb->SetConnectionString(TestConnectionString());
        FDb->Connect();
        TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS public.qt_transaction_rows"));
        // Not a temporary table: a read-only transaction may write those.
        TestDatabaseExec(QStringLiteral("CREATE TABLE public.qt_transaction_rows (Id int PRIMARY KEY)"));
    }
    void cleanupTestCase()
    {
        FDb.reset();
        TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS public.qt_transaction_rows"));
    }
    void init()
    {
        FLog.Clear();
        FDb->ExecuteCommand(QStringLiteral("DELETE FROM public.qt_transaction_rows"));
    }

    void whatStaysAfterTheScope_data()
    {
        QTest::addColumn<int>("ending"); // 0 commit, 1 no commit, 2 exception
        QTest::addColumn<QString>("rows");
        QTest::newRow("committed") << 0 << "1,2";
        QTest::newRow("left without commit") << 1 << "";
        QTest::newRow("left by an exception") << 2 << "";
    }
    void whatStaysAfterTheScope()
    {
        QFETCH(int, ending);
        QFETCH(QString, rows);
        try {
            TDatabaseTransaction transaction(FDb.get(), &FLog, QStringLiteral("Test"));
            Insert(1);
            Insert(2);
            if (ending == 2)
                throw EAbort(QStringLiteral("stop"));
            if (ending == 0)
                transaction.Commit();
        } catch (const EAbort&) {
        }
        QCOMPARE(Rows(), rows);
    }

    void aCommitAfterAFailedStatementRaises()
    {
        {
            TDatabaseTransaction transaction(FDb.get(), &FLog, QStringLiteral("Test"));
            Insert(1);
            // A caller that swallows a failure must not see its work committed.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, Insert(1));
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, transaction.Commit());
            QVERIFY(!transaction.Committed());
        }
        QCOMPARE(Rows(), QString());
        QVERIFY(!FLog.Contains(QStringLiteral("ROLLBACK:"))); // the scope's rollback went through
    }

    void aReadOnlyTransactionWritesNothing()
    {
        TDatabaseTransaction transaction(FDb.get(), &FLog, QStringLiteral("Test"),
                                         TDatabaseTransaction::TAccess::taReadOnly);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, Insert(3));
        QVERIFY_THROWS_EXCEPTION(EInvalidOperation, transaction.Commit());
    }

    void aFailedRollbackIsLoggedNotRaised()
    {
        {
            TDatabaseTransaction transaction(FDb.get(), &FLog, QStringLiteral("TTest.Save"));
            Insert(4);
            FDb->Disconnect();
        }
        QVERIFY2(FLog.Contains(QStringLiteral("TTest.Save: ROLLBACK: "), QStringLiteral("SilentError")),
                 qPrintable(FLog.Lines().join('\n')));
        FDb->Connect();
        FDb->ExecuteCommand(
            QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS qt_transaction_rows (Id int PRIMARY KEY)"));
        QCOMPARE(Rows(), QString());
    }
};

QTEST_GUILESS_MAIN(TestDbTransaction)
#include "tst_db_transaction.moc"
