#include "EPR/Drug/EPR.Drug.Prescription.Pack.h"

#include "LIB/Service/Ovrane.Format.h"
#include "VMR/VMR.Common.Entries.h"

void TDrugPack::Load(TDataSet* ADataSet)
{
    FPackSize = DataSetFieldAsFloat(ADataSet, QStringLiteral("PackSize"));
    FPackSizeUnit = DataSetFieldAsString(ADataSet, QStringLiteral("PackSizeUnit")).trimmed();
    FPackName = DataSetFieldAsString(ADataSet, QStringLiteral("PackName")).trimmed();
}

void TDrugPack::Assign(const TDrugPack& ASource)
{
    FPackName = ASource.FPackName;
    FPackSize = ASource.FPackSize;
    FPackSizeUnit = ASource.FPackSizeUnit;
}

QString TDrugPack::AsListbox(bool ASimple)
{
    return Format(QStringLiteral("%g %s"), {FPackSize, FPackSizeUnit}) + QLatin1Char('\t') + FPackName;
}
