#pragma once
// TLabParser: splits a free-text lab result as the GP record system keeps
// it ("<5 mmol/L", "ca. 7,2", "over 100") into comparison, number and unit.
//
//   TLabParser parser;
//   double n; TArithmeticComp comp; QString unit;
//   if (parser.ParseNumber("<5 mmol/L", n, comp, unit)) ...   // acLess, 5, "mmol/L"

#include <QString>

enum class TArithmeticComp;

class TLabParser
{
public:
    // True when a number was found. A leading "<=", "<", ">", "+-",
    // "under", "over", "ca." or "ca" (any case) gives the comparison; the
    // number is the digits, "," and "." that follow ("," and "." both the
    // decimal separator; a minus sign ends it, so negatives are not read);
    // the unit is the rest, given only with a number. ANumber is NaN without
    // one. Never raises.
    bool ParseNumber(const QString& AText, double& ANumber, TArithmeticComp& AComp, QString& AUnit);

private:
    QString FText;
};
