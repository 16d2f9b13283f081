#pragma once
// Modal choice of a date, or of a date and a time of day, by the user.
// Business objects ask through these interfaces; the GUI's date pickers
// implement them.

#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>

class IDateSelector
{
public:
    virtual ~IDateSelector() = default;
    // True when the user pressed OK on a date other than ADate; ADate is
    // then that date (without a time of day). False when cancelled.
    virtual bool TrySelectDate(const QString& AHeader, const QString& ADetail, TDateTime& ADate) = 0;
};

class IDateTimeSelector
{
public:
    virtual ~IDateTimeSelector() = default;
    // True when the user pressed OK on a value other than ADate; ADate is
    // then that date and time (whole seconds). False when cancelled.
    virtual bool TrySelectDateTime(const QString& AHeader, const QString& ADetail, TDateTime& ADate) = 0;
};
