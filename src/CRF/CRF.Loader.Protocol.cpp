#include "CRF/CRF.Loader.Protocol.h"

#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Meta.Enum.h"
#include "CRF/CRF.Meta.Form.List.Interfaces.h"
#include "CRF/CRF.Meta.Interfaces.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

namespace {
const QString kLoadStudyItems = QStringLiteral("LoadStudyItems");
const QString kLoadStudyAnswers = QStringLiteral("LoadStudyAnswers");
} // namespace

TCRFProtocolLoader::TCRFProtocolLoader(ICRFProtocol* AProtocol, ICRFMetaFormList* AMetaFormList, ISQL* ASQL,
                                       ILog* ALog)
    : TBusiness(ALog), FProtocol(AProtocol), FMetaFormList(AMetaFormList), FSQL(ASQL)
{
}

void TCRFProtocolLoader::CheckDependencies()
{
    TBusiness::CheckDependencies();
    OVRANE_ASSERT(FMetaFormList, QStringLiteral("MetaFormList must be assigned"));
    OVRANE_ASSERT(FProtocol, QStringLiteral("Protocol must be assigned"));
    OVRANE_ASSERT(FSQL, QStringLiteral("SQL must be assigned"));
}

int TCRFProtocolLoader::StudyId() const
{
    return FProtocol->StudyId();
}

QString TCRFProtocolLoader::GetNamePath() const
{
    return ClassName(this);
}

bool TCRFProtocolLoader::TryLoadEnum(ICRFEnum* AEnum)
{
    TDataSet* ds = FSQL->FastQuery(
        QStringLiteral("SELECT * FROM dbo.MetaItemAnswer WHERE ItemId=:ItemId ORDER BY OrderNumber"),
        {AEnum->Id()});
    TCloseOnExit closer(ds);
    for (; !ds->Eof(); ds->Next())
        LoadItemAnswer(AEnum, ds, Log(), ClassName(this));
    return AEnum->Count() > 1;
}

void TCRFProtocolLoader::AfterStudyChange(IStudyId* Sender)
{
    const int studyId = Sender ? Sender->StudyId() : 0;
    OVRANE_ASSERT(FProtocol->StudyId() == studyId, QStringLiteral("StudyId mismatch"));
    FMetaFormList->Clear();
    FProtocol->Clear();
    if (studyId <= 0)
        return;
    try {
        LoadForms(studyId);
        LoadStudyItems(studyId);
        LoadStudyAnswers(studyId);
    } catch (const std::exception& E) {
        Log()->AddFmt(QStringLiteral("%s.AfterStudyChange(StudyId=%d): %s"),
                      {ClassName(this), studyId, ExceptionMessage(E)}, TLogLevel::ltError);
    }
}

void TCRFProtocolLoader::LoadForms(int AStudyId)
{
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC dbo.GetMetaForms :StudyId"), {AStudyId});
    TCloseOnExit closer(ds);
    int count = 0;
    for (; !ds->Eof(); ds->Next(), ++count)
        FMetaFormList->Add(0)->Load(ds);
    // Nothing can be entered, but the study itself is usable.
    if (count == 0)
        Log()->SilentWarningFmt(QStringLiteral("%s.%s(%d): The study has no forms"),
                                {ClassName(this), QStringLiteral("LoadForms"), AStudyId});
}

void TCRFProtocolLoader::LoadStudyItems(int AStudyId)
{
    TMethodTrace trace(Log(), ClassName(this), kLoadStudyItems);
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC dbo.GetStudyItems :StudyId"), {AStudyId});
    TCloseOnExit closer(ds);
    const TField& itemIdField = ds->FieldByName(QStringLiteral("ItemId"));
    const TField& varNameField = ds->FieldByName(QStringLiteral("VarName"));
    const TField& itemTypeField = ds->FieldByName(QStringLiteral("ItemType"));
    const TField& unitStrField = ds->FieldByName(QStringLiteral("UnitStr"));
    const TField& threadTypeField = ds->FieldByName(QStringLiteral("ThreadTypeId"));
    int count = 0;
    for (; !ds->Eof(); ds->Next()) {
        ++count;
        const int itemId = itemIdField.AsInteger();
        TCRFItemType itemType = TCRFItemType::itUNDEF;
        if (!TryIntToItemType(itemTypeField.AsInteger(), itemType))
            throw ECRFInvalidMetadata(
                Format(QStringLiteral("%d: Unknown ItemType %d"), {itemId, itemTypeField.AsInteger()}));
        // A row the item refuses ends the load: the study's definition is
        // broken, and the answers are not read either.
        TOwned<TCRFItem> newItem =
            MakeOwned<TCRFItem>(nullptr, itemId, varNameField.AsString(), itemType, Log());
        try {
            TCRFItem* item = FProtocol->AddItem(std::move(newItem));
            if (itemType == TCRFItemType::lsQN)
                item->SetUnitStr(unitStrField.AsString());
            if (!threadTypeField.IsNull())
                item->SetThreadTypeId(threadTypeField.AsInteger());
            if (itemType == TCRFItemType::lsORD)
                item->SetEnum(FProtocol->GetOrCreateEnum(itemId));
        } catch (const std::exception& E) {
            Log()->SilentErrorFmt(QStringLiteral("%s.%s: %s at newItem.ItemId=%d"),
                                  {ClassName(this), kLoadStudyItems, ExceptionMessage(E), itemId});
        }
    }
    Log()->SilentSuccessFmt(QStringLiteral("%s.%s: Found %d MetaItems"),
                            {ClassName(this), kLoadStudyItems, count});
}

void TCRFProtocolLoader::LoadStudyAnswers(int AStudyId)
{
    TMethodTrace trace(Log(), ClassName(this), kLoadStudyAnswers);
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC dbo.GetStudyAnswers :StudyId"), {AStudyId});
    TCloseOnExit closer(ds);
    const TField& itemIdField = ds->FieldByName(QStringLiteral("ItemId"));
    int count = 0;
    bool first = true;
    int lastItemId = 0;
    ICRFEnum* list = nullptr;
    for (; !ds->Eof(); ds->Next()) {
        ++count;
        try {
            const int itemId = itemIdField.AsInteger();
            if (first || itemId != lastItemId) {
                first = false;
                lastItemId = itemId;
                TCRFItem* item = nullptr;
                list = FProtocol->TryGetItem(itemId, item) ? item->Enum() : nullptr;
            }
            if (list)
                LoadItemAnswer(list, ds, Log(), ClassName(this));
        } catch (const std::exception& E) {
            Log()->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                                  {ClassName(this), kLoadStudyAnswers, ExceptionMessage(E)});
        }
    }
    Log()->SilentSuccessFmt(QStringLiteral("%s.%s: Found %d MetaItemAnswer"),
                            {ClassName(this), kLoadStudyAnswers, count});
}
