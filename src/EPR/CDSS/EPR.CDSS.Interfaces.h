#pragma once
// IAlert: a reminder as it is handed to the reminder list, by a loaded
// reminder (TAlert) or by the add-reminder dialog.

#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>

class IAlert
{
public:
    virtual ~IAlert() = default;
    virtual QString GetHeader() = 0;
    // The reminder is hidden before this time.
    virtual TDateTime GetHideUntil() = 0;
    // HTML allowed.
    virtual QString GetMessage() = 0;
    // 0 (debug) to 4 (bomb).
    virtual int GetLevel() = 0;
};
