#include "EPR/ADR/EPR.ADR.Wiring.h"

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "EPR/ADR/EPR.ADR.List.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "VMR/VMR.Container.h"

TOwned<TAdverseDrugReactionList> CreateDrugReactionList(TCRFSimpleContext* AContext, ILog* ALog)
{
    auto list = MakeOwned<TAdverseDrugReactionList>(QStringLiteral("DrugReactions"),
                                                    static_cast<ISQL*>(AContext), ALog);
    AContext->ActiveCase()->Vmr()->RegisterList(list->EntryList());
    AContext->Database()->AddLoginObserver(list.get());
    AContext->ActiveCase()->AddObserver(list.get());
    return list;
}

void DestroyDrugReactionList(TCRFSimpleContext* AContext, TOwned<TAdverseDrugReactionList>& AList)
{
    if (!AList)
        return;
    if (AContext) {
        AContext->ActiveCase()->RemoveObserver(AList.get());
        AContext->Database()->RemoveLoginObserver(AList.get());
    }
    AList.reset();
}
