#include "EPR/QA/EPR.QA.Collector.VarSet.h"

TVarSetCollector::TVarSetCollector(const QString& ATitle, const QString& AVarList, TDataPointFactory* AFactory,
                                   ISQL* ADb, ILog* ALog)
    : TSetCollector(ATitle, AVarList, AFactory, ADb, ALog)
{
    SetVarPrefix(QStringLiteral("ITEM."));
    SetMaxBatchSize(50);
    SetSetStatement(QStringLiteral("SELECT ce.PersonId,co.VarName,co.Quantity,ce.EventTime,co.RowId FROM "
                                   "dbo.ClinObservation co JOIN ClinEvent ce ON ce.EventId=co.EventId WHERE ( "
                                   "ce.PersonId IN {IdList} ) AND ( co.Quantity >= 0 ) AND co.VarName IN "),
                    QStringLiteral("SELECT ce.PersonId,co.VarName,co.Quantity,ce.EventTime,co.RowId FROM "
                                   "dbo.ClinObservation co JOIN ClinEvent ce ON ce.EventId=co.EventId WHERE ( "
                                   "ce.PersonId = ANY(:IdList) ) AND ( co.Quantity >= 0 ) AND co.VarName "));
}
