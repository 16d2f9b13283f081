#include "CRF/CRF.Input.Item.h"

#include "CRF/CRF.Input.Item.DbLink.h"
#include "CRF/CRF.Input.Parsers.h"
#include "CRF/CRF.Meta.Enum.Interfaces.h"
#include "LIB/Service/Ovrane.Dates.Utils.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "LIB/Service/Ovrane.Variants.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

ICRFItemText* GItemText = nullptr;
bool GFormLoadInProgress = false;

// Both NaN, or equal.
bool SameValue(double A, double B)
{
    return (std::isnan(A) && std::isnan(B)) || A == B;
}

bool HoldsDouble(TCRFItemType AType)
{
    return AType == TCRFItemType::lsQN || AType == TCRFItemType::lsORD || AType == TCRFItemType::itDATE;
}

void InsertSorted(QStringList& AList, const QString& AText)
{
    const auto at = std::lower_bound(AList.begin(), AList.end(), AText);
    if (at == AList.end() || *at != AText)
        AList.insert(at, AText);
}

// The text a stored value is parsed from: numbers and dates in the
// program's own format, so that the parsers read them back.
QString VariantText(const QVariant& AValue)
{
    switch (AValue.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(AValue.toDouble());
    case QMetaType::QDateTime:
        return DateTimeToStr(TDateTime::FromQDateTime(AValue.toDateTime()));
    case QMetaType::QDate:
        return DateToStr(TDateTime::FromQDate(AValue.toDate()));
    default:
        return AValue.toString();
    }
}

bool VariantIsEmpty(const QVariant& AValue)
{
    if (VarIsBlank(AValue))
        return true;
    switch (AValue.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isnan(AValue.toDouble());
    case QMetaType::QDateTime:
        return !AValue.toDateTime().isValid();
    case QMetaType::QDate:
        return !AValue.toDate().isValid();
    default:
        return false;
    }
}

// A stored date as a day count, without a round trip through text (which
// would lose the time of day).
bool TryVariantDate(const QVariant& AValue, double& ADate)
{
    // A stored date point holds its date as our own date value.
    if (AValue.metaType() == QMetaType::fromType<TDateTime>()) {
        ADate = AValue.value<TDateTime>().Value;
        return true;
    }
    switch (AValue.typeId()) {
    case QMetaType::QDateTime:
        ADate = TDateTime::FromQDateTime(AValue.toDateTime()).Value;
        return true;
    case QMetaType::QDate:
        ADate = TDateTime::FromQDate(AValue.toDate()).Value;
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        ADate = AValue.toDouble();
        return true;
    default:
        return false;
    }
}

// Runs a scope with the change notifications of an item switched off.
class TQuietItem
{
public:
    TQuietItem(bool& ATrigger) : FTrigger(ATrigger), FSaved(ATrigger) { FTrigger = false; }
    ~TQuietItem() { FTrigger = FSaved; }
    TQuietItem(const TQuietItem&) = delete;
    TQuietItem& operator=(const TQuietItem&) = delete;

private:
    bool& FTrigger;
    bool FSaved;
};
} // namespace

ICRFItemText* GlobalItemText()
{
    return GItemText;
}

void SetGlobalItemText(ICRFItemText* AValue)
{
    GItemText = AValue;
}

bool FormLoadInProgress()
{
    return GFormLoadInProgress;
}

void SetFormLoadInProgress(bool AValue)
{
    GFormLoadInProgress = AValue;
}

TCRFItem::TCRFItem(QObject* AOwner, int AItemId, const QString& AVarName, TCRFItemType AItemType, ILog* ALog)
    : TCRFMetaFormItem(AOwner, AItemId, AVarName, AItemType), FDoubleValue(NaN),
      FDbLink(std::make_unique<TDbLink>()), FLogger(ALog)
{
    SetExpression(QString());
    SetReadOnly(false);
    TCRFMetaFormItem::SetVisibility(1);
    SetCarryForward(false);
}

TCRFItem::~TCRFItem() = default;

// --- helpers ---------------------------------------------------------------

void TCRFItem::RaiseTypeError(const QString& AReason) const
{
    throw ECRFItemTypeError(Format(QStringLiteral("%s\nVarName=\"%s\", ItemType=\"%s\""),
                                   {AReason, VarName(), CRFItemTypeText(ItemType())}));
}

double TCRFItem::Calculate(TCRFItemEvalType AType, bool& ADone) const
{
    ADone = false;
    if (!FOnCalc)
        return 0;
    return FOnCalc(const_cast<TCRFItem*>(this), AType, ADone);
}

