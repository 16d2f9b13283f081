// The per-patient list base: the entries it owns and frees, the update
// batches its listeners hear, the person it remembers, the reload of a
// descendant, and its entries reaching the record container (before they
// are freed: AddressSanitizer watches).

#include "EPR/EPR.List.Base.h"

#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {

class TEntry : public TVmrStoredFragment
{
public:
    explicit TEntry(int ATag, TDateTime ATimeStamp = EncodeDate(2024, 3, 5))
        : TVmrStoredFragment(TEpjFragmentType::epjFragmentMedication, ATimeStamp,
                             TVmrDataSource::vmrMedication)
    {
        SetTag(ATag);
    }
};

class TPersonIdOnly : public IPersonId
{
public:
    explicit TPersonIdOnly(int AId) : Id(AId) {}
    int PersonId() const override { return Id; }
    int Id;
};

// Attached to a list for its own lifetime.
class TCountingListener : public IListener
{
public:
    explicit TCountingListener(TEPRObjectList* AList) : List(AList) { List->Attach(this); }
    ~TCountingListener() override { List->Detach(this); }
    int Count = 0;
    QList<int> Sizes; // the list's size each time it is told
    TEPRObjectList* List;
    void AfterUpdate(QObject* ASender) override
    {
        ++Count;
        QCOMPARE(ASender, static_cast<QObject*>(List));
        Sizes.append(List->Count());
    }
};

} // namespace

// A list that reloads as the record modules' lists do: one entry per
// thousand of the person's id, or a failure for a negative id.
class TReloadingList : public TEPRObjectList
{
public:
    using TEPRObjectList::TEPRObjectList;
    int Reloads = 0;
    void AfterPersonOpen(IPersonId* Sender) override { OpenAndReload(Sender); }
    void ForceReload(QObject* Sender) override
    {
        ++Reloads;
        if (PersonId() < 0)
            throw EDatabaseError("the server is gone");
        for (int i = 0; i < PersonId() / 1000; ++i)
            AddEntry(new TEntry(i));
    }
};

// A list that does not reload.
class TPlainList : public TEPRObjectList
{
public:
    using TEPRObjectList::TEPRObjectList;
};

class TestEprListBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aDatabaseIsRequired();
    void entriesAndObjectList();
    void clearOfAnEmptyListTellsNoListener();
    void changesAreToldOncePerBatch();
    void afterPersonOpenRemembersThePersonWhenTheReloadFails();
    void aReloadingListTellsItsListenersOnce();
    void theBaseDoesNotReload();
    void removalsReachTheContainerBeforeTheEntryIsFreed();
    void addEntriesServesAContainerThatMirrorsNone();
    void hasBitmapsIsOffByDefault();
};

void TestEprListBase::aDatabaseIsRequired()
{
    TRecordingLog log;
    try {
        MakeOwned<TPlainList>("Alerts", nullptr, &log);
        QFAIL("made without a database");
    } catch (const EAssertionFailed& E) {
        QVERIFY2(E.Message().contains("Database can not be unassigned"), qPrintable(E.Message()));
        QVERIFY2(E.Message().contains("EPR.List.Base"), qPrintable(E.Message()));
    }
}

void TestEprListBase::entriesAndObjectList()
{
    TRecordingLog log;
    TCannedSql sql;
    auto list = MakeOwned<TPlainList>("DrugOrdinations", &sql, &log);
    QCOMPARE(list->Name(), QString("DrugOrdinations"));
    QCOMPARE(list->EntryList()->Name(), QString("DrugOrdinations"));
    QVERIFY(list->EntryList()->OwnsObjects());
    QCOMPARE(list->SQL(), static_cast<ISQL*>(&sql));
    auto* first = new TEntry(1);
    list->AddEntry(first);
    list->AddEntry(new TEntry(2));
    IObjectList* objects = list.get();
    QCOMPARE(objects->GetCount(), 2);
    QCOMPARE(objects->GetItem(0), static_cast<QObject*>(first));
    QCOMPARE(list->Get_Item(1)->Tag(), 2);
    list->Remove(first);
    QCOMPARE(list->Count(), 1);
    QCOMPARE(list->Get_Item(0)->Tag(), 2);
    QVariant count;
    QVERIFY(list->TryGetValue("count", count));
    QCOMPARE(count.toInt(), 1);
}

void TestEprListBase::clearOfAnEmptyListTellsNoListener()
{
    TRecordingLog log;
    TCannedSql sql;
    auto list = MakeOwned<TPlainList>("Alerts", &sql, &log);
    TCountingListener listener(list.get());
    list->Clear();
    QCOMPARE(listener.Count, 0);
    TPersonIdOnly person(5);
    list->AfterPersonOpen(&person); // clears an empty list: still nothing
    QCOMPARE(listener.Count, 0);
    list->AddEntry(new TEntry(1));
    list->AddEntry(new TEntry(2));
    listener.Count = 0;
    listener.Sizes.clear();
    list->Clear();
    QCOMPARE(listener.Count, 1);
    QCOMPARE(listener.Sizes, QList<int>{0});
}

void TestEprListBase::changesAreToldOncePerBatch()
{
    TRecordingLog log;
    TCannedSql sql;
    auto list = MakeOwned<TPlainList>("Alerts", &sql, &log);
    TCountingListener listener(list.get());
    list->AddEntry(new TEntry(1));
    QCOMPARE(listener.Count, 1);
    list->BeginUpdate();
    list->AddEntry(new TEntry(2));
    list->AddEntry(new TEntry(3));
    list->Remove(list->Get_Item(0));
    list->EndUpdate();
    QCOMPARE(listener.Count, 2);
    QCOMPARE(listener.Sizes, (QList<int>{1, 2}));
}

