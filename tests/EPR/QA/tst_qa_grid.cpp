// The quality-indicator grid and the registry page, offscreen: cells
// painted from the objects the grid data places (sampled pixels), the
// current row and cell, the fixed cells' clicks, the anonymous view, column
// sizing with the mouse, the counts and cell store of the grid component,
// the sizes and colours taken from the application style; the page's
// factory and collectors, its login (a study the database lacks, the grid
// hidden behind the prompt) and its refresh over canned statements.

#include "EPR/QA/EPR.QA.DataPoint.SkormConsent.h"
#include "EPR/QA/EPR.QA.DataPoint.Standard.h"
#include "EPR/QA/EPR.QA.Matrix.h"
#include "EPR/QA/EPR.QA.Collector.Standard.h"
#include "EPR/QA/EPR.QA.PointFactory.h"
#include "EPR/QA/GUI/EPR.QA.GUI.Frame.Skorm.h"
#include "EPR/QA/GUI/EPR.QA.GUI.Grid.Study.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "common/CannedSql.h"
#include "common/GuiTestSupport.h"
#include "common/RecordingLog.h"

#include <QtTest>
#include <QLabel>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

namespace {

class TFakeRow : public IPersonGridRow
{
public:
    TFakeRow(int AId, const QString& AName) : FId(AId), FName(AName) {}
    int GetPersonId() const override { return FId; }
    QString GetFullName() const override { return FName; }
    QString GetInfoText() const override { return QStringLiteral("Aktiv"); }
    QString GetNationalId() const override { return QStringLiteral("01017012345"); }
    TDateTime GetDOB() const override { return EncodeDate(1970, 1, 1); }
    bool AddDatapoint(std::unique_ptr<TDataPoint>) override { return false; }
    bool AddData(int, TDateTime, const QString&, double) override { return false; }
    bool GetValue(const QString&, double& AValue) const override
    {
        AValue = -1;
        return false;
    }
    bool GetDatapoint(const QString&, TDataPoint*& ADatapoint) const override
    {
        ADatapoint = nullptr;
        return false;
    }

private:
    int FId;
    QString FName;
};

class TFakeColumn : public IPersonGridColumn
{
public:
    TFakeColumn(const QString& AVarName, const QString& ATitle) : FVarName(AVarName), FTitle(ATitle) {}
    QString GetVarName() const override { return FVarName; }
    QString GetTitle() const override { return FTitle; }
    QString GetSubtitle() const override { return QString(); }

private:
    QString FVarName;
    QString FTitle;
};

// A graded point whose colour is black (0) until asked again.
class TBlackPoint : public TDataPoint, public IBrushColor
{
public:
    using TDataPoint::TDataPoint;
    TColor BrushColor() const override { return FColor; }
    TColor FColor = 0;
};

// A style with colours of its own, so that the grid's copies are told apart.
class TFakeStyle : public TGuiStyle
{
public:
    TColor GetUnfocusedSelectionColor() const override { return RGB(11, 22, 33); }
    TColor GetFocusedSelectionColor() const override { return RGB(44, 55, 66); }
    TColor GetVeryLightColor() const override { return RGB(77, 88, 99); }
};

QColor Qc(TColor AColor)
{
    return SysColorToQColor(AColor);
}

// Columns of the fixture: 5 consent, 6 LDL, 7 systolic, 8 a second
// systolic with a black point, 9 none (a cell without object).
struct TGridFixture
{
    TCannedSql Sql;
    TRecordingLog Log;
    std::unique_ptr<TStudyOverviewGrid> Grid;
    TFakeRow Ann{17, QStringLiteral("Aasen, Ann")};
    TFakeRow Long{4, QStringLiteral("Abrahamsen-Wergeland Ødegård, Kristiane Margrethe")};
    TFakeRow Per{9, QStringLiteral("Berg, Per")};
    TFakeColumn Consent{QStringLiteral("ITEM.SKORM_CONSENT"), QStringLiteral("Samtykke")};
    TFakeColumn Ldl{QStringLiteral("LAB.LDL"), QStringLiteral("LDL")};
    TFakeColumn Sbp{QStringLiteral("ITEM.SBP_UNSPEC"), QStringLiteral("SBT")};
    TFakeColumn Black{QStringLiteral("ITEM.X"), QStringLiteral("X")};
    TConsentDatapoint AnnConsent{QStringLiteral("ITEM.SKORM_CONSENT"), 2, EncodeDate(2024, 1, 1), 1};
    TLdlDatapoint AnnLdl{QStringLiteral("LAB.LDL"), 4.5, EncodeDate(2024, 1, 1), 2};
    TSBPDatapoint AnnSbp{QStringLiteral("ITEM.SBP_UNSPEC"), 185, EncodeDate(2024, 1, 1), 3};
    TSBPDatapoint PerSbp{QStringLiteral("ITEM.SBP_UNSPEC"), 185, EncodeDate(2024, 1, 1), 4};
    TSBPDatapoint LongSbp{QStringLiteral("ITEM.SBP_UNSPEC"), 120, EncodeDate(2024, 1, 1), 5};
    TBlackPoint AnnBlack{QStringLiteral("ITEM.X"), 1, EncodeDate(2024, 1, 1), 6};

