#include "CRF/CRF.Meta.Form.h"

#include "CRF/CRF.Meta.Enum.Interfaces.h"
#include "CRF/CRF.Meta.FormAction.h"
#include "CRF/CRF.Meta.ItemList.h"
#include "CRF/CRF.Meta.Page.h"
#include "LIB/Service/Ovrane.Classes.RegEx.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
// Ends an update batch on every way out of a scope.
class TUpdateBatch
{
public:
    explicit TUpdateBatch(IObservable* AObservable) : FObservable(AObservable) { FObservable->BeginUpdate(); }
    ~TUpdateBatch() noexcept(false)
    {
        if (std::uncaught_exceptions() > FExceptions) {
            try {
                FObservable->EndUpdate();
            } catch (...) {
                // the failure on its way out is the one that counts
            }
        } else
            FObservable->EndUpdate();
    }
    TUpdateBatch(const TUpdateBatch&) = delete;
    TUpdateBatch& operator=(const TUpdateBatch&) = delete;

private:
    IObservable* FObservable;
    int FExceptions = std::uncaught_exceptions();
};
} // namespace

// --- TFormTableRow ---------------------------------------------------------

TFormTableRow::TFormTableRow(ILog* ALog) : TObservable(ALog) {}

bool TFormTableRow::Obsolete() const
{
    return SameTextAZ(FSurveyStatus, QStringLiteral("Closed"));
}

void TFormTableRow::Load(TDataSet* ADataSet)
{
    const auto field = [ADataSet](const char* AName) -> TField& {
        return ADataSet->FieldByName(QString::fromLatin1(AName));
    };
    const int formId = field("FormId").AsInteger();
    const QString name = field("FormName").AsString();
    const QString title = field("FormTitle").AsString();
    const QString subtitle = field("Subtitle").AsString();
    const QString copyright = field("Copyright").AsString();
    const QString surveyStatus = field("SurveyStatus").AsString();
    const bool calculateInvalid = field("CalculateInvalid").AsBoolean();
    const bool ratingScale = field("RatingScale").AsBoolean();
    const bool repeatable = field("Repeatable").AsBoolean();
    const int parentId = field("ParentId").AsInteger();
    const int threadTypeId = field("ThreadTypeId").AsInteger();
    const QString instructions = field("Instructions").AsString();
    THideComment hideComment = FHideComment;
    if (const TField* hide = ADataSet->FindField(QStringLiteral("HideComment"))) {
        int value = -1;
        if (!TryStrToInt(hide->AsString().trimmed(), value) || value < int(THideComment::hcAlwaysShown) ||
            value > int(THideComment::hcAlwaysHidden))
            value = int(THideComment::hcAlwaysShown);
        hideComment = THideComment(value);
    }

    TUpdateBatch batch(this);
    FFormId = formId;
    FName = name;
    FTitle = title;
    FSubtitle = subtitle;
    FCopyright = copyright;
    FSurveyStatus = surveyStatus;
    FCalculateInvalid = calculateInvalid;
    FRatingScale = ratingScale;
    FRepeatable = repeatable;
    FParentId = parentId;
    FThreadTypeId = threadTypeId;
    FInstructions = instructions;
    FHideComment = hideComment;
}

void TFormTableRow::ClearMetadata()
{
    FFormId = 0;
    FName.clear();
    FTitle.clear();
    FSubtitle.clear();
    FCopyright.clear();
    FInstructions.clear();
    FSurveyStatus.clear();
    FCalculateInvalid = false;
    FRatingScale = false;
    FRepeatable = true;
    FParentId = 0;
    FThreadTypeId = 0;
    FHideComment = THideComment::hcAlwaysShown;
}

void TFormTableRow::ChangeIdentity(int AFormId, const QString& AFormName)
{
    if (AFormId == FFormId && AFormName == FName)
        return;
    {
        TUpdateBatch batch(this);
        ClearMetadata();
        FName = AFormName;
        FFormId = AFormId;
    }
    NotifyIdentityObservers();
}

