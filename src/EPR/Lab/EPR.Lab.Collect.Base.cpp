#include "EPR/Lab/EPR.Lab.Collect.Base.h"

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"
#include "VMR/VMR.Lab.ArithmeticCompConverter.h"
#include "VMR/VMR.Lab.Interfaces.h"

#include <exception>

namespace {
const QString kOpenImportContext = QStringLiteral("EXEC dbo.OpenImportContext :StudyName, :ContextName");
const QString kCloseImportContext = QStringLiteral("EXEC dbo.CloseImportContext :ContextId, :LastUpdate");
const QString kUpdateBatchErrors = QStringLiteral("EXEC dbo.UpdateBatchErrors :BatchId, :ErrCount, :ErrText");
const QString kUpdateBatchData = QStringLiteral("EXEC dbo.UpdateBatchData :BatchId, :BatchData");
const QString kAddLabData = QStringLiteral(
    "EXEC dbo.AddLabData :PersonId, :LabDate, :LabName, :NumResult, :DevResult, :TxtResult, :Comment, "
    ":ArithmeticComp, :UnitStr, :BatchId, :RefInterval");
const QString kNationalIdOfPerson = QStringLiteral("SELECT NationalId FROM dbo.Person WHERE PersonId=:PersonId");
const QString kPersonOfNationalId = QStringLiteral("SELECT PersonId FROM dbo.Person WHERE NationalId=:NationalId");

// Days looked back when a context was never read: fifteen years.
constexpr double kFirstImportLookBack = 5475;

// A batch id as a parameter: none (0) is NULL.
QVariant BatchParam(int ABatchId)
{
    return ABatchId > 0 ? QVariant(ABatchId) : QVariant();
}
} // namespace

TBaseLabCollector::TBaseLabCollector(IStudyContext* AStudyContext, IProgress* AProgress, ISQL* ASQL, ILog* ALog)
    : FTargetDatabase(ASQL), FLog(ALog ? ALog : GlobalLog()), FStudyContext(AStudyContext), fProgress(AProgress)
{
}

TBaseLabCollector::TBaseLabCollector(IProgress* AProgress, ISQL* ASQL, ILog* ALog)
    : TBaseLabCollector(nullptr, AProgress, ASQL, ALog)
{
}

bool TBaseLabCollector::Connected() const
{
    return FTargetDatabase && FTargetDatabase->GetConnected();
}

bool TBaseLabCollector::ReadBaseLabs(int APersonId, const QString& AContextName, IEPRLabDestination*)
{
    TMethodTrace trace(FLog, ClassName(this), QStringLiteral("ReadBaseLabs"));
    FErrors.clear();
    const TDateTime startedAt = Now();
    bool result = false;
    QString nationalId;
    if (!GetNationalId(APersonId, nationalId))
        return false;
    // Without a context of its own the run would file under, and close,
    // whatever context was open before: it stops here.
    if (!OpenImportContext(AContextName, FLastUpdate))
        return false;
    std::exception_ptr failure;
    try {
        if (OnRead)
            result = OnRead(nationalId, FLastUpdate);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        CloseImportContext(result && !failure, startedAt);
    } catch (const std::exception& e) {
        FErrors.clear();
        if (!failure)
            throw;
        // The source's failure is the one the caller hears of.
        FLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {ClassName(this), QStringLiteral("CloseImportContext"), ExceptionMessage(e)});
    }
    FErrors.clear();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

bool TBaseLabCollector::OpenImportContext(const QString& AContextName, TDateTime& ALastUpdate)
{
    FImportContextId = 0;
    FBatchId = 0;
    FImportContextName = AContextName;
    FLastUpdateIsNull = true;
    const QString studyName = FStudyContext ? FStudyContext->StudyName() : QStringLiteral("BASE");
    ALastUpdate = Now() - kFirstImportLookBack;
    if (!FTargetDatabase)
        return false;
    TDataSet* ds = FTargetDatabase->FastQuery(kOpenImportContext, {studyName, AContextName});
    TCloseOnExit closer(ds);
    if (ds->Eof())
        return false;
    FImportContextId = ds->FieldByName(QStringLiteral("ContextId")).AsInteger();
    const TField& lastUpdate = ds->FieldByName(QStringLiteral("LastUpdate"));
    if (!lastUpdate.IsNull()) {
        ALastUpdate = lastUpdate.AsDateTime();
        FLastUpdateIsNull = false;
    }
    FBatchId = ds->FieldByName(QStringLiteral("BatchId")).AsInteger();
    return true;
}

void TBaseLabCollector::CloseImportContext(bool ASuccessful, TDateTime AStartedAt)
{
    if (ASuccessful && FErrors.isEmpty()) {
        FLastUpdate = AStartedAt;
        FLastUpdateIsNull = false;
    }
    FTargetDatabase->ExecuteCommand(kUpdateBatchErrors,
                                    {BatchParam(FBatchId), int(FErrors.size()), FErrors.join(QLatin1Char('\n'))});
    FTargetDatabase->ExecuteCommand(
        kCloseImportContext,
        {FImportContextId, FLastUpdateIsNull ? QVariant() : QVariant::fromValue(FLastUpdate)});
}

