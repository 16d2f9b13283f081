#pragma once
// Bare libpq sessions on the test cluster, for tests that watch what the
// server itself does (its log, its errors with every field) without the
// program's database layer in between, and the tail of the cluster's log.

#include <QByteArray>
#include <QList>
#include <QString>
#include <libpq-fe.h>
#include <memory>

using TPgConn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using TPgResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

// A session as AUser with APassword (SCRAM over the socket); check PQstatus.
TPgConn PgConnectAs(const QString& AUser, const QString& APassword);
// A session as the fixture's superuser (peer authentication).
TPgConn PgConnectOwner();
// One statement with its values bound ($1, $2, ...).
TPgResult PgExec(PGconn* AConn, const QString& ASql, const QList<QByteArray>& AParams = {});
// The verifier the client makes of APassword for ALogin (PQencryptPasswordConn).
QByteArray PgScramVerifier(PGconn* AConn, const QString& APassword, const QString& ALogin);

// What the test cluster's server wrote to its log since Mark().
class TServerLogTail
{
public:
    static QString Path();
    void Mark();
    QString Since() const;

private:
    qint64 FStart = 0;
};
