#include "EPR/Lab/EPR.Lab.Percentile.h"

#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

TCurrency ToCurrency(double AValue)
{
    if (!std::isfinite(AValue))
        return 0;
    constexpr double limit = double(std::numeric_limits<TCurrency>::max() / CurrencyScale);
    if (AValue >= limit)
        return std::numeric_limits<TCurrency>::max();
    if (AValue <= -limit)
        return std::numeric_limits<TCurrency>::min();
    // The shortest decimal form a database gives a double precision value
    // (15 significant digits), rounded half away from zero at the fourth
    // decimal in whole digits, so that no binary remainder tips the rounding.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(AValue));
    // buffer: "d.dddddddddddddde[+-]xx"
    int digits[15];
    int count = 0;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits[count++] = *p - '0';
    const int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
    // digits[i] has the weight 10^(exponent - i); keep weights down to 10^-4.
    TCurrency result = 0;
    int roundDigit = 0;
    for (int i = 0; i < count; ++i)
    {
        const int weight = exponent - i;
        if (weight >= -4)
            result = result * 10 + digits[i];
        else if (weight == -5)
        {
            roundDigit = digits[i];
            break;
        }
        else
            break;
    }
    // Digits above 10^-4 were appended without their trailing zeros when the
    // exponent lies beyond the digits given.
    const int lowest = exponent - (count - 1);
    for (int w = lowest - 1; w >= -4; --w)
        result *= 10;
    if (roundDigit >= 5)
        ++result;
    return AValue < 0 ? -result : result;
}

double CurrencyToDouble(TCurrency AValue)
{
    return double(AValue) / double(CurrencyScale);
}

TPercentileRanker::TPercentileRanker(ISQL* ASQL) : fSQL(ASQL)
{
}

TPercentileRanker::~TPercentileRanker() = default;

void TPercentileRanker::SetId(int ALabCodeId)
{
    if (ALabCodeId == fLabCodeId)
        return;
    fLabCodeId = ALabCodeId;
    try
    {
        LoadById();
    }
    catch (...)
    {
        fLabCodeId = 0;
        throw;
    }
    if (OnChange)
        OnChange(this);
}

void TPercentileRanker::SetName(const QString& AVarName)
{
    if (AVarName == fVarName)
        return;
    fVarName = AVarName;
    try
    {
        LoadByName();
    }
    catch (...)
    {
        fVarName.clear();
        throw;
    }
    if (OnChange)
        OnChange(this);
}

void TPercentileRanker::LoadById()
{
    Load(QStringLiteral("EXEC Report.GetPercentileRanksById :LabCodeId"), fLabCodeId);
}

void TPercentileRanker::LoadByName()
{
    Load(QStringLiteral("EXEC Report.GetPercentileRanks :VarName"), fVarName);
}

void TPercentileRanker::Load(const QString& ASQL, const QVariant& AParam)
{
    FRanks.clear();
    TDataSet* data = fSQL->FastQuery(ASQL, {AParam});
    try
    {
        TField& value = data->FieldByName(QStringLiteral("NumResult"));
        TField& rank = data->FieldByName(QStringLiteral("PercentileRank"));
        for (; !data->Eof(); data->Next())
            FRanks[ToCurrency(value.AsCurrency())] = ToCurrency(rank.AsCurrency());
    }
    catch (...)
    {
        FRanks.clear();
        data->Close();
        throw;
    }
    data->Close();
}

bool TPercentileRanker::TryGetRank(TCurrency AValue, TCurrency& ARank) const
{
    const auto it = FRanks.find(AValue);
    if (it == FRanks.end())
        return false;
    ARank = it->second;
    return true;
}
