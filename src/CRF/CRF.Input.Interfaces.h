#pragma once
// The interfaces of the form runtime: one item value of a filled form
// (ICRFItem), the filled form (ICRFForm), the observers a form tells, the
// plain-text narration of an item (ICRFItemText), the enumerations of the
// runtime and its event types.

#include "CRF/CRF.ClinForm.Interfaces.h"
#include "CRF/CRF.Meta.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class ICRFActionList;
class ICRFEnum;
class ICRFItem;
class ICRFForm;
class QObject;

enum class TCRFItemValidationState
{
    cvsUndefined,
    cvsValid,
    cvsInvalidOptional,
    cvsInvalidRequired,
    cvsLocked
};

// Where the value of an item came from.
enum class TCRFItemReadStatus
{
    rsUndefined,
    rsDirect,  // the form's own event
    rsCarried, // carried forward from an earlier event
    rsOtherForm
};

// Locks only move forward: unlocked, locked by signing but not yet stored,
// stored as locked.
enum class TCRFItemLockStatus
{
    lckUnlocked,
    lckYesButUnsaved,
    lckYes
};

// Which expression of an item a calculation request is for.
enum class TCRFItemEvalType
{
    evValue,
    evMax,
    evMin
};

// The display columns of ICRFItem::Str.
enum class TStrType
{
    stNONE,
    stID,
    stQ,
    stNUM,
    stTXT
};

// The calculator of a form: Sender is the item asking. Done tells whether
// a value was found.
using TCRFItemCalculateEvent = std::function<double(QObject* Sender, TCRFItemEvalType AType, bool& Done)>;
using TCRFItemEvent = std::function<void(ICRFItem* Sender)>;
using TOnValidateEvent = std::function<bool(ICRFItem* Sender)>;

// A value written to an item whose type cannot hold it, or read in a way
// the type does not offer. The message ends with the variable name and the
// type.
OVRANE_DECLARE_EXCEPTION(ECRFItemTypeError, Exception)

class ICRFItem : public virtual ICRFMetaFormItem
{
public:
    // Variable names of the calculated items that read this one.
    virtual QStringList AffectedItems() const = 0;
    virtual TCRFItemValidationState ValidationState() const = 0;
    virtual TDateTime AsDateTime() const = 0;
    virtual double AsDouble() const = 0;
    virtual int AsInteger() const = 0;
    virtual QString AsString() const = 0;
    virtual double AsScore() const = 0;
    virtual QString Comment() const = 0;
    virtual QString OptionText() const = 0;
    virtual QString Text() const = 0;
    virtual TCRFItemReadStatus ReadStatus() const = 0;
    virtual bool ReadOnly() const = 0;
    virtual int RowId() const = 0;
    virtual int Datapoints() const = 0;
    virtual QString EditHint() const = 0;
    virtual QString EditorText() const = 0;
    virtual ICRFEnum* Enum() const = 0;
    virtual bool ExcludeCaption() const = 0;
    virtual int IconIndex() const = 0;
    virtual double MaxValue() const = 0;
    virtual double MinValue() const = 0;
    virtual ICRFMetaPage* Page() const = 0;
    virtual bool ShowItemHelp() const = 0;
    virtual bool Visible() const = 0;
    virtual TVisibility Visibility() const = 0;
    virtual bool VisibilityChanged() const = 0;
    virtual QString VisualId() const = 0;
    virtual bool TryGetValue(const QString& AName, QVariant& AValue) = 0;
    virtual void SetAsString(const QString& AValue) = 0;
    virtual void SetDoubleValue(double AValue) = 0;
    virtual void SetAsDouble(double AValue) = 0;
    virtual void SetAsInteger(int AValue) = 0;
    virtual void SetAsScore(double AValue) = 0;
    virtual void SetComment(const QString& AValue) = 0;
    virtual void SetEditorText(const QString& AValue) = 0;
    virtual void SetPage(ICRFMetaPage* AValue) = 0;
    virtual void SetVisible(bool AValue) = 0;
    virtual int AsEnum() const = 0;
    virtual QVariant AsVariant() const = 0;
    virtual bool CanEdit() const = 0;
    virtual bool CanHaveData() const = 0;
    virtual int ChangeCount() const = 0;
    virtual TCRFItemClearStrategy ClearStrategy() const = 0;
    virtual bool DataChanged() const = 0;
    virtual TDateTime EventTime() const = 0;
    // The forms that contain the item, sorted, each once.
    virtual QStringList FormList() const = 0;
    virtual QString GetOptionText(int AIntValue) const = 0;
    virtual bool HasComment() const = 0;
    virtual QString HeaderOrQuestion() const = 0;
    virtual bool IsLocked() const = 0;
    virtual bool IsValid() const = 0;
    virtual bool IsNan() const = 0;
    virtual bool Lock() = 0;
    virtual bool Lockable() const = 0;
    virtual TCRFItemLockStatus Locked() const = 0;
    virtual bool NeedsLocking() const = 0;
    virtual bool NeedsSaving() const = 0;
    virtual TDateTime ParseDate(const QString& AText) const = 0;
    virtual bool Recalc() = 0;
    virtual int SetByEventId() const = 0;
    virtual int SetByEventNo() const = 0;
    virtual QString Str(TStrType ADataCol) const = 0;
    virtual QString GetSymbols() const = 0;
    virtual bool ValidValue(double AValue) const = 0;
    virtual void AddDependentItem(const QString& AVarName) = 0;
    virtual void Clear(bool ADataOnly) = 0;
    virtual void ClearDbLinks() = 0;
    virtual void ChangeToHeader() = 0;
    virtual void Disconnect() = 0;
    virtual void IncrementDatapointCounter() = 0;
    virtual void Normalize() = 0;
    virtual void SetCalcEvent(const TCRFItemCalculateEvent& AEvent) = 0;
    virtual void SetChangeTrigger(bool AValue) = 0;
    virtual void SetEnum(ICRFEnum* AValue) = 0;
    virtual void SetOriginalStatus(TCRFItemReadStatus AReadStatus, TCRFItemLockStatus ALockStatus, int ARowId,
                                   int AChangeCount) = 0;
    virtual void SetOriginalValue(const QVariant& AValue, const QString& AComment, int AEventNo, int AEventId,
                                  int ARowId) = 0;
};

