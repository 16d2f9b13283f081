#include "common/TestLogin.h"

#include "common/TestDatabase.h"

#include <QStringList>

#include <libpq-fe.h>

namespace {
using TResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

// "<error> SQLSTATE message" for a failed statement; empty when it ran.
QString Failure(const PGresult* ARes)
{
    const ExecStatusType st = PQresultStatus(ARes);
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK)
        return QString();
    return QStringLiteral("<error> %1 %2")
        .arg(QString::fromUtf8(PQresultErrorField(ARes, PG_DIAG_SQLSTATE)),
             QString::fromUtf8(PQresultErrorField(ARes, PG_DIAG_MESSAGE_PRIMARY)));
}
} // namespace

TTestLogin::TTestLogin(const QString& AUser, const QString& APassword) : FConn(nullptr, &PQfinish)
{
    const TTestDatabaseParams p = TestDatabaseParams();
    const QByteArray info = QStringLiteral("host='%1' port=%2 dbname='%3' user='%4' password='%5'")
                                .arg(p.Host)
                                .arg(p.Port)
                                .arg(p.Database, AUser, APassword)
                                .toUtf8();
    FConn.reset(PQconnectdb(info.constData()));
    if (PQstatus(FConn.get()) != CONNECTION_OK)
        qFatal("connect as %s: %s", qPrintable(AUser), PQerrorMessage(FConn.get()));
}

TTestLogin::~TTestLogin() = default;

QString TTestLogin::Scalar(const QString& ASql)
{
    TResult res(PQexec(FConn.get(), ASql.toUtf8().constData()), &PQclear);
    const QString failure = Failure(res.get());
    if (!failure.isEmpty())
        return failure;
    if (PQresultStatus(res.get()) == PGRES_COMMAND_OK)
        return QStringLiteral("<ok>");
    if (PQntuples(res.get()) == 0)
        return QStringLiteral("<no row>");
    if (PQgetisnull(res.get(), 0, 0))
        return QStringLiteral("<null>");
    return QString::fromUtf8(PQgetvalue(res.get(), 0, 0));
}

QString TTestLogin::Rows(const QString& ASql)
{
    TResult res(PQexec(FConn.get(), ASql.toUtf8().constData()), &PQclear);
    const QString failure = Failure(res.get());
    if (!failure.isEmpty())
        return failure;
    QStringList rows;
    for (int r = 0; r < PQntuples(res.get()); ++r) {
        QStringList cols;
        for (int c = 0; c < PQnfields(res.get()); ++c)
            cols.append(QString::fromUtf8(PQgetvalue(res.get(), r, c)));
        rows.append(cols.join(QLatin1Char('|')));
    }
    return rows.join(QLatin1Char(';'));
}
