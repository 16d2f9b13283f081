#include "EPR/Lab/WinMed3.Query.h"

#include "EPR/Lab/EPR.Lab.Collect.Account.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

namespace {
const QString kSection = QStringLiteral("Winmed3");
const QString kUid = QStringLiteral("{uid}");
const QString kPwd = QStringLiteral("{pwd}");
} // namespace

TWinmed3Query::TWinmed3Query(IContextParameters* ASettings, ILog* ALog)
    : fWinmedQuery(std::make_unique<TSimpleDatabase>(ALog ? ALog : GlobalLog())), fLog(ALog ? ALog : GlobalLog()),
      fSettings(ASettings)
{
    fWinmedQuery->setObjectName(QStringLiteral("Winmed3DB"));
    const QString connString =
        fSettings ? fSettings->ReadString(TSettingsScope::ssInstall, kSection, QStringLiteral("ConnectionString"),
                                          QString())
                  : QString();
    fUsable = !connString.trimmed().isEmpty();
    if (fUsable)
        fWinmedQuery->SetConnectionString(PutAccount(connString, UserName(), Password()));
}

TWinmed3Query::~TWinmed3Query() = default;

QString TWinmed3Query::PutAccount(const QString& AConnString, const QString& AUserName, const QString& APassword)
{
    TMSSQLConnString result;
    result.SetValue(AConnString);
    bool uidDone = false, pwdDone = false;
    for (const TConnStringPair& pair : SplitConnString(result.Value())) {
        if (!pair.HasValue)
            continue;
        QString value = pair.Value;
        const qsizetype uid = uidDone ? -1 : value.indexOf(kUid);
        const qsizetype pwd = pwdDone ? -1 : value.indexOf(kPwd);
        if (uid < 0 && pwd < 0)
            continue;
        // The later token first, so that the earlier one's place holds.
        if (uid > pwd) {
            value.replace(uid, kUid.size(), AUserName);
            if (pwd >= 0)
                value.replace(pwd, kPwd.size(), APassword);
        } else {
            value.replace(pwd, kPwd.size(), APassword);
            if (uid >= 0)
                value.replace(uid, kUid.size(), AUserName);
        }
        uidDone = uidDone || uid >= 0;
        pwdDone = pwdDone || pwd >= 0;
        result.SetValues(pair.Key.trimmed(), value);
    }
    return result.Value();
}

QString TWinmed3Query::ReadAccount(const QString& AKey) const
{
    try {
        return fSettings ? ReadScrambledAccount(fSettings, kSection, AKey) : QString();
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.GetUserName/Password: %s"),
                             {QStringLiteral("TWinmed3Query"), ExceptionMessage(e)});
        return QString();
    }
}

QString TWinmed3Query::UserName() const
{
    return ReadAccount(QStringLiteral("Username"));
}

QString TWinmed3Query::Password() const
{
    return ReadAccount(QStringLiteral("Password"));
}

bool TWinmed3Query::Enabled() const
{
    return fSettings && fSettings->ReadBool(TSettingsScope::ssInstall, kSection, QStringLiteral("Enabled"), true);
}

bool TWinmed3Query::CanUse() const
{
    return fUsable && Enabled();
}

QString TWinmed3Query::SafeConnectionString() const
{
    return fWinmedQuery->SafeConnectionString();
}

TDataSet* TWinmed3Query::FastQuery(const QString& ASQL, const QVariantList& AParams)
{
    if (!CanUse())
        throw EAbort(Format(QStringLiteral("The class %s is not usable or disabled. Check settings"),
                            {QStringLiteral("TWinmed3Query")}));
    if (!fWinmedQuery->GetConnected())
        fWinmedQuery->Connect();
    return fWinmedQuery->FastQuery(ASQL, AParams);
}
