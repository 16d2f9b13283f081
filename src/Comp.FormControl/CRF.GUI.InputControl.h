#pragma once
// The form input control: a custom-painted grid in which one filled form
// is filled in. Each shown page gets a header row, each visible question a
// row of five columns (id, question, value, hint, action) and each message
// item a row across the width. In the history style the answer columns
// give way to one column per earlier event of the same form.
//
// One row walk (ProcItems) lays out, paints, counts, indexes and hit-tests
// the rows, so that painting and the layout queries always agree; it
// measures and paints only the rows that reach into the repainted
// rectangle, each inside its own band, and stops below it. The
// vertical scroll position counts rows (page headers and item rows); the
// horizontal one scrolls the event columns by pixels.
//
// The grid paints every row, cell, band and history cell itself on the
// viewport's painter; the protected paint operations are virtual so that a
// descendant can replace what one row paints. The one in-place editor of
// the selected item is a child of the viewport; the drop-down views are
// painted by the grid. An editor ended inside one of its own events is
// hidden, cut off from the grid and deleted later, never at once.

#include "CRF/CRF.Input.Interfaces.h"
#include "Comp.FormControl/CRF.ColorPalette.h"
#include "Comp.FormControl/CRF.GUI.EventColumn.h"
#include "Comp.FormControl/CRF.GUI.ItemView.h"
#include "Comp.FormControl/CRF.GUI.ScrollControl.h"
#include "Comp.FormControl/CRF.Graphics.h"

#include <QFlags>
#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <array>
#include <functional>
#include <memory>

class ICRFInplaceEditor;
class QImage;
class QLabel;

// One grid column.
class TCRFColumn
{
public:
    TCRFColumn(int AWidth, int AMinWidth, bool AResizing)
        : FWidth(AWidth), FMinWidth(AMinWidth), FResizing(AResizing)
    {
    }
    int Width() const { return FWidth; }
    void SetWidth(int AValue) { FWidth = AValue; }
    int MinWidth() const { return FMinWidth; }
    // The right edge can be dragged.
    bool Resizing() const { return FResizing; }

private:
    int FWidth;
    int FMinWidth;
    bool FResizing;
};

// A font with its colour, as the grid's fonts are set and copied.
struct TCRFFont
{
    QFont Font;
    TColor Color = clWindowText;
};

inline bool operator==(const TCRFFont& A, const TCRFFont& B)
{
    return A.Font == B.Font && A.Color == B.Color;
}

enum class TCRFInputStyle
{
    isStandard,
    isHistory
};

enum class TCRFItemPaintStyleFlag
{
    idQuestion = 1,
    idHeader = 2
};
Q_DECLARE_FLAGS(TCRFItemPaintStyle, TCRFItemPaintStyleFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCRFItemPaintStyle)

enum class TCRFProcAction
{
    acPaint,
    acBounds,
    acCount,
    acHitTest,
    acOffset,
    acScrollDelta,
    acIndex
};

struct TCRFProcArgs
{
    int ScrollDelta = 0;
    int X = 0;
    int Y = 0;
    ICRFItem* Item = nullptr;
};

struct TCRFProcResult
{
    int Count = 0;
    int Index = -1;
    int CountInView = 0;
    int Offset = 0;
    int ScrollDelta = 0;
    ICRFItem* Item = nullptr;
    QRect ItemRect;
};

// Supplies the item as stored at an earlier event (nullptr when none).
using TCRFGetEventItemEvent =
    std::function<void(QObject* Sender, int AItemId, int AEventId, ICRFItem*& AItem)>;
using TCRFInputErrorEvent =
    std::function<void(QObject* Sender, ICRFItem* AItem, const std::exception& AError)>;

// The rectangle of an item that has no row: Bounds(0, -200, 0, 0).
QRect NoItemRect();

class TCRFInputControl2 : public TCRFScrollControl, public ICRFControl
{
    Q_OBJECT

public:
    explicit TCRFInputControl2(QWidget* AParent = nullptr);
    ~TCRFInputControl2() override;