    TGridFixture()
    {
        Grid = std::make_unique<TStudyOverviewGrid>(nullptr, nullptr, &Sql, &Log);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSize(9);
        Grid->setFont(f);
        Grid->SetDefaultRowHeight(18);
        Grid->resize(1000, 200);
        Grid->show(); // lays the viewport out at its size
        Grid->SetDataRowCount(3);
        Grid->SetDataColCount(5);
        Grid->AddEmptyColor(QStringLiteral("ITEM.SKORM_CONSENT"), RGB(255, 255, 224));
        const QList<TFakeRow*> rows{&Ann, &Long, &Per};
        for (int r = 1; r <= 3; ++r)
            for (int c = 0; c < 5; ++c)
                Grid->SetObject(c, r, rows[r - 1]);
        const QList<IPersonGridColumn*> columns{&Consent, &Ldl, &Sbp, &Black};
        for (int c = 5; c < 9; ++c)
            Grid->SetObject(c, 0, columns[c - 5]);
        // Ann has every value; Long only a systolic; Per a systolic, no
        // consent, no LDL.
        Grid->SetObject(5, 1, &AnnConsent);
        Grid->SetObject(6, 1, &AnnLdl);
        Grid->SetObject(7, 1, &AnnSbp);
        Grid->SetObject(8, 1, &AnnBlack);
        Grid->SetObject(5, 2, &Consent);
        Grid->SetObject(6, 2, &Ldl);
        Grid->SetObject(7, 2, &LongSbp);
        Grid->SetObject(5, 3, &Consent);
        Grid->SetObject(6, 3, &Ldl);
        Grid->SetObject(7, 3, &PerSbp);
        Grid->StartPainting();
    }

    QImage Paint() const
    {
        QImage image(Grid->viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Grid->PaintCells(painter, image.rect());
        return image;
    }

    // The cell's background: its top-left pixel, inside the text margin.
    QColor Background(const QImage& AImage, int ACol, int ARow) const
    {
        const QRect rect = Grid->CellRect(ACol, ARow);
        return AImage.pixelColor(rect.topLeft());
    }
};

// The pixels of a cell that are neither its background nor close to it.
QList<QPoint> Ink(const QImage& AImage, const QRect& ARect)
{
    const QColor back = AImage.pixelColor(ARect.topLeft());
    QList<QPoint> points;
    for (int y = ARect.top(); y <= ARect.bottom(); ++y)
        for (int x = ARect.left(); x <= ARect.right(); ++x)
        {
            const QColor px = AImage.pixelColor(x, y);
            if (std::abs(px.red() - back.red()) + std::abs(px.green() - back.green()) +
                    std::abs(px.blue() - back.blue()) >
                120)
                points.append(QPoint(x, y));
        }
    return points;
}

// The statements of the registry page, answered: no study "SKORM", the
// population 12 with three persons, two captions, and values of the age,
// the consent, LDL and the systolic pressure. Ann has all of them, Per none
// but his age, Kari only a consent of 3 (withdrawn).
void CannedRegistry(TCannedSql& ASql)
{
    ASql.OnQuery = [](const QString& AText, const QVariantList& AParams, TMemoryDataSet& AData) {
        using F = TFieldType;
        QSet<int> batch;
        for (const QVariant& id : AParams.value(0).toList())
            batch.insert(id.toInt());
        // The ids, then the names asked for (none for the age).
        const QStringList asked = AParams.value(1).toStringList();
        auto inBatch = [&](int AId) { return batch.isEmpty() || batch.contains(AId); };
        const QDateTime when(QDate(2025, 3, 1), QTime(10, 0));
        auto values = [&](const QList<QVariantList>& ARows) {
            QList<QVariantList> rows;
            for (const QVariantList& row : ARows)
                if (inBatch(row.value(0).toInt()) && (asked.isEmpty() || asked.contains(row.value(1).toString())))
                    rows << row;
            Rows(AData,
                 {{"PersonId", F::ftInteger},
                  {"VarName", F::ftString},
                  {"NumResult", F::ftFloat},
                  {"VarDate", F::ftDateTime},
                  {"ResultId", F::ftInteger}},
                 rows);
        };
        if (AText.contains(QLatin1String("dbo.Study")))
            Rows(AData, {{"StudyId", F::ftInteger}}, {});
        else if (AText.contains(QLatin1String("DbProcList")))
            Rows(AData, {{"ProcName", F::ftString}, {"ProcDesc", F::ftString}, {"ProcParams", F::ftString}},
                 {{QStringLiteral("dbo.GetCaseListMyRelations"), QStringLiteral("Mine siste pasienter"),
                   QStringLiteral(":StudyId")}});
        else if (AText.contains(QLatin1String("GetColumnCaptions")))
            Rows(AData, {{"Caption", F::ftString}, {"VarSpec", F::ftString}},
                 {{QStringLiteral("Alder"), QStringLiteral("PATIENT.AGE")},
                  {QStringLiteral("Samtykke"), QStringLiteral("ITEM.SKORM_CONSENT")}});
        else if (AText.contains(QLatin1String("GetCaseListMyRelations")))
            Rows(AData,
                 {{"PersonId", F::ftInteger},
                  {"InfoText", F::ftString},
                  {"FullName", F::ftString},
                  {"DOB", F::ftDateTime},
                  {"NationalId", F::ftString}},
                 {{101, QStringLiteral("Aktiv"), QStringLiteral("Aasen, Ann"),
                   QDateTime(QDate(1960, 2, 3), QTime()), QStringLiteral("03026012345")},
                  {102, QStringLiteral("Aktiv"), QStringLiteral("Berg, Per"), QDateTime(QDate(1971, 5, 6), QTime()),
                   QStringLiteral("06057112345")},
                  {103, QStringLiteral("Til kontroll"), QStringLiteral("Dahl, Kari"),
                   QDateTime(QDate(1948, 8, 9), QTime()), QStringLiteral("09084812345")}});
        else if (AText.contains(QLatin1String("FROM Person")))
            values({{101, QStringLiteral("AGE"), 65, when, 101},
                    {102, QStringLiteral("AGE"), 54, when, 102},
                    {103, QStringLiteral("AGE"), 77, when, 103}});
        else if (AText.contains(QLatin1String("LabData")))
            values({{101, QStringLiteral("LDL"), 2.5, when, 11}});
        else if (AText.contains(QLatin1String("ClinObservation")))
            values({{101, QStringLiteral("SKORM_CONSENT"), 1, when, 21},
                    {101, QStringLiteral("SBP_UNSPEC"), 150, when, 22},
                    {103, QStringLiteral("SKORM_CONSENT"), 3, when, 23}});
        else
            Rows(AData, {}, {});
    };
}

struct TFrameFixture
{
    TCannedSql Sql;
    TRecordingLog Log;
    TBareConnection Connection;
    std::unique_ptr<TfrmQaSkorm> Frame;

