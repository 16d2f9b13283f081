#include "EPR/News/GUI/EPR.News.GUI.Frame.h"

#include "LIB/GUI/Ovrane.VclFrame.DocViewer.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

TfrmNews::TfrmNews(QWidget* AOwner, ILog* ALog) : QFrame(AOwner), FLog(ALog)
{
    setObjectName(QStringLiteral("frmNews"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lblHeader = CreateHeaderPanel(this, QStringLiteral("panHeader"), QStringLiteral("lblHeader"),
                                  QStringLiteral("Information"), panHeader);
    panHeader->layout()->setContentsMargins(0, 0, 4, 0);
    lblStudyName = new QLabel(panHeader);
    lblStudyName->setObjectName(QStringLiteral("lblStudyName"));
    panHeader->layout()->addWidget(lblStudyName);
    layout->addWidget(panHeader);
    tbrActions = new QToolBar(this);
    tbrActions->setObjectName(QStringLiteral("tbrActions"));
    tbrActions->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actGoHome = tbrActions->addAction(QStringLiteral("Startside"));
    actGoBack = tbrActions->addAction(QStringLiteral("Forrige"));
    actGoForward = tbrActions->addAction(QStringLiteral("Neste"));
    actGoBack->setEnabled(false);
    actGoForward->setEnabled(false);
    layout->addWidget(tbrActions);
    frmViewer = new TfrmDocViewer(this, FLog);
    frmViewer->setObjectName(QStringLiteral("frmViewer"));
    layout->addWidget(frmViewer, 1);

    frmViewer->OnGoHome = [this](QObject*) { frmViewer->Navigate(FStudyHomePage); };
    frmViewer->OnCommandStateChange = [this](QObject*) {
        actGoForward->setEnabled(frmViewer->CanGoFwd());
        actGoBack->setEnabled(frmViewer->CanGoBack());
    };
    frmViewer->BeforeNavigate = [this](QObject* Sender, QString& AURL, bool& ACancel) {
        HandleNavigate(Sender, AURL, ACancel);
    };
    connect(actGoHome, &QAction::triggered, this, [this] { frmViewer->GoHome(); });
    connect(actGoBack, &QAction::triggered, this, [this] { frmViewer->GoBack(); });
    connect(actGoForward, &QAction::triggered, this, [this] { frmViewer->GoFwd(); });
}

TfrmNews::~TfrmNews()
{
    frmViewer->OnGoHome = nullptr;
    frmViewer->OnCommandStateChange = nullptr;
    frmViewer->BeforeNavigate = nullptr;
}

void TfrmNews::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(this, AParent, ALayout);
    frmViewer->Navigate(QStringLiteral("about:blank"));
}

void TfrmNews::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleFrame(this);
    AStyle->StyleHeaderPanel(panHeader);
    AStyle->StyleHeaderLabel(lblHeader);
    AStyle->StyleSmallHeaderLabel(lblStudyName);
    AStyle->StyleToolBar(tbrActions);
}

void TfrmNews::AfterStudyChange(IStudyId* Sender)
{
    const QString studyName = Sender ? Sender->StudyName() : QString();
    lblHeader->setText(Format(QStringLiteral("%s Startside"), {studyName}));
    FStudyHomePage = QStringLiteral("about:blank");
    if (Sender && Sender->StudyId() != 0) {
        const auto* folder = dynamic_cast<IStudyFolder*>(Sender);
        const QString root = folder ? folder->Root() : QCoreApplication::applicationDirPath();
        const QString found = FindFileIgnoringCase(QDir(root).filePath(studyName), IndexFileName);
        if (!found.isEmpty())
            FStudyHomePage = found;
    }
    frmViewer->Navigate(FStudyHomePage);
    lblStudyName->setText(FStudyHomePage);
}

void TfrmNews::HandleNavigate(QObject*, QString& AURL, bool&)
{
    TMethodTrace trace(FLog, ClassName(this), QStringLiteral("HandleNavigate"));
    const QString file =
        AURL.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(AURL).toLocalFile() : AURL;
    if (QFileInfo(file).isFile())
        FLog->AddFmt(QStringLiteral("%s.%s: Local file requested, \"%s\""),
                     {ClassName(this), QStringLiteral("HandleNavigate"), AURL}, TLogLevel::ltInfo);
    else
        FLog->AddFmt(QStringLiteral("%s.%s: Not found as local file, \"%s\""),
                     {ClassName(this), QStringLiteral("HandleNavigate"), AURL}, TLogLevel::ltInfo);
}