void TCRFItem::DoChange()
{
    if (FTriggerChangeEvents && OnChange)
        OnChange(this);
}

QString TCRFItem::NumberText(double AValue) const
{
    const QString fixed = Format(NumberFormat(), {AValue});
    const QString general = Format(QStringLiteral("%g"), {AValue});
    return general.size() < fixed.size() ? general : fixed;
}

QString TCRFItem::DateText(TDateTime AValue) const
{
    return DateTimeToStr(AValue);
}

bool TCRFItem::TryConstantLimit(const QString& AText, TLimitCache& ACache, double& AValue) const
{
    if (!FOnCalc || AText.isEmpty())
        return false;
    if (!ACache.Known || ACache.Text != AText) {
        // What the form's calculator makes of a number or a date text.
        ACache.Text = AText;
        ACache.Known = true;
        const QChar first = AText.front();
        TDateTime date;
        double number = 0;
        if ((first == QLatin1Char(',') || first == QLatin1Char('.') || first.isDigit()) &&
            TryStrToFloat(AText, number)) {
            ACache.Constant = true;
            ACache.Value = number;
        } else if (TryStrToDate(AText, date)) {
            ACache.Constant = true;
            ACache.Value = date.Value;
        } else
            ACache.Constant = false;
    }
    AValue = ACache.Value;
    return ACache.Constant;
}

bool TCRFItem::CanSetData() const
{
    return CanHaveData() && FDbLink->LockStatus() == TCRFItemLockStatus::lckUnlocked;
}

// --- reading ---------------------------------------------------------------

QStringList TCRFItem::AffectedItems() const
{
    return FAffectedItems;
}

TCRFItemValidationState TCRFItem::ValidationState() const
{
    if (ItemType() == TCRFItemType::itH1 || ItemType() == TCRFItemType::itMSG)
        return TCRFItemValidationState::cvsUndefined;
    if (FDbLink->LockStatus() != TCRFItemLockStatus::lckUnlocked)
        return TCRFItemValidationState::cvsLocked;
    if (IsValid())
        return TCRFItemValidationState::cvsValid;
    return Optional() ? TCRFItemValidationState::cvsInvalidOptional
                      : TCRFItemValidationState::cvsInvalidRequired;
}

TDateTime TCRFItem::AsDateTime() const
{
    if (ItemType() != TCRFItemType::itDATE)
        return TDateTime(0);
    return TDateTime(std::isnan(FDoubleValue) ? -1 : FDoubleValue);
}

double TCRFItem::AsDouble() const
{
    if (HoldsDouble(ItemType()))
        return std::isnan(FDoubleValue) ? -1 : FDoubleValue;
    if (ItemType() == TCRFItemType::lsNAR) {
        if (!FOnCalc)
            RaiseTypeError(QStringLiteral("Can not get double when no FOnCalc event"));
        bool done = false;
        const double value = FOnCalc(const_cast<TCRFItem*>(this), TCRFItemEvalType::evValue, done);
        return done ? value : NaN;
    }
    return 0;
}

int TCRFItem::AsInteger() const
{
    const double value = std::nearbyint(AsDouble());
    if (std::isnan(value) || value < double(std::numeric_limits<int>::min()) ||
        value > double(std::numeric_limits<int>::max()))
        throw EInvalidOp(Format(QStringLiteral("Invalid floating point operation: %s is no integer (%s)"),
                                {VarName(), FloatToStr(AsDouble())}));
    return int(value);
}

QString TCRFItem::AsString() const
{
    switch (ItemType()) {
    case TCRFItemType::lsQN:
        if (std::isnan(FDoubleValue) || !IsValid())
            return QString();
        return NumberText(FDoubleValue);
    case TCRFItemType::lsORD: {
        if (!Enum() || !IsValid())
            return QString();
        const int value = AsInteger();
        const QString shortCode = Enum()->ShortCode(value);
        return shortCode.isEmpty() ? Format(QStringLiteral("%d"), {value}) : shortCode;
    }
    case TCRFItemType::itDATE:
        if (std::isnan(FDoubleValue) || !IsValid())
            return QString();
        if (FDoubleValue == 0)
            return QStringLiteral("0");
        return DateText(TDateTime(FDoubleValue));
    case TCRFItemType::itUNDEF:
    case TCRFItemType::itCHECKLIST:
        return QString();
    default:
        return FStrValue;
    }
}

