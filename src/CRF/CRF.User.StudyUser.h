#pragma once
// TStudyUser: one database user seen as a user of a study: login name and
// id, the person behind it, work place and group, profession, HPR number
// and signature; with the administration of that user (work place,
// profession, person, access) and of new logins.

#include "CRF/CRF.Person.h"
#include "CRF/CRF.User.Interfaces.h"

class TStudyUser : public TCustomStudyPerson, public ICRFUser
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.User.StudyUser")
    Q_PROPERTY(int UserId READ UserId WRITE SetUserId)
    Q_PROPERTY(QString UserName READ UserName WRITE SetUserName)
    Q_PROPERTY(int HPRNo READ HPRNo WRITE SetHPRNo)
    Q_PROPERTY(QString Signature READ Signature)
    Q_PROPERTY(QString Profession READ Profession)
    Q_PROPERTY(QString ProfName READ Profession)
    Q_PROPERTY(int ProfId READ ProfId)
    Q_PROPERTY(int ProfessionId READ ProfId)
    Q_PROPERTY(QString ProfType READ ProfType)
    Q_PROPERTY(QString OID9060 READ ProfType)
    Q_PROPERTY(int CaseList READ CaseList)

public:
    using TCustomStudyPerson::TCustomStudyPerson;

    // IDatabaseUser
    int UserId() const override { return FUserId; }
    QString UserName() const override { return FUserName; }
    // "EXEC dbo.AddUser": the password goes out only as the connection's
    // SCRAM verifier of it. False, with the reason shown, when refused.
    bool AddUser(const QString& AUsername, const QString& APassword) override;
    // The user fields, then the person in the study.
    void Clear() override;
    // "EXEC dbo.GetUserDetails :UserName, :StudyId", loaded and closed.
    void Populate() override;

    // A new name (or id) clears the user and, unless empty (or 0), loads
    // it; EDatasetEmpty when the database does not know it.
    void SetUserName(const QString& AValue);
    void SetUserId(int AValue);
    // "EXEC dbo.UpdatePersonHPRNo" first; a failure is passed on.
    virtual void SetHPRNo(int AValue);
    QString ProfType() const { return FProfType; }

    // ICRFUser
    int CaseList() const override { return FCaseList; }
    int CenterId() const override { return TCustomStudyPerson::CenterId(); }
    QString CenterName() const override { return TCustomStudyPerson::CenterName(); }
    int GroupId() const override { return TCustomStudyPerson::GroupId(); }
    QString GroupName() const override { return TCustomStudyPerson::GroupName(); }
    int HPRNo() const override { return FHPRNo; }
    QString Profession() const override { return FProfName; }
    int ProfId() const override { return FProfId; }
    QString Signature() const override { return FSignature; }
    int SelectGroup() override { return TCustomStudyPerson::SelectGroup(); }
    int AddPerson(IPersonReadOnly* APerson) override { return TCRFPerson::AddPerson(APerson); }
    using TCRFPerson::AddPerson;
    void MapToPerson(int APersonId) override;
    // Pick lists; a new choice is saved for this user and the user reloaded.
    void SelectCenter() override;
    void SelectProfession() override;
    void Update(IPersonReadOnly* APerson, int APersonId) override { TCRFPerson::Update(APerson, APersonId); }

    // "EXEC dbo.DeleteUser" (a failure is passed on).
    void RevokeAccess();
    // Gives the login a new database account, keeping its user id; asks
    // first and never raises.
    void RecreateUser();

    void Load(TDataSet* ADataSet) override;
    TDataSet* QueryDataset() override;

protected:
    // Runs a command that changes the user, then reloads; a failure is
    // reported with AFailure (one "%s") and not followed by a reload.
    bool RunAndReload(const QString& ASQL, const QVariantList& AParams, const QString& AFailure);
    // The pick lists of work places and professions: the chosen id.
    int PickCenter();
    int PickProfession();

private:
    int ReadUserId();

    int FUserId = 0;
    QString FUserName;
    int FHPRNo = 0;
    QString FSignature;
    QString FProfName;
    int FProfId = 0;
    QString FProfType;
    int FCaseList = 0;
};
