// The signature table as a login observer: what a real login reads (users
// with and without a person), a second login replacing the first answer,
// and, over canned rows, a user id listed twice and a failing query.

#include "VMR/VMR.User.Signatures.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/CannedSql.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
int UserIdOf(const QString& AUserName)
{
    return TestDatabaseValue(
               QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(AUserName))
        .toInt();
}

void RemoveRows()
{
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.UserList WHERE UserName LIKE 'qt\\_sig\\_%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Person WHERE LstName = 'Signaturtest'"));
}

struct TExpected
{
    QString Signature;
    QString FullName;
};

void CheckUser(const TSignatureList& AList, int AUserId, const TExpected& AExpected)
{
    TSystemUser* user = nullptr;
    QVERIFY2(AList.TryGetValue(AUserId, user), qPrintable(QString::number(AUserId)));
    QCOMPARE(user->UserId(), AUserId);
    QCOMPARE(user->Signature(), AExpected.Signature);
    QCOMPARE(user->FullName(), AExpected.FullName);
}
} // namespace

class TestDbSignatures : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        RemoveRows();
    }
    void cleanupTestCase() { RemoveRows(); }

    void tableAfterEachLogin()
    {
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.Person (FstName, LstName, Signature) VALUES ('Siri', 'Signaturtest', 'SISI')"));
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.UserList (UserName, PersonId) "
            "SELECT 'qt_sig_person', PersonId FROM dbo.Person WHERE LstName = 'Signaturtest'"));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.UserList (UserName) VALUES ('qt_sig_bare')"));
        const int withPerson = UserIdOf(QStringLiteral("qt_sig_person"));
        const int bare = UserIdOf(QStringLiteral("qt_sig_bare"));

        TSimpleDatabase db(&FLog);
        TSignatureList list(&db, &FLog);
        db.AddLoginObserver(&list);
        db.SetConnectionString(TestConnectionString());
        QCOMPARE(list.GetDisplayName(), QStringLiteral("Signaturliste"));

        // Nothing before the first login.
        TSystemUser* user = reinterpret_cast<TSystemUser*>(1);
        QVERIFY(!list.TryGetValue(withPerson, user));
        QCOMPARE(user, nullptr);

        db.Connect();
        QCOMPARE(list.Count(),
                 TestDatabaseValue(QStringLiteral("SELECT count(*) FROM dbo.UserList")).toInt());
        CheckUser(list, withPerson, {QStringLiteral("SISI"), QStringLiteral("Siri Signaturtest")});
        CheckUser(list, bare, {QString(), QString()});
        QVERIFY(!list.TryGetValue(0, user));

        // The second login holds the second answer only.
        db.Disconnect();
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.UserList WHERE UserName = 'qt_sig_bare'"));
        TestDatabaseExec(QStringLiteral("UPDATE dbo.Person SET Signature = 'SIS2', FstName = 'Sigrun' "
                                        "WHERE LstName = 'Signaturtest'"));
        db.Connect();
        CheckUser(list, withPerson, {QStringLiteral("SIS2"), QStringLiteral("Sigrun Signaturtest")});
        QVERIFY(!list.TryGetValue(bare, user));
        QCOMPARE(FLog.CountOf(QStringLiteral("listed twice")), 0);
    }

    void repeatedUserIdKeepsTheLaterRowAndSaysSo()
    {
        TCannedSql sql;
        sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            // Columns are read by position, whatever their names.
            Rows(AData,
                 {{"a", TFieldType::ftInteger}, {"b", TFieldType::ftString}, {"c", TFieldType::ftString}},
                 {{7, "OLD", "Gammel Bruker"}, {8, QVariant(), QVariant()}, {7, "NEW", "Ny Bruker"}});
        };
        TSignatureList list(&sql, &FLog);
        list.AfterLogin(&sql);
        QCOMPARE(list.Count(), 2);
        CheckUser(list, 7, {QStringLiteral("NEW"), QStringLiteral("Ny Bruker")});
        CheckUser(list, 8, {QString(), QString()});
        QCOMPARE(FLog.CountOf(QStringLiteral("TSignatureList.AfterLogin: user id 7 is listed twice"),
                              QStringLiteral("SilentWarning")),
                 1);
    }

    void failingQueryPropagatesAndLeavesNoStaleUsers()
    {
        TCannedSql sql;
        bool fail = false;
        sql.OnQuery = [&fail](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            if (fail)
                throw EDatabaseCommandFailed(QStringLiteral("relation \"userlist\" does not exist"));
            Rows(AData,
                 {{"UserId", TFieldType::ftInteger},
                  {"Signature", TFieldType::ftString},
                  {"FullName", TFieldType::ftString}},
                 {{5, "KN", "Kari Nordmann"}});
        };
        TSignatureList list(&sql, &FLog);
        list.AfterLogin(&sql);
        QCOMPARE(list.Count(), 1);
        fail = true;
        QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, list.AfterLogin(&sql));
        QCOMPARE(list.Count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDbSignatures)
#include "tst_db_signatures.moc"
