#include "EPR/Problem/EPR.Problem.Reader.Quenlar.h"

#include "EPR/Problem/EPR.Problem.ClinProblem.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <memory>

TCustomProblemReader::TCustomProblemReader(ISQL* ASQL, ILog* ALog) : FSQL(ASQL), FLog(ALog) {}

int TCustomProblemReader::ReadProblems(int APersonId, IProblemList* AProblemList)
{
    TDataSet* data = GetDataset(APersonId);
    TCloseOnExit closer(data);
    int count = 0;
    for (; !data->Eof(); data->Next()) {
        // Loaded before the list takes it: a row that does not load leaves
        // no half-filled problem behind.
        auto problem = std::make_unique<TClinProblem>(Now());
        problem->Load(data);
        problem->SetDataset(nullptr);
        AProblemList->Add(problem.get());
        problem.release();
        ++count;
    }
    return count;
}

int TCustomProblemReader::ReadProblems(IPersonIdentity* APersonIdentity, IProblemList* AProblemList)
{
    return ReadProblems(APersonIdentity ? APersonIdentity->PersonId() : 0, AProblemList);
}

TDataSet* TQuenlarProblemReader::GetDataset(int APersonId)
{
    return SQL()->FastQuery(QStringLiteral("EXEC dbo.GetClinProblems :PersonId"), {APersonId});
}
