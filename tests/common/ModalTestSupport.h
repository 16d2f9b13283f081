#pragma once
// Helpers of tests that drive modal dialogs: the action runs once the next
// modal window is shown (from the dialog's own event loop), gets that
// window, and should end it (click a button, reject...); a window the
// action left open is rejected afterwards.

#include <QString>
#include <functional>

class QWidget;

// Runs AAction on the active modal widget as soon as one is shown. A
// failure to find one within 5 seconds fails the current test.
void WhenModalShown(std::function<void(QWidget* AModal)> AAction);
