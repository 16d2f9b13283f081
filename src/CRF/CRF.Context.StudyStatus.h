#pragma once
// The case states that a study defines.

#include "CRF/CRF.Context.StudyLookup.h"

class TStudyStatus : public TStudyLookupItem
{
public:
    TStudyStatus(int AStatusId, const QString& AStatusText) : TStudyLookupItem(AStatusId, AStatusText) {}
    int StatusId() const { return FId; }
    QString StatusText() const { return FText; }
};

class TStudyStatusList : public TStudyLookupList<TStudyStatus>
{
public:
    // "EXEC dbo.GetStudyStatus :StudyId", in the order given; the earlier
    // states are freed first.
    void Load(int AStudyId, ISQL* ASQL);
};
