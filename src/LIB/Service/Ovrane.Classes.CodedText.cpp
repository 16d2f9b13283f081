#include "LIB/Service/Ovrane.Classes.CodedText.h"

#include "LIB/Service/Ovrane.Format.h"

TCodedText::TCodedText(int ACode, const QString& AText) : FCode(ACode), FText(AText) {}

QString TCodedText::V() const
{
    return Format(QStringLiteral("%d"), {FCode});
}

QString TCodedText::DN() const
{
    return FText;
}

QString TCodedText::AsListBox(bool) const
{
    return Format(QStringLiteral("%d\t%s"), {FCode, FText});
}

QString TCodedText::AsString() const
{
    return Format(QStringLiteral("%d %s"), {FCode, FText});
}

void TCodedText::Assign(const TCodedText& ASource)
{
    FCode = ASource.FCode;
    FText = ASource.FText;
}
