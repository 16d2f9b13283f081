#include "common/StandinDatabase.h"

#include "common/TestDatabase.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>

namespace {
using TConn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using TResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

TConn Connect(const QString& ADatabase)
{
    const TTestDatabaseParams p = TestDatabaseParams();
    const QByteArray host = p.Host.toUtf8(), port = QByteArray::number(p.Port), db = ADatabase.toUtf8(),
                     user = p.User.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const char* values[] = {host.constData(), port.constData(), db.constData(), user.constData(), nullptr};
    TConn conn(PQconnectdbParams(keys, values, 0), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("connect: ") + PQerrorMessage(conn.get()));
    return conn;
}

TResult Run(const QString& ADatabase, const QString& ASql)
{
    TConn conn = Connect(ADatabase);
    TResult res(PQexec(conn.get(), ASql.toUtf8().constData()), &PQclear);
    const ExecStatusType st = PQresultStatus(res.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string("exec: ") + PQresultErrorMessage(res.get()));
    return res;
}

void RunScript(const QStringList& AArgs)
{
    const TTestDatabaseParams p = TestDatabaseParams();
    QProcess bash;
    bash.setWorkingDirectory(QStringLiteral(QUENLAR_SOURCE_DIR));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGHOST", p.Host);
    env.insert("PGPORT", QString::number(p.Port));
    env.insert("PGUSER", p.User);
    bash.setProcessEnvironment(env);
    bash.start(QStringLiteral("bash"), QStringList{QStringLiteral("scripts/standin-db.sh")} + AArgs);
    if (!bash.waitForFinished(120000) || bash.exitStatus() != QProcess::NormalExit || bash.exitCode() != 0)
        throw std::runtime_error("standin-db.sh failed: " + bash.readAllStandardError().toStdString());
}
} // namespace

TStandinDatabase::TStandinDatabase(const QString& AKind, const QString& ADatabase, const QString& AUser,
                                   const QString& APassword, bool ADemo)
    : FDatabase(ADatabase), FUser(AUser), FPassword(APassword)
{
    QStringList args{AKind, ADatabase, QStringLiteral("fresh")};
    if (ADemo)
        args << QStringLiteral("demo");
    RunScript(args);
    TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(AUser));
    TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE standin_reader")
                         .arg(AUser, QString(APassword).replace(QLatin1Char('\''), QLatin1String("''"))));
}

TStandinDatabase::~TStandinDatabase()
{
    try {
        TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(FDatabase));
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(FUser));
    } catch (const std::exception&) {
        // The cluster is thrown away with the test run.
    }
}

void TStandinDatabase::Exec(const QString& ASql) const
{
    Run(FDatabase, ASql);
}

QString TStandinDatabase::Value(const QString& ASql) const
{
    TResult res = Run(FDatabase, ASql);
    if (PQntuples(res.get()) < 1 || PQnfields(res.get()) < 1 || PQgetisnull(res.get(), 0, 0))
        return QString();
    return QString::fromUtf8(PQgetvalue(res.get(), 0, 0));
}

QString TStandinDatabase::Server() const
{
    const TTestDatabaseParams p = TestDatabaseParams();
    return QStringLiteral("%1:%2:%3").arg(p.Host).arg(p.Port).arg(FDatabase);
}