void TFormTableRow::NotifyIdentityObservers()
{
    // An observer may leave the list while it is told.
    const std::vector<ICRFFormIdObserver*> observers = FIdentityObservers;
    for (ICRFFormIdObserver* observer : observers)
        if (std::find(FIdentityObservers.begin(), FIdentityObservers.end(), observer) !=
            FIdentityObservers.end())
            observer->AfterFormChange(this);
}

void TFormTableRow::AddFormIdObserver(ICRFFormIdObserver* AObserver)
{
    if (!AObserver)
        return;
    if (auto* listener = dynamic_cast<IListener*>(AObserver)) {
        Attach(listener);
        return;
    }
    if (std::find(FIdentityObservers.begin(), FIdentityObservers.end(), AObserver) ==
        FIdentityObservers.end())
        FIdentityObservers.push_back(AObserver);
}

void TFormTableRow::RemoveFormIdObserver(ICRFFormIdObserver* AObserver)
{
    if (auto* listener = dynamic_cast<IListener*>(AObserver)) {
        Detach(listener);
        return;
    }
    FIdentityObservers.erase(std::remove(FIdentityObservers.begin(), FIdentityObservers.end(), AObserver),
                             FIdentityObservers.end());
}

void TFormTableRow::Attach(IListener* AObserver)
{
    TObservable::Attach(AObserver);
    auto* observer = dynamic_cast<ICRFFormIdObserver*>(AObserver);
    if (observer &&
        std::find(FIdentityObservers.begin(), FIdentityObservers.end(), observer) == FIdentityObservers.end())
        FIdentityObservers.push_back(observer);
}

void TFormTableRow::Detach(IListener* AObserver)
{
    TObservable::Detach(AObserver);
    if (auto* observer = dynamic_cast<ICRFFormIdObserver*>(AObserver))
        FIdentityObservers.erase(std::remove(FIdentityObservers.begin(), FIdentityObservers.end(), observer),
                                 FIdentityObservers.end());
}

void TFormTableRow::DetachAll()
{
    TObservable::DetachAll();
    FIdentityObservers.clear();
}

QString TFormTableRow::AsListbox(bool ASimple)
{
    const QString status = SameTextAZ(FSurveyStatus, QStringLiteral("Open")) ? QString() : FSurveyStatus;
    return QString::number(FFormId) + QLatin1Char('\t') + FTitle + QLatin1Char('\t') +
           (ASimple ? QString() : FInstructions) + QLatin1Char('\t') + status;
}

bool TFormTableRow::Match(const QString& AFilter)
{
    return AsListbox(true).toUpper().contains(AFilter.toUpper());
}

// --- TCRFMetaForm ----------------------------------------------------------

TCRFMetaForm::TCRFMetaForm(ILog* ALog) : TFormTableRow(ALog) {}

TCRFMetaForm::~TCRFMetaForm() = default;

void TCRFMetaForm::AfterConstruction()
{
    TFormTableRow::AfterConstruction();
    FActions = std::make_unique<TCRFActionList>(Log());
    FItems = CreateItemList();
    FPages = std::make_unique<TMetaPageList>();
    FItemNumberRegEx = std::make_unique<TVyrRegEx>();
    FItemNumberRegEx->SetRegEx(QStringLiteral("Items\\(\\s*\\d+\\s*\\)"));
}

void TCRFMetaForm::BeforeDestruction()
{
    // Actions point at items, items at pages.
    FActions.reset();
    FItems.reset();
    FPages.reset();
    FItemNumberRegEx.reset();
    TFormTableRow::BeforeDestruction();
}

TOwned<TMetaItemList> TCRFMetaForm::CreateItemList()
{
    return MakeOwned<TMetaItemList>(Log());
}

int TCRFMetaForm::Count() const
{
    return FItems ? FItems->Count() : 0;
}

TCRFMetaFormItem* TCRFMetaForm::AddItem(TOwned<TCRFMetaFormItem> AItem)
{
    OVRANE_ASSERT(AItem, QStringLiteral("TCRFMetaForm.AddItem: no item"));
    AItem->SetOwner(this);
    return FItems->Add(std::move(AItem));
}