double TCRFItem::AsScore() const
{
    if (std::isnan(FDoubleValue))
        return -1;
    const double value = std::trunc(FDoubleValue);
    if (Enum())
        return Enum()->ValueToScore(int(value));
    return FDoubleValue;
}

QString TCRFItem::Comment() const
{
    return TrimBlanks(FComment);
}

QString TCRFItem::OptionText() const
{
    if (ItemType() != TCRFItemType::lsORD)
        return QString();
    return GetOptionText(AsInteger());
}

QString TCRFItem::GetOptionText(int AIntValue) const
{
    if (!Enum())
        return QStringLiteral("NIL");
    if (ItemType() != TCRFItemType::lsORD)
        throw ECRFItemTypeError(QStringLiteral("No option text for ") + CRFItemTypeText(ItemType()) +
                                QLatin1Char(' ') + VarName());
    ICRFEnumItem* answer = nullptr;
    if (Enum()->TryGetItem(AIntValue, answer))
        return answer->ItemText();
    if (IsValid())
        return Format(QStringLiteral("%d %s"), {AIntValue, UnitStr()});
    return QString();
}

QString TCRFItem::Text() const
{
    if (!GItemText)
        return QStringLiteral("ItemNarrator missing");
    return GItemText->GetItemText(const_cast<TCRFItem*>(this));
}

TCRFItemReadStatus TCRFItem::ReadStatus() const
{
    return FDbLink->ReadStatus();
}

bool TCRFItem::ReadOnly() const
{
    return TCRFMetaFormItem::ReadOnly() || ItemType() == TCRFItemType::itH1 ||
           ItemType() == TCRFItemType::itMSG || HasExpression();
}

int TCRFItem::RowId() const
{
    return FDbLink->RowId();
}

QString TCRFItem::EditHint() const
{
    switch (ItemType()) {
    case TCRFItemType::lsQN:
        if (HasExpression())
            return UnitStr();
        return Format(QStringLiteral("%g - %g %s "), {MinValue(), MaxValue(), UnitStr()});
    case TCRFItemType::lsORD:
        if (HasExpression() || !Enum())
            return QString();
        return Enum()->AsText(false);
    case TCRFItemType::lsNAR:
        return QStringLiteral("fritekst");
    default:
        return QString();
    }
}

double TCRFItem::MinValue() const
{
    switch (ItemType()) {
    case TCRFItemType::lsQN: {
        double value = 0;
        if (TryGetMinNumber(value))
            return value;
        if (MinExpression().isEmpty())
            return 0;
        if (TryConstantLimit(MinExpression(), FMinCache, value))
            return value;
        bool done = false;
        value = Calculate(TCRFItemEvalType::evMin, done);
        return done ? value : 0;
    }
    case TCRFItemType::lsORD:
        return MinOrder();
    case TCRFItemType::itDATE: {
        double value = 0;
        if (TryConstantLimit(MinExpression(), FMinCache, value))
            return value;
        bool done = false;
        value = Calculate(TCRFItemEvalType::evMin, done);
        if (done)
            return value;
        return EncodeDate(YearOf(Date()) - 100, 1, 1).Value;
    }
    default:
        return 0;
    }
}

double TCRFItem::MaxValue() const
{
    switch (ItemType()) {
    case TCRFItemType::lsQN: {
        double value = 9999;
        if (TryGetMaxNumber(value))
            return value;
        if (MaxExpression().isEmpty())
            return 9999;
        if (TryConstantLimit(MaxExpression(), FMaxCache, value))
            return value;
        value = 9999;
        try {
            bool done = false;
            const double calculated = Calculate(TCRFItemEvalType::evMax, done);
            if (done)
                value = calculated;
        } catch (const std::exception& e) {
            if (FLogger)
                FLogger->AddFmt(QStringLiteral("TCRFItem.Get_MaxValue error MID=%s: %s"),
                                {VarName(), ExceptionMessage(e)}, TLogLevel::ltInfo);
        }
        return value;
    }
    case TCRFItemType::lsORD:
        return MaxOrder();
    case TCRFItemType::itDATE: {
        double value = 0;
        if (TryConstantLimit(MaxExpression(), FMaxCache, value))
            return value;
        bool done = false;
        value = Calculate(TCRFItemEvalType::evMax, done);
        if (done)
            return value;
        return EncodeDate(YearOf(Date()) + 2, 6, 30).Value;
    }
    default:
        return 9999;
    }
}

bool TCRFItem::Visible() const
{
    return Visibility() == 1 || Visibility() == 2;
}

bool TCRFItem::TryGetValue(const QString& AName, QVariant& AValue)
{
    return TExposed::TryGetValue(AName, AValue);
}

