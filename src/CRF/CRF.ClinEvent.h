#pragma once
// The clinical events that hold stored values (id, number, time), collected
// for the form input that offers events with similar data.

#include "CRF/CRF.ClinData.Interfaces.h"

#include <memory>
#include <vector>

class TClinEvent : public IClinEvent
{
public:
    TClinEvent(int AEventId, int AEventNum, TDateTime AEventTime)
        : FEventId(AEventId), FEventNum(AEventNum), FEventTime(AEventTime)
    {
    }
    int EventId() const override { return FEventId; }
    int EventNum() const override { return FEventNum; }
    TDateTime EventTime() const override { return FEventTime; }

private:
    int FEventId;
    int FEventNum;
    TDateTime FEventTime;
};

// Ascending by event number.
struct TEventComparer
{
    bool operator()(const std::unique_ptr<TClinEvent>& L, const std::unique_ptr<TClinEvent>& R) const
    {
        return L->EventNum() < R->EventNum();
    }
};

// Owns its events; one event per event number.
class TClinEventList : public IClinEventList
{
public:
    // EListError for an index out of range.
    IClinEvent* Get_Event(int AIndex) const override;
    void Add(int AEventId, int AEventNum, TDateTime AEventTime) override;
    void Clear() override { FEvents.clear(); }
    void Sort() override;
    int Count() const override { return int(FEvents.size()); }

private:
    std::vector<std::unique_ptr<TClinEvent>> FEvents;
};
