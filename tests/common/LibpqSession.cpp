#include "common/LibpqSession.h"

#include "common/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <vector>

TPgConn PgConnectAs(const QString& AUser, const QString& APassword)
{
    const TTestDatabaseParams p = TestDatabaseParams();
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const QByteArray host = p.Host.toUtf8(), port = QByteArray::number(p.Port), db = p.Database.toUtf8(),
                     user = AUser.toUtf8(), password = APassword.toUtf8();
    const char* values[] = {host.constData(), port.constData(),     db.constData(),
                            user.constData(), password.constData(), nullptr};
    return TPgConn(PQconnectdbParams(keys, values, 0), &PQfinish);
}

TPgConn PgConnectOwner()
{
    return TPgConn(PQconnectdb(TestLibpqConnInfo().constData()), &PQfinish);
}

TPgResult PgExec(PGconn* AConn, const QString& ASql, const QList<QByteArray>& AParams)
{
    std::vector<const char*> values;
    for (const QByteArray& v : AParams)
        values.push_back(v.constData());
    return TPgResult(PQexecParams(AConn, ASql.toUtf8().constData(), int(values.size()), nullptr,
                                  values.data(), nullptr, nullptr, 0),
                     &PQclear);
}

QByteArray PgScramVerifier(PGconn* AConn, const QString& APassword, const QString& ALogin)
{
    char* v = PQencryptPasswordConn(AConn, APassword.toUtf8().constData(), ALogin.toUtf8().constData(),
                                    "scram-sha-256");
    const QByteArray result(v ? v : "");
    PQfreemem(v);
    return result;
}

QString TServerLogTail::Path()
{
    return TestDatabaseParams().Host + QStringLiteral("/server.log");
}

void TServerLogTail::Mark()
{
    FStart = QFileInfo(Path()).size();
}

QString TServerLogTail::Since() const
{
    QFile log(Path());
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    log.seek(FStart);
    return QString::fromUtf8(log.readAll());
}
