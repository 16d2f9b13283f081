#include "CRF/CRF.Input.Form.h"

#include "CRF/CRF.Input.Form.Status.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Input.Lists.h"
#include "CRF/CRF.Meta.FormAction.h"
#include "CRF/CRF.Meta.FormItem.h"
#include "LIB/Service/Ovrane.Classes.Tokenizer.h"
#include "LIB/Service/Ovrane.Expressions.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <cmath>
#include <limits>

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Keeps a key in a set for the length of a scope.
template <typename TKey> class TInSet
{
public:
    TInSet(QSet<TKey>& ASet, const TKey& AKey) : FSet(ASet), FKey(AKey) { FSet.insert(FKey); }
    ~TInSet() { FSet.remove(FKey); }
    TInSet(const TInSet&) = delete;
    TInSet& operator=(const TInSet&) = delete;

private:
    QSet<TKey>& FSet;
    TKey FKey;
};

// A name that ends in ASuffix (its first occurrence is the end) and whose
// stem is not empty.
bool EndsWithSpecial(const QString& AName, const QString& ASuffix, QString& AStem)
{
    const int at = AName.indexOf(ASuffix);
    if (at <= 0 || at != AName.size() - ASuffix.size())
        return false;
    AStem = AName.left(at);
    return true;
}
} // namespace

TCRFForm::TCRFForm(IExpressionParser* AExpressionParser, ILog* ALog)
    : TCRFMetaForm(ALog), FExpressionParser(AExpressionParser)
{
}

TCRFForm::TCRFForm(ILog* ALog) : TCRFForm(nullptr, ALog) {}

TCRFForm::~TCRFForm() = default;

void TCRFForm::AfterConstruction()
{
    TCRFMetaForm::AfterConstruction();
    FFormStatusNow = std::make_unique<TCurrentFormStatus>(this);
    FFormStatusWhenLoaded = std::make_unique<TLoadedFormStatus>(this);
    FTokens = std::make_unique<TTokenizer>();
    FIncludeNewerData = false;
    FSuspendRecalc = false;
    Reset();
}

void TCRFForm::BeforeDestruction()
{
    FClinForm = nullptr;
    FItemDataObservers.clear();
    TCRFMetaForm::BeforeDestruction();
}

TOwned<TMetaItemList> TCRFForm::CreateItemList()
{
    return MakeOwned<TInputItemList>(Log());
}

TInputItemList* TCRFForm::InputItems() const
{
    return static_cast<TInputItemList*>(Items());
}

TCRFItem* TCRFForm::Item(int AIndex) const
{
    return InputItems()->Item(AIndex);
}

// --- items -----------------------------------------------------------------

void TCRFForm::CheckDuplicate(const QString& AVarName) const
{
    TCRFItem* existing = nullptr;
    if (TryGetItem(AVarName, existing))
        throw ECRFInvalid(
            Format(QStringLiteral("%s.CheckDuplicate(%s): Duplicate variable name for ItemId=%d"),
                   {ClassName(this), AVarName, existing->ItemId()}));
}

void TCRFForm::ConnectItem(TCRFItem* AItem)
{
    AItem->OnChange = [this](ICRFItem* ASender) { HandleItemChange(ASender); };
    AItem->OnVisibility = [this](ICRFItem* ASender) { HandleItemVisibility(ASender); };
    AItem->SetCalcEvent(CalcEvent());
}

TCRFItem* TCRFForm::AddExisting(TOwned<TCRFMetaFormItem> AItem)
{
    auto* item = static_cast<TCRFItem*>(AItem.get());
    ConnectItem(item);
    AddItem(std::move(AItem));
    return item;
}

TCRFItem* TCRFForm::Add(int AItemId, const QString& AVarName, TCRFItemType AItemType)
{
    CheckDuplicate(AVarName);
    return AddExisting(MakeOwned<TCRFItem>(this, AItemId, AVarName, AItemType, Log()));
}

