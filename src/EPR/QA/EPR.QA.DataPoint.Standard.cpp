#include "EPR/QA/EPR.QA.DataPoint.Standard.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <array>
#include <cmath>
#include <limits>

namespace {
// The thresholds of one graded variable, from light red down to light
// green; NaN where the variable has no such step. The registry's targets
// are decimal numbers, compared with the value in extended precision: a
// value stored as the double nearest a target (1.8) lies above the target
// itself.
using TSteps = std::array<long double, 5>;
constexpr long double kNoStep = std::numeric_limits<long double>::quiet_NaN();

TColor GradedColor(double AValue, const TSteps& ASteps)
{
    static constexpr TColor colors[] = {clQaLightRed, clQaPeach, clQaLightOrange, clQaLightYellow,
                                        clQaLightGreen};
    const long double value = AValue;
    for (std::size_t i = 0; i < ASteps.size(); ++i)
        if (!std::isnan(ASteps[i]) && value > ASteps[i])
            return colors[i];
    return value > 0 ? clQaWhite : clQaLightGrey;
}
} // namespace

TDataPoint::TDataPoint(const QString& AVarName, double AValue, TDateTime ATimestamp, int ARowId)
    : FVarName(AVarName)
{
    Update(AValue, ATimestamp, ARowId);
}

void TDataPoint::Update(double AValue, TDateTime ATimestamp, int ARowId)
{
    FValue = AValue;
    FTimeStamp = ATimestamp;
    FRowId = ARowId;
    ++FUpdateCount;
}

QString TDataPoint::CellText() const
{
    return Format(QStringLiteral("%g"), {FValue});
}

QString TDataPoint::AsString() const
{
    return Format(QStringLiteral("%s = %g"), {FVarName, FValue}) + QLatin1Char('\n') +
           Format(QStringLiteral("EventTime = %s"), {DateToStr(FTimeStamp)}) + QLatin1Char('\n') +
           Format(QStringLiteral("RowId = %d"), {FRowId}) + QLatin1Char('\n') +
           Format(QStringLiteral("Updates = %d"), {FUpdateCount});
}

QString TBMIDatapoint::CellText() const
{
    return Format(QStringLiteral("%.1f"), {Value()});
}

TColor TSBPDatapoint::BrushColor() const
{
    return GradedColor(Value(), {180.0L, 160.0L, 150.0L, 140.0L, 130.0L});
}

TColor TDBPDatapoint::BrushColor() const
{
    return GradedColor(Value(), {100.0L, 95.0L, 90.0L, 85.0L, kNoStep});
}

TColor TCholDatapoint::BrushColor() const
{
    return GradedColor(Value(), {8.0L, 7.0L, 6.0L, 5.0L, 4.5L});
}

TColor TLdlDatapoint::BrushColor() const
{
    return GradedColor(Value(), {5.0L, 4.0L, 3.0L, 2.0L, 1.8L});
}

TColor THbA1cDatapoint::BrushColor() const
{
    return GradedColor(Value(), {10.0L, 9.0L, 8.0L, 7.0L, 6.5L});
}
