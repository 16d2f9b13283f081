#pragma once
// The owner of every module frame and shared dialog the main window builds,
// so that all of them go in one step before the business objects. A frame
// is placed in a widget of the layout (its QWidget parent), so the container
// does not own through the QObject tree: components are added to it, and a
// component freed elsewhere drops out of the list by itself.

#include <QList>
#include <QObject>
#include <QPointer>

class ILog;

// A component that must let go of what it holds before it is freed (detach
// from observables, save its state). Clear runs the hook, guarded, before
// freeing the component, since a C++ destructor cannot report a failure.
class IGuiTeardown
{
public:
    virtual ~IGuiTeardown() = default;
    virtual void BeforeDestruction() = 0;
};

class TGuiContainer : public QObject
{
    Q_OBJECT
public:
    explicit TGuiContainer(ILog* ALog);
    ~TGuiContainer() override;

    // Takes ownership of AComponent; answers it.
    template <typename T> T* Add(T* AComponent)
    {
        FComponents.append(QPointer<QObject>(AComponent));
        return AComponent;
    }
    // The live components, in the order they were added.
    QObjectList Components() const;
    int ComponentCount() const { return int(Components().size()); }

    // Frees every component, the last made first. A failing teardown hook is
    // logged as a silent error; the component is freed all the same and the
    // others follow.
    void Clear();
    // Frees one component as Clear would (its teardown hook first, guarded);
    // nothing for one the container does not hold.
    void Free(QObject* AComponent);

private:
    void LogComponents();
    void FreeItem(QPointer<QObject> AItem);
    ILog* FLog;
    QList<QPointer<QObject>> FComponents;
};
