#include "EPR/Lab/EPR.Lab.Collect.ClinData.h"

#include "CRF/CRF.ClinData.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Lab.Entries.h"
#include "VMR/VMR.Lab.Interfaces.h"

#include <QElapsedTimer>
#include <cmath>

namespace {
const QString kGetItemToLabMapping = QStringLiteral("EXEC CRF.GetItemToLabMapping");
// Follows the class's name in an entry made from a form item.
const QString kFormSuffix = QStringLiteral(" (skjema)");

// A value the form computed (a BMI from weight and height) is stored with
// the whole binary fraction of the computation; as a lab result it keeps the
// two decimals a measurement of these classes has.
double AsMeasured(double AQuantity)
{
    return std::round(AQuantity * 100.0) / 100.0;
}
} // namespace

TCRFLabCollector::TCRFLabCollector(IClinData* ADataset, ILabMapper* ALabMap, ILog* ALog)
    : fClinDataSet(ADataset), FLog(ALog ? ALog : GlobalLog()), fLabMapper(ALabMap)
{
    OVRANE_ASSERT(ADataset, QStringLiteral("Dataset must be assigned"));
    OVRANE_ASSERT(ALabMap, QStringLiteral("LabMap must be assigned"));
}

QString TCRFLabCollector::GetNamePath() const
{
    return ClassName(this);
}

void TCRFLabCollector::AfterLogin(IDatabaseConnection* Sender)
{
    fMapItemIdToLabClassId.clear();
    try {
        if (auto* sql = dynamic_cast<ISQL*>(Sender)) {
            TDataSet* ds = sql->FastQuery(kGetItemToLabMapping);
            TCloseOnExit closer(ds);
            const TField& itemId = ds->FieldByName(QStringLiteral("ItemId"));
            const TField& labClassId = ds->FieldByName(QStringLiteral("LabClassId"));
            for (; !ds->Eof(); ds->Next()) {
                const int item = itemId.AsInteger();
                if (fMapItemIdToLabClassId.contains(item))
                    throw EListError(Format(QStringLiteral("Duplicate ItemId %d in the item to lab mapping"), {item}));
                fMapItemIdToLabClassId.insert(item, labClassId.AsInteger());
            }
            fUsable = true;
        }
    } catch (const std::exception& e) {
        FLog->SilentWarningFmt(QStringLiteral("%s.AfterLogin: %s"), {ClassName(this), ExceptionMessage(e)});
        fUsable = false;
    }
}

bool TCRFLabCollector::ReadLabs(int APersonId, IEPRLabDestination* ADestination)
{
    if (!ADestination) {
        FLog->AddFmt(QStringLiteral("%s.ReadLabs(%d): No destination (skip)"), {ClassName(this), APersonId},
                     TLogLevel::ltInfo);
        return false;
    }
    FDestination = ADestination;
    bool result = true;
    try {
        ParseDataset();
    } catch (const std::exception& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.%s(%d): %s"),
                             {ClassName(this), QStringLiteral("ReadLabs"), APersonId, ExceptionMessage(e)});
        result = false;
    }
    FDestination = nullptr;
    return result;
}

void TCRFLabCollector::ParseDataset()
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    int errors = 0;
    // The summary line is written however the walk ends.
    struct TSummary
    {
        TCRFLabCollector* Self;
        QElapsedTimer& Stopwatch;
        int& Errors;
        ~TSummary()
        {
            Self->FLog->AddFmt(QStringLiteral("%s.ParseDataset: Traversed %d items in %d ms, %d errors."),
                               {ClassName(Self), Self->fClinDataSet->Count(), int(Stopwatch.elapsed()), Errors},
                               TLogLevel::ltInfo);
        }
    } summary{this, stopwatch, errors};
    for (fClinDataSet->GoToFirst(); !fClinDataSet->Eof(); fClinDataSet->GoToNext()) {
        IClinDatapoint* datapoint = fClinDataSet->Current();
        if (!datapoint)
            continue;
        try {
            const auto mapped = fMapItemIdToLabClassId.constFind(datapoint->ItemId());
            std::shared_ptr<ILabClass> labClass;
            if (mapped == fMapItemIdToLabClassId.cend() || !fLabMapper->TryGetClass(mapped.value(), labClass) ||
                !labClass)
                continue;
            const double quantity = datapoint->Quantity();
            if (!labClass->IsValidResult(quantity)) {
                FLog->SilentWarningFmt(
                    QStringLiteral("%s.ParseDataset: %s = %g skipped. Result is not valid for LabClassId=%d."),
                    {ClassName(this), labClass->GetFriendlyName(), quantity, labClass->GetLabClassId()});
                continue;
            }
            auto entry = std::make_unique<TVmrLabDataFragment>(datapoint->EventTime(), -datapoint->ItemId(),
                                                               labClass->GetFriendlyName() + kFormSuffix, AsMeasured(quantity),
                                                               TVmrDataSource::vmrCrfItem);
            entry->ClassifyAs(labClass);
            try {
                FDestination->AddLabData(entry);
            } catch (const std::exception&) {
                // Refused (a value of the item in the same minute): dropped.
            }
        } catch (const std::exception& e) {
            FLog->SilentWarningFmt(QStringLiteral("%s.ParseDataset: %s"), {ClassName(this), ExceptionMessage(e)});
            ++errors;
        }
    }
}
