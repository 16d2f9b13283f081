#pragma once
// The record container of the open case: one main list that mirrors the
// additions and removals of every entry list registered with it, ordered for
// the chronological record when asked (Sort).
//
//   TVmrObjectList  a named list of fragments, owning them or not, that tells
//                   its OnNotify of every addition, removal and extraction,
//                   always before a removed fragment is freed
//   TVmr            the container (IVmrBase)

#include "VMR/VMR.Common.Entries.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

class ILog;
class TVmr;

enum class TCollectionNotification
{
    cnAdded,
    cnRemoved,
    cnExtracted
};

class TVmrObjectList;
using TVmrListNotifyEvent =
    std::function<void(TVmrObjectList* ASender, TVmrCustomFragment* AItem, TCollectionNotification AAction)>;

// Newest first by time stamp in whole seconds: time stamps less than half a
// second apart count as equal.
class TVmrStoredFragmentDateComparer
{
public:
    // Right's time stamp - Left's time stamp in seconds, rounded (halves to
    // the even number).
    int Compare(const TVmrCustomFragment* Left, const TVmrCustomFragment* Right) const;
};

class TVmrObjectList
{
public:
    TVmrObjectList(const QString& AName, bool AOwnsObjects);
    // Frees the fragments it owns (telling OnNotify of each first); a list
    // still registered with a container unregisters itself.
    ~TVmrObjectList();
    TVmrObjectList(const TVmrObjectList&) = delete;
    TVmrObjectList& operator=(const TVmrObjectList&) = delete;

    const QString& Name() const { return FName; }
    bool OwnsObjects() const { return FOwnsObjects; }
    int Count() const { return int(FItems.size()); }
    // EListError for an index out of range.
    TVmrCustomFragment* Items(int AIndex) const;
    TVmrCustomFragment* operator[](int AIndex) const { return Items(AIndex); }
    int IndexOf(const TVmrCustomFragment* AItem) const;
    std::vector<TVmrCustomFragment*>::const_iterator begin() const { return FItems.cbegin(); }
    std::vector<TVmrCustomFragment*>::const_iterator end() const { return FItems.cend(); }

    // Appends (nothing for null); answers the index.
    int Add(TVmrCustomFragment* AItem);
    // Removes the first occurrence, tells OnNotify, then frees it when the
    // list owns it; answers its former index, -1 when absent.
    int Remove(TVmrCustomFragment* AItem);
    void Delete(int AIndex);
    // Takes the fragment out without freeing it (cnExtracted); null when
    // absent.
    TVmrCustomFragment* Extract(TVmrCustomFragment* AItem);
    // Removes every fragment in order, each told and then freed as Remove.
    void Clear();

    // Sorts with a comparison answering <0 when Left goes first.
    void Sort(const std::function<int(const TVmrCustomFragment*, const TVmrCustomFragment*)>& ACompare);
    // Newest first with the list's date comparer.
    void SortByDateDescending();

    const TVmrListNotifyEvent& OnNotify() const { return FOnNotify; }
    void SetOnNotify(TVmrListNotifyEvent AValue) { FOnNotify = std::move(AValue); }

private:
    friend class TVmr;
    void Notify(TVmrCustomFragment* AItem, TCollectionNotification AAction);
    void RemoveAt(int AIndex, TCollectionNotification AAction);

    QString FName;
    bool FOwnsObjects;
    std::vector<TVmrCustomFragment*> FItems;
    TVmrListNotifyEvent FOnNotify;
    TVmrStoredFragmentDateComparer FDateComparer;
    TVmr* FRegisteredWith = nullptr; // the container that mirrors it
};

class IVmrBase
{
public:
    virtual ~IVmrBase() = default;
    virtual int Count() = 0;
    virtual TVmrCustomFragment* Get_Item(int AIndex) = 0;
    virtual void Add(TVmrCustomFragment* AFragment) = 0;
    // Takes the fragment out of the main list; it is not freed.
    virtual void Remove(TVmrCustomFragment* AFragment) = 0;
    virtual void RegisterList(TVmrObjectList* AList) = 0;
    virtual void Sort() = 0;
    virtual void UnregisterList(TVmrObjectList* AList) = 0;
};

// A holder of fragments that can hand them all to a container that mirrors
// no list of its.
class IVmrDataContainer
{
public:
    virtual ~IVmrDataContainer() = default;
    virtual void AddEntries(IVmrBase* AVmr) = 0;
};

// The rank of a fragment kind among fragments of the same time: lower first.
int VmrFragmentRank(TEpjFragmentType AFragmentType);

class TVmr : public QObject, public IVmrBase
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "VMR.Container")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(int ListCount READ ListCount)

public:
    explicit TVmr(ILog* ALog);
    // Logs what is left (registered lists, fragments of the main list) and
    // lets go of the registered lists; frees no fragment and no list.
    ~TVmr() override;

    // IVmrBase
    int Count() override;
    TVmrCustomFragment* Get_Item(int AIndex) override;
    void Add(TVmrCustomFragment* AFragment) override;
    // Nothing for a fragment the main list does not hold.
    void Remove(TVmrCustomFragment* AFragment) override;
    // From now on the main list mirrors the list's changes (fragments it
    // holds already are not copied). A list with an OnNotify of its own
    // fails an assertion; a list whose name (letter case ignored) is
    // registered already is refused with EListError, without a handler.
    void RegisterList(TVmrObjectList* AList) override;
    // Newest first; at the same time by the rank of the kind; then the
    // larger SortOrder first.
    void Sort() override;
    // Stops mirroring the list and clears its OnNotify; the main list stays.
    void UnregisterList(TVmrObjectList* AList) override;

    // Empties the main list.
    void Clear();
    // Empties the main list and unregisters every list.
    void RemoveAllObjectLists();
    int ListCount() const { return int(FRegisteredLists.size()); }
    // The registered lists, first registered first.
    std::vector<TVmrObjectList*> RegisteredLists() const { return FRegisteredLists; }

    // The container order: <0 when Left goes first.
    static int CompareFragments(const TVmrCustomFragment* Left, const TVmrCustomFragment* Right);

private:
    void Mirror(TVmrObjectList* ASender, TVmrCustomFragment* AItem, TCollectionNotification AAction);
    // Takes the removals that wait out of the main list in one pass.
    void Compact();
    void ListDestroyed(TVmrObjectList* AList);
    friend class TVmrObjectList;

    TVmrObjectList FMainList;
    std::vector<TVmrObjectList*> FRegisteredLists; // not owned
    QStringList FListNames;                        // sorted, letter case ignored
    ILog* FLog;
    // Removals are collected and done in one pass before the main list is
    // next read, so clearing a list of n mirrored fragments costs one pass,
    // not n. Held counts by fragment; removals waiting by fragment.
    QHash<const TVmrCustomFragment*, int> FHeld;
    QHash<const TVmrCustomFragment*, int> FPending;
    int FPendingCount = 0;
};
