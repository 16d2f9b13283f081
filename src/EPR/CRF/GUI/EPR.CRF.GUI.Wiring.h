#pragma once
// The form input frame as the main window makes it, with the recipient
// dialog of the forms it sends to a partner.

#include "EPR/GUI/EPR.GUI.Modules.Host.h"

class IActiveStudyCase;
class IBrowser;
class IClinData;
class IContextParameters;
class ICRFClinFormList;
class ICRFFormLoader;
class ILog;
class IPersonId;
class IPrintForm;
class IPrintFormGeneric;
class IReportEngine;
class ISQL;
class IStringDictionary;
class TCRFForm;
class TCRFStudyContextFileSystem;
class TfrmCrfInput;
class TfrmMsgRecipient;

// What the frame is built over; the report engine and its printer may be
// null (no reports).
struct TFormInputParts
{
    TCRFStudyContextFileSystem* Session = nullptr;
    IActiveStudyCase* StudyCase = nullptr;
    IPersonId* Patient = nullptr; // the open case, as the recipients' patient
    TCRFForm* InputForm = nullptr;
    IClinData* ClinData = nullptr;
    IReportEngine* ReportEngine = nullptr;
    IStringDictionary* Macros = nullptr;
    ICRFClinFormList* ClinForms = nullptr;
    ICRFFormLoader* Loader = nullptr;
    ISQL* Database = nullptr;
    IContextParameters* Settings = nullptr;
    IBrowser* Browser = nullptr;
    IPrintForm* ReportPrinter = nullptr;
    IPrintFormGeneric* FormPrinter = nullptr;
    ILog* Log = nullptr;
};

struct TFormInput
{
    TfrmCrfInput* Frame = nullptr;
    TfrmMsgRecipient* Recipients = nullptr;
};

// The frame, owned by the host's container but not placed yet (the note
// engine is made over it first): the metadata web server's address from
// the session, its own settings, the browser and the printers; then the
// one recipient dialog for the whole run ("Send til partner"), listing the
// database's partners and the open patient's.
TFormInput CreateFormInput(const TGuiModuleHost& AHost, const TFormInputParts& AParts);
