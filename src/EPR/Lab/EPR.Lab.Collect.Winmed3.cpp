#include "EPR/Lab/EPR.Lab.Collect.Winmed3.h"

#include "EPR/Lab/EPR.Lab.Parser.h"
#include "EPR/Lab/WinMed3.Query.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Person.NationalIds.h"
#include "VMR/VMR.Lab.ArithmeticCompConverter.h"
#include "VMR/VMR.Lab.Interfaces.h"

#include <QElapsedTimer>

namespace {
const QString kFindPatient =
    QStringLiteral("SELECT patientId FROM Patients WHERE birthDate=:DOB AND personalId=:PersonNo");
const QString kAnalyses = QStringLiteral(
    "SELECT date,analysisName,result,resultUnit,pathological,refValue FROM Analyses WHERE patientId = :patientId "
    "AND date>=:labDate");
// Results that arrive late at the GP's office are still picked up.
constexpr double kLookBack = 14;
} // namespace

TWinmed3LabCollector::TWinmed3LabCollector(IStudyContext* AContext, IProgress* AProgress, ISQL* ASQL,
                                           IContextParameters* ASettings, ILog* ALog)
    : TCustomLabCollector(AContext, AProgress, ASQL, ALog),
      fWM3Query(std::make_unique<TWinmed3Query>(ASettings, FLog)), fLabParser(std::make_unique<TLabParser>()),
      fSettings(ASettings)
{
    OnRead = [this](const QString& ANationalId, TDateTime ALastUpdate) { return MoveLabs(ANationalId, ALastUpdate); };
}

TWinmed3LabCollector::~TWinmed3LabCollector() = default;

bool TWinmed3LabCollector::GetUsable() const
{
    return fWM3Query->CanUse();
}

bool TWinmed3LabCollector::ReadLabs(int APersonId, IEPRLabDestination* ADestination)
{
    const QString cls = ClassName(this);
    fRowsAdded = 0;
    FLog->AddFmt(QStringLiteral("%s.ReadLabs(%d): Called"), {cls, APersonId}, TLogLevel::ltInfo);
    if (!fWM3Query->CanUse()) {
        FLog->SilentWarningFmt(QStringLiteral("%s.ReadLabs(%d): Configuration wrong/missing"), {cls, APersonId});
        return false;
    }
    if (APersonId <= 0)
        return false;
    FTargetPersonId = APersonId;
    struct TDoneOnExit
    {
        TWinmed3LabCollector* Self;
        ~TDoneOnExit()
        {
            Self->FLog->SilentSuccess(QStringLiteral("Ferdig med import fra Winmed 3"));
            Self->ProgressDone();
        }
    } done{this};
    ShowInfo(Format(QStringLiteral("Sjekker siste import [%d] ..."), {APersonId}));
    const QString contextName = Format(QStringLiteral("WM3.%d"), {APersonId});
    TDateTime lastUpdate;
    if (OpenImportContext(contextName, lastUpdate) && !FLastUpdateIsNull && Now() - fMinInterval < lastUpdate) {
        FLog->SilentWarningFmt(QStringLiteral("%s.ReadLabs(%d): Skipped, recently updated"), {cls, APersonId});
        return false;
    }
    return ReadBaseLabs(APersonId, contextName, ADestination);
}

QString TWinmed3LabCollector::FindPatientId(const QString& ANationalId)
{
    const QString cls = ClassName(this);
    const QString method = QStringLiteral("FindPatientId");
    TDateTime dob;
    int genderId = 0, number = 0;
    if (!TNorwegianNationalId::Parse(ANationalId, dob, genderId, number)) {
        FLog->SilentWarningFmt(QStringLiteral("%s.%s: Could not parse ANationalId=\"%s\", could be invalid."),
                               {cls, method, ANationalId});
        return QString();
    }
    FLog->AddFmt(QStringLiteral("%s.%s(%s): Parsed to %s %.5d"), {cls, method, ANationalId, DateToStr(dob), number},
                 TLogLevel::ltInfo);
    TDataSet* ds = fWM3Query->FastQuery(kFindPatient, {QVariant::fromValue(dob), Format(QStringLiteral("%.5d"), {number})});
    TCloseOnExit closer(ds);
    try {
        return ds->Eof() ? QString() : ds->FieldByName(QStringLiteral("patientId")).AsString();
    } catch (const std::exception& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.%s: Failed to open query: %s"), {cls, method, ExceptionMessage(e)});
        return QString();
    }
}

bool TWinmed3LabCollector::MoveLabs(const QString& ANationalId, TDateTime ALastUpdate)
{
    const QString cls = ClassName(this);
    const QString method = QStringLiteral("MoveLabs");
    try {
        const QString patientId = FindPatientId(ANationalId);
        if (patientId.isEmpty()) {
            FLog->SilentWarningFmt(QStringLiteral("%s.%s: No match for %s"), {cls, method, ANationalId});
            return false;
        }
        FLog->AddFmt(QStringLiteral("%s.%s: NationalId %s matched %s"), {cls, method, ANationalId, patientId},
                     TLogLevel::ltInfo);
        QElapsedTimer stopwatch;
        stopwatch.start();
        TDataSet* ds = fWM3Query->FastQuery(kAnalyses, {patientId, QVariant::fromValue(ALastUpdate - kLookBack)});
        TCloseOnExit closer(ds);
        const TField& date = ds->FieldByName(QStringLiteral("date"));
        const TField& name = ds->FieldByName(QStringLiteral("analysisName"));
        const TField& result = ds->FieldByName(QStringLiteral("result"));
        const TField& unit = ds->FieldByName(QStringLiteral("resultUnit"));
        const TField& pathological = ds->FieldByName(QStringLiteral("pathological"));
        const TField& refValue = ds->FieldByName(QStringLiteral("refValue"));
        for (; !ds->Eof(); ds->Next()) {
            const TDevIndicator dev = pathological.AsBoolean() ? TDevIndicator::diGeneral : TDevIndicator::diNone;
            double number = 0;
            TArithmeticComp comp{};
            QString parsedUnit;
            if (fLabParser->ParseNumber(result.AsString(), number, comp, parsedUnit))
                SaveNumericResult(FTargetPersonId, date.AsDateTime(), name.AsString(), number, unit.AsString(), dev,
                                  comp, refValue.AsString());
            else
                SaveTextResult(FTargetPersonId, date.AsDateTime(), name.AsString(), result.AsString(),
                               unit.AsString(), dev);
            ++fRowsAdded;
        }
        FLog->AddFmt(QStringLiteral("%s.%s: Added %d rows in %d ms."),
                     {cls, method, fRowsAdded, int(stopwatch.elapsed())}, TLogLevel::ltInfo);
        // A row the own database refused makes the run not clean.
        return Errors().isEmpty();
    } catch (const std::exception& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.%s: Failed %s."), {cls, method, ExceptionMessage(e)});
        AddError(ExceptionMessage(e), false);
        return false;
    }
}
