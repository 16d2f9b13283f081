#pragma once
// The application title: the name that the splash window, the failure
// screen and the main window's caption show. The command line sets it first
// ("Title"), the configuration profile replaces it.

#include <QString>

QString ApplicationTitle();
void SetApplicationTitle(const QString& ATitle);