void TCRFForm::ItemTransfer(TCRFItem* AItem, TCRFForm* ADestination)
{
    OVRANE_ASSERT(AItem && ADestination, QStringLiteral("TCRFForm.ItemTransfer: no item or no destination"));
    TOwned<TCRFMetaFormItem> owned = Extract(AItem);
    OVRANE_ASSERT(owned,
                  Format(QStringLiteral("TCRFForm.ItemTransfer: %s is not on the form"), {AItem->VarName()}));
    AItem->Disconnect();
    ADestination->AddExisting(std::move(owned));
}

ICRFItem* TCRFForm::Get_Item(int AIndex) const
{
    return Item(AIndex);
}

int TCRFForm::IndexOf(const TCRFItem* AItem) const
{
    return AItem ? InputItems()->IndexOf(AItem) : -1;
}

int TCRFForm::IndexOf(const ICRFItem* AItem) const
{
    return IndexOf(dynamic_cast<const TCRFItem*>(AItem));
}

bool TCRFForm::TryGetItem(const QString& AVarName, TCRFItem*& AItem) const
{
    return InputItems()->TryGetItem(AVarName, AItem);
}

bool TCRFForm::TryGetItem(int AItemId, TCRFItem*& AItem) const
{
    return InputItems()->TryGetItem(AItemId, AItem);
}

bool TCRFForm::TryGetItem(const QString& AVarName, ICRFItem*& AItem) const
{
    return InputItems()->TryGetItem(AVarName, AItem);
}

bool TCRFForm::TryGetItem(int AItemId, ICRFItem*& AItem) const
{
    return InputItems()->TryGetItem(AItemId, AItem);
}

TCRFItem* TCRFForm::GetItemAtRow(int ARow) const
{
    int row = 0;
    for (int i = 0; i < Count(); ++i) {
        TCRFItem* item = Item(i);
        if (!item->Visible())
            continue;
        if (row == ARow)
            return item;
        ++row;
    }
    return nullptr;
}

ICRFItem* TCRFForm::ItemAtRow(int ARow) const
{
    return GetItemAtRow(ARow);
}

int TCRFForm::VisibleCount() const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        if (Item(i)->Visible())
            ++count;
    return count;
}

double TCRFForm::ItemGetValue(const QString& AVarName) const
{
    TCRFItem* item = nullptr;
    return TryGetItem(AVarName, item) ? item->AsDouble() : -1;
}

bool TCRFForm::ItemSetValue(const QString& AVarName, double AValue, bool ALockIt)
{
    TCRFItem* item = nullptr;
    if (!TryGetItem(AVarName, item) || !item->CanEdit())
        return false;
    item->SetAsDouble(AValue);
    if (ALockIt)
        item->Lock();
    return true;
}

void TCRFForm::SetValue(int AItemId, double AValue)
{
    TCRFItem* item = nullptr;
    if (!TryGetItem(AItemId, item))
        throw EArgumentException(
            Format(QStringLiteral("SetValue(%d,%g): ItemId not found"), {AItemId, AValue}));
    item->SetAsDouble(AValue);
}

void TCRFForm::SetValue(int AItemId, const QString& AValue)
{
    TCRFItem* item = nullptr;
    if (!TryGetItem(AItemId, item))
        throw EArgumentException(
            Format(QStringLiteral("SetValue(%d,%s): ItemId not found"), {AItemId, AValue}));
    item->SetAsString(AValue);
}

void TCRFForm::AddItemObserver(ICRFItemObserver* AObserver)
{
    if (AObserver && std::find(FItemDataObservers.begin(), FItemDataObservers.end(), AObserver) ==
                         FItemDataObservers.end())
        FItemDataObservers.push_back(AObserver);
}

void TCRFForm::RemoveItemObserver(ICRFItemObserver* AObserver)
{
    FItemDataObservers.erase(std::remove(FItemDataObservers.begin(), FItemDataObservers.end(), AObserver),
                             FItemDataObservers.end());
}

// --- change propagation ----------------------------------------------------

