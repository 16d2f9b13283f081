#pragma once
// What a module's wiring function needs of the main window to build the
// module's frames and dialogs: the window that parents them, the GUI
// container that owns them, and the placing of a frame in the layout with
// its registrations (the main window's PrepareGuiModule; cvNone wires a
// dialog without placing it).

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"

#include <functional>

class QObject;
class QWidget;

struct TGuiModuleHost
{
    QWidget* Owner = nullptr;
    std::function<void(QObject* AComponent)> Own;
    std::function<void(QWidget* AFrame, TEprViewerClass AViewer)> Place;

    // Hands AComponent to the container; answers it.
    template <typename T> T* Add(T* AComponent) const
    {
        Own(AComponent);
        return AComponent;
    }
};
