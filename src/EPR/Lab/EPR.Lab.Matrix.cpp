#include "EPR/Lab/EPR.Lab.Matrix.h"

#include "EPR/EPR.List.Base.h"
#include "EPR/Lab/EPR.Lab.Matrix.Group.h"
#include "EPR/Lab/EPR.Lab.Matrix.Row.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Lab.Interfaces.h"

#include <QElapsedTimer>
#include <algorithm>
#include <climits>
#include <set>

namespace {

const QString UngroupedName = QStringLiteral("Ugrupperte prøver");
const QString FormDataName = QStringLiteral("Skjemadata");

// Rows ascend by their group's sort order (compared, never subtracted),
// then by group id; a header row precedes the test rows of its group; test
// rows ascend by caption, ordinally and with case.
bool RowLess(const std::unique_ptr<TMatrixRow>& A, const std::unique_ptr<TMatrixRow>& B)
{
    const int sa = A->SortOrder();
    const int sb = B->SortOrder();
    if (sa != sb)
        return sa < sb;
    if (A->GroupId() != B->GroupId())
        return A->GroupId() < B->GroupId();
    if (A->IsGroup() != B->IsGroup())
        return A->IsGroup();
    if (A->IsGroup())
        return false;
    return A->Caption() < B->Caption();
}

} // namespace

TEprLabMatrix::TEprLabMatrix(TLabDataContainer* ALabData, ILabClassifier* AClassifier, ISQL* ASQL, ILog* ALog)
    : TBusiness(ALog), FSQL(ASQL), FLabData(ALabData), FClassifier(AClassifier)
{
}

TEprLabMatrix::~TEprLabMatrix() = default;

void TEprLabMatrix::AfterConstruction()
{
    TBusiness::AfterConstruction();
    CheckAssigned(FLabData, QStringLiteral("LabData"));
    FFilter = std::make_unique<TEprLabFilter>();
    FGroupList = MakeOwned<TMatrixGroupList>(FSQL, Log());
    ClearAllMetadata();
}

void TEprLabMatrix::BeforeDestruction()
{
    FReloadObservers.clear();
    FLabReaders.clear();
    FGridRows.clear();
    FTestIndex.clear();
    fUngroupedGroup = nullptr;
    fFormGroup = nullptr;
    FGroupList.reset();
    TBusiness::BeforeDestruction();
}

QString TEprLabMatrix::GetNamePath() const
{
    return ClassName(this);
}

void TEprLabMatrix::AttachReader(IEPRLabReader* AReader)
{
    if (AReader)
        FLabReaders.push_back(AReader);
}

void TEprLabMatrix::DetachReader(IEPRLabReader* AReader)
{
    const auto it = std::find(FLabReaders.begin(), FLabReaders.end(), AReader);
    if (it != FLabReaders.end())
        FLabReaders.erase(it);
}

void TEprLabMatrix::AddReloadObserver(ILabReloadObserver* AObserver)
{
    if (AObserver && std::find(FReloadObservers.begin(), FReloadObservers.end(), AObserver) == FReloadObservers.end())
        FReloadObservers.push_back(AObserver);
}

void TEprLabMatrix::RemoveReloadObserver(ILabReloadObserver* AObserver)
{
    const auto it = std::find(FReloadObservers.begin(), FReloadObservers.end(), AObserver);
    if (it != FReloadObservers.end())
        FReloadObservers.erase(it);
}

// ---- metadata

void TEprLabMatrix::AfterLogin(IDatabaseConnection*)
{
    // A failure is logged by the rebuild; the login goes on, and the matrix
    // keeps its two fixed groups and whatever was read before the failure.
    try {
        ReloadMetadata();
    } catch (const std::exception& E) {
        Log()->SilentErrorFmt(QStringLiteral("%s.AfterLogin: %s"), {ClassName(this), ExceptionMessage(E)});
    }
}

void TEprLabMatrix::ReloadMetadata()
{
    const QString method = QStringLiteral("AfterLogin");
    EnterMethod(method);
    try {
        TUpdateBatch batch(this);
        ClearAllMetadata();
        LoadGroupedData();
        LoadUngroupedData();
        PrepareVisibility();
    } catch (...) {
        LeaveMethod(Format(QStringLiteral("%s: FGridRows.Count=%d"), {method, Count()}));
        throw;
    }
    LeaveMethod(Format(QStringLiteral("%s: FGridRows.Count=%d"), {method, Count()}));
}

