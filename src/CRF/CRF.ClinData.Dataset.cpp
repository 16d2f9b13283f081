#include "CRF/CRF.ClinData.Dataset.h"

#include "CRF/CRF.ClinDatapoint.List.h"
#include "CRF/CRF.Context.Session.Interfaces.h"
#include "CRF/CRF.Input.EventMap.h"
#include "CRF/CRF.Input.Interfaces.h"
#include "CRF/CRF.Meta.CarryForward.h"
#include "LIB/Service/Ovrane.Classes.Published.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Variants.h"

#include <QElapsedTimer>
#include <QSet>
#include <climits>

namespace {

const QString RightsMessage = QStringLiteral("Du har ikke tilstrekkelige rettigheter for denne operasjonen.");
const QString NoTouchMessage = QStringLiteral("Du kan ikke få skriverettigheter til dette skjemaet!");

// Adds the elapsed time to a total on every way out of a scope.
class TTimed
{
public:
    explicit TTimed(qint64& ATotal) : FTotal(ATotal) { FTimer.start(); }
    ~TTimed() { FTotal += FTimer.elapsed(); }
    TTimed(const TTimed&) = delete;
    TTimed& operator=(const TTimed&) = delete;

private:
    qint64& FTotal;
    QElapsedTimer FTimer;
};

// A date value as the form items read it: the day count.
QVariant ItemDate(const QVariant& ADTVal)
{
    return VarIsClear(ADTVal) ? ADTVal : QVariant(ADTVal.value<TDateTime>().Value);
}

QVariant CommentOrNull(const QString& AComment)
{
    const QString comment = AComment.trimmed();
    return comment.isEmpty() ? NullVariant() : QVariant(comment);
}

// The four values (Quantity, DTVal, EnumVal, TextVal) an item is stored as.
struct TItemValues
{
    QVariant Quantity = NullVariant();
    QVariant DTVal = NullVariant();
    QVariant EnumVal = NullVariant();
    QVariant TextVal = NullVariant();
};

TItemValues ValuesOf(ICRFItem* AItem)
{
    TItemValues values;
    switch (AItem->ItemType()) {
    case TCRFItemType::lsQN:
        if (!AItem->IsNan())
            values.Quantity = AItem->AsDouble();
        values.TextVal = CommentOrNull(AItem->Comment());
        break;
    case TCRFItemType::lsORD:
        // An answer that is not a number has no enumeration value either.
        if (!AItem->IsNan()) {
            values.Quantity = AItem->AsDouble();
            values.EnumVal = AItem->AsEnum();
        }
        values.TextVal = CommentOrNull(AItem->Comment());
        break;
    case TCRFItemType::lsNOM:
    case TCRFItemType::lsNAR:
        values.TextVal = AItem->AsString().trimmed();
        break;
    case TCRFItemType::itDATE:
        if (AItem->IsValid() && !AItem->IsNan())
            values.DTVal = QVariant::fromValue(AItem->AsDateTime());
        values.TextVal = AItem->AsString().trimmed();
        break;
    default:
        values.TextVal = CommentOrNull(AItem->Comment());
        break;
    }
    return values;
}

TCRFItemLockStatus LockStatusOf(const IClinDatapoint* ADatapoint)
{
    return ADatapoint->Locked() ? TCRFItemLockStatus::lckYes : TCRFItemLockStatus::lckUnlocked;
}

} // namespace

TClinData::TClinData(IStudyContext* ASession, ICRFEventMap* AEventMap, ICRFCarryException* ACarryException,
                     ISQL* ASQL, ILog* ALog, TCRFRowType ARowType)
    : TBusiness(ALog), FSession(ASession), FEventMap(AEventMap), FCarryException(ACarryException), FSQL(ASQL),
      FRowType(ARowType), FDataPointList(MakeOwned<TClinDatapointList>(ASQL, ARowType))
{
}

TClinData::~TClinData() = default;

void TClinData::CheckDependencies()
{
    TBusiness::CheckDependencies();
    CheckAssigned(FSQL, QStringLiteral("Database"));
    CheckAssigned(FSession, QStringLiteral("Session"));
    CheckAssigned(FEventMap, QStringLiteral("EventMap"));
}

void TClinData::BeforeDestruction()
{
    FDataPointList.reset();
    TBusiness::BeforeDestruction();
}

