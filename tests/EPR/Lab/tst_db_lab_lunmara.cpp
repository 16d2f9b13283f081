// The regional lab web service reader against a stand-in service on the
// loopback server in https mode (its certificate trusted for the test), on
// the test cluster through the doctor's own connection. The settings and
// the period table; a clean import with the request as it goes over the
// wire (SOAPAction, elements, "fodselsnr", "period") and a +01:00 time
// stored as local time; a read within five minutes skipped without a
// request; an empty answer a clean run; addresses that make the reader
// unusable (empty, switched off, http to another host) without a request;
// a failed logon; every failure of the query (SOAP fault, HTTP error, an
// answer not well-formed, too large, of another element, a quantity that
// is no number, a timeout) ends the run with the last update kept, and
// the reader still logs off; an untrusted certificate and an address with
// a password in it.

#include "EPR/Lab/EPR.Lab.Collect.Lunmara.h"
#include "EPR/Lab/EPR.Lab.SOAP.Lunmara.h"
#include "EPR/Lab/Kessom.LabCollect.IniSettings.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "common/FakeSettings.h"
#include "common/FakeStudy.h"
#include "common/LabImportFixture.h"
#include "common/LoopbackHttpServer.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QSslConfiguration>
#include <QtTest>
#include <ctime>
#include <optional>

namespace {
const QString kPassword = QStringLiteral("Lab-Kith.42");
const QString kDoctor = QStringLiteral("qt_labkith_lege");
const QString kOutsider = QStringLiteral("qt_labkith_ute");
const QString kWorld = QStringLiteral("Labkith");
const QString kNationalId = QStringLiteral("01017099872");
const auto kInstall = TSettingsScope::ssInstall;

// One result sampled at 08:00 +01:00 (09:00 in Oslo in summer) and one
// without an offset.
const QString kMessage = QStringLiteral(
    "<Message xmlns=\"http://www.kith.no/xmlstds/labsvar\"><ServReport><Patient>"
    "<ResultItem><Investigation><Id V=\"NPU01960\" DN=\"Labkith-Kreatinin\"/></Investigation>"
    "<NumResult><ArithmeticComp V=\"&lt;\"/><NumResultValue V=\"45\" U=\"µmol/L\"/></NumResult>"
    "<InvDate V=\"2025-06-02T08:00:00+01:00\"/></ResultItem>"
    "<ResultItem><Investigation><Id V=\"STIX\" OT=\"Labkith-Stix\"/></Investigation>"
    "<TextResult><TextResultValue>neg</TextResultValue></TextResult>"
    "<InvDate V=\"2025-06-02T08:00:00\"/></ResultItem>"
    "</Patient></ServReport></Message>");

QByteArray Answer(const QString& AOperation, const QString& AResult)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><%1Response "
                          "xmlns=\"http://kessom.example/\"><%1Result>%2</%1Result></%1Response></soap:Body>"
                          "</soap:Envelope>")
        .arg(AOperation, AResult.toHtmlEscaped())
        .toUtf8();
}

const QByteArray kFault = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                          "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Ukjent feil i tjenesten"
                          "</faultstring></soap:Fault></soap:Body></soap:Envelope>";

// The service as the reader meets it: what it is asked and what it answers.
class TFakeLabService
{
public:
    TLoopbackServer Server{LoopbackTestCertificate(), LoopbackTestKey()};
    bool LogonOk = true;
    QString Message = kMessage;
    // The answer to GetLabResultsXml in place of the message's.
    std::optional<TLoopbackServer::TAnswer> QueryAnswer;
    QStringList Operations;
    QList<QByteArray> Bodies;
    QList<QMap<QByteArray, QByteArray>> Headers;

