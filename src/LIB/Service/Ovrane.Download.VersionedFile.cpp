#include "LIB/Service/Ovrane.Download.VersionedFile.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Download.WinInet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "LIB/Service/Ovrane.Utils.FileVersion.h"
#include "LIB/Service/Ovrane.Xml.Document.h"
#include "LIB/Service/Ovrane.Xml.NodeList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QUrl>
#include <QUrlQuery>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {
const QString kClassName = QStringLiteral("TVersionedFileUpdater");

QByteArray ReadWhole(const QString& AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TVersionedFileUpdater::TVersionedFileUpdater(IStatus* AStatus, ILog* ALog)
    : fLog(ALog), fStatus(AStatus), fFileVersionHelper(std::make_unique<TFileVersionHelper>()),
      fFileDownloader(std::make_unique<TFileDownloader>(AStatus, ALog)), FPublicKeyFile(DefaultPublicKey)
{
    SetDownloadServer(DefaultDownloadServer);
}

TVersionedFileUpdater::TVersionedFileUpdater(ILog* ALog) : TVersionedFileUpdater(nullptr, ALog) {}

TVersionedFileUpdater::~TVersionedFileUpdater() = default;

void TVersionedFileUpdater::ReadSettings(IContextParameters* ASettings)
{
    if (!ASettings)
        return;
    fFileDownloader->ReadSettings(ASettings);
    SetDownloadServer(ASettings->ReadString(TSettingsScope::ssInstall, SettingsSection,
                                            QStringLiteral("DownloadServer"), DefaultDownloadServer));
    FPublicKeyFile = ASettings->ReadString(TSettingsScope::ssInstall, SettingsSection,
                                           QStringLiteral("PublicKey"), DefaultPublicKey);
}

TAccessType TVersionedFileUpdater::AccessType() const
{
    return fFileDownloader->GetAccessType();
}

void TVersionedFileUpdater::SetAccessType(TAccessType AValue)
{
    fFileDownloader->SetAccessType(AValue);
}

void TVersionedFileUpdater::SetDownloadServer(const QString& AValue)
{
    fDownloadServer = AValue.trimmed();
    if (!fDownloadServer.isEmpty() && !fDownloadServer.endsWith(QLatin1Char('/')))
        fDownloadServer += QLatin1Char('/');
}

void TVersionedFileUpdater::Abort()
{
    fFileDownloader->Abort();
}

TVersionCheckResult TVersionedFileUpdater::CompareVersions(const QString& ALocal, const QString& ARemote)
{
    static const QRegularExpression Separators(QStringLiteral("[.\\s]+"));
    QStringList local = ALocal.split(Separators, Qt::SkipEmptyParts);
    QStringList remote = ARemote.split(Separators, Qt::SkipEmptyParts);
    TVersionCheckResult result = TVersionCheckResult::vcUnknown;
    while (!local.isEmpty() && !remote.isEmpty()) {
        // A part that is no number counts as 0.
        const qlonglong a = local.takeFirst().toLongLong();
        const qlonglong b = remote.takeFirst().toLongLong();
        if (b < a)
            return TVersionCheckResult::vcLocalIsNewer;
        if (a < b)
            return TVersionCheckResult::vcRemoteIsNewer;
        result = TVersionCheckResult::vcMatchingVersions;
    }
    return result;
}

void TVersionedFileUpdater::GetFileInfoFromServer(const QString& ASourceFileName)
{
    // Every value percent-encoded, "+" and "&" included (QUrlQuery leaves a
    // "+" as it is, which servers read as a blank). No Windows domain here.
    const auto encoded = [](const QString& AValue) {
        return QString::fromLatin1(QUrl::toPercentEncoding(AValue));
    };
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("FileName"), encoded(ASourceFileName));
    query.addQueryItem(QStringLiteral("DomainName"), QString());
    query.addQueryItem(QStringLiteral("UserName"), encoded(OsUserName()));
    QUrl url(fDownloadServer + QStringLiteral("FileInfo.asp"));
    url.setQuery(query);
    const QString address = url.toString(QUrl::FullyEncoded);

    QTemporaryFile temporary(QDir::tempPath() + QStringLiteral("/tmpXXXXXX"));
    if (!temporary.open())
        throw EInOutError(
            Format(QStringLiteral("Cannot create a temporary file: %s"), {temporary.errorString()}));
    temporary.close();
    fFileDownloader->DownloadFile(address, temporary.fileName());
    TXMLDocument xml;
    xml.LoadFromFile(temporary.fileName());
    const TNodeList files(xml, QStringLiteral("File"));
    if (fLog)
        fLog->AddFmt(QStringLiteral("%s.%s: Found %d file nodes at %s"),
                     {kClassName, QStringLiteral("GetFileInfoFromServer"), qint64(files.size()), address},
                     TLogLevel::ltInfo);
    for (const TXMLNodePtr& file : files) {
        const TXMLNodePtr name = file->ChildNode(QStringLiteral("Name"));
        if (!name || name->Text().compare(ASourceFileName, Qt::CaseInsensitive) != 0)
            continue;
        const TXMLNodePtr size = file->ChildNode(QStringLiteral("Size"));
        const TXMLNodePtr version = file->ChildNode(QStringLiteral("Version"));
        bool ok = false;
        const qint64 bytes = size ? size->Text().trimmed().toLongLong(&ok) : 0;
        if (!ok || bytes < 0 || bytes > 0xFFFFFFFFLL)
            throw EConvertError(
                Format(QStringLiteral("'%s' is not a valid file size"), {size ? size->Text() : QString()}));
        fExpectedFileSize = bytes;
        fRecommendedFileVersion = version ? version->Text().trimmed() : QString();
        if (fLog)
            fLog->AddFmt(QStringLiteral("%s.%s: Expects %s to have %d bytes and version %s"),
                         {kClassName, QStringLiteral("GetFileInfoFromServer"), ASourceFileName,
                          fExpectedFileSize, fRecommendedFileVersion},
                         TLogLevel::ltInfo);
    }
}

