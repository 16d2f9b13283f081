#pragma once
// The comparison of a lab result between its forms: the two-letter codes
// stored in the database ("LT", "GE", ...), the symbols ("<", ">=", ...) and
// the ordinals ("0".."8"). All readers use the one GlobalArithmeticCompConverter.
//
//   GlobalArithmeticCompConverter()->Standardize("<=")  -> "LE"
//   GlobalArithmeticCompConverter()->ToText("GE")       -> ">="

#include "VMR/VMR.Lab.Interfaces.h"

#include <QHash>
#include <QString>

class TArithmeticCompConverter
{
public:
    TArithmeticCompConverter();

    // The comparison of a code, symbol or ordinal, upper-cased and trimmed;
    // acNone for anything else. Never raises.
    TArithmeticComp Parse(const QString& s) const;
    // The display symbol: "" for acNone and acEqual.
    QString ToText(TArithmeticComp AComp) const;
    QString ToText(const QString& s) const { return ToText(Parse(s)); }
    // The two-letter code: "" for acNone.
    QString ToCode(TArithmeticComp AComp) const;
    QString Standardize(const QString& s) const { return ToCode(Parse(s)); }

private:
    QHash<QString, TArithmeticComp> fTextToEnum;
};

// The process-wide converter, made on first use and kept for the whole run.
const TArithmeticCompConverter* GlobalArithmeticCompConverter();
