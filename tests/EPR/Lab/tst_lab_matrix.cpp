// The lab matrix over canned metadata and fake readers: the rebuild after a
// login (groups, a test in two groups, a group without tests, a code listed
// twice), a failed metadata read that lets the login go on, readers run in
// attach order with their log lines (one raising, one answering false),
// unknown codes in "Ugrupperte prøver" and "Skjemadata", LabCodeId 0, the
// reload observers told around the refill, visibility with the filter,
// FocusOnPathology and ShowAll, row order, the move/copy/leave table, the
// refused delete, a failed merge, Classify, the group list's move and
// ToStrings.

#include "EPR/Lab/EPR.Lab.Filter.h"
#include "EPR/Lab/EPR.Lab.Group.h"
#include "EPR/Lab/EPR.Lab.Matrix.Group.h"
#include "EPR/Lab/EPR.Lab.Matrix.Row.h"
#include "EPR/Lab/EPR.Lab.Matrix.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "VMR/VMR.Lab.Entries.h"
#include "VMR/VMR.Lab.LabClass.h"
#include "common/CannedSql.h"
#include "common/FakePatient.h"
#include "common/RecordingLog.h"

#include <QtTest>
#include <climits>
#include <functional>

namespace {

const TColumns kMappingColumns{{"LabGroupId", TFieldType::ftInteger},
                               {"LabGroupName", TFieldType::ftString},
                               {"LabCodeId", TFieldType::ftInteger},
                               {"LabName", TFieldType::ftString},
                               {"SortOrder", TFieldType::ftInteger}};
const TColumns kUngroupedColumns{{"LabCodeId", TFieldType::ftInteger}, {"LabName", TFieldType::ftString}};

// Two groups sharing U-ACR, an empty group; ungrouped Puls, and HbA1c
// listed again (logged and skipped).
void CannedMetadata(const QString& ASQL, const QVariantList&, TMemoryDataSet& AData)
{
    if (ASQL == QLatin1String("EXEC dbo.GetLabGroupMapping"))
        Rows(AData, kMappingColumns,
             {{1, "Diabetes", 10, "B-HbA1c", 5},
              {1, "Diabetes", 12, "U-ACR", 5},
              {2, "Nyre", 12, "U-ACR", 7},
              {2, "Nyre", 13, "S-Kreatinin", 7},
              {3, "Tom", QVariant(), QVariant(), 9}});
    else if (ASQL == QLatin1String("EXEC dbo.GetLabNameUngrouped"))
        Rows(AData, kUngroupedColumns, {{20, "Puls"}, {10, "B-HbA1c"}});
    else if (ASQL == QLatin1String("EXEC dbo.GetLabGroups"))
        Rows(AData, {{"LabGroupId", TFieldType::ftInteger}, {"SortOrder", TFieldType::ftInteger}},
             {{1, 7}, {2, 5}, {3, 9}});
}

std::unique_ptr<TVmrLabDataFragment> Entry(int ALabCodeId, const QString& AName, double AValue,
                                           TDevIndicator ADev = TDevIndicator::diNone, int AMinute = 0)
{
    auto entry = std::make_unique<TVmrLabDataFragment>(EncodeDateTime(2025, 3, 1, 9, AMinute, 0), ALabCodeId, AName,
                                                       AValue, TVmrDataSource::vmrLab);
    entry->SetDevInd(ADev);
    return entry;
}

// A reader that delivers its entries, answers AResult, or raises.
class TFakeReader : public IEPRLabReader
{
public:
    std::function<void(IEPRLabDestination*)> Deliver;
    bool Result = true;
    bool Raise = false;
    QStringList* Runs = nullptr;
    QString Name;

