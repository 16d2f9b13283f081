#pragma once
// TProblemNarrator ("Problems"): the open patient's problems as text for
// macros and notes: the active ones (Current), the previous ones (Past) and
// the ongoing ones as KITH information items (AsKithXml). It reads the
// problem list as loaded at the moment of the request and never changes it.
//
// Data texts enter the output once, escaped for the output format.

#include "EPR/EPR.Narrator.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "VMR/VMR.Problem.Interfaces.h"

class IClinProblem;
class IObjectList;

class TProblemNarrator : public TEprNarrator, public IMacroRequestFulfiller
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Problem.Narrator")
    Q_PROPERTY(QString Current READ Current)
    Q_PROPERTY(QString Past READ Past)
    Q_PROPERTY(QString AsKithXml READ AsKithXml)

public:
    // AList: the problem list's object view (not owned).
    TProblemNarrator(IObjectList* AList, ILog* ALog);

    // Reads "Output" and the flag "LineBreak", then answers "Current",
    // "Past" or "AsKithXml" (letter case ignored); any other name answers
    // false with an empty value.
    bool TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue) override;
    void ReadParams(const IParameters* AParams) override;

    bool LineBreak() const { return fLineBreak; }
    void SetLineBreak(bool AValue) { fLineBreak = AValue; }

    // The lines of the active problems, each followed by "; " (and a
    // paragraph break with LineBreak).
    QString Current() const;
    // The same for the previous problems.
    QString Past() const;
    // AsXML of every ongoing problem, without separator.
    QString AsKithXml() const;

private:
    // Code with a dot in bold, the name, " (debut)" and ". summary".
    QString ProblemLine(const IClinProblem* AProblem) const;
    QString Lines(TProbStatus AStatus) const;

    bool fLineBreak = false;
    IObjectList* fProblemList;
};