void TCRFForm::HandleItemChange(ICRFItem* AItem)
{
    TInSet<const ICRFItem*> propagating(FPropagating, AItem);
    const std::vector<ICRFItemObserver*> observers = FItemDataObservers;
    for (ICRFItemObserver* observer : observers)
        observer->AfterItemChange(AItem);
    if (FOnItemChange)
        FOnItemChange(AItem);
    if (auto* master = dynamic_cast<TCRFItem*>(AItem))
        ApplyActions(master);
    const QStringList affected = AItem->AffectedItems();
    for (int i = 0; i < affected.size(); ++i) {
        const QString& name = affected.at(i);
        if (name.isEmpty()) {
            Log()->SilentErrorFmt(QStringLiteral("%s.HandleItemChange: Empty AffectedItem[%d] for %s"),
                                  {ClassName(this), i, AItem->VarName()});
            continue;
        }
        TCRFItem* dependent = nullptr;
        if (!TryGetItem(name, dependent)) {
            Log()->AddFmt(QStringLiteral("%s.HandleItemChange: Dependent item not found for MID=%s: %s"),
                          {ClassName(this), AItem->VarName(), name}, TLogLevel::ltError);
            continue;
        }
        if (FPropagating.contains(dependent) ||
            FCalculating.contains({dependent, int(TCRFItemEvalType::evValue)})) {
            Log()->SilentErrorFmt(
                QStringLiteral(
                    "%s.HandleItemChange: Cyclic calculation, %s is not recalculated again after %s"),
                {ClassName(this), dependent->VarName(), AItem->VarName()});
            continue;
        }
        dependent->Recalc();
    }
    if (!Loading())
        RefreshStatus();
}

void TCRFForm::HandleItemVisibility(ICRFItem* AItem)
{
    if (FOnItemVisibility)
        FOnItemVisibility(AItem);
    UpdateHeaderVisibility();
}

void TCRFForm::ApplyActions(TCRFItem* AMaster)
{
    TCRFActionList* actions = Actions();
    if (!actions || !actions->IsMaster(AMaster))
        return;
    const int value = AMaster->AsEnum();
    for (int i = 0; i < actions->Count(); ++i) {
        ICRFAction* action = actions->Get_Item(i);
        if (!action)
            throw ECRFInvalid(QStringLiteral("Unassigned Action"));
        if (action->MasterId() != AMaster->ItemId() || action->Value() != value)
            continue;
        TCRFItem* detail = nullptr;
        if (!TryGetItem(action->DetailId(), detail))
            throw ECRFInvalid(Format(QStringLiteral("Could not find detail item %d"), {action->DetailId()}));
        detail->SetVisible(action->MakesVisible());
    }
}

void TCRFForm::UpdateHeaderVisibility()
{
    // A header shown or hidden here tells this form again; the walk under
    // way already covers what that call would do.
    if (FUpdatingHeaders)
        return;
    FUpdatingHeaders = true;
    struct TDone
    {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FUpdatingHeaders};
    int count = 0;
    for (int i = Count() - 1; i >= 0; --i) {
        TCRFItem* item = Item(i);
        if (item->ItemType() == TCRFItemType::itH1) {
            item->SetVisible(count > 0);
            count = 0;
        } else if (item->Visible())
            ++count;
    }
}

void TCRFForm::Recalc()
{
    if (Count() == 0)
        return;
    if (FSuspendRecalc) {
        Log()->SilentWarningFmt(QStringLiteral("%s.Recalc: Was suspended, but is enabled again."),
                                {ClassName(this)});
        FSuspendRecalc = false;
    }
    for (int i = 0; i < Count(); ++i) {
        TCRFItem* item = Item(i);
        if (item->HasExpression()) {
            item->SetCalcEvent(CalcEvent());
            item->Recalc();
        }
        ApplyActions(item);
    }
    UpdateHeaderVisibility();
    FVisibleCount = VisibleCount();
    if (!Normalized())
        Normalize();
}

void TCRFForm::SetSuspendRecalc(bool AValue)
{
    if (AValue == FSuspendRecalc)
        return;
    FSuspendRecalc = AValue;
    if (!AValue)
        Recalc();
}

// --- calculation -----------------------------------------------------------

TCRFItemCalculateEvent TCRFForm::CalcEvent()
{
    return [this](QObject* ASender, TCRFItemEvalType AType, bool& ADone) {
        return FormItemCalc(ASender, AType, ADone);
    };
}

