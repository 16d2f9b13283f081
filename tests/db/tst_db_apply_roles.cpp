// scripts/db-apply.sh on a new database whose group role name is already
// taken: a plain NOLOGIN role is adopted (as when a database is made again),
// while a role that can log in or holds a server right fails the script that
// would map it, and nothing of that script stays.

#include "common/TestDatabase.h"

#include <QProcess>
#include <QtTest>
#include <libpq-fe.h>
#include <memory>

namespace {
const QString kDatabase = QStringLiteral("qt_applyroles");

// First column of the first row, as the fixture's superuser, in the database.
QString Scalar(const QString& ADatabase, const QString& ASql)
{
    const TTestDatabaseParams p = TestDatabaseParams();
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const QByteArray host = p.Host.toUtf8(), port = QByteArray::number(p.Port), db = ADatabase.toUtf8(),
                     user = p.User.toUtf8();
    const char* values[] = {host.constData(), port.constData(), db.constData(), user.constData(), nullptr};
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0), &PQfinish);
    std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn.get(), ASql.toUtf8().constData()),
                                                      &PQclear);
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK)
        return QStringLiteral("<error> ") + QString::fromUtf8(PQerrorMessage(conn.get()));
    return PQntuples(res.get()) ? QString::fromUtf8(PQgetvalue(res.get(), 0, 0)) : QStringLiteral("<no row>");
}

void DropDatabaseAndRoles()
{
    TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kDatabase));
    const QString roles = Scalar(TestDatabaseParams().Database,
                                 QStringLiteral("SELECT coalesce(string_agg(quote_ident(rolname), ', '), '') "
                                                "FROM pg_roles WHERE rolname LIKE '%1\\_%'")
                                     .arg(kDatabase));
    if (!roles.isEmpty())
        TestDatabaseExec(QStringLiteral("DROP ROLE %1").arg(roles));
}
} // namespace

class TestDbApplyRoles : public QObject
{
    Q_OBJECT

    QString FOutput;

    int Apply()
    {
        const TTestDatabaseParams p = TestDatabaseParams();
        QProcess apply;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGHOST"), p.Host);
        env.insert(QStringLiteral("PGPORT"), QString::number(p.Port));
        env.insert(QStringLiteral("PGUSER"), p.User);
        env.remove(QStringLiteral("PGDATABASE"));
        apply.setProcessEnvironment(env);
        apply.setProcessChannelMode(QProcess::MergedChannels);
        apply.start(QStringLiteral("bash"),
                    {QStringLiteral(QUENLAR_SOURCE_DIR "/scripts/db-apply.sh"), kDatabase});
        apply.waitForFinished(300000);
        FOutput = QString::fromUtf8(apply.readAll());
        return apply.exitStatus() == QProcess::NormalExit ? apply.exitCode() : -1;
    }

private Q_SLOTS:
    void init() { DropDatabaseAndRoles(); }
    void cleanupTestCase() { DropDatabaseAndRoles(); }

    void existingGroupRoleName_data()
    {
        QTest::addColumn<QString>("logical");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("adopted");
        QTest::newRow("login") << "public"
                               << "LOGIN" << false;
        QTest::newRow("login with a password") << "db_accessadmin"
                                               << "LOGIN PASSWORD 'Ukjent-Passord.9'" << false;
        QTest::newRow("superuser without login") << "db_owner"
                                                 << "NOLOGIN SUPERUSER" << false;
        QTest::newRow("creates roles") << "db_securityadmin"
                                       << "NOLOGIN CREATEROLE" << false;
        QTest::newRow("creates databases") << "superuser"
                                           << "NOLOGIN CREATEDB" << false;
        QTest::newRow("bypasses row security") << "db_ddladmin"
                                               << "NOLOGIN BYPASSRLS" << false;
        QTest::newRow("plain group role") << "db_ddladmin"
                                          << "NOLOGIN" << true;
    }
    void existingGroupRoleName()
    {
        QFETCH(QString, logical);
        QFETCH(QString, attributes);
        QFETCH(bool, adopted);
        const QString role = kDatabase + QLatin1Char('_') + logical;
        TestDatabaseExec(QStringLiteral("CREATE ROLE %1 %2").arg(role, attributes));

        const int exitCode = Apply();
        const QString main = TestDatabaseParams().Database;
        if (adopted) {
            QVERIFY2(exitCode == 0, qPrintable(FOutput));
            QCOMPARE(
                Scalar(kDatabase,
                       QStringLiteral("SELECT PgRole FROM dbo.RoleMap WHERE RoleName = '%1'").arg(logical)),
                role);
            return;
        }
        QVERIFY2(exitCode != 0, qPrintable(FOutput));
        QVERIFY2(FOutput.contains(role), qPrintable(FOutput));
        // The script that maps the roles left nothing: no map, no roles of
        // its own, no rights for the refused role.
        QCOMPARE(Scalar(kDatabase, QStringLiteral("SELECT to_regclass('dbo.rolemap') IS NULL")),
                 QStringLiteral("t"));
        QCOMPARE(Scalar(main, QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname LIKE '%1\\_%'")
                                  .arg(kDatabase)),
                 QStringLiteral("1"));
        QCOMPARE(Scalar(main, QStringLiteral("SELECT count(*) FROM pg_auth_members a JOIN pg_roles r "
                                             "ON r.oid IN (a.roleid, a.member) WHERE r.rolname = '%1'")
                                  .arg(role)),
                 QStringLiteral("0"));
        QCOMPARE(Scalar(kDatabase, QStringLiteral("SELECT position('%1=' IN coalesce(datacl::text, '')) > 0 "
                                                  "FROM pg_database WHERE datname = current_database()")
                                       .arg(role)),
                 QStringLiteral("f"));
    }
};

QTEST_GUILESS_MAIN(TestDbApplyRoles)
#include "tst_db_apply_roles.moc"
