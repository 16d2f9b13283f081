#pragma once
// Painting helpers of the form input control: text drawn and measured by
// one layout path (so a measured height is the height drawn), clipping,
// colour mixing, button faces and the control's own bitmaps.
//
// Texts are laid out with QTextLayout in the given font: no "&" mnemonics,
// one line (line breaks become blanks), one line cut with an ellipsis, or
// word-wrapped at a width. Heights include the font's leading.

#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QFlags>
#include <QRect>
#include <QSize>
#include <QString>

class QFont;
class QImage;
class QPainter;

enum class TCRFHAlign
{
    haLeft,
    haRight,
    haCenter
};

enum class TCRFVAlign
{
    vaTop,
    vaBottom,
    vaCenter
};

enum class TCRFTextMode
{
    tmSingleLine,
    tmEllipsis,
    tmWordWrap
};

// MeasureText's modes: one line, word-wrapped, or the text's own lines.
enum class TCRFMeasureMode
{
    mmSingleLine,
    mmWordWrap,
    mmPlain
};

enum class TCRFButtonStateFlag
{
    bsSelected = 1,
    bsHot = 2,
    bsPressed = 4
};
Q_DECLARE_FLAGS(TCRFButtonState, TCRFButtonStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCRFButtonState)

// Draws the text in the painter's font and pen, transparent, clipped to
// the rectangle. One-line texts are aligned vertically in the rectangle; a
// wrapped text starts at the top, or is moved down by
// floor(height / 2 - text height / 2) when centred.
void DrawTextInRect(QPainter* ACanvas, const QRect& ARect, TCRFHAlign AHAlign, TCRFVAlign AVAlign,
                    const QString& AText, TCRFTextMode ATextMode);
void DrawTextVCentred(QPainter* ACanvas, const QRect& ARect, TCRFHAlign AHAlign, TCRFTextMode ATextMode,
                      const QString& AText);

// The height of one line of the font (ascent, descent and leading).
int TextLineHeight(const QFont& AFont);

// The size the text takes in the rectangle's width; word-wrapped at that
// width in mmWordWrap. Widths and heights are rounded up to whole pixels.
// Sizes are kept by font, wrapping width, mode and text until
// ClearMeasureCache, which the grid calls on every font or style change; it
// also forgets the texts that DrawTextInRect keeps laid out.
QSize MeasureText(const QFont& AFont, const QRect& ARect, const QString& AText, TCRFMeasureMode AMode);
void ClearMeasureCache();
QSize MeasureWrappedText(const QFont& AFont, const QRect& ARect, const QString& AText);
QSize MeasureWrappedTextInSize(const QFont& AFont, const QSize& ASize, const QString& AText);
QSize MeasureWrappedWidth(const QFont& AFont, int AWidth, const QString& AText);
QSize MeasureTextAtWidth(const QFont& AFont, int AWidth, const QString& AText, TCRFMeasureMode AMode);
QSize MeasureTextInRect(const QFont& AFont, const QRect& ARect, const QString& AText);

// Replaces the painter's clip by the rectangle.
void SetCanvasClipRect(QPainter* ACanvas, const QRect& ARect);

// False only when one rectangle lies wholly left, right, above or below the
// other; rectangles that share an edge overlap. Right and bottom edges are
// the exclusive ones (left + width, top + height).
bool RectsOverlap(const QRect& A, const QRect& B);

// Per channel (A * AAlpha + B * (255 - AAlpha)) div 256, system colours
// first resolved through the application palette. An AAlpha of 256 or more
// fails an assertion (EAssertionFailed naming CRF.Graphics).
TColor MixColors(TColor A, TColor B, int AAlpha);

// With bsHot: a one-pixel 3D frame (sunken with bsPressed) filled with the
// button face colour. Nothing without bsHot.
void DrawButtonFace(QPainter* ACanvas, const QRect& ARect, TCRFButtonState AState);

// The control's bitmap of that name ("MESSAGE"), its bottom-left pixel's
// colour transparent, drawn at the rectangle's top-left corner. An unknown
// name draws nothing.
void DrawResourceBitmap(QPainter* ACanvas, const QRect& ARect, const QString& AResName);
// The bitmap as drawn (null for an unknown name).
QImage ResourceBitmap(const QString& AResName);
