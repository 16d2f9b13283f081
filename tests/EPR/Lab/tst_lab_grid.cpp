// The lab grid and its drag and drop, offscreen: grid and matrix
// coordinates (never fewer than one data column and row), the size rule from
// the font, the zoom steps and where the frame stops offering them, a row
// height reset on drawing, the hidden time row, the drawing helpers painted
// through the owner's cell handler, the current cell and the select
// handler's veto, drops asked of the owner, the move, copy and merge
// questions, the dragged label with its data, and a drag the user cancels.

#include "EPR/Lab/GUI/EPR.Lab.GUI.Comp.LabGrid.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Util.DragDrop.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "common/GuiTestSupport.h"

#include <QtTest>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"

namespace {

// A grid sized like the lab page's, with a font of a fixed size.
std::unique_ptr<TLabGrid> MakeGrid(int AFontSize = 9)
{
    auto grid = std::make_unique<TLabGrid>();
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(AFontSize);
    grid->setFont(f);
    grid->resize(800, 400);
    return grid;
}

QImage Paint(TLabGrid& AGrid)
{
    QImage image(AGrid.viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    AGrid.PaintCells(painter, image.rect());
    painter.end();
    return image;
}

} // namespace

class TestLabGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction();
    void matrixCounts_data();
    void matrixCounts();
    void coordinates();
    void cellRectsAndMouse();
    void sizeRule();
    void sizeRuleFollowsStyle();
    void zoomLimits_data();
    void zoomLimits();
    void zoomStopsWhereOffered();
    void rowHeightReset();
    void timeRow();
    void drawingHelpers();
    void drawHelpersOutsidePaintDoNothing();
    void selection();
    void mouseEvents();
    void dragOverAndDrop();
    void startDragWithoutObject();
    void cancelledDrag();
    void moveConfirmation_data();
    void moveConfirmation();
    void mergeConfirmation();
    void moveDataFromRow();
    void dragLabel();
    void dragMimeData();
    void onScreen();
};

void TestLabGrid::construction()
{
    TLabGrid grid;
    QCOMPARE(grid.ColCount(), 4);
    QCOMPARE(grid.RowCount(), 3);
    QCOMPARE(grid.FixedCols(), 3);
    QCOMPARE(grid.FixedRows(), 2);
    QCOMPARE(grid.CheckCol(), 0);
    QCOMPARE(grid.CaptionCol(), 1);
    QCOMPARE(grid.LastTestCol(), 2);
    QCOMPARE(grid.IgnoreColor(), RGB(255, 255, 224));
    QCOMPARE(grid.AltRowColor(), RGB(245, 245, 245));
    QCOMPARE(grid.LastTestColor(), RGB(255, 255, 224));
    QCOMPARE(grid.frameShape(), QFrame::NoFrame);
    QVERIFY(grid.viewport()->acceptDrops());
    QString input = QStringLiteral("x");
    QVERIFY(!grid.TryGetUserInput(input));
    QVERIFY(input.isEmpty());
}

void TestLabGrid::matrixCounts_data()
{
    QTest::addColumn<int>("matrixCols");
    QTest::addColumn<int>("matrixRows");
    QTest::addColumn<int>("colCount");
    QTest::addColumn<int>("rowCount");
    QTest::newRow("none keeps one data cell") << 0 << 0 << 4 << 3;
    QTest::newRow("negative keeps one data cell") << -5 << -1 << 4 << 3;
    QTest::newRow("one") << 1 << 1 << 4 << 3;
    QTest::newRow("many") << 40 << 250 << 43 << 252;
}

void TestLabGrid::matrixCounts()
{
    QFETCH(int, matrixCols);
    QFETCH(int, matrixRows);
    QFETCH(int, colCount);
    QFETCH(int, rowCount);
    auto grid = MakeGrid();
    grid->SetMatrixCols(matrixCols);
    grid->SetMatrixRows(matrixRows);
    QCOMPARE(grid->ColCount(), colCount);
    QCOMPARE(grid->RowCount(), rowCount);
    QCOMPARE(grid->ColumnsInMatrix(), colCount - 3);
    QCOMPARE(grid->RowsInMatrix(), rowCount - 2);
    QCOMPARE(grid->LastRow(), rowCount - 1);
}

