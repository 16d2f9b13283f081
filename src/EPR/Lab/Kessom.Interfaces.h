#pragma once
// The install settings of the regional lab-result web service.

#include <QString>

class ILabServiceSettings
{
public:
    virtual ~ILabServiceSettings() = default;
    virtual QString UserName() const = 0;
    virtual QString Password() const = 0;
    virtual QString URL() const = 0;
    // Ask for all results (period 0) when the look-back exceeds MaxPeriod.
    virtual bool GetAll() const = 0;
    // The longest look-back asked for, in days.
    virtual int MaxPeriod() const = 0;
    virtual bool Enabled() const = 0;
};
