#include "Comp.FormControl/CRF.GUI.ScrollBar.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

TCRFScrollBar::TCRFScrollBar(TScrollBarKind AKind, QAbstractScrollArea* AOwner) : FKind(AKind), FOwner(AOwner)
{
    if (QScrollBar* bar = Bar()) {
        bar->setRange(0, 0);
        connect(bar, &QAbstractSlider::actionTriggered, this, &TCRFScrollBar::ActionTriggered);
        if (FKind == TScrollBarKind::sbHorizontal)
            FOwner->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        else
            FOwner->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

QScrollBar* TCRFScrollBar::Bar() const
{
    if (!FOwner)
        return nullptr;
    return FKind == TScrollBarKind::sbHorizontal ? FOwner->horizontalScrollBar()
                                                 : FOwner->verticalScrollBar();
}

void TCRFScrollBar::SetMax(int AValue)
{
    FMax = AValue;
    Apply();
}

void TCRFScrollBar::SetPageSize(int AValue)
{
    FPageSize = AValue;
    Apply();
}

int TCRFScrollBar::Position() const
{
    return FShowing ? FPosition : 0;
}

void TCRFScrollBar::SetPosition(int AValue)
{
    const int old = Position();
    FPosition = qMax(AValue, 0);
    if (Max() < FPosition + FPageSize)
        FPosition = Max() - FPageSize + 1;
    Apply();
    const int delta = Position() - old;
    if (OnScroll) {
        if (FKind == TScrollBarKind::sbHorizontal)
            OnScroll(this, delta, 0);
        else
            OnScroll(this, 0, delta);
    }
}

void TCRFScrollBar::SetVisible(bool AValue)
{
    FVisible = AValue;
    Apply();
}

void TCRFScrollBar::SetValues(int APageSize, int AMax)
{
    FPageSize = APageSize;
    FMax = qMax(AMax, 0);
    if (!(FMax >= FPageSize && FPageSize != 0 && FMax != 0)) {
        FMax = 0;
        FPageSize = 0;
        FPosition = 0;
    }
    Apply();
}

void TCRFScrollBar::Reset()
{
    FMax = 0;
    FPageSize = 0;
    FPosition = 0;
}

void TCRFScrollBar::Scroll(TCRFScrollCode ACode, int APosition)
{
    int position = Position();
    switch (ACode) {
    case TCRFScrollCode::scLineUp:
        position -= SmallChange;
        break;
    case TCRFScrollCode::scLineDown:
        position += SmallChange;
        break;
    case TCRFScrollCode::scPageUp:
        position -= LargeChange;
        break;
    case TCRFScrollCode::scPageDown:
        position += LargeChange;
        break;
    case TCRFScrollCode::scThumbPosition:
    case TCRFScrollCode::scThumbTrack:
        position = APosition & 0xFFFF;
        break;
    case TCRFScrollCode::scTop:
        position = 0;
        break;
    case TCRFScrollCode::scBottom:
        position = Max();
        break;
    default:
        return;
    }
    SetPosition(position);
}

void TCRFScrollBar::Apply()
{
    if (FUpdating)
        return;
    FUpdating = true;
    const bool show = FVisible && FMax > 0;
    if (show != FShowing) {
        FShowing = show;
        if (FOwner) {
            const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
            if (FKind == TScrollBarKind::sbHorizontal)
                FOwner->setHorizontalScrollBarPolicy(policy);
            else
                FOwner->setVerticalScrollBarPolicy(policy);
        }
    }
    if (FShowing) {
        const int last = qMax(0, FMax - FPageSize + 1);
        FPosition = qBound(0, FPosition, last);
        if (QScrollBar* bar = Bar()) {
            bar->setRange(0, last);
            bar->setPageStep(qMax(FPageSize, 1));
            bar->setSingleStep(SmallChange);
            bar->setValue(FPosition);
            bar->setSliderPosition(FPosition);
        }
    }
    FUpdating = false;
}

void TCRFScrollBar::ActionTriggered(int AAction)
{
    QScrollBar* bar = Bar();
    if (FUpdating || !bar)
        return;
    switch (AAction) {
    case QAbstractSlider::SliderSingleStepSub:
        Scroll(TCRFScrollCode::scLineUp);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        Scroll(TCRFScrollCode::scLineDown);
        break;
    case QAbstractSlider::SliderPageStepSub:
        Scroll(TCRFScrollCode::scPageUp);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        Scroll(TCRFScrollCode::scPageDown);
        break;
    case QAbstractSlider::SliderToMinimum:
        Scroll(TCRFScrollCode::scTop);
        break;
    case QAbstractSlider::SliderToMaximum:
        Scroll(TCRFScrollCode::scBottom);
        break;
    case QAbstractSlider::SliderMove:
        Scroll(TCRFScrollCode::scThumbTrack, bar->sliderPosition());
        break;
    default:
        return;
    }
    // The slider goes on to take its own slider position: make it ours.
    bar->setSliderPosition(Position());
}
