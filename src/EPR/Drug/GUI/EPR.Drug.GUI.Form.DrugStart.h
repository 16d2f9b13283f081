#pragma once
// TfrmNewDrug ("Ny behandling"): the wizard through which a treatment is
// started (search page, then detail page) or its dosing changed (detail page
// alone, filled from the stored treatment; saving creates a new treatment
// and stops the old one). One instance lives for the whole run.
//
// A save is one transaction: the new treatment, the stop of the one it
// replaces, its pack type, its dosing details and the end of a cure are
// stored together or not at all. A save that fails leaves the wizard open
// with what was entered. "Lagre" is enabled only while the detail page is
// valid (indication, type combination, doses, instructions, time of day).
//
// TDrugFormData is the snapshot of the detail page taken before a change of
// dosing is shown; IsChanged tells whether the user changed anything.

#include "EPR/Drug/EPR.Drug.DoseCalculator.h"
#include "EPR/Drug/EPR.Drug.Interfaces.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.Tokenizer.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class ILog;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TDataSet;
class TDrugFinder;
class TDrugTreatment;
class TfrmDrugSearch;
class TfrmNewDrug;

enum class TDrugEditMode
{
    demAdd,   // start a treatment
    demModify // change the dosing of a stored one
};

// What a save hands to the drug module, read from the wizard.
class IAddDrugTreatmentParameters
{
public:
    virtual ~IAddDrugTreatmentParameters() = default;
    virtual QString GetATC() = 0;
    virtual QString GetDrugName() = 0;
    virtual QString GetDrugForm() = 0;
    // 0 with an unspecified quantity, else the daily count of doses.
    virtual double GetDose24hCount() = 0;
    virtual QString GetDoseCode() = 0;
    virtual TPackType GetPackType() = 0;
    // The start picker's date plus the cure days, at midnight.
    virtual TDateTime GetCureEnd() = 0;
    // The picker's date and time, or its date at midnight when in the future.
    virtual TDateTime GetStartTime() = 0;
    virtual int GetStartUncertainty() = 0;
    virtual QString GetStartReason() = 0;
    virtual double GetStrength() = 0;
    virtual QString GetStrengthUnit() = 0;
    virtual TTreatType GetTreatType() = 0;
    virtual QString GetRxText() = 0;
};

class TDrugFormData
{
public:
    explicit TDrugFormData(TfrmNewDrug* AfrmNewDrug);

    // Copies every field from the wizard's controls.
    void ReadFormState();
    // True when a control differs from the snapshot (texts without regard
    // to case, the picker as a date and time).
    bool IsChanged() const;

    TDateTime FStartedAt;
    QString FStartFuzzy;
    QString FStartReason;
    QString FTreatTypeStr;
    QString FPackTypeStr;
    std::array<QString, 7> FDose;
    QString FTimes;
    QString FDays;
    QString FInstructions;
    bool FMoreText = false;

private:
    TfrmNewDrug* FfrmNewDrug;
};

