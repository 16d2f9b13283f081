#pragma once
// TfrmSystemMenu ("Hovedmeny"): the main menu of the population page, five
// groups of actions in a tool box: finding and adding patients, the user's
// own personal data, HPR number and mobile number, remote support, and for
// superusers and administrators the users and roles, study groups, the work
// place's address, program updates, relation types and the scrambler. The
// database's rights decide what succeeds.
//
// After each login a user without personal data is made to register them.
// It is the case list's patient finder and the find dialog's handler of
// "Ny". The outside programs are install settings: [Support] Program and
// Phone, [Update] UpdateProgram (the update program is compared with the
// download server's version, and replaced when the user agrees, before it
// starts). Programs are started without a shell and without waiting.

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QWidget>
#include <functional>

class IActiveStudyCase;
class ICRFActiveUser;
class IContextParameters;
class IDatabaseUserManager;
class ILog;
class IStudyContext;
class QAction;
class QToolBox;

class TfrmSystemMenu : public QWidget,
                       public IGuiModule,
                       public IEprFindPatient,
                       public ILoginObserver,
                       public IAfterPersonChange
{
    Q_OBJECT
public:
    // Every collaborator but the settings must be given (assertions).
    TfrmSystemMenu(QWidget* AOwner, ICRFActiveUser* AUser, IActiveStudyCase* AStudyCase,
                   IStudyContext* AStudyContext, IPersonFinder* APersonFinder, IPersonEditor* APersonEditor,
                   IDatabaseUserManager* AUserManager, ISQL* ASQL, ILog* ALog, IContextParameters* ASettings);
    ~TfrmSystemMenu() override;

    // Starts an outside program without waiting; false when it could not
    // be started. Tests replace it.
    std::function<bool(const QString& AProgram)> Launcher;

    // IGuiModule
    bool Usable() override { return true; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Hovedmeny"); }
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    void UpdateStyle(IGuiStyle* AStyle) override;
    // IEprFindPatient
    void AddPatient(QObject* Sender) override;
    void FindPatient(QObject* Sender) override;
    // ILoginObserver
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override { return QStringLiteral("TfrmSystemMenu"); }
    QString GetDisplayName() const override { return QStringLiteral("Hovedmeny"); }
    // IAfterPersonChange
    void AfterPersonOpen(IPersonId* APatient) override;

    // The outside programs as configured.
    QString SupportProgram() const;
    QString SupportPhone() const;
    QString UpdateProgram() const;

    void actUserDemographicsExecute();
    void actEditHPRExecute();
    void actUserUpdatePhoneExecute();
    void actSupportExecute();
    void actStartUpdateClientExecute();
    void actSuperuserAddGroupExecute();
    void actEditAddressExecute();
    void actRelationEnableExecute();
    void actRelationDisableExecute();
    void actAdminEncryptExecute();

    QToolBox* grpBarMain = nullptr;
    QAction* actAddCase = nullptr;
    QAction* actFindPatient = nullptr;
    // Set up by the partner integrator; its data is the offered person id.
    QAction* actFromEPR = nullptr;
    QAction* actUserDemographics = nullptr;
    QAction* actEditHPR = nullptr;
    QAction* actUserUpdatePhone = nullptr;
    QAction* actStartSupportClient = nullptr;
    QAction* actSuperuserAddUser = nullptr;
    QAction* actSuperuserManageUsers = nullptr;
    QAction* actSuperuserAddGroup = nullptr;
    QAction* actEditAddress = nullptr;
    QAction* actStartUpdateClient = nullptr;
    QAction* actRelationEnable = nullptr;
    QAction* actRelationDisable = nullptr;
    QAction* actAdminEncrypt = nullptr;

private:
    QAction* AddItem(QWidget* AGroup, const char* AName, const QString& ACaption,
                     const QString& AHint = QString());
    void SwitchRelation(bool AEnable);
    bool Connected() const;
    bool Launch(const QString& AProgram);

    ILog* FLog;
    ISQL* FSQL;
    ICRFActiveUser* FUser;
    IDatabaseUserManager* FUserManager;
    IActiveStudyCase* FActiveCase;
    IStudyContext* FStudyContext;
    IPersonEditor* FPersonEditor;
    IPersonFinder* FPersonFinder;
    IContextParameters* FSettings;
};