    TFrameFixture()
    {
        CannedRegistry(Sql);
        Frame = std::make_unique<TfrmQaSkorm>(nullptr, &Sql, nullptr, &Log);
        Frame->SetPopulationId(12);
        Frame->resize(1000, 400);
        Frame->show();
    }
    TStudyOverviewGrid* Grid() const { return Frame->Grid(); }
    bool GridShown() const { return Grid()->isVisibleTo(Frame.get()); }
    bool PromptShown() const { return Frame->lblPrompt->isVisibleTo(Frame.get()); }
    int ColumnOf(const QString& AVarName) const
    {
        for (int i = 0; i < Grid()->Data()->FieldCount(); ++i)
            if (Grid()->Data()->VarName(i) == AVarName)
                return Grid()->FixedCols() + i;
        return -1;
    }
    int RowOf(int APersonId) const
    {
        for (int r = Grid()->FixedRows(); r < Grid()->RowCount(); ++r)
        {
            IGridCellObject* object = nullptr;
            auto* row = Grid()->TryGetObject(0, r, object) ? dynamic_cast<IPersonGridRow*>(object) : nullptr;
            if (row && row->GetPersonId() == APersonId)
                return r;
        }
        return -1;
    }
};

} // namespace

class TestQaGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction();
    void componentCountsAndCells();
    void fixedTexts();
    void backgrounds_data();
    void backgrounds();
    void colourAskedOnceMore();
    void currentRowAndCell();
    void textPlacement();
    void fixedCellClicks();
    void anonymous();
    void columnSizing();
    void beforeLockDefaultDrawing();
    void styleSetsColoursAndSizes();
    void onScreen();
    void frameControls();
    void frameFactoryAndCollectors();
    void frameLoginHidesTheGrid();
    void frameRefreshShowsTheGrid();
    void frameStyle();
};

void TestQaGrid::construction()
{
    TPersonGrid grid;
    QCOMPARE(grid.ColCount(), 6);
    QCOMPARE(grid.RowCount(), 2);
    QCOMPARE(grid.FixedCols(), 5);
    QCOMPARE(grid.FixedRows(), 1);
    QCOMPARE(grid.DefaultRowHeight(), 17);
    QCOMPARE(grid.RowHeights(0), 18);
    QCOMPARE(grid.DataColWidth(), 48);
    QCOMPARE(grid.CurrentRow(), -1);
    QCOMPARE(grid.CurrentCellColor(), RGB(70, 130, 180));
    QCOMPARE(grid.CurrentRowColor(), RGB(176, 196, 222));
    QVERIFY(grid.ColSizing());
    QVERIFY(grid.FixedColClick() && grid.FixedRowClick());
    QVERIFY(!grid.DefaultDrawing());
    QCOMPARE(grid.frameShape(), QFrame::NoFrame);
    // id 36, date of birth 64, national id 84, name 128, info 160.
    const int widths[] = {36, 64, 84, 128, 160, 48};
    for (int c = 0; c < 6; ++c)
        QCOMPARE(grid.ColWidths(c), widths[c]);
    QVERIFY(!grid.Anonymous());
    QVERIFY(!grid.DrawFocusSelected());
    grid.StopEditing();
    QVERIFY(grid.DrawFocusSelected());

    TCannedSql sql;
    TRecordingLog log;
    TStudyOverviewGrid study(nullptr, nullptr, &sql, &log);
    QCOMPARE(study.DataColWidth(), 40);
    QVERIFY(study.DefaultDrawing());
    QCOMPARE(study.ColCount(), 6);
    QCOMPARE(study.GapX(), 3);
    QCOMPARE(study.GapY(), 1);
    QCOMPARE(study.ColWidths(3), 128);
    QVERIFY(study.Data() != nullptr);
    QVERIFY(study.Data()->DataGrid() == static_cast<IPersonGridComponent*>(&study));
    // A variable's empty colour is given once.
    study.AddEmptyColor(QStringLiteral("ITEM.A"), clWhite);
    QVERIFY_THROWS_EXCEPTION(EListError, study.AddEmptyColor(QStringLiteral("ITEM.A"), clRed));
}

void TestQaGrid::componentCountsAndCells()
{
    TPersonGrid grid;
    IPersonGridComponent& c = grid;
    // Never fewer than one data column and row.
    const struct
    {
        int Asked;
        int Cols;
        int Rows;
    } counts[] = {{-3, 6, 2}, {0, 6, 2}, {1, 6, 2}, {7, 12, 8}};
    for (const auto& k : counts)
    {
        c.SetDataColCount(k.Asked);
        c.SetDataRowCount(k.Asked);
        QCOMPARE(c.GetColCount(), k.Cols);
        QCOMPARE(c.GetRowCount(), k.Rows);
        QCOMPARE(c.GetDataColCount(), k.Cols - 5);
        QCOMPARE(c.GetDataRowCount(), k.Rows - 1);
    }
    QCOMPARE(c.DataColIndex(5), 0);
    QCOMPARE(c.DataRowIndex(1), 0);
    const struct
    {
        int Index;
        bool DataRow;
        bool DataCol;
    } edges[] = {{-1, false, false}, {0, false, false}, {1, true, false}, {4, true, false},
                 {5, true, true},    {7, true, true},   {8, false, true}, {12, false, false}};
    for (const auto& e : edges)
    {
        QCOMPARE(c.IsDataRow(e.Index), e.DataRow);
        QCOMPARE(c.IsDataCol(e.Index), e.DataCol);
    }
    // The store keeps one object per cell; Clear forgets them all.
    TFakeColumn column(QStringLiteral("LAB.LDL"), QStringLiteral("LDL"));
    IGridCellObject* object = &column;
    c.SetObject(6, 0, &column);
    QVERIFY(c.TryGetObject(6, 0, object));
    QVERIFY(object == &column);
    QVERIFY(!c.TryGetObject(6, 1, object));
    QVERIFY(object == nullptr);
    c.SetObject(6, 0, nullptr);
    QVERIFY(!c.TryGetObject(6, 0, object));
    c.SetObject(6, 0, &column);
    c.Clear();
    QCOMPARE(c.GetColCount(), 6);
    QCOMPARE(c.GetRowCount(), 2);
    QVERIFY(!c.TryGetObject(6, 0, object));
    // Adjust widens only.
    c.SetColWidth(5, 50);
    c.Adjust(5, 30);
    QCOMPARE(grid.ColWidths(5), 50);
    c.Adjust(5, 70);
    QCOMPARE(grid.ColWidths(5), 70);
    QCOMPARE(c.GetDefaultRowHeight(), 17);
    QVERIFY(c.GetCanvas() == nullptr);
}

