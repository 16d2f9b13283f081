#include "CRF/CRF.Meta.Enum.h"

#include "CRF/CRF.Meta.EnumItem.h"
#include "CRF/CRF.Meta.Item.Interfaces.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <algorithm>
#include <cmath>

namespace {
const QString EnumClassName = QStringLiteral("TCRFEnum");

// Scores match within 1e-12 times the smaller magnitude, and at least 1e-12.
bool SameScore(double A, double B)
{
    const double tolerance = std::max(1e-12, 1e-12 * std::min(std::fabs(A), std::fabs(B)));
    return std::fabs(A - B) <= tolerance;
}
} // namespace

TCRFEnum::TCRFEnum(int AId) : FId(AId) {}

TCRFEnum::~TCRFEnum() = default;

ICRFEnumItem* TCRFEnum::Get_EnumItem(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return FItems[size_t(AIndex)].get();
}

void TCRFEnum::SetId(int AValue)
{
    if (AValue == FId)
        return;
    if (FId != 0)
        throw ECRFInvalidMetadata(
            Format(QStringLiteral("%s.Id can not changed from %d to %d"), {EnumClassName, FId, AValue}));
    FId = AValue;
}

ICRFEnumItem* TCRFEnum::Add(int AOrder, const QString& AItemText, const QString& AVerboseText)
{
    return AddEnumItem(AOrder, AItemText, AVerboseText);
}

TCRFEnumItem* TCRFEnum::AddEnumItem(int AOrder, const QString& AItemText, const QString& AVerboseText)
{
    if (AOrder <= FLastAdded)
        throw ECRFInvalidMetadata(
            Format(QStringLiteral("%s.AddEnumItem: Enum %d is out of order at %d (LastAdded=%d)"),
                   {EnumClassName, FId, AOrder, FLastAdded}));
    auto item = std::make_unique<TCRFEnumItem>(AOrder);
    item->SetText(AItemText);
    item->SetVerboseText(AVerboseText);
    TCRFEnumItem* result = item.get();
    FItems.push_back(std::move(item));
    FByValue.insert(AOrder, result);
    FLastAdded = AOrder;
    if (!FVerboseItems && !TrimBlanks(AVerboseText).isEmpty())
        FVerboseItems = true;
    return result;
}

QString TCRFEnum::AsText(bool AWithValues) const
{
    CheckNotEmpty("MinOrder");
    QString result;
    if (AWithValues) {
        for (const auto& item : FItems)
            result += QString::number(item->Value()) + QLatin1Char(',');
        result.chop(1);
    }
    for (const auto& item : FItems)
        result += item->ItemText() + QStringLiteral(" / ");
    result.chop(3);
    return TrimBlanks(result).replace(QStringLiteral("* "), QStringLiteral(" "));
}

TCRFEnumCompareResult TCRFEnum::Compare(const ICRFEnum* AOther) const
{
    OVRANE_ASSERT(AOther, QStringLiteral("TCRFEnum.Compare: nothing to compare with"));
    if (AOther->Count() != Count())
        return TCRFEnumCompareResult::ecrMajorDiff;
    TCRFEnumCompareResult result = TCRFEnumCompareResult::ecrNoDiff;
    for (const auto& item : FItems) {
        ICRFEnumItem* other = nullptr;
        const TCRFEnumCompareResult diff = AOther->TryGetItem(item->Value(), other)
                                               ? item->Compare(other)
                                               : TCRFEnumCompareResult::ecrMajorDiff;
        result = std::max(result, diff);
        if (result == TCRFEnumCompareResult::ecrMajorDiff)
            break;
    }
    return result;
}

int TCRFEnum::TextToValue(const QString& AText) const
{
    CheckNotEmpty("MinOrder");
    if (AText.isEmpty())
        return -1;
    const QString wanted = UpperCaseAZ(AText);
    for (const auto& item : FItems)
        if (UpperCaseAZ(item->ItemText()).startsWith(wanted))
            return item->Value();
    return -1;
}

QString TCRFEnum::ValueToText(int AValue) const
{
    const TCRFEnumItem* item = Find(AValue);
    return item ? item->ItemText() : QString();
}

int TCRFEnum::IndexOfValue(int AValue) const
{
    // Positions ascend with the values.
    const auto it = std::lower_bound(
        FItems.begin(), FItems.end(), AValue,
        [](const std::unique_ptr<TCRFEnumItem>& AItem, int AWanted) { return AItem->Value() < AWanted; });
    if (it == FItems.end() || (*it)->Value() != AValue)
        return -1;
    return int(it - FItems.begin());
}

int TCRFEnum::MinOrder() const
{
    CheckNotEmpty("MinOrder");
    return std::min(0, FItems.front()->Value());
}

