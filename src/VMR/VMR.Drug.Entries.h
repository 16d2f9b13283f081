#pragma once
// The record entries of the drug module: the drug itself (ATC code, name,
// form), its strength, and a dated entry of it (start, stop, dose code,
// instruction, indication, stop reason). Treatments, pauses, stops and
// adverse reactions derive from these; every class is a stored record
// fragment, so each loaded entry is also a row of the chronological record.
//
//   TDrugBase           ATC, form, name
//   TDrugBaseStrength   + strength and unit (IDrugStrength)
//   TDrugEntry          + start, stop, dose code, Rx text, reasons (IDrugEntity)
//
// Load reads the current row of a query by column name. Row HTML escapes
// every data text.

#include "LIB/Service/Ovrane.Interfaces.SaveLoad.h"
#include "VMR/VMR.Common.Entries.h"
#include "VMR/VMR.Drug.Interfaces.h"

class TDrugBase : public TVmrStoredFragment, public IVmrFragmentRow, public ILoad
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "VMR.Drug.Entries")
    Q_PROPERTY(QString ATC READ ATC WRITE SetATC)
    Q_PROPERTY(QString DrugForm READ DrugForm WRITE SetDrugForm)
    Q_PROPERTY(QString DrugName READ DrugName WRITE SetDrugName)

public:
    TDrugBase(TEpjFragmentType AFragmentType, TDateTime ATimeStamp, TVmrDataSource ASource);

    QString ATC() const { return FATC; }
    // Keeps the digits and the letters A-Z of AValue in order (a-z upper-
    // cased) and drops every other character: "n02 be-01" -> "N02BE01".
    void SetATC(const QString& AValue);
    QString DrugForm() const { return FDrugForm; }
    void SetDrugForm(const QString& AValue) { FDrugForm = AValue; }
    QString DrugName() const { return FDrugName; }
    void SetDrugName(const QString& AValue) { FDrugName = AValue; }

    // ILoad: "ATC", "DrugForm" and "DrugName" of the current row ("" for a
    // missing column), the ATC code as it is stored. Remembers the row's
    // data set for the field readers.
    void Load(TDataSet* ADataset) override;
    // The stored fragment's fields, then ATC, form and name of a TDrugBase.
    void Assign(TVmrStoredFragment* ASource) override;
    // Empties the drug's fields; descendants empty their own too.
    virtual void Clear();
    // The stored fragment's sameness, and ATC, form and name equal without
    // regard to case.
    bool SameAs(TVmrStoredFragment* AEntry) override;
    // The stored fragment's text, then ATC, TAB, name, TAB, form.
    QString AsString() override;
    // <span class="ATC">code</span>, or "" without a code.
    QString GetAtcHtml() const;

protected:
    // Stores the code as it comes (from the database).
    void SetATCRaw(const QString& AValue) { FATC = AValue; }

private:
    QString FATC;
    QString FDrugForm;
    QString FDrugName;
};

class TDrugBaseStrength : public TDrugBase, public virtual IDrugStrength
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "VMR.Drug.Entries")
    Q_PROPERTY(double Strength READ Strength WRITE SetStrength)
    Q_PROPERTY(QString StrengthUnit READ StrengthUnit WRITE SetStrengthUnit)
    Q_PROPERTY(QString DrugNameStrength READ DrugNameStrength)
    Q_PROPERTY(QString DrugNameFormStrength READ DrugNameFormStrength)

public:
    using TDrugBase::TDrugBase;

    double Strength() const { return FStrength; }
    void SetStrength(double AValue) { FStrength = AValue; }
    QString StrengthUnit() const { return FStrengthUnit; }
    void SetStrengthUnit(const QString& AValue) { FStrengthUnit = AValue; }

    // IDrugStrength
    double GetStrength() const override { return FStrength; }
    QString GetStrengthUnit() const override { return FStrengthUnit; }

    // TDrugBase's columns, then "Strength" (-1 for a missing column) and
    // "StrengthUnit".
    void Load(TDataSet* ADataset) override;
    void Clear() override;

    // "%g %s" of strength and unit when the strength is above 0 and the unit
    // is not empty; else "".
    QString GetStrengthStr() const;
    // Trimmed name, a blank, the form, and for a strength other than 0 a
    // blank and the trimmed "%g %s" of strength and unit.
    QString DrugEntity() const;
    QString DrugNameFormStrength() const { return DrugEntity(); }
    // Name, a blank and GetStrengthStr, trimmed.
    QString DrugNameStrength() const;
    // "<b>NAME</b> form strength" (name upper-cased, escaped); AStopped wraps
    // it, trimmed, in <span class="StoppedDrug">.
    QString DrugHtml(bool AStopped) const;

