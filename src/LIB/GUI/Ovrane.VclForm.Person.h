#pragma once
// TfrmEditPerson ("Personalia"): adds or edits a person's date of birth,
// sex, names and Norwegian national identity number. Every change is
// checked at once: the status line names what is wrong, and OK stays
// disabled until nothing is. After Add or Edit answered true, the caller
// reads the entered person back through IPersonReadOnly. One dialog per
// process (EditPersonForm()), reused for every person.

#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QDialog>
#include <QPixmap>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmEditPerson : public QDialog, public IPersonEditor, public IGuiStyleObserver
{
    Q_OBJECT
    Q_PROPERTY(double DOB READ DOBValue)
    Q_PROPERTY(QString FirstName READ FirstName)
    Q_PROPERTY(QString LastName READ LastName)
    Q_PROPERTY(int Sex READ GenderId)
    Q_PROPERTY(QString NationalId READ NationalId)
    Q_PROPERTY(QString VisualId READ VisualId)
public:
    explicit TfrmEditPerson(QWidget* AOwner = nullptr);
    ~TfrmEditPerson() override;

    // IPersonEditor. Both reset every field, check it, show the dialog
    // modally and answer true for OK.
    bool Add(bool AMySelf, bool ARequireNationalId) override;
    bool Edit(IPersonReadOnly* APerson, bool AMySelf, bool ARequireNationalId) override;

    // IPersonReadOnly: the values in the fields.
    int PersonId() const override { return FPersonId; }
    TSex Sex() const override;
    // "ddmmyy" of the date of birth and the personal number (a D-number
    // when so ticked); '' unless that makes 11 characters.
    QString NationalId() const override;
    // The date field read as typed; 0 when it cannot be read.
    TDateTime DOB() const override;
    QString FirstName() const override;
    QString FullName() const override;
    int GenderId() const override;
    QString LastName() const override;
    QString VisualId() const override;
    QString ShortId() const override;
    // Stricter than the status line: a readable birth date before now,
    // first and last name of at least 2 characters, a sex, and a national
    // id that passes the check.
    bool Valid() const override;

    void UpdateStyle(IGuiStyle* AStyle) override;

    // Re-checks every field: the sex from the personal number, the national
    // id panel, the header picture, the status line and OK.
    void ProcessInput();
    // What is wrong, the messages one after the other; empty when OK may be
    // pressed.
    QString StatusText() const;
    // The national-id rule of the dialog's mode.
    bool NationalIdPasses() const;
    int ImageIndex() const { return FImageIndex; }
    TPersonEditMode EditMode() const { return FEditMode; }
    QString DOBDateFormat() const { return FDOBDateFormat; }

    // Showing the dialog other than through Add or Edit raises Exception
    // "TfrmEditPerson.FormShow: Undefined context ...".
    void setVisible(bool AVisible) override;

    QWidget* panHeader = nullptr;
    QLabel* lblHeader = nullptr;
    QLabel* imgPerson = nullptr;
    QLineEdit* edtDOB = nullptr;
    QComboBox* cbSex = nullptr;
    QLineEdit* edtFirstName = nullptr;
    QLineEdit* edtLastName = nullptr;
    QLineEdit* edtPersonNumber = nullptr;
    QWidget* panNationalId = nullptr;
    QCheckBox* chkDNumber = nullptr;
    QLabel* lblNationalId = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void done(int AResult) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    double DOBValue() const { return DOB().Value; }
    QString DateFormatForDOB() const;
    void RewriteDOB(QLineEdit* AEdit);

    TPersonEditMode FEditMode = TPersonEditMode::emNone;
    bool FMyself = false;
    bool FRequireNationalId = false;
    int FPersonId = 0;
    QString FDOBDateFormat;
    int FImageIndex = 0;
    QVector<QPixmap> FImages;
};

// The one person dialog of the process, created on first use and
// registered with the application style.
TfrmEditPerson* EditPersonForm();
