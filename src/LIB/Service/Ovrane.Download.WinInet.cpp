#include "LIB/Service/Ovrane.Download.WinInet.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Net.Address.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "LIB/Service/Ovrane.Utils.SaveFile.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <memory>

namespace {

const QString UserAgent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR "
                                         "1.1.4322; NHN-IkkeSensitiv 1.IE.09; .NET CLR 2.0.50727)");

// The folder part of a file name, with its trailing separator.
QString FolderOf(const QString& AFileName)
{
    const qsizetype end =
        std::max(AFileName.lastIndexOf(QLatin1Char('/')), AFileName.lastIndexOf(QLatin1Char('\\')));
    return AFileName.left(end + 1);
}

// An address as progress texts, messages and the log show it: without a user
// name or password.
QString Shown(const QString& AURL)
{
    const QUrl url(AURL);
    return url.isValid() && !url.userInfo().isEmpty() ? url.toDisplayString(QUrl::RemoveUserInfo) : AURL;
}

// The proxy of the setting "host:port", "http://host:port" or
// "socks5://host:port"; a proxy of type DefaultProxy when the setting is
// empty or no such address.
QNetworkProxy ParseProxy(const QString& ASetting)
{
    QString text = ASetting.trimmed();
    if (text.isEmpty())
        return QNetworkProxy(QNetworkProxy::DefaultProxy);
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        return QNetworkProxy(QNetworkProxy::DefaultProxy);
    if (scheme == QLatin1String("http"))
        return QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(8080)), url.userName(),
                             url.password());
    if (scheme == QLatin1String("socks5"))
        return QNetworkProxy(QNetworkProxy::Socks5Proxy, url.host(), quint16(url.port(1080)), url.userName(),
                             url.password());
    return QNetworkProxy(QNetworkProxy::DefaultProxy);
}

// Chooses the proxy for every address a download reaches, redirections
// included.
class TProxyChoice : public QNetworkProxyFactory
{
public:
    TProxyChoice(TAccessType AAccessType, const QString& AConfigured)
        : FAccessType(AAccessType), FConfigured(AConfigured)
    {
    }
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& AQuery) override
    {
        return {TFileDownloader::ProxyFor(FAccessType, FConfigured, AQuery.url())};
    }

private:
    TAccessType FAccessType;
    QString FConfigured;
};

// Why a download was stopped before its answer was complete.
enum class TStop
{
    sNone,
    sTimeout,
    sTooLarge,
    sReadFailed,
    sRedirectRefused,
    sNotOk,
    sAborted
};

} // namespace

TFileDownloader::TFileDownloader(IStatus* AStatus, ILog* ALog) : fLog(ALog), fStatus(AStatus)
{
    FBuffer.resize(BufferSize);
}

TFileDownloader::TFileDownloader(ILog* ALog) : TFileDownloader(nullptr, ALog) {}

TFileDownloader::TFileDownloader() : TFileDownloader(nullptr, nullptr) {}

void TFileDownloader::ReadSettings(IContextParameters* ASettings)
{
    if (!ASettings)
        return;
    const auto scope = TSettingsScope::ssInstall;
    const int timeout = ASettings->ReadInteger(scope, SettingsSection, QStringLiteral("TimeoutSeconds"), 0);
    FTimeoutSeconds = timeout > 0 ? timeout : DefaultTimeoutSeconds;
    const int maxBytes = ASettings->ReadInteger(scope, SettingsSection, QStringLiteral("MaxBytes"), 0);
    FMaxBytes = maxBytes > 0 ? maxBytes : DefaultMaxBytes;
    FProxy = ASettings->ReadString(scope, SettingsSection, QStringLiteral("Proxy"), QString());
    const int access = ASettings->ReadInteger(scope, SettingsSection, QStringLiteral("AccessType"), 0);
    fAccessType = access >= 1 && access <= 4 ? TAccessType(access) : TAccessType::atPreconfig;
}

void TFileDownloader::SetHttpStatusText(const QString& AValue)
{
    fHttpStatusText = AValue;
    if (fStatus)
        fStatus->SetInfo(AValue);
}

QNetworkProxy TFileDownloader::ProxyFor(TAccessType AAccessType, const QString& AConfiguredProxy,
                                        const QUrl& AUrl)
{
    // Nothing to this computer goes through a proxy.
    if (AAccessType == TAccessType::atDirect || IsLoopbackHost(AUrl.host()))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    if (AAccessType == TAccessType::atProxy || AAccessType == TAccessType::atGateway) {
        const QNetworkProxy configured = ParseProxy(AConfiguredProxy);
        if (configured.type() != QNetworkProxy::DefaultProxy)
            return configured;
    }
    const QList<QNetworkProxy> system = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(AUrl));
    return system.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : system.first();
}

