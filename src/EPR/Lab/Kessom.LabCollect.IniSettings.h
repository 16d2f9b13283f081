#pragma once
// TLabServiceSettings: the web service's install settings, section
// "kessom.example" (the service's domain, as its SOAP namespace):
//   LabResultQuery            the service address           (empty)
//   LabResultQuery.User       the user name, scrambled       (empty)
//   LabResultQuery.Password   the password, scrambled        (empty)
//   GetAll                    ask for all beyond MaxPeriod   (0)
//   MaxPeriod                 days                           (365)
//   Enabled                                                  (0)
// Values are read at every call. Shared by its holders (std::shared_ptr).

#include "EPR/Lab/Kessom.Interfaces.h"

class IContextParameters;

class TLabServiceSettings : public ILabServiceSettings
{
public:
    static inline const QString Section = QStringLiteral("kessom.example");

    // The settings store is not owned.
    explicit TLabServiceSettings(IContextParameters* ASettings);

    QString UserName() const override;
    QString Password() const override;
    QString URL() const override;
    bool GetAll() const override;
    int MaxPeriod() const override;
    bool Enabled() const override;

private:
    QString Read(const QString& AKey) const;
    // A scrambled value in the clear; empty stays empty. A value that is
    // not scrambled raises EConvertError naming the key, never the value.
    QString Unscrambled(const QString& AKey) const;

    IContextParameters* FSettings;
};
