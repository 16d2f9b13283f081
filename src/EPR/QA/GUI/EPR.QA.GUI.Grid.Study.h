#pragma once
// TStudyOverviewGrid: the person grid of a study with its own grid data.
// Until Lock the grid draws only empty cells; from the first Lock on its
// own painter draws every cell from the object the grid data put there:
// headers and person fields in the fixed cells, the point's text on its
// colour in the data cells, a column's empty colour where the person has no
// value, the current row blended toward CurrentRowColor and the current
// cell in CurrentCellColor. The style sets the colours, the font and, from
// the font, the row height and the column widths.
//
//   grid.PrepareStudy("SKORM");      // study id, population 12
//   grid.AddData(collector);         // for every collector
//   grid.Lock();                     // fill the cells, start painting

#include "EPR/QA/GUI/EPR.QA.GUI.Grid.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"

#include <QHash>
#include <functional>

class ILog;
class ISQL;
class QLabel;
class TPersonGridData;

class TStudyOverviewGrid : public TPersonGrid, public IGuiStyleObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.QA.GUI.Grid.Study")

public:
    // The sample texts that size the cells: a bold word with an accented
    // capital and a descender sets the row height, the widest coded text the
    // data column width.
    static inline const QString TallText = QStringLiteral("Ågj");
    static inline const QString WideText = QStringLiteral("Trukket");
    // A cell without object, and a person without a value of a variable
    // that has no empty colour of its own.
    static constexpr TColor NoObjectColor = RGB(255, 228, 225);
    static constexpr TColor DefaultEmptyColor = RGB(245, 245, 245);

    TStudyOverviewGrid(QWidget* AOwner, QLabel* AInfo, ISQL* ASQL, ILog* ALog);
    ~TStudyOverviewGrid() override;

    // The population the grid shows for a study unless told otherwise: the
    // caller's latest patients.
    static constexpr int StudyPopulationId = 12;

    // The grid data's Clear, PrepareStudy and PreparePopulation(APopulationId).
    void PrepareStudy(const QString& AStudyName, int APopulationId = StudyPopulationId);
    void AddData(IGridDataCollector* ACollector);
    // The background of an empty cell of the variable (prefixed name);
    // EListError for a name given twice.
    void AddEmptyColor(const QString& AVarName, TColor AColor);
    // The grid data's Lock, the data columns widened to their captions
    // (never narrowed), then StartPainting.
    void Lock();
    // The grid data's SaveToFile, unidentified when Anonymous.
    void SaveToFile(const QString& AFileName);
    // The own painter from now on; repaints.
    void StartPainting();

    // IGuiStyleObserver: colours from the style; font; row height and
    // widths from the font.
    void UpdateStyle(IGuiStyle* AStyle) override;

    TPersonGridData* Data() const { return fData.get(); }
    int StudyId() const;
    int GapX() const { return FGapX; }
    int GapY() const { return FGapY; }
    QLabel* Info() const { return FInfo; }

    // Asked for the colour of a point that has none; the point is asked
    // again afterwards.
    std::function<void(IGridCellObject* Sender)> OnGetColor;

    // The cell painter; public so that a caller can paint a cell elsewhere.
    void DrawStudyCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState);

private:
    // Widens each data column to its caption in the bold header font.
    void FitHeaders();

    ILog* fLog;
    QHash<QString, TColor> fEmptyColorMap;
    TOwned<TPersonGridData> fData;
    QLabel* FInfo;
    int FGapX = 3;
    int FGapY = 1;
};
