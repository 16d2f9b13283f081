#pragma once
// TVmrTimeSeries: the points of a chart on a record page. A provider fills
// it (ITimeSeriesProvider), the page takes its JSON text as the chart's data.
// One value per time: a later value at the same time replaces the earlier.
//
//   TVmrTimeSeries series;
//   provider->PopulateTimeSeries(&series, "HBA1C");
//   page += "data: [" + series.JSON() + "]";

#include "LIB/Service/Ovrane.Reporting.Interfaces.h"

#include <QStringList>
#include <map>

class TVmrTimeSeries : public ITimeSeriesContainer, public ITimeSeries
{
public:
    // ITimeSeries
    void AddData(TDateTime ATimeStamp, double AValue) override;
    // ITimeSeriesContainer: also remembers the variable name.
    void AddData(TDateTime ATimeStamp, const QString& AVarName, double AValue) override;

    int Count() const { return int(FData.size()); }
    // One "[Date.UTC(yyyy,mm,dd,hh,nn),value]" item per point whose value is
    // above 0 (zero, negative and NaN values are left out), the month
    // counted from 00, the value with a decimal point; in time order, each
    // item after the first preceded by "," and every item followed by CR LF.
    // Empty without points.
    QString JSON() const;
    // The variable names, sorted and without duplicates (letter case
    // ignored), as comma text.
    QString VarNames() const;

private:
    std::map<double, double> FData; // time stamp -> value
    QStringList fVarNames;          // sorted, no duplicates, case ignored
};
