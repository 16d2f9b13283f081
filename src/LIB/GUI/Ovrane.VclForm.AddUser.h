#pragma once
// TfrmAddUser ("Ny bruker"): adds a database user with a password, or a
// domain account ("domene\bruker") that needs none. OK is enabled only when
// a user name is given and the password and its confirmation agree (and are
// not empty for an ordinary user); the line under the fields says what is
// missing. The user is added through IDatabaseAddUser; the outcome is told
// through the log. One dialog, created by the user manager and reused.

#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QDialog>

class ILog;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmAddUser : public QDialog, public IAddDatabaseUser, public IGuiStyleObserver
{
    Q_OBJECT
public:
    // ALog: GlobalLog() when nil.
    TfrmAddUser(QWidget* AOwner, IDatabaseAddUser* ADatabaseAddUser, ILog* ALog);
    ~TfrmAddUser() override;

    // IAddUser: shows the dialog modally with empty fields.
    void AddUser(QObject* Sender) override;
    // IAddDatabaseUser
    bool Added() const override { return FAdded; }
    QString Username() const override;
    QString Password() const override;

    void UpdateStyle(IGuiStyle* AStyle) override;

    // A name with a backslash: a domain account without a password.
    bool IsDomainAccount() const;
    // Re-evaluates the fields, OK and the lines that explain them.
    void CheckInput();

    QWidget* panHeader = nullptr;
    QLabel* lblHeader = nullptr;
    QLabel* imgKey = nullptr;
    QLabel* lblUsername = nullptr;
    QLineEdit* edtUsername = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLabel* lblConfirm = nullptr;
    QLineEdit* edtConfirm = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void Confirm();

    IDatabaseAddUser* FDatabaseAddUser;
    ILog* FLog;
    bool FAdded = false;
};
