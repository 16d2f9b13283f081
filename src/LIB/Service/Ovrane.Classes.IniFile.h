#pragma once
// TIniFile: one ini file that behaves like a Windows profile file.
//
// - Sections in square brackets, key=value lines. Section and key names are
//   compared without regard to letter case; blanks around names and values
//   are ignored; the first of duplicate sections or keys counts.
// - Values are read as written (no quote or escape processing).
// - Every other line (comments, blank lines, lines without "=", lines before
//   the first section) is kept as it is, and so are the line endings (LF or
//   CR LF) and a UTF-8 byte-order mark.
// - A file that is valid UTF-8 is read as UTF-8; any other file (written by
//   a Windows program) as Windows-1252, every byte a character. A file is
//   written back in the encoding it was read in, unless the text then would
//   not read back the same (a character that Windows-1252 lacks, or bytes
//   that would now pass for UTF-8): then it is written as UTF-8. So writing
//   one key never changes what another key reads.
// - Each read looks at the file on disk: when it changed since it was last
//   read (another object or process wrote it), it is read again.
// - Each write goes to disk at once: the whole file is written to a
//   temporary file beside it and renamed over it, so a crash never leaves a
//   half-written file.
// - A file that exists but cannot be read or is not a text file (a folder,
//   NUL characters, a read error) is logged once as an error; reads give
//   the defaults and writes are refused, so the file is never overwritten.
//
// Numbers and dates follow the fixed Norwegian format settings: a Boolean is
// "1" or "0" and reads as true for any integer other than 0; an integer is
// decimal, or hexadecimal after "0x" or "$"; floats use the decimal comma.

#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class ILog;

class TIniFile
{
public:
    // Reads AFileName when it exists. ALog receives the errors; null means
    // GlobalLog().
    explicit TIniFile(const QString& AFileName, ILog* ALog = nullptr);
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const QString& FileName() const { return FFileName; }
    // False while the file exists but cannot be read or parsed.
    bool Readable();
    // Why the file cannot be read; empty while it can.
    QString Damage();
    // The error of the last write that failed; empty after a good one.
    const QString& LastError() const { return FLastError; }

    bool SectionExists(const QString& ASection);
    bool ValueExists(const QString& ASection, const QString& AKey);
    QString ReadString(const QString& ASection, const QString& AKey, const QString& ADefault);
    int ReadInteger(const QString& ASection, const QString& AKey, int ADefault);
    bool ReadBool(const QString& ASection, const QString& AKey, bool ADefault);
    double ReadFloat(const QString& ASection, const QString& AKey, double ADefault);
    // A date ("16.12.2026") or a date and time ("16.12.2026 10:30:00").
    TDateTime ReadDateTime(const QString& ASection, const QString& AKey, TDateTime ADefault);

    // Each answers false when the value was not written: the file cannot be
    // read, the folder is missing or not writable, or the section, key or
    // value cannot be stored in an ini file (an empty name, a line break, a
    // NUL character, "]" in a section name, "=" in a key). LastError tells.
    bool WriteString(const QString& ASection, const QString& AKey, const QString& AValue);
    bool WriteInteger(const QString& ASection, const QString& AKey, int AValue);
    bool WriteBool(const QString& ASection, const QString& AKey, bool AValue);
    bool WriteFloat(const QString& ASection, const QString& AKey, double AValue);
    bool WriteDateTime(const QString& ASection, const QString& AKey, TDateTime AValue);

private:
    struct TFileStamp
    {
        bool Exists = false;
        int Error = 0;
        bool IsFile = true;
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
        std::int64_t Size = 0;
        std::int64_t MTimeSec = 0;
        std::int64_t MTimeNSec = 0;
        bool operator==(const TFileStamp&) const = default;
    };

    static TFileStamp StampOf(const QString& AFileName);
    void Refresh();
    void Load(const TFileStamp& AStamp);
    void SetDamage(const QString& AReason);
    qsizetype FindSection(const QString& ASection) const;
    qsizetype FindKey(const QString& ASection, const QString& AKey) const;
    bool Save(const QStringList& ALines);
    ILog* Log() const;

    QString FFileName;
    ILog* FLog;
    bool FLoaded = false;
    TFileStamp FStamp;
    QStringList FLines;
    bool FCrLf = false;
    bool FByteOrderMark = false;
    bool FWindows1252 = false;
    bool FFinalLineEnd = true;
    QString FDamage;
    QString FLastError;
};
