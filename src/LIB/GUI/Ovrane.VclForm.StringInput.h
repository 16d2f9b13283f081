#pragma once
// ShowStringInput: asks the user for one line of text whose trimmed length
// must lie within given limits; OK is enabled only while it does, and the
// line under the edit says what is missing. One window per process,
// created on first use and reused.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmStringInput : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStringInput(QWidget* AOwner = nullptr);
    ~TfrmStringInput() override;

    int MinLength = 0;
    int MaxLength = 0;

    QLabel* lblHeader = nullptr;
    QLabel* lblInfo = nullptr;
    QLineEdit* edtText = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Enables OK exactly when MinLength <= trimmed length <= MaxLength.
    void CheckInput();

protected:
    void showEvent(QShowEvent* AEvent) override;
};

// The one text input window of the process, created on first use.
TfrmStringInput* StringInputForm();

// Shows the text input modally with AText in the edit. Afterwards AText is
// the trimmed edit text (empty after Cancel); true only for OK.
bool ShowStringInput(const QString& AHeader, const QString& AInfo, const QString& AButtonCaption,
                     int AMinLength, int AMaxLength, QString& AText);
// The same with the text before the limits, and the upper limit first.
bool ShowStringInput(const QString& AHeader, const QString& AInfo, const QString& AButtonCaption,
                     QString& AText, int AMaxLength, int AMinLength);
