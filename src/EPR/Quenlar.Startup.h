#pragma once
// TQuenlarStartupSequence: the application stages of start-up and shutdown.
//
// It keeps the state and time of each stage, drives the splash window,
// collects start-up problems and, when a problem stops the start, turns the
// main window into the maroon failure screen. It owns no business object and
// calls no database; the main window calls it at every stage boundary.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <array>

class ILog;
class IProgress;
#include <QLabel>
class QWidget;

enum class TApplicationStage {
    asMainFormCreation,
    asCreateBusinessObjects,
    asPrepareConnection,
    asCreateGuiModules,
    asRestoreGuiSettings,
    asConnectToDatabase,
    asRunningSmoothly,
    asDisconnectFromDatabase,
    asSaveGuiSettings,
    asDestroyGuiModules,
    asDestroyBusinessObjects,
    asShutdownComplete
};
constexpr int ApplicationStageCount = 12;

enum class TStartupProblem { spNone, spUnhandledException, spConnectionMissing, spConnectionFailed, spNoProblemAtAll };

class TQuenlarStartupSequence : public QObject
{
    Q_OBJECT
public:
    // ASplash may be null (no splash window, as in tests without one).
    TQuenlarStartupSequence(QWidget* AMainForm, ILog* ALog, IProgress* ASplash);
    ~TQuenlarStartupSequence() override;

    void AddMainContainerFrame(QWidget* AWinControl);
    void AddException(const QString& AMessage);
    void AddProblem(TStartupProblem AProblemType, const QString& AMessage);
    void Completed();
    void EnterStage(TApplicationStage AStage);
    void StageCompleted(TApplicationStage AStage);
    bool ProblemsFound() const { return fProblemCount > 0; }
    void ShowFailure();
    void ShowProgress(const QString& AMessage);
    bool StageWasInitiated(TApplicationStage AStage) const;
    bool StageWasSuccessful(TApplicationStage AStage) const;

    TApplicationStage CurrentStage() const { return fCurrentStage; }
    TStartupProblem StartupResult() const { return fStartupResult; }
    int ProblemCount() const { return fProblemCount; }
    int UnhandledExceptions() const { return fUnhandledExceptions; }
    const QStringList& Messages() const { return fMessages; }
    // The failure screen's label, once shown.
    QLabel* FailureLabel() const { return fFailureLabel; }

    // The support telephone number of the failure screen's contact line.
    static QString SupportPhone();

protected:
    // Keeps the failure label filling the main window.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void CloseSplash();

    QList<QPointer<QWidget>> fMainContainerFrames;
    ILog* fLog;
    IProgress* fSplash;
    int fProblemCount = 0;
    QWidget* fMainForm;
    TStartupProblem fStartupResult = TStartupProblem::spNone;
    QStringList fMessages;
    int fUnhandledExceptions = 0;
    TApplicationStage fCurrentStage = TApplicationStage::asMainFormCreation;
    std::array<int, ApplicationStageCount> fStageStatus{};
    std::array<QElapsedTimer, ApplicationStageCount> fStageTime{};
    QPointer<QLabel> fFailureLabel;
    bool fContactLinesShown = false;
};
