// What the form input control paints, checked by sampling the pixels of its
// viewport over small forms: the state tints of value cells, hidden items
// shown on request, the selection in all cells of a row, the value of
// free texts, page header bands with long titles, and the history style's
// header band and cells; a partial repaint paints only the rows it
// reaches, the same pixels as a full paint.

#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "Comp.FormControl/CRF.GUI.InputControl.h"
#include "Comp.FormControl/CRF.GUI.ScrollBar.h"
#include "Comp.FormControl/CRF.Graphics.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Dates.Utils.h"
#include "common/FormControlFixtures.h"

#include <QImage>
#include <QLineEdit>
#include <QtTest>

namespace {
using T = TCRFItemType;

QRgb Rgb(TColor AColor)
{
    return SysColorToQColor(AColor).rgb() | 0xFF000000u;
}

// The bounding box of the pixels in the rectangle that differ from the
// background, and the darkest of them.
struct TInk
{
    QRect Box;
    QRgb Darkest = 0xFFFFFFFF;
    int Pixels = 0;
};

TInk InkIn(const QImage& AImage, const QRect& ARect, QRgb ABackground)
{
    TInk ink;
    int darkest = 3 * 256;
    for (int y = ARect.top(); y <= ARect.bottom(); ++y)
        for (int x = ARect.left(); x <= ARect.right(); ++x) {
            const QRgb pixel = AImage.pixel(x, y) | 0xFF000000u;
            if (pixel == ABackground)
                continue;
            ++ink.Pixels;
            ink.Box |= QRect(x, y, 1, 1);
            const int sum = qRed(pixel) + qGreen(pixel) + qBlue(pixel);
            if (sum < darkest) {
                darkest = sum;
                ink.Darkest = pixel;
            }
        }
    return ink;
}

bool Near(QRgb A, QRgb B, int ATolerance = 10)
{
    return qAbs(qRed(A) - qRed(B)) <= ATolerance && qAbs(qGreen(A) - qGreen(B)) <= ATolerance &&
           qAbs(qBlue(A) - qBlue(B)) <= ATolerance;
}

QString Hex(QRgb A)
{
    return QStringLiteral("#%1").arg(A & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// A grid over a form of the builder, with the tests' font, shown offscreen
// beside a line edit that can take the focus away from it.
class TPaintFixture
{
public:
    TControlFormBuilder Builder;
    QWidget Window;
    QLineEdit* Other;
    TCRFInputControl2* Grid;

    // AGrid (a descendant, say) is placed in the window; by default a plain grid.
    explicit TPaintFixture(TCRFInputControl2* AGrid = nullptr)
    {
        Window.resize(700, 600);
        Other = new QLineEdit(&Window);
        Other->setGeometry(0, 0, 100, 20);
        Grid = AGrid ? AGrid : new TCRFInputControl2(&Window);
        Grid->setParent(&Window);
        Grid->setFont(FormControlTestFont());
        Grid->setGeometry(0, 30, 640, 500);
        Window.show();
    }
    ~TPaintFixture()
    {
        Grid->SetDataSource(nullptr);
        delete Grid;
    }
    void Bind() { Grid->SetDataSource(Builder.Form()); }
    ICRFItem* Item(int AId) const { return ItemOf(Builder.Form(), AId); }
    QImage Shot() const { return Grid->viewport()->grab().toImage(); }
    QRect Row(int AId) const { return Grid->GetItemRect(Item(AId)); }
    int Col(int AIndex) const { return Grid->ColumnWidth(AIndex); }
    // The cells of an item row in the standard style.
    QRect IdCell(int AId) const { return QRect(0, Row(AId).top(), Col(1), Row(AId).height()); }
    QRect QuestionCell(int AId) const { return QRect(Col(1), Row(AId).top(), Col(2), Row(AId).height()); }
    QRect ValueCell(int AId) const
    {
        return QRect(Col(1) + Col(2) + 1, Row(AId).top(), Col(3), Row(AId).height());
    }
    QRect HintCell(int AId) const
    {
        const int left = Col(1) + Col(2) + Col(3) + 2;
        return QRect(left, Row(AId).top(), Grid->viewport()->width() - Col(5) - left, Row(AId).height());
    }
    QRect ActionCell(int AId) const
    {
        return QRect(Grid->viewport()->width() - Col(5), Row(AId).top(), Col(5), Row(AId).height());
    }
    void FocusGrid()
    {
        Window.activateWindow();
        Grid->setFocus();
        QCoreApplication::processEvents();
    }
    void FocusElsewhere()
    {
        Window.activateWindow();
        Other->setFocus();
        QCoreApplication::processEvents();
    }
};

// A grid that notes which rows and page headers it paints.
class TRecordingGrid : public TCRFInputControl2
{
public:
    QList<int> PaintedRows; // item ids
    int PaintedHeaders = 0;
    void Forget()
    {
        PaintedRows.clear();
        PaintedHeaders = 0;
    }

protected:
    void PaintItemRow(ICRFItem* AItem, const QRect& ARect) override
    {
        PaintedRows << AItem->ItemId();
        TCRFInputControl2::PaintItemRow(AItem, ARect);
    }
    void PaintMessageRow(ICRFItem* AItem, const QRect& ARect) override
    {
        PaintedRows << AItem->ItemId();
        TCRFInputControl2::PaintMessageRow(AItem, ARect);
    }
    void PaintPageHeader(ICRFMetaPage* APage, int ATop) override
    {
        ++PaintedHeaders;
        TCRFInputControl2::PaintPageHeader(APage, ATop);
    }
};

// A long mixed form (page headers with introductions, every item type,
// message rows, help texts) scrolled to its middle, item 503 (a header and
// a help text) selected: edited in the standard style, its third event cell
// selected in the history style.
void BindLongForm(TPaintFixture& AFixture, bool AHistory)
{
    BuildMixedForm(AFixture.Builder, 8);
    TCRFForm* form = AFixture.Builder.Form();
    if (AHistory) {
        for (int i = 0; i < form->Count(); ++i)
            TControlFormBuilder::StoredData(dynamic_cast<TCRFItem*>(form->Get_Item(i)));
        AFixture.Grid->OnGetEventItem = [form](QObject*, int AItemId, int, ICRFItem*& AItem) {
            AItem = ItemOf(form, AItemId);
        };
        for (int event = 1; event <= 6; ++event)
            AFixture.Grid->AddEvent(event, EncodeDate(2020 + event, 1, 1));
        AFixture.Grid->SetStyle(TCRFInputStyle::isHistory);
    }
    AFixture.Bind();
    AFixture.FocusGrid();
    const int rows = AFixture.Grid->ProcItems(TCRFProcAction::acCount).Count;
    AFixture.Grid->VertScrollBar()->SetPosition(rows / 2);
    AFixture.Grid->SetSelectedItem(AFixture.Item(503));
    if (AHistory)
        AFixture.Grid->SetSelectedEventIndex(2);
    QCoreApplication::processEvents();
}

// A pixel near the top-left corner of a cell, clear of texts and frames.
QRgb CornerOf(const QImage& AImage, const QRect& ACell)
{
    return AImage.pixel(ACell.left() + 1, ACell.top() + 1) | 0xFF000000u;
}
} // namespace

class TestFormControlPainting : public QObject
{
    Q_OBJECT

    TFixedClock FClock{EncodeDate(2026, 5, 15)};

private Q_SLOTS:
    // The value cell mixes its state colour into the background with alpha
    // 50; a required item without a value shows no text.
    void valueCellTints_data()
    {
        QTest::addColumn<QVariantMap>("definition");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("readOnlyGrid");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("text");
        // #FE8084 into white: (254 * 50 + 255 * 205) div 256 and so on.
        QTest::newRow("required empty: missing")
            << QVariantMap{} << "" << false << false << "#fde5e5" << false;
        QTest::newRow("optional empty: empty")
            << QVariantMap{{"Optional", true}} << "" << false << false << "#fefefe" << false;
        QTest::newRow("answered: no tint") << QVariantMap{} << "12" << false << false << "#ffffff" << true;
        QTest::newRow("locked with a value") << QVariantMap{} << "12" << true << false << "#e3eafa" << true;
        // An invalid number reads as empty: no text either.
        QTest::newRow("read-only item, optional, out of range")
            << QVariantMap{{"Optional", true}, {"ReadOnly", true}, {"MaxExpression", "10"}} << "12" << false
            << false << "#eef2fa" << false;
        QTest::newRow("read-only grid: no tint")
            << QVariantMap{} << "" << false << true << "#ffffff" << false;
    }
    void valueCellTints()
    {
        QFETCH(QVariantMap, definition);
        QFETCH(QString, value);
        QFETCH(bool, locked);
        QFETCH(bool, readOnlyGrid);
        QFETCH(QString, colour);
        QFETCH(bool, text);
        TPaintFixture f;
        f.Builder.Page(1, "Side");
        TCRFItem* item = f.Builder.Item(10, T::lsQN, definition);
        f.Builder.Item(11, T::lsQN);
        if (!value.isEmpty())
            item->SetOriginalValue(value.toDouble(), QString(), 1, 1, 1);
        if (locked)
            item->SetOriginalStatus(TCRFItemReadStatus::rsDirect, TCRFItemLockStatus::lckYes, 1, 0);
        f.Grid->SetReadOnly(readOnlyGrid);
        f.Bind();
        const QImage shot = f.Shot();
        const QRgb background = CornerOf(shot, f.ValueCell(10));
        QCOMPARE(Hex(background), colour);
        QCOMPARE(InkIn(shot, f.ValueCell(10).adjusted(0, 1, 0, -1), background).Pixels > 0, text);
    }

    // Shown on request, a hidden item is tinted everywhere but in its value
    // cell, and its texts take the hidden font colour unless it is
    // calculated.
    void hiddenItemShownOnRequest_data()
    {
        QTest::addColumn<bool>("calculated");
        QTest::addColumn<QString>("textColour");
        QTest::newRow("plain") << false << "#606060";
        QTest::newRow("calculated") << true << "#3b72eb";
    }
    void hiddenItemShownOnRequest()
    {
        QFETCH(bool, calculated);
        QFETCH(QString, textColour);
        TPaintFixture f;
        f.Builder.Page(1, "Side");
        f.Builder.Item(10, T::lsQN);
        QVariantMap definition{{"ItemText", "EEEE HHHH"}, {"Optional", true}, {"UnitStr", "EEE"}};
        if (calculated)
            definition.insert("Expression", "2+3");
        TCRFItem* hidden = f.Builder.Hidden(11, T::lsQN, definition);
        if (!calculated)
            hidden->SetAsString("5");
        f.Builder.Form()->Recalc();
        QCOMPARE(hidden->AsString(), QString("5"));
        f.Grid->SetShowHiddenItems(true);
        f.Bind();
        const QImage shot = f.Shot();
        const QString tint = "#f7f7f7"; // #E0E0E0 into white
        QCOMPARE(Hex(CornerOf(shot, f.IdCell(11))), tint);
        QCOMPARE(Hex(CornerOf(shot, f.QuestionCell(11))), tint);
        QCOMPARE(Hex(CornerOf(shot, f.HintCell(11))), tint);
        QCOMPARE(Hex(CornerOf(shot, f.ActionCell(11))), tint);
        QCOMPARE(Hex(CornerOf(shot, f.ValueCell(11))), QString("#ffffff"));
        QCOMPARE(Hex(CornerOf(shot, f.QuestionCell(10))), QString("#ffffff"));
        const TInk question = InkIn(shot, f.QuestionCell(11), 0xFFF7F7F7);
        QVERIFY2(Near(question.Darkest, QColor(textColour).rgb()), qPrintable(Hex(question.Darkest)));
        const TInk visible = InkIn(shot, f.QuestionCell(10), 0xFFFFFFFF);
        QVERIFY2(Near(visible.Darkest, 0xFF000000), qPrintable(Hex(visible.Darkest)));
    }

    // The selected row has the selection colour in every cell, the focused
    // one while the grid (or its editor) has the focus, the inactive one
    // otherwise; the value cell mixes it with its state. A message row
    // behaves the same.
    void selection_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("valueColour");
        // #FE8084 into #FFEFBB and into #DCEBFC for the required empty item.
        QTest::newRow("focused item") << true << 10 << "#ffefbb"
                                      << "#fdd8af";
        QTest::newRow("unfocused item") << false << 10 << "#dcebfc"
                                        << "#e1d5e3";
        QTest::newRow("focused message") << true << 12 << "#ffefbb"
                                         << "";
        QTest::newRow("unfocused message") << false << 12 << "#dcebfc"
                                           << "";
    }
    void selection()
    {
        QFETCH(bool, focused);
        QFETCH(int, selected);
        QFETCH(QString, colour);
        QFETCH(QString, valueColour);
        TPaintFixture f;
        f.Builder.Page(1, "Side");
        f.Builder.Item(10, T::lsQN);
        f.Builder.Item(11, T::lsQN);
        f.Builder.Item(12, T::itMSG, {{"ItemText", "Husk"}});
        f.Bind();
        if (focused)
            f.FocusGrid();
        else
            f.FocusElsewhere();
        f.Grid->SetSelectedItem(f.Item(selected));
        QCOMPARE(f.Grid->Focused(), focused);
        const QImage shot = f.Shot();
        if (selected == 12) {
            const QRect row = f.Row(12);
            QCOMPARE(Hex(shot.pixel(row.right() - 2, row.top() + 1)), colour);
            QCOMPARE(Hex(shot.pixel(f.Col(1) + f.Col(2) + 5, row.bottom() - 1)), colour);
        } else {
            QCOMPARE(Hex(CornerOf(shot, f.IdCell(10))), colour);
            QCOMPARE(Hex(CornerOf(shot, f.QuestionCell(10))), colour);
            QCOMPARE(Hex(CornerOf(shot, f.HintCell(10))), colour);
            QCOMPARE(Hex(CornerOf(shot, f.ActionCell(10))), colour);
            QCOMPARE(Hex(CornerOf(shot, f.ValueCell(10))), valueColour);
        }
        QCOMPARE(Hex(CornerOf(shot, f.QuestionCell(11))), QString("#ffffff"));
    }

    // The value cell of a free text shows the number format filled with
    // the text's length; the text itself stands in the hint column.
    void freeTextValue_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("class default") << ""
                                       << "n=12";
        QTest::newRow("a sign") << "»"
                                << "»";
    }
    void freeTextValue()
    {
        QFETCH(QString, format);
        QFETCH(QString, shown);
        TPaintFixture f;
        if (!format.isEmpty())
            f.Grid->SetNarItemNumFormat(format);
        f.Builder.Page(1, "Side");
        f.Builder.Item(10, T::lsNAR, {{"Optional", true}})->SetAsString("Tolv tegn ok");
        f.Bind();
        const QImage shot = f.Shot();
        QFont bold = FormControlTestFont();
        bold.setBold(true);
        const int expected = MeasureText(bold, QRect(), shown, TCRFMeasureMode::mmSingleLine).width();
        const TInk value = InkIn(shot, f.ValueCell(10).adjusted(0, 1, 0, -1), 0xFFFFFFFF);
        QVERIFY2(qAbs(value.Box.width() - expected) <= 2,
                 qPrintable(QString("%1 against %2").arg(value.Box.width()).arg(expected)));
        const int hintText =
            MeasureText(bold, QRect(), "Tolv tegn ok", TCRFMeasureMode::mmSingleLine).width();
        const TInk hint = InkIn(shot, f.HintCell(10).adjusted(0, 1, 0, -1), 0xFFFFFFFF);
        QVERIFY(qAbs(hint.Box.width() - hintText) <= 2);
    }

