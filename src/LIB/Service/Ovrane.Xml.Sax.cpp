#include "LIB/Service/Ovrane.Xml.Sax.h"

#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Xml.Document.h"

TSaxParser::TSaxParser(std::shared_ptr<TXMLDocument> AXmlDoc, ILog* ALog)
    : TBusiness(ALog), fXmlDocument(std::move(AXmlDoc))
{
    if (fXmlDocument) {
        fXmlDocument->SetNodeAutoIndent(true);
        fXmlDocument->SetPreserveWhiteSpace(false);
    }
}

TSaxParser::~TSaxParser() = default;

bool TSaxParser::Parse()
{
    try {
        const TXMLNodePtr root = fXmlDocument ? fXmlDocument->DocumentElement() : nullptr;
        OVRANE_ASSERT(root, QStringLiteral("DocumentElement not assigned"));
        Walk(root);
        return true;
    } catch (const std::exception& e) {
        Log()->SilentError(ExceptionMessage(e));
    } catch (...) {
        Log()->SilentError(QStringLiteral("Unknown exception while walking the XML document"));
    }
    return false;
}

void TSaxParser::Walk(const TXMLNodePtr& ANode)
{
    if (ANode->NodeType() != TXMLNodeType::ntElement)
        return;
    const QString name = ANode->NodeName();
    FAttribs.Clear();
    for (const TXMLNodePtr& attribute : ANode->AttributeNodes())
        FAttribs.SetValue(attribute->NodeName(), attribute->NodeValue());

    if (ANode->IsTextElement()) {
        if (FOnStartTag)
            FOnStartTag(this, name, &FAttribs);
        if (FOnContent)
            FOnContent(this, ANode->Text());
        if (FOnEndTag)
            FOnEndTag(this, name);
    } else if (ANode->HasChildNodes()) {
        if (FOnStartTag)
            FOnStartTag(this, name, &FAttribs);
        // A copy: an event that changes the document does not disturb the walk.
        const QList<TXMLNodePtr> children = ANode->ChildNodes();
        for (const TXMLNodePtr& child : children)
            Walk(child);
        if (FOnEndTag)
            FOnEndTag(this, name);
    } else if (ANode->AttributeNodes().isEmpty() && // with attributes it is never "<x></x>"
               ANode->Xml().compare(QStringLiteral("<%1></%1>").arg(name), Qt::CaseInsensitive) == 0) {
        if (FOnStartTag)
            FOnStartTag(this, name, &FAttribs);
        if (FOnEndTag)
            FOnEndTag(this, name);
    } else if (FOnEmptyTag) {
        FOnEmptyTag(this, name, &FAttribs);
    }
}

void TSaxParser::Clear()
{
    if (fXmlDocument)
        fXmlDocument->SetActive(false);
}

void TSaxParser::LoadFromFile(const QString& AFileName)
{
    CheckAssigned(fXmlDocument.get(), QStringLiteral("XmlDocument"));
    fXmlDocument->LoadFromFile(AFileName);
}

void TSaxParser::SaveToFile(const QString& AFileName)
{
    CheckAssigned(fXmlDocument.get(), QStringLiteral("XmlDocument"));
    fXmlDocument->SaveToFile(AFileName);
}

QString TSaxParser::Text() const
{
    return fXmlDocument && fXmlDocument->Active() ? fXmlDocument->Xml() : QString();
}