void TestLabGrid::coordinates()
{
    auto grid = MakeGrid();
    grid->SetMatrixCols(10);
    grid->SetMatrixRows(20);
    // Grid index -> matrix index, fixed and matrix rows.
    const struct
    {
        int Row;
        int MatrixRow;
        bool Fixed;
        bool InMatrix;
    } rows[] = {{0, -2, true, false}, {1, -1, true, false}, {2, 0, false, true},
                {21, 19, false, true}, {22, 20, false, false}};
    for (const auto& c : rows)
    {
        QCOMPARE(grid->MatrixRow(c.Row), c.MatrixRow);
        QCOMPARE(grid->RowIsFixed(c.Row), c.Fixed);
        QCOMPARE(grid->RowInMatrix(c.Row), c.InMatrix);
    }
    QCOMPARE(grid->MatrixCol(0), -3);
    QCOMPARE(grid->MatrixCol(3), 0);
    QCOMPARE(grid->MatrixCol(12), 9);

    grid->SelectMatrixRow(5);
    QCOMPARE(grid->Row(), 7);
    grid->SetDateCol(4);
    QCOMPARE(grid->Col(), 7);
    // Outside the grid the current column stays.
    grid->SetDateCol(10);
    QCOMPARE(grid->Col(), 7);
    grid->SetDateCol(-4);
    QCOMPARE(grid->Col(), 7);
    grid->SetDateCol(9);
    QCOMPARE(grid->Col(), 12);
}

void TestLabGrid::cellRectsAndMouse()
{
    auto grid = MakeGrid();
    grid->SetMatrixCols(30);
    grid->SetMatrixRows(200);
    const int w = grid->DefaultColWidth();
    const int h = grid->DefaultRowHeight();
    // Fixed cells, then the first scrolled ones, one pixel of line between.
    QCOMPARE(grid->CellRect(0, 0), QRect(0, 0, 16, h));
    QCOMPARE(grid->CellRect(1, 0), QRect(17, 0, w + 64, h));
    QCOMPARE(grid->CellRect(2, 1), QRect(17 + w + 65, h + 1, w + 48, h));
    QCOMPARE(grid->CellRect(3, 2).topLeft(), QPoint(17 + w + 65 + w + 49, 2 * (h + 1)));
    QVERIFY(grid->CellRect(40, 2).isEmpty());
    QVERIFY(grid->CellRect(3, 500).isEmpty());

    // Scrolled down, the fixed rows stay and row 2 is out of view.
    grid->SetTopRow(12);
    QCOMPARE(grid->TopRow(), 12);
    QVERIFY(grid->CellRect(3, 2).isEmpty());
    QCOMPARE(grid->CellRect(3, 12).top(), 2 * (h + 1));
    QCOMPARE(grid->CellRect(1, 0).top(), 0);

    const struct
    {
        int Col;
        int Row;
    } cells[] = {{0, 0}, {1, 1}, {2, 12}, {3, 13}, {5, 20}};
    for (const auto& c : cells)
    {
        const QRect rect = grid->CellRect(c.Col, c.Row);
        QVERIFY2(!rect.isEmpty(), qPrintable(QStringLiteral("%1,%2").arg(c.Col).arg(c.Row)));
        for (const QPoint& p : {rect.topLeft(), rect.center(), rect.bottomRight()})
        {
            int col = -2;
            int row = -2;
            grid->MouseToCell(p.x(), p.y(), col, row);
            QCOMPARE(col, c.Col);
            QCOMPARE(row, c.Row);
        }
    }
    int col = 0;
    int row = 0;
    grid->MouseToCell(-1, 5, col, row);
    QCOMPARE(col, -1);
    QCOMPARE(row, -1);
    grid->MouseToCell(5, 100000, col, row);
    QCOMPARE(col, -1);
    QCOMPARE(row, -1);

    // Making a far row current scrolls it into view.
    grid->SelectMatrixRow(150);
    QVERIFY(!grid->CellRect(grid->Col(), 152).isEmpty());
    grid->SelectMatrixRow(0);
    QCOMPARE(grid->TopRow(), 2);
}

