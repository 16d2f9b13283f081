#pragma once
// The filled-in forms of the open patient in the current study, sorted for
// the event list, and every change to them through stored procedures.
//
//   TClinFormEntry        a form's row in the chronological record; owns
//                         the form
//   TClinFormComparer     newest event first, then the later-created first
//   TCustomClinFormList   the entry list ("ClinForms"), an index by id, the
//                         list's HTML
//   TClinFormList         + the open person, the session, the status texts,
//                         the selection, loading and the changes
//
// Make the lists with MakeOwned<T>(...).

#include "CRF/CRF.ClinForm.Interfaces.h"
#include "CRF/CRF.ClinForm.h"
#include "CRF/CRF.Context.Session.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "VMR/VMR.Container.h"

#include <QHash>
#include <array>

class ICRFEventMap;
class ISQL;

class TClinFormEntry : public TVmrRowFragment, public IVmrFragmentRow
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.ClinForm.List")

public:
    // Takes the form over. Its FormId and CreatedAt must be above 0.
    explicit TClinFormEntry(TOwned<TClinForm> AClinForm);

    TClinForm* ClinForm() const { return FClinForm.get(); }

    TDateTime TimeStamp() const override { return TVmrCustomFragment::TimeStamp(); }
    // The fragment text, then TAB, title, TAB, signature line, TAB, the
    // narrated text, TAB, the comment.
    QString AsString() override;
    // The date and source cells and one cell with the form as a table: title
    // and signatures, the narrated text (only whitelisted markup kept), the
    // comment. Every data text is escaped.
    QString AsHtml() override;
    // "<creator> <created> ✰ / " and "<signer> <signed> ✔" or "(usignert)".
    QString SignatureLine() const;

private:
    TOwned<TClinForm> FClinForm;
};

class TClinFormComparer
{
public:
    // <0 when Left goes first: the higher EventNum, then the later CreatedAt.
    int Compare(const TVmrCustomFragment* Left, const TVmrCustomFragment* Right) const;
};

class TCustomClinFormList : public TBusiness
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.ClinForm.List")
    Q_PROPERTY(int Count READ GetCount)
    Q_PROPERTY(QString Header READ Header)
    Q_PROPERTY(QString HTML READ HTML)

public:
    TCustomClinFormList(ISQL* ADatabase, ILog* ALog);
    ~TCustomClinFormList() override;

    TVmrObjectList* EntryList() { return &FEntryList; }
    ISQL* SQL() const { return FSQL; }

    // The forms in list order.
    int GetCount() const { return FEntryList.Count(); }

    TClinForm* FormAt(int AIndex) const;
    QString Header() const { return QStringLiteral("Hendelser"); }
    // A table of one row per form: event date, title and status text, each
    // escaped.
    QString HTML() const;

protected:
    // Asserts the id above 0; the entry takes the form.
    TClinForm* AddForm(TOwned<TClinForm> AClinForm);
    // Removes and frees the form's entry; nothing when it is not listed.
    virtual void RemoveForm(int AClinFormId);
    TClinFormEntry* EntryOf(int AClinFormId) const { return FIndex.value(AClinFormId); }
    void SortForms();
    void ClearForms();

private:
    TVmrObjectList FEntryList;
    TClinFormComparer FComparer;
    ISQL* FSQL;
    QHash<int, TClinFormEntry*> FIndex;
};

class TClinFormList : public TCustomClinFormList,
                      public ICRFClinFormList,
                      public IStudyObserver,
                      public IAfterPersonChange
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.ClinForm.List")
    Q_PROPERTY(bool IncludeArchived READ IncludeArchived WRITE SetIncludeArchived)
    Q_PROPERTY(int StudyId READ StudyId)
    Q_PROPERTY(QObject* SelectedClinForm READ SelectedClinFormObject)

public:
    TClinFormList(IStudySession* AStudyId, ICRFEventMap* AEventMap, ISQL* ADatabase, ILog* ALog);

    // The session's study; 2 without a session.
    int StudyId() const;
    QObject* SelectedClinFormObject() const;

    // The selection dropped, the list emptied, in one batch.
    void Clear();
    // The first form in list order at that event of that definition.
    bool Find(int AEventId, int AMetaFormId, TClinForm*& AClinForm);
    // Reloads the person's forms; a failure is logged and raised.
    void LoadAllForms();

    // ICRFClinFormList
    // IObjectList: the forms in list order.
    int GetCount() override { return TCustomClinFormList::GetCount(); }
    QObject* GetItem(int AIndex) override { return FormAt(AIndex); }
    int Count() override { return GetCount(); }
    TClinForm* Get_Item(int AIndex) override { return FormAt(AIndex); }
    int EventsPerDay() override;
    bool IncludeArchived() const override { return FIncludeArchived; }
    int PersonId() const override { return FPersonId; }
    ICRFClinForm* SelectedClinForm() const override { return FSelectedClinForm; }
    void SetIncludeArchived(bool AValue) override;
    bool AnythingSelected() override;
    int AddClinForm(int AFormId, TDateTime AEventTime) override;
    bool CanSignForm(int AClinFormId, QString& AErrorMsg) override;
    bool CanUnSignForm(int AClinFormId, QString& AErrorMsg) override;
    bool DeleteClinForm(int AClinFormId) override;
    bool FormExists(int AMetaFormId) override;
    bool Get_ClinForm(int AIndex, ICRFClinForm*& AClinForm) override;
    bool MoveForm(int AClinFormId, TDateTime ANewEventTime) override;
    bool SaveLockedForm(ICRFClinForm* AClinForm) override;
    bool TryGetForm(int AClinFormId, ICRFClinForm*& AClinForm) override;
    bool TryGetFormAtEvent(int AEventId, int AFormId, ICRFClinForm*& AClinForm) override;
    int UndeleteForm() override;
    bool UnsignForm(int AClinFormId) override;
    bool UpdateArchiveStatus(ICRFClinForm* AClinForm) override;
    void RefreshForm(ICRFClinForm* AClinForm) override;
    void UpdateClinForm(ICRFClinForm* AClinForm, const QString& AComment) override;
    void SetSelectedClinForm(ICRFClinForm* AClinForm) override;
    void UpdateFormText(int AEventId, int AMetaFormId, const QString& AText) override;
    void UpdateStatus(int AClinFormId, TCRFFormStatus AFormStatus, int ACompleteness) override;

    // IStudyObserver
    QString GetNamePath() const override;
    void AfterStudyChange(IStudyId* Sender) override;
    // IAfterPersonChange: reloads only for another person.
    void AfterPersonOpen(IPersonId* APatient) override;

    // The cached status text of a status (the last loaded form's).
    QString StatusTextOf(TCRFFormStatus AStatus) const { return FStatusTexts[size_t(AStatus)]; }

protected:
    void RemoveForm(int AClinFormId) override;

private:
    void RefreshFormById(int AClinFormId);
    // The selection is dropped when it is this form.
    void Unselect(int AClinFormId);

    IStudySession* FStudySession;
    ICRFEventMap* FEventMap;
    int FPersonId = 0;
    std::array<QString, 5> FStatusTexts;
    ICRFClinForm* FSelectedClinForm = nullptr;
    bool FIncludeArchived = false;
};

// The database letter of a status: U, E, I, C or L.
QString FormStatusLetter(TCRFFormStatus AStatus);
