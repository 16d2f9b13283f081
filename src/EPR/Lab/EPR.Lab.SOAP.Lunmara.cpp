#include "EPR/Lab/EPR.Lab.SOAP.Lunmara.h"

#include "LIB/Service/Ovrane.Download.WinInet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Net.Address.h"
#include "LIB/Service/Ovrane.Xml.Document.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>

namespace {
const QString kSoapEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// An element's name without its namespace prefix.
QString LocalName(const TXMLNodePtr& ANode)
{
    const QString name = ANode->NodeName();
    return name.mid(name.indexOf(QLatin1Char(':')) + 1);
}

// The first element child of that local name, or null.
TXMLNodePtr ChildByLocalName(const TXMLNodePtr& ANode, const QString& AName)
{
    if (!ANode)
        return nullptr;
    for (const TXMLNodePtr& child : ANode->ChildNodes())
        if (child->NodeType() == TXMLNodeType::ntElement && LocalName(child) == AName)
            return child;
    return nullptr;
}

TXMLNodePtr FirstElement(const TXMLNodePtr& ANode)
{
    for (const TXMLNodePtr& child : ANode->ChildNodes())
        if (child->NodeType() == TXMLNodeType::ntElement)
            return child;
    return nullptr;
}
} // namespace

QString MaskedAddress(const QString& AURL)
{
    const QUrl url(AURL);
    return url.isValid() && !url.userInfo().isEmpty() ? url.toDisplayString(QUrl::RemoveUserInfo) : AURL;
}

