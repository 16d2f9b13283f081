#include "VMR/VMR.Problem.Interfaces.h"

QString DxSystemName(TDxSystem ADxSystem)
{
    switch (ADxSystem) {
    case TDxSystem::dxcNone:
        return QStringLiteral("NAME");
    case TDxSystem::dxcICPC:
        return QStringLiteral("ICPC");
    case TDxSystem::dxcICD9:
        return QStringLiteral("ICD-9");
    case TDxSystem::dxcICD9CM:
        return QStringLiteral("ICD9-CM");
    case TDxSystem::dxcICD10:
        return QStringLiteral("ICD-10");
    }
    return QString();
}

TDxSystem DxSystemOf(int AOrdinal)
{
    if (AOrdinal < int(TDxSystem::dxcNone) || AOrdinal > int(TDxSystem::dxcICD10))
        return TDxSystem::dxcNone;
    return TDxSystem(AOrdinal);
}

QString CodeWithDot(const QString& ACode)
{
    if (ACode.length() <= 3)
        return ACode;
    return ACode.left(3) + QLatin1Char('.') + ACode.mid(3);
}
