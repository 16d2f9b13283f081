#include "CRF/CRF.Meta.FormAction.h"

#include "CRF/CRF.Meta.Item.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"

#include <algorithm>

TActionBase::TActionBase(ICRFMetaFormItem* AMaster, ICRFMetaFormItem* ADetail, int AEnumVal)
    : FMaster(AMaster), FDetail(ADetail), FEnumVal(AEnumVal)
{
    OVRANE_ASSERT(AMaster, QStringLiteral("Action without master"));
    OVRANE_ASSERT(ADetail, QStringLiteral("Action without detail"));
    OVRANE_ASSERT(AMaster != ADetail, QStringLiteral("Action with the same item as master and detail"));
}

TSimpleAction::TSimpleAction(ICRFMetaFormItem* AMaster, ICRFMetaFormItem* ADetail, int AEnumVal,
                             bool AMakesVisible)
    : TActionBase(AMaster, ADetail, AEnumVal), FMakesVisible(AMakesVisible)
{
}

int TSimpleAction::DetailId() const
{
    return Detail()->ItemId();
}

int TSimpleAction::MasterId() const
{
    return Master()->ItemId();
}

TMultiAction::TMultiAction(ICRFMetaFormItem* AMaster, ICRFMetaFormItem* ADetail, int AEnumVal,
                           int AActivation)
    : TActionBase(AMaster, ADetail, AEnumVal), FActivation(AActivation)
{
}

int TMasterList::Find(const QString& AId, bool& AFound) const
{
    const auto it = std::lower_bound(FIds.begin(), FIds.end(), AId);
    AFound = it != FIds.end() && *it == AId;
    return int(it - FIds.begin());
}

void TMasterList::Add(int AItemId)
{
    const QString id = QString::number(AItemId);
    bool found = false;
    const int at = Find(id, found);
    if (!found)
        FIds.insert(at, id);
}

void TMasterList::Remove(int AItemId)
{
    bool found = false;
    const int at = Find(QString::number(AItemId), found);
    if (found)
        FIds.removeAt(at);
}

bool TMasterList::Contains(int AItemId) const
{
    bool found = false;
    Find(QString::number(AItemId), found);
    return found;
}

TCRFActionList::TCRFActionList(ILog* ALog) : FLog(ALog) {}

TCRFActionList::~TCRFActionList() = default;

ICRFAction* TCRFActionList::Get_Item(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return FActions[size_t(AIndex)].get();
}

bool TCRFActionList::Contains(const ICRFMetaFormItem* AMaster, const ICRFMetaFormItem* ADetail) const
{
    return std::any_of(FActions.begin(), FActions.end(), [AMaster, ADetail](const auto& AAction) {
        return AAction->Master() == AMaster && AAction->Detail() == ADetail;
    });
}

bool TCRFActionList::TryGetAction(int AMasterId, int ADetailId, int AEnumValue, ICRFAction*& ACrfAction) const
{
    ACrfAction = nullptr;
    if (!FMasters.Contains(AMasterId))
        return false;
    ACrfAction = FIndex.value(Key(AMasterId, ADetailId, AEnumValue), nullptr);
    return ACrfAction != nullptr;
}

void TCRFActionList::SetMakesVisible(ICRFMetaFormItem* AMaster, ICRFMetaFormItem* ADetail, int AEnumValue,
                                     bool AMakesVisible)
{
    OVRANE_ASSERT(AMaster && ADetail, QStringLiteral("Action without master or detail"));
    ICRFAction* action = nullptr;
    if (TryGetAction(AMaster->ItemId(), ADetail->ItemId(), AEnumValue, action)) {
        action->SetMakesVisible(AMakesVisible);
        return;
    }
    FActions.push_back(std::make_unique<TSimpleAction>(AMaster, ADetail, AEnumValue, AMakesVisible));
    FIndex.insert(Key(AMaster->ItemId(), ADetail->ItemId(), AEnumValue), FActions.back().get());
    FMasters.Add(AMaster->ItemId());
}

void TCRFActionList::Add(ICRFMetaFormItem* AMaster, ICRFMetaFormItem* ADetail, int AEnumValue,
                         int AActivation)
{
    auto rule = std::make_unique<TMultiAction>(AMaster, ADetail, AEnumValue, AActivation);
    const qint64 v = AEnumValue;
    const qint64 minOrder = AMaster->MinOrder();
    const qint64 maxOrder = AMaster->MaxOrder();
    // The values the comparison shows, from AFrom to ATo (an empty range
    // when ATo < AFrom).
    qint64 from = 1, to = 0;
    switch (TActivation(AActivation)) {
    case TActivation::actLessThan:
        from = minOrder, to = v - 1;
        break;
    case TActivation::actLessThanOrEqualTo:
        from = minOrder, to = v;
        break;
    case TActivation::actGreaterThan:
        from = v + 1, to = maxOrder;
        break;
    case TActivation::actGreaterThanOrEqualTo:
        from = v, to = maxOrder;
        break;
    case TActivation::actNotEqualTo:
        from = minOrder, to = maxOrder;
        break;
    default:
        break;
    }
    if (to - from + 1 > MaxRuleValues || maxOrder + 2 > MaxRuleValues)
        throw ECRFInvalid(
            Format(QStringLiteral("TCRFActionList.Add: the rule for master %d and detail %d names more "
                                  "than %d values"),
                   {AMaster->ItemId(), ADetail->ItemId(), MaxRuleValues}));
    FRules.push_back(std::move(rule));

    if (AMaster->CanHaveDetails() && !Contains(AMaster, ADetail))
        for (qint64 value = -1; value <= maxOrder; ++value)
            SetMakesVisible(AMaster, ADetail, int(value), false);

    switch (TActivation(AActivation)) {
    case TActivation::actDeactivate:
        SetMakesVisible(AMaster, ADetail, AEnumValue, false);
        break;
    case TActivation::actActivate:
        SetMakesVisible(AMaster, ADetail, AEnumValue, true);
        break;
    case TActivation::actLessThan:
    case TActivation::actLessThanOrEqualTo:
        for (qint64 value = to; value >= from; --value)
            SetMakesVisible(AMaster, ADetail, int(value), true);
        break;
    case TActivation::actGreaterThan:
    case TActivation::actGreaterThanOrEqualTo:
        for (qint64 value = from; value <= to; ++value)
            SetMakesVisible(AMaster, ADetail, int(value), true);
        break;
    case TActivation::actNotEqualTo:
        for (qint64 value = from; value <= to; ++value)
            SetMakesVisible(AMaster, ADetail, int(value), value != v);
        break;
    default:
        break; // only the record and the default hiding actions
    }
}

void TCRFActionList::Clear()
{
    FIndex.clear();
    FActions.clear();
    FRules.clear();
    FMasters.Clear();
}

bool TCRFActionList::IsMaster(const ICRFMetaFormItem* AItem) const
{
    return AItem && FMasters.Contains(AItem->ItemId());
}

void TCRFActionList::Extract(const ICRFMetaFormItem* AItem)
{
    for (size_t i = FActions.size(); i-- > 0;)
        if (FActions[i]->Names(AItem))
            FActions.erase(FActions.begin() + qsizetype(i));
    for (size_t i = FRules.size(); i-- > 0;)
        if (FRules[i]->Names(AItem))
            FRules.erase(FRules.begin() + qsizetype(i));
    FIndex.clear();
    FMasters.Clear();
    for (const auto& action : FActions) {
        FIndex.insert(Key(action->MasterId(), action->DetailId(), action->Value()), action.get());
        FMasters.Add(action->MasterId());
    }
}