bool TClinData::IsRightsFailure(const std::exception& E)
{
    if (const auto* db = dynamic_cast<const EDatabaseError*>(&E);
        db && db->SqlState() == QLatin1String("42501"))
        return true;
    return ExceptionMessage(E).contains(QLatin1String("permission"), Qt::CaseInsensitive);
}

void TClinData::Forget()
{
    FDataPointList->Clear();
    FRowIndex.clear();
    FSessionId = 0;
    FIsCurrent = false;
}

void TClinData::ReadData(int APersonId, TCRFFormRefreshLocation ARefreshLocation)
{
    EnterMethod(QStringLiteral("ReadData"));
    {
        TTimed timed(FReadMs);
        if (FRowType == TCRFRowType::rtStandard && FIsCurrent && FSessionId == FSession->Id() &&
            FPersonId == APersonId && ARefreshLocation == TCRFFormRefreshLocation::rlCache) {
            Log()->AddFmt(QStringLiteral("Dataset for PersonId=%d is unchanged (Count=%d)"),
                          {APersonId, Count()}, TLogLevel::ltInfo);
        } else {
            FPersonId = APersonId;
            Forget();
            FSessionId = FSession->Id();
            try {
                if (APersonId != 0) {
                    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC CRF.GetClinData :StudyId, :PersonId"),
                                                   {FSession->StudyId(), APersonId});
                    TCloseOnExit closer(ds);
                    TClinDataPointFields fields;
                    fields.FindFields(ds);
                    FDataPointList->SetPersonId(APersonId);
                    FRowIndex.reserve(ds->RecordCount());
                    for (; !ds->Eof(); ds->Next()) {
                        const int rowId = fields.RowId();
                        if (FRowIndex.contains(rowId))
                            continue;
                        FRowIndex.insert(rowId, FDataPointList->AppendLoaded(fields)->ItemId());
                    }
                }
                FIsCurrent = true;
            } catch (const std::exception& e) {
                // Nothing of a partial read stays: a form filled from it, or
                // a macro reading its "newest" value, would be wrong.
                Forget();
                if (IsRightsFailure(e))
                    Log()->Add(RightsMessage, TLogLevel::ltWarning);
                else
                    Log()->AddFmt(QStringLiteral("Innlesing av data var mislykket. Feilmelding: %s"),
                                  {ExceptionMessage(e)}, TLogLevel::ltCritical);
            }
        }
    }
    Log()->AddFmt(QStringLiteral("%s.%s(SessId=%d): Read %d ms, Add %d ms, Lookup %d ms."),
                  {ClassName(this), QStringLiteral("ReadData"), FSession->Id(), FReadMs, FAddMs, FLookupMs},
                  TLogLevel::ltInfo);
    LeaveMethod(QStringLiteral("ReadData"));
}

void TClinData::AfterPersonOpen(IPersonId* APatient)
{
    EnterMethod(QStringLiteral("AfterOpen"));
    if (APatient) {
        ReadData(APatient->PersonId(), TCRFFormRefreshLocation::rlDatabase);
    } else {
        FPersonId = 0;
        Forget();
    }
    LeaveMethod(QStringLiteral("AfterOpen"));
}

void TClinData::RefreshFromServer()
{
    ReadData(FPersonId, TCRFFormRefreshLocation::rlDatabase);
}

void TClinData::RefreshSingleFormData(int AClinFormId, TDateTime AChangesAfter, int& AChangeCount)
{
    AChangeCount = 0;
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC CRF.GetSingleFormData :ClinFormId, :LastUpdate"),
                                   {AClinFormId, QVariant::fromValue(AChangesAfter)});
    TCloseOnExit closer(ds);
    TClinDataPointFields fields;
    fields.FindFields(ds);
    for (; !ds->Eof(); ds->Next()) {
        const int rowId = fields.RowId();
        IClinDatapoint* row = nullptr;
        if (FRowIndex.contains(rowId) && FDataPointList->TryFindRow(rowId, fields.ItemId(), row))
            row->Load(fields);
        else
            FRowIndex.insert(rowId, FDataPointList->AppendLoaded(fields)->ItemId());
        ++AChangeCount;
    }
}

// --- cursor

int TClinData::Count() const
{
    return FDataPointList->Count();
}

