#include "EPR/Drug/EPR.Drug.Treatment.Template.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"

void TDrugTreatmentTemplate::Load(TDataSet* ADataset)
{
    TDrugEntity::Load(ADataset);
    FDoseCode = ADataset->FieldByName(QStringLiteral("DoseCode")).AsString();
    FStartReason = ADataset->FieldByName(QStringLiteral("StartReason")).AsString();
    const TField* friendly = ADataset->FindField(QStringLiteral("FriendlyName"));
    FFriendlyName = friendly ? friendly->AsString() : QString();
    const TField* id = ADataset->FindField(QStringLiteral("TemplateId"));
    FTemplateId = id ? id->AsInteger() : 0;
}

void TDrugTreatmentTemplate::CopyData(const TDrugEntity& ASource)
{
    Clear();
    TDrugEntity::CopyData(ASource);
    if (const auto* source = dynamic_cast<const TDrugTreatmentTemplate*>(&ASource)) {
        FTemplateId = source->FTemplateId;
        FFriendlyName = source->FFriendlyName;
        FDoseCode = source->FDoseCode;
        FStartReason = source->FStartReason;
    }
}

void TDrugTreatmentTemplate::Clear()
{
    TDrugEntity::Clear();
    FTemplateId = 0;
    FFriendlyName.clear();
    FDoseCode.clear();
    FStartReason.clear();
}

QString TDrugTreatmentTemplate::AsListBox(bool ASimple) const
{
    Q_UNUSED(ASimple)
    return ATC() + QLatin1Char('\t') + DrugEntity() + QStringLiteral("\t\t") + FStartReason;
}