    // --- ICRFControl
    TColor GetActualSelectionColor() const override { return ActualSelectionColor(); }
    QPainter* GetCanvas() const override { return FCanvas; }
    QWidget* GetHandle() const override;

    // --- the model
    TCRFColumn* Get_Columns(int AIndex) const; // 1 to 5
    int ColumnWidth(int AIndex) const { return Get_Columns(AIndex)->Width(); }
    void AddEvent(int AEventId, TDateTime AEventTime);
    void ClearEvents();
    TCRFEventColumn* Get_Event(int AIndex) const { return FEventColumns.at(size_t(AIndex)).get(); }
    int EventCount() const { return int(FEventColumns.size()); }
    ICRFItem* Get_Item(int AIndex) const;
    ICRFForm* DataSource() const { return FDataSource; }
    // Binds a form (nullptr unbinds): the scroll bars start again and the
    // vertical range follows the form.
    virtual void SetDataSource(ICRFForm* AValue);
    ICRFItem* SelectedItem() const { return FSelectedItem; }
    virtual void SetSelectedItem(ICRFItem* AValue);
    TCRFInputStyle Style() const { return FStyle; }
    virtual void SetStyle(TCRFInputStyle AValue);
    bool HistoryMode() const { return FStyle == TCRFInputStyle::isHistory; }

    bool IsItemVisible(ICRFItem* AItem) const;
    bool IsItemLocked(ICRFItem* AItem) const;
    bool IsItemEditing(ICRFItem* AItem) const;
    bool IsAutoUpdated(ICRFItem* AItem) const;
    int GetItemCount(ICRFMetaPage* APage, bool AIncludeInvisible) const;
    bool HasItems(ICRFMetaPage* APage) const;
    TCRFItemPaintStyle GetItemPaintStyle(ICRFItem* AItem) const;
    int GetItemHeight(ICRFItem* AItem) const;
    int GetQuestionTextHeight(ICRFItem* AItem) const;
    int GetPageHeaderHeight(ICRFMetaPage* APage) const;
    QString GetHintText(ICRFItem* AItem) const;
    // The item's hint font: the palette's, in the calculated or the option
    // colour, or the grid's HintFont for an invalid item.
    void AssignHintFont(ICRFItem* AItem, TCRFFont& AFont) const;
    // The row walk.
    TCRFProcResult ProcItems(TCRFProcAction AProcAction, const TCRFProcArgs& AArgs = {}) const;
    QRect GetItemRect(ICRFItem* AItem) const;
    ICRFItem* GetItemAtPos(int X, int Y) const;
    int IndexOf(ICRFItem* AItem) const;
    int GetEventAtPos(int X, int Y) const;
    ICRFItem* GetEventItemAtPos(int X, int Y) const;
    TCRFColumn* GetSizingGripAtPos(int X, int Y) const;
    QRect HintColRect() const;
    int HintWidth() const;
    // Cell padding: left AValue + 2, the others AValue; page header
    // padding: left AValue + 2.
    void SetSpacing(int AValue);

    void UpdateVertScrollRange();
    void UpdateHorzScrollRange();
    void UpdateScrollRanges();

