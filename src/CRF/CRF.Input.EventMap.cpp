#include "CRF/CRF.Input.EventMap.h"

#include "LIB/Service/Ovrane.Format.h"

#include <cmath>
#include <limits>

namespace {
ICRFEventMap* GEventMap = nullptr;
}

ICRFEventMap* GlobalEventMap()
{
    return GEventMap;
}

void SetGlobalEventMap(ICRFEventMap* AEventMap)
{
    GEventMap = AEventMap;
}

TCRFEventMapper::TCRFEventMapper(QObject* AParent) : QObject(AParent) {}

QString TCRFEventMapper::GetNamePath() const
{
    return ClassName(this);
}

TDateTime TCRFEventMapper::EventNumToTime(int AEventNum) const
{
    if (FEventScale <= 0)
        return TDateTime(0.0);
    return TDateTime(double(AEventNum) / double(FEventScale) + double(FDateOffset));
}

int TCRFEventMapper::TimeToEventNum(TDateTime ATime) const
{
    if (FEventScale <= 0)
        return 0;
    // The second added keeps a time stored a little below an event boundary
    // on the event it was meant for.
    const double events =
        std::trunc((ATime.Value - double(FDateOffset) + 1.0 / SecsPerDay) * double(FEventScale));
    if (!(events >= double(std::numeric_limits<int>::min()) &&
          events <= double(std::numeric_limits<int>::max())))
        throw EOverflow(Format(QStringLiteral("%s.TimeToEventNum: the event number of %g is out of range"),
                               {ClassName(this), ATime.Value}));
    return int(events);
}

void TCRFEventMapper::AfterLogin(IDatabaseConnection* Sender)
{
    ISQL* sql = dynamic_cast<ISQL*>(Sender);
    if (!sql)
        return;
    FSQL = sql;
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC dbo.GetDatabaseInfo"));
    TCloseOnExit closer(ds);
    const int scale = ds->FieldByName(QStringLiteral("EventScale")).AsInteger();
    // Every conversion divides or multiplies by the scale: a database
    // without a usable one must not turn event numbers into nonsense.
    if (scale < 1)
        throw EDatabaseError(
            Format(QStringLiteral("%s.AfterLogin: EventScale %d is not a number of events per day"),
                   {ClassName(this), scale}));
    FEventScale = scale;
    FDateOffset = 1;
}
