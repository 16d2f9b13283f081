#include "Comp.FormControl/CRF.GUI.ItemView.h"

#include "CRF/CRF.Input.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"

#include <QPainter>
#include <QWidget>

TCRFItemView::TCRFItemView(ICRFControl* AOwner) : FOwner(AOwner) {}

TCRFItemView::~TCRFItemView() = default;

QRect TCRFItemView::GetContentRect() const
{
    return FClientRect.adjusted(2, 2, -2, -2);
}

void TCRFItemView::AdjustSize(QSize&) {}

void TCRFItemView::PaintContent() {}

void TCRFItemView::AssignValue(const QString& AText)
{
    if (FItem)
        FItem->SetAsString(AText);
}

bool TCRFItemView::CanDispatchKey(int AKey) const
{
    return AKey != Qt::Key_Up && AKey != Qt::Key_Down;
}

void TCRFItemView::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TCRFItemView::MouseMove(Qt::KeyboardModifiers, int, int) {}

void TCRFItemView::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

bool TCRFItemView::MouseWheel(Qt::KeyboardModifiers, int, const QPoint&)
{
    return false;
}

void TCRFItemView::KeyDown(int&, Qt::KeyboardModifiers) {}

void TCRFItemView::KeyPress(QChar&) {}

void TCRFItemView::Paint()
{
    QPainter* canvas = Canvas();
    if (!canvas)
        return;
    canvas->save();
    canvas->setPen(SysColorToQColor(clGray));
    canvas->setBrush(Qt::NoBrush);
    canvas->drawRect(FClientRect.adjusted(0, 0, -1, -1));
    canvas->fillRect(FClientRect.adjusted(1, 1, -1, -1), SysColorToQColor(clWindow));
    canvas->restore();
    canvas->save();
    PaintContent();
    canvas->restore();
}

void TCRFItemView::UpdateClientRect()
{
    FClientRect = QRect(FLocation, FSize).adjusted(0, 0, 0, 4);
}

void TCRFItemView::Popup(const QPoint& ALocation, const QSize& ASize)
{
    FLocation = ALocation;
    FSize = ASize;
    AdjustSize(FSize);
    UpdateClientRect();
}

void TCRFItemView::Close()
{
    if (OnClose)
        OnClose(this);
}

void TCRFItemView::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TCRFItemView::Refresh(bool AUpdateBounds)
{
    const QRect old = FClientRect;
    if (AUpdateBounds) {
        AdjustSize(FSize);
        UpdateClientRect();
    }
    if (QWidget* handle = FOwner ? FOwner->GetHandle() : nullptr)
        handle->update(FClientRect.height() > old.height() ? FClientRect : old);
}

QPainter* TCRFItemView::Canvas() const
{
    return FOwner ? FOwner->GetCanvas() : nullptr;
}