    TFakeLabService()
    {
        Server.Respond = [this] {
            const QString action = QString::fromUtf8(Server.Headers.value("soapaction")).remove(QLatin1Char('"'));
            const QString operation = action.mid(action.lastIndexOf(QLatin1Char('/')) + 1);
            Operations << operation;
            Bodies << Server.Body;
            Headers << Server.Headers;
            TLoopbackServer::TAnswer answer;
            answer.ContentType = "text/xml; charset=utf-8";
            if (operation == QLatin1String("LogonWS"))
                answer.Body = Answer(operation, LogonOk ? QStringLiteral("true") : QStringLiteral("false"));
            else if (operation == QLatin1String("GetLabResultsXml"))
                answer.Body = Answer(operation, Message);
            else
                answer.Body = Answer(operation, QStringLiteral("OK"));
            if (operation == QLatin1String("GetLabResultsXml") && QueryAnswer)
                answer = *QueryAnswer;
            return answer;
        };
    }
    QString Url() const { return Server.Url(QStringLiteral("/LabResultQuery.asmx")); }
    // The text of an element of the request body.
    QString Element(int ARequest, const QString& AName) const
    {
        QXmlStreamReader r(Bodies.value(ARequest));
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == AName)
                return r.readElementText();
        }
        return QStringLiteral("(missing)");
    }
};

QString Value(const QString& ASql)
{
    return TestDatabaseValue(ASql);
}

TDateTime At(int AMonth, int ADay, int AHour, int AMinute = 0)
{
    return TDateTime::FromQDateTime(QDateTime(QDate(2025, AMonth, ADay), QTime(AHour, AMinute)));
}
} // namespace

