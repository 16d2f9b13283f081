#include "LIB/Service/Ovrane.Person.Interfaces.h"

QString SexToText(TSex ASex)
{
    switch (ASex) {
    case TSex::sexMale:
        return QStringLiteral("Mann");
    case TSex::sexFemale:
        return QStringLiteral("Kvinne");
    default:
        return QStringLiteral("Ukjent");
    }
}

TSex GenderIdToSex(int AGenderId)
{
    switch (AGenderId) {
    case 1:
        return TSex::sexMale;
    case 2:
        return TSex::sexFemale;
    default:
        return TSex::sexUnknown;
    }
}
