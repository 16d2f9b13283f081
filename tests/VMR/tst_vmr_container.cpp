// The record container: mirroring of the registered lists (additions,
// removals, extractions, clearing), the registration rules, the container
// order and the date order of a list, and what is logged and let go when
// lists and container end in either order.

#include "VMR/VMR.Container.h"

#include "common/RecordingLog.h"

#include <QtTest>
#include <memory>

Q_DECLARE_METATYPE(TEpjFragmentType)

namespace {

class TFragment : public TVmrStoredFragment
{
public:
    TFragment(TDateTime ATimeStamp, TEpjFragmentType AKind = TEpjFragmentType::epjFragmentNote,
              qint64 ASortOrder = 0, int ATag = 0)
        : TVmrStoredFragment(AKind, ATimeStamp, TVmrDataSource::vmrCrfForm)
    {
        SetSortOrder(ASortOrder);
        SetTag(ATag);
    }
};

const TDateTime Day = EncodeDate(2024, 3, 5);

// The tags of the main list, in order.
QList<int> Tags(TVmr& AVmr)
{
    QList<int> tags;
    for (int i = 0; i < AVmr.Count(); ++i)
        tags.append(AVmr.Get_Item(i)->Tag());
    return tags;
}

QList<int> Tags(const TVmrObjectList& AList)
{
    QList<int> tags;
    for (const TVmrCustomFragment* fragment : AList)
        tags.append(fragment->Tag());
    return tags;
}

TFragment* Tagged(int ATag, TDateTime ATimeStamp = Day)
{
    return new TFragment(ATimeStamp, TEpjFragmentType::epjFragmentNote, 0, ATag);
}

// A container with one registered owning list holding the fragments 1 and 2;
// it ends as the program ends: main list cleared, lists unregistered.
struct TOneList
{
    TRecordingLog Log;
    TVmr Vmr{&Log};
    TVmrObjectList List{"Alerts", true};
    TOneList()
    {
        Vmr.RegisterList(&List);
        List.Add(Tagged(1));
        List.Add(Tagged(2));
    }
    ~TOneList()
    {
        Vmr.Clear();
        Vmr.RemoveAllObjectLists();
    }
};

} // namespace

class TestVmrContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listTellsEveryChangeBeforeFreeing();
    void aListRegisteredWhileHoldingContributesNothingUntilItChanges();
    void removalsAndClearingReachTheMainList();
    void extractedFragmentsLeaveTheMainListAndLive();
    void clearEmptiesOnlyTheMainList();
    void removingWhatTheMainListNoLongerHoldsDoesNothing();
    void aFragmentRemovedAndAddedAgainStandsAtTheEnd();
    void directAddAndRemove();
    void ranks_data();
    void ranks();
    void sortOrder();
    void sortTieBreaks_data();
    void sortTieBreaks();
    void sortByDateDescendingRoundsToWholeSeconds_data();
    void sortByDateDescendingRoundsToWholeSeconds();
    void registrationIsLogged();
    void aListWithAHandlerIsRefused();
    void aDuplicateNameIsRefusedWithoutAHandler_data();
    void aDuplicateNameIsRefusedWithoutAHandler();
    void unregisterLeavesTheMainList();
    void removeAllObjectLists();
    void destructionWithListsAndFragmentsLeft();
    void destructionWhenEmptyIsQuiet();
    void aRegisteredListDestroyedFirstUnregistersItself();
    void listIndexOutOfRange();
};

