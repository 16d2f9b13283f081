#pragma once
// One login's own connection to the test database, straight through libpq,
// for tests that check what the server lets a role do. Results come back as
// text so that a table of cases can compare them.

#include <QString>

#include <memory>

struct pg_conn;

class TTestLogin
{
public:
    // Fails the test run when the login cannot connect.
    TTestLogin(const QString& AUser, const QString& APassword);
    ~TTestLogin();

    // First column of the first row, "<null>" for NULL, "<no row>", "<ok>"
    // for a command, or "<error> SQLSTATE message" on failure.
    QString Scalar(const QString& ASql);
    // Every row's columns joined by "|", rows joined by ";", or "<error>
    // SQLSTATE message" on failure.
    QString Rows(const QString& ASql);

private:
    std::unique_ptr<pg_conn, void (*)(pg_conn*)> FConn;
};
