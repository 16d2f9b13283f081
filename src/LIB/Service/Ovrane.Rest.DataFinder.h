#pragma once
// The walk along a dotted name ("Form.WEIGHT.Value") through the object
// tree, and the reading of a published property by name.

#include <QString>
#include <QStringList>
#include <QVariant>

class IObjectTree;
class QObject;

class TDataFinder
{
public:
    TDataFinder() = delete;

    // Looks up the first element in the container, then, while elements
    // remain and the object found is itself a tree with a child of the next
    // element's name, walks down. The elements used are removed; true when
    // an object was found and at most one element (the property name)
    // remains. AOwner, when given, receives the tree object whose child the
    // object found is (nullptr when the container itself gave it).
    static bool TryFindObject(IObjectTree* AContainer, QStringList& APathElements, QObject*& AObject,
                              QObject** AOwner = nullptr);

    // The published property of that name (ignoring case), enumerations and
    // sets as their numbers; false with an unassigned value otherwise.
    // Secret properties are never read.
    static bool TryGetProperty(const QObject* AObject, const QString& APropertyName, QVariant& APropValue);
};

// A value as text the way macros show it: dates and times in the program's
// date format, numbers with a decimal comma, "True"/"False", Null and
// Unassigned as the empty text.
QString MacroValueToText(const QVariant& AValue);
