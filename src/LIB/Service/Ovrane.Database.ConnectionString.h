#pragma once
// TMSSQLConnString: the connection string as key=value pairs joined by ";".
//
//   "Data Source"          the server: a host name ("host,port" for another
//                          port) or the folder of the server's local socket
//   "Initial Catalog"      the database
//   "User ID", "Password"  a login with password
//   "Integrated Security"  "SSPI": log in as the operating-system user (peer)
//   "Provider"             kept for the connection files' sake
//   "FILE NAME"            a .UDL data-link file to load instead
//
// Only ";" separates pairs (blanks belong to the values); a value holding
// ";" or the quote character is written inside quotes with inner quotes
// doubled. Setting a key to an empty value removes it. Key lookups ignore
// letter case.

#include <QString>
#include <QStringList>

class IParameters;

enum class TSqlProvider
{
    sqlNativeClient10,
    sqlNativeClient11,
    sqlOleDb
};

class TMSSQLConnString
{
public:
    // Integrated security against ADatabase on AServer.
    TMSSQLConnString(const QString& AServer, const QString& ADatabase);
    TMSSQLConnString();

    // The whole string, pairs joined with ";".
    QString Value() const;
    // Replaces the whole string; a "FILE NAME" value then loads that file.
    void SetValue(const QString& AValue);
    // Value with the password's value hidden: the form for logs.
    QString SafeValue() const;

    QString Values(const QString& AKey) const;
    void SetValues(const QString& AKey, const QString& AValue);
    int Count() const { return int(FItems.size()); }
    QStringList Lines() const { return FItems; }

    void SetProvider(TSqlProvider AValue);
    QString Server() const { return Values(QStringLiteral("Data Source")); }
    void SetServer(const QString& AValue) { SetValues(QStringLiteral("Data Source"), AValue); }
    QString Database() const { return Values(QStringLiteral("Initial Catalog")); }
    void SetDatabase(const QString& AValue) { SetValues(QStringLiteral("Initial Catalog"), AValue); }
    QString Username() const { return Values(QStringLiteral("User ID")); }
    QString Password() const { return Values(QStringLiteral("Password")); }
    bool IntegratedSecurity() const;
    void SetIntegratedSecurity(bool AValue);
    QChar QuoteChar() const { return FQuoteChar; }

    // Both "User ID" and "Password" are non-empty.
    bool HasUsernameAndPassword() const;
    // Reads a data-link file (UTF-16 with byte-order mark, or UTF-8): the
    // quote character becomes the single quote, and when the file has at
    // least three lines the third replaces the whole string. EInOutError
    // when the file cannot be read.
    void LoadFromUdl(const QString& AFileName);
    // "Server" sets "Data Source" (without it: this computer's name),
    // "Database" sets "Initial Catalog", "Username" with "Password" the login.
    void Parse(const IParameters& AParams);
    // Removes "Integrated Security", then sets "User ID" and "Password".
    void SetLogin(const QString& AUserName, const QString& APassword);

private:
    int IndexOfKey(const QString& AKey) const;
    void SetText(const QString& AText);

    QStringList FItems; // "Key=Value"
    QChar FQuoteChar = QLatin1Char('"');
};

// This computer's name.
QString ComputerName();
