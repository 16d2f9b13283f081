// The note clipboard over the process's clipboard: the person key, when a
// note leaves the clipboard (another patient in the partner system, a note
// without patient, a reset) and when it stays (the user copied something
// else, the partner's patient unknown, the same patient), RTF notes, and
// the rule of one instance.

#include "EPR/Notes/EPR.Notes.Clipboard.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "LIB/Service/Ovrane.RTF.WriterClass.h"
#include "common/RecordingLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

namespace {
class TIdentity : public IPersonIdentity
{
public:
    TIdentity(const QString& ANationalId, QDate ADOB, TSex ASex)
        : FNationalId(ANationalId), FDOB(ADOB), FSex(ASex)
    {
    }
    int PersonId() const override { return 0; }
    TSex Sex() const override { return FSex; }
    QString NationalId() const override { return FNationalId; }
    TDateTime DOB() const override { return TDateTime::FromQDate(FDOB); }

private:
    QString FNationalId;
    QDate FDOB;
    TSex FSex;
};

// The partner's patient, shown as national id and name.
class TShownIdentity : public TIdentity, public IPersonVisualId
{
public:
    TShownIdentity(const QString& ANationalId, const QString& AName)
        : TIdentity(ANationalId, QDate(1970, 1, 1), TSex::sexUnknown), FName(AName)
    {
    }
    QString VisualId() const override { return NationalId() + QStringLiteral(" - ") + FName; }

private:
    QString FName;
};

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}
} // namespace

class TestNoteClipboard : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TIdentity FKari{QStringLiteral("14035120085"), QDate(1951, 3, 14), TSex::sexFemale};
    TIdentity FOla{QStringLiteral("02116720119"), QDate(1967, 11, 2), TSex::sexMale};
    TShownIdentity FKariThere{QStringLiteral("14035120085"), QStringLiteral("Kari Nordmann")};
    TShownIdentity FOlaThere{QStringLiteral("02116720119"), QStringLiteral("Ola Skogvik")};
    std::unique_ptr<TNoteClipboard> FClipboard;

