#include "EPR/Comm/EPR.Comm.Recipient.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"

QString KithEscape(const QString& AText)
{
    QString result = AText;
    result.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    result.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    result.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    result.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return result;
}

void THCPerson::SetHPRNo(int AValue)
{
    if (AValue != FHPRNo)
        FName.clear();
    FHPRNo = AValue;
}

QString THCPerson::AsXML() const
{
    return QStringLiteral("<HCPerson>") + Format(QStringLiteral("<Name>%s</Name>"), {KithEscape(FName)}) +
           Format(QStringLiteral("<Id>%d</Id><TypeId V=\"HPR\" DN=\"Off. identifikator for helsepersonell "
                                 "(HPR-nummer)\"/>"),
                  {FHPRNo}) +
           QStringLiteral("</HCPerson>");
}

void TRecipient::Load(TDataSet* ADataSet)
{
    auto integer = [ADataSet](const char* AName) {
        TField* field = ADataSet->FindField(QLatin1String(AName));
        return field && !field->IsNull() ? field->AsInteger() : 0;
    };
    auto text = [ADataSet](const char* AName) {
        TField* field = ADataSet->FindField(QLatin1String(AName));
        return field && !field->IsNull() ? field->AsString() : QString();
    };
    FPartnerId = integer("PartnerId");
    FPartnerName = text("PartnerName");
    FHERId = integer("HERId");
    FHCPerson.SetHPRNo(integer("HPRNo"));
    if (FHCPerson.Valid())
        FHCPerson.SetName(FPartnerName);
    FOrgName = text("OrgName");
    FOrgId = integer("OrgId");
}

QString TRecipient::AsListbox() const
{
    QStringList fields{QString::number(FPartnerId), FPartnerName, FOrgName,
                       FHCPerson.Valid() ? QString::number(FHCPerson.HPRNo()) : QString()};
    if (FHERId > 0)
        fields << Format(QStringLiteral("HerId: %d"), {FHERId});
    return fields.join(QLatin1Char('\t'));
}

QString TRecipient::AsXML() const
{
    QStringList lines{QStringLiteral("<HCP><Inst>")};
    if (FHERId > 0)
        lines << Format(QStringLiteral("<Id>%d</Id><TypeId V=\"HER\" DN=\"Identifikator fra "
                                       "Helsetjenesteenhetsregisteret (HER-id)\" />"),
                        {FHERId});
    else if (FOrgId > 0)
        lines << Format(
            QStringLiteral("<Id>%d</Id><TypeId V=\"ENH\" DN=\"Organisasjonsnummeret i Enhetsregister\"/>"),
            {FOrgId});
    lines << Format(QStringLiteral("<Name>%s</Name>"), {KithEscape(FOrgName)});
    if (FHCPerson.Valid())
        lines << FHCPerson.AsXML();
    lines << QStringLiteral("</Inst></HCP>");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
