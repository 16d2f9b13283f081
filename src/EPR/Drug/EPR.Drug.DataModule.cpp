#include "EPR/Drug/EPR.Drug.DataModule.h"

#include "EPR/Drug/EPR.Drug.Treatment.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"

#include <memory>
#include <vector>

namespace {

QVariant DateValue(TDateTime AValue)
{
    return QVariant::fromValue(AValue);
}

QString Letter(QChar ACode)
{
    return QString(ACode);
}

} // namespace

TDrugAPI::TDrugAPI(QObject* AOwner, ISQL* ADatabase, ILog* ALog)
    : QObject(AOwner), FDatabase(ADatabase), fLog(ALog)
{
    CheckInterfaceAssigned(QStringLiteral("ISQL"), ADatabase);
    CheckInterfaceAssigned(QStringLiteral("ILog"), ALog);
}

TDrugAPI::~TDrugAPI()
{
    CloseQuietly();
}

// Helpers

TDataSet* TDrugAPI::OpenQuery(const QString& ASQL, const QVariantList& AParams)
{
    fLastSqlQuery = ASQL;
    OVRANE_ASSERT(!FDataset, QStringLiteral("Dataset not closed properly"));
    FDataset = FDatabase->FastQuery(ASQL, AParams);
    return FDataset;
}

QString TDrugAPI::ProcedureName() const
{
    return fLastSqlQuery.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty);
}

void TDrugAPI::CloseQuietly()
{
    if (FDataset)
        FDataset->Close();
    FDataset = nullptr;
}

void TDrugAPI::Successful()
{
    CloseQuietly();
    fLog->AddFmt(QStringLiteral("%s.Successful(%s)"), {ClassName(this), ProcedureName()}, TLogLevel::ltInfo);
}

void TDrugAPI::CloseError(const QString& AMessage, TLogLevel ALevel)
{
    CloseQuietly();
    fLog->SilentWarningFmt(QStringLiteral("%s.CloseError(%s): %s"), {ClassName(this), ProcedureName(), AMessage});
    if (ALevel > TLogLevel::ltInfo)
        fLog->Add(AMessage, ALevel);
}

bool TDrugAPI::RunQuery(const QString& ASQL, const QVariantList& AParams,
                        const std::function<void(TDataSet*)>& AReader, TLogLevel AErrorLevel, bool AReraise)
{
    try {
        AReader(OpenQuery(ASQL, AParams));
        Successful();
        return true;
    } catch (const Exception& e) {
        CloseError(e.Message(), AErrorLevel);
        if (AReraise)
            throw;
        return false;
    } catch (...) {
        CloseQuietly();
        throw;
    }
}

int TDrugAPI::ReadTreatId(const QString& ASQL, const QVariantList& AParams, const QString& AColumn,
                          const QString& ANoRowMessage, int AFailed)
{
    int result = AFailed;
    RunQuery(ASQL, AParams, [&](TDataSet* AData) {
        if (AData->Eof())
            throw Exception(ANoRowMessage);
        result = AColumn.isEmpty() ? AData->Fields(0).AsInteger() : AData->FieldByName(AColumn).AsInteger();
    }, TLogLevel::ltWarning, false);
    return result;
}

int TDrugAPI::ReadStatus(const QString& ASQL, const QVariantList& AParams, const QString& ANoRowMessage)
{
    int status = 0;
    RunQuery(ASQL, AParams, [&](TDataSet* AData) {
        if (AData->Eof())
            throw Exception(ANoRowMessage);
        status = AData->Fields(0).AsInteger();
        if (status < -1)
            fLog->Add(AData->FieldCount() > 1 ? AData->Fields(1).AsString() : ANoRowMessage, TLogLevel::ltWarning);
    }, TLogLevel::ltError, true);
    return status;
}

bool TDrugAPI::ReadList(const QString& ASQL, const QVariantList& AParams, bool ABothColumns, QStringList& AItems)
{
    AItems.clear();
    QStringList items;
    const bool read = RunQuery(ASQL, AParams, [&](TDataSet* AData) {
        for (; !AData->Eof(); AData->Next())
            items.append(ABothColumns ? AData->Fields(0).AsString() + QStringLiteral(" - ") + AData->Fields(1).AsString()
                                      : AData->Fields(0).AsString());
    }, TLogLevel::ltInfo, false);
    // Never a partial list.
    if (read)
        AItems = items;
    return read;
}

