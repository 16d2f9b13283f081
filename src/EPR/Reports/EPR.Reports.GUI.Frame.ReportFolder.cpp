#include "EPR/Reports/EPR.Reports.GUI.Frame.ReportFolder.h"

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Reporting.Interfaces.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString cClassName = QStringLiteral("TfrmReportTree");

// The program's reports folder, whatever letter case it was given.
QString GlobalReportsFolder(const QString& AProgramFolder)
{
    const QDir program(AProgramFolder);
    const QStringList folders = program.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& folder : folders)
        if (folder.compare(QLatin1String("reports"), Qt::CaseInsensitive) == 0)
            return program.filePath(folder) + QLatin1Char('/');
    return program.filePath(QStringLiteral("Reports")) + QLatin1Char('/');
}
} // namespace

QStringList TfrmReportTree::NameFilters()
{
    return {QLatin1Char('*') + ReportFileExtension, QStringLiteral("*.xhtml")};
}

TfrmReportTree::TfrmReportTree(QWidget* AOwner, IStudyContextFileSystem* ADiskContext, IReportEngine* AEngine,
                               ILog* ALog)
    : QWidget(AOwner), FLog(ALog ? ALog : GlobalLog()), FEngine(AEngine), FDiskContext(ADiskContext)
{
    setObjectName(QStringLiteral("frmReportTree"));
    ProgramFolder = QCoreApplication::applicationDirPath();
    OnOpenFile = [](const QString& AFileName) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(AFileName));
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lblHeader = CreateHeaderPanel(this, QStringLiteral("panHeader"), QStringLiteral("lblHeader"),
                                  QStringLiteral("Rapporter"), panHeader);
    layout->addWidget(panHeader);
    tbReports = new QToolBar(this);
    tbReports->setObjectName(QStringLiteral("tbReports"));
    tbReports->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actHome =
        tbReports->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Startside"));
    actHome->setObjectName(QStringLiteral("actHome"));
    actGlobal = tbReports->addAction(style()->standardIcon(QStyle::SP_DirIcon), QStringLiteral("Globale"));
    actGlobal->setObjectName(QStringLiteral("actGlobal"));
    actGlobal->setToolTip(QStringLiteral("Globale rapporter"));
    layout->addWidget(tbReports);
    FModel = new QFileSystemModel(this);
    FModel->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    FModel->setNameFilters(NameFilters());
    FModel->setNameFilterDisables(false);
    shellReports = new QListView(this);
    shellReports->setObjectName(QStringLiteral("shellReports"));
    shellReports->setModel(FModel);
    shellReports->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(shellReports, 1);
    connect(actHome, &QAction::triggered, this, [this] { actHomeExecute(); });
    connect(actGlobal, &QAction::triggered, this, [this] { actGlobalExecute(); });
    connect(shellReports, &QListView::activated, this,
            [this](const QModelIndex& AIndex) { OpenFile(FModel->filePath(AIndex)); });
}

TfrmReportTree::~TfrmReportTree() = default;

void TfrmReportTree::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(this, AParent, ALayout);
}

void TfrmReportTree::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleFrame(this);
    AStyle->StyleHeaderLabel(lblHeader);
    AStyle->StyleHeaderPanel(panHeader);
    AStyle->StyleToolBar(tbReports);
}

void TfrmReportTree::AfterStudyChange(IStudyId* Sender)
{
    const QString operation = QStringLiteral("AfterStudyChange");
    FLog->EnterMethod(cClassName, operation);
    if (FDiskContext) {
        actHome->setText(FDiskContext->StudyName().isEmpty() ? QStringLiteral("Startside")
                                                             : FDiskContext->StudyName());
        SetBaseDir(FDiskContext->PopulationDir(false, false));
    }
    FLog->LeaveMethod(cClassName, operation);
}

void TfrmReportTree::SetBaseDir(const QString& AValue)
{
    if (AValue == FBaseDir)
        return;
    FBaseDir = AValue;
    GoTo(FBaseDir);
}

QString TfrmReportTree::CurrentDir() const
{
    return FModel->rootPath();
}

void TfrmReportTree::GoTo(const QString& AFolder)
{
    const QModelIndex root = FModel->setRootPath(AFolder);
    shellReports->setRootIndex(root);
}

void TfrmReportTree::actHomeExecute()
{
    try {
        GoTo(FBaseDir);
    } catch (const std::exception& e) {
        FLog->SilentWarningFmt(QStringLiteral("TfrmReportTree.actHomeExecute: %s"), {ExceptionMessage(e)});
    }
}

void TfrmReportTree::actGlobalExecute()
{
    GoTo(GlobalReportsFolder(ProgramFolder));
}

bool TfrmReportTree::OpenFile(const QString& AFileName)
{
    if (AFileName.isEmpty() || !QFileInfo(AFileName).isFile())
        return false;
    if (FEngine && FEngine->ShowReport(AFileName))
        return true;
    if (OnOpenFile)
        OnOpenFile(AFileName);
    return false;
}