    // A title wider than the band stands on one line cut with an
    // ellipsis, while the band is as high as the wrapped title.
    void longPageTitle()
    {
        TPaintFixture f;
        const QString title = QString("Et svært langt sidenavn ").repeated(8).trimmed();
        ICRFMetaPage* page = f.Builder.Page(1, title);
        f.Builder.Item(10, T::lsQN);
        f.Bind();
        const QImage shot = f.Shot();
        const int band = f.Grid->GetPageHeaderHeight(page);
        const int line = TextLineHeight(f.Grid->PageHeaderFont().Font);
        QVERIFY(band > 2 * line);
        QCOMPARE(f.Row(10).top(), band);
        const QRgb header = Rgb(f.Grid->PageHeaderColor());
        QCOMPARE(shot.pixel(2, band - 3) | 0xFF000000u, header);
        const TInk ink = InkIn(shot, QRect(0, 0, shot.width(), band - 1), header);
        QVERIFY2(ink.Box.height() <= line, qPrintable(QString::number(ink.Box.height())));
        QVERIFY(ink.Box.right() < shot.width() - f.Grid->PageHeaderPadding().right());
    }

    // The history style: event times as date and time on two lines of
    // the header band; a cell shows the stored value (the option text of
    // an answer) or stays empty; only the selected row's cell in the
    // selected column has the selection colour.
    void historyCells()
    {
        TPaintFixture f;
        f.Builder.Page(1, "Side");
        TCRFItem* number = f.Builder.Item(10, T::lsQN);
        TCRFItem* answer = f.Builder.Ordinal(11, {{1, "Nei"}, {2, "Ja, daglig"}});
        TControlFormBuilder::StoredData(number);
        TControlFormBuilder::StoredData(answer);
        TControlFormBuilder stored;
        stored.Page(1, "Side");
        TCRFItem* storedNumber = stored.Item(10, T::lsQN);
        storedNumber->SetAsString("77");
        TCRFItem* storedAnswer = stored.Ordinal(11, {{1, "Nei"}, {2, "Ja, daglig"}});
        storedAnswer->SetAsInteger(2);
        QList<QPair<int, int>> asked;
        f.Grid->OnGetEventItem = [&](QObject*, int AItemId, int AEventId, ICRFItem*& AItem) {
            asked << qMakePair(AItemId, AEventId);
            AItem = AEventId == 7 ? nullptr : ItemOf(stored.Form(), AItemId);
        };
        f.Grid->AddEvent(5, EncodeDateTime(2025, 3, 4, 9, 30, 0, 0));
        f.Grid->AddEvent(7, EncodeDateTime(2026, 1, 2, 14, 5, 0, 0));
        f.Grid->SetStyle(TCRFInputStyle::isHistory);
        f.Bind();
        f.FocusGrid();
        f.Grid->SetSelectedItem(f.Item(10));
        f.Grid->SetSelectedEventIndex(1);
        const QImage shot = f.Shot();
        const int left = f.Col(1) + f.Col(2) + 3;
        auto cell = [&](int AId, int AColumn) {
            return QRect(left + AColumn * (f.Col(3) + 1), f.Row(AId).top(), f.Col(3), f.Row(AId).height());
        };
        // Two lines of ink in the header cell: a blank row between them.
        const QRgb band = Rgb(f.Grid->HistoryHeaderColor());
        const QRect header(left, 0, f.Col(3), f.Grid->HistoryHeaderHeight() - 1);
        const TInk headerInk = InkIn(shot, header, band);
        QVERIFY(headerInk.Pixels > 0);
        bool gap = false;
        for (int y = headerInk.Box.top(); y <= headerInk.Box.bottom(); ++y)
            gap = gap || InkIn(shot, QRect(header.left(), y, header.width(), 1), band).Pixels == 0;
        QVERIFY(gap);

        const QRgb white = 0xFFFFFFFF;
        const QRgb selection = Rgb(f.Grid->SelectionColor());
        QCOMPARE(CornerOf(shot, cell(10, 1)), selection);
        QCOMPARE(CornerOf(shot, cell(10, 0)), white);
        QCOMPARE(CornerOf(shot, cell(11, 1)), white);
        QCOMPARE(InkIn(shot, cell(10, 1), selection).Pixels, 0);
        QCOMPARE(InkIn(shot, cell(11, 1), white).Pixels, 0);
        QFont bold = FormControlTestFont();
        bold.setBold(true);
        const int optionWidth =
            MeasureText(bold, QRect(), "Ja, daglig", TCRFMeasureMode::mmSingleLine).width();
        QVERIFY(qAbs(InkIn(shot, cell(11, 0), white).Box.width() - optionWidth) <= 2);
        QVERIFY(InkIn(shot, cell(10, 0), white).Pixels > 0);
        QVERIFY(asked.contains(qMakePair(11, 5)));
    }

