// The drop-down views of the form input control, painted into an image
// through a stand-in for the grid: the answer list's rows and indicators,
// moving the answer with Up and Down, type-ahead within and after the
// 600 ms buffer (its timer fired by hand), choosing by mouse, out-of-range
// values; the calendar's keys, month steps, days chosen on press and
// closed on release, "Today", the month of an invalid date and the colour
// of the chosen day.

#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Meta.Enum.Interfaces.h"
#include "Comp.FormControl/CRF.GUI.DateItemView.h"
#include "Comp.FormControl/CRF.GUI.OrdinalItemView.h"
#include "Comp.FormControl/CRF.Utils.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "common/FormControlFixtures.h"

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {
using T = TCRFItemType;
const TColor Selection = RGB(0xFF, 0xEF, 0xBB);

// The grid as the views see it: a canvas while painting into an image.
class TFakeControl : public ICRFControl
{
public:
    QImage Image{320, 480, QImage::Format_RGB32};
    QPainter* Painter = nullptr;
    QWidget Window;

    TColor GetActualSelectionColor() const override { return Selection; }
    QPainter* GetCanvas() const override { return Painter; }
    QWidget* GetHandle() const override { return const_cast<QWidget*>(&Window); }

    void Paint(TCRFItemView& AView)
    {
        Image.fill(Qt::white);
        QPainter painter(&Image);
        painter.setFont(FormControlTestFont());
        Painter = &painter;
        AView.Paint();
        Painter = nullptr;
    }
    QColor At(int X, int Y) const { return QColor(Image.pixel(X, Y)); }
};

struct TViewFixture
{
    TControlFormBuilder Builder;
    TFakeControl Control;
    int Closed = 0;
    int Changed = 0;

    // A date item holding the text (empty: no date).
    TCRFItem* DateItem(const QString& AText)
    {
        Builder.Page(1, "");
        TCRFItem* item = Builder.Item(1, T::itDATE);
        item->SetAsString(AText);
        return item;
    }
    TCRFItem* OrdinalItem(const QList<QPair<int, QString>>& AOptions)
    {
        Builder.Page(1, "");
        return Builder.Ordinal(1, AOptions);
    }

    void Wire(TCRFItemView& AView, ICRFItem* AItem)
    {
        AView.SetFont(FormControlTestFont());
        AView.OnClose = [this](TCRFItemView*) { ++Closed; };
        AView.OnChange = [this](TCRFItemView*) { ++Changed; };
        AView.SetActive(true);
        AView.SetItem(AItem);
    }
};

QList<QPair<int, QString>> TwentyOptions()
{
    QList<QPair<int, QString>> options;
    for (int i = 1; i <= 20; ++i)
        options << qMakePair(i, i == 18 ? QStringLiteral("Røntgen") : QStringLiteral("Alternativ %1").arg(i));
    return options;
}

// The option shown in the row just above the lower indicator (or at the
// content's bottom without one).
int LastShownValue(const TCRFOrdinalItemView& AView)
{
    const QRect content = AView.GetContentRect();
    const int bottom = content.top() + content.height() - (AView.DownIndicatorVisible() ? 10 : 0) - 2;
    ICRFEnumItem* option = AView.GetEnumItemAtPos(content.left() + 30, bottom);
    return option ? option->Value() : 0;
}

int FirstShownValue(const TCRFOrdinalItemView& AView)
{
    const QRect content = AView.GetContentRect();
    ICRFEnumItem* option = AView.GetEnumItemAtPos(content.left() + 30, content.top() + 11);
    return option ? option->Value() : 0;
}
} // namespace

class TestFormControlViews : public QObject
{
    Q_OBJECT

    TFixedClock FClock{EncodeDate(2026, 5, 15)};
    int FBeeps = 0;

private Q_SLOTS:
    void init()
    {
        FBeeps = 0;
        SetBeepHook([this] { ++FBeeps; });
    }
    void cleanup() { SetBeepHook(nullptr); }

