#pragma once
// The stored values of one person, kept in ascending event-number order, with
// a cursor that an event-number filter can restrict to one event. Standard
// lists hold standard rows; a threaded list holds rows of its one thread.

#include "CRF/CRF.ClinDatapoint.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"

#include <vector>

class TClinDatapointList : public TExposed, public IClinDatapointList
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.ClinDatapoint.List")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(int PersonId READ PersonId)
    Q_PROPERTY(int ThreadId READ ThreadId)

public:
    TClinDatapointList(ISQL* ASQL, TCRFRowType ARowType);
    ~TClinDatapointList() override;

    void BeforeDestruction() override;

    // --- IClinDatapointList
    int Count() const override { return int(FRows.size()); }
    IClinDatapoint* Current() const override { return FCurrent; }
    int ThreadId() const override { return FThreadId; }
    // Only while the list is empty (assertion).
    void SetThreadId(int AValue) override;
    // The new row goes directly after the last row whose event number is at
    // most AEventNo, so rows of one event keep their order of arrival.
    IClinDatapoint* Append(int AEventNo) override;
    bool Eof() const override { return FIndex >= Count(); }
    bool Filtered() const override { return FFilter != 0; }
    TCRFRowType RowType() const override { return FRowType; }
    bool Threaded() const override { return FRowType == TCRFRowType::rtThreaded; }
    // The first row with that row id (above 0); a row found under another
    // item raises.
    bool TryFindRow(int ARowId, int AItemId, IClinDatapoint*& ARow) override;
    void ClearFilter() override { FFilter = 0; }
    void Clear() override;
    void First() override;
    // The last row, whatever the filter.
    void Last() override;
    void Next() override;
    // Another person empties the list first.
    void SetPersonId(int APersonId) override;
    void SetFilter(int AEventNo) override { FFilter = AEventNo; }

    // A row read from the result's current row, placed by its event number.
    TClinDatapoint* AppendLoaded(const TClinDataPointFields& AFields);
    // Frees the row (nothing when it is not in the list); the cursor stays on
    // its row, or moves to the row after a deleted current one.
    void Delete(const IClinDatapoint* ARow);

    int PersonId() const { return FPersonId; }
    int Filter() const { return FFilter; }
    int Index() const { return FIndex; }
    bool Bof() const { return FIndex < 0; }
    void Prev();
    void Seek(int AIndex);
    // EListError for an index out of range.
    TClinDatapoint* GetItem(int AIndex) const;

private:
    TOwned<TClinDatapoint> NewRow() const;
    TClinDatapoint* Insert(TOwned<TClinDatapoint> ARow);
    // The position of the first row whose event number is at least AEventNo.
    int LowerBound(int AEventNo) const;
    int UpperBound(int AEventNo) const;

    int FPersonId = 0;
    TClinDatapoint* FCurrent = nullptr;
    int FIndex = -1;
    TCRFRowType FRowType;
    int FThreadId = 0;
    ISQL* FSQL; // not owned
    int FFilter = 0;
    std::vector<TOwned<TClinDatapoint>> FRows;
};
