#pragma once
// The add-form dialog ("Legg til skjema"): the user picks a form definition
// and the time its data were observed, before the forms list creates the
// new filled-in form.
//
//   TFormFilter  the candidate definitions of the study (most used by the
//                user's profession, or all that users have added) and the
//                test of whether one may be added for the open patient
//   TfrmAddForm  the dialog: date, event slot, the filtered list of
//                definitions; one instance for the whole run, reused by
//                every AddClinForm
//
// The chosen time is moved to the start of its event slot when an event map
// with events per day is given; without one the time list is disabled and
// the time is the chosen date plus the current time of day.

#include "EPR/GUI/EPR.GUI.Interfaces.InputFrame.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.DateTime.h"

#include <QDialog>

class ICRFActiveUser;
class ICRFClinFormList;
class ICRFEventMap;
class ISQL;
class ISettings;
class IStudyContext;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TCRFMetaForm;
class TCustomListControlPainter;
class TMetaFormList;

class TFormFilter : public TCustomBusiness
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.CRF.GUI.Form.AddClinForm")

public:
    explicit TFormFilter(ILog* ALog);
    ~TFormFilter() override;

    // Makes and frees the list of candidates.
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Empties the candidates; with a study and a database, loads the header
    // of every definition that "EXEC dbo.GetMyMetaForms :StudyId,
    // :MyProfession" answers, sorted by title. A failing query passes on
    // and leaves no candidates.
    void ReloadData(IStudyContext* AStudyContext, ISQL* ADatabase, bool AMyProfession);

    // An obsolete definition never; without a patient's forms every other;
    // a definition that is not repeatable only when the patient has no form
    // of it; a child definition (ParentId above 0) only when the patient has
    // a form of its parent.
    bool CanAddForm(TCRFMetaForm* AForm) const;

    TMetaFormList* MetaForms() const { return fMetaForms.get(); }
    // The patient's filled-in forms (not owned); nullptr means no patient
    // check.
    ICRFClinFormList* ClinForms() const { return fClinForms; }
    void SetClinForms(ICRFClinFormList* AValue) { fClinForms = AValue; }

private:
    TOwned<TMetaFormList> fMetaForms;
    ICRFClinFormList* fClinForms = nullptr;
};

class TfrmAddForm : public QDialog,
                    public IGuiStyleObserver,
                    public ICustomListBoxFrame,
                    public ICRFFormSelector
{
    Q_OBJECT

public:
    // Every service but the owner may be null: without an event map the
    // time is not rounded, without settings the defaults hold, without a
    // user the profession caption stays, without a database or study no
    // candidates are listed.
    TfrmAddForm(QWidget* AOwner, ICRFActiveUser* AUser, IStudyContext* AStudyContext, ICRFEventMap* AEventMap,
                ISettings* ASettings, ISQL* ASQL, ILog* ALog);
    ~TfrmAddForm() override;

    // ICRFFormSelector: shows the dialog modally. On OK the id of the chosen
    // definition (-1 when none) and the event time; true. On cancel false,
    // and the outputs are untouched.
    bool AddClinForm(ICRFClinFormList* AClinForms, const QString& AFormName, int& AMetaFormId,
                     TDateTime& AEventTime) override;

    // ICustomListBoxFrame
    bool ItemSelected() override;
    QLineEdit* SearchEdit() override { return edtSearch; }
    bool HasSearchText() override;
    IObjectList* ObjectList() override { return nullptr; }
    QListWidget* ListBox() override { return lbFormList; }
    bool SimpleView() override;
    // Reloads the candidates. A failing query is logged as an error and
    // leaves the list empty; nothing is raised out of the dialog.
    void ReloadData() override;
    // Lists the candidates that may be added and match the trimmed search
    // text, in the filter's order.
    void RepopulateList() override;

    // IGuiStyleObserver
    void UpdateStyle(IGuiStyle* AStyle) override;

    // Events per day of the event map; 0 when there is none or it has no
    // scale yet (before the first login), which counts as no event map.
    int EventsPerDay() const;
    // The chosen date with the chosen time entry (the current time of day
    // when none is chosen), moved to the start of its event slot.
    TDateTime EventTime() const;
    // The definition behind the selected list item; nullptr when none.
    TCRFMetaForm* SelectedForm() const;
    TFormFilter* FormFilter() const { return fFormFilter.get(); }

    // Handlers, also run by the tests.
    void FormShow();
    void UpdateInterpretation();
    void cbProfessionClick();
    void lbFormListClick();

    QWidget* panWhiteTop = nullptr;
    QLabel* lblHeader = nullptr;
    QLabel* imgIcon = nullptr;
    QWidget* panMiddle = nullptr;
    QWidget* panDate = nullptr;
    QLabel* lblSelectDate = nullptr;
    QDateEdit* calVisit = nullptr;
    QLabel* lblSelectTime = nullptr;
    QComboBox* cbTimeVisit = nullptr;
    QLabel* lblInterpretation = nullptr;
    QLabel* lblDateTimeInfo = nullptr;
    QWidget* panOptions = nullptr;
    QCheckBox* cbProfession = nullptr;
    QCheckBox* cbSimpleView = nullptr;
    QLabel* lblSelectForm = nullptr;
    QLineEdit* edtSearch = nullptr;
    QListWidget* lbFormList = nullptr;
    QWidget* panButtons = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void FillTimeList();
    void PreselectForm();
    void FocusFirstControl(int AFocusChoice);
    // The hint under the date, shortened to the label's width.
    void ShowDateTimeInfo();

    IStudyContext* fStudyContext;
    ICRFEventMap* fEventMap;
    ISQL* fSQL;
    ICRFActiveUser* fUser;
    ISettings* fSettings;
    ILog* fLog;
    TOwned<TFormFilter> fFormFilter;
    TCustomListControlPainter* fListBoxController = nullptr;
    QString fFormName;
    // Set once the dialog has been shown: from then on the search text and
    // the simple view refill the list.
    bool fRepopulateOnChange = false;
};
