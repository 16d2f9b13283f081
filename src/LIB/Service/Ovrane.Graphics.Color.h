#pragma once
// TColor: colours given as integers with red in the low byte ($00BBGGRR),
// as stored in settings and compared in the colour arithmetic. Convert to
// and from QColor only here.

#include <QColor>
#include <cstdint>

using TColor = std::int32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clNavy = 0x800000;

constexpr int GetRValue(TColor C) { return C & 0xFF; }
constexpr int GetGValue(TColor C) { return (C >> 8) & 0xFF; }
constexpr int GetBValue(TColor C) { return (C >> 16) & 0xFF; }
constexpr TColor RGB(int R, int G, int B) { return TColor((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16)); }

// clNone and clDefault give an invalid QColor.
inline QColor ColorToQColor(TColor C)
{
    if (C == clNone || C == clDefault || C < 0)
        return QColor();
    return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

inline TColor QColorToColor(const QColor& C)
{
    return C.isValid() ? RGB(C.red(), C.green(), C.blue()) : clNone;
}
