#pragma once
// TfrmStopDrug ("Avslutt behandling"): the modal dialog in which the user
// confirms stopping a treatment and gives its last day and the reason. One
// dialog for the whole run; the drug list fills the reasons, shows it with
// exec() and reads the answers.
//
//   stop->SetAllReasons(reasons);
//   if (stop->exec() == QDialog::Accepted)
//       api->UpdateDrugStop(id, stop->StopTime(), stop->StopFuzzy(), stop->StopReason(), 1);

#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.DateTime.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

class TfrmStopDrug : public QDialog, public IGuiStyleObserver
{
    Q_OBJECT
public:
    explicit TfrmStopDrug(QWidget* AOwner = nullptr);
    ~TfrmStopDrug() override;

    // The stop: on the day the dialog was shown, the moment it was shown;
    // on any other day, the midnight that ends that day.
    TDateTime StopTime() const;
    // The reason as typed or chosen.
    QString StopReason() const;
    // The stop time is never fuzzy.
    int StopFuzzy() const { return 0; }
    // The reasons offered in the list.
    QStringList AllReasons() const;
    void SetAllReasons(const QStringList& AReasons);
    // "Registrer bivirkning/uønsket reaksjon" ticked.
    bool AddADR() const;
    // The reason text is one of the offered reasons.
    bool ReasonFromList() const;
    // The administration status chosen, 1 to 4; 0 when none.
    int AdminStatus() const;
    // The moment the dialog was last shown.
    TDateTime ShowTime() const { return FShowTime; }
    // The chosen last day, without a time.
    TDateTime StopDay() const;
    void SetStopDay(TDateTime ADay);

    void UpdateStyle(IGuiStyle* AStyle) override;

    QWidget* panTop = nullptr;
    QLabel* lblHeader = nullptr;
    QLabel* imgPill = nullptr;
    QLabel* lblStop = nullptr;
    QDateEdit* dteStopAt = nullptr;
    QLabel* lblStopReason = nullptr;
    QComboBox* cbStopReason = nullptr;
    QCheckBox* cbAddADR = nullptr;
    QLabel* lblAdminStatus = nullptr;
    QComboBox* cbAdminStatus = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    // The show time and the picker are set to now and the reason emptied;
    // the reason takes the focus.
    void showEvent(QShowEvent* AEvent) override;

private:
    TDateTime FShowTime;
};