void TestLabGrid::sizeRule()
{
    auto grid = MakeGrid();
    const QFontMetrics fm(grid->font());
    const int w = fm.horizontalAdvance(QStringLiteral("28.12 12:30")) + 4;
    const int h = fm.size(Qt::TextSingleLine, QStringLiteral("Åg")).height() + 2;
    QCOMPARE(grid->DefaultColWidth(), w);
    QCOMPARE(grid->ValueColWidth(), w);
    QCOMPARE(grid->DefaultRowHeight(), h);
    QCOMPARE(grid->ColWidths(0), 16);
    QCOMPARE(grid->ColWidths(1), w + 64);
    QCOMPARE(grid->ColWidths(2), w + 48);
    QCOMPARE(grid->ColWidths(3), w);
    // New data columns take the default width.
    grid->SetMatrixCols(5);
    QCOMPARE(grid->ColWidths(7), w);

    // The caption column widens to show its longest caption whole, within
    // bounds, and keeps to it through a zoom.
    QFont bold = grid->font();
    bold.setBold(true);
    const QString longName = QStringLiteral("U-Albumin/kreatinin-ratio (morgenurin)");
    const int needed = QFontMetrics(bold).horizontalAdvance(longName) + 4 + 2 * grid->GapX();
    QVERIFY(needed > w + 64);
    grid->FitCaptions({QStringLiteral("Hb"), longName});
    QCOMPARE(grid->ColWidths(1), std::min(needed, int((w + 64) * TLabGrid::MaxCaptionColFactor)));
    grid->FitCaptions({QStringLiteral("Hb")});
    QCOMPARE(grid->ColWidths(1), w + 64);
    grid->FitCaptions({longName + longName + longName});
    QCOMPARE(grid->ColWidths(1), int((w + 64) * TLabGrid::MaxCaptionColFactor));
    grid->FitCaptions({longName});
    grid->ZoomIn();
    QVERIFY(grid->ColWidths(1) > needed);
}

void TestLabGrid::sizeRuleFollowsStyle()
{
    TGuiStyle style;
    style.SetFontName(QStringLiteral("DejaVu Sans"));
    style.SetFontSize(14);
    TLabGrid grid;
    grid.UpdateStyle(&style);
    QCOMPARE(grid.font().pointSize(), 14);
    QCOMPARE(grid.font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(grid.GroupColor(), style.GetLightColor());
    QCOMPARE(grid.FixedColor(), style.GetVeryLightColor());
    QCOMPARE(grid.GroupFontColor(), style.GetDarkColor());
    const QFontMetrics fm(grid.font());
    QCOMPARE(grid.DefaultColWidth(), fm.horizontalAdvance(QStringLiteral("28.12 12:30")) + 4);
    QCOMPARE(grid.ColWidths(1), grid.DefaultColWidth() + 64);

    // A larger font gives larger cells.
    const int before = grid.DefaultRowHeight();
    style.SetFontSize(20);
    grid.UpdateStyle(&style);
    QVERIFY(grid.DefaultRowHeight() > before);
}

void TestLabGrid::zoomLimits_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("afterIn");
    QTest::addColumn<int>("afterOut");
    QTest::addColumn<bool>("canIn");
    QTest::addColumn<bool>("canOut");
    QTest::newRow("6: below the lower stop") << 6 << 7 << 6 << true << false;
    QTest::newRow("7: lower stop") << 7 << 8 << 7 << true << false;
    QTest::newRow("8") << 8 << 9 << 7 << true << true;
    QTest::newRow("17") << 17 << 18 << 16 << true << true;
    QTest::newRow("18: no longer offered") << 18 << 19 << 17 << false << true;
    QTest::newRow("29") << 29 << 30 << 28 << false << true;
    QTest::newRow("30: upper stop") << 30 << 30 << 29 << false << true;
}

void TestLabGrid::zoomLimits()
{
    QFETCH(int, size);
    QFETCH(int, afterIn);
    QFETCH(int, afterOut);
    QFETCH(bool, canIn);
    QFETCH(bool, canOut);
    auto grid = MakeGrid(size);
    QCOMPARE(grid->font().pointSize(), size);
    QCOMPARE(grid->CanZoomIn(), canIn);
    QCOMPARE(grid->CanZoomOut(), canOut);
    const int width = grid->DefaultColWidth();
    grid->ZoomIn();
    QCOMPARE(grid->font().pointSize(), afterIn);
    if (afterIn > size)
        QVERIFY(grid->DefaultColWidth() >= width);
    auto other = MakeGrid(size);
    other->ZoomOut();
    QCOMPARE(other->font().pointSize(), afterOut);
    // The sizes always follow the font.
    QCOMPARE(other->DefaultColWidth(),
             QFontMetrics(other->font()).horizontalAdvance(QStringLiteral("28.12 12:30")) + 4);
}