double TCRFForm::FormItemCalc(QObject* Sender, TCRFItemEvalType AType, bool& Done)
{
    auto* item = dynamic_cast<TCRFItem*>(Sender);
    OVRANE_ASSERT(item, QStringLiteral("TCRFForm.FormItemCalc: Sender is no item"));
    Done = false;
    QString text;
    switch (AType) {
    case TCRFItemEvalType::evValue:
        text = item->Expression();
        break;
    case TCRFItemEvalType::evMax:
        text = item->MaxExpression();
        break;
    case TCRFItemEvalType::evMin:
        text = item->MinExpression();
        break;
    default:
        throw ECRFInvalid(QStringLiteral("Unknown TCRFItemEvalType"));
    }
    if (FSuspendRecalc && AType == TCRFItemEvalType::evValue)
        return item->ItemType() == TCRFItemType::lsNAR ? NaN : item->AsDouble();
    const QPair<const TCRFItem*, int> key(item, int(AType));
    if (FCalculating.contains(key)) {
        Log()->SilentErrorFmt(QStringLiteral("%s.FormItemCalc: Cyclic calculation of %s"),
                              {ClassName(this), item->VarName()});
        return NaN;
    }
    TInSet<QPair<const TCRFItem*, int>> calculating(FCalculating, key);
    if (text.isEmpty())
        return 0;
    const QChar first = text.front();
    if (first == QLatin1Char(',') || first == QLatin1Char('.') ||
        (first >= QLatin1Char('0') && first <= QLatin1Char('9'))) {
        double value = 0;
        if (TryStrToFloat(text, value)) {
            Done = true;
            return value;
        }
    }
    TCRFItem* named = nullptr;
    if (TryGetItem(text, named)) {
        Done = true;
        return named->AsDouble();
    }
    return EvaluateLimit(item, text, Done);
}

double TCRFForm::EvaluateLimit(TCRFItem* AItem, const QString& AText, bool& ADone)
{
    ADone = false;
    TDateTime date;
    if (TryStrToDate(AText, date)) {
        ADone = true;
        return date.Value;
    }
    double value = 0;
    if (TryEnglishNumber(AText, value)) {
        ADone = true;
        return value;
    }
    if (!FExpressionParser)
        return NaN;
    ADone = FExpressionParser->TryParseExpression(AItem->VarName(), AText, value);
    return ADone ? value : NaN;
}

bool TCRFForm::GetLocalVariable(IExpressionParser* AParser, const QString& AVarName, long double& AValue)
{
    const QString target = AParser ? AParser->GetVarName() : QString();
    const auto registerDependency = [&target](TCRFItem* AItem) {
        if (!target.isEmpty())
            AItem->AddDependentItem(target);
    };
    TCRFItem* item = nullptr;
    if (TryGetItem(AVarName, item)) {
        AValue = item->AsDouble();
        registerDependency(item);
        return item->IsValid() || CalculateInvalid();
    }
    if (AVarName.compare(QStringLiteral("NOW"), Qt::CaseInsensitive) == 0) {
        AValue = Now().Value;
        return true;
    }
    if (AVarName.compare(QStringLiteral("FORMDATE"), Qt::CaseInsensitive) == 0 ||
        AVarName.compare(QStringLiteral("Form.Date"), Qt::CaseInsensitive) == 0 ||
        AVarName.compare(QStringLiteral("FORM_DATE"), Qt::CaseInsensitive) == 0) {
        AValue = EventTime().Value;
        return true;
    }
    if (AVarName.compare(QStringLiteral("NOW_YYYY"), Qt::CaseInsensitive) == 0 ||
        AVarName.compare(QStringLiteral("Now.Year"), Qt::CaseInsensitive) == 0) {
        AValue = YearOf(Now());
        return true;
    }
    QString stem;
    if (EndsWithSpecial(AVarName, QStringLiteral("_SCORE"), stem) && TryGetItem(stem, item)) {
        Log()->AddFmt(QStringLiteral("TCRFForm.GetLocalVariable: %s, special handling SCORE"), {AVarName},
                      TLogLevel::ltDebug);
        registerDependency(item);
        if (item->IsValid()) {
            AValue = item->AsScore();
            return true;
        }
        AValue = CalculateInvalid() ? 0 : -1;
        return CalculateInvalid();
    }
    if (EndsWithSpecial(AVarName, QStringLiteral("_OK"), stem) && TryGetItem(stem, item)) {
        Log()->AddFmt(QStringLiteral("TCRFForm.GetLocalVariable: %s, special handling OK"), {AVarName},
                      TLogLevel::ltDebug);
        AValue = item->IsValid() ? 1 : 0;
        registerDependency(item);
        return !target.isEmpty();
    }
    if (EndsWithSpecial(AVarName, QStringLiteral("_EMPTY"), stem) && TryGetItem(stem, item)) {
        Log()->AddFmt(QStringLiteral("TCRFForm.GetLocalVariable: %s, special handling EMPTY"), {AVarName},
                      TLogLevel::ltDebug);
        AValue = item->AsString().isEmpty() ? 1 : 0;
        registerDependency(item);
        return !target.isEmpty();
    }
    return false;
}

