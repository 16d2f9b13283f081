#pragma once
// TDrugEntity: one drug of the catalogue (a row of the drug register's
// view): ATC code and substance, name, form, strength and unit, the full
// name as the register writes it (manufacturers' names taken out) and the
// unit of one dose when the register gives one.

#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "VMR/VMR.Classes.ATC.h"
#include "VMR/VMR.Drug.Interfaces.h"

#include <QString>

// The unit of one dose ("ml", "dose"); empty when unknown.
class IDrugDosingUnit
{
public:
    virtual ~IDrugDosingUnit() = default;
    virtual QString GetDosingUnit() const = 0;
};

class TDrugEntity : public TATC, public virtual IDrugEntity, public IDrugDosingUnit, public IListBoxBase
{
public:
    TDrugEntity() = default;

    // The code and substance, then "DrugName", "DrugForm", "StrengthUnit"
    // (trimmed) and "Strength", all required (EDatabaseError when missing);
    // "DrugNameFormStrength" trimmed and without manufacturers' names when
    // the row has it (else the full name stays); "DoseUnit" when present,
    // else empty.
    void Load(TDataSet* ADataset) override;
    // The catalogue part of ASource.
    virtual void CopyData(const TDrugEntity& ASource);
    void Clear() override;

    const QString& DrugForm() const { return FDrugForm; }
    const QString& DrugName() const { return FDrugName; }
    // The register's full name as loaded.
    const QString& DrugNameFormStrength() const { return FDrugNameFormStrength; }
    // The full name without its form ("Paracet tab 500 mg" -> "Paracet
    // 500 mg"); empty without a full name.
    QString DrugNameStrength() const;
    const QString& DosingUnit() const { return FDosingUnit; }
    double Strength() const { return FStrength; }
    const QString& StrengthUnit() const { return FStrengthUnit; }

    // The full name; without one, name and form and the strength when it is
    // not 0.
    QString DrugEntity() const;
    // "<name> <strength> <unit>" when the strength is above 0, else the name.
    QString NameStrength() const;
    // ATC, TAB, DrugEntity, two TABs, the substance (cut to 15 characters
    // and "..." when longer than 20).
    virtual QString AsListBox(bool ASimple) const;

    // IDrugEntity
    double GetStrength() const override { return FStrength; }
    QString GetStrengthUnit() const override { return FStrengthUnit; }
    QString GetATC() const override { return TATC::GetATC(); }
    QString GetDrugName() const override { return FDrugName; }
    QString GetDrugNameStrength() const override { return DrugNameStrength(); }
    QString GetDrugForm() const override { return FDrugForm; }
    QString GetDrugNameFormStrength() const override { return DrugEntity(); }
    // IDrugDosingUnit
    QString GetDosingUnit() const override { return FDosingUnit; }
    // IListBoxBase
    QString AsListbox(bool ASimple) override { return AsListBox(ASimple); }
    bool IsCurrent() override { return true; }

private:
    QString FDrugNameFormStrength;
    QString FDrugForm;
    QString FDrugName;
    double FStrength = 0;
    QString FStrengthUnit;
    QString FDosingUnit;
};
