// quenlar-labservice-demo: a stand-in for the regional lab-result web
// service, answering SOAP 1.1 on http://127.0.0.1:<port>/LabResultQuery.asmx
// (default port 18437). LogonWS accepts the demo account only and starts a
// session (a cookie); GetLabResultsXml answers, within a session, an
// invented KITH lab result message for the demo patient Kari Nordmann
// (14035120085): results of the last weeks, those older than the period
// asked for left out (period 0: all), and an empty text for anyone else.
// LogoutWS ends the session.
//
//   quenlar-labservice-demo [port]              serve until the parent ends
//   quenlar-labservice-demo --settings [port]   print the install settings
//                                               section pointing at it
//
// It stops when the process that started it ends (run.sh starts it just
// before the program takes over the script's process).

#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "common/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cstdio>
#include <csignal>
#include <QSet>
#include <sys/prctl.h>

namespace {
const QString kNamespace = QStringLiteral("http://kessom.example/");
const QString kSoap = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kUser = QStringLiteral("labdemo");
const QString kPassword = QStringLiteral("Demo-Lab.1");
const QString kPatient = QStringLiteral("14035120085");
constexpr quint16 kDefaultPort = 18437;

struct TResult
{
    int DaysAgo;
    const char* Code;
    const char* Name;
    const char* Value; // a number, or a text result
    const char* Unit;
    const char* Comp;
    const char* Deviation;
    const char* RefInterval;
};

// Invented results of the demo patient.
const TResult kResults[] = {
    {3, "NPU27300", "B-HbA1c", "61", "mmol/mol", "", "1", "< 48"},
    {3, "NPU18016", "S-Kreatinin", "92", "µmol/L", "", "", "45 - 90"},
    {3, "NPU27158", "eGFR (CKD-EPI)", "58", "mL/min/1,73m²", "", "2", "> 60"},
    {3, "NPU01566", "S-Kolesterol", "4.9", "mmol/L", "", "", "< 5"},
    {3, "NPU19661", "U-Albumin/kreatinin-ratio", "3", "mg/mmol", "<", "", "< 3"},
    {10, "NPU03230", "S-Kalium", "4.4", "mmol/L", "", "", "3,5 - 5,0"},
    {10, "STIX", "U-Stix glukose", "neg", "", "", "", ""},
    {40, "NPU27300", "B-HbA1c", "64", "mmol/mol", "", "1", "< 48"},
};

QString Parameter(const QByteArray& AEnvelope, const QString& AName)
{
    QXmlStreamReader r(AEnvelope);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == AName)
            return r.readElementText();
    }
    return QString();
}

QByteArray Message(int APeriod)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Message"));
    w.writeDefaultNamespace(QStringLiteral("http://www.kith.no/xmlstds/labsvar"));
    w.writeStartElement(QStringLiteral("ServReport"));
    w.writeStartElement(QStringLiteral("Patient"));
    const QDateTime now = QDateTime::currentDateTime();
    for (const TResult& r : kResults) {
        if (APeriod > 0 && r.DaysAgo > APeriod)
            continue;
        const QDateTime taken(now.date().addDays(-r.DaysAgo), QTime(8, 30));
        w.writeStartElement(QStringLiteral("ResultItem"));
        w.writeStartElement(QStringLiteral("Investigation"));
        w.writeEmptyElement(QStringLiteral("Id"));
        w.writeAttribute(QStringLiteral("V"), QString::fromUtf8(r.Code));
        w.writeAttribute(QStringLiteral("DN"), QString::fromUtf8(r.Name));
        w.writeEndElement();
        bool number = false;
        QString::fromUtf8(r.Value).toDouble(&number);
        if (number) {
            w.writeStartElement(QStringLiteral("NumResult"));
            if (*r.Comp) {
                w.writeEmptyElement(QStringLiteral("ArithmeticComp"));
                w.writeAttribute(QStringLiteral("V"), QString::fromUtf8(r.Comp));
            }
            w.writeEmptyElement(QStringLiteral("NumResultValue"));
            w.writeAttribute(QStringLiteral("V"), QString::fromUtf8(r.Value));
            w.writeAttribute(QStringLiteral("U"), QString::fromUtf8(r.Unit));
            w.writeEndElement();
        } else {
            w.writeStartElement(QStringLiteral("TextResult"));
            w.writeTextElement(QStringLiteral("TextResultValue"), QString::fromUtf8(r.Value));
            w.writeEndElement();
        }
        if (*r.Deviation) {
            w.writeEmptyElement(QStringLiteral("DevResultInd"));
            w.writeAttribute(QStringLiteral("V"), QString::fromUtf8(r.Deviation));
        }
        if (*r.RefInterval) {
            w.writeStartElement(QStringLiteral("RefInterval"));
            w.writeTextElement(QStringLiteral("Descr"), QString::fromUtf8(r.RefInterval));
            w.writeEndElement();
        }
        w.writeEmptyElement(QStringLiteral("InvDate"));
        // With the zone offset, as the regional laboratories write it.
        w.writeAttribute(QStringLiteral("V"), taken.toOffsetFromUtc(taken.offsetFromUtc()).toString(Qt::ISODate));
        w.writeEndElement();
    }
    w.writeEndDocument();
    return xml;
}

