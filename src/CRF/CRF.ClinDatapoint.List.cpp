#include "CRF/CRF.ClinDatapoint.List.h"

#include "LIB/Service/Ovrane.Format.h"

#include <algorithm>

TClinDatapointList::TClinDatapointList(ISQL* ASQL, TCRFRowType ARowType) : FRowType(ARowType), FSQL(ASQL) {}

TClinDatapointList::~TClinDatapointList() = default;

void TClinDatapointList::BeforeDestruction()
{
    Clear();
    TExposed::BeforeDestruction();
}

void TClinDatapointList::SetThreadId(int AValue)
{
    OVRANE_ASSERT(FRows.empty(),
                  Format(QStringLiteral("%s.Set_ThreadId(%d): Only allowed while the list is empty"),
                         {ClassName(this), AValue}));
    FThreadId = AValue;
}

int TClinDatapointList::LowerBound(int AEventNo) const
{
    return int(std::partition_point(FRows.begin(), FRows.end(),
                                    [AEventNo](const auto& ARow) { return ARow->EventNum() < AEventNo; }) -
               FRows.begin());
}

int TClinDatapointList::UpperBound(int AEventNo) const
{
    return int(std::partition_point(FRows.begin(), FRows.end(),
                                    [AEventNo](const auto& ARow) { return ARow->EventNum() <= AEventNo; }) -
               FRows.begin());
}

TOwned<TClinDatapoint> TClinDatapointList::NewRow() const
{
    if (!Threaded())
        return MakeOwned<TClinDatapoint>(FSQL);
    OVRANE_ASSERT(
        FThreadId > 0,
        Format(QStringLiteral("%s.Append: ThreadId must be > 0 for threaded dataset"), {ClassName(this)}));
    return MakeOwned<TClinDatapointThreaded>(FSQL, FThreadId);
}

TClinDatapoint* TClinDatapointList::Insert(TOwned<TClinDatapoint> ARow)
{
    const int eventNo = ARow->EventNum();
    // Rows mostly arrive in event order: then the place is the end.
    const int at = FRows.empty() || FRows.back()->EventNum() <= eventNo ? Count() : UpperBound(eventNo);
    TClinDatapoint* result = ARow.get();
    FRows.insert(FRows.begin() + at, std::move(ARow));
    // The cursor stays on its row.
    if (FIndex >= at)
        ++FIndex;
    return result;
}

IClinDatapoint* TClinDatapointList::Append(int AEventNo)
{
    TOwned<TClinDatapoint> row = NewRow();
    row->Identify(0, 0, QString(), AEventNo, Now());
    return Insert(std::move(row));
}

TClinDatapoint* TClinDatapointList::AppendLoaded(const TClinDataPointFields& AFields)
{
    TOwned<TClinDatapoint> row = NewRow();
    row->Load(AFields);
    return Insert(std::move(row));
}

void TClinDatapointList::Delete(const IClinDatapoint* ARow)
{
    const auto it = std::find_if(FRows.begin(), FRows.end(), [ARow](const auto& R) {
        return static_cast<IClinDatapoint*>(R.get()) == ARow;
    });
    if (it == FRows.end())
        return;
    const int at = int(it - FRows.begin());
    FRows.erase(it);
    if (FIndex > at)
        --FIndex;
    Seek(FIndex);
}

bool TClinDatapointList::TryFindRow(int ARowId, int AItemId, IClinDatapoint*& ARow)
{
    ARow = nullptr;
    if (ARowId <= 0)
        return false;
    for (const auto& row : FRows) {
        if (row->RowId() != ARowId)
            continue;
        if (row->ItemId() != AItemId)
            throw EInvalidOperation(
                Format(QStringLiteral("%s.TryFindRow: Unexpected ItemId (%d<>%d) at RowId = %d"),
                       {ClassName(this), AItemId, row->ItemId(), ARowId}));
        ARow = row.get();
        return true;
    }
    return false;
}

void TClinDatapointList::Clear()
{
    FPersonId = 0;
    FCurrent = nullptr;
    FIndex = -1;
    FRows.clear();
}

void TClinDatapointList::Seek(int AIndex)
{
    FIndex = AIndex;
    FCurrent = AIndex >= 0 && AIndex < Count() ? FRows[size_t(AIndex)].get() : nullptr;
}

void TClinDatapointList::First()
{
    Seek(-1);
    Next();
}

void TClinDatapointList::Last()
{
    Seek(Count() - 1);
}

void TClinDatapointList::Next()
{
    if (Eof())
        return;
    if (Filtered()) {
        // The filtered event's rows lie together: jump to them, and past
        // them to the end.
        const int from = LowerBound(FFilter);
        if (FIndex + 1 < from) {
            Seek(from < Count() && FRows[size_t(from)]->EventNum() == FFilter ? from : Count());
            return;
        }
        Seek(FIndex + 1);
        if (FCurrent && FCurrent->EventNum() != FFilter)
            Seek(Count());
        return;
    }
    Seek(FIndex + 1);
}

void TClinDatapointList::Prev()
{
    if (Bof())
        return;
    if (Filtered()) {
        const int to = UpperBound(FFilter) - 1;
        if (FIndex - 1 > to) {
            Seek(to >= 0 && FRows[size_t(to)]->EventNum() == FFilter ? to : -1);
            return;
        }
        Seek(FIndex - 1);
        if (FCurrent && FCurrent->EventNum() != FFilter)
            Seek(-1);
        return;
    }
    Seek(FIndex - 1);
}

void TClinDatapointList::SetPersonId(int APersonId)
{
    if (APersonId != FPersonId)
        Clear();
    FPersonId = APersonId;
}

TClinDatapoint* TClinDatapointList::GetItem(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return FRows[size_t(AIndex)].get();
}
