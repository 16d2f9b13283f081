#pragma once
// The master/detail actions of a form: the rules as stored and the simple
// actions they expand to (for one master value, show or hide one detail).

#include <QtGlobal>

class ICRFMetaFormItem;

// Stored as 0..6 in the column ComparisonType.
enum class TActivation
{
    actDeactivate,
    actActivate,
    actLessThan,
    actGreaterThan,
    actLessThanOrEqualTo,
    actGreaterThanOrEqualTo,
    actNotEqualTo
};

class ICRFAction
{
public:
    virtual ~ICRFAction() = default;
    virtual int DetailId() const = 0;
    virtual bool MakesVisible() const = 0;
    // The master value the action is for; -1 for a master without answer.
    virtual int Value() const = 0;
    virtual int MasterId() const = 0;
    virtual void SetMakesVisible(bool AValue) = 0;
};

class ICRFActionList
{
public:
    virtual ~ICRFActionList() = default;
    // The simple actions.
    virtual int Count() const = 0;
    virtual ICRFAction* Get_Item(int AIndex) const = 0;
    // Any simple action links the two items.
    virtual bool Contains(const ICRFMetaFormItem* AMaster, const ICRFMetaFormItem* ADetail) const = 0;
    virtual bool TryGetAction(int AMasterId, int ADetailId, int AEnumValue,
                              ICRFAction*& ACrfAction) const = 0;
    // Sets the flag of the action for that master value, making it first
    // when there is none.
    virtual void SetMakesVisible(ICRFMetaFormItem* AMaster, ICRFMetaFormItem* ADetail, int AEnumValue,
                                 bool AMakesVisible) = 0;
    // Records a stored rule and expands it into simple actions.
    virtual void Add(ICRFMetaFormItem* AMaster, ICRFMetaFormItem* ADetail, int AEnumValue,
                     int AActivation) = 0;
    virtual void Clear() = 0;
};