// --- macros ----------------------------------------------------------------

TCRFItem* TCRFForm::MacroItem(const QString& AFirstPart) const
{
    TCRFItem* item = nullptr;
    bool isNumber = false;
    const int id = AFirstPart.toInt(&isNumber);
    int index = -1;
    if (isNumber)
        TryGetItem(id, item);
    else if (IsItemNumber(AFirstPart, index))
        item = Item(index);
    else
        TryGetItem(AFirstPart, item);
    if (!item)
        throw ECRFInvalid(Format(QStringLiteral("Ukjent element: \"%s\""), {AFirstPart}));
    return item;
}

bool TCRFForm::TryGetItemValue(const QString& AVarName, QVariant& AValue)
{
    FTokens->Prepare(AVarName, QLatin1Char('.'));
    const QStringList parts = FTokens->Items();
    TCRFItem* item = MacroItem(FTokens->Get_Item(0));
    if (!item->IsValid())
        return false;
    if (parts.size() == 1) {
        AValue = item->AsString();
        return true;
    }
    if (TrimBlanks(parts.at(1)).compare(QStringLiteral("Text"), Qt::CaseInsensitive) == 0)
        throw ECRFInvalid(
            Format(QStringLiteral("%s.TryGetValue(%s): Unsupported"), {ClassName(this), AVarName}));
    QStringList rest;
    for (int i = 1; i < parts.size(); ++i)
        rest << TrimBlanks(parts.at(i));
    return item->TryGetValue(rest.join(QLatin1Char('.')), AValue);
}

bool TCRFForm::TryGetValue(const QString& AVarName, QVariant& AValue)
{
    try {
        if (AVarName.isEmpty())
            return false;
        if (AVarName.compare(QStringLiteral("Date"), Qt::CaseInsensitive) == 0) {
            AValue = EventTime().ToQDateTime();
            return true;
        }
        if (TExposed::TryGetValue(AVarName, AValue))
            return true;
        return TryGetItemValue(AVarName, AValue);
    } catch (const std::exception& e) {
        AValue = Format(QStringLiteral("Ukjent makro: \"%s\" (%s)."), {AVarName, ExceptionMessage(e)});
        return false;
    }
}

bool TCRFForm::TryGetObject(const QString& AName, QObject*& AObject)
{
    return InputItems()->TryGetObject(AName, AObject);
}

void TCRFForm::GetObjectNames(QStringList& AStrings)
{
    for (int i = 0; i < Count(); ++i) {
        AStrings << Item(i)->VarName();
        AStrings << QString::number(Item(i)->ItemId());
    }
}

// --- status ----------------------------------------------------------------