void TestVmrContainer::listTellsEveryChangeBeforeFreeing()
{
    struct TSeen
    {
        TCollectionNotification Action;
        int Tag;
    };
    QList<TSeen> seen;
    {
        TVmrObjectList list("Owned", true);
        list.SetOnNotify(
            [&](TVmrObjectList* ASender, TVmrCustomFragment* AItem, TCollectionNotification AAction) {
                QCOMPARE(ASender, &list);
                // The fragment still lives here (AddressSanitizer would say so).
                seen.append({AAction, AItem->Tag()});
            });
        list.Add(Tagged(1));
        list.Add(Tagged(2));
        list.Add(Tagged(3));
        list.Add(Tagged(4));
        QCOMPARE(list.Remove(list.Items(1)), 1);
        std::unique_ptr<TVmrCustomFragment> extracted(list.Extract(list.Items(0)));
        QCOMPARE(extracted->Tag(), 1); // extracted, not freed
        list.Delete(0);
        QCOMPARE(list.Remove(extracted.get()), -1);
        QCOMPARE(list.Extract(extracted.get()), static_cast<TVmrCustomFragment*>(nullptr));
    } // the list frees fragment 4, telling first
    const QList<QPair<int, int>> expected = {
        {int(TCollectionNotification::cnAdded), 1},   {int(TCollectionNotification::cnAdded), 2},
        {int(TCollectionNotification::cnAdded), 3},   {int(TCollectionNotification::cnAdded), 4},
        {int(TCollectionNotification::cnRemoved), 2}, {int(TCollectionNotification::cnExtracted), 1},
        {int(TCollectionNotification::cnRemoved), 3}, {int(TCollectionNotification::cnRemoved), 4}};
    QList<QPair<int, int>> actual;
    for (const TSeen& s : seen)
        actual.append({int(s.Action), s.Tag});
    QCOMPARE(actual, expected);
}

void TestVmrContainer::aListRegisteredWhileHoldingContributesNothingUntilItChanges()
{
    TRecordingLog log;
    TVmr vmr(&log);
    TVmrObjectList list("Alerts", true);
    list.Add(Tagged(1));
    list.Add(Tagged(2));
    vmr.RegisterList(&list);
    QCOMPARE(vmr.Count(), 0);
    list.Add(Tagged(3));
    QCOMPARE(Tags(vmr), QList<int>{3});
    // Removing a fragment the main list never got leaves it alone.
    list.Remove(list.Items(0));
    QCOMPARE(Tags(vmr), QList<int>{3});
    vmr.RemoveAllObjectLists();
}

void TestVmrContainer::removalsAndClearingReachTheMainList()
{
    TRecordingLog log;
    TVmr vmr(&log);
    TVmrObjectList drugs("DrugOrdinations", true);
    TVmrObjectList alerts("Alerts", true);
    vmr.RegisterList(&drugs);
    vmr.RegisterList(&alerts);
    for (int i = 1; i <= 4; ++i) {
        drugs.Add(Tagged(i));
        alerts.Add(Tagged(10 + i));
    }
    QCOMPARE(Tags(vmr), (QList<int>{1, 11, 2, 12, 3, 13, 4, 14}));
    drugs.Remove(drugs.Items(1));
    alerts.Delete(0);
    QCOMPARE(vmr.Count(), 6);
    QCOMPARE(Tags(vmr), (QList<int>{1, 12, 3, 13, 4, 14}));
    drugs.Clear();
    QCOMPARE(vmr.Count(), 3);
    QCOMPARE(Tags(vmr), (QList<int>{12, 13, 14}));
    alerts.Clear();
    QCOMPARE(vmr.Count(), 0);
    drugs.Add(Tagged(5));
    QCOMPARE(Tags(vmr), QList<int>{5});
    vmr.Clear();
    vmr.RemoveAllObjectLists();
}

void TestVmrContainer::extractedFragmentsLeaveTheMainListAndLive()
{
    TOneList one;
    std::unique_ptr<TVmrCustomFragment> taken(one.List.Extract(one.List.Items(0)));
    QCOMPARE(Tags(one.Vmr), QList<int>{2});
    QCOMPARE(taken->Tag(), 1);
}

void TestVmrContainer::clearEmptiesOnlyTheMainList()
{
    TOneList one;
    one.Vmr.Clear();
    QCOMPARE(one.Vmr.Count(), 0);
    QCOMPARE(one.List.Count(), 2);
    QCOMPARE(one.Vmr.ListCount(), 1);
    one.List.Add(Tagged(3));
    QCOMPARE(Tags(one.Vmr), QList<int>{3});
}

void TestVmrContainer::removingWhatTheMainListNoLongerHoldsDoesNothing()
{
    TOneList one;
    one.Vmr.Clear();
    // Every patient switch: the main list is emptied, then each list.
    one.List.Clear();
    QCOMPARE(one.Vmr.Count(), 0);
    // New fragments (perhaps at the addresses of the freed ones) are held.
    one.List.Add(Tagged(3));
    one.List.Add(Tagged(4));
    QCOMPARE(Tags(one.Vmr), (QList<int>{3, 4}));
}