void TestLabGrid::zoomStopsWhereOffered()
{
    // A user who zooms while the frame offers it stops at 18 and 7.
    auto grid = MakeGrid(9);
    int steps = 0;
    while (grid->CanZoomIn() && steps++ < 100)
        grid->ZoomIn();
    QCOMPARE(grid->font().pointSize(), 18);
    steps = 0;
    while (grid->CanZoomOut() && steps++ < 100)
        grid->ZoomOut();
    QCOMPARE(grid->font().pointSize(), 7);
}

void TestLabGrid::rowHeightReset()
{
    auto grid = MakeGrid();
    grid->SetMatrixRows(5);
    const int h = grid->DefaultRowHeight();
    QVERIFY(grid->RowHeightIsCorrect(3, false));
    grid->SetRowHeights(3, h + 20);
    grid->SetRowHeights(4, h - 3);
    QVERIFY(!grid->RowHeightIsCorrect(3, false));
    QCOMPARE(grid->RowHeights(3), h);
    QVERIFY(grid->RowHeightIsCorrect(3, false));
    QVERIFY(!grid->RowHeightIsCorrect(4, true));
    QCOMPARE(grid->RowHeights(4), h);
    // Outside the grid there is nothing to reset.
    QVERIFY(grid->RowHeightIsCorrect(99, false));

    // A cell handler that skips a wrongly sized row leaves it right for the
    // next paint.
    grid->SetRowHeights(2, h * 3);
    QList<int> drawnRows;
    grid->OnDrawCell = [&](TLabGrid* g, int c, int r, const QRect&, TGridDrawState) {
        if (c == 3 && g->RowInMatrix(r) && g->RowHeightIsCorrect(r, false))
            drawnRows.append(r);
    };
    Paint(*grid);
    QVERIFY(!drawnRows.contains(2));
    QCOMPARE(grid->RowHeights(2), h);
    drawnRows.clear();
    Paint(*grid);
    QVERIFY(drawnRows.contains(2));
}

void TestLabGrid::timeRow()
{
    auto grid = MakeGrid();
    QVERIFY(grid->TimeVisible());
    grid->SetTimeVisible(false);
    QVERIFY(!grid->TimeVisible());
    QCOMPARE(grid->RowHeights(1), -1);
    // The hidden row takes no room: the first data row follows the year row.
    QCOMPARE(grid->CellRect(3, 2).top(), grid->DefaultRowHeight() + 1);
    QVERIFY(grid->CellRect(3, 1).isEmpty());
    // Zooming keeps it hidden (the year resolution has no time row).
    grid->ZoomIn();
    QVERIFY(!grid->TimeVisible());
    grid->SetTimeVisible(true);
    QVERIFY(grid->TimeVisible());
    QCOMPARE(grid->RowHeights(1), grid->DefaultRowHeight());
}

void TestLabGrid::drawingHelpers()
{
    auto grid = MakeGrid();
    grid->SetMatrixCols(3);
    grid->SetMatrixRows(4);
    grid->SetFixedColor(RGB(10, 20, 30));
    grid->SetCheckImages(TLabGrid::DefaultCheckImages());
    QCOMPARE(grid->CheckImages().size(), 2);
    QStringList calls;
    grid->OnDrawCell = [&](TLabGrid* g, int c, int r, const QRect& rc, TGridDrawState s) {
        QVERIFY(g->Canvas() != nullptr);
        calls.append(QStringLiteral("%1,%2%3").arg(c).arg(r).arg(s.Fixed ? "f" : ""));
        if (c == g->CheckCol() && r == 2)
            g->DrawCheckbox(true, rc);
        if (c == g->CaptionCol() && r == 3)
        {
            g->Canvas()->setBrush(QColor(0, 0, 255));
            g->DrawGroupName(QStringLiteral("Lipider"), rc);
        }
        if (c == 3 && r == 4)
        {
            g->Canvas()->fillRect(rc, Qt::white);
            g->MarkAsCommented(rc);
        }
    };
    const QImage image = Paint(*grid);
    QVERIFY(grid->Canvas() == nullptr);
    // Every cell was offered once, fixed ones marked.
    QCOMPARE(calls.size(), grid->ColCount() * grid->RowCount());
    QVERIFY(calls.contains(QStringLiteral("0,0f")));
    QVERIFY(calls.contains(QStringLiteral("4,1f")));
    QVERIFY(calls.contains(QStringLiteral("3,2")));

    // The check box cell: fixed colour around a drawn box.
    const QRect check = grid->CellRect(0, 2);
    QCOMPARE(image.pixelColor(check.topLeft()), QColor(10, 20, 30));
    QVERIFY(image.pixelColor(check.center()) != QColor(10, 20, 30));

    // The group name cell: filled with the painter's brush, text in the group
    // font colour and a white shadow.
    const QRect group = grid->CellRect(1, 3);
    QCOMPARE(image.pixelColor(group.right() - 1, group.top()), QColor(0, 0, 255));
    bool white = false;
    bool text = false;
    for (int x = group.left(); x < group.left() + 60; ++x)
        for (int y = group.top(); y <= group.bottom(); ++y)
        {
            const QColor px = image.pixelColor(x, y);
            white = white || px == Qt::white;
            text = text || (px != Qt::white && px != QColor(0, 0, 255));
        }
    QVERIFY(white);
    QVERIFY(text);

    // The comment mark: red in the corner, nothing beyond its diagonal.
    const QRect cell = grid->CellRect(3, 4);
    QCOMPARE(image.pixelColor(cell.left() + 1, cell.top() + 1), QColor(Qt::red));
    QCOMPARE(image.pixelColor(cell.left() + 5, cell.top()), QColor(Qt::red));
    QCOMPARE(image.pixelColor(cell.left() + 6, cell.top() + 6), QColor(Qt::white));
    QCOMPARE(image.pixelColor(cell.left() + 10, cell.top() + 1), QColor(Qt::white));
}

