#pragma once
// The stack of screen cursors. Slow work shows a wait cursor and restores
// the previous one afterwards, also when it fails:
//
//   TCursorUse wait(crSQLWait);   // Use now, Revert when the scope ends
//
// With a QGuiApplication the cursor is the application's override cursor
// (on the GUI thread only); without one (tests, tools) the stack only keeps
// its count, so non-GUI code can push and pop freely.

#include <QList>
#include <QtCore/qnamespace.h>

using TCursor = Qt::CursorShape;

constexpr TCursor crDefault = Qt::ArrowCursor;
constexpr TCursor crArrow = Qt::ArrowCursor;
constexpr TCursor crHourGlass = Qt::WaitCursor;
// The cursor every database statement shows while it runs.
constexpr TCursor crSQLWait = Qt::BusyCursor;

class TCursorStack
{
public:
    TCursorStack() = default;
    TCursorStack(const TCursorStack&) = delete;
    TCursorStack& operator=(const TCursorStack&) = delete;

    // Pushes the current cursor, then shows ACursor.
    void Use(TCursor ACursor);
    // Pops the last pushed cursor and shows it; raises EListError
    // "Unbalanced stack or queue operation" without a matching Use.
    void Revert();

    int Count() const { return int(fStack.size()); }
    // The cursor shown by this stack now (crDefault when empty).
    TCursor Current() const { return FCurrent; }

private:
    struct TEntry
    {
        TCursor Previous;
        bool OverrideSet; // an override cursor was set for this Use
    };
    QList<TEntry> fStack;
    TCursor FCurrent = crDefault;
};

// The one stack of the process; never null.
TCursorStack* GlobalCursorStack();

// Use for the lifetime of a scope: Use in the constructor, Revert in the
// destructor.
class TCursorUse
{
public:
    explicit TCursorUse(TCursor ACursor = crHourGlass, TCursorStack* AStack = GlobalCursorStack());
    ~TCursorUse();
    TCursorUse(const TCursorUse&) = delete;
    TCursorUse& operator=(const TCursorUse&) = delete;

private:
    TCursorStack* FStack;
};
