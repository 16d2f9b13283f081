// Working in the form input control offscreen: typing into ordinal and
// number items, selecting again, which items the keys and the wheel move
// to and when Tab leaves the grid, the history style's keys and clicks,
// dragging the question column, signed forms and read-only grids, the
// beeps, and F4. Editors ended inside their own key and change events
// (Enter, Tab, F4, a list opening) must leave nothing dangling, which the
// sanitizer build checks.

#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "Comp.FormControl/CRF.GUI.Edit.h"
#include "Comp.FormControl/CRF.GUI.InputControl.h"
#include "Comp.FormControl/CRF.GUI.ItemView.h"
#include "Comp.FormControl/CRF.GUI.ScrollBar.h"
#include "Comp.FormControl/CRF.Utils.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "common/FormControlFixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

namespace {
using T = TCRFItemType;

const QList<QPair<int, QString>> kFive = {{1, "En"}, {2, "To"}, {3, "Tre"}, {4, "Fire"}, {5, "Fem"}};

// A grid between two line edits, so that the focus has somewhere to go.
class TGridFixture
{
public:
    TControlFormBuilder Builder;
    QWidget Window;
    QLineEdit* Before;
    TCRFInputControl2* Grid;
    QLineEdit* After;
    int Beeps = 0;
    int Exits = 0;
    int Changes = 0;

    TGridFixture()
    {
        Window.resize(700, 560);
        Before = new QLineEdit(&Window);
        Before->setGeometry(0, 0, 100, 20);
        Grid = new TCRFInputControl2(&Window);
        Grid->setFont(FormControlTestFont());
        Grid->setGeometry(0, 25, 640, 500);
        After = new QLineEdit(&Window);
        After->setGeometry(0, 530, 100, 20);
        Grid->OnExit = [this](QObject*) { ++Exits; };
        Grid->OnItemChange = [this](ICRFItem*) { ++Changes; };
        SetBeepHook([this] { ++Beeps; });
        Window.show();
        Window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Window));
    }
    ~TGridFixture()
    {
        SetBeepHook(nullptr);
        Grid->SetDataSource(nullptr);
        delete Grid;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Bind()
    {
        Grid->SetDataSource(Builder.Form());
        Grid->setFocus();
        QCoreApplication::processEvents();
    }
    ICRFItem* Item(int AId) const { return ItemOf(Builder.Form(), AId); }
    void Select(int AId) { Grid->SetSelectedItem(Item(AId)); }
    int Selected() const { return Grid->SelectedItem() ? Grid->SelectedItem()->ItemId() : 0; }
    QWidget* Editor() const
    {
        ICRFInplaceEditor* editor = Grid->InplaceEdit();
        return editor ? editor->EditorWidget() : nullptr;
    }
    // Keys go where the application sends them: to the focus widget.
    void Key(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, AKey, AModifiers);
        QCoreApplication::processEvents();
    }
    void Type(const QString& AText)
    {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClicks(target, AText);
        QCoreApplication::processEvents();
    }
    void Wheel(int ADelta)
    {
        const QPoint pos(300, 100);
        QWheelEvent event(pos, Grid->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Grid->viewport(), &event);
        QCoreApplication::processEvents();
    }
    void Mouse(QEvent::Type AType, const QPoint& APos, Qt::MouseButton AButton = Qt::LeftButton)
    {
        const Qt::MouseButtons held =
            AType == QEvent::MouseButtonRelease || AType == QEvent::MouseMove
                ? (AType == QEvent::MouseMove ? Qt::MouseButtons(AButton) : Qt::NoButton)
                : Qt::MouseButtons(AButton);
        QMouseEvent event(AType, APos, Grid->viewport()->mapToGlobal(APos), AButton, held, Qt::NoModifier);
        QApplication::sendEvent(Grid->viewport(), &event);
        QCoreApplication::processEvents();
    }
    void Click(const QPoint& APos)
    {
        Mouse(QEvent::MouseButtonPress, APos);
        Mouse(QEvent::MouseButtonRelease, APos);
    }
    QRect Row(int AId) const { return Grid->GetItemRect(Item(AId)); }
    int Col(int AIndex) const { return Grid->ColumnWidth(AIndex); }
    QPoint InValue(int AId) const { return QPoint(Col(1) + Col(2) + Col(3) / 2, Row(AId).top() + 8); }
    QPoint InHint(int AId) const { return QPoint(Grid->HintColRect().left() + 20, Row(AId).top() + 8); }
    QPoint InAction(int AId) const
    {
        return QPoint(Grid->viewport()->width() - Col(5) / 2, Row(AId).top() + Col(5) / 2);
    }
};

