#pragma once
// The study-wide definition of one item: identity, type, unit, normal range
// and threading. Identity and type are fixed at construction.

#include "CRF/CRF.Meta.Item.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.DateTime.h"

class ICRFEnum;
class TDataSet;

class TCRFMetaItem : public TExposed, public virtual ICRFMinMaxOrder, public virtual ICRFMetaItem
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Meta.Item")
    Q_PROPERTY(int ItemId READ ItemId)
    Q_PROPERTY(QString VarName READ VarName)
    Q_PROPERTY(QString UnitStr READ UnitStr)
    Q_PROPERTY(double MinNormal READ MinNormal)
    Q_PROPERTY(double MaxNormal READ MaxNormal)
    Q_PROPERTY(int ThreadTypeId READ ThreadTypeId)

public:
    // ECRFInvalidMetadata "Item must have a positive ItemId" for an id of 0
    // or below (allowed for itH1 only) and "%d: Item must have a VarName"
    // for a name that is blank; the name is kept as given. AOwner is the
    // form that holds the item, or none; it is never freed by the item.
    TCRFMetaItem(QObject* AOwner, int AItemId, const QString& AVarName, TCRFItemType AItemType);

    // ICRFMetaItem
    int ItemId() const override { return FItemId; }
    TCRFItemType ItemType() const override { return FItemType; }
    int ThreadTypeId() const override { return FThreadTypeId; }
    // The answer list's range. An ordinal item without a list, or with an
    // empty one, ranges from 0 to 1; any other item without a list from 0
    // to 0.
    int MinOrder() const override;
    int MaxOrder() const override;
    QString UnitStr() const override { return GetUnitStr(); }
    QString VarName() const override { return FVarName; }
    bool CanHaveDetails() const override { return FItemType == TCRFItemType::lsORD; }
    bool HasNormalRange(double& AMin, double& AMax) const override;
    bool Threaded() const override { return FThreadTypeId > 0; }

    // Reads the definition from the current row of ADataSet. The columns
    // ItemId, VarName and ItemType must agree with the item (an assertion).
    // Every column is read before anything is stored, so a row that fails
    // leaves the item as it was.
    virtual void Load(TDataSet* ADataSet);

    // By type.
    bool CanHaveComment() const;
    bool CanHaveData() const;
    bool HasLookupList() const;
    int IconIndex() const;

    QObject* Owner() const { return FOwner; }
    void SetOwner(QObject* AValue) { FOwner = AValue; }
    ICRFEnum* Enum() const { return FEnum; }
    // Only ordinal items take a list (an assertion "Only ORD items can have
    // enumerations"); nullptr removes it. The list is not owned.
    void SetEnum(ICRFEnum* AValue);
    // Trims blanks and puts "°" in place of every "&deg;".
    void SetUnitStr(const QString& AValue);
    void SetThreadTypeId(int AValue) { FThreadTypeId = AValue; }
    double MinNormal() const { return FMinNormal; }
    void SetMinNormal(double AValue) { FMinNormal = AValue; }
    double MaxNormal() const { return FMaxNormal; }
    void SetMaxNormal(double AValue) { FMaxNormal = AValue; }
    TDateTime LastUpdate() const { return FLastUpdate; }

protected:
    // The read accessor of UnitStr; the input item overrides it.
    virtual QString GetUnitStr() const { return FUnitStr; }

    struct TMetaItemRow
    {
        QString UnitStr;
        double MinNormal = 0;
        double MaxNormal = 0;
        int ThreadTypeId = 0;
        TDateTime LastUpdate;
    };
    // Checks the identity columns and reads the row without storing it.
    TMetaItemRow ReadMetaItemRow(TDataSet* ADataSet) const;
    void AssignMetaItemRow(const TMetaItemRow& ARow);
    // The input item turns a checklist item into a header; nothing else
    // changes the type.
    void ChangeItemType(TCRFItemType AValue) { FItemType = AValue; }
    // Raises ECRFInvalidMetadata "%d %s: <AProblem>" with id and name.
    [[noreturn]] void RaiseInvalid(const QString& AProblem) const;

private:
    QObject* FOwner;
    ICRFEnum* FEnum = nullptr;
    int FItemId;
    TCRFItemType FItemType;
    QString FUnitStr;
    QString FVarName;
    double FMinNormal = 0;
    double FMaxNormal = 0;
    int FThreadTypeId = 0;
    TDateTime FLastUpdate;
};