void TestLabGrid::drawHelpersOutsidePaintDoNothing()
{
    auto grid = MakeGrid();
    QVERIFY(grid->Canvas() == nullptr);
    grid->ResetCanvas();
    grid->DrawCheckbox(true, QRect(0, 0, 10, 10));
    grid->DrawGroupName(QStringLiteral("x"), QRect(0, 0, 10, 10));
    grid->MarkAsCommented(QRect(0, 0, 10, 10));
    // A raising cell handler leaves no painter behind.
    grid->OnDrawCell = [](TLabGrid*, int, int, const QRect&, TGridDrawState) {
        throw std::runtime_error("cell");
    };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, Paint(*grid));
    QVERIFY(grid->Canvas() == nullptr);
}

void TestLabGrid::selection()
{
    auto grid = MakeGrid();
    grid->SetMatrixCols(5);
    grid->SetMatrixRows(10);
    QList<QPoint> asked;
    bool allow = true;
    grid->OnSelectCell = [&](TLabGrid*, int c, int r, bool& can) {
        asked.append(QPoint(c, r));
        can = allow;
    };
    QVERIFY(grid->FocusCell(4, 6));
    QCOMPARE(grid->Col(), 4);
    QCOMPARE(grid->Row(), 6);
    allow = false;
    QVERIFY(!grid->FocusCell(5, 7));
    QCOMPARE(grid->Col(), 4);
    QCOMPARE(grid->Row(), 6);
    QCOMPARE(asked, (QList<QPoint>{QPoint(4, 6), QPoint(5, 7)}));
    // Fixed cells and cells outside are never current.
    asked.clear();
    allow = true;
    QVERIFY(!grid->FocusCell(1, 6));
    QVERIFY(!grid->FocusCell(4, 1));
    QVERIFY(!grid->FocusCell(4, 12));
    QVERIFY(asked.isEmpty());
    // Keys move the current cell through the same question.
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QCOMPARE(grid->Row(), 7);
    QTest::keyClick(grid.get(), Qt::Key_End);
    QCOMPARE(grid->Row(), 11);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QCOMPARE(grid->Row(), 11);
    QTest::keyClick(grid.get(), Qt::Key_Home);
    QCOMPARE(grid->Row(), 2);
    QTest::keyClick(grid.get(), Qt::Key_Left);
    QTest::keyClick(grid.get(), Qt::Key_Left);
    QCOMPARE(grid->Col(), 3);
}

void TestLabGrid::mouseEvents()
{
    auto grid = MakeGrid();
    grid->SetMatrixCols(5);
    grid->SetMatrixRows(10);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    QStringList events;
    auto cellAt = [&](TLabGrid* g, int x, int y) {
        int c;
        int r;
        g->MouseToCell(x, y, c, r);
        return QStringLiteral("%1,%2").arg(c).arg(r);
    };
    grid->OnMouseDown = [&](TLabGrid* g, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        events.append(QStringLiteral("down %1 current %2,%3").arg(cellAt(g, x, y)).arg(g->Col()).arg(g->Row()));
    };
    grid->OnMouseUp = [&](TLabGrid* g, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        events.append(QStringLiteral("up %1").arg(cellAt(g, x, y)));
    };
    const QRect target = grid->CellRect(4, 5);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, target.center());
    // The press makes the cell current before the owner hears of it.
    QCOMPARE(events, (QStringList{QStringLiteral("down 4,5 current 4,5"), QStringLiteral("up 4,5")}));
    events.clear();
    // A press on the check column reaches the owner but selects nothing there.
    const QRect check = grid->CellRect(0, 6);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, check.center());
    QCOMPARE(events, (QStringList{QStringLiteral("down 0,6 current 4,5"), QStringLiteral("up 0,6")}));
}

