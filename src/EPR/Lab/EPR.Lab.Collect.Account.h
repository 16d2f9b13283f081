#pragma once
// The account of an outside system as the install settings keep it: the
// value trimmed and, when not empty, unscrambled (THash). There is no
// built-in account: a missing key is the empty text.

#include <QString>

class IContextParameters;

// Raises EConvertError when the stored value is not a scrambled text.
QString ReadScrambledAccount(IContextParameters* ASettings, const QString& ASection, const QString& AKey);
