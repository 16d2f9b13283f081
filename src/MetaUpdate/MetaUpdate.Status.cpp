#include "MetaUpdate/MetaUpdate.Status.h"

void TMetaUpdateStatus::ResetStatus()
{
    FCompilerErrorCount = 0;
    FWarningMessage.clear();
    FWarningCount = 0;
    FRowErrorMessage.clear();
    FRowErrorCount = 0;
    FExceptionMessage.clear();
    FExceptionCount = 0;
    FCanCommit = true;
    FHasCommited = false;
}

void TMetaUpdateStatus::AddException(const QString& AMessage)
{
    FExceptionMessage = AMessage;
    ++FExceptionCount;
    MarkAsFailed();
}

void TMetaUpdateStatus::AddWarning(const QString& AMessage)
{
    FWarningMessage = AMessage;
    ++FWarningCount;
}

void TMetaUpdateStatus::AddDataError(const QString& ATableName)
{
    FRowErrorMessage = ATableName;
    ++FRowErrorCount;
    MarkAsFailed();
}

bool TMetaUpdateStatus::Successful() const
{
    return FCanCommit && FRowErrorCount == 0 && FExceptionCount == 0 && FHasCommited;
}