class TfrmNewDrug : public QDialog,
                    public IDrugStartWizard,
                    public ILoginObserver,
                    public IGuiStyleObserver,
                    public IDrugGetDose,
                    public IWeeklyDosing,
                    public IAddDrugTreatmentParameters
{
    Q_OBJECT

public:
    TfrmNewDrug(QWidget* AOwner, ISQL* ADatabase, IDrugModule* ADrugModule, ILog* ALog);
    ~TfrmNewDrug() override;

    // IDrugStartWizard
    int GetPersonId() const override { return FPersonId; }
    // Another patient clears the search page.
    void SetPersonId(int APersonId) override;
    bool Add() override;
    bool Edit(int ATreatId) override;
    bool GetModified() const override { return FModified; }
    // ILoginObserver (and IDrugStartWizard): the type lists and the search
    // frame's list.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override { return QStringLiteral("Medikamentregistrering"); }

    // IGuiStyleObserver
    void UpdateStyle(IGuiStyle* AStyle) override;

    // IDrugGetDose: the number in box n; 0 without the box or text, -1 for
    // "X"; a text that is no number empties the box and gives 0.
    double GetDose(int n) override;
    // "0" empties the box, "-1" writes "X", any other text as it is.
    void SetDose(int n, const QString& AText);
    // IWeeklyDosing
    double GetDayDose(int ADay) override { return GetDose(ADay + 1); }
    int GetDoseHour() override;

    // IAddDrugTreatmentParameters
    QString GetATC() override;
    QString GetDrugName() override;
    QString GetDrugForm() override;
    double GetDose24hCount() override;
    QString GetDoseCode() override;
    TPackType GetPackType() override;
    TDateTime GetCureEnd() override;
    TDateTime GetStartTime() override;
    int GetStartUncertainty() override;
    QString GetStartReason() override;
    double GetStrength() override;
    QString GetStrengthUnit() override;
    TTreatType GetTreatType() override;
    QString GetRxText() override;

    // The change-dosing flow without its modal showing: the treatment and
    // its dosing loaded and the snapshot taken; false when the treatment
    // could not be loaded (then nothing is to be shown). Edit runs it, shows
    // the wizard modally, then FinishChange.
    bool PrepareChange(int ATreatId);
    // Back to start mode after a change was shown.
    void FinishChange();
    // Start mode without the modal showing (Add runs it, then shows).
    void PrepareAdd();

    TDrugEditMode EditMode() const { return FEditMode; }
    bool Failed() const { return FFailed; }
    TfrmDrugSearch* SearchFrame() const { return FSearchFrame; }
    TGuiDoseCalculator* DoseCalculator() const { return FDoseCalculator.get(); }
    TDrugTreatment* OrigDrugTreatment() const { return FOrigDrugTreatment.get(); }
    TDrugFormData* FormData() const { return FDrugFormData.get(); }
    // The weekly dosing as text ("mandag, onsdag og fredag 1; ...").
    QString WeeklyDosingText();
    // The five rules of the detail page, in the order their messages are
    // shown; AFirstError the message of the first that fails.
    bool DetailPageValid(QString* AFirstError = nullptr);
    // The dose box n (1..7), or null.
    QLineEdit* DoseBox(int n) const;

    // Handlers.
    void FormShow();
    void btnNextClick();
    void btnPrevClick();
    void ValidateCurrentPage();
    void ValidateSelectionPage();
    void ValidateDetailPage();
    void dtpStartedAtChange();
    void cbStartFuzzyChange();
    void cbFastChange();
    void cbPackingChange();
    void spnCureDaysChange();
    void cbMoreTextClick();
    void PrepareVisualMode();

    // Controls.
    QWidget* panTop = nullptr;
    QLabel* lblHeader = nullptr;
    QTabWidget* pgNewDrug = nullptr;
    QWidget* tbsSearch = nullptr;
    QWidget* tbsDetail = nullptr;
    QWidget* panButtons = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnPrev = nullptr;
    QFrame* panError = nullptr;
    QLabel* lblError = nullptr;
    QLabel* lblDrugName = nullptr;
    QLabel* lblDrugDetail = nullptr;
    QLabel* lblStart = nullptr;
    QDateTimeEdit* dtpStartedAt = nullptr;
    QLabel* lblStartUnc = nullptr;
    QComboBox* cbStartFuzzy = nullptr;
    QLabel* lblStartReason = nullptr;
    QComboBox* cbStartReason = nullptr;
    QLabel* lblDrugType = nullptr;
    QComboBox* cbFast = nullptr;
    QLabel* lblPacking = nullptr;
    QComboBox* cbPacking = nullptr;
    QLabel* lblDoseHeader = nullptr;
    QLabel* lblDose24h = nullptr;
    QLabel* lblDoseCode = nullptr;
    QLabel* lblStdDoseCode = nullptr;
    QWidget* panMulti = nullptr;
    std::array<QLineEdit*, 7> edtDose{};
    std::array<QLabel*, 7> lblDay{};
    QFrame* bevDetails = nullptr;
    QWidget* panCure = nullptr;
    QLabel* lblCureDays = nullptr;
    QSpinBox* spnCureDays = nullptr;
    QLabel* lblLastDay = nullptr;
    QLabel* lblDate = nullptr;
    QWidget* panWeekTime = nullptr;
    QLabel* lblTime = nullptr;
    QComboBox* cbTimes = nullptr;
    QWidget* panInstructions = nullptr;
    QCheckBox* cbMoreText = nullptr;
    QPlainTextEdit* memInstructions = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // A handler for a signal: a failure is shown, never passed to the
    // event loop.
    template <typename F> std::function<void()> Guarded(F AHandler)
    {
        return [this, AHandler] {
            try {
                AHandler();
            } catch (const std::exception& e) {
                GuardFailed(e);
            }
        };
    }
    void GuardFailed(const std::exception& AError);
    void BuildControls();
    void BuildDetailPage();
    // The day captions on their boxes, the sizes of the info panels.
    void LayoutDetails();
    void MoveToDetails();
    void SaveDrugTreatment();
    bool LoadDrugTreatment(int ATreatId);
    bool LoadDrugDosing(int ATreatId);
    bool PopulateAsNeededDetails(const QString& ADoseCode);
    bool PopulateDrugDosing(TDataSet* ADataset);
    void CalculateDoseText(QObject* ACaller);
    // btnNext by IsChanged and the page's rules.
    void RefreshSaveButton();
    // Selects the first item that begins with the letter; runs the box's
    // change handler when the selection changed.
    void SelectByLetter(QComboBox* ABox, QChar ALetter);
    void BeginDoseLoad();
    void EndDoseLoad();
    void ShowLoadError(const QString& AMessage);
    // Enter moves on to the next input (KeyPressDetail).
    bool KeyPressDetail(QWidget* AInput);
    void MarkValid(QWidget* AControl, bool AValid);
    bool DetailPageActive() const;

    ISQL* FDatabase;
    IDrugModule* FDrugModule;
    ILog* FLogger;
    std::unique_ptr<TDrugTreatment> FOrigDrugTreatment;
    std::unique_ptr<TDrugFormData> FDrugFormData;
    TOwned<TGuiDoseCalculator> FDoseCalculator;
    TDrugEditMode FEditMode = TDrugEditMode::demAdd;
    TTreatType FLastTreatType = TTreatType::ttUndef;
    TPackType FLastPackType = TPackType::pckUndef;
    bool FModified = false;
    bool FFailed = false;
    int FPersonId = 0;
    TfrmDrugSearch* FSearchFrame = nullptr;
    std::unique_ptr<TDrugFinder> FFinder;
    TTokenizer FTokens;
    int FUpdateLevel = 0;
};
