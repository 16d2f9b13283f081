#pragma once
// TfrmUserManager ("Brukere og roller"): the administration of the
// database's users. The user grid with a filter, the personal data linked
// to the selected user (HPR number, mobile number), the user's profession
// and work place, the database roles as check boxes for the selected user,
// and the members of a role. Every change goes to the database at once; the
// server checks the caller's rights and its refusal is shown. The
// logged-in user is reloaded whenever the change concerned that user.

#include "EPR/Admin/EPR.Admin.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"

#include <QDialog>
#include <memory>

class IAddDatabaseUser;
class ICRFActiveUser;
class ILog;
class IPersonEditor;
class ISQL;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TCustomListControlPainter;
class TDatabaseRole;
class TDatabaseRoleList;
class TDatabaseUser;
class TDatabaseUserList;
class TObjectListView;
class TStudyUser;

class TfrmUserManager : public QDialog,
                        public IGuiStyleObserver,
                        public IDatabaseUserManager,
                        public IListener
{
    Q_OBJECT
public:
    TfrmUserManager(QWidget* AOwner, ICRFActiveUser* AUser, IAddDatabaseUser* AAddDatabaseUser,
                    IPersonEditor* APersonEditor, ISQL* ASQL, ILog* ALog);
    ~TfrmUserManager() override;

    // IDatabaseUserManager
    void AddUser(QObject* Sender) override;
    void ManageDatabaseUsers(QObject* Sender) override;
    // IListener: the selected user changed.
    void AfterUpdate(QObject* ASender) override;
    void UpdateStyle(IGuiStyle* AStyle) override;

    TStudyUser* SelectedUser() const { return fSelectedUser.get(); }
    TDatabaseUserList* UserList() const { return FUserList.get(); }
    TDatabaseRoleList* Roles() const { return fDatabaseRoles.get(); }
    TObjectListView* UserView() const { return FUserView; }

    // Handlers.
    void RefreshView();
    void OnUserClick();
    void OnRoleToggle(QListWidgetItem* AItem);
    void lbRolesClick();
    void lbMembersClick();
    void actMemberRemoveExecute();
    void actUserAddExecute();
    void actUserDeleteExecute();
    void actUserRecreateExecute();
    void actUserWorksiteExecute();
    void actUserProfessionExecute();
    void actPersonDataExecute();
    // Writes the HPR and mobile number of the selected user when changed.
    void SavePersonFields();

    QWidget* panTop = nullptr;
    QLabel* lblTop = nullptr;
    QWidget* panUsers = nullptr;
    QToolBar* tbUsers = nullptr;
    QWidget* panUserHeader = nullptr;
    QLabel* lblUsers = nullptr;
    QLabel* lblUserCount = nullptr;
    QWidget* panFilter = nullptr;
    QLineEdit* edtFilter = nullptr;
    QWidget* panGrid = nullptr;
    QTabWidget* pgMain = nullptr;
    QWidget* tbsPerson = nullptr;
    QWidget* panPersonData = nullptr;
    QLabel* hdrPerson = nullptr;
    QLabel* lblHPR = nullptr;
    QLineEdit* edtHPR = nullptr;
    QLabel* lblGSM = nullptr;
    QLineEdit* edtGSM = nullptr;
    QWidget* panUserData = nullptr;
    QLabel* hdrUser = nullptr;
    QLabel* lblProfession = nullptr;
    QLineEdit* edtProfession = nullptr;
    QToolButton* btnProfession = nullptr;
    QLabel* lblWorksite = nullptr;
    QLineEdit* edtWorksite = nullptr;
    QToolButton* btnWorksite = nullptr;
    QWidget* tbsRoles = nullptr;
    QLabel* lblRolesHeader = nullptr;
    QListWidget* lbRoles = nullptr;
    QLabel* lblRoleCaption = nullptr;
    QLabel* lblRoleDescription = nullptr;
    QWidget* panMessage = nullptr;
    QLabel* lblMessage = nullptr;
    QWidget* tbsMembers = nullptr;
    QWidget* panMemberHeader = nullptr;
    QLabel* lblMembers = nullptr;
    QLabel* lblMemberCount = nullptr;
    QListWidget* lbMembers = nullptr;
    QToolBar* tbMembers = nullptr;
    QPushButton* btnClose = nullptr;
    QTimer* timClose = nullptr;
    QMenu* pmUsers = nullptr;

    QAction* actUserDelete = nullptr;
    QAction* actUserAdd = nullptr;
    QAction* actUserProfession = nullptr;
    QAction* actUserWorksite = nullptr;
    QAction* actPersonData = nullptr;
    QAction* actMemberRemove = nullptr;
    QAction* actUserRecreate = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void done(int AResult) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void LoadLists();
    void RefreshPersonPanel();
    void RefreshUserPanel();
    void RefreshRoleChecks();
    bool IsLoggedInUser() const;
    void ReloadLoggedInUser();
    TDatabaseUser* SelectedRow() const;
    TDatabaseRole* CurrentRole() const;
    void ShowRoleMessage(bool ASuccess);

    ILog* FLog;
    ISQL* FSQL;
    ICRFActiveUser* FMyUser;
    IPersonEditor* FPersonEditor;
    IAddDatabaseUser* FAddDatabaseUser;
    TOwned<TDatabaseUserList> FUserList;
    std::unique_ptr<TDatabaseRoleList> fDatabaseRoles;
    TOwned<TStudyUser> fSelectedUser;
    TObjectListView* FUserView = nullptr;
    IGuiStyle* fGuiStyle = nullptr;
    TCustomListControlPainter* fListBoxController = nullptr;
    bool FFilling = false;
};
