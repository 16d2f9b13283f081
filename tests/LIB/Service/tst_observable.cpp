// The observable object base: lifetime hooks and instance counting, update
// batches, listeners, SafeFree, the business objects and values by name.

#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Classes.Published.h"
#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include "common/RecordingLog.h"

#include <QPointer>
#include <QTimer>
#include <QtTest>

// A subject with published properties of every kind the dictionary handles.
class TSample : public TObservable
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Test.Sample")
    Q_CLASSINFO("SecretProperty", "Pin")
    Q_CLASSINFO("MaskedProperty", "Source")
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(TKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(TFlags Flags READ Flags)
    Q_PROPERTY(QString Password READ Password WRITE SetPassword)
    Q_PROPERTY(QString Pin READ Pin)
    Q_PROPERTY(QString ConnectionString READ ConnectionString)
    Q_PROPERTY(QString Source READ Source)

public:
    enum class TKind
    {
        kdNone,
        kdPlain,
        kdSpecial
    };
    Q_ENUM(TKind)
    enum TFlag
    {
        flRed = 1,
        flBlue = 2,
        flGreen = 4
    };
    Q_DECLARE_FLAGS(TFlags, TFlag)
    Q_FLAG(TFlags)

    explicit TSample(ILog* ALog) : TObservable(ALog) {}

    QString Name() const { return FName; }
    void SetName(const QString& AValue) { FName = AValue; }
    int Count() const { return FItems.size(); }
    TKind Kind() const { return FKind; }
    void SetKind(TKind AValue) { FKind = AValue; }
    TFlags Flags() const { return TFlags(flRed | flGreen); }
    QString Password() const { return QStringLiteral("hemmelig"); }
    void SetPassword(const QString&) {}
    QString Pin() const { return QStringLiteral("1234"); }
    QString ConnectionString() const
    {
        return QStringLiteral("Provider=SQLOLEDB.1;Password=hemmelig;User ID=sa;Initial Catalog=Demo");
    }
    QString Source() const { return QStringLiteral("host=/var/run dbname=demo password=hemmelig"); }

    void Add(const QString& AItem)
    {
        BeginUpdate();
        FItems.append(AItem);
        EndUpdate();
    }
    void Clear() override
    {
        TObservable::Clear();
        FItems.clear();
    }

private:
    QString FName;
    QStringList FItems;
    TKind FKind = TKind::kdPlain;
};

class TPlainSubject : public TObservable
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Test.Sample")
public:
    using TObservable::TObservable;
};

// Keeps its unit of the base: it is counted under its bare class name.
class TNoMetaSubject : public TObservable
{
public:
    using TObservable::TObservable;
};

class TSingle : public TExposed
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Test.Sample")
public:
    void AfterConstruction() override
    {
        SetSingleton(true);
        TExposed::AfterConstruction();
    }
};

// Forgets the inherited AfterConstruction.
class TForgetful : public TExposed
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Test.Sample")
public:
    void AfterConstruction() override {}
};

class TNeedsPartner : public TExposedLogged
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Test.Sample")
public:
    TNeedsPartner(ILog* ALog, QObject* APartner) : TExposedLogged(ALog), FPartner(APartner) {}

protected:
    void CheckDependencies() override
    {
        TExposedLogged::CheckDependencies();
        CheckAssigned(FPartner, QStringLiteral("Partner"));
    }

private:
    QObject* FPartner;
};

class TSampleBusiness : public TBusiness
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Test.Sample")
    Q_PROPERTY(QString Title READ Title)
public:
    using TBusiness::TBusiness;
    QString Title() const { return QStringLiteral("Oversikt"); }
    void Change()
    {
        BeginUpdate();
        EndUpdate();
    }
};

class TListener : public IListener
{
public:
    QList<QObject*> Senders;
    std::function<void(QObject*)> OnUpdate;
    void AfterUpdate(QObject* ASender) override
    {
        Senders.append(ASender);
        if (OnUpdate)
            OnUpdate(ASender);
    }
};

class TFailingListener : public IListener
{
public:
    void AfterUpdate(QObject*) override { throw EInvalidOperation(QStringLiteral("listener broke")); }
};

