#include "EPR/Partner/Partner.CaptionParser.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Person.NationalIds.h"

#include <QDate>

OVRANE_DECLARE_EXCEPTION(ECaptionParser, Exception)

QString EPRName(TSupportedEPR AEPR)
{
    switch (AEPR) {
    case TSupportedEPR::sePlenario:
        return QStringLiteral("Plenario");
    case TSupportedEPR::seYarv:
        return QStringLiteral("Yarv");
    case TSupportedEPR::seNone:
        break;
    }
    return QStringLiteral("None");
}

namespace {
[[noreturn]] void InvalidDate(const QString& ADateString)
{
    throw ECaptionParser(Format(QStringLiteral("Invalid Date string: %s"), {ADateString}));
}

bool AllDigits(const QString& AText)
{
    if (AText.isEmpty())
        return false;
    for (QChar c : AText)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

TPartnerIdentityParser::TPartnerIdentityParser(ILog* ALog) : FLog(ALog) {}

bool TPartnerIdentityParser::ParsePersonNo(const QString& AWindowCaption, TSupportedEPR AEPR,
                                           QString& ANationalId, TSex& ASex, int& AFiveDigitNumber,
                                           TDateTime& ADOB)
{
    const QString method =
        Format(QStringLiteral("%s(\"%s\")"), {QStringLiteral("ParsePersonNo: "), AWindowCaption});
    if (FLog)
        FLog->EnterMethod(QStringLiteral("TPartnerIdentityParser"), method);
    fNationalId.clear();
    FFirstSix.clear();
    FDOB = TDateTime(0);
    FFiveDigitNumber = 0;
    FParsedSuccessfully = false;
    FVisualPersNo = AWindowCaption;
    TSex sex = TSex::sexUnknown;
    try {
        QString dateString;
        const int length = AEPR == TSupportedEPR::sePlenario ? 16 : 12;
        if (AEPR != TSupportedEPR::seNone && AWindowCaption.size() != length)
            throw ECaptionParser(Format(QStringLiteral("Invalid number: %s"), {AWindowCaption}));
        if (AEPR == TSupportedEPR::sePlenario) {
            dateString = AWindowCaption.mid(0, 10);
            FFirstSix = dateString.mid(0, 2) + dateString.mid(3, 2) + dateString.mid(8, 2);
            FNumberString = AWindowCaption.mid(11, 5);
        } else if (AEPR == TSupportedEPR::seYarv) {
            FFirstSix = AWindowCaption.mid(0, 6);
            dateString = FFirstSix.mid(0, 2) + QLatin1Char('.') + FFirstSix.mid(2, 2) + QLatin1Char('.') +
                         FFirstSix.mid(4, 2);
            FNumberString = AWindowCaption.mid(7, 5) + QStringLiteral("   ");
        } else {
            ANationalId.clear();
            ASex = TSex::sexUnknown;
            AFiveDigitNumber = 0;
            ADOB = TDateTime(0);
            if (FLog)
                FLog->LeaveMethod(QStringLiteral("TPartnerIdentityParser"), method);
            return false;
        }
        FNormalizedDateString = dateString;
        const QString trimmedNumber = FNumberString.trimmed();
        if (!AllDigits(trimmedNumber) || trimmedNumber.size() != 5)
            throw ECaptionParser(Format(QStringLiteral("Invalid number: %s"), {trimmedNumber}));
        if (dateString.size() == 8) {
            // A two-digit year: the century follows from the individual
            // number (the first three digits) as in the national id.
            if (!AllDigits(dateString.mid(6, 2)))
                InvalidDate(dateString);
            const int year =
                TNorwegianNationalId::BirthYear(dateString.mid(6, 2).toInt(), trimmedNumber.left(3).toInt());
            if (year == 0)
                InvalidDate(dateString);
            dateString = dateString.left(6) + QString::number(year);
        }
        const QChar sexDigit = FNumberString.size() > 2 ? FNumberString.at(2) : QChar();
        if (sexDigit.isDigit())
            sex = (sexDigit.digitValue() % 2 == 1) ? TSex::sexMale : TSex::sexFemale;
        FNumberString = trimmedNumber;
        // D-numbers raise the day by 40, H-numbers the month by 40.
        if (dateString.size() != 10 || dateString.at(0) < QLatin1Char('0') ||
            dateString.at(0) > QLatin1Char('7'))
            InvalidDate(dateString);
        const int dayDigit = dateString.at(0).digitValue();
        if (dayDigit >= 4)
            dateString[0] = QChar('0' + dayDigit - 4);
        const QChar monthFirst = dateString.at(3);
        if (monthFirst == QLatin1Char('4'))
            dateString[3] = QLatin1Char('0');
        else if (monthFirst == QLatin1Char('5'))
            dateString[3] = QLatin1Char('1');
        else if (monthFirst != QLatin1Char('0') && monthFirst != QLatin1Char('1'))
            InvalidDate(dateString);
        const QDate date = QDate::fromString(dateString, QStringLiteral("dd.MM.yyyy"));
        if (!date.isValid())
            InvalidDate(dateString);
        if (date > Now().ToQDateTime().date())
            throw ECaptionParser(Format(QStringLiteral("Birth date in the future: %s"), {dateString}));
        FDOB = TDateTime::FromQDate(date);
        FFiveDigitNumber = FNumberString.toInt();
        FParsedSuccessfully = FDOB.Value != 0 && FFiveDigitNumber != 0;
        if (FParsedSuccessfully)
            fNationalId = FFirstSix + QStringLiteral("%1").arg(FFiveDigitNumber, 5, 10, QLatin1Char('0'));
        if (FLog)
            FLog->AddFmt(QStringLiteral("%s.%s: Date=%s, Number=%d, Result=%s (NationalId=%s)"),
                         {QStringLiteral("TPartnerIdentityParser"), QStringLiteral("ParsePersonNo"),
                          date.toString(QStringLiteral("dd.MM.yyyy")), FFiveDigitNumber,
                          FParsedSuccessfully ? QStringLiteral("True") : QStringLiteral("False"),
                          fNationalId},
                         TLogLevel::ltInfo);
    } catch (const std::exception& e) {
        if (FLog)
            FLog->SilentWarningFmt(QStringLiteral("Unsuccessful: %s"), {ExceptionMessage(e)});
        FParsedSuccessfully = false;
        fNationalId.clear();
        FDOB = TDateTime(0);
        FFiveDigitNumber = 0;
        sex = TSex::sexUnknown;
    }
    // An unsuccessful parse gives nothing: no birth date of a number 0.
    ANationalId = fNationalId;
    ASex = FParsedSuccessfully ? sex : TSex::sexUnknown;
    AFiveDigitNumber = FParsedSuccessfully ? FFiveDigitNumber : 0;
    ADOB = FParsedSuccessfully ? FDOB : TDateTime(0);
    if (FLog)
        FLog->LeaveMethod(QStringLiteral("TPartnerIdentityParser"), method);
    return FParsedSuccessfully;
}
