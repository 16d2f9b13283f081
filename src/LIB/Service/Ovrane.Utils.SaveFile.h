#pragma once
// ReadTextFileWhole: the one way the program reads a text file (a template).
// SaveFileWhole: the one way the program replaces a file. The new content is
// written to a new file beside the old one and renamed over it only when
// every byte is on disk, so a write that fails half-way (disk full, quota,
// file-size limit) leaves the old file whole.

#include <QByteArray>
#include <QString>

// The permissions of the file that SaveFileWhole writes, and whether a
// symbolic link of that name is followed.
enum class TSaveFileAccess
{
    // The permissions of the file replaced (a new file gets the default of
    // the process); a symbolic link is followed and its target replaced.
    sfKeep,
    // As sfKeep, for a file that the users of a folder share and all may
    // write: a symbolic link of that name is replaced, never followed.
    sfShared,
    // Readable and writable by the owner only (0600); a symbolic link of
    // that name is replaced, never followed. For the user's own files in
    // folders that other users may write.
    sfOwnerOnly
};

// Replaces AFileName with AData. Answers false with the reason in AError
// when anything fails: creating the new file, writing, syncing it to disk,
// closing or renaming it; the old file (or its absence) then stays as it
// was and the new file is removed.
bool SaveFileWhole(const QString& AFileName, const QByteArray& AData, QString& AError,
                   TSaveFileAccess AAccess = TSaveFileAccess::sfKeep);

// The whole file as text: UTF-8 unless a byte order mark says otherwise.
// Raises EInOutError "Cannot open file "<name>". <reason>" when it cannot
// be read.
QString ReadTextFileWhole(const QString& AFileName);
