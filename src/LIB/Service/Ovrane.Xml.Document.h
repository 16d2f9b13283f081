#pragma once
// The program's XML document model: a tree of nodes read with
// QXmlStreamReader and written back as text.
//
//   auto doc = std::make_shared<TXMLDocument>();
//   doc->LoadFromFile(path);                // raises EXMLDocError on bad XML
//   for (const TXMLNodePtr& n : doc->DocumentElement()->ChildNodes()) ...
//
// Unlike QDomDocument it remembers whether an element without content was
// written as a pair of tags (<x></x>) or as one empty tag (<x/>), and writes
// it back the same way (TXMLNode::Xml).
//
// Outside documents are untrusted: a document type declaration (and so any
// entity declaration), nesting deeper than MaxDepth or text longer than
// MaxSize is refused before a tree is built.

#include "LIB/Service/Ovrane.Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

OVRANE_DECLARE_EXCEPTION(EXMLDocError, Exception)

enum class TXMLNodeType
{
    ntElement,
    ntAttribute,
    ntText,
    ntCData,
    ntProcessingInstr,
    ntComment,
    ntDocument
};

class TXMLNode;
// Nodes are shared: a holder keeps its node (and the subtree below it) alive
// after the document was cleared or freed.
using TXMLNodePtr = std::shared_ptr<TXMLNode>;

class TXMLNode : public std::enable_shared_from_this<TXMLNode>
{
public:
    TXMLNode(TXMLNodeType AType, const QString& AName, const QString& AValue = QString());

    TXMLNodeType NodeType() const { return FType; }
    // Elements and attributes: the name as written, prefix included;
    // "#text", "#cdata-section", "#comment", "#document"; a processing
    // instruction's target.
    QString NodeName() const { return FName; }
    // Attributes, text, CDATA, comments and processing instructions: their
    // content; empty for elements and the document.
    QString NodeValue() const { return FValue; }
    // The element or document holding this node (an attribute: its element);
    // null for the document and for a node whose parent was freed.
    TXMLNodePtr ParentNode() const { return FParent.lock(); }

    const QList<TXMLNodePtr>& ChildNodes() const { return FChildNodes; }
    bool HasChildNodes() const { return !FChildNodes.isEmpty(); }
    // The first element child of that name (exact letter case), or null.
    TXMLNodePtr ChildNode(const QString& AName) const;

    // Attributes of an element in document order.
    const QList<TXMLNodePtr>& AttributeNodes() const { return FAttributes; }
    // The attribute of that name (exact letter case), or null.
    TXMLNodePtr AttributeNode(const QString& AName) const;
    bool HasAttribute(const QString& AName) const { return AttributeNode(AName) != nullptr; }
    // The attribute's value; "" when absent.
    QString Attribute(const QString& AName) const;

    // An element whose only child is one text or CDATA node.
    bool IsTextElement() const;
    // Elements: the text and CDATA children joined (child elements are not
    // looked into); other nodes: NodeValue.
    QString Text() const;
    // The node as XML text. An element without child nodes is written as a
    // pair of tags when it was read (or made) so, else as one empty tag.
    QString Xml() const;

    // Whether an element without content is written <x></x> (true) or <x/>.
    bool WrittenAsPair() const { return FWrittenAsPair; }
    void SetWrittenAsPair(bool AValue) { FWrittenAsPair = AValue; }

    // Building a tree. AddChild appends a new element; AppendNode appends
    // any node that has no parent yet. SetAttribute replaces the value of an
    // attribute of that name or appends a new one. SetText replaces all
    // children with one text node (none for "").
    TXMLNodePtr AddChild(const QString& AName);
    void AppendNode(const TXMLNodePtr& ANode);
    void SetAttribute(const QString& AName, const QString& AValue);
    void SetText(const QString& AText);

private:
    friend class TXMLDocument;
    void WriteXml(QString& AOut, bool AIndent, int ALevel) const;

    TXMLNodeType FType;
    QString FName;
    QString FValue;
    bool FWrittenAsPair = false;
    std::weak_ptr<TXMLNode> FParent;
    QList<TXMLNodePtr> FChildNodes;
    QList<TXMLNodePtr> FAttributes;
};

class TXMLDocument
{
public:
    // Limits for documents read: bytes of XML text, and element nesting.
    static constexpr qint64 DefaultMaxSize = 50LL * 1024 * 1024;
    static constexpr int MaxDepth = 256;

    TXMLDocument();

    // Reading: parses the whole text, then replaces the content. On any
    // failure EXMLDocError is raised and the document keeps what it held.
    // Text nodes of white space only are dropped unless PreserveWhiteSpace.
    void LoadFromXML(const QByteArray& AXml);
    void LoadFromXML(const QString& AXml);
    void LoadFromFile(const QString& AFileName);
    // Writes Xml() as UTF-8; the old file stays whole when writing fails
    // (EXMLDocError).
    void SaveToFile(const QString& AFileName) const;

    // True while the document holds a tree (after a load or AddChild).
    bool Active() const { return FActive; }
    // Drops the content (false) or starts an empty document (true).
    void SetActive(bool AValue);

    // The document node, holding the document element and any comments and
    // processing instructions around it; null when not active.
    TXMLNodePtr Node() const { return FActive ? FDocument : nullptr; }
    // The first element of the document node, or null.
    TXMLNodePtr DocumentElement() const;
    // Makes the document active and appends an element to the document node.
    TXMLNodePtr AddChild(const QString& AName);

    // The XML declaration and the content; "" when not active.
    QString Xml() const;

    bool PreserveWhiteSpace() const { return FPreserveWhiteSpace; }
    void SetPreserveWhiteSpace(bool AValue) { FPreserveWhiteSpace = AValue; }
    // Writing indents child elements (never inside an element holding text).
    bool NodeAutoIndent() const { return FNodeAutoIndent; }
    void SetNodeAutoIndent(bool AValue) { FNodeAutoIndent = AValue; }
    qint64 MaxSize() const { return FMaxSize; }
    void SetMaxSize(qint64 AValue) { FMaxSize = AValue; }

private:
    bool FActive = false;
    bool FPreserveWhiteSpace = false;
    bool FNodeAutoIndent = false;
    qint64 FMaxSize = DefaultMaxSize;
    TXMLNodePtr FDocument;
};
