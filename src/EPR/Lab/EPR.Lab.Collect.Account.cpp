#include "EPR/Lab/EPR.Lab.Collect.Account.h"

#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

QString ReadScrambledAccount(IContextParameters* ASettings, const QString& ASection, const QString& AKey)
{
    const QString stored = ASettings->ReadString(TSettingsScope::ssInstall, ASection, AKey, QString()).trimmed();
    return stored.isEmpty() ? QString() : THash::Decrypt(stored);
}
