#include "Comp.FormControl/VyrRangeControl.h"

#include "Comp.FormControl/CRF.Graphics.h"
#include "Comp.FormControl/VyrGraphics.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <climits>
#include <cmath>

TVyrRangeControl::TVyrRangeControl(QWidget* AParent) : QWidget(AParent)
{
    FChartBrush = QBrush(ColorToQColor(clMaroon));
    FChartPen = QPen(ColorToQColor(clYellow));
    FGuidesPen = QPen(ColorToQColor(clWhite));
    FYearsPen = QPen(ColorToQColor(clYellow));
    FYearsFont = font();
    // The whole control is painted: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

TVyrRangeControl::~TVyrRangeControl() = default;

QCursor TVyrRangeControl::DragCursor()
{
    return QCursor(Qt::ClosedHandCursor);
}

qint64 TVyrRangeControl::WholeMinutes(TDateTime AFrom, TDateTime ATo)
{
    const double ms = std::round((ATo.Value - AFrom.Value) * MSecsPerDay);
    if (!std::isfinite(ms) || std::fabs(ms) > 9.0e15)
        return 0;
    return qint64(ms) / 60000;
}

TDateTime TVyrRangeControl::IncMinutes(TDateTime AValue, qint64 AMinutes)
{
    return TDateTime(AValue.Value + double(AMinutes) / MinsPerDay);
}

void TVyrRangeControl::AddData(TDateTime ATimeStamp, double AValue)
{
    FMaxY = std::max(FMaxY, AValue);
    FMinY = std::min(FMinY, AValue);
    if (FData.empty() || ATimeStamp >= FMaxX) {
        FData.emplace_back(ATimeStamp, AValue);
    } else {
        auto at = std::find_if(FData.begin(), FData.end(),
                               [ATimeStamp](const TVyrRangeData& d) { return d.TimeStamp() >= ATimeStamp; });
        FData.emplace(at, ATimeStamp, AValue);
    }
    if (ATimeStamp > FMaxX)
        FMaxX = ATimeStamp;
    if (ATimeStamp < FMinX || FMinX.IsZero())
        FMinX = ATimeStamp;
    if (FUpdateCount == 0)
        update();
}

void TVyrRangeControl::Clear()
{
    FData.clear();
    FMinX = FMaxX = TDateTime();
    FMinY = FMaxY = 0;
    if (FUpdateCount == 0)
        update();
}

void TVyrRangeControl::Dump(QStringList& AStrings) const
{
    for (const TVyrRangeData& d : FData)
        AStrings << DateTimeToStr(d.TimeStamp()) + QStringLiteral(": ") + FloatToStr(d.Value());
}

void TVyrRangeControl::SetRangeStart(TDateTime AValue)
{
    if (AValue == FRangeStart)
        return;
    const int before = GetRangeStartPos();
    FRangeStart = AValue < FMinX ? FMinX : AValue;
    if (FUpdateCount == 0 && GetRangeStartPos() != before) {
        RangeChange();
        update();
    }
}

void TVyrRangeControl::SetRangeEnd(TDateTime AValue)
{
    if (AValue == FRangeEnd)
        return;
    const int before = GetRangeEndPos();
    FRangeEnd = AValue > FMaxX ? FMaxX : AValue;
    if (FUpdateCount == 0 && GetRangeEndPos() != before) {
        RangeChange();
        update();
    }
}

void TVyrRangeControl::SetRange(TDateTime AMinRange, TDateTime AMaxRange)
{
    BeginUpdate();
    SetRangeStart(AMinRange);
    SetRangeEnd(AMaxRange);
    EndUpdate();
}

void TVyrRangeControl::MoveRangeBy(int ADelta)
{
    const qint64 minutes = qint64(ADelta) * (GetInterval() / 100);
    SetRange(IncMinutes(FRangeStart, minutes), IncMinutes(FRangeEnd, minutes));
}

void TVyrRangeControl::MoveRangeByPixels(int ADelta)
{
    const qint64 length = GetRange();
    const int right = width() - FButtonSize.width();
    const int endPos = GetRangeEndPos();
    if (endPos + ADelta > right)
        ADelta = std::max(0, right - endPos);
    const int startPos = GetRangeStartPos() + ADelta;
    const TDateTime start = startPos <= FButtonSize.width() ? FMinX : GetXAtPos(startPos);
    SetRange(start, IncMinutes(start, length));
}

void TVyrRangeControl::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0) {
        RangeChange();
        update();
    }
}

