#pragma once
// The directory through which templates, reports and macros reach the live
// business objects by name ("Patient", "Form", "DbInfo", "Time"). Names are
// kept in capitals, so every lookup ignores case. Objects with children of
// their own (a form with its items) answer IObjectTree too, so a path walks
// from the root down to a child and ends at a published property.
//
// The tree does not own the objects it names. It keeps the order in which
// names were first registered: a name registered again keeps its place.

#include "LIB/Service/Ovrane.Classes.Business.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QObject;

class IObjectTree
{
public:
    virtual ~IObjectTree() = default;
    // The child of that name; AObject is null when there is none.
    virtual bool TryGetObject(const QString& AName, QObject*& AObject) = 0;
    // Adds the name of every child.
    virtual void GetObjectNames(QStringList& AStrings) = 0;
};

class IObjectTreeRoot : public IObjectTree
{
public:
    // The object at the end of a path "Form/WEIGHT.Value": elements separated
    // by "/", the last one may end in "." and a property name.
    virtual bool TryGetObjectByPath(const QString& APath, QObject*& AObject) = 0;
    // Adds the object under the name, or replaces the object of that name.
    virtual void RegisterObject(const QString& AName, QObject* AObject) = 0;
    virtual void UnregisterObject(const QString& AName) = 0;
};

class TObjectTree : public TBusiness, public IObjectTreeRoot
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.ObjectTree")
    Q_PROPERTY(int Count READ Count)

public:
    explicit TObjectTree(ILog* ALog);

    int Count() const { return int(FDictionary.size()); }

    bool TryGetObject(const QString& AName, QObject*& AObject) override;
    // The names in capitals, in the order of registration.
    void GetObjectNames(QStringList& AStrings) override;
    // The object of every name, in the order of registration (an object
    // under two names appears twice).
    QList<QObject*> RegisteredObjects() const;
    // Forgets every name.
    void UnregisterAll();
    bool TryGetObjectByPath(const QString& APath, QObject*& AObject) override;
    // As above, with the property name the path ends in (empty when none).
    bool TryGetObjectByPath(const QString& APath, QObject*& AObject, QString& APropertyName);
    void RegisterObject(const QString& AName, QObject* AObject) override;
    void UnregisterObject(const QString& AName) override;

private:
    QHash<QString, QObject*> FDictionary; // not owned
    QStringList FOrder;                   // the names, first registered first
};
