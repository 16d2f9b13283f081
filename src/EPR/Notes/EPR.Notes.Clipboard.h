#pragma once
// TNoteClipboard: the one note clipboard of the program. It remembers which
// patient the note on the system clipboard belongs to and which patient the
// partner record system shows; when the two differ it takes its own note
// off the clipboard and warns. A note without a patient is taken off too.
//
// Only one may live at a time: a second construction raises. Everything
// runs on the main thread; nothing raises after construction.

#include "EPR/Notes/EPR.Notes.Interfaces.h"

#include <QObject>

class ILog;
class QClipboard;

class TNoteClipboard : public QObject, public INoteClipboard
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Notes.Clipboard")
    Q_PROPERTY(QString ExternalPersonId READ ExternalPersonId)

public:
    explicit TNoteClipboard(ILog* ALog);
    ~TNoteClipboard() override;

    void ClearClipboardData() override;
    void SetExternalPerson(IPersonIdentity* APerson, const QString& AExternalSystemName) override;
    void SetClipboardData(IPersonIdentity* APerson, const QString& AText) override;
    void SetClipboardRtf(IPersonIdentity* APerson, const QByteArray& ARtfDocument) override;

    // Whether one lives now.
    static bool Exists();

    QString ExternalPersonId() const { return fExternalSystemBestId; }
    QString ExternalSystemName() const { return fExternalSystemName; }
    QString ClipboardPersonId() const { return fClipboardPersonBestId; }

    // The person's key: the national id, else the birth date "yyyymmdd",
    // "G" and the sex ordinal ("19500203G2"); empty without a person.
    static QString BestId(IPersonIdentity* APerson);
    // The person as shown to the user: its visual id when it has one,
    // otherwise the key.
    static QString VisualId(IPersonIdentity* APerson);

private:
    void Reset();
    void BindTo(IPersonIdentity* APerson);
    void CheckMatch();
    QClipboard* Clipboard() const;

    QString fExternalSystemName;
    QString fExternalSystemBestId;
    QString fExternalSystemVisualId;
    QString fClipboardPersonBestId;
    QString fClipboardPersonVisualId;
};
