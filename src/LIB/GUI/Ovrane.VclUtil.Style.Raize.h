#pragma once
// The application style for splitters, size panels and page controls.

class IGuiStyle;
class QSplitter;
class QTabWidget;
class QWidget;

// Light background; the handle (the hot spot) in Medium, its frame in Dark,
// highlighted in the focused-selection colour under the mouse.
void ApplyStyleToSplitter(QSplitter* ASplitter, IGuiStyle* AStyle);
// A panel with a sizing edge: Light background.
void ApplyStyleToSizePanel(QWidget* APanel, IGuiStyle* AStyle);
// Light background, VeryLight unselected tabs, hot-track in the
// focused-selection colour, the GUI font and a bold current tab.
void ApplyStyleToPageControl(QTabWidget* APageControl, IGuiStyle* AStyle);
