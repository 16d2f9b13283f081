#include "EPR/Drug/EPR.Drug.Wiring.h"

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "EPR/Drug/EPR.Drug.DataModule.h"
#include "EPR/Drug/EPR.Drug.DrugFinder.h"
#include "EPR/Drug/EPR.Drug.Narrator.h"
#include "EPR/Drug/EPR.Drug.Pause.h"
#include "EPR/Drug/EPR.Drug.Prescription.List.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "VMR/VMR.Container.h"

void TDrugNarratorFree::operator()(TEPRDrugNarrator* ANarrator) const
{
    delete ANarrator;
}

void CreateDrugBusinessObjects(TCRFSimpleContext* AContext, ILog* ALog, const TDrugBusinessObjects& AObjects)
{
    auto* sql = static_cast<ISQL*>(AContext);
    TActiveCase* activeCase = AContext->ActiveCase();
    AObjects.DrugFinder = std::make_unique<TDrugFinder>(sql, ALog);
    AObjects.DrugModule = std::make_unique<TDrugAPI>(nullptr, sql, ALog);
    AObjects.PauseList = MakeOwned<TDrugPauseList>(QStringLiteral("DrugPauses"), sql, ALog);
    activeCase->Vmr()->RegisterList(AObjects.PauseList->EntryList());
    activeCase->AddObserver(AObjects.PauseList.get());
    AObjects.TreatmentList = MakeOwned<TDrugTreatmentList>(QStringLiteral("DrugOrdinations"), sql, ALog);
    activeCase->AddObserver(AObjects.TreatmentList.get());
    AObjects.DrugNarrator.reset(new TEPRDrugNarrator(AObjects.TreatmentList.get(), ALog));
    AContext->RegisterObject(QStringLiteral("DrugList"), AObjects.DrugNarrator.get());
    activeCase->Vmr()->RegisterList(AObjects.TreatmentList->EntryList());
    AObjects.StopList = MakeOwned<TDrugStopList>(AObjects.TreatmentList.get());
    activeCase->AddObserver(AObjects.StopList.get());
    activeCase->Vmr()->RegisterList(AObjects.StopList->EntryList());
    if (AObjects.PrescriptionList)
        *AObjects.PrescriptionList = CreatePrescriptionList(AContext, ALog);
}

TOwned<TDrugPrescriptionList> CreatePrescriptionList(TCRFSimpleContext* AContext, ILog* ALog)
{
    TActiveCase* activeCase = AContext->ActiveCase();
    auto list = MakeOwned<TDrugPrescriptionList>(QStringLiteral("DrugPrescriptions"), static_cast<ISQL*>(AContext),
                                                 ALog);
    activeCase->AddObserver(list.get());
    activeCase->Vmr()->RegisterList(list->EntryList());
    return list;
}

void DestroyDrugBusinessObjects(TCRFSimpleContext* AContext, const TDrugBusinessObjects& AObjects)
{
    TActiveCase* activeCase = AContext ? AContext->ActiveCase() : nullptr;
    auto forget = [activeCase](QObject* AObserver) {
        if (activeCase && AObserver)
            activeCase->RemoveObserver(AObserver);
    };
    forget(AObjects.StopList.get());
    AObjects.StopList.reset();
    forget(AObjects.TreatmentList.get());
    AObjects.TreatmentList.reset();
    if (AObjects.PrescriptionList) {
        forget(AObjects.PrescriptionList->get());
        AObjects.PrescriptionList->reset();
    }
    forget(AObjects.PauseList.get());
    AObjects.PauseList.reset();
    AObjects.DrugModule.reset();
    AObjects.DrugFinder.reset();
    AObjects.DrugNarrator.reset();
}
