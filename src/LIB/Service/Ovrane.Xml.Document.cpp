#include "LIB/Service/Ovrane.Xml.Document.h"

#include "LIB/Service/Ovrane.Utils.SaveFile.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

QString NameOfType(TXMLNodeType AType)
{
    switch (AType) {
    case TXMLNodeType::ntText:
        return QStringLiteral("#text");
    case TXMLNodeType::ntCData:
        return QStringLiteral("#cdata-section");
    case TXMLNodeType::ntComment:
        return QStringLiteral("#comment");
    case TXMLNodeType::ntDocument:
        return QStringLiteral("#document");
    default:
        return QString();
    }
}

// Space, tab, carriage return and line feed: the white space of XML (not
// the wider Unicode set, which holds the no-break space).
bool IsXmlWhiteSpace(const QString& AText)
{
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (u != ' ' && u != '\t' && u != '\r' && u != '\n')
            return false;
    }
    return true;
}

// AText made safe for element content (AInAttribute false) or for an
// attribute value in double quotes. Line breaks and tabs in attribute values
// are written as character references so that they read back the same.
QString Escape(const QString& AText, bool AInAttribute)
{
    QString result;
    result.reserve(AText.size());
    for (const QChar c : AText) {
        switch (c.unicode()) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '"':
            result += AInAttribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '\r':
            result += QLatin1String("&#13;");
            break;
        case '\n':
            result += AInAttribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case '\t':
            result += AInAttribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        default:
            result += c;
        }
    }
    return result;
}

// True when the children of an element may be put on lines of their own
// without changing its text.
bool OnlyMarkup(const QList<TXMLNodePtr>& AChildren)
{
    for (const TXMLNodePtr& child : AChildren)
        if (child->NodeType() == TXMLNodeType::ntText || child->NodeType() == TXMLNodeType::ntCData)
            return false;
    return true;
}

[[noreturn]] void Refuse(const QXmlStreamReader& AReader, const QString& AReason)
{
    throw EXMLDocError(QStringLiteral("Invalid XML: %1 (line %2, column %3)")
                           .arg(AReason)
                           .arg(AReader.lineNumber())
                           .arg(AReader.columnNumber()));
}

// Builds the tree below ADocument from AReader; raises EXMLDocError.
void ReadTree(QXmlStreamReader& AReader, const TXMLNodePtr& ADocument, bool APreserveWhiteSpace)
{
    AReader.setNamespaceProcessing(false);
    // Open elements, and the character offset after each one's start tag:
    // an end tag at that same offset closed an empty tag (<x/>).
    QList<TXMLNodePtr> open{ADocument};
    QList<qint64> startOffsets{0};
    QString text;
    bool hasText = false;

    const auto flushText = [&] {
        if (hasText && (APreserveWhiteSpace || !IsXmlWhiteSpace(text)))
            open.last()->AppendNode(std::make_shared<TXMLNode>(TXMLNodeType::ntText, QString(), text));
        text.clear();
        hasText = false;
    };

    while (!AReader.atEnd()) {
        const QXmlStreamReader::TokenType token = AReader.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
            Refuse(AReader, QStringLiteral("a document type declaration is not accepted"));
        case QXmlStreamReader::EntityReference:
            Refuse(AReader, QStringLiteral("entity references are not accepted"));
        case QXmlStreamReader::StartElement: {
            flushText();
            if (open.size() > TXMLDocument::MaxDepth)
                Refuse(
                    AReader,
                    QStringLiteral("elements are nested deeper than %1 levels").arg(TXMLDocument::MaxDepth));
            TXMLNodePtr element = open.last()->AddChild(AReader.qualifiedName().toString());
            for (const QXmlStreamAttribute& attribute : AReader.attributes())
                element->SetAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            open.append(element);
            startOffsets.append(AReader.characterOffset());
            break;
        }
        case QXmlStreamReader::EndElement: {
            flushText();
            const TXMLNodePtr element = open.takeLast();
            const qint64 start = startOffsets.takeLast();
            element->SetWrittenAsPair(AReader.characterOffset() != start);
            break;
        }
        case QXmlStreamReader::Characters:
            if (AReader.isCDATA()) {
                flushText();
                open.last()->AppendNode(
                    std::make_shared<TXMLNode>(TXMLNodeType::ntCData, QString(), AReader.text().toString()));
            } else if (open.size() > 1) {
                // Text outside the document element is white space only.
                text += AReader.text();
                hasText = true;
            }
            break;
        case QXmlStreamReader::Comment:
            flushText();
            open.last()->AppendNode(
                std::make_shared<TXMLNode>(TXMLNodeType::ntComment, QString(), AReader.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            flushText();
            open.last()->AppendNode(std::make_shared<TXMLNode>(
                TXMLNodeType::ntProcessingInstr, AReader.processingInstructionTarget().toString(),
                AReader.processingInstructionData().toString()));
            break;
        default:
            break;
        }
    }
    if (AReader.hasError())
        Refuse(AReader, AReader.errorString());
}

} // namespace

