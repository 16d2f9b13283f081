#pragma once
// TFileDownloader: fetches one address with a single HTTP GET and writes the
// body to a file.
//
//   auto downloader = std::make_shared<TFileDownloader>(log);
//   downloader->ReadSettings(settings);   // [WinInet] TimeoutSeconds, MaxBytes, Proxy
//   if (!downloader->TryDownloadFile(url, path)) show(downloader->LastError());
//
// The call blocks: it runs a local event loop that leaves user input
// waiting until the download ends. Only status 200 is accepted. Addresses
// are https (certificates checked, never ignored), or plain http to this
// computer; a redirection is followed only to such an address, and never
// from https down to http. The body is held in memory and written only when
// everything went well, through SaveFileWhole, so a failed download leaves
// the old file whole.

#include "LIB/Service/Ovrane.Download.Interfaces.h"

#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <functional>

class IContextParameters;
class ILog;
class IStatus;
class QUrl;

class TFileDownloader : public QObject, public IAccessType, public IFileDownload
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Download.WinInet")

public:
    // Bytes handed over by one read.
    static constexpr int BufferSize = 129072;
    // Install settings: section "WinInet", keys "AccessType" (the ordinal),
    // "TimeoutSeconds" (the whole download), "MaxBytes" (the body) and
    // "Proxy" (host:port, or an http:// or socks5:// address, for atProxy and
    // atGateway).
    static inline const QString SettingsSection = QStringLiteral("WinInet");
    static constexpr int DefaultTimeoutSeconds = 60;
    static constexpr qint64 DefaultMaxBytes = 50LL * 1024 * 1024;

    // The status window and the log may be null. Access type atPreconfig.
    TFileDownloader(IStatus* AStatus, ILog* ALog);
    explicit TFileDownloader(ILog* ALog);
    TFileDownloader();

    // Reads the access type (1 to 4 that TAccessType, anything else
    // atPreconfig), the time limit, the size limit and the proxy; a missing
    // or non-positive limit gives its default.
    void ReadSettings(IContextParameters* ASettings);

    // IAccessType
    TAccessType GetAccessType() const override { return fAccessType; }
    void SetAccessType(TAccessType AValue) override { fAccessType = AValue; }
    // IFileDownload
    QString GetLastError() const override { return fLastError; }
    void DownloadFile(const QString& AURL, const QString& ADestFile) override;
    bool TryDownloadFile(const QString& AURL, const QString& ADestFile) override;
    // As TryDownloadFile; a body of another size than a non-zero
    // AExpectedSize fails with EInetUnexpectedFileSize. The size applies to
    // this call only.
    bool TryDownloadFile(const QString& AURL, const QString& ADestFile, quint32 AExpectedSize);

    // Stops the download in progress, which then fails; nothing when idle.
    // Call it in the downloader's own thread (queued from another one).
    void Abort()
    {
        if (FAbort)
            FAbort();
    }

    TAccessType AccessType() const { return fAccessType; }
    QString LastError() const { return fLastError; }
    // Bytes received so far in this download.
    quint32 ResponseSize() const { return fResponseSize; }
    // The reason phrase of the answer, then the latest progress text.
    QString HttpStatusText() const { return fHttpStatusText; }
    // Also hands the text to the status window.
    void SetHttpStatusText(const QString& AValue);
    // The status code as text ("200"); "" before an answer.
    QString HttpStatusCode() const { return fHttpStatusCode; }

    int TimeoutSeconds() const { return FTimeoutSeconds; }
    void SetTimeoutSeconds(int AValue) { FTimeoutSeconds = AValue; }
    qint64 MaxBytes() const { return FMaxBytes; }
    void SetMaxBytes(qint64 AValue) { FMaxBytes = AValue; }
    QString Proxy() const { return FProxy; }
    void SetProxy(const QString& AValue) { FProxy = AValue; }

    // The proxy used for AUrl: none for this computer and for atDirect; the
    // configured one (when it is a valid address) for atProxy and atGateway;
    // else the system's.
    static QNetworkProxy ProxyFor(TAccessType AAccessType, const QString& AConfiguredProxy, const QUrl& AUrl);
    // Whether a redirection from AFrom may be followed to ATo.
    static bool IsAllowedRedirect(const QUrl& AFrom, const QUrl& ATo);

private:
    void Download(const QString& AURL, const QString& ADestFile, quint32 AExpectedSize);

    ILog* fLog = nullptr;
    quint32 fBytesRead = 0;
    quint32 fResponseSize = 0;
    TAccessType fAccessType = TAccessType::atPreconfig;
    quint32 fExpectedSize = 0;
    IStatus* fStatus = nullptr;
    QString fHttpStatusText;
    QString fHttpStatusCode;
    QByteArray FBuffer;
    QString fLastError;
    QString fUrl;
    int FTimeoutSeconds = DefaultTimeoutSeconds;
    qint64 FMaxBytes = DefaultMaxBytes;
    QString FProxy;
    bool FBusy = false;
    std::function<void()> FAbort;
};
