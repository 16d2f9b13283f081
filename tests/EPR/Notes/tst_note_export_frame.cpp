// The note export frame offscreen: the note shown from the writer's
// document, the document handed to the clipboard byte for byte, copy
// without a patient, the confirmation only for the user's own click (and
// not when hidden), the note font from [Yarv], patient open and refresh.

#include "EPR/Notes/EPR.Notes.Interfaces.h"
#include "EPR/Notes/GUI/EPR.Notes.GUI.Frame.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.RTF.WriterClass.h"
#include "common/FakeSettings.h"
#include "common/RecordingLog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTextEdit>
#include <QtTest>

namespace {

class TFakeNoteClipboard : public INoteClipboard
{
public:
    int Clears = 0;
    QList<QPair<IPersonIdentity*, QByteArray>> Copied;
    void ClearClipboardData() override { ++Clears; }
    void SetExternalPerson(IPersonIdentity*, const QString&) override {}
    void SetClipboardData(IPersonIdentity*, const QString&) override { QFAIL("plain text copy"); }
    void SetClipboardRtf(IPersonIdentity* APerson, const QByteArray& ADocument) override
    {
        Copied.append({APerson, ADocument});
    }
};

class TPatient : public IPersonIdentity
{
public:
    explicit TPatient(int AId) : FId(AId) {}
    int PersonId() const override { return FId; }
    TSex Sex() const override { return TSex::sexFemale; }
    QString NationalId() const override { return QStringLiteral("14035120085"); }
    TDateTime DOB() const override { return TDateTime::FromQDate(QDate(1951, 3, 14)); }
    int FId;
};

const QString Confirmation = QStringLiteral("Notatet er nå på utklippstavlen.");

} // namespace

