#pragma once
// TCustomDrawGrid: the mechanics of a custom-drawn grid of cells, for
// grids whose owner paints every cell. Fixed rows and columns stay in place
// while the others scroll by whole cells behind them; only the cells in view
// are painted, each through the virtual DrawCell with the painter in
// Canvas(). A row or column of height or width -1 (or 0) is hidden.
//
// The current cell (SetCol, SetRow, FocusCell, a click, the arrow keys)
// is never fixed; a descendant's SelectCell may refuse it. With ColSizing
// the user drags a column's right edge inside the fixed rows to size it.
// With FixedColClick (cells of the fixed columns) or FixedRowClick (cells of
// the fixed rows) a press and release on the same fixed cell is a click,
// handed to FixedCellClick.

#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QAbstractScrollArea>
#include <vector>

class QMenu;
class QPainter;

// How a cell is drawn: inside the fixed rows or columns, the current cell,
// and the current cell while the grid has the keyboard focus.
struct TGridDrawState
{
    bool Selected = false;
    bool Focused = false;
    bool Fixed = false;
};

class TCustomDrawGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // 5 columns, 5 rows, one fixed of each, 64 x 24 pixels, flat.
    explicit TCustomDrawGrid(QWidget* AParent = nullptr);
    ~TCustomDrawGrid() override;

    // The grid itself.
    int ColCount() const { return int(FColWidths.size()); }
    // At least one column; new columns take the default width.
    void SetColCount(int AValue);
    int RowCount() const { return int(FRowHeights.size()); }
    void SetRowCount(int AValue);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int AValue);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int AValue);
    int DefaultColWidth() const { return FDefaultColWidth; }
    // Every column gets the new width.
    void SetDefaultColWidth(int AValue);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    // Every shown row gets the new height; hidden rows stay hidden.
    void SetDefaultRowHeight(int AValue);
    int ColWidths(int ACol) const;
    // -1 (or 0) hides the column.
    void SetColWidths(int ACol, int AValue);
    int RowHeights(int ARow) const;
    // -1 (or 0) hides the row.
    void SetRowHeights(int ARow, int AValue);
    // The line between cells, in pixels.
    int GridLineWidth() const { return 1; }

    // Options.
    // Fixed cells' background, filled before DrawCell with default drawing.
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor AValue);
    // On: each cell is filled (fixed colour or white) before DrawCell.
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool AValue);
    bool ColSizing() const { return FColSizing; }
    void SetColSizing(bool AValue) { FColSizing = AValue; }
    bool FixedColClick() const { return FFixedColClick; }
    void SetFixedColClick(bool AValue) { FFixedColClick = AValue; }
    bool FixedRowClick() const { return FFixedRowClick; }
    void SetFixedRowClick(bool AValue) { FFixedRowClick = AValue; }
    // The current cell is painted as selected also while the grid has focus.
    bool DrawFocusSelected() const { return FDrawFocusSelected; }
    void SetDrawFocusSelected(bool AValue);
    // The context menu (not owned), shown on a right click.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* AMenu) { FPopupMenu = AMenu; }

    // The current cell; setting it asks SelectCell and scrolls it into view.
    int Col() const { return FCol; }
    void SetCol(int AValue);
    int Row() const { return FRow; }
    void SetRow(int AValue);
    // Sets both with one SelectCell; false when refused, fixed or outside.
    bool FocusCell(int ACol, int ARow);
    // The first scrolled (non-fixed) row and column shown.
    int TopRow() const { return FTopRow; }
    void SetTopRow(int AValue);
    int LeftCol() const { return FLeftCol; }
    void SetLeftCol(int AValue);
    // Scrolled rows and columns that fit wholly into the view (at least 1).
    int VisibleRowCount() const;
    int VisibleColCount() const;

    // The rectangle of a cell in the coordinates of the cells (the
    // viewport); empty when the cell is outside the grid, hidden or
    // scrolled out of view.
    QRect CellRect(int ACol, int ARow) const;
    // The cell under a point; -1, -1 outside the cells.
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
    void InvalidateCell(int ACol, int ARow);
    // Repaints every cell of the row that is in view.
    void InvalidateRow(int ARow);
    // Paints every cell in view that meets AClip into APainter, as the
    // screen shows them (used by paint events; also lets a caller render
    // the cells elsewhere).
    void PaintCells(QPainter& APainter, const QRect& AClip);
    // The painter of the cell being drawn; null outside drawing.
    QPainter* Canvas() const { return FCanvas; }

    QSize sizeHint() const override;

protected:
    // Paints one cell; the painter (Canvas()) is clipped to ARect and has
    // the grid's font and text colour.
    virtual void DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState);
    // Asked before a cell becomes current; false refuses it.
    virtual bool SelectCell(int ACol, int ARow);
    // A click on a fixed cell (with FixedColClick or FixedRowClick).
    virtual void FixedCellClick(int ACol, int ARow);

    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;

private:
    void UpdateScrollBars();
    // Left edge of a column / top edge of a row in cell coordinates; -1 when
    // scrolled out of view.
    int ColLeft(int ACol) const;
    int RowTop(int ARow) const;
    void ScrollInView(int ACol, int ARow);
    // The column whose right edge, inside the fixed rows, is within reach of
    // the point; -1 when none.
    int SizingColAt(const QPoint& APos) const;
    bool FixedCellClickable(int ACol, int ARow) const;

    QMenu* FPopupMenu = nullptr;
    QPainter* FCanvas = nullptr;
    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
    TColor FFixedColor = clBtnFace;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FCol = 1;
    int FRow = 1;
    int FTopRow = 1;
    int FLeftCol = 1;
    bool FDefaultDrawing = true;
    bool FColSizing = false;
    bool FFixedColClick = false;
    bool FFixedRowClick = false;
    bool FDrawFocusSelected = false;
    bool FSyncingScrollBars = false;
    // Column sizing in progress: the column and its left edge; -1 when none.
    int FSizingCol = -1;
    int FSizingLeft = 0;
    // The fixed cell a press went down on; -1 when none.
    int FDownCol = -1;
    int FDownRow = -1;
};