    // 20 options, 16 rows: the unanswered row and 15 options with the lower
    // indicator; type-ahead to option 18 scrolls it to the last row shown
    // and shows both indicators.
    void scrollingList()
    {
        TViewFixture fixture;
        TCRFItem* item = fixture.OrdinalItem(TwentyOptions());
        TCRFOrdinalItemView view(&fixture.Control);
        fixture.Wire(view, item);
        view.SetDropDownCount(16);
        view.Popup(QPoint(10, 10), QSize(240, 0));
        QCOMPARE(view.Position(), 0);
        QVERIFY(!view.UpIndicatorVisible());
        QVERIFY(view.DownIndicatorVisible());
        QCOMPARE(LastShownValue(view), 15);
        QCOMPARE(view.GetEnumItemAtPos(20, view.GetContentRect().top() + 2),
                 static_cast<ICRFEnumItem*>(nullptr));

        QChar r('r');
        view.KeyPress(r);
        QCOMPARE(item->AsInteger(), 18);
        QCOMPARE(fixture.Changed, 1);
        QCOMPARE(view.Position(), 3);
        QVERIFY(view.UpIndicatorVisible());
        QVERIFY(view.DownIndicatorVisible());
        QCOMPARE(LastShownValue(view), 18);
        QCOMPARE(FirstShownValue(view), 3);

        // The chosen option's row has the selection colour.
        fixture.Control.Paint(view);
        const QRect content = view.GetContentRect();
        int y = content.top() + 11;
        while (y < content.bottom() && view.GetEnumItemAtPos(content.left() + 30, y)->Value() != 18)
            ++y;
        QCOMPARE(fixture.Control.At(content.left() + 1, y + 2), SysColorToQColor(Selection));
        QCOMPARE(fixture.Control.At(content.left() + 1, content.top() + 11 + 2),
                 SysColorToQColor(RGB(0xF5, 0xF5, 0xF5)));
    }

