#include "CRF/CRF.ClinDatapoint.h"

#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Variants.h"

#include <cmath>
#include <limits>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
// Half a millisecond: the database keeps dates to the millisecond.
const double DateTolerance = 0.5 / 86400000.0;

bool IsDateValue(const QVariant& V)
{
    const int type = V.typeId();
    return type == QMetaType::fromType<TDateTime>().id() || type == QMetaType::QDateTime ||
           type == QMetaType::QDate;
}

double DateSerial(const QVariant& V)
{
    const int type = V.typeId();
    if (type == QMetaType::fromType<TDateTime>().id())
        return V.value<TDateTime>().Value;
    if (type == QMetaType::QDateTime)
        return TDateTime::FromQDateTime(V.toDateTime()).Value;
    if (type == QMetaType::QDate)
        return TDateTime::FromQDate(V.toDate()).Value;
    return V.toDouble();
}

// The value in the kind its column holds; unset and null stay as they are.
QVariant AsDouble(const QVariant& V)
{
    return VarIsClear(V) ? V : QVariant(V.toDouble());
}

QVariant AsInt(const QVariant& V)
{
    return VarIsClear(V) ? V : QVariant(V.toInt());
}

QVariant AsDate(const QVariant& V)
{
    return VarIsClear(V) ? V : QVariant::fromValue(TDateTime(DateSerial(V)));
}

QVariant AsText(const QVariant& V)
{
    return VarIsClear(V) ? V : QVariant(V.toString());
}

QVariant AsParam(const QVariant& V)
{
    return VarIsClear(V) ? NullVariant() : V;
}

} // namespace

bool SameClinValue(const QVariant& A, const QVariant& B)
{
    if (VarIsEmpty(A) || VarIsEmpty(B))
        return VarIsEmpty(A) && VarIsEmpty(B);
    if (VarIsNull(A) || VarIsNull(B))
        return VarIsNull(A) && VarIsNull(B);
    if (IsDateValue(A) || IsDateValue(B))
        return std::fabs(DateSerial(A) - DateSerial(B)) < DateTolerance;
    if (A.typeId() == QMetaType::QString || B.typeId() == QMetaType::QString)
        return A.toString() == B.toString();
    return A.toDouble() == B.toDouble();
}

// --- TClinDataPointFields

void TClinDataPointFields::FindFields(TDataSet* ADataset)
{
    EventNumField = &ADataset->FieldByName(QStringLiteral("EventNum"));
    EventIdField = &ADataset->FieldByName(QStringLiteral("EventId"));
    RowIdField = &ADataset->FieldByName(QStringLiteral("RowId"));
    ItemIdField = &ADataset->FieldByName(QStringLiteral("ItemId"));
    VarNameField = &ADataset->FieldByName(QStringLiteral("VarName"));
    ObsDateField = &ADataset->FieldByName(QStringLiteral("ObsDate"));
    EventTimeField = &ADataset->FieldByName(QStringLiteral("EventTime"));
    QuantityField = &ADataset->FieldByName(QStringLiteral("Quantity"));
    DTValField = &ADataset->FieldByName(QStringLiteral("DTVal"));
    EnumValField = &ADataset->FieldByName(QStringLiteral("EnumVal"));
    TextValField = &ADataset->FieldByName(QStringLiteral("TextVal"));
    LockedField = &ADataset->FieldByName(QStringLiteral("Locked"));
    ChangeCountField = &ADataset->FieldByName(QStringLiteral("ChangeCount"));
}

int TClinDataPointFields::RowId() const
{
    return RowIdField->AsInteger();
}

int TClinDataPointFields::EventNum() const
{
    return EventNumField->AsInteger();
}

int TClinDataPointFields::EventId() const
{
    return EventIdField->AsInteger();
}

int TClinDataPointFields::ItemId() const
{
    return ItemIdField->AsInteger();
}

TDateTime TClinDataPointFields::ObsDate() const
{
    return ObsDateField->AsDateTime();
}

QString TClinDataPointFields::VarName() const
{
    return VarNameField->AsString();
}

// --- TClinEventData

TClinEventData::TClinEventData(TDateTime AEventTime, int AEventId, int AEventNum)
    : TDateTimeObject(AEventTime), FEventId(AEventId), FEventNum(AEventNum)
{
}

// --- TClinDatapoint

TClinDatapoint::TClinDatapoint(ISQL* ASQL) : FSQL(ASQL) {}

TClinDatapoint::~TClinDatapoint() = default;

int TClinDatapoint::EventNum() const
{
    return FEvent ? FEvent->EventNum() : FEventNum;
}

TDateTime TClinDatapoint::EventTime() const
{
    return FEvent ? FEvent->Value() : FEventTime;
}

int TClinDatapoint::EventId() const
{
    return FEvent ? FEvent->EventId() : FEventId;
}