private Q_SLOTS:
    void init()
    {
        FLog.Entries.clear();
        QGuiApplication::clipboard()->clear();
        FClipboard = std::make_unique<TNoteClipboard>(&FLog);
    }

    void cleanup() { FClipboard.reset(); }

    void bestId_data()
    {
        QTest::addColumn<QString>("nationalId");
        QTest::addColumn<QDate>("dob");
        QTest::addColumn<int>("sex");
        QTest::addColumn<QString>("key");
        QTest::newRow("national id") << QStringLiteral("14035120085") << QDate(1951, 3, 14) << 2
                                     << QStringLiteral("14035120085");
        QTest::newRow("woman") << QString() << QDate(1950, 2, 3) << 2 << QStringLiteral("19500203G2");
        QTest::newRow("man") << QString() << QDate(2001, 12, 24) << 1 << QStringLiteral("20011224G1");
        QTest::newRow("sex unknown") << QString() << QDate(1999, 1, 1) << 0 << QStringLiteral("19990101G0");
    }

    void bestId()
    {
        QFETCH(QString, nationalId);
        QFETCH(QDate, dob);
        QFETCH(int, sex);
        QFETCH(QString, key);
        TIdentity person(nationalId, dob, TSex(sex));
        QCOMPARE(TNoteClipboard::BestId(&person), key);
        QCOMPARE(TNoteClipboard::VisualId(&person), key);
        QCOMPARE(TNoteClipboard::VisualId(&FKariThere), QStringLiteral("14035120085 - Kari Nordmann"));
    }

    // The partner turns to another patient after a note was copied: the note
    // goes, unless the user copied something else meanwhile.
    void partnerChangesPatient_data()
    {
        QTest::addColumn<bool>("userCopied");
        QTest::newRow("note still there") << false;
        QTest::newRow("user copied since") << true;
    }

    void partnerChangesPatient()
    {
        QFETCH(bool, userCopied);
        FClipboard->SetExternalPerson(&FKariThere, QStringLiteral("Yarv"));
        FClipboard->SetClipboardData(&FKari, QStringLiteral("Notat om Kari"));
        QCOMPARE(ClipboardText(), QStringLiteral("Notat om Kari"));
        QCOMPARE(FLog.CountOf(QStringLiteral("Matching External and Clipboard, BestId=\"14035120085\"")), 1);
        if (userCopied)
            QGuiApplication::clipboard()->setText(QStringLiteral("noe annet"));
        FClipboard->SetExternalPerson(&FOlaThere, QStringLiteral("Yarv"));
        QCOMPARE(ClipboardText(), userCopied ? QStringLiteral("noe annet") : QString());
        QCOMPARE(FClipboard->ExternalPersonId(), QStringLiteral("02116720119"));
    }

    // Copying while the partner's patient is unknown keeps the note and
    // logs the advice (info level: no dialog).
    void partnerPatientUnknown()
    {
        FClipboard->SetExternalPerson(nullptr, QStringLiteral("Plenario"));
        FClipboard->SetClipboardData(&FKari, QStringLiteral("Notat"));
        QCOMPARE(ClipboardText(), QStringLiteral("Notat"));
        QCOMPARE(FLog.Entries.last().Text,
                 QStringLiteral("Bytt til Plenario og tilbake for å la programmet finne aktiv pasient."));
        QCOMPARE(FLog.Entries.last().Level, TLogLevel::ltInfo);
    }

    // A note of another patient than the partner shows goes at once, with
    // the warning naming both.
    void noteForAnotherPatient()
    {
        FClipboard->SetExternalPerson(&FOlaThere, QStringLiteral("Yarv"));
        FClipboard->SetClipboardData(&FKari, QStringLiteral("Notat om Kari"));
        QCOMPARE(ClipboardText(), QString());
        QCOMPARE(FLog.Entries.last().Level, TLogLevel::ltWarning);
        QCOMPARE(FLog.Entries.last().Text,
                 QStringLiteral(
                     "Fare for kopiering av notat til feil pasient!\\nYarv: 02116720119 - Ola Skogvik\\n"
                     "Notat: 14035120085\\nFinn frem riktig pasient i Yarv og lag notat på nytt."));
    }

    // A note without patient is an error and is taken off the clipboard,
    // whether the partner's patient is known or not.
    void noteWithoutPatient_data()
    {
        QTest::addColumn<bool>("partnerKnown");
        QTest::newRow("partner shows a patient") << true;
        QTest::newRow("partner shows none") << false;
    }

    void noteWithoutPatient()
    {
        QFETCH(bool, partnerKnown);
        FClipboard->SetExternalPerson(partnerKnown ? &FKariThere : nullptr, QStringLiteral("Yarv"));
        FClipboard->SetClipboardData(nullptr, QStringLiteral("Notat"));
        QCOMPARE(ClipboardText(), QString());
        QCOMPARE(FLog.CountOf(QStringLiteral("Data på utklippstavlen er ikke knyttet til en pasient!")), 1);
        QCOMPARE(FLog.Entries.last().Level, TLogLevel::ltError);
    }

    // No person from the partner resets: the clipboard is emptied whatever
    // it holds, and the note's patient is forgotten.
    void resetEmptiesWhateverIsThere()
    {
        FClipboard->SetExternalPerson(&FKariThere, QStringLiteral("Yarv"));
        FClipboard->SetClipboardData(&FKari, QStringLiteral("Notat"));
        QGuiApplication::clipboard()->setText(QStringLiteral("brukerens egen tekst"));
        FClipboard->SetExternalPerson(nullptr, QStringLiteral("Yarv"));
        QCOMPARE(ClipboardText(), QString());
        QCOMPARE(FClipboard->ClipboardPersonId(), QString());
        QCOMPARE(FLog.CountOf(QStringLiteral("TNoteClipboard.ResetClipboard: Called")), 2);
    }

    // An RTF note goes on as "text/rtf" with its words as plain text, and
    // leaves like a plain note.
    void rtfNote()
    {
        FClipboard->SetExternalPerson(&FKariThere, QStringLiteral("Yarv"));
        const QByteArray rtf = QByteArrayLiteral("{\\rtf1\\ansi {\\b Blodtrykk} 140/90\\par}");
        FClipboard->SetClipboardRtf(&FKari, rtf);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->data(QStringLiteral("text/rtf")), rtf);
        QCOMPARE(data->text(), QStringLiteral("Blodtrykk 140/90"));
        FClipboard->SetExternalPerson(&FOlaThere, QStringLiteral("Yarv"));
        QCOMPARE(ClipboardText(), QString());
    }

    // One instance at a time; once it is gone another may be made.
    void singleton()
    {
        try {
            TNoteClipboard second(&FLog);
            QFAIL("a second note clipboard was made");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("NoteClipboard should be a singleton."));
        }
        QVERIFY(TNoteClipboard::Exists());
        FClipboard.reset();
        QVERIFY(!TNoteClipboard::Exists());
        FClipboard = std::make_unique<TNoteClipboard>(&FLog);
        QVERIFY(TNoteClipboard::Exists());
    }
};

QTEST_MAIN(TestNoteClipboard)
#include "tst_note_clipboard.moc"
