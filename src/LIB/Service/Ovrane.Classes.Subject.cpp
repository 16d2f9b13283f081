#include "LIB/Service/Ovrane.Classes.Subject.h"

#include "LIB/Service/Ovrane.Classes.Published.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QSet>

#include <algorithm>

QString ListenerClassName(const IListener* AListener)
{
    if (const auto* object = dynamic_cast<const QObject*>(AListener))
        return QualifiedClassName(object);
    return ClassName(AListener);
}

// TExposed

TExposed::TExposed() = default;

TExposed::~TExposed()
{
    // Deleted without BeforeDestruction (by a QObject parent, say): keep the
    // count right all the same.
    if (FCounted && !FBeforeDestructionCalled)
        GlobalClassCounter()->RemoveInstance(FCountedAs);
}

void TExposed::AfterConstruction()
{
    TConstructed::AfterConstruction();
    OVRANE_ASSERT(!FAfterConstructionCalled,
                  Format(QStringLiteral("AfterConstruction called already for %s"), {ClassName(this)}));
    FAfterConstructionCalled = true;
    CheckSingleton();
    CheckDependencies();
    FCountedAs = FullyQualifiedClassName();
    GlobalClassCounter()->AddInstance(FCountedAs);
    FCounted = true;
}

void TExposed::BeforeDestruction()
{
    OVRANE_ASSERT(FAfterConstructionCalled,
                  Format(QStringLiteral("AfterConstruction not called for %s"), {ClassName(this)}));
    OVRANE_ASSERT(!FBeforeDestructionCalled,
                  Format(QStringLiteral("BeforeDestruction called already for %s"), {ClassName(this)}));
    FBeforeDestructionCalled = true;
    const QString name = FCounted ? FCountedAs : FullyQualifiedClassName();
    const int count = GlobalClassCounter()->GetClassInstanceCount(name);
    GlobalClassCounter()->RemoveInstance(name);
    FCounted = false;
    if (count == 0) {
        const QString text = Format(
            QStringLiteral(
                "Class %s not found in GlobalClassCounter. Please remember to put \"inherited;\" at the "
                "start of all AfterConstruction overrides. "),
            {name});
        ILog* log = GlobalLog();
        if (!log)
            throw EInstanceMissing(text);
        log->Add(text, TLogLevel::ltCritical);
    }
    TConstructed::BeforeDestruction();
}

void TExposed::AbandonConstruction()
{
    if (FCounted)
        GlobalClassCounter()->RemoveInstance(FCountedAs);
    FCounted = false;
}

QString TExposed::ShortClassName() const
{
    return ClassName(this).mid(1);
}

QString TExposed::FullyQualifiedClassName() const
{
    return QualifiedClassName(this);
}

bool TExposed::TryGetValue(const QString& AName, QVariant& AValue)
{
    return TryGetPublishedValue(this, AName, AValue);
}

void TExposed::CheckAssigned(const void* AInterface, const QString& AName) const
{
    if (AInterface)
        return;
    const QString text =
        Format(QStringLiteral("%s.CheckAssigned: Interface %s not assigned"), {ClassName(this), AName});
    if (ILog* log = GlobalLog())
        log->SilentError(text);
    throw EArgumentNilException(text);
}

void TExposed::CheckSingleton()
{
    if (!FSingleton)
        return;
    const QString name = FullyQualifiedClassName();
    if (GlobalClassCounter()->GetClassInstanceCount(name) < 1)
        return;
    ILog* log = GlobalLog();
    if (!log)
        throw ESingletonException(Format(QStringLiteral("Class %s should be Singleton"), {name}));
    log->AddFmt(QStringLiteral("Class %s should be Singleton"), {name}, TLogLevel::ltCritical);
}

// TExposedLogged

TExposedLogged::TExposedLogged(ILog* ALog) : FLog(ALog) {}

void TExposedLogged::EnterMethod(const QString& AMethodName) const
{
    if (FLog)
        FLog->EnterMethod(ClassName(this), AMethodName);
}

void TExposedLogged::LeaveMethod(const QString& AMethodName) const
{
    if (FLog)
        FLog->LeaveMethod(ClassName(this), AMethodName);
}

void TExposedLogged::CheckDependencies()
{
    TExposed::CheckDependencies();
    CheckAssigned(FLog, QStringLiteral("Logger"));
}

// TObservable

TObservable::TObservable(ILog* ALog) : TExposedLogged(ALog) {}

void TObservable::BeforeDestruction()
{
    if (!FObservers.empty()) {
        if (ILog* log = GlobalLog())
            log->SilentWarningFmt(QStringLiteral("%s.Destroy: Object still has %d registered observers!"),
                                  {QualifiedClassName(GetSubject()), int(FObservers.size())});
        FObservers.clear();
        FAttached.clear();
    }
    TExposedLogged::BeforeDestruction();
}

