// The form input control as the form frame uses it: historic items read
// through the stored history (one per item id, loaded again per event,
// dropped when another form is bound), the application style applied to
// fonts, colours and columns, the tooltip label of a history cell too
// narrow for its text, and the demo's annual check painted offscreen in
// both styles (saved under png/ for a person to look at).

#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "Comp.FormControl/CRF.GUI.FormControl.New.h"
#include "Comp.FormControl/CRF.Graphics.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "common/FormControlFixtures.h"
#include "common/GuiTestSupport.h"
#include "common/RecordingLog.h"

#include <QLabel>
#include <QtTest>

namespace {
using T = TCRFItemType;

// A style whose shades and font are easy to tell apart.
class TFakeStyle : public TGuiStyle
{
public:
    QString GetFontName() const override { return QStringLiteral("DejaVu Sans"); }
    int GetFontSize() const override { return 11; }
    TColor GetLightColor() const override { return RGB(0xE8, 0xF0, 0xD0); }
    TColor GetMediumColor() const override { return RGB(0x90, 0xA0, 0x70); }
    TColor GetDarkColor() const override { return RGB(0x30, 0x40, 0x10); }
};

QRgb Rgb(TColor AColor)
{
    return SysColorToQColor(AColor).rgb() | 0xFF000000u;
}

// The annual check with two earlier events (numbers 3 and 4) in a control
// offscreen, like the frame makes it.
class TBoundFixture
{
public:
    TControlFormBuilder Builder;
    TFakeClinHistory History;
    TRecordingLog& Log = Builder.Log();
    QList<QImage> Icons = ItemTypeImages();
    QWidget Window;
    TCRFInputControl* Control;

    TBoundFixture()
    {
        BuildAnnualCheckForm(Builder);
        Window.resize(900, 620);
        Control = new TCRFInputControl(nullptr, &History, &Builder.Log());
        Control->SetIconsItemType(&Icons);
        Control->Prepare(&Window, TAlign::alClient);
        TFakeStyle style;
        Control->UpdateStyle(&style);
        Control->setFont(FormControlTestFont());
        Control->RealignColumns(Control);
        Window.show();
    }
    ~TBoundFixture()
    {
        Control->SetForm(nullptr);
        delete Control;
    }
    ICRFItem* Item(int AId) const { return ItemOf(Builder.Form(), AId); }
    ICRFItem* Historic(int AItemId, int AEventNo)
    {
        ICRFItem* item = nullptr;
        Control->GetHistoricItem(Control, AItemId, AEventNo, item);
        return item;
    }
    void StoreTwoEvents()
    {
        History.Store("VEKT", 3, 81.5);
        History.Store("HOYDE", 3, 178.0);
        History.Store("ROYK", 3, 2.0);
        History.Store("ROYK", 4, 0.0);
        History.Store("DIABETESTYPE", 3, 2.0);
        History.Store("DIABETESTYPE", 4, 2.0);
        History.Store("VEKT", 4, 79.0);
        History.Store("NOTAT", 4, "Kontroll hos fastlege om et halvt år, med blodprøver og fotundersøkelse.");
        for (int id : {1001, 1002, 1004, 1007, 1008})
            TControlFormBuilder::StoredData(dynamic_cast<TCRFItem*>(Item(id)));
        Control->AddEventColumn(3, EncodeDateTime(2025, 4, 10, 9, 15, 0));
        Control->AddEventColumn(4, EncodeDateTime(2026, 3, 2, 13, 40, 0));
    }
};
} // namespace

class TestFormControlBound : public QObject
{
    Q_OBJECT

    TFixedClock FClock{EncodeDate(2026, 5, 15)};

private Q_SLOTS:
    // One historic item per item id serves every event: loaded again from
    // the datapoint of each event asked for, none where the event holds no
    // datapoint or the form has no such item; binding a form drops them.
    void historicItems()
    {
        TBoundFixture f;
        f.StoreTwoEvents();
        f.Control->SetForm(f.Builder.Form());
        ICRFItem* weight3 = f.Historic(1001, 3);
        QVERIFY(weight3);
        QCOMPARE(weight3->AsString(), QString("81,5"));
        QCOMPARE(weight3->UnitStr(), QString("kg"));
        ICRFItem* weight4 = f.Historic(1001, 4);
        QCOMPARE(weight4, weight3);
        QCOMPARE(weight4->AsString(), QString("79"));
        QCOMPARE(f.Historic(1004, 3)->OptionText(), QString("Daglig"));
        QCOMPARE(f.Historic(1004, 4)->OptionText(), QString("Nei"));
        QVERIFY(!f.Historic(1002, 4));
        const int lookups = f.History.Lookups;
        QVERIFY(!f.Historic(9999, 3));
        QCOMPARE(f.History.Lookups, lookups);
        QCOMPARE(int(f.Control->CachedHistoricItems().size()), 3);
        // The historic item is not the form's and leaves it untouched.
        QVERIFY(weight3 != f.Item(1001));
        QCOMPARE(f.Item(1001)->AsString(), QString());
        f.Control->SetForm(nullptr);
        QVERIFY(f.Control->CachedHistoricItems().empty());
        QVERIFY(!f.Historic(1001, 3));
        f.Control->SetForm(f.Builder.Form());
        QCOMPARE(f.Historic(1001, 3)->AsString(), QString("81,5"));
    }

