#include "EPR/QA/EPR.QA.DataPoint.SkormSmoking.h"

#include "EPR/QA/EPR.QA.DataPoint.SkormConsent.h"

QString TSkormSmokingDatapoint::CellText() const
{
    switch (CodedValue(Value()))
    {
    case 1:
        return QStringLiteral("Aldri");
    case 2:
        return QStringLiteral("Ja");
    case 3:
        return QStringLiteral("Før");
    case 4:
        return QStringLiteral("Ukjent");
    default:
        return QStringLiteral("Ubesvart");
    }
}

TColor TSkormSmokingDatapoint::BrushColor() const
{
    switch (CodedValue(Value()))
    {
    case 1:
        return clQaWhite;
    case 2:
        return clQaLightRed;
    case 3:
        return clQaPeach;
    case 4:
        return clQaLilac;
    default:
        return clQaYellow;
    }
}
