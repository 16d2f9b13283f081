#pragma once
// The form input frame as the event list sees it.

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"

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
