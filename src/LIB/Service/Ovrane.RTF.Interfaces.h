#pragma once
// The writer of clinical notes as RTF documents and the target that shows
// and copies them (the note export frame).

#include <QByteArray>
#include <QString>

class INoteTarget
{
public:
    virtual ~INoteTarget() = default;
    // Takes the RTF document written (8-bit text, code page 1252); an empty
    // document clears the target.
    virtual void ShowNote(const QByteArray& ARichText) = 0;
    // Copies the note on (to the clipboard).
    virtual void CopyNote() = 0;
};

class INoteWriter
{
public:
    virtual ~INoteWriter() = default;
    virtual void Write(const QString& AText) = 0;
    virtual void Clear() = 0;
    virtual void CopyToClipboard() = 0;
};
