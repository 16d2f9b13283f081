#pragma once
// The users of a study: any database user seen in a study (ICRFUser), and
// the logged-in user of this program run (ICRFActiveUser).

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

class ICRFUser : public IDatabaseUser
{
public:
    virtual int CaseList() const = 0;
    virtual int CenterId() const = 0;
    virtual QString CenterName() const = 0;
    virtual int GroupId() const = 0;
    virtual QString GroupName() const = 0;
    virtual int HPRNo() const = 0;
    virtual QString Profession() const = 0;
    virtual int ProfId() const = 0;
    virtual QString Signature() const = 0;
    // The pick list of the study's groups (the logged-in user saves the
    // choice).
    virtual int SelectGroup() = 0;
    // Finds or adds the person; its key (0 on failure).
    virtual int AddPerson(IPersonReadOnly* APerson) = 0;
    // Links the user to a person row.
    virtual void MapToPerson(int APersonId) = 0;
    virtual void SelectCenter() = 0;
    virtual void SelectProfession() = 0;
    virtual void Update(IPersonReadOnly* APerson, int APersonId) = 0;
};

class ICRFActiveUser : public ICRFUser
{
public:
    virtual QString GSM() const = 0;
    virtual ILog* Log() const = 0;
    // The password of the current login, held for ChangePassword only.
    virtual QString Password() const = 0;
    virtual ISQL* SQL() const = 0;
    virtual bool ShowMyGroup() const = 0;
    virtual int StudyId() const = 0;
    virtual IStudyContext* StudyContext() const = 0;
    virtual void SetShowMyGroup(bool AValue) = 0;
    virtual void SetGSM(const QString& AValue) = 0;
    virtual void SetHPRNo(int AValue) = 0;
    // Registers the user's own person data; the reloaded PersonId (0 on
    // failure).
    virtual int AddMyself(IPersonReadOnly* APerson) = 0;
    virtual bool ChangePassword(const QString& ANewPassword) = 0;
    virtual bool SetCenter(int ACenterId) = 0;
    virtual void Attach(IListener* AListener) = 0;
    virtual void SetCredentials(const QString& AUser, const QString& APwd) = 0;
};
