#pragma once
// TVersionedFileUpdater: compares a program file with the version the
// download server recommends for it, and replaces the file by the server's
// copy, keeping the old one under a backup name that carries its version.
//
//   TVersionedFileUpdater updater(log);
//   updater.ReadSettings(settings);        // [Update] DownloadServer, PublicKey; [WinInet]
//   if (updater.CheckForUpdates("QuenlarUpdate", path) == TVersionCheckResult::vcRemoteIsNewer)
//       ok = updater.TryReplaceFile("QuenlarUpdate", path, message);
//
// The server answers "FileInfo.asp?FileName=..&DomainName=..&UserName=.."
// with an XML document of File elements (Name, Size, Version) and serves
// each file at its base address + the file name, with an Ed25519
// signature of the file's bytes at the same address + ".sig" (the 64 bytes
// of the signature). A downloaded file replaces the local one only when
// that signature verifies against the public key of the install settings.

#include "LIB/Service/Ovrane.Download.Interfaces.h"

#include <QString>
#include <memory>

class IContextParameters;
class ILog;
class IStatus;
class TFileDownloader;
class TFileVersionHelper;

enum class TVersionCheckResult
{
    vcUnknown,          // nothing could be compared (a version text is empty)
    vcMatchingVersions, // the local file has the recommended version
    vcRemoteIsNewer,    // the server recommends a newer version
    vcLocalIsNewer,     // the local file is newer than the recommended one
    vcError             // the check failed (no server, bad answer, bad argument)
};

class TVersionedFileUpdater
{
public:
    // Install settings: section "Update", keys "DownloadServer" (the base
    // address, https; made to end with "/") and "PublicKey" (the PEM file of
    // the publisher's Ed25519 public key; a relative path is taken from the
    // program's folder).
    static inline const QString SettingsSection = QStringLiteral("Update");
    static inline const QString DefaultDownloadServer = QStringLiteral("https://localhost/quenlar/download/");
    static inline const QString DefaultPublicKey = QStringLiteral("Settings/update-key.pem");

    // The status window and the log may be null.
    TVersionedFileUpdater(IStatus* AStatus, ILog* ALog);
    explicit TVersionedFileUpdater(ILog* ALog);
    ~TVersionedFileUpdater();

    // Reads the download server, the public key and the downloader's
    // settings.
    void ReadSettings(IContextParameters* ASettings);

    TAccessType AccessType() const;
    void SetAccessType(TAccessType AValue);
    QString DownloadServer() const { return fDownloadServer; }
    // Adds the closing "/" when it is missing.
    void SetDownloadServer(const QString& AValue);
    QString PublicKeyFile() const { return FPublicKeyFile; }
    void SetPublicKeyFile(const QString& AValue) { FPublicKeyFile = AValue; }
    QString LocalFileVersion() const { return fLocalFileVersion; }
    QString RecommendedFileVersion() const { return fRecommendedFileVersion; }
    TFileDownloader& Downloader() { return *fFileDownloader; }

    // Never raises: any failure is logged and gives vcError.
    TVersionCheckResult CheckForUpdates(const QString& ASourceFileName,
                                        const QString& ATargetPathAndFileName);
    // Replaces the target by the server's file when their versions differ;
    // false with the reason in AMessageText when the download or its check
    // failed (the target is then as it was). Raises EAbort for a missing
    // name or a failed rename, EInetFileIsUpToDate when the versions are
    // equal, and the failures of the server query.
    bool TryReplaceFile(const QString& ASourceFileName, const QString& ATargetPathAndFileName,
                        QString& AMessageText);

    // Part by part, numbers compared as numbers; vcUnknown when a text is
    // empty.
    static TVersionCheckResult CompareVersions(const QString& ALocal, const QString& ARemote);
    // Whether ASignature is the publisher's Ed25519 signature of AData under
    // the PEM public key APublicKeyPem; false with the reason in AError.
    static bool VerifySignature(const QByteArray& AData, const QByteArray& ASignature,
                                const QByteArray& APublicKeyPem, QString& AError);
    // Stops a download in progress (from the updater's own thread).
    void Abort();

private:
    void GetFileInfoFromServer(const QString& ASourceFileName);
    bool DownloadVerified(const QString& ATemporaryFile, QString& AError);

    ILog* fLog = nullptr;
    IStatus* fStatus = nullptr;
    std::unique_ptr<TFileVersionHelper> fFileVersionHelper;
    qint64 fExpectedFileSize = 0;
    QString fRecommendedFileVersion;
    QString fLocalFileVersion;
    QString fDownloadServer;
    std::unique_ptr<TFileDownloader> fFileDownloader;
    QString fSourceFileName;
    QString fSourceFileUrl;
    QString fTargetPathAndFileName;
    QString FPublicKeyFile;
};
