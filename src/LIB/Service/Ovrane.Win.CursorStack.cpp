#include "LIB/Service/Ovrane.Win.CursorStack.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace {

// The cursor can be changed only by a GUI application on its own thread.
bool CanShowCursor()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return application && QThread::currentThread() == application->thread();
}

} // namespace

void TCursorStack::Use(TCursor ACursor)
{
    const bool show = CanShowCursor();
    if (show)
        QGuiApplication::setOverrideCursor(QCursor(ACursor));
    fStack.append(TEntry{FCurrent, show});
    FCurrent = ACursor;
}

void TCursorStack::Revert()
{
    if (fStack.isEmpty())
        throw EListError(QStringLiteral("Unbalanced stack or queue operation"));
    const TEntry entry = fStack.takeLast();
    FCurrent = entry.Previous;
    if (entry.OverrideSet && CanShowCursor())
        QGuiApplication::restoreOverrideCursor();
}

TCursorStack* GlobalCursorStack()
{
    static TCursorStack stack;
    return &stack;
}

TCursorUse::TCursorUse(TCursor ACursor, TCursorStack* AStack) : FStack(AStack)
{
    FStack->Use(ACursor);
}

TCursorUse::~TCursorUse()
{
    try {
        FStack->Revert();
    } catch (const std::exception& E) {
        // Someone else popped this scope's entry; the stack is unbalanced.
        if (ILog* log = GlobalLog())
            log->SilentError(QStringLiteral("TCursorUse: ") + ExceptionMessage(E));
    }
}
