#pragma once
// The drug page as the main window makes it: the start wizard and the stop
// dialog, the prescription dialog and queue, and the drug list frame. The
// window does not see the narrator's unit, so the narrator is handed over
// here.

#include "EPR/GUI/EPR.GUI.Modules.Host.h"

class IActiveStudyCase;
class IBrowser;
class IContextParameters;
class ICRFActiveUser;
class IDrugStartWizard;
class IDrugTreatments;
class ILog;
class INoteClipboard;
class ISQL;
class QWidget;
class TDrugAPI;
class TDrugFinder;
class TDrugPrescriptionList;
class TfrmNewDrug;
class TfrmPrescriptions;
class TfrmRxDetails;
class TDrugTreatmentList;
class TEPRDrugNarrator;
class TfrmDrug;
class TfrmStopDrug;

// The frame over the treatment list with the main window's collaborators;
// no status and no wide-view manager. The prescription queue, the start
// wizard may be null.
TfrmDrug* CreateDrugFrame(QWidget* AOwner, ICRFActiveUser* AUser, IActiveStudyCase* AStudyCase,
                          TDrugAPI* ADrugModule, TDrugFinder* ADrugFinder, TDrugTreatmentList* ADrugList,
                          IDrugTreatments* APrescriptions, IBrowser* ABrowser, TEPRDrugNarrator* ANarrator,
                          INoteClipboard* ANoteClipboard, ISQL* ADatabase, IContextParameters* ASettings,
                          ILog* ALog, IDrugStartWizard* AStartWizard, TfrmStopDrug* AStopDialog);

// What the drug page is built over; the prescription list is null without
// prescriptions.
struct TDrugPageParts
{
    ICRFActiveUser* User = nullptr;
    IActiveStudyCase* StudyCase = nullptr;
    ISQL* Database = nullptr;
    TDrugAPI* DrugModule = nullptr;
    TDrugFinder* DrugFinder = nullptr;
    TDrugTreatmentList* Treatments = nullptr;
    TDrugPrescriptionList* Prescriptions = nullptr;
    TEPRDrugNarrator* Narrator = nullptr;
    INoteClipboard* NoteClipboard = nullptr;
    IBrowser* Browser = nullptr;
    IContextParameters* Settings = nullptr;
    ILog* Log = nullptr;
};

// The page's frames and dialogs, owned by the host's container.
struct TDrugPage
{
    TfrmNewDrug* NewDrug = nullptr;
    TfrmStopDrug* StopDrug = nullptr;
    TfrmRxDetails* RxDetails = nullptr;
    TfrmPrescriptions* Prescriptions = nullptr;
    TfrmDrug* Drug = nullptr;
};

// The start wizard and the stop dialog, one each for the whole run (style
// clients; the drug list frame passes each login on to the wizard); with
// prescriptions, the prescription dialog (a style client) and the open
// patient's queue placed as cvPrescribe, to which the drug list hands its
// treatments; then the drug list placed as cvDrug ("I bruk").
TDrugPage CreateDrugPage(const TGuiModuleHost& AHost, const TDrugPageParts& AParts);
