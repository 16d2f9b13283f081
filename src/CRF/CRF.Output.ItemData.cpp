#include "CRF/CRF.Output.ItemData.h"

#include "CRF/CRF.ClinData.Interfaces.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Output.Interfaces.h"
#include "CRF/CRF.Protocol.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "LIB/Service/Ovrane.Utils.Params.h"

#include <cmath>

TCRFReportItemData::TCRFReportItemData(ICRFProtocol* AProtocol, ICRFItemNarrator* ANarrator,
                                       IClinData* AClinData, ILog* ALog)
    : TBusiness(ALog), fClinData(AClinData), fNarrator(ANarrator), fProtocol(AProtocol)
{
}

void TCRFReportItemData::CheckDependencies()
{
    TBusiness::CheckDependencies();
    OVRANE_ASSERT(fProtocol, QStringLiteral("Protocol must be assigned"));
    OVRANE_ASSERT(fClinData, QStringLiteral("ClinData must be assigned"));
    OVRANE_ASSERT(fNarrator, QStringLiteral("Narrator must be assigned"));
    fDatapointFinder = dynamic_cast<IObjectTree*>(fClinData);
    OVRANE_ASSERT(fDatapointFinder, QStringLiteral("ClinData must support IObjectTree"));
}

bool TCRFReportItemData::TryGetObject(const QString& AName, QObject*& AObject)
{
    AObject = nullptr;
    // A point found for an earlier name must not date this one.
    fDatapointObject = nullptr;
    TCRFItem* item = nullptr;
    if (!fProtocol->TryGetItem(AName, item) || !item)
        return false;
    item->ClearDbLinks();
    item->Clear(true);
    AObject = item;
    QObject* found = nullptr;
    if (fDatapointFinder->TryGetObject(AName, found) && found)
        if (auto* point = dynamic_cast<IClinDatapoint*>(found)) {
            // A calculated item takes a stored value only inside a load:
            // its stored value is what the form computed when it was saved.
            struct TLoadBracket
            {
                const bool Was = FormLoadInProgress();
                TLoadBracket() { SetFormLoadInProgress(true); }
                ~TLoadBracket() { SetFormLoadInProgress(Was); }
            } bracket;
            item->SetOriginalValue(point->AsVariant(), QString(), point->EventNum(), point->EventId(),
                                   point->RowId());
            fDatapointObject = point;
        }
    return true;
}

void TCRFReportItemData::GetObjectNames(QStringList& AStrings)
{
    fDatapointFinder->GetObjectNames(AStrings);
}

bool TCRFReportItemData::TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue)
{
    AValue.clear();
    QObject* object = nullptr;
    if (!fNarrator || !TryGetObject(AVarName, object))
        return false;
    const TParamList noParams;
    const IParameters* params = AParams ? AParams : &noParams;
    AValue = fNarrator->GetItemText(dynamic_cast<TCRFItem*>(object));
    if (params->Flag(QStringLiteral("Clean")))
        AValue = TrimTrailingPunctuation(AValue);
    const double maxAge = params->ReadFloat(QStringLiteral("MaxAge"), -1);
    if (maxAge > 0 && fDatapointObject &&
        std::fabs(Now().Value - fDatapointObject->EventTime().Value) > maxAge)
        AValue.clear();
    return true;
}
