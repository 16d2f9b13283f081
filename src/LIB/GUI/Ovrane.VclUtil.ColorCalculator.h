#pragma once
// Colour arithmetic on TColor values (red in the low byte): blends, HTML
// colour strings, HSL conversions and readable text colours. Every rounding
// is round-half-to-even on the exact quotient, so results are reproducible
// to the bit.
//
// SysColorToQColor resolves the system colours (clBtnFace, clWindow, ...)
// through the application palette for painting.

#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QColor>
#include <QString>

class TColorCalculator
{
public:
    TColorCalculator() = delete;

    // start + round((stop - start) * percent / 100) per channel, each sum cut
    // to 8 bits. A start colour that is not plain RGB (system colour, clNone)
    // gives clGray; the stop colour's top byte is not looked at.
    static TColor BlendColors(TColor AStartAt, TColor AStopAt, int APercent);
    // "#RRGGBB" (upper case).
    static QString HtmlColor(TColor AColor);
    // H, S and L in 0..1.
    static void RGBtoHSL(TColor AColor, double& H, double& S, double& L);
    static TColor HSLtoRGB(double H, double S, double L);
    // The colour dialog's scale: hue 0..239, saturation and lightness 0..240.
    static void RGBtoHSLRange(TColor AColor, int& H, int& S, int& L);
    static TColor HSLRangeToRGB(int H, int S, int L);
    // The colour with the opposite hue.
    static TColor Complement(TColor AColor);
    // A readable text colour on the background AColor: white on dark,
    // black on light, and the matching text role for system backgrounds.
    static TColor SelectFontColor(TColor AColor);
};

// round(ANumerator / ADenominator), halves to the even neighbour;
// ADenominator > 0.
int RoundHalfEvenDiv(long long ANumerator, long long ADenominator);

// True for a colour with top byte 0 or 2 (plain or palette-relative RGB).
constexpr bool IsRgbColor(TColor AColor)
{
    const unsigned top = (unsigned(AColor) >> 24) & 0xFF;
    return top == 0 || top == 2;
}

// A QColor for painting: plain colours as they are, system colours from the
// application palette, clNone and clDefault invalid.
QColor SysColorToQColor(TColor AColor);