void TEprLabMatrix::ClearAllMetadata()
{
    const QString method = QStringLiteral("ClearAllMetadata");
    EnterMethod(method);
    {
        TUpdateBatch batch(this);
        FGridRows.clear();
        FTestIndex.clear();
        fUngroupedGroup = nullptr;
        fFormGroup = nullptr;
        FGroupList->Clear();
        auto ungrouped = std::make_unique<TMatrixGroup>(0, UngroupedName);
        ungrouped->SetSortOrder(INT_MAX);
        fUngroupedGroup = AddGroupObject(std::move(ungrouped));
        AddRow(std::make_unique<TMatrixRow>(fUngroupedGroup));
        auto formGroup = std::make_unique<TMatrixGroup>(-1, FormDataName);
        formGroup->SetSortOrder(-1);
        fFormGroup = AddGroupObject(std::move(formGroup));
        AddRow(std::make_unique<TMatrixRow>(fFormGroup));
    }
    LeaveMethod(method);
}

void TEprLabMatrix::LoadGroupedData()
{
    Log()->Add(QStringLiteral("Adding grouped data"), TLogLevel::ltInfo);
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC dbo.GetLabGroupMapping"));
    TCloseOnExit closer(ds);
    try {
        TField& groupIdField = ds->FieldByName(QStringLiteral("LabGroupId"));
        TField& groupNameField = ds->FieldByName(QStringLiteral("LabGroupName"));
        TField& labCodeIdField = ds->FieldByName(QStringLiteral("LabCodeId"));
        TField& labNameField = ds->FieldByName(QStringLiteral("LabName"));
        TField& sortOrderField = ds->FieldByName(QStringLiteral("SortOrder"));
        for (; !ds->Eof(); ds->Next()) {
            const int groupId = groupIdField.AsInteger();
            TMatrixGroup* group = nullptr;
            if (!FGroupList->TryGetValue(groupId, group)) {
                QString name = groupNameField.AsString();
                if (name.isEmpty())
                    name = UngroupedName;
                auto created = std::make_unique<TMatrixGroup>(groupId, name);
                created->SetSortOrder(sortOrderField.AsInteger());
                group = AddGroupObject(std::move(created));
                AddRow(std::make_unique<TMatrixRow>(group));
            }
            const int labCodeId = labCodeIdField.IsNull() ? 0 : labCodeIdField.AsInteger();
            if (labCodeId <= 0)
                continue;
            TMatrixTest* test = nullptr;
            if (!TryGetTest(labCodeId, test))
                test = AddTest(std::make_unique<TMatrixTest>(labCodeId, labNameField.AsString()));
            if (FindTestRow(labCodeId, groupId) < 0)
                AddRow(std::make_unique<TMatrixRow>(group, test));
        }
    } catch (const std::exception& E) {
        Log()->SilentErrorFmt(QStringLiteral("%s.AfterLogin: Grouped %s"), {ClassName(ds), ExceptionMessage(E)});
        throw;
    }
}

void TEprLabMatrix::LoadUngroupedData()
{
    Log()->Add(QStringLiteral("Adding ungrouped data"), TLogLevel::ltInfo);
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC dbo.GetLabNameUngrouped"));
    TCloseOnExit closer(ds);
    try {
        TField& labCodeIdField = ds->FieldByName(QStringLiteral("LabCodeId"));
        TField& labNameField = ds->FieldByName(QStringLiteral("LabName"));
        for (; !ds->Eof(); ds->Next()) {
            const int labCodeId = labCodeIdField.AsInteger();
            TMatrixTest* test = nullptr;
            if (TryGetTest(labCodeId, test)) {
                Log()->SilentErrorFmt(QStringLiteral("%s.%s: LabCodeId=%d existed already"),
                                      {ClassName(ds), QStringLiteral("AfterLogin"), labCodeId});
                continue;
            }
            test = AddTest(std::make_unique<TMatrixTest>(labCodeId, labNameField.AsString()));
            AddRow(std::make_unique<TMatrixRow>(fUngroupedGroup, test));
        }
    } catch (const std::exception& E) {
        Log()->SilentErrorFmt(QStringLiteral("%s.AfterLogin: Ungrouped %s"), {ClassName(ds), ExceptionMessage(E)});
        throw;
    }
}

TMatrixRow* TEprLabMatrix::AddRow(std::unique_ptr<TMatrixRow> ARow)
{
    TUpdateBatch batch(this);
    OVRANE_CHECK(ARow && ARow->IsValid());
    // Every group a row points at is one of the group list's.
    TMatrixGroup* group = nullptr;
    OVRANE_CHECK(FGroupList->TryGetValue(ARow->GroupId(), group) && group == ARow->Group());
    FGridRows.push_back(std::move(ARow));
    return FGridRows.back().get();
}

