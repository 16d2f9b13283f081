#include "EPR/CDSS/EPR.CDSS.Wiring.h"

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "CRF/CRF.Context.Session.h"
#include "EPR/CDSS/EPR.CDSS.List.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"

TAlertModule::TAlertModule() = default;

TAlertModule::~TAlertModule()
{
    // The list reads its text processor until it is gone.
    List.reset();
    TextProcessor.reset();
}

std::unique_ptr<TAlertModule> CreateAlertModule(TCRFSimpleContext* AContext, ISettings* ASettings,
                                                IMacroMediator* AMacroMediator, ILog* ALog)
{
    auto module = std::make_unique<TAlertModule>();
    CreateAlertModule(*module, AContext, ASettings, AMacroMediator, ALog);
    return module;
}

void CreateAlertModule(TAlertModule& AModule, TCRFSimpleContext* AContext, ISettings* ASettings,
                       IMacroMediator* AMacroMediator, ILog* ALog)
{
    TAlertModule* module = &AModule;
    module->TextProcessor = std::make_unique<TMacroTextProcessor>(AMacroMediator, ALog, true);
    module->List = MakeOwned<TAlertList>(ASettings, module->TextProcessor.get(), static_cast<ISQL*>(AContext),
                                         ALog);
    AContext->Session()->AddStudyObserver(module->List.get());
    AContext->ActiveCase()->AddObserver(module->List.get());
    module->List->SetStudyContext(static_cast<IStudyId*>(AContext));
    AContext->RegisterObject(QStringLiteral("AlertList"), module->List.get());
}

void DestroyAlertModule(std::unique_ptr<TAlertModule>& AModule, TCRFSimpleContext* AContext)
{
    if (!AModule)
        return;
    if (AContext && AModule->List) {
        AContext->ActiveCase()->RemoveObserver(AModule->List.get());
        AContext->UnregisterObject(QStringLiteral("AlertList"));
    }
    AModule.reset();
}