void TDrugAPI::ReadTypeList(const QString& ASQL, QStringList& AItems)
{
    FUsable = false;
    FUsable = ReadList(ASQL, {}, true, AItems);
}

TDateTime TDrugAPI::NowLessOneSecond()
{
    return Now() - 1.0 / SecsPerDay;
}

TDateTime TDrugAPI::AdjustStartTime(TDateTime AValue)
{
    if (DateOf(AValue) == Date() && TimeOf(AValue).Value == 0)
        return NowLessOneSecond();
    return AValue;
}

bool TDrugAPI::SimilarDrug(const QString& AATC1, const QString& AATC2)
{
    if (AATC1.size() < 5)
        return false;
    return AATC1.left(5).compare(AATC2.left(5), Qt::CaseInsensitive) == 0;
}

// IDrugModule

int TDrugAPI::AddDrug(int APersonId, const QString& AATC, const QString& ADrugName, const QString& ADrugForm,
                      double AStrength, const QString& AStrengthUnit, double ADose24HCount, TDateTime AStartedAt,
                      int AStartUncertainty, const QString& AStartReason, const QString& ADoseCode,
                      const QString& ARxText, TTreatType ATreatType)
{
    const int result = ReadTreatId(
        QStringLiteral("EXEC dbo.AddDrug :PersonId,:ATC,:DrugName,:DrugForm,:Strength,:StrengthUnit,"
                       ":Dose24hCount,:StartAt,:StartUncertainty,:StartReason,:DoseCode,:RxText,:TreatType"),
        {APersonId, AATC, ADrugName, ADrugForm, AStrength, AStrengthUnit, ADose24HCount,
         DateValue(AdjustStartTime(AStartedAt)), AStartUncertainty, AStartReason, ADoseCode, ARxText,
         Letter(TreatTypeCode(ATreatType))},
        QString(), QStringLiteral("Kunne ikke registrere behandlingen!"), -1);
    if (result > 0)
        fLog->AddFmt(QStringLiteral("%s.AddDrug(%d,%s): TreatId = %d"), {ClassName(this), APersonId, AATC, result},
                     TLogLevel::ltInfo);
    return result;
}

int TDrugAPI::AddDrugByRestart(int ATreatId)
{
    return ReadTreatId(QStringLiteral("EXEC dbo.AddDrugByRestart :TreatId,:StartAt"),
                       {ATreatId, DateValue(NowLessOneSecond())}, QStringLiteral("TreatId"),
                       QStringLiteral("Kunne ikke starte opp igjen denne behandlingen!"), 0);
}

int TDrugAPI::AddDrugFromTemplate(int APersonId, int ATemplateId)
{
    return ReadTreatId(QStringLiteral("EXEC dbo.AddDrugFromTemplate :PersonId,:TemplateId,:StartAt"),
                       {APersonId, ATemplateId, DateValue(NowLessOneSecond())}, QString(),
                       QStringLiteral("Kunne ikke registrere behandlingen!"), -1);
}

bool TDrugAPI::CheckDuplication(int APersonId, const QString& ANewDrugATC, const QString& ANewDrugName,
                                double AStrength, TTreatType& ATreatType, TPackType& APackType)
{
    bool result = false;
    // The similar ongoing treatments, read before anyone is asked, so that
    // no question keeps the query open.
    std::vector<std::unique_ptr<TDrugTreatment>> similar;
    try {
        TDataSet* data = OpenQuery(QStringLiteral("EXEC dbo.GetDrugs :PersonId,1"), {APersonId});
        while (!data->Eof()) {
            auto treatment = std::make_unique<TDrugTreatment>(NowLessOneSecond());
            treatment->Load(data);
            if (treatment->OnGoing() && SimilarDrug(treatment->ATC(), ANewDrugATC))
                similar.push_back(std::move(treatment));
            data->Next();
        }
        Successful();
    } catch (...) {
        CloseQuietly();
        throw;
    }
    for (const auto& existing : similar) {
        QString situation;
        QString reason;
        if (existing->ATC().compare(ANewDrugATC, Qt::CaseInsensitive) != 0) {
            situation = QStringLiteral("Det finnes allerede en lignende behandling registert.");
            reason = QStringLiteral("Erstattet med lignende behandling.");
        } else if (VmrSameValue(existing->Strength(), AStrength)) {
            situation = QStringLiteral("Denne behandlingen er allerede registert.");
            reason = QStringLiteral("Erstattet med samme behandling.");
        } else {
            situation = QStringLiteral("Tilsvarende behandling i annen styrke er alt registrert.");
            reason = QStringLiteral("Erstattet med ny styrke.");
        }
        const QString question =
            Format(QStringLiteral("%s\\n\\n%s (%s)\\n\\n%s"),
                   {situation, existing->DrugEntity(), existing->StartReason(),
                    QStringLiteral("Vil du seponere den eksisterende behandlingen?")});
        // Cancel raises EAbort, which leaves the check.
        if (!fLog->AskYesNo(question, TLogLevel::ltMessage, true))
            continue;
        reason += QLatin1Char(' ') + ANewDrugName;
        if (AStrength > 0)
            reason += Format(QStringLiteral(" %g"), {AStrength});
        UpdateDrugStop(existing->TreatId(), NowLessOneSecond(), 0, reason, 1);
        ATreatType = existing->TreatType();
        APackType = existing->PackType();
        result = true;
    }
    return result;
}

