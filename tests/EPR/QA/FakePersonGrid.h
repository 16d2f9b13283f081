#pragma once
// A grid component for tests of the quality grid's data: one fixed row and
// five fixed columns, a store of one object per cell, nothing drawn. With
// KeepColCount set it ignores SetDataColCount (a grid whose count differs
// from the data's).

#include "EPR/QA/EPR.QA.Matrix.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.SparseArray.h"

#include <QRect>
#include <algorithm>

class TFakeGrid : public IPersonGridComponent
{
public:
    int RowCount = 2, ColCount = 6;
    bool KeepColCount = false;
    TSparseArray<IGridCellObject> Cells;

    int GetFixedCols() const override { return 5; }
    int GetFixedRows() const override { return 1; }
    int GetDataColCount() const override { return ColCount - 5; }
    int GetDataRowCount() const override { return RowCount - 1; }
    int GetCol() const override { return 5; }
    int GetRow() const override { return 1; }
    int GetRowCount() const override { return RowCount; }
    int GetColCount() const override { return ColCount; }
    int GetTop() const override { return 0; }
    int GetLeft() const override { return 0; }
    int GetDefaultRowHeight() const override { return 17; }
    QPainter* GetCanvas() const override { return nullptr; }
    void SetDataColCount(int ACount) override
    {
        if (!KeepColCount)
            ColCount = 5 + std::max(ACount, 1);
    }
    void SetDataRowCount(int ACount) override { RowCount = 1 + std::max(ACount, 1); }
    QRect CellRect(int, int) const override { return QRect(); }
    bool TryGetObject(int ACol, int ARow, IGridCellObject*& AObject) const override
    {
        AObject = Cells.GetCell(ACol, ARow);
        return AObject != nullptr;
    }
    int DataRowIndex(int ARow) const override { return ARow - 1; }
    int DataColIndex(int ACol) const override { return ACol - 5; }
    bool IsDataRow(int ARow) const override { return ARow >= 1 && ARow < RowCount; }
    bool IsDataCol(int ACol) const override { return ACol >= 5 && ACol < ColCount; }
    void Clear() override
    {
        RowCount = 2;
        ColCount = 6;
        Cells.Clear();
    }
    void StopEditing() override {}
    void SetColWidth(int, int) override {}
    void Adjust(int, int) override {}
    void SetObject(int ACol, int ARow, IGridCellObject* AObject) override { Cells.SetCell(ACol, ARow, AObject); }
};