void TestQaGrid::fixedTexts()
{
    TPersonGrid grid;
    const QStringList headers{QStringLiteral("PID"), QStringLiteral("FDato"), QStringLiteral("FNr"),
                              QStringLiteral("Navn"), QStringLiteral("Info"), QString()};
    TFakeRow row(42, QStringLiteral("Aasen, Ann"));
    const QStringList fields{QStringLiteral("42"), QStringLiteral("01.01.1970"), QStringLiteral("01017012345"),
                             QStringLiteral("Aasen, Ann"), QStringLiteral("Aktiv"), QString()};
    for (int c = 0; c < 6; ++c)
    {
        QCOMPARE(grid.GetFixedHeader(c), headers[c]);
        QCOMPARE(grid.GetFixedFields(c, &row), fields[c]);
    }
    QVERIFY(grid.GetFixedFields(0, nullptr).isEmpty());
}

void TestQaGrid::backgrounds_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QColor>("expected");
    // Row 1 is made current by nothing: the first data cell (5, 1) is the
    // grid's current cell; the rows below are neither current nor selected.
    QTest::newRow("consent 2: peach") << 5 << 2 << QColor(255, 255, 224);
    QTest::newRow("no consent: the column's empty colour") << 5 << 3 << QColor(255, 255, 224);
    QTest::newRow("no LDL: light grey") << 6 << 3 << QColor(245, 245, 245);
    QTest::newRow("systolic 185: light red") << 7 << 3 << QColor(255, 128, 128);
    QTest::newRow("systolic 120: white") << 7 << 2 << QColor(255, 255, 255);
    QTest::newRow("no object: misty rose") << 9 << 3 << QColor(255, 228, 225);
    QTest::newRow("header of a data column: fixed colour") << 6 << 0 << QColor(1, 2, 3);
    QTest::newRow("person's fixed cell: fixed colour") << 3 << 3 << QColor(1, 2, 3);
}

void TestQaGrid::backgrounds()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QColor, expected);
    TGridFixture f;
    f.Grid->SetFixedColor(RGB(1, 2, 3));
    // Ann's consent cell moves to row 2 for the peach case's sake: the
    // current cell (5, 1) is painted in the current cell's colour instead.
    if (col == 5 && row == 2)
    {
        f.Grid->SetObject(5, 2, &f.AnnConsent);
        expected = QColor(255, 219, 191);
    }
    const QImage image = f.Paint();
    QCOMPARE(f.Background(image, col, row), expected);
}

void TestQaGrid::colourAskedOnceMore()
{
    TGridFixture f;
    f.Grid->SetObject(8, 2, &f.AnnBlack);
    // Black (0) without OnGetColor: white.
    QImage image = f.Paint();
    QCOMPARE(f.Background(image, 8, 2), QColor(Qt::white));
    // OnGetColor may give the point its colour; the point is asked again.
    QList<IGridCellObject*> asked;
    f.Grid->OnGetColor = [&](IGridCellObject* ASender) {
        asked.append(ASender);
        f.AnnBlack.FColor = RGB(10, 200, 30);
    };
    image = f.Paint();
    QVERIFY(asked.contains(&f.AnnBlack));
    QCOMPARE(f.Background(image, 8, 2), QColor(10, 200, 30));
    // A point without the colour role is white and nobody is asked.
    asked.clear();
    TDataPoint plain(QStringLiteral("ITEM.Y"), 3, EncodeDate(2024, 1, 1), 7);
    f.Grid->SetObject(8, 3, &plain);
    image = f.Paint();
    QCOMPARE(f.Background(image, 8, 3), QColor(Qt::white));
    QVERIFY(!asked.contains(&plain));
}

void TestQaGrid::currentRowAndCell()
{
    TGridFixture f;
    // Ann's row current, the current cell on her systolic (light red).
    QVERIFY(f.Grid->FocusCell(7, 1));
    QCOMPARE(f.Grid->CurrentRow(), 1);
    const QImage image = f.Paint();
    QCOMPARE(f.Background(image, 7, 1), Qc(f.Grid->CurrentCellColor()));
    // The row's other cells: blended half-way toward the current row colour
    // (LDL 4.5 is peach, consent 2 too).
    QCOMPARE(f.Background(image, 6, 1),
             Qc(TColorCalculator::BlendColors(RGB(255, 219, 191), f.Grid->CurrentRowColor(), 50)));
    QCOMPARE(f.Background(image, 5, 1),
             Qc(TColorCalculator::BlendColors(RGB(255, 219, 191), f.Grid->CurrentRowColor(), 50)));
    // Its fixed cells too, in place of the fixed colour.
    QCOMPARE(f.Background(image, 3, 1),
             Qc(TColorCalculator::BlendColors(RGB(255, 255, 255), f.Grid->CurrentRowColor(), 50)));
    // Per's systolic, the same value as Ann's, is light red and not bold:
    // Ann's is written with more ink.
    QCOMPARE(f.Background(image, 7, 3), QColor(255, 128, 128));
    f.Grid->SetObject(7, 1, &f.PerSbp);
    QVERIFY(f.Grid->FocusCell(6, 1));
    const QImage again = f.Paint();
    const int bold = Ink(again, f.Grid->CellRect(7, 1)).size();
    const int plain = Ink(again, f.Grid->CellRect(7, 3)).size();
    QVERIFY2(bold > plain, qPrintable(QStringLiteral("%1 <= %2").arg(bold).arg(plain)));
    // A new current row repaints the old one without highlight.
    QVERIFY(f.Grid->FocusCell(6, 3));
    QCOMPARE(f.Grid->CurrentRow(), 3);
    const QImage third = f.Paint();
    QCOMPARE(f.Background(third, 6, 1), QColor(255, 219, 191));
}

