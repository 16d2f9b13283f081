#include "EPR/QA/EPR.QA.DataPoint.SkormConsent.h"

#include <cmath>

int CodedValue(double AValue)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(AValue);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return 0;
    return int(rounded);
}

QString TConsentDatapoint::CellText() const
{
    switch (CodedValue(Value()))
    {
    case 1:
        return QStringLiteral("Ja");
    case 2:
        return QStringLiteral("Nei");
    case 3:
        return QStringLiteral("Trukket");
    case 4:
        return QStringLiteral("Ukjent");
    default:
        return QStringLiteral("Ubesvart");
    }
}

TColor TConsentDatapoint::BrushColor() const
{
    switch (CodedValue(Value()))
    {
    case 1:
        return clQaWhite;
    case 2:
        return clQaPeach;
    case 3:
        return clQaLightYellow;
    case 4:
        return clQaLilac;
    default:
        return clQaYellow;
    }
}