    // --- properties
    TColor ActualSelectionColor() const;
    bool AssignOnExit() const { return FAssignOnExit; }
    void SetAssignOnExit(bool AValue) { FAssignOnExit = AValue; }
    QMargins CellPadding() const { return FCellPadding; }
    void SetCellPadding(const QMargins& AValue);
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue);
    TCRFColorPalette* ColorPalette() { return &FColorPalette; }
    const TCRFColorPalette* ColorPalette() const { return &FColorPalette; }
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int AValue) { FDropDownCount = AValue; }
    TColor GridColor() const { return FGridColor; }
    void SetGridColor(TColor AValue);
    const TCRFFont& HintFont() const { return FHintFont; }
    void SetHintFont(const TCRFFont& AValue);
    QMargins HistoryCellPadding() const { return FHistoryCellPadding; }
    void SetHistoryCellPadding(const QMargins& AValue);
    TColor HistoryHeaderColor() const { return FHistoryHeaderColor; }
    void SetHistoryHeaderColor(TColor AValue);
    const TCRFFont& HistoryHeaderFont() const { return FHistoryHeaderFont; }
    void SetHistoryHeaderFont(const TCRFFont& AValue);
    int HistoryHeaderHeight() const { return FHistoryHeaderHeight; }
    void SetHistoryHeaderHeight(int AValue);
    const TCRFFont& IdFont() const { return FIdFont; }
    void SetIdFont(const TCRFFont& AValue);
    // Item-type icons, not owned.
    const QList<QImage>* Images() const { return FImages; }
    void SetImages(const QList<QImage>* AValue) { FImages = AValue; }
    TColor InactiveSelectionColor() const { return FInactiveSelectionColor; }
    void SetInactiveSelectionColor(TColor AValue);
    int MinHintWidth() const { return FMinHintWidth; }
    void SetMinHintWidth(int AValue);
    int MinItemHeight() const { return FMinItemHeight; }
    void SetMinItemHeight(int AValue);
    QString NarItemNumFormat() const { return FNarItemNumFormat; }
    void SetNarItemNumFormat(const QString& AValue);
    TColor PageHeaderColor() const { return FPageHeaderColor; }
    void SetPageHeaderColor(TColor AValue);
    const TCRFFont& PageHeaderFont() const { return FPageHeaderFont; }
    void SetPageHeaderFont(const TCRFFont& AValue);
    const TCRFFont& PageHeaderIntroductionFont() const { return FPageHeaderIntroductionFont; }
    void SetPageHeaderIntroductionFont(const TCRFFont& AValue);
    QMargins PageHeaderPadding() const { return FPageHeaderPadding; }
    void SetPageHeaderPadding(const QMargins& AValue);
    bool ParentHintFont() const { return FParentHintFont; }
    void SetParentHintFont(bool AValue);
    bool ReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool AValue);
    TColor SelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(TColor AValue);
    bool ShowHiddenItems() const { return FShowHiddenItems; }
    void SetShowHiddenItems(bool AValue);
    int VertTextSpacing() const { return FVertTextSpacing; }
    void SetVertTextSpacing(int AValue);
    // The control font and its colour (the text colour of rows).
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor AValue);
    bool ActionButtonPressed() const { return FActionButtonPressed; }
    int HotEventIndex() const { return FHotEventIndex; }
    ICRFItem* HotEventItem() const { return FHotEventItem; }
    TCRFColumn* ResizingColumn() const { return FResizingColumn; }
    TCRFColumn* ResizingReadyColumn() const { return FResizingReadyColumn; }
    int SelectedEventIndex() const { return FEventIndex; }
    // The in-place editor; nullptr once it was ended.
    ICRFInplaceEditor* InplaceEdit() const { return FEditorWidget ? FInplaceEdit : nullptr; }
    TCRFItemView* SelectedView() const { return FSelectedView.get(); }
    // The grid or its in-place editor has the focus.
    virtual bool Focused() const;

    // --- selection and editing
    // False in the history style, without a form, in a signed form, for an
    // item that is not visible; else the item's CanEdit and not ReadOnly.
    bool CanEdit(ICRFItem* AItem) const;
    // The next (previous) item with a row on a page with items; with
    // ASkipInvisible locked and read-only items are passed over. None found
    // and ATabKey: the focus leaves the grid in that direction.
    void SelectNextItem(bool ATabKey, bool ASkipInvisible);
    void SelectPrevItem(bool ATabKey, bool ASkipInvisible);
    void ScrollToItem(ICRFItem* AItem);
    void ScrollToEvent(int AIndex);
    void SetSelectedEventIndex(int AValue);
    void SetHotEventIndex(int AValue);
    void SetHotEventItem(ICRFItem* AValue);
    void SetActionButtonPressed(bool AValue);
    // The drop-down view of the selected item (beeps for an item that
    // cannot be edited); CloseView frees it and, with ABackToEdit, edits
    // the selected item again.
    void OpenView(bool AActivate);
    void CloseView(bool ABackToEdit);
    void SetViewBounds();
    // The free-text dialog for the item, modal; on OK the item takes the
    // text. Nothing for an item that cannot be edited.
    void OpenTextEditor(ICRFItem* AItem);
    // F4: the answer of the previous item of the same type into the editor.
    void CopyFromPrev();
    // Writes the editor's text into the selected item; with AEndEditing the
    // editor is ended as well.
    void CommitEdit(bool AEndEditing);
    void EndEdit(bool ARefocus);
    void BeginEdit(ICRFItem* AItem);
    // The typed text into the selected item; false for an ordinal text that
    // names no option (the item is then cleared).
    bool AssignEditorText(const QString& AText);
    QString GetEditorText(ICRFItem* AItem) const;
    void PositionEditor();
    void InvalidateItemCell(ICRFItem* AItem, int AColumn);
    void HideHints();
    // The tooltip label of the hovered history cell (nullptr until one was
    // needed).
    QLabel* HintWindow() const { return FHintWindow; }
    // The grid's own key handling, also run for keys typed in the editor.
    virtual void KeyDown(int& AKey, Qt::KeyboardModifiers AShift);
    virtual void KeyPress(QChar AKey);

    // Told when the focus left both the grid and its editor.
    std::function<void(QObject* Sender)> OnExit;

    TCRFGetEventItemEvent OnGetEventItem;
    TCRFItemEvent OnItemChange;
    TCRFInputErrorEvent OnInputError;

