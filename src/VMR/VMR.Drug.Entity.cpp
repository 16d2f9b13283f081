#include "VMR/VMR.Drug.Entity.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "VMR/EPR.Drug.NameStripper.h"

void TDrugEntity::Load(TDataSet* ADataset)
{
    TATC::Load(ADataset);
    FDrugName = ADataset->FieldByName(QStringLiteral("DrugName")).AsString().trimmed();
    FDrugForm = ADataset->FieldByName(QStringLiteral("DrugForm")).AsString().trimmed();
    FStrengthUnit = ADataset->FieldByName(QStringLiteral("StrengthUnit")).AsString().trimmed();
    FStrength = ADataset->FieldByName(QStringLiteral("Strength")).AsFloat();
    if (const TField* full = ADataset->FindField(QStringLiteral("DrugNameFormStrength")))
        FDrugNameFormStrength = NameStripper().StripCompany(full->AsString().trimmed());
    const TField* doseUnit = ADataset->FindField(QStringLiteral("DoseUnit"));
    FDosingUnit = doseUnit ? doseUnit->AsString() : QString();
}

void TDrugEntity::CopyData(const TDrugEntity& ASource)
{
    TATC::CopyData(ASource);
    FDrugName = ASource.FDrugName;
    FDrugForm = ASource.FDrugForm;
    FStrength = ASource.FStrength;
    FStrengthUnit = ASource.FStrengthUnit;
    FDrugNameFormStrength = ASource.FDrugNameFormStrength;
    FDosingUnit = ASource.FDosingUnit;
}

void TDrugEntity::Clear()
{
    TATC::Clear();
    FDrugNameFormStrength.clear();
    FDrugForm.clear();
    FDrugName.clear();
    FStrength = 0;
    FStrengthUnit.clear();
    FDosingUnit.clear();
}

QString TDrugEntity::DrugNameStrength() const
{
    if (FDrugNameFormStrength.isEmpty())
        return QString();
    QString result = FDrugNameFormStrength;
    // Without a form there is nothing to take out (a lone blank would join
    // two words).
    if (!FDrugForm.isEmpty()) {
        const QString form = FDrugForm + QLatin1Char(' ');
        const qsizetype at = result.indexOf(form, 0, Qt::CaseInsensitive);
        if (at >= 0)
            result.remove(at, form.size());
    }
    return result;
}

QString TDrugEntity::DrugEntity() const
{
    if (!FDrugNameFormStrength.isEmpty())
        return FDrugNameFormStrength;
    QString result = FDrugName + QLatin1Char(' ') + FDrugForm;
    if (FStrength != 0)
        result += QLatin1Char(' ') + Format(QStringLiteral("%g %s"), {FStrength, FStrengthUnit}).trimmed();
    return result;
}

QString TDrugEntity::NameStrength() const
{
    if (FStrength > 0)
        return Format(QStringLiteral("%s %g %s"), {FDrugName, FStrength, FStrengthUnit});
    return FDrugName;
}

QString TDrugEntity::AsListBox(bool ASimple) const
{
    Q_UNUSED(ASimple)
    const QString& substance = SubstanceName();
    const QString shown = substance.size() > 20 ? substance.left(15) + QStringLiteral("...") : substance;
    return ATC() + QLatin1Char('\t') + DrugEntity() + QStringLiteral("\t\t") + shown;
}
