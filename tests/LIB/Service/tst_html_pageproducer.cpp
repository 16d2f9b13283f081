// The template tag scanner: which tags reach the handler, what the handler
// is given (name and parameter lines), what takes the tag's place, and what
// is left as text.

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Html.PageProducer.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// A handler that answers "{name|param|param...}" and records every call.
struct TEchoHandler
{
    QStringList Calls;
    void Install(TPageProducer& AProducer)
    {
        AProducer.OnHTMLTag = [this](QObject*, TTag ATag, const QString& ATagString,
                                     const QStringList& AParams, QString& AReplaceText) {
            QCOMPARE(int(ATag), int(TTag::tgCustom));
            QVERIFY(AReplaceText.isEmpty());
            const QString call = (QStringList{ATagString} + AParams).join(QLatin1Char('|'));
            Calls << call;
            AReplaceText = QLatin1Char('{') + call + QLatin1Char('}');
        };
    }
};
} // namespace

class TestHtmlPageProducer : public QObject
{
    Q_OBJECT

private slots:
    void Content_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no tags") << "<p>a &amp; b</p>"
                                 << "<p>a &amp; b</p>";
        QTest::newRow("bare tag") << "<td><#NOW></td>"
                                  << "<td>{NOW}</td>";
        QTest::newRow("name keeps its dots and case") << "<#Patient.FullName>"
                                                      << "{Patient.FullName}";
        QTest::newRow("name=value and a bare word") << "<#Patient .Age Format=%d>"
                                                    << "{Patient|.Age|Format=%d}";
        QTest::newRow("double and single quotes keep blanks and are removed")
            << "<#X Unassigned=\"ikke satt\" Format='%.1f kg'>"
            << "{X|Unassigned=ikke satt|Format=%.1f kg}";
        QTest::newRow("quoted > and the other quote are text") << "<#X A=\"a>b\" B='it\"s'>"
                                                               << "{X|A=a>b|B=it\"s}";
        QTest::newRow("a doubled quote stands for one") << "<#X A=\"say \"\"hi\"\"\">"
                                                        << "{X|A=say \"hi\"}";
        QTest::newRow("a quoted bare word") << "<#X \"two words\">"
                                            << "{X|two words}";
        QTest::newRow("an apostrophe inside a value is text") << "<#X A=don't B=c>"
                                                              << "{X|A=don't|B=c}";
        QTest::newRow("an empty quoted value") << "<#X A=\"\">"
                                               << "{X|A=}";
        QTest::newRow("TAB and line breaks separate parameters") << "<#X\tA=1\r\n  B=2\n>"
                                                                 << "{X|A=1|B=2}";
        QTest::newRow("several tags, text between kept") << "a<#One>b<#Two P=1>c"
                                                         << "a{One}b{Two|P=1}c";
        QTest::newRow("a replacement is not scanned again") << "<#X A=\"<#Y>\">"
                                                            << "{X|A=<#Y>}";
        QTest::newRow("<# without a name stays") << "a <#> b <# X> c"
                                                 << "a <#> b <# X> c";
        QTest::newRow("a tag never closed stays") << "a <#X A=1"
                                                  << "a <#X A=1";
        QTest::newRow("an open quote to the end stays") << "a <#X A=\"b>"
                                                        << "a <#X A=\"b>";
        QTest::newRow("an ordinary tag is no tag of ours") << "<table class=\"x\"><tr>"
                                                           << "<table class=\"x\"><tr>";
    }

    void Content()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TPageProducer producer;
        TEchoHandler handler;
        handler.Install(producer);
        producer.SetHTMLDoc(text);
        QCOMPARE(producer.Content(), expected);
    }

    // The six platform kinds are removed without reaching the handler,
    // whatever the letter case and parameters; look-alike names are custom.
    void PlatformTags_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("LINK") << "LINK" << int(TTag::tgLink);
        QTest::newRow("image") << "image" << int(TTag::tgImage);
        QTest::newRow("Table") << "Table" << int(TTag::tgTable);
        QTest::newRow("IMAGEMAP") << "IMAGEMAP" << int(TTag::tgImageMap);
        QTest::newRow("object") << "object" << int(TTag::tgObject);
        QTest::newRow("EMBED") << "EMBED" << int(TTag::tgEmbed);
        QTest::newRow("TABLES") << "TABLES" << int(TTag::tgCustom);
        QTest::newRow("ROWSET") << "ROWSET" << int(TTag::tgCustom);
        QTest::newRow("LINK.Href") << "LINK.Href" << int(TTag::tgCustom);
    }

    void PlatformTags()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(TPageProducer::TagKind(name)), kind);
        TPageProducer producer;
        TEchoHandler handler;
        handler.Install(producer);
        producer.SetHTMLDoc(QStringLiteral("a<#%1 SRC=\"x.png\">b").arg(name));
        const QString content = producer.Content();
        if (kind == int(TTag::tgCustom)) {
            QCOMPARE(content, QStringLiteral("a{%1|SRC=x.png}b").arg(name));
            QCOMPARE(handler.Calls.size(), 1);
        } else {
            QCOMPARE(content, QStringLiteral("ab"));
            QVERIFY(handler.Calls.isEmpty());
        }
    }

    void WithoutHandlerTagsAreRemoved()
    {
        TPageProducer producer;
        QCOMPARE(producer.ContentFromString(QStringLiteral("a<#X P=1>b<#LINK>c")), QStringLiteral("abc"));
    }

    void LoadFromFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("side.html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<p>Blodtrykk: <#BT></p>").toUtf8());
        file.close();
        TPageProducer producer;
        TEchoHandler handler;
        handler.Install(producer);
        producer.LoadFromFile(path);
        QCOMPARE(producer.Content(), QStringLiteral("<p>Blodtrykk: {BT}</p>"));

        // A missing file raises and leaves the document as it was.
        QVERIFY_THROWS_EXCEPTION(EInOutError,
                                 producer.LoadFromFile(dir.filePath(QStringLiteral("none.html"))));
        QCOMPARE(producer.HTMLDoc(), QStringLiteral("<p>Blodtrykk: <#BT></p>"));
    }
};

QTEST_GUILESS_MAIN(TestHtmlPageProducer)
#include "tst_html_pageproducer.moc"
