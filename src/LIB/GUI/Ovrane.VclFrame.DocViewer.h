#pragma once
// TfrmDocViewer: the embedded browser frame of the record pages. It shows
// HTML text held in memory or an address, and hands the links that the user
// clicks to its owner through BeforeNavigate, "about:" stripped, so that
// "about:AddForm=X" reaches the owner as the command text "AddForm=X".
//
// Links become commands only when the user clicked them in the page itself
// (the main frame): a watcher script in a world of its own, out of reach of
// the page's scripts, takes the clicks that the browser marks as the
// user's (trusted events) on links other than http, https and about:blank,
// keeps the browser from following them and reports them over a web
// channel that exists only in that world. Only those reports reach
// BeforeNavigate. A script, a frame inside the page or a redirect never
// does: a link navigation of the main frame that did not come that way is
// refused, and so is every other navigation to an "about:" address but
// about:blank. Ordinary http and https links navigate and are never handed
// on. "about:blank" always passes untouched.
//
// A text shown from memory gets the base address of TLocalScheme
// ("quenlar://local/"), never a file address: its scripts cannot read local
// files, its icons come through that scheme by their full path, and a link
// written without a scheme ("/Cmd?a=1", "//AlertSnooze?AlertId=1") reaches
// BeforeNavigate as written and, like an "about:" link, is a command only.
// No page of the viewer, from memory or from a file, may read local files.
//
// Every load is timed and logged; a page that fails to load stays blank
// (no error page) with a log line. Printing uses the fixed page settings of
// TIEPrintSettings (1 cm margins, backgrounds, no header or footer).

#include <QElapsedTimer>
#include <QFrame>
#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>
#include <functional>
#include <memory>
#include <vector>

class ILog;
class QPrinter;
class QTemporaryFile;
class QTimer;
class QWebEngineView;

// The page of the viewer's browser: decides which navigations are link
// commands.
class TDocViewerPage : public QWebEnginePage
{
    Q_OBJECT
public:
    // Called for a link the user clicked in the main frame that is not an
    // ordinary web address; the browser stays where it is. AURL is the
    // link's address: as written for "about:" links and for links that
    // resolve against the base of a page shown from memory (commands such as
    // "/Cmd?a=1"), else resolved. AFollow is where the link leads unless the
    // owner cancels it; empty for a command, which leads nowhere.
    using TLinkClickHandler = std::function<void(const QString& AURL, const QString& AFollow)>;

    explicit TDocViewerPage(QObject* AParent = nullptr);
    // Installs the click watcher and its channel on first use.
    void SetLinkClickHandler(TLinkClickHandler AHandler);
    // Called by the watcher's channel with the link's address as written and
    // as resolved.
    void UserLinkClicked(const QString& AHref, const QString& AResolved);

    // True for "about:blank" in any letter case.
    static bool IsAboutBlank(const QString& AURL);
    // "about:" (any case) and what follows without it; other texts unchanged.
    static QString StripAbout(const QString& AURL);

Q_SIGNALS:
    // A navigation that the page asked for itself was refused.
    void NavigationRefused(const QUrl& AUrl);

protected:
    bool acceptNavigationRequest(const QUrl& AUrl, NavigationType AType, bool AIsMainFrame) override;

private:
    TLinkClickHandler FOnLinkClick;
    bool FWatching = false;
};

class TfrmDocViewer : public QFrame
{
    Q_OBJECT
public:
    // Sender, the address (a command text after "about:" is stripped) and
    // the cancel flag; setting ACancel keeps the browser where it is.
    using TNavigateEvent = std::function<void(QObject* Sender, QString& AURL, bool& ACancel)>;
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    static inline const QString MemoryRequest = QStringLiteral("(TStrings via TMemoryStream)");

    TfrmDocViewer(QWidget* AOwner, ILog* ALog);
    ~TfrmDocViewer() override;

    // Places the frame in AParent's layout (ALayout: Qt::Alignment is not
    // used; the frame fills the parent).
    void Prepare(QWidget* AParent);
    // Shows the HTML text, from memory (of any size) on the local scheme, or
    // from a temporary file when UseTempFile is set. Two calls in quick
    // succession show only the second text.
    void Navigate(const QStringList& AStrings);
    // Shows an address: a file path, a web address or "about:blank".
    void Navigate(const QString& AURL);
    // Shows "about:blank".
    void Clear();
    QString CurrURL() const;

    // Print through a print dialog with the fixed page settings.
    void Print();
    // Prints the page to a PDF file with the fixed page settings; waits for
    // the file; false on failure (logged).
    bool PrintToPdf(const QString& AFileName);
    void GoHome();
    void GoBack();
    void GoFwd();
    void Stop();
    // No frame or margin around the browser.
    void HideBorders();

    // Texts go to temporary files: such a page is a file page, which can
    // read no other file, so it shows no local icons either.
    bool UseTempFile() const { return fUseTempFiles; }
    void SetUseTempFile(bool AValue) { fUseTempFiles = AValue; }
    QString LastFileName() const { return fLatestNavigationRequest; }
    bool CanGoBack() const { return fCanGoBack; }
    bool CanGoFwd() const { return fCanGoForward; }
    bool HideScrollbars() const { return FHideScrollbars; }
    void SetHideScrollbars(bool AValue) { FHideScrollbars = AValue; }
    // The temporary page files written so far (deleted with the viewer).
    QStringList TempFileNames() const;

    TNavigateEvent BeforeNavigate;
    TNotifyEvent OnCommandStateChange;
    TNotifyEvent OnGoHome;
    TNotifyEvent OnDocumentComplete;

    // The page shown, for element lookup and scripts.
    QWebEnginePage* Document() const;
    QWebEngineView* WebBrowser() const { return fBrowser; }

private:
    void DoBeforeNavigate(const QString& AURL, const QString& AFollow);
    void DoDocumentComplete(bool AOk);
    void DoCommandStateChange();
    void LoadStrings();

    ILog* fLog;
    QWebEngineView* fBrowser;
    TDocViewerPage* fPage;
    QTimer* timLoadStrings;
    QStringList FStrings;
    std::vector<std::unique_ptr<QTemporaryFile>> fTempFiles;
    bool fUseTempFiles = false;
    bool fBusy = false;
    QString fLatestNavigationRequest;
    // The latest text too large for setHtml, kept by the local scheme.
    QUrl fLargePage;
    QElapsedTimer fStopWatch;
    bool fCanGoBack = false;
    bool fCanGoForward = false;
    bool FHideScrollbars = false;
};
