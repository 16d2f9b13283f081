// New passwords against the test cluster, dbo.ChangePassword (a user's own)
// and dbo.AddUser (an access administrator's new login), from sessions whose
// every kind of server logging is on (lock waits after 20 ms, statements,
// durations, auto_explain of nested statements): while another session
// holds the role, the wait is logged but never the verifier, whether the
// call then succeeds or fails; and only a verifier of the exact form the
// server keeps is taken, so that nothing else becomes a password.

#include "common/LibpqSession.h"
#include "common/TestDatabase.h"

#include <QFile>
#include <QThread>
#include <QtTest>
#include <vector>

namespace {
const QString kUser = QStringLiteral("qt_pwlog_user");
const QString kAdmin = QStringLiteral("qt_pwlog_admin");
const QString kNewLogin = QStringLiteral("qt_pwlog_new");
const QString kPassword = QStringLiteral("Passord-Logg.11");
const QString kNewPassword = QStringLiteral("Hemmelig-Logg.73");

QString Mapped(const QString& ALogical)
{
    return TestDatabaseParams().Database + QLatin1Char('_') + ALogical;
}

bool CanLogIn(const QString& AUser, const QString& APassword)
{
    return PQstatus(PgConnectAs(AUser, APassword).get()) == CONNECTION_OK;
}

// The verifier the client makes of kNewPassword for a login.
QByteArray Verifier(PGconn* AConn, const QString& ALogin)
{
    return PgScramVerifier(AConn, kNewPassword, ALogin);
}

QString StoredPassword(const QString& ARole)
{
    return TestDatabaseValue(
        QStringLiteral("SELECT coalesce(rolpassword, '(none)') FROM pg_authid WHERE rolname = '%1'")
            .arg(ARole));
}

// The call of a row: ChangePassword by kUser, or AddUser of kNewLogin by kAdmin.
struct TCall
{
    QString Caller, Sql, Target;
};
TCall CallOf(const QString& AFunction)
{
    if (AFunction == QStringLiteral("ChangePassword"))
        return {kUser, QStringLiteral("SELECT dbo.ChangePassword('', $1)"), kUser};
    return {kAdmin, QStringLiteral("SELECT dbo.AddUser('%1', $1)").arg(kNewLogin), kNewLogin};
}
} // namespace

class TestDbPasswordLog : public QObject
{
    Q_OBJECT

    TServerLogTail FLog;

    QString LoggedSinceStart() { return FLog.Since(); }