void TestQaGrid::textPlacement()
{
    TGridFixture f;
    QVERIFY(f.Grid->FocusCell(9, 1));
    const QImage image = f.Paint();
    // Column 0 (the person id) in blue.
    const QList<QPoint> id = Ink(image, f.Grid->CellRect(0, 2));
    QVERIFY(!id.isEmpty());
    bool blue = false;
    for (const QPoint& p : id)
    {
        const QColor px = image.pixelColor(p);
        blue = blue || (px.blue() > 150 && px.red() < 100 && px.green() < 100);
    }
    QVERIFY(blue);
    // Numbers right-aligned: the ink of a number ends at the right margin
    // and starts well inside the cell.
    const QRect number = f.Grid->CellRect(7, 3);
    int numberLeft = number.right();
    int numberRight = number.left();
    for (const QPoint& p : Ink(image, number))
    {
        numberLeft = std::min(numberLeft, p.x());
        numberRight = std::max(numberRight, p.x());
    }
    QVERIFY2(numberRight >= number.right() - f.Grid->GapX() - 2, qPrintable(QString::number(numberRight)));
    QVERIFY(numberLeft > number.left() + f.Grid->GapX() + 2);
    // Names left-aligned; a long one ends in an ellipsis inside the margin.
    const QRect name = f.Grid->CellRect(3, 1);
    const QList<QPoint> shortName = Ink(image, name);
    QVERIFY(!shortName.isEmpty());
    int nameLeft = name.right();
    for (const QPoint& p : shortName)
    {
        nameLeft = std::min(nameLeft, p.x());
        QVERIFY(p.x() < name.center().x() + 20);
    }
    QVERIFY(nameLeft <= name.left() + f.Grid->GapX() + 2);
    const QRect longName = f.Grid->CellRect(3, 2);
    const QList<QPoint> longInk = Ink(image, longName);
    int right = 0;
    for (const QPoint& p : longInk)
        right = std::max(right, p.x());
    QVERIFY(right > longName.center().x());
    QVERIFY2(right <= longName.right() - f.Grid->GapX(), qPrintable(QString::number(right)));
    QFont bold = f.Grid->font();
    QVERIFY(QFontMetrics(bold).elidedText(f.Long.GetFullName(), Qt::ElideRight, longName.width() - 6)
                .endsWith(QChar(0x2026)));
    // The header row: the fixed headers and the columns' titles, bold.
    QVERIFY(!Ink(image, f.Grid->CellRect(3, 0)).isEmpty());
    QVERIFY(!Ink(image, f.Grid->CellRect(6, 0)).isEmpty());
    // A person without a value: no text in the empty cell.
    QVERIFY(Ink(image, f.Grid->CellRect(6, 3)).isEmpty());
}

void TestQaGrid::fixedCellClicks()
{
    TGridFixture f;
    f.Grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Grid.get()));
    QCOMPARE(f.Grid->CurrentRow(), -1);
    // A person's name cell selects the person's row; the column stays.
    const int col = f.Grid->Col();
    QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, f.Grid->CellRect(3, 3).center());
    QCOMPARE(f.Grid->Row(), 3);
    QCOMPARE(f.Grid->CurrentRow(), 3);
    QCOMPARE(f.Grid->Col(), col);
    // Header cells change nothing, fixed or not.
    for (const int c : {0, 3, 6})
    {
        QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, f.Grid->CellRect(c, 0).center());
        QCOMPARE(f.Grid->Row(), 3);
        QCOMPARE(f.Grid->CurrentRow(), 3);
    }
    // A press on one fixed cell and a release on another is no click.
    QTest::mousePress(f.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, f.Grid->CellRect(3, 1).center());
    QTest::mouseRelease(f.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, f.Grid->CellRect(3, 2).center());
    QCOMPARE(f.Grid->CurrentRow(), 3);
    // A data cell selects its row too.
    QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, f.Grid->CellRect(6, 2).center());
    QCOMPARE(f.Grid->CurrentRow(), 2);
    QCOMPARE(f.Grid->Col(), 6);
}

void TestQaGrid::anonymous()
{
    TGridFixture f;
    f.Grid->SetColWidths(3, 300); // the user dragged the name column wider
    f.Grid->SetAnonymous(true);
    QVERIFY(f.Grid->Anonymous());
    for (const int c : {1, 2, 3, 4})
    {
        QCOMPARE(f.Grid->ColWidths(c), -1);
        QVERIFY(f.Grid->CellRect(c, 1).isEmpty());
    }
    // The id column and then the data columns, side by side.
    QCOMPARE(f.Grid->ColWidths(0), 36);
    QCOMPARE(f.Grid->CellRect(5, 1).left(), 37);
    const QImage image = f.Paint();
    QCOMPARE(f.Background(image, 7, 3), QColor(255, 128, 128));
    int col = -1;
    int row = -1;
    f.Grid->MouseToCell(40, f.Grid->CellRect(5, 2).center().y(), col, row);
    QCOMPARE(col, 5);
    QCOMPARE(row, 2);
    // A new data column width keeps the view anonymous.
    f.Grid->SetDataColWidth(44);
    QVERIFY(f.Grid->Anonymous());
    QCOMPARE(f.Grid->ColWidths(5), 44);
    // Off: the default widths, not the dragged one.
    f.Grid->SetAnonymous(false);
    QVERIFY(!f.Grid->Anonymous());
    const int widths[] = {36, 64, 84, 128, 160};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(f.Grid->ColWidths(c), widths[c]);
}

