// The login dialog's OK-button rule, Enter handling, study list and picture.

#include "EPR/GUI/EPR.VclForm.Login.h"
#include "common/ModalTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestLoginDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void okButtonRule_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both") << "ola" << "secret" << true;
        QTest::newRow("no password") << "ola" << "" << false;
        QTest::newRow("blank password") << "ola" << "   " << false;
        QTest::newRow("blank user") << "  " << "secret" << false;
    }
    void okButtonRule()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        TfrmContextLogin dlg;
        dlg.edtUsername->setText(user);
        dlg.edtPassword->setText(password);
        QCOMPARE(dlg.btnOK->isEnabled(), enabled);
    }

    void rememberedUserIsUpperCaseAndFocusGoesToPassword()
    {
        TfrmContextLogin dlg;
        dlg.SetUserName(QStringLiteral("kari"));
        QCOMPARE(dlg.Username(), QStringLiteral("KARI"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(QApplication::focusWidget(), dlg.edtPassword);
    }

    void typedLettersBecomeCapitals()
    {
        TfrmContextLogin dlg;
        dlg.show();
        QTest::keyClicks(dlg.edtUsername, QStringLiteral("per"));
        QCOMPARE(dlg.edtUsername->text(), QStringLiteral("PER"));
    }

    void singleStudyIsSelectedAndLocked()
    {
        TfrmContextLogin dlg;
        dlg.SetContextList(QStringLiteral("Skorm"));
        QCOMPARE(dlg.lbContext->count(), 1);
        QCOMPARE(dlg.lbContext->currentText(), QStringLiteral("Skorm"));
        QVERIFY(!dlg.lbContext->isEnabled());
        dlg.SetContextList(QStringLiteral("Pelvar,Dunrik"));
        QCOMPARE(dlg.lbContext->itemText(0), QStringLiteral("Dunrik"));
        QVERIFY(dlg.lbContext->isEnabled());
    }

    void enterInUserMovesToPasswordAndBlankPasswordDoesNothing()
    {
        TfrmContextLogin dlg;
        QString user, password;
        QWidget* focusAfterUserEnter = nullptr;
        bool visibleAfterBlankPassword = false;
        // A failing check leaves the dialog open: WhenModalShown then closes it.
        WhenModalShown([&](QWidget*) {
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            QTest::keyClicks(dlg.edtUsername, QStringLiteral("ola"));
            QTest::keyClick(dlg.edtUsername, Qt::Key_Return);
            focusAfterUserEnter = QApplication::focusWidget();
            QTest::keyClicks(dlg.edtPassword, QStringLiteral("  "));
            QTest::keyClick(dlg.edtPassword, Qt::Key_Return);
            visibleAfterBlankPassword = dlg.isVisible();
            QTest::keyClicks(dlg.edtPassword, QStringLiteral("pw"));
            QTest::keyClick(dlg.edtPassword, Qt::Key_Return);
        });
        const bool result = dlg.Login(user, password);
        QCOMPARE(focusAfterUserEnter, dlg.edtPassword);
        QVERIFY(visibleAfterBlankPassword); // a blank password confirms nothing
        QVERIFY(result);
        QCOMPARE(user, QStringLiteral("OLA"));
        QCOMPARE(password, QStringLiteral("pw"));
        QVERIFY(dlg.edtPassword->text().isEmpty()); // never kept
    }

    // The header shows the program's own key picture, not a stock check mark.
    void headerShowsTheKeyPicture()
    {
        TfrmContextLogin dlg;
        const QImage drawn =
            QImage(QStringLiteral(":/quenlar/key-32.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!drawn.isNull());
        auto* key = dlg.findChild<QLabel*>(QStringLiteral("imgKey"));
        QVERIFY(key);
        QCOMPARE(key->pixmap().toImage().convertToFormat(drawn.format()), drawn);
    }

    void cancelStillReturnsWhatWasTyped()
    {
        TfrmContextLogin dlg;
        QString user = QStringLiteral("anne");
        QString password;
        QTimer::singleShot(0, &dlg, [&] {
            QTest::keyClicks(dlg.edtPassword, QStringLiteral("pw "));
            dlg.btnCancel->click();
        });
        QVERIFY(!dlg.Login(user, password));
        QCOMPARE(user, QStringLiteral("ANNE"));
        QCOMPARE(password, QStringLiteral("pw"));
    }
};

QTEST_MAIN(TestLoginDialog)
#include "tst_login_dialog.moc"
