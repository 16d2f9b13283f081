#pragma once
// The drug list as text for other objects (the drug frame's "copy the drug
// list" puts GetText on the note clipboard). Not reference counted: the main
// window owns the narrator.

#include <QString>

class IEPRDrugNarrator
{
public:
    virtual ~IEPRDrugNarrator() = default;
    // The ongoing treatments as plain text.
    virtual QString GetText() = 0;
    // Whether treatments are joined with the format's paragraph break
    // instead of "; ".
    virtual bool GetLineBreak() const = 0;
    virtual void SetLineBreak(bool AValue) = 0;
};
