#include "CRF/CRF.Meta.CarryForward.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

TCarryForwardExceptionCatalog::TCarryForwardExceptionCatalog(ISQL* ASQL, ILog* ALog)
    : FSQL(ASQL), FLog(ALog ? ALog : GlobalLog())
{
}

bool TCarryForwardExceptionCatalog::IgnoreCarryForward(int AFormId, int AItemId, int AEnumVal) const
{
    return FLookup.count({AFormId, AItemId, AEnumVal}) > 0;
}

void TCarryForwardExceptionCatalog::AddCarryException(int AFormId, int AItemId, int AEnumVal)
{
    FLookup.insert({AFormId, AItemId, AEnumVal});
}

void TCarryForwardExceptionCatalog::AfterLogin(IDatabaseConnection* /*Sender*/)
{
    FUsable = false;
    FLookup.clear();
    try {
        CheckInterfaceAssigned(QStringLiteral("ISQL"), FSQL);
        TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC CRF.GetFormCarryExceptions"));
        TCloseOnExit closer(ds);
        const TField& formId = ds->FieldByName(QStringLiteral("FormId"));
        const TField& itemId = ds->FieldByName(QStringLiteral("ItemId"));
        const TField& enumVal = ds->FieldByName(QStringLiteral("EnumVal"));
        for (; !ds->Eof(); ds->Next())
            AddCarryException(formId.AsInteger(), itemId.AsInteger(), enumVal.AsInteger());
        FUsable = true;
    } catch (const std::exception& e) {
        FLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {ClassName(this), QStringLiteral("AfterLogin"), ExceptionMessage(e)});
    }
}

QString TCarryForwardExceptionCatalog::GetNamePath() const
{
    return ClassName(this);
}

QString TCarryForwardExceptionCatalog::GetDisplayName() const
{
    return QStringLiteral("Unntak fra CarryForward");
}