class TestNoteExportFrame : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TFakeSettings FSettings;
    TFakeNoteClipboard FClipboard;
    std::unique_ptr<TfrmExport> FFrame;
    TRtfWriterClass* FWriter = nullptr;
    std::unique_ptr<TRtfWriterClass> FWriterHolder;
    TPatient FKari{17};

    int Confirmations(TLogLevel ALevel) const
    {
        int count = 0;
        for (const auto& entry : FLog.Entries)
            if (entry.Text.startsWith(Confirmation) && entry.Level == ALevel)
                ++count;
        return count;
    }

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FClipboard = TFakeNoteClipboard();
        FSettings.Values.clear();
        FFrame = std::make_unique<TfrmExport>(nullptr, &FClipboard, &FSettings, &FLog);
        FWriterHolder = std::make_unique<TRtfWriterClass>(FFrame.get());
        FWriter = FWriterHolder.get();
    }
    void cleanup()
    {
        FWriterHolder.reset();
        FFrame.reset();
    }

    void layout()
    {
        QCOMPARE(FFrame->FriendlyName(), QStringLiteral("Eksportmodul"));
        QCOMPARE(FFrame->hdrYarvExport->text(), QStringLiteral("Yarv Eksport"));
        QCOMPARE(FFrame->actCopyToClipboard->text(), QStringLiteral("Kopier notat"));
        QCOMPARE(FFrame->actRefresh->text(), QStringLiteral("Oppdater"));
        QCOMPARE(FFrame->cbHideConfirmation->text(), QStringLiteral("Skjul bekreftelse"));
        QVERIFY(FFrame->rtfExport->isReadOnly());
        QCOMPARE(FFrame->rtfExport->toPlainText(), QStringLiteral("Notatet som skal eksporteres kommer her."));
    }

    void noteShownAndCopiedByteForByte()
    {
        FFrame->AfterPersonOpen(&FKari);
        QCOMPARE(FClipboard.Clears, 1);
        FWriter->Write(QString::fromUtf8("{\\b Vekt:\\b0} 72 kg{\\par}Blåbær \\u937?"));
        QCOMPARE(FFrame->rtfExport->toPlainText(), QString::fromUtf8("Vekt: 72 kg\nBlåbær Ω"));
        FWriter->CopyToClipboard(); // the note button's way: no dialog
        QCOMPARE(FClipboard.Copied.size(), 1);
        QCOMPARE(FClipboard.Copied.first().first, &FKari);
        QCOMPARE(FClipboard.Copied.first().second, FWriter->OutputText());
        QCOMPARE(Confirmations(TLogLevel::ltMessage), 0);
        QCOMPARE(Confirmations(TLogLevel::ltInfo), 1);
    }

    void confirmationOnlyFromTheButton()
    {
        FFrame->AfterPersonOpen(&FKari);
        FWriter->Write(QStringLiteral("Notat"));
        FFrame->actCopyToClipboard->trigger();
        QCOMPARE(Confirmations(TLogLevel::ltMessage), 1);
        FFrame->cbHideConfirmation->setChecked(true);
        FFrame->actCopyToClipboard->trigger();
        QCOMPARE(Confirmations(TLogLevel::ltMessage), 1);
        QCOMPARE(Confirmations(TLogLevel::ltInfo), 1);
        QCOMPARE(FClipboard.Copied.size(), 2);
    }

    void copyWithoutPatient_data()
    {
        QTest::addColumn<int>("personId"); // -1: no patient open at all
        QTest::newRow("no patient") << -1;
        QTest::newRow("patient id 0") << 0;
    }
    void copyWithoutPatient()
    {
        QFETCH(int, personId);
        TPatient nobody(personId);
        if (personId >= 0)
            FFrame->AfterPersonOpen(&nobody);
        FWriter->Write(QStringLiteral("Notat"));
        const int clears = FClipboard.Clears;
        FFrame->actCopyToClipboard->trigger();
        QCOMPARE(FClipboard.Clears, clears + 1);
        QVERIFY(FClipboard.Copied.isEmpty());
        QCOMPARE(Confirmations(TLogLevel::ltMessage) + Confirmations(TLogLevel::ltInfo), 0);
    }

    void emptyNoteClearsTheView()
    {
        FFrame->AfterPersonOpen(&FKari);
        FWriter->Write(QStringLiteral("Notat"));
        FFrame->ShowNote(QByteArray());
        QVERIFY(FFrame->rtfExport->toPlainText().isEmpty());
        QVERIFY(FFrame->Document().isEmpty());
        // Nothing to copy: our old note leaves the clipboard.
        FFrame->CopyNote();
        QVERIFY(FClipboard.Copied.isEmpty());
    }

    void patientOpenEmptiesTheNote()
    {
        FFrame->AfterPersonOpen(&FKari);
        FWriter->Write(QStringLiteral("Notat"));
        TPatient ola(18);
        FFrame->AfterPersonOpen(&ola);
        QVERIFY(FFrame->rtfExport->toPlainText().isEmpty());
        QCOMPARE(FClipboard.Clears, 2);
    }

    void refreshRequests()
    {
        int requests = 0;
        FFrame->OnRefreshRequested = [&](QObject* Sender) {
            QCOMPARE(Sender, FFrame.get());
            ++requests;
        };
        FFrame->actRefresh->trigger();
        FFrame->AfterEdit(&FKari);
        QCOMPARE(requests, 2);
        FFrame->OnRefreshRequested = nullptr;
        FFrame->actRefresh->trigger(); // nothing to call
    }

    void noteFontFromSettings()
    {
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Yarv"), QStringLiteral("FontName"),
                      QStringLiteral("DejaVu Serif"));
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Yarv"), QStringLiteral("FontSize"),
                      QStringLiteral("14"));
        FFrame->UpdateStyle(GuiStyle());
        QCOMPARE(FFrame->rtfExport->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(FFrame->rtfExport->font().pointSize(), 14);
        QCOMPARE(FFrame->cbHideConfirmation->font().pointSize(), 8);
        // The note keeps that font.
        FFrame->AfterPersonOpen(&FKari);
        FWriter->Write(QStringLiteral("{\\b Vekt}"));
        const QTextCharFormat format = FFrame->rtfExport->document()->begin().begin().fragment().charFormat();
        QVERIFY(!format.hasProperty(QTextFormat::FontFamilies));
        QCOMPARE(FFrame->rtfExport->document()->defaultFont().family(), QStringLiteral("DejaVu Serif"));
    }

    void fontDefaultsToTheCurrent()
    {
        // Without [Yarv] keys the note keeps the font the style gave the frame.
        FFrame->UpdateStyle(GuiStyle());
        QCOMPARE(FFrame->rtfExport->font().family(), FFrame->font().family());
        QCOMPARE(FFrame->rtfExport->font().pointSize(), FFrame->font().pointSize());
        QCOMPARE(FFrame->rtfExport->document()->defaultFont().family(), FFrame->font().family());
    }
};

QTEST_MAIN(TestNoteExportFrame)
#include "tst_note_export_frame.moc"
