// The form input control's toolkit: its scroll bars (normalisation,
// clamping, the order and size of scroll notifications, line and page
// steps), sideways scrolling that repaints only the uncovered strip, and
// the painting helpers (colour mixing, overlapping rectangles, wrapped text
// drawn where it was measured, button faces, the message bitmap).

#include "Comp.FormControl/CRF.GUI.ScrollBar.h"
#include "Comp.FormControl/CRF.GUI.ScrollControl.h"
#include "Comp.FormControl/CRF.Graphics.h"
#include "Comp.FormControl/CRF.Utils.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtTest>

namespace {
QFont TestFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 9);
}

// Every scroll notification as (dx, dy).
struct TScrollLog
{
    QList<QPair<int, int>> Seen;
    void Attach(TCRFScrollBar& ABar)
    {
        ABar.OnScroll = [this](TCRFScrollBar*, int DX, int DY) { Seen << qMakePair(DX, DY); };
    }
};

// A control whose sideways area starts at x = 100 and that records the
// regions it is asked to paint.
class TRecordingControl : public TCRFScrollControl
{
public:
    QRegion Painted;

protected:
    QRect GetHorzScrollRect() const override
    {
        return QRect(100, 0, viewport()->width() - 100, viewport()->height());
    }
    int GetRowsOffset(int) override { return 0; }
    QRect GetRowsRect() const override { return viewport()->rect(); }
    void paintEvent(QPaintEvent* AEvent) override
    {
        Painted += AEvent->region();
        QPainter painter(viewport());
        painter.fillRect(AEvent->rect(), Qt::white);
    }
};

// The bounding box of the pixels that differ from the background.
QRect Ink(const QImage& AImage, QRgb ABackground)
{
    QRect box;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (AImage.pixel(x, y) != ABackground)
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage Filled(int AWidth, int AHeight, QColor AColor)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(AColor);
    return image;
}
} // namespace

