#pragma once
// The metadata updater's shared types: what happens to the rows a table
// already holds, the exceptions of a failed update, the overall status of
// an update, the optional step display and the downloader's interface.

#include "LIB/Service/Ovrane.Exceptions.h"

#include <QString>

enum class TExistingDataHandling
{
    xdhDeleteExistingRows, // the table is emptied first
    xdhUpdateExistingRows, // rows that exist are updated, new ones inserted
    xdhSkipExistingRows    // rows that exist stay as they are, new ones inserted
};

// A metadata update failed; every failure of the updater derives from it.
OVRANE_DECLARE_EXCEPTION(EMetaUpdateFailure, Exception)
// A step of a table update failed (download, rights, existing keys, rows).
OVRANE_DECLARE_EXCEPTION(EMetaUpdateFailed, EMetaUpdateFailure)
// The downloaded document is no XML the updater accepts.
OVRANE_DECLARE_EXCEPTION(EMetaXmlDownloadFailed, EMetaUpdateFailed)
// The pass over the document's rows failed.
OVRANE_DECLARE_EXCEPTION(EMetaAddDataFailed, EMetaUpdateFailure)
// One row could not be updated or inserted.
OVRANE_DECLARE_EXCEPTION(EMetaUpdateRowFailed, EMetaUpdateFailure)
OVRANE_DECLARE_EXCEPTION(EMetaInsertRowFailed, EMetaUpdateFailure)

// Whether an update as a whole may be committed, with its errors and
// warnings.
class IMetadataUpdateStatus
{
public:
    virtual ~IMetadataUpdateStatus() = default;
    // The last warning recorded; empty when none.
    virtual QString GetWarningMessage() const = 0;
    // May commit again; every count 0, messages empty, not committed.
    virtual void ResetStatus() = 0;
    virtual void MarkAsCommitted() = 0;
    // May not commit any more.
    virtual void MarkAsFailed() = 0;
    virtual void AddCompilerError() = 0;
    // Records an exception's message; marks the status failed.
    virtual void AddException(const QString& AMessage) = 0;
    // Records a warning's message and counts it.
    virtual void AddWarning(const QString& AMessage) = 0;
    virtual bool CanCommit() const = 0;
    // May commit, no row error, no exception, and committed.
    virtual bool Successful() const = 0;
    virtual bool HasWarnings() const = 0;
    virtual bool HasCompilerErrors() const = 0;
};

// A display of the steps of one table update, one row per step. The
// updater only calls it; this program has no implementation of its own.
class IProgressGrid
{
public:
    virtual ~IProgressGrid() = default;
    // Adds a step row; answers its index.
    virtual int AddStep(const QString& ACaption) = 0;
    virtual int StepCount() const = 0;
    virtual void Clear() = 0;
    virtual void SetDetail(int AStep, const QString& AText) = 0;
    virtual void MarkStarted(int AStep) = 0;
    virtual void MarkDone(int AStep) = 0;
    virtual void MarkFailed(int AStep) = 0;
    virtual void SetMaximum(int AStep, int AMaximum) = 0;
    virtual void SetPosition(int AStep, int APosition) = 0;
    // Every row back to not started.
    virtual void ResetAll() = 0;
    // Every row that is not failed counts as finished.
    virtual void FinishAll() = 0;
};

// The metadata downloader as its users see it.
class IMetadataDownloader
{
public:
    virtual ~IMetadataDownloader() = default;
    virtual IMetadataUpdateStatus* Status() = 0;
    virtual void UpdatePreparedTable(const QString& AContentField) = 0;
    virtual void RepopulateTable(const QString& ATableName) = 0;
    virtual void PrepareSingleTableForUpdate(const QString& ATemplate, const QString& ATableName,
                                             bool AHasLastUpdateField, TExistingDataHandling ATruncate,
                                             const QString& APriKey, const QString& ARowTag) = 0;
    virtual void UpdateTable(const QString& AMetadataTemplate, const QString& ATableName,
                             const QString& ARowTag, const QString& APriKey, bool ACanDelete,
                             TExistingDataHandling ATruncate, bool AHasLastUpdateField) = 0;
    virtual void StepRecompileProcedures(const QString& ASearch) = 0;
    [[noreturn]] virtual void HandleException(const std::exception& E) = 0;
    virtual void LoadStudyMap() = 0;
    virtual void LogErrors() = 0;
};