void TClinData::GoToFirst()
{
    FDataPointList->ClearFilter();
    FDataPointList->First();
}

bool TClinData::GoToNext()
{
    if (FDataPointList->Eof())
        return false;
    FDataPointList->Next();
    return true;
}

bool TClinData::Bof() const
{
    return FDataPointList->Bof();
}

bool TClinData::Eof() const
{
    return FDataPointList->Eof();
}

IClinDatapoint* TClinData::Current() const
{
    return FDataPointList->Current();
}

// --- filling a form

int TClinData::Load(ICRFForm* ACRFForm)
{
    OVRANE_ASSERT(ACRFForm->ClinFormId() >= 1, QStringLiteral("ClinFormId must be > 0"));
    OVRANE_ASSERT(ACRFForm->EventId() >= 1, QStringLiteral("EventId must be > 0"));
    OVRANE_ASSERT(ACRFForm->EventNum() >= 1, QStringLiteral("EventNum must be > 0"));
    OVRANE_ASSERT(ACRFForm->EventTime().Value > 0, QStringLiteral("EventTime must be after 01-JAN-1900"));
    ReadData(FPersonId, TCRFFormRefreshLocation::rlCache);
    FDataPointList->ClearFilter();
    int filled = 0;
    ACRFForm->BeginLoad(FRowType);
    try {
        int lastEventNum = INT_MIN;
        for (FDataPointList->First(); !FDataPointList->Eof(); FDataPointList->Next()) {
            IClinDatapoint* datapoint = FDataPointList->Current();
            OVRANE_ASSERT(datapoint->EventNum() >= lastEventNum,
                          QStringLiteral("FDataPointList must be sorted."));
            lastEventNum = datapoint->EventNum();
            if (lastEventNum > ACRFForm->EventNum() && !ACRFForm->IncludeNewerData())
                break;
            ICRFItem* item = nullptr;
            if (!ACRFForm->TryGetItem(datapoint->ItemId(), item) || !item)
                continue;
            if (!datapoint->IsEmpty())
                item->IncrementDatapointCounter();
            if (!ACRFForm->ItemWantsData(item, lastEventNum))
                continue;
            try {
                if (PopulateItem(item, ACRFForm))
                    ++filled;
            } catch (const std::exception& e) {
                Log()->SilentWarningFmt(
                    QStringLiteral("%s.Load(%d): Variable %s failed %s"),
                    {ClassName(this), ACRFForm->FormId(), item->VarName(), ExceptionMessage(e)});
            }
        }
    } catch (...) {
        ACRFForm->EndLoad();
        throw;
    }
    ACRFForm->EndLoad();
    Log()->AddFmt(QStringLiteral("TClinData.Load: Using %d of %d datapoints for [%d] %s, EventNo=%d"),
                  {filled, Count(), ACRFForm->FormId(), ACRFForm->Name(), ACRFForm->EventNum()},
                  TLogLevel::ltInfo);
    return filled;
}

void TClinData::Populate(ICRFItem* AItem, ICRFForm* AForm)
{
    PopulateItem(AItem, AForm);
}

bool TClinData::PopulateItem(ICRFItem* AItem, ICRFForm* AForm)
{
    IClinDatapoint* datapoint = FDataPointList->Current();
    if (!datapoint)
        return false;
    if (datapoint->EventId() == AForm->EventId()) {
        LoadItemData(AItem, datapoint);
        AItem->SetOriginalStatus(TCRFItemReadStatus::rsDirect, LockStatusOf(datapoint), datapoint->RowId(),
                                 datapoint->ChangeCount());
        return true;
    }
    if (datapoint->EventNum() < AForm->EventNum()) {
        if (FCarryException &&
            FCarryException->IgnoreCarryForward(AForm->FormId(), AItem->ItemId(), datapoint->EnumVal()))
            return false;
        LoadItemData(AItem, datapoint);
        AItem->SetOriginalStatus(TCRFItemReadStatus::rsCarried, TCRFItemLockStatus::lckUnlocked, 0, 0);
        return true;
    }
    if (datapoint->EventNum() == AForm->EventNum()) {
        if (AItem->ReadStatus() == TCRFItemReadStatus::rsDirect) {
            Log()->SilentWarningFmt(
                QStringLiteral("%s.%s(%d): Ignoring alternative data (directly read before)."),
                {ClassName(this), QStringLiteral("Populate"), AItem->ItemId()});
            return false;
        }
        if (AItem->SetByEventNo() == datapoint->EventNum())
            Log()->SilentWarningFmt(QStringLiteral("%s.%s(%d): Overriding data (not direct read before)"),
                                    {ClassName(this), QStringLiteral("Populate"), AItem->ItemId()});
        LoadItemData(AItem, datapoint);
        AItem->SetOriginalStatus(TCRFItemReadStatus::rsOtherForm, TCRFItemLockStatus::lckUnlocked, 0, 0);
        return true;
    }
    return false;
}

