#pragma once
// An in-memory ISettings for tests: one map per scope, keys compared
// without regard to case, values stored as text like the ini files do.

#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QHash>
#include <QString>

class TFakeSettings : public ISettings
{
public:
    QHash<QString, QString> Values; // "scope|section|key" in lower case

    static QString Key(TSettingsScope AScope, const QString& ASection, const QString& AKey)
    {
        return QStringLiteral("%1|%2|%3").arg(int(AScope)).arg(ASection.toLower(), AKey.toLower());
    }
    void Set(TSettingsScope AScope, const QString& ASection, const QString& AKey, const QString& AValue)
    {
        if (AScope != TSettingsScope::ssNone)
            Values.insert(Key(AScope, ASection, AKey), AValue);
    }

    TSettingsScope GetScope() const override { return FScope; }
    void SetScope(TSettingsScope AScope) override { FScope = AScope; }
    bool ValueExists(TSettingsScope S, const QString& ASection, const QString& AKey) override
    {
        return Values.contains(Key(S, ASection, AKey));
    }
    bool ReadBool(TSettingsScope S, const QString& ASection, const QString& AKey, bool ADefault) override
    {
        bool ok = false;
        const int v = Values.value(Key(S, ASection, AKey)).toInt(&ok);
        return ok ? v != 0 : ADefault;
    }
    int ReadInteger(TSettingsScope S, const QString& ASection, const QString& AKey, int ADefault) override
    {
        return StrToIntDef(Values.value(Key(S, ASection, AKey)), ADefault);
    }
    double ReadFloat(TSettingsScope S, const QString& ASection, const QString& AKey, double ADefault) override
    {
        return StrToFloatDef(Values.value(Key(S, ASection, AKey)), ADefault);
    }
    QString ReadString(TSettingsScope S, const QString& ASection, const QString& AKey,
                       const QString& ADefault) override
    {
        const QString k = Key(S, ASection, AKey);
        return Values.contains(k) ? Values.value(k) : ADefault;
    }
    TDateTime ReadDate(TSettingsScope S, const QString& ASection, const QString& AKey, TDateTime ADefault) override
    {
        return StrToDateDef(Values.value(Key(S, ASection, AKey)), ADefault);
    }
    void WriteString(TSettingsScope S, const QString& ASection, const QString& AKey, const QString& AValue) override
    {
        Set(S, ASection, AKey, AValue);
    }
    void WriteDateTime(TSettingsScope S, const QString& ASection, const QString& AKey, TDateTime AValue) override
    {
        Set(S, ASection, AKey, DateTimeToStr(AValue));
    }
    void WriteInteger(TSettingsScope S, const QString& ASection, const QString& AKey, int AValue) override
    {
        Set(S, ASection, AKey, QString::number(AValue));
    }
    void WriteFloat(TSettingsScope S, const QString& ASection, const QString& AKey, double AValue) override
    {
        Set(S, ASection, AKey, FloatToStr(AValue));
    }
    void WriteBool(TSettingsScope S, const QString& ASection, const QString& AKey, bool AValue) override
    {
        Set(S, ASection, AKey, AValue ? QStringLiteral("1") : QStringLiteral("0"));
    }

private:
    TSettingsScope FScope = TSettingsScope::ssNone;
};
