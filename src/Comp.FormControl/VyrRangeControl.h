#pragma once
// TVyrRangeControl: a horizontal timeline. An area chart of values over
// time with year labels; the selected period (RangeStart..RangeEnd) lies
// undimmed between two grips, the rest of the chart is darkened; a scroll
// strip with two arrow buttons runs along the bottom.
//
// The user drags a grip to move one end of the period, drags the period to
// move it whole, or clicks an arrow button to move it by Step pixels. Every
// change of the period is reported through OnRangeChange; changes made
// inside BeginUpdate/EndUpdate are reported once, at the last EndUpdate.
//
//   control->BeginUpdate();
//   control->Clear();
//   control->AddData(t, 3);     // points are kept sorted by time
//   control->EndUpdate();
//   control->SetRange(from, to); // clamped to MinX..MaxX
//
// Positions scale by the whole minutes between MinX and MaxX and the chart
// by MaxY - MinY. With a zero interval (one point, or all points at one
// minute) every time lies at the strip's start, and with equal values (all
// 0) the chart is flat: nothing is divided by zero.

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QPolygon>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

enum class TVyrRangeButton
{
    rbNone,
    rbLeft,
    rbRight
};

enum class TVyrRangeGrip
{
    rgNone,
    rgLeft,
    rgRight,
    rgRange
};

// One point of the chart.
class TVyrRangeData
{
public:
    TVyrRangeData() = default;
    TVyrRangeData(TDateTime ATimeStamp, double AValue) : FTimeStamp(ATimeStamp), FValue(AValue) {}
    TDateTime TimeStamp() const { return FTimeStamp; }
    double Value() const { return FValue; }

private:
    TDateTime FTimeStamp;
    double FValue = 0;
};

