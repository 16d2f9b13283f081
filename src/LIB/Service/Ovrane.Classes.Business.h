#pragma once
// Business objects that are not counted but have an injected log and an
// observable subject.
//
//   TCustomBusiness  the injected log with enter and leave tracing
//   TBusiness        + a contained subject that names the business object
//                    to listeners, and values by name
//
// Make them with MakeOwned<T>(...) and free them through their owner.

#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"

#include <QObject>

class ILog;
class TContainedObservable;

class TCustomBusiness : public QObject, public TConstructed
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.Business")

public:
    explicit TCustomBusiness(ILog* ALog);

    ILog* Log() const { return FLog; }
    void EnterMethod(const QString& AMethodName) const;
    void LeaveMethod(const QString& AMethodName) const;

protected:
    // Checks the log under the name "Log".
    virtual void CheckDependencies();
    // Logs (own log, else the global one) and raises EArgumentNilException
    // "<class>.CheckAssigned: Interface "<name>" not assigned" when null.
    void CheckAssigned(const void* AInterface, const QString& AName) const;

private:
    ILog* FLog;
};

class TBusiness : public TCustomBusiness, public IObservable, public IVariantDictionary
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.Business")

public:
    explicit TBusiness(ILog* ALog);
    ~TBusiness() override;

    // Inherited, CheckDependencies, then the contained subject.
    void AfterConstruction() override;
    // Frees the contained subject.
    void BeforeDestruction() override;

    // IObservable, passed to the contained subject; listeners are told with
    // this object as the sender.
    void Attach(IListener* AObserver) override;
    void Detach(IListener* AObserver) override;
    void DetachAll() override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void CancelUpdate();

    // IVariantDictionary: the published property of that name.
    bool TryGetValue(const QString& AName, QVariant& AValue) override;

protected:
    TContainedObservable* ContainedObservable() const;

private:
    TOwned<TContainedObservable> FContainedObservable;
};
