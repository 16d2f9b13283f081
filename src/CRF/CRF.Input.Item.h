#pragma once
// The input item: a form item definition that also carries a typed value,
// a comment, a validation state, the lock and read status of the stored
// row it came from, visibility, and the links that let calculated items be
// recomputed when the items they read change.
//
// Where the value lives: lsQN, lsORD and itDATE in a double (NaN is empty,
// -1 is "no answer" of an answer item, 0 the unspecified date), every other
// type in a text (the typed text of a number is kept there too).

#include "CRF/CRF.Input.Interfaces.h"
#include "CRF/CRF.Meta.FormItem.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"

#include <memory>

class ILog;
class TDbLink;

// The plain-text narration every item's Text reads; nullptr when none is
// set (Text then reads "ItemNarrator missing"). Not owned.
ICRFItemText* GlobalItemText();
void SetGlobalItemText(ICRFItemText* AValue);

// Set while any form is between BeginLoad and EndLoad: stored values may
// then be written into calculated items. Shared by all forms, so loads of
// two forms must not interleave.
bool FormLoadInProgress();
void SetFormLoadInProgress(bool AValue);

class TCRFItem : public TCRFMetaFormItem, public virtual ICRFItem, public IObjectTree, public IDefaultProperty
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Input.Item")
    Q_PROPERTY(QString AffectedItems READ AffectedItemsText)
    Q_PROPERTY(int ValidationState READ ValidationStateValue)
    Q_PROPERTY(double AsDateTime READ AsDateTimeValue)
    Q_PROPERTY(double AsDouble READ AsDouble)
    Q_PROPERTY(int AsInteger READ AsInteger)
    Q_PROPERTY(QString AsString READ AsString)
    Q_PROPERTY(double AsScore READ AsScore)
    Q_PROPERTY(QString Comment READ Comment)
    Q_PROPERTY(QString OptionText READ OptionText)
    Q_PROPERTY(QString Text READ Text)
    Q_PROPERTY(int ReadStatus READ ReadStatusValue)
    Q_PROPERTY(bool ReadOnly READ ReadOnly)
    Q_PROPERTY(int RowId READ RowId)
    Q_PROPERTY(int Datapoints READ Datapoints)
    Q_PROPERTY(QString EditHint READ EditHint)
    Q_PROPERTY(QString EditorText READ EditorText)
    Q_PROPERTY(bool ExcludeCaption READ ExcludeCaption)
    Q_PROPERTY(int IconIndex READ IconIndex)
    Q_PROPERTY(double MaxValue READ MaxValue)
    Q_PROPERTY(double MinValue READ MinValue)
    Q_PROPERTY(bool ShowItemHelp READ ShowItemHelp)
    Q_PROPERTY(bool Visible READ Visible)
    Q_PROPERTY(int Visibility READ VisibilityValue)
    Q_PROPERTY(bool VisibilityChanged READ VisibilityChanged)
    Q_PROPERTY(QString AsRTF READ AsRTF)
    Q_PROPERTY(QString AsYMD READ AsYMD)
    Q_PROPERTY(QString Collapsed READ Collapsed)
    Q_PROPERTY(QString OriginalValue READ OriginalValue)
    Q_PROPERTY(QString ValueWithUnit READ ValueWithUnit)
    Q_PROPERTY(QString VerboseText READ VerboseText)