    // Measured sizes are kept, but never across fonts, wrapping widths or
    // modes: a row measures again after a font change.
    void measuredSizesKeptApart()
    {
        const QFont plain = FormControlTestFont();
        QFont bold = plain;
        bold.setBold(true);
        const QString text = "Et spørsmål som går over flere linjer når kolonnen er smal";
        const int narrow = MeasureTextAtWidth(plain, 80, text, TCRFMeasureMode::mmWordWrap).height();
        const int wide = MeasureTextAtWidth(plain, 800, text, TCRFMeasureMode::mmWordWrap).height();
        QVERIFY(narrow > wide);
        QCOMPARE(MeasureTextAtWidth(plain, 80, text, TCRFMeasureMode::mmWordWrap).height(), narrow);
        QCOMPARE(MeasureTextAtWidth(plain, 80, text, TCRFMeasureMode::mmSingleLine).height(), wide);
        QVERIFY(MeasureTextAtWidth(bold, 800, text, TCRFMeasureMode::mmSingleLine).width() >
                MeasureTextAtWidth(plain, 800, text, TCRFMeasureMode::mmSingleLine).width());
        TPaintFixture f;
        f.Builder.Page(1, "Side");
        f.Builder.Item(10, T::lsQN, {{"ItemText", text}});
        f.Bind();
        const int before = f.Grid->GetItemHeight(f.Item(10));
        QFont larger = plain;
        larger.setPointSize(20);
        f.Grid->setFont(larger);
        QVERIFY(f.Grid->GetItemHeight(f.Item(10)) > before);
    }

