#include "EPR/Lab/EPR.Lab.Matrix.Group.h"

#include "EPR/EPR.List.Base.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"

#include <algorithm>

namespace {

bool IsToday(TDateTime AValue, TDateTime AToday)
{
    return AValue.DatePart() == AToday.DatePart();
}

// Reads an optional column; a missing column or an unreadable value leaves
// the target as it is.
template <typename F> void ReadOptional(F ARead)
{
    try {
        ARead();
    } catch (const Exception&) {
    }
}

} // namespace

TMatrixGroup::TMatrixGroup(int AGroupId, const QString& AGroupName) : TCodedText(AGroupId, AGroupName), FCreatedAt(Now())
{
}

bool TMatrixGroup::IsNew() const
{
    return IsToday(FCreatedAt, Date());
}

void TMatrixGroup::Load(TDataSet* ADataset)
{
    const int id = ADataset->FieldByName(QStringLiteral("LabGroupId")).AsInteger();
    QString name = ADataset->FieldByName(QStringLiteral("LabGroupName")).AsString();
    if (name.isEmpty())
        name = QStringLiteral("Ugrupperte prøver");
    Assign(TCodedText(id, name));
    FSortOrder = ADataset->FieldByName(QStringLiteral("SortOrder")).AsInteger();
    ReadOptional([&] { FCreatedAt = ADataset->FieldByName(QStringLiteral("CreatedAt")).AsDateTime(); });
    ReadOptional([&] { FCreatedBy = ADataset->FieldByName(QStringLiteral("CreatedBy")).AsInteger(); });
}

TMatrixTest::TMatrixTest(int ALabCodeId, const QString& ALabName) : TCodedText(ALabCodeId, ALabName)
{
}

void TMatrixTest::ResetCount()
{
    FLabCount = 0;
    FDevCount = 0;
}

bool TMatrixTest::IsNew() const
{
    return IsNew(Date());
}

bool TMatrixTest::IsNew(TDateTime AToday) const
{
    return IsToday(FCreatedAt, AToday);
}

void TMatrixTest::Load(TDataSet* ADataset)
{
    const int id = ADataset->FieldByName(QStringLiteral("LabCodeId")).AsInteger();
    QString name = ADataset->FieldByName(QStringLiteral("LabName")).AsString();
    if (name.isEmpty())
        name = QStringLiteral("Ikke navngitt test");
    Assign(TCodedText(id, name));
    ReadOptional([&] { FSynonymId = ADataset->FieldByName(QStringLiteral("SynonymId")).AsInteger(); });
    ReadOptional([&] { FCreatedAt = ADataset->FieldByName(QStringLiteral("CreatedAt")).AsDateTime(); });
    ReadOptional([&] { FCreatedBy = ADataset->FieldByName(QStringLiteral("CreatedBy")).AsInteger(); });
}

TMatrixGroupList::TMatrixGroupList(ISQL* ASQL, ILog* ALog) : TBusiness(ALog), FSQL(ASQL)
{
}

TMatrixGroupList::~TMatrixGroupList() = default;

bool TMatrixGroupList::TryGetValue(int AGroupId, TMatrixGroup*& AGroup) const
{
    const auto it = FList.find(AGroupId);
    AGroup = it == FList.end() ? nullptr : it->second.get();
    return AGroup != nullptr;
}

TMatrixGroup* TMatrixGroupList::Add(std::unique_ptr<TMatrixGroup> AGroup)
{
    OVRANE_CHECK(AGroup != nullptr);
    TUpdateBatch batch(this);
    auto& slot = FList[AGroup->GroupId()];
    if (!slot)
        slot = std::move(AGroup);
    return slot.get();
}

TMatrixGroup* TMatrixGroupList::Add(const QString& AName)
{
    OVRANE_ASSERT(!AName.trimmed().isEmpty(), QStringLiteral("Group name can not be empty"));
    auto group = std::make_unique<TMatrixGroup>(-1, AName);
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC dbo.AddLabGroup :LabGroupName"), {AName.trimmed()});
    TCloseOnExit closer(ds);
    if (ds->Eof())
        throw EDatabaseError(Format(QStringLiteral("%s.Add: dbo.AddLabGroup answered no row"), {ClassName(this)}));
    group->Load(ds);
    return Add(std::move(group));
}

void TMatrixGroupList::Clear()
{
    TUpdateBatch batch(this);
    FList.clear();
}

void TMatrixGroupList::DeleteGroup(int AGroupId)
{
    FSQL->ExecuteCommand(QStringLiteral("EXEC dbo.DeleteLabGroup :LabGroupId"), {AGroupId});
}

void TMatrixGroupList::MoveGroupUp(int AGroupId)
{
    MoveGroup(AGroupId, QStringLiteral("EXEC dbo.UpdateLabGroupMoveUp :LabGroupId"));
}

void TMatrixGroupList::MoveGroupDown(int AGroupId)
{
    MoveGroup(AGroupId, QStringLiteral("EXEC dbo.UpdateLabGroupMoveDown :LabGroupId"));
}

void TMatrixGroupList::MoveGroup(int AGroupId, const QString& ASQL)
{
    TMatrixGroup* group = nullptr;
    if (!TryGetValue(AGroupId, group))
        return;
    TUpdateBatch batch(this);
    FSQL->ExecuteCommand(ASQL, {AGroupId});
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC dbo.GetLabGroups"));
    TCloseOnExit closer(ds);
    TField& idField = ds->FieldByName(QStringLiteral("LabGroupId"));
    TField& sortField = ds->FieldByName(QStringLiteral("SortOrder"));
    for (; !ds->Eof(); ds->Next()) {
        if (TryGetValue(idField.AsInteger(), group))
            group->SetSortOrder(sortField.AsInteger());
    }
}

const QStringList& TMatrixGroupList::ToStrings()
{
    FStrings.clear();
    for (const auto& [id, group] : FList) {
        if (id >= 0)
            FStrings.append(Format(QStringLiteral("%.2d\t%s"), {id, group->DN()}));
    }
    FStrings.sort();
    return FStrings;
}