TVersionCheckResult TVersionedFileUpdater::CheckForUpdates(const QString& ASourceFileName,
                                                           const QString& ATargetPathAndFileName)
{
    const auto done = qScopeGuard([this] {
        if (fStatus)
            fStatus->Done();
    });
    try {
        OVRANE_ASSERT(!ASourceFileName.isEmpty() &&
                          QFileInfo(ASourceFileName).fileName() == ASourceFileName &&
                          !ASourceFileName.contains(QLatin1Char('\\')),
                      Format(QStringLiteral("%s.%s: Do not include path in name of source file."),
                             {kClassName, QStringLiteral("CheckForUpdates")}));
        fLocalFileVersion = fFileVersionHelper->GetFileVersion(ATargetPathAndFileName);
        fSourceFileName = ASourceFileName;
        GetFileInfoFromServer(ASourceFileName);
        if (fLocalFileVersion.isEmpty() || fRecommendedFileVersion.isEmpty())
            return TVersionCheckResult::vcUnknown;
        if (fLocalFileVersion == fRecommendedFileVersion)
            return TVersionCheckResult::vcMatchingVersions;
        return CompareVersions(fLocalFileVersion, fRecommendedFileVersion);
    } catch (const std::exception& e) {
        if (fLog)
            fLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                                   {kClassName, QStringLiteral("CheckForUpdates"), ExceptionMessage(e)});
        return TVersionCheckResult::vcError;
    }
}

bool TVersionedFileUpdater::VerifySignature(const QByteArray& AData, const QByteArray& ASignature,
                                            const QByteArray& APublicKeyPem, QString& AError)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(APublicKeyPem.constData(), int(APublicKeyPem.size())), &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        AError = QStringLiteral("The update's public key is missing or is no Ed25519 key");
        return false;
    }
    if (ASignature.size() != 64) {
        AError = QStringLiteral("The signature of the file is missing or malformed");
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    const bool valid =
        context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(ASignature.constData()),
                         size_t(ASignature.size()), reinterpret_cast<const unsigned char*>(AData.constData()),
                         size_t(AData.size())) == 1;
    if (!valid)
        AError = QStringLiteral("The file's signature does not verify: it is not the publisher's file");
    return valid;
}

