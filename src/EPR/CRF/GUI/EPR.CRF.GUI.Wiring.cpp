#include "EPR/CRF/GUI/EPR.CRF.GUI.Wiring.h"

#include "CRF/CRF.Context.Session.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.Input.h"
#include "EPR/Comm/GUI/EPR.Comm.GUI.Form.SelectPartner.h"

TFormInput CreateFormInput(const TGuiModuleHost& AHost, const TFormInputParts& AParts)
{
    TFormInput input;
    input.Frame = AHost.Add(new TfrmCrfInput(AHost.Owner, AParts.Session, AParts.StudyCase, AParts.InputForm,
                                             AParts.ClinData, AParts.ReportEngine, AParts.Macros,
                                             AParts.ClinForms, AParts.Loader, AParts.Database, AParts.Log));
    input.Frame->SetMetadataBaseUrl(AParts.Session->MetadataBaseUrl());
    input.Frame->ReadSettings(AParts.Settings);
    input.Frame->SetBrowser(AParts.Browser);
    input.Frame->SetPrinters(AParts.ReportPrinter, AParts.FormPrinter);
    input.Recipients =
        AHost.Add(new TfrmMsgRecipient(AHost.Owner, AParts.Database, AParts.Patient, AParts.Log));
    input.Frame->SetRecipientSelector(input.Recipients);
    return input;
}
