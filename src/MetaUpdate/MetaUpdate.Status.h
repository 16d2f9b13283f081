#pragma once
// TMetaUpdateStatus: whether a metadata update may be committed, with the
// counts and last messages of its errors and warnings.

#include "MetaUpdate/MetaUpdate.Interfaces.h"

class TMetaUpdateStatus : public IMetadataUpdateStatus
{
public:
    TMetaUpdateStatus() { ResetStatus(); }

    QString GetWarningMessage() const override { return FWarningMessage; }
    void ResetStatus() override;
    void MarkAsCommitted() override { FHasCommited = true; }
    void MarkAsFailed() override { FCanCommit = false; }
    void AddCompilerError() override { ++FCompilerErrorCount; }
    void AddException(const QString& AMessage) override;
    void AddWarning(const QString& AMessage) override;
    bool CanCommit() const override { return FCanCommit; }
    bool Successful() const override;
    bool HasWarnings() const override { return FWarningCount > 0; }
    bool HasCompilerErrors() const override { return FCompilerErrorCount > 0; }

    int ExceptionCount() const { return FExceptionCount; }
    // The last exception's message; empty when none.
    QString ExceptionMessage() const { return FExceptionMessage; }
    // A row of ATableName failed: marks the status failed and counts it.
    void AddDataError(const QString& ATableName);
    int RowErrorCount() const { return FRowErrorCount; }
    QString RowErrorMessage() const { return FRowErrorMessage; }
    int CompilerErrorCount() const { return FCompilerErrorCount; }
    int WarningCount() const { return FWarningCount; }

private:
    int FCompilerErrorCount = 0;
    QString FWarningMessage;
    int FWarningCount = 0;
    QString FRowErrorMessage;
    int FRowErrorCount = 0;
    QString FExceptionMessage;
    int FExceptionCount = 0;
    bool FCanCommit = true;
    bool FHasCommited = false;
};
