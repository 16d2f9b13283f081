#include "LIB/Service/Ovrane.Azure.FileStore.h"

#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"
#include "LIB/Service/Ovrane.Net.Address.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

// ---------------------------------------------------------------- TLogFile

TLogFile::TLogFile(const QString& AFileName, const QString& ALogType, const QString& ACreatedBy,
                   TDateTime ACreatedAt)
    : FFileName(AFileName), FCreatedBy(ACreatedBy), FCreatedAt(ACreatedAt), FLogType(ALogType)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(AFileName, file.errorString()));
    FContents = THash::ToBase64Lines(bytes).toLatin1();
}

TLogFile::TLogFile(const QString& AFileName, const QString& ALogType)
    : TLogFile(AFileName, ALogType, GetWindowsUserName(), Now())
{
}

QString TLogFile::JsonString(const QString& AText)
{
    QString result;
    result.reserve(AText.size() + 2);
    result += QLatin1Char('"');
    for (const QChar c : AText) {
        switch (c.unicode()) {
        case '"':
            result += QLatin1String("\\\"");
            break;
        case '\\':
            result += QLatin1String("\\\\");
            break;
        case '\b':
            result += QLatin1String("\\b");
            break;
        case '\f':
            result += QLatin1String("\\f");
            break;
        case '\n':
            result += QLatin1String("\\n");
            break;
        case '\r':
            result += QLatin1String("\\r");
            break;
        case '\t':
            result += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                result += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                result += c;
        }
    }
    result += QLatin1Char('"');
    return result;
}

QByteArray TLogFile::AsJSON() const
{
    QString json;
    json += QLatin1String("{\"Id\":null");
    json += QLatin1String(",\"Contents\":") + JsonString(QString::fromLatin1(FContents));
    json += QLatin1String(",\"Name\":") + JsonString(QFileInfo(FFileName).fileName());
    json += QLatin1String(",\"CreatedAt\":") + JsonString(DateTimeToStr(FCreatedAt));
    json += QLatin1String(",\"CreatedBy\":") + JsonString(FCreatedBy);
    json += QLatin1String(",\"LogType\":") + JsonString(FLogType);
    json += QLatin1Char('}');
    return json.toUtf8();
}

// ----------------------------------------------------------- TFileUploader

TFileUploader::TFileUploader(const QString& ABaseUrl, const QString& AUsername, const QString& APassword,
                             const TLogFile* ALogFile)
    : FBaseUrl(ABaseUrl), FUsername(AUsername), FPassword(APassword), FLogFile(ALogFile)
{
}

TFileUploader::TFileUploader(const TLogFile* ALogFile, IContextParameters* ASettings) : FLogFile(ALogFile)
{
    if (!ASettings)
        return;
    const auto scope = TSettingsScope::ssInstall;
    FBaseUrl = ASettings->ReadString(scope, SettingsSection, QStringLiteral("BaseUrl"), QString()).trimmed();
    FUsername = ASettings->ReadString(scope, SettingsSection, QStringLiteral("Username"), QString());
    const QString stored =
        ASettings->ReadString(scope, SettingsSection, QStringLiteral("Password"), QString());
    try {
        FPassword = THash::Decrypt(stored);
    } catch (const Exception&) {
        // A value that is not in the scrambled form is no password; the
        // store will refuse the post.
        FPassword.clear();
    }
}

bool TFileUploader::IsAllowedAddress(const QString& AURL, QString& AReason)
{
    const QUrl url(AURL, QUrl::StrictMode);
    if (AURL.trimmed().isEmpty()) {
        AReason = QStringLiteral("No address is configured for the log-file store");
        return false;
    }
    if (!url.isValid() || url.host().isEmpty()) {
        AReason = QStringLiteral("Invalid address of the log-file store: %1")
                      .arg(url.toDisplayString(QUrl::RemoveUserInfo));
        return false;
    }
    if (IsHttpsOrLocalHttp(url))
        return true;
    if (url.scheme().toLower() == QLatin1String("http")) {
        AReason = QStringLiteral("The log-file store must be reached over https: %1")
                      .arg(url.toDisplayString(QUrl::RemoveUserInfo));
        return false;
    }
    AReason = QStringLiteral("Unsupported address of the log-file store: %1")
                  .arg(url.toDisplayString(QUrl::RemoveUserInfo));
    return false;
}

bool TFileUploader::Post()
{
    FResponseText.clear();
    FResponseCode = 0;
    try {
        QString reason;
        if (!FLogFile)
            throw EArgumentNilException(QStringLiteral("No log file to send"));
        if (!IsAllowedAddress(FBaseUrl, reason))
            throw EArgumentException(reason);

        QUrl url(FBaseUrl);
        // Credentials travel in the header only, never in the address.
        url.setUserInfo(QString());
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("Authorization",
                             "Basic " + (FUsername + QLatin1Char(':') + FPassword).toUtf8().toBase64());
        // A redirect is an answer other than 200, never followed with the credentials.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(FTimeoutMs);

        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.post(request, FLogFile->AsJSON());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);

        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        const QNetworkReply::NetworkError error = reply->error();
        const QString message = reply->errorString();
        delete reply;

        if (error != QNetworkReply::NoError) {
            FResponseCode = -1;
            FResponseText = message;
            if (status > 0 && !phrase.isEmpty() && !FResponseText.contains(phrase))
                FResponseText += QStringLiteral(" (%1 %2)").arg(status).arg(phrase);
        } else {
            FResponseCode = status;
            FResponseText = phrase;
        }
    } catch (const std::exception& e) {
        FResponseCode = -1;
        FResponseText = ExceptionMessage(e);
    } catch (...) {
        FResponseCode = -1;
        FResponseText = QStringLiteral("Unknown error");
    }
    return FResponseCode == 200;
}
