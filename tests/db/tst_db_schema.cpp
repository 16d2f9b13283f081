// The database as db/ creates it: schemas, search path, the SQL Server
// facilities of schema compat and the schema version, checked over bare
// libpq so that a fault in a script shows here and not as a client fault.

#include "common/TestDatabase.h"

#include <QtTest>
#include <libpq-fe.h>
#include <memory>

namespace {
using TConn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using TResult = std::unique_ptr<PGresult, decltype(&PQclear)>;
} // namespace

class TestDbSchema : public QObject
{
    Q_OBJECT

    TConn FConn{nullptr, &PQfinish};

    // First column of the first row, "<null>" for NULL, "<error> message" on failure.
    QString Scalar(const QString& ASql)
    {
        TResult res(
            PQexecParams(FConn.get(), ASql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0),
            &PQclear);
        if (PQresultStatus(res.get()) != PGRES_TUPLES_OK)
            return QStringLiteral("<error> ") +
                   QString::fromUtf8(PQresultErrorField(res.get(), PG_DIAG_SQLSTATE));
        if (PQntuples(res.get()) == 0)
            return QStringLiteral("<no row>");
        if (PQgetisnull(res.get(), 0, 0))
            return QStringLiteral("<null>");
        return QString::fromUtf8(PQgetvalue(res.get(), 0, 0));
    }

private Q_SLOTS:
    void initTestCase()
    {
        FConn.reset(PQconnectdb(TestLibpqConnInfo().constData()));
        QVERIFY2(PQstatus(FConn.get()) == CONNECTION_OK, PQerrorMessage(FConn.get()));
        TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS dbo.SchemaProbe"));
        TestDatabaseExec(QStringLiteral("CREATE TABLE dbo.SchemaProbe (Id int PRIMARY KEY)"));
    }
    void cleanupTestCase() { TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS dbo.SchemaProbe")); }

    void statements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("search path") << "SELECT current_setting('search_path')"
                                     << "compat, dbo, crf, comm, fest, report, public";
        QTest::newRow("schema version") << "SELECT \"DatabaseVersion\" >= 510 FROM dbo.GetDatabaseInfo()"
                                        << "t";
        QTest::newRow("info columns")
            << "SELECT \"ServerType\" || '/' || \"EventScale\" || '/' || (\"DatabaseName\" = "
               "current_database()) FROM dbo.GetDatabaseInfo()"
            << "1/1/true";
        QTest::newRow("every script recorded") << "SELECT count(*) >= 4 FROM dbo.SchemaScript"
                                               << "t";
        QTest::newRow("mixed case procedure name")
            << "SELECT \"DatabaseVersion\" >= 510 FROM DBO.GetDatabaseInfo()"
            << "t";
        QTest::newRow("db_name") << "SELECT DB_NAME() = current_database()"
                                 << "t";
        QTest::newRow("isnull null") << "SELECT ISNULL(NULL,4)"
                                     << "4";
        QTest::newRow("isnull value") << "SELECT ISNULL(7,4)"
                                      << "7";
        QTest::newRow("isnull user list")
            << "SELECT ISNULL(ProbListId,4) FROM dbo.UserList WHERE UserId = USER_ID()"
            << "4";
        QTest::newRow("user_id of session") << "SELECT USER_ID() >= 5"
                                            << "t";
        QTest::newRow("user_id by name any case") << "SELECT USER_ID(upper(session_user)) = USER_ID()"
                                                  << "t";
        QTest::newRow("user_id unknown") << "SELECT USER_ID('nobody_here')"
                                         << "<null>";
        QTest::newRow("object_id table") << "SELECT OBJECT_ID('dbo.SchemaProbe','U') > 0"
                                         << "t";
        QTest::newRow("object_id table is bigint") << "SELECT pg_typeof(OBJECT_ID('dbo.SchemaProbe','U'))"
                                                   << "bigint";
        QTest::newRow("object_id table without schema") << "SELECT OBJECT_ID('SchemaProbe') > 0"
                                                        << "t";
        QTest::newRow("object_id table asked as view") << "SELECT OBJECT_ID('dbo.SchemaProbe','V')"
                                                       << "<null>";
        QTest::newRow("object_id procedure") << "SELECT OBJECT_ID('dbo.GetDatabaseInfo','P') > 0"
                                             << "t";
        QTest::newRow("object_id scalar function") << "SELECT OBJECT_ID('compat.getdate','FN') > 0"
                                                   << "t";
        QTest::newRow("object_id missing") << "SELECT OBJECT_ID('dbo.NoSuchThing','P')"
                                           << "<null>";
        QTest::newRow("object_id bad name syntax") << "SELECT OBJECT_ID('a.b.c.d.e','U')"
                                                   << "<null>";
        QTest::newRow("object_id foreign key") << "SELECT OBJECT_ID('userlist_person_fk','F') > 0"
                                               << "t";
        QTest::newRow("servername") << "SELECT compat.servername() <> ''"
                                    << "t";
        QTest::newRow("product version") << "SELECT SERVERPROPERTY('ProductVersion') ~ '^[0-9]+\\.'"
                                         << "t";
        QTest::newRow("collation") << "SELECT SERVERPROPERTY('Collation') <> ''"
                                   << "t";
        QTest::newRow("unknown property") << "SELECT SERVERPROPERTY('Nonsense')"
                                          << "<null>";
        QTest::newRow("host name unset") << "SELECT HOST_NAME()"
                                         << "<null>";
        QTest::newRow("getdate") << "SELECT abs(extract(epoch FROM getdate() - localtimestamp)) < 5"
                                 << "t";
        QTest::newRow("datediff years are calendar boundaries")
            << "SELECT DATEDIFF('YYYY', timestamp '2000-12-31', timestamp '2001-01-01')"
            << "1";
        QTest::newRow("datediff months")
            << "SELECT DATEDIFF('month', timestamp '2000-01-31', timestamp '2000-03-01')"
            << "2";
        QTest::newRow("datediff days") << "SELECT DATEDIFF('dd', timestamp '2000-02-28 23:00', timestamp "
                                          "'2000-03-01 01:00')"
                                       << "2";
        QTest::newRow("datediff weeks start on sunday")
            << "SELECT DATEDIFF('wk', timestamp '2024-06-08', timestamp '2024-06-09')"
            << "1";
        QTest::newRow("datediff hours") << "SELECT DATEDIFF('hh', timestamp '2000-01-01 10:59', timestamp "
                                           "'2000-01-01 11:00')"
                                        << "1";
        QTest::newRow("datediff unknown part") << "SELECT DATEDIFF('fortnight', getdate(), getdate())"
                                               << "<error> 22023";
        QTest::newRow("citext equality ignores case")
            << "SELECT CAST('Ærlig Øyvind Åse' AS citext) = 'ærlig øyvind åse'"
            << "t";
        QTest::newRow("schema orm of the stored objects usable by the users")
            << "SELECT has_schema_privilege(dbo.MappedRole('public'), 'orm', 'USAGE')"
            << "t";
        QTest::newRow("study name both spellings")
            << "SELECT count(*) FROM dbo.Study WHERE StudyName <> StudName"
            << "0";
    }
    void statements()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(Scalar(sql), expected);
    }

    void roleMapNamesPerDatabase()
    {
        QCOMPARE(Scalar("SELECT count(*) FROM dbo.RoleMap m JOIN pg_roles r ON r.rolname = m.PgRole "
                        "WHERE m.PgRole = current_database() || '_' || m.RoleName"),
                 Scalar("SELECT count(*) FROM dbo.RoleMap"));
        QCOMPARE(Scalar("SELECT dbo.IsDbRoleMember('db_owner')"), QStringLiteral("t"));
    }

    // Every user reads the database information at login, not only the
    // owner of the schema.
    void databaseInfoForAnOrdinaryUser()
    {
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS schema_probe_user"));
        TestDatabaseExec(QStringLiteral("CREATE ROLE schema_probe_user NOLOGIN"));
        TestDatabaseExec(QStringLiteral("DO $$ BEGIN EXECUTE format('GRANT %I TO schema_probe_user', "
                                        "dbo.MappedRole('public')); END $$"));
        QCOMPARE(Scalar("SELECT set_config('role', 'schema_probe_user', false)"),
                 QStringLiteral("schema_probe_user"));
        const QString info = Scalar("SELECT \"DatabaseVersion\" >= 510 AND \"LastScript\" <> '' "
                                    "FROM dbo.GetDatabaseInfo()");
        Scalar("SELECT set_config('role', 'none', false)");
        TestDatabaseExec(QStringLiteral("DROP ROLE schema_probe_user"));
        QCOMPARE(info, QStringLiteral("t"));
    }

    void personNationalIdUniqueWhenSet()
    {
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Person WHERE LstName = 'Schemaprøve'"));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.Person (NationalId, FstName, LstName) VALUES "
                           "('', 'A', 'Schemaprøve'), ('', 'B', 'Schemaprøve'), ('x1', 'C', 'Schemaprøve')"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TestDatabaseExec(QStringLiteral(
                                                         "INSERT INTO dbo.Person (NationalId, LstName) "
                                                         "VALUES ('X1', 'Schemaprøve')")));
        QCOMPARE(Scalar("SELECT FullName FROM dbo.Person WHERE NationalId = 'X1'"),
                 QStringLiteral("C Schemaprøve"));
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Person WHERE LstName = 'Schemaprøve'"));
    }
};

QTEST_GUILESS_MAIN(TestDbSchema)
#include "tst_db_schema.moc"