QString TCRFItem::GetUnitStr() const
{
    QString unit = TCRFMetaFormItem::GetUnitStr();
    const int bar = unit.indexOf(QLatin1Char('|'));
    if (bar < 1)
        return unit;
    double value = 0;
    try {
        value = AsDouble();
    } catch (const Exception&) {
        value = 0; // a free-text item without calculator counts as one
    }
    if (value > 1) {
        unit.remove(bar, 1);
        return unit;
    }
    int end = bar + 1;
    while (end < unit.size()) {
        const QChar c = unit.at(end);
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            break;
        ++end;
    }
    unit.remove(bar, end - bar);
    return unit;
}

QString TCRFItem::HeaderOrQuestion() const
{
    return Header().isEmpty() ? Question() : Header();
}

QString TCRFItem::QuestionOrHeader() const
{
    return Question().isEmpty() ? Header() : Question();
}

double TCRFItem::MaxScore() const
{
    if (Enum() && Enum()->Count() > 0)
        return Enum()->MaxScore();
    return MaxValue();
}

int TCRFItem::AsEnum() const
{
    switch (ItemType()) {
    case TCRFItemType::lsQN:
    case TCRFItemType::lsORD:
        return AsInteger();
    case TCRFItemType::itDATE: {
        const int value = AsInteger();
        return value == 0 ? 0 : (value < 0 ? -1 : 1);
    }
    default:
        return AsString().isEmpty() ? 0 : 1;
    }
}

QVariant TCRFItem::AsVariant() const
{
    if (!IsValid())
        return NullVariant();
    switch (ItemType()) {
    case TCRFItemType::lsQN:
        return QVariant(FDoubleValue);
    case TCRFItemType::lsORD:
        return QVariant(AsInteger());
    case TCRFItemType::lsNAR:
        return QVariant(AsString());
    case TCRFItemType::itDATE:
        return QVariant(TDateTime(FDoubleValue).ToQDateTime());
    default:
        return UnassignedVariant();
    }
}

QString TCRFItem::AsRTF() const
{
    if (ItemType() == TCRFItemType::lsNAR)
        return RtfEscape(FStrValue);
    return AsString();
}

QString TCRFItem::AsYMD() const
{
    if (ItemType() != TCRFItemType::itDATE || std::isnan(FDoubleValue))
        return QString();
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), TDateTime(FDoubleValue));
}

QString TCRFItem::VerboseText() const
{
    if (!Enum() || !Enum()->HasVerboseItems() || std::isnan(FDoubleValue))
        return QString();
    ICRFEnumItem* answer = nullptr;
    if (!Enum()->TryGetItem(AsInteger(), answer))
        return QString();
    if (answer->VerboseText().isEmpty() && answer->IsFullSentence())
        return answer->ItemText();
    return answer->VerboseText();
}

QString TCRFItem::Collapsed() const
{
    ICRFEnumItem* answer = nullptr;
    if (!Enum() || std::isnan(FDoubleValue) || !Enum()->TryGetItem(AsInteger(), answer))
        return QString();
    return answer->VerboseText();
}

QString TCRFItem::OriginalValue() const
{
    return FDbLink->OriginalValue();
}

QString TCRFItem::ValueWithUnit() const
{
    if (!IsValid())
        return QString();
    return TrimBlanks(AsString() + QLatin1Char(' ') + UnitStr());
}

// --- validity --------------------------------------------------------------

bool TCRFItem::IsValid() const
{
    bool valid = true;
    try {
        switch (ItemType()) {
        case TCRFItemType::lsQN:
        case TCRFItemType::itDATE:
            if (std::isnan(FDoubleValue))
                return false;
            if (FIgnoreRange)
                return true;
            if (FDoubleValue < MinValue() || FDoubleValue > MaxValue())
                valid = false;
            else if (ItemType() == TCRFItemType::itDATE && FDoubleValue == 0)
                return true;
            break;
        case TCRFItemType::lsORD:
            if (std::isnan(FDoubleValue))
                return false;
            {
                const int value = AsInteger();
                if (value < MinValue() || value > MaxValue())
                    valid = false;
                else if (Enum())
                    valid = Enum()->ValidValue(value);
            }
            break;
        case TCRFItemType::lsNOM:
            valid = !FStrValue.isEmpty() || Optional();
            break;
        case TCRFItemType::lsNAR:
            valid = !TrimBlanks(FStrValue).isEmpty();
            break;
        default:
            break;
        }
        if (valid && HoldsDouble(ItemType()) && OnFormItemValidate)
            valid = OnFormItemValidate(const_cast<TCRFItem*>(this));
    } catch (const std::exception& e) {
        if (FLogger)
            FLogger->AddFmt(QStringLiteral("TCRFItem.IsValid: Failed for %s, %s"),
                            {VarName(), ExceptionMessage(e)}, TLogLevel::ltError);
    }
    return valid;
}

