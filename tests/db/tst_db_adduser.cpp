// dbo.AddUser called by an access administrator whose every statement the
// server logs: reserved names and names shaped like a database's group role
// are refused before any role is made, and no failure, not even one inside
// CREATE ROLE, puts the password verifier into the server log or into the
// error the caller receives.

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/LibpqSession.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QFile>
#include <QtTest>

namespace {
const QString kAdmin = QStringLiteral("qt_accessadmin");
const QString kAdminPassword = QStringLiteral("Tilgang-Admin.31");
const QString kNewPassword = QStringLiteral("Hemmelig-Ny.58");
const QString kLogProbe = QStringLiteral("qt-adduser-log-probe");

QString Mapped(const QString& ALogical)
{
    return TestDatabaseParams().Database + QLatin1Char('_') + ALogical;
}

int RoleCount(const QString& AName)
{
    TPgConn conn = PgConnectOwner();
    TPgResult res = PgExec(conn.get(), QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = $1"),
                           {AName.toUtf8()});
    return PQresultStatus(res.get()) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(res.get(), 0, 0)).toInt()
                                                        : -1;
}
} // namespace

class TestDbAddUser : public QObject
{
    Q_OBJECT

    TPgConn FAdmin{nullptr, &PQfinish};
    TServerLogTail FLog;

    // What the server logged since init().
    QString LoggedSinceStart() { return FLog.Since(); }

    // The verifier as the client makes it for the new login.
    QByteArray Verifier(const QString& AName)
    {
        return PgScramVerifier(FAdmin.get(), kNewPassword, AName.toLower());
    }

