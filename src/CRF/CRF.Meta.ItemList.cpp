#include "CRF/CRF.Meta.ItemList.h"

#include "LIB/Service/Ovrane.Format.h"

TMetaItemList::TMetaItemList(ILog* ALog) : TExposedLogged(ALog) {}

TMetaItemList::~TMetaItemList() = default;

void TMetaItemList::BeforeDestruction()
{
    Clear();
    TExposedLogged::BeforeDestruction();
}

QStringList TMetaItemList::Spellings(const QString& AVarName)
{
    return {AVarName, AVarName.toUpper(), AVarName.toLower()};
}

void TMetaItemList::CheckAdd(const TCRFMetaFormItem* AItem) const
{
    if (FById.contains(AItem->ItemId()))
        throw ECRFInvalid(Format(QStringLiteral("Item exists %d"), {AItem->ItemId()}));
    for (const QString& spelling : Spellings(AItem->VarName()))
        if (FByName.contains(spelling))
            throw ECRFInvalid(Format(QStringLiteral("Item exists %s"), {AItem->VarName()}));
}

TCRFMetaFormItem* TMetaItemList::Add(TOwned<TCRFMetaFormItem> AItem)
{
    OVRANE_ASSERT(AItem, QStringLiteral("TMetaItemList.Add: no item"));
    CheckAdd(AItem.get());
    TCRFMetaFormItem* item = AItem.get();
    FItems.push_back(std::move(AItem));
    FById.insert(item->ItemId(), item);
    for (const QString& spelling : Spellings(item->VarName()))
        FByName.insert(spelling, item);
    return item;
}

void TMetaItemList::Clear()
{
    FById.clear();
    FByName.clear();
    // Freed last first, so no item outlives one added after it.
    while (!FItems.empty())
        FItems.pop_back();
}

TCRFMetaFormItem* TMetaItemList::Get_Item(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return FItems[size_t(AIndex)].get();
}

int TMetaItemList::IndexOf(const TCRFMetaFormItem* AItem) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == AItem)
            return int(i);
    return -1;
}

bool TMetaItemList::TryGetItem(int AItemId, TCRFMetaFormItem*& AItem) const
{
    AItem = FById.value(AItemId, nullptr);
    return AItem != nullptr;
}

bool TMetaItemList::TryGetItem(const QString& AVarName, TCRFMetaFormItem*& AItem) const
{
    AItem = FByName.value(AVarName, nullptr);
    return AItem != nullptr;
}

void TMetaItemList::Unindex(const TCRFMetaFormItem* AItem)
{
    if (FById.value(AItem->ItemId()) == AItem)
        FById.remove(AItem->ItemId());
    for (const QString& spelling : Spellings(AItem->VarName()))
        if (FByName.value(spelling) == AItem)
            FByName.remove(spelling);
}

TOwned<TCRFMetaFormItem> TMetaItemList::Extract(TCRFMetaFormItem* AItem)
{
    const int index = IndexOf(AItem);
    if (index < 0)
        return nullptr;
    Unindex(AItem);
    TOwned<TCRFMetaFormItem> result = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    return result;
}

void TMetaItemList::Exchange(int AIndex1, int AIndex2)
{
    Get_Item(AIndex1);
    Get_Item(AIndex2);
    std::swap(FItems[size_t(AIndex1)], FItems[size_t(AIndex2)]);
}
