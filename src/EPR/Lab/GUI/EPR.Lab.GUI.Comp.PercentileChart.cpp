#include "EPR/Lab/GUI/EPR.Lab.GUI.Comp.PercentileChart.h"

#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"

#include <QChart>
#include <QLocale>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

TLabPercentileChart::TLabPercentileChart(QWidget* AOwner, ISQL* ASQL) : QChartView(AOwner), fSQL(ASQL)
{
    fPercentile = std::make_unique<TPercentileRanker>(ASQL);
    fPercentile->OnChange = [this](TPercentileRanker* Sender) { RebuildCurve(Sender); };
    FMinCutoff = 1.0;
    fMaxCutoff = 99.0;

    QChart* c = chart();
    c->setTitle(QString());
    // Axis numbers in the program's Norwegian form (decimal comma), whatever
    // the process locale.
    c->setLocale(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    c->setLocalizeNumbers(true);
    FLineSeries = new QLineSeries(c);
    FPointSeries = new QScatterSeries(c);
    FLeftAxis = new QValueAxis(c);
    FBottomAxis = new QValueAxis(c);
    FBottomAxis->setTitleVisible(true);
    c->addAxis(FBottomAxis, Qt::AlignBottom);
    c->addAxis(FLeftAxis, Qt::AlignLeft);
    c->setTitleBrush(QBrush(Qt::black));
}

TLabPercentileChart::~TLabPercentileChart() = default;

void TLabPercentileChart::Prepare(QWidget* AParent)
{
    if (AParent)
        SetParentAligned(this, AParent, TAlign::alClient);
    QChart* c = chart();
    setFrameShape(QFrame::NoFrame);
    setRenderHint(QPainter::Antialiasing, true);
    c->setBackgroundRoundness(0);
    FLeftAxis->setRange(0, 100);
    FLeftAxis->setTitleText(LeftAxisTitle);
    FLeftAxis->setLabelFormat(QStringLiteral("%.0f"));
    FLeftAxis->setTickCount(5);
    FBottomAxis->setLabelFormat(QStringLiteral("%.6g")); // localized formats need a precision
    c->legend()->hide();
    if (!c->series().contains(FLineSeries))
    {
        c->addSeries(FLineSeries);
        FLineSeries->attachAxis(FBottomAxis);
        FLineSeries->attachAxis(FLeftAxis);
    }
    if (!c->series().contains(FPointSeries))
    {
        c->addSeries(FPointSeries);
        FPointSeries->attachAxis(FBottomAxis);
        FPointSeries->attachAxis(FLeftAxis);
    }
    QPen pen(QColor(70, 130, 180));
    pen.setWidth(2);
    FLineSeries->setPen(pen);
    FPointSeries->setMarkerSize(10);
    FPointSeries->setColor(Qt::red);
    c->setTitleBrush(QBrush(Qt::black));
}

void TLabPercentileChart::SetLabCode(int ALabCodeId)
{
    if (ALabCodeId == fLabCodeId)
        return;
    Clear();
    fLabCodeId = ALabCodeId;
    try
    {
        fPercentile->SetId(ALabCodeId);
    }
    catch (...)
    {
        // The next selection of this test asks again.
        fLabCodeId = 0;
        throw;
    }
}

void TLabPercentileChart::RebuildCurve(TPercentileRanker* Sender)
{
    const TCurrency lo = ToCurrency(FMinCutoff);
    const TCurrency hi = ToCurrency(fMaxCutoff);
    QList<QPointF> points;
    points.reserve(int(Sender->Ranks().size()));
    for (const auto& [value, rank] : Sender->Ranks())
        if (rank >= lo && rank <= hi)
            points.append(QPointF(CurrencyToDouble(value), CurrencyToDouble(rank)));
    // One replace: a point at a time would redraw the series for each.
    FLineSeries->replace(points);
    FitBottomAxis();
}

void TLabPercentileChart::AddPoint(double ALabResult)
{
    TCurrency rank = 0;
    if (fPercentile->TryGetRank(ToCurrency(ALabResult), rank))
    {
        FCurrPercentile = rank;
        FPointSeries->append(ALabResult, CurrencyToDouble(rank));
    }
    else
        FCurrPercentile = 0;
    FitBottomAxis();
}

void TLabPercentileChart::ClearPoints()
{
    FPointSeries->clear();
}

void TLabPercentileChart::Clear()
{
    FLineSeries->clear();
    FPointSeries->clear();
}

void TLabPercentileChart::AddXy(double AXValue, double AYValue)
{
    FLineSeries->append(AXValue, AYValue);
    FitBottomAxis();
}

void TLabPercentileChart::SetTitle(const QString& ALabName)
{
    chart()->setTitle(ALabName.trimmed());
}

void TLabPercentileChart::SetUnits(const QString& AUnitStr)
{
    fUnitStr = AUnitStr;
    FBottomAxis->setTitleText(AUnitStr.isEmpty() ? NoUnitTitle : AUnitStr);
    FBottomAxis->setTitleVisible(true);
}

void TLabPercentileChart::FitBottomAxis()
{
    double lo = 0;
    double hi = 0;
    bool any = false;
    auto take = [&](const QList<QPointF>& APoints) {
        for (const QPointF& p : APoints)
        {
            if (!any)
            {
                lo = hi = p.x();
                any = true;
            }
            lo = std::min(lo, p.x());
            hi = std::max(hi, p.x());
        }
    };
    take(FLineSeries->points());
    take(FPointSeries->points());
    if (!any)
    {
        FBottomAxis->setRange(0, 1);
        return;
    }
    if (hi <= lo)
    {
        const double pad = std::max(std::fabs(lo) * 0.05, 0.5);
        FBottomAxis->setRange(lo - pad, hi + pad);
        return;
    }
    FBottomAxis->setRange(lo, hi);
    FBottomAxis->setTickCount(6);
    // Round tick values; the range widens to them, so the curve's ends stay inside.
    FBottomAxis->applyNiceNumbers();
}

void TLabPercentileChart::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    QChart* c = chart();
    QFont titleFont(AStyle->GetFontName());
    titleFont.setPointSize(std::max(1, AStyle->GetFontSize()));
    titleFont.setBold(true);
    c->setTitleFont(titleFont);
    const QColor dark = SysColorToQColor(AStyle->GetDarkColor());
    c->setTitleBrush(QBrush(dark));
    setRubberBand(QChartView::NoRubberBand);
    for (QValueAxis* axis : {FLeftAxis, FBottomAxis})
    {
        QFont axisFont = axis->titleFont();
        axisFont.setFamily(AStyle->GetFontName());
        axis->setTitleFont(axisFont);
    }
    QPen pen = FLineSeries->pen();
    pen.setColor(dark);
    FLineSeries->setPen(pen);
    c->setBackgroundBrush(QBrush(SysColorToQColor(AStyle->GetVeryLightColor())));
    c->setPlotAreaBackgroundBrush(QBrush(QColor(245, 245, 245)));
    c->setPlotAreaBackgroundVisible(true);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}