class TestObservable : public QObject
{
    Q_OBJECT

private:
    int Live(const QString& AClass) const { return GlobalClassCounter()->GetClassInstanceCount(AClass); }
    // What the global log holds since the last call, as "level: text" lines.
    QString TakeGlobalText() const
    {
        QStringList lines;
        ILogItem* item = nullptr;
        for (int i = 0; GlobalPlainTextLog()->TryGetItem(i, item); ++i)
            lines.append(item->GetLevelText() + QStringLiteral(": ") + item->GetText());
        GlobalPlainTextLog()->Clear();
        return lines.join(QLatin1Char('\n'));
    }

private Q_SLOTS:
    void initTestCase() { TakeGlobalText(); }

    void cleanupTestCase()
    {
        // Every object made here was freed again; the leak report says so.
        QCOMPARE(GlobalClassCounter()->ClassesWithInstances(), QStringList());
        TakeGlobalText();
        GlobalLog()->SetLogCallStack(true);
        FinalizeGlobalClassCounter();
        const QString text = TakeGlobalText();
        QVERIFY2(text.contains("Finalizing Ovrane.Classes.Auditing"), qPrintable(text));
        QVERIFY2(text.contains("TClassCounter.BeforeDestruction: All instances destroyed successfully!"),
                 qPrintable(text));
        QVERIFY2(text.contains("Finalized Ovrane.Classes.Auditing"), qPrintable(text));
        FinalizeGlobalClassCounter(); // once only
        QVERIFY(TakeGlobalText().isEmpty());
    }

    void batchOfObjectsLeavesCountersAtZero()
    {
        TRecordingLog log;
        const int before = Live("Test.Sample.TSample");
        {
            std::vector<TOwned<TSample>> batch;
            for (int i = 0; i < 25; ++i)
                batch.push_back(MakeOwned<TSample>(&log));
            auto business = MakeOwned<TSampleBusiness>(&log);
            QCOMPARE(Live("Test.Sample.TSample"), before + 25);
            // The business object itself is not counted; its contained subject is.
            QCOMPARE(Live("Test.Sample.TSampleBusiness"), 0);
            QCOMPARE(Live("Ovrane.Classes.Subject.TContainedObservable"), 1);
            batch.erase(batch.begin(), batch.begin() + 10);
            QCOMPARE(Live("Test.Sample.TSample"), before + 15);
        }
        QCOMPARE(Live("Test.Sample.TSample"), before);
        QCOMPARE(Live("Ovrane.Classes.Subject.TContainedObservable"), 0);
        QCOMPARE(Live("Never.Counted.TClass"), 0);
    }

    void countedUnderQualifiedName()
    {
        TRecordingLog log;
        auto sample = MakeOwned<TSample>(&log);
        auto plain = MakeOwned<TObservable>(&log);
        auto noMeta = MakeOwned<TNoMetaSubject>(&log);
        QCOMPARE(sample->FullyQualifiedClassName(), QStringLiteral("Test.Sample.TSample"));
        QCOMPARE(plain->FullyQualifiedClassName(), QStringLiteral("Ovrane.Classes.Subject.TObservable"));
        QCOMPARE(noMeta->FullyQualifiedClassName(), QStringLiteral("TNoMetaSubject"));
        QCOMPARE(Live("TNoMetaSubject"), 1);
        QCOMPARE(sample->ShortClassName(), QStringLiteral("Sample"));
    }

    void hooksRunExactlyOnce()
    {
        TRecordingLog log;
        auto sample = MakeOwned<TSample>(&log);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, sample->AfterConstruction());

        // Made without the factory: BeforeDestruction refuses.
        TSample* bare = new TSample(&log);
        try {
            bare->BeforeDestruction();
            QFAIL("no exception");
        } catch (const EAssertionFailed& e) {
            QVERIFY2(e.Message().startsWith("AfterConstruction not called for TSample"),
                     qPrintable(e.Message()));
        }
        delete bare;

