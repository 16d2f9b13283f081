#pragma once
// The reminder module as the main window makes and frees it: the reminder
// list with its HTML text processor (values expanded into a reminder's
// message are escaped for the page), registered as study observer and
// observer of the open case, with the context as its study, and published
// as "AlertList" (where the command targets are found: "AlertSnooze").

#include "LIB/Service/Ovrane.Classes.Auditing.h"

#include <memory>

class ILog;
class IMacroMediator;
class ISettings;
class TAlertList;
class TCRFSimpleContext;
class TMacroTextProcessor;

struct TAlertModule
{
    TAlertModule();
    ~TAlertModule();
    std::unique_ptr<TMacroTextProcessor> TextProcessor;
    TOwned<TAlertList> List;
};

std::unique_ptr<TAlertModule> CreateAlertModule(TCRFSimpleContext* AContext, ISettings* ASettings,
                                                IMacroMediator* AMacroMediator, ILog* ALog);
// The same into a module its caller holds already, so that what was made
// before a failure can be freed by DestroyAlertModule.
void CreateAlertModule(TAlertModule& AModule, TCRFSimpleContext* AContext, ISettings* ASettings,
                       IMacroMediator* AMacroMediator, ILog* ALog);
// Takes the list out of the context's observers and tree, then frees it.
void DestroyAlertModule(std::unique_ptr<TAlertModule>& AModule, TCRFSimpleContext* AContext);