    static void DropTestRoles()
    {
        for (const QString& name : {kUser, kAdmin, kNewLogin})
            TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(name));
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.UserList WHERE UserName IN ('%1', '%2', '%3')")
                             .arg(kUser, kAdmin, kNewLogin));
    }

    // Puts everything back for the next row: kUser's first password, no kNewLogin.
    static void Restore()
    {
        TestDatabaseExec(QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(kUser, kPassword));
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kNewLogin));
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.UserList WHERE UserName = '%1'").arg(kNewLogin));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(TServerLogTail::Path()), qPrintable(TServerLogTail::Path()));
        DropTestRoles();
        for (const QString& login : {kUser, kAdmin}) {
            TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                                 .arg(login, kPassword, Mapped("public")));
            TestDatabaseExec(QStringLiteral("INSERT INTO dbo.UserList (UserName) VALUES ('%1')").arg(login));
            for (const QString& setting :
                 {QStringLiteral("log_lock_waits = on"), QStringLiteral("deadlock_timeout = '20ms'"),
                  QStringLiteral("log_statement = 'all'"), QStringLiteral("log_min_duration_statement = 0"),
                  QStringLiteral("log_min_error_statement = 'info'"),
                  QStringLiteral("session_preload_libraries = 'auto_explain'"),
                  QStringLiteral("auto_explain.log_min_duration = 0"),
                  QStringLiteral("auto_explain.log_nested_statements = on")})
                TestDatabaseExec(QStringLiteral("ALTER ROLE %1 SET %2").arg(login, setting));
        }
        TestDatabaseExec(QStringLiteral("GRANT %1 TO %2").arg(Mapped("db_accessadmin"), kAdmin));
    }
    void cleanupTestCase() { DropTestRoles(); }
    void init()
    {
        Restore();
        FLog.Mark();
    }

    void noVerifierInTheLogWhileTheRoleIsHeld_data()
    {
        QTest::addColumn<QString>("function");
        // What another session does, and holds, before the call; %1 the role.
        QTest::addColumn<QString>("hold");
        // The caller's lock_timeout ("" for none) and the SQLSTATE of its
        // failure ("" when the call succeeds after the other session ends).
        QTest::addColumn<QString>("lockTimeout");
        QTest::addColumn<QString>("sqlState");
        const QString altered = QStringLiteral("ALTER ROLE %1 VALID UNTIL 'infinity'");
        const QString beingMade = QStringLiteral("CREATE ROLE %1");
        QTest::newRow("own password, role altered elsewhere")
            << "ChangePassword" << altered << QString() << QString();
        QTest::newRow("own password, lock timeout") << "ChangePassword" << altered << "200ms"
                                                    << "55P03";
        QTest::newRow("new login, same name being made elsewhere")
            << "AddUser" << beingMade << QString() << QString();
        QTest::newRow("new login, role table locked")
            << "AddUser"
            << "LOCK TABLE pg_catalog.pg_authid IN EXCLUSIVE MODE" << QString() << QString();
        QTest::newRow("new login, lock timeout") << "AddUser" << beingMade << "200ms"
                                                 << "55P03";
    }
    void noVerifierInTheLogWhileTheRoleIsHeld()
    {
        QFETCH(QString, function);
        QFETCH(QString, hold);
        QFETCH(QString, lockTimeout);
        QFETCH(QString, sqlState);
        const TCall call = CallOf(function);
        TPgConn caller = PgConnectAs(call.Caller, kPassword);
        QVERIFY2(PQstatus(caller.get()) == CONNECTION_OK, PQerrorMessage(caller.get()));
        const QByteArray verifier = Verifier(caller.get(), call.Target);
        QVERIFY(verifier.startsWith("SCRAM-SHA-256$"));
        if (!lockTimeout.isEmpty())
            PgExec(caller.get(), QStringLiteral("SET lock_timeout = '%1'").arg(lockTimeout));

        TPgConn holder = PgConnectOwner();
        QCOMPARE(PQresultStatus(PgExec(holder.get(), QStringLiteral("BEGIN")).get()), PGRES_COMMAND_OK);
        TPgResult held = PgExec(holder.get(), hold.arg(call.Target));
        QVERIFY2(PQresultStatus(held.get()) == PGRES_COMMAND_OK, PQresultErrorMessage(held.get()));

        QVERIFY(PQsendQueryParams(caller.get(), call.Sql.toUtf8().constData(), 1, nullptr,
                                  std::vector<const char*>{verifier.constData()}.data(), nullptr, nullptr,
                                  0));
        // Long past deadlock_timeout (and past lock_timeout): the wait is logged.
        QThread::msleep(700);
        PgExec(holder.get(), QStringLiteral("ROLLBACK"));
        TPgResult res(PQgetResult(caller.get()), &PQclear);
        while (PGresult* more = PQgetResult(caller.get()))
            PQclear(more);

        const QString state = QString::fromUtf8(PQresultErrorField(res.get(), PG_DIAG_SQLSTATE));
        QCOMPARE(state, sqlState);
        if (sqlState.isEmpty()) {
            QVERIFY(CanLogIn(call.Target, kNewPassword));
            QCOMPARE(StoredPassword(call.Target), QString::fromUtf8(verifier));
        } else {
            char* verbose = PQresultVerboseErrorMessage(res.get(), PQERRORS_VERBOSE, PQSHOW_CONTEXT_ALWAYS);
            const QString sent = QString::fromUtf8(verbose);
            PQfreemem(verbose);
            QVERIFY2(!sent.contains(QStringLiteral("SCRAM-SHA-256$")), qPrintable(sent));
            QVERIFY(!CanLogIn(call.Target, kNewPassword));
        }

        const QString logged = LoggedSinceStart();
        QVERIFY2(logged.contains(QStringLiteral("still waiting")), qPrintable(logged));
        QVERIFY2(logged.contains(QStringLiteral("dbo.") + function), qPrintable(logged));
        QVERIFY2(!logged.contains(QStringLiteral("SCRAM-SHA-256$")), qPrintable(logged));
        QVERIFY2(!logged.contains(QString::fromUtf8(verifier.mid(verifier.indexOf(':')))),
                 qPrintable(logged));
        QVERIFY2(!logged.contains(kNewPassword), qPrintable(logged));
    }

    // Texts that are no verifier of the server's form are refused before
    // anything is stored: the server would take them as a password in the
    // clear. The client's own verifier is stored exactly as given.
    void onlyARealVerifierIsTaken_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("form");
        for (const QString& function : {QStringLiteral("ChangePassword"), QStringLiteral("AddUser")}) {
            for (const char* form : {"one-byte keys", "no iterations", "leading zero", "31-byte key",
                                     "33-byte key", "non-canonical key", "empty salt", "bad salt",
                                     "text after the keys", "other method", "md5 hash", "in the clear"})
                QTest::addRow("%s, %s", qPrintable(function), form) << function << QString::fromLatin1(form);
            QTest::addRow("%s, the client's verifier", qPrintable(function)) << function << QString();
        }
    }
    void onlyARealVerifierIsTaken()
    {
        QFETCH(QString, function);
        QFETCH(QString, form);
        const TCall call = CallOf(function);
        TPgConn caller = PgConnectAs(call.Caller, kPassword);
        QVERIFY2(PQstatus(caller.get()) == CONNECTION_OK, PQerrorMessage(caller.get()));
        const QByteArray good = Verifier(caller.get(), call.Target);
        // SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>
        const QList<QByteArray> parts = good.split('$');
        QCOMPARE(parts.size(), 3);
        const QByteArray salt = parts[1].split(':')[1];
        const QByteArray keys = parts[2];
        const QByteArray serverKey = keys.split(':')[1];
        const QByteArray bytes31 = QByteArray(31, 'k').toBase64(), bytes33 = QByteArray(33, 'k').toBase64();
        QByteArray nonCanonical = serverKey; // 32 bytes: "...X=" whose last digit holds two zero bits
        nonCanonical[42] = nonCanonical[42] == 'B' ? 'C' : 'B';
        const QMap<QString, QByteArray> forms{
            {QStringLiteral("one-byte keys"), "SCRAM-SHA-256$4096:YQ==$YQ==:YQ=="},
            {QStringLiteral("no iterations"), "SCRAM-SHA-256$0:" + salt + "$" + keys},
            {QStringLiteral("leading zero"), "SCRAM-SHA-256$04096:" + salt + "$" + keys},
            {QStringLiteral("31-byte key"), "SCRAM-SHA-256$4096:" + salt + "$" + bytes31 + ":" + serverKey},
            {QStringLiteral("33-byte key"), "SCRAM-SHA-256$4096:" + salt + "$" + bytes33 + ":" + serverKey},
            {QStringLiteral("non-canonical key"),
             "SCRAM-SHA-256$4096:" + salt + "$" + keys.split(':')[0] + ":" + nonCanonical},
            {QStringLiteral("empty salt"), "SCRAM-SHA-256$4096:$" + keys},
            {QStringLiteral("bad salt"), "SCRAM-SHA-256$4096:Y$" + keys},
            {QStringLiteral("text after the keys"), good + "x"},
            {QStringLiteral("other method"), "SCRAM-SHA-1$4096:" + salt + "$" + keys},
            {QStringLiteral("md5 hash"), "md5" + QByteArray(32, 'a')},
            {QStringLiteral("in the clear"), kNewPassword.toUtf8()},
        };
        const QByteArray given = form.isEmpty() ? good : forms.value(form);
        QVERIFY(!given.isEmpty());
        const QString before = StoredPassword(call.Target);

        TPgResult res = PgExec(caller.get(), call.Sql, {given});
        if (form.isEmpty()) {
            QVERIFY2(PQresultStatus(res.get()) == PGRES_TUPLES_OK, PQresultErrorMessage(res.get()));
            QCOMPARE(StoredPassword(call.Target), QString::fromUtf8(good));
            QVERIFY(CanLogIn(call.Target, kNewPassword));
            return;
        }
        QCOMPARE(PQresultStatus(res.get()), PGRES_FATAL_ERROR);
        QCOMPARE(QString::fromUtf8(PQresultErrorField(res.get(), PG_DIAG_SQLSTATE)), QStringLiteral("28P01"));
        QCOMPARE(StoredPassword(call.Target), before);
        QVERIFY(CanLogIn(kUser, kPassword));
        QCOMPARE(TestDatabaseValue(
                     QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(kNewLogin)),
                 QStringLiteral("0"));
        QVERIFY(!LoggedSinceStart().contains(QString::fromUtf8(given.right(20))));
    }
};

QTEST_GUILESS_MAIN(TestDbPasswordLog)
#include "tst_db_password_log.moc"
