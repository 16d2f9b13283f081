#include "MetaUpdate/MetaUpdate.Counter.h"

void TRowCounter::Reset(int AOldRowCount)
{
    *this = TRowCounter();
    FOldRowCount = AOldRowCount;
}

double TRowCounter::PercentDone() const
{
    if (FXmlTagCount <= 0)
        return 0.0;
    return double(FProcessedTagCount) / double(FXmlTagCount) * 100.0;
}
