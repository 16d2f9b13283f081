#pragma once
// One stored value of one form item for the open person at one clinical
// event: a quantity, an answer-list value, a date or a text, with the row's
// id, its change count and its lock. Standard rows are stored per event,
// threaded rows per thread. A row is written back through one stored
// procedure per value, and only when something changed.
//
// The four values each have three states: unset (an invalid QVariant: never
// given, as on a new row), null (stored as missing) or a value (Quantity a
// double, EnumVal an int, DTVal a TDateTime, TextVal a QString). Unset never
// equals null, so a new row given four nulls is written.

#include "CRF/CRF.ClinData.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.Classes.Time.h"

#include <memory>

class ISQL;
class TDataSet;
class TField;

// The thirteen columns of a result of datapoint rows, bound once by name so
// that rows are read without looking columns up again.
struct TClinDataPointFields
{
    TField* EventNumField = nullptr;
    TField* EventIdField = nullptr;
    TField* RowIdField = nullptr;
    TField* ItemIdField = nullptr;
    TField* VarNameField = nullptr;
    TField* ObsDateField = nullptr;
    TField* EventTimeField = nullptr;
    TField* QuantityField = nullptr;
    TField* DTValField = nullptr;
    TField* EnumValField = nullptr;
    TField* TextValField = nullptr;
    TField* LockedField = nullptr;
    TField* ChangeCountField = nullptr;

    // Binds all thirteen; a missing column raises the result's "Field '%s'
    // not found".
    void FindFields(TDataSet* ADataset);
    int RowId() const;
    int EventNum() const;
    int EventId() const;
    int ItemId() const;
    TDateTime ObsDate() const;
    QString VarName() const;
};

// The same-value rule of the stored values: unset equals only unset, null
// only null, and values compare by their kind (dates to the millisecond the
// database keeps, texts exactly, numbers as doubles).
bool SameClinValue(const QVariant& A, const QVariant& B);

// The event of a datapoint as macros read it: the event time with its texts,
// the event id and number.
class TClinEventData : public TDateTimeObject
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.ClinDatapoint")
    Q_PROPERTY(int EventId READ EventId WRITE SetEventId)
    Q_PROPERTY(int EventNum READ EventNum WRITE SetEventNum)

public:
    TClinEventData(TDateTime AEventTime, int AEventId, int AEventNum);

    int EventId() const { return FEventId; }
    void SetEventId(int AValue) { FEventId = AValue; }
    int EventNum() const { return FEventNum; }
    void SetEventNum(int AValue) { FEventNum = AValue; }

private:
    int FEventId;
    int FEventNum;
};

class TClinDatapoint : public TExposed, public IClinDatapoint, public IObjectTree
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.ClinDatapoint")
    Q_PROPERTY(int EnumVal READ EnumVal)
    Q_PROPERTY(int EventNum READ EventNum)
    Q_PROPERTY(double EventTime READ EventTimeValue)
    Q_PROPERTY(int ItemId READ ItemId)
    Q_PROPERTY(QString VarName READ VarName)
    Q_PROPERTY(double DTVal READ DTValValueAsDouble)
    Q_PROPERTY(QString TextVal READ TextVal)
    Q_PROPERTY(double Quantity READ Quantity)
    Q_PROPERTY(double ObsDate READ ObsDateValue)

public:
    explicit TClinDatapoint(ISQL* ASQL);
    ~TClinDatapoint() override;

    // --- IClinDatapoint
    int EventNum() const override;
    TDateTime EventTime() const override;
    int ItemId() const override { return FItemId; }
    QString VarName() const override { return FVarName; }
    double Quantity() const override;
    int EnumVal() const override;
    TDateTime DTVal() const override;
    QString TextVal() const override;
    TDateTime ObsDate() const override { return FObsDate; }
    void Identify(int ARowId, int AItemId, const QString& AVarName, int AEventNum,
                  TDateTime AEventTime) override;
    void Update(int ATouchId, int AEventId, const QVariant& AQuantity, const QVariant& ADTVal,
                const QVariant& AEnumVal, const QVariant& ATextVal, bool ALocked) override;
    void Load(const TClinDataPointFields& AFields) override;
    void Lock() override;
    int RowId() const override { return FRowId; }
    int EventId() const override;
    QVariant AsVariant() const override;
    int ChangeCount() const override { return FChangeCount; }
    bool IsEmpty() const override;
    bool Locked() const override { return FLocked > 0; }
    bool IsThreaded() const override { return false; }
    QVariant QuantityValue() const override { return FQuantity; }
    QVariant DTValValue() const override { return FDTVal; }
    QVariant EnumValValue() const override { return FEnumVal; }
    QVariant TextValValue() const override { return FTextVal; }

    int LockedCount() const { return FLocked; }

    // --- IObjectTree: the one child "Event", made when first asked for.
    bool TryGetObject(const QString& AName, QObject*& AObject) override;
    void GetObjectNames(QStringList& AStrings) override;
    TClinEventData* Event();

protected:
    ISQL* Database() const { return FSQL; }
    // The four new values and the lock equal the stored ones.
    bool SameValues(const QVariant& AQuantity, const QVariant& ADTVal, const QVariant& AEnumVal,
                    const QVariant& ATextVal, bool ALocked) const;
    // Stores the four values, each in its kind.
    void StoreValues(const QVariant& AQuantity, const QVariant& ADTVal, const QVariant& AEnumVal,
                     const QVariant& ATextVal);
    void SetRowId(int AValue) { FRowId = AValue; }
    void SetChangeCount(int AValue) { FChangeCount = AValue; }
    void SetLockedCount(int AValue) { FLocked = AValue; }
    void SetEventId(int AValue);
    // Asserts an unlocked stored row, runs the statement with the row id and
    // counts the lock up.
    void LockRow(const QString& ASQL);
    // The values as parameters: unset and null both go as null.
    static QVariantList ValueParams(const QVariant& AQuantity, const QVariant& ADTVal,
                                    const QVariant& AEnumVal, const QVariant& ATextVal);

private:
    double EventTimeValue() const { return EventTime().Value; }
    double DTValValueAsDouble() const { return DTVal().Value; }
    double ObsDateValue() const { return FObsDate.Value; }

    // The event lives in these fields until the Event child is asked for;
    // from then on in the event object.
    TDateTime FEventTime;
    int FEventId = 0;
    int FEventNum = 0;
    std::unique_ptr<TClinEventData> FEvent;
    int FChangeCount = -1;
    ISQL* FSQL; // not owned
    QVariant FDTVal;
    QVariant FEnumVal;
    QVariant FQuantity;
    QVariant FTextVal;
    int FItemId = 0;
    TDateTime FObsDate;
    int FLocked = 0;
    int FRowId = 0;
    QString FVarName;
};

// A value of a thread: stored per thread id instead of per event.
class TClinDatapointThreaded : public TClinDatapoint
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.ClinDatapoint")
    Q_PROPERTY(int ThreadId READ ThreadId)

public:
    // The thread id must be at least 1 (assertion).
    TClinDatapointThreaded(ISQL* ASQL, int AThreadId);

    int ThreadId() const { return FThreadId; }
    void Update(int ATouchId, int AEventId, const QVariant& AQuantity, const QVariant& ADTVal,
                const QVariant& AEnumVal, const QVariant& ATextVal, bool ALocked) override;
    void Lock() override;
    bool IsThreaded() const override { return true; }

private:
    int FThreadId;
};