void TCRFForm::RefreshStatus()
{
    int counted = 0;
    int valid = 0;
    bool incomplete = false;
    for (int i = 0; i < Count(); ++i) {
        TCRFItem* item = Item(i);
        if (!item->Visible() || item->HasExpression() || item->ItemType() == TCRFItemType::itH1 ||
            item->ItemType() == TCRFItemType::itMSG)
            continue;
        ++counted;
        if (item->IsValid())
            ++valid;
        else if (!item->Optional())
            incomplete = true;
    }
    TCRFFormStatus status;
    if (valid == 0)
        status = HasComment() ? TCRFFormStatus::fsIncomplete : TCRFFormStatus::fsEmpty;
    else
        status = incomplete ? TCRFFormStatus::fsIncomplete : TCRFFormStatus::fsComplete;
    const int completeness = counted == 0 ? 100 : int(std::nearbyint(valid * 100.0 / counted));
    FFormStatusNow->Update(status, completeness);
}

TCRFFormStatus TCRFForm::FormStatus() const
{
    if (FClinForm && FClinForm->FormStatus() == TCRFFormStatus::fsLocked)
        return TCRFFormStatus::fsLocked;
    return FFormStatusNow->Status();
}

int TCRFForm::FormComplete() const
{
    return FFormStatusNow->Completeness();
}

bool TCRFForm::IsSigned() const
{
    return FormStatus() == TCRFFormStatus::fsLocked;
}

bool TCRFForm::StatusChanged() const
{
    return FFormStatusNow->Status() != FFormStatusWhenLoaded->Status() ||
           FFormStatusNow->Completeness() != FFormStatusWhenLoaded->Completeness();
}

void TCRFForm::UpdateStatus(TCRFFormStatus AFormStatus, int ACompleteness, const QString& AStatusText)
{
    Q_UNUSED(AStatusText);
    if (FClinForm)
        throw ECRFInvalid(Format(QStringLiteral("%s.UpdateStatus: Not allowed when ClinForm is assigned"),
                                 {ClassName(this)}));
    FFormStatusNow->Update(AFormStatus, ACompleteness);
}

void TCRFForm::Identify(ICRFClinForm* AClinForm)
{
    FClinForm = AClinForm;
    if (!AClinForm) {
        FFormStatusNow->Clear();
        FFormStatusWhenLoaded->Clear();
    }
}

bool TCRFForm::Loading() const
{
    return FFormStatusWhenLoaded->Loading();
}

TDateTime TCRFForm::LoadedAt() const
{
    return FFormStatusWhenLoaded->LoadedAt();
}

// --- validity and change ---------------------------------------------------

bool TCRFForm::IsValid()
{
    FInvalidVars.clear();
    FInvalidHeaders.clear();
    for (int i = 0; i < Count(); ++i) {
        TCRFItem* item = Item(i);
        if (!item->Visible() || item->IsValid() || item->Optional())
            continue;
        FInvalidVars += item->VarName() + QStringLiteral(", ");
        FInvalidHeaders +=
            (item->Header().isEmpty() ? item->VarName() : item->Header()) + QStringLiteral(", ");
    }
    return FInvalidVars.isEmpty();
}

bool TCRFForm::IsEmpty() const
{
    for (int i = 0; i < Count(); ++i) {
        TCRFItem* item = Item(i);
        if (!item->HasExpression() && !item->AsString().isEmpty())
            return false;
    }
    return true;
}

bool TCRFForm::Modified()
{
    FChangeList.clear();
    for (int i = 0; i < Count(); ++i) {
        TCRFItem* item = Item(i);
        if (item->DataChanged() || item->CommentChanged())
            FChangeList += QLatin1Char(' ') + item->VarName();
    }
    if (!FChangeList.isEmpty())
        Log()->AddFmt(QStringLiteral("Changes: %s"), {FChangeList}, TLogLevel::ltInfo);
    return !FChangeList.isEmpty();
}

bool TCRFForm::HasComment() const
{
    return !TrimBlanks(FComment).isEmpty();
}

void TCRFForm::SetComment(const QString& AValue)
{
    if (AValue == FComment)
        return;
    FCommentEdited = true;
    FComment = AValue;
}

bool TCRFForm::CanHaveComments() const
{
    return FormId() > 0 && EventId() > 0 && (HasComment() || HideComment() != THideComment::hcAlwaysHidden);
}

