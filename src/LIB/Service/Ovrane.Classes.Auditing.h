#pragma once
// Lifetime and instance counting of the domain objects.
//
// TClassCounter keeps a signed count of live instances per fully qualified
// class name ("Ovrane.Person.TPerson"); GlobalClassCounter() is the one
// counter of the process and FinalizeGlobalClassCounter() writes its leak
// report to the global log at the end of the run.
//
// Objects with construction hooks (TConstructed: the TExposed and
// TCustomBusiness families) are made with MakeOwned<T>(args...), which runs
// AfterConstruction once the whole constructor chain is done, and freed
// through their owner (TOwned<T>, SafeFree, FreeConstructed), which runs
// BeforeDestruction before the destructor. Virtual hooks are never called
// from a C++ constructor or destructor.
//
//   TOwned<TPerson> person = MakeOwned<TPerson>(log);
//   ...
//   person.reset();           // BeforeDestruction, then delete

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <type_traits>
#include <utility>

class ILog;

// Instance counts per class, with the leak report.
class TClassCounter
{
public:
    TClassCounter() = default;
    virtual ~TClassCounter() = default;
    TClassCounter(const TClassCounter&) = delete;
    TClassCounter& operator=(const TClassCounter&) = delete;

    void AddInstance(const QString& AFullyQualifiedClassName);
    void RemoveInstance(const QString& AFullyQualifiedClassName);
    // Count changes of this class are never logged (high-volume classes).
    void DoNotLog(const QString& AFullyQualifiedClassName);
    // The live count; 0 for a class never counted.
    int GetClassInstanceCount(const QString& AClassName) const;

    // Off by default; when on, every count change is logged at ltInfo.
    bool LogEverything() const { return FLogEverything; }
    void SetLogEverything(bool AValue) { FLogEverything = AValue; }

    // Classes whose count is not 0, in the order they were first counted.
    QStringList ClassesWithInstances() const;
    // Writes the leak report to ALog (nothing when ALog is null): one
    // warning "<class>: n=<count>" per class whose count is not 0, then a
    // silent error with the number of such classes, or a silent success.
    void WriteLeakReport(ILog* ALog) const;

private:
    bool IsLogged(const QString& AClassName) const;

    QHash<QString, int> FClassCatalog;
    QStringList FCatalogOrder; // the dictionary's order: first counted first
    QStringList FIgnoreClass;  // sorted, no duplicates
    bool FLogEverything = false;
};

// The one counter of the process; never null. It registers the high-volume
// classes with DoNotLog when it is created.
TClassCounter* GlobalClassCounter();
// Writes the leak report of GlobalClassCounter() to GlobalLog() between the
// enter trace "Finalizing Ovrane.Classes.Auditing" and the leave trace
// "Finalized Ovrane.Classes.Auditing". It runs by itself at exit (static
// destruction, before the log closes its file); the program may call it
// earlier, last thing in main. Later calls do nothing.
void FinalizeGlobalClassCounter();

// The fully qualified name under which an object is counted: the unit given
// by Q_CLASSINFO("Unit", "Ovrane.Person") on the class, a point and the
// class name; the bare class name when the most derived class names no unit.
QString QualifiedClassName(const QObject* AObject);

// Base of every object with construction and destruction hooks.
class TConstructed
{
public:
    virtual ~TConstructed() = default;
    // Run by MakeOwned after the whole constructor chain. An override calls
    // the inherited one first.
    virtual void AfterConstruction() {}
    // Run by the owner before the destructor. An override does its own work,
    // then calls the inherited one.
    virtual void BeforeDestruction() {}
    // Run by MakeOwned when AfterConstruction failed, just before the object
    // is deleted: undoes what the base hooks did (the instance count).
    virtual void AbandonConstruction() {}
};

// Deleter of TOwned: BeforeDestruction, then delete (through SafeFree, which
// logs a failing hook).
struct TConstructedDeleter
{
    void operator()(TConstructed* AObject) const;
};

template <typename T> using TOwned = std::unique_ptr<T, TConstructedDeleter>;

// The factory of hooked objects: constructs, then runs AfterConstruction.
// When the hook fails the object is deleted and the failure passed on.
template <typename T, typename... TArgs> TOwned<T> MakeOwned(TArgs&&... AArgs)
{
    static_assert(std::is_base_of_v<TConstructed, T>, "MakeOwned needs a class with construction hooks");
    std::unique_ptr<T> object(new T(std::forward<TArgs>(AArgs)...));
    try {
        object->AfterConstruction();
    } catch (...) {
        static_cast<TConstructed*>(object.get())->AbandonConstruction();
        throw;
    }
    return TOwned<T>(object.release());
}

// Frees a hooked object: BeforeDestruction, then delete. A failure of the
// hook is passed on after the object is deleted.
void FreeConstructed(TConstructed* AObject);

void SafeFreeObject(QObject* AQObject, TConstructed* AHooked);

// The one way to free an object whose ownership may lie elsewhere:
// nothing for null; a QObject with a parent is not freed (a warning); a
// plain QObject without parent is freed with an info line "Nobody owns";
// a hooked object runs BeforeDestruction and is deleted; any other object is
// deleted. A failure while freeing is logged as "SafeFree(%s) failed: %s".
// The log lines go to GlobalLog().
template <typename T> void SafeFree(T* AObject)
{
    if (!AObject)
        return;
    if constexpr (std::is_polymorphic_v<T>) {
        QObject* qobject = dynamic_cast<QObject*>(AObject);
        TConstructed* hooked = dynamic_cast<TConstructed*>(AObject);
        if (qobject || hooked) {
            SafeFreeObject(qobject, hooked);
            return;
        }
    }
    delete AObject;
}
