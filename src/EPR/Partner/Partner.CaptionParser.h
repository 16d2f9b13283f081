#pragma once
// TPartnerIdentityParser: turns the identity text of a partner system's
// caption into a national id, a birth date and a sex.
//
//   Plenario  "dd.mm.yyyy nnnnn"     the four-digit year as it stands
//   Yarv      "ddmmyy?nnnnn"         the century from the individual number,
//                                    by the national id rule
//
// D-numbers (day + 40) and H-numbers (month + 40) keep their raised digit
// in the national id; the birth date is the real one. A birth date after
// today fails the parse.

#include "EPR/Partner/Partner.Interfaces.h"

class ILog;

class TPartnerIdentityParser : public IIdentityParser
{
public:
    explicit TPartnerIdentityParser(ILog* ALog);

    QString GetNationalId() const override { return fNationalId; }
    bool ParsePersonNo(const QString& AWindowCaption, TSupportedEPR AEPR, QString& ANationalId, TSex& ASex,
                       int& AFiveDigitNumber, TDateTime& ADOB) override;

private:
    TDateTime FDOB;
    QString fNationalId;
    QString FFirstSix;
    int FFiveDigitNumber = 0;
    bool FParsedSuccessfully = false;
    QString FNormalizedDateString;
    QString FNumberString;
    QString FVisualPersNo;
    ILog* FLog;
};