void TestLabGrid::dragOverAndDrop()
{
    auto grid = MakeGrid();
    grid->SetMatrixRows(6);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    TMoveData move;
    move.LoadFrom(1, QStringLiteral("HbA1c"), 17, 3);
    std::unique_ptr<QMimeData> mime(TDragTest::MakeMimeData(move));
    QList<QPoint> asked;
    QStringList dropped;
    grid->OnDragOver = [&](TLabGrid* g, const QMimeData* src, int x, int y, bool& accept) {
        asked.append(QPoint(x, y));
        int c;
        int r;
        g->MouseToCell(x, y, c, r);
        accept = TDragTest::IsDragTest(src) && c == g->CaptionCol() && g->RowInMatrix(r);
    };
    grid->OnDragDrop = [&](TLabGrid* g, const QMimeData* src, int x, int y) {
        TMoveData data;
        QVERIFY(TDragTest::TryGetDragData(src, data));
        dropped.append(data.FCaption);
    };
    const QPoint onCaption = grid->CellRect(1, 4).center();
    const QPoint onValue = grid->CellRect(3, 4).center();
    // As Qt delivers a drag: entering (allowed anywhere, the cell under the
    // mouse decides later), moving, dropping.
    auto dragTo = [&](const QPoint& APoint, const QMimeData* AData) {
        QDragEnterEvent enter(APoint, Qt::MoveAction, AData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent over(APoint, Qt::MoveAction, AData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &over);
        QDropEvent drop(APoint, Qt::MoveAction, AData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &drop);
        QCOMPARE(drop.isAccepted(), over.isAccepted());
    };
    dragTo(onValue, mime.get());
    QVERIFY(dropped.isEmpty());
    dragTo(onCaption, mime.get());
    QCOMPARE(dropped, QStringList{QStringLiteral("HbA1c")});
    // The owner was asked at each move and again at each drop.
    QCOMPARE(asked, (QList<QPoint>{onValue, onValue, onCaption, onCaption}));
    // Text from elsewhere is not a lab test.
    QMimeData text;
    text.setText(QStringLiteral("HbA1c"));
    dragTo(onCaption, &text);
    QCOMPARE(dropped.size(), 1);
}

void TestLabGrid::startDragWithoutObject()
{
    auto grid = MakeGrid();
    int started = 0;
    QList<QObject*> ended;
    grid->OnStartDrag = [&](TLabGrid*, TDragTest*& drag) {
        ++started;
        drag = nullptr;
    };
    grid->OnEndDrag = [&](TLabGrid*, QObject* target, int, int) { ended.append(target); };
    grid->BeginDrag();
    QCOMPARE(started, 1);
    QCOMPARE(ended, (QList<QObject*>{nullptr}));
}

void TestLabGrid::cancelledDrag()
{
    auto grid = MakeGrid();
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    QPointer<TDragTest> made;
    QList<QObject*> ended;
    grid->OnStartDrag = [&](TLabGrid* g, TDragTest*& drag) {
        TMoveData data;
        data.LoadFrom(0, QStringLiteral("HbA1c"), 45, 2);
        drag = new TDragTest(nullptr);
        drag->PrepareCanvas(g->font(), g->CellRect(1, 2), 40, 30);
        drag->SetDragData(data);
        made = drag;
    };
    grid->OnEndDrag = [&](TLabGrid*, QObject* target, int, int) { ended.append(target); };
    // The user lets go with Escape as soon as the drag runs.
    QTimer::singleShot(0, grid.get(), [&] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(grid.get(), &escape);
    });
    grid->BeginDrag();
    QCOMPARE(ended, (QList<QObject*>{nullptr}));
    // The grid made itself the parent, and Qt frees the drag afterwards.
    QTRY_VERIFY(made.isNull());
}