bool TDrugAPI::GetDrugTreatPackType(const QString& AATC, const QString& ADoseCode, TTreatType& ATreatType,
                                    TPackType& APackType)
{
    ATreatType = TTreatType::ttRegular;
    APackType = TPackType::pckOriginal;
    bool suggested = false;
    RunQuery(QStringLiteral("EXEC dbo.GetDrugTreatPackType :ATC,:DoseCode"), {AATC, ADoseCode}, [&](TDataSet* AData) {
        if (AData->Eof())
            return;
        const TTreatType treatType = TreatTypeFromCode(AData->FieldByName(QStringLiteral("TreatType")).AsString());
        const TPackType packType = PackTypeFromCode(AData->FieldByName(QStringLiteral("PackType")).AsString());
        ATreatType = treatType;
        APackType = packType;
        suggested = true;
    }, TLogLevel::ltInfo, false);
    return suggested;
}

bool TDrugAPI::SuggestDrugDosing(const QString& AATC, const QString& ADoseCode, TTreatType ATreatType,
                                 TPackType APackType, TSixDoses& ASixDoses)
{
    bool suggested = false;
    RunQuery(QStringLiteral("EXEC dbo.SuggestDrugDosing :ATC,:DoseCode,:TreatType,:PackType"),
             {AATC, ADoseCode, Letter(TreatTypeCode(ATreatType)), Letter(PackTypeCode(APackType))},
             [&](TDataSet* AData) {
                 if (AData->Eof())
                     return;
                 TSixDoses doses{};
                 for (int i = 0; i < 6; ++i)
                     doses[i] = AData->Fields(i).AsFloat();
                 ASixDoses = doses;
                 suggested = true;
             }, TLogLevel::ltInfo, false);
    return suggested;
}

int TDrugAPI::UpdateDrugPackType(int ATreatId, QChar APackType)
{
    return ReadStatus(QStringLiteral("EXEC dbo.UpdatePackType :TreatId,:PackType"), {ATreatId, Letter(APackType)},
                      QStringLiteral("Kunne ikke oppdatere pakketype!"));
}

int TDrugAPI::UpdateDrugStrength(int ATreatId, double ANewStrength, const QString& ANewUnit, const QString& AText)
{
    return ReadTreatId(
        QStringLiteral("EXEC dbo.UpdateDrugStrengthUnit :TreatId, :NewStrength, :NewStrengthUnit, :InfoText, :ChangeAt"),
        {ATreatId, ANewStrength, ANewUnit, AText, DateValue(NowLessOneSecond())}, QStringLiteral("TreatId"),
        QStringLiteral("Kunne ikke oppdatere styrke for behandlingen!"), -1);
}

void TDrugAPI::DeleteDrug(int ATreatId)
{
    FDatabase->ExecuteCommand(QStringLiteral("EXEC dbo.DeleteDrug :TreatId"), {ATreatId});
}

void TDrugAPI::DeleteDrugTemplate(const QString& AFriendlyName)
{
    FDatabase->ExecuteCommand(QStringLiteral("EXEC dbo.DeleteDrugTemplate :FriendlyName"), {AFriendlyName});
}

