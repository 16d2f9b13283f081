#pragma once
// The interfaces of the quality-indicator grid: persons against registry
// variables.
//
//   IGridCellObject       anything a cell of the grid holds: a person row,
//                         a column or a data point; its roles are asked for
//                         with dynamic_cast
//   ICellText, IBrushColor  the roles of a data point's cell: its text, and
//                         for a variable that grades or codes its value the
//                         cell's background (a cell without IBrushColor
//                         stays white)
//   IPersonGridRow        one person of the population with its points
//   IVarName, IPersonGridColumn  a data column: its variable and captions
//   ITitleDictionary      the captions of the variables
//   IPersonGridData       the data behind the grid, as the grid reads it
//   IPersonGridComponent  the grid control, as the data places rows,
//                         columns and points into its cells
//   IGridDataCollector    reads the values of some variables for batches of
//                         persons and hands them to the rows

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class QRect;
class TDataPoint;

class IGridCellObject
{
public:
    virtual ~IGridCellObject() = default;
};

class ICellText : public virtual IGridCellObject
{
public:
    virtual QString CellText() const = 0;
};

class IBrushColor
{
public:
    virtual ~IBrushColor() = default;
    virtual TColor BrushColor() const = 0;
};

class IPersonGridRow : public virtual IGridCellObject
{
public:
    virtual int GetPersonId() const = 0;
    virtual QString GetFullName() const = 0;
    virtual QString GetInfoText() const = 0;
    virtual QString GetNationalId() const = 0;
    virtual TDateTime GetDOB() const = 0;
    // Keeps the point when the row has none of its variable (true); else
    // updates the row's point from it, whatever their times, and drops the
    // given one (false).
    virtual bool AddDatapoint(std::unique_ptr<TDataPoint> ADatapoint) = 0;
    // Keeps the newer value of a variable (see TPersonGridRow); always false.
    virtual bool AddData(int ARowId, TDateTime ATimestamp, const QString& AVarName, double AValue) = 0;
    // The value of the variable; -1 and false when the row has none.
    virtual bool GetValue(const QString& AVarName, double& AValue) const = 0;
    // The row's point of the variable (owned by the row); false when none.
    virtual bool GetDatapoint(const QString& AVarName, TDataPoint*& ADatapoint) const = 0;
};

class IVarName : public virtual IGridCellObject
{
public:
    virtual QString GetVarName() const = 0;
};

class IPersonGridColumn : public IVarName
{
public:
    virtual QString GetTitle() const = 0;
    virtual QString GetSubtitle() const = 0;
};

class ITitleDictionary
{
public:
    virtual ~ITitleDictionary() = default;
    // The caption of the variable; the name itself and false when it has none.
    virtual bool TryGetTitle(const QString& AVarName, QString& ATitle) const = 0;
    virtual bool TryGetSubtitle(const QString& AVarName, QString& ASubtitle) const = 0;
};

class IPersonGridData
{
public:
    virtual ~IPersonGridData() = default;
    // The person row of a grid row; null for a row without a person.
    virtual IGridCellObject* GetRowData(int ARow) const = 0;
    // Of the data column at that index (0 for the first data column).
    virtual QString VarName(int AFieldNo) const = 0;
    virtual QString Title(int AFieldNo) const = 0;
    virtual int FieldCount() const = 0;
    virtual int FixedRows() const = 0;
    virtual int FixedCols() const = 0;
    virtual int DataRows() const = 0;
};

// The grid control: fixed person columns on the left, fixed header rows on
// top, one object per cell. The cell objects belong to the grid data; the
// grid only points at them.
class IPersonGridComponent
{
public:
    virtual ~IPersonGridComponent() = default;
    virtual int GetFixedCols() const = 0;
    virtual int GetFixedRows() const = 0;
    // ColCount - FixedCols, RowCount - FixedRows.
    virtual int GetDataColCount() const = 0;
    virtual int GetDataRowCount() const = 0;
    // The current cell.
    virtual int GetCol() const = 0;
    virtual int GetRow() const = 0;
    virtual int GetRowCount() const = 0;
    virtual int GetColCount() const = 0;
    // The control's position in its parent.
    virtual int GetTop() const = 0;
    virtual int GetLeft() const = 0;
    virtual int GetDefaultRowHeight() const = 0;
    // The painter of the cells; null outside painting.
    virtual QPainter* GetCanvas() const = 0;
    // ColCount := FixedCols + max(ACount, 1); RowCount likewise.
    virtual void SetDataColCount(int ACount) = 0;
    virtual void SetDataRowCount(int ACount) = 0;
    virtual QRect CellRect(int ACol, int ARow) const = 0;
    // The cell's object; false when the cell holds none.
    virtual bool TryGetObject(int ACol, int ARow, IGridCellObject*& AObject) const = 0;
    virtual int DataRowIndex(int ARow) const = 0;
    virtual int DataColIndex(int ACol) const = 0;
    // FixedRows <= ARow < RowCount; FixedCols <= ACol < ColCount.
    virtual bool IsDataRow(int ARow) const = 0;
    virtual bool IsDataCol(int ACol) const = 0;
    // One data column and one data row left; every cell object forgotten.
    virtual void Clear() = 0;
    virtual void StopEditing() = 0;
    virtual void SetColWidth(int ACol, int AWidth) = 0;
    // Widens the column to AWidth when it is narrower; never narrows it.
    virtual void Adjust(int ACol, int AWidth) = 0;
    // Stores the cell's object (null empties the cell).
    virtual void SetObject(int ACol, int ARow, IGridCellObject* AObject) = 0;
};

// Reads the values of some registry variables for the persons of the grid,
// a batch of persons per statement, and hands each value as a data point to
// its person's row.
class IGridDataCollector
{
public:
    virtual ~IGridDataCollector() = default;
    // Puts the row into the batch under its person id.
    virtual void AddRow(IPersonGridRow* ARow) = 0;
    // Reads the values of the batch's persons; the batch is empty afterwards.
    // The study id only labels the log.
    virtual void RunBatch(int AStudyId) = 0;
    virtual QString Title() const = 0;
    // Every prefixed variable name read so far, sorted, each once.
    virtual QStringList VarNames() const = 0;
    // Persons in the batch.
    virtual int BatchSize() const = 0;
    virtual bool BatchFull() const = 0;
};