void TClinData::LoadCurrent(ICRFItem* AItem)
{
    if (IClinDatapoint* datapoint = FDataPointList->Current())
        LoadItemData(AItem, datapoint);
}

void TClinData::LoadItemData(ICRFItem* AItem, IClinDatapoint* ADatapoint)
{
    if (AItem->Threaded() != ADatapoint->IsThreaded())
        throw EInvalidOperation(Format(QStringLiteral("%s.LoadItemData(%d): Threading mismatch"),
                                       {ClassName(this), AItem->ItemId()}));
    try {
        QVariant value;
        QString comment;
        switch (AItem->ItemType()) {
        case TCRFItemType::lsQN:
        case TCRFItemType::lsORD:
            value = ADatapoint->QuantityValue();
            comment = VarToStr(ADatapoint->TextValValue());
            break;
        case TCRFItemType::lsNOM:
        case TCRFItemType::lsNAR:
            value = ADatapoint->TextValValue();
            break;
        case TCRFItemType::itDATE:
            value = ItemDate(ADatapoint->DTValValue());
            comment = VarToStr(ADatapoint->TextValValue());
            break;
        default:
            return;
        }
        AItem->SetOriginalValue(value, comment, ADatapoint->EventNum(), ADatapoint->EventId(),
                                ADatapoint->RowId());
    } catch (const std::exception& e) {
        Log()->SilentErrorFmt(QStringLiteral("%s.LoadItemData(%d): %s"),
                              {ClassName(this), AItem->ItemId(), ExceptionMessage(e)});
    }
}

// --- saving a form

bool TClinData::TrySaveForm(ICRFForm* ACRFForm, int& ASavedItems, int& AErrorCount)
{
    ASavedItems = 0;
    AErrorCount = 0;
    EnterMethod(QStringLiteral("TrySaveForm"));
    QString invalid;
    if (FPersonId <= 0)
        invalid = Format(QStringLiteral("PersonId=%d is invalid"), {FPersonId});
    else if (ACRFForm->FormId() <= 0)
        invalid = Format(QStringLiteral("FormId=%d is invalid"), {ACRFForm->FormId()});
    else if (ACRFForm->Count() == 0)
        invalid = Format(QStringLiteral("FormId=%d has no variables"), {ACRFForm->FormId()});
    else if (ACRFForm->EventNum() <= 0)
        invalid = Format(QStringLiteral("EventNum = %d is invalid"), {ACRFForm->EventNum()});
    if (!invalid.isEmpty()) {
        Log()->SilentError(invalid);
        LeaveMethod(QStringLiteral("TrySaveForm"));
        return false;
    }
    int savedDirect = 0;
    int savedCarried = 0;
    int savedOther = 0;
    for (int i = 0; i < ACRFForm->Count(); ++i) {
        ICRFItem* item = ACRFForm->Get_Item(i);
        if (!item->Visible() && item->ClearStrategy() == TCRFItemClearStrategy::clrBeforeSave)
            item->Clear(true);
        if (!item->NeedsSaving() || item->Threaded() != Threaded())
            continue;
        const TCRFItemReadStatus readStatus = item->ReadStatus();
        if (TrySaveFormItemData(ACRFForm->FormId(), ACRFForm->EventNum(), item, ACRFForm->EventId())) {
            ++ASavedItems;
            if (readStatus == TCRFItemReadStatus::rsCarried)
                ++savedCarried;
            else if (readStatus == TCRFItemReadStatus::rsOtherForm)
                ++savedOther;
            else
                ++savedDirect;
        } else {
            ++AErrorCount;
        }
    }
    Log()->AddFmt(
        QStringLiteral("%s.TrySaveForm(%d): Saved %d (direct %d, carried %d, other form %d), failed %d"),
        {ClassName(this), ACRFForm->FormId(), ASavedItems, savedDirect, savedCarried, savedOther,
         AErrorCount},
        TLogLevel::ltDebug);
    LeaveMethod(QStringLiteral("TrySaveForm"));
    return ASavedItems > 0 && AErrorCount == 0;
}

