#include "EPR/Drug/EPR.Drug.Prescription.h"

#include "EPR/Drug/EPR.Drug.Prescription.Pack.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"

std::array<QString, 4> RxTypeNames;
std::array<QString, 10> RefillTexts;

TDrugPrescription::TDrugPrescription(TDrugTreatment* ADrugTreatment, ISQL* ADatabase, ILog* ALog)
    : TVmrRowFragment(TEpjFragmentType::epjFragmentMedication, Now(), TVmrDataSource::vmrExternalMedication),
      FDrugTreatment(std::make_unique<TDrugTreatment>(ADrugTreatment ? ADrugTreatment->TimeStamp() : Now())),
      FPackInfo(std::make_unique<TDrugPack>()),
      FDatabase(ADatabase),
      fLog(ALog)
{
    if (ADrugTreatment) {
        FDrugTreatment->Assign(ADrugTreatment);
        FText = ADrugTreatment->RxText();
    }
}

TDrugPrescription::~TDrugPrescription() = default;

void TDrugPrescription::Assign(const TDrugPrescription& ASource)
{
    if (&ASource == this)
        return;
    FDrugTreatment->Assign(ASource.FDrugTreatment.get());
    FPayerCode = ASource.FPayerCode;
    FText = ASource.FText;
    FRxType = ASource.FRxType;
    FPrintStatus = ASource.FPrintStatus;
    FPackInfo->Assign(*ASource.FPackInfo);
    FPackCount = ASource.FPackCount;
    FRefills = ASource.FRefills;
    FProblemCode = ASource.FProblemCode;
    FPrescId = 0;
}

void TDrugPrescription::SetPackInfo(const TDrugPack* AValue)
{
    if (AValue)
        FPackInfo->Assign(*AValue);
}

QString TDrugPrescription::DrugEntity() const
{
    return FDrugTreatment->DrugEntity();
}

void TDrugPrescription::SetRxType(TRxType AValue)
{
    if (FRxType != AValue)
        FRxType = AValue;
}

QString TDrugPrescription::AsListbox(bool ASimple)
{
    QString result;
    if (FPackCount >= 2)
        result = Format(QStringLiteral("%d x "), {FPackCount});
    result += Format(QStringLiteral("%g %s"), {FPackInfo->PackSize(), FPackInfo->PackSizeUnit()});
    result += QLatin1Char('\t') + DrugEntity() + QLatin1Char('\t') + (ASimple ? QString() : FText) +
              QLatin1Char('\t') + RxTypeNames[static_cast<size_t>(FRxType)];
    if (!ASimple) {
        result += QLatin1Char('\t');
        if (FRefills > 0) {
            result += Format(QStringLiteral("Reit: %d"), {FRefills});
            if (FRefills <= 9)
                result += QStringLiteral(" - ") + RefillTexts[static_cast<size_t>(FRefills)].trimmed();
        }
    }
    return result;
}

bool TDrugPrescription::Match(const QString& AFilter)
{
    const QString filter = AFilter.trimmed();
    if (filter.isEmpty())
        return true;
    return AsListbox(true).toUpper().contains(AFilter.toUpper());
}

void TDrugPrescription::Load(TDataSet* ADataSet)
{
    FDrugTreatment->Load(ADataSet);
    FPackInfo->Load(ADataSet);
    FPrescId = DataSetFieldAsInteger(ADataSet, QStringLiteral("PrescId"));
    FPackCount = DataSetFieldAsInteger(ADataSet, QStringLiteral("PackCount"));
    FRefills = DataSetFieldAsInteger(ADataSet, QStringLiteral("Refills"));
    FText = DataSetFieldAsString(ADataSet, QStringLiteral("RxText"));
    const int rxType = DataSetFieldAsInteger(ADataSet, QStringLiteral("RxType"));
    FRxType = rxType >= 0 && rxType <= 3 ? static_cast<TRxType>(rxType) : TRxType::rxtUndefined;
    const int rxPrint = DataSetFieldAsInteger(ADataSet, QStringLiteral("RxPrint"));
    FPrintStatus = rxPrint >= 0 && rxPrint <= 2 ? static_cast<TRxPrintStatus>(rxPrint) : TRxPrintStatus::rxpNotPrinted;
    FProblemCode = DataSetFieldAsString(ADataSet, QStringLiteral("ProbCode"));
    if (const TField* made = ADataSet->FindField(QStringLiteral("PrescribedAt")); made && !made->IsNull())
        UpdateTimeStamp(made->AsDateTime());
    else
        UpdateTimeStamp(FDrugTreatment->TimeStamp());
}

