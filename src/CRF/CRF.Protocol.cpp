#include "CRF/CRF.Protocol.h"

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "CRF/CRF.Input.Interfaces.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Input.Lists.h"
#include "CRF/CRF.Meta.Enum.h"
#include "LIB/Service/Ovrane.Format.h"

TCRFProtocol::TCRFProtocol(IStudyContext* AStudyContext, ILog* ALog)
    : TBusiness(ALog), FContext(AStudyContext)
{
}

TCRFProtocol::~TCRFProtocol() = default;

void TCRFProtocol::AfterConstruction()
{
    TBusiness::AfterConstruction();
    FItems = MakeOwned<TInputItemList>(Log());
}

void TCRFProtocol::BeforeDestruction()
{
    FItems.reset();
    FEnums.clear();
    FEnumStore.clear();
    TBusiness::BeforeDestruction();
}

void TCRFProtocol::CheckDependencies()
{
    TBusiness::CheckDependencies();
    CheckAssigned(FContext, QStringLiteral("StudyContext"));
}

int TCRFProtocol::StudyId() const
{
    return FContext->StudyId();
}

int TCRFProtocol::ItemCount() const
{
    return FItems->Count();
}

TCRFItem* TCRFProtocol::GetItem(int AIndex) const
{
    return FItems->Item(AIndex);
}

TCRFItem* TCRFProtocol::AddItem(TOwned<TCRFItem> AItem)
{
    TCRFItem* item = AItem.get();
    FItems->Add(std::move(AItem));
    return item;
}

ICRFEnum* TCRFProtocol::CreateEnum(int AItemId)
{
    if (FEnums.contains(AItemId))
        throw EInvalidOperation(
            Format(QStringLiteral("%s.CreateEnum(%d): Duplicate"), {ClassName(this), AItemId}));
    FEnumStore.push_back(std::make_unique<TCRFEnum>(AItemId));
    TCRFEnum* result = FEnumStore.back().get();
    FEnums.insert(AItemId, result);
    return result;
}

ICRFEnum* TCRFProtocol::GetOrCreateEnum(int AItemId)
{
    ICRFEnum* result = nullptr;
    return TryGetEnum(AItemId, result) ? result : CreateEnum(AItemId);
}

bool TCRFProtocol::TryGetItem(const QString& AVarName, TCRFItem*& AItem) const
{
    bool isNumber = false;
    const int itemId = AVarName.toInt(&isNumber);
    if (isNumber)
        return TryGetItem(itemId, AItem);
    return FItems->TryGetItem(AVarName, AItem);
}

bool TCRFProtocol::TryGetItem(int AItemId, TCRFItem*& AItem) const
{
    return FItems->TryGetItem(AItemId, AItem);
}

bool TCRFProtocol::TryGetEnum(int AItemId, ICRFEnum*& AEnum) const
{
    AEnum = FEnums.value(AItemId, nullptr);
    return AEnum != nullptr;
}

void TCRFProtocol::RemoveEnum(int AItemId)
{
    FEnums.remove(AItemId);
}

void TCRFProtocol::AddFormItems(ICRFForm* AForm)
{
    if (!AForm)
        return;
    const QString formName = AForm->Name();
    for (int i = 0; i < AForm->Count(); ++i) {
        auto* formItem = dynamic_cast<TCRFItem*>(AForm->Get_Item(i));
        TCRFItem* known = nullptr;
        if (!formItem || !FItems->TryGetItem(formItem->VarName(), known))
            continue;
        QStringList names = known->FormList();
        names.removeAll(formName);
        formItem->SetFormList(names);
    }
}

void TCRFProtocol::Clear()
{
    FItems->Clear();
    FEnums.clear();
}

int TCRFProtocol::ClearData()
{
    FItems->ClearData();
    ClearExpressions();
    return FItems->Count();
}

void TCRFProtocol::ClearExpressions()
{
    for (int i = 0; i < FItems->Count(); ++i)
        FItems->Item(i)->SetExpression(QString());
}

bool TCRFProtocol::TryGetObject(const QString& AName, QObject*& AObject)
{
    TCRFItem* item = nullptr;
    const bool found = TryGetItem(AName, item);
    AObject = item;
    return found;
}

void TCRFProtocol::GetObjectNames(QStringList& AStrings)
{
    for (int i = 0; i < FItems->Count(); ++i)
        AStrings.append(QString::number(FItems->Get_Item(i)->ItemId()));
}

void TCRFProtocol::AfterPersonOpen(IPersonId* APatient)
{
    const int personId = APatient ? APatient->PersonId() : 0;
    if (personId == FClientId)
        return;
    ClearData();
    FClientId = personId;
}
