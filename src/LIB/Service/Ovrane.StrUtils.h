#pragma once
// Small text helpers.

#include <QString>

// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;", '"' -> "&quot;", in that
// order; apostrophes stay. Escaping twice escapes the first pass's
// ampersands again.
QString XmlEscape(const QString& AText);

// Trims; then, from the end back to the second character, blanks every
// "!", ",", "." or "?" until another character is met; trims again. The
// first character is never removed ("." stays ".").
QString TrimTrailingPunctuation(const QString& AText);

// A backslash before every backslash, "{" and "}"; everything else, also
// characters above code 255, is copied as it is.
QString RtfEscape(const QString& AText);
