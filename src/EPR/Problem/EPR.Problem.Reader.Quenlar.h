#pragma once
// Problem readers: TCustomProblemReader adds a person's problems from a
// result set to a problem list, one problem per row; TQuenlarProblemReader
// ("ProblemReader") reads them from the program's own database.

#include "EPR/Problem/EPR.Problem.Interfaces.h"

#include <QObject>

class ILog;
class ISQL;
class TDataSet;

class TCustomProblemReader : public QObject, public IProblemReader
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Problem.Reader.Quenlar")

public:
    TCustomProblemReader(ISQL* ASQL, ILog* ALog);

    // Per row a new problem (registered now) handed to the list with Add,
    // then loaded from the row; answers the count. The result set is closed
    // whatever happens.
    int ReadProblems(int APersonId, IProblemList* AProblemList) override;
    // The same for the identity's person id.
    int ReadProblems(IPersonIdentity* APersonIdentity, IProblemList* AProblemList) override;

protected:
    // The rows of the person's problems.
    virtual TDataSet* GetDataset(int APersonId) = 0;
    ISQL* SQL() const { return FSQL; }
    ILog* Log() const { return FLog; }

private:
    ISQL* FSQL;
    ILog* FLog;
};

class TQuenlarProblemReader : public TCustomProblemReader
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Problem.Reader.Quenlar")

public:
    using TCustomProblemReader::TCustomProblemReader;

protected:
    // "EXEC dbo.GetClinProblems :PersonId".
    TDataSet* GetDataset(int APersonId) override;
};