bool TCRFItem::ValidValue(double AValue) const
{
    return MinValue() < AValue && AValue <= MaxValue();
}

bool TCRFItem::IsNan() const
{
    return std::isnan(FDoubleValue);
}

// --- writing ---------------------------------------------------------------

void TCRFItem::SetAsDouble(double AValue)
{
    if (!CanSetData())
        return;
    if (ItemType() == TCRFItemType::lsNAR) {
        FStrValue = Format(QStringLiteral("%g"), {AValue});
        return;
    }
    if (!HoldsDouble(ItemType()))
        RaiseTypeError(QStringLiteral("Can not set double"));
    if (HasExpression() && !FormLoadInProgress())
        return;
    const double old = FDoubleValue;
    FDoubleValue = AValue;
    if (!std::isnan(AValue) && !IsValid()) {
        if (ItemType() == TCRFItemType::itDATE && AValue == 0) {
            // the unspecified date
        } else if (ItemType() == TCRFItemType::lsORD && AValue == -1) {
            // no answer
        } else if (ItemType() == TCRFItemType::lsQN && AValue == -1) {
            FDoubleValue = NaN;
        } else if (HasExpression()) {
            FDoubleValue =
                ItemType() == TCRFItemType::itDATE ? 0 : (ItemType() == TCRFItemType::lsORD ? -1 : NaN);
        } else if (ItemType() == TCRFItemType::itDATE) {
            throw ERangeError(Format(QStringLiteral("%s = %s er utenfor gyldig område (%s-%s)"),
                                     {VarName(), DateToStr(TDateTime(AValue)),
                                      DateToStr(TDateTime(MinValue())), DateToStr(TDateTime(MaxValue()))}));
        } else {
            throw ERangeError(Format(QStringLiteral("%s = %g er utenfor gyldig område (%g-%g%s)"),
                                     {VarName(), AValue, MinValue(), MaxValue(), UnitStr()}));
        }
    }
    if (SameValue(old, FDoubleValue))
        return;
    if (FLogger)
        FLogger->AddFmt(QStringLiteral("TCRFItem.SetAsDouble: %s = %g >> %g"), {VarName(), old, FDoubleValue},
                        TLogLevel::ltDebug);
    DoChange();
}

void TCRFItem::SetAsScore(double AValue)
{
    if (!std::isnan(AValue) && Enum())
        SetAsDouble(Enum()->ScoreToValue(AValue));
    else
        SetAsDouble(AValue);
}

void TCRFItem::SetAsString(const QString& AValue)
{
    if (!CanSetData())
        return;
    const bool tracking = bool(OnChange);
    const QString before = tracking ? AsString() : QString();
    switch (ItemType()) {
    case TCRFItemType::lsQN: {
        QString text;
        const double value = TQuantityParser::Parse(AValue, text);
        FStrValue = text;
        SetAsDouble(value);
        break;
    }
    case TCRFItemType::lsORD:
        if (TrimBlanks(AValue).isEmpty())
            SetAsDouble(-1);
        else
            SetAsDouble(StrToInt(AValue));
        break;
    case TCRFItemType::itDATE:
        SetAsDouble(TDateParser::Parse(AValue).Value);
        break;
    case TCRFItemType::lsNAR:
        FStrValue = TrimBlanks(AValue);
        break;
    default:
        FStrValue = AValue;
        break;
    }
    switch (ItemType()) {
    case TCRFItemType::lsNOM:
    case TCRFItemType::lsNAR:
    case TCRFItemType::itH1:
    case TCRFItemType::itMSG:
        if (tracking && AsString() != before)
            DoChange();
        break;
    default:
        break;
    }
}

TDateTime TCRFItem::ParseDate(const QString& AText) const
{
    return TDateParser::Parse(AText);
}

bool TCRFItem::Recalc()
{
    if (!HasExpression())
        return false;
    if (!FOnCalc)
        throw ECRFInvalid(QStringLiteral("Expression Morvel.MathParser is not assigned"));
    const double old = FDoubleValue;
    bool done = false;
    FDoubleValue = FOnCalc(this, TCRFItemEvalType::evValue, done);
    if (SameValue(old, FDoubleValue))
        return false;
    DoChange();
    return true;
}