void TCRFForm::SetOnItemChange(const TCRFItemEvent& AValue)
{
    OVRANE_ASSERT(bool(FOnItemChange) != bool(AValue), QStringLiteral("Event stolen"));
    FOnItemChange = AValue;
}

// --- signing ---------------------------------------------------------------

bool TCRFForm::Lockable() const
{
    return Count() > 0 && (!IsEmpty() || HasComment()) && FormStatus() != TCRFFormStatus::fsLocked;
}

int TCRFForm::LockItems()
{
    QStringList locked;
    for (int i = 0; i < Count(); ++i)
        if (Item(i)->Lock())
            locked << Item(i)->VarName();
    Log()->AddFmt(QStringLiteral("TCRFForm.LockNow: %s, %d items locked [%s]"),
                  {Title(), int(locked.size()), locked.join(QLatin1Char(','))}, TLogLevel::ltInfo);
    if (!FClinForm)
        FFormStatusNow->Update(TCRFFormStatus::fsLocked, FFormStatusNow->Completeness());
    return int(locked.size());
}

// --- carry forward ---------------------------------------------------------

bool TCRFForm::ItemWantsData(ICRFItem* AItem, int AEventNo) const
{
    OVRANE_ASSERT(AItem, QStringLiteral("TCRFForm.ItemWantsData: no item"));
    if (FIncludeNewerData)
        return AEventNo >= AItem->SetByEventNo();
    const int own = EventNum();
    const bool relevant =
        AEventNo == own || (AEventNo < own && AItem->CarryForward() && AEventNo >= AItem->SetByEventNo());
    return relevant && AItem->SetByEventId() != EventId();
}

// --- text ------------------------------------------------------------------

QString TCRFForm::AsText(QStringList* AStrings) const
{
    QStringList texts;
    for (int i = 0; i < Count(); ++i) {
        TCRFItem* item = Item(i);
        if (!item->Visible() || !item->IsValid())
            continue;
        QString text;
        switch (item->ItemType()) {
        case TCRFItemType::lsQN:
            text = item->VarName() + QStringLiteral(": ") + item->AsString() + QLatin1Char('.');
            break;
        case TCRFItemType::lsORD:
            text = item->Str(TStrType::stQ) + QStringLiteral(": [") + item->Str(TStrType::stNUM) +
                   QStringLiteral("] ") + item->Str(TStrType::stTXT);
            break;
        case TCRFItemType::lsNAR:
            text = item->Str(TStrType::stQ) + QStringLiteral(": ") + item->Str(TStrType::stTXT);
            break;
        default:
            break;
        }
        if (AStrings)
            AStrings->append(text);
        texts << text;
    }
    return TrimBlanks(texts.join(QLatin1Char(' ')));
}

// --- clearing --------------------------------------------------------------

void TCRFForm::ClearData()
{
    if (Count() == 0)
        return;
    FFormStatusNow->Clear();
    FFormStatusWhenLoaded->Clear();
    FComment.clear();
    for (int i = 0; i < Count(); ++i)
        Item(i)->Reset();
}

void TCRFForm::ClearDataThreaded()
{
    for (int i = 0; i < Count(); ++i) {
        TCRFItem* item = Item(i);
        if (item->Threaded())
            item->ClearStoredLink();
    }
}

void TCRFForm::Reset()
{
    TCRFMetaForm::Reset();
    OVRANE_ASSERT(Count() == 0, QStringLiteral("TCRFForm.Reset: items are left after the reset"));
    FVisibleCount = 0;
    FReports.clear();
    FSuspendRecalc = true;
    Identify(nullptr);
}

QString TCRFForm::GetNamePath() const
{
    return ClassName(this);
}

void TCRFForm::AfterPersonOpen(IPersonId* APatient)
{
    Q_UNUSED(APatient);
    ClearData();
    ClearDataThreaded();
}

void TCRFForm::AfterStudyChange(IStudyId* Sender)
{
    Q_UNUSED(Sender);
    ClearMetadata();
}

// --- load bracket ----------------------------------------------------------

