// The narrator base: the output format read from macro parameters, the
// pieces of each format, the escaping of data texts, the joined output and
// the trimming of text endings.

#include "EPR/EPR.Narrator.h"

#include "LIB/Service/Ovrane.Utils.Params.h"
#include "common/RecordingLog.h"

#include <QtTest>

Q_DECLARE_METATYPE(TOutputFormat)

namespace {

// A narrator whose output lines and joining text a test sets.
class TLinesNarrator : public TEprNarrator
{
public:
    using TEprNarrator::TEprNarrator;
    void SetLines(const QStringList& ALines, const QString& AReplacement)
    {
        Output() = ALines;
        SetDelimiterReplacement(AReplacement);
    }
};

} // namespace

class TestEprNarrator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readParams_data();
    void readParams();
    void formatPieces_data();
    void formatPieces();
    void asDelimitedText_data();
    void asDelimitedText();
    void trimEnding_data();
    void trimEnding();
};

void TestEprNarrator::readParams_data()
{
    QTest::addColumn<TOutputFormat>("before");
    QTest::addColumn<QString>("params");
    QTest::addColumn<TOutputFormat>("after");
    using F = TOutputFormat;
    QTest::newRow("html in small letters") << F::outPlain << "Output=html" << F::outHtml;
    QTest::newRow("HTML") << F::outRtf << "Output=HTML" << F::outHtml;
    QTest::newRow("Rtf") << F::outPlain << "Output=Rtf" << F::outRtf;
    QTest::newRow("name in another case") << F::outPlain << "output=RTF" << F::outRtf;
    QTest::newRow("any other word: plain") << F::outHtml << "Output=word" << F::outPlain;
    QTest::newRow("empty value: plain") << F::outRtf << "Output=" << F::outPlain;
    QTest::newRow("no Output: kept (RTF)") << F::outRtf << "Format=HTML Lines=3" << F::outRtf;
    QTest::newRow("no Output: kept (HTML)") << F::outHtml << "" << F::outHtml;
    QTest::newRow("among others") << F::outPlain << "Lines=3 Output=HTML Style=x" << F::outHtml;
}

void TestEprNarrator::readParams()
{
    QFETCH(TOutputFormat, before);
    QFETCH(QString, params);
    QFETCH(TOutputFormat, after);
    TRecordingLog log;
    TEprNarrator narrator(&log);
    QCOMPARE(narrator.OutputFormat(), TOutputFormat::outPlain);
    narrator.SetOutputFormat(before);
    TParamList list(params);
    narrator.ReadParams(&list);
    QCOMPARE(narrator.OutputFormat(), after);
    narrator.ReadParams(nullptr);
    QCOMPARE(narrator.OutputFormat(), after);
}

void TestEprNarrator::formatPieces_data()
{
    QTest::addColumn<TOutputFormat>("format");
    QTest::addColumn<QString>("bold");
    QTest::addColumn<QString>("paragraphBreak");
    QTest::addColumn<QString>("rtfGroup");
    QTest::addColumn<QString>("escaped");
    // The data text holds what each format must escape.
    QTest::newRow("RTF") << TOutputFormat::outRtf << "{\\b Insulin\\b0}"
                         << "{\\par}"
                         << "{Insulin}"
                         << "a\\\\b \\{c\\} <d> & 'e' \"f\" ø";
    QTest::newRow("HTML") << TOutputFormat::outHtml << "<b>Insulin</b>"
                          << "<br>"
                          << "Insulin"
                          << "a\\b {c} &lt;d&gt; &amp; &#39;e&#39; &quot;f&quot; ø";
    QTest::newRow("plain") << TOutputFormat::outPlain << "Insulin"
                           << "\r\n"
                           << "Insulin"
                           << "a\\b {c} <d> & 'e' \"f\" ø";
}

void TestEprNarrator::formatPieces()
{
    QFETCH(TOutputFormat, format);
    QFETCH(QString, bold);
    QFETCH(QString, paragraphBreak);
    QFETCH(QString, rtfGroup);
    QFETCH(QString, escaped);
    TRecordingLog log;
    TEprNarrator narrator(&log);
    narrator.SetOutputFormat(format);
    QCOMPARE(narrator.Bold("Insulin"), bold);
    QCOMPARE(narrator.ParagraphBreak(), paragraphBreak);
    QCOMPARE(narrator.RtfGroup("Insulin"), rtfGroup);
    QCOMPARE(narrator.EscapeText("a\\b {c} <d> & 'e' \"f\" ø"), escaped);
    // The pieces take text already in the output format as it stands.
    QCOMPARE(narrator.Bold("%s %d"), QString(bold).replace("Insulin", "%s %d"));
}

void TestEprNarrator::asDelimitedText_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("text");
    QTest::newRow("no lines") << QStringList() << "; "
                              << "";
    QTest::newRow("one line") << QStringList{"Insulin"} << "; "
                              << "Insulin";
    QTest::newRow("joined by the replacement") << QStringList{"Insulin", "Metformin 500 mg"} << "; "
                                               << "Insulin; Metformin 500 mg";
    QTest::newRow("no replacement") << QStringList{"a", "b", "c"} << ""
                                    << "abc";
    QTest::newRow("paragraph break") << QStringList{"a", "b"} << "{\\par}"
                                     << "a{\\par}b";
    QTest::newRow("a double quote is quoted and doubled") << QStringList{"sa \"x\"", "b"} << "; "
                                                          << "\"sa \"\"x\"\"\"; b";
    QTest::newRow("a bar is quoted, then replaced too") << QStringList{"a|b", "c"} << "; "
                                                        << "\"a; b\"; c";
    QTest::newRow("blanks and commas stay unquoted") << QStringList{" a, b ", ""} << "/"
                                                     << " a, b /";
}

void TestEprNarrator::asDelimitedText()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, replacement);
    QFETCH(QString, text);
    TRecordingLog log;
    TLinesNarrator narrator(&log);
    narrator.SetLines(lines, replacement);
    QCOMPARE(narrator.AsDelimitedText(), text);
}

void TestEprNarrator::trimEnding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("comma, blank and full stop") << "Insulin, ."
                                                << "Insulin";
    QTest::newRow("one question mark stays") << "?"
                                             << "?";
    QTest::newRow("one full stop among blanks stays") << "  .  "
                                                      << ".";
    QTest::newRow("only marks: the first stays") << "!?.,"
                                                 << "!";
    QTest::newRow("marks inside stay") << "a. b, c!"
                                       << "a. b, c";
    QTest::newRow("tabs and line breaks at the end") << "Slutt.\t\r\n"
                                                     << "Slutt";
    QTest::newRow("control characters at both ends") << "\x01\tHei!!\x02"
                                                     << "Hei";
    QTest::newRow("a colon stops") << "Dose: ."
                                   << "Dose:";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("nothing to trim") << "Metformin"
                                     << "Metformin";
    QTest::newRow("blanks before the marks are kept from the inside") << "a ! b ."
                                                                      << "a ! b";
}

void TestEprNarrator::trimEnding()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(TEprNarrator::TrimEnding(text), trimmed);
}

QTEST_GUILESS_MAIN(TestEprNarrator)
#include "tst_epr_narrator.moc"
