#pragma once
// TLabMapper ("Lab mapping"): the lab class of a test of the own database
// (its LabCodeId, through dbo.LabCode) and the loaded classes by id. A login
// observer: classes, then codes are reloaded after every login.
//
//   TOwned<TLabMapper> mapper = MakeOwned<TLabMapper>(log);
//   mapper->Load(sql);
//   entry->ClassifyAs(mapper->MapLabCodeIdToClass(labCodeId));

#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "VMR/VMR.Lab.LabClass.h"

#include <functional>
#include <memory>
#include <unordered_map>

class TLabMapper : public TBusiness, public ILabMapper, public ILoginObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Mapper")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(int MaxClassId READ MaxClassId)

public:
    explicit TLabMapper(ILog* ALog);
    ~TLabMapper() override;

    // Clear, then the classes ("SELECT * FROM dbo.LabClass"; a row that
    // cannot be added is dropped and logged) and the code mapping ("SELECT
    // LabCodeId,LabClassId FROM dbo.LabCode"). A duplicate lab code raises
    // and ends the load; the rows before it stay.
    void Load(ISQL* ASQL);
    void Clear();
    // Called with the classes each time the class table was read without
    // failure, before the code mapping: one read serves the other users of
    // the classes (the lab classifier).
    std::function<void(const TLabClassDictionary&)> OnClassesLoaded;
    int Count() const { return fLabClassDictionary.Count(); }
    int MaxClassId() const { return fMaxClassId; }
    int CodeCount() const { return int(fLabCodeToClassMapping.size()); }

    // ILabMapper
    std::shared_ptr<ILabClass> MapLabCodeIdToClass(int ALabCodeId) override;
    bool TryGetClass(int ALabClassId, std::shared_ptr<ILabClass>& ALabClass) override;

    // ILoginObserver: Load through the connection's ISQL; errors are logged
    // as a silent error and the lists keep what was loaded.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override { return QStringLiteral("Lab mapping"); }

private:
    void LoadClasses(ISQL* ASQL);
    void LoadCodeMapping(ISQL* ASQL);

    int fMaxClassId = 0;
    std::shared_ptr<TLabClass> FUnclassified;
    TLabClassDictionary fLabClassDictionary;
    std::unordered_map<int, int> fLabCodeToClassMapping;
};
