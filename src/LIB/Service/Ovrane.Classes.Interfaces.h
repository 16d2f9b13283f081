#pragma once
// The observer protocol and the variant dictionary of the domain objects.
//
// A subject (IObservable) tells its listeners (IListener) once at the end of
// an outermost update batch, naming itself as the sender; there is no change
// code: a listener rereads what it needs. Observer lists never own their
// listeners. IVariantDictionary offers values by name (published properties
// and computed values); macros read objects through it.

#include <QString>
#include <QVariant>

class QObject;

class IListener
{
public:
    virtual ~IListener() = default;
    // ASender is the subject that finished an update batch.
    virtual void AfterUpdate(QObject* ASender) = 0;
};

class IObservable
{
public:
    virtual ~IObservable() = default;
    virtual void Attach(IListener* AObserver) = 0;
    virtual void Detach(IListener* AObserver) = 0;
    virtual void DetachAll() = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
};

class IVariantDictionary
{
public:
    virtual ~IVariantDictionary() = default;
    // True with the value when the name is known (without regard to case).
    virtual bool TryGetValue(const QString& AName, QVariant& AValue) = 0;
};
