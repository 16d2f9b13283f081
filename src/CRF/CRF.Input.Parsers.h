#pragma once
// What a user types into a date or a number item, turned into a value.
//
// TDateParser knows the short forms "TD"/"D" (today), "+n"/"-n" (days from
// today), "0" (the unspecified date) and runs of 4, 6 or 8 digits (day and
// month, then the year); anything else is read as a date in the program's
// date format. TQuantityParser takes a decimal point where the decimal
// comma is expected. Both follow the program's fixed Norwegian settings,
// never the process locale.

#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>

class TDateParser
{
public:
    // NaN (in Value) when the text is no date.
    static TDateTime Parse(const QString& AUserInput);
};

class TQuantityParser
{
public:
    // NaN for a blank text. The first "." becomes the decimal comma; that
    // text goes to AStrValue and is converted. A text that is no number
    // raises EConvertError (AStrValue then holds the rewritten text).
    static double Parse(const QString& AUserInput, QString& AStrValue);
};