void TVyrRangeControl::RangeChange()
{
    if (OnRangeChange)
        OnRangeChange(this);
}

// Geometry ------------------------------------------------------------------

int TVyrRangeControl::GetScope() const
{
    return width() - 2 * FButtonSize.width();
}

QRect TVyrRangeControl::GetScopeRect() const
{
    return QRect(FButtonSize.width(), height() - FButtonSize.height(), GetScope(), FButtonSize.height());
}

int TVyrRangeControl::GetChartClientHeight() const
{
    return height() - FButtonSize.height() - contentsMargins().top();
}

QRect TVyrRangeControl::GetButtonRect(TVyrRangeButton AButton) const
{
    const int top = height() - FButtonSize.height();
    switch (AButton) {
    case TVyrRangeButton::rbLeft:
        return QRect(QPoint(0, top), FButtonSize);
    case TVyrRangeButton::rbRight:
        return QRect(QPoint(width() - FButtonSize.width(), top), FButtonSize);
    case TVyrRangeButton::rbNone:
        break;
    }
    return QRect();
}

TVyrRangeButton TVyrRangeControl::GetButtonAtPos(int AX, int AY) const
{
    if (GetButtonRect(TVyrRangeButton::rbLeft).contains(AX, AY))
        return TVyrRangeButton::rbLeft;
    if (GetButtonRect(TVyrRangeButton::rbRight).contains(AX, AY))
        return TVyrRangeButton::rbRight;
    return TVyrRangeButton::rbNone;
}

int TVyrRangeControl::PosOf(TDateTime AValue) const
{
    const qint64 interval = GetInterval();
    if (AValue.IsZero() || interval <= 0)
        return FButtonSize.width();
    return int(std::lround(double(GetScope()) / double(interval) * double(WholeMinutes(FMinX, AValue)) +
                           FButtonSize.width()));
}

int TVyrRangeControl::GetRangeStartPos() const
{
    return PosOf(FRangeStart);
}

int TVyrRangeControl::GetRangeEndPos() const
{
    return PosOf(FRangeEnd);
}

int TVyrRangeControl::GetGripPos(TVyrRangeGrip AGrip) const
{
    switch (AGrip) {
    case TVyrRangeGrip::rgLeft:
        return GetRangeStartPos() - FGripSize.width() / 2;
    case TVyrRangeGrip::rgRight:
        return GetRangeEndPos() - FGripSize.width() / 2;
    case TVyrRangeGrip::rgRange:
        return GetRangeStartPos();
    case TVyrRangeGrip::rgNone:
        break;
    }
    return 0;
}

QRect TVyrRangeControl::GetGripRect(TVyrRangeGrip AGrip) const
{
    if (AGrip == TVyrRangeGrip::rgRange)
        return GetRangeRect();
    if (AGrip == TVyrRangeGrip::rgNone)
        return QRect();
    const int top = (height() - FButtonSize.height()) / 2 - FGripSize.height() / 2;
    return QRect(QPoint(GetGripPos(AGrip), top), FGripSize);
}

QRect TVyrRangeControl::GetRangeRect() const
{
    const int start = GetRangeStartPos();
    return QRect(start, height() - FButtonSize.height(), GetRangeEndPos() - start, FButtonSize.height());
}

TVyrRangeGrip TVyrRangeControl::GetGripAtPos(int AX, int AY) const
{
    for (TVyrRangeGrip grip : {TVyrRangeGrip::rgLeft, TVyrRangeGrip::rgRight, TVyrRangeGrip::rgRange})
        if (GetGripRect(grip).contains(AX, AY))
            return grip;
    return TVyrRangeGrip::rgNone;
}

TDateTime TVyrRangeControl::GetXAtPos(int AX, int) const
{
    const int scope = GetScope();
    const qint64 interval = GetInterval();
    if (scope <= 0 || interval <= 0)
        return FMinX;
    const int x = std::clamp(AX - FButtonSize.width(), 0, scope);
    return IncMinutes(FMinX, std::llround(double(x) / double(scope) * double(interval)));
}

