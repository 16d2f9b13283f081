#pragma once
// TLogGrid: the grid of the log viewer, one row per log entry with four
// columns (number, level, text, time), whole-row selection, painted by
// TLogLinePainter. The grid only reads the list; it follows a growing or
// cleared list when SyncRowCount runs (the viewer's line-count timer).

#include "LIB/GUI/Ovrane.VclComp.LogGrid.Painter.h"

#include <QTableView>
#include <memory>

class ILogItemList;
class TLogGridModel;

class TLogGrid : public QTableView
{
    Q_OBJECT
public:
    enum TColumn
    {
        colNumber,
        colLevel,
        colText,
        colTime,
        ColumnCount
    };

    explicit TLogGrid(QWidget* AParent = nullptr);
    ~TLogGrid() override;

    // Places the grid in AParent's layout (filling it) and lays it out.
    void Prepare(QWidget* AParent);
    // Column widths from the font: number "999999", level "Message", time
    // the current time in the painter's format, each plus 2 gaps; the text
    // column takes the rest of the client width. Row height: text height + 4.
    void RealignGrid();

    ILogItemList* Log() const { return FLog; }
    // Nil shows no rows.
    void SetLog(ILogItemList* ALog);
    TLogLinePainter* Painter() const { return fPainter.get(); }

    // Makes the row count follow the list's count; true when it changed.
    bool SyncRowCount();
    int RowCount() const;
    // The current row, -1 without one.
    int Row() const;
    void SetRow(int ARow);
    // The count last seen by the line-count timer (the grid's tag).
    int Tag() const { return fTag; }
    void SetTag(int AValue) { fTag = AValue; }

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    friend class TLogGridDelegate;
    ILogItemList* FLog = nullptr;
    std::unique_ptr<TLogLinePainter> fPainter;
    TLogGridModel* fModel;
    int fLastWidth = -1;
    int fTag = -1;
};
