#pragma once
// How the drug module's objects present themselves to one another: a drug's
// strength, the catalogue view of a drug (name, form, strength, ATC code) and
// the read-only view of one treatment that the drug frames use. Objects are
// asked for these with dynamic_cast; holders never free them.

#include <QString>

// A strength and its unit ("500", "mg"; a unit per volume with a slash).
class IDrugStrength
{
public:
    virtual ~IDrugStrength() = default;
    virtual double GetStrength() const = 0;
    virtual QString GetStrengthUnit() const = 0;
};

// IDrugStrength is a virtual base: a class may offer it on its own and
// through the drug views below and still be one IDrugStrength to
// dynamic_cast.
class IDrugEntitySimple : public virtual IDrugStrength
{
public:
    virtual QString GetATC() const = 0;
    virtual QString GetDrugName() const = 0;
    // Name, a blank and the strength text, trimmed.
    virtual QString GetDrugNameStrength() const = 0;
};

class IDrugEntity : public IDrugEntitySimple
{
public:
    virtual QString GetDrugForm() const = 0;
    // Name, form and strength: what the lists show for a drug.
    virtual QString GetDrugNameFormStrength() const = 0;
};

// One treatment of the open patient's drug list, read only. Valid until the
// treatment list reloads.
class IDrugTreatment
{
public:
    virtual ~IDrugTreatment() = default;
    virtual QString GetATC() const = 0;
    virtual QString GetDoseCode() const = 0;
    virtual QString GetDrugForm() const = 0;
    virtual QString GetDrugName() const = 0;
    virtual double GetStrength() const = 0;
    virtual int GetTreatId() const = 0;
    virtual QString GetRxText() const = 0;
    // The TAB-separated list line; ASimple leaves out comment and timing.
    virtual QString AsListbox(bool ASimple) = 0;
    virtual QString DrugEntity() const = 0;
    virtual bool IsSigned() const = 0;
};

// The form of a prescription, stored as its ordinal.
enum class TRxType
{
    rxtUndefined,
    rxtWhite,
    rxtBlue,
    rxtNarcotics
};

// Where a prescription is on its way to the printer, stored as its ordinal.
enum class TRxPrintStatus
{
    rxpNotPrinted,
    rxpMarkForPrint,
    rxpPrinted
};

// One prescription of a treatment as the prescription frames see it.
class IDrugPrescription
{
public:
    virtual ~IDrugPrescription() = default;
    virtual TRxType GetRxType() const = 0;
    virtual void SetRxType(TRxType AValue) = 0;
    virtual QString AsListbox(bool ASimple) = 0;
    virtual bool MarkAsPrinted() = 0;
    virtual bool MarkForPrinting(bool APrintIt) = 0;
    virtual bool Printed() const = 0;
    virtual bool Save() = 0;
};
