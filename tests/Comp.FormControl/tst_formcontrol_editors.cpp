// The in-place editors of the form input control: what the number edit
// lets through when typed or pasted, the value it reads from its text,
// spinning with and without a range, the spin buttons' timers (fired by
// hand), which keys the memo keeps and how it grows, and the text dialog.

#include "CRF/CRF.Input.Item.h"
#include "Comp.FormControl/CRF.GUI.Memo.h"
#include "Comp.FormControl/CRF.GUI.SpinButtons.h"
#include "Comp.FormControl/CRF.GUI.SpinEdit.h"
#include "Comp.FormControl/CRF.GUI.TextEditor.h"
#include "common/FormControlFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// A parent that records the keys sent to it.
class TKeyParent : public QWidget
{
public:
    QList<int> Keys;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override { Keys << AEvent->key(); }
};
} // namespace

class TestFormControlEditors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setFont(FormControlTestFont()); }

    // The single-line edit offers every key to the grid, keeps its own
    // height, and Right at the end of its text is its escape.
    void singleLineEdit()
    {
        TCRFEdit edit;
        int escapes = 0;
        edit.OnEscape = [&escapes] { ++escapes; };
        edit.setText("abc");
        for (int key : {int(Qt::Key_Up), int(Qt::Key_Right), int(Qt::Key_Return), int(Qt::Key_Tab)})
            QVERIFY(edit.CanDispatchKey(key, Qt::NoModifier));
        QCOMPARE(edit.GetPreferredSize(QSize(80, 5)), QSize(80, edit.height()));
        edit.setCursorPosition(1);
        QTest::keyClick(&edit, Qt::Key_Right);
        QCOMPARE(edit.cursorPosition(), 2);
        QCOMPARE(escapes, 0);
        edit.setCursorPosition(3);
        QTest::keyClick(&edit, Qt::Key_Right);
        QCOMPARE(escapes, 1);
        int changes = 0;
        edit.OnChange = [&changes] { ++changes; };
        QTest::keyClicks(&edit, "d");
        QCOMPARE(changes, 1);
    }

    // Typed characters: digits, one decimal comma (not the point), a sign
    // only at the start of a text without one or over a selected sign.
    void typing_data()
    {
        QTest::addColumn<bool>("sign");
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QChar>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("digit") << false << true << "12" << 2 << 0 << QChar('3') << "123";
        QTest::newRow("letter dropped") << false << true << "12" << 2 << 0 << QChar('a') << "12";
        QTest::newRow("first separator") << false << true << "12" << 2 << 0 << QChar(',') << "12,";
        QTest::newRow("second separator refused") << false << true << "1,2" << 3 << 0 << QChar(',') << "1,2";
        QTest::newRow("separator over the selected one")
            << false << true << "1,25" << 1 << 2 << QChar(',') << "1,5";
        QTest::newRow("point is no separator") << false << true << "12" << 2 << 0 << QChar('.') << "12";
        QTest::newRow("no decimals allowed") << false << false << "12" << 2 << 0 << QChar(',') << "12";
        QTest::newRow("minus at the start") << true << true << "12" << 0 << 0 << QChar('-') << "-12";
        QTest::newRow("plus at the start") << true << true << "12" << 0 << 0 << QChar('+') << "+12";
        QTest::newRow("minus inside") << true << true << "12" << 1 << 0 << QChar('-') << "12";
        QTest::newRow("second sign") << true << true << "-12" << 0 << 0 << QChar('+') << "-12";
        QTest::newRow("sign over the selected sign")
            << true << true << "-12" << 0 << 1 << QChar('+') << "+12";
        QTest::newRow("sign not allowed") << false << true << "12" << 0 << 0 << QChar('-') << "12";
    }
    void typing()
    {
        QFETCH(bool, sign);
        QFETCH(bool, decimal);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, selectionLength);
        QFETCH(QChar, typed);
        QFETCH(QString, result);
        TCRFSpinEdit edit;
        edit.AllowSign = sign;
        edit.AllowDecimal = decimal;
        edit.setText(text);
        if (selectionLength > 0)
            edit.setSelection(caret, selectionLength);
        else
            edit.setCursorPosition(caret);
        QTest::keyClicks(&edit, QString(typed));
        QCOMPARE(edit.text(), result);
    }

    // The value of a text: the last good value for a text that does not
    // convert, Min for an empty one, clamped to the range when asked.
    void value_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<bool>("adjust");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal comma") << 0.0 << 0.0 << true << "12,5" << 12.5;
        QTest::newRow("separator alone keeps the last") << 0.0 << 0.0 << true << "," << 7.0;
        QTest::newRow("sign and separator keep the last") << 0.0 << 0.0 << true << "-," << 7.0;
        QTest::newRow("sign alone is 0") << 0.0 << 0.0 << true << "-" << 0.0;
        QTest::newRow("empty is Min") << 2.0 << 10.0 << true << "" << 2.0;
        QTest::newRow("letters filtered") << 0.0 << 0.0 << true << "ab3c" << 3.0;
        QTest::newRow("clamped to Max") << 2.0 << 10.0 << true << "15" << 10.0;
        QTest::newRow("not clamped") << 2.0 << 10.0 << false << "15" << 15.0;
        QTest::newRow("no range, not clamped") << 0.0 << 0.0 << true << "1500" << 1500.0;
    }
    void value()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(bool, adjust);
        QFETCH(QString, text);
        QFETCH(double, value);
        TCRFSpinEdit edit;
        edit.AllowSign = true;
        edit.setText("7");
        QCOMPARE(edit.Value(), 7.0);
        edit.SetMin(min);
        edit.SetMax(max);
        edit.AdjustToRange = adjust;
        edit.setText(text);
        QCOMPARE(edit.Value(), value);
    }

    // Spinning: no range spins freely, a range stops at its ends; after a
    // spin with decimals the text has decimals and the step is a tenth.
    void spin_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("spins");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("no range") << 0.0 << 0.0 << 0 << "5"
                                  << "udddddddd"
                                  << QStringList{"6", "5", "4", "3", "2", "1", "0", "-1", "-2"};
        QTest::newRow("stops at Max") << 0.0 << 10.0 << 0 << "9"
                                      << "uu" << QStringList{"10", "10"};
        QTest::newRow("stops at Min") << 2.0 << 10.0 << 0 << "3"
                                      << "dd" << QStringList{"2", "2"};
        QTest::newRow("two decimals") << 0.0 << 0.0 << 2 << "2"
                                      << "uud" << QStringList{"3,00", "3,10", "3,00"};
    }
    void spin()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, precision);
        QFETCH(QString, start);
        QFETCH(QString, spins);
        QFETCH(QStringList, texts);
        TCRFSpinEdit edit;
        edit.AdjustToRange = false;
        edit.AllowSign = true;
        edit.SetMin(min);
        edit.SetMax(max);
        edit.Precision = precision;
        edit.setText(start);
        QStringList seen;
        for (QChar c : spins) {
            edit.Spin(c == QLatin1Char('u') ? TVyrSpinButtonFlag::sbUp : TVyrSpinButtonFlag::sbDown);
            seen << edit.text();
            QCOMPARE(edit.cursorPosition(), edit.text().size());
        }
        QCOMPARE(seen, texts);
        QVERIFY(edit.isModified());
    }

    // Pasting inserts the number the clipboard's text forms; a text
    // without digits inserts Min; a second separator is left out.
    void paste_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("result");
        QTest::newRow("mixed text") << "" << 0 << "ab1,2c5"
                                    << "1,25";
        QTest::newRow("empty clipboard") << "" << 0 << ""
                                         << "3";
        QTest::newRow("no digits") << "" << 0 << "abc"
                                   << "3";
        QTest::newRow("second separator dropped") << "1,5" << 3 << "2,7"
                                                  << "1,527";
        QTest::newRow("sign only at the start") << "5" << 1 << "-4"
                                                << "54";
        QTest::newRow("sign at the start") << "5" << 0 << "-4"
                                           << "-45";
    }
    void paste()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, clipboard);
        QFETCH(QString, result);
        QApplication::clipboard()->setText(clipboard);
        TCRFSpinEdit edit;
        edit.AllowSign = true;
        edit.SetMin(3);
        edit.SetMax(1000);
        edit.AdjustToRange = false;
        edit.setText(text);
        edit.setCursorPosition(caret);
        QTest::keySequence(&edit, QKeySequence::Paste);
        QCOMPARE(edit.text(), result);
    }

    // Held down, a half spins once at once, then repeats once the delay
    // has run out; releasing stops both timers.
    void spinButtonTimers()
    {
        TCRFSpinButtons buttons;
        buttons.resize(16, 20);
        QList<TVyrSpinButton> spins;
        buttons.OnSpin = [&](QObject*, TVyrSpinButton AButtons) { spins << AButtons; };
        QTest::mousePress(&buttons, Qt::LeftButton, {}, QPoint(5, 15));
        QCOMPARE(spins, (QList<TVyrSpinButton>{TVyrSpinButtonFlag::sbDown}));
        QCOMPARE(buttons.PressedButtons(), TVyrSpinButton(TVyrSpinButtonFlag::sbDown));
        QVERIFY(buttons.DelayTimer()->isActive());
        QCOMPARE(buttons.DelayTimer()->interval(), 400);
        QVERIFY(!buttons.RepeatTimer()->isActive());
        buttons.DelayTimerTick();
        QVERIFY(buttons.RepeatTimer()->isActive());
        QCOMPARE(buttons.RepeatTimer()->interval(), 20);
        buttons.RepeatTimerTick();
        buttons.RepeatTimerTick();
        QCOMPARE(spins.size(), 3);
        QTest::mouseRelease(&buttons, Qt::LeftButton, {}, QPoint(5, 15));
        QVERIFY(!buttons.DelayTimer()->isActive());
        QVERIFY(!buttons.RepeatTimer()->isActive());
        QTest::mousePress(&buttons, Qt::LeftButton, {}, QPoint(5, 3));
        QCOMPARE(spins.last(), TVyrSpinButton(TVyrSpinButtonFlag::sbUp));
        QTest::mouseRelease(&buttons, Qt::LeftButton, {}, QPoint(5, 3));
    }

    // The buttons spin their edit, sit at its right and the text leaves
    // room for them; releasing a key releases them.
    void spinEditButtons()
    {
        TCRFSpinEdit edit;
        edit.Precision = 0;
        edit.resize(100, 24);
        edit.show();
        edit.setText("2");
        edit.Buttons()->SetPressedButtons(TVyrSpinButtonFlag::sbUp);
        QCOMPARE(edit.text(), QStringLiteral("3"));
        QCOMPARE(edit.textMargins().right(), edit.Buttons()->width());
        QVERIFY(edit.Buttons()->geometry().right() <= edit.contentsRect().right());
        QVERIFY(edit.Buttons()->geometry().left() > edit.width() / 2);
        QTest::keyRelease(&edit, Qt::Key_5);
        QCOMPARE(edit.Buttons()->PressedButtons(), TVyrSpinButton());
        QVERIFY(!edit.Buttons()->DelayTimer()->isActive());
        edit.SetSpinButtons(false);
        QCOMPARE(edit.textMargins().right(), 0);
    }

    // Leaving the edit shows the value with its decimals; an empty text
    // stays empty.
    void leavingFormatsTheValue()
    {
        TCRFSpinEdit edit;
        edit.Precision = 1;
        edit.setText("4");
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(&edit, &out);
        QCOMPARE(edit.text(), QStringLiteral("4,0"));
        edit.setText("");
        QCoreApplication::sendEvent(&edit, &out);
        QCOMPARE(edit.text(), QString());
    }

    // Which keys the memo keeps: moving inside the text stays in it; Up on
    // the first line and Down on the last go to the grid.
    void memoKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("dispatched");
        const QString two = QStringLiteral("første linje\nandre linje");
        QTest::newRow("down on the first of two lines") << two << 3 << int(Qt::Key_Down) << false << false;
        QTest::newRow("down on the last line") << two << 16 << int(Qt::Key_Down) << false << true;
        QTest::newRow("up on the last line") << two << 16 << int(Qt::Key_Up) << false << false;
        QTest::newRow("up on the first line") << two << 3 << int(Qt::Key_Up) << false << true;
        QTest::newRow("left") << two << 3 << int(Qt::Key_Left) << false << false;
        QTest::newRow("right") << two << 3 << int(Qt::Key_Right) << false << false;
        QTest::newRow("enter inside the text") << two << 3 << int(Qt::Key_Return) << false << false;
        QTest::newRow("enter at the end") << two << int(two.size()) << int(Qt::Key_Return) << false << false;
        QTest::newRow("enter one before the end")
            << two << int(two.size()) - 1 << int(Qt::Key_Return) << false << true;
        QTest::newRow("enter on an empty last line")
            << two + "\n"
            << int(two.size()) + 1 << int(Qt::Key_Return) << false << true;
        QTest::newRow("shift enter") << two + "\n"
                                     << int(two.size()) + 1 << int(Qt::Key_Return) << true << false;
        QTest::newRow("tab") << two << 3 << int(Qt::Key_Tab) << false << true;
        QTest::newRow("F4") << two << 3 << int(Qt::Key_F4) << false << true;
    }
    void memoKeys()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(bool, dispatched);
        TCRFMemo memo;
        memo.show();
        memo.SetText(text);
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(caret);
        memo.setTextCursor(cursor);
        QCOMPARE(memo.CanDispatchKey(key, shift ? Qt::ShiftModifier : Qt::NoModifier), dispatched);
    }

    // Moving the caret by lines keeps its column; past the last (or first)
    // line the key goes to the parent; the wheel moves the caret.
    void memoCaret()
    {
        TKeyParent parent;
        auto* memo = new TCRFMemo(&parent);
        parent.show();
        memo->SetText(QStringLiteral("første linje\nandre linje"));
        QCOMPARE(memo->LinesCount(), 2);
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(3);
        memo->setTextCursor(cursor);
        QCOMPARE(memo->CaretPos(), QPoint(3, 0));
        memo->MoveCarotYBy(1);
        QCOMPARE(memo->CaretPos(), QPoint(3, 1));
        QVERIFY(parent.Keys.isEmpty());
        memo->MoveCarotYBy(1);
        QCOMPARE(parent.Keys, QList<int>{Qt::Key_Down});
        QCOMPARE(memo->CaretPos(), QPoint(3, 1));
        QWheelEvent up(QPointF(5, 5), memo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(memo->viewport(), &up);
        QCOMPARE(memo->CaretPos(), QPoint(3, 0));
        QCoreApplication::sendEvent(memo->viewport(), &up);
        QCOMPARE(parent.Keys, (QList<int>{Qt::Key_Down, Qt::Key_Up}));
    }

    // The memo is never lower than 59 pixels and grows with its text.
    void memoHeight()
    {
        TCRFMemo memo;
        memo.show();
        QCOMPARE(memo.GetPreferredSize(QSize(185, 10)), QSize(185, 59));
        int heightChanges = 0;
        memo.OnResize = [&heightChanges] { ++heightChanges; };
        QStringList lines;
        for (int i = 0; i < 12; ++i)
            lines << QStringLiteral("Linje %1 i et langt notat").arg(i);
        memo.SetText(lines.join(QLatin1Char('\n')));
        QVERIFY(memo.height() > 59);
        QCOMPARE(memo.height(), memo.GetPreferredSize(memo.size()).height());
        QVERIFY(heightChanges > 0);
        memo.SetText(QString());
        QCOMPARE(memo.height(), 59);
    }

    // The text dialog shows the item's texts and its answer, with the
    // realign timer started when shown.
    void textDialog()
    {
        TControlFormBuilder builder;
        builder.Page(1, "");
        TCRFItem* item = builder.Item(7, TCRFItemType::lsNAR,
                                      {{"ItemHeader", "Røyk"},
                                       {"ItemText", " Hvor mye røyker du? "},
                                       {"ItemHelp", "Antall sigaretter"},
                                       {"Optional", true}});
        item->SetAsString("Ti om dagen");
        TEditorForm dialog(item);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("7: ") + item->HeaderOrQuestion());
        QCOMPARE(dialog.lblHeader->text(), QStringLiteral("Røyk"));
        QCOMPARE(dialog.lblQuestion->text(), QStringLiteral("Hvor mye røyker du?"));
        QCOMPARE(dialog.lblItemHelp->text(), QStringLiteral("Antall sigaretter"));
        QCOMPARE(dialog.memItemText->toPlainText(), QStringLiteral("Ti om dagen"));
        QCOMPARE(dialog.btnCancel->text(), QStringLiteral("Avbryt"));
        QCOMPARE(dialog.btnOK->size(), QSize(100, 32));
        dialog.show();
        QVERIFY(dialog.timRealign->isActive());
        QCOMPARE(dialog.timRealign->interval(), 20);
        QVERIFY(dialog.lblHeader->font().bold());
        QVERIFY(!dialog.lblQuestion->font().bold());
        dialog.panWhiteTopResize();
        QVERIFY(!dialog.timRealign->isActive());
        QVERIFY(dialog.panWhiteTop->height() >=
                16 + dialog.lblHeader->height() + dialog.lblQuestion->height());
    }
};

QTEST_MAIN(TestFormControlEditors)
#include "tst_formcontrol_editors.moc"
