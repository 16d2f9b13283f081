#pragma once
// The lab page's share of the lab benchmark, over a matrix that has a
// patient open:
//   - grid repaint: the lab frame at 1280x900 (DejaVu Sans 9, month
//     resolution) scrolled one page of rows at a time, each page painted at
//     once (a synchronous repaint of the grid's viewport); beside it a plain
//     QAbstractScrollArea of the same size painting the same cell texts in
//     the same cells, made once beforehand. Figures: the frame's median per
//     page and its ratio to the plain area's.
//   - percentile: the percentile chart asked for one test's ranks and the
//     patient's point (SetLabCode, AddPoint), against bare libpq sending the
//     same rank call and reading every field. The chart is set to another
//     test between rounds, outside the timed part, so every round loads.
// Needs a QApplication (offscreen is enough).

#include "BenchRounds.h"
#include "EPR/Lab/EPR.Lab.Matrix.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Comp.LabGrid.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Comp.PercentileChart.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Frame.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QByteArray>
#include <QPainter>
#include <QScrollBar>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>
#include <vector>

struct TBenchLabGridFigures
{
    double FrameMs = 0;
    double PlainMs = 0;
    int Pages = 0;
    int Columns = 0;
    int Rows = 0;
};

// The plain side: every cell's text in a grid of the frame's cell sizes.
class TBenchPlainGrid : public QAbstractScrollArea
{
public:
    int ColWidth = 60;
    int RowHeight = 18;
    int FirstWidth = 200;
    std::vector<std::vector<QString>> Texts; // [row][col]
    int TopRow = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(viewport());
        const int rows = viewport()->height() / RowHeight + 1;
        for (int r = 0; r < rows && TopRow + r < int(Texts.size()); ++r) {
            const std::vector<QString>& line = Texts[size_t(TopRow + r)];
            int x = 0;
            for (size_t c = 0; c < line.size() && x < viewport()->width(); ++c) {
                const int width = c == 1 ? FirstWidth : ColWidth;
                const QRect cell(x, r * RowHeight, width - 1, RowHeight - 1);
                painter.fillRect(cell, r % 2 ? Qt::white : QColor(245, 245, 245));
                painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignRight, line[c]);
                x += width;
            }
        }
    }
};

inline TBenchLabGridFigures BenchLabGridRepaint(TEprLabMatrix* AMatrix, ILabMapper* AMapper, ISQL* ASQL,
                                                ILog* ALog, int ARounds)
{
    TBenchLabGridFigures result;
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    TfrmLab frame(nullptr, AMapper, AMatrix, nullptr, ASQL, ALog);
    frame.resize(1280, 900);
    frame.Prepare(nullptr, TAlign::alNone);
    frame.SetTimeResolution(TTimeResolution::trMonth);
    QApplication::processEvents();
    TLabGrid* grid = frame.Grid();
    result.Columns = grid->ColumnsInMatrix();
    result.Rows = grid->RowsInMatrix();
    const int page = std::max(1, grid->VisibleRowCount());
    std::vector<int> tops;
    for (int top = grid->FixedRows(); top < grid->RowCount(); top += page)
        tops.push_back(top);
    result.Pages = int(tops.size());

    // The same texts for the plain side.
    TBenchPlainGrid plain;
    plain.resize(grid->size());
    plain.ColWidth = grid->DefaultColWidth();
    plain.RowHeight = grid->DefaultRowHeight();
    plain.FirstWidth = grid->ColWidths(grid->CaptionCol());
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
        std::vector<QString> line;
        for (int c = 0; c < grid->ColCount(); ++c)
            line.push_back(frame.DescribeCell(c, r).Text);
        plain.Texts.push_back(std::move(line));
    }
    plain.show();
    frame.show();
    QApplication::processEvents();

    std::vector<qint64> frameTimes, plainTimes;
    size_t next = 0;
    auto framePage = [&] {
        grid->SetTopRow(tops[next % tops.size()]);
        grid->viewport()->repaint();
    };
    auto plainPage = [&] {
        plain.TopRow = tops[next % tops.size()] - grid->FixedRows();
        plain.viewport()->repaint();
    };
    for (int round = 0; round < ARounds; ++round) {
        const TBenchPairTimes times = RunAlternatingRounds(int(tops.size()), framePage, plainPage, [&] { ++next; });
        frameTimes.insert(frameTimes.end(), times.A.begin(), times.A.end());
        plainTimes.insert(plainTimes.end(), times.B.begin(), times.B.end());
    }
    result.FrameMs = Median(frameTimes) / 1e6;
    result.PlainMs = Median(plainTimes) / 1e6;
    return result;
}

struct TBenchPercentileFigures
{
    double ChartMs = 0;
    double BareMs = 0;
    int Ranks = 0;
};

// AOtherLabCodeId: a test the chart is set to between rounds.
inline TBenchPercentileFigures BenchPercentile(ISQL* ASQL, PGconn* AConn, int ALabCodeId, int AOtherLabCodeId,
                                               double AValue, int ARounds)
{
    TBenchPercentileFigures result;
    TLabPercentileChart chart(nullptr, ASQL);
    chart.Prepare(nullptr);
    const QByteArray id = QByteArray::number(ALabCodeId);
    size_t length = 0; // every field read, so none is skipped
    const char* values[] = {id.constData()};
    const TBenchPairTimes times = RunAlternatingRounds(
        ARounds,
        [&] {
            chart.SetLabCode(ALabCodeId);
            chart.AddPoint(AValue);
        },
        [&] {
            PGresult* r = PQexecParams(AConn, "SELECT * FROM report.getpercentileranksbyid($1)", 1, nullptr,
                                       values, nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_TUPLES_OK)
                std::fprintf(stderr, "percentile: %s", PQresultErrorMessage(r));
            for (int row = 0; row < PQntuples(r); ++row)
                for (int col = 0; col < PQnfields(r); ++col)
                    length += std::strlen(PQgetvalue(r, row, col));
            PQclear(r);
        },
        [&] { chart.SetLabCode(AOtherLabCodeId); });
    result.ChartMs = Median(times.A) / 1e6;
    result.BareMs = Median(times.B) / 1e6;
    result.Ranks = int(chart.Percentile()->Ranks().size());
    if (length == 0)
        std::fprintf(stderr, "percentile: the bare call read nothing\n");
    return result;
}

// The two lines of the benchmark's output.
inline void PrintLabFrameFigures(const TBenchLabGridFigures& AGrid, const TBenchPercentileFigures& APercentile)
{
    std::printf("grid repaint median %.2f ms (%d pages of %d rows x %d columns), plain scroll area %.2f ms, "
                "ratio %.2f\n",
                AGrid.FrameMs, AGrid.Pages, AGrid.Rows, AGrid.Columns, AGrid.PlainMs,
                AGrid.PlainMs > 0 ? AGrid.FrameMs / AGrid.PlainMs : 0.0);
    std::printf("percentile median %.2f ms (%d ranks), bare libpq %.2f ms, ratio %.2f\n", APercentile.ChartMs,
                APercentile.Ranks, APercentile.BareMs,
                APercentile.BareMs > 0 ? APercentile.ChartMs / APercentile.BareMs : 0.0);
}
