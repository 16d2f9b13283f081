#include "VMR/VMR.Drug.Entries.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "VMR/VMR.Classes.ATC.h"

// TDrugBase

TDrugBase::TDrugBase(TEpjFragmentType AFragmentType, TDateTime ATimeStamp, TVmrDataSource ASource)
    : TVmrStoredFragment(AFragmentType, ATimeStamp, ASource)
{
}

void TDrugBase::SetATC(const QString& AValue)
{
    FATC = NormalisedATC(AValue);
}

void TDrugBase::Load(TDataSet* ADataset)
{
    SetDataset(ADataset);
    FATC = FieldAsString(QStringLiteral("ATC"));
    FDrugForm = FieldAsString(QStringLiteral("DrugForm"));
    FDrugName = FieldAsString(QStringLiteral("DrugName"));
}

void TDrugBase::Assign(TVmrStoredFragment* ASource)
{
    TVmrStoredFragment::Assign(ASource);
    if (auto* source = dynamic_cast<TDrugBase*>(ASource); source && source != this) {
        FATC = source->FATC;
        FDrugForm = source->FDrugForm;
        FDrugName = source->FDrugName;
    }
}

void TDrugBase::Clear()
{
    FATC.clear();
    FDrugForm.clear();
    FDrugName.clear();
}

bool TDrugBase::SameAs(TVmrStoredFragment* AEntry)
{
    if (!TVmrStoredFragment::SameAs(AEntry))
        return false;
    auto* other = static_cast<TDrugBase*>(AEntry); // same class: the base checked it
    return FATC.compare(other->FATC, Qt::CaseInsensitive) == 0 &&
           FDrugForm.compare(other->FDrugForm, Qt::CaseInsensitive) == 0 &&
           FDrugName.compare(other->FDrugName, Qt::CaseInsensitive) == 0;
}

QString TDrugBase::AsString()
{
    return TVmrStoredFragment::AsString() + FATC + QLatin1Char('\t') + FDrugName + QLatin1Char('\t') + FDrugForm;
}

QString TDrugBase::GetAtcHtml() const
{
    if (FATC.isEmpty())
        return QString();
    return Format(QStringLiteral("<span class=\"ATC\">%s</span>"), {HtmlEscape(FATC)});
}

// TDrugBaseStrength

void TDrugBaseStrength::Load(TDataSet* ADataset)
{
    TDrugBase::Load(ADataset);
    FStrength = FieldAsFloat(QStringLiteral("Strength"));
    FStrengthUnit = FieldAsString(QStringLiteral("StrengthUnit"));
}

void TDrugBaseStrength::Clear()
{
    TDrugBase::Clear();
    FStrength = 0;
    FStrengthUnit.clear();
}

QString TDrugBaseStrength::GetStrengthStr() const
{
    if (FStrength > 0 && !FStrengthUnit.isEmpty())
        return Format(QStringLiteral("%g %s"), {FStrength, FStrengthUnit});
    return QString();
}

QString TDrugBaseStrength::DrugEntity() const
{
    QString result = DrugName().trimmed() + QLatin1Char(' ') + DrugForm();
    if (FStrength != 0)
        result += QLatin1Char(' ') + Format(QStringLiteral("%g %s"), {FStrength, FStrengthUnit}).trimmed();
    return result;
}

QString TDrugBaseStrength::DrugNameStrength() const
{
    return (DrugName() + QLatin1Char(' ') + GetStrengthStr()).trimmed();
}

QString TDrugBaseStrength::DrugHtml(bool AStopped) const
{
    const QString form = DrugForm().isEmpty() ? QString() : QLatin1Char(' ') + HtmlEscape(DrugForm());
    QString result = Format(QStringLiteral("<b>%s</b>%s %s"),
                            {HtmlEscape(DrugName().toUpper()), form, HtmlEscape(GetStrengthStr())});
    if (AStopped)
        result = Format(QStringLiteral("<span class=\"StoppedDrug\">%s</span>"), {result.trimmed()});
    return result;
}

