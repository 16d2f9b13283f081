#pragma once
// Drawing helpers of the timeline: an image blended with its own per-pixel
// alpha, and a rectangle darkened by black of a given opacity.

#include <QRect>

class QImage;
class QPainter;

// Draws the image at (AX, AY), source over, with its own alpha.
void AlphaBlendBitmap(QPainter* ACanvas, const QImage& ABitmap, int AX, int AY);

// Blends black of opacity AAlpha (0-255) over the rectangle. An empty
// rectangle draws nothing.
void DarkenRect(QPainter* ACanvas, const QRect& ARect, int AAlpha);
