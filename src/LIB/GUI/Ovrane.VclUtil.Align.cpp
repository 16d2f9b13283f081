#include "LIB/GUI/Ovrane.VclUtil.Align.h"

#include <QEvent>
#include <QWidget>

TAlignLayout::TAlignLayout(QWidget* AParent) : QLayout(AParent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TAlignLayout::~TAlignLayout()
{
    while (!FEntries.isEmpty())
        delete FEntries.takeLast().Item;
}

void TAlignLayout::AddAligned(QWidget* AWidget, TAlign AAlign)
{
    for (TEntry& e : FEntries)
        if (e.Item->widget() == AWidget) {
            e.Align = AAlign;
            invalidate();
            return;
        }
    addChildWidget(AWidget);
    FEntries.append({new QWidgetItem(AWidget), AAlign});
    AWidget->installEventFilter(this);
    invalidate();
}

TAlign TAlignLayout::AlignOf(const QWidget* AWidget) const
{
    for (const TEntry& e : FEntries)
        if (e.Item->widget() == AWidget)
            return e.Align;
    return TAlign::alNone;
}

void TAlignLayout::SetAlign(QWidget* AWidget, TAlign AAlign)
{
    AddAligned(AWidget, AAlign);
}

void TAlignLayout::addItem(QLayoutItem* AItem)
{
    FEntries.append({AItem, TAlign::alClient});
}

QLayoutItem* TAlignLayout::itemAt(int AIndex) const
{
    return AIndex >= 0 && AIndex < FEntries.size() ? FEntries[AIndex].Item : nullptr;
}

QLayoutItem* TAlignLayout::takeAt(int AIndex)
{
    if (AIndex < 0 || AIndex >= FEntries.size())
        return nullptr;
    QLayoutItem* item = FEntries.takeAt(AIndex).Item;
    if (item->widget())
        item->widget()->removeEventFilter(this);
    return item;
}

int TAlignLayout::count() const
{
    return int(FEntries.size());
}

QSize TAlignLayout::sizeHint() const
{
    int w = 0, h = 0;
    for (const TEntry& e : FEntries) {
        const QSize s = e.Item->sizeHint();
        w = qMax(w, s.width());
        h += s.height();
    }
    return QSize(w, h);
}

QSize TAlignLayout::minimumSize() const
{
    return QSize(0, 0);
}

void TAlignLayout::setGeometry(const QRect& ARect)
{
    QLayout::setGeometry(ARect);
    if (FInLayout)
        return;
    FInLayout = true;
    QRect r = contentsRect();
    auto visible = [](const TEntry& e) { return e.Item->widget() && !e.Item->widget()->isHidden(); };
    auto size = [](const TEntry& e) { return e.Item->widget()->size(); };
    for (const TEntry& e : FEntries)
        if (visible(e) && e.Align == TAlign::alTop) {
            const int h = size(e).height();
            e.Item->widget()->setGeometry(r.left(), r.top(), r.width(), h);
            r.setTop(r.top() + h);
        }
    for (const TEntry& e : FEntries)
        if (visible(e) && e.Align == TAlign::alBottom) {
            const int h = size(e).height();
            e.Item->widget()->setGeometry(r.left(), r.bottom() + 1 - h, r.width(), h);
            r.setBottom(r.bottom() - h);
        }
    for (const TEntry& e : FEntries)
        if (visible(e) && e.Align == TAlign::alLeft) {
            const int w = size(e).width();
            e.Item->widget()->setGeometry(r.left(), r.top(), w, r.height());
            r.setLeft(r.left() + w);
        }
    for (const TEntry& e : FEntries)
        if (visible(e) && e.Align == TAlign::alRight) {
            const int w = size(e).width();
            e.Item->widget()->setGeometry(r.right() + 1 - w, r.top(), w, r.height());
            r.setRight(r.right() - w);
        }
    for (const TEntry& e : FEntries)
        if (visible(e) && e.Align == TAlign::alClient)
            e.Item->widget()->setGeometry(r);
    FInLayout = false;
}

bool TAlignLayout::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // A placed control resized or shown by code moves its neighbours.
    if (!FInLayout && (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::ShowToParent ||
                       AEvent->type() == QEvent::HideToParent))
        invalidate();
    return QLayout::eventFilter(AWatched, AEvent);
}

void SetParentAligned(QWidget* AControl, QWidget* AParent, TAlign AAlign)
{
    if (AControl->parentWidget() != AParent)
        AControl->setParent(AParent);
    if (!AParent)
        return;
    QLayout* layout = AParent->layout();
    if (!layout)
        layout = new TAlignLayout(AParent);
    if (auto* align = qobject_cast<TAlignLayout*>(layout))
        align->AddAligned(AControl, AAlign);
    else if (layout->indexOf(AControl) < 0)
        layout->addWidget(AControl);
    AControl->show();
}
