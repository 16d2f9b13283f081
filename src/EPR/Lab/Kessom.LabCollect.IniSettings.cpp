#include "EPR/Lab/Kessom.LabCollect.IniSettings.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

TLabServiceSettings::TLabServiceSettings(IContextParameters* ASettings) : FSettings(ASettings) {}

QString TLabServiceSettings::Read(const QString& AKey) const
{
    return FSettings ? FSettings->ReadString(TSettingsScope::ssInstall, Section, AKey, QString()) : QString();
}

QString TLabServiceSettings::Unscrambled(const QString& AKey) const
{
    const QString stored = Read(AKey);
    if (stored.isEmpty())
        return QString();
    try {
        return THash::Decrypt(stored);
    } catch (const EConvertError&) {
        // The message would quote part of the value: name the key only.
        throw EConvertError(Format(QStringLiteral("[%s] %s is not a scrambled value"), {Section, AKey}));
    }
}

QString TLabServiceSettings::UserName() const
{
    return Unscrambled(QStringLiteral("LabResultQuery.User"));
}

QString TLabServiceSettings::Password() const
{
    return Unscrambled(QStringLiteral("LabResultQuery.Password"));
}

QString TLabServiceSettings::URL() const
{
    return Read(QStringLiteral("LabResultQuery")).trimmed();
}

bool TLabServiceSettings::GetAll() const
{
    return FSettings && FSettings->ReadBool(TSettingsScope::ssInstall, Section, QStringLiteral("GetAll"), false);
}

int TLabServiceSettings::MaxPeriod() const
{
    return FSettings ? FSettings->ReadInteger(TSettingsScope::ssInstall, Section, QStringLiteral("MaxPeriod"), 365)
                     : 365;
}

bool TLabServiceSettings::Enabled() const
{
    return FSettings && FSettings->ReadBool(TSettingsScope::ssInstall, Section, QStringLiteral("Enabled"), false);
}
