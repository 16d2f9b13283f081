#include "EPR/Drug/EPR.Drug.Reimbursement.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "VMR/VMR.Common.Entries.h"

void TReimbursementCode::Load(TDataSet* ADataSet)
{
    FCodeId = DataSetFieldAsInteger(ADataSet, QStringLiteral("CodeId"));
    FCodeText = DataSetFieldAsString(ADataSet, QStringLiteral("CodeText"));
    FCodeHeader = DataSetFieldAsString(ADataSet, QStringLiteral("CodeHeader"));
    FCodeInfo = DataSetFieldAsString(ADataSet, QStringLiteral("CodeInfo"));
}

QString TReimbursementCode::AsListbox(bool ASimple)
{
    return FCodeText + QLatin1Char('\t') + FCodeHeader + QStringLiteral("\t\t") + FCodeInfo;
}

void TReimbursementCode::Populate(ISQL* ASQL)
{
    TDataSet* data = ASQL->FastQuery(QStringLiteral("EXEC dbo.LoadReimbursementCode :CodeId"), {FCodeId});
    TCloseOnExit closer(data);
    if (!data->Eof())
        Load(data);
}
