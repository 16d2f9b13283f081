#include "CRF/CRF.Meta.EnumItem.h"

#include "CRF/CRF.Meta.Item.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.StrUtils.h"

TCRFEnumItem::TCRFEnumItem(int AValue) : TCodedText(AValue, QString()), FValue(AValue) {}

void TCRFEnumItem::SetHelpText(const QString& AValue)
{
    FHelpText = TrimBlanks(AValue);
}

void TCRFEnumItem::SetScore(double AValue)
{
    FScore = AValue;
    FHasScore = true;
}

void TCRFEnumItem::SetShortCode(const QString& AValue)
{
    FShortCode = TrimBlanks(AValue);
}

void TCRFEnumItem::SetVarName(const QString& AValue)
{
    FVarName = TrimBlanks(AValue);
}

void TCRFEnumItem::SetVerboseText(const QString& AValue)
{
    FVerboseText = TrimBlanks(AValue);
}

void TCRFEnumItem::SetText(const QString& AValue)
{
    FExcludeFromText = AValue.endsWith(QLatin1Char('*'));
    FText = FExcludeFromText ? AValue.chopped(1) : AValue;
}

QString TCRFEnumItem::AsListbox(bool ASimpleView)
{
    Q_UNUSED(ASimpleView)
    return QString::number(FValue) + QStringLiteral("\t\t") + FText;
}

TCRFEnumCompareResult TCRFEnumItem::Compare(ICRFEnumItem* ACompareTo) const
{
    OVRANE_ASSERT(ACompareTo, QStringLiteral("TCRFEnumItem.Compare: nothing to compare with"));
    if (ACompareTo->Value() != FValue || ACompareTo->Score() != FScore)
        return TCRFEnumCompareResult::ecrMajorDiff;
    if (!SameTextAZ(ACompareTo->ItemText(), FText) || !SameTextAZ(ACompareTo->VerboseText(), FVerboseText) ||
        !SameTextAZ(ACompareTo->ShortCode(), FShortCode))
        return TCRFEnumCompareResult::ecrMinorDiff;
    return TCRFEnumCompareResult::ecrNoDiff;
}

bool TCRFEnumItem::IsFullSentence() const
{
    return !FText.isEmpty() && FText.front().isUpper() && FText.endsWith(QLatin1Char('.'));
}

void TCRFEnumItem::Load(TDataSet* ADataSet)
{
    Q_UNUSED(ADataSet)
    throw ENotImplemented(Format(QStringLiteral("The load method is not implemented for %s"),
                                 {QStringLiteral("TCRFEnumItem")}));
}

bool TCRFEnumItem::Match(const QString& AFilter)
{
    return UpperCaseAZ(AsListbox(true)).contains(UpperCaseAZ(AFilter));
}

QString TCRFEnumItem::GetValue()
{
    return Format(QStringLiteral("%g"), {FScore});
}

QString TCRFEnumItem::UpperCaseText() const
{
    return UpperCaseAZ(FText);
}
