#pragma once
// Dates as users read and type them. Texts follow the fixed Norwegian format
// settings (Ovrane.FormatSettings), never the process locale; "now" comes
// from the clock of Ovrane.DateTime.

#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>

// The short date ("05.03.2024") when the date is less than 365 days before
// now or in the future; month name and year ("mars 2024") when 365 to 1094
// days old; the year alone ("2021") when older.
QString AgeDependentDateText(TDateTime ADate);

// The date relative to today in Norwegian: "i går", "i dag", "i morgen",
// "om 3 dager", "om 6 uker", "om 4 mnd", "om 2 år", "for 2 dager siden",
// "for 4 uker siden", "for 3 mnd siden", "for 2 år siden"; with
// AWithWeekday the weekday follows in brackets ("i dag (mandag)").
QString RelativeDayText(bool AWithWeekday, TDateTime ADate);

// Same year and month.
bool SameMonth(TDateTime A, TDateTime B);
// Same year, month, day and hour.
bool SameHour(TDateTime A, TDateTime B);

// A date from a typed text: "05.03.2024", "5.3.24", "5/3-2024", "0503"
// (this year), "050324" (two-digit years below this year's two digits in
// this century, else in the last one), "05032024". A date more than
// 365 days ahead is moved 100 years back. Unreadable text gives 0 (no date);
// it never raises.
TDateTime ParseDateText(const QString& AText);
