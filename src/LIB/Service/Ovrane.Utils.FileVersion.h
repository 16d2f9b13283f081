#pragma once
// TFileVersionHelper: the version text of a program file and the name its
// backup takes.
//
// Every program this project builds carries the compiled-in marker
// "QUENLAR-FILEVERSION=<version>" (see QUENLAR_FILE_VERSION_MARKER); the
// version is read from the file's bytes and the file is never run. A file
// without the marker has the empty version.

#include <QString>

// Place once in a program's main source file: the marker that
// GetFileVersion finds in the built file.
#define QUENLAR_FILE_VERSION_MARKER                                                                          \
    extern const char QuenlarFileVersionMarker[];                                                            \
    [[gnu::used, gnu::retain]] const char QuenlarFileVersionMarker[] = "QUENLAR-"                            \
                                                                       "FILEVERSION=" QUENLAR_VERSION;

class IFileVersionHelper
{
public:
    virtual ~IFileVersionHelper() = default;
    virtual QString GetBackupFileName(const QString& AFileName) = 0;
    virtual QString GetFileVersion(const QString& AFileName) = 0;
};

class TFileVersionHelper : public IFileVersionHelper
{
public:
    // The file name with "." and the file's version put before its
    // extension, in the same folder: Prog.exe of version 6.3.0.12 gives
    // Prog.6.3.0.12.exe, quenlar of version 0.1.0 gives quenlar.0.1.0.
    QString GetBackupFileName(const QString& AFileName) override;
    // The version text after the first marker in the file that a digit
    // follows (digits and dots); "" for a missing or unreadable file or one
    // without the marker.
    QString GetFileVersion(const QString& AFileName) override;
};