void TestVmrContainer::aFragmentRemovedAndAddedAgainStandsAtTheEnd()
{
    TRecordingLog log;
    TVmr vmr(&log);
    TVmrObjectList first("First", true);
    TVmrObjectList second("Second", true);
    vmr.RegisterList(&first);
    vmr.RegisterList(&second);
    first.Add(Tagged(1));
    first.Add(Tagged(2));
    first.Add(Tagged(3));
    // Moved from one list to the other without the main list read between.
    TVmrCustomFragment* moved = first.Extract(first.Items(0));
    second.Add(moved);
    QCOMPARE(vmr.Count(), 3);
    QCOMPARE(Tags(vmr), (QList<int>{2, 3, 1}));
    // And back.
    first.Add(second.Extract(moved));
    QCOMPARE(Tags(vmr), (QList<int>{2, 3, 1}));
    first.Clear();
    QCOMPARE(vmr.Count(), 0);
    vmr.RemoveAllObjectLists();
}

void TestVmrContainer::directAddAndRemove()
{
    TRecordingLog log;
    TVmr vmr(&log);
    TFragment a(Day, TEpjFragmentType::epjFragmentNote, 0, 1);
    TFragment b(Day, TEpjFragmentType::epjFragmentNote, 0, 2);
    IVmrBase* base = &vmr;
    base->Add(&a);
    base->Add(&b);
    base->Add(&a); // the main list holds what it is given
    base->Add(nullptr);
    QCOMPARE(base->Count(), 3);
    base->Remove(&a); // the first copy goes
    QCOMPARE(Tags(vmr), (QList<int>{2, 1}));
    base->Remove(&a);
    base->Remove(&a); // nothing left of it
    QCOMPARE(Tags(vmr), QList<int>{2});
    QCOMPARE(base->Get_Item(0), &b);
    vmr.Clear();
}

void TestVmrContainer::ranks_data()
{
    QTest::addColumn<TEpjFragmentType>("kind");
    QTest::addColumn<int>("rank");
    QTest::newRow("procedure code") << TEpjFragmentType::epjFragmentProcedureCode << 1;
    QTest::newRow("note") << TEpjFragmentType::epjFragmentNote << 2;
    QTest::newRow("vital signs") << TEpjFragmentType::qrtVitalSigns << 3;
    QTest::newRow("treatment goal") << TEpjFragmentType::epjFragmentTreatmentGoal << 4;
    QTest::newRow("lab data set") << TEpjFragmentType::epjFragmentLabDataSet << 5;
    QTest::newRow("lab data") << TEpjFragmentType::epjFragmentLabdata << 6;
    QTest::newRow("adverse reaction") << TEpjFragmentType::epjFragmentAdverseDrugReaction << 7;
    QTest::newRow("problem") << TEpjFragmentType::epjFragmentProblem << 8;
    QTest::newRow("medication") << TEpjFragmentType::epjFragmentMedication << 9;
    QTest::newRow("message") << TEpjFragmentType::epjFragmentMessage << 10;
}

void TestVmrContainer::ranks()
{
    QFETCH(TEpjFragmentType, kind);
    QFETCH(int, rank);
    QCOMPARE(VmrFragmentRank(kind), rank);
}

void TestVmrContainer::sortOrder()
{
    TRecordingLog log;
    TVmr vmr(&log);
    TVmrObjectList list("Mixed", true);
    vmr.RegisterList(&list);
    using K = TEpjFragmentType;
    // Added oldest first in no order of kind.
    list.Add(new TFragment(Day - 2, K::epjFragmentMedication, 0, 1));
    list.Add(new TFragment(Day, K::epjFragmentMedication, 0, 2));
    list.Add(new TFragment(Day, K::epjFragmentProcedureCode, 0, 3));
    list.Add(new TFragment(Day + 1, K::epjFragmentMessage, 0, 4));
    list.Add(new TFragment(Day, K::epjFragmentLabdata, 5, 5));
    list.Add(new TFragment(Day, K::epjFragmentLabdata, 9, 6));
    list.Add(new TFragment(Day - 2 + 1 / SecsPerDay, K::epjFragmentMessage, 0, 7));
    list.Add(new TFragment(TDateTime(std::nan("")), K::epjFragmentNote, 0, 8));
    list.Add(new TFragment(Day + 1, K::epjFragmentNote, 0, 9));
    QCOMPARE(vmr.Count(), 9);
    vmr.Sort();
    QCOMPARE(Tags(vmr), (QList<int>{9, 4, 3, 6, 5, 2, 7, 1, 8}));
    QCOMPARE(Tags(list), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})); // the list keeps its order
    vmr.Clear();
    vmr.RemoveAllObjectLists();
}

