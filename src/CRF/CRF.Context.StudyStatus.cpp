#include "CRF/CRF.Context.StudyStatus.h"

void TStudyStatusList::Load(int AStudyId, ISQL* ASQL)
{
    LoadItems(ASQL, QStringLiteral("EXEC dbo.GetStudyStatus :StudyId"), AStudyId, QStringLiteral("StatusId"),
              QStringLiteral("StatusText"));
}