bool TClinData::TrySaveFormItemData(int AFormId, int AEventNum, ICRFItem* AItem, int AEventId)
{
    if (AItem->Threaded() != Threaded())
        throw EInvalidOperation(
            Format(QStringLiteral("%s.%s(%d): Threading mismatch"),
                   {ClassName(this), QStringLiteral("TrySaveFormItemData"), AItem->ItemId()}));
    TTimed timed(FAddMs);
    if (!TryGetClinTouch(AEventNum, AFormId)) {
        Log()->Add(NoTouchMessage, TLogLevel::ltWarning);
        return false;
    }
    return TrySaveItemData(AEventId, AItem);
}

bool TClinData::TryGetClinTouch(int AEventNum, int AFormId)
{
    OVRANE_ASSERT(FPersonId >= 1, Format(QStringLiteral("%s.%s(%d,%d): Invalid PersonId %d"),
                                         {ClassName(this), QStringLiteral("TryGetClinTouch"), AEventNum,
                                          AFormId, FPersonId}));
    if (FTouchId > 0 && FTouchPersonId == FPersonId && FTouchEventNum == AEventNum && FTouchFormId == AFormId)
        return true;
    try {
        FTouchId = 0;
        TDataSet* ds = FSQL->FastQuery(
            QStringLiteral("EXEC dbo.GetClinTouch :SessId, :PersonId, :EventNum, :MetaFormId"),
            {FSession->Id(), FPersonId, AEventNum, AFormId});
        TCloseOnExit closer(ds);
        if (ds && !ds->Eof() && ds->FieldCount() > 0)
            FTouchId = ds->Fields(0).AsInteger();
        FTouchPersonId = FPersonId;
        FTouchEventNum = AEventNum;
        FTouchFormId = AFormId;
    } catch (const std::exception& e) {
        FTouchId = 0;
        Log()->SilentWarningFmt(QStringLiteral("%s.%s: %s "),
                                {ClassName(this), QStringLiteral("TryGetClinTouch"), ExceptionMessage(e)});
        return false;
    }
    return FTouchId > 0;
}

bool TClinData::TrySaveItemData(int AEventId, ICRFItem* AItem)
{
    try {
        const TItemValues values = ValuesOf(AItem);
        IClinDatapoint* datapoint = nullptr;
        const bool found = FDataPointList->TryFindRow(AItem->RowId(), AItem->ItemId(), datapoint);
        if (!found) {
            datapoint = FDataPointList->Append(FTouchEventNum);
            datapoint->Identify(AItem->RowId(), AItem->ItemId(), AItem->VarName(), FTouchEventNum,
                                FEventMap->EventNumToTime(FTouchEventNum));
        }
        try {
            datapoint->Update(FTouchId, AEventId, values.Quantity, values.DTVal, values.EnumVal,
                              values.TextVal, AItem->IsLocked());
        } catch (...) {
            // A refused write leaves the set as it was.
            if (!found)
                FDataPointList->Delete(datapoint);
            throw;
        }
        if (found)
            FSession->IncrementUpdates();
        else
            FSession->IncrementInserts();
        if (datapoint->RowId() > 0)
            FRowIndex.insert(datapoint->RowId(), datapoint->ItemId());
        LoadItemData(AItem, datapoint);
        AItem->SetOriginalStatus(TCRFItemReadStatus::rsDirect, LockStatusOf(datapoint), datapoint->RowId(),
                                 datapoint->ChangeCount());
        OVRANE_ASSERT(AItem->RowId() == datapoint->RowId(),
                      Format(QStringLiteral("%s.TrySaveItemData(%d): RowId %d<>%d"),
                             {ClassName(this), AItem->ItemId(), AItem->RowId(), datapoint->RowId()}));
        return true;
    } catch (const std::exception& e) {
        Log()->SilentErrorFmt(QStringLiteral("%s.TrySaveItemData(%d): %s"),
                              {ClassName(this), AItem->ItemId(), ExceptionMessage(e)});
        return false;
    }
}