    static void DropTestRoles()
    {
        for (const QString& name : {kAdmin, QStringLiteral("qt_locked"), QStringLiteral("qt_welcome")})
            TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(name));
        TestDatabaseExec(
            QStringLiteral("DELETE FROM dbo.UserList WHERE UserName IN ('%1', 'qt_welcome')").arg(kAdmin));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(TServerLogTail::Path()), qPrintable(TServerLogTail::Path()));
        DropTestRoles();
        TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(kAdmin, kAdminPassword));
        TestDatabaseExec(
            QStringLiteral("GRANT %1, %2 TO %3").arg(Mapped("public"), Mapped("db_accessadmin"), kAdmin));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.UserList (UserName) VALUES ('%1')").arg(kAdmin));
        // Every statement of the administrator's sessions goes to the log.
        TestDatabaseExec(QStringLiteral("ALTER ROLE %1 SET log_statement = 'all'").arg(kAdmin));
        FAdmin = PgConnectAs(kAdmin, kAdminPassword);
        QVERIFY2(PQstatus(FAdmin.get()) == CONNECTION_OK, PQerrorMessage(FAdmin.get()));
    }
    void cleanupTestCase()
    {
        FAdmin.reset();
        DropTestRoles();
    }
    void init()
    {
        FLog.Mark();
        // Shows that this session's statements do reach the log.
        PgExec(FAdmin.get(), QStringLiteral("SELECT '%1'").arg(kLogProbe));
    }

    void refusedAndFailedLoginsLeakNoVerifier_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sqlState");
        // "", or the setting that ends the wait for the role table (held by
        // another session) inside CREATE ROLE, and its value.
        QTest::addColumn<QString>("hold");
        QTest::addColumn<QString>("timeout");
        const QString reserved = QStringLiteral("42939");
        QTest::newRow("none") << "none" << reserved << QString() << QString();
        QTest::newRow("none in capitals") << "NONE" << reserved << QString() << QString();
        QTest::newRow("public") << "public" << reserved << QString() << QString();
        QTest::newRow("public mixed case") << "Public" << reserved << QString() << QString();
        QTest::newRow("current_user") << "current_user" << reserved << QString() << QString();
        QTest::newRow("session_user") << "session_user" << reserved << QString() << QString();
        QTest::newRow("current_role") << "current_role" << reserved << QString() << QString();
        QTest::newRow("user") << "user" << reserved << QString() << QString();
        QTest::newRow("built-in prefix") << "pg_qt" << reserved << QString() << QString();
        QTest::newRow("group role of this database")
            << Mapped("public") << reserved << QString() << QString();
        QTest::newRow("group role of a database to come")
            << "qt_other_db_owner" << reserved << QString() << QString();
        QTest::newRow("superuser role shape") << "Qt_Kari_Superuser" << reserved << QString() << QString();
        QTest::newRow("security admin role shape")
            << "qt_db_securityadmin" << reserved << QString() << QString();
        // CREATE ROLE itself fails while another session holds the role table.
        QTest::newRow("lock timeout in CREATE ROLE") << "qt_locked"
                                                     << "55P03"
                                                     << "lock_timeout"
                                                     << "300ms";
        QTest::newRow("cancel in CREATE ROLE") << "qt_locked"
                                               << "57014"
                                               << "statement_timeout"
                                               << "3s";
    }
    void refusedAndFailedLoginsLeakNoVerifier()
    {
        QFETCH(QString, name);
        QFETCH(QString, sqlState);
        QFETCH(QString, hold);
        QFETCH(QString, timeout);
        const QByteArray verifier = Verifier(name);
        QVERIFY(verifier.startsWith("SCRAM-SHA-256$"));

        TPgConn holder(nullptr, &PQfinish);
        if (!hold.isEmpty()) {
            holder.reset(PQconnectdb(TestLibpqConnInfo().constData()));
            QVERIFY(PQresultStatus(PgExec(holder.get(), QStringLiteral("BEGIN")).get()) == PGRES_COMMAND_OK);
            QVERIFY(PQresultStatus(PgExec(holder.get(),
                                          QStringLiteral("LOCK TABLE pg_catalog.pg_authid IN EXCLUSIVE MODE"))
                                       .get()) == PGRES_COMMAND_OK);
            PgExec(FAdmin.get(), QStringLiteral("SET %1 = '%2'").arg(hold, timeout));
        }
        TPgResult res =
            PgExec(FAdmin.get(), QStringLiteral("SELECT dbo.AddUser($1, $2)"), {name.toUtf8(), verifier});
        if (holder) {
            PgExec(FAdmin.get(), QStringLiteral("RESET %1").arg(hold));
            PgExec(holder.get(), QStringLiteral("ROLLBACK"));
        }

        QVERIFY(PQresultStatus(res.get()) == PGRES_FATAL_ERROR);
        // Everything the server sent back: message, detail, internal query, context.
        char* verbose = PQresultVerboseErrorMessage(res.get(), PQERRORS_VERBOSE, PQSHOW_CONTEXT_ALWAYS);
        const QString sent = QString::fromUtf8(verbose);
        PQfreemem(verbose);
        QCOMPARE(QString::fromUtf8(PQresultErrorField(res.get(), PG_DIAG_SQLSTATE)), sqlState);
        QVERIFY2(!sent.contains(QStringLiteral("SCRAM-SHA-256$")) && !sent.contains(kNewPassword),
                 qPrintable(sent));
        QVERIFY2(!PQresultErrorField(res.get(), PG_DIAG_INTERNAL_QUERY), qPrintable(sent));
        QVERIFY2(!sent.contains(QStringLiteral("CREATE ROLE"), Qt::CaseInsensitive), qPrintable(sent));
        QCOMPARE(RoleCount(name.toLower()), name.toLower() == Mapped("public") ? 1 : 0);

        const QString logged = LoggedSinceStart();
        QVERIFY2(logged.contains(kLogProbe), "the session's statements are not logged");
        QVERIFY2(logged.contains(QStringLiteral("dbo.AddUser")), qPrintable(logged));
        QVERIFY2(!logged.contains(QStringLiteral("SCRAM-SHA-256$")) && !logged.contains(kNewPassword),
                 qPrintable(logged));
        QVERIFY2(!logged.contains(QStringLiteral("CREATE ROLE"), Qt::CaseInsensitive), qPrintable(logged));
    }

    // A login made as usual logs nothing of its verifier either.
    void newLoginLeavesNoVerifierInTheLog()
    {
        TPgResult res = PgExec(FAdmin.get(), QStringLiteral("SELECT dbo.AddUser($1, $2)"),
                               {QByteArrayLiteral("qt_welcome"), Verifier(QStringLiteral("qt_welcome"))});
        QVERIFY2(PQresultStatus(res.get()) == PGRES_TUPLES_OK, PQresultErrorMessage(res.get()));
        QCOMPARE(RoleCount(QStringLiteral("qt_welcome")), 1);
        const QString logged = LoggedSinceStart();
        QVERIFY2(logged.contains(kLogProbe) && logged.contains(QStringLiteral("dbo.AddUser")),
                 qPrintable(logged));
        QVERIFY2(!logged.contains(QStringLiteral("SCRAM-SHA-256$")) && !logged.contains(kNewPassword),
                 qPrintable(logged));
    }

    // The program's own call gets the Norwegian refusal.
    void clientSeesTheRefusal_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("reserved") << "none"
                                  << "Brukernavnet \"none\" er reservert og kan ikke brukes.";
        QTest::newRow("group role shape")
            << "kari_db_owner"
            << "Brukernavnet \"kari_db_owner\" har samme form som en databaserolle og kan ikke brukes.";
    }
    void clientSeesTheRefusal()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        TRecordingLog log;
        TSimpleDatabase db(&log);
        const TTestDatabaseParams p = TestDatabaseParams();
        db.SetConnectionString(
            QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Initial Catalog=%2").arg(p.Host, p.Database));
        db.ConnectionParameters().SetLogin(kAdmin, kAdminPassword);
        db.Connect();
        try {
            db.AddUser(name, kNewPassword);
            QFAIL("the name was taken");
        } catch (const EDatabaseCommandFailed& E) {
            QCOMPARE(E.Message(), message);
        }
        const QString lines = log.Lines().join('\n');
        QVERIFY2(!lines.contains(QStringLiteral("SCRAM-SHA-256$")) && !lines.contains(kNewPassword),
                 qPrintable(lines));
        QVERIFY(!LoggedSinceStart().contains(QStringLiteral("SCRAM-SHA-256$")));
    }
};

QTEST_GUILESS_MAIN(TestDbAddUser)
#include "tst_db_adduser.moc"