void TCRFItem::SetComment(const QString& AValue)
{
    if (AValue.compare(FComment, Qt::CaseInsensitive) == 0)
        return;
    FCommentChanged = true;
    FComment = TrimBlanks(AValue);
}

void TCRFItem::Clear(bool ADataOnly)
{
    const QString oldText = FStrValue;
    const double oldValue = FDoubleValue;
    const QString oldComment = FComment;
    {
        TQuietItem quiet(FTriggerChangeEvents);
        if (!Default().isEmpty()) {
            if (AsString() != Default())
                SetAsString(Default());
        } else {
            FStrValue.clear();
            FDoubleValue = NaN;
        }
        FComment.clear();
    }
    if (oldText != FStrValue || !SameValue(oldValue, FDoubleValue) || oldComment != FComment)
        DoChange();
    if (!ADataOnly) {
        FDbLink->Clear(AsString());
        FDatapoints = 0;
        FEditorText.clear();
    }
}

void TCRFItem::Reset()
{
    FDbLink->Clear(QString());
    FDatapoints = 0;
    FComment.clear();
    FCommentChanged = false;
    FStrValue.clear();
    FDoubleValue = NaN;
    FEditorText.clear();
}

void TCRFItem::ClearStoredLink()
{
    FDbLink->Clear(QString());
    FComment.clear();
    FCommentChanged = false;
}

void TCRFItem::ClearDbLinks()
{
    FDatapoints = 0;
    FDbLink->ClearDbLinks();
}

TCRFItemClearStrategy TCRFItem::ClearStrategy() const
{
    if (HasExpression() || FDbLink->LockStatus() == TCRFItemLockStatus::lckYes)
        return TCRFItemClearStrategy::clrNever;
    switch (ItemType()) {
    case TCRFItemType::lsQN:
    case TCRFItemType::lsNOM:
    case TCRFItemType::lsNAR:
    case TCRFItemType::itDATE:
        return TCRFItemClearStrategy::clrBeforeSave;
    default:
        return TCRFItemClearStrategy::clrAfterHide;
    }
}

void TCRFItem::SetOriginalValue(const QVariant& AValue, const QString& AComment, int AEventNo, int AEventId,
                                int ARowId)
{
    TQuietItem quiet(FTriggerChangeEvents);
    FEditorText.clear();
    QString loaded;
    if (VariantIsEmpty(AValue)) {
        FStrValue.clear();
        FDoubleValue = NaN;
    } else {
        try {
            double date = 0;
            if (ItemType() == TCRFItemType::itDATE && TryVariantDate(AValue, date))
                SetAsDouble(date);
            else
                SetAsString(VariantText(AValue));
        } catch (const ERangeError& e) {
            // The stored value stays, shown as invalid; the comment and the
            // row link must still be taken.
            if (FLogger)
                FLogger->SilentWarningFmt(QStringLiteral("TCRFItem.SetOriginalValue: %s"), {e.Message()});
        }
        loaded = AsString();
    }
    FComment = TrimBlanks(AComment);
    FCommentChanged = false;
    FDbLink->Clear(loaded);
    FDbLink->Identify(AEventNo, AEventId, ARowId);
}

void TCRFItem::SetOriginalStatus(TCRFItemReadStatus AReadStatus, TCRFItemLockStatus ALockStatus, int ARowId,
                                 int AChangeCount)
{
    FDbLink->SetOriginalStatus(AReadStatus, ALockStatus, ARowId, AChangeCount);
}

// --- change and locking ----------------------------------------------------

bool TCRFItem::DataChanged() const
{
    const QString now = AsString();
    const QString loaded = FDbLink->OriginalValue();
    if (HasExpression() && loaded == QLatin1String("0") && now.isEmpty())
        return false;
    if (loaded == QLatin1String("0,0") && now.isEmpty())
        return false;
    return now.compare(loaded, Qt::CaseInsensitive) != 0;
}

bool TCRFItem::NeedsSaving() const
{
    const TCRFItemLockStatus lock = FDbLink->LockStatus();
    const TCRFItemReadStatus read = FDbLink->ReadStatus();
    if (!CanHaveData() || TCRFMetaFormItem::ReadOnly())
        return false;
    if (!IsValid() && read == TCRFItemReadStatus::rsUndefined)
        return false;
    if (lock == TCRFItemLockStatus::lckYes)
        return false;
    return DataChanged() || lock == TCRFItemLockStatus::lckYesButUnsaved || FCommentChanged ||
           read != TCRFItemReadStatus::rsDirect;
}

