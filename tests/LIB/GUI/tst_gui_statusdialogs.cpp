// The splash window and the progress window: status lines, the progress
// bar with its bounds, hiding and showing, and the one splash instance.

#include "LIB/GUI/Ovrane.VclForm.Progress.h"
#include "LIB/GUI/Ovrane.VclForm.Splash.h"
#include "LIB/Service/Ovrane.Application.h"
#include "common/GuiTestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

class TestStatusDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        TfrmSplashScreen* splash = SplashScreen();
        splash->ClearProgressBounds();
        splash->SetInfo(QString());
        splash->hide();
    }

    void splashIsOneInstanceWithTheApplicationTitle()
    {
        SetApplicationTitle(QStringLiteral("Quenlar testregister"));
        TfrmSplashScreen* splash = SplashScreen();
        QCOMPARE(SplashScreen(), splash);
        IProgress* progress = splash;
        progress->SetHeader(QStringLiteral("Annen tittel"));
        QCOMPARE(splash->lblHeader->text(), QStringLiteral("Annen tittel"));
        splash->Done();
        QCOMPARE(splash->lblHeader->text(), QStringLiteral("Quenlar testregister"));
        QVERIFY(!splash->isVisible());
        QVERIFY(!(splash->windowFlags() & Qt::WindowStaysOnTopHint));
        splash->SetInfo(QStringLiteral("Starter programmet..."));
        QVERIFY(splash->isVisible());
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    }

    void splashProgressMapping_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("barShown");
        QTest::newRow("no bounds, 33.4") << 0.0 << 100.0 << 33.4 << 33 << true;
        QTest::newRow("no bounds, 0") << 0.0 << 100.0 << 0.0 << 0 << false;
        QTest::newRow("40..60, 50") << 40.0 << 60.0 << 50.0 << 50 << true;
        QTest::newRow("40..60, 0") << 40.0 << 60.0 << 0.0 << 40 << false;
        QTest::newRow("40..60, 100 hides the bar") << 40.0 << 60.0 << 100.0 << 60 << false;
        QTest::newRow("40..60, 25 rounds") << 40.0 << 60.0 << 25.0 << 45 << true;
        QTest::newRow("bounds beyond 0..100 are clipped") << -20.0 << 150.0 << 50.0 << 50 << true;
        QTest::newRow("no bounds, 100") << 0.0 << 100.0 << 100.0 << 100 << false;
    }
    void splashProgressMapping()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, percent);
        QFETCH(int, position);
        QFETCH(bool, barShown);
        TfrmSplashScreen* splash = SplashScreen();
        splash->SetInfo(QStringLiteral("Arbeider"));
        splash->SetProgressBounds(min, max);
        QVERIFY(splash->FMin >= 0 && splash->FMax <= 100);
        splash->SetProgress(percent);
        QCOMPARE(splash->pbProgress->value(), position);
        QCOMPARE(splash->pbProgress->isVisible(), barShown);
        QCOMPARE(splash->FShowProgressBar, barShown);
    }

    void splashClearsBounds()
    {
        TfrmSplashScreen* splash = SplashScreen();
        splash->SetProgressBounds(40, 60);
        splash->ClearProgressBounds();
        QCOMPARE(splash->FMin, 0.0);
        QCOMPARE(splash->FMax, 100.0);
    }

    // -1 closes the splash: the start-up sequence ends it that way.
    void splashMinusOneHides()
    {
        TfrmSplashScreen* splash = SplashScreen();
        splash->SetInfo(QStringLiteral("Kobler til databasen"));
        splash->SetProgress(50);
        QVERIFY(splash->isVisible());
        splash->SetProgress(-1);
        QVERIFY(!splash->isVisible());
        QCOMPARE(splash->pbProgress->value(), 0);
    }

    void splashInfo()
    {
        TfrmSplashScreen* splash = SplashScreen();
        splash->SetInfo(QStringLiteral("Leser innstillinger"));
        QVERIFY(splash->isVisible());
        QCOMPARE(splash->GetInfo(), QStringLiteral("Leser innstillinger"));
        QCOMPARE(splash->property("Info").toString(), QStringLiteral("Leser innstillinger"));
        // The bar stays hidden until a step is under way.
        QVERIFY(!splash->pbProgress->isVisible());
        splash->SetInfo(QString());
        QVERIFY(!splash->isVisible());
        splash->SetInfo(QStringLiteral("Igjen"));
        QVERIFY(splash->isVisible());
    }

    // Closing and clicking the texts only hide the one window.
    void splashCloseAndClickHide()
    {
        TfrmSplashScreen* splash = SplashScreen();
        splash->SetInfo(QStringLiteral("Starter"));
        splash->close();
        QVERIFY(!splash->isVisible());
        QCOMPARE(SplashScreen(), splash);
        splash->SetInfo(QStringLiteral("Starter igjen"));
        QVERIFY(splash->isVisible());
        QTest::mouseClick(splash->lblInfo, Qt::LeftButton);
        QVERIFY(!splash->isVisible());
    }

    void splashPicture()
    {
        SetApplicationTitle(QStringLiteral("Quenlar testregister"));
        TfrmSplashScreen* splash = SplashScreen();
        splash->SetHeader(ApplicationTitle());
        splash->SetInfo(QStringLiteral("Kobler til databasen..."));
        splash->SetProgress(45);
        QCOMPARE(splash->size(), QSize(320, 142));
        GrabToPng(splash, QStringLiteral("splash"));
    }

    void progressWindow()
    {
        QWidget owner;
        TfrmProgress* form = CreateProgressForm(&owner, QStringLiteral("Eksport"));
        QCOMPARE(form->parent(), &owner);
        QCOMPARE(form->lblHeader->text(), QStringLiteral("Eksport"));
        QCOMPARE(form->GetInfo(), QStringLiteral("Aktiviteten er ikke startet"));
        QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!form->isVisible());

        IProgress* progress = form;
        progress->SetInfo(QStringLiteral("Skriver rader"));
        QVERIFY(form->isVisible());
        QCOMPARE(progress->GetInfo(), QStringLiteral("Skriver rader"));
        progress->SetProgress(41.6);
        QCOMPARE(form->pbProgress->value(), 42);
        progress->SetHeader(QStringLiteral("Import"));
        QCOMPARE(form->lblHeader->text(), QStringLiteral("Import"));
        GrabToPng(form, QStringLiteral("progress"));

        progress->Done();
        QVERIFY(!form->isVisible());
        QCOMPARE(form->pbProgress->value(), 100);
        QCOMPARE(form->GetInfo(), QStringLiteral("Ingen aktivitet"));
        // A progress window is not shared: each owner gets its own.
        TfrmProgress* other = CreateProgressForm(&owner, QStringLiteral("Annen"));
        QVERIFY(other != form);
    }
};

QTEST_MAIN(TestStatusDialogs)
#include "tst_gui_statusdialogs.moc"