TMatrixTest* TEprLabMatrix::AddTest(std::unique_ptr<TMatrixTest> ATest)
{
    auto& slot = FTestIndex[ATest->LabCodeId()];
    if (!slot)
        slot = std::move(ATest);
    return slot.get();
}

TMatrixGroup* TEprLabMatrix::AddGroupObject(std::unique_ptr<TMatrixGroup> AGroup)
{
    return FGroupList->Add(std::move(AGroup));
}

void TEprLabMatrix::DeleteRow(int AIndex)
{
    if (AIndex >= 0 && AIndex < Count())
        FGridRows.erase(FGridRows.begin() + AIndex);
}

int TEprLabMatrix::FindTestRow(int ALabCodeId, int AGroupId) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        const TMatrixRow* row = FGridRows[size_t(i)].get();
        if (row->IsTest() && row->LabCodeId() == ALabCodeId && row->GroupId() == AGroupId)
            return i;
    }
    return -1;
}

// ---- person and readers

void TEprLabMatrix::AfterPersonOpen(IPersonId* Sender)
{
    const QString method = QStringLiteral("AfterOpen");
    EnterMethod(method);
    try {
        TUpdateBatch batch(this);
        FClientId = Sender ? Sender->PersonId() : 0;
        ResetCounters();
        Reload(this);
        PrepareVisibility();
    } catch (...) {
        LeaveMethod(method);
        throw;
    }
    LeaveMethod(method);
}

void TEprLabMatrix::Reload(QObject*)
{
    TUpdateBatch batch(this);
    // Whoever points at an entry lets go before the entries are freed.
    const std::vector<ILabReloadObserver*> observers = FReloadObservers;
    for (ILabReloadObserver* observer : observers)
        observer->BeforeLabReload(this);
    FLabData->Clear();
    if (FClientId > 0) {
        Log()->AddFmt(QStringLiteral("%s.%s: Using %d readers"),
                      {ClassName(this), QStringLiteral("Reload"), int(FLabReaders.size())}, TLogLevel::ltInfo);
        const std::vector<IEPRLabReader*> readers = FLabReaders;
        for (int i = 0; i < int(readers.size()); ++i) {
            IEPRLabReader* reader = readers[size_t(i)];
            if (!reader)
                continue;
            QElapsedTimer stopwatch;
            stopwatch.start();
            try {
                const bool done = reader->ReadLabs(FClientId, this);
                const QVariantList args{ClassName(this), QStringLiteral("Reload"), i, ClassName(reader),
                                        qint64(stopwatch.elapsed())};
                if (done)
                    Log()->SilentSuccessFmt(QStringLiteral("%s.%s: Collector #%d %s done in %d ms."), args);
                else
                    Log()->SilentWarningFmt(QStringLiteral("%s.%s: Collector #%d %s done in %d ms."), args);
            } catch (const std::exception& E) {
                Log()->SilentErrorFmt(QStringLiteral("%s.%s: Collector #%d %s failed in %s: %d ms."),
                                      {ClassName(this), QStringLiteral("Reload"), i, ClassName(reader),
                                       ExceptionMessage(E), qint64(stopwatch.elapsed())});
            }
        }
    }
    for (ILabReloadObserver* observer : observers) {
        if (std::find(FReloadObservers.begin(), FReloadObservers.end(), observer) != FReloadObservers.end())
            observer->AfterLabReload(this);
    }
}

void TEprLabMatrix::AddLabData(std::unique_ptr<TVmrLabDataFragment>& ALabEntry)
{
    if (!ALabEntry)
        throw EArgumentNilException(Format(QStringLiteral("%s.AddLabData: no entry"), {ClassName(this)}));
    // The container owns the entry from here on, whatever follows.
    TVmrLabDataFragment* entry = FLabData->Add(ALabEntry);
    const int labCodeId = entry->LabCodeId();
    TMatrixTest* test = nullptr;
    if (!TryGetTest(labCodeId, test)) {
        auto created = std::make_unique<TMatrixTest>(labCodeId, entry->LabName());
        // A test of LabCodeId 0 fails the row's invariant here; the test is
        // freed with `created`, the entry stays in the container.
        auto row = std::make_unique<TMatrixRow>(labCodeId < 0 ? fFormGroup : fUngroupedGroup, created.get());
        test = AddTest(std::move(created));
        AddRow(std::move(row));
    }
    test->AddCount();
    if (entry->DevInd() != TDevIndicator::diNone)
        test->AddDevCount();
}

