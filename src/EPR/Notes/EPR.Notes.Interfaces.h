#pragma once
// The clipboard that binds a note to the patient it was written for, so
// that it cannot be pasted into another patient's record in the partner
// record system.

#include <QByteArray>
#include <QString>

class IPersonIdentity;

class INoteClipboard
{
public:
    virtual ~INoteClipboard() = default;
    // Empties the system clipboard when it still holds the text last put
    // there through this object; anything the user copied since stays.
    virtual void ClearClipboardData() = 0;
    // The patient the partner record system shows now (null: none).
    virtual void SetExternalPerson(IPersonIdentity* APerson, const QString& AExternalSystemName) = 0;
    // Puts a note of that patient on the clipboard as plain text.
    virtual void SetClipboardData(IPersonIdentity* APerson, const QString& AText) = 0;
    // Puts an RTF document of that patient on the clipboard ("text/rtf",
    // with its words as plain text beside it).
    virtual void SetClipboardRtf(IPersonIdentity* APerson, const QByteArray& ARtfDocument) = 0;
};

// Whoever holds unsaved form input saves it before a note is generated.
class ISaveForm
{
public:
    virtual ~ISaveForm() = default;
    virtual void ApplyUpdates() = 0;
};
