#pragma once
// The module catalog: one process-wide table from viewer class to the frame
// that shows it, and from report-engine class to the report engine. Frames
// register themselves when they are built; other frames look them up by
// interface. The catalog owns nothing: each slot is a QPointer, so a frame
// that is destroyed leaves its slot empty instead of dangling.

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>

class TEPRModuleCatalog
{
public:
    TEPRModuleCatalog() = default;
    TEPRModuleCatalog(const TEPRModuleCatalog&) = delete;
    TEPRModuleCatalog& operator=(const TEPRModuleCatalog&) = delete;

    // Stores the frame in its slot; a later frame of the same class replaces
    // the earlier one. cvNone is refused (EArgumentException).
    void Add(QWidget* AFrame, TEprViewerClass AClass);
    void Add(QObject* AObject, TEprReportEngineClass AClass);
    bool Exists(TEprViewerClass AViewer) const;
    QWidget* GetViewer(TEprViewerClass AClass) const;
    QObject* GetReportEngine(TEprReportEngineClass AClass) const;

    // True when the slot's frame implements I, which is then handed out;
    // false (and AIntf null) when the slot is empty or the frame does not.
    template <typename I> bool Get(TEprViewerClass AModule, I*& AIntf) const
    {
        AIntf = dynamic_cast<I*>(GetViewer(AModule));
        return AIntf != nullptr;
    }
    template <typename I> bool Get(TEprReportEngineClass AModule, I*& AIntf) const
    {
        AIntf = dynamic_cast<I*>(GetReportEngine(AModule));
        return AIntf != nullptr;
    }

    // Shows or hides a registered frame; nothing for an empty slot.
    void SetVisibility(TEprViewerClass AModule, bool AVisible);
    // Empties every slot.
    void Clear();

private:
    std::array<QPointer<QWidget>, EprViewerClassCount> FViewers;
    std::array<QPointer<QObject>, EprReportEngineClassCount> FReports;
};

// The catalog of the process, created on first use.
TEPRModuleCatalog& GlobalModuleCatalog();
