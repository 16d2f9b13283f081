#include "LIB/Service/Ovrane.Classes.ObjectTree.Description.h"

#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Classes.Published.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Rest.DataFinder.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <QMetaProperty>

TObjectTreeDescriber::TObjectTreeDescriber(QObject* AParent) : QObject(AParent)
{
    SetOutputFormat(TOutputFormat::ofHtml);
}

void TObjectTreeDescriber::SetOutputFormat(TOutputFormat AValue)
{
    fOutputFormat = AValue;
    switch (AValue) {
    case TOutputFormat::ofText:
        fObjectDescriptionTemplate = QStringLiteral("%s: %s");
        fPropertyDescriptionTemplate = QStringLiteral("  %s (%s) = %s");
        break;
    case TOutputFormat::ofXml:
        fObjectDescriptionTemplate = QStringLiteral("<%s ClassName=\"%s\">");
        fPropertyDescriptionTemplate = QStringLiteral("  <%s TypeKind=\"%s\" Value=\"%s\"/>");
        break;
    case TOutputFormat::ofHtml:
        fObjectDescriptionTemplate = QStringLiteral(
            "<tr><th class=\"ObjectName\">%s</th><th class=\"ClassName\" colspan=\"2\">%s</th></tr>");
        fPropertyDescriptionTemplate =
            QStringLiteral("<tr><td class=\"PropName\">%s</td><td class=\"TypeKind\">%s</td><td "
                           "class=\"PropValue\">%s</td></tr>");
        break;
    }
}

QString TObjectTreeDescriber::TypeKindName(const QMetaProperty& AProperty)
{
    if (AProperty.isEnumType())
        return QStringLiteral("tkEnumeration");
    switch (AProperty.typeId()) {
    case QMetaType::Bool:
        return QStringLiteral("tkEnumeration");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QStringLiteral("tkInteger");
    case QMetaType::Char:
    case QMetaType::QChar:
        return QStringLiteral("tkChar");
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return QStringLiteral("tkFloat");
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return QStringLiteral("tkInt64");
    case QMetaType::QString:
        return QStringLiteral("tkUString");
    default:
        return QString();
    }
}

void TObjectTreeDescriber::AddLine(const QString& AFormat, const QStringList& AValues)
{
    // Only the "%s" markers are filled, each with the next value, so a
    // value is never read as a format.
    QString line;
    qsizetype from = 0;
    int next = 0;
    while (true) {
        const qsizetype at = AFormat.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        line += QStringView(AFormat).mid(from, at - from);
        line += AValues.value(next++);
        from = at + 2;
    }
    line += QStringView(AFormat).mid(from);
    fDescriptionOutput << line;
}

void TObjectTreeDescriber::DescribeObject(const QString& AName, QObject* AObject)
{
    const bool html = fOutputFormat != TOutputFormat::ofText;
    auto escaped = [html](const QString& AText) { return html ? HtmlEscape(AText) : AText; };
    AddLine(fObjectDescriptionTemplate, {escaped(AName), escaped(QualifiedClassName(AObject))});
    const QMetaObject* meta = AObject->metaObject();
    for (const QString& name : PublishedPropertyNames(AObject)) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name.toLatin1().constData()));
        const QString kind = TypeKindName(property);
        if (kind.isEmpty())
            continue;
        QVariant value;
        if (!TryGetPublishedValue(AObject, name, value))
            continue;
        AddLine(fPropertyDescriptionTemplate, {escaped(name), kind, escaped(MacroValueToText(value))});
    }
}

QString TObjectTreeDescriber::AsHtml()
{
    SetOutputFormat(TOutputFormat::ofHtml);
    fDescriptionOutput.clear();
    fDescriptionOutput << QStringLiteral("<table class=\"ObjectTree\">");
    try {
        OVRANE_ASSERT(fTree, QStringLiteral("Tree must be assigned"));
        fObjectNames.clear();
        fTree->GetObjectNames(fObjectNames);
        fObjectNames.sort();
        for (qsizetype i = 0; i < fObjectNames.size(); ++i) {
            const QString& name = fObjectNames.at(i);
            QObject* object = nullptr;
            // No describer is described: reading another one's AsHtml would
            // have it describe this one in turn, without end.
            if (!fTree->TryGetObject(name, object) || !object || qobject_cast<TObjectTreeDescriber*>(object))
                continue;
            try {
                DescribeObject(name, object);
            } catch (const std::exception& e) {
                AddLine(fPropertyDescriptionTemplate,
                        {HtmlEscape(name), QString::number(i), HtmlEscape(ExceptionMessage(e))});
            }
        }
    } catch (...) {
        fDescriptionOutput << QStringLiteral("</table>");
        throw;
    }
    fDescriptionOutput << QStringLiteral("</table>");
    return fDescriptionOutput.join(QLatin1Char('\n'));
}

bool TObjectTreeDescriber::TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue)
{
    if (AVarName.compare(QLatin1String("AsHtml"), Qt::CaseInsensitive) != 0)
        return false;
    AValue = AsHtml();
    return true;
}
