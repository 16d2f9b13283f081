#include "EPR/Quenlar.ModuleGuard.h"

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "CRF/CRF.Context.Session.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Container.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace {
// What the context's registries held before a step.
struct TRegistries
{
    QHash<QString, QObject*> Objects;
    QList<QObject*> CaseObservers;
    QList<ILoginObserver*> LoginObservers;
    QList<IStudyObserver*> StudyObservers;
    std::vector<TVmrObjectList*> Lists;

    explicit TRegistries(TCRFSimpleContext* AContext)
    {
        if (!AContext)
            return;
        QStringList names;
        AContext->GetObjectNames(names);
        for (const QString& name : names) {
            QObject* object = nullptr;
            if (AContext->TryGetObject(name, object))
                Objects.insert(name, object);
        }
        CaseObservers = AContext->ActiveCase()->Observers();
        LoginObservers = AContext->Database()->LoginObservers();
        StudyObservers = AContext->Session()->StudyObservers();
        Lists = AContext->ActiveCase()->Vmr()->RegisteredLists();
    }

    // Takes out of each registry what was added since, and gives a name the
    // step replaced its earlier object back.
    void Restore(TCRFSimpleContext* AContext) const
    {
        if (!AContext)
            return;
        QStringList names;
        AContext->GetObjectNames(names);
        for (const QString& name : names) {
            QObject* now = nullptr;
            AContext->TryGetObject(name, now);
            const auto before = Objects.constFind(name);
            if (before == Objects.constEnd())
                AContext->UnregisterObject(name);
            else if (before.value() != now)
                AContext->RegisterObject(name, before.value());
        }
        for (QObject* observer : AContext->ActiveCase()->Observers())
            if (!CaseObservers.contains(observer))
                AContext->ActiveCase()->RemoveObserver(observer);
        for (ILoginObserver* observer : AContext->Database()->LoginObservers())
            if (!LoginObservers.contains(observer))
                AContext->Database()->RemoveLoginObserver(observer);
        for (IStudyObserver* observer : AContext->Session()->StudyObservers())
            if (!StudyObservers.contains(observer))
                AContext->Session()->RemoveStudyObserver(observer);
        TVmr* vmr = AContext->ActiveCase()->Vmr();
        for (TVmrObjectList* list : vmr->RegisteredLists())
            if (std::find(Lists.begin(), Lists.end(), list) == Lists.end())
                vmr->UnregisterList(list);
    }
};
} // namespace

TModuleGuard::TModuleGuard(TCRFSimpleContext* AContext, ILog* ALog) : fContext(AContext), fLog(ALog) {}

bool TModuleGuard::Run(const QString& AModule, const QString& AStep, const std::function<void()>& ARun,
                       const std::function<void()>& AUndo)
{
    if (fFailed.contains(AModule))
        return false;
    const TRegistries before(fContext);
    QString message;
    try {
        ARun();
        if (OnStepEnd)
            OnStepEnd(AModule, AStep);
        return true;
    } catch (const std::exception& E) {
        message = ExceptionMessage(E);
    }
    // Nothing may point at what the undo frees: the registries first.
    before.Restore(fContext);
    if (AUndo) {
        try {
            AUndo();
        } catch (const std::exception& E) {
            message += QStringLiteral(" (undo: %1)").arg(ExceptionMessage(E));
        }
    }
    fFailed << AModule;
    if (fLog)
        fLog->SilentErrorFmt(QStringLiteral("%s: module %s skipped: %s"), {AStep, AModule, message});
    return false;
}