QString TDrugPrescription::AsHtml()
{
    return DateCellsHtml() + Format(QStringLiteral("<td class=\"%s\">"), {ClassName(this)}) +
           QStringLiteral("Resept på ") +
           Format(QStringLiteral("<b>%s</b> %g %s"),
                  {HtmlEscape(DrugEntity()), FPackInfo->PackSize(), HtmlEscape(FPackInfo->PackSizeUnit())}) +
           QStringLiteral("</td>");
}

bool TDrugPrescription::Save()
{
    if (FPrescId > 0) {
        fLog->AddFmt(QStringLiteral("Resepten på \"%s\" er allerede lagret."), {DrugEntity()}, TLogLevel::ltWarning);
        return false;
    }
    TDataSet* data = FDatabase->FastQuery(
        QStringLiteral("EXEC dbo.AddRx :TreatId,:CodeId,:PackName,:PackSize,:PackSizeUnit,:PackCount,:Refills,"
                       ":RxText,:RxType,:RxPrint"),
        {FDrugTreatment->TreatId(), FPayerCode, FPackInfo->PackName(), FPackInfo->PackSize(),
         FPackInfo->PackSizeUnit(), FPackCount, FRefills, FText, static_cast<int>(FRxType),
         static_cast<int>(FPrintStatus)});
    {
        TCloseOnExit closer(data);
        if (!data->Eof())
            FPrescId = data->FieldByName(QStringLiteral("PrescId")).AsInteger();
    }
    const bool result = FPrescId >= 1;
    if (result && !FProblemCode.isEmpty()) {
        try {
            FDatabase->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateRxProblemCode :PrescId,:ProbCode"),
                                      {FPrescId, FProblemCode});
        } catch (const Exception& E) {
            fLog->SilentErrorFmt(QStringLiteral("%s.Save(%d,\"%s\"): %s"),
                                 {ClassName(this), FPrescId, FProblemCode, E.Message()});
        }
    }
    return result;
}

bool TDrugPrescription::SavePrintStatus(TRxPrintStatus AStatus)
{
    try {
        FDatabase->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateDrugPrescriptionPrintStatus :PrescId,:RxPrint"),
                                  {FPrescId, static_cast<int>(AStatus)});
    } catch (const Exception& E) {
        fLog->SilentWarningFmt(QStringLiteral("%s.SavePrintStatus(%d,%d): %s"),
                               {ClassName(this), FPrescId, static_cast<int>(FPrintStatus), E.Message()});
        return false;
    }
    FPrintStatus = AStatus;
    return true;
}

void TDrugPrescription::CheckNotPrinted() const
{
    if (Printed())
        throw Exception(Format(QStringLiteral("Resepten på \"%s\" er allerede skrevet ut."), {DrugEntity()}));
}

bool TDrugPrescription::MarkForPrinting(bool APrintIt)
{
    CheckNotPrinted();
    if (!IsSaved())
        Save();
    if (!IsSaved())
        return false;
    const TRxPrintStatus wanted = APrintIt ? TRxPrintStatus::rxpMarkForPrint : TRxPrintStatus::rxpNotPrinted;
    if (wanted != FPrintStatus)
        return SavePrintStatus(wanted);
    return true;
}

bool TDrugPrescription::MarkAsPrinted()
{
    CheckNotPrinted();
    if (!IsSaved())
        Save();
    if (!IsSaved())
        return false;
    return SavePrintStatus(TRxPrintStatus::rxpPrinted);
}
