#pragma once
// A stand-in database of an outside record system ("yarv" or "winmed3",
// db/standins/) made afresh in the test cluster for one test, with a login
// role that reads it (a member of standin_reader, password over SCRAM);
// both are dropped again by the destructor. Rows are added by the test
// (Exec) or, with ADemo, are the demo's.

#include <QString>

class TStandinDatabase
{
public:
    TStandinDatabase(const QString& AKind, const QString& ADatabase, const QString& AUser,
                     const QString& APassword, bool ADemo = false);
    ~TStandinDatabase();
    TStandinDatabase(const TStandinDatabase&) = delete;
    TStandinDatabase& operator=(const TStandinDatabase&) = delete;

    // Runs statements in the stand-in as the cluster's superuser; raises
    // std::runtime_error with the server's message.
    void Exec(const QString& ASql) const;
    // The first column of the first row as text (empty for none or NULL).
    QString Value(const QString& ASql) const;

    // "host:port:database" of the stand-in (the host is the socket folder).
    QString Server() const;
    const QString& Database() const { return FDatabase; }
    const QString& User() const { return FUser; }
    const QString& Password() const { return FPassword; }

private:
    QString FDatabase;
    QString FUser;
    QString FPassword;
};
