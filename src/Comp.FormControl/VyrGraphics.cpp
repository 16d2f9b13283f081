#include "Comp.FormControl/VyrGraphics.h"

#include <QImage>
#include <QPainter>

void AlphaBlendBitmap(QPainter* ACanvas, const QImage& ABitmap, int AX, int AY)
{
    if (!ACanvas || ABitmap.isNull())
        return;
    ACanvas->save();
    ACanvas->setCompositionMode(QPainter::CompositionMode_SourceOver);
    ACanvas->setOpacity(1.0);
    ACanvas->drawImage(AX, AY, ABitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    ACanvas->restore();
}

void DarkenRect(QPainter* ACanvas, const QRect& ARect, int AAlpha)
{
    if (!ACanvas || ARect.width() <= 0 || ARect.height() <= 0)
        return;
    QImage overlay(ARect.size(), QImage::Format_ARGB32_Premultiplied);
    overlay.fill(QColor(0, 0, 0, std::clamp(AAlpha, 0, 255)));
    AlphaBlendBitmap(ACanvas, overlay, ARect.left(), ARect.top());
}
