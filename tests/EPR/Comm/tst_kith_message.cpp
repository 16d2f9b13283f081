// Sending a filled-in form as a KITH message, end to end over a template
// file, a filled-in form, canned values and a server made of canned
// answers: what goes into the outbox and what the user is told, with and
// without a recipient, escaping, signed and unsigned forms, the preview
// (answered no, approved, refused), and the inputs that send nothing. Also
// the recipient's three XML forms.

#include "EPR/Comm/EPR.Comm.Recipient.h"
#include "EPR/Comm/KithSendMessage.h"

#include "CRF/CRF.ClinForm.h"
#include "CRF/CRF.Output.Narrator.Form.h"
#include "CRF/CRF.Output.Narrator.Settings.h"
#include "LIB/GUI/Ovrane.VclForm.HtmlPreview.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

namespace {
// Answers the preview question as told and records it.
class TAnsweringLog : public TRecordingLog
{
public:
    bool Answer = false;
    bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed) override
    {
        TRecordingLog::AskYesNo(AText, ALevel, ACancelAllowed);
        return Answer;
    }
};

class TCannedStrings : public IStringDictionary
{
public:
    std::map<QString, QString> Values;
    bool TryGetString(const QString& AName, QString& AValue) override
    {
        const auto it = Values.find(AName);
        if (it == Values.end())
            return false;
        AValue = it->second;
        return true;
    }
    QString GetString(const QString& AName) override
    {
        QString value;
        TryGetString(AName, value);
        return value;
    }
};

class TFakePreview : public IFilePreview
{
public:
    bool Approve = true;
    QString Shown;
    QByteArray Content;
    bool PreviewApproved(const QString& AFileName) override
    {
        Shown = AFileName;
        QFile file(AFileName);
        if (file.open(QIODevice::ReadOnly))
            Content = file.readAll();
        return Approve;
    }
};

class TFakeSelector : public IMessageRecipientSelector
{
public:
    TRecipient* Choice = nullptr;
    int Asked = 0;
    TRecipient* SelectRecipient() override
    {
        ++Asked;
        return Choice;
    }
};

const QString kTemplate = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<?xml-stylesheet type=\"text/xsl\" href=\"../KITH/melding.xsl\"?>\n"
    "<Message><MsgId>[MsgId]</MsgId><Status V=\"[StatusValue]\"/><Issued>[IssueDate]</Issued>"
    "<Approved>[ApprDate]</Approved><Patient>[Patient.FullName]</Patient><Text>[Form.Remark]</Text>"
    "%1</Message>\n");

const QString kStyleSheet = QStringLiteral(
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"html\"/><xsl:template match=\"/\"><html><body><h1>Melding til "
    "<xsl:value-of select=\"//Inst/Name\"/></h1><p><xsl:value-of select=\"//Text\"/></p></body></html>"
    "</xsl:template></xsl:stylesheet>");
} // namespace