class TVyrRangeControl : public QWidget
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TVyrRangeControl(QWidget* AParent = nullptr);
    ~TVyrRangeControl() override;

    // The cursor over the period while it can be dragged.
    static QCursor DragCursor();
    // Whole minutes from AFrom to ATo (negative when ATo is earlier),
    // counted on milliseconds so that 23:59 is 1439 minutes after 00:00.
    static qint64 WholeMinutes(TDateTime AFrom, TDateTime ATo);
    static TDateTime IncMinutes(TDateTime AValue, qint64 AMinutes);

    // Points
    void AddData(TDateTime ATimeStamp, double AValue);
    // Frees every point; MinX, MaxX, MinY, MaxY become 0. The period stays.
    void Clear();
    bool HasData() const { return !FData.empty(); }
    int GetCount() const { return int(FData.size()); }
    const TVyrRangeData& GetItem(int AIndex) const { return FData.at(std::size_t(AIndex)); }
    // One line per point: its date and time, ": " and its value.
    void Dump(QStringList& AStrings) const;

    TDateTime MinX() const { return FMinX; }
    TDateTime MaxX() const { return FMaxX; }
    double MinY() const { return FMinY; }
    double MaxY() const { return FMaxY; }

    // The period
    TDateTime RangeStart() const { return FRangeStart; }
    TDateTime RangeEnd() const { return FRangeEnd; }
    // Raised to MinX when below it.
    void SetRangeStart(TDateTime AValue);
    // Lowered to MaxX when above it.
    void SetRangeEnd(TDateTime AValue);
    // Start, then end, reported once.
    void SetRange(TDateTime AMinRange, TDateTime AMaxRange);
    bool IsInRange(TDateTime ADate) const { return FRangeStart <= ADate && ADate <= FRangeEnd; }
    // Whole minutes from MinX to MaxX, and from RangeStart to RangeEnd.
    qint64 GetInterval() const { return WholeMinutes(FMinX, FMaxX); }
    qint64 GetRange() const { return WholeMinutes(FRangeStart, FRangeEnd); }
    // Moves both ends by ADelta hundredths of the interval (whole minutes).
    void MoveRangeBy(int ADelta);
    // Moves the period by ADelta pixels, keeping its length, never past
    // either end of the strip.
    void MoveRangeByPixels(int ADelta);

    void BeginUpdate() { ++FUpdateCount; }
    // The EndUpdate that closes the outermost bracket reports the period and
    // repaints; an EndUpdate without a BeginUpdate does nothing.
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // Geometry
    int GetScope() const;
    QRect GetScopeRect() const;
    int GetChartClientHeight() const;
    QRect GetButtonRect(TVyrRangeButton AButton) const;
    TVyrRangeButton GetButtonAtPos(int AX, int AY) const;
    int GetRangeStartPos() const;
    int GetRangeEndPos() const;
    int GetGripPos(TVyrRangeGrip AGrip) const;
    QRect GetGripRect(TVyrRangeGrip AGrip) const;
    QRect GetRangeRect() const;
    TVyrRangeGrip GetGripAtPos(int AX, int AY) const;
    // The time at a pixel (MinX at or left of the strip's start).
    TDateTime GetXAtPos(int AX, int AY = 0) const;
    // The chart's outline as painted: one vertex per pixel column that holds
    // a point, then the two corners on the strip's top.
    QPolygon ChartPolygon() const;
    // The x of each vertical value line (ShowValues), one per point.
    QList<int> ValueLinePositions() const;

    TVyrRangeGrip CapturedGrip() const { return FCapturedGrip; }
    TVyrRangeButton CapturedButton() const { return FCapturedButton; }

    // Appearance
    QSize ButtonSize() const { return FButtonSize; }
    void SetButtonSize(QSize AValue);
    QSize GripSize() const { return FGripSize; }
    void SetGripSize(QSize AValue);
    TColor GripColor() const { return FGripColor; }
    void SetGripColor(TColor AValue);
    TColor ScrollColor() const { return FScrollColor; }
    void SetScrollColor(TColor AValue);
    // The control's own background.
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue);
    const QBrush& ChartBrush() const { return FChartBrush; }
    void SetChartBrush(const QBrush& AValue);
    const QPen& ChartPen() const { return FChartPen; }
    void SetChartPen(const QPen& AValue);
    const QPen& GuidesPen() const { return FGuidesPen; }
    void SetGuidesPen(const QPen& AValue);
    const QPen& YearsPen() const { return FYearsPen; }
    void SetYearsPen(const QPen& AValue);
    const QFont& YearsFont() const { return FYearsFont; }
    void SetYearsFont(const QFont& AValue);
    QSize YearsIndent() const { return FYearsIndent; }
    void SetYearsIndent(QSize AValue);
    int DarkenAlpha() const { return FDarkenAlpha; }
    void SetDarkenAlpha(int AValue);
    bool ShowValues() const { return FShowValues; }
    void SetShowValues(bool AValue);
    int Step() const { return FStep; }
    void SetStep(int AValue) { FStep = AValue; }

    TNotifyEvent OnRangeChange;

protected:
    virtual void DrawChart(QPainter* ACanvas);
    virtual void DrawYears(QPainter* ACanvas);
    virtual void RangeChange();

    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
    int PosOf(TDateTime AValue) const;
    // The x of a chart point.
    int PointX(TDateTime ATimeStamp) const;
    void DrawGrip(QPainter* ACanvas, const QRect& ARect, bool AInverted) const;
    void DrawButton(QPainter* ACanvas, TVyrRangeButton AButton);

    std::vector<TVyrRangeData> FData;
    TDateTime FMinX;
    TDateTime FMaxX;
    double FMinY = 0;
    double FMaxY = 0;
    TDateTime FRangeStart;
    TDateTime FRangeEnd;
    QSize FButtonSize{13, 13};
    QSize FGripSize{9, 16};
    TColor FGripColor = clBtnFace;
    TColor FScrollColor = clGrayText;
    TColor FColor = clBtnFace;
    QBrush FChartBrush;
    QPen FChartPen;
    QPen FGuidesPen;
    QPen FYearsPen;
    QFont FYearsFont;
    QSize FYearsIndent{5, 40};
    int FDarkenAlpha = 160;
    bool FShowValues = false;
    int FStep = 50;
    int FOffset = 0;
    TVyrRangeGrip FCapturedGrip = TVyrRangeGrip::rgNone;
    TVyrRangeButton FCapturedButton = TVyrRangeButton::rbNone;
    int FUpdateCount = 0;
};
