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
// Only ";" separates pairs (blanks belong to the values). Reading takes a
// value in quotes (" or ', the quote doubled inside) when the quote follows
// the "=" at once, and a whole pair in quotes when the quote opens the pair.
// Writing puts a value inside quotes, inner quotes doubled, when it holds
// ";", "=" or the quote character or starts with a quote, and a whole pair
// when its key holds ";" or starts with a quote: every string reads back as
// the same pairs, so no value can add or hide a key.
//
// Key lookups ignore letter case and the blanks around a key. A key may
// occur more than once: reading takes its last occurrence (as the server's
// client does), setting replaces the first and removes the others, and
// setting an empty value removes every occurrence.

#include <QList>
#include <QString>
#include <QStringList>

class IParameters;

// One key=value pair of a connection string as it stands in the text.
struct TConnStringPair
{
    QString Key;           // as written, blanks included
    QString Value;         // without its quotes, blanks included
    bool HasValue = false; // the pair holds a "="
    // The pair's text is [Start, End) of the string, without the ";". Its
    // value's text starts at ValueStart, right after the "="; -1 when the
    // whole pair stands in quotes or has no "=".
    qsizetype Start = 0;
    qsizetype End = 0;
    qsizetype ValueStart = -1;
};

// The pairs of a ";"-separated connection string, in order; blank pairs are
// left out.
QList<TConnStringPair> SplitConnString(const QString& AText);
// A key that names a password: "Pwd", or any key holding "Password"
// ("Password", "Jet OLEDB:Database Password"), in any letter case.
bool IsPasswordKey(const QString& AKey);
// AText with the value of every password pair replaced by AMask (a pair
// quoted whole becomes Key=AMask); the rest of the text stays as written.
QString MaskConnStringPasswords(const QString& AText, const QString& AMask);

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
    // Value with the value of every password key masked: the form for logs.
    QString SafeValue() const;

    QString Values(const QString& AKey) const;
    void SetValues(const QString& AKey, const QString& AValue);
    int Count() const { return int(FItems.size()); }
    // The pairs as "Key=Value" ("Key" alone for a pair without "="), values
    // without their quotes.
    QStringList Lines() const;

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
    struct TItem
    {
        QString Key;
        QString Value;
        bool HasValue = true;
    };

    void SetText(const QString& AText);

    QList<TItem> FItems;
    QChar FQuoteChar = QLatin1Char('"');
};

// This computer's name.
QString ComputerName();
