// Macro replacement in templates: delimiters, the one left-to-right pass,
// the names the template answers itself, unclosed macros and warnings.

#include "LIB/Service/Ovrane.Classes.TextExpand.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Macro.Synonyms.h"
#include "common/MacrosTestLog.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers from a table; "FAIL" raises; anything unknown raises too, as the
// mediator's callback would fail for it.
QString AnswerFromTable(const QString& AMacroText)
{
    static const QHash<QString, QString> values{
        {"Patient.Name", "Kari Nordmann"},
        {"Patient.Comment", "se [DATE] og <%=Patient.Name%>"},
        {"Lab.Hb", "13,2"},
        {"Lab.Hb Format=\"%s g/dl\"", "13,2 g/dl"},
        {"Html", "<b>&</b>"},
        {"Empty", ""},
        {"= x", "equals"},
    };
    if (!values.contains(AMacroText))
        throw EInvalidOperation(QStringLiteral("unknown ") + AMacroText);
    return values.value(AMacroText);
}

} // namespace

class TestTextExpand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void expandText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("warnings");
        QTest::newRow("square") << "Navn: [Patient.Name]."
                                << "Navn: Kari Nordmann." << 0;
        QTest::newRow("asp value") << "<%=Patient.Name%>!"
                                   << "Kari Nordmann!" << 0;
        QTest::newRow("asp") << "<%Patient.Name%>"
                             << "Kari Nordmann" << 0;
        QTest::newRow("parameters joined by a blank") << "[Lab.Hb Format=\"%s g/dl\"]"
                                                      << "13,2 g/dl" << 0;
        QTest::newRow("mixed pairs") << "[Lab.Hb] <%=Patient.Name%> <%Lab.Hb%>"
                                     << "13,2 Kari Nordmann 13,2" << 0;
        QTest::newRow("same macro twice") << "[Lab.Hb]/[Lab.Hb]"
                                          << "13,2/13,2" << 0;
        QTest::newRow("value is never scanned again") << "Merknad: [Patient.Comment]"
                                                      << "Merknad: se [DATE] og <%=Patient.Name%>" << 0;
        QTest::newRow("value equal to a later macro text")
            << "[Patient.Comment] [DATE]"
            << "se [DATE] og <%=Patient.Name%> 16.12.2026" << 0;
        QTest::newRow("html from the callback passes") << "[Html]"
                                                       << "<b>&</b>" << 0;
        QTest::newRow("empty value") << "a[Empty]b"
                                     << "ab" << 0;
        QTest::newRow("unknown answers empty with a warning") << "a[Nobody.Knows]b"
                                                              << "ab" << 1;
        QTest::newRow("blank after opening stays") << "a [ Patient.Name] b"
                                                   << "a [ Patient.Name] b" << 0;
        QTest::newRow("empty body stays") << "x[]y"
                                          << "x[]y" << 0;
        QTest::newRow("other pair inside a body that is no macro") << "var a = [ <%=Lab.Hb%> ];"
                                                                   << "var a = [ 13,2 ];" << 0;
        QTest::newRow("spaced asp value is read by the plain pair") << "<%= x %>"
                                                                    << "equals" << 0;
        QTest::newRow("trimmed") << "  \n[Lab.Hb]\n  "
                                 << "13,2" << 0;
        QTest::newRow("built-in DATE") << "[DATE]"
                                       << "16.12.2026" << 0;
        QTest::newRow("built-in date small letters") << "<%=date%>"
                                                     << "16.12.2026" << 0;
        QTest::newRow("built-in NOW") << "[Now]"
                                      << "16.12.2026 14:30:00" << 0;
        QTest::newRow("nested brackets") << "[[Lab.Hb]]"
                                         << "]" << 1;
        QTest::newRow("no macros") << "Ingen makroer her."
                                   << "Ingen makroer her." << 0;
        QTest::newRow("empty text") << ""
                                    << "" << 0;
    }
    void expandText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, warnings);
        TFixedClock clock(EncodeDateTime(2026, 12, 16, 14, 30, 0, 0));
        TMacrosTestLog log;
        auto expand = MakeOwned<TTextExpand>(&log);
        expand->OnMacro = AnswerFromTable;
        QCOMPARE(expand->ExpandText(text), expected);
        QCOMPARE(log.Texts("silent-warning").size(), warnings);
    }

    void expandersAreCounted()
    {
        const QString name = QStringLiteral("Ovrane.Classes.TextExpand.TTextExpand");
        const int before = GlobalClassCounter()->GetClassInstanceCount(name);
        {
            TMacrosTestLog log;
            auto expand = MakeOwned<TTextExpand>(&log);
            QCOMPARE(GlobalClassCounter()->GetClassInstanceCount(name), before + 1);
            QCOMPARE(GlobalClassCounter()->GetClassInstanceCount(
                         QStringLiteral("Ovrane.Classes.TextExpand.TASPFile")),
                     1);
        }
        QCOMPARE(GlobalClassCounter()->GetClassInstanceCount(name), before);
        QCOMPARE(
            GlobalClassCounter()->GetClassInstanceCount(QStringLiteral("Ovrane.Classes.TextExpand.TASPFile")),
            0);
    }

    void unknownMacroWarningNamesMacro()
    {
        TMacrosTestLog log;
        auto file = MakeOwned<TASPFile>(&log);
        file->SetText(QStringLiteral("[Ukjent.Ting Format=x] [Ukjent]"));
        QCOMPARE(file->Parse([](const QString&, const QString&, QString&) { return false; }), 2);
        QCOMPARE(file->Text(), QStringLiteral(" "));
        QCOMPARE(log.Texts("silent-warning"),
                 (QStringList{QStringLiteral("TASPFile.Parse(Ukjent.Ting): Format=x"),
                              QStringLiteral("TASPFile.Parse(Ukjent): ")}));
    }

    void unclosedMacroIsLoggedOnceAndSearchGoesOn()
    {
        TMacrosTestLog log;
        auto expand = MakeOwned<TTextExpand>(&log);
        expand->OnMacro = AnswerFromTable;
        const QString filler(2000, QLatin1Char('x'));
        const QString text = QStringLiteral("[") + filler + QStringLiteral(" [Lab.Hb] <%=Lab.Hb%>");
        QCOMPARE(expand->ExpandText(text), QStringLiteral("[") + filler + QStringLiteral(" 13,2 13,2"));
        QCOMPARE(log.CountContaining(QStringLiteral("TASPFile.Parse: Unclosed macro (1024 chars) \"xxx")), 1);
    }

    void unclosedMacroHidesNoOtherPair()
    {
        TMacrosTestLog log;
        auto expand = MakeOwned<TTextExpand>(&log);
        expand->OnMacro = AnswerFromTable;
        QCOMPARE(expand->ExpandText(QStringLiteral("[ <%=Lab.Hb%> and no close")),
                 QStringLiteral("[ 13,2 and no close"));
    }

    void longInputsStayLinear()
    {
        // Many openers without closers, and many macros: one pass over the
        // text, bounded log.
        TMacrosTestLog log;
        auto expand = MakeOwned<TTextExpand>(&log);
        expand->OnMacro = AnswerFromTable;
        QString text;
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("<%[Lab.Hb]");
        const QString result = expand->ExpandText(text);
        QCOMPARE(result.count(QStringLiteral("13,2")), 20000);
        QVERIFY(log.Entries.size() < 1000);
    }

    // Values the template answers itself are escaped for the page they go
    // into: HTML when asked for, RTF in an RTF document (whatever was asked
    // for); the callback's values are the callback's own.
    void builtInsAreEscaped_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("html") << true << "[WINDOWS.USER] [Html]"
                              << "a&lt;b&gt;&amp;&#39;c&quot;{d}\\ <b>&</b>";
        QTest::newRow("text") << false << "[windows.user]"
                              << "a<b>&'c\"{d}\\";
        QTest::newRow("rtf") << false << "{\\rtf1 [WINDOWS.USER] [Html]}"
                             << "{\\rtf1 a<b>&'c\"\\{d\\}\\\\ <b>&</b>}";
        QTest::newRow("rtf asked for html") << true << " {\\rtf1 [WINDOWS.USER]}\n"
                                            << "{\\rtf1 a<b>&'c\"\\{d\\}\\\\}";
        QTest::newRow("rtf prolog on a later line is no rtf") << false << "x\n{\\rtf1 [WINDOWS.USER]}"
                                                              << "x\n{\\rtf1 a<b>&'c\"{d}\\}";
    }
    void builtInsAreEscaped()
    {
        QFETCH(bool, html);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TMacrosTestLog log;
        auto expand = MakeOwned<TTextExpand>(&log);
        expand->SetHtmlOutput(html);
        expand->OnMacro = AnswerFromTable;
        qputenv("USER", "a<b>&'c\"{d}\\");
        QCOMPARE(expand->ExpandText(text), expected);
    }

    void callbackFailureIsWarningAndMissingCallbackRaises()
    {
        TMacrosTestLog log;
        auto expand = MakeOwned<TTextExpand>(&log);
        QVERIFY_THROWS_EXCEPTION(EInvalidOperation, expand->ExpandText(QStringLiteral("[Lab.Hb]")));
        expand->OnMacro = [](const QString&) -> QString { throw EConvertError(QStringLiteral("bad")); };
        QCOMPARE(expand->ExpandText(QStringLiteral("a [Lab.Hb] b")), QStringLiteral("a  b"));
        QCOMPARE(log.Texts("silent-warning").size(), 1);
    }

    void expandFileAndRtfDetection()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString name = dir.filePath(QStringLiteral("mal.rtf"));
        TMacrosTestLog log;
        auto file = MakeOwned<TASPFile>(&log);
        QVERIFY(file->IsEmpty());
        file->SetText(QStringLiteral("  {\\rtf1\\ansi [Lab.Hb]}\r\nøæå\r\n"));
        QVERIFY(file->IsRichTextFormat());
        QCOMPARE(file->Lines().size(), 2);
        file->SaveToFile(name);
        auto expand = MakeOwned<TTextExpand>(&log);
        expand->OnMacro = AnswerFromTable;
        QCOMPARE(expand->ExpandFile(name), QStringLiteral("{\\rtf1\\ansi 13,2}\r\nøæå"));
        QVERIFY_THROWS_EXCEPTION(EInOutError, expand->ExpandFile(dir.filePath(QStringLiteral("missing"))));
        file->SetText(QStringLiteral("rtf1"));
        QVERIFY(!file->IsRichTextFormat());
    }

    void synonyms_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("expected");
        QTest::newRow("alias in small letters") << "age"
                                                << "MAINFORM.AGEONFORM";
        QTest::newRow("alias") << "Age"
                               << "MAINFORM.AGEONFORM";
        QTest::newRow("no alias gives capitals") << "Patient.Name"
                                                 << "PATIENT.NAME";
        QTest::newRow("date alias") << "date"
                                    << "TIME.DATE";
        QTest::newRow("replaced alias") << "weight"
                                        << "FORM.VEKT";
        QTest::newRow("empty") << ""
                               << "";
    }
    void synonyms()
    {
        QFETCH(QString, request);
        QFETCH(QString, expected);
        TMacroSynonyms synonyms;
        synonyms.AddSynonym(QStringLiteral("Age"), QStringLiteral("MainForm.AgeOnForm"));
        synonyms.AddSynonym(QStringLiteral("Date"), QStringLiteral("Time.Date"));
        synonyms.AddSynonym(QStringLiteral("Weight"), QStringLiteral("Form.Weight"));
        synonyms.AddSynonym(QStringLiteral("WEIGHT"), QStringLiteral("Form.Vekt"));
        QCOMPARE(synonyms.GetSynonym(request), expected);
        QCOMPARE(synonyms.Count(), 3);
    }
};

QTEST_GUILESS_MAIN(TestTextExpand)
#include "tst_textexpand.moc"
