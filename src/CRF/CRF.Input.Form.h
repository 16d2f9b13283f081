#pragma once
// The filled form: a form definition with the values of one stored form
// instance, the form comment, the live status and completeness, the load
// bracket that fills it from stored data, the calculation of calculated
// items, the master/detail visibility actions, the headers that hide
// themselves when their section is empty, and the locking of items when the
// form is signed. Macros reach its items by name.
//
// Calculation and change propagation are guarded per form: an item whose
// calculation, or whose change handling, is already under way higher up the
// chain is not entered again. Such a cycle in the definitions is logged as
// a silent error naming the variable; the value stays as it is and the
// calculation gives NaN.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "CRF/CRF.Input.Interfaces.h"
#include "CRF/CRF.Meta.Form.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QSet>
#include <memory>
#include <vector>

class IExpressionParser;
class TCRFItem;
class TCurrentFormStatus;
class TInputItemList;
class TLoadedFormStatus;
class TTokenizer;

class TCRFForm : public TCRFMetaForm,
                 public virtual ICRFForm,
                 public ICRFClinForm,
                 public IObjectTree,
                 public IStudyObserver,
                 public IAfterPersonChange
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Input.Form")
    Q_PROPERTY(QString Comment READ Comment)
    Q_PROPERTY(bool CommentEdited READ CommentEdited)
    Q_PROPERTY(int ClinFormId READ ClinFormId)
    Q_PROPERTY(int EventId READ EventId)
    Q_PROPERTY(int EventNum READ EventNum)
    Q_PROPERTY(double EventTime READ EventTimeValue)
    Q_PROPERTY(int FormComplete READ FormComplete)
    Q_PROPERTY(int FormStatus READ FormStatusValue)
    Q_PROPERTY(QString InvalidVars READ InvalidVars)
    Q_PROPERTY(QString InvalidHeaders READ InvalidHeaders)
    Q_PROPERTY(QString ChangeList READ ChangeList)
    Q_PROPERTY(bool IncludeNewerData READ IncludeNewerData)
    Q_PROPERTY(bool Loading READ Loading)
    Q_PROPERTY(double LoadedAt READ LoadedAtValue)
    Q_PROPERTY(double SignedAt READ SignedAtValue)
    Q_PROPERTY(int VisibleCount READ VisibleCount)
    Q_PROPERTY(int DataReadCarryOver MEMBER DataReadCarryOver)
    Q_PROPERTY(int DataReadDirect MEMBER DataReadDirect)

