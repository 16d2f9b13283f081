#include "EPR/QA/GUI/EPR.QA.GUI.Grid.Study.h"

#include "EPR/QA/EPR.QA.Matrix.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace {

bool IsNoColor(TColor AColor)
{
    return AColor == clNone || AColor == 0;
}

} // namespace

TStudyOverviewGrid::TStudyOverviewGrid(QWidget* AOwner, QLabel* AInfo, ISQL* ASQL, ILog* ALog)
    : TPersonGrid(AOwner), fLog(ALog), FInfo(AInfo)
{
    setObjectName(QStringLiteral("StudyOverviewGrid"));
    fData = MakeOwned<TPersonGridData>(static_cast<IPersonGridComponent*>(this), nullptr, ASQL, ALog);
    SetDataColWidth(40);
    SetDefaultDrawing(true);
    SetColCount(6);
}

TStudyOverviewGrid::~TStudyOverviewGrid()
{
    // The cells point at the grid data's objects: forget them first.
    if (fData)
        fData->Clear();
    fEmptyColorMap.clear();
    fData.reset();
}

int TStudyOverviewGrid::StudyId() const
{
    return fData->StudyId();
}

void TStudyOverviewGrid::PrepareStudy(const QString& AStudyName, int APopulationId)
{
    fData->Clear();
    fData->PrepareStudy(AStudyName);
    fData->PreparePopulation(APopulationId);
}

void TStudyOverviewGrid::AddData(IGridDataCollector* ACollector)
{
    fData->AddData(ACollector);
}

void TStudyOverviewGrid::AddEmptyColor(const QString& AVarName, TColor AColor)
{
    if (fEmptyColorMap.contains(AVarName))
        throw EListError(QStringLiteral("Duplicates not allowed"));
    fEmptyColorMap.insert(AVarName, AColor);
}

void TStudyOverviewGrid::Lock()
{
    const QString className = ClassNameOf(typeid(*this));
    fLog->EnterMethod(className, QStringLiteral("Lock"));
    try
    {
        fData->Lock();
        FitHeaders();
        StartPainting();
    }
    catch (...)
    {
        fLog->LeaveMethod(className, QStringLiteral("Lock"));
        throw;
    }
    fLog->LeaveMethod(className, QStringLiteral("Lock"));
}

void TStudyOverviewGrid::FitHeaders()
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    for (int c = FixedCols(); c < ColCount(); ++c)
    {
        IGridCellObject* object = nullptr;
        if (auto* column = TryGetObject(c, 0, object) ? dynamic_cast<IPersonGridColumn*>(object) : nullptr)
            Adjust(c, fm.horizontalAdvance(column->GetTitle()) + 2 * FGapX + 2);
    }
}

void TStudyOverviewGrid::SaveToFile(const QString& AFileName)
{
    fData->SaveToFile(AFileName, Anonymous());
}

void TStudyOverviewGrid::StartPainting()
{
    SetDefaultDrawing(false);
    OnDrawCell = [this](TPersonGrid*, int ACol, int ARow, const QRect& ARect, TGridDrawState AState) {
        DrawStudyCell(ACol, ARow, ARect, AState);
    };
    viewport()->update();
}

void TStudyOverviewGrid::DrawStudyCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState)
{
    QPainter* canvas = Canvas();
    if (!canvas)
        return;
    canvas->setFont(font());
    QString text;
    const bool leftAligned =
        ACol == DobColIndex() || ACol == NameColIndex() || ACol == InfoColIndex() || ACol == NationalIdColIndex();
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter | (leftAligned ? Qt::AlignLeft : Qt::AlignRight);

    // The background from the cell's object.
    IGridCellObject* object = nullptr;
    TColor color = clNone;
    if (TryGetObject(ACol, ARow, object))
    {
        if (auto* brush = dynamic_cast<IBrushColor*>(object))
        {
            color = brush->BrushColor();
            if (IsNoColor(color) && OnGetColor)
            {
                OnGetColor(object);
                color = brush->BrushColor();
            }
        }
    }
    else
        color = NoObjectColor;
    if (IsNoColor(color))
        color = clWhite;

    // The text.
    if (ARow == 0 && ACol < FixedCols())
        text = GetFixedHeader(ACol);
    if (ARow < FixedRows())
    {
        if (auto* column = dynamic_cast<IPersonGridColumn*>(object))
        {
            if (ARow == 0)
                text = column->GetTitle();
            else if (ARow == 1)
                text = column->GetSubtitle();
        }
    }
    else if (ACol < FixedCols())
    {
        if (auto* person = dynamic_cast<IPersonGridRow*>(object))
            text = GetFixedFields(ACol, person);
    }
    else if (auto* cellText = dynamic_cast<ICellText*>(object))
        text = cellText->CellText();
    else if (auto* varName = dynamic_cast<IVarName*>(object))
        color = fEmptyColorMap.value(varName->GetVarName(), DefaultEmptyColor);

    // The current cell, the current row and the fixed cells.
    if (ACol == Col() && ARow == Row())
        color = CurrentCellColor();
    else if (AState.Selected || ARow == CurrentRow())
        color = TColorCalculator::BlendColors(color, CurrentRowColor(), 50);
    else if (AState.Fixed)
        color = FixedColor();

    QFont f = canvas->font();
    f.setBold(ARow == 0 || ARow == CurrentRow());
    canvas->setFont(f);
    canvas->setPen(ACol == 0 ? QColor(Qt::blue) : QColor(Qt::black));

    canvas->fillRect(ARect, SysColorToQColor(color));
    const QRect textRect = ARect.adjusted(FGapX, FGapY, -FGapX, -FGapY);
    // Person fields, and captions wider than their column (one the user
    // narrowed), end in an ellipsis.
    if (leftAligned || ARow < FixedRows())
        text = QFontMetrics(f).elidedText(text, Qt::ElideRight, std::max(0, textRect.width()));
    canvas->drawText(textRect, flags, text);
}

void TStudyOverviewGrid::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    SetCurrentRowColor(AStyle->GetUnfocusedSelectionColor());
    SetCurrentCellColor(AStyle->GetFocusedSelectionColor());
    SetFixedColor(AStyle->GetVeryLightColor());
    QFont f(AStyle->GetFontName());
    f.setPointSize(std::max(1, AStyle->GetFontSize()));
    setFont(f);
    QFont bold = f;
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const bool anonymous = Anonymous();
    SetDefaultRowHeight(fm.size(Qt::TextSingleLine, TallText).height() + 2 * FGapY);
    const int dobWidth = fm.horizontalAdvance(DateToStr(EncodeDate(2099, 12, 31))) + 2 * FGapX + 2;
    SetDefaultDobColWidth(dobWidth);
    SetDefaultIdColWidth(fm.horizontalAdvance(QStringLiteral("19999")) + 2 * FGapX + 2);
    SetDefaultNameColWidth(2 * dobWidth);
    SetDefaultNationalIdColWidth(fm.horizontalAdvance(QStringLiteral("00000000000")) + 2 * FGapX + 2);
    SetDefaultColWidth(fm.horizontalAdvance(WideText) + 2 * FGapX);
    ApplyDefaultWidths();
    SetAnonymous(anonymous);
    viewport()->update();
}
