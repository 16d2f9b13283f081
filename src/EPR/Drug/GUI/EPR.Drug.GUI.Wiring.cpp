#include "EPR/Drug/GUI/EPR.Drug.GUI.Wiring.h"

#include "EPR/Drug/EPR.Drug.DataModule.h"
#include "EPR/Drug/EPR.Drug.DrugFinder.h"
#include "EPR/Drug/EPR.Drug.Narrator.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.OrdinationList.h"

TfrmDrug* CreateDrugFrame(QWidget* AOwner, ICRFActiveUser* AUser, IActiveStudyCase* AStudyCase,
                          TDrugAPI* ADrugModule, TDrugFinder* ADrugFinder, TDrugTreatmentList* ADrugList,
                          IDrugTreatments* APrescriptions, IBrowser* ABrowser, TEPRDrugNarrator* ANarrator,
                          INoteClipboard* ANoteClipboard, ISQL* ADatabase, IContextParameters* ASettings,
                          ILog* ALog, IDrugStartWizard* AStartWizard, TfrmStopDrug* AStopDialog)
{
    return new TfrmDrug(AOwner, AUser, AStudyCase, ADrugModule, ADrugFinder, ADrugList, APrescriptions,
                        nullptr, ABrowser, nullptr, ANarrator, ANoteClipboard, ADatabase, ASettings, ALog,
                        AStartWizard, AStopDialog);
}
