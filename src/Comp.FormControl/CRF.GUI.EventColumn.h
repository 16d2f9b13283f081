#pragma once
// One history column of the form input control: an earlier event of the
// same form (its event number and time).

#include "LIB/Service/Ovrane.DateTime.h"

#include <memory>
#include <vector>

class TCRFEventColumn;
using TCRFEventColumnList = std::vector<std::unique_ptr<TCRFEventColumn>>;

class TCRFEventColumn
{
public:
    TCRFEventColumn(const TCRFEventColumnList* AColumns, int AEventId, TDateTime AEventTime)
        : FColumns(AColumns), FEventId(AEventId), FEventTime(AEventTime)
    {
    }

    // The event number (the form frame passes EventNum, not the database id).
    int EventId() const { return FEventId; }
    TDateTime EventTime() const { return FEventTime; }
    // The position in the owning list; -1 when not in it.
    int Index() const;

private:
    const TCRFEventColumnList* FColumns; // the owning list
    int FEventId;
    TDateTime FEventTime;
};
