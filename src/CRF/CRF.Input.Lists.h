#pragma once
// The owning list of the input items of one form, indexed by item id and
// by variable name (as written, in upper case and in lower case). Only
// input items join it; an item whose id or any of whose three spellings is
// already another item's key is refused ("Item exists %d", "Item exists
// %s"), so no two items of a form are told apart by letter case alone.

#include "CRF/CRF.Meta.ItemList.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"

class ICRFItem;
class TCRFItem;

class TInputItemList : public TMetaItemList, public IObjectTree
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Input.Lists")

public:
    explicit TInputItemList(ILog* ALog);

    TCRFItem* Item(int AIndex) const;
    // Clear(true) of every item.
    void ClearData();
    bool TryGetItem(const QString& AVarName, TCRFItem*& AItem) const;
    bool TryGetItem(int AItemId, TCRFItem*& AItem) const;
    bool TryGetItem(const QString& AVarName, ICRFItem*& AItem) const;
    bool TryGetItem(int AItemId, ICRFItem*& AItem) const;
    using TMetaItemList::TryGetItem;

    // IObjectTree: a name that is an integer is an item id, any other a
    // variable name; the names listed are the item ids.
    bool TryGetObject(const QString& AName, QObject*& AObject) override;
    void GetObjectNames(QStringList& AStrings) override;

protected:
    // EArgumentException "%s.Add(%s): Wrong object type" for anything but an
    // input item, then the checks of the definition list.
    void CheckAdd(const TCRFMetaFormItem* AItem) const override;
};