void TestQaGrid::columnSizing()
{
    TGridFixture f;
    f.Grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Grid.get()));
    const QRect header = f.Grid->CellRect(6, 0);
    const int before = f.Grid->ColWidths(6);
    // The right edge of a header cell drags the column wider.
    const QPoint edge(header.right() + 1, header.center().y());
    QTest::mousePress(f.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, edge);
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + QPoint(25, 0)), f.Grid->viewport()->mapToGlobal(QPointF(edge + QPoint(25, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.Grid->viewport(), &move);
    QTest::mouseRelease(f.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(25, 0));
    QVERIFY2(std::abs(f.Grid->ColWidths(6) - (before + 25)) <= 1,
             qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(f.Grid->ColWidths(6))));
    // Sizing is no click: the current row stays unset.
    QCOMPARE(f.Grid->CurrentRow(), -1);
    // Inside a data row the edge selects the cell instead.
    const QRect data = f.Grid->CellRect(6, 2);
    QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(data.right(), data.center().y()));
    QCOMPARE(f.Grid->ColWidths(6), before + 25);
    QCOMPARE(f.Grid->CurrentRow(), 2);
}

void TestQaGrid::beforeLockDefaultDrawing()
{
    TCannedSql sql;
    TRecordingLog log;
    TStudyOverviewGrid grid(nullptr, nullptr, &sql, &log);
    grid.resize(600, 100);
    grid.SetFixedColor(RGB(1, 2, 3));
    TFakeRow row(1, QStringLiteral("Aasen, Ann"));
    grid.SetObject(3, 1, &row);
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32);
    QPainter painter(&image);
    grid.PaintCells(painter, image.rect());
    painter.end();
    // Fixed cells in the fixed colour, data cells white, no text yet.
    QCOMPARE(image.pixelColor(grid.CellRect(3, 1).topLeft()), QColor(1, 2, 3));
    QCOMPARE(image.pixelColor(grid.CellRect(5, 1).topLeft()), QColor(Qt::white));
    QVERIFY(Ink(image, grid.CellRect(3, 1)).isEmpty());
}

