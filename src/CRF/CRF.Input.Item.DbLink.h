#pragma once
// What an input item knows about the stored row its value was loaded from:
// the row, the event that set the value, the number of stored changes, the
// lock and read status, and the value text as loaded (the base of change
// detection). Owned by its item; macros reach it as the item's child
// "Event".

#include "CRF/CRF.Input.Interfaces.h"

#include <QObject>

class TDbLink : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Input.Item.DbLink")
    Q_PROPERTY(int ChangeCount READ ChangeCount)
    Q_PROPERTY(QString DateStr READ DateStr)
    Q_PROPERTY(double EventTime READ EventTimeValue)
    Q_PROPERTY(QString OriginalValue READ OriginalValue)
    Q_PROPERTY(int RowId READ RowId)
    Q_PROPERTY(int SetByEventNo READ SetByEventNo)
    Q_PROPERTY(int SetByEventId READ SetByEventId)
    Q_PROPERTY(int LockStatus READ LockStatusValue)
    Q_PROPERTY(int ReadStatus READ ReadStatusValue)

public:
    TDbLink() = default;

    int ChangeCount() const { return FChangeCount; }
    int RowId() const { return FRowId; }
    int SetByEventNo() const { return FSetByEventNo; }
    int SetByEventId() const { return FSetByEventId; }
    TCRFItemLockStatus LockStatus() const { return FLockStatus; }
    TCRFItemReadStatus ReadStatus() const { return FReadStatus; }
    QString OriginalValue() const { return FOriginalValue; }

    // The date of the event that set the value in the program's date
    // format; empty for event 0. Both need the event map of the run (an
    // assertion naming this unit).
    QString DateStr() const;
    TDateTime EventTime() const;

    bool CanLock() const { return FLockStatus == TCRFItemLockStatus::lckUnlocked; }
    // Unlocked becomes locked but unsaved: true; false otherwise.
    bool Lock();
    // The loaded text becomes AOriginalValue, then ClearDbLinks.
    void Clear(const QString& AOriginalValue);
    // Change count, row, events, lock and read status back to zero.
    void ClearDbLinks();
    void Identify(int AEventNo, int AEventId, int ARowId);
    void SetOriginalStatus(TCRFItemReadStatus AReadStatus, TCRFItemLockStatus ALockStatus, int ARowId,
                           int AChangeCount);
    void SetLockStatus(TCRFItemLockStatus AValue) { FLockStatus = AValue; }

private:
    double EventTimeValue() const { return EventTime().Value; }
    int LockStatusValue() const { return int(FLockStatus); }
    int ReadStatusValue() const { return int(FReadStatus); }

    int FChangeCount = 0;
    int FRowId = 0;
    int FSetByEventNo = 0;
    int FSetByEventId = 0;
    TCRFItemLockStatus FLockStatus = TCRFItemLockStatus::lckUnlocked;
    TCRFItemReadStatus FReadStatus = TCRFItemReadStatus::rsUndefined;
    QString FOriginalValue;
};
