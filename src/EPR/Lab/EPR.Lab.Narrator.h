#pragma once
// TLabNarrator ("LabText"): the open patient's recent lab results as one
// line of text for notes and templates, asked as "[LabText.Latest]" with
// the parameters Output (RTF, HTML, else plain), MaxAge (days, default 1)
// and BreakOnDate (default false):
//
//   "S-Kreatinin: 82; 01.03.2025: B-HbA1c: > 48*; "
//
// Results of today come without a date; a deviating result ends in "*";
// values of clinical-form items (LabCodeId 0 or less) are left out. Names
// and text results are escaped for the output format.
//
// TDateComparer orders the results newest first by whole seconds, then by
// LabCodeId. Each entry's second is computed once before sorting, so the
// order is a strict weak ordering whatever the fractions of the time stamps.

#include "EPR/EPR.Narrator.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.DateTime.h"

#include <vector>

class TLabDataContainer;
class TVmrLabDataFragment;

class TDateComparer
{
public:
    // The time stamp in whole seconds, rounded.
    static qint64 SecondKey(TDateTime ATimeStamp);
    // Newest first; equal seconds by LabCodeId ascending.
    void Sort(std::vector<TVmrLabDataFragment*>& AEntries) const;
};

class TLabNarrator : public TEprNarrator, public IMacroRequestFulfiller
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Narrator")

public:
    // ALabData is not owned and must outlive the narrator.
    TLabNarrator(TLabDataContainer* ALabData, ILog* ALog);
    ~TLabNarrator() override;

    // "Latest" (letter case ignored): true with the text, empty when no
    // result is younger than MaxAge days. Any other name: false.
    bool TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue) override;

private:
    void WriteEntry(TVmrLabDataFragment* AEntry);
    // "\~" in RTF, "&nbsp;" in HTML, a blank in plain text.
    QString NonBreakingSpace() const;

    bool fUseGenericMarker = true;
    TDateComparer fComparer;
    std::vector<TVmrLabDataFragment*> fLabOutputList; // entries belong to the container
    double fMaxAge = 1.0;
    bool fBreakOnDate = false;
    TLabDataContainer* fLabData; // not owned
    TDateTime fLastDate;
    bool fNumericOnly = false;
};
