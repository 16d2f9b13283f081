#pragma once
// TCRFFormNarrator: a whole filled form as text - the heading with the
// event date, the sentences of its items under their page headings, and
// the form comment - in the text format of its settings. Items narrated
// once join the settings' skip list and are left out of later bodies until
// the list is cleared.

#include "CRF/CRF.Output.Narrator.Item.h"

class TCRFFormNarrator : public TCRFItemNarrator, public ICRFFormNarrator
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Output.Narrator.Form")
    Q_PROPERTY(bool BreakOnPage READ BreakOnPage WRITE SetBreakOnPage)

public:
    TCRFFormNarrator(std::shared_ptr<ICRFFormNarratorSettings> ASettings, ILog* ALog);

    // ICRFFormNarrator
    TNarratorTextFormat GetTextFormat() const override { return TCRFItemNarrator::GetTextFormat(); }
    void SetTextFormat(TNarratorTextFormat AValue) override { TCRFItemNarrator::SetTextFormat(AValue); }
    QString GetFormBody(ICRFForm* AForm) override;
    QString GetFormHeader(ICRFForm* AForm) override;
    QString GetFormComment(ICRFForm* AForm) override;
    QString GetLineBreak(int ACount) override;
    void ClearSkiplist() override;

    void AddToSkiplist(const QString& AVarName);
    // The settings' Load.
    void SetOptions(const IParameters* AOptions);
    // True when the text between pages is not empty; setting it makes that
    // text one line break or nothing.
    bool BreakOnPage() const;
    void SetBreakOnPage(bool AValue);

    ICRFFormNarratorSettings* Settings() const { return fSettings.get(); }

private:
    std::shared_ptr<ICRFFormNarratorSettings> fSettings;
};