    // The style gives the control its font and the colours, and the
    // derived fonts, column 1, the history header and the lowest row follow.
    void followsTheStyle()
    {
        TBoundFixture f;
        TFakeStyle style;
        f.Control->UpdateStyle(&style);
        TCRFInputControl* c = f.Control;
        QCOMPARE(c->font().family(), QString("DejaVu Sans"));
        QCOMPARE(c->font().pointSize(), 11);
        QCOMPARE(c->GridColor(), style.GetMediumColor());
        QCOMPARE(c->PageHeaderColor(), style.GetLightColor());
        QCOMPARE(c->HistoryHeaderColor(), style.GetDarkColor());
        QCOMPARE(c->PageHeaderFont().Color, style.GetDarkColor());
        QCOMPARE(c->PageHeaderIntroductionFont().Color, style.GetDarkColor());
        QCOMPARE(c->HistoryHeaderFont().Color, style.GetLightColor());
        QCOMPARE(c->IdFont().Color, clGray);
        QCOMPARE(c->HintFont().Color, clGray);
        QCOMPARE(c->IdFont().Font.pointSize(), 9);
        QCOMPARE(c->HintFont().Font.pointSize(), 9);
        QVERIFY(c->PageHeaderFont().Font.bold());
        QVERIFY(!c->PageHeaderIntroductionFont().Font.bold());
        QCOMPARE(c->PageHeaderIntroductionFont().Font.pointSize(), 10);
        QVERIFY(!c->HistoryHeaderFont().Font.bold());
        // The palette's hint font follows the control font.
        QCOMPARE(c->ColorPalette()->HintFont().pointSize(), 11);
        const QFontMetrics id(c->IdFont().Font);
        QVERIFY(c->ColumnWidth(1) >= id.horizontalAdvance("10000") + 4);
        QVERIFY(c->ColumnWidth(1) <= id.horizontalAdvance("10000") + 6);
        const int title = TextLineHeight(c->PageHeaderFont().Font);
        QCOMPARE(c->HistoryHeaderHeight(), 2 * title + 6);
        QCOMPARE(c->MinItemHeight(), TextLineHeight(c->font()));
        // A smaller style font: the id font stops at 7 points.
        class TSmall : public TFakeStyle
        {
        public:
            int GetFontSize() const override { return 8; }
        } small;
        c->UpdateStyle(&small);
        QCOMPARE(c->IdFont().Font.pointSize(), 7);
        QCOMPARE(c->HintFont().Font.pointSize(), 6);
    }