void TestVmrContainer::sortTieBreaks_data()
{
    QTest::addColumn<TEpjFragmentType>("leftKind");
    QTest::addColumn<qint64>("leftOrder");
    QTest::addColumn<TEpjFragmentType>("rightKind");
    QTest::addColumn<qint64>("rightOrder");
    QTest::addColumn<int>("sign");
    using K = TEpjFragmentType;
    QTest::newRow("procedure code before lab")
        << K::epjFragmentProcedureCode << qint64(0) << K::epjFragmentLabdata << qint64(0) << -1;
    QTest::newRow("lab before medication")
        << K::epjFragmentLabdata << qint64(0) << K::epjFragmentMedication << qint64(0) << -1;
    QTest::newRow("medication after problem")
        << K::epjFragmentMedication << qint64(0) << K::epjFragmentProblem << qint64(0) << 1;
    QTest::newRow("rank before sort order")
        << K::epjFragmentNote << qint64(1) << K::epjFragmentLabdata << qint64(100) << -1;
    QTest::newRow("later-created form first")
        << K::epjFragmentLabdata << qint64(28000000) << K::epjFragmentLabdata << qint64(27999999) << -1;
    QTest::newRow("earlier-created form after")
        << K::epjFragmentLabdata << qint64(27999999) << K::epjFragmentLabdata << qint64(28000000) << 1;
    QTest::newRow("sort orders far apart do not overflow")
        << K::epjFragmentLabdata << std::numeric_limits<qint64>::min() << K::epjFragmentLabdata
        << std::numeric_limits<qint64>::max() << 1;
    QTest::newRow("equal in every key")
        << K::epjFragmentNote << qint64(3) << K::epjFragmentNote << qint64(3) << 0;
}

void TestVmrContainer::sortTieBreaks()
{
    QFETCH(TEpjFragmentType, leftKind);
    QFETCH(qint64, leftOrder);
    QFETCH(TEpjFragmentType, rightKind);
    QFETCH(qint64, rightOrder);
    QFETCH(int, sign);
    TFragment left(Day, leftKind, leftOrder);
    TFragment right(Day, rightKind, rightOrder);
    const int result = TVmr::CompareFragments(&left, &right);
    QCOMPARE((result > 0) - (result < 0), sign);
    const int mirrored = TVmr::CompareFragments(&right, &left);
    QCOMPARE((mirrored > 0) - (mirrored < 0), -sign);
    // Time goes before every tie-break.
    TFragment newer(Day + 1 / SecsPerDay, rightKind, rightOrder);
    QVERIFY(TVmr::CompareFragments(&newer, &left) < 0);
}

void TestVmrContainer::sortByDateDescendingRoundsToWholeSeconds_data()
{
    QTest::addColumn<double>("secondsLater");
    QTest::addColumn<int>("sign");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("same time: kept") << 0.0 << 0 << QList<int>{1, 2};
    QTest::newRow("0.4 s later: equal, kept") << 0.4 << 0 << QList<int>{1, 2};
    QTest::newRow("0.4 s earlier: equal, kept") << -0.4 << 0 << QList<int>{1, 2};
    QTest::newRow("0.6 s later: first") << 0.6 << 1 << QList<int>{2, 1};
    QTest::newRow("1.5 s later: first") << 1.5 << 1 << QList<int>{2, 1};
    QTest::newRow("a day earlier") << -1.0 * SecsPerDay << -1 << QList<int>{1, 2};
}

void TestVmrContainer::sortByDateDescendingRoundsToWholeSeconds()
{
    QFETCH(double, secondsLater);
    QFETCH(int, sign);
    QFETCH(QList<int>, order);
    const TDateTime noon = Day + 0.5;
    TVmrObjectList list("Dates", true);
    list.Add(Tagged(1, noon));
    list.Add(Tagged(2, noon + secondsLater / SecsPerDay));
    const int result = TVmrStoredFragmentDateComparer().Compare(list.Items(0), list.Items(1));
    QCOMPARE((result > 0) - (result < 0), sign);
    list.SortByDateDescending();
    QCOMPARE(Tags(list), order);
}

