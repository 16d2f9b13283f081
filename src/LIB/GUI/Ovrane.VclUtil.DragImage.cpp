#include "LIB/GUI/Ovrane.VclUtil.DragImage.h"

#include "LIB/Service/Ovrane.Classes.Subject.h"

#include <QListWidget>
#include <QWidget>

void SetDisplayDragImage(QWidget* AControl)
{
    if (!AControl)
        return;
    AControl->setProperty("DisplayDragImage", true);
    for (QWidget* child : AControl->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        SetDisplayDragImage(child);
}

QObject* ExposedPayload(const QMimeData* ASource)
{
    auto* payload = qobject_cast<const TDragPayload*>(ASource);
    if (!payload || !payload->Payload)
        return nullptr;
    return qobject_cast<TExposed*>(payload->Payload.data());
}

bool IsDragSource(const QObject* AObject, const QMimeData* APayload)
{
    auto* payload = qobject_cast<const TDragPayload*>(APayload);
    return payload && AObject && payload->SourceListbox.data() == AObject;
}
