// The RTF reader over the writer's documents: text, line breaks, bold,
// italic, underline, colours from the colour table, Unicode and code page
// 1252, escapes and nested groups read back; skipped tables and "{\*...}"
// groups, unknown control words and unbalanced groups; the plain text of
// the writer agrees with the reader.

#include "LIB/Service/Ovrane.RTF.Reader.h"
#include "LIB/Service/Ovrane.RTF.WriterClass.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

// The document as runs: "text" for plain characters, "<b i u #rrggbb>text"
// for formatted ones, blocks joined by "|".
QString Describe(const QTextDocument& ADoc)
{
    QStringList blocks;
    for (QTextBlock block = ADoc.begin(); block.isValid(); block = block.next()) {
        QString line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            QStringList flags;
            if (f.fontWeight() == QFont::Bold)
                flags << QStringLiteral("b");
            if (f.fontItalic())
                flags << QStringLiteral("i");
            if (f.fontUnderline())
                flags << QStringLiteral("u");
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                flags << f.foreground().color().name();
            line += (flags.isEmpty() ? QString() : QLatin1Char('<') + flags.join(QLatin1Char(' ')) +
                                                       QLatin1Char('>')) +
                    fragment.text();
        }
        blocks << line;
    }
    return blocks.join(QLatin1Char('|'));
}

const QString ColorTable = QStringLiteral(
    "{\\colortbl;\\red192\\green32\\blue32;\\red192\\green64\\blue64;\\red32\\green32\\blue64;"
    "\\red16\\green16\\blue96;\\red255\\green0\\blue0;}");

} // namespace

class TestRtfReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void written_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("runs");
        QTest::newRow("plain") << "Hei" << "Hei";
        QTest::newRow("paragraphs and line") << "En\\par To\\line Tre" << "En|To|Tre";
        QTest::newRow("tab") << "Vekt\\tab 72" << "Vekt\t72";
        QTest::newRow("bold on and off") << "{\\b Vekt:\\b0} 72 kg" << "<b>Vekt: 72 kg";
        QTest::newRow("bold ends with its group") << "{\\b Vekt:} 72" << "<b>Vekt: 72";
        QTest::newRow("italic and underline")
            << "\\i kursiv\\i0 \\ul under\\ul0  ferdig" << "<i>kursiv<u>under ferdig";
        QTest::newRow("ulnone") << "\\ul a\\ulnone b" << "<u>ab";
        QTest::newRow("colour of the note header")
            << ColorTable + "{\\cf3\\ul\\b Kontroll\\b0\\ul0\\par}{\\cf4 72\\cf1}"
            << "<b u #202040>Kontroll|<#101060>72";
        QTest::newRow("colour 0 is the default") << ColorTable + "\\cf5 rød\\cf0  svart"
                                                 << QString::fromUtf8("<#ff0000>rød svart");
        QTest::newRow("Norwegian letters") << QString::fromUtf8("Blåbær på Øya")
                                           << QString::fromUtf8("Blåbær på Øya");
        QTest::newRow("code page 1252 above Latin-1") << QString::fromUtf8("€ – “x”")
                                                      << QString::fromUtf8("€ – “x”");
        QTest::newRow("Unicode escape") << QString::fromUtf8("a→b Ω") << QString::fromUtf8("a→b Ω");
        QTest::newRow("beyond the basic plane") << QString::fromUtf8("\xF0\x9F\x98\x80")
                                                << QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("escaped text") << TRtfWriterClass::EscapeText(QStringLiteral("a}b\\par{c"))
                                      << "a}b\\par{c";
        QTest::newRow("nested groups")
            << "{\\b fet {\\i og kursiv {\\ul og under}} bare fet} vanlig"
            << "<b>fet <b i>og kursiv <b i u>og under<b> bare fet vanlig";
        QTest::newRow("plain resets") << "\\b\\i a\\plain b" << "<b i>ab";
        QTest::newRow("fallback wider than one") << "{\\uc2\\u937 XYz}" << QString::fromUtf8("Ωz");
        QTest::newRow("star group skipped") << "a{\\*\\generator Noe;}b" << "ab";
        QTest::newRow("font table skipped in a whole document")
            << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hei\\par }" << "Hei|";
        QTest::newRow("unknown word dropped with its parameter") << "a\\fs24 b\\sa-120 c\\xyz d" << "abcd";
        QTest::newRow("no pictures or fields")
            << "a{\\pict\\pngblip 89504e47}b{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt x}}c" << "abc";
        QTest::newRow("hex of code page 1252") << "\\'e6\\'f8\\'e5\\'80" << QString::fromUtf8("æøå€");
    }

    void written()
    {
        QFETCH(QString, text);
        QFETCH(QString, runs);
        TRtfWriterClass writer;
        writer.Write(text);
        QTextDocument doc;
        TRtfReader::Read(writer.OutputText(), &doc);
        QCOMPARE(Describe(doc), runs);
        // The writer's plain text reads the same words.
        QCOMPARE(TRtfWriterClass::PlainText(writer.OutputText()), doc.toPlainText().trimmed());
    }

    void unbalanced_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("runs");
        QTest::newRow("group never closed") << QByteArray("{\\rtf1{\\b fet tekst") << "<b>fet tekst";
        QTest::newRow("a brace too many") << QByteArray("{\\rtf1 a}} b}") << "a b";
        QTest::newRow("lone backslash at the end") << QByteArray("{\\rtf1 a\\") << "a";
        QTest::newRow("broken hex") << QByteArray("{\\rtf1 a\\'zq b}") << "a b";
    }

    void unbalanced()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, runs);
        QTextDocument doc;
        TRtfReader::Read(document, &doc);
        QCOMPARE(Describe(doc), runs);
    }

    void replacesContentAndKeepsFont()
    {
        QTextDocument doc;
        doc.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 13));
        doc.setPlainText(QStringLiteral("gammel tekst"));
        TRtfWriterClass writer;
        writer.Write(QStringLiteral("{\\b ny} tekst"));
        TRtfReader::Read(writer.OutputText(), &doc);
        QCOMPARE(doc.toPlainText(), QStringLiteral("ny tekst"));
        const QTextCharFormat f = doc.begin().begin().fragment().charFormat();
        QVERIFY(!f.hasProperty(QTextFormat::FontFamilies));
        QVERIFY(!f.hasProperty(QTextFormat::FontPointSize));
        TRtfReader::Read(QByteArray(), &doc);
        QVERIFY(doc.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
