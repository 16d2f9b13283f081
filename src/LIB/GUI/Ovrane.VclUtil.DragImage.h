#pragma once
// Drag and drop of business objects between lists: the payload names the
// list box the drag began in, the item and the dragged object.

#include <QMimeData>
#include <QPointer>
#include <functional>

class QListWidget;
class QWidget;

class TDragPayload : public QMimeData
{
    Q_OBJECT
public:
    TDragPayload() = default;

    std::function<void(QObject* ASender)> FOnDrop;
    QPointer<QListWidget> SourceListbox;
    int ItemIndex = -1;
    bool DeleteOnDrop = false;
    QPointer<QObject> DropTarget;
    QPointer<QObject> Payload;
};

// Marks the control, and every child control, as showing a drag image.
void SetDisplayDragImage(QWidget* AControl);
// True when ASource is a TDragPayload whose payload is an observable
// business object (TExposed) that offers the interface I (answered in AIntf).
template <typename I> bool AcceptDragPayload(const QMimeData* ASource, I*& AIntf);
template <typename I> bool DragOverAccept(const QMimeData* ASource)
{
    I* intf = nullptr;
    return AcceptDragPayload<I>(ASource, intf);
}
// True when AObject is the list box the payload's drag began in.
bool IsDragSource(const QObject* AObject, const QMimeData* APayload);

// The payload's business object when it is a TExposed; nil otherwise.
QObject* ExposedPayload(const QMimeData* ASource);

template <typename I> bool AcceptDragPayload(const QMimeData* ASource, I*& AIntf)
{
    AIntf = nullptr;
    QObject* object = ExposedPayload(ASource);
    if (!object)
        return false;
    AIntf = dynamic_cast<I*>(object);
    return AIntf != nullptr;
}
