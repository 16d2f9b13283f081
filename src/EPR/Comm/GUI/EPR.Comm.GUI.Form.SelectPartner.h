#pragma once
// TfrmMsgRecipient ("Meldingsmottaker"): the choice of the recipient of a
// message, from all partners or from those the open patient's messages went
// to before, narrowed by a filter text. It always lists the database's
// partners; without a database or an open patient the lists stay empty.
// One dialog serves the whole run and keeps its list between sends.

#include "EPR/Comm/KithSendMessage.h"

#include <QDialog>
#include <memory>
#include <vector>

class ILog;
class IPersonId;
class ISQL;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class TRecipient;

class TfrmMsgRecipient : public QDialog, public IMessageRecipientSelector
{
    Q_OBJECT

public:
    TfrmMsgRecipient(QWidget* AOwner, ISQL* ADatabase, IPersonId* APatient, ILog* ALog);
    ~TfrmMsgRecipient() override;

    // The recipient of the selected line, or null.
    TRecipient* GetRecipient() const;
    // Shows the dialog modally; the chosen recipient on OK, else null.
    TRecipient* SelectRecipient() override;
    // Reads the tab's partners again and refills the list.
    void ReloadData();
    void RepopulateList();
    int RecipientCount() const { return int(FRecipients.size()); }

    QLabel* lblHeader;
    QLineEdit* edtFilter;
    QListWidget* lbMsgRecipients;
    QTabBar* tbsSource;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    // ReloadData for the dialog's own events: a failure is shown, not thrown.
    void SafeReload();

    ISQL* FDatabase;
    IPersonId* FPatient;
    ILog* FLog;
    std::vector<std::unique_ptr<TRecipient>> FRecipients;
};
