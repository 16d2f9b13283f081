#pragma once
// TCRFItemNarrator: one filled item as a sentence of a clinical note
// ("Vekt: 72 kg."), in the text format of its settings. The plain-text
// narrator of the main window also gives every form item its Text.
//
// What a user typed (free text) is escaped for the format where it enters
// the sentence: RTF control characters in RTF, HTML markup in HTML and
// simple HTML. The caption rules look at the unescaped value.

#include "CRF/CRF.Input.Interfaces.h"
#include "CRF/CRF.Output.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"

#include <memory>

class TCRFItemNarrator : public TBusiness, public ICRFItemText, public ICRFItemNarrator
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Output.Narrator.Item")
    Q_PROPERTY(QString TextFormat READ TextFormatName)

public:
    TCRFItemNarrator(std::shared_ptr<ICRFItemNarratorSettings> ASettings, ILog* ALog);

    // ICRFItemText, ICRFItemNarrator: empty for an item excluded from text
    // or not valid; a failure is logged and its message is the text.
    QString GetItemText(ICRFItem* AItem) override;
    TNarratorTextFormat GetTextFormat() const override;
    void SetTextFormat(TNarratorTextFormat AValue);

    // The caption chosen from the header and the question for the value,
    // a blank and the value as a sentence, all trimmed.
    static QString ComposeSentence(const QString& AHeader, const QString& AQuestion, const QString& AValue);
    // The caption alone (empty for none).
    static QString ChooseCaption(const QString& AHeader, const QString& AQuestion, const QString& AValue);
    // The trimmed text, with "." appended unless it is empty or ends with
    // "!", "." or "?".
    static QString EnsurePeriod(const QString& AText);

protected:
    // The settings, under the name "Settings".
    void CheckDependencies() override;
    // The number of sentences built from a definition's own format text
    // since the last reset.
    int CustomFormats() const { return fCustomFormats; }
    void ResetCustomFormats() { fCustomFormats = 0; }
    // Typed text made safe for the text format.
    QString EscapeTyped(const QString& AText) const;

private:
    QString NumberSentence(ICRFItem* AItem);
    QString OrdinalSentence(ICRFItem* AItem);
    QString DateSentence(ICRFItem* AItem);
    QString NarrativeSentence(ICRFItem* AItem);
    QString ItemSentence(ICRFItem* AItem, const QString& AValueText, bool ATyped = false);
    QString TextFormatName() const { return NarratorTextFormatName(GetTextFormat()); }

    std::shared_ptr<ICRFItemNarratorSettings> fSettings;
    int fCustomFormats = 0;
};
