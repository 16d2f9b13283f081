#include "LIB/Service/Ovrane.Database.Info.h"

#include "LIB/Service/Ovrane.Format.h"

TDatabaseInfo::TDatabaseInfo(ISQL* ASQL, ILog* ALog, QObject* AParent)
    : QObject(AParent), FSQL(ASQL), FLog(ALog ? ALog : GlobalLog())
{
}

QString TDatabaseInfo::GetNamePath() const
{
    return ClassName(this);
}

int TDatabaseInfo::ProductMajorVersionOf(const QString& AProductVersion)
{
    const int dot = AProductVersion.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    bool ok = false;
    const int major = AProductVersion.left(dot).toInt(&ok);
    return ok ? major : 0;
}

int TDatabaseInfo::ProductYearOf(int AMajorVersion)
{
    switch (AMajorVersion) {
    case 6:
        return 1996;
    case 7:
        return 1998;
    case 8:
        return 2000;
    case 9:
        return 2005;
    case 10:
        return 2008;
    case 11:
        return 2012;
    case 12:
        return 2014;
    default:
        return 9999;
    }
}

void TDatabaseInfo::AfterLogin(IDatabaseConnection* Sender)
{
    const QString cls = ClassName(this);
    TMethodTrace trace(FLog, cls, QStringLiteral("AfterLogin"));
    FSQL = dynamic_cast<ISQL*>(Sender);
    if (!FSQL)
        return;
    // Every procedure may rely on these for the session.
    FSQL->ExecuteCommand(QStringLiteral("SET XACT_ABORT ON"));
    FSQL->ExecuteCommand(QStringLiteral("SET DATEFORMAT ymd"));
    Refresh();
    if (FDbVersion > 0 && FDbVersion < MinimumDbVersion)
        throw EDatabaseVersion(Format(QStringLiteral("Databasen (versjon %d) må oppgraderes til versjon %d."),
                                      {FDbVersion, MinimumDbVersion}));
    FLog->SilentSuccessFmt(QStringLiteral("%s.%s: ProductYear: %d ProductVersion: %s"),
                           {cls, QStringLiteral("AfterLogin"), ProductYear(), fProductVersion});
}

void TDatabaseInfo::Refresh()
{
    CheckInterfaceAssigned(QStringLiteral("ISQL"), FSQL);
    auto logRow = [this](TDataSet* ADataSet) {
        for (int i = 0; i < ADataSet->FieldCount(); ++i)
            FLog->AddFmt(QStringLiteral("%s = %s"),
                         {ADataSet->Fields(i).FieldName(), ADataSet->Fields(i).AsString()},
                         TLogLevel::ltInfo);
    };
    {
        TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC dbo.GetDatabaseInfo"));
        TCloseOnExit closer(ds);
        const int serverType = ds->FieldByName(QStringLiteral("ServerType")).AsInteger();
        FServerType = serverType >= int(TServerType::stUndefined) && serverType <= int(TServerType::stOracle)
                          ? TServerType(serverType)
                          : TServerType::stUndefined;
        FDbName = ds->FieldByName(QStringLiteral("DatabaseName")).AsString();
        FDbVersion = ds->FieldByName(QStringLiteral("DatabaseVersion")).AsInteger();
        FServerVersion = ds->FieldByName(QStringLiteral("ServerVersion")).AsString();
        logRow(ds);
    }
    {
        TDataSet* ds = FSQL->FastQuery(QStringLiteral(
            "SELECT SERVERPROPERTY('ProductVersion') AS ProductVersion,SERVERPROPERTY('Collation') AS "
            "Collation,SERVERPROPERTY('ServerName') AS ServerName,HOST_NAME() AS WorkstationName"));
        TCloseOnExit closer(ds);
        fProductVersion = ds->Fields(0).AsString();
        fCollation = ds->Fields(1).AsString();
        FServerName = ds->Fields(2).AsString();
        FWorkstationName = ds->Fields(3).AsString();
        fProductMajorVersion = ProductMajorVersionOf(fProductVersion);
        logRow(ds);
    }
}