void TEprLabMatrix::ResetCounters()
{
    for (int i = Count() - 1; i >= 0; --i)
        FGridRows[size_t(i)]->ResetCount();
}

int TEprLabMatrix::Traverse(const TNotifyLab& AOnLab)
{
    FLabCount = FLabData->Traverse(AOnLab);
    return FLabCount;
}

// ---- rows and visibility

void TEprLabMatrix::SortRows()
{
    // Two groups of one sort order break the order of the rows: refused
    // before anything moves.
    std::set<int> sortOrders;
    for (const auto& row : FGridRows) {
        if (row->IsGroup() && !sortOrders.insert(row->SortOrder()).second)
            OvraneAssertFailed(__FILE__, __LINE__, QStringLiteral("This should not happen (same sort order)"));
    }
    std::stable_sort(FGridRows.begin(), FGridRows.end(), RowLess);
}

int TEprLabMatrix::PrepareVisibility()
{
    const QString method = QStringLiteral("PrepareVisibility");
    EnterMethod(method);
    try {
        TUpdateBatch batch(this);
        SortRows();
        const TDateTime today = Date();
        FVisibleCount = 0;
        int sum = 0;
        for (int i = Count() - 1; i >= 0; --i) {
            TMatrixRow* row = FGridRows[size_t(i)].get();
            if (row->IsGroup()) {
                row->Group()->SetGroupLabCount(sum);
                row->ShowIfData();
                sum = 0;
            } else if (FFilter->MatchesFilter(row->LabCodeId(),
                                              row->Caption() + QStringLiteral("  ") + row->Group()->GroupName())) {
                row->ShowIfData();
                sum += row->LabCount();
            } else {
                row->Hide();
            }
            if (row->Visible(today))
                ++FVisibleCount;
        }
    } catch (...) {
        LeaveMethod(Format(QStringLiteral("PrepareVisibility: VisibleCount=%d"), {VisibleCount()}));
        throw;
    }
    LeaveMethod(Format(QStringLiteral("PrepareVisibility: VisibleCount=%d"), {VisibleCount()}));
    return VisibleCount();
}

int TEprLabMatrix::VisibleCount() const
{
    return FShowAll ? Count() : FVisibleCount;
}

void TEprLabMatrix::HideAll()
{
    for (auto& row : FGridRows)
        row->Hide();
}

void TEprLabMatrix::SetShowAll(bool AValue)
{
    TUpdateBatch batch(this);
    FShowAll = AValue;
}

bool TEprLabMatrix::TestIsVisible(int ALabId) const
{
    return !FFilter->IsHidden(ALabId);
}

bool TEprLabMatrix::TryGetTest(int ALabId, TMatrixTest*& AMatrixTest) const
{
    const auto it = FTestIndex.find(ALabId);
    AMatrixTest = it == FTestIndex.end() ? nullptr : it->second.get();
    return AMatrixTest != nullptr;
}

bool TEprLabMatrix::TryGetVisualRow(int ARowIndex, TMatrixRow*& AMatrixRow) const
{
    AMatrixRow = nullptr;
    if (ARowIndex < 0 || ARowIndex >= Count())
        return false;
    if (FShowAll) {
        AMatrixRow = FGridRows[size_t(ARowIndex)].get();
        return true;
    }
    const TDateTime today = Date();
    int seen = 0;
    for (const auto& row : FGridRows) {
        if (row->Visible(today) && ++seen == ARowIndex + 1) {
            AMatrixRow = row.get();
            return true;
        }
    }
    return false;
}

std::vector<TMatrixRow*> TEprLabMatrix::VisualRows() const
{
    std::vector<TMatrixRow*> result;
    const TDateTime today = Date();
    for (const auto& row : FGridRows)
        if (FShowAll || row->Visible(today))
            result.push_back(row.get());
    return result;
}

TMatrixRow* TEprLabMatrix::Get_Item(int ARow) const
{
    return ARow >= 0 && ARow < Count() ? FGridRows[size_t(ARow)].get() : nullptr;
}

TMatrixRow* TEprLabMatrix::RowAt(int ARow, bool AVisual) const
{
    TMatrixRow* row = nullptr;
    if (AVisual)
        TryGetVisualRow(ARow, row);
    else
        row = Get_Item(ARow);
    return row;
}