QByteArray Envelope(const QString& AOperation, const QString& AResult)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeNamespace(kSoap, QStringLiteral("soap"));
    w.writeStartElement(kSoap, QStringLiteral("Envelope"));
    w.writeStartElement(kSoap, QStringLiteral("Body"));
    w.writeStartElement(AOperation + QStringLiteral("Response"));
    w.writeDefaultNamespace(kNamespace);
    w.writeTextElement(AOperation + QStringLiteral("Result"), AResult);
    w.writeEndDocument();
    return xml;
}

QByteArray Fault(const QString& AText)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeNamespace(kSoap, QStringLiteral("soap"));
    w.writeStartElement(kSoap, QStringLiteral("Envelope"));
    w.writeStartElement(kSoap, QStringLiteral("Body"));
    w.writeStartElement(kSoap, QStringLiteral("Fault"));
    w.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("soap:Client"));
    w.writeTextElement(QStringLiteral("faultstring"), AText);
    w.writeEndDocument();
    return xml;
}

quint16 PortArgument(const QStringList& AArgs)
{
    for (const QString& a : AArgs) {
        bool ok = false;
        const int port = a.toInt(&ok);
        if (ok && port > 0 && port < 65536)
            return quint16(port);
    }
    return kDefaultPort;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const quint16 port = PortArgument(args);
    if (args.contains(QStringLiteral("--settings"))) {
        std::printf("[kessom.example]\nLabResultQuery=http://127.0.0.1:%u/LabResultQuery.asmx\n"
                    "LabResultQuery.User=%s\nLabResultQuery.Password=%s\nEnabled=1\nMaxPeriod=365\n",
                    unsigned(port), qPrintable(THash::Encrypt(kUser)), qPrintable(THash::Encrypt(kPassword)));
        return 0;
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM);

    TLoopbackServer server(port);
    if (!server.IsListening()) {
        std::fprintf(stderr, "quenlar-labservice-demo: port %u is taken\n", unsigned(port));
        return 1;
    }
    QSet<QByteArray> sessions;
    server.Respond = [&]() {
        TLoopbackServer::TAnswer answer;
        answer.ContentType = "text/xml; charset=utf-8";
        const QString action = QString::fromUtf8(server.Headers.value("soapaction")).remove(QLatin1Char('"'));
        const QString operation = action.startsWith(kNamespace) ? action.mid(kNamespace.size()) : QString();
        QByteArray session;
        for (const QByteArray& c : server.Headers.value("cookie").split(';'))
            if (c.trimmed().startsWith("session="))
                session = c.trimmed().mid(8);
        const bool inSession = sessions.contains(session);
        if (server.Method != "POST" || operation.isEmpty()) {
            answer.StatusLine = "404 Not Found";
            answer.Body = "Not found";
            answer.ContentType = "text/plain";
        } else if (operation == QLatin1String("LogonWS")) {
            const bool ok = Parameter(server.Body, QStringLiteral("userName")) == kUser &&
                            Parameter(server.Body, QStringLiteral("password")) == kPassword;
            if (ok) {
                const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
                sessions.insert(id);
                answer.Headers.append("Set-Cookie: session=" + id + "; Path=/; HttpOnly");
            }
            answer.Body = Envelope(operation, ok ? QStringLiteral("true") : QStringLiteral("false"));
        } else if (operation == QLatin1String("GetLabResultsXml") && inSession) {
            const bool patient = Parameter(server.Body, QStringLiteral("fodselsnr")) == kPatient;
            const int period = Parameter(server.Body, QStringLiteral("period")).toInt();
            answer.Body = Envelope(operation, patient ? QString::fromUtf8(Message(period)) : QString());
        } else if (operation == QLatin1String("LogoutWS")) {
            sessions.remove(session);
            answer.Body = Envelope(operation, QStringLiteral("OK"));
        } else {
            answer.StatusLine = "500 Internal Server Error";
            answer.Body = Fault(inSession ? QStringLiteral("Unknown operation") : QStringLiteral("Not logged on"));
        }
        return answer;
    };
    std::printf("quenlar-labservice-demo: %s\n", qPrintable(server.Url(QStringLiteral("/LabResultQuery.asmx"))));
    std::fflush(stdout);
    return app.exec();
}
