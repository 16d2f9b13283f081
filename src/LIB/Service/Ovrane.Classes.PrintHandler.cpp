#include "LIB/Service/Ovrane.Classes.PrintHandler.h"

#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QDir>
#include <QFileInfo>

TPrintHandler::TPrintHandler(ILog* ALog) : FLog(ALog)
{
    CheckInterfaceAssigned(QStringLiteral("Log"), FLog);
}

void TPrintHandler::RegisterCommands(ICommandMediator* ACommandMediator)
{
    ACommandMediator->RegisterHandler(QStringLiteral("Print"), this);
}

QString TPrintHandler::CanonicalPathInFolders(const QString& AFileName, const QStringList& AFolders)
{
    if (AFileName.isEmpty())
        return QString();
    const QFileInfo file(AFileName);
    const QString path = file.canonicalFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    for (const QString& folder : AFolders) {
        if (folder.isEmpty())
            continue;
        QString root = QFileInfo(folder).canonicalFilePath();
        if (root.isEmpty())
            continue;
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        if (path.startsWith(root))
            return path;
    }
    return QString();
}

bool TPrintHandler::IsInsideFolders(const QString& AFileName, const QStringList& AFolders)
{
    return !CanonicalPathInFolders(AFileName, AFolders).isEmpty();
}

bool TPrintHandler::ExecuteCmd(const QString& ACommandText, const QStringList& AParams)
{
    OVRANE_ASSERT(ACommandText.compare(QLatin1String("Print"), Qt::CaseInsensitive) == 0,
                  QStringLiteral("Print handler only supports Print command"));
    const QString fileName = CommandParamValue(AParams, QStringLiteral("FileName"));
    const QStringList folders = OnGetAllowedFolders ? OnGetAllowedFolders() : QStringList();
    // The path checked is the path printed: a name whose link is swapped
    // after the check cannot send another file to the printer.
    const QString path = CanonicalPathInFolders(fileName, folders);
    if (path.isEmpty()) {
        FLog->SilentWarningFmt(
            QStringLiteral("%s.ExecuteCmd: \"%s\" is not a file in the report, template or study folders"),
            {ClassName(this), fileName});
        return false;
    }
    return PrintFile(path);
}

bool TPrintHandler::PrintFile(const QString& AFileName)
{
    const QString suffix = QFileInfo(AFileName).suffix();
    if (suffix.isEmpty())
        return false;
    const QString ext = QLatin1Char('.') + suffix;
    for (const auto& entry : FHandlers)
        if (entry.first.compare(ext, Qt::CaseInsensitive) == 0)
            return entry.second ? entry.second->PrintFile(AFileName) : false;
    return false;
}

void TPrintHandler::RegisterFileExtension(const QString& AFileExtension, IPrintHandler* AHandler)
{
    FHandlers.append({AFileExtension, AHandler});
}
