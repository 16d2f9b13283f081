#pragma once
// The Norwegian 11-digit national identity number (fødselsnummer).
//
// Digits: ddmmyy (birth date; day + 40 in a D-number, month + 40 in an
// H-number), a three-digit individual number whose last digit tells the
// gender (odd male, even female), and two mod-11 check digits.
//
// The birth century follows the published rule of the individual number:
//   000-499                 1900-1999
//   500-749, year 54-99     1854-1899
//   500-999, year 00-39     2000-2039
//   900-999, year 40-99     1940-1999
// A number whose digits give no century, an impossible date or a birth date
// after today does not parse.

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QString>
#include <QVariant>

class TNorwegianNationalId
{
public:
    TNorwegianNationalId() = delete;

    // Exactly 11 decimal digits whose two weighted sums are divisible by 11.
    // The date digits are not checked here.
    static bool Valid(const QString& s);
    // Forms "ddmmyy" of ADOB followed by the trimmed text of ANumber (the
    // five-digit personal number) and validates it; the individual number
    // must belong to the century of ADOB. On success ANumberAsInt is the
    // personal number and ASex the gender; otherwise both are 0.
    static bool Valid(TDateTime ADOB, const QVariant& ANumber, int& ANumberAsInt, TSex& ASex);
    // Birth date, gender id and personal number (digits 7-11) of a valid
    // number; false for an invalid number, a number without a century, an
    // impossible date or a birth date after today.
    static bool Parse(const QString& s, TDateTime& ADOB, int& AGenderId, int& ANumber);
    // 1 male, 2 female, 0 when the number is not valid.
    static int GenderId(const QString& s);
    // 11 characters beginning with 4, 5, 6 or 7 (a day increased by 40).
    static bool PossibleDNumber(const QString& s);
    // A valid number for the birth date and gender (1 male, anything else
    // female) that parses back to both. ASeed picks the individual number
    // (ASeed mod 250; 0 picks one at random). Empty when the birth year has
    // no individual numbers (before 1854, after 2039) or the date is after
    // today.
    static QString Generate(TDateTime ADOB, int AGenderId, int ASeed);

    // The birth year of the two year digits and the individual number, or 0
    // when the individual number belongs to no century for those digits.
    static int BirthYear(int AYearDigits, int AIndividualNumber);
};
