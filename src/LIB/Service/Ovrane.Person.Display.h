#pragma once
// How a person is shown when picked from a list: the visual id and the
// short id, shared by every kind of person.

#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>

// "(uidentifisert)" when not AValid; otherwise the national id as
// "ddmmyy nnnnn" (or the birth date when there is no national id), " - "
// and the full name.
QString PersonVisualId(bool AValid, const QString& ANationalId, TDateTime ADOB, const QString& AFullName);
// "ddmmyy" of the birth date, then the initials of the first and last name
// when there is a first name and the last name has two letters.
QString PersonShortId(TDateTime ADOB, const QString& AFirstName, const QString& ALastName);