bool TEprLabMatrix::IsGroup(int ARow, bool AVisual) const
{
    const TMatrixRow* row = RowAt(ARow, AVisual);
    return row && row->IsGroup();
}

bool TEprLabMatrix::IsTest(int ARow, bool AVisual) const
{
    const TMatrixRow* row = RowAt(ARow, AVisual);
    return row && row->IsTest();
}

int TEprLabMatrix::GetGroupId(int ARow, bool AVisual) const
{
    const TMatrixRow* row = RowAt(ARow, AVisual);
    return row ? row->GroupId() : -1;
}

int TEprLabMatrix::GetLabCodeId(int ARow, bool AVisual) const
{
    const TMatrixRow* row = RowAt(ARow, AVisual);
    return row ? row->LabCodeId() : -1;
}

QString TEprLabMatrix::GetCaption(int ARow, bool AVisual) const
{
    const TMatrixRow* row = RowAt(ARow, AVisual);
    return row ? row->Caption() : QStringLiteral("OutOfRange");
}

QString TEprLabMatrix::GetGroupName(int AGroupId) const
{
    TMatrixGroup* group = nullptr;
    return FGroupList->TryGetValue(AGroupId, group) ? group->GroupName() : QString();
}

int TEprLabMatrix::GetGroupId(const QString& AGroupName) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        const TMatrixRow* row = FGridRows[size_t(i)].get();
        if (row->IsGroup() && row->Caption().compare(AGroupName, Qt::CaseInsensitive) == 0)
            return row->GroupId();
    }
    return -1;
}

int TEprLabMatrix::GetTestId(const QString& ATestName) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        const TMatrixRow* row = FGridRows[size_t(i)].get();
        if (row->IsTest() && row->Caption().compare(ATestName, Qt::CaseInsensitive) == 0)
            return row->LabCodeId();
    }
    return -2;
}

bool TEprLabMatrix::FindCaption(const QString& ACaption, int& ARowIndexAbsolute) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (FGridRows[size_t(i)]->Caption().compare(ACaption, Qt::CaseInsensitive) == 0) {
            ARowIndexAbsolute = i;
            return true;
        }
    }
    ARowIndexAbsolute = -1;
    return false;
}

bool TEprLabMatrix::CaptionExists(const QString& ACaption) const
{
    int index = -1;
    return FindCaption(ACaption, index);
}

// ---- metadata edits

void TEprLabMatrix::AddGroup(const QString& AGroupName)
{
    OVRANE_ASSERT(!AGroupName.trimmed().isEmpty(), QStringLiteral("GroupName can not be empty"));
    TUpdateBatch batch(this);
    TMatrixGroup* group = FGroupList->Add(AGroupName.trimmed());
    AddRow(std::make_unique<TMatrixRow>(group));
}

void TEprLabMatrix::AddName(const QString& ALabName)
{
    const QString name = ALabName.trimmed();
    OVRANE_ASSERT(!name.isEmpty(), QStringLiteral("LabName can not be empty"));
    TUpdateBatch batch(this);
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC dbo.AddLabName :LabName"), {name});
    TCloseOnExit closer(ds);
    if (ds->Eof())
        return;
    auto test = std::make_unique<TMatrixTest>(-1, name);
    test->Load(ds);
    TMatrixTest* known = nullptr;
    if (TryGetTest(test->LabCodeId(), known))
        return;
    auto row = std::make_unique<TMatrixRow>(fUngroupedGroup, test.get());
    AddTest(std::move(test));
    AddRow(std::move(row));
}

void TEprLabMatrix::AddLabNameToGroup(int AGroupId, const QString& ALabName)
{
    TUpdateBatch batch(this);
    TMatrixGroup* group = nullptr;
    int index = -1;
    // Only a test row changes group: a header row belongs to its group.
    if (FGroupList->TryGetValue(AGroupId, group) && FindCaption(ALabName, index) && FGridRows[size_t(index)]->IsTest())
        FGridRows[size_t(index)]->SetGroup(group);
    SortRows();
}

