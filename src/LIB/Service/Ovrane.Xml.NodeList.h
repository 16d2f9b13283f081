#pragma once
// TNodeList: every node of one name below a start node, in document order
// (depth first, a match before the matches nested in it). The start node
// itself is never in the list; names are compared exactly. The list shares
// its nodes, so they stay valid after the document is gone.

#include <QList>
#include <QString>
#include <memory>

class TXMLDocument;
class TXMLNode;

class TNodeList : public QList<std::shared_ptr<TXMLNode>>
{
public:
    TNodeList(const std::shared_ptr<TXMLNode>& AStartAt, const QString& ANodeToAdd);
    // From the document element; empty when there is none.
    TNodeList(const TXMLDocument& AXml, const QString& ANodeToAdd);

    // Appends the matches below AStartAt and answers the list's count.
    int FindNodes(const std::shared_ptr<TXMLNode>& AStartAt, const QString& ANodeName);
};