protected:
    // What each row paints; nothing at this level.
    virtual void PaintHistoryHeader();
    virtual void PaintEventCells(ICRFItem* AItem, int ATop, int AHeight);
    virtual void PaintItemRow(ICRFItem* AItem, const QRect& ARect);
    virtual void PaintMessageRow(ICRFItem* AItem, const QRect& ARect);
    virtual void PaintPageHeader(ICRFMetaPage* APage, int ATop);

    QRect GetHorzScrollRect() const override;
    int GetRowsOffset(int ADelta) override;
    QRect GetRowsRect() const override;

    virtual void DoGetEventItem(int AItemId, int AEventId, ICRFItem*& AItem);
    virtual void DoItemChange(ICRFItem* AItem);
    virtual void DoItemVisibility(ICRFItem* AItem);
    // Both scroll ranges again and a repaint.
    void PropertyChanged();
    // The canvas of the paint in progress, its font and colour as the
    // painting and measuring leave them.
    void SetCanvasFont(const TCRFFont& AFont) const;
    const TCRFFont& CanvasFont() const { return FCanvasFont; }
    QFont ControlFont() const { return font(); }
    int ClientWidth() const;
    int ClientHeight() const;

    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    bool viewportEvent(QEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void ContentScrolled(int DX, int DY) override;

    // Makes the editor of the selected item (none for types without one).
    virtual void CreateEditor();
    void EditorChange();
    void EditorResize();
    // An exception stopped in an event handler (none crosses the event
    // loop); the default writes a warning naming the handler only.
    virtual void HandleEventError(const char* AWhere, const std::exception* AError);
    template <typename F> void Guarded(const char* AWhere, F&& AAction);

    bool FActionButtonPressed = false;
    bool FAssignOnExit = false;
    QMargins FCellPadding{2, 2, 2, 2};
    TCRFColorPalette FColorPalette;
    std::array<std::unique_ptr<TCRFColumn>, 5> FColumns;
    ICRFForm* FDataSource = nullptr; // not owned
    int FDropDownCount = 8;
    bool FEditInit = false;
    ICRFItem* FEditorItem = nullptr;
    int FEditUpdateCount = 0;
    TCRFEventColumnList FEventColumns;
    int FEventIndex = -1;
    TColor FGridColor = clBtnFace;
    TCRFFont FHintFont;
    QMargins FHistoryCellPadding{2, 2, 2, 2};
    TColor FHistoryHeaderColor = clBtnFace;
    TCRFFont FHistoryHeaderFont;
    int FHistoryHeaderHeight = 24;
    int FHotEventIndex = -1;
    ICRFItem* FHotEventItem = nullptr;
    TCRFFont FIdFont;
    const QList<QImage>* FImages = nullptr;
    TColor FInactiveSelectionColor = RGB(0xDC, 0xEB, 0xFC);
    ICRFInplaceEditor* FInplaceEdit = nullptr; // valid only while FEditorWidget is set
    QPointer<QWidget> FEditorWidget;           // the editor, a child of the viewport
    int FMinHintWidth = 120;
    int FMinItemHeight = 18;
    QString FNarItemNumFormat = QStringLiteral("n=%d");
    TColor FPageHeaderColor = clBtnFace;
    TCRFFont FPageHeaderFont;
    TCRFFont FPageHeaderIntroductionFont;
    QMargins FPageHeaderPadding{2, 2, 2, 2};
    bool FParentHintFont = true;
    bool FReadOnly = false;
    TCRFColumn* FResizingColumn = nullptr;
    TCRFColumn* FResizingReadyColumn = nullptr;
    ICRFItem* FSelectedItem = nullptr;
    std::unique_ptr<TCRFItemView> FSelectedView;
    TColor FSelectionColor = RGB(0xFF, 0xEF, 0xBB);
    TCRFInputStyle FStyle = TCRFInputStyle::isStandard;
    int FVertTextSpacing = 0;
    bool FShowHiddenItems = false;
    TColor FColor = clWindow;
    TColor FFontColor = clWindowText;

private:
    QFont QuestionFont(ICRFItem* AItem) const;

    // --- painting
    void FillCanvas(const QRect& ARect, TColor AColor) const;
    void CanvasLine(int X1, int Y1, int X2, int Y2, TColor AColor) const;
    void AssignTextColor(ICRFItem* AItem, TCRFFont& AFont) const;
    TColor TintHiddenBackground(ICRFItem* AItem, TColor ABrush) const;
    int GetEditorLineHeight() const;
    TCRFFont RowTextFont(ICRFItem* AItem, bool ABold) const;
    TColor ValueCellColor(ICRFItem* AItem) const;
    TColor SideCellColor(ICRFItem* AItem) const;
    void PaintValueCell(ICRFItem* AItem, const QRect& ACell);
    void PaintHintCell(ICRFItem* AItem, const QRect& ACell);
    void PaintActionCell(ICRFItem* AItem, const QRect& ACell);
    void PaintChangeCount(int X, int Y, int ACount);
    void PaintEventCell(ICRFItem* AItem, TCRFEventColumn* AColumn, const QRect& ACell);
    static QRect ActionButtonRect(const QRect& AActionCell);
    QRect CanvasClipBox() const;

    // --- interaction
    void MouseDown(QMouseEvent* AEvent, bool ADouble);
    bool SelectFrom(int AStart, int AStep, bool ASkipInvisible);
    void LeaveGrid(bool ANext);
    void FreeView();
    void ApplicationStateChanged(Qt::ApplicationState AState);
    void FocusChanged(QWidget* AOld, QWidget* ANow);
    bool OwnsWidget(const QWidget* AWidget) const;
    bool EditorHasFocus() const;

    QPainter* FCanvas = nullptr; // during a paint only
    QRect FPaintRect;            // the paint event's rectangle
    mutable TCRFFont FCanvasFont;
    QLabel* FHintWindow = nullptr; // owned (child object)
    QPoint FMousePos;
    bool FPlacingEditor = false;
    // Views closed from inside one of their own calls, freed later.
    std::vector<std::unique_ptr<TCRFItemView>> FClosedViews;
};
