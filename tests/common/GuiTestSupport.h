#pragma once
// Helpers of the GUI tests: grabbing a widget to a PNG under the build
// folder (png/<name>.png) so a person can look at what the tests built.

#include <QString>

class QWidget;

// Shows the widget (offscreen), lets it lay out and paint, and saves it.
// Answers the file name.
QString GrabToPng(QWidget* AWidget, const QString& AName);
