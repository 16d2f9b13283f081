#include "EPR/ADR/EPR.ADR.Item.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"

namespace {

// The scale value of an ordinal; one outside the scale is not classified.
template <typename T> T ScaleValue(int AOrdinal)
{
    return AOrdinal >= 0 && AOrdinal <= 5 ? T(AOrdinal) : T(0);
}

int IntegerColumn(TDataSet* ADataset, const QString& AName)
{
    const TField* field = ADataset->FindField(AName);
    return field ? field->AsInteger() : -1;
}

QString TextColumn(TDataSet* ADataset, const QString& AName)
{
    const TField* field = ADataset->FindField(AName);
    return field ? field->AsString() : QString();
}

} // namespace

TADREntry::TADREntry(TDateTime ATimestamp)
    : TDrugBase(TEpjFragmentType::epjFragmentAdverseDrugReaction, ATimestamp,
                TVmrDataSource::vmrAdverseDrugReactions)
{
}

void TADREntry::SetSeverity(TADRSeverityClassification ASeverity, const QString& ASeverityName)
{
    FSeverity = ASeverity;
    FSeverityName = ASeverityName;
    const qsizetype slash = ASeverityName.indexOf(QLatin1Char('/'));
    FV = slash > 0 ? ASeverityName.left(slash) : ASeverityName;
}

void TADREntry::SetCertainty(TADRCertaintyClassification ACertainty, const QString& ACertaintyName)
{
    FCertainty = ACertainty;
    FCertaintyName = ACertaintyName;
}

void TADREntry::SetOutcome(TADROutcomeClassification AOutcome, const QString& AResolutionName)
{
    FOutcome = AOutcome;
    FOutcomeName = AResolutionName;
}

void TADREntry::Load(TDataSet* ADataset)
{
    TDrugBase::Load(ADataset);
    UpdateTimeStamp(ADataset->FieldByName(QStringLiteral("DrDate")).AsDateTime());
    FAdrId = IntegerColumn(ADataset, QStringLiteral("DRId"));
    SetCertainty(ScaleValue<TADRCertaintyClassification>(IntegerColumn(ADataset, QStringLiteral("RelId"))),
                 TextColumn(ADataset, QStringLiteral("RelName")));
    SetSeverity(ScaleValue<TADRSeverityClassification>(IntegerColumn(ADataset, QStringLiteral("SevId"))),
                TextColumn(ADataset, QStringLiteral("SevName")));
    SetOutcome(ScaleValue<TADROutcomeClassification>(IntegerColumn(ADataset, QStringLiteral("Resolved"))),
               TextColumn(ADataset, QStringLiteral("ResDesc")));
    FRiskScore = IntegerColumn(ADataset, QStringLiteral("RiskScore"));
    FText = TextColumn(ADataset, QStringLiteral("DescriptiveText"));
    FTimeUncertainty = qMax(0, IntegerColumn(ADataset, QStringLiteral("DRFuzzy")));
}

QString TADREntry::AsText() const
{
    return Format(QStringLiteral("%s: %s (%s,%s); "), {DrugName(), FText, FSeverityName, FCertaintyName});
}

QString TADREntry::AsSimpleHtml() const
{
    return Format(QStringLiteral("<b>%s</b>: %s (%s %s, %s %s); <b>%s</b>: %s"),
                  {HtmlEscape(DrugName()), HtmlEscape(FText), HtmlEscape(FSeverityName),
                   QStringLiteral("bivirkning"), HtmlEscape(FCertaintyName), QStringLiteral("sammenheng"),
                   QStringLiteral("Status"), HtmlEscape(FOutcomeName)});
}

QString TADREntry::AsHtml()
{
    return DateCellsHtml() + Format(QStringLiteral("<td class=\"%s\">"), {ClassName(this)}) + AsSimpleHtml() +
           QStringLiteral("</td>");
}

QString TADREntry::AsString()
{
    return TDrugBase::AsString() + Format(QStringLiteral("%s\t%s\t%s\t%s\t%s"),
                                          {ATC(), DrugName(), FText, FSeverityName, FCertaintyName});
}

QString TADREntry::AsListbox(bool ASimple)
{
    const QChar tab = QLatin1Char('\t');
    QString result = FV + tab + DrugName();
    if (ASimple)
        return result + tab + tab + FCertaintyName;
    return result + tab + FText + tab + FCertaintyName + tab +
           Format(QStringLiteral("Tidspunkt: %s"),
                  {FormatDateTime(FormatSettings().ShortDateFormat, TimeStamp())}) +
           tab + Format(QStringLiteral("Status nå: %s"), {FOutcomeName});
}
