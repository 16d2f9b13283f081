#pragma once
// The metadata updater's shared types: what happens to the rows a table
// already holds, and the exceptions of a failed update.

#include "LIB/Service/Ovrane.Exceptions.h"

enum class TExistingDataHandling
{
    xdhDeleteExistingRows, // the table is emptied first
    xdhUpdateExistingRows, // rows that exist are updated, new ones inserted
    xdhSkipExistingRows    // rows that exist stay as they are, new ones inserted
};

// A metadata update failed; every failure of the updater derives from it.
OVRANE_DECLARE_EXCEPTION(EMetaUpdateFailure, Exception)
// A step of a table update failed (download, existing keys, rows).
OVRANE_DECLARE_EXCEPTION(EMetaUpdateFailed, EMetaUpdateFailure)
// The downloaded document is no XML the updater accepts.
OVRANE_DECLARE_EXCEPTION(EMetaXmlDownloadFailed, EMetaUpdateFailed)
// The pass over the document's rows failed.
OVRANE_DECLARE_EXCEPTION(EMetaAddDataFailed, EMetaUpdateFailure)
// One row could not be updated or inserted.
OVRANE_DECLARE_EXCEPTION(EMetaUpdateRowFailed, EMetaUpdateFailure)
OVRANE_DECLARE_EXCEPTION(EMetaInsertRowFailed, EMetaUpdateFailure)
