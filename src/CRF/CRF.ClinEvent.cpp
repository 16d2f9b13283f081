#include "CRF/CRF.ClinEvent.h"

#include "LIB/Service/Ovrane.Format.h"

#include <algorithm>

IClinEvent* TClinEventList::Get_Event(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return FEvents[size_t(AIndex)].get();
}

void TClinEventList::Add(int AEventId, int AEventNum, TDateTime AEventTime)
{
    for (const auto& event : FEvents)
        if (event->EventNum() == AEventNum)
            return;
    FEvents.push_back(std::make_unique<TClinEvent>(AEventId, AEventNum, AEventTime));
}

void TClinEventList::Sort()
{
    std::stable_sort(FEvents.begin(), FEvents.end(), TEventComparer());
}