void TClinDatapoint::SetEventId(int AValue)
{
    FEventId = AValue;
    if (FEvent)
        FEvent->SetEventId(AValue);
}

double TClinDatapoint::Quantity() const
{
    return VarIsClear(FQuantity) ? NaN : FQuantity.toDouble();
}

int TClinDatapoint::EnumVal() const
{
    return VarIsClear(FEnumVal) ? -1 : FEnumVal.toInt();
}

TDateTime TClinDatapoint::DTVal() const
{
    return VarIsClear(FDTVal) ? TDateTime(NaN) : TDateTime(DateSerial(FDTVal));
}

QString TClinDatapoint::TextVal() const
{
    return VarToStr(FTextVal);
}

void TClinDatapoint::Identify(int ARowId, int AItemId, const QString& AVarName, int AEventNum,
                              TDateTime AEventTime)
{
    FRowId = ARowId;
    FVarName = AVarName;
    FEventTime = AEventTime;
    FEventNum = AEventNum;
    FEventId = 0;
    if (FEvent) {
        FEvent->SetValue(AEventTime);
        FEvent->SetEventNum(AEventNum);
        FEvent->SetEventId(0);
    }
    FChangeCount = -1;
    FLocked = 0;
    FItemId = AItemId;
}

bool TClinDatapoint::SameValues(const QVariant& AQuantity, const QVariant& ADTVal, const QVariant& AEnumVal,
                                const QVariant& ATextVal, bool ALocked) const
{
    return SameClinValue(AQuantity, FQuantity) && SameClinValue(ADTVal, FDTVal) &&
           SameClinValue(AEnumVal, FEnumVal) && SameClinValue(ATextVal, FTextVal) && ALocked == (FLocked > 0);
}

void TClinDatapoint::StoreValues(const QVariant& AQuantity, const QVariant& ADTVal, const QVariant& AEnumVal,
                                 const QVariant& ATextVal)
{
    FQuantity = AsDouble(AQuantity);
    FDTVal = AsDate(ADTVal);
    FEnumVal = AsInt(AEnumVal);
    FTextVal = AsText(ATextVal);
}

QVariantList TClinDatapoint::ValueParams(const QVariant& AQuantity, const QVariant& ADTVal,
                                         const QVariant& AEnumVal, const QVariant& ATextVal)
{
    return {AsParam(AsDouble(AQuantity)), AsParam(AsDate(ADTVal)), AsParam(AsInt(AEnumVal)),
            AsParam(AsText(ATextVal))};
}

void TClinDatapoint::Update(int ATouchId, int AEventId, const QVariant& AQuantity, const QVariant& ADTVal,
                            const QVariant& AEnumVal, const QVariant& ATextVal, bool ALocked)
{
    OVRANE_ASSERT(FItemId > 0, QStringLiteral("ItemId must be > 0"));
    if (SameValues(AQuantity, ADTVal, AEnumVal, ATextVal, ALocked))
        return;
    QVariantList params{ATouchId, AEventId, FItemId};
    params << ValueParams(AQuantity, ADTVal, AEnumVal, ATextVal) << (ALocked ? 1 : 0);
    TDataSet* ds = FSQL->FastQuery(
        QStringLiteral("EXEC CRF.AddClinDatapoint :TouchId, :EventId, :ItemId, :Quantity, :DTVal, "
                       ":EnumVal, :TextVal, :Locked"),
        params);
    TCloseOnExit closer(ds);
    OVRANE_ASSERT(ds && !ds->IsEmpty(), Format(QStringLiteral("%s.Update: AddClinData returned no dataset"),
                                               {ds ? ClassNameOf(typeid(*ds)) : QStringLiteral("nil")}));
    FRowId = ds->FieldByName(QStringLiteral("RowId")).AsInteger();
    FChangeCount = ds->FieldByName(QStringLiteral("ChangeCount")).AsInteger();
    FLocked = ds->FieldByName(QStringLiteral("Locked")).AsInteger();
    SetEventId(AEventId);
    StoreValues(AQuantity, ADTVal, AEnumVal, ATextVal);
}

void TClinDatapoint::Load(const TClinDataPointFields& AFields)
{
    FRowId = AFields.RowIdField->AsInteger();
    FEventNum = AFields.EventNumField->AsInteger();
    FEventId = AFields.EventIdField->AsInteger();
    FEventTime = AFields.EventTimeField->AsDateTime();
    if (FEvent) {
        FEvent->SetEventNum(FEventNum);
        FEvent->SetEventId(FEventId);
        FEvent->SetValue(FEventTime);
    }
    FVarName = AFields.VarNameField->AsString();
    FItemId = AFields.ItemIdField->AsInteger();
    const TField* quantity = AFields.QuantityField;
    FQuantity = quantity->IsNull() ? NullVariant() : QVariant(quantity->AsFloat());
    const TField* dtVal = AFields.DTValField;
    FDTVal = dtVal->IsNull() ? NullVariant() : QVariant::fromValue(dtVal->AsDateTime());
    const TField* enumVal = AFields.EnumValField;
    FEnumVal = enumVal->IsNull() ? NullVariant() : QVariant(enumVal->AsInteger());
    const TField* textVal = AFields.TextValField;
    FTextVal = textVal->IsNull() ? NullVariant() : QVariant(textVal->AsString());
    FLocked = AFields.LockedField->AsInteger();
    FChangeCount = AFields.ChangeCountField->AsInteger();
    FObsDate = AFields.ObsDateField->AsDateTime();
}

