#pragma once
// The terms of the three reaction scales (severity, certainty of the
// relation to the drug, outcome) as the database names them, the
// dictionaries that hold them by scale value and reload them after each
// login, and the comparer that orders reactions by severity.

#include "EPR/ADR/EPR.ADR.Interfaces.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"

#include <QString>
#include <map>
#include <memory>

class ISQL;
class TDataSet;
class TVmrCustomFragment;

// One term of a scale: its id, name and (severity and certainty) text, read
// from the columns of the current row by position.
class TAdrSeverityTerm : public IADRSeverity, public IListBoxBase
{
public:
    // Id, name, text.
    void Load(TDataSet* ADataset);
    QString Name() const { return FSeverityName; }
    QString Description() const { return FSeverityDescription; }
    TADRSeverityClassification GetSeverity() const override { return FSeverity; }
    // "id<TAB>name<TAB>text".
    QString AsListbox(bool ASimple) override;
    bool IsCurrent() override { return true; }

private:
    TADRSeverityClassification FSeverity = TADRSeverityClassification::sevUndefined;
    QString FSeverityName;
    QString FSeverityDescription;
};

class TAdrCertaintyTerm : public IADRCertainty, public IListBoxBase
{
public:
    // Id, name, text.
    void Load(TDataSet* ADataset);
    QString Name() const { return FRelName; }
    QString Description() const { return FRelText; }
    TADRCertaintyClassification GetCertainty() const override { return FCertainty; }
    // "id<TAB>name<TAB>text".
    QString AsListbox(bool ASimple) override;
    bool IsCurrent() override { return true; }

private:
    TADRCertaintyClassification FCertainty = TADRCertaintyClassification::cerUndefined;
    QString FRelName;
    QString FRelText;
};

class TAdrOutcomeTerm : public IADROutcome, public IListBoxBase
{
public:
    // Id, description.
    void Load(TDataSet* ADataset);
    QString Name() const { return FResName; }
    TADROutcomeClassification GetOutcome() const override { return FOutcome; }
    // "id<TAB>description<TAB>".
    QString AsListbox(bool ASimple) override;
    bool IsCurrent() override { return true; }

private:
    TADROutcomeClassification FOutcome = TADROutcomeClassification::outcomeUndefined;
    QString FResName;
};

// The terms of one scale by value, owned. AfterLogin empties it and reads
// the statement's rows in order, each a term stored under its id; an id
// held already raises EListError "Duplicates not allowed". The result set is
// closed whatever happens.
template <typename TKey, typename TTerm> class TAdrTermDictionary
{
public:
    TAdrTermDictionary(ISQL* ASQL, const QString& AStatement) : FSQL(ASQL), FStatement(AStatement) {}
    virtual ~TAdrTermDictionary() = default;

    void AfterLogin(QObject* Sender);
    int Count() const { return int(FTerms.size()); }
    // The term stored under the value; null when none.
    TTerm* Find(TKey AKey) const
    {
        const auto it = FTerms.find(AKey);
        return it == FTerms.end() ? nullptr : it->second.get();
    }
    // Its name; empty when none.
    QString NameOf(TKey AKey) const
    {
        const TTerm* term = Find(AKey);
        return term ? term->Name() : QString();
    }
    const std::map<TKey, std::unique_ptr<TTerm>>& Terms() const { return FTerms; }

private:
    ISQL* FSQL;
    QString FStatement;
    std::map<TKey, std::unique_ptr<TTerm>> FTerms;
};

class TAdrSeverityDictionary : public TAdrTermDictionary<TADRSeverityClassification, TAdrSeverityTerm>
{
public:
    // "SELECT SevId, SevName, SevText FROM dbo.MetaSeverity ORDER BY SevId".
    explicit TAdrSeverityDictionary(ISQL* ASQL);
};

class TAdrCertaintyDictionary : public TAdrTermDictionary<TADRCertaintyClassification, TAdrCertaintyTerm>
{
public:
    // "SELECT RelId, RelName, RelText FROM dbo.MetaRelatedness ORDER BY RelId".
    explicit TAdrCertaintyDictionary(ISQL* ASQL);
};

class TAdrResolutionDictionary : public TAdrTermDictionary<TADROutcomeClassification, TAdrOutcomeTerm>
{
public:
    // "SELECT ResId, ResDesc FROM dbo.MetaResolution ORDER BY ResId".
    explicit TAdrResolutionDictionary(ISQL* ASQL);
};

// Orders record fragments taken as reactions by severity, mild first; a
// fragment that is no reaction counts as not classified.
class TAdrSeverityComparer
{
public:
    int Compare(const TVmrCustomFragment* Left, const TVmrCustomFragment* Right) const;
};
