#pragma once
// TLogLinePainter: paints the four cells of one log row (number, level,
// text, time) in the entry's own colours; a selected row is blended with
// orange.

#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QString>

class ILogItem;
class ILogItemList;
class QPainter;
class QRect;

class TLogLinePainter
{
public:
    // Orange, the colour of the selected row.
    static constexpr TColor SelectedColor = 0x00A5FF; // #FFA500
    // Pixels the text moves right per indent level.
    static constexpr int IndentWidth = 20;

    // APainter: the painter of the grid; it may also be given per call.
    explicit TLogLinePainter(QPainter* APainter = nullptr) : FCanvas(APainter) {}

    QPainter* Canvas() const { return FCanvas; }
    void SetCanvas(QPainter* APainter) { FCanvas = APainter; }
    ILogItemList* Log() const { return FLog; }
    void SetLog(ILogItemList* ALog) { FLog = ALog; }
    // In the program's date format notation.
    QString TimeFormat() const { return fTimeFormat; }
    void SetTimeFormat(const QString& AValue) { fTimeFormat = AValue; }
    int GapX() const { return fGapX; }
    void SetGapX(int AValue) { fGapX = AValue; }

    void DrawLogIndex(int AIndex, const QRect& Rect, bool ASelected);
    void DrawLogLevel(int AIndex, const QRect& Rect, bool ASelected);
    void DrawLogEntry(int AIndex, const QRect& Rect, bool ASelected);
    void DrawLogTime(int AIndex, const QRect& Rect, bool ASelected);

    // The fill of an entry cell: the entry's background, or for the
    // selected row blend(background, orange, 50) (grey for a system colour).
    static TColor CellColor(TColor ABrushColor, bool ASelected);

private:
    // Fills the cell for the entry and answers the narrowed text rectangle;
    // false when there is no entry at AIndex.
    bool PrepareCell(int AIndex, const QRect& ARect, bool ASelected, QRect& ATextRect, ILogItem*& AItem);

    QPainter* FCanvas;
    ILogItemList* FLog = nullptr;
    QString fTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz");
    int fGapX = 2;
};
