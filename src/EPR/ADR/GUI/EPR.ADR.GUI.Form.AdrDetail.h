#pragma once
// TfrmAddAdverseDrugReaction ("Bivirkning"): the modal wizard in which an
// adverse drug reaction of the open patient is registered or changed, in
// four pages: the drug, the description (date, uncertainty, text, outcome),
// the severity and the relatedness to the drug. One instance serves the
// whole run; its scales are read again after each login.
//
// Three ways in: AddWithSearch (the drug chosen from the drugs the patient
// has been given), AddForDrugTreatment (a treatment of the drug list) and
// EditExisting (a stored reaction). "Lagre" closes the wizard only after
// the reaction list stored the reaction; when it could not, the list's
// message is shown and the entries stay for another try.
//
// Each severity, relatedness and outcome item carries its row's id, which
// is the value chosen; rows with ids below 1 (or above the scale) are not
// offered. No exception leaves the wizard's handlers or its ways in.

#include "EPR/ADR/EPR.ADR.Interfaces.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class ILog;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TADREntry;
class TAdrDrugChoice;
class TAdverseDrugReactionList;
class TCustomListControlPainter;
class TDrugTreatmentTemplate;

// The drug page: a named list of drugs (the rows of a statement as
// treatment templates) of which one is chosen. Valid while a row is
// selected; the chosen drug stays until another row is chosen or Clear.
class TAdrDrugChoice : public QWidget
{
    Q_OBJECT
public:
    TAdrDrugChoice(QWidget* AParent, ISQL* ADatabase, ILog* ALog);
    ~TAdrDrugChoice() override;

    // Shows the rows of ASQL under ACaption; a failing statement is logged
    // as a silent warning and leaves the list empty.
    void UseList(const QString& ACaption, const QString& ASQL);
    // No drug chosen, the list emptied.
    void Clear();
    bool Valid() const { return fValid; }
    // The chosen drug (empty when none).
    TDrugTreatmentTemplate* DrugOrderTemplate() const { return fDrugOrderTemplate.get(); }
    // Validity changed / a drug was confirmed (double-click or Enter).
    std::function<void()> OnValid;
    std::function<void()> OnNext;

    QLabel* lblSearchHead;
    QLabel* lblHitInfo;
    QListWidget* lbHits;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void lbHitsClick();
    void SetValid(bool AValid);

    ISQL* FSQL;
    ILog* fLog;
    std::unique_ptr<TCustomListControlPainter> fListBoxController;
    std::vector<std::unique_ptr<TDrugTreatmentTemplate>> fDrugTemplateList;
    std::unique_ptr<TDrugTreatmentTemplate> fDrugOrderTemplate;
    bool fValid = false;
};

class TfrmAddAdverseDrugReaction : public QDialog, public ILoginObserver, public IADREntry
{
    Q_OBJECT
    Q_PROPERTY(QString ATC READ ATC)

public:
    // The reaction list is the open patient's (not owned); ASQL reads the
    // scales and the drugs given to the patient.
    TfrmAddAdverseDrugReaction(QWidget* AOwner, TAdverseDrugReactionList* ADrugReactionList, ISQL* ASQL,
                               ILog* ALog);
    ~TfrmAddAdverseDrugReaction() override;

    // The list frame's add: the drug is chosen from
    // "Behandlinger gitt til denne personen."; the reaction is tied to no
    // treatment.
    void AddWithSearch(QObject* Sender);
    // The drug list's add for one treatment (positive id, an ATC code): the
    // description page opens with the drug filled in. Fits
    // TDrugTreatmentNotifyEvent.
    void AddForDrugTreatment(IDrugTreatment* Sender);
    // Changes a stored reaction (id of at least 1, an ATC code).
    void EditExisting(TADREntry* Sender);

    // ILoginObserver: the outcomes, relatedness and severity lists and the
    // description's length, read again; when they cannot be read the wizard
    // keeps what it had and "Kunne ikke lese inn bivirkningsdata!" shows once.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    // "Bivirkningsmodul".
    QString GetDisplayName() const override;

    // IADREntry: the current choices (the items' ids; 0 for none).
    QString GetATC() const override { return ATC(); }
    TADRCertaintyClassification GetCertainty() const override;
    TADROutcomeClassification GetOutcome() const override;
    TADRSeverityClassification GetSeverity() const override;
    // The trimmed ATC label.
    QString ATC() const;

    // The id of the reaction being edited (0 for a new one); after a save
    // the new reaction's id.
    int DRId() const { return fADRId; }
    int TreatId() const { return fTreatId; }

    void btnNextClick();
    void btnPrevClick();
    void ValidateCurrentPage();
    void ValidatePage0();
    void ValidatePage1();
    void ValidatePage2();
    void ValidatePage3();

    QTabWidget* pgADR;
    QWidget* tbsDrug;
    QWidget* tbsDetails;
    QWidget* tbsSeverity;
    QWidget* tbsRelation;
    QWidget* panHeader;
    QLabel* lblHeader;
    QLabel* imgPill;
    QWidget* panDrugName;
    QLabel* lblDrugName;
    QLabel* lblATC;
    QLabel* lblEventDate;
    QDateEdit* dtpEventDate;
    QLabel* lblStartUnc;
    QSpinBox* spnUncertainty;
    QLabel* lblDescription;
    QPlainTextEdit* memDescription;
    QLabel* lblConsequence;
    QComboBox* cbOutcome;
    QLabel* lblSeverity;
    QLabel* lblSeverityInfo;
    QListWidget* lbSeverity;
    QLabel* lblRelation;
    QLabel* lblRelationInfo;
    QListWidget* lbCertainty;
    QPushButton* btnNext;
    QPushButton* btnPrev;
    QPushButton* btnCancel;
    // The drug page's list of the drugs given to the patient.
    TAdrDrugChoice* DrugSearchFrame() const { return fDrugSearchFrame; }

protected:
    // Validates the page shown and puts the focus in the first input.
    void showEvent(QShowEvent* AEvent) override;

private:
    void Reset();
    // Shows the pages that may be reached, opens the page, validates it.
    void OpenPage(int AIndex);
    void UpdatePageVisibility();
    bool DrugChosen() const;
    bool DetailsComplete() const;
    void SetButtons(bool APrevEnabled, bool ANextEnabled, bool ASave);
    bool Save();
    void LimitDescription();
    // Runs the modal showing; a failure is logged and shown, never raised.
    void ShowModal(const QString& AWay, const std::function<void()>& APrepare);
    void Guarded(const QString& AWhere, const std::function<void()>& AWork);

    TAdverseDrugReactionList* fAdverseDrugReactions;
    ISQL* fSQL;
    ILog* fLog;
    TAdrDrugChoice* fDrugSearchFrame = nullptr;
    std::unique_ptr<TCustomListControlPainter> fListBoxController;
    TADREntry* FADR = nullptr;
    int fADRId = 0;
    int fTreatId = 0;
    int fMaxDescription = 1024;
    bool fValidating = false;
    bool fSaveOnNext = false;
};
