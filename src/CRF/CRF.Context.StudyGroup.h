#pragma once
// The groups of a study: the units a case belongs to inside a work place.

#include "CRF/CRF.Context.StudyLookup.h"

class TStudyGroup : public TStudyLookupItem
{
public:
    TStudyGroup(int AGroupId, const QString& AGroupName) : TStudyLookupItem(AGroupId, AGroupName) {}
    int GroupId() const { return FId; }
    QString GroupName() const { return FText; }
};

class TStudyGroupList : public TStudyLookupList<TStudyGroup>
{
public:
    // The study's groups at the user's work place, "EXEC dbo.GetStudyGroups
    // :StudyId", in the order given; the earlier groups are freed first.
    void Load(int AStudyId, ISQL* ASQL);
};
