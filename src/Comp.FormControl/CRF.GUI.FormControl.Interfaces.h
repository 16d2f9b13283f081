#pragma once
// What the form input frame asks of its form input control.

#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/Service/Ovrane.DateTime.h"

class IGuiStyle;
class QObject;
class QWidget;

class ICRFInputControl
{
public:
    virtual ~ICRFInputControl() = default;
    virtual bool GetShowHistory() const = 0;
    virtual void SetShowHistory(bool AValue) = 0;
    virtual bool GetShowHiddenItems() const = 0;
    virtual void SetShowHiddenItems(bool AValue) = 0;
    // One history column: the stored event's number and time.
    virtual void AddEventColumn(int AEventNo, TDateTime AEventTime) = 0;
    virtual void ClearEventColumns() = 0;
    virtual void Prepare(QWidget* AParent, TAlign ALayout) = 0;
    virtual void RealignColumns(QObject* ASender) = 0;
    // Binds a form (an object offering ICRFForm); anything else unbinds.
    virtual void SetForm(QObject* AValue) = 0;
    virtual void SetQuestionWidth(int APixels) = 0;
    virtual void ToggleHiddenItems() = 0;
    virtual void UpdateStyle(IGuiStyle* ASender) = 0;
};
