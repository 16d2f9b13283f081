#pragma once
// TfrmSplashScreen: the borderless window shown while the program starts.
// It shows the application title beside the application's icon, a status
// line and a progress bar, and is driven through IProgress by the start-up
// stages. One instance per process (SplashScreen()), created on first use
// and kept until the application ends; closing it only hides it.
//
// The stages block the main thread, so every change is put on the screen at
// once: the first change after a showing waits until the window system has
// exposed the window, and each change repaints the whole window above the
// others.
//
// Progress bounds let a stage map its own 0..100 per cent into a part of
// the bar: with bounds 40..60, SetProgress(50) puts the bar at 50.

#include "LIB/Service/Ovrane.Progress.Interfaces.h"

#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmSplashScreen : public QWidget, public IProgress
{
    Q_OBJECT
    Q_PROPERTY(QString Info READ GetInfo WRITE SetInfo)
public:
    explicit TfrmSplashScreen(QWidget* AOwner = nullptr);
    ~TfrmSplashScreen() override;

    // IStatus
    QString GetInfo() const override;
    // An empty text hides the window; another text shows it (when hidden)
    // and is painted at once.
    void SetInfo(const QString& AValue) override;
    // Back to a normal window and the default cursor, header = application
    // title, hidden.
    void Done() override;
    // IProgress. -1 hides the window and empties the bar; other values are
    // per cent, mapped into the bounds.
    void SetProgress(double AValue) override;
    void SetHeader(const QString& AName) override;

    // The bar's range for the next SetProgress calls, kept within 0..100.
    void SetProgressBounds(double AMin, double AMax);
    void ClearProgressBounds();

    void setVisible(bool AVisible) override;

    // Puts the window's current state on the screen now (when shown).
    void PaintNow();

    double FMin = 0;
    double FMax = 100;
    bool FShowProgressBar = false;

    QLabel* lblHeader = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* imgIcon = nullptr;
    QProgressBar* pbProgress = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void CentreOnScreen();

    // The exposure of the current showing was waited for.
    bool FExposeAwaited = false;
};

// The one splash window of the process, created on first use.
TfrmSplashScreen* SplashScreen();

// Puts a shown window's current state on the screen at once, before work that
// blocks the main thread: waits (at most ATimeoutMs) until the window system
// has exposed the window, processing no user input meanwhile, then lays it
// out and repaints it. Does nothing for a hidden window.
void PaintWindowNow(QWidget* AWindow, int ATimeoutMs = 2000);
