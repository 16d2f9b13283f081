#include "EPR/Problem/EPR.Problem.Wiring.h"

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "EPR/Problem/EPR.Problem.List.h"
#include "EPR/Problem/EPR.Problem.Narrator.h"
#include "EPR/Problem/EPR.Problem.Reader.Quenlar.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Container.h"

TProblemModule::TProblemModule() = default;
TProblemModule::~TProblemModule() = default;

std::unique_ptr<TProblemModule> IncludeProblemModule(TCRFSimpleContext* AContext, ILog* ALog)
{
    auto module = std::make_unique<TProblemModule>();
    IncludeProblemModule(*module, AContext, ALog);
    return module;
}

void IncludeProblemModule(TProblemModule& AModule, TCRFSimpleContext* AContext, ILog* ALog)
{
    auto* sql = static_cast<ISQL*>(AContext);
    TProblemModule* module = &AModule;
    module->fProblemList = MakeOwned<TClinProblemList>(QStringLiteral("ProblemList"), sql, ALog);
    module->fProblemNarrator = std::make_unique<TProblemNarrator>(module->fProblemList.get(), ALog);
    AContext->RegisterObject(QStringLiteral("Problems"), module->fProblemNarrator.get());
    AContext->ActiveCase()->AddObserver(module->fProblemList.get());
    module->fProblemReaderQuenlar = std::make_unique<TQuenlarProblemReader>(sql, ALog);
    AContext->RegisterObject(QStringLiteral("ProblemReader"), module->fProblemReaderQuenlar.get());
    AContext->ActiveCase()->Vmr()->RegisterList(module->fProblemList->EntryList());
    AContext->Database()->AddLoginObserver(module->fProblemList.get());
}

void AttachProblemReaders(TProblemModule* AModule, TCRFSimpleContext* AContext, ILog* ALog)
{
    if (!AContext)
        return;
    for (IProblemReader* reader : AContext->GetAllImplementors<IProblemReader>()) {
        if (!AModule || !AModule->fProblemList)
            continue;
        AModule->fProblemList->AddReader(reader);
        ALog->SilentSuccessFmt(QStringLiteral("ProblemReader %s attached"), {ClassName(reader)});
    }
}

void DestroyProblemModule(std::unique_ptr<TProblemModule>& AModule, TCRFSimpleContext* AContext)
{
    if (!AModule)
        return;
    AModule->fProblemNarrator.reset();
    if (AContext && AModule->fProblemList) {
        AContext->ActiveCase()->RemoveObserver(AModule->fProblemList.get());
        AContext->Database()->RemoveLoginObserver(AModule->fProblemList.get());
    }
    AModule->fProblemList.reset();
    AModule->fProblemReaderQuenlar.reset();
    AModule.reset();
}
