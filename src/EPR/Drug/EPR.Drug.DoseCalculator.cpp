#include "EPR/Drug/EPR.Drug.DoseCalculator.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <QSet>
#include <cmath>

namespace {

const QString kUnknown = QStringLiteral("Ukjent");
const int kFourHours[] = {8, 13, 18, 21};
const int kSixHours[] = {7, 8, 13, 18, 21, 23};

QString HourText(int AHour)
{
    return Format(QStringLiteral("%.2d:00"), {AHour});
}

template <size_t N> QStringList HourTexts(const int (&AHours)[N])
{
    QStringList result;
    for (int hour : AHours)
        result.append(HourText(hour));
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// TDoseCalculator

TDoseCalculator::TDoseCalculator(ILog* ALog, IDrugStrength* AGetDrugStrength, IDrugDosingUnit* ADrugDosingUnit,
                                 IDrugGetDose* AGetDrugDose)
    : FGetStrength(AGetDrugStrength), FDosing(AGetDrugDose), FDosingUnit(ADrugDosingUnit), fLog(ALog)
{
}

TDoseCalculator::~TDoseCalculator() = default;

void TDoseCalculator::CheckDependencies()
{
    TExposed::CheckDependencies();
    CheckAssigned(fLog, QStringLiteral("ALog"));
    CheckAssigned(FGetStrength, QStringLiteral("AGetDrugStrength"));
}

void TDoseCalculator::SetMode(TTreatType ATreatType, TPackType APackType)
{
    if (ATreatType != FTreatType || APackType != FPackType) {
        FTreatType = ATreatType;
        FPackType = APackType;
    }
}

TVisualMode TDoseCalculator::GetVisualMode() const
{
    switch (FTreatType) {
    case TTreatType::ttWeekly:
        return TVisualMode::veWeek;
    case TTreatType::ttCure:
    case TTreatType::ttRegular:
        return FPackType == TPackType::pckDosette ? TVisualMode::veDayFour : TVisualMode::veDaySix;
    case TTreatType::ttAsNeeded:
        return TVisualMode::veMaxPerDay;
    case TTreatType::ttUndef:
        break;
    }
    return TVisualMode::veUndef;
}

int TDoseCalculator::GetDoseBoxCount() const
{
    switch (GetVisualMode()) {
    case TVisualMode::veMaxPerDay: return 2;
    case TVisualMode::veDayFour: return 4;
    case TVisualMode::veDaySix: return 6;
    case TVisualMode::veWeek: return 7;
    case TVisualMode::veUndef: break;
    }
    return 0;
}

bool TDoseCalculator::GetShowDosingBoxes() const
{
    return FPackType != TPackType::pckUndef;
}

double TDoseCalculator::Dose(int n)
{
    OVRANE_ASSERT(FDosing, QStringLiteral("No source of dose quantities"));
    const double value = FDosing->GetDose(n);
    if (!std::isfinite(value) || value < 0)
        return -1;
    return value;
}

TDoseCalculator::TSums TDoseCalculator::ComputeSums()
{
    TSums sums;
    FUnspecifiedQuantities = false;
    const TVisualMode mode = GetVisualMode();
    switch (mode) {
    case TVisualMode::veUndef:
        FDoseInfoFormatString = kUnknown;
        break;
    case TVisualMode::veMaxPerDay: {
        FDoseInfoFormatString = QStringLiteral("%g %s");
        const double quantity = Dose(1);
        const double times = Dose(2);
        // An unspecified factor leaves the product unknown (X times X is
        // not one dose).
        if (IsUnspecified(quantity) || IsUnspecified(times))
            FUnspecifiedQuantities = true;
        else
            sums.PerDay = quantity * times;
        sums.Computed = sums.PerDay;
        break;
    }
    case TVisualMode::veDayFour:
    case TVisualMode::veDaySix:
    case TVisualMode::veWeek: {
        FDoseInfoFormatString = mode == TVisualMode::veWeek ? QStringLiteral("%.2f %s") : QStringLiteral("%g %s");
        double sum = 0;
        for (int i = 1; i <= GetDoseBoxCount(); ++i) {
            const double quantity = Dose(i);
            if (IsUnspecified(quantity))
                FUnspecifiedQuantities = true;
            sum += std::fabs(quantity);
        }
        if (mode == TVisualMode::veWeek) {
            sums.PerWeek = sum;
            sums.PerDay = sum / 7;
        } else {
            sums.PerDay = sum;
            sums.PerWeek = sum * 7;
        }
        sums.Computed = sum;
        break;
    }
    }
    if (!(sums.Computed > 0) || FUnspecifiedQuantities || FPackType == TPackType::pckUndef)
        FDoseInfoFormatString = kUnknown;
    return sums;
}

double TDoseCalculator::GetDoseCountPerDay()
{
    return ComputeSums().PerDay;
}

double TDoseCalculator::GetDoseCountPerWeek()
{
    return ComputeSums().PerWeek;
}

QString TDoseCalculator::GetDayName(int ADayNo) const
{
    OVRANE_ASSERT(ADayNo >= 1 && ADayNo <= 7,
                  Format(QStringLiteral("%s.GetDayName(%d) Out of range"), {ClassName(this), ADayNo}));
    // The settings count from Sunday.
    return FormatSettings().LongDayNames.value(ADayNo % 7);
}

bool TDoseCalculator::ValidDoseCount()
{
    return FPackType == TPackType::pckUndef || GetDoseCountPerDay() > 0;
}

bool TDoseCalculator::ValidPackTreatType() const
{
    const bool boxPack = FPackType == TPackType::pckDosette || FPackType == TPackType::pckMultidose;
    const bool noTimes = FTreatType == TTreatType::ttUndef || FTreatType == TTreatType::ttAsNeeded;
    return !(boxPack && noTimes);
}

QString TDoseCalculator::GetDosingUnit() const
{
    if (FDosingUnit) {
        const QString unit = FDosingUnit->GetDosingUnit();
        if (!unit.isEmpty())
            return unit;
    }
    const QStringList parts = GetStrengthUnit().split(QLatin1Char('/'));
    return parts.size() == 2 ? parts.at(1).trimmed() : QString();
}

double TDoseCalculator::GetStrength() const
{
    return FGetStrength->GetStrength();
}

QString TDoseCalculator::GetStrengthUnit() const
{
    return FGetStrength->GetStrengthUnit();
}

// ---------------------------------------------------------------------------
// TGuiDoseCalculator

TGuiDoseCalculator::TGuiDoseCalculator(ILog* ALog, IDrugStrength* AGetDrugStrength,
                                       IDrugDosingUnit* ADrugDosingUnit, IDrugGetDose* AGetDrugDose)
    : TDoseCalculator(ALog, AGetDrugStrength, ADrugDosingUnit, AGetDrugDose)
{
}

void TGuiDoseCalculator::SetMode(TTreatType ATreatType, TPackType APackType)
{
    if (ATreatType == TreatType() && APackType == PackType())
        return;
    TDoseCalculator::SetMode(ATreatType, APackType);
    UpdateCaptions();
    CheckLayout();
    if (FOnUpdateVisuals)
        FOnUpdateVisuals(this);
}

void TGuiDoseCalculator::UpdateCaptions()
{
    switch (GetVisualMode()) {
    case TVisualMode::veMaxPerDay:
        FLabels[0] = QStringLiteral("mengde");
        FLabels[1] = QStringLiteral("ggr/dag");
        FHourList.clear();
        break;
    case TVisualMode::veDayFour:
        for (int i = 0; i < 4; ++i)
            FLabels[i] = HourText(kFourHours[i]);
        break;
    case TVisualMode::veDaySix:
        for (int i = 0; i < 6; ++i)
            FLabels[i] = HourText(kSixHours[i]);
        break;
    case TVisualMode::veWeek:
        for (int i = 0; i < 7; ++i)
            FLabels[i] = GetDayName(i + 1);
        // A manufacturer's pack offers the hours of the six-box day, so the
        // choice never depends on the layout shown before.
        FHourList = PackType() == TPackType::pckDosette ? HourTexts(kFourHours) : HourTexts(kSixHours);
        break;
    case TVisualMode::veUndef:
        break;
    }
}

void TGuiDoseCalculator::CheckLayout() const
{
    TVisualMode expected = TVisualMode::veUndef;
    switch (TreatType()) {
    case TTreatType::ttUndef: expected = TVisualMode::veUndef; break;
    case TTreatType::ttAsNeeded: expected = TVisualMode::veMaxPerDay; break;
    case TTreatType::ttWeekly: expected = TVisualMode::veWeek; break;
    case TTreatType::ttCure:
    case TTreatType::ttRegular:
        expected = PackType() == TPackType::pckDosette ? TVisualMode::veDayFour : TVisualMode::veDaySix;
        break;
    }
    OVRANE_ASSERT(GetVisualMode() == expected, QStringLiteral("Dose box layout does not fit treat and pack type"));
}

QString TGuiDoseCalculator::Get_Label(int AIndex) const
{
    OVRANE_ASSERT(AIndex >= 1 && AIndex <= 7, QStringLiteral("Labels are numbered 1-7"));
    return FLabels[size_t(AIndex - 1)];
}

QString TGuiDoseCalculator::GetDoseCode()
{
    const TSums sums = ComputeSums();
    if (PackType() == TPackType::pckUndef)
        return QStringLiteral("Se tekst");
    switch (GetVisualMode()) {
    case TVisualMode::veWeek:
        return Format(QStringLiteral("%g / uke"), {sums.PerWeek});
    case TVisualMode::veMaxPerDay:
        if (sums.PerDay > 0)
            return Format(QStringLiteral("Max %g x %g"), {Dose(1), Dose(2)});
        return QStringLiteral("Ufullstendig");
    default:
        break;
    }
    QSet<QString> texts;
    QString running;
    QString last;
    int count = 0;
    for (int i = 1; i <= GetDoseBoxCount(); ++i) {
        const double quantity = Dose(i);
        if (quantity == 0)
            continue;
        last = IsUnspecified(quantity) ? QStringLiteral("X") : Format(QStringLiteral("%g"), {quantity});
        texts.insert(last);
        running += QLatin1Char('+') + last;
        ++count;
    }
    const QString unit = GetDosingUnit();
    QString result;
    if (texts.size() == 1) {
        const QString times = Format(QStringLiteral("x %d"), {count});
        if (last != QLatin1String("X"))
            result = last + QLatin1Char(' ') + (unit + QLatin1Char(' ') + times).trimmed();
        else
            result = times;
    } else {
        result = (running.mid(1) + QLatin1Char(' ') + unit).trimmed();
    }
    const qsizetype once = result.indexOf(QLatin1String(" x 1"));
    if (once >= 0)
        result.replace(once, 4, QStringLiteral(" dgl"));
    return result;
}

QString TGuiDoseCalculator::GetDose24hCaption()
{
    const double perDay = ComputeSums().PerDay;
    const QString format = DoseInfoFormatString();
    if (format == kUnknown)
        return kUnknown;
    const QString strengthUnit = GetStrengthUnit();
    double amount = GetStrength() * perDay;
    QString unit;
    const QString dosingUnit = DosingUnitSource() ? DosingUnitSource()->GetDosingUnit() : QString();
    if (!dosingUnit.isEmpty()) {
        if (strengthUnit.contains(QLatin1Char('/'))) {
            amount = perDay;
            unit = dosingUnit;
        } else {
            unit = strengthUnit;
        }
    } else {
        unit = strengthUnit.section(QLatin1Char('/'), 0, 0);
    }
    return Format(format, {amount, unit});
}

QString TGuiDoseCalculator::AsNeededQuantityString()
{
    OVRANE_ASSERT(GetVisualMode() == TVisualMode::veMaxPerDay, QStringLiteral("Not an as-needed dosing"));
    return Format(QStringLiteral("%g"), {Dose(1)});
}

QString TGuiDoseCalculator::AsNeededMaxTimesString()
{
    OVRANE_ASSERT(GetVisualMode() == TVisualMode::veMaxPerDay, QStringLiteral("Not an as-needed dosing"));
    return Format(QStringLiteral("%g"), {Dose(2)});
}

bool TGuiDoseCalculator::InstructionsNeeded() const
{
    return PackType() == TPackType::pckUndef || TreatType() == TTreatType::ttUndef ||
           TreatType() == TTreatType::ttAsNeeded;
}

bool TGuiDoseCalculator::InstructionsOptional() const
{
    return PackType() != TPackType::pckUndef && TreatType() != TTreatType::ttAsNeeded;
}

bool TGuiDoseCalculator::PackingPossible() const
{
    return TreatType() != TTreatType::ttUndef;
}

bool TGuiDoseCalculator::TimeNeeded() const
{
    return GetVisualMode() == TVisualMode::veWeek &&
           (PackType() == TPackType::pckDosette || PackType() == TPackType::pckMultidose);
}

bool TGuiDoseCalculator::TimePossible() const
{
    return TreatType() == TTreatType::ttWeekly && PackType() != TPackType::pckUndef;
}
