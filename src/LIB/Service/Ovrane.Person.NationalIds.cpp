#include "LIB/Service/Ovrane.Person.NationalIds.h"

#include "LIB/Service/Ovrane.Variants.h"

#include <QRandomGenerator>

namespace {

constexpr int Weights1[11] = {3, 7, 6, 1, 8, 9, 4, 5, 2, 1, 0};
constexpr int Weights2[11] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};

bool AllDigits(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int Digit(const QString& s, int AIndex)
{
    return s.at(AIndex).unicode() - '0';
}

int TwoDigits(const QString& s, int AIndex)
{
    return Digit(s, AIndex) * 10 + Digit(s, AIndex + 1);
}

// The check digit that makes the weighted sum of ADigits (ACount digits)
// divisible by 11, or -1 when that digit would be 10.
int CheckDigit(const int* ADigits, int ACount, const int* AWeights)
{
    int sum = 0;
    for (int i = 0; i < ACount; ++i)
        sum += ADigits[i] * AWeights[i];
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? -1 : check;
}

QString DateDigits(TDateTime ADOB)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(ADOB, year, month, day);
    return QStringLiteral("%1%2%3")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(((year % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

bool TNorwegianNationalId::Valid(const QString& s)
{
    if (s.length() != 11 || !AllDigits(s))
        return false;
    int sum1 = 0, sum2 = 0;
    for (int i = 0; i < 11; ++i) {
        sum1 += Digit(s, i) * Weights1[i];
        sum2 += Digit(s, i) * Weights2[i];
    }
    return sum1 % 11 == 0 && sum2 % 11 == 0;
}

bool TNorwegianNationalId::Valid(TDateTime ADOB, const QVariant& ANumber, int& ANumberAsInt, TSex& ASex)
{
    ANumberAsInt = 0;
    ASex = TSex::sexUnknown;
    if (!ADOB.ToQDate().isValid())
        return false;
    const QString candidate = DateDigits(ADOB) + VarToStr(ANumber).trimmed();
    // The individual number must also belong to the century of the birth
    // date: 60166 is no personal number of someone born in 1960.
    if (!Valid(candidate) || BirthYear(TwoDigits(candidate, 4), candidate.mid(6, 3).toInt()) != YearOf(ADOB))
        return false;
    ASex = GenderIdToSex(GenderId(candidate));
    ANumberAsInt = candidate.mid(6).toInt();
    return true;
}

int TNorwegianNationalId::BirthYear(int AYearDigits, int AIndividualNumber)
{
    if (AYearDigits < 0 || AYearDigits > 99 || AIndividualNumber < 0 || AIndividualNumber > 999)
        return 0;
    if (AIndividualNumber <= 499)
        return 1900 + AYearDigits;
    if (AYearDigits <= 39)
        return 2000 + AYearDigits; // 500-999
    if (AIndividualNumber >= 900)
        return 1900 + AYearDigits; // 900-999, year 40-99
    if (AIndividualNumber <= 749 && AYearDigits >= 54)
        return 1800 + AYearDigits; // 500-749, year 54-99
    return 0;
}

bool TNorwegianNationalId::Parse(const QString& s, TDateTime& ADOB, int& AGenderId, int& ANumber)
{
    if (!Valid(s))
        return false;
    AGenderId = GenderId(s);
    ANumber = s.mid(6).toInt();
    int day = TwoDigits(s, 0);
    int month = TwoDigits(s, 2);
    if (day > 40)
        day -= 40; // D-number
    if (month > 40)
        month -= 40; // H-number
    const int year = BirthYear(TwoDigits(s, 4), s.mid(6, 3).toInt());
    if (year == 0)
        return false;
    TDateTime dob;
    if (!TryEncodeDate(year, month, day, dob) || dob > Date())
        return false;
    ADOB = dob;
    return true;
}

int TNorwegianNationalId::GenderId(const QString& s)
{
    if (!Valid(s))
        return 0;
    return Digit(s, 8) % 2 == 1 ? 1 : 2;
}

bool TNorwegianNationalId::PossibleDNumber(const QString& s)
{
    if (s.length() != 11)
        return false;
    const QChar first = s.at(0);
    return first >= QLatin1Char('4') && first <= QLatin1Char('7');
}

QString TNorwegianNationalId::Generate(TDateTime ADOB, int AGenderId, int ASeed)
{
    const QDate date = ADOB.ToQDate();
    if (!date.isValid() || DateOf(ADOB) > Date())
        return QString();
    const int year = date.year();
    int low = 0, high = 0;
    if (year >= 1854 && year <= 1899) {
        low = 500;
        high = 749;
    } else if (year >= 1900 && year <= 1999) {
        low = 0;
        high = 499;
    } else if (year >= 2000 && year <= 2039) {
        low = 500;
        high = 999;
    } else
        return QString();

    const int parity = AGenderId == 1 ? 1 : 0;
    const int count = (high - low + 1) / 2; // individual numbers of that parity
    int seed = ASeed == 0 ? int(QRandomGenerator::global()->bounded(250)) : ((ASeed % 250) + 250) % 250;

    const QString dateDigits = DateDigits(ADOB);
    int digits[11];
    for (int i = 0; i < 6; ++i)
        digits[i] = Digit(dateDigits, i);
    // About one individual number in six has no check digits; the next one
    // of the same parity is taken then.
    for (int step = 0; step < count; ++step) {
        const int individual = low + 2 * ((seed + step) % count) + parity;
        digits[6] = individual / 100;
        digits[7] = individual / 10 % 10;
        digits[8] = individual % 10;
        digits[9] = CheckDigit(digits, 9, Weights1);
        if (digits[9] < 0)
            continue;
        digits[10] = CheckDigit(digits, 10, Weights2);
        if (digits[10] < 0)
            continue;
        QString result = dateDigits;
        for (int i = 6; i < 11; ++i)
            result += QChar('0' + digits[i]);
        return result;
    }
    return QString();
}
