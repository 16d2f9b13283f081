#pragma once
// A style's standard icons, made once per style and pixmap. QStyle makes a
// new icon (and reads its images again) on every standardIcon call; frames
// that ask for the same icons each time they are built take them from here.
// The icons of a style are dropped when the style goes (a style change
// through QApplication::setStyle frees the old one), so a new style gives
// its own icons.
//
//   action->setIcon(StandardIcon(style(), QStyle::SP_BrowserReload));

#include <QIcon>
#include <QStyle>

// The style's standard icon APixmap, from the cache when it was asked for
// before. AStyle null: the application's style.
QIcon StandardIcon(QStyle* AStyle, QStyle::StandardPixmap APixmap);

// The number of cached icons (all styles).
int StandardIconCacheCount();
