#include "EPR/Drug/GUI/EPR.Drug.GUI.Wiring.h"

#include "EPR/Drug/EPR.Drug.DataModule.h"
#include "EPR/Drug/EPR.Drug.DrugFinder.h"
#include "EPR/Drug/EPR.Drug.Narrator.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStart.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStop.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.Prescription.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.OrdinationList.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.PrescriptionList.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"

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

TDrugPage CreateDrugPage(const TGuiModuleHost& AHost, const TDrugPageParts& AParts)
{
    TDrugPage page;
    page.NewDrug = AHost.Add(new TfrmNewDrug(AHost.Owner, AParts.Database, AParts.DrugModule, AParts.Log));
    GuiStyle()->RegisterClient(page.NewDrug);
    page.StopDrug = AHost.Add(new TfrmStopDrug(AHost.Owner));
    GuiStyle()->RegisterClient(page.StopDrug);
    if (AParts.Prescriptions) {
        page.RxDetails = AHost.Add(new TfrmRxDetails(AHost.Owner, AParts.Database, AParts.Log));
        GuiStyle()->RegisterClient(page.RxDetails);
        page.Prescriptions =
            AHost.Add(new TfrmPrescriptions(AHost.Owner, AParts.StudyCase, page.RxDetails,
                                            AParts.Prescriptions, AParts.Database, AParts.Log));
        AHost.Place(page.Prescriptions, TEprViewerClass::cvPrescribe);
    }
    page.Drug = AHost.Add(CreateDrugFrame(
        AHost.Owner, AParts.User, AParts.StudyCase, AParts.DrugModule, AParts.DrugFinder, AParts.Treatments,
        page.Prescriptions, AParts.Browser, AParts.Narrator, AParts.NoteClipboard, AParts.Database,
        AParts.Settings, AParts.Log, page.NewDrug, page.StopDrug));
    AHost.Place(page.Drug, TEprViewerClass::cvDrug);
    return page;
}
