// The item and form narrators over small forms built in memory: the caption
// rules, the sentence of each item type, page assembly and the skip list,
// the rating-scale suffix, "¬" joining, the options, the heading with its
// date, and what users typed escaped for the text format.

#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Meta.Enum.h"
#include "CRF/CRF.Meta.Page.h"
#include "CRF/CRF.Output.Narrator.Form.h"
#include "CRF/CRF.Output.Narrator.Settings.h"
#include "CRF/CRF.Output.TextElement.h"

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Utils.Params.h"
#include "common/FormFixtures.h"
#include "common/RecordingLog.h"

#include <QtTest>
#include <memory>

namespace {
using T = TCRFItemType;
using F = TNarratorTextFormat;

const TDateTime Today = EncodeDate(2026, 5, 15);

// A form with items on numbered pages; every item is visible unless its
// definition says otherwise.
struct TNarratedForm
{
    TRecordingLog& Log;
    TOwned<TCRFForm> Form;
    std::vector<std::unique_ptr<TCRFEnum>> Answers;

    explicit TNarratedForm(TRecordingLog& ALog, const QVariantMap& AHeader = {}) : Log(ALog)
    {
        Form = MakeOwned<TCRFForm>(&ALog);
        LoadFormHeader(Form.get(), 12, QStringLiteral("KONTROLL"), AHeader);
    }

    TCRFItem* Add(const QString& AName, T AType, const QVariantMap& ADefinition = {}, int APage = 1)
    {
        TCRFItem* item = Form->Add(Form->Count() + 1, AName, AType);
        QVariantMap definition = ADefinition;
        definition.insert(QStringLiteral("PageNumber"), APage);
        LoadItemDefinition(item, definition);
        item->Normalize();
        Form->AddItemToPage(APage, item);
        return item;
    }

    // An ordinal item over answers (value, text, verbose text).
    TCRFItem* AddAnswers(const QString& AName, const QList<std::tuple<int, QString, QString>>& AAnswers,
                         const QVariantMap& ADefinition = {}, int APage = 1)
    {
        TCRFItem* item = Add(AName, T::lsORD, ADefinition, APage);
        Answers.push_back(std::make_unique<TCRFEnum>(item->ItemId()));
        // Each answer scores its value.
        for (const auto& [value, text, verbose] : AAnswers)
            Answers.back()->Add(value, text, verbose)->SetScore(value);
        item->SetEnum(Answers.back().get());
        return item;
    }

    void Title(int APage, const QString& ATitle) { Form->AddPage(APage)->SetPageTitle(ATitle); }
};

TOwned<TCRFFormNarrator> Narrator(F AFormat, TRecordingLog& ALog)
{
    return MakeOwned<TCRFFormNarrator>(std::make_shared<TCRFNarratorSettings>(AFormat), &ALog);
}

void SetOptions(TCRFFormNarrator* ANarrator, const QString& AOptions)
{
    const TParamList options(AOptions);
    ANarrator->SetOptions(&options);
}
} // namespace

