#pragma once
// The study's populations as read from "EXEC dbo.GetPopulations :StudyId":
// one entry per row, and the owning list of them.

#include "EPR/CaseList/EPR.Population.Interfaces.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "LIB/Service/Ovrane.Interfaces.SaveLoad.h"

#include <memory>
#include <vector>

class TPopulationData : public IPopulation, public IListBoxItem, public ILoad
{
public:
    explicit TPopulationData(const QString& ACaption);
    ~TPopulationData() override = default;

    // Reads "SqlText", "ProcSourceCode" and "ProcDesc" (a missing one
    // raises), then "ProcId", "HelpText" and "InfoCaption": when one of those
    // is missing the help text is empty and what was read stays.
    void Load(TDataSet* ADataSet) override;

    int PopulationId() override { return FProcId; }
    QString Title() override { return FTitle; }

    // id, TAB, title, TAB, TAB with ASimple; else id, TAB, title, TAB, help text, TAB.
    QString AsListbox(bool ASimple) override;
    bool IsCurrent() override { return true; }
    QString GetCode() override { return QString::number(FProcId); }
    QString GetHeader() override { return FTitle; }
    QString GetStatus() override { return QString(); }
    QString GetDescription() override { return FHelpText; }
    // True when AFilter occurs in the list-box text, letter case ignored; an
    // empty filter never matches.
    bool Match(const QString& AFilter) override;

    const QString& Caption() const { return FCaption; }
    const QString& QueryText() const { return FQueryText; }
    const QString& SourceCode() const { return FSourceCode; }
    const QString& HelpText() const { return FHelpText; }
    const QString& InfoCaption() const { return FInfoCaption; }

private:
    QString FCaption;
    QString FQueryText;
    QString FSourceCode;
    QString FTitle;
    int FProcId = 0;
    QString FHelpText;
    QString FInfoCaption;
    QString FListBoxText;
};

// Owns its entries.
class TPopulationList
{
public:
    int Count() const { return int(FItems.size()); }
    TPopulationData* Items(int AIndex) const { return FItems.at(size_t(AIndex)).get(); }
    void Add(std::unique_ptr<TPopulationData> AItem) { FItems.push_back(std::move(AItem)); }
    void Clear() { FItems.clear(); }

    // True at the first entry whose id equals AId, handed out in AEntry;
    // false when none has it (AEntry is then not to be used).
    bool TryGetReport(int AId, TPopulationData*& AEntry) const;

private:
    std::vector<std::unique_ptr<TPopulationData>> FItems;
};