// Closes whatever modal window opens within the given time and tells
// whether one did.
struct TModalWatch
{
    bool Opened = false;
    QTimer Timer;
    TModalWatch()
    {
        Timer.setInterval(50);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                Opened = true;
                modal->close();
            }
        });
        Timer.start();
    }
};
} // namespace

class TestFormControlInteraction : public QObject
{
    Q_OBJECT

    TFixedClock FClock{EncodeDate(2026, 5, 15)};

private Q_SLOTS:
    // Typed into an ordinal item: a number within the answers is the
    // answer at once, a text picks the first option it begins, and a text
    // that names no option clears the item and opens the list, which ends
    // the editor inside its own change event.
    void ordinalTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("listOpen");
        QTest::newRow("answer 3") << "3"
                                  << "3" << false;
        QTest::newRow("prefix") << "Fi"
                                << "4" << false;
        QTest::newRow("prefix, other case") << "fe"
                                            << "5" << false;
        QTest::newRow("number outside the answers") << "9"
                                                    << "" << true;
        QTest::newRow("no match") << "x"
                                  << "" << true;
    }
    void ordinalTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(bool, listOpen);
        TGridFixture f;
        f.Builder.Page(1, "Side");
        f.Builder.Ordinal(10, kFive);
        f.Builder.Item(11, T::lsQN);
        f.Bind();
        f.Item(10)->SetAsInteger(2);
        f.Select(10);
        QVERIFY(f.Editor());
        QCOMPARE(QApplication::focusWidget(), f.Editor());
        f.Type(typed);
        QCOMPARE(f.Item(10)->AsString(), value);
        QCOMPARE(f.Item(10)->EditorText(), typed);
        QCOMPARE(f.Grid->SelectedView() != nullptr, listOpen);
        QCOMPARE(f.Editor() == nullptr, listOpen);
        QVERIFY(!f.Grid->IsItemEditing(f.Item(10)) || !listOpen);
        // Enter closes an open list (editing again) and moves on.
        f.Key(Qt::Key_Return);
        QCOMPARE(f.Selected(), 11);
        QVERIFY(!f.Grid->SelectedView());
        QCOMPARE(f.Item(10)->AsString(), value);
    }

    // A number reaches the item only when editing is committed.
    void numberAppliedOnCommit()
    {
        TGridFixture f;
        f.Builder.Page(1, "Side");
        f.Builder.Item(10, T::lsQN, {{"MaxExpression", "300"}});
        f.Builder.Item(11, T::lsQN);
        f.Bind();
        f.Select(10);
        f.Type("42");
        QCOMPARE(f.Item(10)->AsString(), QString());
        QCOMPARE(f.Changes, 0);
        f.Key(Qt::Key_Return);
        QCOMPARE(f.Item(10)->AsString(), QString("42"));
        QVERIFY(f.Changes > 0);
        QCOMPARE(f.Selected(), 11);
    }

    // Selecting the selected item again keeps its editor; once a view
    // ended the editor, it makes a new one.
    void reselecting()
    {
        TGridFixture f;
        f.Builder.Page(1, "Side");
        f.Builder.Ordinal(10, kFive);
        f.Bind();
        f.Select(10);
        QPointer<QWidget> first = f.Editor();
        QVERIFY(first);
        f.Select(10);
        QCOMPARE(f.Editor(), first.data());
        f.Grid->OpenView(true);
        QVERIFY(f.Grid->SelectedView());
        QVERIFY(!f.Editor());
        f.Select(10);
        QVERIFY(f.Editor());
        QVERIFY(f.Editor() != first.data());
        QVERIFY(!f.Grid->SelectedView());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
    }

    // On the last item Tab leaves the grid (and the grid tells OnExit),
    // Shift+Tab on the first item leaves backwards; Enter and Down stay,
    // Up moves back.
    void leavingAtTheEnds_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("focus"); // "grid", "before", "after"
        QTest::newRow("Tab at the last") << 12 << int(Qt::Key_Tab) << false << 12 << "after";
        QTest::newRow("Shift+Tab at the first") << 10 << int(Qt::Key_Tab) << true << 10 << "before";
        QTest::newRow("Enter at the last") << 12 << int(Qt::Key_Return) << false << 12 << "grid";
        QTest::newRow("Down at the last") << 12 << int(Qt::Key_Down) << false << 12 << "grid";
        QTest::newRow("Up at the last") << 12 << int(Qt::Key_Up) << false << 11 << "grid";
        QTest::newRow("Tab in between") << 11 << int(Qt::Key_Tab) << false << 12 << "grid";
    }
    void leavingAtTheEnds()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(int, selected);
        QFETCH(QString, focus);
        TGridFixture f;
        f.Builder.Page(1, "Side");
        f.Builder.Item(10, T::lsQN);
        f.Builder.Ordinal(11, kFive);
        f.Builder.Item(12, T::itDATE);
        f.Bind();
        f.Select(start);
        f.Exits = 0;
        f.Key(Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(f.Selected(), selected);
        QWidget* now = QApplication::focusWidget();
        const QString where = now == f.Before     ? "before"
                              : now == f.After    ? "after"
                              : f.Grid->Focused() ? "grid"
                                                  : "?";
        QCOMPARE(where, focus);
        QCOMPARE(f.Exits, focus == "grid" ? 0 : 1);
    }

    // Up and Down move to locked and read-only items; Tab, Enter and the
    // wheel pass over them.
    void skipping_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("selected");
        QTest::newRow("Down") << 10 << "Down" << 11;
        QTest::newRow("Tab") << 10 << "Tab" << 13;
        QTest::newRow("Enter") << 10 << "Enter" << 13;
        QTest::newRow("wheel down") << 10 << "WheelDown" << 13;
        QTest::newRow("Up") << 13 << "Up" << 12;
        QTest::newRow("Shift+Tab") << 13 << "Backtab" << 10;
        QTest::newRow("wheel up") << 13 << "WheelUp" << 10;
        QTest::newRow("small wheel step") << 10 << "WheelSmall" << 10;
    }
    void skipping()
    {
        QFETCH(int, start);
        QFETCH(QString, move);
        QFETCH(int, selected);
        TGridFixture f;
        f.Builder.Page(1, "Side");
        f.Builder.Item(10, T::lsQN);
        f.Builder.Item(11, T::lsQN, {{"ReadOnly", true}});
        f.Builder.Item(12, T::lsQN)
            ->SetOriginalStatus(TCRFItemReadStatus::rsDirect, TCRFItemLockStatus::lckYes, 1, 0);
        f.Builder.Item(13, T::lsQN);
        f.Bind();
        f.Select(start);
        const int position = f.Grid->VertScrollBar()->Position();
        if (move == "Down")
            f.Key(Qt::Key_Down);
        else if (move == "Up")
            f.Key(Qt::Key_Up);
        else if (move == "Tab")
            f.Key(Qt::Key_Tab);
        else if (move == "Backtab")
            f.Key(Qt::Key_Tab, Qt::ShiftModifier);
        else if (move == "Enter")
            f.Key(Qt::Key_Return);
        else if (move == "WheelDown")
            f.Wheel(-120);
        else if (move == "WheelUp")
            f.Wheel(120);
        else if (move == "WheelSmall")
            f.Wheel(-40);
        QCOMPARE(f.Selected(), selected);
        QCOMPARE(f.Grid->VertScrollBar()->Position(), position);
    }

    // The history style has no editor; Left and Right move the selected
    // event column within the columns, and a click selects the row and
    // the column under it.
    void historyKeysAndClicks()
    {
        TGridFixture f;
        f.Builder.Page(1, "Side");
        TControlFormBuilder::StoredData(f.Builder.Item(10, T::lsQN));
        TControlFormBuilder::StoredData(f.Builder.Ordinal(11, kFive));
        for (int event = 1; event <= 3; ++event)
            f.Grid->AddEvent(event, EncodeDate(2020 + event, 2, 3));
        f.Grid->SetStyle(TCRFInputStyle::isHistory);
        f.Bind();
        f.Select(10);
        QVERIFY(!f.Editor());
        const QList<QPair<Qt::Key, int>> steps = {{Qt::Key_Right, 0}, {Qt::Key_Right, 1}, {Qt::Key_Right, 2},
                                                  {Qt::Key_Right, 2}, {Qt::Key_Left, 1},  {Qt::Key_Left, 0},
                                                  {Qt::Key_Left, 0}};
        for (const auto& step : steps) {
            f.Key(step.first);
            QCOMPARE(f.Grid->SelectedEventIndex(), step.second);
        }
        QCOMPARE(f.Selected(), 10);
        const int left = f.Col(1) + f.Col(2) + 3;
        f.Click(QPoint(left + 2 * (f.Col(3) + 1) + 10, f.Row(11).top() + 5));
        QCOMPARE(f.Selected(), 11);
        QCOMPARE(f.Grid->SelectedEventIndex(), 2);
        QVERIFY(!f.Editor());
        // A click left of the event columns keeps the column.
        f.Click(QPoint(5, f.Row(10).top() + 5));
        QCOMPARE(f.Selected(), 10);
        QCOMPARE(f.Grid->SelectedEventIndex(), 2);
    }

    // Dragging either sizing grip changes only the question column, which
    // stops at 80 pixels and where the hint column would fall below
    // MinHintWidth.
    void draggingTheQuestionColumn_data()
    {
        QTest::addColumn<int>("grip"); // the column whose right edge is dragged
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("width"); // -1: the widest allowed
        QTest::newRow("question edge, narrow") << 2 << 10 << 80;
        QTest::newRow("question edge, wide") << 2 << 2000 << -1;
        QTest::newRow("question edge, between") << 2 << 300 << 300 - 40;
        QTest::newRow("value edge, narrow") << 3 << 60 << 80;
        QTest::newRow("value edge, between") << 3 << 400 << 400 - 40 - 80;
    }
    void draggingTheQuestionColumn()
    {
        QFETCH(int, grip);
        QFETCH(int, to);
        QFETCH(int, width);
        TGridFixture f;
        f.Builder.Page(1, "Side");
        f.Builder.Item(10, T::lsQN);
        f.Bind();
        QCOMPARE(f.Col(1), 40);
        int edge = 0;
        for (int i = 1; i <= grip; ++i)
            edge += f.Col(i);
        const int y = f.Row(10).top() + 5;
        f.Mouse(QEvent::MouseMove, QPoint(edge + 1, y), Qt::NoButton);
        QCOMPARE(f.Grid->ResizingReadyColumn(), f.Grid->Get_Columns(grip));
        QCOMPARE(f.Grid->viewport()->cursor().shape(), Qt::SizeHorCursor);
        f.Mouse(QEvent::MouseButtonPress, QPoint(edge + 1, y));
        QCOMPARE(f.Grid->ResizingColumn(), f.Grid->Get_Columns(grip));
        f.Mouse(QEvent::MouseMove, QPoint(to, y));
        f.Mouse(QEvent::MouseButtonRelease, QPoint(to, y));
        QVERIFY(!f.Grid->ResizingColumn());
        const int widest = f.Grid->viewport()->width() - (40 + 80 + 120 + 20 + 2);
        QCOMPARE(f.Col(2), width < 0 ? widest : width);
        QCOMPARE(f.Col(3), 80);
        QVERIFY(f.Grid->HintWidth() >= 120);
        f.Mouse(QEvent::MouseMove, QPoint(5, y), Qt::NoButton);
        QCOMPARE(f.Grid->viewport()->cursor().shape(), Qt::ArrowCursor);
    }

    // A signed form and a read-only grid open no editor and no text
    // dialog; otherwise a double click on a free text's value cell or a
    // click on its action button opens the dialog.
    void textDialog_data()
    {
        QTest::addColumn<bool>("signedForm");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("button");
        QTest::addColumn<bool>("opens");
        QTest::newRow("double click") << false << false << false << true;
        QTest::newRow("action button") << false << false << true << true;
        QTest::newRow("signed, double click") << true << false << false << false;
        QTest::newRow("signed, action button") << true << false << true << false;
        QTest::newRow("read-only grid") << false << true << false << false;
    }
    void textDialog()
    {
        QFETCH(bool, signedForm);
        QFETCH(bool, readOnly);
        QFETCH(bool, button);
        QFETCH(bool, opens);
        TGridFixture f;
        f.Builder.Page(1, "Side");
        f.Builder.Item(10, T::lsNAR, {{"Optional", true}});
        if (signedForm)
            f.Builder.Form()->UpdateStatus(TCRFFormStatus::fsLocked, 100, QString());
        f.Grid->SetReadOnly(readOnly);
        f.Bind();
        f.Select(10);
        QCOMPARE(f.Editor() != nullptr, opens);
        TModalWatch watch;
        if (button) {
            f.Click(f.InAction(10));
        } else {
            f.Mouse(QEvent::MouseButtonPress, f.InValue(10));
            f.Mouse(QEvent::MouseButtonRelease, f.InValue(10));
            f.Mouse(QEvent::MouseButtonDblClick, f.InValue(10));
            f.Mouse(QEvent::MouseButtonRelease, f.InValue(10));
        }
        QTest::qWait(150);
        QCOMPARE(watch.Opened, opens);
        QVERIFY(!f.Grid->ActionButtonPressed());
    }

    // Clicking the hint column opens the view of an editable answer or
    // date item, does nothing more for other editable items, and beeps for
    // items that cannot be edited.
    void hintColumnClick_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("readOnlyGrid");
        QTest::addColumn<bool>("signedForm");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<bool>("view");
        QTest::newRow("answer list") << 10 << false << false << 0 << true;
        QTest::newRow("date") << 11 << false << false << 0 << true;
        QTest::newRow("number") << 12 << false << false << 0 << false;
        QTest::newRow("locked") << 13 << false << false << 1 << false;
        QTest::newRow("read-only grid") << 10 << true << false << 1 << false;
        QTest::newRow("signed form") << 10 << false << true << 1 << false;
    }
    void hintColumnClick()
    {
        QFETCH(int, item);
        QFETCH(bool, readOnlyGrid);
        QFETCH(bool, signedForm);
        QFETCH(int, beeps);
        QFETCH(bool, view);
        TGridFixture f;
        f.Builder.Page(1, "Side");
        f.Builder.Ordinal(10, kFive);
        f.Builder.Item(11, T::itDATE);
        f.Builder.Item(12, T::lsQN);
        f.Builder.Item(13, T::lsQN, {{"ReadOnly", true}});
        if (signedForm)
            f.Builder.Form()->UpdateStatus(TCRFFormStatus::fsLocked, 100, QString());
        f.Grid->SetReadOnly(readOnlyGrid);
        f.Bind();
        f.Click(f.InHint(item));
        QCOMPARE(f.Selected(), item);
        QCOMPARE(f.Beeps, beeps);
        QCOMPARE(f.Grid->SelectedView() != nullptr, view);
        if (view) {
            // Right in an open answer list beeps (the calendar keeps Right
            // for itself); Escape closes the view and edits again.
            f.Key(Qt::Key_Right);
            QCOMPARE(f.Beeps, item == 10 ? 1 : 0);
            f.Key(Qt::Key_Escape);
            QVERIFY(!f.Grid->SelectedView());
            QVERIFY(f.Editor());
        }
    }

    // F4 copies the previous item's answer when it is of the same type and
    // fits the selected item, then moves on; an answer outside the
    // selected item's range beeps and copies nothing.
    void copyFromPrevious_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("beeps");
        QTest::newRow("number") << int(T::lsQN) << "250"
                                << "250" << 12 << 0;
        QTest::newRow("number out of range") << int(T::lsQN) << "500"
                                             << "" << 11 << 1;
        QTest::newRow("answer") << int(T::lsORD) << "2"
                                << "2" << 12 << 0;
        QTest::newRow("answer outside the list") << int(T::lsORD) << "7"
                                                 << "" << 11 << 1;
        QTest::newRow("other type") << int(T::itDATE) << "01.02.2026"
                                    << "" << 11 << 0;
    }
    void copyFromPrevious()
    {
        QFETCH(int, type);
        QFETCH(QString, previous);
        QFETCH(QString, copied);
        QFETCH(int, selected);
        QFETCH(int, beeps);
        TGridFixture f;
        f.Builder.Page(1, "Side");
        const QList<QPair<int, QString>> wide = {{1, "En"}, {2, "To"}, {7, "Sju"}};
        const QList<QPair<int, QString>> narrow = {{1, "En"}, {2, "To"}};
        TCRFItem* source = T(type) == T::lsORD  ? f.Builder.Ordinal(10, wide)
                           : T(type) == T::lsQN ? f.Builder.Item(10, T::lsQN, {{"MaxExpression", "1000"}})
                                                : f.Builder.Item(10, T(type));
        if (T(type) == T::lsORD)
            f.Builder.Ordinal(11, narrow);
        else
            f.Builder.Item(11, T::lsQN, {{"MaxExpression", "300"}});
        f.Builder.Item(12, T::lsQN);
        source->SetAsString(previous);
        f.Bind();
        f.Select(11);
        f.Key(Qt::Key_F4);
        QCOMPARE(f.Beeps, beeps);
        QCOMPARE(f.Selected(), selected);
        f.Grid->CommitEdit(true);
        QCOMPARE(f.Item(11)->AsString(), copied);
    }

    // An item refusing the typed text keeps it as its editor text, shown
    // again when the item is selected next time; the grid reports nothing
    // of it but to the input-error callback.
    void refusedTextKept()
    {
        TGridFixture f;
        f.Builder.Page(1, "Side");
        f.Builder.Item(10, T::itDATE, {{"MinExpression", "01.01.2000"}, {"MaxExpression", "31.12.2030"}});
        f.Builder.Item(11, T::lsQN);
        int errors = 0;
        f.Grid->OnInputError = [&](QObject*, ICRFItem* AItem, const std::exception&) {
            QCOMPARE(AItem->ItemId(), 10);
            ++errors;
        };
        f.Bind();
        f.Select(10);
        f.Type("01.01.2099");
        QVERIFY(errors > 0);
        QCOMPARE(f.Item(10)->AsString(), QString());
        f.Key(Qt::Key_Down);
        QCOMPARE(f.Selected(), 11);
        f.Select(10);
        auto edit = qobject_cast<QLineEdit*>(f.Editor());
        QVERIFY(edit);
        QCOMPARE(edit->text(), QString("01.01.2099"));
        QCOMPARE(f.Item(10)->AsString(), QString());
    }

    // Without a form keys and clicks do nothing; an item type without an
    // editor is selected silently.
    void quietCases()
    {
        TGridFixture f;
        f.Grid->setFocus();
        f.Key(Qt::Key_Down);
        f.Click(QPoint(100, 10));
        QCOMPARE(f.Beeps, 0);
        f.Builder.Page(1, "Side");
        f.Builder.Item(10, T::lsNOM);
        f.Builder.Item(11, T::itMSG);
        f.Bind();
        f.Click(QPoint(100, f.Row(10).top() + 3));
        QCOMPARE(f.Selected(), 10);
        QVERIFY(!f.Editor());
        f.Key(Qt::Key_Down);
        QCOMPARE(f.Selected(), 11);
        QCOMPARE(f.Beeps, 0);
    }
};

QTEST_MAIN(TestFormControlInteraction)
#include "tst_formcontrol_interaction.moc"
