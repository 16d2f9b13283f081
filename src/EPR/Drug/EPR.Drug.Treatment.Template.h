#pragma once
// TDrugTreatmentTemplate: a drug to start a treatment from, either a
// favourite template of the user (with its name, dose code and indication)
// or a plain catalogue hit copied in (TemplateId 0, no dose code, no
// indication).

#include "VMR/VMR.Drug.Entity.h"

// The drug and what a new treatment starts from.
class IDrugOrderTemplate : public virtual IDrugEntity
{
public:
    virtual QString GetStartReason() const = 0;
    virtual int GetTemplateId() const = 0;
};

class TDrugTreatmentTemplate : public TDrugEntity, public IDrugOrderTemplate
{
public:
    TDrugTreatmentTemplate() = default;

    // The catalogue columns, then "DoseCode" and "StartReason" (required),
    // "FriendlyName" (else empty) and "TemplateId" (else 0).
    void Load(TDataSet* ADataset) override;
    // Clears, copies the catalogue part, and the template part only when
    // ASource is a template itself.
    void CopyData(const TDrugEntity& ASource) override;
    void Clear() override;
    // ATC, TAB, DrugEntity, two TABs, the indication.
    QString AsListBox(bool ASimple) const override;

    const QString& DoseCode() const { return FDoseCode; }
    const QString& FriendlyName() const { return FFriendlyName; }
    const QString& StartReason() const { return FStartReason; }
    int TemplateId() const { return FTemplateId; }

    // IDrugOrderTemplate
    QString GetStartReason() const override { return FStartReason; }
    int GetTemplateId() const override { return FTemplateId; }

private:
    int FTemplateId = 0;
    QString FFriendlyName;
    QString FDoseCode;
    QString FStartReason;
};
