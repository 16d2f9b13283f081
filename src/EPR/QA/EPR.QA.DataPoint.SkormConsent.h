#pragma once
// TConsentDatapoint: the registry consent, a coded answer. The value,
// rounded to the nearest whole number (halves to even), gives text and
// colour: 1 "Ja" white, 2 "Nei" peach, 3 "Trukket" light yellow,
// 4 "Ukjent" lilac, any other "Ubesvart" yellow.

#include "EPR/QA/EPR.QA.DataPoint.Standard.h"

class TConsentDatapoint : public TDataPoint, public IBrushColor
{
public:
    using TDataPoint::TDataPoint;
    QString CellText() const override;
    TColor BrushColor() const override;
};

// The coded value of a point: the value rounded to the nearest whole
// number, halves to even; 0 for a value outside the int range.
int CodedValue(double AValue);
