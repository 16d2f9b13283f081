#include "EPR/Drug/EPR.Drug.Narrator.h"

#include "EPR/Drug/EPR.Drug.Treatment.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Interfaces.List.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// Sets the narrator's output format for a scope and restores the one before
// on every way out.
class TFormatScope
{
public:
    TFormatScope(TEprNarrator* ANarrator, TOutputFormat AFormat)
        : FNarrator(ANarrator), FSaved(ANarrator->OutputFormat())
    {
        FNarrator->SetOutputFormat(AFormat);
    }
    ~TFormatScope() { FNarrator->SetOutputFormat(FSaved); }
    TFormatScope(const TFormatScope&) = delete;
    TFormatScope& operator=(const TFormatScope&) = delete;

private:
    TEprNarrator* FNarrator;
    TOutputFormat FSaved;
};

} // namespace

TEPRDrugNarrator::TEPRDrugNarrator(IObjectList* ADrugList, ILog* ALog)
    : TEprNarrator(ALog), FDrugList(ADrugList)
{
}

void TEPRDrugNarrator::ReadParams(const IParameters* AParams)
{
    TEprNarrator::ReadParams(AParams);
    fLineBreak = AParams && AParams->Flag(QStringLiteral("LineBreak"));
}

bool TEPRDrugNarrator::TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue)
{
    AValue.clear();
    ReadParams(AParams);
    const QString name = AVarName.section(QLatin1Char('.'), 0, 0);
    const auto is = [&name](const char* AName) {
        return name.compare(QLatin1String(AName), Qt::CaseInsensitive) == 0;
    };
    if (is("AsKithInfoXml"))
        AValue = GetAsKithInfoXml();
    else if (is("HtmlRowset"))
        AValue = GetHtmlRowset();
    else if (is("RichText"))
        AValue = GetRichText();
    else if (is("Html"))
        AValue = GetSimpleHtml();
    else if (is("Current")) {
        switch (OutputFormat()) {
        case TOutputFormat::outRtf:
            AValue = GetRichText();
            break;
        case TOutputFormat::outHtml:
            AValue = GetSimpleHtml();
            break;
        case TOutputFormat::outPlain:
            AValue = GetText();
            break;
        }
    } else
        return false;
    return true;
}

QList<TDrugTreatment*> TEPRDrugNarrator::OngoingTreatments() const
{
    OVRANE_ASSERT(FDrugList, QStringLiteral("FDrugList must be assigned"));
    QList<TDrugTreatment*> result;
    const int count = FDrugList->GetCount();
    for (int i = 0; i < count; ++i) {
        auto* treatment = dynamic_cast<TDrugTreatment*>(FDrugList->GetItem(i));
        if (!treatment)
            throw EConvertError(QStringLiteral("Invalid class typecast"));
        if (treatment->OnGoing())
            result.append(treatment);
    }
    return result;
}

QString TEPRDrugNarrator::TreatmentLine(const TDrugTreatment* ATreatment) const
{
    const QString separator =
        OutputFormat() == TOutputFormat::outRtf ? QStringLiteral(", %s:\\~%s") : QStringLiteral(", %s: %s");
    const QString name = EscapeText(ATreatment->DrugEntity());
    QString result = fBoldName ? Bold(name) : name;
    QString dosage;
    if (ATreatment->DoseCode() == QLatin1String("Se tekst"))
        dosage = ATreatment->RxText();
    else if (!ATreatment->DoseCode().isEmpty()) {
        dosage = ATreatment->DoseCode();
        if (!ATreatment->RxText().isEmpty())
            dosage += QStringLiteral(". ") + ATreatment->RxText();
    } else
        dosage = ATreatment->RxText().trimmed();
    if (!dosage.isEmpty())
        result += Format(separator, {QStringLiteral("Dosering"), EscapeText(dosage)});
    if (!ATreatment->StartReason().isEmpty())
        result += Format(separator, {QStringLiteral("Indikasjon"), EscapeText(ATreatment->StartReason())});
    return result;
}

void TEPRDrugNarrator::NarrateLines()
{
    Output().clear();
    for (const TDrugTreatment* treatment : OngoingTreatments())
        Output().append(TreatmentLine(treatment));
    SetDelimiterReplacement(fLineBreak ? ParagraphBreak() : QStringLiteral("; "));
}

QString TEPRDrugNarrator::Paragraph(TOutputFormat AFormat)
{
    TFormatScope scope(this, AFormat);
    NarrateLines();
    // The lines are joined as they are: each is in the output format
    // already, and a quote or bar in a drug text is data, not a delimiter.
    return Output().join(DelimiterReplacement());
}

QString TEPRDrugNarrator::GetText()
{
    return Paragraph(TOutputFormat::outPlain);
}

QString TEPRDrugNarrator::GetSimpleHtml()
{
    return Paragraph(TOutputFormat::outHtml);
}

QString TEPRDrugNarrator::GetRichText()
{
    return QLatin1Char('{') + Paragraph(TOutputFormat::outRtf) + QLatin1Char('}');
}

QString TEPRDrugNarrator::GetHtmlRowset()
{
    TFormatScope scope(this, TOutputFormat::outHtml);
    FDrugFormat = TDrugFormat::dfHtmlRowset;
    QString result;
    for (const TDrugTreatment* treatment : OngoingTreatments())
        result += Format(QStringLiteral("<tr class=\"druglist\"><td class=\"drugname\">%s</td><td "
                                        "class=\"startreason\">%s</td><td class=\"dosecode\">%s</td></tr>"),
                         {EscapeText(treatment->DrugNameStrength()), EscapeText(treatment->StartReason()),
                          EscapeText(treatment->DoseCode())}) +
                  kLineBreak;
    return result;
}

QString TEPRDrugNarrator::GetAsKithInfoXml()
{
    Output().clear();
    for (const TDrugTreatment* treatment : OngoingTreatments())
        Output().append(treatment->AsKithInfItemXML());
    QString result;
    for (const QString& element : Output())
        result += element + kLineBreak;
    return result;
}
