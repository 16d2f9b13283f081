#include "CRF/CRF.Input.Item.DbLink.h"

#include "CRF/CRF.Input.EventMap.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

namespace {
ICRFEventMap* CheckedEventMap()
{
    ICRFEventMap* map = GlobalEventMap();
    OVRANE_ASSERT(map, QStringLiteral("CRF.Input.Item.DbLink: GlobalEventMap is not assigned"));
    return map;
}
} // namespace

QString TDbLink::DateStr() const
{
    ICRFEventMap* map = CheckedEventMap();
    if (FSetByEventNo == 0)
        return QString();
    return DateToStr(map->EventNumToTime(FSetByEventNo));
}

TDateTime TDbLink::EventTime() const
{
    return CheckedEventMap()->EventNumToTime(FSetByEventNo);
}

bool TDbLink::Lock()
{
    if (!CanLock())
        return false;
    FLockStatus = TCRFItemLockStatus::lckYesButUnsaved;
    return true;
}

void TDbLink::Clear(const QString& AOriginalValue)
{
    FOriginalValue = AOriginalValue;
    ClearDbLinks();
}

void TDbLink::ClearDbLinks()
{
    FChangeCount = 0;
    FRowId = 0;
    FSetByEventNo = 0;
    FSetByEventId = 0;
    FLockStatus = TCRFItemLockStatus::lckUnlocked;
    FReadStatus = TCRFItemReadStatus::rsUndefined;
}

void TDbLink::Identify(int AEventNo, int AEventId, int ARowId)
{
    FSetByEventNo = AEventNo;
    FSetByEventId = AEventId;
    FRowId = ARowId;
}

void TDbLink::SetOriginalStatus(TCRFItemReadStatus AReadStatus, TCRFItemLockStatus ALockStatus, int ARowId,
                                int AChangeCount)
{
    FReadStatus = AReadStatus;
    FLockStatus = ALockStatus;
    FRowId = ARowId;
    FChangeCount = AChangeCount;
}