void TClinDatapoint::Lock()
{
    LockRow(QStringLiteral("EXEC dbo.UpdateClinDataLockRow :RowId"));
}

void TClinDatapoint::LockRow(const QString& ASQL)
{
    OVRANE_ASSERT(FLocked <= 0,
                  Format(QStringLiteral("%s.Lock: RowId=%d is locked already"), {ClassName(this), FRowId}));
    OVRANE_ASSERT(FRowId >= 1,
                  Format(QStringLiteral("%s.Lock: RowId=%d is not stored"), {ClassName(this), FRowId}));
    FSQL->ExecuteCommand(ASQL, {FRowId});
    ++FLocked;
}

QVariant TClinDatapoint::AsVariant() const
{
    if (!VarIsNull(FDTVal))
        return FDTVal;
    if (!VarIsNull(FEnumVal))
        return FEnumVal;
    if (!VarIsNull(FQuantity))
        return FQuantity;
    return FTextVal;
}

bool TClinDatapoint::IsEmpty() const
{
    return (VarIsNull(FQuantity) || FQuantity.toDouble() == -1) && VarIsNull(FDTVal) && VarIsNull(FTextVal);
}

TClinEventData* TClinDatapoint::Event()
{
    if (!FEvent)
        FEvent = std::make_unique<TClinEventData>(FEventTime, FEventId, FEventNum);
    return FEvent.get();
}

bool TClinDatapoint::TryGetObject(const QString& AName, QObject*& AObject)
{
    AObject = nullptr;
    if (AName.compare(QLatin1String("Event"), Qt::CaseInsensitive) != 0)
        return false;
    AObject = Event();
    return true;
}

void TClinDatapoint::GetObjectNames(QStringList& AStrings)
{
    AStrings.append(QStringLiteral("Event"));
}

// --- TClinDatapointThreaded

TClinDatapointThreaded::TClinDatapointThreaded(ISQL* ASQL, int AThreadId)
    : TClinDatapoint(ASQL), FThreadId(AThreadId)
{
    OVRANE_ASSERT(AThreadId >= 1, Format(QStringLiteral("%s.Create: ThreadId must be > 0"),
                                         {QStringLiteral("TClinDatapointThreaded")}));
}

void TClinDatapointThreaded::Update(int ATouchId, int /*AEventId*/, const QVariant& AQuantity,
                                    const QVariant& ADTVal, const QVariant& AEnumVal,
                                    const QVariant& ATextVal, bool ALocked)
{
    if (SameValues(AQuantity, ADTVal, AEnumVal, ATextVal, ALocked))
        return;
    if (ItemId() < 1 || FThreadId < 1 || LockedCount() > 0)
        throw EInvalidOperation(Format(
            QStringLiteral("%s.Update(%d): Append not possible for ThreadId=%d, ItemId=%d, Locked=%d."),
            {ClassName(this), ATouchId, FThreadId, ItemId(), LockedCount()}));
    const QVariantList values = ValueParams(AQuantity, ADTVal, AEnumVal, ATextVal);
    if (RowId() != 0) {
        Database()->ExecuteCommand(
            QStringLiteral(
                "EXEC dbo.UpdateClinThreadData :RowId,:TouchId,:Quantity,:DTVal,:EnumVal,:TextVal"),
            QVariantList{RowId(), ATouchId} + values);
        SetChangeCount(ChangeCount() + 1);
    } else {
        TDataSet* ds = Database()->FastQuery(
            QStringLiteral(
                "EXEC dbo.AddClinThreadData :TouchId,:ThreadId,:ItemId,:Quantity,:DTVal,:EnumVal,:TextVal"),
            QVariantList{ATouchId, FThreadId, ItemId()} + values);
        TCloseOnExit closer(ds);
        if (!ds || ds->IsEmpty())
            throw EDatabaseError(
                Format(QStringLiteral("%s.Update(%d): AddClinThreadData returned empty dataset"),
                       {ds ? ClassNameOf(typeid(*ds)) : QStringLiteral("nil"), ATouchId}));
        SetRowId(ds->FieldByName(QStringLiteral("RowId")).AsInteger());
    }
    StoreValues(AQuantity, ADTVal, AEnumVal, ATextVal);
}

void TClinDatapointThreaded::Lock()
{
    LockRow(QStringLiteral("EXEC dbo.UpdateClinThreadLockRow :RowId"));
}
