#pragma once
// The open patient's treatments ("DrugOrdinations") and the stop events
// derived from them ("DrugStopList"). Both reload after a patient was opened
// and tell their listeners once per reload; the stop list is registered
// with the open case after the treatment list, so it reads freshly loaded
// treatments.
//
// A reload that fails leaves its list empty (never a partial drug list) and
// the failure goes on to the caller.

#include "EPR/EPR.List.Base.h"

#include <functional>

class IDrugTreatment;
class TDrugTreatment;

// Refills AList inside one update batch: its entries are cleared, then
// AFill adds the new ones. When AFill fails the list is emptied again and
// the failure goes on; the listeners are told once either way.
void ReloadObjectList(TEPRObjectList* AList, const std::function<void()>& AFill);

class TDrugTreatmentList : public TEPRObjectList
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.Treatment.List")

public:
    // Made with MakeOwned<TDrugTreatmentList>("DrugOrdinations", sql, log).
    using TEPRObjectList::TEPRObjectList;

    void AfterPersonOpen(IPersonId* Sender) override { OpenAndReload(Sender); }
    // "EXEC dbo.GetDrugs :PersonId, :OnGoing" with 0 (all treatments), one
    // TDrugTreatment per row in the order returned; nothing for a person id
    // of 0 or below.
    void ForceReload(QObject* Sender) override;

    // The treatment at that position (EListError out of range); null for an
    // entry that is no treatment.
    TDrugTreatment* Treatment(int AIndex) const;
    // The first treatment with that TreatId; false and null when none.
    bool TryFindDrugTreatment(int ATreatId, IDrugTreatment*& ADrugTreatment) const;
    // The first treatment whose ATC code equals AATC exactly (case counts).
    bool TryFindDrugTreatment(const QString& AATC, IDrugTreatment*& ADrugTreatment) const;
};

class TDrugStopList : public TEPRObjectList
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.Treatment.List")

public:
    // "DrugStopList" with the database and log of ATreatments (not owned).
    explicit TDrugStopList(TDrugTreatmentList* ATreatments);

    void AfterPersonOpen(IPersonId* Sender) override { OpenAndReload(Sender); }
    // One TDrugStopEntry per treatment that has a stop time on another
    // calendar day than its start, in the treatment list's order.
    void ForceReload(QObject* Sender) override;

private:
    TDrugTreatmentList* fTreatments;
};
