#pragma once
// TSaxParser: walks a loaded XML document depth first and reports each
// element as events, the way a SAX reader would.
//
//   auto parser = MakeOwned<TSaxParser>(doc, log);
//   parser->SetOnEmptyTag([](QObject*, const QString& tag, TAttrList* attrs) { ... });
//   parser->LoadFromFile(path);
//   if (!parser->Parse()) ...   // the reason is in the log
//
// An element holding only text gives start-tag, content, end-tag; one with
// child nodes gives start-tag, the children's events, end-tag; one without
// child nodes gives empty-tag, or start-tag and end-tag when it was written
// as a bare pair of tags (<x></x>). Unset events are skipped.

#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Interfaces.SAX.h"

#include <memory>

class TXMLDocument;
class TXMLNode;

class TSaxParser : public TBusiness, public ISaxParser
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Xml.Sax")

public:
    // The document is shared with the creator. White space between elements
    // is dropped when the document is (re)loaded, and it is indented when
    // saved.
    TSaxParser(std::shared_ptr<TXMLDocument> AXmlDoc, ILog* ALog);
    ~TSaxParser() override;

    TContentEvent GetOnContent() const override { return FOnContent; }
    TEndTagEvent GetOnEndTag() const override { return FOnEndTag; }
    TStartTagEvent GetOnStartTag() const override { return FOnStartTag; }
    TStartTagEvent GetOnEmptyTag() const override { return FOnEmptyTag; }
    void SetOnContent(const TContentEvent& AValue) override { FOnContent = AValue; }
    void SetOnEndTag(const TEndTagEvent& AValue) override { FOnEndTag = AValue; }
    void SetOnStartTag(const TStartTagEvent& AValue) override { FOnStartTag = AValue; }
    void SetOnEmptyTag(const TStartTagEvent& AValue) override { FOnEmptyTag = AValue; }

    // True when the walk ended normally. A missing document element, an
    // exception of an event or of the document ends the walk; its message
    // is logged as a silent error and the answer is false. Events already
    // raised stay raised.
    bool Parse() override;
    void Clear() override;
    // The document's own load and save (EXMLDocError on failure).
    void LoadFromFile(const QString& AFileName) override;
    void SaveToFile(const QString& AFileName) override;
    // The document's XML text when it is active, else "".
    QString Text() const;

    std::shared_ptr<TXMLDocument> XmlDocument() const { return fXmlDocument; }

private:
    void Walk(const std::shared_ptr<TXMLNode>& ANode);

    std::shared_ptr<TXMLDocument> fXmlDocument;
    // Refilled for every element, so an end-tag after child elements sees
    // the attributes of the last element visited.
    TAttrList FAttribs;
    TContentEvent FOnContent;
    TStartTagEvent FOnEmptyTag;
    TEndTagEvent FOnEndTag;
    TStartTagEvent FOnStartTag;
};
