#include "EPR/Drug/EPR.Drug.Treatment.List.h"

#include "EPR/Drug/EPR.Drug.Pause.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <memory>

void ReloadObjectList(TEPRObjectList* AList, const std::function<void()>& AFill)
{
    AList->BeginUpdate();
    try {
        AList->Clear();
        AFill();
    } catch (...) {
        // Never a partial list: what was read before the failure goes too.
        try {
            AList->Clear();
            AList->EndUpdate();
        } catch (...) {
        }
        throw;
    }
    AList->EndUpdate();
}

// TDrugTreatmentList

void TDrugTreatmentList::ForceReload(QObject* Sender)
{
    ReloadObjectList(this, [this] {
        if (PersonId() <= 0)
            return;
        TDataSet* data =
            SQL()->FastQuery(QStringLiteral("EXEC dbo.GetDrugs :PersonId, :OnGoing"), {PersonId(), 0});
        TCloseOnExit closer(data);
        if (data->Eof())
            return;
        TField& startAt = data->FieldByName(QStringLiteral("StartAt"));
        while (!data->Eof()) {
            auto treatment = std::make_unique<TDrugTreatment>(startAt.AsDateTime());
            treatment->Load(data);
            AddEntry(treatment.release());
            data->Next();
        }
    });
}

TDrugTreatment* TDrugTreatmentList::Treatment(int AIndex) const
{
    return dynamic_cast<TDrugTreatment*>(Get_Item(AIndex));
}

bool TDrugTreatmentList::TryFindDrugTreatment(int ATreatId, IDrugTreatment*& ADrugTreatment) const
{
    ADrugTreatment = nullptr;
    for (TVmrCustomFragment* entry : *EntryList()) {
        auto* treatment = dynamic_cast<IDrugTreatment*>(entry);
        if (treatment && treatment->GetTreatId() == ATreatId) {
            ADrugTreatment = treatment;
            return true;
        }
    }
    return false;
}

bool TDrugTreatmentList::TryFindDrugTreatment(const QString& AATC, IDrugTreatment*& ADrugTreatment) const
{
    ADrugTreatment = nullptr;
    for (TVmrCustomFragment* entry : *EntryList()) {
        auto* treatment = dynamic_cast<IDrugTreatment*>(entry);
        if (treatment && treatment->GetATC() == AATC) {
            ADrugTreatment = treatment;
            return true;
        }
    }
    return false;
}

// TDrugStopList

TDrugStopList::TDrugStopList(TDrugTreatmentList* ATreatments)
    : TEPRObjectList(QStringLiteral("DrugStopList"), ATreatments->SQL(), ATreatments->Log()),
      fTreatments(ATreatments)
{
}

void TDrugStopList::ForceReload(QObject* Sender)
{
    ReloadObjectList(this, [this] {
        for (TVmrCustomFragment* entry : *fTreatments->EntryList()) {
            auto* treatment = dynamic_cast<TDrugTreatment*>(entry);
            if (treatment && treatment->Stopped(DrugNoDate) &&
                DateOf(treatment->DateStopped()) != DateOf(treatment->DateStarted()))
                AddEntry(new TDrugStopEntry(treatment));
        }
    });
}
