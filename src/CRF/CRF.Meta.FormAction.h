#pragma once
// The master/detail actions of a form definition.
//
// A stored rule (TMultiAction: master, detail, value, comparison) is kept as
// loaded and expanded into simple actions (TSimpleAction: for one master
// value, show or hide the detail). At most one simple action exists per
// master, detail and value. TMasterList, a sorted list searched by
// bisection, holds the ids of the items that master any simple action, so
// that a change of an item that masters nothing costs no scan.

#include "CRF/CRF.Meta.FormAction.Interfaces.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ILog;

class TActionBase
{
public:
    // Master and detail must be given and be different items (assertions).
    TActionBase(ICRFMetaFormItem* AMaster, ICRFMetaFormItem* ADetail, int AEnumVal);
    virtual ~TActionBase() = default;

    ICRFMetaFormItem* Master() const { return FMaster; }
    ICRFMetaFormItem* Detail() const { return FDetail; }
    int EnumVal() const { return FEnumVal; }
    bool Names(const ICRFMetaFormItem* AItem) const { return FMaster == AItem || FDetail == AItem; }

private:
    ICRFMetaFormItem* FMaster;
    ICRFMetaFormItem* FDetail;
    int FEnumVal;
};

class TSimpleAction : public TActionBase, public ICRFAction
{
public:
    TSimpleAction(ICRFMetaFormItem* AMaster, ICRFMetaFormItem* ADetail, int AEnumVal, bool AMakesVisible);

    int DetailId() const override;
    bool MakesVisible() const override { return FMakesVisible; }
    int Value() const override { return EnumVal(); }
    int MasterId() const override;
    void SetMakesVisible(bool AValue) override { FMakesVisible = AValue; }

private:
    bool FMakesVisible;
};

// One rule as stored.
class TMultiAction : public TActionBase
{
public:
    TMultiAction(ICRFMetaFormItem* AMaster, ICRFMetaFormItem* ADetail, int AEnumVal, int AActivation);
    // May lie outside the enumeration: such a rule expands to nothing.
    int Activation() const { return FActivation; }

private:
    int FActivation;
};

// Item ids as decimal text, sorted, each once.
class TMasterList
{
public:
    void Add(int AItemId);
    void Remove(int AItemId);
    bool Contains(int AItemId) const;
    int Count() const { return int(FIds.size()); }
    void Clear() { FIds.clear(); }

private:
    // Position of the id, or where it belongs (bisection).
    int Find(const QString& AId, bool& AFound) const;
    QStringList FIds;
};

class TCRFActionList : public ICRFActionList
{
public:
    explicit TCRFActionList(ILog* ALog);
    ~TCRFActionList() override;

    int Count() const override { return int(FActions.size()); }
    ICRFAction* Get_Item(int AIndex) const override;
    bool Contains(const ICRFMetaFormItem* AMaster, const ICRFMetaFormItem* ADetail) const override;
    bool TryGetAction(int AMasterId, int ADetailId, int AEnumValue, ICRFAction*& ACrfAction) const override;
    void SetMakesVisible(ICRFMetaFormItem* AMaster, ICRFMetaFormItem* ADetail, int AEnumValue,
                         bool AMakesVisible) override;
    // For an ordinal master not yet linked to the detail, first hides the
    // detail for every value from -1 to the master's MaxOrder; then sets
    // the values the comparison names (ECRFInvalid for a rule that would
    // name more than MaxRuleValues values; nothing is changed then).
    void Add(ICRFMetaFormItem* AMaster, ICRFMetaFormItem* ADetail, int AEnumValue, int AActivation) override;
    void Clear() override;

    // The item masters some simple action.
    bool IsMaster(const ICRFMetaFormItem* AItem) const;
    // The item leaves the form: every action and rule naming it goes, and
    // the master list keeps only ids that still master an action.
    void Extract(const ICRFMetaFormItem* AItem);

    // The rules in the order loaded.
    int RuleCount() const { return int(FRules.size()); }
    const TMultiAction* Rule(int AIndex) const { return FRules.at(size_t(AIndex)).get(); }
    const TMasterList& Masters() const { return FMasters; }

    static constexpr qint64 MaxRuleValues = 100000;

private:
    // Master id and detail id in one number, with the master value.
    using TActionKey = QPair<qint64, int>;
    static TActionKey Key(int AMasterId, int ADetailId, int AValue)
    {
        return {(qint64(AMasterId) << 32) | qint64(quint32(ADetailId)), AValue};
    }

    ILog* FLog;
    std::vector<std::unique_ptr<TSimpleAction>> FActions;
    // The simple actions by master, detail and value: the same answer as a
    // search of FActions, without the scan.
    QHash<TActionKey, TSimpleAction*> FIndex;
    std::vector<std::unique_ptr<TMultiAction>> FRules;
    TMasterList FMasters;
};
