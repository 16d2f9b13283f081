#include "EPR/ADR/GUI/EPR.ADR.GUI.Wiring.h"

#include "EPR/ADR/GUI/EPR.ADR.GUI.Form.AdrDetail.h"
#include "EPR/ADR/GUI/EPR.ADR.GUI.Frame.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.OrdinationList.h"

TAdrPage CreateAdrPage(const TGuiModuleHost& AHost, TAdverseDrugReactionList* AReactions,
                       TfrmDrug* ADrugFrame, ISQL* ADatabase, ILog* ALog)
{
    TAdrPage page;
    page.List = AHost.Add(new TfrmAdverseDrugReactionList(AHost.Owner, AReactions, ADatabase, ALog));
    AHost.Place(page.List, TEprViewerClass::cvAllergy);
    page.Wizard = AHost.Add(new TfrmAddAdverseDrugReaction(AHost.Owner, AReactions, ADatabase, ALog));
    AHost.Place(page.Wizard, TEprViewerClass::cvNone);
    page.List->SetAdrWizard(page.Wizard);
    if (ADrugFrame)
        ADrugFrame->OnAddAdverseDrugReaction = [wizard = page.Wizard](IDrugTreatment* ATreatment) {
            wizard->AddForDrugTreatment(ATreatment);
        };
    return page;
}
