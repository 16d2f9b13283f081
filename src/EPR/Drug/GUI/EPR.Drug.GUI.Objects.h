#pragma once
// TFrameObjects: what a module frame of the drug module shares with the
// objects it makes: its database, its log, its readable name, and the
// objects it owns until it goes. The frame places itself through Prepare.

#include "LIB/GUI/Ovrane.VclUtil.Align.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class ILog;
class ISQL;
class QWidget;

class TFrameObjects
{
public:
    // AOwner is the frame (not owned).
    TFrameObjects(QWidget* AOwner, const QString& AFriendlyName, ISQL* ADatabase, ILog* ALog);
    ~TFrameObjects();
    TFrameObjects(const TFrameObjects&) = delete;
    TFrameObjects& operator=(const TFrameObjects&) = delete;

    // Keeps the object until the frame objects go; answers it.
    template <typename T> T* AddObject(T* AObject)
    {
        FObjects.emplace_back(AObject);
        return AObject;
    }
    int ObjectCount() const { return int(FObjects.size()); }

    // Aligns the frame in AParent (none: only the alignment is kept).
    void Prepare(QWidget* AParent, TAlign ALayout);
    bool Usable() const { return FUsable; }
    QWidget* Control() const { return FOwnerFrame; }
    const QString& FriendlyName() const { return FFriendlyName; }
    ISQL* SQL() const { return FDatabase; }
    ILog* Log() const { return FLogger; }

private:
    QWidget* FOwnerFrame;
    ISQL* FDatabase;
    ILog* FLogger;
    QString FFriendlyName;
    bool FUsable = false;
    std::vector<std::unique_ptr<QObject>> FObjects;
};