    bool GetUsable() const override { return true; }
    bool ReadLabs(int APersonId, IEPRLabDestination* ADestination) override
    {
        if (Runs)
            Runs->append(Name + QLatin1Char(':') + QString::number(APersonId));
        if (Raise)
            throw EInvalidOperation(QStringLiteral("kilden svarte ikke"));
        if (Deliver)
            Deliver(ADestination);
        return Result;
    }
};
class TFirstReader : public TFakeReader {};
class TRaisingReader : public TFakeReader {};
class TLastReader : public TFakeReader {};

// Every name is creatinine (class 49, "CREAT").
class TStubClassifier : public ILabClassifier
{
public:
    QString Get_LabName(TLabTest) override { return QString(); }
    bool GetLoaded() const override { return true; }
    QString Get_VarName(TLabTest) override { return QString(); }
    TLabGroup MapToGroup(TLabTest) override { return TLabGroup::lgNone; }
    std::shared_ptr<ILabClass> MapToClass(const QString&) override
    {
        auto labClass = std::make_shared<TLabClass>();
        labClass->Identify(static_cast<TLabTest>(49), QStringLiteral("Kreatinin"), QStringLiteral("CREAT"));
        return labClass;
    }
};

class TCountingListener : public IListener
{
public:
    int Count = 0;
    void AfterUpdate(QObject*) override { ++Count; }
};

// Remembers the container's size when told, as a cell cache would hold
// its entries.
class TReloadWatcher : public ILabReloadObserver
{
public:
    QStringList Calls;
    void BeforeLabReload(TEprLabMatrix* ASender) override
    {
        Calls.append(QStringLiteral("before:%1").arg(ASender->LabData()->Count()));
    }
    void AfterLabReload(TEprLabMatrix* ASender) override
    {
        Calls.append(QStringLiteral("after:%1").arg(ASender->LabData()->Count()));
    }
};

// The captions of the rows in order, header rows in brackets.
QStringList Captions(TEprLabMatrix* AMatrix, bool AVisibleOnly = false)
{
    QStringList captions;
    for (int i = 0; i < AMatrix->Count(); ++i) {
        TMatrixRow* row = AMatrix->Get_Item(i);
        if (AVisibleOnly && !row->Visible())
            continue;
        captions.append(row->IsGroup() ? QStringLiteral("[%1]").arg(row->Caption()) : row->Caption());
    }
    return captions;
}

// The groups in which the test has a row, by id.
QList<int> GroupsOf(TEprLabMatrix* AMatrix, int ALabCodeId)
{
    QList<int> groups;
    for (int i = 0; i < AMatrix->Count(); ++i)
        if (AMatrix->Get_Item(i)->IsTest() && AMatrix->Get_Item(i)->LabCodeId() == ALabCodeId)
            groups.append(AMatrix->Get_Item(i)->GroupId());
    std::sort(groups.begin(), groups.end());
    return groups;
}

} // namespace

