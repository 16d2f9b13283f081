#pragma once
// TPersonGrid: the grid of the quality-indicator page. Five fixed person
// columns (person id, date of birth, national id, full name, info text)
// and one fixed header row stand in front of one column per registry
// variable and one row per person. Every cell holds one object of the grid
// data (a person row, a column or a data point), which the grid only points
// at; the grid data places them through IPersonGridComponent.
//
// A click on a person's fixed cell makes that person's row current; the
// row last made current (CurrentRow) is drawn highlighted by the painter of
// a descendant. Anonymous hides the identifying columns and keeps the id.

#include "EPR/QA/EPR.QA.Matrix.Interfaces.h"
#include "LIB/GUI/Ovrane.VclComp.DrawGrid.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/Service/Ovrane.Classes.SparseArray.h"

#include <functional>

class TPersonGrid;

using TPersonGridDrawCellEvent =
    std::function<void(TPersonGrid* Sender, int ACol, int ARow, const QRect& ARect, TGridDrawState AState)>;

class TPersonGrid : public TCustomDrawGrid, public IPersonGridComponent
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.QA.GUI.Grid")
    Q_PROPERTY(int CurrentRow READ CurrentRow)
    Q_PROPERTY(bool Anonymous READ Anonymous WRITE SetAnonymous)
    Q_PROPERTY(int DataColWidth READ DataColWidth WRITE SetDataColWidth)

public:
    // 10 columns, 1 fixed row, 5 fixed columns, then Clear (6 columns and
    // 2 rows); no border; rows 17 pixels (the header row 18), columns 48;
    // the user may size columns and click fixed cells.
    explicit TPersonGrid(QWidget* AOwner = nullptr);
    ~TPersonGrid() override;

    // The alignment, then the parent.
    void Prepare(QWidget* AParent, TAlign ALayout);
    // "PID", "FDato", "FNr", "Navn", "Info" for the fixed columns; empty for
    // any other.
    QString GetFixedHeader(int ACol) const;
    // The person's id, date of birth (short date), national id, full name
    // and info text for the fixed columns; empty for any other.
    QString GetFixedFields(int ACol, const IPersonGridRow* ARow) const;

    // IPersonGridComponent
    int GetFixedCols() const override { return FixedCols(); }
    int GetFixedRows() const override { return FixedRows(); }
    int GetDataColCount() const override { return ColCount() - FixedCols(); }
    int GetDataRowCount() const override { return RowCount() - FixedRows(); }
    int GetCol() const override { return Col(); }
    int GetRow() const override { return Row(); }
    int GetRowCount() const override { return RowCount(); }
    int GetColCount() const override { return ColCount(); }
    int GetTop() const override { return y(); }
    int GetLeft() const override { return x(); }
    int GetDefaultRowHeight() const override { return DefaultRowHeight(); }
    QPainter* GetCanvas() const override { return Canvas(); }
    void SetDataColCount(int ACount) override;
    void SetDataRowCount(int ACount) override;
    QRect CellRect(int ACol, int ARow) const override { return TCustomDrawGrid::CellRect(ACol, ARow); }
    bool TryGetObject(int ACol, int ARow, IGridCellObject*& AObject) const override;
    int DataRowIndex(int ARow) const override { return ARow - FixedRows(); }
    int DataColIndex(int ACol) const override { return ACol - FixedCols(); }
    bool IsDataRow(int ARow) const override { return ARow >= FixedRows() && ARow < RowCount(); }
    bool IsDataCol(int ACol) const override { return ACol >= FixedCols() && ACol < ColCount(); }
    void Clear() override;
    // There is no in-place editor: the current cell is drawn selected also
    // while the grid has the focus.
    void StopEditing() override;
    void SetColWidth(int ACol, int AWidth) override { SetColWidths(ACol, AWidth); }
    void Adjust(int ACol, int AWidth) override;
    void SetObject(int ACol, int ARow, IGridCellObject* AObject) override;

    int CurrentRow() const { return fCurrentRow; }
    // True when the name column is hidden.
    bool Anonymous() const;
    // On: the name, date-of-birth, info and national-id columns are hidden
    // (width -1). Off: all five fixed columns get their default widths.
    void SetAnonymous(bool AValue);
    // The default column width; setting it applies Anonymous again.
    int DataColWidth() const { return DefaultColWidth(); }
    void SetDataColWidth(int AValue);

    int DefaultNameColWidth() const { return FDefaultNameColWidth; }
    void SetDefaultNameColWidth(int AValue) { FDefaultNameColWidth = AValue; }
    int DefaultNationalIdColWidth() const { return FDefaultNationalIdColWidth; }
    void SetDefaultNationalIdColWidth(int AValue) { FDefaultNationalIdColWidth = AValue; }
    int DefaultInfoColWidth() const { return FDefaultInfoColWidth; }
    void SetDefaultInfoColWidth(int AValue) { FDefaultInfoColWidth = AValue; }
    int DefaultIdColWidth() const { return FDefaultIdColWidth; }
    void SetDefaultIdColWidth(int AValue) { FDefaultIdColWidth = AValue; }
    int DefaultDobColWidth() const { return FDefaultDobColWidth; }
    void SetDefaultDobColWidth(int AValue) { FDefaultDobColWidth = AValue; }
    TColor CurrentCellColor() const { return fCurrentCellColor; }
    void SetCurrentCellColor(TColor AValue);
    TColor CurrentRowColor() const { return fCurrentRowColor; }
    void SetCurrentRowColor(TColor AValue);

    int IdColIndex() const { return FIdColIndex; }
    int DobColIndex() const { return FDobColIndex; }
    int NameColIndex() const { return FNameColIndex; }
    int InfoColIndex() const { return FInfoColIndex; }
    int NationalIdColIndex() const { return FNationalIdColIndex; }

    // The owner's cell painter; without one (and without default drawing)
    // the cells stay as the grid lines leave them.
    TPersonGridDrawCellEvent OnDrawCell;

protected:
    void DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState) override;
    // A new current row repaints the old one and the new one.
    bool SelectCell(int ACol, int ARow) override;
    // A person's fixed cell makes the person's row current; the header row
    // does nothing.
    void FixedCellClick(int ACol, int ARow) override;
    // The five default widths on the fixed columns.
    void ApplyDefaultWidths();

private:
    int FIdColIndex = 0;
    int FDobColIndex = 1;
    int FNameColIndex = 3;
    int FInfoColIndex = 4;
    int FNationalIdColIndex = 2;
    int fCurrentRow = -1;
    TSparseArray<IGridCellObject> FObjects;
    int FDefaultNameColWidth = 128;
    int FDefaultNationalIdColWidth = 84;
    int FDefaultInfoColWidth = 160;
    int FDefaultIdColWidth = 36;
    int FDefaultDobColWidth = 64;
    TColor fCurrentCellColor = RGB(70, 130, 180);
    TColor fCurrentRowColor = RGB(176, 196, 222);
};