public:
    TCRFForm(IExpressionParser* AExpressionParser, ILog* ALog);
    explicit TCRFForm(ILog* ALog);
    ~TCRFForm() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // --- ICRFFormId, ICRFMetaForm and ICRFClinForm share these
    int FormId() const override { return TFormTableRow::FormId(); }
    QString Name() const override { return TFormTableRow::Name(); }
    void Load(TDataSet* ADataSet) override { TFormTableRow::Load(ADataSet); }

    // --- ICRFForm
    ICRFActionList* GetActions() const override;
    ICRFClinForm* GetClinForm() const override { return FClinForm; }
    int ClinFormId() const override;
    QString Comment() const override { return FComment; }
    bool CommentEdited() const override { return FCommentEdited; }
    void SetCommentEdited(bool AValue) { FCommentEdited = AValue; }
    int FormComplete() const override;
    int Count() const override { return TCRFMetaForm::Count(); }
    int EventId() const override;
    int EventNum() const override;
    TDateTime EventTime() const override;
    TCRFFormStatus FormStatus() const override;
    bool IncludeNewerData() const override { return FIncludeNewerData; }
    ICRFItem* Get_Item(int AIndex) const override;
    bool Loading() const override;
    TCRFItemEvent OnItemChange() const override { return FOnItemChange; }
    TCRFItemEvent OnItemVisibility() const override { return FOnItemVisibility; }
    ICRFMetaPage* Get_Page(int AIndex) const override { return TCRFMetaForm::Get_Page(AIndex); }
    bool RatingScale() const override { return TFormTableRow::RatingScale(); }
    bool SuspendRecalc() const override { return FSuspendRecalc; }
    // Stored when it differs (exactly); marks the comment as edited.
    void SetComment(const QString& AValue) override;
    void SetIncludeNewerData(bool AValue) override { FIncludeNewerData = AValue; }
    // Exactly one of the old and the new handler must be set (an assertion
    // "Event stolen").
    void SetOnItemChange(const TCRFItemEvent& AValue) override;
    void SetOnItemVisibility(const TCRFItemEvent& AValue) override { FOnItemVisibility = AValue; }
    // Clearing it runs Recalc.
    void SetSuspendRecalc(bool AValue) override;
    QString AsText(QStringList* AStrings) const override;
    ICRFMetaPage* AddPage(int APageNumber) override { return TCRFMetaForm::AddPage(APageNumber); }
    bool CanHaveComments() const override;
    bool HasComment() const override;
    bool TryGetItem(const QString& AVarName, ICRFItem*& AItem) const override;
    bool TryGetItem(int AItemId, ICRFItem*& AItem) const override;
    bool TryGetItem(const QString& AVarName, TCRFItem*& AItem) const;
    bool TryGetItem(int AItemId, TCRFItem*& AItem) const;
    using TCRFMetaForm::TryGetItem;
    // The macro lookup; never raises (failures give the "Ukjent makro" text
    // as value and false).
    bool TryGetValue(const QString& AVarName, QVariant& AValue) override;
    ICRFMetaPage* GetParentPage(const ICRFMetaPage* APage) const override
    {
        return TCRFMetaForm::GetParentPage(APage);
    }
    int IndexOf(const ICRFItem* AItem) const override;
    bool IsEmpty() const override;
    bool IsSigned() const override;
    bool IsValid() override;
    bool ItemWantsData(ICRFItem* AItem, int AEventNo) const override;
    bool Lockable() const override;
    int LockItems() override;
    int PageCount() const override { return TCRFMetaForm::PageCount(); }
    int VisibleCount() const override;
    void ClearData() override;
    // Binds the stored instance (not owned); nullptr also clears both
    // status objects.
    void Identify(ICRFClinForm* AClinForm) override;
    void Recalc() override;
    void RefreshStatus() override;
    void Reset() override;
    void BeginLoad(TCRFRowType ARowType) override;
    void EndLoad() override;

    // --- ICRFClinForm (the form stands in for its stored instance)
    bool Archived() const override;
    QString CachedText() const override;
    int CreatedBy() const override;
    QString CreatedBySign() const override;
    int CreatedByProfId() const override;
    TDateTime CreatedAt() const override;
    QString FormTitle() const override;
    int SignedBy() const override;
    int SignedByProfId() const override;
    QString SignedBySign() const override;
    TDateTime SignedAt() const override;
    void SetArchived(bool AValue) override;
    // The bound instance's list text; empty without one.
    QString AsListbox(bool AOneLiner) override;
    bool IsRecent() const override;
    // ECRFInvalid "%s.UpdateStatus: Not allowed when ClinForm is assigned"
    // with a bound instance.
    void UpdateStatus(TCRFFormStatus AFormStatus, int ACompleteness, const QString& AStatusText) override;

    // --- IObjectTree: items by id (a name that is an integer) or by name
    bool TryGetObject(const QString& AName, QObject*& AObject) override;
    void GetObjectNames(QStringList& AStrings) override;

    // --- IStudyObserver, IAfterPersonChange
    QString GetNamePath() const override;
    void AfterStudyChange(IStudyId* Sender) override;
    void AfterPersonOpen(IPersonId* APatient) override;

    // --- items
    // ECRFInvalid "%s.CheckDuplicate(%s): Duplicate variable name for
    // ItemId=%d" when the name is on the form; otherwise a new input item
    // with this form as owner, its change and visibility events routed here.
    TCRFItem* Add(int AItemId, const QString& AVarName, TCRFItemType AItemType);
    // Moves the item to another form.
    void ItemTransfer(TCRFItem* AItem, TCRFForm* ADestination);
    TInputItemList* InputItems() const;
    TCRFItem* Item(int AIndex) const;
    int IndexOf(const TCRFItem* AItem) const;
    // The ARow-th visible item counting from 0; nullptr beyond the last.
    TCRFItem* GetItemAtRow(int ARow) const;
    ICRFItem* ItemAtRow(int ARow) const;
    // The item's AsDouble; -1 when no item has that name.
    double ItemGetValue(const QString& AVarName) const;
    // Writes (and locks when asked) only an item that exists and can be
    // edited; true when written.
    bool ItemSetValue(const QString& AVarName, double AValue, bool ALockIt);
    // EInvalidArgument "SetValue(%d,...): ItemId not found" for an id that is
    // not on the form.
    void SetValue(int AItemId, double AValue);
    void SetValue(int AItemId, const QString& AValue);
    // Rebuilds ChangeList; true when any item's data or comment changed.
    bool Modified();
    // Status or completeness differ from those at load.
    bool StatusChanged() const;
    // Only threaded items lose their stored values.
    void ClearDataThreaded();
    void AddItemObserver(ICRFItemObserver* AObserver);
    void RemoveItemObserver(ICRFItemObserver* AObserver);

    // --- calculation
    // The calculator every item of the form is given.
    double FormItemCalc(QObject* Sender, TCRFItemEvalType AType, bool& Done);
    TCRFItemCalculateEvent CalcEvent();
    // The parser's callback for names it does not know: items (their value,
    // with _SCORE, _OK and _EMPTY), NOW, FORMDATE, NOW_YYYY.
    bool GetLocalVariable(IExpressionParser* AParser, const QString& AVarName, long double& AValue);
    IExpressionParser* ExpressionParser() const { return FExpressionParser; }

    // --- state
    TCurrentFormStatus* CurrentStatus() const { return FFormStatusNow.get(); }
    TLoadedFormStatus* StatusWhenLoaded() const { return FFormStatusWhenLoaded.get(); }
    TDateTime LoadedAt() const;
    QString InvalidVars() const { return FInvalidVars; }
    QString InvalidHeaders() const { return FInvalidHeaders; }
    QString ChangeList() const { return FChangeList; }
    const QStringList& Reports() const { return FReports; }
    TLogLevel DebugLevel() const { return FDebugLevel; }

    int DataReadCarryOver = 0;
    int DataReadDirect = 0;

