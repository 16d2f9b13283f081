#include "EPR/Quenlar.Application.h"

#include "EPR/Quenlar.Resources.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <unistd.h>

bool DisableBrowserSandboxForRoot()
{
    if (::geteuid() != 0)
        return false;
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}

void LogBrowserSandboxForRoot(bool ADisabled)
{
    if (ADisabled)
        GlobalLog()->SilentWarning(QStringLiteral("Running as root: the embedded browser runs without its "
                                                  "sandbox (QTWEBENGINE_DISABLE_SANDBOX=1)"));
}

TQuenlarApplication::TQuenlarApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every window and the splash show the program's own icon.
    setWindowIcon(ProgramIcon());
    // The class counter is made with the application object, whether or not
    // anything is counted later: its leak report then ends the log of every
    // run.
    GlobalClassCounter();
}

bool TQuenlarApplication::notify(QObject* AReceiver, QEvent* AEvent)
{
    try {
        return QApplication::notify(AReceiver, AEvent);
    } catch (const std::exception& e) {
        if (OnException)
            OnException(AReceiver, e);
        else
            GlobalLog()->SilentErrorFmt(QStringLiteral("%s.AppException(%s): %s"),
                                        {ClassName(this), ClassName(AReceiver), ExceptionMessage(e)});
    }
    return false;
}

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}
} // namespace

void InstallTerminationHandler(std::function<void()> AOnSignal)
{
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, AOnSignal] {
        char c = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &c, 1);
        notifier->setEnabled(true);
        AOnSignal();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}