    // A history value wider than the column shows whole in a tooltip
    // label at the cell's corner; leaving the grid hides it.
    void historyTooltip()
    {
        TBoundFixture f;
        f.StoreTwoEvents();
        f.Control->SetForm(f.Builder.Form());
        f.Control->SetShowHistory(true);
        QVERIFY(f.Control->GetShowHistory());
        QCoreApplication::processEvents();
        const QRect row = f.Control->GetItemRect(f.Item(1007));
        QVERIFY(row.height() > 0);
        const int w = f.Control->ColumnWidth(3);
        const int left = f.Control->ColumnWidth(1) + f.Control->ColumnWidth(2) + 3;
        QWidget* viewport = f.Control->viewport();
        auto move = [&](const QPoint& APos) {
            QMouseEvent event(QEvent::MouseMove, APos, viewport->mapToGlobal(APos), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        // Event 4 holds the long remark; event 3 holds none.
        move(QPoint(left + w + 1 + 10, row.top() + 4));
        QLabel* hint = f.Control->HintWindow();
        QVERIFY(hint);
        QVERIFY(hint->isVisible());
        QVERIFY(hint->text().startsWith("Kontroll hos fastlege"));
        QCOMPARE(hint->pos(), viewport->mapToGlobal(QPoint(left + w + 1, row.top())));
        move(QPoint(left + 10, row.top() + 4));
        QVERIFY(!hint->isVisible());
        move(QPoint(left + w + 1 + 10, row.top() + 4));
        QVERIFY(hint->isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(viewport, &leave);
        QVERIFY(!hint->isVisible());
        QCOMPARE(f.Control->HotEventIndex(), -1);
        // A short value shows no label.
        const QRect weight = f.Control->GetItemRect(f.Item(1001));
        move(QPoint(left + 10, weight.top() + 4));
        QVERIFY(!hint->isVisible());
    }

    // The annual check painted offscreen: page bands in the style's light
    // colour, icons in the action column, the free text's value cell
    // showing "»", and in the history style the two event columns.
    void annualCheckPainted()
    {
        TBoundFixture f;
        f.StoreTwoEvents();
        f.Item(1001)->SetAsString("82,5");
        f.Item(1002)->SetAsString("180");
        f.Item(1004)->SetAsInteger(1);
        f.Item(1007)->SetAsString("Tolv tegn ok");
        f.Builder.Form()->Recalc();
        f.Control->SetForm(f.Builder.Form());
        f.Control->SetSelectedItem(f.Item(1002));
        QImage shot = f.Control->viewport()->grab().toImage();
        GrabToPng(f.Control, "formcontrol-annual-check");
        QCOMPARE(shot.pixel(5, 3) | 0xFF000000u, Rgb(f.Control->PageHeaderColor()));
        // The body mass index is computed and shown.
        QCOMPARE(f.Item(1003)->AsString(), QString("25,5"));
        // The number icon stands in the action column of the weight row.
        const QRect weight = f.Control->GetItemRect(f.Item(1001));
        const int actionLeft = shot.width() - f.Control->ColumnWidth(5);
        const QImage icon = shot.copy(actionLeft + 2, weight.top() + 3, 16, 16);
        bool iconInk = false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                iconInk = iconInk || (icon.pixel(x, y) | 0xFF000000u) == qRgb(40, 60, 110);
        QVERIFY(iconInk);
        // The free text shows "»" in its value cell.
        const QRect remark = f.Control->GetItemRect(f.Item(1007));
        QRect value(f.Control->ColumnWidth(1) + f.Control->ColumnWidth(2) + 1, remark.top() + 1,
                    f.Control->ColumnWidth(3), remark.height() - 2);
        QFont bold = f.Control->font();
        bold.setBold(true);
        const int expected = MeasureText(bold, QRect(), "»", TCRFMeasureMode::mmSingleLine).width();
        QRect ink;
        for (int y = value.top(); y <= value.bottom(); ++y)
            for (int x = value.left(); x <= value.right(); ++x)
                if ((shot.pixel(x, y) | 0xFF000000u) != 0xFFFFFFFFu)
                    ink |= QRect(x, y, 1, 1);
        QVERIFY2(qAbs(ink.width() - expected) <= 2, qPrintable(QString::number(ink.width())));

        f.Control->SetShowHistory(true);
        shot = f.Control->viewport()->grab().toImage();
        const QString saved = GrabToPng(f.Control, "formcontrol-annual-check-history");
        // QUENLAR_FORMCONTROL_SHOT names a copy for a person to look at.
        if (const QString copy = qEnvironmentVariable("QUENLAR_FORMCONTROL_SHOT"); !copy.isEmpty()) {
            QFile::remove(copy);
            QVERIFY(QFile::copy(saved, copy));
        }
        QCOMPARE(shot.pixel(5, 3) | 0xFF000000u, Rgb(f.Control->HistoryHeaderColor()));
        const int left = f.Control->ColumnWidth(1) + f.Control->ColumnWidth(2) + 3;
        const int band = f.Control->HistoryHeaderHeight();
        for (int column = 0; column < 2; ++column)
            QCOMPARE(shot.pixel(left + column * (f.Control->ColumnWidth(3) + 1) + 2, 1) | 0xFF000000u,
                     Rgb(f.Control->HistoryHeaderColor()));
        QVERIFY(shot.pixel(left + 2 * (f.Control->ColumnWidth(3) + 1) + 2, band + 2) != 0);
        // The items without stored data have no rows in the history style.
        QCOMPARE(f.Control->GetItemRect(f.Item(1005)), NoItemRect());
        QVERIFY(f.Control->GetItemRect(f.Item(1004)).height() > 0);
    }
};

QTEST_MAIN(TestFormControlBound)
#include "tst_formcontrol_bound.moc"
