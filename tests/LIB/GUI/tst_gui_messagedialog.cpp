// The program's message dialog for the log: icon, buttons, text and the
// modal result of the button clicked.

#include "LIB/GUI/Ovrane.Logging.MessageDialog.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"
#include "common/ModalTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(QMessageBox::Icon)

class TestMessageDialog : public QObject
{
    Q_OBJECT

    // Clicks AButton of the next message box once it is shown; a box that is
    // not what was expected is closed, so the test fails instead of waiting.
    static void ClickWhenShown(QMessageBox::StandardButton AButton)
    {
        WhenModalShown([AButton](QWidget* AModal) {
            auto* box = qobject_cast<QMessageBox*>(AModal);
            QVERIFY(box);
            QVERIFY(box->button(AButton));
            box->button(AButton)->click();
        });
    }

private Q_SLOTS:
    void buttonsAndIcon_data()
    {
        QTest::addColumn<TMsgDlgType>("type");
        QTest::addColumn<TMsgDlgButtons>("buttons");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<int>("standard");
        // The captions the buttons show, in any order.
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("information, OK") << TMsgDlgType::mtInformation << TMsgDlgButtons(mbOK)
                                         << QMessageBox::Information << int(QMessageBox::Ok)
                                         << QStringList{QStringLiteral("OK")};
        QTest::newRow("question, yes no cancel")
            << TMsgDlgType::mtConfirmation << TMsgDlgButtons(mbYes | mbNo | mbCancel) << QMessageBox::Question
            << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
            << QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nei"), QStringLiteral("Avbryt")};
        QTest::newRow("warning, OK ignore")
            << TMsgDlgType::mtWarning << TMsgDlgButtons(mbOK | mbIgnore) << QMessageBox::Warning
            << int(QMessageBox::Ok | QMessageBox::Ignore)
            << QStringList{QStringLiteral("OK"), QStringLiteral("&Ignorer")};
        QTest::newRow("error, no buttons gives OK") << TMsgDlgType::mtError << TMsgDlgButtons(0)
                                                    << QMessageBox::Critical << int(QMessageBox::Ok)
                                                    << QStringList{QStringLiteral("OK")};
        QTest::newRow("abort retry close")
            << TMsgDlgType::mtWarning << TMsgDlgButtons(mbAbort | mbRetry | mbClose) << QMessageBox::Warning
            << int(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Close)
            << QStringList{QStringLiteral("A&vslutt"), QStringLiteral("&Prøv igjen"), QStringLiteral("&Lukk")};
    }
    void buttonsAndIcon()
    {
        QFETCH(TMsgDlgType, type);
        QFETCH(TMsgDlgButtons, buttons);
        QFETCH(QMessageBox::Icon, icon);
        QFETCH(int, standard);
        QFETCH(QStringList, captions);
        std::unique_ptr<QMessageBox> box(CreateMessageDlg(QStringLiteral("a\r\nb"), type, buttons));
        QCOMPARE(box->icon(), icon);
        QCOMPARE(int(box->standardButtons()), standard);
        QStringList shown;
        for (QAbstractButton* button : box->buttons())
            shown << button->text();
        shown.sort();
        captions.sort();
        QCOMPARE(shown, captions);
        QCOMPARE(box->text(), QStringLiteral("a\nb"));
        QCOMPARE(box->textFormat(), Qt::PlainText);
    }

    void result_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("click");
        QTest::addColumn<int>("result");
        QTest::newRow("yes") << QMessageBox::Yes << mrYes;
        QTest::newRow("no") << QMessageBox::No << mrNo;
        QTest::newRow("cancel") << QMessageBox::Cancel << mrCancel;
    }
    void result()
    {
        QFETCH(QMessageBox::StandardButton, click);
        QFETCH(int, result);
        ClickWhenShown(click);
        QCOMPARE(MessageDlg(QStringLiteral("?"), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, 0),
                 result);
    }

    // The log with this dialog: No answers false, Cancel aborts.
    void logAsksThroughTheDialog()
    {
        QTemporaryDir dir;
        TPlainTextLog log(dir.filePath(QStringLiteral("X")), QStringLiteral("u"), &MessageDlg);
        ClickWhenShown(QMessageBox::No);
        QVERIFY(!log.AskYesNo(QStringLiteral("Fortsette?"), TLogLevel::ltMessage));
        ClickWhenShown(QMessageBox::Cancel);
        QVERIFY_THROWS_EXCEPTION(EAbort,
                                 log.AskYesNo(QStringLiteral("Fortsette?"), TLogLevel::ltMessage, true));
    }
};

QTEST_MAIN(TestMessageDialog)
#include "tst_gui_messagedialog.moc"
