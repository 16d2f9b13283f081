#include "VMR/VMR.Problem.Entries.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.StrUtils.h"

TDxEntry::TDxEntry(TEpjFragmentType AFragmentType, TDateTime ATimeStamp, TVmrDataSource ASource)
    : TVmrStoredFragment(AFragmentType, ATimeStamp, ASource)
{
}

TProbStatus TDxEntry::GetProbStatus() const
{
    return FTentative ? TProbStatus::psTentative : TProbStatus::psUndefined;
}

QString TDxEntry::AsString()
{
    return TVmrStoredFragment::AsString() + FDxCode + QLatin1Char('/') +
           QString::number(int(FDxSystem), 16) + QLatin1Char('\t') + FDxName;
}

QString TDxEntry::AsHtml()
{
    return DateCellsHtml() +
           Format(QStringLiteral("<td class=\"%s\"><b>%s</b> %s; <span class=\"DxCodeSystem\">%s</span>"),
                  {QString::fromLatin1(metaObject()->className()), HtmlEscape(FDxCode), HtmlEscape(FDxName),
                   HtmlEscape(DxSystemName(FDxSystem))}) +
           CreatedByHtml() + QStringLiteral("</td>");
}

QString TDxEntry::AsSubject()
{
    return MatchText();
}

bool TDxEntry::SameAs(TVmrStoredFragment* AEntry)
{
    if (!TVmrStoredFragment::SameAs(AEntry))
        return false;
    const auto* other = dynamic_cast<TDxEntry*>(AEntry);
    return other && other->FDxSystem == FDxSystem && other->FDxCode.compare(FDxCode, Qt::CaseInsensitive) == 0 &&
           other->FDxName.compare(FDxName, Qt::CaseInsensitive) == 0;
}

void TDxEntry::Assign(TVmrStoredFragment* ASource)
{
    TVmrStoredFragment::Assign(ASource);
    if (const auto* source = dynamic_cast<TDxEntry*>(ASource)) {
        FDxCode = source->FDxCode;
        FDxName = source->FDxName;
        FDxSystem = source->FDxSystem;
        FTentative = source->FTentative;
    }
}

void TDxEntry::FixErrorsInICPC1()
{
    if (FDxSystem != TDxSystem::dxcICPC)
        return;
    if (FDxCode.startsWith(QLatin1String("T90"))) {
        const QString name = FDxName.toLower();
        if (!name.contains(QLatin1String("ikke")) && name.contains(QLatin1String("insulin")))
            FDxCode = QStringLiteral("T89");
    }
    if (FDxCode.startsWith(QLatin1String("K92"))) {
        if (Match(QStringLiteral("rayn|a[ck]rocy|spas.*per"))) {
            FDxCode = QStringLiteral("I730");
            FDxSystem = TDxSystem::dxcICD10;
        } else if (Match(QStringLiteral("aneur"))) {
            FDxCode = QStringLiteral("I72");
            FDxSystem = TDxSystem::dxcICD10;
        }
    }
}
