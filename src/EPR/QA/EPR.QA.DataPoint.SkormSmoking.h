#pragma once
// TSkormSmokingDatapoint: smoking, a coded answer (the value rounded as
// CodedValue does): 1 "Aldri" white, 2 "Ja" light red, 3 "Før" peach,
// 4 "Ukjent" lilac, any other "Ubesvart" yellow.

#include "EPR/QA/EPR.QA.DataPoint.Standard.h"

class TSkormSmokingDatapoint : public TDataPoint, public IBrushColor
{
public:
    using TDataPoint::TDataPoint;
    QString CellText() const override;
    TColor BrushColor() const override;
};