void TDrugAPI::GetPackTypes(QStringList& AItems)
{
    ReadTypeList(QStringLiteral("EXEC dbo.GetMetaPackTypes"), AItems);
}

void TDrugAPI::GetReasonList(const QString& AATC, TReasonType AReasonType, QStringList& AItems)
{
    ReadList(QStringLiteral("EXEC dbo.GetDrugReasons :ATC,:ReasonType"), {AATC, int(AReasonType)}, false, AItems);
}

void TDrugAPI::GetTreatTypes(QStringList& AItems)
{
    ReadTypeList(QStringLiteral("EXEC dbo.GetMetaTreatTypes"), AItems);
}

void TDrugAPI::SignTreatment(int ATreatId)
{
    FDatabase->ExecuteCommand(QStringLiteral("EXEC dbo.SignDrugTreatment :TreatId"), {ATreatId});
}

void TDrugAPI::UpdateDrugDosette(int ATreatId, double ADose1, double ADose2, double ADose3, double ADose4)
{
    ReadStatus(QStringLiteral("EXEC dbo.UpdateDrugTreatmentDosetteDetails :TreatId,:Dose08,:Dose13,:Dose18,:Dose21"),
               {ATreatId, ADose1, ADose2, ADose3, ADose4}, QStringLiteral("Kunne ikke oppdatere dosettinformasjon!"));
}

void TDrugAPI::UpdateDrugMultidose(int ATreatId, double ADose1, double ADose2, double ADose3, double ADose4,
                                   double ADose5, double ADose6)
{
    ReadStatus(QStringLiteral("EXEC dbo.UpdateDrugTreatmentMultidoseDetails "
                              ":TreatId,:Dose07,:Dose08,:Dose13,:Dose18,:Dose21,:Dose23"),
               {ATreatId, ADose1, ADose2, ADose3, ADose4, ADose5, ADose6},
               QStringLiteral("Kunne ikke oppdatere multidose-data!"));
}

void TDrugAPI::UpdateDrugStop(int ATreatId, TDateTime AStopAt, int AStopFuzzy, const QString& AStopReason,
                              int ASaveThisReason)
{
    FDatabase->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateDrugStop :TreatId,:StopAt,:StopFuzzy,:StopReason,:SaveThisReason"),
                              {ATreatId, DateValue(AdjustStartTime(AStopAt)), AStopFuzzy, AStopReason, ASaveThisReason});
}

void TDrugAPI::UpdateDrugWeek(int ATreatId, IWeeklyDosing* AWeek)
{
    CheckInterfaceAssigned(QStringLiteral("IWeeklyDosing"), AWeek);
    QVariantList params{ATreatId, AWeek->GetDoseHour()};
    for (int day = 0; day < 7; ++day)
        params.append(AWeek->GetDayDose(day));
    ReadStatus(QStringLiteral("EXEC dbo.UpdateDrugTreatmentWeekDetails "
                              ":TreatId,:DoseHour,:Monday,:Tuesday,:Wednesday,:Thursday,:Friday,:Saturday,:Sunday"),
               params, QStringLiteral("Kunne ikke oppdatere ukedosering!"));
}

void TDrugAPI::UpdateDrugPause(int ATreatId, int APauseStatus)
{
    FDatabase->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateDrugPause :TreatId, :PauseStatus"), {ATreatId, APauseStatus});
}

bool TDrugAPI::GetDrugPermission(QString& AErrorMessage)
{
    AErrorMessage.clear();
    bool result = true;
    fLastSqlQuery = QStringLiteral("EXEC dbo.GetDrugPermission");
    TDataSet* data = nullptr;
    try {
        data = FDatabase->FastQuery(fLastSqlQuery);
        TCloseOnExit closer(data);
        if (!data->Eof()) {
            result = data->FieldByName(QStringLiteral("CanModify")).AsBoolean();
            AErrorMessage = data->FieldByName(QStringLiteral("ErrorMessage")).AsString();
        }
    } catch (const std::exception& e) {
        // A question that failed is a refusal: the database's message tells why.
        result = false;
        AErrorMessage = ExceptionMessage(e);
        fLog->SilentWarningFmt(QStringLiteral("%s.GetDrugPermission: %s"), {ClassName(this), AErrorMessage});
    }
    return result;
}