protected:
    TOwned<TMetaItemList> CreateItemList() override;

private:
    void HandleItemChange(ICRFItem* AItem);
    void HandleItemVisibility(ICRFItem* AItem);
    void ApplyActions(TCRFItem* AMaster);
    void UpdateHeaderVisibility();
    void CheckDuplicate(const QString& AVarName) const;
    TCRFItem* AddExisting(TOwned<TCRFMetaFormItem> AItem);
    void ConnectItem(TCRFItem* AItem);
    double EvaluateLimit(TCRFItem* AItem, const QString& AText, bool& ADone);
    TCRFItem* MacroItem(const QString& AFirstPart) const;
    bool TryGetItemValue(const QString& AVarName, QVariant& AValue);
    int FormStatusValue() const { return int(FormStatus()); }
    double EventTimeValue() const { return EventTime().Value; }
    double LoadedAtValue() const { return LoadedAt().Value; }
    double SignedAtValue() const { return SignedAt().Value; }

    QString FComment;
    std::unique_ptr<TCurrentFormStatus> FFormStatusNow;
    std::unique_ptr<TLoadedFormStatus> FFormStatusWhenLoaded;
    std::vector<ICRFItemObserver*> FItemDataObservers; // not owned
    QStringList FReports;
    ICRFClinForm* FClinForm = nullptr; // not owned
    TCRFItemEvent FOnItemChange;
    TCRFItemEvent FOnItemVisibility;
    bool FSuspendRecalc = false;
    int FVisibleCount = 0;
    QString FChangeList;
    QString FInvalidVars;
    QString FInvalidHeaders;
    bool FCommentEdited = false;
    bool FIncludeNewerData = false;
    TLogLevel FDebugLevel = TLogLevel::ltDebug;
    std::unique_ptr<TTokenizer> FTokens;
    IExpressionParser* FExpressionParser; // not owned
    // The cycle guards: items whose calculation (per kind) or whose change
    // handling runs now.
    QSet<QPair<const TCRFItem*, int>> FCalculating;
    QSet<const ICRFItem*> FPropagating;
    bool FUpdatingHeaders = false;
};
