#include "LIB/Service/Ovrane.Rest.DataFinder.h"

#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Classes.Published.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Variants.h"

#include <QMetaProperty>
#include <QObject>

bool TDataFinder::TryFindObject(IObjectTree* AContainer, QStringList& APathElements, QObject*& AObject,
                                QObject** AOwner)
{
    AObject = nullptr;
    if (AOwner)
        *AOwner = nullptr;
    if (!AContainer || APathElements.isEmpty())
        return false;
    QObject* current = nullptr;
    if (!AContainer->TryGetObject(APathElements.first(), current) || !current)
        return false;
    APathElements.removeFirst();
    QObject* owner = nullptr;
    while (!APathElements.isEmpty()) {
        IObjectTree* tree = dynamic_cast<IObjectTree*>(current);
        QObject* child = nullptr;
        if (!tree || !tree->TryGetObject(APathElements.first(), child) || !child)
            break;
        owner = current;
        current = child;
        APathElements.removeFirst();
    }
    AObject = current;
    if (AOwner)
        *AOwner = owner;
    return APathElements.size() <= 1;
}

bool TDataFinder::TryGetProperty(const QObject* AObject, const QString& APropertyName, QVariant& APropValue)
{
    APropValue = UnassignedVariant();
    if (!AObject || !HasPublishedProperty(AObject, APropertyName))
        return false;
    const QMetaObject* meta = AObject->metaObject();
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty property = meta->property(i);
        if (QString::fromLatin1(property.name()).compare(APropertyName, Qt::CaseInsensitive) != 0)
            continue;
        if (property.isEnumType()) {
            const QVariant raw = property.read(AObject);
            APropValue = raw.toInt();
            return true;
        }
        break;
    }
    return TryGetPublishedValue(AObject, APropertyName, APropValue);
}

QString MacroValueToText(const QVariant& AValue)
{
    if (VarIsClear(AValue))
        return QString();
    switch (AValue.typeId()) {
    case QMetaType::Bool:
        return AValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(AValue.toDouble());
    case QMetaType::QDateTime:
        return DateTimeToStr(TDateTime::FromQDateTime(AValue.toDateTime()));
    case QMetaType::QDate:
        return DateToStr(TDateTime::FromQDate(AValue.toDate()));
    case QMetaType::QTime:
        return TimeToStr(TDateTime::FromQTime(AValue.toTime()));
    default:
        return AValue.toString();
    }
}