TLabResultQuerySoapClient::TLabResultQuerySoapClient(const QString& AURL, int ATimeoutSeconds, qint64 AMaxBytes)
    : FURL(AURL.trimmed()), FShownURL(MaskedAddress(AURL.trimmed())), FTimeoutSeconds(ATimeoutSeconds),
      FMaxBytes(AMaxBytes)
{
    if (!IsHttpsOrLocalHttp(QUrl(FURL, QUrl::StrictMode)))
        throw ELabServiceError(Format(
            QStringLiteral("The lab service is only called over https (plain http only on this computer): %s"),
            {FShownURL}));
    FManager = std::make_unique<QNetworkAccessManager>();
    // Nothing to this computer goes through a proxy.
    if (IsLoopbackHost(QUrl(FURL).host()))
        FManager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

TLabResultQuerySoapClient::~TLabResultQuerySoapClient() = default;

QByteArray TLabResultQuerySoapClient::Envelope(const QString& AOperation,
                                               const QList<QPair<QString, QString>>& AParams)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeNamespace(kSoapEnvelope, QStringLiteral("soap"));
    w.writeStartElement(kSoapEnvelope, QStringLiteral("Envelope"));
    w.writeStartElement(kSoapEnvelope, QStringLiteral("Body"));
    w.writeStartElement(AOperation);
    w.writeDefaultNamespace(Namespace);
    for (const auto& [name, value] : AParams)
        w.writeTextElement(name, value);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

QString TLabResultQuerySoapClient::ResultOf(const QString& AOperation, const QByteArray& AAnswer,
                                            qint64 AMaxBytes)
{
    TXMLDocument doc;
    doc.SetMaxSize(AMaxBytes);
    doc.SetPreserveWhiteSpace(true);
    try {
        doc.LoadFromXML(AAnswer);
    } catch (const EXMLDocError& e) {
        throw ELabServiceError(Format(QStringLiteral("%s: the answer is not well-formed XML: %s"),
                                      {AOperation, ExceptionMessage(e)}));
    }
    const TXMLNodePtr envelope = doc.DocumentElement();
    const TXMLNodePtr body =
        envelope && LocalName(envelope) == QLatin1String("Envelope") ? ChildByLocalName(envelope, QStringLiteral("Body"))
                                                                      : nullptr;
    const TXMLNodePtr answer = body ? FirstElement(body) : nullptr;
    if (!answer)
        throw ELabServiceError(Format(QStringLiteral("%s: the answer is no SOAP envelope"), {AOperation}));
    if (LocalName(answer) == QLatin1String("Fault")) {
        const TXMLNodePtr text = ChildByLocalName(answer, QStringLiteral("faultstring"));
        throw ELabServiceError(Format(QStringLiteral("%s: SOAP fault: %s"),
                                      {AOperation, text ? text->Text().trimmed() : QString()}));
    }
    if (LocalName(answer) != AOperation + QStringLiteral("Response"))
        throw ELabServiceError(
            Format(QStringLiteral("%s: unexpected answer element %s"), {AOperation, answer->NodeName()}));
    const TXMLNodePtr result = ChildByLocalName(answer, AOperation + QStringLiteral("Result"));
    return result ? result->Text() : QString();
}

QString TLabResultQuerySoapClient::Call(const QString& AOperation, const QList<QPair<QString, QString>>& AParams)
{
    QNetworkRequest request{QUrl(FURL)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=utf-8"));
    request.setRawHeader("SOAPAction", QStringLiteral("\"%1%2\"").arg(Namespace, AOperation).toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    const std::unique_ptr<QNetworkReply> reply(FManager->post(request, Envelope(AOperation, AParams)));

    QByteArray body;
    bool timedOut = false, tooLarge = false;
    const auto take = [&] {
        if (tooLarge)
            return;
        if (body.size() + reply->bytesAvailable() > FMaxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        body += reply->readAll();
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(int(std::min<qint64>(qint64(FTimeoutSeconds) * 1000, INT_MAX)));
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    reply->disconnect();
    if (!tooLarge && !timedOut)
        take();

    const QString where = Format(QStringLiteral("%s at %s"), {AOperation, FShownURL});
    if (timedOut)
        throw ELabServiceError(
            Format(QStringLiteral("%s: no complete answer within %d seconds"), {where, FTimeoutSeconds}));
    if (tooLarge)
        throw ELabServiceError(Format(QStringLiteral("%s: the answer is larger than %d bytes"), {where, FMaxBytes}));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        throw ELabServiceError(Format(QStringLiteral("%s: %s"), {where, reply->errorString()}));
    // A SOAP 1.1 fault comes with status 500.
    if (status != 200 && !(status == 500 && body.contains("Fault")))
        throw ELabServiceError(Format(
            QStringLiteral("%s: HTTP %d %s"),
            {where, status, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()}));
    if (status == 200 && reply->error() != QNetworkReply::NoError)
        throw ELabServiceError(Format(QStringLiteral("%s: %s"), {where, reply->errorString()}));
    return ResultOf(AOperation, body, FMaxBytes);
}

QString TLabResultQuerySoapClient::GetLabResultsXml(const QString& fodselsnr, int period)
{
    return Call(QStringLiteral("GetLabResultsXml"),
                {{QStringLiteral("fodselsnr"), fodselsnr}, {QStringLiteral("period"), QString::number(period)}});
}

bool TLabResultQuerySoapClient::LogonWS(const QString& userName, const QString& password)
{
    const QString answer =
        Call(QStringLiteral("LogonWS"), {{QStringLiteral("userName"), userName}, {QStringLiteral("password"), password}})
            .trimmed();
    return answer.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || answer == QLatin1String("1");
}

QString TLabResultQuerySoapClient::LogoutWS()
{
    return Call(QStringLiteral("LogoutWS"), {});
}

TLunmaraLabService::TLunmaraLabService(const QString& AURL, IContextParameters* ANetSettings) : fURL(AURL)
{
    // The limits of the downloads, from the same settings.
    TFileDownloader limits;
    limits.ReadSettings(ANetSettings);
    FTimeoutSeconds = limits.TimeoutSeconds();
    FMaxBytes = limits.MaxBytes();
}

TLunmaraLabService::~TLunmaraLabService() = default;

QString TLunmaraLabService::GetLabResultsXml(const QString& APersonId, int APeriod)
{
    OVRANE_ASSERT(fService != nullptr, QStringLiteral("Logon to create service"));
    OVRANE_ASSERT(fLoggedIn, QStringLiteral("Logon was unsuccessful"));
    return fService->GetLabResultsXml(APersonId, APeriod);
}

bool TLunmaraLabService::LogonWS(const QString& AUsername, const QString& APassword)
{
    fService.reset();
    fLoggedIn = false;
    try {
        fService = std::make_unique<TLabResultQuerySoapClient>(fURL, FTimeoutSeconds, FMaxBytes);
    } catch (const ELabServiceError&) {
        return false;
    }
    fLoggedIn = fService->LogonWS(AUsername, APassword);
    return fLoggedIn;
}

bool TLunmaraLabService::LogoutWS()
{
    std::unique_ptr<ILabResultQuerySoap> service = std::move(fService);
    fLoggedIn = false;
    if (service)
        service->LogoutWS();
    return true;
}
