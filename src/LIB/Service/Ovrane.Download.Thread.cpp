#include "LIB/Service/Ovrane.Download.Thread.h"

#include "LIB/Service/Ovrane.Download.WinInet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QDeadlineTimer>
#include <QThread>

TVersionCheckWorker::TVersionCheckWorker(TAccessType AccessType, IContextParameters* ASettings,
                                         const QString& ADownloadServer, ILog* ALog)
    : FUpdater(std::make_unique<TVersionedFileUpdater>(ALog)), FLog(ALog)
{
    // Settings are read on the creator's thread, before the worker moves.
    FUpdater->ReadSettings(ASettings);
    if (!ADownloadServer.isEmpty())
        FUpdater->SetDownloadServer(ADownloadServer);
    FUpdater->SetAccessType(AccessType);
}

TVersionCheckWorker::~TVersionCheckWorker() = default;

void TVersionCheckWorker::Run(const QString& ASourceFileName, const QString& ATargetPathAndFileName)
{
    TVersionCheckResult result = TVersionCheckResult::vcError;
    try {
        result = FUpdater->CheckForUpdates(ASourceFileName, ATargetPathAndFileName);
    } catch (const std::exception& e) {
        if (FLog)
            FLog->SilentWarningFmt(QStringLiteral("%s.Execute: %s"),
                                   {QStringLiteral("TVersionCheckThread"), ExceptionMessage(e)});
    }
    Q_EMIT Done(result, FUpdater->LocalFileVersion(), FUpdater->RecommendedFileVersion());
}

void TVersionCheckWorker::Abort()
{
    FUpdater->Abort();
}

TVersionCheckThread::TVersionCheckThread(TAccessType AccessType, const QString& ASourceFileName,
                                         const QString& ATargetPathAndFileName,
                                         TVersionCheckFinishedEvent AOnFinish, ILog* ALog,
                                         IContextParameters* ASettings, const QString& ADownloadServer)
    : fLog(ALog), fSourceFile(ASourceFileName), fTargetPathAndFileName(ATargetPathAndFileName),
      fOnFinishCallback(std::move(AOnFinish))
{
    qRegisterMetaType<TVersionCheckResult>("TVersionCheckResult");
    FWorker = new TVersionCheckWorker(AccessType, ASettings, ADownloadServer, ALog);
    FThread = new QThread();
    FThread->setObjectName(QStringLiteral("VersionCheck"));
    FWorker->moveToThread(FThread);
    connect(FWorker, &TVersionCheckWorker::Done, this, &TVersionCheckThread::WorkerDone,
            Qt::QueuedConnection);
    FThread->start();
    const QString source = fSourceFile;
    const QString target = fTargetPathAndFileName;
    TVersionCheckWorker* worker = FWorker;
    QMetaObject::invokeMethod(
        FWorker, [worker, source, target] { worker->Run(source, target); }, Qt::QueuedConnection);
}

TVersionCheckThread::~TVersionCheckThread()
{
    disconnect(FWorker, nullptr, this, nullptr);
    TVersionCheckWorker* worker = FWorker;
    QMetaObject::invokeMethod(
        FWorker, [worker] { worker->Abort(); }, Qt::QueuedConnection);
    FThread->quit();
    if (FThread->wait(QDeadlineTimer(StopWaitMs))) {
        delete FWorker;
        delete FThread;
        return;
    }
    // The worker did not stop in time: it and its thread free themselves
    // when it ends.
    if (fLog)
        fLog->SilentWarning(QStringLiteral("TVersionCheckThread: the version check did not stop in time"));
    QThread* thread = FThread;
    connect(thread, &QThread::finished, worker, &QObject::deleteLater, Qt::DirectConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (thread->isFinished()) {
        delete worker;
        delete thread;
    }
}

bool TVersionCheckThread::IsSuccessful(TVersionCheckResult AResult)
{
    return AResult == TVersionCheckResult::vcMatchingVersions ||
           AResult == TVersionCheckResult::vcRemoteIsNewer || AResult == TVersionCheckResult::vcLocalIsNewer;
}

void TVersionCheckThread::WorkerDone(TVersionCheckResult AResult, const QString& ALocal,
                                     const QString& ARemote)
{
    fUpdateStatus = AResult;
    FLocalFileVersion = ALocal;
    FRemoteFileVersion = ARemote;
    FFinished = true;
    FThread->quit();
    if (fOnFinishCallback)
        fOnFinishCallback(this);
}