// TDrugEntry

void TDrugEntry::Load(TDataSet* ADataset)
{
    TDrugBaseStrength::Load(ADataset);
    SetRxText(FieldAsString(QStringLiteral("RxText")));
    FDateStarted = ADataset->FieldByName(QStringLiteral("StartAt")).AsDateTime();
    SetStartReason(FieldAsString(QStringLiteral("StartReason")));
    FDateStopped = ADataset->FieldByName(QStringLiteral("StopAt")).AsDateTime();
    SetStopReason(FieldAsString(QStringLiteral("StopReason")));
    FDoseCode = FieldAsString(QStringLiteral("DoseCode"));
    FStopBy = FieldAsInteger(QStringLiteral("StopBy"));
}

void TDrugEntry::Assign(TVmrStoredFragment* ASource)
{
    TDrugBase::Assign(ASource);
    if (auto* source = dynamic_cast<TDrugEntry*>(ASource); source && source != this) {
        SetStrength(source->Strength());
        SetStrengthUnit(source->StrengthUnit());
        FDateStarted = source->FDateStarted;
        FDateStopped = source->FDateStopped;
        FRxText = source->FRxText;
        FDoseCode = source->FDoseCode;
        FStartReason = source->FStartReason;
        FStopReason = source->FStopReason;
    }
}

void TDrugEntry::Clear()
{
    TDrugBaseStrength::Clear();
    FDateStarted = TDateTime();
    FDateStopped = TDateTime();
    FRxText.clear();
    FStartReason.clear();
    FStopReason.clear();
    FDoseCode.clear();
}

bool TDrugEntry::SameAs(TVmrStoredFragment* AEntry)
{
    if (!TDrugBase::SameAs(AEntry))
        return false;
    auto* other = static_cast<TDrugEntry*>(AEntry);
    return VmrSameValue(FDateStarted.Value, other->FDateStarted.Value) &&
           VmrSameValue(FDateStopped.Value, other->FDateStopped.Value) &&
           FRxText.compare(other->FRxText, Qt::CaseInsensitive) == 0;
}

bool TDrugEntry::Stopped(TDateTime ADate) const
{
    return FDateStopped.Value > 0 && FDateStopped < ADate;
}

QString TDrugEntry::AsHtml()
{
    const bool stopped = Stopped(DrugNoDate);
    QString result = DateCellsHtml() + Format(QStringLiteral("<td class=\"%s\">"), {ClassName(this)});
    result += DrugHtml(stopped).trimmed() + QStringLiteral("&nbsp;");
    if (!FStartReason.isEmpty())
        result += QStringLiteral("; ") +
                  Format(QStringLiteral("<b>%s:</b> %s"), {QStringLiteral("Indikasjon"), HtmlEscape(FStartReason)});
    if (!FRxText.isEmpty())
        result += QStringLiteral("; ") +
                  Format(QStringLiteral("<b>%s:</b> %s"),
                         {QStringLiteral("Dssn"), HtmlEscape(FDoseCode.trimmed() + QLatin1Char(' ') + FRxText)});
    if (stopped) {
        result = result.trimmed() + QStringLiteral(" [") +
                 (Now() >= FDateStopped ? QStringLiteral("Seponert") : QStringLiteral("Planlagt seponering")) +
                 QLatin1Char(' ') + FormatDateTime(FormatSettings().ShortDateFormat, FDateStopped);
        if (!FStopReason.isEmpty())
            result = result.trimmed() + QStringLiteral(", ") +
                     Format(QStringLiteral("<b>%s:</b> %s"),
                            {QStringLiteral("Årsak"), HtmlEscape(FStopReason.trimmed())});
        result += QLatin1Char(']');
    }
    return result + GetAtcHtml() + SignedByHtml() + QStringLiteral("</td>");
}
