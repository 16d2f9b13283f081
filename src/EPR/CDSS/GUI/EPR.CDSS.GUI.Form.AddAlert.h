#pragma once
// TfrmAddAlert ("Påminnelse"): the modal dialog of a new manual reminder:
// header, message, the day it is first shown (tomorrow when the dialog
// opens) and its level ("Blått" 1, "Gult" 2, "Rødt" 3). The dialog is made
// once and reused; it keeps the last header and message typed. The message
// is typed as plain text and handed on as HTML: escaped, line breaks as
// "<br>".

#include "EPR/CDSS/EPR.CDSS.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmAddAlert : public QDialog, public IAlert, public IGuiStyleObserver
{
    Q_OBJECT
    Q_PROPERTY(QString Header READ GetHeader)
    Q_PROPERTY(QString AlertMessage READ GetMessage)

public:
    explicit TfrmAddAlert(QWidget* AOwner);

    // IAlert
    QString GetHeader() override;
    // The chosen day at midnight.
    TDateTime GetHideUntil() override;
    // The memo's text, escaped, with its line breaks as "<br>".
    QString GetMessage() override;
    // The level's item index plus one; 0 without a choice.
    int GetLevel() override;
    void UpdateStyle(IGuiStyle* AStyle) override;

    QWidget* panHeader = nullptr;
    QLabel* lblBigHeader = nullptr;
    QLabel* imgAlert = nullptr;
    QWidget* panMain = nullptr;
    QLabel* lblHeader = nullptr;
    QLineEdit* edtHeader = nullptr;
    QLabel* lblText = nullptr;
    QPlainTextEdit* memMessage = nullptr;
    QWidget* panSettings = nullptr;
    QLabel* lblDate = nullptr;
    QDateEdit* dtpHideUntil = nullptr;
    QLabel* lblLevel = nullptr;
    QComboBox* cbAlertLevel = nullptr;
    QWidget* panButtons = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    // The day picker starts on tomorrow.
    void showEvent(QShowEvent* AEvent) override;
};