class TestKithMessage : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    TAnsweringLog FLog;
    TCannedStrings FStrings;
    TCannedSql FSql;
    TFakePreview FPreview;
    TFakeSelector FSelector;
    // Required, though the message reads nothing from it.
    TOwned<TCRFFormNarrator> FNarrator = MakeOwned<TCRFFormNarrator>(
        std::make_shared<TCRFNarratorSettings>(TNarratorTextFormat::nfRTF), &FLog);
    TRecipient FClinic;

    // A filled-in form "KONTROLL" (id 77), signed at that time or not.
    TOwned<TClinForm> Form(const QVariant& ASignedAt = QVariant())
    {
        TMemoryDataSet data;
        Rows(data,
             {{"ClinFormId", TFieldType::ftInteger},
              {"FormName", TFieldType::ftString},
              {"FormTitle", TFieldType::ftString},
              {"EventTime", TFieldType::ftDateTime},
              {"FormStatus", TFieldType::ftString},
              {"SignedAt", TFieldType::ftDateTime}},
             {{77, QStringLiteral("KONTROLL"), QStringLiteral("Årskontroll"),
               EncodeDateTime(2024, 5, 17, 10, 0, 0).Value, ASignedAt.isNull() ? "C" : "L", ASignedAt}});
        auto form = MakeOwned<TClinForm>(0, 0, nullptr, &FLog);
        form->Load(&data);
        return form;
    }

    void WriteTemplate(const QString& AText)
    {
        QFile file(FDir.filePath(QStringLiteral("MSG.KONTROLL.XML")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(AText.toUtf8());
    }

    std::unique_ptr<TKithOutMessage> Message(IFilePreview* APreview)
    {
        auto message = std::make_unique<TKithOutMessage>(nullptr, &FLog, APreview, &FStrings, FNarrator.get(),
                                                         &FSql, &FSelector);
        message->SetTemplateFolder(FDir.path() + QLatin1Char('/'));
        message->SetStyleSheetFolder(FDir.path() + QStringLiteral("/KITH/"));
        return message;
    }

    // The sent statement's parameters: form, partner, XML, GUID.
    QStringList Sent() const
    {
        QStringList sent;
        for (const QString& s : FSql.Statements)
            if (s.startsWith(QStringLiteral("EXEC Comm.SendMessage")))
                sent << s;
        return sent;
    }

    QString SentXml() const
    {
        const QString s = Sent().value(0);
        const int open = s.indexOf(QLatin1Char('['));
        QStringList params = s.mid(open + 1, s.size() - open - 2).split(QLatin1Char('|'));
        return params.mid(2, params.size() - 3).join(QLatin1Char('|'));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        QDir(FDir.path()).mkdir(QStringLiteral("KITH"));
        QFile sheet(FDir.filePath(QStringLiteral("KITH/melding.xsl")));
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write(kStyleSheet.toUtf8());
        FClinic.SetPartnerId(4);
        FClinic.SetPartnerName(QStringLiteral("Medisinsk poliklinikk"));
        FClinic.SetHERId(8812345);
        FClinic.SetOrgName(QStringLiteral("Nordvik & Co sykehus"));
    }

    void init()
    {
        FLog.Entries.clear();
        FLog.Answer = false;
        FSql.Statements.clear();
        FSql.OnCommand = nullptr;
        FPreview = TFakePreview();
        FSelector.Asked = 0;
        FSelector.Choice = &FClinic;
        FStrings.Values = {{"Patient.FullName", "Kari Nordmann"}, {"Form.Remark", "  BT 140/90 & puls 72  "}};
        WriteTemplate(kTemplate.arg(QString()));
    }

    // Without "Recipient": partner 0, nobody asked; the form, the XML and
    // the braced message id reach the outbox, and the user is told.
    void noRecipientSendsToPartnerZero()
    {
        auto form = Form();
        auto message = Message(&FPreview);
        QVERIFY(message->TemplateExists(form.get()));
        message->SendClinForm(form.get());
        QCOMPARE(FSelector.Asked, 0);
        QCOMPARE(Sent().size(), 1);
        QVERIFY(Sent().at(0).contains(QStringLiteral(" [77|0|")));
        QVERIFY(Sent().at(0).endsWith(QStringLiteral("|{") + message->MsgId() + QStringLiteral("}]")));
        QCOMPARE(message->MsgId().size(), 36);
        QCOMPARE(FLog.CountOf(QStringLiteral("Meldinger er lagt i utboksen.")), 1);
    }

    // Every value is text: an ampersand, quotes and a value that begins
    // with "<" arrive escaped and read back as typed.
    void valuesAreEscaped_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::newRow("ampersand") << QStringLiteral("BT 140/90 & puls 72");
        QTest::newRow("begins with <") << QStringLiteral("<Recipient><Id>1</Id></Recipient>");
        QTest::newRow("quotes") << QStringLiteral("\"sitat\" > 3");
    }

    void valuesAreEscaped()
    {
        QFETCH(QString, remark);
        FStrings.Values["Form.Remark"] = remark;
        auto form = Form();
        Message(nullptr)->SendClinForm(form.get());
        QDomDocument sent;
        QVERIFY(sent.setContent(SentXml()));
        QCOMPARE(sent.documentElement().firstChildElement(QStringLiteral("Text")).text(), remark);
        QVERIFY(sent.documentElement().firstChildElement(QStringLiteral("Recipient")).isNull());
        QCOMPARE(sent.documentElement().firstChildElement(QStringLiteral("Patient")).text(),
                 QStringLiteral("Kari Nordmann"));
    }

    // The drug list's KITH elements go in as elements; the texts inside
    // them stay as the narrator escaped them.
    void drugListElements()
    {
        WriteTemplate(kTemplate.arg(QStringLiteral("<Drugs>[DrugList.AsKithInfoXml]</Drugs>")));
        FStrings.Values["DrugList.AsKithInfoXml"] =
            QStringLiteral("<InfItem><Type V=\"MEDB\"/><Medication><DrugId DN=\"A&amp;B&lt; tablett\"/>"
                           "</Medication></InfItem>\r\n<InfItem><Type V=\"MEDB\"/></InfItem>\r\n");
        auto form = Form();
        Message(nullptr)->SendClinForm(form.get());
        QDomDocument sent;
        QVERIFY(sent.setContent(SentXml()));
        const QDomElement drugs = sent.documentElement().firstChildElement(QStringLiteral("Drugs"));
        QCOMPARE(drugs.elementsByTagName(QStringLiteral("InfItem")).size(), 2);
        QCOMPARE(drugs.firstChildElement(QStringLiteral("InfItem"))
                     .firstChildElement(QStringLiteral("Medication"))
                     .firstChildElement(QStringLiteral("DrugId"))
                     .attribute(QStringLiteral("DN")),
                 QStringLiteral("A&B< tablett"));
        WriteTemplate(kTemplate.arg(QString()));
    }

    void signedAndUnsigned_data()
    {
        QTest::addColumn<QVariant>("signedAt");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("approved");
        QTest::newRow("unsigned") << QVariant() << "P"
                                  << "";
        QTest::newRow("signed") << QVariant(EncodeDateTime(2024, 5, 20, 14, 30, 5).Value) << "F"
                                << "2024-05-20T14:30:05";
    }

    void signedAndUnsigned()
    {
        QFETCH(QVariant, signedAt);
        QFETCH(QString, status);
        QFETCH(QString, approved);
        auto form = Form(signedAt);
        Message(nullptr)->SendClinForm(form.get());
        QDomDocument sent;
        QVERIFY(sent.setContent(SentXml()));
        const QDomElement root = sent.documentElement();
        QCOMPARE(root.firstChildElement(QStringLiteral("Status")).attribute(QStringLiteral("V")), status);
        QCOMPARE(root.firstChildElement(QStringLiteral("Approved")).text(), approved);
        QCOMPARE(root.firstChildElement(QStringLiteral("Issued")).text(),
                 QStringLiteral("2024-05-17T10:00:00"));
    }

    // "No" to the preview sends at once; "yes" shows the message laid out
    // by its style sheet in a private file that is gone after the answer;
    // a refusal sends nothing. The sent XML never carries the style sheet.
    void preview_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("approve");
        QTest::newRow("no preview") << false << true;
        QTest::newRow("approved") << true << true;
        QTest::newRow("refused") << true << false;
    }

    void preview()
    {
        QFETCH(bool, answer);
        QFETCH(bool, approve);
        FLog.Answer = answer;
        FPreview.Approve = approve;
        WriteTemplate(kTemplate.arg(QStringLiteral("[Recipient]")));
        auto form = Form();
        Message(&FPreview)->SendClinForm(form.get());
        QCOMPARE(FLog.CountOf(QStringLiteral("Vil du forhåndsvise meldingen før du sender den ut?"),
                              QStringLiteral("AskYesNo")),
                 1);
        QCOMPARE(FPreview.Shown.isEmpty(), !answer);
        if (answer) {
            QVERIFY(!QFile::exists(FPreview.Shown));
            QVERIFY2(FPreview.Content.contains("<h1>Melding til Nordvik &amp; Co sykehus</h1>"),
                     FPreview.Content.constData());
        }
        QCOMPARE(Sent().size(), approve ? 1 : 0);
        if (approve) {
            QVERIFY(!SentXml().contains(QStringLiteral("xml-stylesheet")));
            QVERIFY(Sent().at(0).contains(QStringLiteral(" [77|4|")));
        }
        QCOMPARE(FLog.CountOf(QStringLiteral("utboksen")), approve ? 1 : 0);
    }

    // The chosen recipient goes in as its XML; a cancelled choice sends
    // nothing and says nothing.
    void recipient()
    {
        WriteTemplate(kTemplate.arg(QStringLiteral("<Receiver>[recipient]</Receiver>")));
        auto form = Form();
        Message(nullptr)->SendClinForm(form.get());
        QDomDocument sent;
        QVERIFY(sent.setContent(SentXml()));
        const QDomElement inst = sent.documentElement()
                                     .firstChildElement(QStringLiteral("Receiver"))
                                     .firstChildElement(QStringLiteral("HCP"))
                                     .firstChildElement(QStringLiteral("Inst"));
        QCOMPARE(inst.firstChildElement(QStringLiteral("Id")).text(), QStringLiteral("8812345"));
        QCOMPARE(inst.firstChildElement(QStringLiteral("Name")).text(),
                 QStringLiteral("Nordvik & Co sykehus"));

        FSql.Statements.clear();
        FSelector.Choice = nullptr;
        auto cancelled = Message(nullptr);
        cancelled->SendClinForm(form.get());
        QVERIFY(cancelled->MessageAborted());
        QVERIFY(Sent().isEmpty());
        QCOMPARE(FLog.CountOf(QStringLiteral("Det oppstod")), 0);
    }

    // What sends nothing: no template, a form name that would leave the
    // folder, a template that is not XML once expanded, a refused outbox.
    void nothingSent()
    {
        auto form = Form();
        auto message = Message(nullptr);
        message->SetTemplateFolder(FDir.path() + QStringLiteral("/none/"));
        QVERIFY(!message->TemplateExists(form.get()));
        message->SendClinForm(form.get());
        QCOMPARE(FLog.CountOf(QStringLiteral("Ingen meldingstyper er tilknyttet skjemaet:\\nÅrskontroll")),
                 1);

        form->SetName(QStringLiteral("../KONTROLL"));
        QVERIFY(!Message(nullptr)->TemplateExists(form.get()));
        form->SetName(QStringLiteral("KONTROLL"));

        WriteTemplate(QStringLiteral("<Message><Text>[Form.Remark]</Text>"));
        Message(nullptr)->SendClinForm(form.get());
        QCOMPARE(FLog.CountOf(
                     QStringLiteral("Det oppstod et problem under sending:\\nMeldingen er ikke gyldig XML")),
                 1);

        WriteTemplate(kTemplate.arg(QString()));
        FSql.OnCommand = [](const QString&, const QVariantList&) {
            throw EDatabaseError(QStringLiteral("permission denied"));
        };
        Message(nullptr)->SendClinForm(form.get());
        QCOMPARE(FLog.CountOf(QStringLiteral("Det oppstod et problem under sending:\\npermission denied")),
                 1);
        QCOMPARE(FLog.CountOf(QStringLiteral("utboksen")), 0);
        QCOMPARE(FSql.Statements.size(), 1);
    }

    void recipientXml_data()
    {
        QTest::addColumn<int>("her");
        QTest::addColumn<int>("org");
        QTest::addColumn<int>("hpr");
        QTest::addColumn<QString>("xml");
        QTest::newRow("HER id") << 8812345 << 983971111 << 0
                                << "<HCP><Inst>\n<Id>8812345</Id><TypeId V=\"HER\" DN=\"Identifikator fra "
                                   "Helsetjenesteenhetsregisteret (HER-id)\" />\n<Name>A &amp; B</Name>\n"
                                   "</Inst></HCP>\n";
        QTest::newRow("organisation number")
            << 0 << 983971111 << 0
            << "<HCP><Inst>\n<Id>983971111</Id><TypeId V=\"ENH\" "
               "DN=\"Organisasjonsnummeret i Enhetsregister\"/>\n<Name>A &amp; "
               "B</Name>\n</Inst></HCP>\n";
        QTest::newRow("neither, with a person")
            << 0 << 0 << 9144004
            << "<HCP><Inst>\n<Name>A &amp; B</Name>\n<HCPerson><Name>Hanne "
               "&lt;Lege&gt;</Name><Id>9144004</Id>"
               "<TypeId V=\"HPR\" DN=\"Off. identifikator for helsepersonell (HPR-nummer)\"/></HCPerson>\n"
               "</Inst></HCP>\n";
    }

    // Loaded from a row: the person's name is the partner's name.
    void recipientXml()
    {
        QFETCH(int, her);
        QFETCH(int, org);
        QFETCH(int, hpr);
        QFETCH(QString, xml);
        TMemoryDataSet data;
        Rows(data,
             {{"PartnerId", TFieldType::ftInteger},
              {"PartnerName", TFieldType::ftString},
              {"HERId", TFieldType::ftInteger},
              {"HPRNo", TFieldType::ftInteger},
              {"OrgName", TFieldType::ftString},
              {"OrgId", TFieldType::ftInteger}},
             {{9, QStringLiteral("Hanne <Lege>"), her, hpr, QStringLiteral("A & B"), org}});
        TRecipient recipient;
        recipient.Load(&data);
        QCOMPARE(recipient.AsXML(), xml);
        recipient.HCPerson().SetHPRNo(hpr + 1);
        QCOMPARE(recipient.HCPerson().Name(), QString());
    }
};

QTEST_MAIN(TestKithMessage)
#include "tst_kith_message.moc"