        TSample* twice = MakeOwned<TSample>(&log).release();
        twice->BeforeDestruction();
        try {
            twice->BeforeDestruction();
            QFAIL("no exception");
        } catch (const EAssertionFailed& e) {
            QVERIFY2(e.Message().startsWith("BeforeDestruction called already for TSample"),
                     qPrintable(e.Message()));
        }
        delete twice;
    }

    void forgottenInheritedAfterConstructionFailsAtFree()
    {
        const int before = Live("Test.Sample.TForgetful");
        TForgetful* object = MakeOwned<TForgetful>().release();
        QCOMPARE(Live("Test.Sample.TForgetful"), before);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FreeConstructed(object)); // deleted all the same
        QCOMPARE(Live("Test.Sample.TForgetful"), before);
    }

    void failedAfterConstructionIsNotCounted()
    {
        TRecordingLog log;
        const int before = Live("Test.Sample.TNeedsPartner");
        QObject partner;
        {
            auto ok = MakeOwned<TNeedsPartner>(&log, &partner);
            QCOMPARE(Live("Test.Sample.TNeedsPartner"), before + 1);
        }
        try {
            MakeOwned<TNeedsPartner>(&log, nullptr);
            QFAIL("no exception");
        } catch (const EArgumentNilException& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("TNeedsPartner.CheckAssigned: Interface Partner not assigned"));
        }
        QVERIFY(TakeGlobalText().contains("TNeedsPartner.CheckAssigned: Interface Partner not assigned"));
        QVERIFY_THROWS_EXCEPTION(EArgumentNilException, MakeOwned<TNeedsPartner>(nullptr, &partner));
        QCOMPARE(Live("Test.Sample.TNeedsPartner"), before);
    }

    void singletonSecondInstanceIsStillCreated()
    {
        const int before = Live("Test.Sample.TSingle");
        TakeGlobalText();
        auto first = MakeOwned<TSingle>();
        QVERIFY(!TakeGlobalText().contains("Singleton"));
        auto second = MakeOwned<TSingle>();
        QVERIFY(second);
        const QString text = TakeGlobalText();
        QVERIFY2(text.contains("critical: Class Test.Sample.TSingle should be Singleton"), qPrintable(text));
        QVERIFY(second->Singleton());
        QCOMPARE(Live("Test.Sample.TSingle"), before + 2);
    }

    void deletedByParentKeepsCountRight()
    {
        TRecordingLog log;
        const int before = Live("Test.Sample.TPlainSubject");
        {
            QObject parent;
            TPlainSubject* child = MakeOwned<TPlainSubject>(&log).release();
            child->setParent(&parent);
            QCOMPARE(Live("Test.Sample.TPlainSubject"), before + 1);
        }
        QCOMPARE(Live("Test.Sample.TPlainSubject"), before);
    }

    // Update batches

    void updateBatches_data()
    {
        QTest::addColumn<QString>("steps"); // B = BeginUpdate, E = EndUpdate, C = CancelUpdate
        QTest::addColumn<QList<int>>("notifiedAfterStep");
        QTest::addColumn<int>("level");
        QTest::newRow("single batch") << "BE" << QList<int>{1} << 0;
        QTest::newRow("nested notifies once at outermost end") << "BBEE" << QList<int>{3} << 0;
        QTest::newRow("two batches notify twice") << "BEBE" << QList<int>{1, 3} << 0;
        QTest::newRow("cancel notifies nobody") << "BC" << QList<int>{} << 0;
        QTest::newRow("inner cancel, outer end notifies") << "BBCE" << QList<int>{3} << 0;
        QTest::newRow("open batch") << "BBE" << QList<int>{} << 1;
        // CancelUpdate does not check the level: the begin only makes up for it.
        QTest::newRow("cancel without begin, then a batch") << "CBE" << QList<int>{} << 0;
    }
    void updateBatches()
    {
        QFETCH(QString, steps);
        QFETCH(QList<int>, notifiedAfterStep);
        QFETCH(int, level);
        TRecordingLog log;
        auto subject = MakeOwned<TSample>(&log);
        TListener listener;
        subject->Attach(&listener);
        QList<int> notified;
        for (int i = 0; i < steps.size(); ++i) {
            const qsizetype before = listener.Senders.size();
            switch (steps.at(i).toLatin1()) {
            case 'B':
                subject->BeginUpdate();
                break;
            case 'E':
                if (subject->UpdateLevel() <= 0) {
                    QVERIFY_THROWS_EXCEPTION(EMissingBeginUpdate, subject->EndUpdate());
                    continue;
                }
                subject->EndUpdate();
                break;
            case 'C':
                subject->CancelUpdate();
                break;
            }
            if (listener.Senders.size() > before)
                notified.append(i);
        }
        QCOMPARE(notified, notifiedAfterStep);
        QCOMPARE(subject->UpdateLevel(), level);
        subject->DetachAll();
    }

    void endUpdateWithoutBeginRaises()
    {
        TRecordingLog log;
        auto subject = MakeOwned<TSample>(&log);
        TListener listener;
        subject->Attach(&listener);
        try {
            subject->EndUpdate();
            QFAIL("no exception");
        } catch (const EMissingBeginUpdate& e) {
            QCOMPARE(e.Message(), QStringLiteral("TSample.EndUpdate called without matching BeginUpdate"));
        }
        subject->BeginUpdate();
        subject->CancelUpdate();
        QVERIFY_THROWS_EXCEPTION(EMissingBeginUpdate, subject->EndUpdate());
        QVERIFY(listener.Senders.isEmpty());
        QCOMPARE(subject->UpdateLevel(), 0);
        subject->Detach(&listener);
    }

    void clearOnlyInsideBatch()
    {
        TRecordingLog log;
        auto subject = MakeOwned<TSample>(&log);
        subject->Add("a");
        try {
            subject->Clear();
            QFAIL("no exception");
        } catch (const EMissingBeginUpdate& e) {
            QCOMPARE(e.Message(), QStringLiteral("TSample.Clear called without BeginUpdate"));
        }
        QCOMPARE(subject->Count(), 1);
        subject->BeginUpdate();
        subject->Clear();
        subject->EndUpdate();
        QCOMPARE(subject->Count(), 0);
    }

    void destroyedInsideBatchNeverNotifies()
    {
        TRecordingLog log;
        TListener listener;
        {
            auto subject = MakeOwned<TSample>(&log);
            subject->Attach(&listener);
            subject->BeginUpdate();
            TakeGlobalText();
        }
        QVERIFY(listener.Senders.isEmpty());
        // Freed with a listener still attached: warned, the listener is untouched.
        const QString text = TakeGlobalText();
        QVERIFY2(text.contains("Test.Sample.TSample.Destroy: Object still has 1 registered observers!"),
                 qPrintable(text));
    }

    // Listeners

    void attachTwiceKeepsOneEntry()
    {
        TRecordingLog log;
        auto subject = MakeOwned<TSample>(&log);
        TListener listener;
        subject->Attach(&listener);
        subject->Attach(&listener);
        QCOMPARE(subject->ObserverCount(), 1);
        QVERIFY2(log.Contains("TSample.Attach(TListener): Added", "Add"), qPrintable(log.Lines().join('\n')));
        QVERIFY(
            log.Contains("TSample.Attach(TListener): Added before, will not add again.", "SilentWarning"));
        subject->Add("x");
        QCOMPARE(listener.Senders.size(), 1);
        subject->DetachAll();
    }

    void detachRules()
    {
        TRecordingLog log;
        auto subject = MakeOwned<TSample>(&log);
        TListener a, b, absent;
        subject->Attach(&a);
        subject->Attach(&b);
        subject->Detach(&absent);
        QVERIFY(log.Contains("TSample.Detach(TListener)", "Add"));
        QCOMPARE(subject->ObserverCount(), 2);
        subject->Detach(&a);
        subject->Add("x");
        QVERIFY(a.Senders.isEmpty());
        QCOMPARE(b.Senders.size(), 1);
        subject->Attach(&a);
        subject->DetachAll();
        QVERIFY(log.Contains("TSample.DetachAll(n=2)", "Add"));
        subject->Add("y");
        QCOMPARE(b.Senders.size(), 1);
        QVERIFY_THROWS_EXCEPTION(EArgumentNilException, subject->Attach(nullptr));
    }

    void listenersToldInOrderOfAttachment()
    {
        TRecordingLog log;
        auto subject = MakeOwned<TSample>(&log);
        QStringList order;
        TListener first, second, third;
        first.OnUpdate = [&](QObject*) { order << "first"; };
        second.OnUpdate = [&](QObject*) { order << "second"; };
        third.OnUpdate = [&](QObject*) { order << "third"; };
        subject->Attach(&second);
        subject->Attach(&first);
        subject->Attach(&third);
        subject->Add("x");
        QCOMPARE(order, QStringList({"second", "first", "third"}));
        QCOMPARE(second.Senders, QList<QObject*>{subject.get()});
        QVERIFY(log.Contains("TSample.NotifyObserver", "Enter"));
        QVERIFY(log.Contains("TSample.NotifyObserver", "Leave"));
        QVERIFY(log.Contains("TSample.NotifyObservers(2): TListener", "Add"));
        subject->DetachAll();
    }

    void failingListenerDoesNotStopThePass()
    {
        TRecordingLog log;
        auto subject = MakeOwned<TSample>(&log);
        TFailingListener failing;
        TListener after;
        subject->Attach(&failing);
        subject->Attach(&after);
        subject->Add("x");
        QCOMPARE(after.Senders.size(), 1);
        QVERIFY2(log.Contains("TSample.NotifyObservers(0): listener broke", "SilentError"),
                 qPrintable(log.Lines().join('\n')));
        QVERIFY(log.Contains("TSample.NotifyObserver", "Leave"));
        subject->DetachAll();
    }

    void listenerAttachedDuringPassIsReached()
    {
        TRecordingLog log;
        auto subject = MakeOwned<TSample>(&log);
        TListener late, first;
        first.OnUpdate = [&](QObject*) { subject->Attach(&late); };
        subject->Attach(&first);
        subject->Add("x");
        QCOMPARE(late.Senders.size(), 1);
        subject->DetachAll();
    }

    void listenerDetachingDuringPassSkipsNobody()
    {
        TRecordingLog log;
        auto subject = MakeOwned<TSample>(&log);
        TListener once, second, third;
        once.OnUpdate = [&](QObject*) { subject->Detach(&once); };
        // The second one drops the third: it is not told any more.
        second.OnUpdate = [&](QObject*) { subject->Detach(&third); };
        subject->Attach(&once);
        subject->Attach(&second);
        subject->Attach(&third);
        subject->Add("x");
        QCOMPARE(once.Senders.size(), 1);
        QCOMPARE(second.Senders.size(), 1);
        QCOMPARE(third.Senders.size(), 0);
        subject->Add("y");
        QCOMPARE(once.Senders.size(), 1);
        QCOMPARE(second.Senders.size(), 2);
        subject->DetachAll();
    }

    // A long list with listeners that drop later ones, attach new ones and
    // come back after being dropped: each listener still attached when its
    // turn comes is told once. A pass that rescans the list per listener
    // never finishes with this many (bench_observers has the figures).
    void longListEachToldOnce()
    {
        constexpr int CListeners = 20000;
        TRecordingLog log;
        auto subject = MakeOwned<TSample>(&log);
        std::vector<TListener> listeners(CListeners);
        std::vector<TListener> late(CListeners / 10);
        for (int k = 0; k < CListeners; ++k) {
            if (k % 10 == 0)
                listeners[k].OnUpdate = [&, k](QObject*) {
                    subject->Detach(&listeners[k + 5]);
                    subject->Attach(&late[k / 10]);
                };
            else if (k % 10 == 1)
                // Drops itself and comes back at the end: not told twice.
                listeners[k].OnUpdate = [&, k](QObject*) {
                    subject->Detach(&listeners[k]);
                    subject->Attach(&listeners[k]);
                };
            subject->Attach(&listeners[k]);
        }
        subject->Add("x");
        for (int k = 0; k < CListeners; ++k)
            QVERIFY2(listeners[k].Senders.size() == (k % 10 == 5 ? 0 : 1), qPrintable(QString::number(k)));
        for (const TListener& listener : late)
            QCOMPARE(listener.Senders.size(), 1);
        QCOMPARE(subject->ObserverCount(), CListeners - CListeners / 10 + int(late.size()));
        subject->DetachAll();
    }

    void noListenersNoTrace()
    {
        TRecordingLog log;
        auto subject = MakeOwned<TSample>(&log);
        subject->Add("x");
        QVERIFY(!log.Contains("NotifyObserver"));
    }

    void containedObservableNamesController()
    {
        TRecordingLog log;
        QObject controller;
        auto contained = MakeOwned<TContainedObservable>(&controller, &log);
        TListener listener;
        contained->Attach(&listener);
        contained->BeginUpdate();
        contained->EndUpdate();
        QCOMPARE(listener.Senders, QList<QObject*>{&controller});
        contained->DetachAll();
    }

    void businessNotifiesWithItselfAsSender()
    {
        TRecordingLog log;
        auto business = MakeOwned<TSampleBusiness>(&log);
        TListener listener;
        business->Attach(&listener);
        business->BeginUpdate();
        business->Change();
        QVERIFY(listener.Senders.isEmpty());
        business->EndUpdate();
        QCOMPARE(listener.Senders, QList<QObject*>{business.get()});
        QVERIFY2(log.Contains("TSampleBusiness.Attach(TListener): Added"),
                 qPrintable(log.Lines().join('\n')));
        business->BeginUpdate();
        business->CancelUpdate();
        QVERIFY_THROWS_EXCEPTION(EMissingBeginUpdate, business->EndUpdate());
        business->Detach(&listener);
        business->Change();
        QCOMPARE(listener.Senders.size(), 1);

        QVariant value;
        QVERIFY(business->TryGetValue("title", value));
        QCOMPARE(value.toString(), QStringLiteral("Oversikt"));
    }

    void businessNeedsLog()
    {
        try {
            MakeOwned<TSampleBusiness>(nullptr);
            QFAIL("no exception");
        } catch (const EArgumentNilException& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("TSampleBusiness.CheckAssigned: Interface \"Log\" not assigned"));
        }
    }

    // SafeFree

    void safeFree()
    {
        TRecordingLog log;
        TakeGlobalText();
        SafeFree(static_cast<QObject*>(nullptr));
        QVERIFY(TakeGlobalText().isEmpty());

        QObject owner;
        QPointer<QTimer> owned = new QTimer(&owner);
        SafeFree(owned.data());
        QVERIFY(owned); // belongs to its owner
        QString text = TakeGlobalText();
        QVERIFY2(text.contains("SafeFree: Somebody else (QObject) owns QTimer, free is unsafe."),
                 qPrintable(text));

        QPointer<QObject> loose = new QTimer;
        SafeFree(loose.data());
        QVERIFY(!loose);
        text = TakeGlobalText();
        QVERIFY2(text.contains("SafeFree: Nobody owns QTimer, should be safe to free."), qPrintable(text));

        const int before = Live("Test.Sample.TSample");
        TSample* sample = MakeOwned<TSample>(&log).release();
        SafeFree(sample);
        QCOMPARE(Live("Test.Sample.TSample"), before);

        // A failing hook is logged, not passed on.
        TForgetful* forgetful = MakeOwned<TForgetful>().release();
        TakeGlobalText();
        SafeFree(forgetful);
        text = TakeGlobalText();
        QVERIFY2(text.contains("SafeFree(TForgetful) failed: AfterConstruction not called for TForgetful"),
                 qPrintable(text));

        auto* plain = new QStringList{"a"};
        SafeFree(plain);
    }

    // Class counter and leak report

    void classCounter()
    {
        TClassCounter counter;
        QCOMPARE(counter.GetClassInstanceCount("A.TOne"), 0);
        counter.AddInstance("A.TOne");
        counter.AddInstance("A.TOne");
        counter.AddInstance("B.TTwo");
        counter.RemoveInstance("B.TTwo");
        counter.RemoveInstance("C.TThree"); // never seen: goes below zero
        QCOMPARE(counter.GetClassInstanceCount("A.TOne"), 2);
        QCOMPARE(counter.GetClassInstanceCount("B.TTwo"), 0);
        QCOMPARE(counter.GetClassInstanceCount("C.TThree"), -1);
        QCOMPARE(counter.ClassesWithInstances(), QStringList({"A.TOne", "C.TThree"}));

        TRecordingLog log;
        counter.WriteLeakReport(&log);
        QCOMPARE(log.Lines(),
                 QStringList({
                     "Enter: TClassCounter.BeforeDestruction",
                     "SilentWarning: A.TOne: n=2",
                     "SilentWarning: C.TThree: n=-1",
                     "SilentError: TClassCounter.BeforeDestruction: Instances of 2 classes remain",
                     "Leave: TClassCounter.BeforeDestruction",
                 }));

        counter.RemoveInstance("A.TOne");
        counter.RemoveInstance("A.TOne");
        counter.AddInstance("C.TThree");
        log.Clear();
        counter.WriteLeakReport(&log);
        QCOMPARE(log.Lines(),
                 QStringList({
                     "Enter: TClassCounter.BeforeDestruction",
                     "SilentSuccess: TClassCounter.BeforeDestruction: All instances destroyed successfully!",
                     "Leave: TClassCounter.BeforeDestruction",
                 }));
    }

    void countChangesLoggedOnlyWhenAsked()
    {
        TClassCounter counter;
        counter.DoNotLog("A.TBusy");
        counter.DoNotLog("A.TBusy");
        TakeGlobalText();
        counter.AddInstance("A.TOne");
        QVERIFY(TakeGlobalText().isEmpty());
        counter.SetLogEverything(true);
        counter.AddInstance("A.TOne");
        counter.RemoveInstance("A.TOne");
        counter.AddInstance("A.TBusy");
        counter.RemoveInstance("A.TBusy");
        QCOMPARE(TakeGlobalText(), QStringLiteral("info: TClassCounter.AddInstance: A.TOne Create(n=2)\n"
                                                  "info: TClassCounter.RemoveInstance: A.TOne ( n = 1 )"));
        // The global counter starts quiet and ignores the high-volume classes.
        QVERIFY(!GlobalClassCounter()->LogEverything());
        QCOMPARE(GlobalClassCounter(), GlobalClassCounter());
    }

    void uncountedObjectIsReportedAtFree()
    {
        TRecordingLog log;
        const QString name = QStringLiteral("Test.Sample.TPlainSubject");
        const int before = Live(name);
        auto subject = MakeOwned<TPlainSubject>(&log);
        // The counter lost sight of it (counted elsewhere, say).
        for (int i = Live(name); i > 0; --i)
            GlobalClassCounter()->RemoveInstance(name);
        TakeGlobalText();
        subject.reset(); // still freed
        const QString text = TakeGlobalText();
        QVERIFY2(
            text.contains("critical: Class Test.Sample.TPlainSubject not found in GlobalClassCounter. Please "
                          "remember to put \"inherited;\" at the start of all AfterConstruction overrides. "),
            qPrintable(text));
        QCOMPARE(Live(name), -1);
        for (int i = Live(name); i < before; ++i)
            GlobalClassCounter()->AddInstance(name);
    }

    // Values by name

    void publishedValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("string") << "Name" << true << QVariant("Kari");
        QTest::newRow("any case") << "nAME" << true << QVariant("Kari");
        QTest::newRow("integer") << "Count" << true << QVariant(0);
        QTest::newRow("enumeration as name") << "Kind" << true << QVariant("kdSpecial");
        QTest::newRow("set as names") << "Flags" << true << QVariant("flRed,flGreen");
        QTest::newRow("unknown") << "Nothing" << false << QVariant();
        QTest::newRow("QObject's own") << "objectName" << false << QVariant();
        QTest::newRow("password is never published") << "Password" << false << QVariant();
        QTest::newRow("declared secret") << "pin" << false << QVariant();
        QTest::newRow("connection string masked")
            << "ConnectionString" << true
            << QVariant("Provider=SQLOLEDB.1;Password=*****;User ID=sa;Initial Catalog=Demo");
        QTest::newRow("declared masked")
            << "Source" << true << QVariant("host=/var/run dbname=demo password=*****");
    }
    void publishedValues()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(QVariant, value);
        TRecordingLog log;
        auto sample = MakeOwned<TSample>(&log);
        sample->SetName("Kari");
        sample->SetKind(TSample::TKind::kdSpecial);
        QVariant actual;
        QCOMPARE(sample->TryGetValue(name, actual), found);
        if (found)
            QCOMPARE(actual.toString(), value.toString());
    }

    void publishedNamesLeaveSecretsOut()
    {
        TRecordingLog log;
        auto sample = MakeOwned<TSample>(&log);
        QCOMPARE(PublishedPropertyNames(sample.get()),
                 QStringList({"Name", "Count", "Kind", "Flags", "ConnectionString", "Source"}));
    }

    void writePublishedValues()
    {
        TRecordingLog log;
        auto sample = MakeOwned<TSample>(&log);
        QVERIFY(SetPublishedValue(sample.get(), "name", "Ola"));
        QCOMPARE(sample->Name(), QStringLiteral("Ola"));
        QVERIFY(SetPublishedValue(sample.get(), "Kind", "kdNone"));
        QCOMPARE(sample->Kind(), TSample::TKind::kdNone);
        QVERIFY(!SetPublishedValue(sample.get(), "Count", 3));      // read-only
        QVERIFY(!SetPublishedValue(sample.get(), "Password", "x")); // secret
        QVERIFY(!SetPublishedValue(sample.get(), "Missing", "x"));
    }

    void maskConnectionString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("no password") << "Provider=SQLOLEDB;Integrated Security=SSPI"
                                     << "Provider=SQLOLEDB;Integrated Security=SSPI";
        QTest::newRow("first item") << "Password=abc;User ID=sa"
                                    << "Password=*****;User ID=sa";
        QTest::newRow("pwd, blanks, last") << "User ID=sa; PWD = abc"
                                           << "User ID=sa; PWD = *****";
        QTest::newRow("quoted with semicolon") << "Password=\"a;b\";User ID=sa"
                                               << "Password=*****;User ID=sa";
        QTest::newRow("quoted with doubled quotes") << "Password=\"a\"\"b;c\";User ID=sa"
                                                    << "Password=*****;User ID=sa";
        QTest::newRow("single quoted with doubled quotes") << "Password='a''b;c';User ID=sa"
                                                           << "Password=*****;User ID=sa";
        QTest::newRow("empty password") << "Password=;User ID=sa"
                                        << "Password=*****;User ID=sa";
        QTest::newRow("key=value text") << "host=x password=abc user=u"
                                        << "host=x password=***** user=u";
        QTest::newRow("quoted key=value") << "password='a b' user=u"
                                          << "password=***** user=u";
        QTest::newRow("address") << "postgresql://kari:abc@localhost/demo"
                                 << "postgresql://kari:*****@localhost/demo";
        QTest::newRow("address without password") << "postgresql://kari@localhost/demo"
                                                  << "postgresql://kari@localhost/demo";
        QTest::newRow("repeated") << "Password=a;User ID=u;Password=second-secret"
                                  << "Password=*****;User ID=u;Password=*****";
        QTest::newRow("key ending in Password") << "Jet OLEDB:Database Password=abc;Data Source=x"
                                                << "Jet OLEDB:Database Password=*****;Data Source=x";
        QTest::newRow("pair quoted whole") << "\"Password=a;b\";User ID=sa"
                                           << "Password=*****;User ID=sa";
        QTest::newRow("one pair, blank in the password") << "Password=my secret"
                                                         << "Password=*****";
        QTest::newRow("key=value text, semicolon in the password") << "host=x password=a;b user=u"
                                                                   << "host=x password=***** user=u";
        QTest::newRow("address query, last") << "postgresql://localhost/demo?user=kari&password=abc"
                                             << "postgresql://localhost/demo?user=kari&password=*****";
        QTest::newRow("address query, first") << "https://example.org/upload?Password=abc&file=x#top"
                                              << "https://example.org/upload?Password=*****&file=x#top";
        QTest::newRow("address in a connection string")
            << "Data Source=postgresql://h/d?password=abc;User ID=u"
            << "Data Source=postgresql://h/d?password=*****;User ID=u";
    }
    void maskConnectionString()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(MaskConnectionStringPassword(text), masked);
    }
};

QTEST_GUILESS_MAIN(TestObservable)
#include "tst_observable.moc"
