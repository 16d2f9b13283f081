#pragma once
// The roles of the quality-indicator grid's cells: a data point gives its
// cell text (ICellText); one whose variable grades or codes its value also
// gives the cell's background colour (IBrushColor). A cell without
// IBrushColor stays white.

#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QString>

class ICellText
{
public:
    virtual ~ICellText() = default;
    virtual QString CellText() const = 0;
};

class IBrushColor
{
public:
    virtual ~IBrushColor() = default;
    virtual TColor BrushColor() const = 0;
};