ICRFMetaPage* TCRFMetaForm::AddPage(int APageNumber)
{
    FPages->AddUpTo(APageNumber);
    TCRFMetaPage* page = FPages->Find(APageNumber);
    OVRANE_ASSERT(page && APageNumber > 0,
                  Format(QStringLiteral("Failed to add PageNumber=%d"), {APageNumber}));
    return page;
}

void TCRFMetaForm::AddItemToPage(int APageNumber, TCRFMetaFormItem* AItem)
{
    OVRANE_ASSERT(AItem, QStringLiteral("TCRFMetaForm.AddItemToPage: no item"));
    FPages->AddUpTo(APageNumber);
    TCRFMetaPage* page = FPages->Find(APageNumber);
    OVRANE_ASSERT(page && APageNumber > 0, Format(QStringLiteral("Failed to add PageNumber=%d for ItemId=%d"),
                                                  {APageNumber, AItem->ItemId()}));
    AItem->SetPage(page);
    AItem->SetPageNumber(APageNumber);
}

TOwned<TCRFMetaFormItem> TCRFMetaForm::Extract(TCRFMetaFormItem* AItem)
{
    FActions->Extract(AItem);
    TOwned<TCRFMetaFormItem> result = FItems->Extract(AItem);
    if (result)
        result->SetOwner(nullptr);
    return result;
}

bool TCRFMetaForm::ContainsItem(int AItemId) const
{
    TCRFMetaFormItem* item = nullptr;
    return FItems->TryGetItem(AItemId, item);
}

bool TCRFMetaForm::TryGetItem(const QString& AVarName, TCRFMetaFormItem*& AItem) const
{
    return FItems->TryGetItem(AVarName, AItem);
}

bool TCRFMetaForm::TryGetItem(int AItemId, TCRFMetaFormItem*& AItem) const
{
    return FItems->TryGetItem(AItemId, AItem);
}

TCRFMetaFormItem* TCRFMetaForm::GetItem(int AIndex) const
{
    return FItems->Get_Item(AIndex);
}

ICRFMetaPage* TCRFMetaForm::Get_Page(int AIndex) const
{
    return FPages->Get(AIndex);
}

int TCRFMetaForm::PageCount() const
{
    return FPages ? FPages->Count() : 0;
}

ICRFMetaPage* TCRFMetaForm::GetParentPage(const ICRFMetaPage* APage) const
{
    if (!APage)
        return nullptr;
    const int index = FPages->IndexOf(APage);
    if (index < 0)
        return nullptr;
    for (int i = index; i >= 0; --i)
        if (FPages->Get(i)->Shown())
            return FPages->Get(i);
    return FPages->Get(index);
}

bool TCRFMetaForm::IsItemNumber(const QString& AVarName, int& AItemNumber) const
{
    FItemNumberRegEx->SetSubject(AVarName);
    if (!FItemNumberRegEx->Match())
        return false;
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    bool ok = false;
    AItemNumber = digits.match(AVarName).captured().toInt(&ok);
    if (!ok)
        AItemNumber = -1;
    if (AItemNumber >= 0 && AItemNumber < Count())
        return true;
    throw ERangeError(
        Format(QStringLiteral("ItemIndex %d is out of range (0-%d)"), {AItemNumber, Count() - 1}));
}

void TCRFMetaForm::Normalize()
{
    for (int i = 0; i < Count(); ++i)
        FItems->Get_Item(i)->Normalize();
    FNormalized = true;
}

bool TCRFMetaForm::MoveUp(int AIndex)
{
    if (AIndex <= 0 || AIndex >= Count())
        return false;
    FItems->Exchange(AIndex, AIndex - 1);
    return true;
}

bool TCRFMetaForm::MoveDown(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count() - 1)
        return false;
    FItems->Exchange(AIndex, AIndex + 1);
    return true;
}

void TCRFMetaForm::Reset()
{
    ChangeIdentity(0, QString());
    FNormalized = false;
    FActions->Clear();
    FItems->Clear();
    FPages->Clear();
}

void TCRFMetaForm::ClearMetadata()
{
    TUpdateBatch batch(this);
    FActions->Clear();
    FItems->Clear();
    FPages->Clear();
    TFormTableRow::ClearMetadata();
}
