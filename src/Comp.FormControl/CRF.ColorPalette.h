#pragma once
// The state colours of the form input control and the hint font of valid
// items. The grid never paints a state colour pure: it mixes it into the
// cell's background with alpha 50 (MixColors).

#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QFont>

class TCRFColorPalette
{
public:
    TCRFColorPalette() = default;

    // The hint text of valid items; the grid copies its own font into it.
    QFont& HintFont() { return FHintFont; }
    const QFont& HintFont() const { return FHintFont; }
    void SetHintFont(const QFont& AValue) { FHintFont = AValue; }

    TColor CalculatedFontColor = RGB(0x3B, 0x72, 0xEB); // text of calculated items
    TColor HiddenFontColor = RGB(0x60, 0x60, 0x60);     // text of hidden items shown on request
    TColor OptionFontColor = clBlue;                    // option text of valid ordinal items
    TColor EmptyColor = RGB(0xFF, 0xFF, 0xFF);          // value of an empty optional item
    TColor HiddenColor = RGB(0xE0, 0xE0, 0xE0);         // row of a hidden item shown on request
    TColor LockedColor = RGB(0x76, 0x9A, 0xEB);         // value of a locked item
    TColor MissingColor = RGB(0xFE, 0x80, 0x84);        // value of a required item without valid value
    TColor ReadOnlyColor = RGB(0xB1, 0xC3, 0xEB);       // value of an invalid optional item not editable

private:
    QFont FHintFont;
};
