// The text input, the date and date-time pickers and the scrambling
// window: their rules, their answers and their single instances.

#include "LIB/GUI/Ovrane.VclForm.DateInput.h"
#include "LIB/GUI/Ovrane.VclForm.DateTimeInput.h"
#include "LIB/GUI/Ovrane.VclForm.PasswordHash.h"
#include "LIB/GUI/Ovrane.VclForm.StringInput.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "common/GuiTestSupport.h"
#include "common/ModalTestSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

class TestInputDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stringInputLimits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("why");
        QTest::newRow("5 characters")
            << QStringLiteral("abcde") << false << QStringLiteral("Teksten må ha minst 6 tegn.");
        QTest::newRow("6 characters") << QStringLiteral("abcdef") << true << QString();
        QTest::newRow("8 characters") << QStringLiteral("abcdefgh") << true << QString();
        QTest::newRow("9 characters")
            << QStringLiteral("abcdefghi") << false << QStringLiteral("Teksten kan ha høyst 8 tegn.");
        QTest::newRow("5 after trimming")
            << QStringLiteral("  abcde   ") << false << QStringLiteral("Teksten må ha minst 6 tegn.");
        QTest::newRow("8 after trimming") << QStringLiteral(" abcdefgh ") << true << QString();
        QTest::newRow("blanks inside count") << QStringLiteral("ab cd ef") << true << QString();
    }
    // The rule runs on every change while the dialog is open; the answer is
    // the trimmed text.
    void stringInputLimits()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(QString, why);
        bool seenEnabled = !enabled;
        QString seenWhy;
        WhenModalShown([&](QWidget* AModal) {
            auto* form = qobject_cast<TfrmStringInput*>(AModal);
            QVERIFY(form);
            QCOMPARE(form->btnOK->text(), QStringLiteral("Lagre"));
            QCOMPARE(form->lblHeader->text(), QStringLiteral("Nytt navn"));
            QCOMPARE(form->lblInfo->text(), QStringLiteral("Skriv et navn"));
            form->edtText->clear();
            QTest::keyClicks(form->edtText, text);
            seenEnabled = form->btnOK->isEnabled();
            seenWhy = form->lblStatus->text();
            if (form->btnOK->isEnabled())
                form->btnOK->click();
            else
                form->reject();
        });
        QString value = QStringLiteral("start");
        const bool ok = ShowStringInput(QStringLiteral("Nytt navn"), QStringLiteral("Skriv et navn"),
                                        QStringLiteral("Lagre"), 6, 8, value);
        QCOMPARE(seenEnabled, enabled);
        QCOMPARE(seenWhy, why);
        QCOMPARE(ok, enabled);
        QCOMPARE(value, text.trimmed());
    }

    void stringInputCancelEmpties()
    {
        WhenModalShown([](QWidget* AModal) {
            auto* form = qobject_cast<TfrmStringInput*>(AModal);
            QVERIFY(form);
            QTest::keyClicks(form->edtText, QStringLiteral("mer"));
            form->btnCancel->click();
        });
        QString value = QStringLiteral("tekst");
        QVERIFY(
            !ShowStringInput(QStringLiteral("H"), QStringLiteral("I"), QStringLiteral("OK"), 1, 20, value));
        QCOMPARE(value, QString());
    }

    // The close box keeps the typed text but answers false.
    void stringInputCloseBoxKeepsText()
    {
        WhenModalShown([](QWidget* AModal) {
            auto* form = qobject_cast<TfrmStringInput*>(AModal);
            QVERIFY(form);
            QTest::keyClicks(form->edtText, QStringLiteral(" og mer "));
            form->close();
        });
        QString value = QStringLiteral("tekst");
        QVERIFY(
            !ShowStringInput(QStringLiteral("H"), QStringLiteral("I"), QStringLiteral("OK"), 1, 20, value));
        QCOMPARE(value, QStringLiteral("tekst og mer"));
    }

    // The starting text counts: a valid one can be accepted as it is; the
    // window is the one instance, shown with the same contents each time.
    void stringInputReusesOneWindow()
    {
        TfrmStringInput* first = nullptr;
        WhenModalShown([&](QWidget* AModal) {
            first = qobject_cast<TfrmStringInput*>(AModal);
            QVERIFY(first);
            QCOMPARE(first->edtText->text(), QStringLiteral("Hansen"));
            QVERIFY(first->btnOK->isEnabled());
            QCOMPARE(first->focusWidget(), first->edtText);
            GrabToPng(first, QStringLiteral("stringinput"));
            first->btnOK->click();
        });
        QString value = QStringLiteral("Hansen");
        // The order with the text before the limits (upper limit first).
        QVERIFY(ShowStringInput(QStringLiteral("Etternavn"), QStringLiteral("Skriv etternavnet"),
                                QStringLiteral("OK"), value, 10, 2));
        QCOMPARE(value, QStringLiteral("Hansen"));
        QCOMPARE(first, StringInputForm());
        QCOMPARE(first->MinLength, 2);
        QCOMPARE(first->MaxLength, 10);
    }

    void dateInput_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<int>("pickDay"); // 0 keeps the calendar's date
        QTest::addColumn<bool>("pressOk");
        QTest::addColumn<bool>("result");
        QTest::addColumn<double>("after");
        const double march5 = EncodeDate(2024, 3, 5).Value;
        QTest::newRow("OK on another day") << march5 << 7 << true << true << EncodeDate(2024, 3, 7).Value;
        QTest::newRow("OK on the same day") << march5 << 0 << true << false << march5;
        QTest::newRow("cancel after a change") << march5 << 7 << false << false << march5;
        QTest::newRow("OK on the same day strips the time") << march5 + 0.5 << 0 << true << true << march5;
    }
    void dateInput()
    {
        QFETCH(double, given);
        QFETCH(int, pickDay);
        QFETCH(bool, pressOk);
        QFETCH(bool, result);
        QFETCH(double, after);
        WhenModalShown([&](QWidget* AModal) {
            auto* form = qobject_cast<TfrmDateInput*>(AModal);
            QVERIFY(form);
            QCOMPARE(form->lblHeader->text(), QStringLiteral("Dato for skjema"));
            QCOMPARE(form->calDate->selectedDate(), QDate(2024, 3, 5));
            if (pickDay)
                form->calDate->setSelectedDate(QDate(2024, 3, pickDay));
            (pressOk ? form->btnOK : form->btnCancel)->click();
        });
        TDateTime date(given);
        QCOMPARE(
            DateInputForm()->TrySelectDate(QStringLiteral("Dato for skjema"), QStringLiteral("Velg"), date),
            result);
        QCOMPARE(date.Value, after);
    }

    void dateSelectionLine()
    {
        TFixedClock clock(EncodeDateTime(2024, 3, 5, 12, 0, 0));
        TfrmDateInput* form = DateInputForm();
        QCOMPARE(DateInputForm(), form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Skjemadato"));
        QCOMPARE(form->lblSelectedCaption->text(), QStringLiteral("Du har valgt"));
        form->calDate->setSelectedDate(QDate(2024, 3, 1));
        QCOMPARE(form->lblSelected->text(), QStringLiteral("Fredag 01.03.2024 (for 4 dager siden)."));
        form->calDate->setSelectedDate(QDate(2024, 3, 5));
        QCOMPARE(form->lblSelected->text(), QStringLiteral("Tirsdag 05.03.2024 (i dag)."));
        form->calDate->setSelectedDate(QDate(2024, 4, 1));
        QTest::mouseClick(form->btnToday, Qt::LeftButton);
        QCOMPARE(form->calDate->selectedDate(), QDate(2024, 3, 5));
        QCOMPARE(form->SelectedDate(), EncodeDate(2024, 3, 5));
        GrabToPng(form, QStringLiteral("dateinput"));
        form->hide();
    }

    void dateTimePreparing_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("shownHour");
        QTest::addColumn<int>("shownMinute");
        QTest::addColumn<int>("shownSecond");
        QTest::newRow("10:59:59 becomes 11:00:00") << 10 << 59 << 59 << 11 << 0 << 0;
        QTest::newRow("23:59:59 stays") << 23 << 59 << 59 << 23 << 59 << 59;
        QTest::newRow("10:59:58 stays") << 10 << 59 << 58 << 10 << 59 << 58;
        QTest::newRow("10:30:00 stays") << 10 << 30 << 0 << 10 << 30 << 0;
    }
    // OK on the prepared value answers whether it differs from the given one.
    void dateTimePreparing()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, second);
        QFETCH(int, shownHour);
        QFETCH(int, shownMinute);
        QFETCH(int, shownSecond);
        WhenModalShown([&](QWidget* AModal) {
            auto* form = qobject_cast<TfrmDateTimeInput*>(AModal);
            QVERIFY(form);
            QCOMPARE(form->spnHour->value(), shownHour);
            QCOMPARE(form->spnMinute->value(), shownMinute);
            QCOMPARE(form->spnSecond->value(), shownSecond);
            form->btnOK->click();
        });
        const TDateTime given = EncodeDateTime(2024, 3, 5, hour, minute, second);
        TDateTime value = given;
        const bool changed =
            DateTimeInputForm()->TrySelectDateTime(QStringLiteral("H"), QStringLiteral("D"), value);
        const TDateTime shown = EncodeDateTime(2024, 3, 5, shownHour, shownMinute, shownSecond);
        QCOMPARE(changed, shown != given);
        QCOMPARE(value, shown);
    }

    void dateTimeChoice()
    {
        TFixedClock clock(EncodeDateTime(2024, 3, 5, 8, 0, 0));
        WhenModalShown([](QWidget* AModal) {
            auto* form = qobject_cast<TfrmDateTimeInput*>(AModal);
            QVERIFY(form);
            form->calDate->setSelectedDate(QDate(2024, 3, 6));
            form->spnHour->setValue(14);
            form->spnMinute->setValue(5);
            QCOMPARE(form->lblSelectedCaption->text(), QStringLiteral("Valgt tidspunkt"));
            QCOMPARE(form->lblSelected->text(), QStringLiteral("Onsdag 06.03.2024 kl 14:05 (i morgen)."));
            GrabToPng(form, QStringLiteral("datetimeinput"));
            form->btnOK->click();
        });
        TDateTime value = EncodeDateTime(2024, 3, 5, 10, 30, 0);
        QVERIFY(DateTimeInputForm()->TrySelectDateTime(QStringLiteral("Tidspunkt for prøven"),
                                                       QStringLiteral("Velg dato og tidspunkt og klikk OK"),
                                                       value));
        QCOMPARE(value, EncodeDateTime(2024, 3, 6, 14, 5, 0));

        WhenModalShown([](QWidget* AModal) {
            auto* form = qobject_cast<TfrmDateTimeInput*>(AModal);
            QVERIFY(form);
            form->spnHour->setValue(3);
            form->btnCancel->click();
        });
        QVERIFY(!DateTimeInputForm()->TrySelectDateTime(QStringLiteral("H"), QStringLiteral("D"), value));
        QCOMPARE(value, EncodeDateTime(2024, 3, 6, 14, 5, 0));
    }

    void dateTimeShowTime()
    {
        TfrmDateTimeInput* form = DateTimeInputForm();
        form->show();
        form->ShowTime(false);
        QVERIFY(!form->spnHour->isEnabled());
        QVERIFY(!form->panTime->isVisible());
        form->ShowTime(true);
        QVERIFY(form->spnHour->isEnabled());
        QVERIFY(form->panTime->isVisible());
        form->hide();
    }

    void scrambling_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scrambled");
        QTest::newRow("4 characters") << QStringLiteral("abcd") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("4 blanks and a letter") << QStringLiteral("    x") << true;
        QTest::newRow("5 characters") << QStringLiteral("abcde") << true;
        QTest::newRow("Norwegian letters") << QStringLiteral("Blåbærsyltetøy!") << true;
    }
    // The second edit holds a form that reads back to the text; the button
    // copies it. Short texts copy the message.
    void scrambling()
    {
        QFETCH(QString, text);
        QFETCH(bool, scrambled);
        TfrmPasswordHash* form = PasswordHashForm();
        QCOMPARE(PasswordHashForm(), form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Kryptering"));
        form->show();
        form->edtText->setText(text);
        QVERIFY(form->edtHash->isReadOnly());
        QApplication::clipboard()->clear();
        form->btnClipboard->click();
        const QString copied = QApplication::clipboard()->text();
        if (scrambled) {
            QVERIFY(copied != text);
            QCOMPARE(THash::Decrypt(copied), text);
        } else {
            QCOMPARE(copied, QStringLiteral("Teksten må ha minst 5 tegn"));
        }
        if (QByteArray(QTest::currentDataTag()) == "Norwegian letters")
            GrabToPng(form, QStringLiteral("passwordhash"));
        form->hide();
    }
    // The window is reused: a typed password must not stay behind in it,
    // scrambled or in the clear, once it is closed.
    void scramblingForgetsTheTextWhenClosed()
    {
        TfrmPasswordHash* form = PasswordHashForm();
        form->open();
        form->edtText->setText(QStringLiteral("Hemmelig passord"));
        QVERIFY(form->edtHash->text() != QStringLiteral("Teksten må ha minst 5 tegn"));
        form->reject();
        QVERIFY(!form->isVisible());
        QCOMPARE(form->edtText->text(), QString());
        QCOMPARE(form->edtHash->text(), QStringLiteral("Teksten må ha minst 5 tegn"));
        form->show();
        QCOMPARE(form->edtText->text(), QString());
        form->hide();
    }
};

QTEST_MAIN(TestInputDialogs)
#include "tst_gui_inputdialogs.moc"
