#pragma once
// The owning list of a form's items, in form order, indexed by item id and
// by variable name. A name is a key in three spellings: as written, in
// upper case and in lower case; an item whose id, or any of whose
// spellings, is already a key of another item is refused, so no two items
// of a form can be confused by the case of their names. The input item
// list of the form runtime builds on this one.

#include "CRF/CRF.Meta.FormItem.h"
#include "LIB/Service/Ovrane.Classes.Subject.h"

#include <QHash>
#include <vector>

class TMetaItemList : public TExposedLogged
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Meta.ItemList")

public:
    explicit TMetaItemList(ILog* ALog);
    ~TMetaItemList() override;

    // Takes the item. A refused item is freed and the refusal raised:
    // ECRFInvalid "Item exists %d" (id) or "Item exists %s" (name).
    TCRFMetaFormItem* Add(TOwned<TCRFMetaFormItem> AItem);
    // Frees every item.
    void Clear();
    int Count() const { return int(FItems.size()); }
    // EListError out of range.
    TCRFMetaFormItem* Get_Item(int AIndex) const;
    int IndexOf(const TCRFMetaFormItem* AItem) const;
    bool TryGetItem(int AItemId, TCRFMetaFormItem*& AItem) const;
    // The name as given is looked up among the keys.
    bool TryGetItem(const QString& AVarName, TCRFMetaFormItem*& AItem) const;
    // Removes the item without freeing it; null when it is not here.
    TOwned<TCRFMetaFormItem> Extract(TCRFMetaFormItem* AItem);
    void Exchange(int AIndex1, int AIndex2);

protected:
    // Raises when the item may not join; the input item list adds its type
    // check here.
    virtual void CheckAdd(const TCRFMetaFormItem* AItem) const;
    void BeforeDestruction() override;

private:
    static QStringList Spellings(const QString& AVarName);
    void Unindex(const TCRFMetaFormItem* AItem);

    std::vector<TOwned<TCRFMetaFormItem>> FItems;
    QHash<int, TCRFMetaFormItem*> FById;
    QHash<QString, TCRFMetaFormItem*> FByName;
};
