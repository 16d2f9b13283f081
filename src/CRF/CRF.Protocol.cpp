#include "CRF/CRF.Protocol.h"

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "CRF/CRF.Meta.Enum.h"
#include "CRF/CRF.Meta.Form.h"
#include "CRF/CRF.Meta.ItemList.h"
#include "LIB/Service/Ovrane.Format.h"

TCRFProtocol::TCRFProtocol(IStudyContext* AStudyContext, ILog* ALog)
    : TBusiness(ALog), FContext(AStudyContext)
{
}

TCRFProtocol::~TCRFProtocol() = default;

void TCRFProtocol::AfterConstruction()
{
    TBusiness::AfterConstruction();
    FItems = MakeOwned<TMetaItemList>(Log());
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

TProtocolItem* TCRFProtocol::GetItem(int AIndex) const
{
    return FItems->Get_Item(AIndex);
}

TProtocolItem* TCRFProtocol::AddItem(TOwned<TProtocolItem> AItem)
{
    return FItems->Add(std::move(AItem));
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

bool TCRFProtocol::TryGetItem(const QString& AVarName, TProtocolItem*& AItem) const
{
    bool isNumber = false;
    const int itemId = AVarName.toInt(&isNumber);
    if (isNumber)
        return TryGetItem(itemId, AItem);
    return FItems->TryGetItem(AVarName, AItem);
}

bool TCRFProtocol::TryGetItem(int AItemId, TProtocolItem*& AItem) const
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

void TCRFProtocol::AddFormItems(TProtocolForm* /*AForm*/)
{
    // Items of a form definition carry no list of form names, so there is
    // nothing to copy into them.
}

void TCRFProtocol::Clear()
{
    FItems->Clear();
    FEnums.clear();
}

int TCRFProtocol::ClearData()
{
    ClearExpressions();
    return FItems->Count();
}

void TCRFProtocol::ClearExpressions()
{
    for (int i = 0; i < FItems->Count(); ++i)
        FItems->Get_Item(i)->SetExpression(QString());
}

bool TCRFProtocol::TryGetObject(const QString& AName, QObject*& AObject)
{
    TProtocolItem* item = nullptr;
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
