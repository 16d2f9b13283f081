#include "EPR/Lab/EPR.Lab.KithClasses.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.XML.Utils.h"
#include "LIB/Service/Ovrane.Xml.Document.h"
#include "VMR/VMR.Lab.ArithmeticCompConverter.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

namespace {
QString Attr(const TKithNode& ANode, const char* AName)
{
    return ANode->Attribute(QLatin1String(AName));
}

QString ChildText(const TKithNode& ANode, const char* APath)
{
    return GetChildValue(ANode, QLatin1String(APath), false);
}

void AssertName(const TKithNode& ANode, const char* AName)
{
    OVRANE_ASSERT(ANode->NodeName() == QLatin1String(AName),
                  Format(QStringLiteral("Expected element %s, got %s"), {QLatin1String(AName), ANode->NodeName()}));
}

// A number with a decimal point, as the message writes it; no group
// separators, so "1,5" is not read as 15.
bool TryPointNumber(const QString& AText, double& AValue)
{
    static const QLocale point = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    bool ok = false;
    AValue = point.toDouble(AText.trimmed(), &ok);
    return ok;
}
} // namespace

void TCV::Clear()
{
    FS.clear();
    FV.clear();
    FDN.clear();
    FOT.clear();
}

void TCV::Parse(const TKithNode& ANode)
{
    Clear();
    if (!ANode)
        return;
    FS = Attr(ANode, "S");
    FV = Attr(ANode, "V");
    FDN = Attr(ANode, "DN");
    FOT = Attr(ANode, "OT");
}

QString TCV::AsString() const
{
    return FV + QLatin1Char(' ') + FDN;
}

void TCS::Clear()
{
    FV.clear();
    FDN.clear();
}

void TCS::Parse(const TKithNode& ANode)
{
    Clear();
    if (!ANode)
        return;
    FV = Attr(ANode, "V");
    FDN = Attr(ANode, "DN");
}

QString TCS::AsString() const
{
    return FV + QLatin1Char(' ') + FDN;
}

TPQ::TPQ() : FV(std::numeric_limits<double>::quiet_NaN()) {}

void TPQ::Clear()
{
    FV = std::numeric_limits<double>::quiet_NaN();
    FU.clear();
}

void TPQ::Parse(const TKithNode& ANode)
{
    Clear();
    if (!ANode)
        return;
    FU = Attr(ANode, "U");
    const QString text = Attr(ANode, "V");
    double value = 0;
    if (!TryPointNumber(text, value))
        value = StrToFloat(text);
    FV = value;
}

void TTextResult::Clear()
{
    FHeading.Clear();
    FTextResultValue.clear();
    FTextCode.clear();
    FUnit.clear();
}

void TTextResult::Parse(const TKithNode& ANode)
{
    Clear();
    if (!ANode)
        return;
    AssertName(ANode, "TextResult");
    FHeading.Parse(ANode->ChildNode(QStringLiteral("TextResultHeading")));
    FTextResultValue = ChildText(ANode, "TextResultValue");
    FUnit = ChildText(ANode, "Unit");
}

QString TTextResult::AsString() const
{
    QString result = FHeading.IsEmpty() ? FTextResultValue
                                        : FHeading.FV + QStringLiteral(": ") + FTextResultValue + QStringLiteral("; ");
    for (const TCV& code : FTextCode)
        result += code.AsString() + QLatin1Char(';');
    return result;
}

void TNumericResult::Clear()
{
    FArithmeticComp.Clear();
    FNumResult.Clear();
}

void TNumericResult::Parse(const TKithNode& ANode)
{
    Clear();
    if (!ANode)
        return;
    AssertName(ANode, "NumResult");
    FArithmeticComp.Parse(ANode->ChildNode(QStringLiteral("ArithmeticComp")));
    FNumResult.Parse(ANode->ChildNode(QStringLiteral("NumResultValue")));
}

bool TNumericResult::IsEmpty() const
{
    return std::isnan(FNumResult.FV);
}

