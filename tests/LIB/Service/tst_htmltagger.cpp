// Search highlighting in HTML text: matches in text are wrapped, markup and
// entities are left alone.

#include "LIB/Service/Ovrane.Html.Tagger.h"

#include <QtTest>

class TestHtmlTagger : public QObject
{
    Q_OBJECT

    static QString H(const QString& AText)
    {
        return THtmlTagger::HighlightStart + AText + THtmlTagger::HighlightStop;
    }

private Q_SLOTS:
    void tagText_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain, ignoring case") << "ab"
                                              << "xAbyabz"
                                              << "x" + H("Ab") + "y" + H("ab") + "z";
        QTest::newRow("attribute untouched") << "red"
                                             << "<td class=\"red\">red</td>"
                                             << "<td class=\"red\">" + H("red") + "</td>";
        QTest::newRow("entity untouched, match after it") << "amp"
                                                          << "&amp;amp"
                                                          << "&amp;" + H("amp");
        QTest::newRow("entity inside a tag") << "x"
                                             << "<a title=\"&x\">x</a>"
                                             << "<a title=\"&x\">" + H("x") + "</a>";
        QTest::newRow("replacement not searched again") << "span"
                                                        << "span span" << H("span") + " " + H("span");
        QTest::newRow("no match") << "q"
                                  << "<b>abc</b>"
                                  << "<b>abc</b>";
        QTest::newRow("empty expression") << ""
                                          << "<b>abc</b>"
                                          << "<b>abc</b>";
        QTest::newRow("broken expression") << "(a"
                                           << "<b>abc</b>"
                                           << "<b>abc</b>";
        QTest::newRow("unicode letters") << "\\p{L}+ø"
                                         << "<i>blø</i>"
                                         << "<i>" + H("blø") + "</i>";
        QTest::newRow("ampersand without a name is text")
            << "t"
            << "AT&T and &amp;t"
            << "A" + H("T") + "&" + H("T") + " and &amp;" + H("t");
        QTest::newRow("ampersand before a tag ends no later text") << "ab"
                                                                   << "x &<b>ab</b>"
                                                                   << "x &<b>" + H("ab") + "</b>";
        QTest::newRow("numeric entities untouched") << "39"
                                                    << "&#39;39&#x27;"
                                                    << "&#39;" + H("39") + "&#x27;";
        QTest::newRow("text after the last tag") << "z"
                                                 << "<br>z"
                                                 << "<br>" + H("z");
    }
    void tagText()
    {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        THtmlTagger tagger;
        ITextTagger& t = tagger;
        t.SetEnabled(true);
        t.SetSearchExpression(expression);
        QCOMPARE(t.GetSearchExpression(), expression);
        QCOMPARE(t.TagText(text), expected);
    }

    void disabledLeavesText()
    {
        THtmlTagger tagger;
        tagger.SetSearchExpression(QStringLiteral("a"));
        QVERIFY(!tagger.GetEnabled());
        QCOMPARE(tagger.TagText(QStringLiteral("aaa")), QStringLiteral("aaa"));
    }
};

QTEST_GUILESS_MAIN(TestHtmlTagger)
#include "tst_htmltagger.moc"
