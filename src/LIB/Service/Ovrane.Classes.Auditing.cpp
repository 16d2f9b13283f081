#include "LIB/Service/Ovrane.Classes.Auditing.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QCoreApplication>
#include <QMetaClassInfo>
#include <QMetaObject>
#include <algorithm>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace {

// Classes with many short-lived instances: their count changes are never logged.
const char* const HighVolumeClasses[] = {
    "CRF.Input.Item.TCRFItem",
    "CRF.Input.Form.TCRFForm",
    "CRF.Input.Lists.TCRFItemList",
    "CRF.Input.Lists.TCRFPageList",
    "CRF.Meta.FormAction.TCRFAction",
    "CRF.Meta.FormAction.TCRFActionList",
    "CRF.Meta.Form.TMetaForm",
    "CRF.Meta.Page.TCRFMetaPage",
    "CRF.ClinForm.TClinForm",
    "EPR.CDSS.Alert.TAlert",
    "EPR.Drug.Treatment.TDrugTreatment",
    "EPR.Problem.ClinProblem.TClinProblem",
    "EPR.Problem.MetaProblemType.TMetaProblemType",
    "EPR.Problem.MetaProblem.TMetaProblem",
    "EPR.Problem.ProblemFinder.TProblemGroup",
    "EPR.Problem.ProblemFinder.TFrequentProblem",
    "CRF.ClinData.DataRow.TCRFStandardRow",
    "CRF.Person.StudyCase.TStudyCase",
    "Ovrane.Person.TPerson",
    "VMR.Entries.LabData.TLabEntry",
    "VMR.Entries.Text.TClinFormEntry",
    "VMR.Entries.Base.TTextEntry",
    "Kith.Inbox.Message.TInboxMessage",
    "Ovrane.Database.TimeLogger.TTimeData",
    "Ovrane.Classes.Subject.TContainedObservable",
    "WinMed.Reader.Problem.TWinMedProblem",
    "Ovrane.Database.User.TDatabaseUser",
};

bool GClassCounterFinalized = false;

} // namespace

void TClassCounter::AddInstance(const QString& AFullyQualifiedClassName)
{
    auto it = FClassCatalog.find(AFullyQualifiedClassName);
    if (it == FClassCatalog.end()) {
        it = FClassCatalog.insert(AFullyQualifiedClassName, 0);
        FCatalogOrder.append(AFullyQualifiedClassName);
    }
    const int n = ++it.value();
    if (FLogEverything && IsLogged(AFullyQualifiedClassName))
        if (ILog* log = GlobalLog())
            log->AddFmt(QStringLiteral("%s.AddInstance: %s Create(n=%d)"),
                        {ClassName(this), AFullyQualifiedClassName, n}, TLogLevel::ltInfo);
}

void TClassCounter::RemoveInstance(const QString& AFullyQualifiedClassName)
{
    auto it = FClassCatalog.find(AFullyQualifiedClassName);
    if (it == FClassCatalog.end()) {
        it = FClassCatalog.insert(AFullyQualifiedClassName, 0);
        FCatalogOrder.append(AFullyQualifiedClassName);
    }
    const int n = --it.value();
    if (FLogEverything && IsLogged(AFullyQualifiedClassName))
        if (ILog* log = GlobalLog())
            log->AddFmt(QStringLiteral("%s.RemoveInstance: %s ( n = %d )"),
                        {ClassName(this), AFullyQualifiedClassName, n}, TLogLevel::ltInfo);
}

void TClassCounter::DoNotLog(const QString& AFullyQualifiedClassName)
{
    const auto pos = std::lower_bound(FIgnoreClass.begin(), FIgnoreClass.end(), AFullyQualifiedClassName);
    if (pos == FIgnoreClass.end() || *pos != AFullyQualifiedClassName)
        FIgnoreClass.insert(pos, AFullyQualifiedClassName);
}

int TClassCounter::GetClassInstanceCount(const QString& AClassName) const
{
    return FClassCatalog.value(AClassName, 0);
}

QStringList TClassCounter::ClassesWithInstances() const
{
    QStringList result;
    for (const QString& name : FCatalogOrder)
        if (FClassCatalog.value(name) != 0)
            result.append(name);
    return result;
}

