// Debounce ticks, hover links, the invalid-input marker and the cached
// standard icons.

#include "LIB/GUI/Ovrane.GUI.Delay.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.FocusFrame.h"
#include "LIB/GUI/Ovrane.VclUtil.LinkLabel.h"
#include "LIB/GUI/Ovrane.VclUtil.StandardIcon.h"
#include "common/GuiTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyleFactory>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

void Enter(QWidget* AWidget)
{
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(AWidget, &e);
}

void Leave(QWidget* AWidget)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(AWidget, &e);
}

} // namespace

class TestGuiHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Starts at the given tick numbers (one tick = 20 ms), then ticks on:
    // the handler runs once, at the expected tick, with the last sender.
    void debounce_data()
    {
        QTest::addColumn<unsigned>("delay");
        QTest::addColumn<QList<int>>("startTicks");
        QTest::addColumn<int>("fireTick");
        QTest::newRow("300 ms, starts at 0, 100, 200 ms") << 300u << QList<int>{0, 5, 10} << 25;
        QTest::newRow("delay 0 fires on the first tick") << 0u << QList<int>{0} << 1;
        QTest::newRow("delay 20 fires on the first tick") << 20u << QList<int>{0} << 1;
        QTest::newRow("21 ms rounds up to two ticks") << 21u << QList<int>{0} << 2;
        QTest::newRow("310 ms rounds up to 16 ticks") << 310u << QList<int>{0} << 16;
        QTest::newRow("restart just before firing") << 100u << QList<int>{0, 4} << 9;
    }
    void debounce()
    {
        QFETCH(unsigned, delay);
        QFETCH(QList<int>, startTicks);
        QFETCH(int, fireTick);
        QList<QObject*> senders;
        QList<int> firedAt;
        int tick = 0;
        TDelayedUpdate delayed(
            nullptr,
            [&](QObject* ASender) {
                senders.append(ASender);
                firedAt.append(tick);
            },
            delay);
        QList<QObject*> starters;
        for (int i = 0; i < startTicks.size(); ++i)
            starters.append(new QObject(&delayed));
        // Drive the ticks by hand: no wall clock involved.
        delayed.Timer()->blockSignals(true);
        for (tick = 0; tick <= fireTick + 5; ++tick) {
            // The tick due at this moment comes first, then a start.
            if (delayed.Active())
                delayed.TimerTick();
            const int index = startTicks.indexOf(tick);
            if (index >= 0)
                delayed.StartUpdateTimer(starters[index]);
        }
        QCOMPARE(firedAt, QList<int>{fireTick});
        QCOMPARE(senders, QList<QObject*>{starters.last()});
        QVERIFY(!delayed.Active());
        QCOMPARE(delayed.TimePassed(), 0u);
    }

    void debounceRunsOnTheRealTimer()
    {
        QObject sender;
        int calls = 0;
        QObject* got = nullptr;
        TDelayedUpdate delayed(
            nullptr,
            [&](QObject* ASender) {
                ++calls;
                got = ASender;
            },
            40);
        QCOMPARE(delayed.Timer()->interval(), 20);
        QVERIFY(!delayed.Active());
        delayed.StartUpdateTimer(&sender);
        delayed.StartUpdateTimer(&sender);
        QTRY_COMPARE(calls, 1);
        QCOMPARE(got, &sender);
        QVERIFY(!delayed.Active());
        QTest::qWait(100);
        QCOMPARE(calls, 1);
    }

    void debounceSenderDestroyedMeanwhile()
    {
        QObject* got = reinterpret_cast<QObject*>(1);
        TDelayedUpdate delayed(
            nullptr, [&](QObject* ASender) { got = ASender; }, 0);
        auto* sender = new QObject;
        delayed.StartUpdateTimer(sender);
        delete sender;
        delayed.TimerTick();
        QCOMPARE(got, nullptr);
    }

    void hoverLink()
    {
        TLinkLabelHandler handler;
        QCOMPARE(handler.Color(), clWindowText);
        QCOMPARE(handler.HoverColor(), clHighlight);
        handler.SetHoverColor(clRed);
        handler.SetColor(clBlack);
        QLabel label(QStringLiteral("Vis detaljer"));
        handler.Attach(&label);
        handler.Attach(&label);
        QCOMPARE(handler.Count(), 1);

        Enter(&label);
        QVERIFY(label.font().underline());
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        Leave(&label);
        QVERIFY(!label.font().underline());
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 0, 0));
        QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);

        // A disabled label is not underlined, but leaving still resets it.
        label.setEnabled(false);
        label.setCursor(Qt::WaitCursor);
        Enter(&label);
        QVERIFY(!label.font().underline());
        Leave(&label);
        QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);

        label.setEnabled(true);
        Enter(&label);
        handler.Detach(&label); // shown as not hovered, events let go
        QVERIFY(!label.font().underline());
        QCOMPARE(handler.Count(), 0);
        Enter(&label);
        QVERIFY(!label.font().underline());

        // Senders that are not labels are ignored.
        QLineEdit edit;
        handler.MouseEnter(&edit);
        QVERIFY(!edit.font().underline());
        QVERIFY(LinkLabelHandler());
    }

    void destroyedLabelLeavesTheHandler()
    {
        TLinkLabelHandler handler;
        auto* label = new QLabel;
        handler.Attach(label);
        delete label;
        QCOMPARE(handler.Count(), 0);
    }

    void invalidInputMarker()
    {
        QWidget form;
        form.resize(240, 80);
        auto* edit = new QLineEdit(QStringLiteral("12,5x"), &form);
        edit->setObjectName(QStringLiteral("edtDose"));
        edit->setGeometry(20, 20, 120, 24);
        form.show();

        QCOMPARE(FocusMarker()->Valid(edit, false), 0);
        auto shapes = form.findChildren<QWidget*>(QStringLiteral("edtDoseBoundShape"));
        QCOMPARE(shapes.size(), 1);
        QWidget* shape = shapes.first();
        QCOMPARE(shape->geometry(), QRect(18, 18, 124, 28));
        QVERIFY(shape->isVisible());
        QCOMPARE(FocusMarker()->Valid(edit, false), 0); // reuses the one shape
        QCOMPARE(form.findChildren<QWidget*>(QStringLiteral("edtDoseBoundShape")).size(), 1);
        GrabToPng(&form, QStringLiteral("invalid-input"));

        QCOMPARE(FocusMarker()->Valid(edit, true), 1);
        QVERIFY(!shape->isVisible());

        // An invalid hidden control keeps its marker hidden.
        edit->hide();
        QCOMPARE(FocusMarker()->Valid(edit, false), 0);
        QVERIFY(!shape->isVisible());

        // The marker goes with its control.
        QPointer<QWidget> watch(shape);
        delete edit;
        QTRY_VERIFY(watch.isNull());
    }

    // The dialogs' Enter rule: the focused, enabled button is clicked; other
    // keys are left to the dialog.
    void enterClicksOnlyTheFocusedEnabledButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("clicks");
        QTest::newRow("Return") << int(Qt::Key_Return) << true << true << 1;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << true << true << 1;
        QTest::newRow("disabled") << int(Qt::Key_Return) << false << true << 0;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true << false << 0;
    }
    void enterClicksOnlyTheFocusedEnabledButton()
    {
        QFETCH(int, key);
        QFETCH(bool, enabled);
        QFETCH(bool, handled);
        QFETCH(int, clicks);
        QDialog dialog;
        auto* layout = new QHBoxLayout(&dialog);
        QPushButton *ok = nullptr, *cancel = nullptr;
        AddOkCancelButtons(&dialog, layout, ok, cancel, false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        cancel->setFocus();
        cancel->setEnabled(enabled);
        if (!enabled)
            dialog.setFocus();
        QSignalSpy okClicked(ok, &QPushButton::clicked), cancelClicked(cancel, &QPushButton::clicked);
        if (enabled)
            QCOMPARE(dialog.focusWidget(), cancel);
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        event.ignore();
        QCOMPARE(ClickFocusedButtonOnEnter(&dialog, &event), handled);
        QCOMPARE(event.isAccepted(), handled);
        QCOMPARE(int(cancelClicked.count()), clicks);
        QCOMPARE(int(okClicked.count()), 0);
    }
    // A standard icon is made once per style and pixmap and looks as the
    // style's own; another style gives its own icons, and a style that
    // goes (as the old one on an application style change) takes its icons
    // with it, so a later style at the same address never gets them.
    void standardIconCache()
    {
        const auto image = [](const QIcon& AIcon) { return AIcon.pixmap(16, 16).toImage(); };
        QStyle* app = QApplication::style();
        const int before = StandardIconCacheCount();
        const QIcon first = StandardIcon(app, QStyle::SP_BrowserReload);
        QVERIFY(!first.isNull());
        QCOMPARE(image(first), image(app->standardIcon(QStyle::SP_BrowserReload)));
        QCOMPARE(StandardIcon(app, QStyle::SP_BrowserReload).cacheKey(), first.cacheKey());
        QCOMPARE(StandardIcon(nullptr, QStyle::SP_BrowserReload).cacheKey(), first.cacheKey());
        QCOMPARE(StandardIconCacheCount(), before + 1);
        QVERIFY(StandardIcon(app, QStyle::SP_TrashIcon).cacheKey() != first.cacheKey());
        QCOMPARE(StandardIconCacheCount(), before + 2);

        {
            std::unique_ptr<QStyle> other(QStyleFactory::create(QStringLiteral("Windows")));
            QVERIFY(other);
            const QIcon own = StandardIcon(other.get(), QStyle::SP_BrowserReload);
            QVERIFY(own.cacheKey() != first.cacheKey());
            QCOMPARE(StandardIcon(other.get(), QStyle::SP_BrowserReload).cacheKey(), own.cacheKey());
            QCOMPARE(StandardIconCacheCount(), before + 3);
        }
        QCOMPARE(StandardIconCacheCount(), before + 2);

        // The application's style changed: the old style's icons are gone,
        // the new style's are made for it.
        const QString name = app->name();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
        QCOMPARE(StandardIconCacheCount(), before);
        const QIcon changed = StandardIcon(nullptr, QStyle::SP_BrowserReload);
        QVERIFY(changed.cacheKey() != first.cacheKey());
        QCOMPARE(image(changed), image(QApplication::style()->standardIcon(QStyle::SP_BrowserReload)));
        QApplication::setStyle(name);
    }
};

QTEST_MAIN(TestGuiHelpers)
#include "tst_gui_helpers.moc"
