#pragma once
// The program's own pictures, compiled in from Resources/quenlar.qrc
// (scripts/draw-icons.py draws them).

#include <QIcon>

// The program icon in every size it is drawn in: the window icon of every
// window and the picture of the splash window.
QIcon ProgramIcon();
// The key picture of the login dialog.
QIcon KeyIcon();
