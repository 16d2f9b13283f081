#include "EPR/Drug/EPR.Drug.Interfaces.h"

namespace {

// The position of the letter in the table, from the last entry down to the
// second; 0 (the undefined value) when none matches.
int CodeIndex(QChar ACode, const char* ATable, int ACount)
{
    char16_t letter = ACode.unicode();
    if (letter >= u'a' && letter <= u'z')
        letter = char16_t(letter - u'a' + u'A');
    for (int i = ACount - 1; i >= 1; --i)
        if (letter == char16_t(ATable[i]))
            return i;
    return 0;
}

constexpr int TreatTypeCount = int(sizeof(TreatTypeCodes)) - 1;
constexpr int PackTypeCount = int(sizeof(PackTypeCodes)) - 1;

} // namespace

QChar TreatTypeCode(TTreatType AValue)
{
    const int index = int(AValue);
    return QLatin1Char(index >= 0 && index < TreatTypeCount ? TreatTypeCodes[index] : TreatTypeCodes[0]);
}

QChar PackTypeCode(TPackType AValue)
{
    const int index = int(AValue);
    return QLatin1Char(index >= 0 && index < PackTypeCount ? PackTypeCodes[index] : PackTypeCodes[0]);
}

TTreatType TreatTypeFromCode(QChar ACode)
{
    return TTreatType(CodeIndex(ACode, TreatTypeCodes, TreatTypeCount));
}

TTreatType TreatTypeFromCode(const QString& ACode)
{
    return ACode.isEmpty() ? TTreatType::ttUndef : TreatTypeFromCode(ACode.at(0));
}

TPackType PackTypeFromCode(QChar ACode)
{
    return TPackType(CodeIndex(ACode, PackTypeCodes, PackTypeCount));
}

TPackType PackTypeFromCode(const QString& ACode)
{
    return ACode.isEmpty() ? TPackType::pckUndef : PackTypeFromCode(ACode.at(0));
}

QString TreatTypeText(TTreatType AValue)
{
    switch (AValue) {
    case TTreatType::ttAsNeeded:
        return QStringLiteral("Behov");
    case TTreatType::ttCure:
        return QStringLiteral("Kur");
    case TTreatType::ttRegular:
        return QStringLiteral("Fast");
    case TTreatType::ttWeekly:
        return QStringLiteral("Uke");
    default:
        return QStringLiteral("Uspes");
    }
}
