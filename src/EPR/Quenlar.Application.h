#pragma once
// TQuenlarApplication: the application object. It gives every window the
// program's icon and makes the class counter, so every run's log ends with
// the counter's leak report. An exception that escapes an event handler is
// caught here and handed to OnException instead of ending the process.

#include <QApplication>
#include <exception>
#include <functional>

class TQuenlarApplication : public QApplication
{
    Q_OBJECT
public:
    using TExceptionEvent = std::function<void(QObject* ASender, const std::exception& E)>;

    TQuenlarApplication(int& argc, char** argv);
    bool notify(QObject* AReceiver, QEvent* AEvent) override;

    TExceptionEvent OnException;
};

// The embedded browser refuses to start its sandbox as root and then ends
// the process at the first page. Run as root (containers, CI, service
// accounts), the program turns the sandbox off itself, as the start script
// did, so that it runs alike however it is started. Call before the
// application object exists (the browser reads the switch when it starts);
// true when the sandbox is off because the process runs as root.
bool DisableBrowserSandboxForRoot();
// The warning that DisableBrowserSandboxForRoot's answer calls for, logged
// once the log exists.
void LogBrowserSandboxForRoot(bool ADisabled);

// Turns SIGTERM and SIGINT into a normal close of the main window, so that a
// session logout or a service manager still runs the ordered shutdown.
// AOnSignal runs on the main thread.
void InstallTerminationHandler(std::function<void()> AOnSignal);
