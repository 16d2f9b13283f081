#pragma once
// TfrmPasswordHash ("Kryptering"): shows the scrambled form of a typed text
// as the settings files store user names and passwords, and copies it to
// the clipboard. Texts of fewer than 5 characters are refused with a
// message in place of the scrambled form. One window per process
// (PasswordHashForm()), shown modally by its owner; the typed text does not
// outlive a showing.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPasswordHash : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPasswordHash(QWidget* AOwner = nullptr);
    ~TfrmPasswordHash() override;

    // Fills the second edit from the first.
    void UpdateHash();

    QLabel* lblHeader = nullptr;
    QLineEdit* edtText = nullptr;
    QLineEdit* edtHash = nullptr;
    QPushButton* btnClipboard = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    // The typed text is forgotten when the window closes.
    void hideEvent(QHideEvent* AEvent) override;
};

// The one scrambling window of the process, created on first use.
TfrmPasswordHash* PasswordHashForm();