void TestLabGrid::moveConfirmation_data()
{
    QTest::addColumn<int>("sourceGroup");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("expected");
    const QString question = QStringLiteral("\\nEr du sikker på at du vil gjøre dette?");
    const QString move = QStringLiteral("Du har bedt om å flytte \"HbA1c\" til gruppen \"Diabetes\".\\n"
                                        "Prøven kan evt. flyttes tilbake senere på samme måte.\\n") +
                         question;
    const QString copy = QStringLiteral("Du har bedt om å kopiere \"HbA1c\" til gruppen \"Diabetes\".\\n") + question;
    QTest::newRow("move from a group") << 4 << false << move;
    QTest::newRow("move from the ungrouped group") << 0 << false << move;
    QTest::newRow("move from the form-data group") << -2 << false << move;
    QTest::newRow("marked as a copy") << 4 << true << copy;
    QTest::newRow("source -1 is a copy") << -1 << false << copy;
}

void TestLabGrid::moveConfirmation()
{
    QFETCH(int, sourceGroup);
    QFETCH(bool, copy);
    QFETCH(QString, expected);
    TMoveData data;
    data.LoadFrom(3, QStringLiteral("HbA1c"), 45, sourceGroup);
    QCOMPARE(data.FTargetGroupId, -1);
    data.SetTarget(7, QStringLiteral("Diabetes"));
    if (copy)
        data.MarkAsCopy();
    QCOMPARE(data.IsCopy(), copy || sourceGroup == -1);
    QCOMPARE(data.ConfirmationText(), expected);
    // "\n" stays two characters for the log's dialogs to break.
    QVERIFY(!data.ConfirmationText().contains(QLatin1Char('\n')));
}

void TestLabGrid::mergeConfirmation()
{
    TMergeData merge{QStringLiteral("Hb A1c"), QStringLiteral("HbA1c")};
    QCOMPARE(merge.ConfirmationText(),
             QStringLiteral("Du har bedt om å slå sammen \"Hb A1c\" med \"HbA1c\".\\n"
                            "Begge prøvene vil heretter vises som \"HbA1c\".\\n"
                            "\\nEr du sikker på at du vil gjøre dette?"));
    // Names that look like format directives are shown as they are.
    TMergeData odd{QStringLiteral("50%s"), QStringLiteral("%d/%1:s")};
    QVERIFY(odd.ConfirmationText().contains(QStringLiteral("\"50%s\" med \"%d/%1:s\"")));
}

void TestLabGrid::moveDataFromRow()
{
    TMoveData data;
    data.SetTarget(9, QStringLiteral("Nyre"));
    data.LoadFrom(12, QStringLiteral("Kreatinin"), 88, 5);
    QCOMPARE(data.FVisualIndex, 12);
    QCOMPARE(data.FCaption, QStringLiteral("Kreatinin"));
    QCOMPARE(data.FLabCodeId, 88);
    QCOMPARE(data.FSourceGroupId, 5);
    // Loading forgets an earlier target.
    QCOMPARE(data.FTargetGroupId, -1);
    QVERIFY(!data.IsCopy());
}