bool TVersionedFileUpdater::DownloadVerified(const QString& ATemporaryFile, QString& AError)
{
    if (!fFileDownloader->TryDownloadFile(fSourceFileUrl, ATemporaryFile, quint32(fExpectedFileSize))) {
        AError = fFileDownloader->LastError();
        return false;
    }
    QTemporaryFile signature(QDir::tempPath() + QStringLiteral("/tmpXXXXXX"));
    if (!signature.open()) {
        AError = signature.errorString();
        return false;
    }
    signature.close();
    if (!fFileDownloader->TryDownloadFile(fSourceFileUrl + QStringLiteral(".sig"), signature.fileName())) {
        AError = fFileDownloader->LastError();
        return false;
    }
    QString keyFile = FPublicKeyFile;
    if (QFileInfo(keyFile).isRelative())
        keyFile = QDir(QCoreApplication::applicationDirPath()).filePath(keyFile);
    if (!VerifySignature(ReadWhole(ATemporaryFile), ReadWhole(signature.fileName()), ReadWhole(keyFile),
                         AError)) {
        if (fLog)
            fLog->SilentWarningFmt(QStringLiteral("%s.%s: %s refused: %s"),
                                   {kClassName, QStringLiteral("TryReplaceFile"), fSourceFileUrl, AError});
        return false;
    }
    return true;
}

bool TVersionedFileUpdater::TryReplaceFile(const QString& ASourceFileName,
                                           const QString& ATargetPathAndFileName, QString& AMessageText)
{
    AMessageText.clear();
    fSourceFileName = ASourceFileName;
    fTargetPathAndFileName = ATargetPathAndFileName;
    if (ASourceFileName.isEmpty() || ATargetPathAndFileName.isEmpty())
        throw EAbort(QStringLiteral("Mangler informasjon om filene som skal oppdateres!"));
    GetFileInfoFromServer(ASourceFileName);
    fSourceFileUrl = fDownloadServer + QString::fromLatin1(QUrl::toPercentEncoding(ASourceFileName));
    const QString backup = fFileVersionHelper->GetBackupFileName(ATargetPathAndFileName);
    fLocalFileVersion = fFileVersionHelper->GetFileVersion(ATargetPathAndFileName);
    const QString targetName = QFileInfo(ATargetPathAndFileName).fileName();
    if (fLocalFileVersion == fRecommendedFileVersion)
        throw EInetFileIsUpToDate(
            Format(QStringLiteral("Du har allerede anbefalt versjon av %s. Versjonsnummer er %s."),
                   {targetName, fRecommendedFileVersion}));

    // The new file goes to a temporary file beside the target and takes the
    // target's place only once its signature verified.
    QTemporaryFile incoming(QFileInfo(ATargetPathAndFileName).absolutePath() + QLatin1Char('/') + targetName +
                            QStringLiteral(".XXXXXX.new"));
    if (!incoming.open())
        throw EAbort(
            Format(QStringLiteral("Kunne ikke endre navn på filen %s.  Nedlasting avbrutt."), {targetName}));
    incoming.close();
    QString error;
    if (!DownloadVerified(incoming.fileName(), error)) {
        AMessageText = Format(QStringLiteral("Nedlasting var mislykket: %s"), {error});
        return false;
    }

    const bool existed = QFileInfo::exists(ATargetPathAndFileName);
    QFile::Permissions permissions = QFile::permissions(ATargetPathAndFileName);
    if (!existed)
        permissions = QFile::permissions(incoming.fileName()) | QFile::ExeOwner | QFile::ExeUser;
    if (QFileInfo::exists(backup))
        QFile::remove(backup);
    if (existed && !QFile::rename(ATargetPathAndFileName, backup)) {
        if (fLog)
            fLog->SilentWarningFmt(QStringLiteral("Failed: %s => %s"), {ATargetPathAndFileName, backup});
        throw EAbort(
            Format(QStringLiteral("Kunne ikke endre navn på filen %s.  Nedlasting avbrutt."), {targetName}));
    }
    if (!incoming.rename(ATargetPathAndFileName)) {
        if (existed)
            QFile::rename(backup, ATargetPathAndFileName);
        AMessageText = Format(QStringLiteral("Nedlasting var mislykket: %s"), {incoming.errorString()});
        return false;
    }
    incoming.setAutoRemove(false);
    QFile::setPermissions(ATargetPathAndFileName, permissions);
    AMessageText = Format(QStringLiteral("Filen %s ble lastet ned fra nettet."), {ATargetPathAndFileName});
    return true;
}
