#pragma once
// The real program, started as its own process from a folder of its own:
// the program file copied there beside a LOGS folder and its connection
// file, so that its connection, settings and log are the test's. A second
// process may run from the same folder.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TProgramProcess
{
public:
    // A folder of its own, or with AFolderOf the folder and environment of
    // that process (which must outlive this one).
    explicit TProgramProcess(const TProgramProcess* AFolderOf = nullptr);

    QString Folder() const { return FFolder; }
    QString LogsFolder() const { return FFolder + QStringLiteral("/LOGS"); }

    // The environment the program starts with: this process's own, offscreen,
    // with a settings folder of its own. Change it before Start.
    QProcessEnvironment Environment;

    // Copies the program into its own folder (once) with the connection
    // file (none when AConnectionString is empty), then starts it.
    bool Start(const QString& AConnectionString, const QStringList& AArguments);
    // Every log file's text together.
    QString LogText() const;
    // SIGTERM closes the main window; the program then shuts down in order.
    // True when it ended normally with exit code 0.
    bool Terminate();

    QProcess Process;

private:
    std::unique_ptr<QTemporaryDir> FOwnDir;
    QString FFolder;
    bool FPrepared = false;
};