int TCRFItem::ChangeCount() const
{
    return FDbLink->ChangeCount();
}

TDateTime TCRFItem::EventTime() const
{
    return FDbLink->EventTime();
}

int TCRFItem::SetByEventId() const
{
    return FDbLink->SetByEventId();
}

int TCRFItem::SetByEventNo() const
{
    return FDbLink->SetByEventNo();
}

bool TCRFItem::Lockable() const
{
    switch (ItemType()) {
    case TCRFItemType::lsQN:
    case TCRFItemType::lsORD:
    case TCRFItemType::lsNOM:
    case TCRFItemType::lsNAR:
    case TCRFItemType::itDATE:
        return IsValid() && !HasExpression() && !AsString().isEmpty();
    default:
        return false;
    }
}

bool TCRFItem::Lock()
{
    return Lockable() && FDbLink->Lock();
}

bool TCRFItem::NeedsLocking() const
{
    return FDbLink->LockStatus() == TCRFItemLockStatus::lckYesButUnsaved && IsValid() &&
           !AsString().isEmpty();
}

bool TCRFItem::IsLocked() const
{
    return FDbLink->LockStatus() != TCRFItemLockStatus::lckUnlocked;
}

TCRFItemLockStatus TCRFItem::Locked() const
{
    return FDbLink->LockStatus();
}

bool TCRFItem::CanEdit() const
{
    return CanHaveData() && FDbLink->LockStatus() == TCRFItemLockStatus::lckUnlocked &&
           !TCRFMetaFormItem::ReadOnly() && !HasExpression();
}

// --- visibility ------------------------------------------------------------

void TCRFItem::SetVisible(bool AValue)
{
    const TVisibility visibility = Visibility();
    if (visibility != 0 && visibility != 1)
        return;
    if ((visibility == 1) == AValue)
        return;
    FVisibilityChanged = true;
    if (FLogger)
        FLogger->Add((AValue ? QStringLiteral("Show ") : QStringLiteral("Hide ")) + VarName(),
                     TLogLevel::ltDebug);
    TCRFMetaFormItem::SetVisibility(AValue ? 1 : 0);
    if (OnVisibility)
        OnVisibility(this);
    if (!AValue && CanHaveData() && FDbLink->LockStatus() == TCRFItemLockStatus::lckUnlocked &&
        !TCRFMetaFormItem::ReadOnly() && ClearStrategy() == TCRFItemClearStrategy::clrAfterHide)
        Clear(true);
}

void TCRFItem::SetVisibility(int AValue)
{
    if (AValue >= 0 && AValue <= 3)
        TCRFMetaFormItem::SetVisibility(TVisibility(AValue));
    else if (AValue == -1)
        TCRFMetaFormItem::SetVisibility(3);
    else if (FLogger)
        FLogger->AddFmt(QStringLiteral("TCRFItem.Set_Visibility: Invalid visibility value for MID=%s (%d)"),
                        {VarName(), AValue}, TLogLevel::ltError);
}

// --- display ---------------------------------------------------------------

QString TCRFItem::Str(TStrType ADataCol) const
{
    QString result;
    try {
        const TCRFItemType type = ItemType();
        switch (ADataCol) {
        case TStrType::stNONE:
            break;
        case TStrType::stID:
            result = VisualId();
            break;
        case TStrType::stQ:
            result = HeaderOrQuestion();
            break;
        case TStrType::stNUM:
            if (type == TCRFItemType::lsQN) {
                if (IsValid())
                    result = AsString();
            } else if (type == TCRFItemType::lsORD) {
                if (IsValid())
                    result = Format(QStringLiteral("%g"), {AsScore()});
            } else if (type == TCRFItemType::lsNAR) {
                if (!FStrValue.isEmpty())
                    result = QString::number(FStrValue.size());
            } else if (type == TCRFItemType::itDATE)
                result = AsString();
            break;
        case TStrType::stTXT:
            if (type == TCRFItemType::lsQN) {
                if (IsValid())
                    result = UnitStr();
            } else if (type == TCRFItemType::lsORD) {
                if (IsValid())
                    result = OptionText();
            } else if (type == TCRFItemType::lsNAR)
                result = FStrValue;
            else if (type == TCRFItemType::itDATE) {
                if (std::isnan(FDoubleValue)) {
                    result = DateToStr(TDateTime(MinValue())) + QStringLiteral(" - ") +
                             DateToStr(TDateTime(MaxValue()));
                    if (Optional())
                        result += QStringLiteral(" ( 0 = Uspesifisert dato)");
                } else if (FDoubleValue == 0)
                    result = QStringLiteral("Uspesifisert");
                else if (IsValid())
                    result = RelativeDayText(true, TDateTime(FDoubleValue));
                else if (Optional())
                    result = QStringLiteral("(Valgfri)");
            } else
                result = AsString();
            break;
        }
    } catch (const std::exception& e) {
        if (FLogger)
            FLogger->Add(ExceptionMessage(e), TLogLevel::ltInfo);
    }
    while (!result.isEmpty() && result.back().isSpace())
        result.chop(1);
    return result;
}

