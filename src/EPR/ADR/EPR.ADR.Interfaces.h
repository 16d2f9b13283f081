#pragma once
// The classifications of an adverse drug reaction and how reactions and
// their terms present themselves. The ordinals are the ids of the lookup
// tables dbo.MetaSeverity, dbo.MetaRelatedness and dbo.MetaResolution; 0 is
// "not classified" and has no row.

#include "VMR/VMR.Classes.ATC.h"

enum class TADRSeverityClassification
{
    sevUndefined,
    sevMild,
    sevModerate,
    sevSevere,
    sevLifeThreat,
    sevDeath
};

enum class TADRCertaintyClassification
{
    cerUndefined,
    cerNotRelated,
    cerUnlikely,
    cerPossible,
    cerProbable,
    cerCertain
};

enum class TADROutcomeClassification
{
    outcomeUndefined,
    outcomeFullRecovery,
    outcomeRecovering,
    outcomeHarmDone,
    outcomeNoteImproved,
    outcomeDeath
};

// One reaction: its drug's ATC code and its three classifications.
class IADREntry : public IATCCode
{
public:
    virtual TADRCertaintyClassification GetCertainty() const = 0;
    virtual TADROutcomeClassification GetOutcome() const = 0;
    virtual TADRSeverityClassification GetSeverity() const = 0;
};

// The terms of the three scales.
class IADRSeverity
{
public:
    virtual ~IADRSeverity() = default;
    virtual TADRSeverityClassification GetSeverity() const = 0;
};

class IADRCertainty
{
public:
    virtual ~IADRCertainty() = default;
    virtual TADRCertaintyClassification GetCertainty() const = 0;
};

class IADROutcome
{
public:
    virtual ~IADROutcome() = default;
    virtual TADROutcomeClassification GetOutcome() const = 0;
};
