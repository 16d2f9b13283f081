#pragma once
// A form definition: the header row (TFormTableRow: identity, title,
// survey status, repeatability, threading, instructions, comment box) and
// the full definition (TCRFMetaForm: + items in order, pages and the
// master/detail actions). The filled form of the form runtime derives from
// TCRFMetaForm; the form loader fills it; the study's form catalogue holds
// one per form of the study.

#include "CRF/CRF.Meta.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"

#include <memory>
#include <vector>

class TCRFActionList;
class TCRFMetaFormItem;
class TCRFMetaPage;
class TMetaItemList;
class TMetaPageList;
class TVyrRegEx;

class TFormTableRow : public TObservable, public virtual ICRFMetaForm, public IListBoxItem
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Meta.Form")
    Q_PROPERTY(int FormId READ FormId)
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Subtitle READ Subtitle)
    Q_PROPERTY(QString Instructions READ Instructions)
    Q_PROPERTY(QString SurveyStatus READ SurveyStatus)

public:
    explicit TFormTableRow(ILog* ALog);

    // ICRFMetaForm
    int FormId() const override { return FFormId; }
    QString Name() const override { return FName; }
    THideComment HideComment() const override { return FHideComment; }
    QString Instructions() const override { return FInstructions; }
    bool Obsolete() const override;
    int ParentId() const override { return FParentId; }
    bool Repeatable() const override { return FRepeatable; }
    QString SurveyStatus() const override { return FSurveyStatus; }
    QString Title() const override { return FTitle; }
    int ThreadTypeId() const override { return FThreadTypeId; }
    void SetRepeatable(bool AValue) override { FRepeatable = AValue; }
    // Reads the header row inside one update batch. HideComment is read
    // when the result has it (a value that is no integer of the
    // enumeration gives hcAlwaysShown). A row that fails changes nothing.
    void Load(TDataSet* ADataSet) override;

    QString Subtitle() const { return FSubtitle; }
    QString Copyright() const { return FCopyright; }
    bool CalculateInvalid() const { return FCalculateInvalid; }
    bool RatingScale() const { return FRatingScale; }

    // The first shown page at or before APage; the page itself when none
    // is shown; nullptr for no page or one the form does not have.
    virtual ICRFMetaPage* GetParentPage(const ICRFMetaPage* APage) const = 0;
    // Every header field back to the cleared state (identity included);
    // overrides clear their own parts too.
    virtual void ClearMetadata();

    // When id or name (compared exactly) differs: clears the metadata and
    // takes the new identity inside one update batch, then tells every
    // identity observer, even inside an outer batch. Otherwise nothing.
    void ChangeIdentity(int AFormId, const QString& AFormName);
    // Identity observers share the listener list: a listener that answers
    // ICRFFormIdObserver is told of identity changes too.
    void AddFormIdObserver(ICRFFormIdObserver* AObserver);
    void RemoveFormIdObserver(ICRFFormIdObserver* AObserver);
    void Attach(IListener* AObserver) override;
    void Detach(IListener* AObserver) override;
    void DetachAll() override;

    // IListBoxItem: "id\ttitle\tinstructions\tstatus", the instructions
    // left empty in the simple form and the status "Open" left out.
    QString AsListbox(bool ASimple) override;
    bool IsCurrent() override { return !Obsolete(); }
    QString GetCode() override { return QString::number(FFormId); }
    QString GetHeader() override { return FTitle; }
    QString GetStatus() override { return FSurveyStatus; }
    QString GetDescription() override { return FInstructions; }
    // The simple line contains the filter, both upper-cased.
    bool Match(const QString& AFilter) override;

private:
    void NotifyIdentityObservers();

    int FFormId = 0;
    QString FName;
    QString FTitle;
    QString FSubtitle;
    QString FCopyright;
    QString FInstructions;
    QString FSurveyStatus;
    bool FCalculateInvalid = false;
    bool FRatingScale = false;
    bool FRepeatable = true;
    int FParentId = 0;
    int FThreadTypeId = 0;
    THideComment FHideComment = THideComment::hcAlwaysShown;
    std::vector<ICRFFormIdObserver*> FIdentityObservers; // not owned
};

class TCRFMetaForm : public TFormTableRow
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Meta.Form")
    Q_PROPERTY(int Count READ Count)

public:
    explicit TCRFMetaForm(ILog* ALog);
    ~TCRFMetaForm() override;

    // Makes the lists (the items through CreateItemList) and frees them.
    void AfterConstruction() override;
    void BeforeDestruction() override;

    TCRFActionList* Actions() const { return FActions.get(); }
    TMetaItemList* Items() const { return FItems.get(); }
    TMetaPageList* Pages() const { return FPages.get(); }
    bool Normalized() const { return FNormalized; }

    int Count() const;
    // The item joins the item list (see TMetaItemList::Add) with the form
    // as its owner.
    TCRFMetaFormItem* AddItem(TOwned<TCRFMetaFormItem> AItem);
    // Makes the missing pages up to the number and answers that page;
    // EAssertionFailed "Failed to add PageNumber=%d" for 0 or below.
    ICRFMetaPage* AddPage(int APageNumber);
    // As AddPage, then puts the item on the page and sets its PageNumber;
    // "Failed to add PageNumber=%d for ItemId=%d" for 0 or below.
    void AddItemToPage(int APageNumber, TCRFMetaFormItem* AItem);
    // The item leaves the items and the actions; the caller owns it.
    TOwned<TCRFMetaFormItem> Extract(TCRFMetaFormItem* AItem);
    bool ContainsItem(int AItemId) const;
    bool TryGetItem(const QString& AVarName, TCRFMetaFormItem*& AItem) const;
    bool TryGetItem(int AItemId, TCRFMetaFormItem*& AItem) const;
    TCRFMetaFormItem* GetItem(int AIndex) const;
    ICRFMetaPage* Get_Page(int AIndex) const;
    int PageCount() const;
    ICRFMetaPage* GetParentPage(const ICRFMetaPage* APage) const override;
    // A name holding "Items(n)" names the item at position n (the first run
    // of digits of the name; -1 when it cannot be read): true for 0 to
    // Count-1, "ItemIndex %d is out of range (0-%d)" otherwise. False for a
    // name without the pattern.
    bool IsItemNumber(const QString& AVarName, int& AItemNumber) const;
    // Every item's own clean-up, then the form counts as normalized.
    void Normalize();
    // Swap with the neighbour; false (and no change) at the ends.
    bool MoveUp(int AIndex);
    bool MoveDown(int AIndex);
    // Identity 0 and no name, not normalized, no items, actions or pages.
    virtual void Reset();
    // Inside one update batch: actions, items and pages, then the header.
    void ClearMetadata() override;

protected:
    // The list that owns the items; the form runtime makes its own kind.
    virtual TOwned<TMetaItemList> CreateItemList();

private:
    std::unique_ptr<TCRFActionList> FActions;
    TOwned<TMetaItemList> FItems;
    std::unique_ptr<TMetaPageList> FPages;
    std::unique_ptr<TVyrRegEx> FItemNumberRegEx;
    bool FNormalized = false;
};
