// The grid model of the form input control over forms made in memory:
// which rows a form gets (page header rows with their pending and carried
// cases, hidden items, the history style), that painting, bounds, hit tests
// and indexes come from one walk and agree, row heights, hint texts, the
// scroll ranges and the hit tests of event columns and sizing grips.

#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "Comp.FormControl/CRF.GUI.InputControl.h"
#include "Comp.FormControl/CRF.GUI.ScrollBar.h"
#include "Comp.FormControl/CRF.Graphics.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "common/FormControlFixtures.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {
using T = TCRFItemType;

// A grid that records the rows its paint operations are asked for.
class TRecordingGrid : public TCRFInputControl2
{
public:
    struct TRow
    {
        QString Name; // "P<page>" or the item id
        QRect Rect;
        ICRFItem* Item = nullptr;
    };
    QList<TRow> Rows;
    int HistoryHeaders = 0;
    // Item rows paint 50 pixels beyond their rectangle on each side.
    bool Overpaint = false;

    TRecordingGrid()
    {
        setFont(FormControlTestFont());
        resize(600, 2000);
        show();
    }
    QStringList Painted()
    {
        Rows.clear();
        viewport()->grab();
        QStringList names;
        for (const auto& row : Rows)
            names << row.Name;
        return names;
    }

protected:
    void PaintHistoryHeader() override { ++HistoryHeaders; }
    void PaintPageHeader(ICRFMetaPage* APage, int ATop) override
    {
        Rows << TRow{QStringLiteral("P%1").arg(APage->PageNumber()),
                     QRect(0, ATop, ClientWidth(), GetPageHeaderHeight(APage)), nullptr};
    }
    void PaintItemRow(ICRFItem* AItem, const QRect& ARect) override
    {
        Rows << TRow{QString::number(AItem->ItemId()), ARect, AItem};
        if (Overpaint)
            GetCanvas()->fillRect(ARect.adjusted(0, -50, 0, 50), Qt::red);
    }
    void PaintMessageRow(ICRFItem* AItem, const QRect& ARect) override
    {
        Rows << TRow{QStringLiteral("M%1").arg(AItem->ItemId()), ARect, AItem};
    }
};

// A form from a compact description: "P<n>:<title>" starts a page, then
// items as "<id><kind>" where the kind is q (number), h (hidden number),
// H (heading, itH1), m (message), d (number with stored data), x (hidden
// number with stored data), a (always hidden number with stored data),
// n (nominal).
void Describe(TControlFormBuilder& ABuilder, const QString& ADescription)
{
    for (const QString& part : ADescription.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1Char('P'))) {
            const int colon = part.indexOf(QLatin1Char(':'));
            QString title = part.mid(colon + 1);
            title.replace(QLatin1Char('_'), QLatin1Char(' '));
            ABuilder.Page(part.mid(1, colon - 1).toInt(), title);
            continue;
        }
        const int id = part.chopped(1).toInt();
        switch (part.back().toLatin1()) {
        case 'q':
            ABuilder.Item(id, T::lsQN);
            break;
        case 'h':
            ABuilder.Hidden(id, T::lsQN);
            break;
        case 'H':
            ABuilder.Item(id, T::itH1);
            break;
        case 'm':
            ABuilder.Item(id, T::itMSG);
            break;
        case 'n':
            ABuilder.Item(id, T::lsNOM);
            break;
        case 'd':
            TControlFormBuilder::StoredData(ABuilder.Item(id, T::lsQN));
            break;
        case 'x':
            TControlFormBuilder::StoredData(ABuilder.Hidden(id, T::lsQN));
            break;
        case 'a':
            TControlFormBuilder::StoredData(ABuilder.Item(id, T::lsQN, {{"Visibility", -1}}));
            break;
        default:
            qFatal("unknown kind in %s", qPrintable(part));
        }
    }
}

} // namespace

class TestFormControlGrid : public QObject
{
    Q_OBJECT