    // Up and Down move by one option; Up from the first option (or without
    // an answer) clears it, Down without an answer takes the first and
    // Down on the last keeps it.
    void upAndDown_data()
    {
        QTest::addColumn<int>("start"); // 0: no answer
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("down without answer") << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("down") << 2 << int(Qt::Key_Down) << 3;
        QTest::newRow("down on the last") << 20 << int(Qt::Key_Down) << 20;
        QTest::newRow("up") << 3 << int(Qt::Key_Up) << 2;
        QTest::newRow("up on the first clears") << 1 << int(Qt::Key_Up) << 0;
        QTest::newRow("up without answer") << 0 << int(Qt::Key_Up) << 0;
    }
    void upAndDown()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, result);
        TViewFixture fixture;
        TCRFItem* item = fixture.OrdinalItem(TwentyOptions());
        if (start)
            item->SetAsInteger(start);
        TCRFOrdinalItemView view(&fixture.Control);
        fixture.Wire(view, item);
        view.SetDropDownCount(16);
        view.Popup(QPoint(0, 0), QSize(240, 0));
        QVERIFY(!view.CanDispatchKey(key));
        view.KeyDown(key, Qt::NoModifier);
        if (result)
            QCOMPARE(item->AsInteger(), result);
        else
            QVERIFY(item->AsString().isEmpty());
        if (result != start)
            QCOMPARE(item->EditorText(), result ? QString::number(result) : QString());
        QCOMPARE(FBeeps, 0);
        if (result == 20)
            QCOMPARE(LastShownValue(view), 20);
    }

    // Letters typed within 600 ms search together; after the buffer ran
    // out the next letter searches alone.
    void typeAhead()
    {
        TViewFixture fixture;
        TCRFItem* item = fixture.OrdinalItem({{1, "Nei"}, {2, "Nesten aldri"}, {3, "Ja"}, {4, "Sjelden"}});
        TCRFOrdinalItemView view(&fixture.Control);
        fixture.Wire(view, item);
        view.Popup(QPoint(0, 0), QSize(240, 0));
        auto type = [&](char AChar) {
            QChar c(AChar);
            view.KeyPress(c);
            return item->AsInteger();
        };
        QCOMPARE(type('n'), 1);
        QVERIFY(view.KeysBufferTimer()->isActive());
        QVERIFY(view.KeysBufferTimer()->isSingleShot());
        QCOMPARE(view.KeysBufferTimer()->interval(), 600);
        QCOMPARE(type('e'), 1);
        QCOMPARE(type('s'), 2);
        QCOMPARE(view.KeysBuffer(), QStringLiteral("nes"));
        view.KeysBufferExpired();
        QCOMPARE(view.KeysBuffer(), QString());
        QCOMPARE(type('s'), 4);
        view.KeysBufferExpired();
        QCOMPARE(type('j'), 3);
        QCOMPARE(type('x'), 3);
        QCOMPARE(view.KeysBuffer(), QString());
    }

    // A click on an option chooses it and closes; on the unanswered row it
    // clears and closes.
    void mouseChoice()
    {
        TViewFixture fixture;
        TCRFItem* item = fixture.OrdinalItem({{1, "Nei"}, {2, "Ja"}});
        TCRFOrdinalItemView view(&fixture.Control);
        fixture.Wire(view, item);
        view.Popup(QPoint(0, 0), QSize(240, 0));
        QVERIFY(!view.DownIndicatorVisible());
        const QRect content = view.GetContentRect();
        int y = content.top();
        while (!view.GetEnumItemAtPos(20, y))
            ++y;
        QCOMPARE(view.GetEnumItemAtPos(20, y)->Value(), 1);
        view.MouseMove(Qt::NoModifier, 20, y + 3);
        QCOMPARE(view.HotEnumItem(), view.Get_EnumItem(0));
        view.MouseMove(Qt::NoModifier, 20, content.top() + 2);
        QVERIFY(view.NoSelectionHot());
        QCOMPARE(view.HotEnumItem(), static_cast<ICRFEnumItem*>(nullptr));
        view.MouseDown(Qt::LeftButton, Qt::NoModifier, 20, y + 3);
        QCOMPARE(item->AsInteger(), 1);
        QCOMPARE(fixture.Closed, 1);
        view.MouseDown(Qt::LeftButton, Qt::NoModifier, 20, content.top() + 2);
        QVERIFY(item->AsString().isEmpty());
        QCOMPARE(fixture.Closed, 2);
    }

    // A value outside the answers beeps and changes nothing; -1 clears.
    void outOfRange()
    {
        TViewFixture fixture;
        TCRFItem* item = fixture.OrdinalItem({{1, "Nei"}, {2, "Ja"}});
        item->SetAsInteger(2);
        TCRFOrdinalItemView view(&fixture.Control);
        fixture.Wire(view, item);
        view.SelectValue(7, true);
        QCOMPARE(FBeeps, 1);
        QCOMPARE(item->AsInteger(), 2);
        QCOMPARE(fixture.Changed, 0);
        view.SelectValue(-1, true);
        QCOMPARE(FBeeps, 1);
        QVERIFY(item->AsString().isEmpty());
        QCOMPARE(fixture.Changed, 1);
    }

    // An item without answer list paints nothing but the frame and finds
    // no option.
    void withoutAnswers()
    {
        TViewFixture fixture;
        fixture.Builder.Page(1, "");
        TCRFItem* item = fixture.Builder.Item(1, T::lsORD);
        TCRFOrdinalItemView view(&fixture.Control);
        fixture.Wire(view, item);
        view.Popup(QPoint(0, 0), QSize(200, 0));
        fixture.Control.Paint(view);
        QCOMPARE(view.GetEnumItemAtPos(10, 10), static_cast<ICRFEnumItem*>(nullptr));
        int key = Qt::Key_Down;
        view.KeyDown(key, Qt::NoModifier);
        QChar c('a');
        view.KeyPress(c);
        view.MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
        QCOMPARE(fixture.Changed, 0);
        QCOMPARE(fixture.Closed, 0);
        QCOMPARE(fixture.Control.At(2, 2), SysColorToQColor(clWindow));
    }

    // The calendar's keys by day, week and (with Ctrl) month; a month step
    // from the 31st gives the last day of a shorter month.
    void dateKeys_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QString>("result");
        QTest::newRow("left") << "01.03.2026" << int(Qt::Key_Left) << false << "28.02.2026";
        QTest::newRow("right") << "28.02.2026" << int(Qt::Key_Right) << false << "01.03.2026";
        QTest::newRow("up") << "05.03.2026" << int(Qt::Key_Up) << false << "26.02.2026";
        QTest::newRow("down") << "26.02.2026" << int(Qt::Key_Down) << false << "05.03.2026";
        QTest::newRow("31 March back one month") << "31.03.2026" << int(Qt::Key_Left) << true << "28.02.2026";
        QTest::newRow("31 January on one month")
            << "31.01.2028" << int(Qt::Key_Right) << true << "29.02.2028";
        QTest::newRow("no date: from today") << "" << int(Qt::Key_Right) << false << "16.05.2026";
    }
    void dateKeys()
    {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(bool, ctrl);
        QFETCH(QString, result);
        TViewFixture fixture;
        TCRFItem* item = fixture.DateItem(start);
        TCRFDateItemView view(&fixture.Control);
        fixture.Wire(view, item);
        QVERIFY(!view.CanDispatchKey(key));
        view.KeyDown(key, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(item->AsString(), result);
        QCOMPARE(item->EditorText(), result);
        QCOMPARE(fixture.Changed, 1);
    }

    // A day is chosen when the mouse goes down on it; releasing on the
    // same day closes, on another day leaves the calendar open.
    void pressAndRelease()
    {
        TViewFixture fixture;
        TCRFItem* item = fixture.DateItem("03.05.2026");
        TCRFDateItemView view(&fixture.Control);
        fixture.Wire(view, item);
        view.Popup(QPoint(20, 30), QSize(240, 0));
        QCOMPARE(view.ClientRect(), QRect(20, 30, 186, 224));
        const QRect days = view.DaysRect();
        // The first cell is Monday 27 April; 10 May is the Sunday of row 2.
        const QPoint tenth(days.left() + 6 * 26 + 5, days.top() + 24 + 5);
        const QPoint twelfth(days.left() + 1 * 26 + 5, days.top() + 2 * 24 + 5);
        QCOMPARE(view.GetDayAtPos(tenth.x(), tenth.y()).Value, EncodeDate(2026, 5, 10).Value);
        view.MouseDown(Qt::LeftButton, Qt::NoModifier, tenth.x(), tenth.y());
        QCOMPARE(item->AsString(), QStringLiteral("10.05.2026"));
        view.MouseUp(Qt::LeftButton, Qt::NoModifier, twelfth.x(), twelfth.y());
        QCOMPARE(fixture.Closed, 0);
        QCOMPARE(item->AsString(), QStringLiteral("10.05.2026"));
        view.MouseDown(Qt::LeftButton, Qt::NoModifier, twelfth.x(), twelfth.y());
        view.MouseUp(Qt::LeftButton, Qt::NoModifier, twelfth.x(), twelfth.y());
        QCOMPARE(item->AsString(), QStringLiteral("12.05.2026"));
        QCOMPARE(fixture.Closed, 1);

        const QRect previous = view.PrevArrowRect();
        view.MouseDown(Qt::LeftButton, Qt::NoModifier, previous.center().x(), previous.center().y());
        QCOMPARE(item->AsString(), QStringLiteral("12.04.2026"));
        const QRect next = view.NextArrowRect();
        view.MouseDown(Qt::LeftButton, Qt::NoModifier, next.center().x(), next.center().y());
        QCOMPARE(item->AsString(), QStringLiteral("12.05.2026"));
    }

    // "Today" writes today's date and closes, only after a press on it.
    void todayButton()
    {
        TViewFixture fixture;
        TCRFItem* item = fixture.DateItem("03.01.2026");
        TCRFDateItemView view(&fixture.Control);
        fixture.Wire(view, item);
        view.Popup(QPoint(0, 0), QSize(240, 0));
        const QPoint today = view.TodayButtonRect().center();
        view.MouseUp(Qt::LeftButton, Qt::NoModifier, today.x(), today.y());
        QCOMPARE(fixture.Closed, 0);
        view.MouseMove(Qt::NoModifier, today.x(), today.y());
        QVERIFY(view.TodayButtonState().testFlag(TCRFButtonStateFlag::bsHot));
        view.MouseDown(Qt::LeftButton, Qt::NoModifier, today.x(), today.y());
        QCOMPARE(item->AsString(), QStringLiteral("03.01.2026"));
        view.MouseUp(Qt::LeftButton, Qt::NoModifier, today.x(), today.y());
        QCOMPARE(item->AsString(), QStringLiteral("15.05.2026"));
        QCOMPARE(fixture.Closed, 1);
        fixture.Control.Paint(view);
    }

    // Without a valid date the calendar shows the current month.
    void invalidDateShowsThisMonth()
    {
        TViewFixture fixture;
        TCRFItem* item = fixture.DateItem(QString());
        TCRFDateItemView view(&fixture.Control);
        fixture.Wire(view, item);
        view.Popup(QPoint(0, 0), QSize(240, 0));
        QVERIFY(!item->IsValid());
        const QRect days = view.DaysRect();
        QCOMPARE(view.GetDayAtPos(days.left() + 1, days.top() + 1).Value, EncodeDate(2026, 4, 27).Value);
        QCOMPARE(view.GetDayAtPos(days.left() - 5, days.top() + 1).Value, EncodeDate(2026, 5, 15).Value);
        fixture.Control.Paint(view);
    }

    // The chosen day's cell is filled #FFEFBB while the view is active and
    // only framed in black while it is not; the weekdays are Norwegian.
    void selectedDayCell()
    {
        TViewFixture fixture;
        TCRFItem* item = fixture.DateItem("10.05.2026");
        TCRFDateItemView view(&fixture.Control);
        fixture.Wire(view, item);
        view.Popup(QPoint(0, 0), QSize(240, 0));
        const QRect days = view.DaysRect();
        const QPoint cell(days.left() + 6 * 26, days.top() + 24);
        fixture.Control.Paint(view);
        QCOMPARE(fixture.Control.At(cell.x() + 3, cell.y() + 3), SysColorToQColor(Selection));
        view.SetActive(false);
        fixture.Control.Paint(view);
        QCOMPARE(fixture.Control.At(cell.x(), cell.y()), QColor(Qt::black));
        QCOMPARE(fixture.Control.At(cell.x() + 3, cell.y() + 3), SysColorToQColor(clWindow));
        QCOMPARE(FormatSettings().ShortDayNames.value(1).left(2), QStringLiteral("ma"));
    }
};

QTEST_MAIN(TestFormControlViews)
#include "tst_formcontrol_views.moc"
