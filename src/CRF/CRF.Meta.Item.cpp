#include "CRF/CRF.Meta.Item.h"

#include "CRF/CRF.Meta.Enum.Interfaces.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.StrUtils.h"

TCRFMetaItem::TCRFMetaItem(QObject* AOwner, int AItemId, const QString& AVarName, TCRFItemType AItemType)
    : FOwner(AOwner), FItemId(AItemId), FItemType(AItemType), FVarName(AVarName)
{
    if (AItemType != TCRFItemType::itH1 && AItemId <= 0)
        throw ECRFInvalidMetadata(QStringLiteral("Item must have a positive ItemId"));
    if (TrimBlanks(AVarName).isEmpty())
        throw ECRFInvalidMetadata(Format(QStringLiteral("%d: Item must have a VarName"), {AItemId}));
}

namespace {
// An ordinal item has at least the answers 0 and 1 to choose between.
bool HasUsableEnum(const ICRFEnum* AEnum)
{
    return AEnum && AEnum->Count() > 0;
}
} // namespace

int TCRFMetaItem::MinOrder() const
{
    return HasUsableEnum(FEnum) ? FEnum->MinOrder() : 0;
}

int TCRFMetaItem::MaxOrder() const
{
    if (HasUsableEnum(FEnum))
        return FEnum->MaxOrder();
    return FItemType == TCRFItemType::lsORD ? 1 : 0;
}

bool TCRFMetaItem::HasNormalRange(double& AMin, double& AMax) const
{
    AMin = FMinNormal;
    AMax = FMaxNormal;
    return FMinNormal < FMaxNormal;
}

void TCRFMetaItem::Load(TDataSet* ADataSet)
{
    AssignMetaItemRow(ReadMetaItemRow(ADataSet));
}

TCRFMetaItem::TMetaItemRow TCRFMetaItem::ReadMetaItemRow(TDataSet* ADataSet) const
{
    OVRANE_ASSERT(ADataSet, QStringLiteral("TCRFMetaItem.Load: no result set"));
    const int itemId = ADataSet->FieldByName(QStringLiteral("ItemId")).AsInteger();
    const QString varName = ADataSet->FieldByName(QStringLiteral("VarName")).AsString();
    const int itemType = ADataSet->FieldByName(QStringLiteral("ItemType")).AsInteger();
    OVRANE_ASSERT(
        itemId == FItemId && varName == FVarName && itemType == int(FItemType),
        Format(QStringLiteral("TCRFMetaItem.Load: the row is item %d %s of type %d, not %d %s of type %d"),
               {itemId, varName, itemType, FItemId, FVarName, int(FItemType)}));
    TMetaItemRow row;
    row.UnitStr = ADataSet->FieldByName(QStringLiteral("UnitStr")).AsString();
    row.MinNormal = ADataSet->FieldByName(QStringLiteral("MinNormal")).AsFloat();
    row.MaxNormal = ADataSet->FieldByName(QStringLiteral("MaxNormal")).AsFloat();
    row.ThreadTypeId = ADataSet->FieldByName(QStringLiteral("ThreadTypeId")).AsInteger();
    row.LastUpdate = ADataSet->FieldByName(QStringLiteral("LastUpdate")).AsDateTime();
    return row;
}

void TCRFMetaItem::AssignMetaItemRow(const TMetaItemRow& ARow)
{
    FUnitStr = ARow.UnitStr;
    FMinNormal = ARow.MinNormal;
    FMaxNormal = ARow.MaxNormal;
    FThreadTypeId = ARow.ThreadTypeId;
    FLastUpdate = ARow.LastUpdate;
}

void TCRFMetaItem::RaiseInvalid(const QString& AProblem) const
{
    throw ECRFInvalidMetadata(Format(QStringLiteral("%d %s: "), {FItemId, FVarName}) + AProblem);
}

bool TCRFMetaItem::CanHaveComment() const
{
    return FItemType == TCRFItemType::lsQN || FItemType == TCRFItemType::lsORD ||
           FItemType == TCRFItemType::itDATE;
}

bool TCRFMetaItem::CanHaveData() const
{
    switch (FItemType) {
    case TCRFItemType::lsQN:
    case TCRFItemType::lsORD:
    case TCRFItemType::lsNOM:
    case TCRFItemType::lsNAR:
    case TCRFItemType::itDATE:
        return true;
    default:
        return false;
    }
}

bool TCRFMetaItem::HasLookupList() const
{
    return FItemType == TCRFItemType::lsORD || FItemType == TCRFItemType::lsNOM;
}

int TCRFMetaItem::IconIndex() const
{
    switch (FItemType) {
    case TCRFItemType::lsQN:
        return 0;
    case TCRFItemType::lsORD:
        return 1;
    case TCRFItemType::itDATE:
        return 2;
    case TCRFItemType::lsNAR:
        return 3;
    default:
        return -1;
    }
}

void TCRFMetaItem::SetEnum(ICRFEnum* AValue)
{
    OVRANE_ASSERT(!AValue || FItemType == TCRFItemType::lsORD,
                  QStringLiteral("Only ORD items can have enumerations"));
    FEnum = AValue;
}

void TCRFMetaItem::SetUnitStr(const QString& AValue)
{
    FUnitStr = TrimBlanks(AValue).replace(QStringLiteral("&deg;"), QStringLiteral("°"));
}