private:
    double FStrength = 0;
    QString FStrengthUnit;
};

class TDrugEntry : public TDrugBaseStrength, public IDrugEntity
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "VMR.Drug.Entries")
    Q_PROPERTY(QString DoseCode READ DoseCode WRITE SetDoseCode)
    Q_PROPERTY(QString RxText READ RxText WRITE SetRxText)
    Q_PROPERTY(QString StartReason READ StartReason WRITE SetStartReason)
    Q_PROPERTY(QString StopReason READ StopReason WRITE SetStopReason)
    Q_PROPERTY(int StopBy READ StopBy WRITE SetStopBy)

public:
    using TDrugBaseStrength::TDrugBaseStrength;

    TDateTime DateStarted() const { return FDateStarted; }
    void SetDateStarted(TDateTime AValue) { FDateStarted = AValue; }
    // 0 when not stopped.
    TDateTime DateStopped() const { return FDateStopped; }
    void SetDateStopped(TDateTime AValue) { FDateStopped = AValue; }
    TDateTime StopAt() const { return FDateStopped; }
    // -1 when the row had no such column.
    int StopBy() const { return FStopBy; }
    void SetStopBy(int AValue) { FStopBy = AValue; }
    QString DoseCode() const { return FDoseCode; }
    void SetDoseCode(const QString& AValue) { FDoseCode = AValue; }
    QString RxText() const { return FRxText; }
    void SetRxText(const QString& AValue) { FRxText = AValue.trimmed(); }
    QString StartReason() const { return FStartReason; }
    void SetStartReason(const QString& AValue) { FStartReason = AValue.trimmed(); }
    QString StopReason() const { return FStopReason; }
    void SetStopReason(const QString& AValue) { FStopReason = AValue.trimmed(); }

    // IDrugEntity
    QString GetATC() const override { return ATC(); }
    QString GetDrugName() const override { return DrugName(); }
    QString GetDrugNameStrength() const override { return DrugNameStrength(); }
    QString GetDrugForm() const override { return DrugForm(); }
    QString GetDrugNameFormStrength() const override { return DrugNameFormStrength(); }

    // TDrugBaseStrength's columns, then "RxText", "StartReason",
    // "StopReason", "DoseCode" ("" when missing), "StopBy" (-1 when missing)
    // and the required "StartAt" and "StopAt" (EDatabaseError "Field '%s' not
    // found" when missing).
    void Load(TDataSet* ADataset) override;
    // TDrugBase's copy, then strength, unit, both dates, Rx text, dose code,
    // indication and stop reason of a TDrugEntry (not StopBy).
    void Assign(TVmrStoredFragment* ASource) override;
    void Clear() override;
    // TDrugBase's sameness, the same start and stop time and Rx texts equal
    // without regard to case.
    bool SameAs(TVmrStoredFragment* AEntry) override;
    // A stop time above 0 and before ADate; 999999 asks whether there is a
    // stop time at all.
    bool Stopped(TDateTime ADate) const;
    // The record row's cells: date, source, and the drug with indication,
    // dosing, stop and ATC code, signer.
    QString AsHtml() override;

private:
    TDateTime FDateStarted;
    TDateTime FDateStopped;
    QString FDoseCode;
    QString FRxText;
    QString FStartReason;
    QString FStopReason;
    int FStopBy = -1;
};

// The value that asks Stopped whether there is a stop time at all.
constexpr TDateTime DrugNoDate = TDateTime(999999.0);