void TestLabGrid::dragLabel()
{
    TDragTest drag(nullptr);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    const QRect cell(20, 40, 120, 18);
    drag.PrepareCanvas(font, cell, 50, 47);
    QCOMPARE(drag.HotX(), 30);
    QCOMPARE(drag.HotY(), 7);
    TMoveData data;
    data.LoadFrom(2, QStringLiteral("Kolesterol"), 12, 3);
    drag.SetDragData(data);
    drag.GetDragImages();
    // One pixel wider to the left and top, one pixel larger each way.
    QCOMPARE(drag.SourceRect(), QRect(19, 39, 121, 19));
    const QImage label = drag.pixmap().toImage();
    QCOMPARE(label.size(), QSize(122, 20));
    QCOMPARE(drag.hotSpot(), QPoint(30, 7));
    // Black all round, white text inside the margins.
    QCOMPARE(label.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(label.pixelColor(121, 19), QColor(Qt::black));
    QCOMPARE(label.pixelColor(2, 10), QColor(Qt::black));
    int whitish = 0;
    for (int x = 0; x < label.width(); ++x)
        for (int y = 0; y < label.height(); ++y)
            if (label.pixelColor(x, y).lightness() > 200)
            {
                ++whitish;
                QVERIFY(x >= 4 && y >= 2 && y < label.height() - 1);
            }
    QVERIFY(whitish > 20);
}

void TestLabGrid::dragMimeData()
{
    TMoveData data;
    data.LoadFrom(6, QStringLiteral("Natrium «Na»"), 321, 4);
    data.SetTarget(8, QStringLiteral("Nyre"));
    data.MarkAsCopy();
    TDragTest drag(nullptr);
    drag.SetDragData(data);
    QVERIFY(drag.DragData() == data);
    QVERIFY(TDragTest::IsDragTest(drag.mimeData()));
    QVERIFY(drag.mimeData()->hasFormat(LabTestMimeType));
    QCOMPARE(drag.mimeData()->text(), QStringLiteral("Natrium «Na»"));
    TMoveData back;
    QVERIFY(TDragTest::TryGetDragData(drag.mimeData(), back));
    QVERIFY(back == data);
    QVERIFY(back.IsCopy());

    // Other data and damaged data are refused.
    QMimeData text;
    text.setText(QStringLiteral("Natrium"));
    QVERIFY(!TDragTest::IsDragTest(&text));
    QVERIFY(!TDragTest::TryGetDragData(&text, back));
    QVERIFY(!TDragTest::TryGetDragData(nullptr, back));
    QMimeData broken;
    broken.setData(LabTestMimeType, QByteArray("\x01", 1));
    TMoveData untouched;
    untouched.FCaption = QStringLiteral("x");
    QVERIFY(!TDragTest::TryGetDragData(&broken, untouched));
    QCOMPARE(untouched.FCaption, QStringLiteral("x"));
}

// A small matrix drawn the way the lab page draws it, saved under png/ for
// a look: captions, dates and values fit their cells at 9 and at 14 points.
void TestLabGrid::onScreen()
{
    TGuiStyle style;
    style.SetFontName(QStringLiteral("DejaVu Sans"));
    for (const int size : {9, 14})
    {
        style.SetFontSize(size);
        TLabGrid grid;
        grid.resize(760, 260);
        grid.UpdateStyle(&style);
        grid.SetCheckImages(TLabGrid::DefaultCheckImages());
        grid.SetMatrixCols(6);
        grid.SetMatrixRows(6);
        const QStringList captions{QStringLiteral("Diabetes"), QStringLiteral("HbA1c"),
                                   QStringLiteral("P-Glukose (fastende)"), QStringLiteral("Nyre"),
                                   QStringLiteral("S-Kreatinin"), QStringLiteral("U-Albumin/kreatinin-ratio")};
        grid.OnDrawCell = [&](TLabGrid* g, int c, int r, const QRect& rc, TGridDrawState st) {
            QPainter* p = g->Canvas();
            const int m = g->MatrixRow(r);
            const bool group = m == 0 || m == 3;
            if (g->RowIsFixed(r))
            {
                const QString text = c == g->LastTestCol() ? (r == 0 ? QStringLiteral("Siste prøve")
                                                                     : QStringLiteral("Dato/resultat"))
                                     : c >= 3 ? (r == 0 ? QStringLiteral("2026") : QStringLiteral("%1.03").arg(28 - c))
                                              : QString();
                p->drawText(rc, Qt::AlignCenter, text);
                return;
            }
            if (c == g->CheckCol())
            {
                if (group)
                    p->fillRect(rc, SysColorToQColor(g->FixedColor()));
                else
                    g->DrawCheckbox(m != 4, rc);
                return;
            }
            if (group)
            {
                p->setBrush(SysColorToQColor(g->GroupColor()));
                g->DrawGroupName(c == g->CaptionCol() ? captions[m] : QString(), rc);
                return;
            }
            p->fillRect(rc, r % 2 == 0 ? SysColorToQColor(g->AltRowColor()) : QColor(Qt::white));
            if (st.Selected)
                p->fillRect(rc, QColor(200, 220, 255));
            const QRect text = rc.adjusted(2, 0, -2, 0);
            if (c == g->CaptionCol())
                p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, captions[m]);
            else
            {
                p->drawText(text, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1,%2").arg(40 + c).arg(m));
                if (c == 4 && m == 2)
                    g->MarkAsCommented(rc);
            }
        };
        grid.SelectMatrixRow(2);
        const QString file = GrabToPng(&grid, QStringLiteral("lab_grid_%1pt").arg(size));
        QVERIFY(QFile::exists(file));
        // The longest date text and a line of text fit the cells.
        const QFontMetrics fm(grid.font());
        QVERIFY(fm.horizontalAdvance(QStringLiteral("28.12 12:30")) < grid.DefaultColWidth());
        QVERIFY(fm.height() <= grid.DefaultRowHeight());
    }
}

QTEST_MAIN(TestLabGrid)
#include "tst_lab_grid.moc"
