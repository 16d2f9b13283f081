#include "Comp.FormControl/CRF.GUI.ScrollControl.h"

#include "Comp.FormControl/CRF.GUI.ScrollBar.h"

TCRFScrollControl::TCRFScrollControl(QWidget* AParent) : QAbstractScrollArea(AParent)
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    FVertScrollBar = new TCRFScrollBar(TScrollBarKind::sbVertical, this);
    FVertScrollBar->setParent(this);
    FHorzScrollBar = new TCRFScrollBar(TScrollBarKind::sbHorizontal, this);
    FHorzScrollBar->setParent(this);
    auto scrolled = [this](TCRFScrollBar*, int DX, int DY) { ContentScrolled(DX, DY); };
    FVertScrollBar->OnScroll = scrolled;
    FHorzScrollBar->OnScroll = scrolled;
}

TCRFScrollControl::~TCRFScrollControl()
{
    FVertScrollBar->OnScroll = nullptr;
    FHorzScrollBar->OnScroll = nullptr;
}

void TCRFScrollControl::SelectNextControl()
{
    QAbstractScrollArea::focusNextPrevChild(true);
}

void TCRFScrollControl::SelectPrevControl()
{
    QAbstractScrollArea::focusNextPrevChild(false);
}

bool TCRFScrollControl::focusNextPrevChild(bool ANext)
{
    if (FWantTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(ANext);
}

void TCRFScrollControl::ContentScrolled(int DX, int DY)
{
    if (DX != 0) {
        const QRect rect = GetHorzScrollRect();
        ScrollContentRect(-DX, 0, true, rect, rect);
    }
    if (DY != 0)
        viewport()->update();
}

void TCRFScrollControl::ScrollContentRect(int DX, int DY, bool AInvalidate, const QRect& AScrollRect,
                                          const QRect& AClipRect)
{
    // The window system moves the pixels and repaints the uncovered part.
    Q_UNUSED(AInvalidate);
    viewport()->scroll(DX, DY, AScrollRect & AClipRect);
}
