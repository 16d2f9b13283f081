#include "LIB/GUI/Ovrane.VclFrame.DocViewer.h"

#include "LIB/GUI/Ovrane.Html.LocalScheme.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"
#include "LIB/Service/Ovrane.Win.IE.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
const QString CAboutBlank = QStringLiteral("about:blank");
const QString CAbout = QStringLiteral("about:");
// setHtml takes at most 2 MB; larger pages are served by the local scheme.
constexpr qsizetype CMaxInMemoryBytes = 1800 * 1024;
} // namespace

// ---------------------------------------------------------------- TDocViewerPage

TDocViewerPage::TDocViewerPage(QObject* AParent) : QWebEnginePage(AParent)
{
    TLocalScheme::Install(profile());
    // A page shown from a file cannot read other files.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings()->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
}

bool TDocViewerPage::IsAboutBlank(const QString& AURL)
{
    return AURL.compare(CAboutBlank, Qt::CaseInsensitive) == 0;
}

QString TDocViewerPage::StripAbout(const QString& AURL)
{
    return AURL.startsWith(CAbout, Qt::CaseInsensitive) ? AURL.mid(CAbout.size()) : AURL;
}

bool TDocViewerPage::acceptNavigationRequest(const QUrl& AUrl, NavigationType AType, bool AIsMainFrame)
{
    const QString address = AUrl.toString();
    // Ordinary web links, as the watcher leaves them to the browser.
    const QString scheme = AUrl.scheme();
    if (IsAboutBlank(address) || scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
        scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    // The user's own clicks on such links never get here (the watcher stops
    // them): this one came from a script.
    if ((AType == NavigationTypeLinkClicked && AIsMainFrame) ||
        address.startsWith(CAbout, Qt::CaseInsensitive)) {
        Q_EMIT NavigationRefused(AUrl);
        return false;
    }
    return true;
}

// The watcher's end of the channel, seen only by the watcher's world.
class TDocViewerLinkBridge : public QObject
{
    Q_OBJECT
public:
    explicit TDocViewerLinkBridge(TDocViewerPage* APage) : QObject(APage), FPage(APage) {}
    Q_INVOKABLE void linkClicked(const QString& AHref, const QString& AResolved)
    {
        FPage->UserLinkClicked(AHref, AResolved);
    }

private:
    TDocViewerPage* FPage;
};

void TDocViewerPage::SetLinkClickHandler(TLinkClickHandler AHandler)
{
    FOnLinkClick = std::move(AHandler);
    if (FWatching || !FOnLinkClick)
        return;
    FWatching = true;
    auto* channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("links"), new TDocViewerLinkBridge(this));
    setWebChannel(channel, QWebEngineScript::ApplicationWorld);

    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QByteArray source;
    if (library.open(QIODevice::ReadOnly))
        source = library.readAll();
    source += R"JS(
(function () {
  // Clicks made before the channel is connected wait for it instead of
  // being lost.
  var links = null, pending = [];
  new QWebChannel(qt.webChannelTransport, function (channel) {
    links = channel.objects.links;
    pending.forEach(function (click) { links.linkClicked(click[0], click[1]); });
    pending = [];
  });
  window.addEventListener('click', function (e) {
    if (!e.isTrusted || e.button !== 0 || e.defaultPrevented) return;
    var a = e.target && e.target.closest ? e.target.closest('a[href]') : null;
    if (!a) return;
    var href = (a.getAttribute('href') || '').trim();
    // about:blank and a place in the same page are the browser's own.
    if (/^about:blank$/i.test(href) || href.charAt(0) === '#') return;
    var address = a.href;
    if (/^https?:/i.test(address)) return;
    e.preventDefault();
    var click = [href, address];
    if (links) links.linkClicked(click[0], click[1]); else pending.push(click);
  }, true);
})();
)JS";
    QWebEngineScript script;
    script.setName(QStringLiteral("TDocViewerPage.LinkWatcher"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QString::fromUtf8(source));
    scripts().insert(script);
}

void TDocViewerPage::UserLinkClicked(const QString& AHref, const QString& AResolved)
{
    if (!FOnLinkClick)
        return;
    // "about:" links and links that resolve against the base of a page shown
    // from memory are commands, handed on as written.
    if (AHref.startsWith(CAbout, Qt::CaseInsensitive) || TLocalScheme::IsLocalUrl(QUrl(AResolved)))
        FOnLinkClick(AHref, QString());
    else
        FOnLinkClick(AResolved, AResolved);
}

// ---------------------------------------------------------------- TfrmDocViewer

