#pragma once
// The open patient's problems as the problem list, its readers, its frames
// and the detail editor see them.

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "VMR/VMR.Problem.Interfaces.h"

#include <QChar>
#include <QString>

class IPersonIdentity;
class QObject;

// A stored problem of the patient, read only.
class IClinProblem : public virtual IProblemListEntry
{
public:
    virtual TDateTime GetProbDebut() const = 0;
    virtual int GetProbDebutYear() const = 0;
    virtual int GetProbDebutMonth() const = 0;
    virtual QString GetProbSummary() const = 0;
    virtual QString GetProbDebutText() const = 0;
    virtual QChar GetProbType() const = 0;
    virtual int GetProbId() const = 0;
    virtual QString AsXML() const = 0;
    virtual QString ProbEntity() const = 0;
    virtual QString ProbCodeWithDot() const = 0;
    virtual bool IsFamilyProblem() const = 0;
    // Ongoing (the list-box item's IsCurrent).
    virtual bool IsCurrent() = 0;
    // 0 no debut, 1 year only, 2 month and year.
    virtual int GetDebutPrecision() const = 0;
};

// One year of the debut drop-down: code, text and other text of a coded
// value, the patient's date of birth and the year (0 = not given).
class IDebutYear : public ICodedValue
{
public:
    virtual TDateTime DOB() const = 0;
    virtual int Year() const = 0;
};

// A source of a person's problems: adds them to the list and answers how
// many it added.
class IProblemReader
{
public:
    virtual ~IProblemReader() = default;
    virtual int ReadProblems(IPersonIdentity* APersonIdentity, IProblemList* AProblemList) = 0;
    virtual int ReadProblems(int APersonId, IProblemList* AProblemList) = 0;
};

// Told by the problem panel after it added a suggested problem or deleted
// a problem.
class IProblemExpert
{
public:
    virtual ~IProblemExpert() = default;
    virtual void ProblemsChanged(QObject* Sender) = 0;
};

// The values of the problem detail editor.
class IClinProblemDetails
{
public:
    virtual ~IClinProblemDetails() = default;
    virtual TDateTime GetProbDebut() = 0;
    virtual int GetDebutYear() = 0;
    virtual int GetDebutMonth() = 0;
    virtual QString GetProbSummary() = 0;
    virtual QChar GetProbType() = 0;
};
