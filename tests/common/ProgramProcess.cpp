#include "common/ProgramProcess.h"

#include "common/ProgramFolder.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>

TProgramProcess::TProgramProcess(const TProgramProcess* AFolderOf)
{
    if (AFolderOf) {
        Environment = AFolderOf->Environment;
        FFolder = AFolderOf->FFolder;
        FPrepared = true;
        return;
    }
    FOwnDir = std::make_unique<QTemporaryDir>();
    FFolder = FOwnDir->path();
    Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), FFolder + QStringLiteral("/config"));
}

bool TProgramProcess::Start(const QString& AConnectionString, const QStringList& AArguments)
{
    if (!FPrepared) {
        const QString binary = BinaryDir() + QStringLiteral("/quenlar");
        if (!QFile::copy(binary, FFolder + QStringLiteral("/quenlar")) ||
            !QDir(FFolder).mkpath(QStringLiteral("LOGS")))
            return false;
        if (!AConnectionString.isEmpty())
            WriteUdl(FFolder + QStringLiteral("/quenlar.UDL"), AConnectionString);
        FPrepared = true;
    }
    Process.setProcessEnvironment(Environment);
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.start(FFolder + QStringLiteral("/quenlar"), AArguments);
    return Process.waitForStarted();
}

QString TProgramProcess::LogText() const
{
    QString all;
    for (const QFileInfo& f : QDir(LogsFolder()).entryInfoList({QStringLiteral("*.LOG")}, QDir::Files))
        if (QFile file(f.filePath()); file.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(file.readAll());
    return all;
}

bool TProgramProcess::Terminate()
{
    ::kill(pid_t(Process.processId()), SIGTERM);
    return Process.waitForFinished(60000) && Process.exitStatus() == QProcess::NormalExit &&
           Process.exitCode() == 0;
}
