#pragma once
// The "Print" command of page links: prints a file through the printer
// registered for its extension. A link may print only files that lie inside
// the folders the program allows (its report and template folders and the
// study folder), checked on the canonical path.

#include "LIB/Service/Ovrane.Classes.Command.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <functional>

class ILog;

class IPrintHandler
{
public:
    virtual ~IPrintHandler() = default;
    virtual bool PrintFile(const QString& AFileName) = 0;
};

// A QObject so that it can be published in the object tree ("PrintHandler").
class TPrintHandler : public QObject, public ICommandTarget, public ICommandHandler, public IPrintHandler
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.PrintHandler")

public:
    explicit TPrintHandler(ILog* ALog);

    // Registers the command "Print".
    void RegisterCommands(ICommandMediator* ACommandMediator) override;
    // "Print" only: prints the file of the parameter "FileName" when it lies
    // inside one of the allowed folders; the printer gets the canonical path
    // that was checked, never the name as given.
    bool ExecuteCmd(const QString& ACommandText, const QStringList& AParams) override;
    // Prints through the printer registered for the file's extension.
    bool PrintFile(const QString& AFileName) override;

    // Adds the printer of files with that extension (with its point,
    // compared ignoring case). A null printer prints nothing.
    void RegisterFileExtension(const QString& AFileExtension, IPrintHandler* AHandler);

    // The folders whose files a link may print; asked at every command, so
    // it follows a change of study.
    std::function<QStringList()> OnGetAllowedFolders;

    // The canonical path of the file when the file exists and that path lies
    // inside the canonical path of one of the folders; empty otherwise.
    static QString CanonicalPathInFolders(const QString& AFileName, const QStringList& AFolders);
    // CanonicalPathInFolders is not empty.
    static bool IsInsideFolders(const QString& AFileName, const QStringList& AFolders);

private:
    ILog* FLog;
    QList<QPair<QString, IPrintHandler*>> FHandlers;
};
