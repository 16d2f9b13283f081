#pragma once
// The drug list frame as the main window makes it: the window does not see
// the narrator's unit, so the narrator is handed over here.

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