void TCRFForm::BeginLoad(TCRFRowType ARowType)
{
    FFormStatusWhenLoaded->StartLoad();
    Log()->AddFmt(QStringLiteral("TCRFForm.StartLoad: SurveyId=[%d] %s, EventNo=%d"),
                  {FormId(), Name(), EventNum()}, FDebugLevel);
    FSuspendRecalc = true;
    if (ARowType == TCRFRowType::rtStandard)
        ClearData();
    else
        ClearDataThreaded();
    SetFormLoadInProgress(true);
}

void TCRFForm::EndLoad()
{
    // The process-wide flag must not outlive this load, also when the
    // calculation fails: calculated items would take any write afterwards.
    struct TEndOfLoad
    {
        ~TEndOfLoad() { SetFormLoadInProgress(false); }
    } endOfLoad;
    DataReadCarryOver = 0;
    DataReadDirect = 0;
    for (int i = 0; i < Count(); ++i) {
        TCRFItem* item = Item(i);
        try {
            if (item->ReadStatus() == TCRFItemReadStatus::rsCarried)
                ++DataReadCarryOver;
            if (item->ReadStatus() == TCRFItemReadStatus::rsDirect)
                ++DataReadDirect;
            item->SetChangeTrigger(true);
        } catch (const std::exception& e) {
            Log()->AddFmt(QStringLiteral("TCRFForm.StopLoad: Standard value %s could not be set:\n%s"),
                          {item->VarName(), ExceptionMessage(e)}, TLogLevel::ltWarning);
        }
    }
    SetSuspendRecalc(false);
    SetFormLoadInProgress(false);
    RefreshStatus();
    FFormStatusWhenLoaded->StopLoad(FFormStatusNow->Status(), FFormStatusNow->Completeness());
    FCommentEdited = false;
}

// --- the stored instance ---------------------------------------------------

ICRFActionList* TCRFForm::GetActions() const
{
    return Actions();
}

int TCRFForm::ClinFormId() const
{
    return FClinForm ? FClinForm->ClinFormId() : 0;
}

int TCRFForm::EventId() const
{
    return FClinForm ? FClinForm->EventId() : 0;
}

int TCRFForm::EventNum() const
{
    return FClinForm ? FClinForm->EventNum() : 0;
}

TDateTime TCRFForm::EventTime() const
{
    return FClinForm ? FClinForm->EventTime() : TDateTime(0);
}

bool TCRFForm::Archived() const
{
    return FClinForm && FClinForm->Archived();
}

QString TCRFForm::CachedText() const
{
    return FClinForm ? FClinForm->CachedText() : QString();
}

int TCRFForm::CreatedBy() const
{
    return FClinForm ? FClinForm->CreatedBy() : 0;
}

QString TCRFForm::CreatedBySign() const
{
    return FClinForm ? FClinForm->CreatedBySign() : QString();
}

int TCRFForm::CreatedByProfId() const
{
    return FClinForm ? FClinForm->CreatedByProfId() : 0;
}

TDateTime TCRFForm::CreatedAt() const
{
    return FClinForm ? FClinForm->CreatedAt() : TDateTime(0);
}

QString TCRFForm::FormTitle() const
{
    return FClinForm ? FClinForm->FormTitle() : QString();
}

int TCRFForm::SignedBy() const
{
    return FClinForm ? FClinForm->SignedBy() : 0;
}

int TCRFForm::SignedByProfId() const
{
    return FClinForm ? FClinForm->SignedByProfId() : 0;
}

QString TCRFForm::SignedBySign() const
{
    return FClinForm ? FClinForm->SignedBySign() : QString();
}

TDateTime TCRFForm::SignedAt() const
{
    return FClinForm ? FClinForm->SignedAt() : TDateTime(0);
}

void TCRFForm::SetArchived(bool AValue)
{
    if (FClinForm)
        FClinForm->SetArchived(AValue);
}

QString TCRFForm::AsListbox(bool AOneLiner)
{
    return FClinForm ? FClinForm->AsListbox(AOneLiner) : QString();
}

bool TCRFForm::IsRecent() const
{
    return !FClinForm || FClinForm->IsRecent();
}
