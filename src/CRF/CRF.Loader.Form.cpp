#include "CRF/CRF.Loader.Form.h"

#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Meta.Enum.Interfaces.h"
#include "CRF/CRF.Meta.FormAction.h"
#include "CRF/CRF.Meta.FormItem.h"
#include "CRF/CRF.Protocol.Interfaces.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

namespace {
const QString kLoad = QStringLiteral("Load");
const QString kLoadFormItemProperties = QStringLiteral("LoadFormItemProperties: ");
const QString kAddItemAction = QStringLiteral("AddItemAction");

// Ends the form's update batch and the trace of Load on every way out.
class TLoadBracket
{
public:
    TLoadBracket(TCRFForm* AForm, ILog* ALog, const QString& AClassName, const QString& AEntry)
        : FForm(AForm), FLog(ALog), FClassName(AClassName)
    {
        FLog->EnterMethod(FClassName, AEntry);
        FForm->BeginUpdate();
    }
    ~TLoadBracket()
    {
        try {
            FForm->EndUpdate();
        } catch (const std::exception& E) {
            FLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"), {FClassName, kLoad, ExceptionMessage(E)});
        }
        FLog->LeaveMethod(FClassName, kLoad);
    }
    TLoadBracket(const TLoadBracket&) = delete;
    TLoadBracket& operator=(const TLoadBracket&) = delete;

private:
    TCRFForm* FForm;
    ILog* FLog;
    QString FClassName;
};
} // namespace

TCRFFormLoader::TCRFFormLoader(TCRFForm* ACRF, ICRFProtocolLoader* AProtocolLoader, ISQL* ASQL, ILog* ALog)
    : TBusiness(ALog), FCRF(ACRF), FProtocolLoader(AProtocolLoader), FSQL(ASQL)
{
}

TCRFFormLoader::TCRFFormLoader(ICRFProtocolLoader* AProtocolLoader, ISQL* ASQL, ILog* ALog)
    : TCRFFormLoader(nullptr, AProtocolLoader, ASQL, ALog)
{
}

ICRFForm* TCRFFormLoader::GetForm() const
{
    return FCRF;
}

void TCRFFormLoader::CheckDependencies()
{
    TBusiness::CheckDependencies();
    CheckAssigned(FProtocolLoader, QStringLiteral("ProtocolLoader"));
    CheckAssigned(FSQL, QStringLiteral("SQL"));
}

bool TCRFFormLoader::Load(TCRFForm* ACRFForm, TCRFFormLocation AFormLocation)
{
    OVRANE_ASSERT(ACRFForm, QStringLiteral("Load needs a form"));
    FCRF = ACRFForm;
    return Load(FCRF->FormId(), AFormLocation);
}

bool TCRFFormLoader::Load(int AMetaFormId, TCRFFormLocation AFormLocation)
{
    OVRANE_ASSERT(FCRF, QStringLiteral("Load needs a form"));
    TLoadBracket bracket(FCRF, Log(), ClassName(this),
                         Format(QStringLiteral("%s(%d,%d)"), {kLoad, AMetaFormId, int(AFormLocation)}));
    FCRF->ClearMetadata();
    // Pages, items and rules of a form that is not the study's would
    // stand on a form without header and identity.
    if (LoadForm(AMetaFormId)) {
        LoadPages(AMetaFormId);
        LoadItems(AMetaFormId);
        LoadEnums();
        LoadActions(AMetaFormId);
    }
    FCRF->Normalize();
    return true;
}

bool TCRFFormLoader::LoadForm(int AMetaFormId)
{
    TMethodTrace trace(Log(), ClassName(this), QStringLiteral("LoadForm"));
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC CRF.GetStudyForm :StudyId,:FormId"),
                                   {FProtocolLoader->StudyId(), AMetaFormId});
    TCloseOnExit closer(ds);
    // No row: an unknown form or another study's, which stays cleared
    // (id 0, no name).
    if (ds->Eof())
        return false;
    FCRF->ChangeIdentity(ds->FieldByName(QStringLiteral("FormId")).AsInteger(),
                         ds->FieldByName(QStringLiteral("FormName")).AsString());
    FCRF->Load(ds);
    return true;
}

void TCRFFormLoader::LoadPages(int AMetaFormId)
{
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC CRF.GetFormPages :FormId"), {AMetaFormId});
    TCloseOnExit closer(ds);
    const TField& pageNumber = ds->FieldByName(QStringLiteral("PageNumber"));
    int count = 0;
    for (; !ds->Eof(); ds->Next(), ++count)
        FCRF->AddPage(pageNumber.AsInteger())->Load(ds);
    Log()->AddFmt(QStringLiteral("%s.%s(%d): Loaded %d form pages"),
                  {ClassName(this), QStringLiteral("LoadPages"), AMetaFormId, count}, TLogLevel::ltDebug);
}

void TCRFFormLoader::LoadItems(int AMetaFormId)
{
    OVRANE_ASSERT(FCRF->Count() == 0, QStringLiteral("The form holds items before they are loaded"));
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC CRF.GetFormItems :FormId"), {AMetaFormId});
    TCloseOnExit closer(ds);
    int count = 0;
    for (; !ds->Eof(); ds->Next(), ++count)
        LoadFormItemProperties(ds);
    Log()->AddFmt(QStringLiteral("%s.%s(%d): Loaded %d form items"),
                  {ClassName(this), QStringLiteral("LoadItems"), AMetaFormId, count}, TLogLevel::ltDebug);
}

