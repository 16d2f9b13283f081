#pragma once
// Coded problems as every problem source and list sees them: the code
// systems, the status a problem type gives, a coded problem, an entry of a
// problem list, and what a reader or a suggestion source needs of the list.

#include <QString>

// Stored in the database as the ordinal (column DxSystem).
enum class TDxSystem
{
    dxcNone,
    dxcICPC,
    dxcICD9,
    dxcICD9CM,
    dxcICD10
};

enum class TProbStatus
{
    psUndefined,
    psTentative,
    psNegated,
    psActive,
    psPrevious
};

// "NAME", "ICPC", "ICD-9", "ICD9-CM", "ICD-10"; "" outside the enumeration.
QString DxSystemName(TDxSystem ADxSystem);
// The code system of an ordinal; dxcNone outside 0..4.
TDxSystem DxSystemOf(int AOrdinal);
// A code of more than three characters with a "." after the third
// ("E119" -> "E11.9"); shorter codes unchanged.
QString CodeWithDot(const QString& ACode);

class IMetaProblem
{
public:
    virtual ~IMetaProblem() = default;
    virtual QString GetProbCode() const = 0;
    virtual QString GetProbName() const = 0;
    virtual TDxSystem GetDxSystem() const = 0;
};

class IProblemListEntry : public virtual IMetaProblem
{
public:
    virtual TProbStatus GetProbStatus() const = 0;
};

class IProblemList
{
public:
    virtual ~IProblemList() = default;
    virtual int GetCount() = 0;
    // The list takes the entry, which must be a problem of the list's own
    // class, and owns it from now.
    virtual void Add(IProblemListEntry* AEntry) = 0;
    // Suggestions from the code list AListId for the codes that the regular
    // expression ACode matches, each with ABasedOn as its reason.
    virtual void AddSuggestion(const QString& ACode, TDxSystem ADxSystem, int AListId, const QString& ABasedOn) = 0;
    virtual void ClearSuggestions() = 0;
    // The first entry of ADxSystem whose code (or a prefix of it of three
    // characters or more) the regular expression ADxCode matches; false and
    // null when none.
    virtual bool TryFindProblem(const QString& ADxCode, TDxSystem ADxSystem, IProblemListEntry*& AProblem) = 0;
};
