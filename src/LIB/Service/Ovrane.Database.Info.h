#pragma once
// TDatabaseInfo: the first login observer. After every login it puts the
// session into the settings every procedure relies on, reads what the
// database and the server say about themselves, and refuses a database
// whose schema version is too old (which stops the login).

#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QObject>

// A database whose schema is older than the program needs.
OVRANE_DECLARE_EXCEPTION(EDatabaseVersion, Exception)

class IDatabaseInfo
{
public:
    virtual ~IDatabaseInfo() = default;
    virtual QString DbName() const = 0;
    virtual int DbVersion() const = 0;
    // The server name that SERVERPROPERTY reports.
    virtual QString ServerName() const = 0;
};

class TDatabaseInfo : public QObject, public IDatabaseInfo, public ILoginObserver
{
    Q_OBJECT
    Q_PROPERTY(QString Collation READ Collation)
    Q_PROPERTY(QString DbName READ DbName)
    Q_PROPERTY(int DbVersion READ DbVersion)
    Q_PROPERTY(int ProductMajorVersion READ ProductMajorVersion)
    Q_PROPERTY(QString ProductVersion READ ProductVersion)
    Q_PROPERTY(int ProductYear READ ProductYear)
    Q_PROPERTY(QString ServerName READ ServerName)
    Q_PROPERTY(TServerType ServerType READ ServerType)
    Q_PROPERTY(QString ServerVersion READ ServerVersion)
    Q_PROPERTY(QString WorkstationName READ WorkstationName)

public:
    enum class TServerType
    {
        stUndefined,
        stMSSQL,
        stOracle
    };
    Q_ENUM(TServerType)

    // The oldest schema version the program works with.
    static constexpr int MinimumDbVersion = 510;

    TDatabaseInfo(ISQL* ASQL, ILog* ALog, QObject* AParent = nullptr);

    // Reads "EXEC dbo.GetDatabaseInfo" and the server's properties again.
    void Refresh();

    QString Collation() const { return fCollation; }
    QString DbName() const override { return FDbName; }
    int DbVersion() const override { return FDbVersion; }
    int ProductMajorVersion() const { return fProductMajorVersion; }
    QString ProductVersion() const { return fProductVersion; }
    int ProductYear() const { return ProductYearOf(fProductMajorVersion); }
    QString ServerName() const override { return FServerName; }
    TServerType ServerType() const { return FServerType; }
    QString ServerVersion() const { return FServerVersion; }
    QString WorkstationName() const { return FWorkstationName; }
    ISQL* SQL() const { return FSQL; }

    bool Is2005OrHigher() const { return fProductMajorVersion >= 9; }
    bool Is2008OrHigher() const { return fProductMajorVersion >= 10; }
    bool Is2012OrHigher() const { return fProductMajorVersion >= 11; }
    bool Is2014OrHigher() const { return fProductMajorVersion >= 12; }

    // The digits before the first "." ("12.0.2000.8" gives 12); 0 when
    // there is no "." or they do not form a number.
    static int ProductMajorVersionOf(const QString& AProductVersion);
    // The year of the server release of a major version (9999 for others).
    static int ProductYearOf(int AMajorVersion);

    // ILoginObserver
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override { return QStringLiteral("DatabaseInfo"); }

private:
    ISQL* FSQL;
    ILog* FLog;
    TServerType FServerType = TServerType::stUndefined;
    QString FDbName;
    int FDbVersion = 0;
    QString FServerVersion;
    QString fProductVersion;
    int fProductMajorVersion = 0;
    QString fCollation;
    QString FServerName;
    QString FWorkstationName;
};

using TServerType = TDatabaseInfo::TServerType;
