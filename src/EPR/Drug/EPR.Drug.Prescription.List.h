#pragma once
// The open patient's prescriptions ("DrugPrescriptions"): the print queue,
// printed ones included. Each reload replaces the list; a reload that fails
// leaves it empty and the failure goes on to the caller.

#include "EPR/EPR.List.Base.h"

class TDrugPrescription;

class TDrugPrescriptionList : public TEPRObjectList
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.Prescription.List")

public:
    // Made with MakeOwned<TDrugPrescriptionList>("DrugPrescriptions", sql, log).
    using TEPRObjectList::TEPRObjectList;

    void AfterPersonOpen(IPersonId* Sender) override { OpenAndReload(Sender); }
    // "EXEC dbo.GetRxPrintQueue :PersonId": white and blue prescriptions in
    // the order returned; any other form is logged ("Ukjent resepttype for
    // ...") and left out. Nothing for a person id of 0 or below.
    void ForceReload(QObject* Sender) override;

    // The prescription at that position (EListError out of range); null for
    // an entry that is no prescription.
    TDrugPrescription* Get_Item(int AIndex) const;
};
