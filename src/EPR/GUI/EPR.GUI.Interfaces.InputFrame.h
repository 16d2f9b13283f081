#pragma once
// The form input frame as the forms list sees it, and the add-form dialog.
// The forms list itself (IEprEventList) is one of the module roles of
// EPR.GUI.Modules.Interfaces.

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>

class ICRFForm;
class QObject;

class IEprInputFrame : public IEprPatientFrame
{
public:
    // The input form shown by the frame.
    virtual ICRFForm* CRF() = 0;
    virtual void ApplyForm() = 0;
    // Shows the chosen filled-in form, or clears the frame when Sender is null.
    virtual void SelectForm(QObject* Sender) = 0;
    virtual void RefreshEventColumns() = 0;
    virtual void ApplyUpdates() = 0;
};

class ICRFClinFormList;

// The add-form dialog as the forms list sees it: the user picks a form
// definition (AFormName preselects one) and the time it belongs to. False
// when cancelled; the outputs are then untouched.
class ICRFFormSelector
{
public:
    virtual ~ICRFFormSelector() = default;
    virtual bool AddClinForm(ICRFClinFormList* AClinForms, const QString& AFormName, int& AMetaFormId,
                             TDateTime& AEventTime) = 0;
};