// ------------------------------------------------------------------ TXMLNode

TXMLNode::TXMLNode(TXMLNodeType AType, const QString& AName, const QString& AValue)
    : FType(AType), FName(AName.isEmpty() ? NameOfType(AType) : AName), FValue(AValue)
{
}

TXMLNodePtr TXMLNode::ChildNode(const QString& AName) const
{
    for (const TXMLNodePtr& child : FChildNodes)
        if (child->FType == TXMLNodeType::ntElement && child->FName == AName)
            return child;
    return nullptr;
}

TXMLNodePtr TXMLNode::AttributeNode(const QString& AName) const
{
    for (const TXMLNodePtr& attribute : FAttributes)
        if (attribute->FName == AName)
            return attribute;
    return nullptr;
}

QString TXMLNode::Attribute(const QString& AName) const
{
    const TXMLNodePtr attribute = AttributeNode(AName);
    return attribute ? attribute->FValue : QString();
}

bool TXMLNode::IsTextElement() const
{
    return FType == TXMLNodeType::ntElement && FChildNodes.size() == 1 &&
           (FChildNodes[0]->FType == TXMLNodeType::ntText || FChildNodes[0]->FType == TXMLNodeType::ntCData);
}

QString TXMLNode::Text() const
{
    if (FType != TXMLNodeType::ntElement && FType != TXMLNodeType::ntDocument)
        return FValue;
    QString result;
    for (const TXMLNodePtr& child : FChildNodes)
        if (child->FType == TXMLNodeType::ntText || child->FType == TXMLNodeType::ntCData)
            result += child->FValue;
    return result;
}

QString TXMLNode::Xml() const
{
    QString result;
    WriteXml(result, false, 0);
    return result;
}

void TXMLNode::WriteXml(QString& AOut, bool AIndent, int ALevel) const
{
    switch (FType) {
    case TXMLNodeType::ntText:
        AOut += Escape(FValue, false);
        return;
    case TXMLNodeType::ntCData:
        // "]]>" cannot stand in one section: it is split over two.
        AOut += QLatin1String("<![CDATA[") +
                QString(FValue).replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>")) +
                QLatin1String("]]>");
        return;
    case TXMLNodeType::ntComment:
        AOut += QLatin1String("<!--") + FValue + QLatin1String("-->");
        return;
    case TXMLNodeType::ntProcessingInstr:
        AOut += QLatin1String("<?") + FName + (FValue.isEmpty() ? QString() : QLatin1Char(' ') + FValue) +
                QLatin1String("?>");
        return;
    case TXMLNodeType::ntAttribute:
        AOut += FName + QLatin1String("=\"") + Escape(FValue, true) + QLatin1Char('"');
        return;
    case TXMLNodeType::ntDocument:
        for (const TXMLNodePtr& child : FChildNodes) {
            child->WriteXml(AOut, AIndent, 0);
            if (AIndent)
                AOut += QLatin1Char('\n');
        }
        return;
    case TXMLNodeType::ntElement:
        break;
    }
    AOut += QLatin1Char('<') + FName;
    for (const TXMLNodePtr& attribute : FAttributes) {
        AOut += QLatin1Char(' ');
        attribute->WriteXml(AOut, false, 0);
    }
    if (FChildNodes.isEmpty()) {
        AOut += FWrittenAsPair ? QLatin1String("></") + FName + QLatin1Char('>') : QStringLiteral("/>");
        return;
    }
    AOut += QLatin1Char('>');
    const bool indent = AIndent && OnlyMarkup(FChildNodes);
    for (const TXMLNodePtr& child : FChildNodes) {
        if (indent)
            AOut += QLatin1Char('\n') + QString(2 * (ALevel + 1), QLatin1Char(' '));
        child->WriteXml(AOut, indent, ALevel + 1);
    }
    if (indent)
        AOut += QLatin1Char('\n') + QString(2 * ALevel, QLatin1Char(' '));
    AOut += QLatin1String("</") + FName + QLatin1Char('>');
}

TXMLNodePtr TXMLNode::AddChild(const QString& AName)
{
    auto child = std::make_shared<TXMLNode>(TXMLNodeType::ntElement, AName);
    AppendNode(child);
    return child;
}

