#pragma once
// A stand-in for the logged-in user: only the user id answers anything.

#include "CRF/CRF.User.Interfaces.h"

class TFakeUser : public ICRFActiveUser
{
public:
    int Id = 3;
    int UserId() const override { return Id; }
    QString UserName() const override { return QStringLiteral("lege"); }
    bool AddUser(const QString&, const QString&) override { return false; }
    void Clear() override {}
    void Populate() override {}
    int PersonId() const override { return 0; }
    TSex Sex() const override { return TSex::sexUnknown; }
    QString NationalId() const override { return QString(); }
    TDateTime DOB() const override { return TDateTime(); }
    QString FirstName() const override { return QString(); }
    QString FullName() const override { return QString(); }
    int GenderId() const override { return 0; }
    QString LastName() const override { return QString(); }
    QString VisualId() const override { return QString(); }
    QString ShortId() const override { return QString(); }
    bool Valid() const override { return true; }
    int CaseList() const override { return 0; }
    int CenterId() const override { return 0; }
    QString CenterName() const override { return QString(); }
    int GroupId() const override { return 0; }
    QString GroupName() const override { return QString(); }
    int HPRNo() const override { return 0; }
    QString Profession() const override { return QString(); }
    int ProfId() const override { return 0; }
    QString Signature() const override { return QString(); }
    int SelectGroup() override { return 0; }
    int AddPerson(IPersonReadOnly*) override { return 0; }
    void MapToPerson(int) override {}
    void SelectCenter() override {}
    void SelectProfession() override {}
    void Update(IPersonReadOnly*, int) override {}
    QString GSM() const override { return QString(); }
    ILog* Log() const override { return nullptr; }
    QString Password() const override { return QString(); }
    ISQL* SQL() const override { return nullptr; }
    bool ShowMyGroup() const override { return false; }
    int StudyId() const override { return 0; }
    IStudyContext* StudyContext() const override { return nullptr; }
    void SetShowMyGroup(bool) override {}
    void SetGSM(const QString&) override {}
    void SetHPRNo(int) override {}
    int AddMyself(IPersonReadOnly*) override { return 0; }
    bool ChangePassword(const QString&) override { return false; }
    bool SetCenter(int) override { return false; }
    void Attach(IListener*) override {}
    void SetCredentials(const QString&, const QString&) override {}
};