public:
    TCRFItem(QObject* AOwner, int AItemId, const QString& AVarName, TCRFItemType AItemType, ILog* ALog);
    ~TCRFItem() override;

    // --- reading the value
    QStringList AffectedItems() const override;
    TCRFItemValidationState ValidationState() const override;
    // itDATE: the date, -1 when empty; other types 0.
    TDateTime AsDateTime() const override;
    // lsQN, lsORD, itDATE: the value, -1 when empty. lsNAR: the item's
    // calculation (NaN when it finds nothing; ECRFItemTypeError without a
    // calculator). Other types 0.
    double AsDouble() const override;
    // AsDouble rounded half to even; EInvalidOp for NaN or a value outside
    // the integer range.
    int AsInteger() const override;
    // Empty for an invalid number, answer or date; see the unit's tests.
    QString AsString() const override;
    double AsScore() const override;
    QString Comment() const override;
    QString OptionText() const override;
    QString Text() const override;
    TCRFItemReadStatus ReadStatus() const override;
    // Read-only by definition, a header or message, or calculated.
    bool ReadOnly() const override;
    int RowId() const override;
    int Datapoints() const override { return FDatapoints; }
    QString EditHint() const override;
    QString EditorText() const override { return FEditorText; }
    ICRFEnum* Enum() const override { return TCRFMetaFormItem::Enum(); }
    bool ExcludeCaption() const override { return TCRFMetaFormItem::ExcludeCaption(); }
    int IconIndex() const override { return TCRFMetaFormItem::IconIndex(); }
    double MaxValue() const override;
    double MinValue() const override;
    ICRFMetaPage* Page() const override { return TCRFMetaFormItem::Page(); }
    bool ShowItemHelp() const override { return FShowItemHelp; }
    // Visibility 1 or 2.
    bool Visible() const override;
    TVisibility Visibility() const override { return TCRFMetaFormItem::Visibility(); }
    bool VisibilityChanged() const override { return FVisibilityChanged; }
    QString VisualId() const override { return TCRFMetaFormItem::VisualId(); }
    // IVariantDictionary: the published property of that name.
    bool TryGetValue(const QString& AName, QVariant& AValue) override;

    // --- writing the value
    // What the editors call; a number text that is not a number raises
    // EConvertError and leaves the value as it was.
    void SetAsString(const QString& AValue) override;
    void SetDoubleValue(double AValue) override { SetAsDouble(AValue); }
    // An out-of-range value raises ERangeError and stays stored (invalid);
    // the placeholders -1 (no answer) and 0 (unspecified date) do not.
    void SetAsDouble(double AValue) override;
    void SetAsInteger(int AValue) override { SetAsDouble(AValue); }
    void SetAsScore(double AValue) override;
    // Ignored when equal without regard to case; stored trimmed.
    void SetComment(const QString& AValue) override;
    void SetEditorText(const QString& AValue) override { FEditorText = AValue; }
    // Takes the page's number, -1 without page.
    void SetPage(ICRFMetaPage* AValue) override;
    // Only between visibility 0 and 1; hiding may clear the value.
    void SetVisible(bool AValue) override;

    int AsEnum() const override;
    QVariant AsVariant() const override;
    bool CanEdit() const override;
    bool CanHaveData() const override { return TCRFMetaFormItem::CanHaveData(); }
    int ChangeCount() const override;
    TCRFItemClearStrategy ClearStrategy() const override;
    bool DataChanged() const override;
    TDateTime EventTime() const override;
    QStringList FormList() const override { return FFormList; }
    QString GetOptionText(int AIntValue) const override;
    bool HasComment() const override { return !Comment().isEmpty(); }
    QString HeaderOrQuestion() const override;
    bool IsLocked() const override;
    bool IsValid() const override;
    bool IsNan() const override;
    bool Lock() override;
    bool Lockable() const override;
    TCRFItemLockStatus Locked() const override;
    bool NeedsLocking() const override;
    bool NeedsSaving() const override;
    TDateTime ParseDate(const QString& AText) const override;
    bool Recalc() override;
    int SetByEventId() const override;
    int SetByEventNo() const override;
    QString Str(TStrType ADataCol) const override;
    QString GetSymbols() const override { return TCRFMetaFormItem::GetSymbols(); }
    // MinValue < AValue <= MaxValue (IsValid takes MinValue too).
    bool ValidValue(double AValue) const override;
    void AddDependentItem(const QString& AVarName) override;
    void Clear(bool ADataOnly) override;
    void ClearDbLinks() override;
    // itCHECKLIST only (ECRFInvalidMetadata otherwise).
    void ChangeToHeader() override;
    // Drops owner, page and the four event handlers.
    void Disconnect() override;
    void IncrementDatapointCounter() override { ++FDatapoints; }
    void Normalize() override;
    void SetCalcEvent(const TCRFItemCalculateEvent& AEvent) override { FOnCalc = AEvent; }
    void SetChangeTrigger(bool AValue) override { FTriggerChangeEvents = AValue; }
    void SetEnum(ICRFEnum* AValue) override { TCRFMetaFormItem::SetEnum(AValue); }
    void SetOriginalStatus(TCRFItemReadStatus AReadStatus, TCRFItemLockStatus ALockStatus, int ARowId,
                           int AChangeCount) override;
    // Loads a stored value without change notifications. A stored number
    // outside the range stays stored (invalid) and the load goes on.
    void SetOriginalValue(const QVariant& AValue, const QString& AComment, int AEventNo, int AEventId,
                          int ARowId) override;

    // IObjectTree: the one child "Event" is the row link.
    bool TryGetObject(const QString& AName, QObject*& AObject) override;
    void GetObjectNames(QStringList& AStrings) override;
    // IDefaultProperty: the value a macro gets for the bare item name.
    QVariant DefaultProperty() override;

    // --- further reads
    QString AsRTF() const;
    QString AsYMD() const;
    QString Collapsed() const;
    QString OriginalValue() const;
    QString ValueWithUnit() const;
    QString VerboseText() const;
    QString QuestionOrHeader() const;
    double MaxScore() const;
    bool CommentChanged() const { return FCommentChanged; }
    bool ChecklistHeader() const { return FChecklistHeader; }
    bool VisibleAlways() const { return Visible() && !FVisibilityChanged; }
    // Can have data and is unlocked: what the writers check.
    bool CanSetData() const;
    TDbLink* DbLink() const { return FDbLink.get(); }
    ILog* Logger() const { return FLogger; }

    // Stores 0 to 3 as given and -1 as 3; anything else is logged and not
    // stored.
    void SetVisibility(int AValue);
    // Empties value, comment, editor text and row link without telling.
    void Reset();
    // The row link cleared with an empty loaded value, and the comment
    // emptied; the value stays (threaded items before a threaded load).
    void ClearStoredLink();

    void SetFormList(const QStringList& AValue);
    void AddToFormList(const QString& AFormName);
    void RemoveFromFormList(const QString& AFormName);

    bool IgnoreRange() const { return FIgnoreRange; }
    void SetIgnoreRange(bool AValue) { FIgnoreRange = AValue; }
    void SetShowItemHelp(bool AValue) { FShowItemHelp = AValue; }
    TCRFItemEvent OnChange;
    TCRFItemEvent OnVisibility;
    TOnValidateEvent OnFormItemValidate;

