#pragma once
// TActiveUser: the person behind this program run's database login, as a
// user of the current study. Reloads after every login and change of study,
// asks for a missing profession and work place, and carries the user's own
// settings to the database. The password of the login is held for
// ChangePassword only: never published, logged or stored.

#include "CRF/CRF.User.StudyUser.h"

class TActiveUser : public TStudyUser,
                    public ICRFActiveUser,
                    public ILoginObserver,
                    public IStudyObserver,
                    public IListener
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Context.ActiveUser")
    Q_PROPERTY(int BlockRules READ BlockRules)
    Q_PROPERTY(bool ShowMyGroup READ ShowMyGroup WRITE SetShowMyGroup)

public:
    // The session is the study context (required).
    TActiveUser(IStudyContext* AStudyContext, ISQL* ADatabase, ILog* ALog);

    void AfterConstruction() override;

    int BlockRules() const { return FBlockRules; }

    // ICRFUser, resolved to the study user
    int UserId() const override { return TStudyUser::UserId(); }
    QString UserName() const override { return TStudyUser::UserName(); }
    bool AddUser(const QString& AUsername, const QString& APassword) override
    {
        return TStudyUser::AddUser(AUsername, APassword);
    }
    int CaseList() const override { return TStudyUser::CaseList(); }
    int CenterId() const override { return TStudyUser::CenterId(); }
    QString CenterName() const override { return TStudyUser::CenterName(); }
    int GroupId() const override { return TStudyUser::GroupId(); }
    QString GroupName() const override { return TStudyUser::GroupName(); }
    int HPRNo() const override { return TStudyUser::HPRNo(); }
    QString Profession() const override { return TStudyUser::Profession(); }
    int ProfId() const override { return TStudyUser::ProfId(); }
    QString Signature() const override { return TStudyUser::Signature(); }
    int AddPerson(IPersonReadOnly* APerson) override { return TStudyUser::AddPerson(APerson); }
    using TCRFPerson::AddPerson;
    void MapToPerson(int APersonId) override { TStudyUser::MapToPerson(APersonId); }
    void Update(IPersonReadOnly* APerson, int APersonId) override { TStudyUser::Update(APerson, APersonId); }
    // The user's own choices: saved for the caller, then reloaded.
    int SelectGroup() override;
    void SelectCenter() override;
    void SelectProfession() override;

    // ICRFActiveUser
    QString GSM() const override { return TCRFPerson::GSM(); }
    ILog* Log() const override { return TStudyUser::Log(); }
    QString Password() const override { return FPassword; }
    ISQL* SQL() const override { return GetSQL(); }
    bool ShowMyGroup() const override { return FShowMyGroup; }
    int StudyId() const override { return TStudyUser::StudyId(); }
    IStudyContext* StudyContext() const override { return TStudyUser::StudyContext(); }
    void SetShowMyGroup(bool AValue) override;
    void SetGSM(const QString& AValue) override { TCRFPerson::SetGSM(AValue); }
    void SetHPRNo(int AValue) override { TStudyUser::SetHPRNo(AValue); }
    int AddMyself(IPersonReadOnly* APerson) override;
    bool ChangePassword(const QString& ANewPassword) override;
    bool SetCenter(int ACenterId) override;
    void Attach(IListener* AListener) override { TStudyUser::Attach(AListener); }
    void SetCredentials(const QString& AUser, const QString& APwd) override;

    // ILoginObserver, IStudyObserver
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override { return QStringLiteral("Aktiv bruker"); }
    void AfterStudyChange(IStudyId* Sender) override;
    // IListener: a subject the user listens to changed; reload.
    void AfterUpdate(QObject* ASender) override;

    // IDatabaseUser and the stored row
    // "EXEC dbo.GetStudyAndUser :StudyName"; then the questions for a
    // missing profession and work place.
    void Populate() override;
    void Clear() override;
    void Load(TDataSet* ADataSet) override;
    TDataSet* QueryDataset() override;

private:
    int FBlockRules = 0;
    QString FPassword;
    bool FShowMyGroup = false;
    // True while the questions of Populate are asked: the reloads they
    // cause ask nothing again.
    bool FAsking = false;
};
