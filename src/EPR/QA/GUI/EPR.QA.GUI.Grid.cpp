#include "EPR/QA/GUI/EPR.QA.GUI.Grid.h"

#include "LIB/Service/Ovrane.FormatSettings.h"

#include <algorithm>

TPersonGrid::TPersonGrid(QWidget* AOwner) : TCustomDrawGrid(AOwner)
{
    setObjectName(QStringLiteral("PersonGrid"));
    SetColCount(10);
    SetFixedRows(1);
    SetFixedCols(5);
    setFrameShape(QFrame::NoFrame);
    SetDefaultDrawing(false);
    SetDefaultRowHeight(17);
    SetDefaultColWidth(48);
    SetRowHeights(0, 18);
    SetColSizing(true);
    SetFixedColClick(true);
    SetFixedRowClick(true);
    ApplyDefaultWidths();
    Clear();
}

TPersonGrid::~TPersonGrid() = default;

void TPersonGrid::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(this, AParent, ALayout);
}

QString TPersonGrid::GetFixedHeader(int ACol) const
{
    if (ACol == FIdColIndex)
        return QStringLiteral("PID");
    if (ACol == FDobColIndex)
        return QStringLiteral("FDato");
    if (ACol == FNameColIndex)
        return QStringLiteral("Navn");
    if (ACol == FInfoColIndex)
        return QStringLiteral("Info");
    if (ACol == FNationalIdColIndex)
        return QStringLiteral("FNr");
    return QString();
}

QString TPersonGrid::GetFixedFields(int ACol, const IPersonGridRow* ARow) const
{
    if (!ARow)
        return QString();
    if (ACol == FIdColIndex)
        return QString::number(ARow->GetPersonId());
    if (ACol == FDobColIndex)
        return DateToStr(ARow->GetDOB());
    if (ACol == FNameColIndex)
        return ARow->GetFullName();
    if (ACol == FInfoColIndex)
        return ARow->GetInfoText();
    if (ACol == FNationalIdColIndex)
        return ARow->GetNationalId();
    return QString();
}

void TPersonGrid::SetDataColCount(int ACount)
{
    SetColCount(FixedCols() + std::max(ACount, 1));
}

void TPersonGrid::SetDataRowCount(int ACount)
{
    SetRowCount(FixedRows() + std::max(ACount, 1));
}

bool TPersonGrid::TryGetObject(int ACol, int ARow, IGridCellObject*& AObject) const
{
    AObject = FObjects.GetCell(ACol, ARow);
    return AObject != nullptr;
}

void TPersonGrid::Clear()
{
    SetColCount(FixedCols() + 1);
    SetRowCount(FixedRows() + 1);
    FObjects.Clear();
    viewport()->update();
}

void TPersonGrid::StopEditing()
{
    SetDrawFocusSelected(true);
}

void TPersonGrid::Adjust(int ACol, int AWidth)
{
    if (ColWidths(ACol) < AWidth)
        SetColWidths(ACol, AWidth);
}

void TPersonGrid::SetObject(int ACol, int ARow, IGridCellObject* AObject)
{
    FObjects.SetCell(ACol, ARow, AObject);
}

bool TPersonGrid::Anonymous() const
{
    return ColWidths(FNameColIndex) < 0;
}

void TPersonGrid::SetAnonymous(bool AValue)
{
    if (AValue)
    {
        for (int col : {FNameColIndex, FDobColIndex, FInfoColIndex, FNationalIdColIndex})
            SetColWidths(col, -1);
    }
    else
        ApplyDefaultWidths();
}

void TPersonGrid::SetDataColWidth(int AValue)
{
    const bool anonymous = Anonymous();
    SetDefaultColWidth(AValue);
    ApplyDefaultWidths();
    SetAnonymous(anonymous);
}

void TPersonGrid::ApplyDefaultWidths()
{
    SetColWidths(FNameColIndex, FDefaultNameColWidth);
    SetColWidths(FNationalIdColIndex, FDefaultNationalIdColWidth);
    SetColWidths(FInfoColIndex, FDefaultInfoColWidth);
    SetColWidths(FIdColIndex, FDefaultIdColWidth);
    SetColWidths(FDobColIndex, FDefaultDobColWidth);
}

void TPersonGrid::SetCurrentCellColor(TColor AValue)
{
    fCurrentCellColor = AValue;
    viewport()->update();
}

void TPersonGrid::SetCurrentRowColor(TColor AValue)
{
    fCurrentRowColor = AValue;
    viewport()->update();
}

void TPersonGrid::DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState)
{
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TPersonGrid::SelectCell(int ACol, int ARow)
{
    if (ARow != fCurrentRow)
    {
        const int old = fCurrentRow;
        fCurrentRow = ARow;
        if (old > 0 && old < RowCount())
            InvalidateRow(old);
        InvalidateRow(ARow);
    }
    return true;
}

void TPersonGrid::FixedCellClick(int ACol, int ARow)
{
    if (ARow >= FixedRows())
        SetRow(ARow);
}
