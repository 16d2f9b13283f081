// The main window's start where no database answers: a start-up problem
// found before the connect stage stops the start there, and the splash
// closes at the first idle pass whatever the stage.

#include "EPR/GUI/EPR.VclForm.Login.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Quenlar.Startup.h"
#include "LIB/GUI/Ovrane.VclForm.Splash.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/ProgramFolder.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {
using S = TApplicationStage;
} // namespace

class TestMainWindowStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Without a connection string there is nothing to connect with: a
    // connect with the built-in default would only add the message of a
    // server nobody asked for to the failure screen.
    void problemBeforeTheConnectStopsTheStart_data()
    {
        QTest::addColumn<bool>("folderInsteadOfFile");
        QTest::addColumn<QString>("problem"); // the problem line's beginning
        QTest::addColumn<TStartupProblem>("kind");
        QTest::newRow("missing file") << false << QStringLiteral("Tilkoblingsfilen quenlar.UDL mangler.")
                                      << TStartupProblem::spConnectionMissing;
        QTest::newRow("unreadable file") << true << QString() << TStartupProblem::spUnhandledException;
    }

    void problemBeforeTheConnectStopsTheStart()
    {
        QFETCH(bool, folderInsteadOfFile);
        QFETCH(QString, problem);
        QFETCH(TStartupProblem, kind);
        TProgramFolder folder;
        if (folderInsteadOfFile)
            QVERIFY(QDir(folder.Dir.path()).mkdir(QStringLiteral("quenlar.UDL")));
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(folder.Environment()));
        ShowAndWait(form.get());
        TQuenlarStartupSequence* seq = form->StartupSequence();
        QCOMPARE(seq->StartupResult(), kind);
        QVERIFY(!seq->StageWasInitiated(S::asConnectToDatabase));
        QVERIFY(!form->Database()->GetConnected());
        // The problem and the contact lines, nothing else.
        QLabel* label = seq->FailureLabel();
        QVERIFY(label);
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith(problem) && lines[0].contains(QStringLiteral("quenlar.UDL")),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("Kontakt systemansvarlig eller Ovrane Support."));
        QCOMPARE(lines[2], TQuenlarStartupSequence::SupportPhone());
        // The failure screen, not the modules built after it, is what shows.
        QVERIFY(label->isVisible());
        QVERIFY(form->centralWidget() && !form->centralWidget()->isVisible());
        QCOMPARE(form->size(), QSize(480, 240));
    }

    // The login dialog's modal loop is the first idle pass of a start
    // that needs a login: the splash is gone before the user types.
    void splashClosesAtTheFirstIdlePassOfTheLogin()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;"
                                                  "Initial Catalog=quenlar;User ID=;Password="));
        TfrmSplashScreen splash;
        auto env = folder.Environment();
        env.Splash = &splash;
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        QVERIFY(splash.isVisible());
        int ticksWithDialog = 0;
        bool splashHiddenDuringLogin = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!form->LoginDialog()->isVisible())
                return;
            ++ticksWithDialog;
            splashHiddenDuringLogin = !splash.isVisible();
            if (splashHiddenDuringLogin || ticksWithDialog >= 50)
                form->LoginDialog()->reject();
        });
        poll.start(20);
        ShowAndWait(form.get());
        QVERIFY(ticksWithDialog > 0);
        QVERIFY(splashHiddenDuringLogin);
        QVERIFY(!splash.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 5000);
    }
};

QTEST_MAIN(TestMainWindowStart)
#include "tst_mainwindow.moc"
