#pragma once
// A filled-in form as stored: the status letters and the interface that the
// stored instance and the form being edited both answer.

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Interfaces.List.h"

#include <QString>

class TClinForm;
class TDataSet;

// Stored as the letters E, I, C and L; any other text is fsUndefined.
enum class TCRFFormStatus
{
    fsUndefined,
    fsEmpty,
    fsIncomplete,
    fsComplete,
    fsLocked
};

// Only the first character counts, without regard to case.
inline TCRFFormStatus StrToFormStatus(const QString& AText)
{
    switch (AText.isEmpty() ? 0 : AText.front().toUpper().unicode()) {
    case 'C':
        return TCRFFormStatus::fsComplete;
    case 'E':
        return TCRFFormStatus::fsEmpty;
    case 'I':
        return TCRFFormStatus::fsIncomplete;
    case 'L':
        return TCRFFormStatus::fsLocked;
    default:
        return TCRFFormStatus::fsUndefined;
    }
}

// The stored letter; empty for fsUndefined.
inline QString FormStatusToStr(TCRFFormStatus AStatus)
{
    switch (AStatus) {
    case TCRFFormStatus::fsEmpty:
        return QStringLiteral("E");
    case TCRFFormStatus::fsIncomplete:
        return QStringLiteral("I");
    case TCRFFormStatus::fsComplete:
        return QStringLiteral("C");
    case TCRFFormStatus::fsLocked:
        return QStringLiteral("L");
    case TCRFFormStatus::fsUndefined:
        break;
    }
    return QString();
}

class ICRFClinForm
{
public:
    virtual ~ICRFClinForm() = default;

    virtual bool Archived() const = 0;
    virtual QString CachedText() const = 0;
    virtual int ClinFormId() const = 0;
    virtual int CreatedBy() const = 0;
    virtual QString CreatedBySign() const = 0;
    virtual int CreatedByProfId() const = 0;
    virtual TDateTime CreatedAt() const = 0;
    virtual QString Comment() const = 0;
    virtual int EventId() const = 0;
    virtual int EventNum() const = 0;
    virtual TDateTime EventTime() const = 0;
    virtual int FormId() const = 0;
    virtual TCRFFormStatus FormStatus() const = 0;
    virtual QString FormTitle() const = 0;
    // Completeness in percent.
    virtual int FormComplete() const = 0;
    virtual QString Name() const = 0;
    virtual int SignedBy() const = 0;
    virtual int SignedByProfId() const = 0;
    virtual QString SignedBySign() const = 0;
    // 0 when not signed.
    virtual TDateTime SignedAt() const = 0;
    virtual void SetArchived(bool AValue) = 0;
    virtual QString AsListbox(bool ASimple) = 0;
    virtual bool HasComment() const = 0;
    virtual bool IsSigned() const = 0;
    virtual bool IsRecent() const = 0;
    virtual void Load(TDataSet* ADataSet) = 0;
    virtual void UpdateStatus(TCRFFormStatus AFormStatus, int ACompleteness, const QString& AStatusText) = 0;
};

// The filled-in forms of the open patient in the current study, newest
// event first, and every change to them through the database.
class ICRFClinFormList : public IObjectList
{
public:
    virtual int Count() = 0;
    // The form at that position of the sorted list.
    virtual TClinForm* Get_Item(int AIndex) = 0;
    virtual int EventsPerDay() = 0;
    virtual bool IncludeArchived() const = 0;
    virtual int PersonId() const = 0;
    // Not owned; nullptr when none is chosen.
    virtual ICRFClinForm* SelectedClinForm() const = 0;
    // Always reloads, also when unchanged.
    virtual void SetIncludeArchived(bool AValue) = 0;
    virtual bool AnythingSelected() = 0;
    // The event id of the form added or found at that time; -1, or 0 and
    // less from the database, when none was.
    virtual int AddClinForm(int AFormId, TDateTime AEventTime) = 0;
    virtual bool CanSignForm(int AClinFormId, QString& AErrorMsg) = 0;
    virtual bool CanUnSignForm(int AClinFormId, QString& AErrorMsg) = 0;
    virtual bool DeleteClinForm(int AClinFormId) = 0;
    virtual bool FormExists(int AMetaFormId) = 0;
    virtual bool Get_ClinForm(int AIndex, ICRFClinForm*& AClinForm) = 0;
    virtual bool MoveForm(int AClinFormId, TDateTime ANewEventTime) = 0;
    virtual bool SaveLockedForm(ICRFClinForm* AClinForm) = 0;
    virtual bool TryGetForm(int AClinFormId, ICRFClinForm*& AClinForm) = 0;
    virtual bool TryGetFormAtEvent(int AEventId, int AFormId, ICRFClinForm*& AClinForm) = 0;
    virtual int UndeleteForm() = 0;
    virtual bool UnsignForm(int AClinFormId) = 0;
    virtual bool UpdateArchiveStatus(ICRFClinForm* AClinForm) = 0;
    virtual void RefreshForm(ICRFClinForm* AClinForm) = 0;
    virtual void UpdateClinForm(ICRFClinForm* AClinForm, const QString& AComment) = 0;
    virtual void SetSelectedClinForm(ICRFClinForm* AClinForm) = 0;
    virtual void UpdateFormText(int AEventId, int AMetaFormId, const QString& AText) = 0;
    virtual void UpdateStatus(int AClinFormId, TCRFFormStatus AFormStatus, int ACompleteness) = 0;
};
