#include "LIB/Service/Ovrane.Classes.ObjectTree.h"

#include "LIB/Service/Ovrane.Logging.Interfaces.h"

TObjectTree::TObjectTree(ILog* ALog) : TBusiness(ALog) {}

bool TObjectTree::TryGetObject(const QString& AName, QObject*& AObject)
{
    AObject = FDictionary.value(AName.toUpper(), nullptr);
    return AObject != nullptr;
}

void TObjectTree::GetObjectNames(QStringList& AStrings)
{
    AStrings << FOrder;
}

QList<QObject*> TObjectTree::RegisteredObjects() const
{
    QList<QObject*> result;
    result.reserve(FOrder.size());
    for (const QString& name : FOrder)
        result.append(FDictionary.value(name));
    return result;
}

void TObjectTree::UnregisterAll()
{
    FDictionary.clear();
    FOrder.clear();
}

void TObjectTree::RegisterObject(const QString& AName, QObject* AObject)
{
    const QString name = AName.toUpper();
    if (!FDictionary.contains(name))
        FOrder.append(name);
    FDictionary.insert(name, AObject);
}

void TObjectTree::UnregisterObject(const QString& AName)
{
    const QString name = AName.toUpper();
    if (FDictionary.remove(name) > 0)
        FOrder.removeOne(name);
}

bool TObjectTree::TryGetObjectByPath(const QString& APath, QObject*& AObject)
{
    QString propertyName;
    return TryGetObjectByPath(APath, AObject, propertyName);
}

bool TObjectTree::TryGetObjectByPath(const QString& APath, QObject*& AObject, QString& APropertyName)
{
    AObject = nullptr;
    APropertyName.clear();
    const QStringList elements = APath.split(QLatin1Char('/'));
    QObject* current = this;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QString& element = elements.at(i);
        const qsizetype dot = element.indexOf(QLatin1Char('.'));
        const QString name = (dot < 0 ? element : element.left(dot)).trimmed();
        if (IObjectTree* container = dynamic_cast<IObjectTree*>(current)) {
            Log()->SilentSuccessFmt(QStringLiteral("Supports(%s,IObjectTree)!"), {ClassName(current)});
            QObject* child = nullptr;
            if (!container->TryGetObject(name, child) || !child) {
                AObject = nullptr;
                return false;
            }
            current = child;
        } else {
            Log()->AddFmt(
                QStringLiteral(
                    "No, %s is not a container, so child \"%s\" can not exist unless it is a property."),
                {ClassName(current), name}, TLogLevel::ltInfo);
        }
        if (i == elements.size() - 1 && dot >= 0)
            APropertyName = element.mid(dot + 1).trimmed();
    }
    AObject = current;
    return AObject != nullptr;
}