void TestVmrContainer::registrationIsLogged()
{
    TRecordingLog log;
    TVmr vmr(&log);
    TVmrObjectList list("Alerts", true);
    vmr.RegisterList(&list);
    QVERIFY(list.OnNotify());
    vmr.UnregisterList(&list);
    QVERIFY(!list.OnNotify());
    QVERIFY2(log.Contains("TVmr.RegisterList(Alerts)", "Add"), qPrintable(log.Lines().join('\n')));
    QVERIFY2(log.Contains("TVmr.UnregisterList(Alerts)", "Add"), qPrintable(log.Lines().join('\n')));
}

void TestVmrContainer::aListWithAHandlerIsRefused()
{
    TRecordingLog log;
    TVmr vmr(&log);
    TVmrObjectList list("Alerts", true);
    int told = 0;
    list.SetOnNotify([&](TVmrObjectList*, TVmrCustomFragment*, TCollectionNotification) { ++told; });
    try {
        vmr.RegisterList(&list);
        QFAIL("no assertion");
    } catch (const EAssertionFailed& E) {
        QVERIFY2(E.Message().contains("The list can only have single event OnNotify"),
                 qPrintable(E.Message()));
        QVERIFY2(E.Message().contains("VMR.Container"), qPrintable(E.Message()));
    }
    QCOMPARE(vmr.ListCount(), 0);
    list.Add(Tagged(1));
    QCOMPARE(told, 1); // its own handler stays
    QCOMPARE(vmr.Count(), 0);
}

void TestVmrContainer::aDuplicateNameIsRefusedWithoutAHandler_data()
{
    QTest::addColumn<QString>("second");
    QTest::newRow("same name") << "Alerts";
    QTest::newRow("another letter case") << "ALERTS";
}

void TestVmrContainer::aDuplicateNameIsRefusedWithoutAHandler()
{
    QFETCH(QString, second);
    TRecordingLog log;
    TVmr vmr(&log);
    TVmrObjectList first("Alerts", true);
    TVmrObjectList duplicate(second, true);
    vmr.RegisterList(&first);
    try {
        vmr.RegisterList(&duplicate);
        QFAIL("the duplicate was registered");
    } catch (const EListError& E) {
        QVERIFY2(E.Message().contains("\"" + second + "\""), qPrintable(E.Message()));
    }
    QVERIFY(!duplicate.OnNotify());
    QCOMPARE(vmr.ListCount(), 1);
    duplicate.Add(Tagged(1));
    QCOMPARE(vmr.Count(), 0);
    // The name stays taken by the first list only: once it leaves, the
    // other may come.
    vmr.UnregisterList(&first);
    vmr.RegisterList(&duplicate);
    QCOMPARE(vmr.ListCount(), 1);
    vmr.RemoveAllObjectLists();
}

void TestVmrContainer::unregisterLeavesTheMainList()
{
    TRecordingLog log;
    TVmr vmr(&log);
    TVmrObjectList list("Alerts", false);
    TFragment a(Day, TEpjFragmentType::epjFragmentNote, 0, 1);
    vmr.RegisterList(&list);
    list.Add(&a);
    vmr.UnregisterList(&list);
    QCOMPARE(vmr.Count(), 1);
    QCOMPARE(vmr.ListCount(), 0);
    list.Clear();
    QCOMPARE(vmr.Count(), 1); // no longer mirrored
    vmr.Clear();
    // Unregistering a list that is not registered changes nothing.
    TVmrObjectList stranger("Stranger", true);
    int told = 0;
    stranger.SetOnNotify([&](TVmrObjectList*, TVmrCustomFragment*, TCollectionNotification) { ++told; });
    vmr.UnregisterList(&stranger);
    stranger.Add(Tagged(9));
    QCOMPARE(told, 1);
}

