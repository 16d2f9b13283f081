#pragma once
// TLabPercentileChart: the cumulative distribution of one test's results
// over the whole database (ranks from TPercentileRanker) as a curve on a
// 0..100 axis, and the selected patient value as a point on it.
//
//   auto* chart = new TLabPercentileChart(owner, sql);
//   chart->Prepare(detail->PercentilePage());
//   chart->SetLabCode(entry->GetLabCodeId());   // loads the ranks once per test
//   chart->SetUnits(entry->GetUnitStr());
//   chart->ClearPoints();
//   chart->AddPoint(entry->GetValue());
//   double pct = CurrencyToDouble(chart->CurrPercentile());   // 0 without a rank
//
// Only values that occur in the rank table get a rank; a value between two
// of them gets the rank 0 and no point.

#include "EPR/Lab/EPR.Lab.Percentile.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"

#include <QChartView>
#include <memory>

class ISQL;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

class TLabPercentileChart : public QChartView, public IGuiStyleObserver
{
    Q_OBJECT

public:
    static inline const QString LeftAxisTitle = QStringLiteral("Akkumulert andel i %");
    static inline const QString NoUnitTitle = QStringLiteral("(enhet mangler)");

    // Makes the ranker (its changes rebuild the curve); cut-offs 1 and 99.
    TLabPercentileChart(QWidget* AOwner, ISQL* ASQL);
    ~TLabPercentileChart() override;

    // Fills the parent; no border; the left axis fixed 0..100 with its
    // title; no legend; the curve (steel blue, 2 pixels) and the point series.
    void Prepare(QWidget* AParent);
    // A different id clears both series and hands the id to the ranker,
    // which reloads and rebuilds the curve. The same id does nothing.
    void SetLabCode(int ALabCodeId);
    // The value's rank, looked up exactly after rounding it to four decimals:
    // found, CurrPercentile := rank and the point (value, rank) is shown;
    // not found, CurrPercentile := 0 and no point.
    void AddPoint(double ALabResult);
    void ClearPoints();
    // Clears the curve and the point.
    void Clear();
    // Adds a point to the curve.
    void AddXy(double AXValue, double AYValue);
    // Chart title := the trimmed name.
    void SetTitle(const QString& ALabName);
    // Bottom axis title := the unit, or "(enhet mangler)" for none; shown.
    void SetUnits(const QString& AUnitStr);
    // IGuiStyleObserver: title font and colour, axis fonts, curve colour,
    // background and plot area.
    void UpdateStyle(IGuiStyle* AStyle) override;

    // The rank of the last added point, 0 when it had none.
    TCurrency CurrPercentile() const { return FCurrPercentile; }
    double MinCutoff() const { return FMinCutoff; }
    double MaxCutoff() const { return fMaxCutoff; }
    int LabCodeId() const { return fLabCodeId; }
    TPercentileRanker* Percentile() const { return fPercentile.get(); }
    QLineSeries* LineSeries() const { return FLineSeries; }
    QScatterSeries* PointSeries() const { return FPointSeries; }
    QValueAxis* BottomAxis() const { return FBottomAxis; }
    QValueAxis* LeftAxis() const { return FLeftAxis; }

private:
    // The ranker's OnChange: every rank between the cut-offs (inclusive)
    // becomes a point of the curve, in ascending value.
    void RebuildCurve(TPercentileRanker* Sender);
    // The bottom axis spans the curve and the point.
    void FitBottomAxis();

    ISQL* fSQL;
    QString fUnitStr;
    QLineSeries* FLineSeries = nullptr;
    QScatterSeries* FPointSeries = nullptr;
    QValueAxis* FBottomAxis = nullptr;
    QValueAxis* FLeftAxis = nullptr;
    std::unique_ptr<TPercentileRanker> fPercentile;
    TCurrency FCurrPercentile = 0;
    double FMinCutoff = 1.0;
    double fMaxCutoff = 99.0;
    int fLabCodeId = 0;
};
