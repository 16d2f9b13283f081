#pragma once
// TDrugPrescription: a prescription of one treatment's drug (a number of
// packs, refills, a reimbursement code and an instruction text, on a white
// or blue form), saved once, then marked for printing and printed. It owns
// its copy of the treatment and its pack. Shown as a row of the record
// ("Resept på ...") without being a stored fragment.
//
// RxTypeNames and RefillTexts are the names of the forms and the texts of
// the refill counts 0 to 9, process-wide, filled by the prescription frames
// after each login; empty until then.

#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "LIB/Service/Ovrane.Interfaces.SaveLoad.h"
#include "VMR/VMR.Common.Entries.h"
#include "VMR/VMR.Drug.Interfaces.h"

#include <array>
#include <memory>

class ILog;
class ISQL;
class TDrugPack;
class TDrugTreatment;

extern std::array<QString, 4> RxTypeNames;
extern std::array<QString, 10> RefillTexts;

class TDrugPrescription : public TVmrRowFragment,
                          public IListBoxBase,
                          public IDrugPrescription,
                          public ISave,
                          public ILoad,
                          public IVmrFragmentRow
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.Prescription")

public:
    // A new, unsaved prescription made now. With ADrugTreatment the copy
    // takes all its data and the instruction text starts as its Rx text.
    TDrugPrescription(TDrugTreatment* ADrugTreatment, ISQL* ADatabase, ILog* ALog);
    ~TDrugPrescription() override;

    // Copies treatment, payer code, text, Rx type, print status, pack, pack
    // count, refills and problem code; the copy is a new, unsaved
    // prescription (PrescId 0).
    void Assign(const TDrugPrescription& ASource);

    TDrugTreatment* DrugTreatment() const { return FDrugTreatment.get(); }
    int PrescId() const { return FPrescId; }
    int PayerCode() const { return FPayerCode; }
    void SetPayerCode(int AValue) { FPayerCode = AValue; }
    const QString& ProblemCode() const { return FProblemCode; }
    void SetProblemCode(const QString& AValue) { FProblemCode = AValue; }
    const QString& Text() const { return FText; }
    void SetText(const QString& AValue) { FText = AValue; }
    TRxPrintStatus PrintStatus() const { return FPrintStatus; }
    // The status of an unsaved prescription (a copy of a printed one is
    // queued as not printed); a saved one changes only through the marks.
    void SetPrintStatus(TRxPrintStatus AValue)
    {
        if (!IsSaved())
            FPrintStatus = AValue;
    }
    TDrugPack* PackInfo() const { return FPackInfo.get(); }
    // Copies the pack's data.
    void SetPackInfo(const TDrugPack* AValue);
    int PackCount() const { return FPackCount; }
    void SetPackCount(int AValue) { FPackCount = AValue; }
    int Refills() const { return FRefills; }
    void SetRefills(int AValue) { FRefills = AValue; }
    QString DrugEntity() const;

    bool MarkedForPrinting() const { return FPrintStatus == TRxPrintStatus::rxpMarkForPrint; }
    bool IsSaved() const { return FPrescId > 0; }

    // IDrugPrescription
    TRxType GetRxType() const override { return FRxType; }
    void SetRxType(TRxType AValue) override;
    // Optional "%d x " (2 packs or more), "%g %s" of the pack, a tab, the
    // drug, a tab, the instruction text (empty when simple), a tab, the
    // form's name; unless simple a tab and "Reit: %d" with the refill text
    // of counts 1 to 9.
    QString AsListbox(bool ASimple) override;
    // Saves first when unsaved, then stores printed. A printed one raises.
    bool MarkAsPrinted() override;
    // Saves first when unsaved, then stores marked (true) or not printed
    // (false) when that differs. A printed one raises.
    bool MarkForPrinting(bool APrintIt) override;
    bool Printed() const override { return FPrintStatus == TRxPrintStatus::rxpPrinted; }
    // "EXEC dbo.AddRx ..." once, then the problem code; a second call warns
    // and answers false without a statement. Errors of dbo.AddRx go on.
    bool Save() override;

    // IListBoxBase: shown also when printed ones are hidden unless printed.
    bool IsCurrent() override { return !Printed(); }
    // True for an empty filter, else whether the simple list text holds it
    // (letter case ignored).
    bool Match(const QString& AFilter);
    // ILoad: the treatment copy and the pack read the row, then "PrescId",
    // "PackCount", "Refills", "RxText", "RxType", "RxPrint", "ProbCode".
    void Load(TDataSet* ADataSet) override;
    // The date and source cells and "Resept på <b>drug</b> size unit".
    QString AsHtml() override;

    TDateTime TimeStamp() const override { return TVmrCustomFragment::TimeStamp(); }

private:
    // Stores the status in the database, then here; false (logged) when the
    // database refused.
    bool SavePrintStatus(TRxPrintStatus AStatus);
    void CheckNotPrinted() const;

    std::unique_ptr<TDrugTreatment> FDrugTreatment;
    int FPrescId = 0;
    int FPayerCode = 0;
    QString FProblemCode;
    QString FText;
    TRxType FRxType = TRxType::rxtUndefined;
    TRxPrintStatus FPrintStatus = TRxPrintStatus::rxpNotPrinted;
    std::unique_ptr<TDrugPack> FPackInfo;
    int FPackCount = 0;
    int FRefills = 0;
    ISQL* FDatabase;
    ILog* fLog;
};