protected:
    // The unit text in its singular or plural form ("tablett|er").
    QString GetUnitStr() const override;

private:
    // A limit whose text the form's calculator reads the same way every
    // time (a number, a date) is read once; false for an expression.
    struct TLimitCache
    {
        QString Text;
        bool Known = false;
        bool Constant = false;
        double Value = 0;
    };
    bool TryConstantLimit(const QString& AText, TLimitCache& ACache, double& AValue) const;
    void DoChange();
    // The callback's answer; Done false without a callback.
    double Calculate(TCRFItemEvalType AType, bool& ADone) const;
    [[noreturn]] void RaiseTypeError(const QString& AReason) const;
    QString NumberText(double AValue) const;
    QString DateText(TDateTime AValue) const;
    double StoredDouble() const { return FDoubleValue; }
    QString AffectedItemsText() const { return FAffectedItems.join(QLatin1Char(',')); }
    int ValidationStateValue() const { return int(ValidationState()); }
    double AsDateTimeValue() const { return AsDateTime().Value; }
    int ReadStatusValue() const { return int(ReadStatus()); }
    int VisibilityValue() const { return int(Visibility()); }

    bool FChecklistHeader = false;
    bool FTriggerChangeEvents = true;
    QStringList FAffectedItems; // sorted, each once
    bool FShowItemHelp = true;
    QString FComment;
    bool FCommentChanged = false;
    QString FStrValue;
    double FDoubleValue;
    bool FIgnoreRange = false;
    bool FVisibilityChanged = false;
    int FDatapoints = 0;
    QStringList FFormList; // sorted, each once
    QString FEditorText;
    std::unique_ptr<TDbLink> FDbLink;
    ILog* FLogger;
    TCRFItemCalculateEvent FOnCalc;
    mutable TLimitCache FMinCache;
    mutable TLimitCache FMaxCache;
};
