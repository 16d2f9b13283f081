// The timeline: where times lie on the strip and how the period is clamped,
// when a change of the period is reported, the arrow buttons and grips
// under the mouse, the chart's outline, and a timeline without a span.

#include "Comp.FormControl/VyrRangeControl.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QMouseEvent>
#include <QtTest>

namespace {
// 226 pixels wide with 13-pixel buttons: a strip of 200 pixels from x = 13.
constexpr int Width = 226;
constexpr int Height = 80;
const TDateTime Origin = EncodeDateTime(2014, 3, 1, 0, 0, 0);

TDateTime At(qint64 AMinutes)
{
    return TVyrRangeControl::IncMinutes(Origin, AMinutes);
}

// One point at the origin and one 200 minutes later: one minute per pixel.
void Fill(TVyrRangeControl& AControl, qint64 ASpan = 200)
{
    AControl.resize(Width, Height);
    AControl.AddData(At(0), 1);
    AControl.AddData(At(ASpan), 4);
}

void Mouse(TVyrRangeControl& AControl, QEvent::Type AType, QPoint APos)
{
    const Qt::MouseButtons buttons = AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(AType, QPointF(APos), AControl.mapToGlobal(QPointF(APos)),
                      AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&AControl, &event);
}

void Click(TVyrRangeControl& AControl, QPoint APos)
{
    Mouse(AControl, QEvent::MouseButtonPress, APos);
    Mouse(AControl, QEvent::MouseButtonRelease, APos);
}

QImage Painted(TVyrRangeControl& AControl)
{
    return AControl.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

class TestTimeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Ends set outside the points are clamped; positions count whole
    // minutes from MinX over the strip.
    void periodGeometry_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<qint64>("storedStart");
        QTest::addColumn<qint64>("storedEnd");
        QTest::addColumn<int>("startPos");
        QTest::addColumn<int>("endPos");
        QTest::newRow("inside") << qint64(50) << qint64(150) << qint64(50) << qint64(150) << 63 << 163;
        QTest::newRow("start before MinX")
            << qint64(-500) << qint64(20) << qint64(0) << qint64(20) << 13 << 33;
        QTest::newRow("end after MaxX")
            << qint64(10) << qint64(9000) << qint64(10) << qint64(200) << 23 << 213;
        QTest::newRow("whole span") << qint64(0) << qint64(200) << qint64(0) << qint64(200) << 13 << 213;
    }
    void periodGeometry()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(qint64, storedStart);
        QFETCH(qint64, storedEnd);
        QFETCH(int, startPos);
        QFETCH(int, endPos);
        TVyrRangeControl control;
        Fill(control);
        control.SetRange(At(start), At(end));
        QCOMPARE(TVyrRangeControl::WholeMinutes(Origin, control.RangeStart()), storedStart);
        QCOMPARE(TVyrRangeControl::WholeMinutes(Origin, control.RangeEnd()), storedEnd);
        QCOMPARE(control.GetRangeStartPos(), startPos);
        QCOMPARE(control.GetRangeEndPos(), endPos);
        QCOMPARE(control.GetRange(), storedEnd - storedStart);
        QCOMPARE(control.GetRangeRect(), QRect(startPos, Height - 13, endPos - startPos, 13));
        QCOMPARE(control.GetGripRect(TVyrRangeGrip::rgLeft), QRect(startPos - 4, 33 - 8, 9, 16));
        QCOMPARE(control.GetGripRect(TVyrRangeGrip::rgRight), QRect(endPos - 4, 33 - 8, 9, 16));
    }

    // The time at a pixel is clamped to the strip.
    void timeAtPixel_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("left button") << 2 << qint64(0);
        QTest::newRow("strip start") << 13 << qint64(0);
        QTest::newRow("middle") << 113 << qint64(100);
        QTest::newRow("strip end") << 213 << qint64(200);
        QTest::newRow("right of the control") << 400 << qint64(200);
    }
    void timeAtPixel()
    {
        QFETCH(int, x);
        QFETCH(qint64, minutes);
        TVyrRangeControl control;
        Fill(control);
        QCOMPARE(TVyrRangeControl::WholeMinutes(Origin, control.GetXAtPos(x, 0)), minutes);
    }

    // Buttons are found first, then the grips, then the period.
    void hitTests()
    {
        TVyrRangeControl control;
        Fill(control);
        control.SetRange(At(50), At(150));
        const int strip = Height - 13 + 5;
        QCOMPARE(control.GetButtonAtPos(5, strip), TVyrRangeButton::rbLeft);
        QCOMPARE(control.GetButtonAtPos(Width - 5, strip), TVyrRangeButton::rbRight);
        QCOMPARE(control.GetButtonAtPos(100, strip), TVyrRangeButton::rbNone);
        QCOMPARE(control.GetGripAtPos(63, 33), TVyrRangeGrip::rgLeft);
        QCOMPARE(control.GetGripAtPos(163, 33), TVyrRangeGrip::rgRight);
        QCOMPARE(control.GetGripAtPos(100, strip), TVyrRangeGrip::rgRange);
        QCOMPARE(control.GetGripAtPos(30, strip), TVyrRangeGrip::rgNone);
        QCOMPARE(control.GetGripAtPos(100, 5), TVyrRangeGrip::rgNone);
    }

    // Inside an update bracket the period is reported once, at the
    // outermost EndUpdate; outside it each change that moves a pixel is.
    void rangeChangeReports_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("reports");
        QTest::newRow("two changes in a bracket") << "B S E" << 1;
        QTest::newRow("nested brackets") << "B B S E E" << 1;
        QTest::newRow("inner EndUpdate only") << "B B S E" << 0;
        QTest::newRow("two changes outside") << "S" << 2;
        QTest::newRow("SetRange") << "R" << 1;
        QTest::newRow("unmatched EndUpdate") << "E" << 0;
        QTest::newRow("same pixel") << "P" << 0;
    }
    void rangeChangeReports()
    {
        QFETCH(QString, steps);
        QFETCH(int, reports);
        TVyrRangeControl control;
        Fill(control);
        control.SetRange(At(50), At(150));
        int seen = 0;
        control.OnRangeChange = [&seen, &control](QObject* Sender) {
            QCOMPARE(Sender, &control);
            ++seen;
        };
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("B"))
                control.BeginUpdate();
            else if (step == QLatin1String("E"))
                control.EndUpdate();
            else if (step == QLatin1String("S")) {
                control.SetRangeStart(At(60));
                control.SetRangeEnd(At(140));
            } else if (step == QLatin1String("R"))
                control.SetRange(At(70), At(130));
            else if (step == QLatin1String("P"))
                control.SetRangeStart(At(50) + 1.0 / 86400.0); // one second on
        }
        QCOMPARE(seen, reports);
    }

    // An arrow click moves the period by Step pixels, keeping its length,
    // but never past either end of the strip.
    void arrowButtons_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("expectedStart");
        QTest::newRow("left, 20 pixels from the start") << true << qint64(20) << qint64(0);
        QTest::newRow("left, room for a step") << true << qint64(120) << qint64(70);
        QTest::newRow("right, room for a step") << false << qint64(20) << qint64(70);
        QTest::newRow("right, 30 pixels from the end") << false << qint64(110) << qint64(140);
    }
    void arrowButtons()
    {
        QFETCH(bool, left);
        QFETCH(qint64, start);
        QFETCH(qint64, expectedStart);
        TVyrRangeControl control;
        Fill(control);
        control.SetRange(At(start), At(start + 60));
        int seen = 0;
        control.OnRangeChange = [&seen](QObject*) { ++seen; };
        Click(control, QPoint(left ? 5 : Width - 5, Height - 5));
        QCOMPARE(TVyrRangeControl::WholeMinutes(Origin, control.RangeStart()), expectedStart);
        QCOMPARE(control.GetRange(), qint64(60));
        QCOMPARE(seen, 1);
        QCOMPARE(control.CapturedButton(), TVyrRangeButton::rbNone);
    }

    // Dragging the left grip past the right one goes on as the right grip.
    void gripDraggedPastTheOther()
    {
        TVyrRangeControl control;
        Fill(control);
        control.SetRange(At(50), At(100));
        Mouse(control, QEvent::MouseButtonPress, QPoint(63, 33));
        QCOMPARE(control.CapturedGrip(), TVyrRangeGrip::rgLeft);
        Mouse(control, QEvent::MouseMove, QPoint(93, 33));
        QCOMPARE(TVyrRangeControl::WholeMinutes(Origin, control.RangeStart()), qint64(80));
        QCOMPARE(control.CapturedGrip(), TVyrRangeGrip::rgLeft);
        Mouse(control, QEvent::MouseMove, QPoint(123, 33));
        QCOMPARE(control.CapturedGrip(), TVyrRangeGrip::rgRight);
        Mouse(control, QEvent::MouseMove, QPoint(173, 33));
        QCOMPARE(TVyrRangeControl::WholeMinutes(Origin, control.RangeEnd()), qint64(160));
        QVERIFY(control.RangeStart() <= control.RangeEnd());
        Mouse(control, QEvent::MouseButtonRelease, QPoint(173, 33));
        QCOMPARE(control.CapturedGrip(), TVyrRangeGrip::rgNone);
    }

    // The period dragged whole keeps its length and stops at MaxX.
    void periodDragged()
    {
        TVyrRangeControl control;
        Fill(control);
        control.SetRange(At(50), At(100));
        Mouse(control, QEvent::MouseButtonPress, QPoint(73, Height - 5));
        QCOMPARE(control.CapturedGrip(), TVyrRangeGrip::rgRange);
        Mouse(control, QEvent::MouseMove, QPoint(103, Height - 5));
        QCOMPARE(TVyrRangeControl::WholeMinutes(Origin, control.RangeStart()), qint64(80));
        QCOMPARE(control.GetRange(), qint64(50));
        Mouse(control, QEvent::MouseMove, QPoint(300, Height - 5));
        QCOMPARE(TVyrRangeControl::WholeMinutes(Origin, control.RangeEnd()), qint64(200));
        QCOMPARE(control.GetRange(), qint64(50));
        Mouse(control, QEvent::MouseMove, QPoint(-100, Height - 5));
        QCOMPARE(TVyrRangeControl::WholeMinutes(Origin, control.RangeStart()), qint64(0));
        QCOMPARE(control.GetRange(), qint64(50));
    }

    // Points come sorted whatever the order they were added in; points on
    // one pixel column give one vertex; MinY and MaxY include 0.
    void chartOutline()
    {
        TVyrRangeControl control;
        control.resize(Width, Height);
        control.AddData(At(100), 2);
        control.AddData(At(0), 1);
        control.AddData(At(200), 4);
        control.AddData(At(50), 3);
        control.AddData(At(50) + 20.0 / 86400.0, 3); // 20 seconds later: the same pixel
        QList<qint64> order;
        for (int i = 0; i < control.GetCount(); ++i)
            order << TVyrRangeControl::WholeMinutes(Origin, control.GetItem(i).TimeStamp());
        QCOMPARE(order, (QList<qint64>{0, 50, 50, 100, 200}));
        QCOMPARE(control.MinX(), At(0));
        QCOMPARE(control.MaxX(), At(200));
        QCOMPARE(control.MinY(), 0.0);
        QCOMPARE(control.MaxY(), 4.0);
        // Chart height 67 (80 - 13), base line y = 67.
        const QPolygon expected({QPoint(13, 67 - 17), QPoint(63, 67 - 50), QPoint(113, 67 - 34),
                                 QPoint(213, 0), QPoint(213, 67), QPoint(13, 67)});
        QCOMPARE(control.ChartPolygon(), expected);
        QCOMPARE(control.ValueLinePositions(), (QList<int>{13, 63, 63, 113, 213}));
        QStringList dump;
        control.Dump(dump);
        QCOMPARE(dump.size(), 5);
        QCOMPARE(dump.first(), QStringLiteral("01.03.2014: 1"));
    }

    // One point, or points of value 0: positions are the strip's start, the
    // chart lies flat on the strip, nothing divides by zero.
    void withoutSpan_data()
    {
        QTest::addColumn<QList<qint64>>("minutes");
        QTest::addColumn<double>("value");
        QTest::newRow("one point") << QList<qint64>{30} << 5.0;
        QTest::newRow("two points in one minute") << QList<qint64>{30, 30} << 5.0;
        QTest::newRow("all values 0") << QList<qint64>{0, 100, 200} << 0.0;
    }
    void withoutSpan()
    {
        QFETCH(QList<qint64>, minutes);
        QFETCH(double, value);
        TVyrRangeControl control;
        control.resize(Width, Height);
        for (qint64 m : minutes)
            control.AddData(At(m), value);
        control.SetRange(control.MinX(), control.MaxX());
        const bool flatTime = minutes.first() == minutes.last();
        QCOMPARE(control.GetXAtPos(150, 0), flatTime ? control.MinX() : At(137));
        if (flatTime) {
            QCOMPARE(control.GetRangeStartPos(), 13);
            QCOMPARE(control.GetRangeEndPos(), 13);
            control.MoveRangeByPixels(50);
            control.MoveRangeBy(3);
            QCOMPARE(control.RangeStart(), control.MinX());
        }
        for (const QPoint& p : control.ChartPolygon()) {
            if (flatTime)
                QCOMPARE(p.x(), 13);
            if (value == 0.0)
                QCOMPARE(p.y(), Height - 13);
        }
        QVERIFY(!Painted(control).isNull());
    }

    // Without points the strip is ScrollColor from button to button and no
    // grip is drawn; with points the chart outside the period is darkened.
    void painting()
    {
        TVyrRangeControl control;
        control.resize(Width, Height);
        control.SetScrollColor(clBlue);
        control.SetColor(clWhite);
        control.SetRange(At(50), At(100));
        QImage image = Painted(control);
        for (int x = 13; x < Width - 13; ++x)
            QCOMPARE(QColor(image.pixel(x, Height - 5)), QColor(Qt::blue));
        for (int x = 0; x < Width; ++x)
            QCOMPARE(QColor(image.pixel(x, 33)), QColor(Qt::white));

        control.AddData(At(0), 1);
        control.AddData(At(200), 1);
        control.SetChartPen(QPen(Qt::NoPen));
        control.SetGuidesPen(QPen(Qt::NoPen));
        control.SetYearsPen(QPen(Qt::NoPen));
        control.SetRange(At(50), At(150));
        image = Painted(control);
        const QColor inside(image.pixel(113, 64));
        const QColor outside(image.pixel(30, 64));
        QCOMPARE(inside, QColor(128, 0, 0));
        // Black of opacity 160 over maroon leaves 95/255 of it.
        QVERIFY(qAbs(outside.red() - 128 * 95 / 255) <= 1);
        QCOMPARE(QColor(image.pixel(30, Height - 5)), QColor(Qt::blue));
        QCOMPARE(QColor(image.pixel(113, Height - 5)), SysColorToQColor(control.GripColor()));
    }

    // A year's number shows only where it fits whole: a year cut short at
    // either end of the strip shows no number that the next year's line or
    // the arrow button would cut.
    void yearNumbersShowWhole()
    {
        TVyrRangeControl control;
        control.resize(300, Height);
        control.SetColor(clWhite);
        control.SetChartPen(QPen(Qt::NoPen));
        control.SetChartBrush(QBrush(Qt::NoBrush));
        control.SetGuidesPen(QPen(Qt::NoPen));
        control.SetYearsPen(QPen(Qt::NoPen)); // numbers in black, no lines
        for (const QDate day : {QDate(2019, 12, 20), QDate(2020, 3, 1), QDate(2020, 9, 1), QDate(2021, 1, 10),
                                QDate(2021, 1, 31)})
            control.AddData(EncodeDate(day.year(), day.month(), day.day()), 1);
        control.SetRange(control.MinX(), control.MaxX());
        const QImage image = Painted(control);
        // Columns with number pixels, in the rows the numbers are drawn in.
        QList<int> columns;
        const QFontMetrics metrics(control.YearsFont());
        const int top = control.YearsIndent().height();
        for (int x = 0; x < image.width(); ++x)
            for (int y = top; y < top + metrics.height() && y < image.height(); ++y) {
                const QColor c(image.pixel(x, y));
                if (c.red() < 60 && c.green() < 60 && c.blue() < 60) {
                    columns << x;
                    break;
                }
            }
        QVERIFY(!columns.isEmpty());
        // One number: 2020's, from its New Year on, whole.
        const auto pixel = [&](int AYear) {
            return control.ButtonSize().width() +
                   int(TVyrRangeControl::WholeMinutes(control.MinX(), EncodeDate(AYear, 1, 1)) *
                       control.GetScope() / control.GetInterval());
        };
        const int newYear = pixel(2020);
        const int nextYear = pixel(2021);
        QVERIFY2(columns.first() > newYear && columns.last() < nextYear,
                 qPrintable(QStringLiteral("numbers at %1..%2, 2020 runs %3..%4")
                                .arg(columns.first())
                                .arg(columns.last())
                                .arg(newYear)
                                .arg(nextYear)));
        QVERIFY2(columns.last() - columns.first() + 1 >=
                     metrics.tightBoundingRect(QStringLiteral("2020")).width() - 2,
                 qPrintable(QStringLiteral("%1..%2").arg(columns.first()).arg(columns.last())));
    }

    // MoveRangeBy moves both ends by hundredths of the interval.
    void moveByHundredths()
    {
        TVyrRangeControl control;
        Fill(control, 1000);
        control.SetRange(At(100), At(300));
        control.MoveRangeBy(5);
        QCOMPARE(TVyrRangeControl::WholeMinutes(Origin, control.RangeStart()), qint64(150));
        QCOMPARE(TVyrRangeControl::WholeMinutes(Origin, control.RangeEnd()), qint64(350));
        control.MoveRangeBy(-100);
        QCOMPARE(control.RangeStart(), control.MinX());
    }
};

QTEST_MAIN(TestTimeline)
#include "tst_timeline.moc"