class TestDbLabLunmara : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TLabImportFixture FLab{kWorld, kDoctor, kOutsider, kPassword};
    int FAnne = 0;
    QSslConfiguration FSavedSsl;

    void RemoveRows()
    {
        FLab.RemoveImports();
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabCode WHERE LabName LIKE 'Labkith-%'"));
    }
    QString LastUpdate() const
    {
        return FLab.LastUpdate(QStringLiteral("Kessom"), QStringLiteral("YYYY-MM-DD HH24:MI"));
    }
    int Results() const { return FLab.Results(); }
    // Settings of a usable service at AUrl.
    static void Configure(TFakeSettings& ASettings, const QString& AUrl)
    {
        const QString s = TLabServiceSettings::Section;
        ASettings.Set(kInstall, s, QStringLiteral("LabResultQuery"), AUrl);
        ASettings.Set(kInstall, s, QStringLiteral("LabResultQuery.User"), THash::Encrypt(QStringLiteral("lege1")));
        ASettings.Set(kInstall, s, QStringLiteral("LabResultQuery.Password"),
                      THash::Encrypt(QStringLiteral("p&ss<ord")));
        ASettings.Set(kInstall, s, QStringLiteral("Enabled"), QStringLiteral("1"));
    }

    // A reader over a fresh link and these settings.
    struct TReader
    {
        TFakeSettings Settings;
        std::unique_ptr<TLunmaraLabService> Service;
        std::unique_ptr<TLunmaraLabCollector> Collector;
    };
    std::unique_ptr<TReader> MakeReader(const QString& AUrl)
    {
        auto r = std::make_unique<TReader>();
        Configure(r->Settings, AUrl);
        r->Service = std::make_unique<TLunmaraLabService>(QString(), &r->Settings);
        r->Collector = std::make_unique<TLunmaraLabCollector>(
            r->Service.get(), std::make_shared<TLabServiceSettings>(&r->Settings), FLab.Study(), nullptr,
            FLab.Doctor(), &FLog);
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows();
        FLab.Create(kNationalId, &FLog);
        FAnne = FLab.Anne();
        // The stand-in's certificate is trusted; any other is not.
        FSavedSsl = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = FSavedSsl;
        trusting.addCaCertificate(QSslCertificate(LoopbackTestCertificate(), QSsl::Pem));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }

    void cleanupTestCase()
    {
        QSslConfiguration::setDefaultConfiguration(FSavedSsl);
        RemoveRows();
        FLab.Remove();
    }

    void init() { FLog.Clear(); }

    void settings_data()
    {
        QTest::addColumn<QStringList>("values"); // key=value lines of the section
        QTest::addColumn<QString>("expected");   // user|password|URL|GetAll|MaxPeriod|Enabled
        QTest::newRow("defaults") << QStringList() << "|||0|365|0";
        QTest::newRow("all given")
            << QStringList({"LabResultQuery= https://lab.example.org/q.asmx ",
                            "LabResultQuery.User=" + THash::Encrypt("lege1"),
                            "LabResultQuery.Password=" + THash::Encrypt("hemmelig;=x"), "GetAll=1",
                            "MaxPeriod=90", "Enabled=1"})
            << "lege1|hemmelig;=x|https://lab.example.org/q.asmx|1|90|1";
    }
    void settings()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        TFakeSettings store;
        for (const QString& line : values)
            store.Set(kInstall, QStringLiteral("kessom.example"), line.section(QLatin1Char('='), 0, 0),
                      line.section(QLatin1Char('='), 1));
        const TLabServiceSettings s(&store);
        QCOMPARE(QStringList({s.UserName(), s.Password(), s.URL(), QString::number(s.GetAll()),
                              QString::number(s.MaxPeriod()), QString::number(s.Enabled())})
                     .join(QLatin1Char('|')),
                 expected);
        QVERIFY_THROWS_EXCEPTION(
            EAssertionFailed, TLunmaraLabCollector(nullptr, nullptr, nullptr, nullptr, FLab.Doctor(), &FLog));
        // A password written in the clear is refused without being quoted.
        store.Set(kInstall, QStringLiteral("kessom.example"), QStringLiteral("LabResultQuery.Password"),
                  QStringLiteral("Xy-klartekst"));
        try {
            s.Password();
            QFAIL("a password in the clear was read");
        } catch (const EConvertError& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("[kessom.example] LabResultQuery.Password is not a scrambled value"));
        }
    }

    void period_data()
    {
        QTest::addColumn<double>("daysAgo");
        QTest::addColumn<bool>("getAll");
        QTest::addColumn<int>("period");
        QTest::newRow("10.6 days: 17.6") << 10.6 << false << 18;
        QTest::newRow("10.5 days: 17.5 to even") << 10.5 << false << 18;
        QTest::newRow("11.5 days: 18.5 to even") << 11.5 << false << 18;
        QTest::newRow("yesterday") << 1.0 << false << 8;
        QTest::newRow("400 days: MaxPeriod") << 400.0 << false << 365;
        QTest::newRow("400 days, GetAll") << 400.0 << true << 0;
        QTest::newRow("358 days: exactly MaxPeriod") << 358.0 << true << 365;
        QTest::newRow("never read, GetAll") << 5475.0 << true << 0;
    }
    void period()
    {
        QFETCH(double, daysAgo);
        QFETCH(bool, getAll);
        QFETCH(int, period);
        const TDateTime now = At(6, 20, 12);
        QCOMPARE(TLunmaraLabCollector::Period(now, now - daysAgo, 365, getAll), period);
    }

    // A first import: the requests as sent, the rows stored (the offset as
    // local time), the last update moved; a second read within five minutes
    // asks nothing; one 10.5 days later asks for 18 days.
    void cleanImportThenSkipThenPeriod()
    {
        TFixedClock clock(At(6, 20, 12));
        TFakeLabService service;
        auto reader = MakeReader(service.Url());
        QVERIFY(reader->Collector->GetUsable());
        QVERIFY2(reader->Collector->ReadLabs(FAnne, nullptr), qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(service.Operations, QStringList({"LogonWS", "GetLabResultsXml", "LogoutWS"}));
        QCOMPARE(service.Headers[0].value("soapaction"), QByteArray("\"http://kessom.example/LogonWS\""));
        QCOMPARE(service.Headers[1].value("soapaction"), QByteArray("\"http://kessom.example/GetLabResultsXml\""));
        QCOMPARE(service.Headers[1].value("content-type"), QByteArray("text/xml; charset=utf-8"));
        QCOMPARE(service.Element(0, "userName"), QStringLiteral("lege1"));
        QCOMPARE(service.Element(0, "password"), QStringLiteral("p&ss<ord"));
        QCOMPARE(service.Element(1, "fodselsnr"), kNationalId);
        QCOMPARE(service.Element(1, "period"), QStringLiteral("365"));
        QVERIFY(service.Bodies[1].contains("<GetLabResultsXml xmlns=\"http://kessom.example/\">"));
        QVERIFY(service.Bodies[1].contains("http://schemas.xmlsoap.org/soap/envelope/"));
        QCOMPARE(Value(QStringLiteral("SELECT string_agg(LabName || '|' || to_char(LabDate, 'HH24:MI') || '|' || "
                                      "coalesce(CAST(NumResult AS text), TxtResult) || '|' || ArithmeticComp, ';' "
                                      "ORDER BY LabName) FROM dbo.LabData WHERE PersonId = %1")
                           .arg(FAnne)),
                 QStringLiteral("Labkith-Kreatinin|09:00|45|LT;Labkith-Stix|08:00|neg|"));
        QCOMPARE(LastUpdate(), QStringLiteral("2025-06-20 12:00"));
        QCOMPARE(reader->Collector->Parser().SuccessCount(), 2);
        QVERIFY(!reader->Service->LoggedIn());

        clock.Advance(4.0 / 1440);
        QVERIFY(!reader->Collector->ReadLabs(FAnne, nullptr));
        QVERIFY(FLog.Contains(QStringLiteral("ReadLabs(%1): Skipped, recently updated").arg(FAnne)));
        QCOMPARE(service.Operations.size(), 3);

        clock.Set(At(6, 20, 12) + 10.5);
        QVERIFY(reader->Collector->ReadLabs(FAnne, nullptr));
        QCOMPARE(service.Element(4, "period"), QStringLiteral("18"));
        QCOMPARE(Results(), 2); // the same message: nothing stored twice
    }

    // An empty answer is a clean run: the last update moves.
    void emptyAnswerIsClean()
    {
        TFixedClock clock(At(7, 20, 12));
        TFakeLabService service;
        service.Message.clear();
        auto reader = MakeReader(service.Url());
        QVERIFY(reader->Collector->ReadLabs(FAnne, nullptr));
        QVERIFY(FLog.Contains(QStringLiteral("SOAP Content was empty, period = "), QStringLiteral("SilentWarning")));
        QCOMPARE(LastUpdate(), QStringLiteral("2025-07-20 12:00"));
        QCOMPARE(service.Operations.last(), QStringLiteral("LogoutWS"));
    }

    // Addresses that make the reader unusable: it says why and asks nothing.
    void notUsable_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("warning");
        QTest::newRow("empty address") << "" << "1" << "URL=\"\", Enabled=True";
        QTest::newRow("switched off") << "https://127.0.0.1:1/q.asmx" << "0" << "Enabled=False";
        QTest::newRow("http to another host") << "http://192.0.2.7/q.asmx" << "1" << "only called over https";
        QTest::newRow("no address") << "lab-service" << "1" << "only called over https";
    }
    void notUsable()
    {
        QFETCH(QString, url);
        QFETCH(QString, enabled);
        QFETCH(QString, warning);
        TFakeLabService service;
        auto reader = MakeReader(url);
        reader->Settings.Set(kInstall, TLabServiceSettings::Section, QStringLiteral("Enabled"), enabled);
        QVERIFY(!reader->Collector->GetUsable());
        QVERIFY(!reader->Collector->ReadLabs(FAnne, nullptr));
        QVERIFY2(FLog.Contains(warning, QStringLiteral("SilentWarning")), qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(service.Operations.size(), 0);
        if (enabled == QLatin1String("0"))
            return;
        // The link refuses such an address on its own too.
        reader->Service->SetUrl(url);
        QVERIFY(!reader->Service->LogonWS(QStringLiteral("u"), QStringLiteral("p")));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, reader->Service->GetLabResultsXml(kNationalId, 1));
    }

    void failedLogon()
    {
        TFixedClock clock(At(8, 20, 12));
        TFakeLabService service;
        service.LogonOk = false;
        auto reader = MakeReader(service.Url());
        const QString before = LastUpdate();
        QVERIFY(!reader->Collector->ReadLabs(FAnne, nullptr));
        QVERIFY(FLog.Contains(QStringLiteral("ReadLabs(%1): Login to webserver failed!").arg(FAnne)));
        QCOMPARE(service.Operations, QStringList({"LogonWS"}));
        QCOMPARE(LastUpdate(), before);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, reader->Service->GetLabResultsXml(kNationalId, 1));
    }

    // Every failure of the query ends the run with the error, keeps the last
    // update, and the reader still logs off.
    void failingQueryLogsOff_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("message");
        const QByteArray ok = "200 OK";
        QTest::newRow("SOAP fault") << QByteArray("500 Internal Server Error") << kFault << false
                                    << "GetLabResultsXml: SOAP fault: Ukjent feil i tjenesten";
        QTest::newRow("HTTP error") << QByteArray("503 Service Unavailable") << QByteArray("busy") << false
                                    << "HTTP 503 Service Unavailable";
        QTest::newRow("not well-formed") << ok << QByteArray("<soap:Envelope><x>") << false << "not well-formed";
        QTest::newRow("too large") << ok << Answer("GetLabResultsXml", QString(3000, QLatin1Char('x'))) << false
                                   << "larger than 2000 bytes";
        QTest::newRow("another answer element") << ok << Answer("LogonWS", "true") << false
                                                << "unexpected answer element LogonWSResponse";
        QTest::newRow("quantity no number")
            << ok
            << Answer("GetLabResultsXml",
                      "<M><ResultItem><Investigation><Id DN=\"Labkith-Natrium\"/></Investigation><NumResult>"
                      "<NumResultValue V=\"mye\"/></NumResult><InvDate V=\"2025-09-01\"/></ResultItem></M>")
            << false << "'mye' is not a valid floating point value";
        QTest::newRow("message not well-formed") << ok << Answer("GetLabResultsXml", "<M><ResultItem>") << false
                                                 << "";
        QTest::newRow("timeout") << ok << QByteArray() << true << "no complete answer within 1 seconds";
    }
    void failingQueryLogsOff()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        QFETCH(QString, message);
        TFixedClock clock(At(9, 20, 12));
        TFakeLabService service;
        TLoopbackServer::TAnswer answer;
        answer.StatusLine = status;
        answer.Body = body;
        answer.Silent = silent;
        answer.ContentType = "text/xml; charset=utf-8";
        service.QueryAnswer = answer;
        auto reader = MakeReader(service.Url());
        reader->Service->SetTimeoutSeconds(1);
        reader->Service->SetMaxBytes(2000);
        const QString before = LastUpdate();
        const int rows = Results();
        try {
            reader->Collector->ReadLabs(FAnne, nullptr);
            QFAIL("the read did not fail");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
        QCOMPARE(service.Operations, QStringList({"LogonWS", "GetLabResultsXml", "LogoutWS"}));
        QVERIFY(!reader->Service->LoggedIn());
        QCOMPARE(LastUpdate(), before);
        QCOMPARE(Results(), rows);
    }

    // A certificate nobody vouches for: no logon, nothing sent in the clear.
    void untrustedCertificate()
    {
        QSslConfiguration::setDefaultConfiguration(FSavedSsl);
        const auto trustAgain = qScopeGuard([] {
            QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
            trusting.addCaCertificate(QSslCertificate(LoopbackTestCertificate(), QSsl::Pem));
            QSslConfiguration::setDefaultConfiguration(trusting);
        });
        TFixedClock clock(At(10, 20, 12));
        TFakeLabService service;
        auto reader = MakeReader(service.Url());
        QVERIFY(!reader->Collector->ReadLabs(FAnne, nullptr));
        QVERIFY(FLog.Contains(QStringLiteral("Login to webserver failed!")));
        QCOMPARE(service.Operations.size(), 0);
    }

    // A user name and password written into the address never reach the log.
    void addressMaskedInLog()
    {
        TFixedClock clock(At(11, 20, 12));
        TFakeLabService service;
        QString url = service.Url();
        url.replace(QStringLiteral("https://"), QStringLiteral("https://lege1:Hemmelig42@"));
        auto reader = MakeReader(url);
        reader->Settings.Set(kInstall, TLabServiceSettings::Section, QStringLiteral("Enabled"), QStringLiteral("0"));
        QVERIFY(!reader->Collector->ReadLabs(FAnne, nullptr));
        QVERIFY(FLog.Contains(QStringLiteral("URL=https://127.0.0.1")));
        QVERIFY2(!FLog.Lines().join('\n').contains(QStringLiteral("Hemmelig42")), qPrintable(FLog.Lines().join('\n')));
    }
};

int main(int argc, char** argv)
{
    // Zone offsets are stored as local time: the test fixes the zone.
    qputenv("TZ", "Europe/Oslo");
    tzset();
    QCoreApplication app(argc, argv);
    TestDbLabLunmara test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_db_lab_lunmara.moc"
