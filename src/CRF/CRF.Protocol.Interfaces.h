#pragma once
// The study protocol, the study-wide catalogue of every item and of the
// answer list of every ordinal item, and its loader, which refills it after
// each study change and loads single answer lists on demand.

#include "LIB/Service/Ovrane.Classes.Auditing.h"

#include <QString>

class ICRFEnum;
class ICRFForm;
class TCRFItem;

class ICRFProtocol
{
public:
    virtual ~ICRFProtocol() = default;

    // The study id of the study context.
    virtual int StudyId() const = 0;
    virtual int ItemCount() const = 0;
    // The protocol takes the item; a refused one (an id or a name held
    // already) is freed and the refusal raised.
    virtual TCRFItem* AddItem(TOwned<TCRFItem> AItem) = 0;
    // A new empty answer list for the item; "%s.CreateEnum(%d): Duplicate"
    // when the protocol holds one.
    virtual ICRFEnum* CreateEnum(int AItemId) = 0;
    virtual ICRFEnum* GetOrCreateEnum(int AItemId) = 0;
    // A name that reads as an integer is looked up as an item id, any other
    // as a variable name.
    virtual bool TryGetItem(const QString& AVarName, TCRFItem*& AItem) const = 0;
    virtual bool TryGetItem(int AItemId, TCRFItem*& AItem) const = 0;
    virtual bool TryGetEnum(int AItemId, ICRFEnum*& AEnum) const = 0;
    // The answer list leaves the protocol, so that the next look-up misses
    // it. Nothing when there is none.
    virtual void RemoveEnum(int AItemId) = 0;
    // Each item of the form that the protocol knows by variable name takes
    // a copy of the protocol item's form names, without the form's own.
    virtual void AddFormItems(ICRFForm* AForm) = 0;
    // Frees every item and forgets every answer list.
    virtual void Clear() = 0;
    // Empties every item's data and expression; answers the item count.
    virtual int ClearData() = 0;
    virtual void ClearExpressions() = 0;
};

class ICRFProtocolLoader
{
public:
    virtual ~ICRFProtocolLoader() = default;
    virtual ICRFProtocol* Protocol() const = 0;
    // The protocol's study id.
    virtual int StudyId() const = 0;
    // Fills the list from the database; true when it then has more than
    // one option.
    virtual bool TryLoadEnum(ICRFEnum* AEnum) = 0;
};
