#pragma once
// The drug module's business objects as the main window makes and frees
// them: the drug finder, the stored-procedure interface, the open patient's pause,
// treatment and stop lists, told of each opened patient in that order (the
// stop list reads the treatments just loaded) and merged into the record
// container, and the narrator of the treatment list ("DrugList").

#include "LIB/Service/Ovrane.Classes.Auditing.h"

#include <memory>

class ILog;
class TCRFSimpleContext;
class TDrugAPI;
class TDrugFinder;
class TDrugPauseList;
class TDrugPrescriptionList;
class TDrugStopList;
class TDrugTreatmentList;
class TEPRDrugNarrator;

// Frees the narrator where its class is known: the main window holds it
// without seeing the narrator's unit.
struct TDrugNarratorFree
{
    void operator()(TEPRDrugNarrator* ANarrator) const;
};
using TDrugNarratorPtr = std::unique_ptr<TEPRDrugNarrator, TDrugNarratorFree>;

struct TDrugBusinessObjects
{
    std::unique_ptr<TDrugFinder>& DrugFinder;
    std::unique_ptr<TDrugAPI>& DrugModule;
    TOwned<TDrugPauseList>& PauseList;
    TOwned<TDrugTreatmentList>& TreatmentList;
    TOwned<TDrugStopList>& StopList;
    TDrugNarratorPtr& DrugNarrator;
    // The print queue; given only when prescriptions are switched on.
    TOwned<TDrugPrescriptionList>* PrescriptionList = nullptr;
};

// Makes the objects over the context's database, in order: the drug finder;
// the drug interface (no owner); the pause list ("DrugPauses"), a record list and an
// observer of the open case; the treatment list ("DrugOrdinations"), an
// observer of the open case; its narrator, published as "DrugList"; then the
// treatment list as a record list; the stop list, an observer of the open
// case and a record list; when a prescription list is asked for, the print
// queue ("DrugPrescriptions"), an observer of the open case and a record
// list.
void CreateDrugBusinessObjects(TCRFSimpleContext* AContext, ILog* ALog, const TDrugBusinessObjects& AObjects);

// Frees them in the main window's order (stop list, treatment list, print
// queue, pause list, drug interface, drug finder, narrator), each after the
// open case forgot it. The record container's lists and the named objects
// were removed before.
void DestroyDrugBusinessObjects(TCRFSimpleContext* AContext, const TDrugBusinessObjects& AObjects);

// The print queue over the context's database: an observer of the open case
// and a record list.
TOwned<TDrugPrescriptionList> CreatePrescriptionList(TCRFSimpleContext* AContext, ILog* ALog);
