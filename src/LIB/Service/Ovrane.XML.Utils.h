#pragma once
// A node of an XML tree, or its text, by a short path: element names
// separated by "/", ".." for the parent, and a last step "@name" for an
// attribute. Names are compared exactly; the first child of a name is taken.
//
//   GetChildValue(message, "Patient/Name", false)
//   GetChildValue(result, "../ServiceType/@V", true)   // raises when missing

#include <QString>
#include <memory>

class TXMLNode;

// The node at APath below ANode, or null. With AMustExist a missing node
// raises Exception "GetChild: No such node "<path>"".
std::shared_ptr<TXMLNode> GetChild(const std::shared_ptr<TXMLNode>& ANode, const QString& APath,
                                   bool AMustExist);
void GetChild(const std::shared_ptr<TXMLNode>& ANode, const QString& APath, bool AMustExist,
              std::shared_ptr<TXMLNode>& AChild);
// The Text of GetChild's node; "" when there is none.
QString GetChildValue(const std::shared_ptr<TXMLNode>& ANode, const QString& APath, bool AMustExist);