void TEprLabMatrix::MoveLabCodeIdToOtherGroup(int ALabCodeId, int AOldGroupId, int ANewGroupId)
{
    TUpdateBatch batch(this);
    if (ALabCodeId < 1) {
        Log()->Add(QStringLiteral("Denne prøven kan ikke flyttes ut av gruppen."), TLogLevel::ltWarning);
        return;
    }
    TMatrixTest* test = nullptr;
    if (!TryGetTest(ALabCodeId, test))
        return;
    FSQL->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateLabTestGroup :LabCodeId, :NewGroupId, :OldGroupId"),
                         {ALabCodeId, ANewGroupId, AOldGroupId});
    // -1 as the target means no group: the form-data group shares the id
    // but is never a target.
    TMatrixGroup* target = nullptr;
    if (ANewGroupId != -1)
        FGroupList->TryGetValue(ANewGroupId, target);
    const int oldRow = AOldGroupId == -1 ? -1 : FindTestRow(ALabCodeId, AOldGroupId);
    const bool inTarget = target && FindTestRow(ALabCodeId, target->GroupId()) >= 0;
    if (target && oldRow >= 0) {
        if (inTarget)
            DeleteRow(oldRow); // the target holds the test already
        else
            FGridRows[size_t(oldRow)]->SetGroup(target);
    } else if (target && oldRow < 0) {
        if (!inTarget)
            AddRow(std::make_unique<TMatrixRow>(target, test));
    } else if (!target && oldRow >= 0) {
        int rows = 0;
        for (const auto& row : FGridRows)
            rows += row->IsTest() && row->LabCodeId() == ALabCodeId ? 1 : 0;
        if (rows > 1)
            DeleteRow(oldRow);
        else
            FGridRows[size_t(oldRow)]->SetGroup(fUngroupedGroup);
    }
    SortRows();
}

void TEprLabMatrix::DeleteLabGroup(int AGroupId)
{
    OVRANE_ASSERT(AGroupId != 0, Format(QStringLiteral("Can not remove GroupId=%d"), {AGroupId}));
    if (AGroupId < 0)
        return; // the form-data group, or a name that no group has
    TUpdateBatch batch(this);
    // The database first: a refusal leaves the rows as they are.
    FGroupList->DeleteGroup(AGroupId);
    for (int i = Count() - 1; i >= 0; --i) {
        TMatrixRow* row = FGridRows[size_t(i)].get();
        if (row->GroupId() != AGroupId)
            continue;
        if (row->IsGroup()) {
            DeleteRow(i);
            break;
        }
        int rows = 0;
        for (const auto& other : FGridRows)
            rows += other->IsTest() && other->LabCodeId() == row->LabCodeId() ? 1 : 0;
        if (rows > 1)
            DeleteRow(i);
        else
            row->SetGroup(fUngroupedGroup);
    }
}

void TEprLabMatrix::DeleteLabGroup(const QString& AGroupName)
{
    DeleteLabGroup(GetGroupId(AGroupName));
}

void TEprLabMatrix::DeleteLabName(const QString& ALabName)
{
    TUpdateBatch batch(this);
    std::vector<int> indexes;
    for (int i = Count() - 1; i >= 0; --i) {
        const TMatrixRow* row = FGridRows[size_t(i)].get();
        if (row->IsTest() && row->Caption() == ALabName)
            indexes.push_back(i);
    }
    FSQL->ExecuteCommand(QStringLiteral("EXEC dbo.DeleteLabName :LabName"), {ALabName});
    for (int index : indexes)
        DeleteRow(index);
}

void TEprLabMatrix::MergeLabs(const QString& ADeprecatedName, const QString& AMergeWithName)
{
    BeginUpdate();
    try {
        FSQL->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateLabSynonymByName :SynName, :StdName"),
                             {ADeprecatedName, AMergeWithName});
    } catch (const std::exception& E) {
        CancelUpdate();
        Log()->SilentError(ExceptionMessage(E));
        throw;
    }
    EndUpdate();
}

void TEprLabMatrix::Classify(int AIndex)
{
    TMatrixRow* row = Get_Item(AIndex);
    if (!row || !row->IsTest() || !FClassifier)
        return;
    const int labCodeId = row->LabCodeId();
    std::shared_ptr<ILabClass> labClass = FClassifier->MapToClass(row->Caption());
    try {
        if (!labClass)
            throw EInvalidOperation(QStringLiteral("no class"));
        FSQL->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateLabClassId :LabCodeId,:LabClassId"),
                             {labCodeId, labClass->GetLabClassId()});
        FLabData->SetClassification(labCodeId, labClass);
    } catch (const std::exception& E) {
        Log()->SilentErrorFmt(QStringLiteral("%s.Classify(%d,%s): %s"),
                              {ClassName(this), labCodeId, labClass ? labClass->GetVarName() : QString(),
                               ExceptionMessage(E)});
    }
}

bool TEprLabMatrix::CanClassify() const
{
    return FClassifier && FClassifier->GetLoaded();
}
