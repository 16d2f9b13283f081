#pragma once
// TADREntry: one adverse drug reaction of the open patient, a drug record
// dated at the reaction, with its description and its severity, relatedness
// to the drug and outcome (each a scale value and its name). Loaded by the
// reaction list and changed only through it.
//
// Every text form escapes its data where it is HTML.

#include "EPR/ADR/EPR.ADR.Interfaces.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "VMR/VMR.Drug.Entries.h"

class TADREntry : public TDrugBase, public IADREntry, public IListBoxItem, public ICodedString
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.ADR.Item")
    Q_PROPERTY(int AdrId READ AdrId WRITE SetAdrId)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString CertaintyName READ CertaintyName)
    Q_PROPERTY(QString OutcomeName READ OutcomeName)
    Q_PROPERTY(int RiskScore READ RiskScore)
    Q_PROPERTY(QString SeverityName READ SeverityName)

public:
    // A reaction of the kind epjFragmentAdverseDrugReaction from
    // vmrAdverseDrugReactions, dated ATimestamp.
    explicit TADREntry(TDateTime ATimestamp);

    int AdrId() const { return FAdrId; }
    void SetAdrId(int AValue) { FAdrId = AValue; }
    QString Text() const { return FText; }
    void SetText(const QString& AValue) { FText = AValue; }
    TADRCertaintyClassification Certainty() const { return FCertainty; }
    QString CertaintyName() const { return FCertaintyName; }
    TADROutcomeClassification Outcome() const { return FOutcome; }
    QString OutcomeName() const { return FOutcomeName; }
    int RiskScore() const { return FRiskScore; }
    // The uncertainty of the date in days ("DRFuzzy"; 0 when missing), so
    // that changing a reaction keeps it.
    int TimeUncertainty() const { return FTimeUncertainty; }
    void SetTimeUncertainty(int AValue) { FTimeUncertainty = AValue; }
    TADRSeverityClassification Severity() const { return FSeverity; }
    QString SeverityName() const { return FSeverityName; }
    // The severity name up to its first "/"; the whole name without one or
    // when it starts with one.
    QString ShortSeverityName() const { return FV; }

    void SetSeverity(TADRSeverityClassification ASeverity, const QString& ASeverityName);
    void SetCertainty(TADRCertaintyClassification ACertainty, const QString& ACertaintyName);
    void SetOutcome(TADROutcomeClassification AOutcome, const QString& AResolutionName);

    // The drug columns, the required "DrDate" (the time stamp; EDatabaseError
    // when missing), then "DRId", "RelId", "SevId", "SevName", "Resolved",
    // "ResDesc", "RiskScore", "RelName", "DescriptiveText" (-1 or ""
    // when missing; a scale value outside its range reads as not
    // classified) and "DRFuzzy" (0 when missing).
    void Load(TDataSet* ADataset) override;

    // The description.
    QString Description() const { return FText; }
    // "drug: description (severity,certainty); ".
    QString AsText() const;
    // "<b>drug</b>: description (severity bivirkning, certainty
    // sammenheng); <b>Status</b>: outcome", every data text escaped.
    QString AsSimpleHtml() const;
    // The record row: date and source cells and one cell of AsSimpleHtml.
    QString AsHtml() override;
    // The drug record's text, then ATC, drug name, description, severity
    // and certainty names, TAB-separated.
    QString AsString() override;

    // IADREntry
    QString GetATC() const override { return ATC(); }
    TADRCertaintyClassification GetCertainty() const override { return FCertainty; }
    TADROutcomeClassification GetOutcome() const override { return FOutcome; }
    TADRSeverityClassification GetSeverity() const override { return FSeverity; }

    // IListBoxItem: the short severity name, the drug name, the certainty
    // name and the description; always current.
    // Short severity name, TAB, drug name; ASimple then two TABs and the
    // certainty name, else TAB, description, TAB, certainty name, TAB,
    // "Tidspunkt: <short date>", TAB, "Status nå: <outcome>".
    QString AsListbox(bool ASimple) override;
    bool IsCurrent() override { return true; }
    QString GetCode() override { return FV; }
    QString GetHeader() override { return DrugName(); }
    QString GetStatus() override { return FCertaintyName; }
    QString GetDescription() override { return FText; }
    bool Match(const QString& AFilter) override { return TDrugBase::Match(AFilter); }
    // ICodedString: the short severity name and the drug name.
    QString GetText() override { return DrugName(); }

private:
    int FAdrId = 0;
    QString FText;
    TADRCertaintyClassification FCertainty = TADRCertaintyClassification::cerUndefined;
    QString FCertaintyName;
    TADROutcomeClassification FOutcome = TADROutcomeClassification::outcomeUndefined;
    QString FOutcomeName;
    int FRiskScore = -1;
    int FTimeUncertainty = 0;
    TADRSeverityClassification FSeverity = TADRSeverityClassification::sevUndefined;
    QString FSeverityName;
    QString FV;
};
