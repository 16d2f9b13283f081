#include "VMR/VMR.Classes.ATC.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"

namespace {

bool IsAtcChar(QChar C)
{
    return (C >= QLatin1Char('0') && C <= QLatin1Char('9')) || (C >= QLatin1Char('A') && C <= QLatin1Char('Z'));
}

} // namespace

QString NormalisedATC(const QString& AValue)
{
    QString result;
    result.reserve(AValue.size());
    for (QChar c : AValue) {
        if (IsAtcChar(c))
            result.append(c);
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            result.append(QChar(c.unicode() - 'a' + 'A'));
    }
    return result;
}

void TATC::Load(TDataSet* ADataset)
{
    OVRANE_ASSERT(ADataset, QStringLiteral("TATC.Load: no data set"));
    FATC = ADataset->FieldByName(QStringLiteral("ATC")).AsString();
    const TField* substance = ADataset->FindField(QStringLiteral("SubstanceName"));
    FSubstanceName = substance ? substance->AsString().trimmed() : QString();
}

void TATC::CopyData(const TATC& ASource)
{
    FATC = ASource.FATC;
    FSubstanceName = ASource.FSubstanceName;
}

void TATC::Clear()
{
    FATC.clear();
    FSubstanceName.clear();
}

void TATC::SetATC(const QString& AValue)
{
    QString code;
    code.reserve(AValue.size());
    for (QChar c : AValue) {
        if (c == QLatin1Char(' '))
            continue;
        if (!IsAtcChar(c))
            throw EConvertError(Format(QStringLiteral("Invalid character in ATC: %s"), {AValue}));
        code.append(c);
    }
    FATC = code;
}

void TATC::SetSubstanceName(const QString& AValue)
{
    FSubstanceName = AValue.trimmed();
}