QString TNumericResult::AsString() const
{
    return Format(QStringLiteral("%s %g %s"),
                  {GlobalArithmeticCompConverter()->ToText(FArithmeticComp.FV), FNumResult.FV, FNumResult.FU});
}

QString TNumericResult::AsShortString() const
{
    return Format(QStringLiteral("%s%g"), {GlobalArithmeticCompConverter()->ToText(FArithmeticComp.FV), FNumResult.FV});
}

void TResultItem::Clear()
{
    FId.Clear();
    FIdResultItem.clear();
    FRefIntervalDescr.clear();
    FRefIdResultItem.clear();
    FRefAnalysedSubject.clear();
    FServType.Clear();
    FDevResultInd.Clear();
    FComment.clear();
    FAccredited = false;
    FNumericResult.Clear();
    FStatus.clear();
    FTextResult.Clear();
    FCollectedDate = TDateTime();
    FInvDate = TDateTime();
}

void TResultItem::Parse(const TKithNode& ANode)
{
    Clear();
    if (!ANode)
        return;
    AssertName(ANode, "ResultItem");
    FId.Parse(GetChild(ANode, QStringLiteral("Investigation/Id"), false));
    FServType.Parse(ANode->ChildNode(QStringLiteral("ServType")));
    FDevResultInd.Parse(ANode->ChildNode(QStringLiteral("DevResultInd")));
    FComment = ChildText(ANode, "Comment");
    FAccredited = ChildText(ANode, "Accredited").compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    FRefIntervalDescr = ChildText(ANode, "RefInterval/Descr");
    FTextResult.Parse(ANode->ChildNode(QStringLiteral("TextResult")));
    FNumericResult.Parse(ANode->ChildNode(QStringLiteral("NumResult")));
    FRefIdResultItem = ChildText(ANode, "RefIdResultItem");
    FRefAnalysedSubject = ChildText(ANode, "RefAnalysedSubject");
    FIdResultItem = ChildText(ANode, "IdResultItem");
}

bool TResultItem::IsEmpty() const
{
    return FTextResult.IsEmpty() && FNumericResult.IsEmpty();
}

QString TResultItem::LabName() const
{
    if (!FId.FDN.isEmpty())
        return FId.FDN;
    if (!FId.FOT.isEmpty())
        return FId.FOT;
    return QStringLiteral("(uten navn)");
}

QString TResultItem::AsString() const
{
    QString result;
    if (!FNumericResult.IsEmpty())
        result = Format(QStringLiteral("%s=%g %s"), {FId.FDN, FNumericResult.FNumResult.FV, FNumericResult.FNumResult.FU});
    else if (!FId.FDN.isEmpty())
        result = Format(QStringLiteral("%s: %s"), {FId.FDN, FTextResult.AsString()});
    else
        result = FTextResult.AsString();
    if (!FComment.isEmpty())
        result += QStringLiteral("\nKommentar: ") + FComment;
    return result;
}

QString TResultItem::AsDebugString() const
{
    const QString date = DateTimeToStr(FCollectedDate);
    if (!FNumericResult.IsEmpty())
        return Format(QStringLiteral("QUANTITY [LabCode=%s] %s %s  (%s)"),
                      {FId.FV, LabName(), FNumericResult.AsString(), date});
    if (FTextResult.IsEmpty())
        return Format(QStringLiteral("COMMENT %s (%s)"), {FComment, date});
    return Format(QStringLiteral("TEXTVAL  [LabCode=%s] %s %s (%s)"),
                  {FId.FV, LabName(), FTextResult.AsString(), date});
}

TDateTime KithDateTime(const QString& AText)
{
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return TDateTime();
    QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isValid()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            throw EConvertError(Format(QStringLiteral("'%s' is not a valid date"), {text}));
        return TDateTime::FromQDate(date);
    }
    if (value.timeSpec() != Qt::LocalTime)
        value = value.toLocalTime();
    return TDateTime::FromQDateTime(value);
}
