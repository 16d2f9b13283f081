#include "EPR/Lab/EPR.Lab.Mapper.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

TLabMapper::TLabMapper(ILog* ALog) : TBusiness(ALog), FUnclassified(std::make_shared<TLabClass>())
{
    FUnclassified->SetVarName(QStringLiteral("UNCLASSIFIED"));
}

TLabMapper::~TLabMapper() = default;

QString TLabMapper::GetNamePath() const
{
    return ClassName(this);
}

void TLabMapper::Clear()
{
    fLabClassDictionary.Clear();
    fLabCodeToClassMapping.clear();
    fMaxClassId = 0;
}

void TLabMapper::Load(ISQL* ASQL)
{
    CheckAssigned(ASQL, QStringLiteral("ISQL"));
    EnterMethod(QStringLiteral("Load"));
    try {
        Clear();
        LoadClasses(ASQL);
        LoadCodeMapping(ASQL);
    } catch (...) {
        LeaveMethod(QStringLiteral("Load"));
        throw;
    }
    LeaveMethod(QStringLiteral("Load"));
}

void TLabMapper::LoadClasses(ISQL* ASQL)
{
    fLabClassDictionary.LoadClasses(ASQL, Log(), fMaxClassId);
    Log()->SilentSuccessFmt(QStringLiteral("%s.%s: Loaded %d instances of TLabClass"),
                            {ClassName(this), QStringLiteral("LoadClasses"), fLabClassDictionary.Count()});
    if (OnClassesLoaded)
        OnClassesLoaded(fLabClassDictionary);
}

void TLabMapper::LoadCodeMapping(ISQL* ASQL)
{
    TDataSet* ds = ASQL->FastQuery(QStringLiteral("SELECT LabCodeId,LabClassId FROM dbo.LabCode"));
    TCloseOnExit closer(ds);
    for (; !ds->Eof(); ds->Next()) {
        const int labCodeId = ds->Fields(0).AsInteger();
        if (!fLabCodeToClassMapping.emplace(labCodeId, ds->Fields(1).AsInteger()).second)
            throw EListError(Format(QStringLiteral("Duplicate LabCodeId %d"), {labCodeId}));
    }
}

std::shared_ptr<ILabClass> TLabMapper::MapLabCodeIdToClass(int ALabCodeId)
{
    const auto it = fLabCodeToClassMapping.find(ALabCodeId);
    std::shared_ptr<TLabClass> labClass;
    if (it != fLabCodeToClassMapping.end() && fLabClassDictionary.TryGetValue(it->second, labClass))
        return labClass;
    return FUnclassified;
}

bool TLabMapper::TryGetClass(int ALabClassId, std::shared_ptr<ILabClass>& ALabClass)
{
    std::shared_ptr<TLabClass> labClass;
    if (fLabClassDictionary.TryGetValue(ALabClassId, labClass)) {
        ALabClass = labClass;
        return true;
    }
    ALabClass = FUnclassified;
    return false;
}

void TLabMapper::AfterLogin(IDatabaseConnection* Sender)
{
    try {
        if (auto* sql = dynamic_cast<ISQL*>(Sender))
            Load(sql);
    } catch (const std::exception& E) {
        Log()->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                              {ClassName(this), QStringLiteral("AfterLogin"), ExceptionMessage(E)});
    }
}
