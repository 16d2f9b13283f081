#include "LIB/Service/Ovrane.Classes.Business.h"

#include "LIB/Service/Ovrane.Classes.Published.h"
#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

// TCustomBusiness

TCustomBusiness::TCustomBusiness(ILog* ALog) : FLog(ALog) {}

void TCustomBusiness::EnterMethod(const QString& AMethodName) const
{
    if (FLog)
        FLog->EnterMethod(ClassName(this), AMethodName);
}

void TCustomBusiness::LeaveMethod(const QString& AMethodName) const
{
    if (FLog)
        FLog->LeaveMethod(ClassName(this), AMethodName);
}

void TCustomBusiness::CheckDependencies()
{
    CheckAssigned(FLog, QStringLiteral("Log"));
}

void TCustomBusiness::CheckAssigned(const void* AInterface, const QString& AName) const
{
    if (AInterface)
        return;
    const QString text = Format(QStringLiteral("%s.%s: Interface \"%s\" not assigned"),
                                {ClassName(this), QStringLiteral("CheckAssigned"), AName});
    if (ILog* log = FLog ? FLog : GlobalLog())
        log->SilentError(text);
    throw EArgumentNilException(text);
}

// TBusiness

TBusiness::TBusiness(ILog* ALog) : TCustomBusiness(ALog) {}

TBusiness::~TBusiness() = default;

void TBusiness::AfterConstruction()
{
    TCustomBusiness::AfterConstruction();
    CheckDependencies();
    FContainedObservable = MakeOwned<TContainedObservable>(this, Log());
}

void TBusiness::BeforeDestruction()
{
    FContainedObservable.reset();
    TCustomBusiness::BeforeDestruction();
}

TContainedObservable* TBusiness::ContainedObservable() const
{
    OVRANE_ASSERT(FContainedObservable,
                  Format(QStringLiteral("%s has no subject outside its lifetime hooks"), {ClassName(this)}));
    return FContainedObservable.get();
}

void TBusiness::Attach(IListener* AObserver)
{
    ContainedObservable()->Attach(AObserver);
}

void TBusiness::Detach(IListener* AObserver)
{
    ContainedObservable()->Detach(AObserver);
}

void TBusiness::DetachAll()
{
    ContainedObservable()->DetachAll();
}

void TBusiness::BeginUpdate()
{
    ContainedObservable()->BeginUpdate();
}

void TBusiness::EndUpdate()
{
    ContainedObservable()->EndUpdate();
}

void TBusiness::CancelUpdate()
{
    ContainedObservable()->CancelUpdate();
}

bool TBusiness::TryGetValue(const QString& AName, QVariant& AValue)
{
    return TryGetPublishedValue(this, AName, AValue);
}