// --- lookups

bool TClinData::TryGetDatapoint(const QString& AVarName, int AEventNo)
{
    QElapsedTimer timer;
    timer.start();
    FDataPointList->SetFilter(AEventNo);
    for (FDataPointList->First(); !FDataPointList->Eof(); FDataPointList->Next())
        if (FDataPointList->Current()->VarName().compare(AVarName, Qt::CaseInsensitive) == 0)
            return true;
    FLookupMs += timer.elapsed();
    return false;
}

void TClinData::FindEventsWithSimilarData(ICRFForm* ACRFForm, IClinEventList* AEvents)
{
    AEvents->Clear();
    QSet<QString> names;
    for (int i = 0; i < ACRFForm->Count(); ++i) {
        ICRFItem* item = ACRFForm->Get_Item(i);
        if (item->CanHaveData())
            names.insert(item->VarName().toUpper());
    }
    const TClinDatapointList* list = FDataPointList.get();
    for (int i = 0; i < list->Count(); ++i) {
        const TClinDatapoint* datapoint = list->GetItem(i);
        if (names.contains(datapoint->VarName().toUpper()))
            AEvents->Add(datapoint->EventId(), datapoint->EventNum(), datapoint->EventTime());
    }
    AEvents->Sort();
}

TClinDatapoint* TClinData::NewestDatapoint(const QString& AVarName) const
{
    const TClinDatapointList* list = FDataPointList.get();
    for (int i = list->Count() - 1; i >= 0; --i) {
        TClinDatapoint* datapoint = list->GetItem(i);
        if (!datapoint->IsEmpty() && datapoint->VarName().compare(AVarName, Qt::CaseInsensitive) == 0)
            return datapoint;
    }
    return nullptr;
}

bool TClinData::TryGetObject(const QString& AName, QObject*& AObject)
{
    TTimed timed(FLookupMs);
    AObject = NewestDatapoint(AName);
    return AObject != nullptr;
}

void TClinData::GetObjectNames(QStringList& AStrings)
{
    QMap<QString, QString> names; // upper-cased -> as first seen
    const TClinDatapointList* list = FDataPointList.get();
    for (int i = 0; i < list->Count(); ++i) {
        const QString name = list->GetItem(i)->VarName();
        names.insert(name.toUpper(), name);
    }
    for (const QString& name : names)
        AStrings.append(name);
}

bool TClinData::TryGetValue(const QString& AName, QVariant& AValue)
{
    if (TBusiness::TryGetValue(AName, AValue))
        return true;
    TTimed timed(FLookupMs);
    const TClinDatapoint* datapoint = NewestDatapoint(AName.section(QLatin1Char('.'), 0, 0));
    if (!datapoint)
        return false;
    AValue = datapoint->AsVariant();
    if (AValue.typeId() == QMetaType::fromType<TDateTime>().id())
        AValue = AValue.value<TDateTime>().ToQDateTime();
    return true;
}

void TClinData::PopulateTimeSeries(ITimeSeriesContainer* AContainer, const QString& AVarName)
{
    int added = 0;
    const TClinDatapointList* list = FDataPointList.get();
    for (int i = 0; i < list->Count(); ++i) {
        const TClinDatapoint* datapoint = list->GetItem(i);
        if (datapoint->VarName().compare(AVarName, Qt::CaseInsensitive) != 0)
            continue;
        AContainer->AddData(datapoint->EventTime(), datapoint->VarName(), datapoint->Quantity());
        ++added;
    }
    Log()->AddFmt(QStringLiteral("%s.%s(\"%s\"): Added %d datapoints"),
                  {ClassName(this), QStringLiteral("PopulateTimeSeries"), AVarName, added},
                  TLogLevel::ltInfo);
}

// --- threads

int TClinData::ThreadId() const
{
    return FDataPointList->ThreadId();
}

void TClinData::SetThreadId(int AValue)
{
    if (AValue == ThreadId())
        return;
    OVRANE_ASSERT(AValue <= 0 || Threaded(),
                  Format(QStringLiteral("%s.Set_ThreadId(%d): Not allowed for unthreaded set"),
                         {ClassName(this), AValue}));
    Forget();
    FDataPointList->SetThreadId(AValue);
}