int TVyrRangeControl::PointX(TDateTime ATimeStamp) const
{
    const qint64 interval = GetInterval();
    if (interval <= 0)
        return FButtonSize.width();
    return int(std::lround(double(WholeMinutes(FMinX, ATimeStamp)) / double(interval) * GetScope() +
                           FButtonSize.width()));
}

QPolygon TVyrRangeControl::ChartPolygon() const
{
    QPolygon result;
    if (FData.empty())
        return result;
    const int stripTop = height() - FButtonSize.height();
    const double chartHeight = GetChartClientHeight();
    const double valueRange = FMaxY - FMinY;
    int lastX = INT_MIN;
    for (const TVyrRangeData& d : FData) {
        const int x = PointX(d.TimeStamp());
        if (x == lastX)
            continue;
        const int y =
            valueRange > 0 ? stripTop - int(std::lround(d.Value() / valueRange * chartHeight)) : stripTop;
        result << QPoint(x, y);
        lastX = x;
    }
    result << QPoint(lastX, stripTop) << QPoint(FButtonSize.width(), stripTop);
    return result;
}

QList<int> TVyrRangeControl::ValueLinePositions() const
{
    // A point on the pixel of the one before it shares that vertex's x.
    QList<int> result;
    for (const TVyrRangeData& d : FData)
        result << PointX(d.TimeStamp());
    return result;
}

// Appearance ----------------------------------------------------------------

void TVyrRangeControl::SetButtonSize(QSize AValue)
{
    FButtonSize = AValue;
    update();
}

void TVyrRangeControl::SetGripSize(QSize AValue)
{
    FGripSize = AValue;
    update();
}

void TVyrRangeControl::SetGripColor(TColor AValue)
{
    FGripColor = AValue;
    update();
}

void TVyrRangeControl::SetScrollColor(TColor AValue)
{
    FScrollColor = AValue;
    update();
}

void TVyrRangeControl::SetColor(TColor AValue)
{
    FColor = AValue;
    update();
}

void TVyrRangeControl::SetChartBrush(const QBrush& AValue)
{
    FChartBrush = AValue;
    update();
}

void TVyrRangeControl::SetChartPen(const QPen& AValue)
{
    FChartPen = AValue;
    update();
}

void TVyrRangeControl::SetGuidesPen(const QPen& AValue)
{
    FGuidesPen = AValue;
    update();
}

void TVyrRangeControl::SetYearsPen(const QPen& AValue)
{
    FYearsPen = AValue;
    update();
}

void TVyrRangeControl::SetYearsFont(const QFont& AValue)
{
    FYearsFont = AValue;
    update();
}

void TVyrRangeControl::SetYearsIndent(QSize AValue)
{
    FYearsIndent = AValue;
    update();
}

void TVyrRangeControl::SetDarkenAlpha(int AValue)
{
    FDarkenAlpha = std::clamp(AValue, 0, 255);
    update();
}

void TVyrRangeControl::SetShowValues(bool AValue)
{
    FShowValues = AValue;
    update();
}

// Painting ------------------------------------------------------------------

void TVyrRangeControl::DrawButton(QPainter* ACanvas, TVyrRangeButton AButton)
{
    QStyleOption option;
    option.initFrom(this);
    option.rect = GetButtonRect(AButton);
    option.state &= ~QStyle::State_MouseOver;
    if (isEnabled())
        option.state |= QStyle::State_Enabled;
    else
        option.state &= ~QStyle::State_Enabled;
    option.state |= FCapturedButton == AButton ? QStyle::State_Sunken : QStyle::State_Raised;
    ACanvas->fillRect(option.rect, SysColorToQColor(clBtnFace));
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, ACanvas, this);
    style()->drawPrimitive(AButton == TVyrRangeButton::rbLeft ? QStyle::PE_IndicatorArrowLeft
                                                              : QStyle::PE_IndicatorArrowRight,
                           &option, ACanvas, this);
}

