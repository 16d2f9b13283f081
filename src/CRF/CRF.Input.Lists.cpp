#include "CRF/CRF.Input.Lists.h"

#include "CRF/CRF.Input.Item.h"
#include "LIB/Service/Ovrane.Format.h"

TInputItemList::TInputItemList(ILog* ALog) : TMetaItemList(ALog) {}

void TInputItemList::CheckAdd(const TCRFMetaFormItem* AItem) const
{
    if (!dynamic_cast<const TCRFItem*>(AItem))
        throw EArgumentException(
            Format(QStringLiteral("%s.Add(%s): Wrong object type"), {ClassName(this), ClassName(AItem)}));
    TMetaItemList::CheckAdd(AItem);
}

TCRFItem* TInputItemList::Item(int AIndex) const
{
    return static_cast<TCRFItem*>(Get_Item(AIndex));
}

void TInputItemList::ClearData()
{
    for (int i = 0; i < Count(); ++i)
        Item(i)->Clear(true);
}

bool TInputItemList::TryGetItem(const QString& AVarName, TCRFItem*& AItem) const
{
    TCRFMetaFormItem* item = nullptr;
    TMetaItemList::TryGetItem(AVarName, item);
    AItem = static_cast<TCRFItem*>(item);
    return AItem != nullptr;
}

bool TInputItemList::TryGetItem(int AItemId, TCRFItem*& AItem) const
{
    TCRFMetaFormItem* item = nullptr;
    TMetaItemList::TryGetItem(AItemId, item);
    AItem = static_cast<TCRFItem*>(item);
    return AItem != nullptr;
}

bool TInputItemList::TryGetItem(const QString& AVarName, ICRFItem*& AItem) const
{
    TCRFItem* item = nullptr;
    TryGetItem(AVarName, item);
    AItem = item;
    return AItem != nullptr;
}

bool TInputItemList::TryGetItem(int AItemId, ICRFItem*& AItem) const
{
    TCRFItem* item = nullptr;
    TryGetItem(AItemId, item);
    AItem = item;
    return AItem != nullptr;
}

bool TInputItemList::TryGetObject(const QString& AName, QObject*& AObject)
{
    TCRFItem* item = nullptr;
    bool isNumber = false;
    const int id = AName.toInt(&isNumber);
    if (isNumber)
        TryGetItem(id, item);
    else
        TryGetItem(AName, item);
    AObject = item;
    return item != nullptr;
}

void TInputItemList::GetObjectNames(QStringList& AStrings)
{
    for (int i = 0; i < Count(); ++i)
        AStrings << QString::number(Get_Item(i)->ItemId());
}
