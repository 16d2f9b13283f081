// Stored HTML through the whitelist: the simple text markup passes with its
// class attribute, everything that could run, link or load goes, text and
// attribute values come out escaped, and well-formed entities stay.

#include "LIB/Service/Ovrane.Html.Sanitize.h"

#include <QtTest>

class TestHtmlSanitize : public QObject
{
    Q_OBJECT

private slots:
    void sanitize_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text") << "Blodtrykk 120/80"
                                    << "Blodtrykk 120/80";
        QTest::newRow("every allowed element")
            << "<b>b</b><i>i</i><u>u</u><br><p>p</p><div>d</div><span>s</span>"
               "<table><tr><th>h</th><td>c</td></tr></table><ul><li>1</li></ul><ol><li>2</li></ol>"
            << "<b>b</b><i>i</i><u>u</u><br><p>p</p><div>d</div><span>s</span>"
               "<table><tr><th>h</th><td>c</td></tr></table><ul><li>1</li></ul><ol><li>2</li></ol>";
        QTest::newRow("upper-case names and a self-closing break") << "<B>fet</B><BR/><br />"
                                                                   << "<b>fet</b><br><br>";
        QTest::newRow("the class attribute stays, others go")
            << "<span class=\"verdi\" style=\"color:red\" onclick=\"run()\">x</span>"
            << "<span class=\"verdi\">x</span>";
        QTest::newRow("a class value cannot leave its quotes")
            << "<p class='a\" onmouseover=\"run()'>x</p>"
            << "<p class=\"a&quot; onmouseover=&quot;run()\">x</p>";
        QTest::newRow("a link loses its tag, keeps its text")
            << "<a href=\"quenlar:DeletePatient\">trykk her</a>"
            << "trykk her";
        QTest::newRow("script and style go with their content")
            << "før<script>alert(1)</script><STYLE>p{}</STYLE>etter"
            << "føretter";
        QTest::newRow("a script without its end tag takes the rest") << "a<script>alert(1)"
                                                                     << "a";
        QTest::newRow("images, frames and forms go")
            << "<img src=x onerror=run()><iframe src=\"x\"></iframe><form><input></form>ok"
            << "ok";
        QTest::newRow("comments and declarations go") << "<!-- skjult --><!DOCTYPE html><?xml?>tekst"
                                                      << "tekst";
        QTest::newRow("a greater-than inside a quoted attribute ends no tag")
            << "<span title=\"a>b\" class=\"k\">x</span>"
            << "<span class=\"k\">x</span>";
        QTest::newRow("a lone less-than is text") << "3 < 5 og 7 > 6"
                                                  << "3 &lt; 5 og 7 &gt; 6";
        QTest::newRow("ampersands are escaped, entities kept") << "R&D &amp; &#38; &#x26; &nbsp; &;"
                                                               << "R&amp;D &amp; &#38; &#x26; &nbsp; &amp;;";
        QTest::newRow("a quote in text is escaped") << "\"sitat\""
                                                    << "&quot;sitat&quot;";
        QTest::newRow("an unclosed tag at the end") << "tekst<b class=\"x"
                                                    << "tekst<b class=\"x\">";
        QTest::newRow("empty") << ""
                               << "";
    }
    void sanitize()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(SanitizeHtml(html), expected);
    }
};

QTEST_GUILESS_MAIN(TestHtmlSanitize)
#include "tst_html_sanitize.moc"
