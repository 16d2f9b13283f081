#include "EPR/Notes/EPR.Notes.Clipboard.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "LIB/Service/Ovrane.RTF.WriterClass.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// Unit-wide state: the log, the text last put on the clipboard through the
// clipboard object, and how many of them live.
ILog* gLog = nullptr;
QString gLastText;
int gInstances = 0;
} // namespace

TNoteClipboard::TNoteClipboard(ILog* ALog) : fExternalSystemName(QStringLiteral("eksternt system"))
{
    setObjectName(QStringLiteral("NoteClipboard"));
    if (gInstances > 0)
        throw Exception(QStringLiteral("NoteClipboard should be a singleton."));
    ++gInstances;
    gLog = ALog;
}

TNoteClipboard::~TNoteClipboard()
{
    --gInstances;
    if (gInstances == 0) {
        gLog = nullptr;
        gLastText.clear();
    }
}

bool TNoteClipboard::Exists()
{
    return gInstances > 0;
}

QClipboard* TNoteClipboard::Clipboard() const
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

QString TNoteClipboard::BestId(IPersonIdentity* APerson)
{
    if (!APerson)
        return QString();
    const QString nationalId = APerson->NationalId();
    if (!nationalId.isEmpty())
        return nationalId;
    return Format(QStringLiteral("%sG%d"),
                  {APerson->DOB().ToQDate().toString(QStringLiteral("yyyyMMdd")), int(APerson->Sex())});
}

QString TNoteClipboard::VisualId(IPersonIdentity* APerson)
{
    if (auto* visual = dynamic_cast<IPersonVisualId*>(APerson))
        return visual->VisualId();
    return BestId(APerson);
}

void TNoteClipboard::ClearClipboardData()
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard || clipboard->text() != gLastText)
        return;
    clipboard->clear();
    gLastText.clear();
}

void TNoteClipboard::SetExternalPerson(IPersonIdentity* APerson, const QString& AExternalSystemName)
{
    fExternalSystemName = AExternalSystemName;
    if (!APerson) {
        Reset();
        return;
    }
    const QString key = BestId(APerson);
    if (key != fClipboardPersonBestId)
        ClearClipboardData();
    fExternalSystemBestId = key;
    fExternalSystemVisualId = VisualId(APerson);
}

void TNoteClipboard::Reset()
{
    if (gLog)
        gLog->AddFmt(QStringLiteral("%s.ResetClipboard: Called"), {ClassName(this)}, TLogLevel::ltInfo);
    if (QClipboard* clipboard = Clipboard())
        clipboard->clear();
    fClipboardPersonBestId.clear();
}

void TNoteClipboard::BindTo(IPersonIdentity* APerson)
{
    Reset();
    fClipboardPersonBestId = BestId(APerson);
    fClipboardPersonVisualId = VisualId(APerson);
}

void TNoteClipboard::SetClipboardData(IPersonIdentity* APerson, const QString& AText)
{
    BindTo(APerson);
    if (QClipboard* clipboard = Clipboard())
        clipboard->setText(AText);
    gLastText = AText;
    CheckMatch();
}

void TNoteClipboard::SetClipboardRtf(IPersonIdentity* APerson, const QByteArray& ARtfDocument)
{
    BindTo(APerson);
    if (QClipboard* clipboard = Clipboard()) {
        auto* data = new QMimeData;
        data->setData(TRtfWriterClass::RtfMimeType(), ARtfDocument);
        data->setText(TRtfWriterClass::PlainText(ARtfDocument));
        clipboard->setMimeData(data);
        gLastText = clipboard->text();
    } else {
        gLastText = TRtfWriterClass::PlainText(ARtfDocument);
    }
    CheckMatch();
}

void TNoteClipboard::CheckMatch()
{
    if (fClipboardPersonBestId.isEmpty()) {
        // A note of no patient could be pasted into any record.
        ClearClipboardData();
        if (gLog)
            gLog->Add(QStringLiteral("Data på utklippstavlen er ikke knyttet til en pasient!"),
                      TLogLevel::ltError);
    } else if (fExternalSystemBestId == fClipboardPersonBestId) {
        if (gLog)
            gLog->AddFmt(QStringLiteral("%s.%s: Matching External and Clipboard, BestId=\"%s\""),
                         {ClassName(this), QStringLiteral("CheckMatch"), fClipboardPersonBestId},
                         TLogLevel::ltInfo);
    } else if (fExternalSystemBestId.isEmpty()) {
        if (gLog)
            gLog->AddFmt(QStringLiteral("Bytt til %s og tilbake for å la programmet finne aktiv pasient."),
                         {fExternalSystemName}, TLogLevel::ltInfo);
    } else {
        ClearClipboardData();
        if (gLog)
            gLog->AddFmt(QStringLiteral("Fare for kopiering av notat til feil pasient!\\n%0:s: %1:s\\nNotat: "
                                        "%s\\nFinn frem riktig pasient i %0:s og lag notat på nytt."),
                         {fExternalSystemName, fExternalSystemVisualId, fClipboardPersonVisualId},
                         TLogLevel::ltWarning);
    }
}
