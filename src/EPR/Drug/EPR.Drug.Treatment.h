#pragma once
// TDrugTreatment: one row of the open patient's drug list, from a start
// time to an optional stop time, with dose code, instruction, indication,
// treat and pack type. Loaded by the treatment list, changed only through
// IDrugModule (the list reloads afterwards); the pause status and the signer
// are the two values mirrored in memory after such a change.
//
// Text forms: the list line (AsListbox), the record row (TDrugEntry::AsHtml),
// the KITH InfItem element and short descriptions. "Now" is the clock of
// Ovrane.DateTime.

#include "EPR/Drug/EPR.Drug.Interfaces.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "VMR/VMR.Drug.Entries.h"

class TDrugTreatment : public TDrugEntry,
                       public IDrugTreatment,
                       public IListBoxItem,
                       public IListBoxDetails,
                       public IListBoxStrikeout,
                       public IListBoxItemBackgroundColor
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.Treatment")
    Q_PROPERTY(int TreatId READ TreatId WRITE SetTreatId)
    Q_PROPERTY(int PauseStatus READ PauseStatus WRITE SetPauseStatus)
    Q_PROPERTY(QString AsKithInfItemXML READ AsKithInfItemXML)

public:
    // A treatment of the kind epjFragmentMedication from vmrMedication; the
    // list passes the start time as ATimestamp.
    explicit TDrugTreatment(TDateTime ATimestamp);

    TPackType PackType() const { return FPackType; }
    void SetPackType(TPackType AValue) { FPackType = AValue; }
    // 1 while paused.
    int PauseStatus() const { return FPauseStatus; }
    void SetPauseStatus(int AValue) { FPauseStatus = AValue; }
    int TreatId() const { return FTreatId; }
    void SetTreatId(int AValue) { FTreatId = AValue; }
    TTreatType TreatType() const { return FTreatType; }
    // Whether the last list line was asked for in simple form.
    bool SimpleView() const { return FSimpleView; }

    // The required "TreatId" and "PauseStatus", "TreatType" and "PackType"
    // (first letter; unknown or empty is undefined), the signer ("SignedBy",
    // else "CreatedBy", else 0), then TDrugEntry's columns. A missing
    // required column raises EDatabaseError.
    void Load(TDataSet* ADataset) override;
    // TDrugEntry's copy, then pack type, pause status, TreatId and treat type.
    void Assign(TVmrStoredFragment* ASource) override;
    void Clear() override;

    // No stop time, or now before a stop time that is after the start.
    bool OnGoing() const;
    // Now before the start.
    bool IsPlanned() const;
    // Not ongoing, or paused.
    bool StruckOut() const;
    // Sets the signer in memory (after the database was told).
    void SignNow(int AUserId) { SetSignedBy(AUserId); }

    // "Behov", "Kur", "Fast", "Uke", else "Uspes".
    QString TypeStr() const;
    // "Periode: start - stop", "Startet: start" or "Planlagt oppstart: start"
    // with age-dependent date texts.
    QString TimingStr() const;
    // The Rx text as a sentence, a blank, then the dose code and ".".
    QString RxInfo() const;
    // The dose code with " (Pause)" or, once the stop has passed, " (Sep)".
    QString DoseCodeText() const;
    // "Kommentar: <Rx text>", or "" without one.
    QString CommentText() const;
    // "Indikasjon: <indication>".
    QString IndicationText() const;
    // Background: light pink unsigned, light green signed and planned, else white.
    TColor Color() const;
    // 6 regular or weekly, 5 as needed, 2 cure, 0 otherwise.
    int KithStatusCode() const;
    // One KITH InfItem "MEDB" element; every value XML-escaped.
    QString AsKithInfItemXML() const;

    // IDrugTreatment
    QString GetATC() const override { return ATC(); }
    QString GetDoseCode() const override { return DoseCode(); }
    QString GetDrugForm() const override { return DrugForm(); }
    QString GetDrugName() const override { return DrugName(); }
    double GetStrength() const override { return Strength(); }
    int GetTreatId() const override { return FTreatId; }
    QString GetRxText() const override { return RxText(); }
    // Records ASimple in SimpleView; TAB-separated TypeStr, DrugEntity,
    // CommentText ("" when simple), DoseCodeText and, unless simple,
    // TimingStr.
    QString AsListbox(bool ASimple) override;
    QString DrugEntity() const override { return TDrugEntry::DrugEntity(); }
    bool IsSigned() const override { return SignedBy() != 0; }

    // IListBoxBase, IListBoxLine, IListBoxItem
    bool IsCurrent() override { return OnGoing(); }
    QString GetCode() override { return TypeStr(); }
    QString GetHeader() override { return DrugEntity(); }
    QString GetStatus() override { return DoseCodeText(); }
    QString GetDescription() override { return CommentText(); }
    bool Match(const QString& AFilter) override { return TDrugEntry::Match(AFilter); }
    // IListBoxDetails
    QString GetDetailLine1() override { return TimingStr(); }
    QString GetDetailLine2() override { return IndicationText(); }
    // IListBoxStrikeout
    bool GetStrikeout() override { return StruckOut(); }
    // IListBoxItemBackgroundColor
    TColor GetBackgroundColor() override { return Color(); }

private:
    TPackType FPackType = TPackType::pckUndef;
    int FPauseStatus = 0;
    int FTreatId = 0;
    TTreatType FTreatType = TTreatType::ttUndef;
    bool FSimpleView = false;
};
