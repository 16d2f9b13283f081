// The note generator and the note engine over fakes (macro mediator, save
// form, note writer, summary reset): formatted values, escaping, letter
// case, the default note, the note menu and the failures that must stay in
// the log or the note text.

#include "CRF/CRF.Context.Session.h"
#include "CRF/CRF.Meta.Form.h"
#include "CRF/CRF.Output.Interfaces.h"
#include "EPR/Notes/EPR.Notes.Engine.h"
#include "EPR/Notes/EPR.Notes.Generator.h"
#include "EPR/Notes/EPR.Notes.NoteList.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.TextExport.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.RTF.WriterClass.h"
#include "common/RecordingLog.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers macros from a table by name: a value, a status, or a failure.
class TFakeMediator : public IMacroMediator
{
public:
    struct TAnswer
    {
        QVariant Value;
        TMacroFindStatus Status = TMacroFindStatus::mfsFoundProperty;
        bool Throws = false;
    };
    QHash<QString, TAnswer> Answers;
    QStringList* Order = nullptr;

    QString GetEmptyText() const override { return FEmpty; }
    QString GetFormatText() const override { return FFormat; }
    TMacroFindStatus GetFindStatus() const override { return FStatus; }
    bool TryGetValue(const QString& ARequest, QVariant& AValue) override
    {
        if (Order)
            *Order << QStringLiteral("lookup");
        const TParamList params(ARequest);
        FFormat = params.ReadString(QStringLiteral("Format"), QString());
        FEmpty = params.ReadString(QStringLiteral("Unassigned"), QString());
        const QString name = ARequest.section(QLatin1Char(' '), 0, 0);
        if (!Answers.contains(name)) {
            FStatus = TMacroFindStatus::mfsUnknownObject;
            return false;
        }
        const TAnswer& answer = Answers[name];
        if (answer.Throws)
            throw EInvalidOperation(QStringLiteral("Makroen feilet"));
        FStatus = answer.Status;
        AValue = answer.Value;
        return true;
    }
    bool TryGetNumber(const QString&, long double&) override { return false; }
    bool TryGetString(const QString&, QString&) override { return false; }
    QString GetString(const QString&) override { return QString(); }
    QString GetHtmlString(const QString&) override { return QString(); }
    QString GetRtfString(const QString&) override { return QString(); }

private:
    QString FFormat, FEmpty;
    TMacroFindStatus FStatus = TMacroFindStatus::mfsUndefined;
};

class TFakeWriter : public INoteWriter
{
public:
    QStringList Written;
    int Clears = 0;
    int Copies = 0;
    void Write(const QString& AText) override { Written << AText; }
    void Clear() override { ++Clears; }
    void CopyToClipboard() override { ++Copies; }
};

class TFakeSaveForm : public ISaveForm
{
public:
    QStringList* Order = nullptr;
    int Saves = 0;
    void ApplyUpdates() override
    {
        ++Saves;
        if (Order)
            *Order << QStringLiteral("save");
    }
};

class TFakeSummaryReset : public IFormSummaryReset
{
public:
    int Resets = 0;
    void Reset() override { ++Resets; }
};

} // namespace

