#pragma once
// TStudyCase: a person enrolled in a study as a case: the case's group and
// status, and the logged-in user's professional relation to the patient
// (dbo.LoadStudyCase answers it for the caller).

#include "CRF/CRF.Person.StudyCase.Interfaces.h"
#include "CRF/CRF.Person.h"

class TStudyCase : public TCustomStudyPerson, public virtual ICRFStudyCase
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Person.StudyCase")
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(int RelId READ RelId)
    Q_PROPERTY(int RelationId READ RelId)
    Q_PROPERTY(QString RelName READ RelName)
    Q_PROPERTY(QString RelationName READ RelName)
    Q_PROPERTY(int StatusActive READ StatusActive)
    Q_PROPERTY(int StatusId READ StatusId WRITE SetStatusId)
    Q_PROPERTY(int FinState READ StatusId)
    Q_PROPERTY(QString StatusText READ StatusText WRITE SetStatusText)

public:
    using TCustomStudyPerson::TCustomStudyPerson;

    // The key as text.
    QString Id() const { return QString::number(PrimaryKey()); }
    int RelId() const { return FRelId; }
    bool ValidRelation() const { return !FRelName.isEmpty(); }
    int StatusActive() const { return FStatusActive; }
    // Only the text of the object; nothing is saved.
    void SetStatusText(const QString& AValue) { FStatusText = AValue; }

    // ICRFStudyCase
    IPersonReadOnly* Person() override { return TCRFPerson::Person(); }
    void Refresh() override {}
    bool GetPropertyValue(const QString& AName, QVariant& AValue) override
    {
        return TryGetValue(AName, AValue);
    }
    QString CenterName() const override { return TCustomStudyPerson::CenterName(); }
    int GroupId() const override { return TCustomStudyPerson::GroupId(); }
    QString GroupName() const override { return TCustomStudyPerson::GroupName(); }
    QString RelName() const override { return FRelName; }
    int StatusId() const override { return FStatusId; }
    QString StatusText() const override { return FStatusText; }
    int StudyId() const override { return TCustomStudyPerson::StudyId(); }
    void SetGroupId(int AGroupId) override;
    void SetStatusId(int AValue) override;
    bool AddToStudy(int AStudyId, int APersonId) override;
    int AddPerson(TDateTime ADOB, int AGenderId, const QString& AFirstName, const QString& ALastName,
                  const QString& ANationalId) override;
    int MapNationalId(const QString& ANationalId) override { return TCRFPerson::MapNationalId(ANationalId); }
    int MapDOBName(TDateTime ADOB, const QString& AFirstName, const QString& ALastName) override
    {
        return TCRFPerson::MapDOBName(ADOB, AFirstName, ALastName);
    }
    int SelectGroup() override { return TCustomStudyPerson::SelectGroup(); }
    // The pick list of the study's case states; nothing is saved.
    int SelectStatus() override;
    void Adopt(int APersonId) override;
    void Journalansvar(int APersonId) override;
    void Update(IPersonReadOnly* APerson, int APersonId) override { TCRFPerson::Update(APerson, APersonId); }
    void UpdateNationalId(const QString& ANationalId, int APersonId) override
    {
        TCRFPerson::UpdateNationalId(ANationalId, APersonId);
    }
    using TCRFPerson::AddPerson;

    // Clears the case and loads the person's case in the study.
    void Retrieve(int APersonId);
    // "EXEC dbo.LoadStudyCase :StudyId,:PersonId"; with key 0 the case is
    // cleared instead.
    void Populate() override;
    void Load(TDataSet* ADataSet) override;
    void Clear() override;
    // Key, TAB, birth date (when known), TAB, reverse name, TAB, group, TAB,
    // status, trimmed.
    QString AsListbox(bool ASimple) override;

    // Database failures of these pass on to the caller.
    void SetGroup(int AGroupId, int APersonId);
    void SetStatus(int AStatusId, int APersonId);
    void SetGroupRelation(int AStudyId, int AGroupId, int ARelationId);
    void ClearRelations(int APersonId);
    // The open result of "EXEC dbo.GetCaseListAnonymous": the caller reads
    // and closes it.
    TDataSet* GetCaseList();
    // The person ids of the study's cases, and of the cases the user has a
    // relation to, appended as text.
    void GetStudyPersonIds(QStringList& APersonIdList);
    void GetMyPatientIds(QStringList& APersonIdList);

private:
    void RunCaseCommand(const QString& ASQL, int APersonId, const QString& AFailure);
    void AppendPersonIds(TDataSet* ADataSet, QStringList& APersonIdList);

    int FRelId = 0;
    QString FRelName;
    int FStatusActive = 0;
    int FStatusId = 0;
    QString FStatusText;
};
