#pragma once
// The observable object base of the domain classes.
//
//   TExposed             guarded lifetime (hooks run exactly once), the count
//                        of live instances per class, the optional
//                        single-instance rule, values by name
//                        (IVariantDictionary over the published properties)
//   TExposedLogged       + the injected log with enter and leave tracing
//   TObservable          + the subject: listeners told once at the end of
//                        the outermost update batch
//   TContainedObservable a subject that names its controller to listeners
//
// Make them with MakeOwned<T>(...) and free them through their owner
// (TOwned<T>, SafeFree); see Ovrane.Classes.Auditing. A subclass names its
// unit with Q_CLASSINFO("Unit", "Ovrane.Person") next to Q_OBJECT so that it
// is counted as "Ovrane.Person.TPerson".

#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QHash>
#include <QObject>
#include <vector>

class ILog;

OVRANE_DECLARE_EXCEPTION(EMissingBeginUpdate, Exception)
OVRANE_DECLARE_EXCEPTION(EInstanceMissing, Exception)
OVRANE_DECLARE_EXCEPTION(ESingletonException, Exception)

// The class name of a listener as the log names it: the qualified name of a
// QObject, else the class name.
QString ListenerClassName(const IListener* AListener);

class TExposed : public QObject, public TConstructed, public IVariantDictionary
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.Subject")

public:
    TExposed();
    ~TExposed() override;

    // Counts the object; checks the single-instance rule and the injected
    // interfaces. Overrides call the inherited one first.
    void AfterConstruction() override;
    // Uncounts the object. Overrides do their own work first.
    void BeforeDestruction() override;
    void AbandonConstruction() override;

    bool Singleton() const { return FSingleton; }
    // The class name without its first letter ("Person" for TPerson).
    virtual QString ShortClassName() const;
    // The name the object is counted under ("Ovrane.Person.TPerson").
    QString FullyQualifiedClassName() const;

    // IVariantDictionary: the published property of that name.
    bool TryGetValue(const QString& AName, QVariant& AValue) override;

protected:
    // Set by a subclass before it calls the inherited AfterConstruction.
    void SetSingleton(bool AValue) { FSingleton = AValue; }
    // Base: nothing; subclasses check their injected interfaces here.
    virtual void CheckDependencies() {}
    // Logs and raises EArgumentNilException
    // "<class>.CheckAssigned: Interface <name> not assigned" when null.
    void CheckAssigned(const void* AInterface, const QString& AName) const;

private:
    void CheckSingleton();

    bool FAfterConstructionCalled = false;
    bool FBeforeDestructionCalled = false;
    bool FSingleton = false;
    bool FCounted = false;
    QString FCountedAs;
};

class TExposedLogged : public TExposed
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.Subject")

public:
    explicit TExposedLogged(ILog* ALog);

    ILog* Log() const { return FLog; }
    // Traces on Log() under the object's class name.
    void EnterMethod(const QString& AMethodName) const;
    void LeaveMethod(const QString& AMethodName) const;

protected:
    // Inherited, then the log under the name "Logger".
    void CheckDependencies() override;

private:
    ILog* FLog;
};

class TObservable : public TExposedLogged, public IObservable
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.Subject")

public:
    explicit TObservable(ILog* ALog);

    void BeforeDestruction() override;

    // IObservable. Attach ignores a listener that is attached already (with
    // a warning); Detach of an absent listener only logs.
    void Attach(IListener* AObserver) override;
    void Detach(IListener* AObserver) override;
    void DetachAll() override;
    void BeginUpdate() override;
    // Raises EMissingBeginUpdate at level 0; the outermost one notifies.
    void EndUpdate() override;
    // Leaves a batch without telling anyone.
    void CancelUpdate();

    // Empties the content; only inside a batch (EMissingBeginUpdate
    // otherwise). Overrides call the inherited one first.
    virtual void Clear();
    // Tells every listener in the order of attachment; a failing listener
    // is logged and the next one is told.
    virtual void NotifyObservers();
    virtual void NotifyObserver(IListener* AObserver);
    // The object named to listeners: this one.
    virtual QObject* GetSubject();

    int UpdateLevel() const { return FUpdateLevel; }
    int ObserverCount() const { return int(FObservers.size()); }

private:
    // A listener and the number of its attachment: the list is in the order
    // of attachment, so the numbers ascend along it.
    struct TObserverEntry
    {
        IListener* Listener;
        quint64 Attached;
    };

    int FUpdateLevel = 0;
    std::vector<TObserverEntry> FObservers; // not owned
    QHash<IListener*, quint64> FAttached;   // the entries by listener
    quint64 FAttachCount = 0;
};

class TContainedObservable : public TObservable
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.Subject")

public:
    // AController is named to listeners; it is not owned.
    TContainedObservable(QObject* AController, ILog* ALog);

    QObject* GetSubject() override { return FController; }

private:
    QObject* FController;
};