void TVyrRangeControl::DrawGrip(QPainter* ACanvas, const QRect& ARect, bool AInverted) const
{
    if (ARect.width() <= 0 || ARect.height() <= 0)
        return;
    const QColor highlight = SysColorToQColor(clBtnHighlight);
    const QColor shadow = SysColorToQColor(clBtnShadow);
    ACanvas->fillRect(ARect, SysColorToQColor(FGripColor));
    ACanvas->setPen(highlight);
    ACanvas->drawLine(ARect.topLeft(), ARect.topRight());
    ACanvas->drawLine(ARect.topLeft(), ARect.bottomLeft());
    ACanvas->setPen(shadow);
    ACanvas->drawLine(ARect.bottomLeft(), ARect.bottomRight());
    ACanvas->drawLine(ARect.topRight(), ARect.bottomRight());
    const int centre = ARect.left() + ARect.width() / 2;
    if (ARect.height() > 4) {
        ACanvas->drawLine(centre - 1, ARect.top() + 2, centre - 1, ARect.bottom() - 2);
        ACanvas->drawLine(centre + 1, ARect.top() + 2, centre + 1, ARect.bottom() - 2);
    }
    if (AInverted) {
        ACanvas->save();
        ACanvas->setCompositionMode(QPainter::CompositionMode_Difference);
        ACanvas->fillRect(ARect, Qt::white);
        ACanvas->restore();
    }
}

void TVyrRangeControl::DrawChart(QPainter* ACanvas)
{
    const QPolygon polygon = ChartPolygon();
    if (polygon.isEmpty())
        return;
    ACanvas->save();
    ACanvas->setPen(FChartPen);
    ACanvas->setBrush(FChartBrush);
    ACanvas->drawPolygon(polygon);
    if (FShowValues) {
        const int stripTop = height() - FButtonSize.height();
        ACanvas->setPen(ColorToQColor(MixColors(clWhite, FColor, 10)));
        for (int x : ValueLinePositions())
            ACanvas->drawLine(x, 0, x, stripTop);
    }
    ACanvas->restore();
}

void TVyrRangeControl::DrawYears(QPainter* ACanvas)
{
    if (FData.empty())
        return;
    const qint64 interval = GetInterval();
    const double pixelsPerMinute = interval > 0 ? double(GetScope()) / double(interval) : 0.0;
    const int stripTop = height() - FButtonSize.height();
    int year = YearOf(FMinX);
    // The first year runs from MinX to the next New Year.
    double span = double(WholeMinutes(FMinX, EncodeDate(std::min(year + 1, 9999), 1, 1)));
    double x = FButtonSize.width();
    ACanvas->save();
    ACanvas->setFont(FYearsFont);
    ACanvas->setBrush(Qt::NoBrush);
    const QFontMetrics metrics(FYearsFont);
    // A year's number shows only where it fits whole: inside its year and
    // left of the right arrow button (a year cut short at either end of the
    // strip shows its line only).
    const int stripRight = width() - FButtonSize.width();
    for (std::size_t i = 0; i < FData.size() && x <= width() && year <= 9999; ++i) {
        const int left = int(std::lround(x));
        const int next = int(std::lround(x + span * pixelsPerMinute));
        const QString label = QString::number(year);
        const int labelLeft = left + FYearsIndent.width();
        if (labelLeft + metrics.horizontalAdvance(label) < std::min(next, stripRight)) {
            // On a patch of the background: a chart peak under the number
            // (often of the same colour) would hide part of it.
            const QRect patch(labelLeft - 1, FYearsIndent.height(), metrics.horizontalAdvance(label) + 2,
                              metrics.height());
            ACanvas->fillRect(patch, SysColorToQColor(FColor));
            ACanvas->setPen(FYearsPen.color());
            ACanvas->drawText(QPoint(labelLeft, FYearsIndent.height() + metrics.ascent()), label);
        }
        if (i > 0) {
            ACanvas->setPen(FYearsPen);
            ACanvas->drawLine(left, 0, left, stripTop);
        }
        x += span * pixelsPerMinute;
        ++year;
        span = (IsLeapYear(year) ? 366.0 : 365.0) * MinsPerDay;
    }
    ACanvas->restore();
}

void TVyrRangeControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int stripTop = height() - FButtonSize.height();
    painter.fillRect(QRect(0, 0, w, stripTop), SysColorToQColor(FColor));
    DrawButton(&painter, TVyrRangeButton::rbLeft);
    DrawButton(&painter, TVyrRangeButton::rbRight);
    const QColor scroll = SysColorToQColor(FScrollColor);
    if (!HasData()) {
        painter.fillRect(GetScopeRect(), scroll);
        return;
    }
    DrawChart(&painter);
    DrawYears(&painter);
    const int startPos = GetRangeStartPos();
    const int endPos = GetRangeEndPos();
    painter.setPen(FGuidesPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygon({QPoint(0, 0), QPoint(startPos, 0), QPoint(startPos, stripTop)}));
    DarkenRect(&painter, QRect(QPoint(0, 1), QPoint(startPos - 1, stripTop - 1)), FDarkenAlpha);
    DarkenRect(&painter, QRect(QPoint(endPos, 1), QPoint(w - 1, stripTop - 1)), FDarkenAlpha);
    painter.setPen(FGuidesPen);
    painter.drawPolyline(QPolygon({QPoint(w, 0), QPoint(endPos, 0), QPoint(endPos, stripTop)}));
    for (TVyrRangeGrip grip : {TVyrRangeGrip::rgLeft, TVyrRangeGrip::rgRight, TVyrRangeGrip::rgRange})
        DrawGrip(&painter, GetGripRect(grip), FCapturedGrip == grip);
    const QRect scope = GetScopeRect();
    painter.fillRect(QRect(QPoint(scope.left(), stripTop), QPoint(startPos - 1, height() - 1)), scroll);
    painter.fillRect(QRect(QPoint(endPos, stripTop), QPoint(scope.right(), height() - 1)), scroll);
}

// Mouse ---------------------------------------------------------------------

void TVyrRangeControl::mousePressEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(AEvent);
        return;
    }
    const QPoint p = AEvent->position().toPoint();
    FCapturedGrip = GetGripAtPos(p.x(), p.y());
    FCapturedButton = GetButtonAtPos(p.x(), p.y());
    FOffset = p.x() - GetRangeStartPos();
    update();
}

void TVyrRangeControl::mouseMoveEvent(QMouseEvent* AEvent)
{
    if (!HasData())
        return;
    const QPoint p = AEvent->position().toPoint();
    switch (GetGripAtPos(p.x(), p.y())) {
    case TVyrRangeGrip::rgLeft:
    case TVyrRangeGrip::rgRight:
        setCursor(Qt::SizeHorCursor);
        break;
    case TVyrRangeGrip::rgRange:
        setCursor(DragCursor());
        break;
    case TVyrRangeGrip::rgNone:
        unsetCursor();
        break;
    }
    switch (FCapturedGrip) {
    case TVyrRangeGrip::rgLeft:
        SetRangeStart(GetXAtPos(p.x(), p.y()));
        break;
    case TVyrRangeGrip::rgRight:
        SetRangeEnd(GetXAtPos(p.x(), p.y()));
        break;
    case TVyrRangeGrip::rgRange: {
        const qint64 length = GetRange();
        TDateTime start = GetXAtPos(p.x() - FOffset, p.y());
        if (start < FMinX)
            start = FMinX;
        TDateTime end = IncMinutes(start, length);
        if (end > FMaxX)
            start = IncMinutes(FMaxX, -length);
        end = IncMinutes(start, length);
        SetRangeStart(start);
        SetRangeEnd(end);
        break;
    }
    case TVyrRangeGrip::rgNone:
        break;
    }
    // A grip dragged past the other one goes on as that one.
    if (FRangeEnd < FRangeStart) {
        if (FCapturedGrip == TVyrRangeGrip::rgLeft)
            FCapturedGrip = TVyrRangeGrip::rgRight;
        else if (FCapturedGrip == TVyrRangeGrip::rgRight)
            FCapturedGrip = TVyrRangeGrip::rgLeft;
    }
}

void TVyrRangeControl::mouseReleaseEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(AEvent);
        return;
    }
    if (FCapturedButton == TVyrRangeButton::rbLeft)
        MoveRangeByPixels(-FStep);
    else if (FCapturedButton == TVyrRangeButton::rbRight)
        MoveRangeByPixels(FStep);
    FCapturedButton = TVyrRangeButton::rbNone;
    FCapturedGrip = TVyrRangeGrip::rgNone;
    update();
}