void TClassCounter::WriteLeakReport(ILog* ALog) const
{
    if (!ALog)
        return;
    const QString self = ClassName(this);
    TMethodTrace trace(ALog, self, QStringLiteral("BeforeDestruction"));
    const QStringList remaining = ClassesWithInstances();
    for (const QString& name : remaining)
        ALog->SilentWarningFmt(QStringLiteral("%s: n=%d"), {name, FClassCatalog.value(name)});
    if (!remaining.isEmpty())
        ALog->SilentErrorFmt(QStringLiteral("%s.%s: Instances of %d classes remain"),
                             {self, QStringLiteral("BeforeDestruction"), int(remaining.size())});
    else
        ALog->SilentSuccessFmt(QStringLiteral("%s.%s: All instances destroyed successfully!"),
                               {self, QStringLiteral("BeforeDestruction")});
}

bool TClassCounter::IsLogged(const QString& AClassName) const
{
    return !std::binary_search(FIgnoreClass.begin(), FIgnoreClass.end(), AClassName);
}

// Writes the leak report when static objects are destroyed at exit, unless
// the program wrote it before.
struct TClassCounterFinalizer
{
    ~TClassCounterFinalizer() { FinalizeGlobalClassCounter(); }
};

TClassCounter* GlobalClassCounter()
{
    // Never freed: counted objects that outlive main (statics) still find it.
    static TClassCounter* const counter = [] {
        auto* result = new TClassCounter;
        for (const char* name : HighVolumeClasses)
            result->DoNotLog(QString::fromLatin1(name));
        return result;
    }();
    // The log is made first, so that at exit the report is written before
    // the log closes its file.
    GlobalLog();
    static TClassCounterFinalizer finalizer;
    return counter;
}

void FinalizeGlobalClassCounter()
{
    if (GClassCounterFinalized)
        return;
    GClassCounterFinalized = true;
    ILog* log = GlobalLog();
    if (!log)
        return;
    const QString application = QCoreApplication::instance() ? ClassName(QCoreApplication::instance())
                                                             : QStringLiteral("Application");
    log->EnterMethod(application, QStringLiteral("Finalizing Ovrane.Classes.Auditing"));
    GlobalClassCounter()->WriteLeakReport(log);
    log->LeaveMethod(application, QStringLiteral("Finalized Ovrane.Classes.Auditing"));
}

namespace {
QString UnitQualifiedClassName(const QObject* AObject)
{
    const QString name = ClassName(AObject);
    const QMetaObject* meta = AObject->metaObject();
    // A subclass without Q_OBJECT shares its base's meta-object: then its
    // unit is unknown and the bare name is used.
    if (QLatin1String(meta->className()) != name)
        return name;
    const int index = meta->indexOfClassInfo("Unit");
    if (index < meta->classInfoOffset())
        return name;
    return QString::fromLatin1(meta->classInfo(index).value()) + QLatin1Char('.') + name;
}
} // namespace

QString QualifiedClassName(const QObject* AObject)
{
    if (!AObject)
        return QStringLiteral("nil");
    // The name depends on the object's class only; every counted object
    // asks for it when it is made.
    // Never freed: objects destroyed at exit still ask for their names.
    static std::mutex guard;
    static auto* const names = new std::unordered_map<std::type_index, QString>;
    const std::type_index type(typeid(*AObject));
    {
        const std::lock_guard<std::mutex> lock(guard);
        const auto it = names->find(type);
        if (it != names->end())
            return it->second;
    }
    const QString name = UnitQualifiedClassName(AObject);
    const std::lock_guard<std::mutex> lock(guard);
    return names->emplace(type, name).first->second;
}

void TConstructedDeleter::operator()(TConstructed* AObject) const
{
    SafeFree(AObject);
}

void FreeConstructed(TConstructed* AObject)
{
    if (!AObject)
        return;
    try {
        AObject->BeforeDestruction();
    } catch (...) {
        delete AObject;
        throw;
    }
    delete AObject;
}

void SafeFreeObject(QObject* AQObject, TConstructed* AHooked)
{
    ILog* log = GlobalLog();
    QString name = QStringLiteral("Unknown");
    try {
        name = AQObject ? ClassName(AQObject) : ClassName(AHooked);
        if (AQObject && AQObject->parent()) {
            if (log)
                log->SilentWarningFmt(
                    QStringLiteral("SafeFree: Somebody else (%s) owns %s, free is unsafe. Not freed."),
                    {ClassName(AQObject->parent()), name});
            return;
        }
        if (!AHooked) {
            if (log)
                log->AddFmt(QStringLiteral("SafeFree: Nobody owns %s, should be safe to free."), {name},
                            TLogLevel::ltInfo);
            delete AQObject;
            return;
        }
        FreeConstructed(AHooked);
    } catch (const std::exception& E) {
        if (log)
            log->SilentErrorFmt(QStringLiteral("SafeFree(%s) failed: %s"), {name, ExceptionMessage(E)});
    }
}
