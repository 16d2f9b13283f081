#pragma once
// TLabGrid: the custom-drawn grid of the lab page. Three fixed columns
// (include check box, row caption, latest result) and two fixed rows (year,
// date or time) stand in front of one column per time period and one row per
// matrix row. The grid knows nothing of lab data: it keeps the layout, the
// sizes (from the font), the colours, the zoom steps and the mapping between
// grid and matrix coordinates, and hands every cell to the owner's
// OnDrawCell, which paints it through Canvas() (a QPainter, valid only while
// cells are drawn) with the drawing helpers below.
//
//   grid->OnDrawCell = [this](TLabGrid* g, int c, int r, const QRect& rc, TGridDrawState s) {
//       g->Canvas()->fillRect(rc, Qt::white);
//       if (g->RowIsFixed(r)) ...
//   };
//   grid->SetMatrixCols(columns);      // never fewer than one data column
//   grid->SetMatrixRows(visibleRows);  // never fewer than one data row
//
// Columns and rows scroll by whole cells behind the fixed ones. Setting the
// current cell (SetCol, SetRow, a click, the arrow keys) asks OnSelectCell
// first; a refused cell stays unselected. Dragging starts with BeginDrag:
// OnStartDrag answers the drag object (or none), the drag runs, and
// OnEndDrag tells where it ended. Drops onto the grid go through OnDragOver
// and OnDragDrop.

#include "LIB/GUI/Ovrane.VclComp.DrawGrid.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QList>
#include <QPixmap>
#include <functional>

class QMenu;
class QMimeData;
class QPainter;
class TDragTest;
class TLabGrid;

using TDrawCellEvent = std::function<void(TLabGrid* Sender, int ACol, int ARow, const QRect& ARect,
                                          TGridDrawState AState)>;
using TSelectCellEvent = std::function<void(TLabGrid* Sender, int ACol, int ARow, bool& CanSelect)>;
// X and Y are in the coordinates of the grid's cells (its viewport).
using TGridMouseEvent = std::function<void(TLabGrid* Sender, Qt::MouseButton AButton,
                                           Qt::KeyboardModifiers AShift, int X, int Y)>;
using TGridMouseMoveEvent = std::function<void(TLabGrid* Sender, Qt::MouseButtons AButtons,
                                               Qt::KeyboardModifiers AShift, int X, int Y)>;
// Answer the drag object in ADragObject, or leave it null to start no drag.
// The grid becomes its parent; Qt frees it after the drag has run.
using TStartDragEvent = std::function<void(TLabGrid* Sender, TDragTest*& ADragObject)>;
// ATarget: the widget the drag was dropped on, null when it was cancelled.
using TEndDragEvent = std::function<void(TLabGrid* Sender, QObject* ATarget, int X, int Y)>;
using TDragOverEvent = std::function<void(TLabGrid* Sender, const QMimeData* ASource, int X, int Y,
                                          bool& Accept)>;
using TDragDropEvent = std::function<void(TLabGrid* Sender, const QMimeData* ASource, int X, int Y)>;

class TLabGrid : public TCustomDrawGrid, public IGuiStyleObserver
{
    Q_OBJECT

public:
    // The zoom steps of the font size: ZoomIn goes up to MaxFontSize,
    // ZoomOut down to MinFontSize; the frame offers zooming in only below
    // MaxOfferedFontSize.
    static constexpr int MaxFontSize = 30;
    static constexpr int MaxOfferedFontSize = 18;
    static constexpr int MinFontSize = 7;
    // The texts that size the cells: a date column holds "28.12 12:30"; the
    // row height is that of a capital with a ring above and a descender.
    static inline const QString ColumnWidthSample = QStringLiteral("28.12 12:30");
    static inline const QString RowHeightSample = QStringLiteral("Åg");
    static constexpr int CheckColWidth = 16;
    static constexpr int LastTestColExtra = 48;
    static constexpr int CaptionColExtra = 64;
    // The caption column widens to its longest caption, up to this many
    // times its width from the font.
    static constexpr double MaxCaptionColFactor = 2.5;

    // 4 columns, 3 rows, 3 fixed columns, 2 fixed rows, the parent's font,
    // flat; then the sizes from the font (again whenever the font changes).
    explicit TLabGrid(QWidget* AParent = nullptr);
    ~TLabGrid() override;

    // Events of the owner.
    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
    TGridMouseMoveEvent OnMouseMove;
    TGridMouseEvent OnMouseDown;
    TGridMouseEvent OnMouseUp;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;

    // IGuiStyleObserver: group colour := light, fixed colour := very light,
    // group font colour := dark, the style's font; then the sizes.
    void UpdateStyle(IGuiStyle* AStyle) override;

