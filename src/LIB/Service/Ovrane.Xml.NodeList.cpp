#include "LIB/Service/Ovrane.Xml.NodeList.h"

#include "LIB/Service/Ovrane.Xml.Document.h"

TNodeList::TNodeList(const TXMLNodePtr& AStartAt, const QString& ANodeToAdd)
{
    FindNodes(AStartAt, ANodeToAdd);
}

TNodeList::TNodeList(const TXMLDocument& AXml, const QString& ANodeToAdd)
{
    FindNodes(AXml.DocumentElement(), ANodeToAdd);
}

int TNodeList::FindNodes(const TXMLNodePtr& AStartAt, const QString& ANodeName)
{
    if (!AStartAt)
        return int(size());
    for (const TXMLNodePtr& child : AStartAt->ChildNodes()) {
        if (child->NodeName() == ANodeName)
            append(child);
        FindNodes(child, ANodeName);
    }
    return int(size());
}
