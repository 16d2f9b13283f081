#include "VMR/VMR.Container.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <algorithm>
#include <cmath>
#include <exception>

// TVmrStoredFragmentDateComparer

int TVmrStoredFragmentDateComparer::Compare(const TVmrCustomFragment* Left,
                                            const TVmrCustomFragment* Right) const
{
    const double seconds = std::nearbyint((Right->TimeStamp() - Left->TimeStamp()) * SecsPerDay);
    if (std::isnan(seconds))
        return 0;
    return seconds > 0 ? 1 : (seconds < 0 ? -1 : 0);
}

// TVmrObjectList

TVmrObjectList::TVmrObjectList(const QString& AName, bool AOwnsObjects)
    : FName(AName), FOwnsObjects(AOwnsObjects)
{
}

TVmrObjectList::~TVmrObjectList()
{
    try {
        Clear();
    } catch (const std::exception& E) {
        GlobalLog()->SilentErrorFmt(QStringLiteral("%s.Destroy(%s): %s"),
                                    {QStringLiteral("TVmrObjectList"), FName, ExceptionMessage(E)});
    }
    if (FRegisteredWith)
        FRegisteredWith->ListDestroyed(this);
}

TVmrCustomFragment* TVmrObjectList::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return FItems[size_t(AIndex)];
}

int TVmrObjectList::IndexOf(const TVmrCustomFragment* AItem) const
{
    const auto it = std::find(FItems.cbegin(), FItems.cend(), AItem);
    return it == FItems.cend() ? -1 : int(it - FItems.cbegin());
}

void TVmrObjectList::Notify(TVmrCustomFragment* AItem, TCollectionNotification AAction)
{
    if (FOnNotify)
        FOnNotify(this, AItem, AAction);
}

int TVmrObjectList::Add(TVmrCustomFragment* AItem)
{
    if (!AItem)
        return -1;
    FItems.push_back(AItem);
    Notify(AItem, TCollectionNotification::cnAdded);
    return Count() - 1;
}

void TVmrObjectList::RemoveAt(int AIndex, TCollectionNotification AAction)
{
    TVmrCustomFragment* item = Items(AIndex);
    FItems.erase(FItems.begin() + AIndex);
    // The handler hears of the removal while the fragment still lives; the
    // fragment is freed even when the handler fails.
    struct TFreeAfter
    {
        TVmrCustomFragment* Item;
        bool Free;
        ~TFreeAfter()
        {
            if (Free)
                delete Item;
        }
    } freeAfter{item, FOwnsObjects && AAction == TCollectionNotification::cnRemoved};
    Notify(item, AAction);
}

int TVmrObjectList::Remove(TVmrCustomFragment* AItem)
{
    const int index = IndexOf(AItem);
    if (index >= 0)
        RemoveAt(index, TCollectionNotification::cnRemoved);
    return index;
}

void TVmrObjectList::Delete(int AIndex)
{
    RemoveAt(AIndex, TCollectionNotification::cnRemoved);
}

TVmrCustomFragment* TVmrObjectList::Extract(TVmrCustomFragment* AItem)
{
    const int index = IndexOf(AItem);
    if (index < 0)
        return nullptr;
    RemoveAt(index, TCollectionNotification::cnExtracted);
    return AItem;
}