    // The font size one point larger, unless it is MaxFontSize or more;
    // then the sizes.
    void ZoomIn(QObject* Sender = nullptr);
    // One point smaller, unless it is MinFontSize or less; then the sizes.
    void ZoomOut(QObject* Sender = nullptr);
    bool CanZoomIn() const;
    bool CanZoomOut() const;

    // Matrix coordinates: grid columns and rows behind the fixed ones.
    // Column count := max(n, 1) + fixed columns.
    void SetMatrixCols(int AMatrixCols);
    // Row count := max(n, 1) + fixed rows.
    void SetMatrixRows(int AMatrixRows);
    int ColumnsInMatrix() const { return ColCount() - FixedCols(); }
    int RowsInMatrix() const { return RowCount() - FixedRows(); }
    int MatrixCol(int ACol) const { return ACol - FixedCols(); }
    int MatrixRow(int ARow) const { return ARow - FixedRows(); }
    // fixed rows <= ARow < row count.
    bool RowInMatrix(int ARow) const { return ARow >= FixedRows() && ARow < RowCount(); }
    bool RowIsFixed(int ARow) const { return ARow < FixedRows(); }
    // Current row := matrix row + fixed rows.
    void SelectMatrixRow(int AMatrixRow);
    // Current column := index + fixed columns, when that is inside the grid.
    void SetDateCol(int ADateIndex);
    int LastRow() const { return RowCount() - 1; }
    int ValueColWidth() const { return DefaultColWidth(); }
    // The second fixed row (date or time) is shown: its height is above 0.
    // Showing gives it the default row height, hiding the height -1.
    bool TimeVisible() const;
    void SetTimeVisible(bool AValue);
    // True when the row has the default height; otherwise the row gets the
    // default height back (and is repainted) and the answer is false, so
    // the caller skips drawing the cell now.
    bool RowHeightIsCorrect(int ARow, bool ARowIsGroup);
    // The grid has no in-place editor: always false with an empty text.
    bool TryGetUserInput(QString& AUserInput) const;
    // The captions of the rows shown: the caption column is as wide as the
    // longest of them (in bold, as group names are drawn), at least its
    // width from the font and at most MaxCaptionColFactor times that; kept
    // through zooming.
    void FitCaptions(const QStringList& ACaptions);

    // Drawing helpers, on Canvas() while cells are drawn (nothing outside).
    // The painter's font := the grid's font.
    void ResetCanvas();
    // Fills the rectangle with FixedColor; with check images, draws image 1
    // (checked) or 0 centred in the rectangle.
    void DrawCheckbox(bool AChecked, const QRect& ARect);
    // Fills the rectangle with the painter's brush; then the name in bold,
    // once in white one pixel to the right and lower, once in the group font
    // colour; single line, vertically centred.
    void DrawGroupName(const QString& AName, const QRect& ARect);
    // A filled red triangle in the top-left corner: (left + 6, top),
    // (left, top), (left, top + 6).
    void MarkAsCommented(const QRect& ARect);
    // Colours and column roles.
    // Image 0: unchecked box, image 1: checked box. Empty: no images.
    const QList<QPixmap>& CheckImages() const { return FCheckImages; }
    void SetCheckImages(const QList<QPixmap>& AImages);
    // A pair of check box pictures drawn with the application style, for
    // owners without pictures of their own.
    static QList<QPixmap> DefaultCheckImages(int ASize = 13);
    int CheckCol() const { return FCheckCol; }
    int LastTestCol() const { return FLastTestCol; }
    int CaptionCol() const { return FCaptionCol; }
    TColor AltRowColor() const { return FAltRowColor; }
    TColor GroupColor() const { return FGroupColor; }
    void SetGroupColor(TColor AValue);
    TColor GroupFontColor() const { return FGroupFontColor; }
    TColor LastTestColor() const { return FLastTestColor; }
    TColor IgnoreColor() const { return FIgnoreColor; }
    int GapX() const { return FGapX; }
    int GapY() const { return FGapY; }

    // Starts dragging: OnStartDrag, then the drag (its label picture made
    // by the drag object), then OnEndDrag. Without a drag object only
    // OnEndDrag runs, with no target.
    void BeginDrag();

protected:
    // The owner's OnDrawCell and OnSelectCell.
    void DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState) override;
    bool SelectCell(int ACol, int ARow) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    // The default sizes from the font, then the fixed columns' widths.
    void ApplySizeRule();
    void SetFontPointSize(int ASize);
    bool AcceptDrag(const QMimeData* AData, const QPoint& APos);

    int FLastTestCol = 2;
    int FCaptionCol = 1;
    int FCheckCol = 0;
    int FGapY = 1;
    int FGapX = 2;
    QList<QPixmap> FCheckImages;
    QStringList FCaptions;
    TColor FIgnoreColor = RGB(255, 255, 224);
    TColor FAltRowColor = RGB(245, 245, 245);
    TColor FLastTestColor = RGB(255, 255, 224);
    TColor FGroupColor;
    TColor FGroupFontColor;
};