void TBaseLabCollector::SaveNumericResult(int APersonId, TDateTime ADate, const QString& ALabName, double AValue,
                                          const QString& AUnitStr, TDevIndicator ADevInd, TArithmeticComp AComp,
                                          const QString& ARefInterval)
{
    OVRANE_ASSERT(APersonId > 0, Format(QStringLiteral("%s.SaveNumericResult(%d): Invalid PersonId"),
                                        {ClassName(this), APersonId}));
    try {
        AddLabData(APersonId, ADate, ALabName, AValue, ADevInd, QString(),
                   GlobalArithmeticCompConverter()->ToCode(AComp), AUnitStr, ARefInterval);
    } catch (const std::exception& e) {
        AddError(ExceptionMessage(e), true);
    }
}

void TBaseLabCollector::SaveTextResult(int APersonId, TDateTime ADate, const QString& ALabName,
                                       const QString& ATextResult, const QString& AUnitStr, TDevIndicator ADevInd)
{
    OVRANE_ASSERT(APersonId > 0, Format(QStringLiteral("%s.SaveTextResult(%d): Invalid PersonId"),
                                        {ClassName(this), APersonId}));
    try {
        AddLabData(APersonId, ADate, ALabName, QVariant(), ADevInd, ATextResult, QString(), AUnitStr, QString());
    } catch (const std::exception& e) {
        AddError(ExceptionMessage(e), true);
    }
}

void TBaseLabCollector::AddLabData(int APersonId, TDateTime ADate, const QString& ALabName, const QVariant& AValue,
                                   TDevIndicator ADevInd, const QString& ATextResult, const QString& AComp,
                                   const QString& AUnitStr, const QString& ARefInterval)
{
    FTargetDatabase->ExecuteCommand(kAddLabData, {APersonId, QVariant::fromValue(ADate), ALabName, AValue,
                                                  int(ADevInd), ATextResult, QString(),
                                                  AComp.isEmpty() ? QVariant() : QVariant(AComp), AUnitStr,
                                                  BatchParam(FBatchId), ARefInterval});
}

void TBaseLabCollector::SaveResultItem(int APersonId, const TResultItem& AResultItem, TDateTime ADate)
{
    OVRANE_ASSERT(APersonId > 0, Format(QStringLiteral("%s.SaveNumericResult(%d): Invalid PersonId"),
                                        {ClassName(this), APersonId}));
    const TNumericResult& numeric = AResultItem.FNumericResult;
    QVariant value, comp;
    int deviation = 0;
    QString unit;
    if (!numeric.IsEmpty()) {
        value = numeric.FNumResult.FV;
        bool isNumber = false;
        deviation = AResultItem.FDevResultInd.FV.trimmed().toInt(&isNumber);
        if (!isNumber || deviation < int(TDevIndicator::diNone) || deviation > int(TDevIndicator::diGeneral))
            deviation = 0;
        comp = GlobalArithmeticCompConverter()->Standardize(numeric.FArithmeticComp.FV);
        unit = numeric.FNumResult.FU;
    } else {
        comp = QString();
    }
    const QString text = AResultItem.FTextResult.IsEmpty() ? QString() : AResultItem.FTextResult.AsString();
    try {
        FTargetDatabase->ExecuteCommand(kAddLabData,
                                        {APersonId, QVariant::fromValue(ADate), AResultItem.LabName(), value,
                                         deviation, text, AResultItem.FComment, comp, unit, BatchParam(FBatchId),
                                         AResultItem.FRefIntervalDescr});
    } catch (const std::exception& e) {
        AddError(ExceptionMessage(e), true);
    }
}

void TBaseLabCollector::SaveSourceData(const QStringList& AStrings)
{
    FTargetDatabase->ExecuteCommand(kUpdateBatchData, {BatchParam(FBatchId), AStrings.join(QLatin1Char('\n'))});
}

void TBaseLabCollector::AddError(const QString& AErrorMessage, bool ALogIt)
{
    FErrors.append(AErrorMessage);
    if (ALogIt)
        FLog->SilentWarning(AErrorMessage);
    ShowInfo(AErrorMessage);
}

int TBaseLabCollector::FindTargetPersonId(const QString& ANationalId)
{
    int personId = -1;
    {
        TDataSet* ds = FTargetDatabase->FastQuery(kPersonOfNationalId, {ANationalId});
        TCloseOnExit closer(ds);
        if (!ds->Eof())
            personId = ds->Fields(0).AsInteger();
    }
    if (personId <= 0)
        throw EAbort(
            Format(QStringLiteral("No PersonId for NationalId=%s in target database"), {ANationalId}));
    return personId;
}

bool TBaseLabCollector::GetNationalId(int APersonId, QString& ANationalId)
{
    if (!FTargetDatabase)
        throw EArgumentException(QStringLiteral("Can not search when SQL interface for target is undefined"));
    ShowInfo(QStringLiteral("Søker etter personnummer..."));
    ANationalId.clear();
    TDataSet* ds = FTargetDatabase->FastQuery(kNationalIdOfPerson, {APersonId});
    TCloseOnExit closer(ds);
    if (!ds->Eof())
        ANationalId = ds->Fields(0).AsString().trimmed();
    return !ANationalId.isEmpty();
}

void TBaseLabCollector::ShowInfo(const QString& AText)
{
    if (fProgress)
        fProgress->SetInfo(AText);
}

void TBaseLabCollector::ShowHeader(const QString& AText)
{
    if (fProgress)
        fProgress->SetHeader(AText);
}

void TBaseLabCollector::ShowProgress(double APercent)
{
    if (fProgress)
        fProgress->SetProgress(APercent);
}

void TBaseLabCollector::ProgressDone()
{
    if (fProgress)
        fProgress->Done();
}
