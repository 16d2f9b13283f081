// The XML document model, the event walk over it, the attribute list, the
// list of nodes by name and the short-path child lookup.

#include "LIB/Service/Ovrane.Interfaces.SAX.h"
#include "LIB/Service/Ovrane.XML.Utils.h"
#include "LIB/Service/Ovrane.Xml.Document.h"
#include "LIB/Service/Ovrane.Xml.NodeList.h"
#include "LIB/Service/Ovrane.Xml.Sax.h"
#include "common/RecordingLog.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

std::shared_ptr<TXMLDocument> Parsed(const QByteArray& AXml)
{
    auto doc = std::make_shared<TXMLDocument>();
    doc->LoadFromXML(AXml);
    return doc;
}

// "a=1,b=2"
QString AttrText(const TAttrList* AList)
{
    QStringList lines;
    for (int i = 0; i < AList->Count(); ++i)
        lines << AList->Strings(i);
    return lines.join(QLatin1Char(','));
}

// The events of a walk as lines: "start r [a=1]", "content text", "end r",
// "empty b [x=2]".
struct TEventRecorder
{
    QStringList Events;

    void Attach(TSaxParser* AParser)
    {
        AParser->SetOnStartTag([this](QObject*, const QString& ATag, TAttrList* AAttrs) {
            Events << QStringLiteral("start %1 [%2]").arg(ATag, AttrText(AAttrs));
        });
        AParser->SetOnEmptyTag([this](QObject*, const QString& ATag, TAttrList* AAttrs) {
            Events << QStringLiteral("empty %1 [%2]").arg(ATag, AttrText(AAttrs));
        });
        AParser->SetOnEndTag(
            [this](QObject*, const QString& ATag) { Events << QStringLiteral("end ") + ATag; });
        AParser->SetOnContent(
            [this](QObject*, const QString& AText) { Events << QStringLiteral("content ") + AText; });
    }
};

QStringList Ids(const TNodeList& AList)
{
    QStringList ids;
    for (const TXMLNodePtr& node : AList)
        ids << (node->NodeType() == TXMLNodeType::ntElement ? node->Attribute(QStringLiteral("id"))
                                                            : node->NodeName());
    return ids;
}

} // namespace

