#pragma once
// TVersionCheckThread: one version check of a program file
// (TVersionedFileUpdater::CheckForUpdates) run by a worker in a thread of
// its own; the outcome reaches the callback on the creator's thread through
// a queued signal.
//
//   FCheck = std::make_unique<TVersionCheckThread>(TAccessType::atPreconfig, "QuenlarSkorm.exe",
//                                                  QCoreApplication::applicationFilePath(),
//                                                  [this](TVersionCheckThread* T) { Show(T); }, log,
//                                                  settings);
//
// The check starts at once. The owner keeps the object: freeing it while
// the check runs stops the download and waits for the worker (at most
// StopWaitMs); the callback is then not called.

#include "LIB/Service/Ovrane.Download.VersionedFile.h"

#include <QObject>
#include <QString>
#include <functional>

class IContextParameters;
class ILog;
class QThread;
class TVersionCheckThread;
class TVersionCheckWorker;

using TVersionCheckFinishedEvent = std::function<void(TVersionCheckThread* AThread)>;

class TVersionCheckThread : public QObject
{
    Q_OBJECT
public:
    static constexpr int StopWaitMs = 3000;

    // ASettings (may be null) is read here, on the creator's thread; a
    // non-empty ADownloadServer takes the place of the configured one.
    TVersionCheckThread(TAccessType AccessType, const QString& ASourceFileName,
                        const QString& ATargetPathAndFileName, TVersionCheckFinishedEvent AOnFinish,
                        ILog* ALog, IContextParameters* ASettings = nullptr,
                        const QString& ADownloadServer = QString());
    ~TVersionCheckThread() override;

    // Whether the worker has ended (the callback, when any, has run).
    bool Finished() const { return FFinished; }
    QString LocalFileVersion() const { return FLocalFileVersion; }
    QString RemoteFileVersion() const { return FRemoteFileVersion; }
    TVersionCheckResult UpdateStatus() const { return fUpdateStatus; }
    // vcMatchingVersions, vcRemoteIsNewer or vcLocalIsNewer.
    bool Successful() const { return IsSuccessful(fUpdateStatus); }
    static bool IsSuccessful(TVersionCheckResult AResult);
    bool UpdateRecommended() const { return fUpdateStatus == TVersionCheckResult::vcRemoteIsNewer; }

private:
    void WorkerDone(TVersionCheckResult AResult, const QString& ALocal, const QString& ARemote);

    ILog* fLog;
    QString fSourceFile;
    QString fTargetPathAndFileName;
    TVersionCheckResult fUpdateStatus = TVersionCheckResult::vcUnknown;
    TVersionCheckFinishedEvent fOnFinishCallback;
    QString FLocalFileVersion;
    QString FRemoteFileVersion;
    bool FFinished = false;
    QThread* FThread = nullptr;
    TVersionCheckWorker* FWorker = nullptr;
};

// The part that runs in the worker thread; owns the updater there.
class TVersionCheckWorker : public QObject
{
    Q_OBJECT
public:
    TVersionCheckWorker(TAccessType AccessType, IContextParameters* ASettings, const QString& ADownloadServer,
                        ILog* ALog);
    ~TVersionCheckWorker() override;

    void Run(const QString& ASourceFileName, const QString& ATargetPathAndFileName);
    // Stops the download in progress (runs in the worker thread).
    void Abort();

Q_SIGNALS:
    void Done(TVersionCheckResult AResult, const QString& ALocal, const QString& ARemote);

private:
    std::unique_ptr<TVersionedFileUpdater> FUpdater;
    ILog* FLog;
};
