#pragma once
// TPercentileRanker: the percentile ranks of one test over the whole
// database, as the server computes them ("Report" schema): for every
// distinct result value its rank 0..100, the share of all results at or
// below it. Values and ranks are fixed-point numbers in ten-thousandths
// (TCurrency), so a value is found exactly on the grid of 0.0001 that the
// server rounds to.
//
//   TPercentileRanker ranker(sql);
//   ranker.OnChange = [&](TPercentileRanker*) { rebuildCurve(); };
//   ranker.SetId(labCodeId);                       // loads once per id
//   TCurrency rank;
//   if (ranker.TryGetRank(ToCurrency(5.3), rank)) ...

#include <QString>
#include <QtGlobal>
#include <functional>
#include <map>

class ISQL;

// A fixed-point number with four decimals: the value times 10000.
using TCurrency = qint64;
constexpr TCurrency CurrencyScale = 10000;

// The value on the grid of 0.0001, rounded half away from zero from its
// shortest decimal form (15 significant digits), as the server rounds a
// double precision value; 0 for NaN and infinities; clamped to the range.
TCurrency ToCurrency(double AValue);
double CurrencyToDouble(TCurrency AValue);

class TPercentileRanker
{
public:
    using TRanks = std::map<TCurrency, TCurrency>; // value -> rank, ascending values
    using TChangeEvent = std::function<void(TPercentileRanker* Sender)>;

    explicit TPercentileRanker(ISQL* ASQL);
    ~TPercentileRanker();
    TPercentileRanker(const TPercentileRanker&) = delete;
    TPercentileRanker& operator=(const TPercentileRanker&) = delete;

    // A different id is remembered, loaded (LoadById) and announced
    // (OnChange); the same id does nothing. A failed load forgets the id
    // again (so the next call retries) and raises.
    void SetId(int ALabCodeId);
    // A different lab class variable name is remembered, loaded (LoadByName)
    // and announced; the same name does nothing; a failed load as SetId.
    void SetName(const QString& AVarName);
    // Clears, then "EXEC Report.GetPercentileRanksById :LabCodeId": one pair
    // (NumResult, PercentileRank) per row, a later row replacing an earlier
    // one of the same value. A failing statement leaves the ranks empty and
    // raises.
    void LoadById();
    // The same with "EXEC Report.GetPercentileRanks :VarName".
    void LoadByName();

    // The rank of a value exactly on the grid; false when the value is not
    // in the table.
    bool TryGetRank(TCurrency AValue, TCurrency& ARank) const;
    const TRanks& Ranks() const { return FRanks; }
    int Count() const { return int(FRanks.size()); }

    QString VarName() const { return fVarName; }
    int LabCodeId() const { return fLabCodeId; }

    TChangeEvent OnChange;

private:
    void Load(const QString& ASQL, const QVariant& AParam);

    TRanks FRanks;
    QString fVarName;
    int fLabCodeId = 0;
    ISQL* fSQL;
};