bool TFileDownloader::IsAllowedRedirect(const QUrl& AFrom, const QUrl& ATo)
{
    if (!IsHttpsOrLocalHttp(ATo))
        return false;
    return AFrom.scheme().toLower() != QLatin1String("https") ||
           ATo.scheme().toLower() == QLatin1String("https");
}

bool TFileDownloader::TryDownloadFile(const QString& AURL, const QString& ADestFile)
{
    return TryDownloadFile(AURL, ADestFile, 0);
}

bool TFileDownloader::TryDownloadFile(const QString& AURL, const QString& ADestFile, quint32 AExpectedSize)
{
    try {
        Download(AURL, ADestFile, AExpectedSize);
        return true;
    } catch (const std::exception& e) {
        fLastError = ExceptionMessage(e);
    } catch (...) {
        fLastError = QStringLiteral("Unknown error");
    }
    return false;
}

void TFileDownloader::DownloadFile(const QString& AURL, const QString& ADestFile)
{
    Download(AURL, ADestFile, 0);
}

void TFileDownloader::Download(const QString& AURL, const QString& ADestFile, quint32 AExpectedSize)
{
    // The local event loop below runs timers and sockets: a second download
    // started from one of them would share this object's state.
    if (FBusy)
        throw EInetDownload(QStringLiteral("A download is already running"));
    FBusy = true;
    const auto idle = qScopeGuard([this] { FBusy = false; });

    fExpectedSize = AExpectedSize;
    fHttpStatusText.clear();
    fHttpStatusCode.clear();
    fResponseSize = 0;
    fBytesRead = 0;
    SetHttpStatusText(QStringLiteral("Oppretter internettforbindelse ..."));

    const QString shown = Shown(AURL);
    const QUrl url(AURL.trimmed(), QUrl::StrictMode);
    if (!IsHttpsOrLocalHttp(url))
        throw EInetNoUrlConnection(Format(
            QStringLiteral("Only https addresses are downloaded (plain http only from this computer): %s"),
            {shown}));
    fUrl = AURL;
    SetHttpStatusText(Format(QStringLiteral("Kobler til %s"), {shown}));

    QNetworkAccessManager manager;
    manager.setProxyFactory(new TProxyChoice(fAccessType, FProxy));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    // Always from the server: no cache is read or filled.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QByteArray body;
    TStop stop = TStop::sNone;
    QUrl current = url;
    QUrl refused;
    bool answered = false;
    const auto fail = [&](TStop AWhy) {
        if (stop == TStop::sNone)
            stop = AWhy;
        reply->abort();
    };
    const auto statusOf = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    // No exception may pass through the event loop: one raised by a handler
    // (the status window's, say) stops the download and is raised after it.
    std::exception_ptr raised;
    const auto guarded = [&](const std::function<void()>& AHandler) {
        try {
            AHandler();
        } catch (...) {
            if (!raised)
                raised = std::current_exception();
            fail(TStop::sReadFailed);
        }
    };

    QObject::connect(reply.get(), &QNetworkReply::redirected, reply.get(), [&](const QUrl& ATarget) {
        guarded([&] {
            const QUrl target = current.resolved(ATarget);
            if (!IsAllowedRedirect(current, target)) {
                refused = target;
                fail(TStop::sRedirectRefused);
                return;
            }
            current = target;
            emit reply->redirectAllowed();
        });
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
        guarded([&] {
            const int status = statusOf();
            // The answer of a redirection being followed is not the file's.
            if (status >= 300 && status < 400 && reply->hasRawHeader("Location"))
                return;
            if (!answered) {
                answered = true;
                SetHttpStatusText(Format(QStringLiteral("Laster ned %s ..."), {FolderOf(ADestFile)}));
            }
            fHttpStatusCode = status > 0 ? QString::number(status) : QString();
            fHttpStatusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            if (status != 200) {
                // The body of a refused answer is not wanted. The reply may be
                // reporting its own error just now: it is stopped afterwards.
                if (stop == TStop::sNone)
                    stop = TStop::sNotOk;
                QMetaObject::invokeMethod(reply.get(), &QNetworkReply::abort, Qt::QueuedConnection);
                return;
            }
            bool known = false;
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && length > FMaxBytes)
                fail(TStop::sTooLarge);
        });
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        guarded([&] {
            if (stop != TStop::sNone || statusOf() != 200)
                return;
            while (reply->bytesAvailable() > 0) {
                const qint64 n = reply->read(FBuffer.data(), BufferSize);
                if (n < 0) {
                    fail(TStop::sReadFailed);
                    return;
                }
                if (n == 0)
                    break;
                if (body.size() + n > FMaxBytes) {
                    fail(TStop::sTooLarge);
                    return;
                }
                fBytesRead = quint32(n);
                body.append(FBuffer.constData(), n);
                fResponseSize += fBytesRead;
                SetHttpStatusText(
                    Format(QStringLiteral("Mottatt %d bytes fra %s"), {qint64(fResponseSize), shown}));
            }
        });
    });

    FAbort = [&] { fail(TStop::sAborted); };
    const auto noAbort = qScopeGuard([this] { FAbort = nullptr; });
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] { fail(TStop::sTimeout); });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(int(std::min<qint64>(qint64(FTimeoutSeconds) * 1000, INT_MAX)));
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    // The handlers use locals that go before the reply does.
    reply->disconnect();
    if (raised)
        std::rethrow_exception(raised);

    const QString position =
        Format(QStringLiteral("Failed to read \"%s\", position %d"), {shown, qint64(fResponseSize)});
    switch (stop) {
    case TStop::sRedirectRefused: {
        const QString target = refused.toDisplayString(QUrl::RemoveUserInfo);
        if (fLog)
            fLog->SilentWarningFmt(QStringLiteral("URL: \"%s\"; redirection to \"%s\" refused"),
                                   {shown, target});
        throw EInetRequestFailed(
            Format(QStringLiteral("Redirection refused: %s is not https (plain http only on this computer)"),
                   {target}));
    }
    case TStop::sTimeout:
        throw EInetReadFailed(
            position + Format(QStringLiteral(": no complete answer within %d seconds"), {FTimeoutSeconds}));
    case TStop::sTooLarge:
        throw EInetReadFailed(position +
                              Format(QStringLiteral(": the file is larger than %d bytes"), {FMaxBytes}));
    case TStop::sReadFailed:
        throw EInetReadFailed(position);
    case TStop::sAborted:
        throw EInetReadFailed(position + QStringLiteral(": the download was stopped"));
    default:
        break;
    }

    const QNetworkReply::NetworkError error = reply->error();
    if (fHttpStatusCode.isEmpty()) {
        // No answer from the server at all.
        if (fLog)
            fLog->SilentWarningFmt(QStringLiteral("URL: \"%s\"; %s"), {shown, reply->errorString()});
        if (error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError)
            throw EInetNoConnection(
                QStringLiteral("Internet connectivity via WININET.DLL is not available."));
        throw EInetNoUrlConnection(Format(QStringLiteral("InternetOpenUrl failed: %s"), {shown}));
    }
    if (fHttpStatusCode != QLatin1String("200")) {
        if (fLog)
            fLog->SilentWarningFmt(QStringLiteral("URL: \"%s\"; HttpStatus: %s %s"),
                                   {shown, fHttpStatusCode, fHttpStatusText});
        throw EInetRequestFailed(Format(QStringLiteral("%s %s"), {fHttpStatusCode, fHttpStatusText}));
    }
    if (error != QNetworkReply::NoError) {
        // The answer broke off before its end.
        if (fLog)
            fLog->SilentWarningFmt(QStringLiteral("URL: \"%s\"; %s"), {shown, reply->errorString()});
        throw EInetReadFailed(position);
    }
    if (fLog)
        fLog->AddFmt(QStringLiteral("URL: \"%s\"; HttpStatus: %s %s; Response Size: %d"),
                     {shown, fHttpStatusCode, fHttpStatusText, qint64(fResponseSize)}, TLogLevel::ltInfo);
    if (fExpectedSize != 0 && fExpectedSize != fResponseSize)
        throw EInetUnexpectedFileSize(Format(QStringLiteral("Unexpected file size. Expected=%d, Actual=%d"),
                                             {qint64(fExpectedSize), qint64(fResponseSize)}));
    QString writeError;
    if (!SaveFileWhole(ADestFile, body, writeError))
        throw EInOutError(Format(QStringLiteral("Cannot write \"%s\": %s"), {ADestFile, writeError}));
}
