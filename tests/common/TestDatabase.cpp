#include "common/TestDatabase.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>

TTestDatabaseParams TestDatabaseParams()
{
    const QString dir = qEnvironmentVariable("QUENLAR_PGTEST_DIR");
    if (dir.isEmpty())
        throw std::runtime_error("QUENLAR_PGTEST_DIR is not set: run the test through ctest");
    QFile file(dir + QStringLiteral("/pgtest.env"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(
            QStringLiteral("No test cluster: %1 is missing").arg(file.fileName()).toStdString());
    TTestDatabaseParams result;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == QLatin1String("PGHOST"))
            result.Host = value;
        else if (key == QLatin1String("PGPORT"))
            result.Port = value.toInt();
        else if (key == QLatin1String("PGDATABASE"))
            result.Database = value;
        else if (key == QLatin1String("PGUSER"))
            result.User = value;
    }
    return result;
}

QString TestConnectionString()
{
    const TTestDatabaseParams p = TestDatabaseParams();
    QString server = p.Host;
    if (p.Port != 5432)
        server += QStringLiteral(",%1").arg(p.Port);
    return QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Initial Catalog=%2;Integrated Security=SSPI")
        .arg(server, p.Database);
}

QByteArray TestLibpqConnInfo()
{
    const TTestDatabaseParams p = TestDatabaseParams();
    auto quote = [](const QString& s) {
        QString v = s;
        v.replace(QLatin1String("\\"), QLatin1String("\\\\"))
            .replace(QLatin1String("'"), QLatin1String("\\'"));
        return QStringLiteral("'%1'").arg(v);
    };
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(quote(p.Host))
        .arg(p.Port)
        .arg(quote(p.Database), quote(p.User))
        .toUtf8();
}

namespace {
using TResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

TResult Run(const QString& ASql)
{
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(TestLibpqConnInfo().constData()),
                                                      &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("connect: ") + PQerrorMessage(conn.get()));
    TResult res(PQexec(conn.get(), ASql.toUtf8().constData()), &PQclear);
    const ExecStatusType st = PQresultStatus(res.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string("exec: ") + PQresultErrorMessage(res.get()));
    return res;
}
} // namespace

void TestDatabaseExec(const QString& ASql)
{
    Run(ASql);
}

QString TestDatabaseValue(const QString& ASql)
{
    TResult res = Run(ASql);
    if (PQntuples(res.get()) < 1 || PQnfields(res.get()) < 1 || PQgetisnull(res.get(), 0, 0))
        return QString();
    return QString::fromUtf8(PQgetvalue(res.get(), 0, 0));
}

std::unique_ptr<TSimpleDatabase> TestConnectAs(ILog* ALog, const QString& AUser, const QString& APassword)
{
    auto db = std::make_unique<TSimpleDatabase>(ALog);
    const TTestDatabaseParams p = TestDatabaseParams();
    db->SetConnectionString(
        QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Initial Catalog=%2").arg(p.Host, p.Database));
    db->ConnectionParameters().SetLogin(AUser, APassword);
    db->Connect();
    return db;
}

TDemoCheck CheckDemoDatabase(const QString& ADatabase, const QString& AChecks)
{
    const TDemoCheck result = LoadDemoDatabase(ADatabase, AChecks);
    TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(ADatabase));
    return result;
}

TDemoCheck LoadDemoDatabase(const QString& ADatabase, const QString& AChecks)
{
    const TTestDatabaseParams p = TestDatabaseParams();
    const QString script = QStringLiteral(
        "set -e; . scripts/pg-common.sh; "
        "bash scripts/db-apply.sh \"$DB\" >/dev/null; register_os_user \"$DB\"; "
        "for pass in 1 2; do for f in db/demo/*.sql; do "
        "\"$(pg_bindir)/psql\" -X -q -v ON_ERROR_STOP=1 -d \"$DB\" -f \"$f\"; done; done; "
        "printf '%s' \"$CHECKS\" | \"$(pg_bindir)/psql\" -X -q -At -v ON_ERROR_STOP=1 -d \"$DB\"");
    QProcess bash;
    bash.setWorkingDirectory(QStringLiteral(QUENLAR_SOURCE_DIR));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGHOST", p.Host);
    env.insert("PGPORT", QString::number(p.Port));
    env.insert("PGUSER", p.User);
    env.insert("DB", ADatabase);
    env.insert("CHECKS", AChecks);
    bash.setProcessEnvironment(env);
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    TDemoCheck result;
    if (bash.waitForFinished(240000) && bash.exitStatus() == QProcess::NormalExit)
        result.ExitCode = bash.exitCode();
    result.Output = QString::fromUtf8(bash.readAllStandardOutput()).trimmed();
    result.Errors = QString::fromUtf8(bash.readAllStandardError());
    return result;
}

QString SqlLiteral(const QString& AText)
{
    QString quoted = AText;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString StatementRefusal(ISQL* ASql, const QString& AStatement, const QVariantList& AParams)
{
    try {
        TDataSet* ds = ASql->FastQuery(AStatement, AParams);
        TCloseOnExit closer(ds);
        return QString();
    } catch (const std::exception& e) {
        return ExceptionMessage(e);
    }
}

QStringList QueryRows(ISQL* ASql, const QString& AStatement, const QVariantList& AParams,
                      const QStringList& AColumns)
{
    TDataSet* ds = ASql->FastQuery(AStatement, AParams);
    TCloseOnExit closer(ds);
    const QStringList columns = AColumns.isEmpty() ? ds->FieldNames() : AColumns;
    QStringList rows;
    for (; !ds->Eof(); ds->Next()) {
        QStringList fields;
        for (const QString& c : columns)
            fields << ds->FieldByName(c).AsString();
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

int QueryFirstInt(ISQL* ASql, const QString& AStatement, const QVariantList& AParams)
{
    TDataSet* ds = ASql->FastQuery(AStatement, AParams);
    TCloseOnExit closer(ds);
    if (ds->Eof())
        throw std::runtime_error(qPrintable(AStatement + QStringLiteral(" gave no row")));
    return ds->Fields(0).AsInteger();
}
