#include "EPR/QA/EPR.QA.PointFactory.h"

TDataPointFactory::TDataPointFactory(TDataPointClass ADefaultClass) : FDefaultClass(ADefaultClass)
{
}

void TDataPointFactory::RegisterClass(const QString& AVarName, TDataPointClass AClass)
{
    FClassList.insert(AVarName, AClass);
}

bool TDataPointFactory::GetClass(const QString& AVarName, TDataPointClass& AClass) const
{
    const auto it = FClassList.constFind(AVarName);
    if (it == FClassList.cend())
        return false;
    AClass = it.value();
    return true;
}

std::unique_ptr<TDataPoint> TDataPointFactory::GetInstance(const QString& AVarName) const
{
    TDataPointClass pointClass = FDefaultClass;
    GetClass(AVarName, pointClass);
    return pointClass();
}