TfrmDocViewer::TfrmDocViewer(QWidget* AOwner, ILog* ALog) : QFrame(AOwner), fLog(ALog ? ALog : GlobalLog())
{
    setObjectName(QStringLiteral("frmDocViewer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fBrowser = new QWebEngineView(this);
    fBrowser->setObjectName(QStringLiteral("WebBrowser"));
    fPage = new TDocViewerPage(fBrowser);
    fPage->SetLinkClickHandler(
        [this](const QString& AURL, const QString& AFollow) { DoBeforeNavigate(AURL, AFollow); });
    fBrowser->setPage(fPage);
    fBrowser->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(fBrowser);

    timLoadStrings = new QTimer(this);
    timLoadStrings->setInterval(50);
    connect(timLoadStrings, &QTimer::timeout, this, &TfrmDocViewer::LoadStrings);
    connect(fPage, &QWebEnginePage::loadStarted, this, [this] { fBusy = true; });
    connect(fPage, &QWebEnginePage::loadFinished, this, [this](bool AOk) {
        fBusy = false;
        DoDocumentComplete(AOk);
    });
    connect(fPage, &QWebEnginePage::urlChanged, this, &TfrmDocViewer::DoCommandStateChange);
    connect(fPage, &TDocViewerPage::NavigationRefused, this, [this](const QUrl& AUrl) {
        fLog->SilentWarningFmt(QStringLiteral("%s.BeforeNavigate: %s refused (not a link the user clicked)"),
                               {ClassName(this), AUrl.toString()});
    });
}

TfrmDocViewer::~TfrmDocViewer()
{
    timLoadStrings->stop();
    disconnect(fPage, nullptr, this, nullptr);
    fPage->SetLinkClickHandler({});
    // The page must go before its view.
    fBrowser->setPage(nullptr);
    delete fPage;
    fPage = nullptr;
    TLocalScheme::RemovePage(fLargePage);
    for (auto& file : fTempFiles) {
        const QString name = file->fileName();
        if (!file->remove())
            fLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                                   {ClassName(this), QStringLiteral("DeleteTempFiles"),
                                    QStringLiteral("Cannot delete %1: %2").arg(name, file->errorString())});
    }
    fTempFiles.clear();
}

void TfrmDocViewer::Prepare(QWidget* AParent)
{
    setParent(AParent);
    if (AParent) {
        if (!AParent->layout()) {
            auto* layout = new QVBoxLayout(AParent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        AParent->layout()->addWidget(this);
    }
}

QWebEnginePage* TfrmDocViewer::Document() const
{
    return fPage;
}

QStringList TfrmDocViewer::TempFileNames() const
{
    QStringList names;
    for (const auto& file : fTempFiles)
        names << file->fileName();
    return names;
}

void TfrmDocViewer::Navigate(const QStringList& AStrings)
{
    fLog->AddFmt(QStringLiteral("%s.Navigate: %s"), {ClassName(this), MemoryRequest}, TLogLevel::ltInfo);
    Clear();
    timLoadStrings->stop();
    FStrings.clear();
    if (!fUseTempFiles) {
        FStrings = AStrings;
        if (FStrings.isEmpty())
            FStrings << QString();
        timLoadStrings->start();
        return;
    }
    // A unique file readable by the owner only, removed with the viewer.
    auto file =
        std::make_unique<QTemporaryFile>(GetTempFolder() + ClassName(this) + QStringLiteral("XXXXXX.html"));
    file->setAutoRemove(true);
    if (!file->open()) {
        fLog->SilentWarningFmt(QStringLiteral("%s.Navigate: %s"), {ClassName(this), file->errorString()});
        return;
    }
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file->write(AStrings.join(QLatin1Char('\n')).toUtf8());
    file->close();
    const QString name = file->fileName();
    fTempFiles.push_back(std::move(file));
    Navigate(name);
}

void TfrmDocViewer::Navigate(const QString& AURL)
{
    fLog->AddFmt(QStringLiteral("%s.Navigate: %s"), {ClassName(this), AURL}, TLogLevel::ltInfo);
    timLoadStrings->stop();
    FStrings.clear();
    fStopWatch.restart();
    fLatestNavigationRequest = AURL;
    QUrl url;
    if (TDocViewerPage::IsAboutBlank(AURL))
        url = QUrl(CAboutBlank);
    else if (QFileInfo(AURL).isAbsolute() && !AURL.contains(QLatin1String("://")))
        url = QUrl::fromLocalFile(AURL);
    else
        url = QUrl(AURL);
    fBusy = true;
    fPage->load(url);
}

void TfrmDocViewer::Clear()
{
    Navigate(CAboutBlank);
}

QString TfrmDocViewer::CurrURL() const
{
    return fPage->url().toString();
}

void TfrmDocViewer::LoadStrings()
{
    if (fBusy || FStrings.isEmpty())
        return;
    timLoadStrings->stop();
    const QString text = FStrings.join(QLatin1Char('\n'));
    FStrings.clear();
    fLatestNavigationRequest = MemoryRequest;
    fStopWatch.restart();
    fBusy = true;
    const QByteArray html = text.toUtf8();
    if (html.size() <= CMaxInMemoryBytes) {
        fPage->setHtml(text, TLocalScheme::BaseUrl());
        return;
    }
    TLocalScheme::RemovePage(fLargePage);
    fLargePage = TLocalScheme::AddPage(html);
    fPage->load(fLargePage);
}

void TfrmDocViewer::DoBeforeNavigate(const QString& AURL, const QString& AFollow)
{
    QString address = TDocViewerPage::StripAbout(AURL);
    bool cancel = false;
    if (BeforeNavigate)
        BeforeNavigate(this, address, cancel);
    if (!cancel && !AFollow.isEmpty())
        Navigate(AFollow);
}

void TfrmDocViewer::DoDocumentComplete(bool AOk)
{
    const QString url = fPage->url().toString();
    if (fLatestNavigationRequest != CAboutBlank) {
        fLog->AddFmt(QStringLiteral("%s.DoDocumentComplete: Time = %d ms, URL=%s, LastFileName=%s"),
                     {ClassName(this), qint64(fStopWatch.isValid() ? fStopWatch.elapsed() : 0), url,
                      fLatestNavigationRequest},
                     TLogLevel::ltInfo);
        if (!AOk)
            fLog->SilentWarningFmt(QStringLiteral("%s.DoDocumentComplete: Could not load %s"),
                                   {ClassName(this), fLatestNavigationRequest});
    }
    if (FHideScrollbars)
        fPage->runJavaScript(QStringLiteral("if (document.body) { document.body.style.overflowX = 'hidden'; "
                                            "document.body.style.overflowY = 'hidden'; }"),
                             QWebEngineScript::ApplicationWorld);
    DoCommandStateChange();
    if (OnDocumentComplete)
        OnDocumentComplete(this);
}

void TfrmDocViewer::DoCommandStateChange()
{
    QWebEngineHistory* history = fPage->history();
    const bool back = history->canGoBack();
    const bool forward = history->canGoForward();
    if (back == fCanGoBack && forward == fCanGoForward)
        return;
    fCanGoBack = back;
    fCanGoForward = forward;
    if (OnCommandStateChange)
        OnCommandStateChange(this);
}

void TfrmDocViewer::GoHome()
{
    if (OnGoHome)
        OnGoHome(this);
    else
        Clear();
}

void TfrmDocViewer::GoBack()
{
    fPage->triggerAction(QWebEnginePage::Back);
}

void TfrmDocViewer::GoFwd()
{
    fPage->triggerAction(QWebEnginePage::Forward);
}

void TfrmDocViewer::Stop()
{
    fPage->triggerAction(QWebEnginePage::Stop);
}

void TfrmDocViewer::HideBorders()
{
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(0, 0, 0, 0);
    if (layout())
        layout()->setContentsMargins(0, 0, 0, 0);
}

void TfrmDocViewer::Print()
{
    try {
        QPrinter printer;
        printer.setPageLayout(TIEPrintSettings::PageLayout(printer.pageLayout()));
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The page layout of this job carries the fixed settings.
        printer.setPageLayout(TIEPrintSettings::PageLayout(printer.pageLayout()));
        QEventLoop loop;
        connect(fBrowser, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
        fBrowser->print(&printer);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.WBPrintDoc: %s"), {ClassName(this), ExceptionMessage(e)});
    }
}

bool TfrmDocViewer::PrintToPdf(const QString& AFileName)
{
    bool result = false;
    QEventLoop loop;
    const auto connection =
        connect(fPage, &QWebEnginePage::pdfPrintingFinished, &loop, [&](const QString&, bool ASuccess) {
            result = ASuccess;
            loop.quit();
        });
    fPage->printToPdf(AFileName, TIEPrintSettings::PageLayout());
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(connection);
    if (!result)
        fLog->SilentErrorFmt(QStringLiteral("%s.WBPrintDoc: %s"),
                             {ClassName(this), QStringLiteral("Printing to %1 failed").arg(AFileName)});
    return result;
}

#include "Ovrane.VclFrame.DocViewer.moc"
