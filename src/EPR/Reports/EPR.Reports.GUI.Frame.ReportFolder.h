#pragma once
// TfrmReportTree ("Rapporter"): the report files of the study's population
// folder, or of the program's global "Reports/" folder, in a file list. A
// double-click runs the file through the report engine; a file the engine
// does not show (another kind of file, or a report that failed) opens in the
// desktop's program for it.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.Module.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"

#include <QWidget>
#include <functional>

class ILog;
class IReportEngine;
class QAction;
class QFileSystemModel;
class QLabel;
class QListView;
class QModelIndex;
class QToolBar;

class TfrmReportTree : public QWidget, public IGuiModule, public IStudyObserver, public IListener
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Reports.GUI.Frame.ReportFolder")
    Q_PROPERTY(QString BaseDir READ BaseDir WRITE SetBaseDir)

public:
    // AEngine may be null (double-clicks then always open the file).
    TfrmReportTree(QWidget* AOwner, IStudyContextFileSystem* ADiskContext, IReportEngine* AEngine,
                   ILog* ALog);
    ~TfrmReportTree() override;

    // The file patterns the list shows.
    static QStringList NameFilters();

    // IGuiModule
    bool Usable() override { return true; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Rapportmodul"); }
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    void UpdateStyle(IGuiStyle* AStyle) override;
    // IStudyObserver: the study's population folder becomes the base.
    QString GetNamePath() const override { return QStringLiteral("TfrmReportTree"); }
    void AfterStudyChange(IStudyId* Sender) override;
    // IListener
    void AfterUpdate(QObject* ASender) override {}

    QString BaseDir() const { return FBaseDir; }
    // A different folder is stored and shown.
    void SetBaseDir(const QString& AValue);
    // The folder the list shows.
    QString CurrentDir() const;
    // The program's folder, whose "reports/" "Globale" shows.
    QString ProgramFolder;
    // Opens a file in the desktop's program for it (by default
    // QDesktopServices).
    std::function<bool(const QString& AFileName)> OnOpenFile;

    void actHomeExecute();
    void actGlobalExecute();
    // A double-click on a file: true when the engine showed it; otherwise
    // the file was handed to the desktop.
    bool OpenFile(const QString& AFileName);

    QAction* actGlobal = nullptr;
    QAction* actHome = nullptr;
    QListView* shellReports = nullptr;
    QFileSystemModel* Model() const { return FModel; }

private:
    void GoTo(const QString& AFolder);

    ILog* FLog;
    IReportEngine* FEngine;
    IStudyContextFileSystem* FDiskContext;
    QString FBaseDir;
    QFileSystemModel* FModel = nullptr;
    QWidget* panHeader = nullptr;
    QLabel* lblHeader = nullptr;
    QToolBar* tbReports = nullptr;
};