// --- definition ------------------------------------------------------------

void TCRFItem::AddDependentItem(const QString& AVarName)
{
    if (AVarName.isEmpty())
        return;
    InsertSorted(FAffectedItems, AVarName);
    if (FLogger)
        FLogger->AddFmt(QStringLiteral("TCRFItem.AddDependentItem: %s affects %s"),
                        {VarName(), FAffectedItems.join(QLatin1Char(','))}, TLogLevel::ltDebug);
}

void TCRFItem::Normalize()
{
    const auto symbols = [](QString AText) {
        return AText.replace(QStringLiteral("&deg;"), QStringLiteral("°"))
            .replace(QStringLiteral("&reg;"), QStringLiteral("®"));
    };
    SetQuestion(symbols(Question()));
    SetItemHelp(symbols(ItemHelp()));
    const QString unit = TCRFMetaFormItem::GetUnitStr();
    if (!unit.isEmpty()) {
        const QString inBrackets = QStringLiteral(" (") + unit + QLatin1Char(')');
        if (Question().contains(inBrackets, Qt::CaseInsensitive))
            SetQuestion(QString(Question()).remove(inBrackets, Qt::CaseInsensitive));
    }
    if (ItemType() == TCRFItemType::itH1 && Header().isEmpty()) {
        SetHeader(Question());
        SetQuestion(QString());
        return;
    }
    if (Header().compare(Question(), Qt::CaseInsensitive) == 0)
        SetHeader(QString());
}

void TCRFItem::ChangeToHeader()
{
    if (ItemType() != TCRFItemType::itCHECKLIST)
        throw ECRFInvalidMetadata(QStringLiteral("Only checklist items can be changed"));
    SetEnum(nullptr);
    ChangeItemType(TCRFItemType::itH1);
    FChecklistHeader = true;
    Normalize();
}

void TCRFItem::Disconnect()
{
    SetOwner(nullptr);
    TCRFMetaFormItem::SetPage(nullptr);
    SetPageNumber(0);
    FOnCalc = nullptr;
    OnChange = nullptr;
    OnVisibility = nullptr;
    OnFormItemValidate = nullptr;
}

void TCRFItem::SetPage(ICRFMetaPage* AValue)
{
    TCRFMetaFormItem::SetPage(AValue);
    SetPageNumber(AValue ? AValue->PageNumber() : -1);
}

void TCRFItem::SetFormList(const QStringList& AValue)
{
    FFormList.clear();
    for (const QString& name : AValue)
        InsertSorted(FFormList, name);
}

void TCRFItem::AddToFormList(const QString& AFormName)
{
    InsertSorted(FFormList, AFormName);
}

void TCRFItem::RemoveFromFormList(const QString& AFormName)
{
    FFormList.removeAll(AFormName);
}

// --- object tree and macros ------------------------------------------------

bool TCRFItem::TryGetObject(const QString& AName, QObject*& AObject)
{
    AObject = nullptr;
    if (AName.compare(QStringLiteral("Event"), Qt::CaseInsensitive) != 0)
        return false;
    AObject = FDbLink.get();
    return true;
}

void TCRFItem::GetObjectNames(QStringList& AStrings)
{
    AStrings << QStringLiteral("Event");
}

QVariant TCRFItem::DefaultProperty()
{
    switch (ItemType()) {
    case TCRFItemType::lsQN:
        return IsValid() ? QVariant(FDoubleValue) : NullVariant();
    case TCRFItemType::lsORD:
        return IsValid() ? QVariant(AsInteger()) : NullVariant();
    case TCRFItemType::itDATE:
        return IsValid() ? QVariant(AsString()) : NullVariant();
    case TCRFItemType::itH1:
    case TCRFItemType::itMSG:
        return QVariant(Header());
    default:
        return QVariant(AsString());
    }
}
