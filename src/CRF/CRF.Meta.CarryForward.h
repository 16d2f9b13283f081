#pragma once
// The answers that must not be carried forward: per form and item, the
// stored answer values that a form of a later event does not propose again.
// The catalogue is read after every login and holds the exceptions of the
// whole database; the clinical data set asks it while it fills a new form
// with earlier values.

#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QObject>
#include <set>
#include <tuple>

class ILog;

class ICRFCarryException
{
public:
    virtual ~ICRFCarryException() = default;
    // True when the triple is an exception.
    virtual bool IgnoreCarryForward(int AFormId, int AItemId, int AEnumVal) const = 0;
};

class TCarryForwardExceptionCatalog : public QObject, public ICRFCarryException, public ILoginObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Meta.CarryForward")
    Q_PROPERTY(bool Usable READ Usable)
    Q_PROPERTY(int Count READ Count)

public:
    TCarryForwardExceptionCatalog(ISQL* ASQL, ILog* ALog);

    // Answers from the current lookup, whether the last load succeeded or not.
    bool IgnoreCarryForward(int AFormId, int AItemId, int AEnumVal) const override;
    // A triple held already is held once.
    void AddCarryException(int AFormId, int AItemId, int AEnumVal);

    // ILoginObserver: empties the lookup and reads every exception of the
    // database. A failure is a silent warning "%s.%s: %s" (class name,
    // "AfterLogin", message): the triples read before it stay and the
    // catalogue is not usable; the login goes on.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override;

    // The last load succeeded.
    bool Usable() const { return FUsable; }
    int Count() const { return int(FLookup.size()); }

private:
    ISQL* FSQL;
    ILog* FLog;
    std::set<std::tuple<int, int, int>> FLookup;
    bool FUsable = false;
};