class TestNoteEngine : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TFakeMediator FMediator;
    TFakeWriter FWriter;
    TFakeSaveForm FSaveForm;
    TFakeSummaryReset FReset;
    std::unique_ptr<QTemporaryDir> FTemp;
    TOwned<TCRFStudyContextFileSystem> FSession;

    QString PatientDir() const { return FTemp->path() + QStringLiteral("/Skorm/Patient/"); }
    void Write(const QString& AFile, const QString& AXml)
    {
        QFile file(PatientDir() + AFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(AXml.toUtf8());
    }
    TOwned<TNoteGenerator> MakeGenerator()
    {
        return MakeOwned<TNoteGenerator>(&FSaveForm, &FWriter, &FMediator, nullptr, &FLog);
    }
    static QString Recipe(const QString& ATitle, const QString& ASegments, const QString& AAttributes = {})
    {
        return QStringLiteral("<TextExport Title=\"%1\" %2><Templates DataTemplate=\"[%s]\" "
                              "ErrorTemplate=\"?%s?\" EmptyTemplate=\"(%s)\"/>%3</TextExport>")
            .arg(ATitle, AAttributes, ASegments);
    }

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FMediator.Answers.clear();
        FMediator.Order = nullptr;
        FSaveForm.Order = nullptr;
        FWriter = TFakeWriter();
        FSaveForm.Saves = 0;
        FReset.Resets = 0;
        FTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(PatientDir()));
        FSession = MakeOwned<TCRFStudyContextFileSystem>(FTemp->path(), &FLog);
        FSession->SetStudyName(QStringLiteral("Skorm"));
    }
    void cleanup() { FSession.reset(); }

    void macroValues_data()
    {
        QTest::addColumn<QString>("macro");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("dataTemplate");
        QTest::addColumn<QString>("expected");
        const int found = int(TMacroFindStatus::mfsFoundProperty);
        const int own = int(TMacroFindStatus::mfsViaMacroInterface);
        QTest::newRow("integer") << "V Format=\"%d kg\"" << QVariant(72) << found << "" << "72 kg";
        QTest::newRow("integer in the data template")
            << "V Format=\"%.3d\"" << QVariant(7) << found << "{\\cf4 %s\\cf1}" << "{\\cf4 007\\cf1}";
        QTest::newRow("double") << "V Format=\"%.1f\"" << QVariant(1.46) << found << "" << "1,5";
        QTest::newRow("double with %g") << "V Format=\"BMI %g\"" << QVariant(24.5) << found << "" << "BMI 24,5";
        QTest::newRow("text with trailing punctuation, format ending in a stop")
            << QString::fromUtf8("V Format=\"Røyk: %s.\"") << QVariant(QString::fromUtf8("Røyker ikke.")) << found
            << "" << QString::fromUtf8("Røyk: Røyker ikke.");
        QTest::newRow("punctuation kept when the format does not end in it")
            << "V Format=\"(%s)\"" << QVariant(QStringLiteral("Ja!")) << found << "" << "(Ja!)";
        QTest::newRow("text without format into the data template")
            << "V" << QVariant(QStringLiteral("Ola")) << found << "{\\cf4 %s\\cf1}" << "{\\cf4 Ola\\cf1}";
        QTest::newRow("text without format or template") << "V" << QVariant(QStringLiteral("Ola")) << found << ""
                                                          << "Ola";
        QTest::newRow("empty with an empty text")
            << "V Unassigned=ukjent" << QVariant(QStringLiteral("  ")) << found << "" << "<ukjent>";
        QTest::newRow("empty without an empty text") << "V" << QVariant(QString()) << found << "" << "";
        QTest::newRow("not found") << "Finnes.Ikke" << QVariant() << -1 << "" << "?Finnes.Ikke?";
        QTest::newRow("an exception") << "Feil" << QVariant() << -2 << "" << "Makroen feilet";
        QTest::newRow("format that does not fit its value")
            << "V Format=\"%d\"" << QVariant(QStringLiteral("tekst")) << found << ""
            << "Format '%d' invalid or incompatible with argument";
        QTest::newRow("Case=Upper after the data template")
            << "V Case=Upper" << QVariant(QString::fromUtf8("blåbær")) << found << "{\\cf4 %s\\cf1}"
            << QString::fromUtf8("{\\cf4 BLÅBÆR\\cf1}");
        QTest::newRow("Case=Lower") << "V Case=lower Format=\"Røyk: %s\"" << QVariant(QStringLiteral("DAGLIG"))
                                    << found << "" << QString::fromUtf8("røyk: daglig");
        QTest::newRow("Case=Upper reaches escaped letters")
            << "V Case=Upper" << QVariant(QString::fromUtf8("ωx")) << found << "" << "\\u937?X";
        QTest::newRow("value escaped") << "V" << QVariant(QStringLiteral("a}b\\par")) << found << "{\\b %s}"
                                       << "{\\b a\\}b\\\\par}";
        QTest::newRow("value escaped inside a format")
            << "V Format=\"Merknad: %s\"" << QVariant(QStringLiteral("{\\rtf1 x}")) << found << ""
            << "Merknad: \\{\\\\rtf1 x\\}";
        QTest::newRow("narrator's own answer without Output=RTF escaped")
            << "V" << QVariant(QStringLiteral("{\\b x}")) << own << "" << "\\{\\\\b x\\}";
        QTest::newRow("narrator's RTF answer as written")
            << "V Output=RTF" << QVariant(QStringLiteral("{\\b x}\\par")) << own << "" << "{\\b x}\\par";
        QTest::newRow("narrator's RTF answer upper-cased in its words only")
            << "V Output=RTF Case=Upper" << QVariant(QStringLiteral("{\\b x}\\par y")) << own << ""
            << "{\\b X}\\par Y";
    }
    void macroValues()
    {
        QFETCH(QString, macro);
        QFETCH(QVariant, value);
        QFETCH(int, status);
        QFETCH(QString, dataTemplate);
        QFETCH(QString, expected);
        if (status == -2)
            FMediator.Answers.insert(macro.section(' ', 0, 0), {QVariant(), TMacroFindStatus::mfsFoundProperty, true});
        else if (status >= 0)
            FMediator.Answers.insert(macro.section(' ', 0, 0), {value, TMacroFindStatus(status), false});
        auto generator = MakeGenerator();
        generator->TextExport()->SetDataTemplate(dataTemplate);
        generator->TextExport()->SetEmptyTemplate(QStringLiteral("<%s>"));
        generator->TextExport()->SetErrorTemplate(QStringLiteral("?%s?"));
        QCOMPARE(generator->HandleMacro(macro), expected);
        QVERIFY(!FLog.Contains(QString(), QStringLiteral("AskYesNo")));
    }

    void withoutMediatorTheMacroStays()
    {
        auto generator = MakeOwned<TNoteGenerator>(nullptr, &FWriter, nullptr, nullptr, &FLog);
        QCOMPARE(generator->HandleMacro(QStringLiteral("Patient.FullName")), QStringLiteral("Patient.FullName"));
    }

    void writerRequired()
    {
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 MakeOwned<TNoteGenerator>(nullptr, nullptr, nullptr, nullptr, &FLog));
    }

    void segmentsAreLinesAndWhiteSpaceOneBlank()
    {
        FMediator.Answers.insert("V", {QStringLiteral("72"), TMacroFindStatus::mfsFoundProperty, false});
        auto generator = MakeGenerator();
        generator->PrepareSimpleTemplate(QStringLiteral("Vekt"), QStringLiteral("Vekt\n   [V]\tkg\r\n  målt"));
        QVERIFY(generator->TryPrepareNote(nullptr));
        QCOMPARE(generator->RawData().size(), 3);
        QVERIFY(generator->RawData().at(0).startsWith("{\\colortbl;"));
        QCOMPARE(generator->RawData().at(1), QStringLiteral("{\\cf3\\ul\\b Vekt\\b0\\ul0\\par}"));
        QCOMPARE(generator->RawData().at(2), QString::fromUtf8("Vekt {\\cf4 72\\cf1} kg målt"));
        QCOMPARE(FWriter.Written.last(), generator->RawData().join('\n'));
        QCOMPARE(FWriter.Clears, 1);
    }

    void formSavedBeforeValuesAreRead()
    {
        QStringList order;
        FMediator.Order = &order;
        FSaveForm.Order = &order;
        FMediator.Answers.insert("V", {QStringLiteral("x"), TMacroFindStatus::mfsFoundProperty, false});
        auto generator = MakeGenerator();
        generator->PrepareSimpleTemplate(QString(), QStringLiteral("[V] [V]"));
        QVERIFY(generator->TryPrepareNote(nullptr));
        QCOMPARE(order, QStringList({"save", "lookup", "lookup"}));
    }

    void prologInsideTheNoteIsRefused()
    {
        // A template whose text holds the prolog: the real writer refuses it.
        TRtfWriterClass writer;
        auto generator = MakeOwned<TNoteGenerator>(nullptr, &writer, &FMediator, nullptr, &FLog);
        generator->PrepareSimpleTemplate(QString(), QStringLiteral("tekst {\\rtf1 mer}"));
        QVERIFY(!generator->TryPrepareNote(nullptr));
        QVERIFY(FLog.Contains(QStringLiteral("TNoteGenerator.PrepareNote: Found RTF prolog"),
                              QStringLiteral("SilentError")));
    }

    void escapedValueReachesTheDocumentAsText()
    {
        FMediator.Answers.insert("Merknad", {QStringLiteral("a}b\\par{\\rtf1 c"), TMacroFindStatus::mfsFoundProperty, false});
        TRtfWriterClass writer;
        auto generator = MakeOwned<TNoteGenerator>(nullptr, &writer, &FMediator, nullptr, &FLog);
        generator->PrepareSimpleTemplate(QStringLiteral("Merknad"), QStringLiteral("[Merknad] slutt"));
        QVERIFY(generator->TryPrepareNote(nullptr));
        QCOMPARE(TRtfWriterClass::PlainText(writer.OutputText()),
                 QStringLiteral("Merknad\na}b\\par{\\rtf1 c slutt"));
    }

    void caseChangeKeepsControlWords_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("upper");
        QTest::newRow("words") << "{\\cf4 ola\\cf1}" << "{\\cf4 OLA\\cf1}";
        QTest::newRow("delimiter blank") << "\\b fet\\b0 tekst" << "\\b FET\\b0 TEKST";
        QTest::newRow("hex and escapes") << "\\'e6x\\}y\\\\z" << "\\'e6X\\}Y\\\\Z";
        QTest::newRow("negative parameter") << "\\u-3?a" << "\\u-3?A";
    }
    void caseChangeKeepsControlWords()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, upper);
        QCOMPARE(TNoteGenerator::ChangeTextCase(rtf, true), upper);
    }

    void defaultFileForgetsTheRecipe()
    {
        auto generator = MakeGenerator();
        generator->PrepareSimpleTemplate(QString(), QStringLiteral("x"));
        generator->SetDefaultFile(QStringLiteral("/a/KONTROLL.note"));
        QCOMPARE(generator->TextExport()->Count(), 0);
        generator->PrepareSimpleTemplate(QString(), QStringLiteral("x"));
        generator->SetDefaultFile(QStringLiteral("/a/KONTROLL.note"));
        QCOMPARE(generator->TextExport()->Count(), 2);
    }

    // The engine over a study folder of ".note" files.
    void defaultNote_data()
    {
        QTest::addColumn<QString>("studyNotes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one offer, not default")
            << Recipe("Eneste", "<TextSegment>eneste</TextSegment>") << "eneste";
        QTest::newRow("two defaults: the later wins")
            << Recipe("A", "<TextSegment>a</TextSegment>", "Default=\"true\"") +
                   Recipe("B", "<TextSegment>b</TextSegment>", "Default=\"1\"") +
                   Recipe("C", "<TextSegment>c</TextSegment>")
            << "b";
        QTest::newRow("default hidden for the form still used")
            << Recipe("A", "<TextSegment>a</TextSegment>", "Default=\"true\" MatchForm=\"^BLODTRYKK\"") +
                   Recipe("B", "<TextSegment>b</TextSegment>")
            << "a";
        QTest::newRow("no default: the summary macro note") << Recipe("A", "<TextSegment>a</TextSegment>") +
                                                                    Recipe("B", "<TextSegment>b</TextSegment>")
                                                             << "{\\cf4 oppsummert\\cf1}";
        QTest::newRow("no note file: the summary macro note") << "" << "{\\cf4 oppsummert\\cf1}";
    }
    void defaultNote()
    {
        QFETCH(QString, studyNotes);
        QFETCH(QString, expected);
        if (!studyNotes.isEmpty())
            Write(QStringLiteral("Skorm.note"), "<Notes>" + studyNotes + "</Notes>");
        FMediator.Answers.insert("Summary.KONTROLL",
                                 {QStringLiteral("oppsummert"), TMacroFindStatus::mfsViaMacroInterface, false});
        QMenu menu;
        auto engine = MakeOwned<TNoteEngine>(&menu, &FSaveForm, &FWriter, FSession.get(), nullptr, &FMediator,
                                             nullptr, &FReset, &FLog);
        auto form = MakeOwned<TCRFMetaForm>(&FLog);
        form->AddFormIdObserver(engine.get());
        engine->AfterStudyChange(FSession.get());
        form->ChangeIdentity(101, QStringLiteral("KONTROLL"));
        QCOMPARE(engine->FormTemplateFile(), FTemp->path() + "/Skorm/Patient/KONTROLL.note");
        engine->HandleNoteButtonClick(nullptr);
        QCOMPARE(FReset.Resets, 1);
        QVERIFY2(!FWriter.Written.isEmpty(), qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(FWriter.Written.last().section('\n', -1), expected);
        QCOMPARE(FWriter.Copies, 1);
        QCOMPARE(FSaveForm.Saves, 1);
        form->RemoveFormIdObserver(engine.get());
    }

    void menuFollowsTheList()
    {
        Write(QStringLiteral("Skorm.note"),
              "<Notes>" + Recipe("Kontroll &amp; råd", "<TextSegment>k</TextSegment>") +
                  Recipe("Blodtrykksnotat", "<TextSegment>bt</TextSegment>", "MatchForm=\"^BLODTRYKK\"") +
                  "</Notes>");
        Write(QStringLiteral("KONTROLL.note"), "<Notes>" + Recipe("Årskontroll", "<TextSegment>å</TextSegment>") + "</Notes>");
        QMenu menu;
        auto engine = MakeOwned<TNoteEngine>(&menu, &FSaveForm, &FWriter, FSession.get(), nullptr, &FMediator,
                                             nullptr, &FReset, &FLog);
        auto form = MakeOwned<TCRFMetaForm>(&FLog);
        form->AddFormIdObserver(engine.get());
        engine->AfterStudyChange(FSession.get());
        QCOMPARE(menu.actions().size(), 2);
        for (QAction* item : menu.actions())
            QVERIFY(!item->isEnabled()); // no form yet
        form->ChangeIdentity(101, QStringLiteral("KONTROLL"));
        QStringList items;
        for (QAction* item : menu.actions())
            items << item->text() + (item->isEnabled() ? "" : " (grå)");
        QCOMPARE(items, QStringList({QString::fromUtf8("Kontroll && råd"), "Blodtrykksnotat (grå)",
                                     QString::fromUtf8("Årskontroll")}));
        // A click reads the title back from the caption.
        FWriter.Written.clear();
        menu.actions().at(0)->trigger();
        QCOMPARE(FWriter.Written.last(), QStringLiteral("k"));
        QCOMPARE(FWriter.Copies, 1);
        QVERIFY(FLog.Contains(QString::fromUtf8("Created \"Kontroll & råd\" on clipboard"), "SilentSuccess"));
        // An item whose title no longer has a offer: the writer is left alone.
        const int clears = FWriter.Clears;
        QAction stray(QStringLiteral("&Borte"));
        engine->HandleNoteMenuClick(&stray);
        QVERIFY(FLog.Contains(QStringLiteral("HandleNoteMenuClick: No such note: Borte"), "SilentError"));
        QCOMPARE(FWriter.Clears, clears);
        QCOMPARE(FWriter.Copies, 1);
        form->ChangeIdentity(102, QStringLiteral("BLODTRYKK"));
        items.clear();
        for (QAction* item : menu.actions())
            items << item->text() + (item->isEnabled() ? "" : " (grå)");
        QCOMPARE(items, QStringList({QString::fromUtf8("Kontroll && råd"), "Blodtrykksnotat"}));
        form->RemoveFormIdObserver(engine.get());
    }

    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::newRow("mnemonic") << "&Kontroll" << "Kontroll";
        QTest::newRow("mnemonic inside") << "Kon&troll" << "Kontroll";
        QTest::newRow("doubled") << "A && B" << "A & B";
        QTest::newRow("plain") << "Notat" << "Notat";
    }
    void captions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, title);
        QCOMPARE(TNoteEngine::CaptionToTitle(caption), title);
        QCOMPARE(TNoteEngine::CaptionToTitle(TNoteEngine::TitleToCaption(title)), title);
    }

    void malformedFormFileIsLogged()
    {
        Write(QStringLiteral("KONTROLL.note"), QStringLiteral("<Notes><TextExport>"));
        QMenu menu;
        auto engine = MakeOwned<TNoteEngine>(&menu, &FSaveForm, &FWriter, FSession.get(), nullptr, &FMediator,
                                             nullptr, &FReset, &FLog);
        auto form = MakeOwned<TCRFMetaForm>(&FLog);
        form->AddFormIdObserver(engine.get());
        engine->AfterStudyChange(FSession.get());
        form->ChangeIdentity(101, QStringLiteral("KONTROLL"));
        QVERIFY(FLog.Contains(QStringLiteral("TNoteEngine.AfterFormChange:"), "SilentError"));
        QCOMPARE(FWriter.Clears, 1);
        form->RemoveFormIdObserver(engine.get());
    }

    void withoutMenu()
    {
        auto engine = MakeOwned<TNoteEngine>(nullptr, nullptr, &FWriter, FSession.get(), nullptr, &FMediator,
                                             nullptr, nullptr, &FLog);
        engine->AfterStudyChange(FSession.get());
        QVERIFY(FLog.Contains(QStringLiteral("AfterUpdate: Menu is unassigned"), "SilentWarning"));
    }

    void studyIdMustBeAFolder()
    {
        TFakeWriter writer;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 MakeOwned<TNoteEngine>(nullptr, nullptr, &writer, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr, &FLog));
    }
};

QTEST_MAIN(TestNoteEngine)
#include "tst_note_engine.moc"
