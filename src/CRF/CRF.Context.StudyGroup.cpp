#include "CRF/CRF.Context.StudyGroup.h"

void TStudyGroupList::Load(int AStudyId, ISQL* ASQL)
{
    LoadItems(ASQL, QStringLiteral("EXEC dbo.GetStudyGroups :StudyId"), AStudyId, QStringLiteral("GroupId"),
              QStringLiteral("GroupName"));
}
