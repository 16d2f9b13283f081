#include "EPR/Overview/GUI/EPR.Overview.GUI.Frame.h"

#include "CRF/CRF.Output.Interfaces.h"
#include "LIB/GUI/Ovrane.VclFrame.DocViewer.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Browser.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Reporting.Interfaces.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTemporaryFile>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

TfrmHtmlView::TfrmHtmlView(QWidget* AOwner, IBrowser* ADefaultBrowser, ICommandHandler* ACommandHandler,
                           IHtmlReportEngine* AReportEngine, ILog* ALog)
    : QFrame(AOwner), fLog(ALog), fHtmlReportEngine(AReportEngine), fCommandHandler(ACommandHandler),
      fDefaultBrowser(ADefaultBrowser)
{
    setObjectName(QStringLiteral("frmHtmlView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lblHeader = CreateHeaderPanel(this, QStringLiteral("panHeader"), QStringLiteral("lblHeader"),
                                  QStringLiteral("Oversikt"), panHeader);
    layout->addWidget(panHeader);
    panHeader->setVisible(FStandalone);

    tbrActions = new QToolBar(this);
    tbrActions->setObjectName(QStringLiteral("tbrActions"));
    tbrActions->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actHome = tbrActions->addAction(QStringLiteral("Startside"));
    actPrint = tbrActions->addAction(QStringLiteral("Skriv ut"));
    actRefresh = tbrActions->addAction(QStringLiteral("Oppdater"));
    actOpenInBrowser = tbrActions->addAction(QStringLiteral("Nettleser"));
    actOpenInBrowser->setToolTip(QStringLiteral("Åpne aktivt dokument i nettleseren"));
    actOpenInBrowser->setEnabled(fDefaultBrowser != nullptr);
    layout->addWidget(tbrActions);

    fViewer = new TfrmDocViewer(this, fLog);
    fViewer->setObjectName(QStringLiteral("fViewer"));
    fViewer->SetUseTempFile(false);
    layout->addWidget(fViewer, 1);
    lblInfo = new QLabel(QStringLiteral("Klikk \"Nettleser\" for å vise i eksternt vindu"), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    layout->addWidget(lblInfo);

    connect(actHome, &QAction::triggered, this, [this] { actHomeExecute(); });
    connect(actPrint, &QAction::triggered, this, [this] { fViewer->Print(); });
    connect(actRefresh, &QAction::triggered, this, [this] { ReloadData(); });
    connect(actOpenInBrowser, &QAction::triggered, this, [this] { actOpenInBrowserExecute(); });
    fViewer->BeforeNavigate = [this](QObject* Sender, QString& AURL, bool& ACancel) {
        HandleBeforeNavigate(Sender, AURL, ACancel);
    };
}

TfrmHtmlView::TfrmHtmlView(QWidget* AOwner, IHtmlReportEngine* AReportEngine, ILog* ALog)
    : TfrmHtmlView(AOwner, nullptr, nullptr, AReportEngine, ALog)
{
}

TfrmHtmlView::~TfrmHtmlView()
{
    fViewer->BeforeNavigate = nullptr;
}

void TfrmHtmlView::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(this, AParent, ALayout);
}

void TfrmHtmlView::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleFrame(this);
    AStyle->StyleHeaderLabel(lblHeader);
    AStyle->StyleToolBar(tbrActions);
    AStyle->StyleInfoLabel(lblInfo);
}

QWebEnginePage* TfrmHtmlView::Document() const
{
    return fViewer->Document();
}

void TfrmHtmlView::SetStandalone(bool AValue)
{
    FStandalone = AValue;
    panHeader->setVisible(AValue);
}

void TfrmHtmlView::ClearDocument()
{
    fLastTemplateFileName = QStringLiteral("about:blank");
    fHtmlData.clear();
    fViewer->Clear();
}

bool TfrmHtmlView::ShowTemplate(const QString& AFileName)
{
    if (!fHtmlReportEngine || !QFileInfo(AFileName).isFile())
        return false;
    try {
        fLastTemplateFileName = AFileName;
        if (fFormSummaryReset)
            fFormSummaryReset->Reset();
        QStringList lines;
        fHtmlReportEngine->ShowReport(AFileName, lines);
        fHtmlData = lines;
        fViewer->Navigate(fHtmlData);
        fLastOutputFileName = fViewer->LastFileName();
        fLog->SilentSuccessFmt(QStringLiteral("%s.%s: %s"),
                               {ClassName(this), QStringLiteral("ShowReport"), AFileName});
        return true;
    } catch (const std::exception& e) {
        lblInfo->setText(ExceptionMessage(e));
        return false;
    }
}

void TfrmHtmlView::actHomeExecute()
{
    if (QFileInfo(fHomePage).isFile()) {
        ShowTemplate(fHomePage);
        return;
    }
    ClearDocument();
    fLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"), {ClassName(this), QStringLiteral("actHomeExecute"),
                                                         fHomePage + QStringLiteral(" does not exist.")});
}

void TfrmHtmlView::SetHomePage(const QString& AValue)
{
    fHomePage = AValue;
    if (fPersonId <= 0)
        ClearDocument();
    else
        actHomeExecute();
}

void TfrmHtmlView::ReloadData()
{
    TMethodTrace trace(fLog, ClassName(this), QStringLiteral("ReloadData"));
    ShowTemplate(fLastTemplateFileName);
}

void TfrmHtmlView::FocusHere()
{
    if (QWidget* browser = fViewer->WebBrowser(); browser && browser->isVisible() && browser->isEnabled())
        browser->setFocus();
}

void TfrmHtmlView::AfterPersonOpen(IPersonId* APatient)
{
    fPersonId = APatient ? APatient->PersonId() : 0;
    if (fPersonId < 1)
        ClearDocument();
    else
        actHomeExecute();
}

void TfrmHtmlView::AfterEdit(IPersonId*)
{
    ReloadData();
}

void TfrmHtmlView::HandleBeforeNavigate(QObject*, QString& AURL, bool& ACancel)
{
    TMethodTrace trace(fLog, ClassName(this),
                       Format(QStringLiteral("%s: %s"), {QStringLiteral("BeforeNavigate"), AURL}));
    // A template of the study: an existing ".html" file, by path or address.
    const QString file =
        AURL.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(AURL).toLocalFile() : AURL;
    const QFileInfo info(file);
    if (info.isFile()) {
        if (info.suffix().compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
            ACancel = ShowTemplate(file);
        return;
    }
    if (fLinkParser.ClassifyUrl(AURL) != TUrlClass::urlApplicationCommand)
        return;
    QString command;
    QStringList params;
    fLinkParser.ParseCommand(AURL, command, params);
    // A missing file written as a path is no command: it navigates.
    if (command.isEmpty() || !fCommandHandler)
        return;
    ACancel = fCommandHandler->ExecuteCmd(command, params);
}

void TfrmHtmlView::actOpenInBrowserExecute()
{
    if (!fDefaultBrowser || fHtmlData.isEmpty())
        return;
    // Owner-only (QTemporaryFile's mode), removed with the frame.
    auto file =
        std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("quenlar-XXXXXX.html")));
    if (!file->open()) {
        fLog->SilentErrorFmt(
            QStringLiteral("%s.%s: %s"),
            {ClassName(this), QStringLiteral("actOpenInBrowserExecute"), file->errorString()});
        return;
    }
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file->write(fHtmlData.join(QLatin1Char('\n')).toUtf8());
    file->flush();
    const QString name = file->fileName();
    file->close();
    FBrowserFiles.push_back(std::move(file));
    fDefaultBrowser->OpenUrl(name);
}