void TestQaGrid::styleSetsColoursAndSizes()
{
    TFakeStyle style;
    style.SetFontName(QStringLiteral("DejaVu Sans"));
    style.SetFontSize(12);
    TCannedSql sql;
    TRecordingLog log;
    TStudyOverviewGrid grid(nullptr, nullptr, &sql, &log);
    grid.SetAnonymous(true);
    grid.UpdateStyle(&style);
    QCOMPARE(grid.CurrentRowColor(), RGB(11, 22, 33));
    QCOMPARE(grid.CurrentCellColor(), RGB(44, 55, 66));
    QCOMPARE(grid.FixedColor(), RGB(77, 88, 99));
    QCOMPARE(grid.font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(grid.font().pointSize(), 12);
    QVERIFY(!grid.font().bold());
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    QCOMPARE(grid.DefaultRowHeight(), fm.size(Qt::TextSingleLine, TStudyOverviewGrid::TallText).height() + 2);
    const int dob = fm.horizontalAdvance(QStringLiteral("31.12.2099")) + 8;
    QCOMPARE(grid.DefaultDobColWidth(), dob);
    QCOMPARE(grid.DefaultIdColWidth(), fm.horizontalAdvance(QStringLiteral("19999")) + 8);
    QCOMPARE(grid.DefaultNameColWidth(), 2 * dob);
    QCOMPARE(grid.DefaultNationalIdColWidth(), fm.horizontalAdvance(QStringLiteral("00000000000")) + 8);
    QCOMPARE(grid.DataColWidth(), fm.horizontalAdvance(QStringLiteral("Trukket")) + 6);
    QCOMPARE(grid.ColWidths(5), grid.DataColWidth());
    // The anonymous view stays anonymous; turned off, the new widths show.
    QVERIFY(grid.Anonymous());
    QCOMPARE(grid.ColWidths(0), grid.DefaultIdColWidth());
    grid.SetAnonymous(false);
    QCOMPARE(grid.ColWidths(1), dob);
    QCOMPARE(grid.ColWidths(3), 2 * dob);
    // The coded texts fit a data column, a line fits a row.
    QVERIFY(fm.horizontalAdvance(QStringLiteral("Ubesvart")) < grid.DataColWidth() + 12);
    QVERIFY(fm.height() <= grid.DefaultRowHeight());
}

// The fixture painted at the style's sizes, saved under png/ for a look.
void TestQaGrid::onScreen()
{
    TGuiStyle style;
    style.SetFontName(QStringLiteral("DejaVu Sans"));
    style.SetFontSize(9);
    TGridFixture f;
    f.Grid->UpdateStyle(&style);
    f.Grid->resize(900, 120);
    QVERIFY(f.Grid->FocusCell(7, 1));
    const QString file = GrabToPng(f.Grid.get(), QStringLiteral("qa_grid"));
    QVERIFY(QFile::exists(file));
}

void TestQaGrid::frameControls()
{
    TFrameFixture f;
    TfrmQaSkorm& frame = *f.Frame;
    QCOMPARE(frame.FriendlyName(), QStringLiteral("Pasientstatus"));
    QCOMPARE(frame.GetDisplayName(), QStringLiteral("Pasientstatus"));
    QVERIFY(frame.Usable());
    QVERIFY(frame.Control() == &frame);
    QCOMPARE(frame.panHeader->height(), 27);
    QCOMPARE(frame.lblHeader->text(), QStringLiteral("Mine siste pasienter"));
    QCOMPARE(frame.lblInfo->text(), QStringLiteral("Info"));
    QCOMPARE(frame.actRefresh->text(), QStringLiteral("Oppdater"));
    QVERIFY(frame.ToolButton1 && frame.ToolButton1->defaultAction() == frame.actRefresh);
    QVERIFY(frame.ToolButton1->width() >= 53 && frame.ToolButton1->height() >= 44);
    QCOMPARE(frame.lblPrompt->text(), QStringLiteral("Klikk oppdater for å vise oversikten..."));
    QVERIFY(f.Grid()->parentWidget() == frame.panGrid);
    QCOMPARE(f.Grid()->DataColWidth(), 40);
    QVERIFY(f.Grid()->Info() == frame.lblInfo);
    // Hidden behind the prompt from the start.
    QVERIFY(!f.GridShown());
    QVERIFY(f.PromptShown());
    // The frame's own population until the main window sets another.
    TfrmQaSkorm other(nullptr, &f.Sql, nullptr, &f.Log);
    QCOMPARE(other.PopulationId(), 1);
    QCOMPARE(frame.PopulationId(), 12);
}

void TestQaGrid::frameFactoryAndCollectors()
{
    TFrameFixture f;
    TDataPointFactory* factory = f.Frame->Factory();
    // Each registered name gets its class; other names, and other cases of
    // a name, the plain point.
    const struct
    {
        const char* Name;
        QString Text; // of a value of 2.5
        bool Coloured;
    } names[] = {{"ITEM.SBP_UNSPEC", QStringLiteral("2,5"), true},
                 {"ITEM.DBP_UNSPEC", QStringLiteral("2,5"), true},
                 {"ITEM.BMI", QStringLiteral("2,5"), false},
                 {"ITEM.SKORM_SMOKING", QStringLiteral("Ja"), true},
                 {"LAB.HBA1C", QStringLiteral("2,5"), true},
                 {"LAB.CHOL", QStringLiteral("2,5"), true},
                 {"LAB.LDL", QStringLiteral("2,5"), true},
                 {"ITEM.SKORM_CONSENT", QStringLiteral("Nei"), true},
                 {"LAB.HbA1c", QStringLiteral("2,5"), false},
                 {"ITEM.SKORM_TYPE", QStringLiteral("2,5"), false}};
    for (const auto& n : names)
    {
        std::unique_ptr<TDataPoint> point = factory->GetInstance(QLatin1String(n.Name));
        point->Update(2.5, EncodeDate(2025, 1, 1), 1);
        QCOMPARE(point->CellText(), n.Text);
        QCOMPARE(dynamic_cast<IBrushColor*>(point.get()) != nullptr, n.Coloured);
    }
    // BMI: one decimal.
    std::unique_ptr<TDataPoint> bmi = factory->GetInstance(QStringLiteral("ITEM.BMI"));
    bmi->Update(27, EncodeDate(2025, 1, 1), 1);
    QCOMPARE(bmi->CellText(), QStringLiteral("27,0"));

    // The seven collectors in their order, with their names.
    const struct
    {
        const char* Title;
        const char* Prefix;
        QStringList Names;
    } expected[] = {
        {"Alder", "PATIENT.", {}},
        {"Samtykke", "ITEM.", {"SKORM_CONSENT", "SKORM_DIAGNOSE_YYYY", "SKORM_TYPE"}},
        {"Røyking", "ITEM.", {"SKORM_SMOKING"}},
        {"Lipider", "LAB.", {"CHOL", "LDL", "HDL"}},
        {"Andre", "LAB.", {"CREAT", "HBA1C", "UACR"}},
        {"Høyde og vekt", "ITEM.", {"HEIGHT", "WEIGHT", "BMI"}},
        {"Blodtrykk", "ITEM.", {"SBP_UNSPEC", "DBP_UNSPEC"}},
    };
    TCollectorList* list = f.Frame->Collectors();
    QCOMPARE(list->Count(), 7);
    for (int i = 0; i < 7; ++i)
    {
        TDataCollector* c = list->Item(i);
        QCOMPARE(c->Title(), QString::fromUtf8(expected[i].Title));
        QCOMPARE(c->VarPrefix(), QLatin1String(expected[i].Prefix));
        QCOMPARE(c->MaxBatchSize(), 50);
        if (i > 0)
            QCOMPARE(dynamic_cast<TSetCollector*>(c)->RequestedNames(), expected[i].Names);
    }
}

void TestQaGrid::frameLoginHidesTheGrid()
{
    TFrameFixture f;
    f.Frame->AfterLogin(&f.Connection);
    // The study the database does not hold: study id 0, and the population
    // is read all the same, once, with the frame's population id.
    QCOMPARE(f.Grid()->StudyId(), 0);
    QCOMPARE(f.Sql.Statements.filter(QStringLiteral("GetCaseListMyRelations")).size(), 1);
    QCOMPARE(f.Sql.Statements.filter(QStringLiteral("DbProcList")),
             QStringList{QStringLiteral("SELECT ProcName,ProcDesc,ProcParams FROM dbo.DbProcList WHERE ProcId=:ProcId [12]")});
    QVERIFY(f.Sql.Statements.filter(QStringLiteral("GetColumnCaptions")).size() == 1);
    QCOMPARE(f.Frame->lblHeader->text(), QStringLiteral("Mine siste pasienter"));
    QCOMPARE(f.Grid()->Data()->DataRows(), 3);
    QVERIFY(!f.GridShown());
    QVERIFY(f.PromptShown());
    QVERIFY(f.Log.Contains(QStringLiteral("AfterLogin"), QStringLiteral("Enter")));
    QVERIFY(f.Log.Contains(QStringLiteral("AfterLogin"), QStringLiteral("Leave")));
    // Nothing was collected before "Oppdater".
    QVERIFY(f.Sql.Statements.filter(QStringLiteral("ClinObservation")).isEmpty());

    // After a refresh a new login hides the grid again.
    f.Frame->actRefresh->trigger();
    QVERIFY(f.GridShown());
    QVERIFY(!f.PromptShown());
    f.Sql.Statements.clear();
    f.Frame->AfterLogin(&f.Connection);
    QVERIFY(!f.GridShown());
    QVERIFY(f.PromptShown());
    // Every login reads the population again, once; another population id
    // is the one read.
    QCOMPARE(f.Sql.Statements.filter(QStringLiteral("GetCaseListMyRelations")).size(), 1);
    f.Sql.Statements.clear();
    f.Frame->SetPopulationId(7);
    f.Frame->AfterLogin(&f.Connection);
    QCOMPARE(f.Sql.Statements.filter(QStringLiteral("DbProcList")),
             QStringList{QStringLiteral("SELECT ProcName,ProcDesc,ProcParams FROM dbo.DbProcList WHERE ProcId=:ProcId [7]")});
    QCOMPARE(f.Grid()->Data()->DataRows(), 3);
    f.Frame->SetPopulationId(12);

    // A failing login step stops neither the login nor the program: it is
    // logged with the frame's name, and the page says so instead of the
    // prompt; a later login that reads brings the prompt back.
    f.Log.Clear();
    const auto read = f.Sql.OnQuery;
    f.Sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
        throw Exception(QStringLiteral("no server"));
    };
    f.Frame->AfterLogin(&f.Connection);
    QCOMPARE(f.Log.CountOf(QStringLiteral("TfrmQaSkorm.AfterLogin: no server"), QStringLiteral("SilentError")), 1);
    QVERIFY(f.Log.Contains(QStringLiteral("AfterLogin"), QStringLiteral("Leave")));
    QVERIFY(f.PromptShown() && !f.GridShown());
    QCOMPARE(f.Frame->lblPrompt->text(), QStringLiteral("Nøkkeltallene kunne ikke leses.\nno server"));
    f.Sql.OnQuery = read;
    f.Frame->AfterLogin(&f.Connection);
    QCOMPARE(f.Frame->lblPrompt->text(), TfrmQaSkorm::PromptText);
}

