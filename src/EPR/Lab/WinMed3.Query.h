#pragma once
// TWinmed3Query: the connection to the GP record system's database and its
// one read-only query.
//
// Install settings, section "Winmed3": "ConnectionString" (the connection
// string; empty: not usable), "Enabled" (read at every use), "Username" and
// "Password" (scrambled). "{uid}" and "{pwd}" in the connection string's
// values stand for the account: each is replaced inside the value that
// holds it, and the string is written again, so that an account holding
// ";" or a quote stays one value and cannot add a key.

#include <QString>
#include <QVariantList>
#include <memory>

class IContextParameters;
class ILog;
class TDataSet;
class TSimpleDatabase;

class TWinmed3Query
{
public:
    TWinmed3Query(IContextParameters* ASettings, ILog* ALog);
    ~TWinmed3Query();
    TWinmed3Query(const TWinmed3Query&) = delete;
    TWinmed3Query& operator=(const TWinmed3Query&) = delete;

    // The open result of ASQL with AParams bound by position (the caller
    // closes it). Raises EAbort "The class %s is not usable or disabled.
    // Check settings" when it cannot be used.
    TDataSet* FastQuery(const QString& ASQL, const QVariantList& AParams);
    // Usable and Enabled.
    bool CanUse() const;
    bool Enabled() const;
    bool Usable() const { return fUsable; }
    QString UserName() const;
    QString Password() const;
    // The connection string with the account in place, its password masked.
    QString SafeConnectionString() const;

    // AConnString's values with the first "{uid}" replaced by AUserName and
    // the first "{pwd}" by APassword, written again as a connection string.
    static QString PutAccount(const QString& AConnString, const QString& AUserName, const QString& APassword);

private:
    QString ReadAccount(const QString& AKey) const;

    std::unique_ptr<TSimpleDatabase> fWinmedQuery;
    ILog* fLog;                     // not owned
    IContextParameters* fSettings;  // not owned
    bool fUsable = false;
};