    // A repaint of part of the viewport sets the same pixels there as a
    // full paint: rows, page headers, grid lines, the selected row with
    // its editor and help text, rows of types without cells (painted empty,
    // never left with what was there before: the viewport paints opaque),
    // and in the history style the header band, the splitter and the
    // event cells.
    void partialRepaintMatchesFullPaint_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<QString>("area");
        for (const bool history : {false, true}) {
            const char* style = history ? "history" : "standard";
            for (const char* area : {"top edge", "bottom edge", "middle band", "inside a cell",
                                     "grid line only", "selected row and its neighbours", "page header",
                                     "past the last row", "across the value column"})
                QTest::addRow("%s: %s", style, area) << history << QString::fromLatin1(area);
        }
    }
    void partialRepaintMatchesFullPaint()
    {
        QFETCH(bool, history);
        QFETCH(QString, area);
        TPaintFixture f;
        BindLongForm(f, history);
        QWidget* viewport = f.Grid->viewport();
        const int width = viewport->width(), height = viewport->height();
        const QRect selected = f.Row(503);
        QVERIFY(selected.top() > 0 && selected.bottom() < height);
        QRect clip;
        if (area == "top edge")
            clip = QRect(0, 0, width, 7);
        else if (area == "bottom edge")
            clip = QRect(0, height - 9, width, 9);
        else if (area == "middle band")
            clip = QRect(0, height / 2 - 20, width, 40);
        else if (area == "inside a cell")
            clip = QRect(f.Col(1) + 3, selected.top() + 2, 30, 6);
        else if (area == "grid line only")
            clip = QRect(0, selected.bottom() + 1, width, 1);
        else if (area == "selected row and its neighbours")
            clip = selected.adjusted(0, -4, 0, 4);
        else if (area == "page header") {
            // The next copy's page header, below the selected row, and the
            // top of the row under it.
            const QRect next = f.Row(602);
            QVERIFY(next.top() > selected.bottom());
            clip = QRect(0, next.top() - 30, width, 32);
        } else if (area == "past the last row") {
            f.Grid->VertScrollBar()->SetPosition(f.Grid->VertScrollBar()->Max());
            QCoreApplication::processEvents();
            clip = QRect(0, height / 2, width, height - height / 2);
        } else {
            clip = QRect(f.Col(1) + f.Col(2) - 2, 0, f.Col(3) + 6, height);
        }
        const QImage full = f.Shot();
        QImage partial(full.size(), full.format());
        partial.fill(Qt::magenta);
        // The region's corner lands at the offset given.
        viewport->render(&partial, clip.topLeft(), QRegion(clip),
                         QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
        const QImage expected = full.copy(clip), painted = partial.copy(clip);
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (expected.pixel(x, y) != painted.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y) + clip.topLeft();
        QVERIFY2(differing == 0, qPrintable(QString("%1 pixels differ, the first at %2,%3")
                                                .arg(differing)
                                                .arg(first.x())
                                                .arg(first.y())));
        // The rest was left alone.
        QCOMPARE(partial.pixel(clip.left() > 0 ? 0 : width - 1, clip.top() > 0 ? 0 : height - 1),
                 QColor(Qt::magenta).rgb());
    }

    // Only the rows in view are painted, and of those only the ones that
    // reach into the repainted rectangle.
    void rowsOutsideThePaintAreNotPainted()
    {
        auto grid = new TRecordingGrid;
        TPaintFixture f(grid);
        BindLongForm(f, false);
        const int height = f.Grid->viewport()->height();
        QList<int> inView;
        TCRFForm* form = f.Builder.Form();
        // Rows of the types that paint something of their own.
        const QList<T> painted = {T::lsQN, T::lsORD, T::lsNAR, T::itDATE, T::itMSG};
        for (int i = 0; i < form->Count(); ++i) {
            ICRFItem* item = form->Get_Item(i);
            const QRect row = f.Grid->GetItemRect(item);
            if (row.height() > 0 && row.top() < height && painted.contains(item->ItemType()))
                inView << item->ItemId();
        }
        QVERIFY(inView.size() > 5);
        QVERIFY(f.Grid->ProcItems(TCRFProcAction::acCount).Count >
                f.Grid->VertScrollBar()->Position() + inView.size() + 10);
        grid->Forget();
        f.Grid->viewport()->repaint();
        QCOMPARE(grid->PaintedRows, inView);
        QVERIFY(grid->PaintedHeaders > 0);

        const QRect selected = f.Row(503);
        grid->Forget();
        f.Grid->viewport()->repaint(QRect(f.Col(1) + 3, selected.top() + 2, 30, 6));
        QCOMPARE(grid->PaintedRows, QList<int>{503});
        QCOMPARE(grid->PaintedHeaders, 0);
    }

    // Cells outside the repainted rectangle neither ask for their
    // historic item nor draw.
    void historyCellsOutsideThePaintAreSkipped()
    {
        TPaintFixture f;
        f.Builder.Page(1, "Side");
        for (int id = 10; id < 14; ++id)
            TControlFormBuilder::StoredData(f.Builder.Item(id, T::lsQN));
        QList<QPair<int, int>> asked;
        f.Grid->OnGetEventItem = [&](QObject*, int AItemId, int AEventId, ICRFItem*& AItem) {
            asked << qMakePair(AItemId, AEventId);
            AItem = nullptr;
        };
        for (int event = 1; event <= 4; ++event)
            f.Grid->AddEvent(event, EncodeDate(2020 + event, 1, 1));
        f.Grid->SetStyle(TCRFInputStyle::isHistory);
        f.Bind();
        QCoreApplication::processEvents();
        asked.clear();
        f.Shot();
        QCOMPARE(asked.size(), 16);
        asked.clear();
        const QRect row = f.Row(12);
        const int left = f.Col(1) + f.Col(2) + 3 + 2 * (f.Col(3) + 1);
        f.Grid->viewport()->repaint(QRect(left + 5, row.top() + 2, 10, 5));
        QCOMPARE(asked, (QList<QPair<int, int>>{{12, 3}}));
    }
};

QTEST_MAIN(TestFormControlPainting)
#include "tst_formcontrol_painting.moc"
