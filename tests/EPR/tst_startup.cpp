// The start-up stages, the splash progress and the failure screen.

#include "EPR/Quenlar.Startup.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"

#include <QLabel>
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

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
