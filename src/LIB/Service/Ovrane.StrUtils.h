#pragma once
// Small text helpers.

#include <QString>
#include <QStringList>
#include <QStringView>

// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;", '"' -> "&quot;", in that
// order; apostrophes stay. Escaping twice escapes the first pass's
// ampersands again.
QString XmlEscape(const QString& AText);

// Plain text for HTML, in element content and in attribute values quoted
// with either quote: "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;",
// '"' -> "&quot;" and "'" -> "&#39;". Every plain value that enters a page
// goes through this one function.
QString HtmlEscape(const QString& AText);

// Trims; then, from the end back to the second character, blanks every
// "!", ",", "." or "?" until another character is met; trims again. The
// first character is never removed ("." stays ".").
QString TrimTrailingPunctuation(const QString& AText);

// Trims blanks and control characters (every code up to 32) at both ends,
// nothing else.
QString TrimBlanks(QStringView AText);

// The file name with its extension (from the last dot of the name part)
// replaced by AExtension; a name without one gets AExtension appended.
QString ChangeFileExt(const QString& AFileName, const QString& AExtension);

// The existing file AFileName in AFolder: the path as given when it is a
// file, else each folder of AFileName ("Reports/FormTemplate.qrt") and the
// file name matched without regard to letter case; empty when none exists.
QString FindFileIgnoringCase(const QString& AFolder, const QString& AFileName);

// The items as comma text: joined with ",", each item quoted when it is
// empty or holds a blank, a control character, a comma or a double quote
// (inner double quotes doubled).
QString CommaText(const QStringList& AItems);

// A backslash before every backslash, "{" and "}"; everything else, also
// characters above code 255, is copied as it is.
QString RtfEscape(const QString& AText);