double TCRFEnum::MinScore() const
{
    CheckNotEmpty("MinScore");
    double result = 0;
    for (const auto& item : FItems)
        result = std::min(result, item->Score());
    return result;
}

int TCRFEnum::MaxOrder() const
{
    CheckNotEmpty("MaxOrder");
    return std::max(0, FItems.back()->Value());
}

double TCRFEnum::MaxScore() const
{
    CheckNotEmpty("MaxScore");
    double result = 0;
    for (const auto& item : FItems)
        result = std::max(result, item->Score());
    return result;
}

int TCRFEnum::ScoreToValue(double AScore) const
{
    int result = -1;
    for (const auto& item : FItems) {
        if (!SameScore(item->Score(), AScore))
            continue;
        if (result >= 0)
            throw EDuplicateScore(
                Format(QStringLiteral("%s.ScoreToOrd \"%d\": Ambiguous %g"), {EnumClassName, FId, AScore}));
        result = item->Value();
    }
    return result;
}

QString TCRFEnum::ShortCode(int AValue) const
{
    const TCRFEnumItem* item = Find(AValue);
    return item ? item->ShortCode() : QString();
}

bool TCRFEnum::TryGetItem(int AOrder, ICRFEnumItem*& AItem) const
{
    AItem = Find(AOrder);
    return AItem != nullptr;
}

double TCRFEnum::ValueToScore(int AValue) const
{
    const TCRFEnumItem* item = Find(AValue);
    return item ? item->Score() : -1;
}

bool TCRFEnum::ValidValue(int AValue) const
{
    return Find(AValue) != nullptr;
}

QString TCRFEnum::AsHtml() const
{
    CheckNotEmpty("MinOrder");
    QString result = QStringLiteral("\r\n");
    for (const auto& item : FItems)
        result += Format(QStringLiteral("<b>[%d]</b> %s "), {item->Value(), HtmlEscape(item->ItemText())}) +
                  QStringLiteral("\r\n");
    return result;
}

TCRFEnumItem* TCRFEnum::Find(int AValue) const
{
    return FByValue.value(AValue, nullptr);
}

void TCRFEnum::CheckNotEmpty(const char* AProperty) const
{
    if (FItems.empty())
        throw ERangeError(
            Format(QStringLiteral("Property %s is undefined for Count=0"), {QString::fromLatin1(AProperty)}));
}

void LoadItemAnswer(ICRFEnum* AEnum, TDataSet* ADataSet, ILog* ALog, const QString& AClassName)
{
    if (!AEnum)
        return;
    const int order = ADataSet->FieldByName(QStringLiteral("OrderNumber")).AsInteger();
    const QString optionText = ADataSet->FieldByName(QStringLiteral("OptionText")).AsString();
    const QString verboseText = ADataSet->FieldByName(QStringLiteral("VerboseText")).AsString();
    ICRFEnumItem* existing = nullptr;
    if (AEnum->TryGetItem(order, existing)) {
        if (!SameTextAZ(existing->ItemText(), optionText) && ALog) {
            const TField* itemId = ADataSet->FindField(QStringLiteral("ItemId"));
            ALog->SilentWarningFmt(QStringLiteral("%s.%s: Option %d has multiple answers: %s"),
                                   {AClassName, QStringLiteral("LoadItemAnswer"),
                                    itemId ? itemId->AsInteger() : AEnum->Id(), optionText});
        }
        return;
    }
    // Every column is read before the option is added, so a bad row leaves
    // the list as it was.
    const TField* answerId = ADataSet->FindField(QStringLiteral("AnswerId"));
    const TField* lastUpdate = ADataSet->FindField(QStringLiteral("LastUpdate"));
    const TField* shortCode = ADataSet->FindField(QStringLiteral("ShortCode"));
    const TField* icd10 = ADataSet->FindField(QStringLiteral("ICD10"));
    const TField* score = ADataSet->FindField(QStringLiteral("Score"));
    const int answerIdValue = answerId ? answerId->AsInteger() : 0;
    const TDateTime lastUpdateValue = lastUpdate ? lastUpdate->AsDateTime() : TDateTime();
    const double scoreValue = score && !score->IsNull() ? score->AsFloat() : double(order);

    ICRFEnumItem* item = AEnum->Add(order, optionText, verboseText);
    if (answerId)
        item->SetAnswerId(answerIdValue);
    if (lastUpdate)
        item->SetLastUpdate(lastUpdateValue);
    if (shortCode)
        item->SetShortCode(shortCode->AsString());
    if (icd10)
        item->SetICD10(icd10->AsString());
    item->SetScore(scoreValue);
}