class TestNarrators : public QObject
{
    Q_OBJECT
    TRecordingLog FLog;

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        SetClock([] { return TDateTime(Today.Value + 0.5); });
    }
    void cleanup() { ResetClock(); }

    // Which caption a sentence gets from the header and the question.
    void composeSentence_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("header, value with a digit") << "Vekt"
                                                    << ""
                                                    << "72 kg"
                                                    << "Vekt 72 kg.";
        QTest::newRow("header ending in a colon") << "Vekt:"
                                                  << ""
                                                  << "72 kg"
                                                  << "Vekt: 72 kg.";
        QTest::newRow("question ending in three dots") << ""
                                                       << "Røyker du..."
                                                       << "Ja"
                                                       << "Røyker du Ja.";
        QTest::newRow("question ending in a question mark") << ""
                                                            << "Røyker du?"
                                                            << "Ja"
                                                            << "Røyker du? Ja.";
        QTest::newRow("header ending in a star") << "Mål*"
                                                 << "Vekt"
                                                 << "72 kg"
                                                 << "72 kg.";
        QTest::newRow("a sentence of its own") << "Plager"
                                               << ""
                                               << "Har vondt i ryggen."
                                               << "Har vondt i ryggen.";
        QTest::newRow("question ending in a colon") << ""
                                                    << "Diagnose:"
                                                    << "astma"
                                                    << "Diagnose: astma.";
        QTest::newRow("capital value gets a colon") << "Diagnose"
                                                    << ""
                                                    << "Astma"
                                                    << "Diagnose: Astma.";
        QTest::newRow("the header before the question") << "Røyk"
                                                        << "Røyker du"
                                                        << "nei"
                                                        << "Røyk nei.";
        QTest::newRow("no caption at all") << ""
                                           << ""
                                           << "Ja"
                                           << "Ja.";
        QTest::newRow("value ending in an exclamation mark") << "Svar"
                                                             << ""
                                                             << "nei!"
                                                             << "Svar nei!";
        QTest::newRow("empty value") << "Vekt"
                                     << ""
                                     << "  "
                                     << "";
    }
    void composeSentence()
    {
        QFETCH(QString, header);
        QFETCH(QString, question);
        QFETCH(QString, value);
        QFETCH(QString, sentence);
        QCOMPARE(TCRFItemNarrator::ComposeSentence(header, question, value), sentence);
    }

    // The plain-text sentence of each kind of item.
    void itemText()
    {
        TNarratedForm f(FLog);
        auto narrator = Narrator(F::nfPlain, FLog);
        const auto text = [&](TCRFItem* AItem) { return narrator->GetItemText(AItem); };

        TCRFItem* weight =
            f.Add("VEKT", T::lsQN, {{"ItemHeader", "Vekt"}, {"UnitStr", "kg"}, {"Decimals", 0}});
        weight->SetAsDouble(72);
        QCOMPARE(text(weight), QStringLiteral("Vekt 72 kg."));
        TCRFItem* empty = f.Add("HOYDE", T::lsQN, {{"ItemHeader", "Høyde"}});
        QCOMPARE(text(empty), QString());
        TCRFItem* formatted = f.Add("PULS", T::lsQN, {{"FormatStr", "Puls %s/min"}});
        formatted->SetAsDouble(64);
        QCOMPARE(text(formatted), QStringLiteral("Puls 64/min"));
        TCRFItem* badFormat = f.Add("BT", T::lsQN, {{"FormatStr", "BT %d %d"}});
        badFormat->SetAsDouble(120);
        QVERIFY(text(badFormat).contains(QLatin1String("invalid or incompatible")));
        QVERIFY(FLog.Contains(QStringLiteral("TCRFFormNarrator.GetItemText(BT)"), "SilentError"));

        const QList<std::tuple<int, QString, QString>> smoking{
            {0, "Nei*", ""}, {1, "Av og til", ""}, {2, "Røyker daglig.", ""}};
        TCRFItem* smoker = f.AddAnswers("ROYK", smoking, {{"ItemText", "Røyker du?"}});
        smoker->SetAsInteger(1);
        QCOMPARE(text(smoker), QStringLiteral("Røyker du? Av og til."));
        smoker->SetAsInteger(0);
        QCOMPARE(text(smoker), QString());
        smoker->SetAsInteger(2);
        QCOMPARE(text(smoker), QStringLiteral("Røyker daglig."));
        TCRFItem* verbose = f.AddAnswers("DM", {{1, "Type 1", "Har diabetes type 1."}, {2, "Type 2", ""}},
                                         {{"ItemHeader", "Diabetes"}});
        verbose->SetAsInteger(1);
        QCOMPARE(text(verbose), QStringLiteral("Har diabetes type 1."));
        verbose->SetAsInteger(2);
        QCOMPARE(text(verbose), QString());

        TCRFItem* date = f.Add("DATO", T::itDATE, {{"ItemHeader", "Kontroll"}});
        date->SetAsDouble(0);
        QCOMPARE(text(date), QString());
        date->SetAsDouble(EncodeDate(2026, 3, 4).Value);
        QCOMPARE(text(date), QStringLiteral("Kontroll 04.03.2026."));

        TCRFItem* note = f.Add("NOTAT", T::lsNAR, {{"ExcludeCaption", true}});
        note->SetAsString(QStringLiteral("Ingen plager!!"));
        QCOMPARE(text(note), QStringLiteral("Ingen plager."));
        TCRFItem* hidden = f.Add("SKJULT", T::lsNAR, {{"ItemHeader", "Skjult"}, {"Visibility", 0}});
        hidden->SetAsString(QStringLiteral("tekst"));
        QCOMPARE(text(hidden), QString());
        TCRFItem* excluded = f.Add("UTE", T::lsNAR, {{"ItemHeader", "Ute"}, {"ExcludeFromText", true}});
        excluded->SetAsString(QStringLiteral("tekst"));
        QCOMPARE(text(excluded), QString());
        TCRFItem* header = f.Add("H", T::itH1, {{"ItemHeader", "Livsstil"}});
        QCOMPARE(text(header), QStringLiteral("Livsstil"));

        // Every form item reads its Text through the process-wide narrator.
        SetGlobalItemText(narrator.get());
        QCOMPARE(weight->Text(), QStringLiteral("Vekt 72 kg."));
        SetGlobalItemText(nullptr);
    }

    // Headings of shown pages before their first sentence, the text
    // between pages, and pages without sentences left out; narrated items
    // are skipped until the skip list is cleared.
    void formBody()
    {
        TNarratedForm f(FLog);
        f.Title(1, "P1");
        f.Title(2, "P2");
        f.Title(3, "P3");
        f.Add("S1", T::lsNAR, {{"ExcludeCaption", true}}, 1)->SetAsString("S1");
        f.Add("S2", T::lsNAR, {{"ExcludeCaption", true}}, 2)->SetAsString("S2");
        f.Add("S3", T::lsNAR, {{"ExcludeCaption", true}}, 2)->SetAsString("S3");
        f.Add("TOM", T::lsNAR, {{"ExcludeCaption", true}}, 3);
        auto narrator = Narrator(F::nfPlain, FLog);
        QCOMPARE(narrator->GetFormBody(f.Form.get()), QStringLiteral("P1: \r\nS1. \r\n\r\nP2: \r\nS2. S3."));
        QCOMPARE(narrator->GetFormBody(f.Form.get()), QString());
        narrator->ClearSkiplist();
        narrator->AddToSkiplist(QStringLiteral("s2"));
        QCOMPARE(narrator->GetFormBody(f.Form.get()), QStringLiteral("P1: \r\nS1. \r\n\r\nP2: \r\nS3."));

        QVERIFY_THROWS_EXCEPTION(EArgumentNilException, narrator->GetFormBody(nullptr));
        TNarratedForm none(FLog);
        QCOMPARE(narrator->GetFormBody(none.Form.get()), QString());
    }

    // A rating scale adds each answered item's score; a format text ending
    // in "¬" joins the next sentence.
    void scoresAndJoins()
    {
        TNarratedForm scale(FLog, {{"RatingScale", true}});
        TCRFItem* pain =
            scale.AddAnswers("SMERTE", {{0, "ingen", ""}, {3, "sterk", ""}}, {{"ItemHeader", "Smerte"}});
        pain->SetAsInteger(3);
        auto narrator = Narrator(F::nfSimpleHtml, FLog);
        QCOMPARE(narrator->GetFormBody(scale.Form.get()), QStringLiteral("Smerte sterk. <b>3</b>;"));

        TNarratedForm joined(FLog);
        joined.Add("SYS", T::lsQN, {{"FormatStr", "BT %s ¬"}})->SetAsDouble(120);
        joined.Add("DIA", T::lsQN, {{"FormatStr", "/%s mmHg."}})->SetAsDouble(80);
        auto plain = Narrator(F::nfPlain, FLog);
        QCOMPARE(plain->GetFormBody(joined.Form.get()), QStringLiteral("BT 120/80 mmHg."));
    }

    // Options: a template key beats the format's own; AddBreak holds for one
    // load; an unknown format word gives simple HTML.
    void options()
    {
        TNarratedForm f(FLog);
        auto narrator = Narrator(F::nfPlain, FLog);
        SetOptions(narrator.get(), "TextFormat=rtf FormHeaderTemplate=[%s] AddBreak");
        QCOMPARE(narrator->GetTextFormat(), F::nfRTF);
        QCOMPARE(narrator->GetFormHeader(f.Form.get()), QStringLiteral("[KONTROLL tittel]{\\line}"));
        SetOptions(narrator.get(), "TextFormat=FOO");
        QCOMPARE(narrator->GetTextFormat(), F::nfSimpleHtml);
        QCOMPARE(narrator->GetFormHeader(f.Form.get()), QStringLiteral("<u><b>KONTROLL tittel</b></u>\r\n"));

        SetOptions(narrator.get(), "Exclude=a,b ClearSkiplist");
        auto* settings = dynamic_cast<TCRFNarratorSettings*>(narrator->Settings());
        QVERIFY(settings->SkipList().isEmpty());
        SetOptions(narrator.get(), "Exclude=Vekt,,b,VEKT");
        QCOMPARE(settings->SkipList(), (QStringList{"b", "Vekt"}));

        narrator->SetBreakOnPage(true);
        QVERIFY(narrator->BreakOnPage());
        QCOMPARE(settings->GetBetweenPages(), QStringLiteral("\r\n"));
        narrator->SetBreakOnPage(false);
        QVERIFY(!narrator->BreakOnPage());
        QCOMPARE(narrator->GetLineBreak(2), QStringLiteral("\r\n\r\n"));
    }

    // The event date follows the title unless the form is of today.
    void heading()
    {
        TNarratedForm f(FLog);
        TFakeClinForm instance;
        instance.FEventTime = TDateTime(Today.Value + 0.3);
        f.Form->Identify(&instance);
        auto narrator = Narrator(F::nfPlain, FLog);
        QCOMPARE(narrator->GetFormHeader(f.Form.get()), QStringLiteral("KONTROLL tittel\r\n"));
        instance.FEventTime = EncodeDate(2026, 2, 1);
        QCOMPARE(narrator->GetFormHeader(f.Form.get()), QStringLiteral("KONTROLL tittel, 01.02.2026\r\n"));
        f.Form->Identify(nullptr);
    }

    // What users typed is escaped for HTML and RTF, never for plain text;
    // definition texts pass as written.
    void typedTextEscaped_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("comment");
        QTest::newRow("text") << int(F::nfPlain) << "<i>Notat</i> <script>x{y}</script>."
                              << "<script>{k}";
        QTest::newRow("simple HTML") << int(F::nfSimpleHtml)
                                     << "<i>Notat</i> &lt;script&gt;x{y}&lt;/script&gt;."
                                     << "<b>Kommentar:</b> &lt;script&gt;{k}";
        QTest::newRow("HTML") << int(F::nfHtml) << "<i>Notat</i> &lt;script&gt;x{y}&lt;/script&gt;."
                              << "<div class=\"formComment\">&lt;script&gt;{k}</div>";
        QTest::newRow("RTF") << int(F::nfRTF) << "<i>Notat</i> <script>x\\{y\\}</script>."
                             << "{\\par\\b Kommentar:\\b0\\par}{<script>\\{k\\}}";
    }
    void typedTextEscaped()
    {
        QFETCH(int, format);
        QFETCH(QString, body);
        QFETCH(QString, comment);
        TNarratedForm f(FLog);
        f.Add("NOTAT", T::lsNAR, {{"ItemHeader", "<i>Notat</i>"}})->SetAsString("<script>x{y}</script>");
        f.Form->SetComment(QStringLiteral("<script>{k}"));
        auto narrator = Narrator(F(format), FLog);
        QCOMPARE(narrator->GetFormBody(f.Form.get()), body);
        QCOMPARE(narrator->GetFormComment(f.Form.get()), comment);
        f.Form->SetComment(QStringLiteral("  "));
        QCOMPARE(narrator->GetFormComment(f.Form.get()), QString());
    }

    // A format change installs the format's whole template set again.
    void templateSets()
    {
        TCRFNarratorSettings settings(F::nfPlain);
        settings.SetPageHeaderTemplate(QStringLiteral("Side %s"));
        settings.SetTextFormat(F::nfHtml);
        QCOMPARE(settings.GetPageHeaderTemplate(), QStringLiteral("<div class=\"formPage\">%s: </div>"));
        QCOMPARE(settings.GetLineBreak(1), QStringLiteral("<br>"));
        QCOMPARE(settings.GetBetweenPages(), QString());
        settings.SetTextFormat(F::nfRTF);
        QCOMPARE(settings.GetBetweenPages(), QStringLiteral("{\\line}"));
        QCOMPARE(settings.GetBoldStart(), QStringLiteral("\\b "));
        QCOMPARE(settings.property("TextFormat").toString(), QStringLiteral("RTF"));
    }
};

QTEST_GUILESS_MAIN(TestNarrators)
#include "tst_narrators.moc"
