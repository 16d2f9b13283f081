#pragma once
// TModuleGuard runs the main window's steps of one module each, so that a
// module that raises while it is made is skipped instead of taking the
// program down.
//
// Before a step it notes what the context's registries hold: the named
// objects, the observers of the open case, the login observers, the study
// observers and the lists of the record container. When the step raises,
// every registry returns to what it held before (a name the step replaced
// gets its earlier object back), the step's undo frees what the step made,
// and the failure is logged once as a silent error naming the module:
// never an error dialog at start-up. The program goes on without the module.

#include <QString>
#include <QStringList>
#include <functional>

class ILog;
class TCRFSimpleContext;

class TModuleGuard
{
public:
    TModuleGuard(TCRFSimpleContext* AContext, ILog* ALog);

    // Runs ARun as the step AStep of the module AModule. True when it ran;
    // false when it raised: the registries are back as they were, AUndo
    // (when given) has freed what was made, and one line
    // "<step>: module <module> skipped: <message>" is logged. An undo that
    // raises too is logged on the same line and does not propagate. A
    // later step of a module that failed already does not run (false,
    // nothing logged): each failure is logged once per start.
    bool Run(const QString& AModule, const QString& AStep, const std::function<void()>& ARun,
             const std::function<void()>& AUndo = nullptr);

    // Runs as the last act of every step (module, step): a test raises in
    // it to see everything the step made taken back.
    std::function<void(const QString& AModule, const QString& AStep)> OnStepEnd;

    // The modules skipped so far, in the order they failed (each once).
    QStringList FailedModules() const { return fFailed; }
    bool Failed(const QString& AModule) const { return fFailed.contains(AModule); }

private:
    TCRFSimpleContext* fContext;
    ILog* fLog;
    QStringList fFailed;
};