void TestVmrContainer::removeAllObjectLists()
{
    TRecordingLog log;
    TVmr vmr(&log);
    TVmrObjectList a("A", true);
    TVmrObjectList b("B", true);
    vmr.RegisterList(&a);
    vmr.RegisterList(&b);
    a.Add(Tagged(1));
    b.Add(Tagged(2));
    vmr.RemoveAllObjectLists();
    QCOMPARE(vmr.Count(), 0);
    QCOMPARE(vmr.ListCount(), 0);
    QVERIFY(!a.OnNotify());
    QVERIFY(!b.OnNotify());
    QCOMPARE(a.Count(), 1);
    QVERIFY2(log.Contains("UnregisterAllObjectLists: n=2", "Enter"), qPrintable(log.Lines().join('\n')));
    QVERIFY2(log.Contains("UnregisterAllObjectLists", "Leave"), qPrintable(log.Lines().join('\n')));
    QCOMPARE(log.CountOf("TVmr.UnregisterList("), 2);
    // Both names are free again.
    vmr.RegisterList(&b);
    vmr.RegisterList(&a);
    vmr.RemoveAllObjectLists();
}

void TestVmrContainer::destructionWithListsAndFragmentsLeft()
{
    TRecordingLog log;
    auto a = std::make_unique<TVmrObjectList>("DrugOrdinations", true);
    auto b = std::make_unique<TVmrObjectList>("Alerts", true);
    {
        TVmr vmr(&log);
        vmr.RegisterList(a.get());
        vmr.RegisterList(b.get());
        a->Add(Tagged(1));
        a->Add(Tagged(2));
        b->Add(Tagged(3));
        b->Remove(b->Items(0));
        b->Add(Tagged(4));
    }
    const QString lines = log.Lines().join('\n');
    QVERIFY2(log.Contains("Still registered: DrugOrdinations,Alerts", "Add"), qPrintable(lines));
    QVERIFY2(
        log.Contains("TVmr.BeforeDestruction: RegisteredLists.Count = 2, should be empty!", "SilentError"),
        qPrintable(lines));
    QVERIFY2(log.Contains("TVmr.BeforeDestruction: MainList.Count = 3, should be empty!", "SilentError"),
             qPrintable(lines));
    // The lists outlive the container without reaching it.
    QVERIFY(!a->OnNotify());
    QVERIFY(!b->OnNotify());
    a->Add(Tagged(5));
    a->Clear();
    a.reset();
    b.reset();
}

void TestVmrContainer::destructionWhenEmptyIsQuiet()
{
    TRecordingLog log;
    {
        TVmr vmr(&log);
        TVmrObjectList list("Alerts", true);
        vmr.RegisterList(&list);
        list.Add(Tagged(1));
        vmr.RemoveAllObjectLists();
    }
    QVERIFY2(!log.Contains("should be empty"), qPrintable(log.Lines().join('\n')));
    QVERIFY(!log.Contains("Still registered"));
}

void TestVmrContainer::aRegisteredListDestroyedFirstUnregistersItself()
{
    TRecordingLog log;
    TVmr vmr(&log);
    auto list = std::make_unique<TVmrObjectList>("Alerts", true);
    TVmrObjectList other("Other", true);
    vmr.RegisterList(list.get());
    vmr.RegisterList(&other);
    list->Add(Tagged(1));
    other.Add(Tagged(2));
    list->Add(Tagged(3));
    list.reset();
    QCOMPARE(vmr.ListCount(), 1);
    // Its fragments left the main list before they were freed.
    QCOMPARE(Tags(vmr), QList<int>{2});
    vmr.Sort();
    // The name is free again.
    TVmrObjectList again("Alerts", true);
    vmr.RegisterList(&again);
    QCOMPARE(vmr.ListCount(), 2);
    vmr.RemoveAllObjectLists();
}

void TestVmrContainer::listIndexOutOfRange()
{
    TRecordingLog log;
    TVmr vmr(&log);
    QVERIFY_THROWS_EXCEPTION(EListError, vmr.Get_Item(0));
    TVmrObjectList list("x", true);
    list.Add(Tagged(1));
    QVERIFY_THROWS_EXCEPTION(EListError, list.Items(1));
    QVERIFY_THROWS_EXCEPTION(EListError, list.Delete(-1));
    QCOMPARE(list.Count(), 1);
}

QTEST_GUILESS_MAIN(TestVmrContainer)
#include "tst_vmr_container.moc"