void TestEprListBase::afterPersonOpenRemembersThePersonWhenTheReloadFails()
{
    TRecordingLog log;
    TCannedSql sql;
    auto list = MakeOwned<TReloadingList>("Alerts", &sql, &log);
    IPersonId* asPerson = list.get();
    QCOMPARE(list->Person(), static_cast<IPersonId*>(nullptr));
    QCOMPARE(asPerson->PersonId(), 0);
    TPersonIdOnly first(3000);
    list->AfterPersonOpen(&first);
    QCOMPARE(list->Count(), 3);
    TCountingListener listener(list.get());
    TPersonIdOnly failing(-7);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, list->AfterPersonOpen(&failing));
    QCOMPARE(list->Person(), static_cast<IPersonId*>(&failing));
    QCOMPARE(asPerson->PersonId(), -7);
    // The old person's entries are gone, and the listeners heard of it once.
    QCOMPARE(list->Count(), 0);
    QCOMPARE(listener.Count, 1);
    // The batch was closed: the next change is told again.
    list->AddEntry(new TEntry(1));
    QCOMPARE(listener.Count, 2);
}

void TestEprListBase::aReloadingListTellsItsListenersOnce()
{
    TRecordingLog log;
    TCannedSql sql;
    auto list = MakeOwned<TReloadingList>("Alerts", &sql, &log);
    TCountingListener listener(list.get());
    TPersonIdOnly first(4000);
    list->AfterPersonOpen(&first);
    QCOMPARE(listener.Count, 1);
    QCOMPARE(listener.Sizes, QList<int>{4});
    TPersonIdOnly second(2000);
    list->AfterPersonOpen(&second);
    QCOMPARE(listener.Count, 2);
    QCOMPARE(listener.Sizes, (QList<int>{4, 2}));
    QCOMPARE(list->Reloads, 2);
    // As an observer of the open case.
    IAfterPersonChange* observer = list.get();
    TPersonIdOnly third(0);
    observer->AfterPersonOpen(&third);
    QCOMPARE(listener.Count, 3);
    QCOMPARE(list->Count(), 0);
}

void TestEprListBase::theBaseDoesNotReload()
{
    TRecordingLog log;
    TCannedSql sql;
    auto list = MakeOwned<TPlainList>("Alerts", &sql, &log);
    try {
        list->ForceReload(list.get());
        QFAIL("the base reloaded");
    } catch (const Exception& E) {
        QVERIFY2(E.Message().endsWith("TPlainList.ForceReload: Not implemented"), qPrintable(E.Message()));
    }
}

void TestEprListBase::removalsReachTheContainerBeforeTheEntryIsFreed()
{
    TRecordingLog log;
    TCannedSql sql;
    TVmr vmr(&log);
    auto drugs = MakeOwned<TReloadingList>("DrugOrdinations", &sql, &log);
    auto alerts = MakeOwned<TPlainList>("Alerts", &sql, &log);
    vmr.RegisterList(drugs->EntryList());
    vmr.RegisterList(alerts->EntryList());
    TPersonIdOnly person(3000);
    drugs->AfterPersonOpen(&person);
    alerts->AddEntry(new TEntry(9));
    QCOMPARE(vmr.Count(), 4);
    drugs->Remove(drugs->Get_Item(1));
    QCOMPARE(vmr.Count(), 3);
    vmr.Sort(); // reads every fragment the main list holds
    for (int i = 0; i < vmr.Count(); ++i)
        QVERIFY(vmr.Get_Item(i)->Tag() != 1);
    // A patient switch: the container is cleared, then each list reloads.
    vmr.Clear();
    TPersonIdOnly next(2000);
    drugs->AfterPersonOpen(&next);
    alerts->AfterPersonOpen(&next);
    QCOMPARE(vmr.Count(), 2);
    vmr.Sort();
    // Without clearing the container first: the lists' removals take their
    // entries out.
    drugs->AfterPersonOpen(&person);
    QCOMPARE(vmr.Count(), 3);
    vmr.Sort();
    // A list freed while registered leaves nothing behind.
    drugs.reset();
    QCOMPARE(vmr.Count(), 0);
    QCOMPARE(vmr.ListCount(), 1);
    vmr.RemoveAllObjectLists();
}

void TestEprListBase::addEntriesServesAContainerThatMirrorsNone()
{
    TRecordingLog log;
    TCannedSql sql;
    auto list = MakeOwned<TReloadingList>("Alerts", &sql, &log);
    TPersonIdOnly person(3000);
    list->AfterPersonOpen(&person);
    TVmr vmr(&log);
    IVmrDataContainer* container = list.get();
    container->AddEntries(&vmr);
    QCOMPARE(vmr.Count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(vmr.Get_Item(i), list->Get_Item(i));
    vmr.Clear();
}

void TestEprListBase::hasBitmapsIsOffByDefault()
{
    TRecordingLog log;
    TCannedSql sql;
    auto list = MakeOwned<TPlainList>("DrugReactions", &sql, &log);
    QVERIFY(!list->HasBitmaps());
}

QTEST_GUILESS_MAIN(TestEprListBase)
#include "tst_epr_list_base.moc"