    TFixedClock FClock{EncodeDate(2026, 5, 15)};

private Q_SLOTS:
    // Which rows a form gets, in order: page header rows ("P<n>"), item
    // rows (the id) and message rows ("M<id>"). Headings never get rows;
    // a nominal item gets a row that nothing paints.
    void rows_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("showHidden");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("count");
        QTest::newRow("plain page") << "P1:Side_1 1q 2q" << false << false << QStringList{"P1", "1", "2"}
                                    << 3;
        QTest::newRow("hidden first items")
            << "P1:Side_1 1h 2h 3q 4q" << false << false << QStringList{"P1", "3", "4"} << 3;
        QTest::newRow("page without rows")
            << "P1:Side_1 1h P2:Side_2 2q" << false << false << QStringList{"P2", "2"} << 2;
        QTest::newRow("heading first")
            << "P1:Side_1 1H 2q 3q" << false << false << QStringList{"2", "3"} << 2;
        QTest::newRow("heading after hidden")
            << "P1:Side_1 1h 2H 3q" << false << false << QStringList{"3"} << 1;
        QTest::newRow("empty title") << "P1: 1q 2q" << false << false << QStringList{"1", "2"} << 2;
        QTest::newRow("title ending with a star")
            << "P1:Intern* 1q" << false << false << QStringList{"1"} << 1;
        QTest::newRow("pending header carried to an untitled page")
            << "P1:Side_1 1h P2: 2q" << false << false << QStringList{"P1", "2"} << 2;
        QTest::newRow("pending header after a heading carried")
            << "P1:Side_1 1H 2q P2: 3q" << false << false << QStringList{"2", "P1", "3"} << 3;
        QTest::newRow("pending header replaced by a shown page")
            << "P1:Side_1 1h P2:Side_2 2h P3: 3q" << false << false << QStringList{"P2", "3"} << 2;
        QTest::newRow("messages and nominal items")
            << "P1:Side_1 1m 2n 3q" << false << false << QStringList{"P1", "M1", "3"} << 4;
        QTest::newRow("hidden items shown")
            << "P1:Side_1 1h 2H 3q" << false << true << QStringList{"P1", "1", "3"} << 3;
        QTest::newRow("history: stored data only")
            << "P1:Side_1 1d 2q 3a 4x" << true << false << QStringList{"P1", "1", "4"} << 3;
        QTest::newRow("history: page without data")
            << "P1:Side_1 1q P2:Side_2 2d" << true << false << QStringList{"P2", "2"} << 2;
    }
    void rows()
    {
        QFETCH(QString, form);
        QFETCH(bool, history);
        QFETCH(bool, showHidden);
        QFETCH(QStringList, rows);
        QFETCH(int, count);
        TControlFormBuilder builder;
        Describe(builder, form);
        TRecordingGrid grid;
        grid.SetShowHiddenItems(showHidden);
        grid.SetStyle(history ? TCRFInputStyle::isHistory : TCRFInputStyle::isStandard);
        grid.SetDataSource(builder.Form());
        QCOMPARE(grid.Painted(), rows);
        QCOMPARE(grid.HistoryHeaders, history ? 1 : 0);
        QCOMPARE(grid.ProcItems(TCRFProcAction::acCount).Count, count);
    }

    // The rectangles painting is given are the bounds the walk answers,
    // points in them hit their item (top and left edges in, bottom and right
    // out), and rows follow each other with one pixel for the grid line.
    void paintBoundsAndHitTestsAgree()
    {
        TControlFormBuilder builder;
        BuildMixedForm(builder, 2);
        TRecordingGrid grid;
        grid.SetDataSource(builder.Form());
        grid.SetSelectedItem(ItemOf(builder.Form(), 103));
        grid.Painted();
        QVERIFY(grid.Rows.size() > 10);
        int expectedTop = 0;
        for (const auto& row : grid.Rows) {
            // Rows of nominal and other unpainted types leave gaps.
            QVERIFY(row.Rect.top() >= expectedTop);
            expectedTop = row.Rect.top() + row.Rect.height() + (row.Item ? 1 : 0);
            if (!row.Item)
                continue;
            QCOMPARE(grid.GetItemRect(row.Item), row.Rect);
            QCOMPARE(row.Rect.height(), grid.GetItemHeight(row.Item));
            QCOMPARE(grid.GetItemAtPos(row.Rect.left(), row.Rect.top()), row.Item);
            QCOMPARE(grid.GetItemAtPos(row.Rect.right(), row.Rect.bottom()), row.Item);
            QVERIFY(grid.GetItemAtPos(row.Rect.left(), row.Rect.top() + row.Rect.height()) != row.Item);
        }
    }

    // A row paints only inside its own rectangle, and never over the
    // history header band.
    void rowsPaintInsideTheirRectangle()
    {
        TControlFormBuilder builder;
        Describe(builder, "P1: 1d 2d");
        TRecordingGrid grid;
        grid.resize(400, 300);
        grid.Overpaint = true;
        grid.SetStyle(TCRFInputStyle::isHistory);
        grid.SetDataSource(builder.Form());
        const QImage image = grid.viewport()->grab().toImage();
        const QRect first = grid.GetItemRect(ItemOf(builder.Form(), 1));
        const QRect second = grid.GetItemRect(ItemOf(builder.Form(), 2));
        QCOMPARE(first.top(), grid.HistoryHeaderHeight());
        const QColor red(Qt::red);
        QCOMPARE(QColor(image.pixel(5, first.top())), red);
        QCOMPARE(QColor(image.pixel(5, second.top() + second.height() - 1)), red);
        QVERIFY(QColor(image.pixel(5, first.top() - 1)) != red);
        QVERIFY(QColor(image.pixel(5, first.top() + first.height())) != red);
        QVERIFY(QColor(image.pixel(5, second.top() + second.height() + 2)) != red);
    }

    // Scrolled down, rows above the position have no rectangle and are not
    // painted; the first row shown starts at the top.
    void scrolledRows()
    {
        TControlFormBuilder builder;
        Describe(builder, "P1:Side_1 1q 2q 3q 4q 5q 6q 7q 8q 9q 10q 11q 12q 13q 14q 15q");
        TRecordingGrid grid;
        grid.resize(600, 100);
        grid.SetDataSource(builder.Form());
        const TCRFProcResult counted = grid.ProcItems(TCRFProcAction::acCount);
        QCOMPARE(counted.Count, 16);
        QVERIFY(counted.CountInView < 16);
        QCOMPARE(grid.VertScrollBar()->PageSize(), counted.CountInView);
        QCOMPARE(grid.VertScrollBar()->Max(), 15);
        grid.VertScrollBar()->SetPosition(3);
        QCOMPARE(grid.Painted().first(), QStringLiteral("3"));
        QCOMPARE(grid.Rows.first().Rect.top(), 0);
        QCOMPARE(grid.GetItemRect(ItemOf(builder.Form(), 1)), NoItemRect());
        QCOMPARE(grid.IndexOf(ItemOf(builder.Form(), 1)), 1);
    }

    // Indexes count page header rows: the first item below a shown page's
    // header is row 1; an item without row ends at the last row.
    void indexOf()
    {
        TControlFormBuilder builder;
        Describe(builder, "P1:Side_1 1q 2h 3q P2: 4q");
        TRecordingGrid grid;
        grid.SetDataSource(builder.Form());
        QCOMPARE(grid.IndexOf(ItemOf(builder.Form(), 1)), 1);
        QCOMPARE(grid.IndexOf(ItemOf(builder.Form(), 3)), 2);
        QCOMPARE(grid.IndexOf(ItemOf(builder.Form(), 4)), 3);
        QCOMPARE(grid.IndexOf(ItemOf(builder.Form(), 2)), 3);
    }

    // Without a form the grid fills its area and answers no rows.
    void withoutForm()
    {
        TRecordingGrid grid;
        grid.resize(300, 200);
        TControlFormBuilder builder;
        Describe(builder, "P1:Side_1 1q");
        ICRFItem* item = ItemOf(builder.Form(), 1);
        QCOMPARE(grid.GetItemRect(item), QRect(0, -200, 0, 0));
        QCOMPARE(grid.GetItemAtPos(10, 10), static_cast<ICRFItem*>(nullptr));
        QCOMPARE(grid.IndexOf(item), -1);
        QCOMPARE(grid.ProcItems(TCRFProcAction::acCount).Count, 0);
        grid.UpdateScrollRanges();
        QCOMPARE(grid.VertScrollBar()->Showing(), false);
        const QImage image = grid.viewport()->grab().toImage();
        const QColor window = SysColorToQColor(clWindow);
        QCOMPARE(QColor(image.pixel(0, 0)), window);
        QCOMPARE(QColor(image.pixel(image.width() - 1, image.height() - 1)), window);
        QVERIFY(grid.Rows.isEmpty());
    }

    // The hint column takes what the fixed columns leave; the history
    // style's horizontal range covers every event column.
    void widthsAndRanges()
    {
        TRecordingGrid grid;
        grid.resize(600, 300);
        QCOMPARE(grid.HintWidth(), 600 - 40 - 220 - 80 - 20 - 2);
        QCOMPARE(grid.HintColRect(), QRect(340, 0, 238, 300));
        for (int i = 0; i < 30; ++i)
            grid.AddEvent(i + 1, TDateTime(46000 + i));
        grid.UpdateScrollRanges();
        QCOMPARE(grid.HorzScrollBar()->Max(), 0);
        grid.SetStyle(TCRFInputStyle::isHistory);
        QCOMPARE(grid.HorzScrollBar()->Max(), 2429);
        QCOMPARE(grid.HorzScrollBar()->PageSize(), 600 - 40 - 220 - 3);
        grid.ClearEvents();
        QCOMPARE(grid.EventCount(), 0);
    }

    // The event column under a point, scrolled or not; beyond the last
    // column the index is still given.
    void eventAtPos_data()
    {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("event");
        QTest::newRow("in the header band") << 0 << 300 << 24 << -1;
        QTest::newRow("on the splitter") << 0 << 263 << 50 << -1;
        QTest::newRow("first column") << 0 << 264 << 50 << 0;
        QTest::newRow("second column") << 0 << 341 << 50 << 1;
        QTest::newRow("scrolled") << 30 << 264 << 50 << 0;
        QTest::newRow("scrolled, one more") << 30 << 320 << 50 << 1;
        QTest::newRow("scrolled over the fixed columns") << 30 << 234 << 50 << 0;
        QTest::newRow("far right") << 0 << 590 << 50 << 4;
    }
    void eventAtPos()
    {
        QFETCH(int, scroll);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, event);
        TRecordingGrid grid;
        grid.resize(600, 300);
        for (int i = 0; i < 10; ++i)
            grid.AddEvent(i + 1, TDateTime(46000 + i));
        grid.SetStyle(TCRFInputStyle::isHistory);
        grid.HorzScrollBar()->SetPosition(scroll);
        QCOMPARE(grid.HorzScrollBar()->Position(), scroll);
        QCOMPARE(grid.GetEventAtPos(x, y), event);
    }

    // The historic item of the row and column under a point comes from
    // OnGetEventItem with the item id and the column's event number.
    void eventItemAtPos()
    {
        TControlFormBuilder builder;
        Describe(builder, "P1: 7d");
        TRecordingGrid grid;
        grid.resize(600, 300);
        grid.AddEvent(31, TDateTime(46000));
        grid.AddEvent(32, TDateTime(46001));
        grid.SetStyle(TCRFInputStyle::isHistory);
        grid.SetDataSource(builder.Form());
        QList<QPair<int, int>> asked;
        ICRFItem* historic = ItemOf(builder.Form(), 7);
        grid.OnGetEventItem = [&](QObject*, int AItemId, int AEventId, ICRFItem*& AItem) {
            asked << qMakePair(AItemId, AEventId);
            AItem = historic;
        };
        const QRect row = grid.GetItemRect(ItemOf(builder.Form(), 7));
        QCOMPARE(grid.GetEventItemAtPos(350, row.top() + 1), historic);
        QCOMPARE(grid.GetEventItemAtPos(500, row.top() + 1), static_cast<ICRFItem*>(nullptr));
        QCOMPARE(grid.GetEventItemAtPos(350, row.bottom() + 20), static_cast<ICRFItem*>(nullptr));
        QCOMPARE(asked, (QList<QPair<int, int>>{{7, 32}}));
    }

    // Sizing grips lie within 3 pixels of a resizable column's right edge;
    // the history style offers only the first two columns.
    void sizingGrips_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("column");
        QTest::newRow("id column is fixed") << false << 40 << 0;
        QTest::newRow("question edge - 3") << false << 257 << 2;
        QTest::newRow("question edge + 3") << false << 263 << 2;
        QTest::newRow("question edge - 4") << false << 256 << 0;
        QTest::newRow("question edge + 4") << false << 264 << 0;
        QTest::newRow("value edge") << false << 340 << 3;
        QTest::newRow("hint edge is fixed") << false << 420 << 0;
        QTest::newRow("history question edge") << true << 260 << 2;
        QTest::newRow("history value edge") << true << 340 << 0;
    }
    void sizingGrips()
    {
        QFETCH(bool, history);
        QFETCH(int, x);
        QFETCH(int, column);
        TRecordingGrid grid;
        grid.resize(600, 300);
        grid.SetStyle(history ? TCRFInputStyle::isHistory : TCRFInputStyle::isStandard);
        QCOMPARE(grid.GetSizingGripAtPos(x, 123), column ? grid.Get_Columns(column) : nullptr);
    }

    // A row with a header shows one line until selected; selected it holds
    // the header, the wrapped question and the help text.
    void rowGrowsWhenSelected()
    {
        TControlFormBuilder builder;
        builder.Page(1, "Side 1");
        TCRFItem* item = builder.Item(
            1, T::lsQN,
            {{"ItemHeader", "Høyde"},
             {"ItemText", "Hvor høy er pasienten målt uten sko, stående mot veggen, i hele centimeter?"},
             {"ItemHelp", "Mål to ganger og skriv inn gjennomsnittet av de to målingene."}});
        TRecordingGrid grid;
        grid.SetDataSource(builder.Form());
        const int line = TextLineHeight(FormControlTestFont());
        const int unselected = grid.GetItemHeight(item);
        QCOMPARE(grid.GetItemPaintStyle(item), TCRFItemPaintStyle(TCRFItemPaintStyleFlag::idHeader));
        QCOMPARE(unselected, qMax(18, line + 4));
        grid.SetSelectedItem(item);
        QCOMPARE(grid.GetItemPaintStyle(item),
                 TCRFItemPaintStyleFlag::idHeader | TCRFItemPaintStyleFlag::idQuestion);
        const int selected = grid.GetItemHeight(item);
        QVERIFY2(selected >= 3 * line + 4 && selected > unselected, qPrintable(QString::number(selected)));
        QCOMPARE(grid.GetItemRect(item).height(), selected);
    }

    // A selected row without help is at least an editor line high.
    void selectedRowHoldsAnEditorLine()
    {
        TControlFormBuilder builder;
        builder.Page(1, "");
        TCRFItem* item = builder.Item(1, T::lsQN, {{"ItemText", "Kort"}});
        TRecordingGrid grid;
        grid.SetDataSource(builder.Form());
        grid.SetSelectedItem(item);
        QVERIFY(grid.GetItemHeight(item) >= TextLineHeight(FormControlTestFont()) + 8 + 4);
    }

    // A multi-line free text is as high as its text wrapped in the hint
    // column; a one-line free text stays one line.
    void multilineFreeText()
    {
        TControlFormBuilder builder;
        builder.Page(1, "");
        TCRFItem* multi = builder.Item(1, T::lsNAR, {{"MultiLine", true}, {"Optional", true}});
        TCRFItem* single = builder.Item(2, T::lsNAR, {{"Optional", true}});
        const QString text = QStringLiteral("Pasienten forteller om tungpust i trapper, hoste om morgenen "
                                            "og dårlig søvn de siste ukene, særlig etter forkjølelsen.");
        multi->SetAsString(text);
        single->SetAsString(text);
        TRecordingGrid grid;
        grid.SetDataSource(builder.Form());
        QFont bold = FormControlTestFont();
        bold.setBold(true);
        const int wrapped = MeasureWrappedWidth(bold, grid.HintWidth() - 4, text).height();
        QVERIFY(wrapped > 2 * TextLineHeight(bold));
        QCOMPARE(grid.GetItemHeight(multi), wrapped + 4);
        QCOMPARE(grid.GetItemHeight(single), qMax(18, TextLineHeight(FormControlTestFont()) + 4));
        grid.SetStyle(TCRFInputStyle::isHistory);
        QCOMPARE(grid.GetItemHeight(multi), qMax(18, TextLineHeight(FormControlTestFont()) + 4));
    }

    // Hint texts by type and validity; an invalid date shows its range in
    // the grid's hint font.
    void hintText()
    {
        TControlFormBuilder builder;
        builder.Page(1, "");
        TCRFItem* weight = builder.Item(1, T::lsQN, {{"UnitStr", "kg"}});
        TCRFItem* smoking = builder.Ordinal(2, {{1, "Nei"}, {2, "Ja"}});
        TCRFItem* note = builder.Item(3, T::lsNAR, {{"Optional", true}});
        TCRFItem* date = builder.Item(4, T::itDATE);
        TCRFItem* sum = builder.Item(5, T::lsQN, {{"Expression", "1+1"}});
        TRecordingGrid grid;
        grid.SetDataSource(builder.Form());

        weight->SetAsString("70");
        QCOMPARE(grid.GetHintText(weight), QStringLiteral("kg"));
        smoking->SetAsInteger(2);
        QCOMPARE(grid.GetHintText(smoking), QStringLiteral("Ja"));
        note->SetAsString("Frisk");
        QCOMPARE(grid.GetHintText(note), QStringLiteral("Frisk"));
        date->SetAsString("15.05.2026");
        QCOMPARE(grid.GetHintText(date), QStringLiteral("i dag (fredag)"));

        date->SetAsString("");
        QVERIFY(!date->IsValid());
        QCOMPARE(grid.GetHintText(date), QStringLiteral("01.01.1926 - 30.06.2028"));

        TCRFFont hint;
        grid.SetHintFont({FormControlTestFont(), clGray});
        grid.AssignHintFont(date, hint);
        QCOMPARE(hint.Color, clGray);
        grid.AssignHintFont(smoking, hint);
        QCOMPARE(hint.Color, grid.ColorPalette()->OptionFontColor);
        grid.AssignHintFont(sum, hint);
        QCOMPARE(hint.Color, grid.ColorPalette()->CalculatedFontColor);
    }

    // Font changes reach the layout: the palette's hint font follows the
    // control font, and the row heights grow with it.
    void fontChanges()
    {
        TControlFormBuilder builder;
        builder.Page(1, "Side 1");
        TCRFItem* item = builder.Item(1, T::lsQN);
        TRecordingGrid grid;
        grid.SetDataSource(builder.Form());
        const int before = grid.GetItemHeight(item);
        QFont large = FormControlTestFont();
        large.setPointSize(20);
        grid.setFont(large);
        QCOMPARE(grid.ColorPalette()->HintFont(), large);
        QVERIFY(grid.GetItemHeight(item) > before);
        grid.SetParentHintFont(false);
        grid.setFont(FormControlTestFont());
        QCOMPARE(grid.ColorPalette()->HintFont(), large);
    }
};

QTEST_MAIN(TestFormControlGrid)
#include "tst_formcontrol_grid.moc"