void TXMLNode::AppendNode(const TXMLNodePtr& ANode)
{
    if (!ANode || ANode->ParentNode() || ANode.get() == this)
        throw EXMLDocError(QStringLiteral("The node cannot be added to \"%1\"").arg(FName));
    ANode->FParent = weak_from_this();
    FChildNodes.append(ANode);
}

void TXMLNode::SetAttribute(const QString& AName, const QString& AValue)
{
    if (TXMLNodePtr attribute = AttributeNode(AName)) {
        attribute->FValue = AValue;
        return;
    }
    auto attribute = std::make_shared<TXMLNode>(TXMLNodeType::ntAttribute, AName, AValue);
    attribute->FParent = weak_from_this();
    FAttributes.append(attribute);
}

void TXMLNode::SetText(const QString& AText)
{
    for (const TXMLNodePtr& child : FChildNodes)
        child->FParent.reset();
    FChildNodes.clear();
    if (!AText.isEmpty())
        AppendNode(std::make_shared<TXMLNode>(TXMLNodeType::ntText, QString(), AText));
}

// -------------------------------------------------------------- TXMLDocument

namespace {
// The whole tree, or an exception with nothing kept.
TXMLNodePtr ReadDocument(QXmlStreamReader& AReader, bool APreserveWhiteSpace)
{
    auto document = std::make_shared<TXMLNode>(TXMLNodeType::ntDocument, QString());
    ReadTree(AReader, document, APreserveWhiteSpace);
    return document;
}
} // namespace

TXMLDocument::TXMLDocument() = default;

void TXMLDocument::LoadFromXML(const QByteArray& AXml)
{
    if (AXml.size() > FMaxSize)
        throw EXMLDocError(QStringLiteral("XML text of %1 bytes is over the limit of %2 bytes")
                               .arg(AXml.size())
                               .arg(FMaxSize));
    QXmlStreamReader reader(AXml);
    FDocument = ReadDocument(reader, FPreserveWhiteSpace);
    FActive = true;
}

void TXMLDocument::LoadFromXML(const QString& AXml)
{
    // The text is already decoded; an encoding in its declaration is ignored.
    if (AXml.size() > FMaxSize)
        throw EXMLDocError(QStringLiteral("XML text of %1 characters is over the limit of %2 bytes")
                               .arg(AXml.size())
                               .arg(FMaxSize));
    QXmlStreamReader reader(AXml);
    FDocument = ReadDocument(reader, FPreserveWhiteSpace);
    FActive = true;
}

void TXMLDocument::LoadFromFile(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EXMLDocError(QStringLiteral("Cannot open \"%1\": %2").arg(AFileName, file.errorString()));
    if (file.size() > FMaxSize)
        throw EXMLDocError(
            QStringLiteral("\"%1\" is over the limit of %2 bytes").arg(AFileName).arg(FMaxSize));
    // At most one byte more than the limit is read, so that a file that grew
    // meanwhile is still refused.
    const QByteArray bytes = file.read(FMaxSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw EXMLDocError(QStringLiteral("Cannot read \"%1\": %2").arg(AFileName, file.errorString()));
    LoadFromXML(bytes);
}

void TXMLDocument::SaveToFile(const QString& AFileName) const
{
    QString error;
    if (!SaveFileWhole(AFileName, Xml().toUtf8(), error))
        throw EXMLDocError(QStringLiteral("Cannot write \"%1\": %2").arg(AFileName, error));
}

void TXMLDocument::SetActive(bool AValue)
{
    FActive = AValue;
    FDocument = AValue ? std::make_shared<TXMLNode>(TXMLNodeType::ntDocument, QString()) : nullptr;
}

TXMLNodePtr TXMLDocument::DocumentElement() const
{
    if (!FActive)
        return nullptr;
    for (const TXMLNodePtr& child : FDocument->ChildNodes())
        if (child->NodeType() == TXMLNodeType::ntElement)
            return child;
    return nullptr;
}

TXMLNodePtr TXMLDocument::AddChild(const QString& AName)
{
    if (!FActive)
        SetActive(true);
    if (DocumentElement())
        throw EXMLDocError(QStringLiteral("The document already has a document element"));
    return FDocument->AddChild(AName);
}

QString TXMLDocument::Xml() const
{
    if (!FActive)
        return QString();
    QString result = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    if (FNodeAutoIndent)
        result += QLatin1Char('\n');
    FDocument->WriteXml(result, FNodeAutoIndent, 0);
    return result;
}
