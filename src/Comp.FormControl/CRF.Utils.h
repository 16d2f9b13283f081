#pragma once
// Keyboard and geometry helpers of the form input control, and the one
// place where it sounds the default beep (tests count the beeps through
// the hook instead of hearing them).

#include <QMargins>
#include <QRect>
#include <Qt>
#include <functional>

// The modifier keys as they are held now (asked of the window system, not
// taken from the last event).
bool IsCtrlDown();
bool IsShiftDown();
bool IsAltDown();
// Shift, Alt and Ctrl of the keys held now.
Qt::KeyboardModifiers KeyboardShiftState();

// Moves the left and top edges in and the right and bottom edges back by
// the padding's four values.
void DeflateByPadding(const QMargins& APadding, QRect& ARect);

// Sounds the default beep through the hook (QApplication::beep unless a
// hook is set). A hook set to nullptr restores the default.
void Beep();
using TBeepHook = std::function<void()>;
void SetBeepHook(TBeepHook AHook);
