#pragma once
// TCRFProtocol: every item of the current study and the answer list of
// every ordinal item, independent of forms. Macros and reports look items
// up by variable name or id; the form loader takes each ordinal form item's
// answer list from here, so that all forms of the study share one list per
// item.

#include "CRF/CRF.Protocol.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QHash>
#include <memory>
#include <vector>

class IStudyContext;
class TCRFEnum;
class TInputItemList;

class TCRFProtocol : public TBusiness, public ICRFProtocol, public IObjectTree, public IAfterPersonChange
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Protocol")
    Q_PROPERTY(int StudyId READ StudyId)
    Q_PROPERTY(int ItemCount READ ItemCount)
    Q_PROPERTY(int EnumCount READ EnumCount)
    Q_PROPERTY(int ClientId READ ClientId)

public:
    TCRFProtocol(IStudyContext* AStudyContext, ILog* ALog);
    ~TCRFProtocol() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // ICRFProtocol
    int StudyId() const override;
    int ItemCount() const override;
    TCRFItem* AddItem(TOwned<TCRFItem> AItem) override;
    ICRFEnum* CreateEnum(int AItemId) override;
    ICRFEnum* GetOrCreateEnum(int AItemId) override;
    bool TryGetItem(const QString& AVarName, TCRFItem*& AItem) const override;
    bool TryGetItem(int AItemId, TCRFItem*& AItem) const override;
    bool TryGetEnum(int AItemId, ICRFEnum*& AEnum) const override;
    void RemoveEnum(int AItemId) override;
    void AddFormItems(ICRFForm* AForm) override;
    void Clear() override;
    int ClearData() override;
    void ClearExpressions() override;

    // IObjectTree: a name that is a number finds the item with that id, any
    // other the item with that variable name; the names listed are the ids.
    bool TryGetObject(const QString& AName, QObject*& AObject) override;
    void GetObjectNames(QStringList& AStrings) override;

    // IAfterPersonChange: another person than the last one empties the
    // items' data and expressions.
    void AfterPersonOpen(IPersonId* APatient) override;

    int EnumCount() const { return int(FEnums.size()); }
    int ClientId() const { return FClientId; }
    TCRFItem* GetItem(int AIndex) const;

protected:
    // The study context, under the name "StudyContext".
    void CheckDependencies() override;

private:
    IStudyContext* FContext;
    QHash<int, TCRFEnum*> FEnums;
    // Every answer list ever made. A list leaves the look-up when the study
    // changes or its load failed, but lives on while the protocol does:
    // items of forms loaded earlier may still point at it.
    std::vector<std::unique_ptr<TCRFEnum>> FEnumStore;
    TOwned<TInputItemList> FItems;
    int FClientId = 0;
};
