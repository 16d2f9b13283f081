#pragma once
// The interfaces of the stored clinical values of the open person: one
// stored value (datapoint), the list of them in event order, the events
// that hold values, and the clinical data set that fills forms from them and
// saves forms back.

#include "CRF/CRF.Meta.Item.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>
#include <QVariant>

class ICRFForm;
class ICRFItem;
struct TClinDataPointFields;

// Where a read of the data set may come from: the rows held already when
// they belong to the same person and session, or always the database.
enum class TCRFFormRefreshLocation
{
    rlCache,
    rlDatabase
};

// One stored value of one item at one event. A value is unset (never
// given), null (stored as missing) or a value; the numeric reads give NaN
// (Quantity, DTVal) or -1 (EnumVal) when the value is not there.
class IClinDatapoint
{
public:
    virtual ~IClinDatapoint() = default;
    virtual int EventNum() const = 0;
    virtual TDateTime EventTime() const = 0;
    virtual int ItemId() const = 0;
    virtual QString VarName() const = 0;
    virtual double Quantity() const = 0;
    virtual int EnumVal() const = 0;
    virtual TDateTime DTVal() const = 0;
    virtual QString TextVal() const = 0;
    virtual TDateTime ObsDate() const = 0;
    // Prepares a row about to be stored; the values stay as they are.
    virtual void Identify(int ARowId, int AItemId, const QString& AVarName, int AEventNum,
                          TDateTime AEventTime) = 0;
    // Writes the four values and the lock under the touch; nothing when they
    // equal the stored ones.
    virtual void Update(int ATouchId, int AEventId, const QVariant& AQuantity, const QVariant& ADTVal,
                        const QVariant& AEnumVal, const QVariant& ATextVal, bool ALocked) = 0;
    virtual void Load(const TClinDataPointFields& AFields) = 0;
    virtual void Lock() = 0;
    virtual int RowId() const = 0;
    virtual int EventId() const = 0;
    // DTVal when not null, else EnumVal, else Quantity, else TextVal.
    virtual QVariant AsVariant() const = 0;
    virtual int ChangeCount() const = 0;
    // No quantity (or -1), no date and no text; EnumVal is not looked at.
    virtual bool IsEmpty() const = 0;
    virtual bool Locked() const = 0;
    virtual bool IsThreaded() const = 0;

    // The three-state values as held (an invalid variant is unset).
    virtual QVariant QuantityValue() const = 0;
    virtual QVariant DTValValue() const = 0;
    virtual QVariant EnumValValue() const = 0;
    virtual QVariant TextValValue() const = 0;
};

class IClinDatapointList
{
public:
    virtual ~IClinDatapointList() = default;
    virtual int Count() const = 0;
    // The current datapoint; nullptr before the first and after the last.
    virtual IClinDatapoint* Current() const = 0;
    virtual int ThreadId() const = 0;
    virtual void SetThreadId(int AValue) = 0;
    virtual IClinDatapoint* Append(int AEventNo) = 0;
    virtual bool Eof() const = 0;
    virtual bool Filtered() const = 0;
    virtual TCRFRowType RowType() const = 0;
    virtual bool Threaded() const = 0;
    virtual bool TryFindRow(int ARowId, int AItemId, IClinDatapoint*& ARow) = 0;
    virtual void ClearFilter() = 0;
    virtual void Clear() = 0;
    virtual void First() = 0;
    virtual void Last() = 0;
    virtual void Next() = 0;
    virtual void SetPersonId(int APersonId) = 0;
    virtual void SetFilter(int AEventNo) = 0;
};

class IClinEvent
{
public:
    virtual ~IClinEvent() = default;
    virtual int EventId() const = 0;
    virtual int EventNum() const = 0;
    virtual TDateTime EventTime() const = 0;
};

class IClinEventList
{
public:
    virtual ~IClinEventList() = default;
    virtual IClinEvent* Get_Event(int AIndex) const = 0;
    // Nothing when an event of that number is held already.
    virtual void Add(int AEventId, int AEventNum, TDateTime AEventTime) = 0;
    virtual void Clear() = 0;
    // Ascending by event number.
    virtual void Sort() = 0;
    virtual int Count() const = 0;
};

class IClinDataHistory
{
public:
    virtual ~IClinDataHistory() = default;
    // Makes the first datapoint of that variable at that event current.
    virtual bool TryGetDatapoint(const QString& AVarName, int AEventNo) = 0;
    // Loads the current datapoint into the item.
    virtual void LoadCurrent(ICRFItem* AItem) = 0;
};

class IClinData : public IClinDataHistory
{
public:
    virtual int Count() const = 0;
    virtual void GoToFirst() = 0;
    virtual bool GoToNext() = 0;
    virtual bool Bof() const = 0;
    virtual bool Eof() const = 0;
    virtual IClinDatapoint* Current() const = 0;
    virtual int Load(ICRFForm* ACRFForm) = 0;
    virtual bool TrySaveForm(ICRFForm* ACRFForm, int& ASavedItems, int& AErrorCount) = 0;
    virtual void FindEventsWithSimilarData(ICRFForm* ACRFForm, IClinEventList* AEvents) = 0;
    virtual void Populate(ICRFItem* AItem, ICRFForm* AForm) = 0;
    virtual void RefreshFromServer() = 0;
    virtual void RefreshSingleFormData(int AClinFormId, TDateTime AChangesAfter, int& AChangeCount) = 0;
};
