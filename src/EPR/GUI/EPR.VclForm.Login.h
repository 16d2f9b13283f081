#pragma once
// TfrmContextLogin: asks for the database user name and password when the
// connection needs them. One instance, owned by the main window, reused for
// every login of the run; the password is cleared before each showing and
// never kept between logins.

#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmContextLogin : public QDialog, public IDatabaseLoginDialog
{
    Q_OBJECT
public:
    explicit TfrmContextLogin(QWidget* AOwner = nullptr);

    // Shows the dialog modally. AUsername and APassword always come back
    // trimmed; the answer is true only when the dialog closed with OK.
    bool Login(QString& AUsername, QString& APassword) override;
    // Fills the study list from a comma-separated text.
    void SetContextList(const QString& AContextList);
    void SetUserName(const QString& AUsername);
    QString Username() const;

    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtPassword = nullptr;
    QComboBox* lbContext = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* lblHeader = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void UpdateOkButton();
    void Confirm();
};