class TestFormControlDrawing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A bar shows only when there is more than one page; the values that
    // do not make one are all zeroed.
    void scrollBarValues_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("showing");
        QTest::addColumn<int>("expectedPage");
        QTest::addColumn<int>("expectedMax");
        QTest::newRow("max below the page") << 10 << 9 << false << 0 << 0;
        QTest::newRow("max equal to the page") << 10 << 10 << true << 10 << 10;
        QTest::newRow("two pages") << 10 << 25 << true << 10 << 25;
        QTest::newRow("no page size") << 0 << 20 << false << 0 << 0;
        QTest::newRow("negative max") << 5 << -3 << false << 0 << 0;
    }
    void scrollBarValues()
    {
        QFETCH(int, page);
        QFETCH(int, max);
        QFETCH(bool, showing);
        QFETCH(int, expectedPage);
        QFETCH(int, expectedMax);
        TCRFScrollBar bar(TScrollBarKind::sbVertical);
        bar.SetValues(20, 40);
        bar.SetPosition(15);
        bar.SetValues(page, max);
        QCOMPARE(bar.Showing(), showing);
        QCOMPARE(bar.PageSize(), expectedPage);
        QCOMPARE(bar.Max(), expectedMax);
        if (!showing)
            QCOMPARE(bar.Position(), 0);
    }

    // Positions stop at max - page + 1 past the end and at 0 below; each
    // change is told once with the change of position along the bar's axis.
    void scrollBarPositions_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QList<int>>("set");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QList<int>>("deltas");
        QTest::newRow("inside") << false << QList<int>{7, 3} << QList<int>{7, 3} << QList<int>{7, -4};
        QTest::newRow("beyond the end") << false << QList<int>{50} << QList<int>{21} << QList<int>{21};
        QTest::newRow("below 0") << false << QList<int>{5, -5} << QList<int>{5, 0} << QList<int>{5, -5};
        QTest::newRow("unchanged still told")
            << false << QList<int>{4, 4} << QList<int>{4, 4} << QList<int>{4, 0};
        QTest::newRow("horizontal") << true << QList<int>{12, 40} << QList<int>{12, 21} << QList<int>{12, 9};
    }
    void scrollBarPositions()
    {
        QFETCH(bool, horizontal);
        QFETCH(QList<int>, set);
        QFETCH(QList<int>, positions);
        QFETCH(QList<int>, deltas);
        TCRFScrollBar bar(horizontal ? TScrollBarKind::sbHorizontal : TScrollBarKind::sbVertical);
        bar.SetValues(10, 30);
        TScrollLog log;
        log.Attach(bar);
        QList<int> seenPositions;
        for (int value : set) {
            bar.SetPosition(value);
            seenPositions << bar.Position();
        }
        QCOMPARE(seenPositions, positions);
        QList<QPair<int, int>> expected;
        for (int delta : deltas)
            expected << (horizontal ? qMakePair(delta, 0) : qMakePair(0, delta));
        QCOMPARE(log.Seen, expected);
        QCOMPARE(bar.IsLast(), positions.last() == 21);
    }

    // A hidden bar reads position 0 whatever is set, and tells no change.
    void hiddenBarStaysAtZero()
    {
        TCRFScrollBar bar(TScrollBarKind::sbVertical);
        bar.SetValues(10, 9);
        TScrollLog log;
        log.Attach(bar);
        bar.SetPosition(5);
        QCOMPARE(bar.Position(), 0);
        QCOMPARE(log.Seen, (QList<QPair<int, int>>{{0, 0}}));
    }

    // Line steps move by SmallChange, page steps by LargeChange (not by the
    // page size), the thumb to its position, top and bottom to the ends.
    void scrollSteps_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("thumb");
        QTest::addColumn<int>("position");
        QTest::newRow("line down") << 4 << int(TCRFScrollCode::scLineDown) << 0 << 5;
        QTest::newRow("line up") << 4 << int(TCRFScrollCode::scLineUp) << 0 << 3;
        QTest::newRow("line up at the top") << 0 << int(TCRFScrollCode::scLineUp) << 0 << 0;
        QTest::newRow("page down") << 4 << int(TCRFScrollCode::scPageDown) << 0 << 14;
        QTest::newRow("page up") << 14 << int(TCRFScrollCode::scPageUp) << 0 << 4;
        QTest::newRow("page down at the end") << 20 << int(TCRFScrollCode::scPageDown) << 0 << 26;
        QTest::newRow("thumb track") << 0 << int(TCRFScrollCode::scThumbTrack) << 12 << 12;
        QTest::newRow("thumb position") << 0 << int(TCRFScrollCode::scThumbPosition) << 9 << 9;
        QTest::newRow("top") << 9 << int(TCRFScrollCode::scTop) << 0 << 0;
        QTest::newRow("bottom") << 3 << int(TCRFScrollCode::scBottom) << 0 << 26;
        QTest::newRow("end of scroll") << 3 << int(TCRFScrollCode::scEndScroll) << 0 << 3;
    }
    void scrollSteps()
    {
        QFETCH(int, start);
        QFETCH(int, code);
        QFETCH(int, thumb);
        QFETCH(int, position);
        TCRFScrollBar bar(TScrollBarKind::sbVertical);
        bar.SetValues(5, 30);
        bar.SetPosition(start);
        bar.Scroll(TCRFScrollCode(code), thumb);
        QCOMPARE(bar.Position(), position);
    }

    // Driving a scroll area's own bar: its range and page step follow the
    // classic model, and a page click on it moves by LargeChange.
    void drivesTheAreaBar()
    {
        TRecordingControl control;
        TCRFScrollBar* bar = control.VertScrollBar();
        bar->SetValues(5, 30);
        QCOMPARE(control.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(control.verticalScrollBar()->maximum(), 26);
        QCOMPARE(control.verticalScrollBar()->pageStep(), 5);
        control.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(bar->Position(), 10);
        QCOMPARE(control.verticalScrollBar()->value(), 10);
        control.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(bar->Position(), 9);
        QCOMPARE(control.verticalScrollBar()->value(), 9);
        bar->SetValues(10, 9);
        QCOMPARE(control.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    // Sideways the pixels move and only the uncovered strip is painted
    // again; a vertical scroll repaints the whole viewport.
    void scrollingRepaints()
    {
        TRecordingControl control;
        control.resize(400, 300);
        control.HorzScrollBar()->SetValues(100, 1000);
        control.VertScrollBar()->SetValues(10, 50);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        QCoreApplication::processEvents();
        const QRect view = control.viewport()->rect();

        control.Painted = QRegion();
        control.HorzScrollBar()->SetPosition(30);
        QCoreApplication::processEvents();
        QCOMPARE(control.Painted.boundingRect(), QRect(view.width() - 30, 0, 30, view.height()));

        control.Painted = QRegion();
        control.VertScrollBar()->SetPosition(3);
        QCoreApplication::processEvents();
        QCOMPARE(control.Painted.boundingRect(), view);
    }

    void mixColors_data()
    {
        QTest::addColumn<TColor>("a");
        QTest::addColumn<TColor>("b");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<TColor>("mixed");
        QTest::newRow("two whites") << clWhite << clWhite << 50 << RGB(0xFE, 0xFE, 0xFE);
        QTest::newRow("missing tint on white")
            << RGB(0xFE, 0x80, 0x84) << clWhite << 50 << RGB(0xFD, 0xE5, 0xE5);
        QTest::newRow("alpha 0 leaves b") << clBlack << RGB(0x80, 0x40, 0x20) << 0 << RGB(0x7F, 0x3F, 0x1F);
        QTest::newRow("alpha 255") << RGB(0x10, 0x20, 0x30) << clBlack << 255 << RGB(0x0F, 0x1F, 0x2F);
    }
    void mixColors()
    {
        QFETCH(TColor, a);
        QFETCH(TColor, b);
        QFETCH(int, alpha);
        QFETCH(TColor, mixed);
        QCOMPARE(MixColors(a, b, alpha), mixed);
    }

    // Named system colours are mixed as the colours they stand for.
    void mixSystemColors()
    {
        const TColor face = QColorToColor(SysColorToQColor(clBtnFace));
        QCOMPARE(MixColors(clBtnFace, clBlack, 128), MixColors(face, clBlack, 128));
        QCOMPARE(MixColors(clWhite, clWindow, 0),
                 MixColors(clWhite, QColorToColor(SysColorToQColor(clWindow)), 0));
    }

    // An alpha of 256 or more is refused, never clamped.
    void mixColorsAlphaTooLarge()
    {
        for (int alpha : {256, 300}) {
            try {
                MixColors(clWhite, clBlack, alpha);
                QFAIL("no assertion");
            } catch (const EAssertionFailed& e) {
                QVERIFY2(e.Message().contains(QStringLiteral("CRF.Graphics")), qPrintable(e.Message()));
            }
        }
    }

    void rectsOverlap_data()
    {
        QTest::addColumn<QRect>("a");
        QTest::addColumn<QRect>("b");
        QTest::addColumn<bool>("overlap");
        QTest::newRow("shared vertical edge") << QRect(0, 0, 10, 10) << QRect(10, 0, 10, 10) << true;
        QTest::newRow("shared horizontal edge") << QRect(0, 0, 10, 10) << QRect(0, 10, 10, 10) << true;
        QTest::newRow("touching corners") << QRect(0, 0, 10, 10) << QRect(10, 10, 5, 5) << true;
        QTest::newRow("one pixel apart sideways") << QRect(0, 0, 10, 10) << QRect(11, 0, 10, 10) << false;
        QTest::newRow("one pixel apart below") << QRect(0, 0, 10, 10) << QRect(0, 11, 10, 10) << false;
        QTest::newRow("left of") << QRect(20, 0, 10, 10) << QRect(0, 0, 10, 10) << false;
        QTest::newRow("inside") << QRect(0, 0, 100, 100) << QRect(10, 10, 5, 5) << true;
        QTest::newRow("crossing") << QRect(0, 0, 10, 10) << QRect(5, 5, 10, 10) << true;
    }
    void rectsOverlap()
    {
        QFETCH(QRect, a);
        QFETCH(QRect, b);
        QFETCH(bool, overlap);
        QCOMPARE(RectsOverlap(a, b), overlap);
        QCOMPARE(RectsOverlap(b, a), overlap);
    }

    // A wrapped, vertically centred text is drawn inside the band that its
    // measured height gives, moved down by half the free height.
    void wrappedTextCentredAsMeasured()
    {
        const QString text = QStringLiteral("Dette er en lang tekst som brytes over flere linjer i cellen");
        const QRect rect(10, 10, 120, 180);
        const QSize measured = MeasureWrappedWidth(TestFont(), rect.width(), text);
        const int line = TextLineHeight(TestFont());
        QVERIFY2(measured.height() >= 3 * line, "the text wraps");
        QVERIFY(measured.width() <= rect.width());

        QImage image = Filled(200, 220, Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(TestFont());
            painter.setPen(Qt::black);
            DrawTextInRect(&painter, rect, TCRFHAlign::haLeft, TCRFVAlign::vaCenter, text,
                           TCRFTextMode::tmWordWrap);
        }
        const int top = rect.top() + int(std::floor(rect.height() / 2.0 - measured.height() / 2.0));
        const QRect ink = Ink(image, qRgb(255, 255, 255));
        QVERIFY(!ink.isEmpty());
        QVERIFY2(ink.top() >= top && ink.top() < top + line, "first line at the centred top");
        QVERIFY2(ink.bottom() < top + measured.height(), "last line inside the measured height");
        QVERIFY2(ink.bottom() >= top + measured.height() - line, "as many lines as measured");
        QVERIFY(ink.left() >= rect.left() && ink.right() < rect.left() + rect.width());
    }

    // "&" is a character, not a mnemonic marker, in measuring and drawing.
    void ampersandIsText()
    {
        const QSize plain = MeasureText(TestFont(), QRect(0, 0, 500, 0), "ab", TCRFMeasureMode::mmSingleLine);
        const QSize withAmp =
            MeasureText(TestFont(), QRect(0, 0, 500, 0), "a&b", TCRFMeasureMode::mmSingleLine);
        QVERIFY(withAmp.width() > plain.width());
        QImage image = Filled(100, 30, Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(TestFont());
            painter.setPen(Qt::black);
            DrawTextInRect(&painter, QRect(0, 0, 100, 30), TCRFHAlign::haLeft, TCRFVAlign::vaTop, "a&b",
                           TCRFTextMode::tmSingleLine);
        }
        QVERIFY(Ink(image, qRgb(255, 255, 255)).width() > plain.width() - 2);
    }

    // A button face is drawn only when hot; pressed it is sunken.
    void buttonFace()
    {
        const QColor magenta(255, 0, 255);
        auto draw = [&](TCRFButtonState AState) {
            QImage image = Filled(20, 20, magenta);
            QPainter painter(&image);
            DrawButtonFace(&painter, QRect(2, 2, 16, 16), AState);
            painter.end();
            return image;
        };
        QCOMPARE(Ink(draw({}), magenta.rgb()), QRect());
        QCOMPARE(Ink(draw(TCRFButtonStateFlag::bsPressed), magenta.rgb()), QRect());
        const QImage raised = draw(TCRFButtonStateFlag::bsHot);
        const QImage sunken = draw(TCRFButtonStateFlag::bsHot | TCRFButtonStateFlag::bsPressed);
        QCOMPARE(Ink(raised, magenta.rgb()), QRect(2, 2, 16, 16));
        QCOMPARE(QColor(raised.pixel(10, 10)), SysColorToQColor(clBtnFace));
        QCOMPARE(raised.pixel(2, 2), sunken.pixel(17, 17));
        QCOMPARE(raised.pixel(17, 17), sunken.pixel(2, 2));
        QVERIFY(raised.pixel(2, 2) != raised.pixel(17, 17));
    }

    // The message bitmap is 16 x 16 and its bottom-left colour shows the
    // background through.
    void messageBitmap()
    {
        const QImage bitmap = ResourceBitmap(QStringLiteral("MESSAGE"));
        QCOMPARE(bitmap.size(), QSize(16, 16));
        QCOMPARE(qAlpha(bitmap.pixel(0, 15)), 0);
        QCOMPARE(qAlpha(bitmap.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(bitmap.pixel(7, 7)), 255);

        const QColor green(0, 160, 0);
        QImage image = Filled(30, 30, green);
        {
            QPainter painter(&image);
            DrawResourceBitmap(&painter, QRect(4, 4, 20, 20), QStringLiteral("MESSAGE"));
            DrawResourceBitmap(&painter, QRect(0, 0, 20, 20), QStringLiteral("NO SUCH BITMAP"));
        }
        QCOMPARE(QColor(image.pixel(4, 19)), green);
        QCOMPARE(image.pixel(11, 11), bitmap.pixel(7, 7));
        QVERIFY(Ink(image, green.rgb()).top() >= 4);
    }

    void deflateByPadding()
    {
        QRect rect(10, 20, 100, 50);
        DeflateByPadding(QMargins(1, 2, 3, 4), rect);
        QCOMPARE(rect, QRect(11, 22, 96, 44));
    }

    // The beep goes through the hook while one is set.
    void beepHook()
    {
        int beeps = 0;
        SetBeepHook([&beeps] { ++beeps; });
        Beep();
        Beep();
        SetBeepHook(nullptr);
        QCOMPARE(beeps, 2);
    }
};

QTEST_MAIN(TestFormControlDrawing)
#include "tst_formcontrol_drawing.moc"
