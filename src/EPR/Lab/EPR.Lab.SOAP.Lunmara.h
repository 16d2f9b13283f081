#pragma once
// The regional lab-result web service over SOAP 1.1, document style:
// every call is one POST of "text/xml; charset=utf-8" with the SOAPAction
// "http://kessom.example/<operation>", the request element in that
// namespace, and the answer read from <operation>Response/<operation>Result.
//
//   TLunmaraLabService service(QString(), settings);   // [WinInet] limits
//   service.SetUrl("https://lab.example.org/LabResultQuery.asmx");
//   if (service.LogonWS(user, password)) {
//       QString message = service.GetLabResultsXml(nationalId, 18);
//       service.LogoutWS();
//   }
//
// Only https addresses (certificates checked) or plain http to this
// computer are called; redirections are not followed. A call is held to the
// [WinInet] TimeoutSeconds and MaxBytes of the downloads. An HTTP error, a
// SOAP fault, a timeout, an answer too large or not well-formed raise
// ELabServiceError; addresses in messages show no user name or password.

#include "EPR/Lab/EPR.Lab.Lunmara.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QString>
#include <memory>

class IContextParameters;
class QNetworkAccessManager;

OVRANE_DECLARE_EXCEPTION(ELabServiceError, Exception)

// The service's port type.
class ILabResultQuerySoap
{
public:
    virtual ~ILabResultQuerySoap() = default;
    virtual QString GetLabResultsXml(const QString& fodselsnr, int period) = 0;
    virtual bool LogonWS(const QString& userName, const QString& password) = 0;
    virtual QString LogoutWS() = 0;
};

// A SOAP client of the port type at one address; it keeps the session's
// cookies between its calls.
class TLabResultQuerySoapClient : public ILabResultQuerySoap
{
public:
    static inline const QString Namespace = QStringLiteral("http://kessom.example/");

    // Raises ELabServiceError for an address that is not https (or http to
    // this computer).
    TLabResultQuerySoapClient(const QString& AURL, int ATimeoutSeconds, qint64 AMaxBytes);
    ~TLabResultQuerySoapClient() override;

    QString GetLabResultsXml(const QString& fodselsnr, int period) override;
    bool LogonWS(const QString& userName, const QString& password) override;
    QString LogoutWS() override;

    // The request envelope of an operation with its parameters in order.
    static QByteArray Envelope(const QString& AOperation, const QList<QPair<QString, QString>>& AParams);
    // The text of <operation>Result in an answer envelope; "" when the
    // element is missing (a null string). A SOAP fault or another answer
    // element raises ELabServiceError.
    static QString ResultOf(const QString& AOperation, const QByteArray& AAnswer, qint64 AMaxBytes);

private:
    QString Call(const QString& AOperation, const QList<QPair<QString, QString>>& AParams);

    QString FURL;
    QString FShownURL;
    int FTimeoutSeconds;
    qint64 FMaxBytes;
    std::unique_ptr<QNetworkAccessManager> FManager;
};

class TLunmaraLabService : public ILunmaraLabService
{
public:
    // ANetSettings gives the [WinInet] limits (the downloads' defaults
    // without); not kept.
    explicit TLunmaraLabService(const QString& AURL, IContextParameters* ANetSettings = nullptr);
    ~TLunmaraLabService() override;

    // Raises EAssertionFailed "Logon to create service" without a client
    // and "Logon was unsuccessful" when not logged on.
    QString GetLabResultsXml(const QString& APersonId, int APeriod) override;
    // A new client at the address (an address refused gives false); its
    // answer. Errors of the call raise.
    bool LogonWS(const QString& AUsername, const QString& APassword) override;
    // Tells the service when there is a client, drops it; always true.
    // Errors of the call raise after the client was dropped.
    bool LogoutWS() override;
    void SetUrl(const QString& AURL) override { fURL = AURL; }

    bool LoggedIn() const { return fLoggedIn; }
    QString URL() const { return fURL; }
    int TimeoutSeconds() const { return FTimeoutSeconds; }
    void SetTimeoutSeconds(int AValue) { FTimeoutSeconds = AValue; }
    qint64 MaxBytes() const { return FMaxBytes; }
    void SetMaxBytes(qint64 AValue) { FMaxBytes = AValue; }

private:
    bool fLoggedIn = false;
    QString fURL;
    std::unique_ptr<ILabResultQuerySoap> fService;
    int FTimeoutSeconds;
    qint64 FMaxBytes;
};

// An address as logs and messages show it: without user name or password.
QString MaskedAddress(const QString& AURL);