void TVmrObjectList::Clear()
{
    std::vector<TVmrCustomFragment*> items;
    items.swap(FItems);
    std::exception_ptr failure;
    for (TVmrCustomFragment* item : items) {
        try {
            Notify(item, TCollectionNotification::cnRemoved);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        if (FOwnsObjects)
            delete item;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TVmrObjectList::Sort(
    const std::function<int(const TVmrCustomFragment*, const TVmrCustomFragment*)>& ACompare)
{
    // A stable merge sort: it stays within the list also for a comparison
    // that is not transitive, as the date comparer's rounding is not.
    std::stable_sort(
        FItems.begin(), FItems.end(),
        [&ACompare](const TVmrCustomFragment* L, const TVmrCustomFragment* R) { return ACompare(L, R) < 0; });
}

void TVmrObjectList::SortByDateDescending()
{
    Sort([this](const TVmrCustomFragment* L, const TVmrCustomFragment* R) {
        return FDateComparer.Compare(L, R);
    });
}

// TVmr

int VmrFragmentRank(TEpjFragmentType AFragmentType)
{
    switch (AFragmentType) {
    case TEpjFragmentType::epjFragmentProcedureCode:
        return 1;
    case TEpjFragmentType::epjFragmentNote:
        return 2;
    case TEpjFragmentType::qrtVitalSigns:
        return 3;
    case TEpjFragmentType::epjFragmentTreatmentGoal:
        return 4;
    case TEpjFragmentType::epjFragmentLabDataSet:
        return 5;
    case TEpjFragmentType::epjFragmentLabdata:
        return 6;
    case TEpjFragmentType::epjFragmentAdverseDrugReaction:
        return 7;
    case TEpjFragmentType::epjFragmentProblem:
        return 8;
    case TEpjFragmentType::epjFragmentMedication:
        return 9;
    case TEpjFragmentType::epjFragmentMessage:
        return 10;
    }
    return 11;
}

TVmr::TVmr(ILog* ALog) : FMainList(QStringLiteral("MainList"), false), FLog(ALog ? ALog : GlobalLog()) {}

TVmr::~TVmr()
{
    if (!FRegisteredLists.empty()) {
        QStringList names;
        for (TVmrObjectList* list : FRegisteredLists)
            names.append(list->Name());
        FLog->AddFmt(QStringLiteral("Still registered: %s"), {names.join(QLatin1Char(','))},
                     TLogLevel::ltInfo);
        FLog->SilentErrorFmt(
            QStringLiteral("%s.BeforeDestruction: RegisteredLists.Count = %d, should be empty!"),
            {ClassName(this), ListCount()});
        // The lists outlive the container: they must not call into it.
        for (TVmrObjectList* list : FRegisteredLists) {
            list->SetOnNotify(nullptr);
            list->FRegisteredWith = nullptr;
        }
        FRegisteredLists.clear();
    }
    if (const int count = Count(); count > 0)
        FLog->SilentErrorFmt(QStringLiteral("%s.BeforeDestruction: MainList.Count = %d, should be empty!"),
                             {ClassName(this), count});
}

int TVmr::Count()
{
    return FMainList.Count() - FPendingCount;
}

TVmrCustomFragment* TVmr::Get_Item(int AIndex)
{
    Compact();
    return FMainList.Items(AIndex);
}

void TVmr::Add(TVmrCustomFragment* AFragment)
{
    if (!AFragment)
        return;
    FMainList.Add(AFragment);
    ++FHeld[AFragment];
}

void TVmr::Remove(TVmrCustomFragment* AFragment)
{
    const auto held = FHeld.constFind(AFragment);
    if (held == FHeld.cend())
        return;
    int& pending = FPending[AFragment];
    if (pending >= held.value())
        return; // every copy the main list holds is on its way out already
    ++pending;
    ++FPendingCount;
}

void TVmr::Compact()
{
    if (FPendingCount == 0)
        return;
    std::vector<TVmrCustomFragment*>& items = FMainList.FItems;
    // The first copies of a fragment go, as Remove of a list takes the first.
    auto kept = std::remove_if(items.begin(), items.end(), [this](TVmrCustomFragment* AItem) {
        const auto pending = FPending.find(AItem);
        if (pending == FPending.end() || pending.value() == 0)
            return false;
        --pending.value();
        auto held = FHeld.find(AItem);
        if (--held.value() == 0)
            FHeld.erase(held);
        return true;
    });
    items.erase(kept, items.end());
    FPending.clear();
    FPendingCount = 0;
}

void TVmr::Mirror(TVmrObjectList* ASender, TVmrCustomFragment* AItem, TCollectionNotification AAction)
{
    if (AAction == TCollectionNotification::cnAdded)
        Add(AItem);
    else
        Remove(AItem);
}

void TVmr::RegisterList(TVmrObjectList* AList)
{
    OVRANE_ASSERT(AList, QStringLiteral("The list must be assigned"));
    FLog->AddFmt(QStringLiteral("%s.RegisterList(%s)"), {ClassName(this), AList->Name()}, TLogLevel::ltInfo);
    OVRANE_ASSERT(!AList->OnNotify(), QStringLiteral("The list can only have single event OnNotify"));
    for (const QString& name : std::as_const(FListNames))
        if (name.compare(AList->Name(), Qt::CaseInsensitive) == 0)
            throw EListError(
                Format(QStringLiteral("%s.RegisterList: a list named \"%s\" is registered already"),
                       {ClassName(this), AList->Name()}));
    AList->SetOnNotify([this](TVmrObjectList* ASender, TVmrCustomFragment* AItem,
                              TCollectionNotification AAction) { Mirror(ASender, AItem, AAction); });
    AList->FRegisteredWith = this;
    const auto at = std::lower_bound(
        FListNames.begin(), FListNames.end(), AList->Name(),
        [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    FListNames.insert(at, AList->Name());
    FRegisteredLists.push_back(AList);
}

void TVmr::UnregisterList(TVmrObjectList* AList)
{
    if (!AList)
        return;
    FLog->AddFmt(QStringLiteral("%s.UnregisterList(%s)"), {ClassName(this), AList->Name()},
                 TLogLevel::ltInfo);
    const auto it = std::find(FRegisteredLists.begin(), FRegisteredLists.end(), AList);
    if (it == FRegisteredLists.end())
        return; // not ours: its handler belongs to someone else
    FRegisteredLists.erase(it);
    for (qsizetype i = 0; i < FListNames.size(); ++i)
        if (FListNames.at(i).compare(AList->Name(), Qt::CaseInsensitive) == 0) {
            FListNames.removeAt(i);
            break;
        }
    AList->SetOnNotify(nullptr);
    AList->FRegisteredWith = nullptr;
}

void TVmr::ListDestroyed(TVmrObjectList* AList)
{
    UnregisterList(AList);
}

void TVmr::Clear()
{
    FMainList.Clear();
    FHeld.clear();
    FPending.clear();
    FPendingCount = 0;
}

void TVmr::RemoveAllObjectLists()
{
    const QString text =
        Format(QStringLiteral("%s: n=%d"), {QStringLiteral("UnregisterAllObjectLists"), ListCount()});
    FLog->EnterMethod(ClassName(this), text);
    Clear();
    while (!FRegisteredLists.empty())
        UnregisterList(FRegisteredLists.front());
    FLog->LeaveMethod(ClassName(this), QStringLiteral("UnregisterAllObjectLists"));
}

int TVmr::CompareFragments(const TVmrCustomFragment* Left, const TVmrCustomFragment* Right)
{
    // Newest first; a time stamp that is not a number goes last, so the
    // order stays a strict one whatever the data.
    const double l = Left->TimeStamp().Value;
    const double r = Right->TimeStamp().Value;
    const bool lNaN = std::isnan(l);
    const bool rNaN = std::isnan(r);
    if (lNaN != rNaN)
        return lNaN ? 1 : -1;
    if (!lNaN && l != r)
        return r > l ? 1 : -1;
    const int rankDiff = VmrFragmentRank(Left->FragmentType()) - VmrFragmentRank(Right->FragmentType());
    if (rankDiff != 0)
        return rankDiff;
    if (Left->SortOrder() != Right->SortOrder())
        return Right->SortOrder() > Left->SortOrder() ? 1 : -1;
    return 0;
}

void TVmr::Sort()
{
    Compact();
    std::sort(
        FMainList.FItems.begin(), FMainList.FItems.end(),
        [](const TVmrCustomFragment* L, const TVmrCustomFragment* R) { return CompareFragments(L, R) < 0; });
}
