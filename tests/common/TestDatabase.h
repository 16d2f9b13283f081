#pragma once
// Connection parameters of the throwaway PostgreSQL cluster that the CTest
// fixture starts for the tst_db_* tests (scripts/pgtest.sh writes them to
// $QUENLAR_PGTEST_DIR/pgtest.env). A test that finds no cluster fails: it
// never skips.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class ILog;
class ISQL;
class TSimpleDatabase;

struct TTestDatabaseParams
{
    QString Host; // the socket folder
    int Port = 5432;
    QString Database;
    QString User; // the OS user, a superuser reached by peer authentication
};

// Raises std::runtime_error when the fixture's file is missing.
TTestDatabaseParams TestDatabaseParams();
// "Provider=SQLOLEDB.1;Data Source=<socket folder>;Initial Catalog=<db>;Integrated Security=SSPI"
QString TestConnectionString();
// A libpq connection string for bare libpq use (peer authentication).
QByteArray TestLibpqConnInfo();
// A text as an SQL string literal, for the names a fixture writes into its
// own set-up statements (values of the code under test are always bound).
QString SqlLiteral(const QString& AText);
// Runs one statement as the fixture's superuser over bare libpq; raises
// std::runtime_error with the server's message when it fails. For setting
// up and restoring server state around a test.
void TestDatabaseExec(const QString& ASql);
// As TestDatabaseExec; the first column of the first row as text (empty for
// no row or NULL).
QString TestDatabaseValue(const QString& ASql);
// A connection of the program logged in to the test database as AUser with
// APassword (a role with a password; SCRAM over the socket).
std::unique_ptr<TSimpleDatabase> TestConnectAs(ILog* ALog, const QString& AUser, const QString& APassword);

// The message with which the server refused the statement (run as a query,
// so that a function returning rows runs too); empty when it ran.
QString StatementRefusal(ISQL* ASql, const QString& AStatement, const QVariantList& AParams);
// The rows of a statement, each the named columns as text joined by "|"
// (all columns when none are named).
QStringList QueryRows(ISQL* ASql, const QString& AStatement, const QVariantList& AParams,
                      const QStringList& AColumns = {});
// The first column of the first row as an integer; raises
// std::runtime_error when the statement gives no row.
int QueryFirstInt(ISQL* ASql, const QString& AStatement, const QVariantList& AParams);

// The demo study loaded twice (every start of ./run.sh loads it again) into
// a new database of that name, then AChecks (SQL statements) run through
// "psql -At" as the fixture's user, who is the demo user; the database is
// dropped afterwards. ExitCode is 0 when every step ran.
struct TDemoCheck
{
    int ExitCode = -1;
    QString Output; // psql's output, trimmed
    QString Errors;
};
TDemoCheck CheckDemoDatabase(const QString& ADatabase, const QString& AChecks);
// The same, but the database stays for the caller, who drops it.
TDemoCheck LoadDemoDatabase(const QString& ADatabase, const QString& AChecks = QString());
