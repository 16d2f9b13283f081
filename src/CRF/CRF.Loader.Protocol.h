#pragma once
// TCRFProtocolLoader: after each study change, empties and refills the
// study's form catalogue and the protocol (items, then answer lists) from
// the database, and loads single answer lists for the form loader.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "CRF/CRF.Protocol.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"

class ICRFMetaFormList;
class ISQL;

class TCRFProtocolLoader : public TBusiness, public ICRFProtocolLoader, public IStudyObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Loader.Protocol")
    Q_PROPERTY(int StudyId READ StudyId)

public:
    TCRFProtocolLoader(ICRFProtocol* AProtocol, ICRFMetaFormList* AMetaFormList, ISQL* ASQL, ILog* ALog);

    // ICRFProtocolLoader
    ICRFProtocol* Protocol() const override { return FProtocol; }
    int StudyId() const override;
    // Every row of the list's answers fills it by the answer-row rule; a
    // row that breaks the rule raises.
    bool TryLoadEnum(ICRFEnum* AEnum) override;

    // IStudyObserver: EAssertionFailed "StudyId mismatch" when the protocol
    // sees another study than the sender. Empties the catalogue and the
    // protocol; for a study above 0 loads the forms, the items and the
    // answers. A load that fails is logged as an error and leaves what was
    // loaded before it, so that the later study observers are still told.
    void AfterStudyChange(IStudyId* Sender) override;
    QString GetNamePath() const override;

protected:
    void CheckDependencies() override;

private:
    void LoadForms(int AStudyId);
    void LoadStudyItems(int AStudyId);
    void LoadStudyAnswers(int AStudyId);

    ICRFProtocol* FProtocol;
    ICRFMetaFormList* FMetaFormList;
    ISQL* FSQL;
};
