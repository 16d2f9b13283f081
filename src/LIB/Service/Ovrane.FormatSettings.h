#pragma once
// Fixed Norwegian format settings and the conversions that use them.
//
// Number and date texts never follow the process locale (CI runs with
// LANG=C): they follow these settings, the ones the system's users have.
// Date format strings use the classic letters: d dd ddd dddd ddddd dddddd,
// m mm mmm mmmm (minutes after h/hh), yy yyyy, h hh, n nn, s ss, z zzz,
// t tt, c, am/pm, a/p, "/" and ":" for the separators, quoted literals.

#include "LIB/Service/Ovrane.DateTime.h"

#include <QChar>
#include <QString>
#include <QStringList>

struct TFormatSettings
{
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QChar(0x00A0);
    QChar DateSeparator = QLatin1Char('.');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString LongDateFormat = QStringLiteral("d. mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:mm");
    QString LongTimeFormat = QStringLiteral("hh:mm:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QStringList ShortMonthNames; // index 0 = January
    QStringList LongMonthNames;
    QStringList ShortDayNames;   // index 0 = Sunday
    QStringList LongDayNames;
    int TwoDigitYearCenturyWindow = 50;

    TFormatSettings();
};

// The one set of settings of the process.
const TFormatSettings& FormatSettings();

QString FormatDateTime(const QString& AFormat, TDateTime AValue,
                       const TFormatSettings& ASettings = FormatSettings());
QString DateToStr(TDateTime AValue);            // "dd.mm.yyyy"
QString TimeToStr(TDateTime AValue);            // "hh:mm:ss"
QString DateTimeToStr(TDateTime AValue);        // date, and " hh:mm:ss" unless midnight

// Parsing in day-month-year order with the date separator ("5.3.2024",
// "05.03.24", "5.3" = this year); false for anything else.
bool TryStrToDate(const QString& AText, TDateTime& AResult);
bool TryStrToTime(const QString& AText, TDateTime& AResult);
bool TryStrToDateTime(const QString& AText, TDateTime& AResult);
// Raise EConvertError "'%s' is not a valid date" and kin.
TDateTime StrToDate(const QString& AText);
TDateTime StrToTime(const QString& AText);
TDateTime StrToDateTime(const QString& AText);
TDateTime StrToDateDef(const QString& AText, TDateTime ADefault);

// Numbers: decimal comma, general format with 15 significant digits
// (1,5; 1E20; 1,5E-7; NAN; INF).
QString FloatToStr(double AValue);
// ffGeneral/ffExponent/ffFixed/ffNumber of the classic float formatter.
enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };
QString FloatToStrF(double AValue, TFloatFormat AFormat, int APrecision, int ADigits);
// Accepts blanks around, a sign, the decimal separator and an exponent.
bool TryStrToFloat(const QString& AText, double& AResult);
double StrToFloat(const QString& AText); // EConvertError "'%s' is not a valid floating point value"
double StrToFloatDef(const QString& AText, double ADefault);
bool TryStrToInt(const QString& AText, int& AResult); // decimal, or hexadecimal after "$" or "0x"
int StrToInt(const QString& AText);                    // EConvertError "'%s' is not a valid integer value"
int StrToIntDef(const QString& AText, int ADefault);
QString IntToStr(qint64 AValue);
