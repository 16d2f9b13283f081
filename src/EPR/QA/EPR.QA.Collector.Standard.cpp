#include "EPR/QA/EPR.QA.Collector.Standard.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

namespace {
// Only persons the caller may open: the same rule as the row-level security
// of the form and lab tables.
const QString kCallerPersons = QStringLiteral("PersonId IN (SELECT c.PersonId FROM dbo.CallerPatientCases() c)");
} // namespace

TSetCollector::TSetCollector(const QString& ATitle, const QString& ALabList, TDataPointFactory* AFactory,
                             ISQL* ADb, ILog* ALog)
    : TDataCollector(ATitle, AFactory, ADb, ALog)
{
    for (const QString& name : ALabList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            FVarNames.append(trimmed);
    }
}

QString TSetCollector::QuotedNameList() const
{
    QStringList quoted;
    quoted.reserve(FVarNames.size());
    for (QString name : FVarNames)
        quoted.append(QLatin1Char('\'') + name.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
    return QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

void TSetCollector::SetSetStatement(const QString& ALogHead, const QString& ABoundHead)
{
    if (FVarNames.isEmpty())
        throw EArgumentException(Format(QStringLiteral("%s: No variable names given"), {ClassName(this)}));
    SetStatement(ALogHead + QuotedNameList(), ABoundHead + QStringLiteral("= ANY(:VarNames)"));
    Log()->AddFmt(QStringLiteral("%s: %s"), {ClassName(this), SQL()}, TLogLevel::ltInfo);
}

QString TSetCollector::FormStatement(QVariantList& AParams)
{
    const QString result = TDataCollector::FormStatement(AParams);
    AParams.append(QVariant(FVarNames));
    return result;
}

TAgeCollector::TAgeCollector(const QString& ATitle, TDataPointFactory* AFactory, ISQL* ADb, ILog* ALog)
    : TSetCollector(ATitle, QString(), AFactory, ADb, ALog)
{
    SetVarPrefix(QStringLiteral("PATIENT."));
    SetMaxBatchSize(50);
    const QString head = QStringLiteral("SELECT PersonId,'AGE' AS VarName,DATEDIFF(YYYY,DOB,getdate()) AS NumResult,"
                                        "getDate() AS VarDate,PersonId as ResultId FROM Person WHERE ");
    SetStatement(head + QStringLiteral("(PersonId IN {IdList})"),
                 head + QStringLiteral("(PersonId = ANY(:IdList)) AND ") + kCallerPersons);
    Log()->AddFmt(QStringLiteral("%s: %s"), {ClassName(this), SQL()}, TLogLevel::ltInfo);
}

QString TAgeCollector::FormStatement(QVariantList& AParams)
{
    // No names: only the ids.
    return TDataCollector::FormStatement(AParams);
}

TLabSetCollector::TLabSetCollector(const QString& ATitle, const QString& ALabList, TDataPointFactory* AFactory,
                                   ISQL* ADb, ILog* ALog)
    : TSetCollector(ATitle, ALabList, AFactory, ADb, ALog)
{
    SetVarPrefix(QStringLiteral("LAB."));
    SetMaxBatchSize(50);
    SetSetStatement(
        QStringLiteral("SELECT ld.PersonId,lc.VarName,ld.NumResult,ld.LabDate,ld.ResultId FROM LabData ld JOIN LabCode "
                       "lc ON lc.LabCodeId=ld.LabCodeId WHERE ( ld.PersonId IN {IdList} ) AND lc.VarName IN "),
        QStringLiteral("SELECT ld.PersonId,lc.VarName,ld.NumResult,ld.LabDate,ld.ResultId FROM LabData ld JOIN LabCode "
                       "lc ON lc.LabCodeId=ld.LabCodeId WHERE ( ld.PersonId = ANY(:IdList) ) AND lc.VarName "));
}
