#pragma once
// The small interfaces that module frames and dialogs of the program
// implement: a module hosted by the page layout, a modal choice from a list
// of texts, and an input frame embedded in another window.

#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"

#include <QString>
#include <QStringList>

class QWidget;

class IGuiModule : public IGuiStyleObserver
{
public:
    // Whether the module can be shown.
    virtual bool Usable() = 0;
    // The frame itself.
    virtual QWidget* Control() = 0;
    // The module's display name ("Diagnosemodul").
    virtual QString FriendlyName() = 0;
    // Sets the frame's alignment, then its parent.
    virtual void Prepare(QWidget* AParent, TAlign ALayout) = 0;
};

class IGuiItemSelector
{
public:
    virtual ~IGuiItemSelector() = default;
    virtual int SelectInteger(const QString& AHeading, const QString& ADetail, const QStringList& AItems) = 0;
    virtual QString SelectString(const QString& AHeading, const QString& ADetail,
                                 const QStringList& AItems) = 0;
};

class IGuiInputFrame
{
public:
    virtual ~IGuiInputFrame() = default;
    // Puts the keyboard focus in the frame's first input.
    virtual void FocusHere() = 0;
    virtual void Prepare(QWidget* AParent, TAlign ALayout) = 0;
};