void TObservable::Attach(IListener* AObserver)
{
    CheckAssigned(AObserver, QStringLiteral("Observer"));
    const QString subject = ClassName(GetSubject());
    if (!FAttached.contains(AObserver)) {
        FObservers.push_back({AObserver, ++FAttachCount});
        FAttached.insert(AObserver, FAttachCount);
        if (Log())
            Log()->AddFmt(QStringLiteral("%s.Attach(%s): %s"),
                          {subject, ListenerClassName(AObserver), QStringLiteral("Added")},
                          TLogLevel::ltInfo);
    } else if (Log()) {
        Log()->SilentWarningFmt(
            QStringLiteral("%s.Attach(%s): %s"),
            {subject, ListenerClassName(AObserver), QStringLiteral("Added before, will not add again.")});
    }
}

void TObservable::Detach(IListener* AObserver)
{
    if (Log())
        Log()->AddFmt(QStringLiteral("%s.Detach(%s)"),
                      {ClassName(GetSubject()), ListenerClassName(AObserver)}, TLogLevel::ltInfo);
    const auto attached = FAttached.constFind(AObserver);
    if (attached == FAttached.cend())
        return;
    const auto entry = std::lower_bound(
        FObservers.begin(), FObservers.end(), attached.value(),
        [](const TObserverEntry& AEntry, quint64 AAttached) { return AEntry.Attached < AAttached; });
    FObservers.erase(entry);
    FAttached.erase(attached);
}

void TObservable::DetachAll()
{
    if (Log())
        Log()->AddFmt(QStringLiteral("%s.DetachAll(n=%d)"), {ClassName(GetSubject()), int(FObservers.size())},
                      TLogLevel::ltInfo);
    FObservers.clear();
    FAttached.clear();
}

void TObservable::BeginUpdate()
{
    ++FUpdateLevel;
}

void TObservable::EndUpdate()
{
    if (FUpdateLevel <= 0)
        throw EMissingBeginUpdate(
            Format(QStringLiteral("%s.EndUpdate called without matching BeginUpdate"), {ClassName(this)}));
    if (--FUpdateLevel == 0)
        NotifyObservers();
}

void TObservable::CancelUpdate()
{
    --FUpdateLevel;
}

void TObservable::Clear()
{
    if (FUpdateLevel <= 0)
        throw EMissingBeginUpdate(
            Format(QStringLiteral("%s.Clear called without BeginUpdate"), {ClassName(this)}));
}

void TObservable::NotifyObservers()
{
    if (FObservers.empty())
        return;
    struct TLeave
    {
        const TObservable* Self;
        ~TLeave() { Self->LeaveMethod(QStringLiteral("NotifyObserver")); }
    };
    EnterMethod(QStringLiteral("NotifyObserver"));
    TLeave leave{this};
    const QString subject = ClassName(GetSubject());
    const QString format = QStringLiteral("%s.NotifyObservers(%d): %s");
    // The list is read again before every listener: listeners attached
    // meanwhile are reached, detached ones are not told, and a listener that
    // detaches itself (or another) never makes the next one miss its turn.
    // The pass goes along the attachment numbers: the next listener is the
    // first one attached after the last one reached. A detach moves the
    // entries behind it down by one, so the position steps back at most once
    // per detach; the pass stays linear.
    quint64 reached = 0;
    size_t next = 0;
    QSet<IListener*> told; // detached and attached again: told once only
    told.reserve(qsizetype(FObservers.size()));
    for (;;) {
        next = std::min(next, FObservers.size());
        while (next > 0 && FObservers[next - 1].Attached > reached)
            --next;
        if (next >= FObservers.size())
            break;
        const int i = int(next);
        IListener* listener = FObservers[next].Listener;
        reached = FObservers[next].Attached;
        ++next;
        if (told.contains(listener))
            continue;
        told.insert(listener);
        if (Log())
            Log()->AddFmt(format, {subject, i, ListenerClassName(listener)}, TLogLevel::ltInfo);
        try {
            NotifyObserver(listener);
        } catch (const std::exception& E) {
            if (Log())
                Log()->SilentErrorFmt(format, {subject, i, ExceptionMessage(E)});
        }
    }
}

void TObservable::NotifyObserver(IListener* AObserver)
{
    AObserver->AfterUpdate(GetSubject());
}

QObject* TObservable::GetSubject()
{
    return this;
}

// TContainedObservable

TContainedObservable::TContainedObservable(QObject* AController, ILog* ALog)
    : TObservable(ALog), FController(AController)
{
}