class TestLabMatrix : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TCannedSql FSql;
    std::unique_ptr<TLabDataContainer> FLabData;
    TOwned<TEprLabMatrix> FMatrix;

    void MakeMatrix(ILabClassifier* AClassifier = nullptr)
    {
        FMatrix.reset();
        FLabData = std::make_unique<TLabDataContainer>();
        FMatrix = MakeOwned<TEprLabMatrix>(FLabData.get(), AClassifier, &FSql, &FLog);
        FMatrix->AfterLogin(nullptr);
        FSql.Statements.clear();
        FLog.Clear();
    }

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FSql.Statements.clear();
        FSql.OnQuery = CannedMetadata;
        FSql.OnCommand = nullptr;
        FocusOnPathology = false;
        MakeMatrix();
    }
    void cleanup()
    {
        FMatrix.reset();
        FocusOnPathology = false;
    }

    void rebuildAfterLogin()
    {
        FLog.Clear();
        FMatrix->AfterLogin(nullptr);
        // Form data first, user groups by sort order, ungrouped last; a
        // test in two groups has a row in each; the empty group has its
        // header only.
        QCOMPARE(Captions(FMatrix.get()),
                 QStringList({"[Skjemadata]", "[Diabetes]", "B-HbA1c", "U-ACR", "[Nyre]", "S-Kreatinin", "U-ACR",
                              "[Tom]", "[Ugrupperte prøver]", "Puls"}));
        QVERIFY(FLog.Contains(QStringLiteral("Adding grouped data")));
        QVERIFY(FLog.Contains(QStringLiteral("Adding ungrouped data")));
        QVERIFY2(FLog.Contains(QStringLiteral("TMemoryDataSet.AfterLogin: LabCodeId=10 existed already"),
                               QStringLiteral("SilentError")),
                 qPrintable(FLog.Lines().join('\n')));
        QVERIFY(FLog.Contains(QStringLiteral("AfterLogin: FGridRows.Count=10"), QStringLiteral("Leave")));
        // Nothing counted yet: only the two fixed headers... none visible.
        QCOMPARE(FMatrix->VisibleCount(), 0);
        QCOMPARE(FMatrix->GetGroupName(2), QStringLiteral("Nyre"));
        QCOMPARE(FMatrix->GetGroupName(99), QString());
        QCOMPARE(FMatrix->GetGroupId(QStringLiteral("nyre")), 2);
        QCOMPARE(FMatrix->GetGroupId(QStringLiteral("Puls")), -1);
        QCOMPARE(FMatrix->GetTestId(QStringLiteral("puls")), 20);
        QCOMPARE(FMatrix->GetTestId(QStringLiteral("Nyre")), -2);
        QCOMPARE(FMatrix->GetLabCodeId(1, false), -2);
        QCOMPARE(FMatrix->GetLabCodeId(99, false), -1);
        QCOMPARE(FMatrix->GetGroupId(99, false), -1);
        QCOMPARE(FMatrix->GetCaption(99, false), QStringLiteral("OutOfRange"));
        QVERIFY(!FMatrix->IsGroup(-1, false) && !FMatrix->IsTest(99, true));
        QCOMPARE(FMatrix->GetDisplayName(), QStringLiteral("Laboratoriedata"));
    }

    void failedMetadataReadLetsTheLoginGoOn()
    {
        FSql.OnQuery = [](const QString& ASQL, const QVariantList& AParams, TMemoryDataSet& AData) {
            if (ASQL == QLatin1String("EXEC dbo.GetLabNameUngrouped"))
                Rows(AData, {{"Id", TFieldType::ftInteger}}, {{1}}); // no LabCodeId column
            else
                CannedMetadata(ASQL, AParams, AData);
        };
        TCountingListener listener;
        FMatrix->Attach(&listener);
        // As a login observer: logged, not raised; the fixed groups stay.
        FMatrix->AfterLogin(nullptr);
        QVERIFY2(FLog.Contains(QStringLiteral("TMemoryDataSet.AfterLogin: Ungrouped "), QStringLiteral("SilentError")),
                 qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(listener.Count, 1);
        QVERIFY(FMatrix->FormGroup() && FMatrix->UngroupedGroup());
        QVERIFY(FMatrix->CaptionExists(QStringLiteral("Skjemadata")));
        QVERIFY(FMatrix->CaptionExists(QStringLiteral("Ugrupperte prøver")));
        // Asked by the frame (after a merge undo): raised.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FMatrix->ReloadMetadata());
        QCOMPARE(listener.Count, 2);
        FMatrix->Detach(&listener);
    }

    void readersRunInAttachOrder()
    {
        QStringList runs;
        TFirstReader first;
        first.Name = "first";
        first.Runs = &runs;
        first.Deliver = [](IEPRLabDestination* ADest) {
            auto hba1c = Entry(10, "B-HbA1c", 53, TDevIndicator::diHigh);
            ADest->AddLabData(hba1c);
            auto acr = Entry(12, "U-ACR", 1.2);
            ADest->AddLabData(acr);
        };
        TRaisingReader raising;
        raising.Name = "raising";
        raising.Runs = &runs;
        raising.Raise = true;
        TLastReader last;
        last.Name = "last";
        last.Runs = &runs;
        last.Result = false;
        last.Deliver = [](IEPRLabDestination* ADest) {
            auto entry = Entry(10, "B-HbA1c", 49, TDevIndicator::diHigh, 30);
            ADest->AddLabData(entry);
        };
        FMatrix->AttachReader(&first);
        FMatrix->AttachReader(&raising);
        FMatrix->AttachReader(&last);
        TCountingListener listener;
        FMatrix->Attach(&listener);
        TFakePatient patient;
        patient.Id = 4711;
        FMatrix->AfterPersonOpen(&patient);
        FMatrix->Detach(&listener);

        QCOMPARE(runs, QStringList({"first:4711", "raising:4711", "last:4711"}));
        QCOMPARE(listener.Count, 1);
        QCOMPARE(FMatrix->PersonId(), 4711);
        QVERIFY(FLog.Contains(QStringLiteral("TEprLabMatrix.Reload: Using 3 readers")));
        QVERIFY2(FLog.Contains(QStringLiteral("TEprLabMatrix.Reload: Collector #0 TFirstReader done in "),
                               QStringLiteral("SilentSuccess")),
                 qPrintable(FLog.Lines().join('\n')));
        QVERIFY(FLog.Contains(QStringLiteral("TEprLabMatrix.Reload: Collector #1 TRaisingReader failed in kilden "
                                             "svarte ikke: "),
                              QStringLiteral("SilentError")));
        QVERIFY(FLog.Contains(QStringLiteral("TEprLabMatrix.Reload: Collector #2 TLastReader done in "),
                              QStringLiteral("SilentWarning")));
        QCOMPARE(FLabData->Count(), 3);
        TMatrixTest* test = nullptr;
        QVERIFY(FMatrix->TryGetTest(10, test));
        QCOMPARE(test->LabCount(), 2);
        QCOMPARE(test->DevCount(), 2);
        // U-ACR's one counter shows in both of its rows and groups.
        QCOMPARE(Captions(FMatrix.get(), true),
                 QStringList({"[Diabetes]", "B-HbA1c", "U-ACR", "[Nyre]", "U-ACR"}));
        QCOMPARE(FMatrix->VisibleCount(), 5);
        TMatrixRow* row = nullptr;
        QVERIFY(FMatrix->TryGetVisualRow(3, row));
        QCOMPARE(row->Caption(), QStringLiteral("Nyre"));
        QCOMPARE(row->LabCount(), 1);
        QVERIFY(!FMatrix->TryGetVisualRow(5, row));
        QVERIFY(!row);
        QCOMPARE(FMatrix->Traverse([](TVmrLabDataFragment*) {}), 3);

        // A second open resets the counters before counting again.
        FMatrix->AfterPersonOpen(&patient);
        QVERIFY(FMatrix->TryGetTest(10, test));
        QCOMPARE(test->LabCount(), 2);
        FMatrix->DetachReader(&raising);
        QCOMPARE(FMatrix->ReaderCount(), 2);
    }

    void noPersonRunsNoReader()
    {
        QStringList runs;
        TFirstReader reader;
        reader.Runs = &runs;
        FMatrix->AttachReader(&reader);
        auto kept = Entry(10, "B-HbA1c", 50);
        FLabData->Add(kept);
        FMatrix->Reload();
        QCOMPARE(FLabData->Count(), 0);
        QVERIFY(runs.isEmpty());
        QVERIFY(!FLog.Contains(QStringLiteral("Using")));
    }

    void reloadObserversAroundTheRefill()
    {
        TFirstReader reader;
        reader.Deliver = [](IEPRLabDestination* ADest) {
            auto entry = Entry(10, "B-HbA1c", 50);
            ADest->AddLabData(entry);
        };
        FMatrix->AttachReader(&reader);
        TReloadWatcher watcher;
        FMatrix->AddReloadObserver(&watcher);
        FMatrix->AddReloadObserver(&watcher);
        TFakePatient patient;
        patient.Id = 7;
        FMatrix->AfterPersonOpen(&patient);
        FMatrix->Reload();
        // Told once each time, before the old entries are freed and after
        // the new ones arrived.
        QCOMPARE(watcher.Calls, QStringList({"before:0", "after:1", "before:1", "after:1"}));
        FMatrix->RemoveReloadObserver(&watcher);
        FMatrix->Reload();
        QCOMPARE(watcher.Calls.size(), 4);
    }

    void unknownCodesAndLabCodeIdZero()
    {
        auto known = Entry(20, "Puls", 72);
        FMatrix->AddLabData(known);
        QVERIFY(!known);
        auto fromForm = Entry(-501, "Vekt", 80);
        FMatrix->AddLabData(fromForm);
        auto unknown = Entry(31, "S-Natrium", 140, TDevIndicator::diLow);
        FMatrix->AddLabData(unknown);
        QCOMPARE(GroupsOf(FMatrix.get(), -501), QList<int>({-1}));
        QCOMPARE(GroupsOf(FMatrix.get(), 31), QList<int>({0}));
        QCOMPARE(GroupsOf(FMatrix.get(), 20), QList<int>({0}));

        // LabCodeId 0: the container keeps the entry, the row is refused,
        // no test is left behind.
        const int rows = FMatrix->Count();
        auto zero = Entry(0, "Serie", 1);
        try {
            FMatrix->AddLabData(zero);
            QFAIL("a test of LabCodeId 0 was accepted");
        } catch (const EAssertionFailed& E) {
            QVERIFY2(E.Message().startsWith(QStringLiteral("LabTest Serie has Id = 0")), qPrintable(E.Message()));
        }
        QVERIFY(!zero);
        QCOMPARE(FLabData->Count(), 4);
        QCOMPARE(FMatrix->Count(), rows);
        TMatrixTest* test = nullptr;
        QVERIFY(!FMatrix->TryGetTest(0, test));
        // The same test in the same minute is refused before anything moves.
        auto twice = Entry(20, "Puls", 73);
        QVERIFY_THROWS_EXCEPTION(EListError, FMatrix->AddLabData(twice));
        QVERIFY(twice);
    }

    void visibilityWithFilterFocusAndShowAll()
    {
        auto hba1c = Entry(10, "B-HbA1c", 40);
        FMatrix->AddLabData(hba1c);
        auto creatinine = Entry(13, "S-Kreatinin", 130, TDevIndicator::diHigh);
        FMatrix->AddLabData(creatinine);
        auto pulse = Entry(20, "Puls", 70);
        FMatrix->AddLabData(pulse);
        QCOMPARE(FMatrix->PrepareVisibility(), 6);
        QCOMPARE(Captions(FMatrix.get(), true),
                 QStringList({"[Diabetes]", "B-HbA1c", "[Nyre]", "S-Kreatinin", "[Ugrupperte prøver]", "Puls"}));
        // Only deviating results count: HbA1c and Puls hide, and so do
        // their groups.
        FocusOnPathology = true;
        QCOMPARE(FMatrix->PrepareVisibility(), 2);
        QCOMPARE(Captions(FMatrix.get(), true), QStringList({"[Nyre]", "S-Kreatinin"}));
        FocusOnPathology = false;
        // The filter matches the caption and the group's name.
        FMatrix->SetFilter(QStringLiteral("  nyre "));
        QCOMPARE(FMatrix->Filter(), QStringLiteral("nyre"));
        QCOMPARE(FMatrix->PrepareVisibility(), 2);
        QVERIFY(FMatrix->TestIsVisible(13));
        QVERIFY(!FMatrix->TestIsVisible(10));
        QVERIFY(FMatrix->ValidFilter() && !FMatrix->EmptyFilter());
        // A pattern that does not compile hides nothing.
        FMatrix->SetFilter(QStringLiteral("(krea"));
        QVERIFY(!FMatrix->ValidFilter());
        QCOMPARE(FMatrix->PrepareVisibility(), 6);
        FMatrix->SetFilter(QString());
        QVERIFY(FMatrix->EmptyFilter());
        // ShowAll: every row, visual index = absolute index.
        TCountingListener listener;
        FMatrix->Attach(&listener);
        FMatrix->SetShowAll(true);
        QCOMPARE(listener.Count, 1);
        FMatrix->Detach(&listener);
        QCOMPARE(FMatrix->VisibleCount(), FMatrix->Count());
        for (int i = 0; i < FMatrix->Count(); ++i) {
            TMatrixRow* row = nullptr;
            QVERIFY(FMatrix->TryGetVisualRow(i, row));
            QCOMPARE(row, FMatrix->Get_Item(i));
        }
        FMatrix->SetShowAll(false);
        FMatrix->HideAll();
        for (int i = 0; i < FMatrix->Count(); ++i)
            QVERIFY(!FMatrix->Get_Item(i)->Visible());
    }

    void rowRoles()
    {
        TMatrixGroup group(4, QStringLiteral("Lipider"));
        TMatrixTest test(34, QStringLiteral("S-Kolesterol"));
        TMatrixRow header(&group);
        TMatrixRow row(&group, &test);
        QCOMPARE(header.V(), QStringLiteral("G4"));
        QCOMPARE(row.AsListbox(false), QStringLiteral("34\tS-Kolesterol"));
        QCOMPARE(row.GetBackgroundColor(), clWhite);
        QVERIFY(header.CanMove() && row.CanDelete());
        TMatrixGroup formGroup(-1, QStringLiteral("Skjemadata"));
        TMatrixTest formTest(-8, QStringLiteral("Vekt"));
        QVERIFY(!TMatrixRow(&formGroup).CanDelete());
        QVERIFY(!TMatrixRow(&formGroup, &formTest).CanMove());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TMatrixRow(nullptr));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, row.SetGroup(nullptr));
        // A new test (made today) shows without results; an old one does not.
        QVERIFY(!row.Visible());
        QVERIFY(group.IsNew());
        QVERIFY(!test.IsNew());
    }

    void sameSortOrderOfTwoGroupsIsRefused()
    {
        FSql.OnQuery = [](const QString& ASQL, const QVariantList& AParams, TMemoryDataSet& AData) {
            if (ASQL == QLatin1String("EXEC dbo.GetLabGroupMapping"))
                Rows(AData, kMappingColumns, {{1, "A", 10, "X", 3}, {2, "B", 11, "Y", 3}});
            else
                CannedMetadata(ASQL, AParams, AData);
        };
        try {
            FMatrix->ReloadMetadata();
            QFAIL("two groups of one sort order were sorted");
        } catch (const EAssertionFailed& E) {
            QVERIFY(E.Message().startsWith(QStringLiteral("This should not happen (same sort order)")));
        }
        // Nothing was lost in the attempt: two fixed headers, A and B with
        // their tests, and Puls.
        QCOMPARE(FMatrix->Count(), 7);
    }

    void moveCopyAndLeaveGroup_data()
    {
        QTest::addColumn<int>("labCodeId");
        QTest::addColumn<int>("oldGroup");
        QTest::addColumn<int>("newGroup");
        QTest::addColumn<QList<int>>("groups");
        QTest::addColumn<bool>("statement");
        QTest::newRow("move") << 13 << 2 << 1 << QList<int>({1}) << true;
        QTest::newRow("copy") << 13 << -1 << 1 << QList<int>({1, 2}) << true;
        QTest::newRow("copy into a group holding it") << 12 << -1 << 1 << QList<int>({1, 2}) << true;
        QTest::newRow("move into a group holding it") << 12 << 2 << 1 << QList<int>({1}) << true;
        QTest::newRow("leave, other row kept") << 12 << 1 << -1 << QList<int>({2}) << true;
        QTest::newRow("leave, last row ungrouped") << 13 << 2 << -1 << QList<int>({0}) << true;
        QTest::newRow("unknown target") << 13 << 2 << 77 << QList<int>({0}) << true;
        QTest::newRow("not in the old group") << 10 << 2 << -1 << QList<int>({1}) << true;
        QTest::newRow("unknown test") << 99 << 2 << 1 << QList<int>() << false;
        QTest::newRow("form data") << -8 << -1 << 1 << QList<int>() << false;
    }
    void moveCopyAndLeaveGroup()
    {
        QFETCH(int, labCodeId);
        QFETCH(int, oldGroup);
        QFETCH(int, newGroup);
        QFETCH(QList<int>, groups);
        QFETCH(bool, statement);
        FMatrix->MoveLabCodeIdToOtherGroup(labCodeId, oldGroup, newGroup);
        QCOMPARE(GroupsOf(FMatrix.get(), labCodeId), groups);
        QCOMPARE(FSql.Statements.size(), statement ? 1 : 0);
        if (statement)
            QCOMPARE(FSql.Statements[0],
                     QStringLiteral("EXEC dbo.UpdateLabTestGroup :LabCodeId, :NewGroupId, :OldGroupId [%1|%2|%3]")
                         .arg(labCodeId)
                         .arg(newGroup)
                         .arg(oldGroup));
        QCOMPARE(FLog.Contains(QStringLiteral("Denne prøven kan ikke flyttes ut av gruppen.")), labCodeId < 1);
    }

    void refusedDeleteKeepsTheRows()
    {
        FSql.OnCommand = [](const QString& ASQL, const QVariantList&) {
            if (ASQL.startsWith(QLatin1String("EXEC dbo.DeleteLabName")))
                throw EDatabaseError(QStringLiteral("FK_LabData_LabCode: prøven har resultater"), "23503");
        };
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FMatrix->DeleteLabName(QStringLiteral("U-ACR")));
        QCOMPARE(GroupsOf(FMatrix.get(), 12), QList<int>({1, 2}));
        // Accepted: both rows go, case-sensitively matched; the test stays.
        FSql.OnCommand = nullptr;
        FMatrix->DeleteLabName(QStringLiteral("u-acr"));
        QCOMPARE(GroupsOf(FMatrix.get(), 12), QList<int>({1, 2}));
        FMatrix->DeleteLabName(QStringLiteral("U-ACR"));
        QCOMPARE(GroupsOf(FMatrix.get(), 12), QList<int>());
        TMatrixTest* test = nullptr;
        QVERIFY(FMatrix->TryGetTest(12, test));
    }

    void deleteGroup()
    {
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FMatrix->DeleteLabGroup(0));
        FMatrix->DeleteLabGroup(QStringLiteral("Nyre"));
        QCOMPARE(FSql.Statements, QStringList({"EXEC dbo.DeleteLabGroup :LabGroupId [2]"}));
        QVERIFY(!FMatrix->CaptionExists(QStringLiteral("Nyre")));
        // U-ACR keeps its Diabetes row only; S-Kreatinin becomes ungrouped.
        QCOMPARE(GroupsOf(FMatrix.get(), 12), QList<int>({1}));
        QCOMPARE(GroupsOf(FMatrix.get(), 13), QList<int>({0}));
        // A name no group has changes nothing.
        FMatrix->DeleteLabGroup(QStringLiteral("Finnes ikke"));
        QCOMPARE(FSql.Statements.size(), 1);
    }

    void failedMergeNotifiesNobody()
    {
        TCountingListener listener;
        FMatrix->Attach(&listener);
        FSql.OnCommand = [](const QString&, const QVariantList&) {
            throw EDatabaseError(QStringLiteral("Prøven kan ikke slås sammen med seg selv"));
        };
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FMatrix->MergeLabs(QStringLiteral("Puls"), QStringLiteral("Puls")));
        QCOMPARE(listener.Count, 0);
        QVERIFY(FLog.Contains(QStringLiteral("Prøven kan ikke slås sammen med seg selv"), QStringLiteral("SilentError")));
        FSql.OnCommand = nullptr;
        FMatrix->MergeLabs(QStringLiteral("U-ACR"), QStringLiteral("Puls"));
        QCOMPARE(listener.Count, 1);
        QCOMPARE(FSql.Statements.last(),
                 QStringLiteral("EXEC dbo.UpdateLabSynonymByName :SynName, :StdName [U-ACR|Puls]"));
        // Rows change only at the next rebuild.
        QCOMPARE(GroupsOf(FMatrix.get(), 12), QList<int>({1, 2}));
        FMatrix->Detach(&listener);
    }

    void classify()
    {
        TStubClassifier classifier;
        MakeMatrix(&classifier);
        QVERIFY(FMatrix->CanClassify());
        auto entry = Entry(13, "S-Kreatinin", 90);
        FMatrix->AddLabData(entry);
        int index = -1;
        QVERIFY(FMatrix->FindCaption(QStringLiteral("S-Kreatinin"), index));
        FMatrix->Classify(index);
        QCOMPARE(FSql.Statements, QStringList({"EXEC dbo.UpdateLabClassId :LabCodeId,:LabClassId [13|49]"}));
        TVmrLabDataFragment* stored = nullptr;
        QVERIFY(FLabData->TryGetLastLab(13, stored));
        QCOMPARE(stored->GetVarName(), QStringLiteral("CREAT"));
        // A header row is not classified; a refusal is logged, not raised.
        FMatrix->Classify(0);
        QCOMPARE(FSql.Statements.size(), 1);
        FSql.OnCommand = [](const QString&, const QVariantList&) { throw EDatabaseError(QStringLiteral("nei")); };
        FMatrix->Classify(index);
        QVERIFY(FLog.Contains(QStringLiteral("TEprLabMatrix.Classify(13,CREAT): nei"), QStringLiteral("SilentError")));
        FMatrix.reset();
    }

    void addGroupAndName()
    {
        FSql.OnQuery = [](const QString& ASQL, const QVariantList& AParams, TMemoryDataSet& AData) {
            if (ASQL == QLatin1String("EXEC dbo.AddLabGroup :LabGroupName"))
                Rows(AData,
                     {{"LabGroupId", TFieldType::ftInteger},
                      {"LabGroupName", TFieldType::ftString},
                      {"SortOrder", TFieldType::ftInteger}},
                     {{8, AParams.value(0), 12}});
            else if (ASQL == QLatin1String("EXEC dbo.AddLabName :LabName"))
                Rows(AData,
                     {{"LabCodeId", TFieldType::ftInteger},
                      {"LabName", TFieldType::ftString},
                      {"CreatedAt", TFieldType::ftDateTime}},
                     {{AParams.value(0).toString() == QLatin1String("Puls") ? 20 : 44, AParams.value(0),
                       Now().ToQDateTime()}});
            else
                CannedMetadata(ASQL, AParams, AData);
        };
        FMatrix->AddGroup(QStringLiteral(" Hjerte "));
        QCOMPARE(FMatrix->GetGroupId(QStringLiteral("Hjerte")), 8);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FMatrix->AddGroup(QStringLiteral("  ")));
        FMatrix->AddName(QStringLiteral("S-Natrium"));
        QCOMPARE(GroupsOf(FMatrix.get(), 44), QList<int>({0}));
        const int rows = FMatrix->Count();
        FMatrix->AddName(QStringLiteral("Puls"));
        QCOMPARE(FMatrix->Count(), rows);
        FMatrix->AddLabNameToGroup(8, QStringLiteral("S-Natrium"));
        QCOMPARE(GroupsOf(FMatrix.get(), 44), QList<int>({8}));
        // New tests show without results; their group does not.
        FMatrix->PrepareVisibility();
        QCOMPARE(Captions(FMatrix.get(), true), QStringList({"S-Natrium"}));
    }

    void groupListMoveAndStrings()
    {
        TMatrixGroupList* groups = FMatrix->GroupList();
        groups->MoveGroupUp(2);
        QCOMPARE(FSql.Statements,
                 QStringList({"EXEC dbo.UpdateLabGroupMoveUp :LabGroupId [2]", "EXEC dbo.GetLabGroups"}));
        TMatrixGroup* group = nullptr;
        QVERIFY(groups->TryGetValue(2, group));
        QCOMPARE(group->SortOrder(), 5);
        FMatrix->PrepareVisibility();
        QCOMPARE(Captions(FMatrix.get()).mid(0, 3), QStringList({"[Skjemadata]", "[Nyre]", "S-Kreatinin"}));
        // An unknown group runs nothing.
        FSql.Statements.clear();
        groups->MoveGroupDown(42);
        QVERIFY(FSql.Statements.isEmpty());
        QCOMPARE(groups->ToStrings(),
                 QStringList({"00\tUgrupperte prøver", "01\tDiabetes", "02\tNyre", "03\tTom"}));
    }

    void groupEditor()
    {
        FSql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {{"SynonymKey", TFieldType::ftString}, {"SynonymText", TFieldType::ftString}},
                 {{"14\tHb A1c", "Hb A1c vises som B-HbA1c"}});
        };
        auto editor = MakeOwned<TLabGroupEditor>(&FSql, &FLog);
        QStringList pairs;
        QVERIFY(editor->TryGetMergeUndoList(QStringLiteral("B-HbA1c"), pairs));
        QCOMPARE(pairs, QStringList({"14\tHb A1c=Hb A1c vises som B-HbA1c"}));
        editor->UndoLabMerge(14);
        editor->DeleteLabName(QStringLiteral("Puls"));
        editor->DeleteLabGroup(3);
        QCOMPARE(FSql.Statements.mid(1), QStringList({"EXEC dbo.UpdateLabSynonymUndo :LabCodeId [14]",
                                                      "EXEC dbo.DeleteLabName :LabName [Puls]",
                                                      "EXEC dbo.DeleteLabGroup :LabGroupId [3]"}));
    }
};

QTEST_MAIN(TestLabMatrix)
#include "tst_lab_matrix.moc"