// The plain-text narration of one item (the item narrator).
class ICRFItemText
{
public:
    virtual ~ICRFItemText() = default;
    virtual QString GetItemText(ICRFItem* AItem) = 0;
};

// Told when the status or the completeness of a form changed.
class ICRFFormStatusObserver
{
public:
    virtual ~ICRFFormStatusObserver() = default;
    virtual void AfterFormStatusChange(ICRFForm* AForm) = 0;
};

// Told after every effective change of an item of a form.
class ICRFItemObserver
{
public:
    virtual ~ICRFItemObserver() = default;
    virtual void AfterItemChange(ICRFItem* AItem) = 0;
};

// A filled form: a form definition with the values of one stored form
// instance, its comment, status and completeness.
class ICRFForm : public virtual ICRFMetaForm
{
public:
    virtual ICRFActionList* GetActions() const = 0;
    // The bound stored instance; nullptr for a new form.
    virtual ICRFClinForm* GetClinForm() const = 0;
    virtual int ClinFormId() const = 0;
    virtual QString Comment() const = 0;
    virtual bool CommentEdited() const = 0;
    virtual int FormComplete() const = 0;
    virtual int Count() const = 0;
    virtual int EventId() const = 0;
    virtual int EventNum() const = 0;
    virtual TDateTime EventTime() const = 0;
    virtual TCRFFormStatus FormStatus() const = 0;
    virtual bool IncludeNewerData() const = 0;
    virtual ICRFItem* Get_Item(int AIndex) const = 0;
    virtual bool Loading() const = 0;
    virtual TCRFItemEvent OnItemChange() const = 0;
    virtual TCRFItemEvent OnItemVisibility() const = 0;
    virtual ICRFMetaPage* Get_Page(int AIndex) const = 0;
    virtual bool RatingScale() const = 0;
    virtual bool SuspendRecalc() const = 0;
    virtual void SetComment(const QString& AValue) = 0;
    virtual void SetIncludeNewerData(bool AValue) = 0;
    virtual void SetOnItemChange(const TCRFItemEvent& AValue) = 0;
    virtual void SetOnItemVisibility(const TCRFItemEvent& AValue) = 0;
    virtual void SetSuspendRecalc(bool AValue) = 0;
    // The texts of the visible valid items joined by blanks; each text is
    // also added to AStrings when given.
    virtual QString AsText(QStringList* AStrings) const = 0;
    virtual ICRFMetaPage* AddPage(int APageNumber) = 0;
    virtual bool CanHaveComments() const = 0;
    virtual bool HasComment() const = 0;
    virtual bool TryGetItem(const QString& AVarName, ICRFItem*& AItem) const = 0;
    virtual bool TryGetItem(int AItemId, ICRFItem*& AItem) const = 0;
    virtual bool TryGetValue(const QString& AVarName, QVariant& AValue) = 0;
    virtual ICRFMetaPage* GetParentPage(const ICRFMetaPage* APage) const = 0;
    virtual int IndexOf(const ICRFItem* AItem) const = 0;
    virtual bool IsEmpty() const = 0;
    virtual bool IsSigned() const = 0;
    virtual bool IsValid() = 0;
    virtual bool ItemWantsData(ICRFItem* AItem, int AEventNo) const = 0;
    virtual bool Lockable() const = 0;
    virtual int LockItems() = 0;
    virtual int PageCount() const = 0;
    virtual int VisibleCount() const = 0;
    virtual void ClearData() = 0;
    virtual void Identify(ICRFClinForm* AClinForm) = 0;
    virtual void Recalc() = 0;
    virtual void RefreshStatus() = 0;
    virtual void Reset() = 0;
    virtual void BeginLoad(TCRFRowType ARowType) = 0;
    virtual void EndLoad() = 0;
};
