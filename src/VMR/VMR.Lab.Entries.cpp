#include "VMR/VMR.Lab.Entries.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <QRegularExpression>
#include <cmath>

TVmrLabDataFragment::TVmrLabDataFragment(TDateTime ATimeStamp, int ALabCodeId, const QString& ALabName, double AValue,
                                         TVmrDataSource ASource)
    : TVmrCustomNumericFragment(TEpjFragmentType::epjFragmentLabdata, ATimeStamp, ASource), FLabCodeId(ALabCodeId)
{
    SetCaption(ALabName);
    SetValue(AValue);
}

TVmrLabDataFragment::~TVmrLabDataFragment() = default;

void TVmrLabDataFragment::Assign(TVmrStoredFragment* ASource)
{
    TVmrCustomNumericFragment::Assign(ASource);
    auto* lab = dynamic_cast<TVmrLabDataFragment*>(ASource);
    if (!lab || lab == this)
        return;
    SetTextResult(lab->TextResult());
    FLabCodeId = lab->FLabCodeId;
    FDevInd = lab->FDevInd;
}

QString TVmrLabDataFragment::TextResult() const
{
    if (FTextPending) {
        FTextResult = FloatToStr(FTextValue) + FTextSuffix;
        FTextPending = false;
        FTextSuffix.clear();
    }
    return FTextResult;
}

void TVmrLabDataFragment::SetTextResult(const QString& AValue)
{
    FTextResult = AValue;
    FTextPending = false;
    FTextSuffix.clear();
}

void TVmrLabDataFragment::SetTextOfValue(double AValue, const QString& ASuffix)
{
    FTextResult.clear();
    FTextValue = AValue;
    FTextSuffix = ASuffix;
    FTextPending = true;
}

bool TVmrLabDataFragment::HasNumericData() const
{
    return !std::isnan(Value());
}

QString TVmrLabDataFragment::GetUnitStr() const
{
    if (!FUnitStr.isEmpty())
        return FUnitStr;
    return LabClass() ? LabClass()->GetUnitStr() : QString();
}

QString TVmrLabDataFragment::GetVarName() const
{
    return VarName();
}

QString TVmrLabDataFragment::UnitAsHtml() const
{
    static const QRegularExpression power(QStringLiteral("(\\d+)\\*\\*(\\d+)"));
    QString unit = HtmlEscape(FUnitStr); // digits and "*" pass escaping unchanged
    return unit.replace(power, QStringLiteral("\\1<sup>\\2</sup>"));
}

QString TVmrLabDataFragment::AsHtml()
{
    const QString valueSpan = QStringLiteral("%0:s: <span class=\"val\">%1:s</span>");
    QString r;
    if (HasNumericData()) {
        QString v = Format(QStringLiteral("%g"), {Value()});
        if (ArithmeticComp() > TArithmeticComp::acEqual)
            v = ArithmeticCompHtmlSymbol(ArithmeticComp()) + v;
        r = Format(valueSpan, {HtmlEscape(Caption()), v});
        if (FDevInd != TDevIndicator::diNone)
            r += Format(QStringLiteral("<span class=\"TDevInd\">%s</span>"), {DevIndicatorLetter(FDevInd)});
        if (!GetUnitStr().isEmpty())
            r += QLatin1Char(' ') + UnitAsHtml();
        if (!FNormalRange.isEmpty())
            r += Format(QStringLiteral(" <span class=\"LabRange\">(%s)</span>"), {HtmlEscape(FNormalRange)});
    } else
        r = Format(valueSpan, {HtmlEscape(Caption()), HtmlEscape(TextResult())});
    if (FDevInd != TDevIndicator::diNone)
        r = Format(QStringLiteral("<span class=\"LabAbnormal\">%s</span>"), {r});
    return r + QStringLiteral("; ");
}

QString TVmrLabDataFragment::AsString()
{
    QString s = TVmrCustomNumericFragment::AsString();
    if (HasNumericData())
        s += Format(QStringLiteral("%s\t%s\t%g"), {GetVarName(), Caption(), Value()});
    else
        s += Format(QStringLiteral("%s\t%s\t%s"), {GetVarName(), Caption(), TextResult()});
    return s.toUpper();
}
