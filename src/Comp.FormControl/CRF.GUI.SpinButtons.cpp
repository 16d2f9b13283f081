#include "Comp.FormControl/CRF.GUI.SpinButtons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

TCRFSpinButtons::TCRFSpinButtons(QWidget* AParent) : QWidget(AParent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FDelayTimer = new QTimer(this);
    FDelayTimer->setInterval(400);
    FRepeatTimer = new QTimer(this);
    FRepeatTimer->setInterval(20);
    connect(FDelayTimer, &QTimer::timeout, this, &TCRFSpinButtons::DelayTimerTick);
    connect(FRepeatTimer, &QTimer::timeout, this, &TCRFSpinButtons::RepeatTimerTick);
}

void TCRFSpinButtons::SetHoverButtons(TVyrSpinButton AValue)
{
    if (AValue == FHoverButtons)
        return;
    FHoverButtons = AValue;
    update();
}

void TCRFSpinButtons::SetPressedButtons(TVyrSpinButton AValue)
{
    FPressedButtons = AValue;
    if (AValue) {
        FDelayTimer->start();
        DoSpin(AValue);
    } else {
        FDelayTimer->stop();
        FRepeatTimer->stop();
    }
    update();
}

TVyrSpinButton TCRFSpinButtons::ButtonAt(const QPoint& APos) const
{
    return APos.y() < height() / 2 ? TVyrSpinButtonFlag::sbUp : TVyrSpinButtonFlag::sbDown;
}

void TCRFSpinButtons::DelayTimerTick()
{
    if (!FRepeatTimer->isActive())
        FRepeatTimer->start();
}

void TCRFSpinButtons::RepeatTimerTick()
{
    DoSpin(FPressedButtons);
}

void TCRFSpinButtons::DoSpin(TVyrSpinButton AButtons)
{
    if (OnSpin && AButtons)
        OnSpin(this, AButtons);
}

void TCRFSpinButtons::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int half = height() / 2;
    const QRect upper(0, -1, width(), half + 1);
    const QRect lower(0, half, width(), height() - half);
    const bool enabled = parentWidget() ? parentWidget()->isEnabled() : isEnabled();
    auto draw = [&](const QRect& ARect, TVyrSpinButtonFlag AHalf, QStyle::PrimitiveElement AArrow) {
        QStyleOption option;
        option.initFrom(this);
        option.rect = ARect;
        option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_Enabled);
        if (enabled)
            option.state |= QStyle::State_Enabled;
        if (FPressedButtons.testFlag(AHalf))
            option.state |= QStyle::State_Sunken;
        else if (FHoverButtons.testFlag(AHalf))
            option.state |= QStyle::State_MouseOver;
        option.state |= QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
        style()->drawPrimitive(AArrow, &option, &painter, this);
    };
    draw(upper, TVyrSpinButtonFlag::sbUp, QStyle::PE_IndicatorSpinUp);
    draw(lower, TVyrSpinButtonFlag::sbDown, QStyle::PE_IndicatorSpinDown);
}

void TCRFSpinButtons::mousePressEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() == Qt::LeftButton)
        SetPressedButtons(ButtonAt(AEvent->position().toPoint()));
}

void TCRFSpinButtons::mouseReleaseEvent(QMouseEvent*)
{
    SetPressedButtons({});
}

void TCRFSpinButtons::mouseMoveEvent(QMouseEvent* AEvent)
{
    SetHoverButtons(ButtonAt(AEvent->position().toPoint()));
}

void TCRFSpinButtons::leaveEvent(QEvent*)
{
    SetHoverButtons({});
}