void TestQaGrid::frameRefreshShowsTheGrid()
{
    TFrameFixture f;
    f.Frame->AfterLogin(&f.Connection);
    f.Sql.Statements.clear();
    f.Frame->actRefresh->trigger();
    // The study id 0 labels the collectors' runs; every collector ran once
    // for the three persons.
    QCOMPARE(f.Sql.Statements.filter(QStringLiteral("GetCaseListMyRelations")).size(), 1);
    QCOMPARE(f.Sql.Statements.filter(QStringLiteral("ClinObservation")).size(), 4);
    QCOMPARE(f.Sql.Statements.filter(QStringLiteral("LabData")).size(), 2);
    QCOMPARE(f.Sql.Statements.filter(QStringLiteral("FROM Person")).size(), 1);
    QVERIFY(f.GridShown());
    QVERIFY(f.Grid()->Data()->Locked());
    // Columns in the collectors' order, only variables someone has.
    QStringList columns;
    for (int i = 0; i < f.Grid()->Data()->FieldCount(); ++i)
        columns << f.Grid()->Data()->VarName(i);
    QCOMPARE(columns, (QStringList{QStringLiteral("PATIENT.AGE"), QStringLiteral("ITEM.SKORM_CONSENT"),
                                   QStringLiteral("LAB.LDL"), QStringLiteral("ITEM.SBP_UNSPEC")}));
    // Each data column is as wide as its caption, at least the data width:
    // "Samtykke", and "LAB.LDL" (no caption: the name shows).
    QFont bold = f.Grid()->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    for (const QString& name : {QStringLiteral("ITEM.SKORM_CONSENT"), QStringLiteral("LAB.LDL")})
    {
        const int col = f.ColumnOf(name);
        QString title;
        f.Grid()->Data()->Captions()->TryGetTitle(name, title);
        QVERIFY(f.Grid()->ColWidths(col) >= fm.horizontalAdvance(title) + 2 * f.Grid()->GapX());
    }
    QCOMPARE(f.Grid()->ColWidths(f.ColumnOf(QStringLiteral("ITEM.SBP_UNSPEC"))) >= f.Grid()->DataColWidth(), true);
    // Persons sorted by name.
    QCOMPARE(f.RowOf(101), 1);
    QCOMPARE(f.RowOf(102), 2);
    QCOMPARE(f.RowOf(103), 3);

    f.Grid()->resize(900, 200);
    QImage image(f.Grid()->viewport()->size(), QImage::Format_ARGB32);
    QPainter painter(&image);
    f.Grid()->PaintCells(painter, image.rect());
    painter.end();
    auto background = [&](const QString& AVarName, int APersonId) {
        return image.pixelColor(f.Grid()->CellRect(f.ColumnOf(AVarName), f.RowOf(APersonId)).topLeft());
    };
    // Per has no consent (the consent's empty colour), no LDL (light grey).
    QCOMPARE(background(QStringLiteral("ITEM.SKORM_CONSENT"), 102), QColor(255, 255, 224));
    QCOMPARE(background(QStringLiteral("LAB.LDL"), 102), QColor(245, 245, 245));
    // Kari's consent withdrawn: light yellow; Ann's systolic 150: light yellow
    // (above 140); Ann's LDL 2.5: light yellow (above 2).
    QCOMPARE(background(QStringLiteral("ITEM.SKORM_CONSENT"), 103), QColor(255, 255, 191));
    QCOMPARE(background(QStringLiteral("ITEM.SBP_UNSPEC"), 101), QColor(255, 255, 191));
    // Ann's consent cell is the grid's current cell (the first data cell
    // after the age) only when selected; the age column is that one.
    QCOMPARE(background(QStringLiteral("LAB.LDL"), 101), QColor(255, 255, 191));
    QVERIFY(!Ink(image, f.Grid()->CellRect(f.ColumnOf(QStringLiteral("ITEM.SKORM_CONSENT")), 0)).isEmpty());
}

void TestQaGrid::frameStyle()
{
    TFrameFixture f;
    TFakeStyle style;
    style.SetFontName(QStringLiteral("DejaVu Sans"));
    style.SetFontSize(10);
    f.Frame->UpdateStyle(&style);
    QCOMPARE(f.Grid()->FixedColor(), RGB(77, 88, 99));
    QCOMPARE(f.Grid()->font().pointSize(), 10);
    QVERIFY(f.Frame->ToolBar1->height() > 0);
    f.Frame->AfterLogin(&f.Connection);
    f.Frame->actRefresh->trigger();
    const QString file = GrabToPng(f.Frame.get(), QStringLiteral("qa_frame"));
    QVERIFY(QFile::exists(file));
}

QTEST_MAIN(TestQaGrid)
#include "tst_qa_grid.moc"
