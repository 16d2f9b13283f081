#include "EPR/Drug/EPR.Drug.Treatment.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Dates.Utils.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"

TDrugTreatment::TDrugTreatment(TDateTime ATimestamp)
    : TDrugEntry(TEpjFragmentType::epjFragmentMedication, ATimestamp, TVmrDataSource::vmrMedication)
{
}

void TDrugTreatment::Load(TDataSet* ADataset)
{
    SetSource(TVmrDataSource::vmrMedication);
    FTreatId = ADataset->FieldByName(QStringLiteral("TreatId")).AsInteger();
    FPauseStatus = ADataset->FieldByName(QStringLiteral("PauseStatus")).AsInteger();
    const TField* treatType = ADataset->FindField(QStringLiteral("TreatType"));
    FTreatType = treatType ? TreatTypeFromCode(treatType->AsString()) : TTreatType::ttUndef;
    const TField* packType = ADataset->FindField(QStringLiteral("PackType"));
    FPackType = packType ? PackTypeFromCode(packType->AsString()) : TPackType::pckUndef;
    if (const TField* signedBy = ADataset->FindField(QStringLiteral("SignedBy")))
        SetSignedBy(signedBy->AsInteger());
    else if (const TField* createdBy = ADataset->FindField(QStringLiteral("CreatedBy")))
        SetSignedBy(createdBy->AsInteger());
    else
        SetSignedBy(0);
    TDrugEntry::Load(ADataset);
}

void TDrugTreatment::Assign(TVmrStoredFragment* ASource)
{
    TDrugEntry::Assign(ASource);
    if (auto* source = dynamic_cast<TDrugTreatment*>(ASource); source && source != this) {
        FPackType = source->FPackType;
        FPauseStatus = source->FPauseStatus;
        FTreatId = source->FTreatId;
        FTreatType = source->FTreatType;
    }
}

void TDrugTreatment::Clear()
{
    TDrugEntry::Clear();
    FPackType = TPackType::pckUndef;
    FPauseStatus = 0;
    FTreatId = 0;
    FTreatType = TTreatType::ttUndef;
}

bool TDrugTreatment::OnGoing() const
{
    if (DateStopped().Value == 0)
        return true;
    return Now() < DateStopped() && DateStopped() > DateStarted();
}

bool TDrugTreatment::IsPlanned() const
{
    return Now() < DateStarted();
}

bool TDrugTreatment::StruckOut() const
{
    return !(OnGoing() && FPauseStatus != 1);
}

QString TDrugTreatment::TypeStr() const
{
    return TreatTypeText(FTreatType);
}

QString TDrugTreatment::TimingStr() const
{
    if (DateStopped().Value > 0)
        return Format(QStringLiteral("Periode: %s - %s"),
                      {AgeDependentDateText(DateStarted()), AgeDependentDateText(DateStopped())});
    if (Now() >= DateStarted())
        return Format(QStringLiteral("Startet: %s"), {AgeDependentDateText(DateStarted())});
    return Format(QStringLiteral("Planlagt oppstart: %s"), {AgeDependentDateText(DateStarted())});
}

QString TDrugTreatment::RxInfo() const
{
    QString result;
    QString text = RxText().trimmed();
    if (!text.isEmpty()) {
        const char16_t first = text.at(0).unicode();
        if (first >= u'a' && first <= u'z')
            text[0] = QChar(char16_t(first - u'a' + u'A'));
        if (!text.endsWith(QLatin1Char('.'), Qt::CaseInsensitive))
            text += QLatin1Char('.');
        result = text + QLatin1Char(' ');
    }
    return result + DoseCode() + QLatin1Char('.');
}

QString TDrugTreatment::DoseCodeText() const
{
    if (FPauseStatus == 1)
        return DoseCode() + QStringLiteral(" (Pause)");
    if (Stopped(Now()))
        return DoseCode() + QStringLiteral(" (Sep)");
    return DoseCode();
}

QString TDrugTreatment::CommentText() const
{
    if (RxText().isEmpty())
        return QString();
    return Format(QStringLiteral("%s: %s"), {QStringLiteral("Kommentar"), RxText()});
}

QString TDrugTreatment::IndicationText() const
{
    return Format(QStringLiteral("%s: %s"), {QStringLiteral("Indikasjon"), StartReason()});
}

QString TDrugTreatment::AsListbox(bool ASimple)
{
    FSimpleView = ASimple;
    QString result = TypeStr() + QLatin1Char('\t') + DrugEntity() + QLatin1Char('\t') +
                     (ASimple ? QString() : CommentText()) + QLatin1Char('\t') + DoseCodeText();
    if (!ASimple)
        result += QLatin1Char('\t') + TimingStr();
    return result;
}

TColor TDrugTreatment::Color() const
{
    if (!IsSigned())
        return TColor(0xEAD7F6);
    if (IsPlanned())
        return TColor(0xE9F4D6);
    return clWhite;
}

int TDrugTreatment::KithStatusCode() const
{
    switch (FTreatType) {
    case TTreatType::ttRegular:
    case TTreatType::ttWeekly:
        return 6;
    case TTreatType::ttAsNeeded:
        return 5;
    case TTreatType::ttCure:
        return 2;
    default:
        return 0;
    }
}

QString TDrugTreatment::AsKithInfItemXML() const
{
    QString result = QStringLiteral("<InfItem><Type V=\"MEDB\"/><Medication>");
    result += Format(QStringLiteral("<DrugId DN=\"%s %s\" S=\"2.16.578.1.12.4.1.9999\"/>"),
                     {XmlEscape(DrugName()), XmlEscape(DrugForm())});
    const int status = KithStatusCode();
    if (status > 0)
        result += Format(QStringLiteral("<Status V=\"%d\"/>"), {status});
    if (Strength() > 0)
        result += Format(QStringLiteral("<UnitDose V=\"%g\" U=\"%s\"/>"), {Strength(), XmlEscape(StrengthUnit())});
    result += Format(QStringLiteral("<DosageText>%s</DosageText>"), {XmlEscape(DoseCode())});
    if (!RxText().isEmpty())
        result += Format(QStringLiteral("<Comment>%s</Comment>"), {XmlEscape(RxText())});
    result += QStringLiteral("</Medication>");
    if (DateStopped().Value > 0) {
        result += Format(QStringLiteral("<StartDateTime V=\"%s\"/>"),
                         {FormatDateTime(QStringLiteral("yyyy-mm-dd\"T\"hh\":\"nn\":\"ss"), DateStarted())});
        result += Format(QStringLiteral("<EndDateTime V=\"%s\"/>"),
                         {FormatDateTime(QStringLiteral("yyyy-mm-dd"), DateStopped())});
    }
    return result + QStringLiteral("</InfItem>");
}
