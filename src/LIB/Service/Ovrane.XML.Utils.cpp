#include "LIB/Service/Ovrane.XML.Utils.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Xml.Document.h"

#include <QStringList>

TXMLNodePtr GetChild(const TXMLNodePtr& ANode, const QString& APath, bool AMustExist)
{
    QStringList steps = APath.split(QLatin1Char('/'));
    TXMLNodePtr current = ANode;
    while (current && !steps.isEmpty()) {
        const QString step = steps.takeFirst();
        if (steps.isEmpty() && step.startsWith(QLatin1Char('@'))) {
            current = current->AttributeNode(step.mid(1));
        } else if (step == QLatin1String("..")) {
            current = current->ParentNode();
        } else {
            TXMLNodePtr found;
            for (const TXMLNodePtr& child : current->ChildNodes())
                if (child->NodeName() == step) {
                    found = child;
                    break;
                }
            current = found;
        }
    }
    // Steps left over: the path ended early at a missing node.
    const TXMLNodePtr result = steps.isEmpty() ? current : nullptr;
    if (!result && AMustExist)
        throw Exception(Format(QStringLiteral("GetChild: No such node \"%s\""), {APath}));
    return result;
}

void GetChild(const TXMLNodePtr& ANode, const QString& APath, bool AMustExist, TXMLNodePtr& AChild)
{
    AChild = GetChild(ANode, APath, AMustExist);
}

QString GetChildValue(const TXMLNodePtr& ANode, const QString& APath, bool AMustExist)
{
    const TXMLNodePtr child = GetChild(ANode, APath, AMustExist);
    return child ? child->Text() : QString();
}
