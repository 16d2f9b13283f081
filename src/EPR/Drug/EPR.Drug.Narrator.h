#pragma once
// TEPRDrugNarrator: the open patient's ongoing treatments as text for
// notes, pages, templates and KITH messages, answering the macros named
// "DrugList" (DrugList.Current, .Html, .RichText, .HtmlRowset,
// .AsKithInfoXml). It reads the treatment list as loaded at the moment of
// the request and never changes it; stopped treatments never appear, paused
// ones do.
//
// Every data text enters the output once, escaped for the output format.

#include "EPR/Drug/EPR.Drug.Narrator.Interfaces.h"
#include "EPR/EPR.Narrator.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"

#include <QList>

class IObjectList;
class TDrugTreatment;

// The row formats of the table builder; the narrator builds rows in
// dfHtmlRowset.
enum class TDrugFormat
{
    dfUndefined,
    dfHtmlRowset
};

class TEPRDrugNarrator : public TEprNarrator, public IEPRDrugNarrator, public IMacroRequestFulfiller
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.Narrator")
    Q_PROPERTY(bool LineBreak READ GetLineBreak WRITE SetLineBreak)
    Q_PROPERTY(QString Text READ GetText)
    Q_PROPERTY(QString RichText READ GetRichText)
    Q_PROPERTY(QString SimpleHtml READ GetSimpleHtml)
    Q_PROPERTY(QString HtmlRowset READ GetHtmlRowset)
    Q_PROPERTY(QString AsKithInfoXml READ GetAsKithInfoXml)

public:
    // ADrugList: the treatment list (not owned); its entries are
    // treatments.
    TEPRDrugNarrator(IObjectList* ADrugList, ILog* ALog);

    // IMacroRequestFulfiller: reads "Output" and the flag "LineBreak", then
    // answers by the name's first part (letter case ignored):
    // "AsKithInfoXml", "HtmlRowset", "RichText", "Html", or "Current" by the
    // output format now set. Any other name answers false with an empty
    // value. The format and LineBreak stay as the request left them.
    bool TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue) override;
    void ReadParams(const IParameters* AParams) override;

    // IEPRDrugNarrator
    QString GetText() override;
    bool GetLineBreak() const override { return fLineBreak; }
    void SetLineBreak(bool AValue) override { fLineBreak = AValue; }

    // The same paragraph in HTML, and in RTF wrapped in one pair of braces.
    QString GetSimpleHtml();
    QString GetRichText();
    // One "<tr class="druglist">" row per treatment (name and strength,
    // indication, dose code), each followed by a line break.
    QString GetHtmlRowset();
    // The KITH InfItem element of each treatment, each followed by a line
    // break.
    QString GetAsKithInfoXml();

private:
    // The ongoing treatments, in list order.
    QList<TDrugTreatment*> OngoingTreatments() const;
    // "<name>, Dosering: <dosage>, Indikasjon: <indication>" in the output
    // format.
    QString TreatmentLine(const TDrugTreatment* ATreatment) const;
    // The output lines, one per treatment, and the joining text.
    void NarrateLines();
    // NarrateLines in AFormat (restored afterwards), joined.
    QString Paragraph(TOutputFormat AFormat);

    bool fLineBreak = false;
    IObjectList* FDrugList;
    TDrugFormat FDrugFormat = TDrugFormat::dfUndefined;
    bool fBoldName = true;
};
