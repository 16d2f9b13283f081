// The start-up stages, the splash progress and the failure screen; the
// splash painted at every stage; the program's icon.

#include "EPR/Quenlar.Application.h"
#include "EPR/Quenlar.Startup.h"
#include "LIB/GUI/Ovrane.VclForm.Splash.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>
#include <QtTest>

namespace {
class TFakeSplash : public IProgress
{
public:
    QString GetInfo() const override { return Info; }
    void SetInfo(const QString& AValue) override { Info = AValue; }
    void Done() override {}
    void SetProgress(double AValue) override { Progress << AValue; }
    void SetHeader(const QString& AName) override { Header = AName; }
    QString Info, Header;
    QList<double> Progress;
};

using S = TApplicationStage;

// What the window system shows of a window: the offscreen platform answers
// the window's backing store, which holds only what was painted and flushed.
QImage OnScreen(QWidget* AWindow)
{
    return AWindow->screen()->grabWindow(AWindow->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Rendered(QWidget* AWindow)
{
    return AWindow->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void normalStartRunsStagesInOrder()
    {
        QWidget main;
        TFakeSplash splash;
        TQuenlarStartupSequence seq(&main, GlobalLog(), &splash);
        QCOMPARE(splash.Info, QStringLiteral("Starter programmet..."));
        const int before = GlobalLog()->GetCount();
        for (S s : {S::asCreateBusinessObjects, S::asPrepareConnection, S::asCreateGuiModules,
                    S::asRestoreGuiSettings, S::asConnectToDatabase}) {
            seq.EnterStage(s);
            seq.StageCompleted(s);
            QVERIFY(seq.StageWasSuccessful(s));
        }
        seq.Completed();
        QCOMPARE(seq.CurrentStage(), S::asRunningSmoothly);
        QCOMPARE(seq.StartupResult(), TStartupProblem::spNoProblemAtAll);
        QCOMPARE(GlobalLog()->GetCount() - before, 5);
        // One sixth of the bar per stage, the whole bar when running, then closed.
        const QList<double> expected{100.0 / 6, 200.0 / 6, 300.0 / 6, 400.0 / 6, 500.0 / 6, 100.0, -1.0};
        QCOMPARE(splash.Progress.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY(qAbs(splash.Progress[i] - expected[i]) < 1e-9);
    }

    // Each stage blocks the main thread until it ends, so no event loop
    // paints the splash between two stages: every change must reach the
    // screen at once, from the very first one.
    void splashIsOnTheScreenAtEveryStage()
    {
        TfrmSplashScreen splash;
        TQuenlarStartupSequence seq(nullptr, GlobalLog(), &splash);
        struct TStep
        {
            S Stage;
            QString Info; // shown before the stage is entered; empty: none
        };
        const QList<TStep> steps{
            {S::asCreateBusinessObjects, QString()},
            {S::asPrepareConnection, QString()},
            {S::asCreateGuiModules, QStringLiteral("Bygger brukergrensesnittmoduler ...")},
            {S::asRestoreGuiSettings, QStringLiteral("Gjenoppretter posisjoner ...")},
            {S::asConnectToDatabase, QStringLiteral("Kobler til databasen ...")}};
        for (const TStep& step : steps) {
            if (!step.Info.isEmpty())
                seq.ShowProgress(step.Info);
            seq.EnterStage(step.Stage);
            const QString name = QStringLiteral("stage %1").arg(int(step.Stage));
            QVERIFY2(splash.isVisible(), qPrintable(name));
            QVERIFY2(splash.pbProgress->isVisible(), qPrintable(name));
            // No event has been processed by the test since the change.
            const QImage shown = OnScreen(&splash);
            QVERIFY2(!shown.isNull(), qPrintable(name));
            QVERIFY2(shown == Rendered(&splash), qPrintable(name));
            if (step.Stage == S::asCreateBusinessObjects) {
                // The first frame: the greeting with the first sixth of the bar.
                QCOMPARE(splash.lblInfo->text(), QStringLiteral("Starter programmet..."));
                QCOMPARE(splash.pbProgress->value(), 17);
            }
            seq.StageCompleted(step.Stage);
        }
    }

    // The program's own icon is the window icon of every window and the
    // splash's picture.
    void programIconInTheSplashAndTheWindows()
    {
        const QImage drawn = QImage(QStringLiteral(":/quenlar/quenlar-48.png"))
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!drawn.isNull());
        QCOMPARE(QApplication::windowIcon().pixmap(48, 48).toImage().convertToFormat(drawn.format()), drawn);
        QWidget window;
        QCOMPARE(window.windowIcon().pixmap(48, 48).toImage().convertToFormat(drawn.format()), drawn);
        TfrmSplashScreen splash;
        splash.SetInfo(QStringLiteral("Starter programmet..."));
        QCOMPARE(splash.imgIcon->pixmap().toImage().convertToFormat(drawn.format()), drawn);
    }

    void stageRulesAreAsserted()
    {
        TQuenlarStartupSequence seq(nullptr, GlobalLog(), nullptr);
        // Skipping a start-up stage.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, seq.EnterStage(S::asPrepareConnection));
        seq.EnterStage(S::asCreateBusinessObjects);
        // Completing a stage that is not current.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, seq.StageCompleted(S::asPrepareConnection));
        // Completed outside asConnectToDatabase.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, seq.Completed());
        // Illegal problem kinds.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, seq.AddProblem(TStartupProblem::spNone, "x"));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, seq.AddProblem(TStartupProblem::spNoProblemAtAll, "x"));
    }

    void shutdownStagesInAnyOrderButOnce()
    {
        TQuenlarStartupSequence seq(nullptr, GlobalLog(), nullptr);
        seq.EnterStage(S::asCreateBusinessObjects);
        seq.StageCompleted(S::asCreateBusinessObjects);
        seq.EnterStage(S::asSaveGuiSettings);
        seq.StageCompleted(S::asSaveGuiSettings);
        seq.EnterStage(S::asDisconnectFromDatabase);
        seq.StageCompleted(S::asDisconnectFromDatabase);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, seq.EnterStage(S::asSaveGuiSettings));
    }

    void disconnectWhileConnectingIsOnlyAWarning()
    {
        TQuenlarStartupSequence seq(nullptr, GlobalLog(), nullptr);
        for (S s : {S::asCreateBusinessObjects, S::asPrepareConnection, S::asCreateGuiModules,
                    S::asRestoreGuiSettings}) {
            seq.EnterStage(s);
            seq.StageCompleted(s);
        }
        seq.EnterStage(S::asConnectToDatabase);
        // The login failed: the connection stage never completes.
        seq.EnterStage(S::asDisconnectFromDatabase);
        // The current stage is now the disconnect stage; complete it normally.
        seq.StageCompleted(S::asDisconnectFromDatabase);
        QVERIFY(seq.StageWasSuccessful(S::asDisconnectFromDatabase));
        QVERIFY(!seq.StageWasSuccessful(S::asConnectToDatabase));
    }

    void completingLaterStageWhileConnectingLogsWarning()
    {
        TQuenlarStartupSequence seq(nullptr, GlobalLog(), nullptr);
        for (S s : {S::asCreateBusinessObjects, S::asPrepareConnection, S::asCreateGuiModules,
                    S::asRestoreGuiSettings}) {
            seq.EnterStage(s);
            seq.StageCompleted(s);
        }
        seq.EnterStage(S::asConnectToDatabase);
        seq.StageCompleted(S::asDisconnectFromDatabase); // raises nothing
        QVERIFY(seq.StageWasSuccessful(S::asDisconnectFromDatabase));
    }

    void failureScreenShowsProblemsAndContactLines()
    {
        QWidget main;
        QWidget frame(&main);
        TFakeSplash splash;
        TQuenlarStartupSequence seq(&main, GlobalLog(), &splash);
        seq.AddMainContainerFrame(&frame);
        main.show();
        seq.AddProblem(TStartupProblem::spConnectionMissing, QStringLiteral("Tilkoblingsfilen quenlar.UDL mangler."));
        seq.AddProblem(TStartupProblem::spConnectionFailed, QStringLiteral("Første linje\\nandre linje"));
        QVERIFY(seq.ProblemsFound());
        seq.ShowFailure();
        QVERIFY(!frame.isVisible());
        QVERIFY(seq.FailureLabel());
        QCOMPARE(seq.FailureLabel()->text(),
                 QStringLiteral("Tilkoblingsfilen quenlar.UDL mangler.\nFørste linje\nandre linje\n"
                                "Kontakt systemansvarlig eller Ovrane Support.\n") +
                     TQuenlarStartupSequence::SupportPhone());
        QVERIFY(TQuenlarStartupSequence::SupportPhone().startsWith("Telefon: "));
        QCOMPARE(main.size(), QSize(480, 240));
        QCOMPARE(main.palette().color(QPalette::Window), QColor(0x80, 0, 0));
        QCOMPARE(seq.FailureLabel()->geometry(), main.rect());
        QCOMPARE(seq.StartupResult(), TStartupProblem::spConnectionFailed);
        QCOMPARE(splash.Progress.last(), -1.0);
    }

    // A connection that fails after the window is on the screen: the failure
    // screen must stay on the screen, not vanish with the changed border.
    void failureScreenOfAShownWindowStaysVisible()
    {
        QWidget main;
        TQuenlarStartupSequence seq(&main, GlobalLog(), nullptr);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        seq.AddProblem(TStartupProblem::spConnectionFailed, QStringLiteral("Ingen forbindelse."));
        seq.ShowFailure();
        QVERIFY(main.isVisible());
        QVERIFY(seq.FailureLabel()->isVisible());
        QCOMPARE(main.size(), QSize(480, 240));
        QVERIFY(!(main.windowFlags() & Qt::WindowMinimizeButtonHint));
    }
};

// The program's own application object, which gives the windows its icon.
int main(int argc, char** argv)
{
    TQuenlarApplication app(argc, argv);
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