void TCRFFormLoader::LoadFormItemProperties(TDataSet* ADataSet)
{
    const QString varName = ADataSet->FieldByName(QStringLiteral("VarName")).AsString();
    const int itemId = ADataSet->FieldByName(QStringLiteral("ItemId")).AsInteger();
    const int typeOrdinal = ADataSet->FieldByName(QStringLiteral("ItemType")).AsInteger();
    TCRFItemType itemType = TCRFItemType::itUNDEF;
    if (!TryIntToItemType(typeOrdinal, itemType))
        throw ECRFInvalid(Format(QStringLiteral("%s.%s(%d): Unknown ItemType %d"),
                                 {ClassName(this), kLoadFormItemProperties, itemId, typeOrdinal}));
    // The form refuses a name it holds already, and gives the item its
    // calculation callback.
    TCRFItem* item = FCRF->Add(itemId, varName, itemType);
    item->Load(ADataSet);
    item->Normalize();
    if (itemType == TCRFItemType::itCHECKLIST)
        throw ECRFInvalid(Format(QStringLiteral("%s.%s(%d): Checklists are no longer supported,"),
                                 {ClassName(this), kLoadFormItemProperties, itemId}));
    // An item is threaded like its form or not at all.
    const int formThread = FCRF->ThreadTypeId();
    const int itemThread = item->ThreadTypeId();
    const bool allowed =
        itemThread == 0 || (itemThread == formThread && formThread >= 0 && formThread <= 255);
    if (!allowed)
        throw ECRFInvalid(Format(QStringLiteral("%s.%s(%d): Invalid threading in FormId=%d"),
                                 {ClassName(this), kLoadFormItemProperties, itemId, FCRF->FormId()}));
    FCRF->AddItemToPage(item->PageNumber(), item);
}

void TCRFFormLoader::LoadEnums()
{
    ICRFProtocol* protocol = FProtocolLoader->Protocol();
    for (int i = 0; i < FCRF->Count(); ++i) {
        TCRFMetaFormItem* item = FCRF->GetItem(i);
        if (item->ItemType() != TCRFItemType::lsORD)
            continue;
        const int itemId = item->ItemId();
        ICRFEnum* list = nullptr;
        if (protocol->TryGetEnum(itemId, list)) {
            item->SetEnum(list);
            continue;
        }
        bool loaded = false;
        try {
            list = protocol->GetOrCreateEnum(itemId);
            loaded = FProtocolLoader->TryLoadEnum(list);
        } catch (const std::exception& E) {
            Log()->SilentErrorFmt(
                QStringLiteral("%s.%s(%d): %s"),
                {ClassName(this), QStringLiteral("LoadEnums"), itemId, ExceptionMessage(E)});
        }
        if (!loaded) {
            // Every later load of a form with this item tries again and
            // fails the same way, instead of taking an unusable list.
            protocol->RemoveEnum(itemId);
            throw ECRFInvalid(Format(QStringLiteral("%s.%s(%d): Enumeration not found and not loaded."),
                                     {ClassName(this), QStringLiteral("LoadEnums"), itemId}));
        }
        item->SetEnum(list);
        Log()->SilentWarningFmt(QStringLiteral("%s.%s(%d): Enumeration added"),
                                {ClassName(this), QStringLiteral("LoadEnums"), itemId});
    }
}

void TCRFFormLoader::LoadActions(int AMetaFormId)
{
    OVRANE_ASSERT(FCRF->Actions()->Count() == 0,
                  QStringLiteral("The form holds actions before they are loaded"));
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC CRF.GetFormActions :FormId"), {AMetaFormId});
    TCloseOnExit closer(ds);
    const TField& masterField = ds->FieldByName(QStringLiteral("MasterId"));
    const TField& detailField = ds->FieldByName(QStringLiteral("DetailId"));
    const TField& valueField = ds->FieldByName(QStringLiteral("MasterEnumVal"));
    const TField& comparisonField = ds->FieldByName(QStringLiteral("ComparisonType"));
    int count = 0;
    for (; !ds->Eof(); ds->Next(), ++count) {
        const int masterId = masterField.AsInteger();
        const int detailId = detailField.AsInteger();
        try {
            AddItemAction(masterId, detailId, valueField.AsInteger(), comparisonField.AsInteger());
        } catch (const std::exception& E) {
            Log()->SilentErrorFmt(QStringLiteral("%s.%s(%d,%d): %s"),
                                  {ClassName(this), QStringLiteral("LoadActionProperties"), masterId,
                                   detailId, ExceptionMessage(E)});
        }
    }
    Log()->AddFmt(QStringLiteral("%s.%s(%d): Loaded %d form actions"),
                  {ClassName(this), QStringLiteral("LoadActions"), AMetaFormId, count}, TLogLevel::ltDebug);
}

void TCRFFormLoader::AddItemAction(int AMasterId, int ADetailId, int AEnumVal, int AActivation)
{
    OVRANE_ASSERT(FCRF->Count() > 0, QStringLiteral("A rule needs items on the form"));
    TCRFMetaFormItem* master = nullptr;
    if (!FCRF->TryGetItem(AMasterId, master))
        throw ECRFInvalid(Format(QStringLiteral("%s.%s: Master item \"%d\" missing"),
                                 {ClassName(this), kAddItemAction, AMasterId}));
    if (master->ItemType() != TCRFItemType::lsQN && master->ItemType() != TCRFItemType::lsORD)
        throw ECRFInvalid(Format(QStringLiteral("%s.%s: Master item \"%d\" must be of type ORD or QN"),
                                 {ClassName(this), kAddItemAction, AMasterId}));
    TCRFMetaFormItem* detail = nullptr;
    if (!FCRF->TryGetItem(ADetailId, detail))
        throw ECRFInvalid(Format(QStringLiteral("%s.%s: Detail item for \"%d\" missing: \"%d\""),
                                 {ClassName(this), kAddItemAction, AMasterId, ADetailId}));
    FCRF->Actions()->Add(master, detail, AEnumVal, AActivation);
}