class TestXml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ------------------------------------------------------ document model

    // How an element was written is kept, and written back the same way.
    void written_form_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("preserveWhiteSpace");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty tag") << QByteArray("<r><b/></r>") << false << "<r><b/></r>";
        QTest::newRow("empty tag with blank") << QByteArray("<r><b /></r>") << false << "<r><b/></r>";
        QTest::newRow("pair") << QByteArray("<r><b></b></r>") << false << "<r><b></b></r>";
        QTest::newRow("pair with attribute")
            << QByteArray("<r><b x='1'></b></r>") << false << "<r><b x=\"1\"></b></r>";
        QTest::newRow("empty tag with attribute")
            << QByteArray("<r><b x='1'/></r>") << false << "<r><b x=\"1\"/></r>";
        QTest::newRow("root as pair") << QByteArray("<r></r>") << false << "<r></r>";
        QTest::newRow("pair holding white space")
            << QByteArray("<r><b>  \n </b></r>") << false << "<r><b></b></r>";
        QTest::newRow("white space kept") << QByteArray("<r> <b>  </b></r>") << true << "<r> <b>  </b></r>";
        QTest::newRow("no-break space is text")
            << QByteArray("<r><b>\xC2\xA0</b></r>") << false << QStringLiteral("<r><b>\u00A0</b></r>");
        QTest::newRow("escapes") << QByteArray("<r a='&quot;x&amp;&lt;' b='1&#10;2'>a &lt; b &amp; c</r>")
                                 << false << "<r a=\"&quot;x&amp;&lt;\" b=\"1&#10;2\">a &lt; b &amp; c</r>";
        QTest::newRow("CDATA, comment, instruction")
            << QByteArray("<r><![CDATA[<x>]]><!--c--><?pi data?></r>") << false
            << "<r><![CDATA[<x>]]><!--c--><?pi data?></r>";
        QTest::newRow("prefixed names") << QByteArray("<k:r xmlns:k='urn:k'><k:b k:v='1'/></k:r>") << false
                                        << "<k:r xmlns:k=\"urn:k\"><k:b k:v=\"1\"/></k:r>";
    }
    void written_form()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, preserveWhiteSpace);
        QFETCH(QString, expected);
        TXMLDocument doc;
        doc.SetPreserveWhiteSpace(preserveWhiteSpace);
        doc.LoadFromXML(xml);
        QCOMPARE(doc.DocumentElement()->Xml(), expected);
        // What was written reads back the same.
        TXMLDocument again;
        again.SetPreserveWhiteSpace(preserveWhiteSpace);
        again.LoadFromXML(doc.Xml());
        QCOMPARE(again.DocumentElement()->Xml(), expected);
    }

    void text_and_values()
    {
        const auto doc = Parsed("<r id='7'>a &amp; <b>x</b> c<d><![CDATA[<y>]]></d></r>");
        const TXMLNodePtr root = doc->DocumentElement();
        QCOMPARE(root->Text(), QStringLiteral("a &  c"));
        QVERIFY(!root->IsTextElement());
        QVERIFY(root->ChildNode(QStringLiteral("d"))->IsTextElement());
        QCOMPARE(root->ChildNode(QStringLiteral("d"))->Text(), QStringLiteral("<y>"));
        QCOMPARE(root->AttributeNode(QStringLiteral("id"))->Text(), QStringLiteral("7"));
        QCOMPARE(root->AttributeNode(QStringLiteral("id"))->ParentNode(), root);
        QCOMPARE(root->ParentNode(), doc->Node());
        QVERIFY(!root->ChildNode(QStringLiteral("B")));
    }

    void declared_encoding_is_read()
    {
        const auto doc = Parsed("<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE6\xF8\xE5</r>");
        QCOMPARE(doc->DocumentElement()->Text(), QStringLiteral("æøå"));
    }

    // Outside XML that could blow up memory or the stack, or is not XML, is
    // refused and the document keeps what it held.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("reason");
        QTest::newRow("document type") << QByteArray("<!DOCTYPE r><r/>") << "document type declaration";
        QTest::newRow("entity expansion")
            << QByteArray("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                          "<r>&b;&b;&b;</r>")
            << "document type declaration";
        QTest::newRow("outside entity")
            << QByteArray("<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>")
            << "document type declaration";
        QTest::newRow("undeclared entity") << QByteArray("<r>&nbsp;</r>") << "";
        QTest::newRow("not closed") << QByteArray("<r><a></r>") << "";
        QTest::newRow("two roots") << QByteArray("<r/><s/>") << "";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("too deep") << QByteArray("<a>").repeated(TXMLDocument::MaxDepth + 2)
                                  << "nested deeper";
        QTest::newRow("too long") << QByteArray("<r>") + QByteArray(2000, 'x') + "</r>"
                                  << "over the limit";
    }
    void refused()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, reason);
        TXMLDocument doc;
        doc.SetMaxSize(1000);
        doc.LoadFromXML(QByteArray("<old/>"));
        try {
            doc.LoadFromXML(xml);
            QFAIL("loaded");
        } catch (const EXMLDocError& e) {
            QVERIFY2(e.Message().contains(reason), qPrintable(e.Message()));
        }
        QCOMPARE(doc.DocumentElement()->NodeName(), QStringLiteral("old"));
    }

    void nesting_up_to_the_limit_is_read()
    {
        const int depth = TXMLDocument::MaxDepth;
        const auto doc = Parsed(QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth));
        TXMLNodePtr node = doc->DocumentElement();
        int levels = 0;
        for (; node; node = node->ChildNode(QStringLiteral("a")))
            ++levels;
        QCOMPARE(levels, depth);
    }

    void file_round_trip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.xml"));
        TXMLDocument doc;
        const TXMLNodePtr root = doc.AddChild(QStringLiteral("Table"));
        root->AddChild(QStringLiteral("Row"))
            ->SetAttribute(QStringLiteral("Name"), QStringLiteral("Åse \"A\""));
        root->AddChild(QStringLiteral("Note"))->SetText(QStringLiteral(" to  blanks "));
        root->AddChild(QStringLiteral("Pair"))->SetWrittenAsPair(true);
        doc.SetNodeAutoIndent(true);
        doc.SaveToFile(path);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Table>\n"
                                "  <Row Name=\"Åse &quot;A&quot;\"/>\n  <Note> to  blanks </Note>\n"
                                "  <Pair></Pair>\n</Table>\n"));
        TXMLDocument back;
        back.LoadFromFile(path);
        QCOMPARE(back.DocumentElement()->ChildNode(QStringLiteral("Row"))->Attribute(QStringLiteral("Name")),
                 QStringLiteral("Åse \"A\""));
        QCOMPARE(back.DocumentElement()->ChildNode(QStringLiteral("Note"))->Text(),
                 QStringLiteral(" to  blanks "));
        QVERIFY(back.DocumentElement()->ChildNode(QStringLiteral("Pair"))->WrittenAsPair());

        // A file over the limit is refused before it is read.
        back.SetMaxSize(10);
        QVERIFY_THROWS_EXCEPTION(EXMLDocError, back.LoadFromFile(path));
        QVERIFY_THROWS_EXCEPTION(EXMLDocError,
                                 back.LoadFromFile(dir.filePath(QStringLiteral("missing.xml"))));
    }

    void a_node_is_added_once()
    {
        TXMLDocument doc;
        const TXMLNodePtr root = doc.AddChild(QStringLiteral("r"));
        const TXMLNodePtr child = root->AddChild(QStringLiteral("a"));
        QVERIFY_THROWS_EXCEPTION(EXMLDocError, root->AppendNode(child));
        QVERIFY_THROWS_EXCEPTION(EXMLDocError, child->AppendNode(root));
        QVERIFY_THROWS_EXCEPTION(EXMLDocError, doc.AddChild(QStringLiteral("second")));
        QCOMPARE(root->ChildNodes().size(), 1);
    }

    // ----------------------------------------------------------- the walk

    void events_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("text-only then empty")
            << QByteArray("<root><a>tekst</a><b/></root>")
            << QStringList{"start root []", "start a []", "content tekst", "end a", "empty b []", "end root"};
        QTest::newRow("explicit pairs in any case")
            << QByteArray("<root><a></a><B></B></root>")
            << QStringList{"start root []", "start a []", "end a", "start B []", "end B", "end root"};
        // The written text of a pair with attributes is no bare pair of tags.
        QTest::newRow("pair with attributes") << QByteArray("<root><a x='1'></a></root>")
                                              << QStringList{"start root []", "empty a [x=1]", "end root"};
        QTest::newRow("mixed content") << QByteArray("<root>før<a/>etter</root>")
                                       << QStringList{"start root []", "empty a []", "end root"};
        QTest::newRow("CDATA only") << QByteArray("<r><![CDATA[<x> & y]]></r>")
                                    << QStringList{"start r []", "content <x> & y", "end r"};
        QTest::newRow("entities in text")
            << QByteArray("<r>a &amp; &#248;</r>") << QStringList{"start r []", "content a & ø", "end r"};
        QTest::newRow("comment and instruction skipped")
            << QByteArray("<r><!--c--><?pi x?><a/></r>") << QStringList{"start r []", "empty a []", "end r"};
        QTest::newRow("comment only") << QByteArray("<r><!--c--></r>") << QStringList{"start r []", "end r"};
        QTest::newRow("white space between elements")
            << QByteArray("<r>\n  <a/>\n  <b>x</b>\n</r>")
            << QStringList{"start r []", "empty a []", "start b []", "content x", "end b", "end r"};
        QTest::newRow("attributes in order, empty ones left out")
            << QByteArray("<r b='2' a='1' e='' C='x'/>") << QStringList{"empty r [b=2,a=1,C=x]"};
        QTest::newRow("nested rows") << QByteArray("<Table><Row Id='1'/><Group><Row Id='2'/></Group></Table>")
                                     << QStringList{"start Table []",   "empty Row [Id=1]", "start Group []",
                                                    "empty Row [Id=2]", "end Group",        "end Table"};
    }
    void events()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, expected);
        TRecordingLog log;
        auto doc = std::make_shared<TXMLDocument>();
        doc->SetPreserveWhiteSpace(true);
        // The walker drops white space between elements when the document loads.
        auto parser = MakeOwned<TSaxParser>(doc, &log);
        doc->LoadFromXML(xml);
        TEventRecorder recorder;
        recorder.Attach(parser.get());
        QVERIFY2(parser->Parse(), qPrintable(log.Lines().join('\n')));
        QCOMPARE(recorder.Events, expected);
    }

    void unset_events_are_skipped()
    {
        TRecordingLog log;
        auto doc = Parsed("<r><a>x</a><b/><c></c></r>");
        auto parser = MakeOwned<TSaxParser>(doc, &log);
        QStringList empties;
        parser->SetOnEmptyTag([&](QObject*, const QString& ATag, TAttrList*) { empties << ATag; });
        QVERIFY(parser->Parse());
        QCOMPARE(empties, QStringList{"b"});
    }

    void walk_failures_give_false_and_are_logged()
    {
        TRecordingLog log;
        auto doc = std::make_shared<TXMLDocument>();
        auto parser = MakeOwned<TSaxParser>(doc, &log);
        QVERIFY(!parser->Parse());
        QVERIFY(log.Contains(QStringLiteral("DocumentElement not assigned"), QStringLiteral("SilentError")));

        // An event that raises ends the walk; what was reported stays reported.
        doc->LoadFromXML(QByteArray("<r><a/><bad/><c/></r>"));
        QStringList seen;
        parser->SetOnEmptyTag([&](QObject*, const QString& ATag, TAttrList*) {
            seen << ATag;
            if (ATag == QLatin1String("bad"))
                throw EConvertError(QStringLiteral("row refused"));
        });
        log.Clear();
        QVERIFY(!parser->Parse());
        QCOMPARE(seen, (QStringList{"a", "bad"}));
        QVERIFY(log.Contains(QStringLiteral("row refused"), QStringLiteral("SilentError")));

        // An event that clears the document does not pull the walk's nodes away.
        seen.clear();
        parser->SetOnEmptyTag([&](QObject*, const QString& ATag, TAttrList*) {
            seen << ATag;
            parser->Clear();
        });
        QVERIFY(parser->Parse());
        QCOMPARE(seen, (QStringList{"a", "bad", "c"}));
        QVERIFY(!doc->Active());
        QCOMPARE(parser->Text(), QString());
    }

    void parser_load_save_and_text()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<r>\n   <a>1</a>\n</r>");
        file.close();
        TRecordingLog log;
        auto doc = std::make_shared<TXMLDocument>();
        doc->SetPreserveWhiteSpace(true);
        auto parser = MakeOwned<TSaxParser>(doc, &log);
        parser->LoadFromFile(path);
        QCOMPARE(parser->Text(),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <a>1</a>\n</r>\n"));
        parser->SaveToFile(dir.filePath(QStringLiteral("out.xml")));
        QVERIFY_THROWS_EXCEPTION(EXMLDocError,
                                 parser->LoadFromFile(dir.filePath(QStringLiteral("none.xml"))));
        QVERIFY(doc->Active());
    }

    // --------------------------------------------------------- attributes

    void attribute_list_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("withDefault");
        QTest::addColumn<bool>("raises");
        QTest::addColumn<int>("withoutDefault");
        QTest::newRow("integer") << "Count"
                                 << "12" << 12 << false << 12;
        QTest::newRow("any letter case") << "COUNT"
                                         << "12" << 12 << false << 12;
        QTest::newRow("negative") << "Neg"
                                  << "-3" << -3 << false << -3;
        QTest::newRow("hexadecimal") << "Hex"
                                     << "$1F" << 31 << false << 31;
        QTest::newRow("not a number") << "Name"
                                      << "Kari" << -1 << true << 0;
        QTest::newRow("decimal") << "Dec"
                                 << "1.5" << -1 << true << 0;
        QTest::newRow("empty value") << "Empty"
                                     << "" << -1 << true << 0;
        QTest::newRow("absent") << "None"
                                << "" << -1 << true << 0;
    }
    void attribute_list()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, withDefault);
        QFETCH(bool, raises);
        QFETCH(int, withoutDefault);
        TAttrList list;
        for (const auto& [name, text] : {std::pair{"Count", "12"},
                                         {"Neg", "-3"},
                                         {"Hex", "$1F"},
                                         {"Name", "Kari"},
                                         {"Dec", "1.5"},
                                         {"Empty", ""}})
            list.SetValue(QString::fromUtf8(name), QString::fromUtf8(text));
        QCOMPARE(list.Count(), 5);
        QCOMPARE(list.Value(key), value);
        QCOMPARE(list.GetInt(key, -1), withDefault);
        if (raises)
            QVERIFY_THROWS_EXCEPTION(EConvertError, list.GetInt(key));
        else
            QCOMPARE(list.GetInt(key), withoutDefault);
    }

    void attribute_list_lines()
    {
        TAttrList list;
        list.SetValue(QStringLiteral("a"), QStringLiteral("x=y"));
        list.SetValue(QStringLiteral("b"), QStringLiteral("2"));
        list.SetValue(QStringLiteral("A"), QStringLiteral("3"));
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.Strings(0), QStringLiteral("a=3"));
        QCOMPARE(list.Name(1), QStringLiteral("b"));
        QCOMPARE(list.Value(1), QStringLiteral("2"));
        list.SetValue(QStringLiteral("a"), QString());
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.IndexOfName(QStringLiteral("B")), 0);
    }

    // ----------------------------------------------------------- node list

    void node_list_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nested matches, root left out")
            << QByteArray("<File id='root'><File id='1'><File id='2'/></File><x><File id='3'/></x></File>")
            << "File" << QStringList{"1", "2", "3"};
        QTest::newRow("exact letter case")
            << QByteArray("<r><file id='1'/><File id='2'/><FILE id='3'/></r>") << "File" << QStringList{"2"};
        QTest::newRow("none") << QByteArray("<r><a/></r>") << "File" << QStringList{};
        QTest::newRow("text nodes by their name") << QByteArray("<r><a>x</a><b>y<c>z</c></b></r>") << "#text"
                                                  << QStringList{"#text", "#text", "#text"};
        QTest::newRow("prefixed name") << QByteArray("<r xmlns:k='urn:k'><k:File id='1'/><File id='2'/></r>")
                                       << "k:File" << QStringList{"1"};
    }
    void node_list()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        const auto doc = Parsed(xml);
        QCOMPARE(Ids(TNodeList(*doc, name)), expected);
        QCOMPARE(Ids(TNodeList(doc->DocumentElement(), name)), expected);
    }

    void node_list_appends_and_outlives_the_document()
    {
        std::unique_ptr<TNodeList> list;
        {
            auto doc = Parsed("<r><a id='1'><b id='2'/></a><b id='3'/></r>");
            list = std::make_unique<TNodeList>(*doc, QStringLiteral("a"));
            QCOMPARE(list->FindNodes(doc->DocumentElement(), QStringLiteral("b")), 3);
        }
        QCOMPARE(Ids(*list), (QStringList{"1", "2", "3"}));
        QCOMPARE(list->at(0)->ChildNode(QStringLiteral("b"))->Attribute(QStringLiteral("id")),
                 QStringLiteral("2"));
        QCOMPARE(TNodeList(TXMLDocument(), QStringLiteral("a")).size(), 0);
    }

    // ------------------------------------------------------------ GetChild

    void get_child_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("value");
        QTest::newRow("element") << ""
                                 << "Patient/Name" << true << "Kari";
        QTest::newRow("first of two") << ""
                                      << "Result/Value" << true << "x";
        QTest::newRow("attribute") << ""
                                   << "Patient/@id" << true << "p1";
        QTest::newRow("attribute of the first of that name") << ""
                                                             << "Result/Value/@V" << true << "5";
        QTest::newRow("up and down") << ""
                                     << "Patient/../Result/Value" << true << "x";
        QTest::newRow("beginning with the parent") << "Patient"
                                                   << "../Result/Value/@V" << true << "5";
        QTest::newRow("exact letter case") << ""
                                           << "Patient/name" << false << "";
        QTest::newRow("missing in the middle") << ""
                                               << "Patient/Missing/Name" << false << "";
        QTest::newRow("missing attribute") << ""
                                           << "Patient/@missing" << false << "";
        QTest::newRow("attribute step before the last") << ""
                                                        << "Patient/@id/Name" << false << "";
        QTest::newRow("empty step") << ""
                                    << "Patient//Name" << false << "";
        QTest::newRow("past the top") << ""
                                      << "../../../x" << false << "";
    }
    void get_child()
    {
        QFETCH(QString, start);
        QFETCH(QString, path);
        QFETCH(bool, found);
        QFETCH(QString, value);
        const auto doc = Parsed("<msg><Patient id='p1'><Name>Kari</Name><Name>Ola</Name></Patient>"
                                "<Result><Value V='5'>x</Value><Value V='6'>y</Value></Result></msg>");
        TXMLNodePtr node = doc->DocumentElement();
        if (!start.isEmpty())
            node = node->ChildNode(start);

        TXMLNodePtr child;
        GetChild(node, path, false, child);
        QCOMPARE(child != nullptr, found);
        QCOMPARE(GetChildValue(node, path, false), value);
        if (found) {
            QCOMPARE(GetChildValue(node, path, true), value);
        } else {
            try {
                GetChild(node, path, true);
                QFAIL("no exception");
            } catch (const Exception& e) {
                QCOMPARE(e.Message(), QStringLiteral("GetChild: No such node \"%1\"").arg(path));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestXml)
#include "tst_xml.moc"
