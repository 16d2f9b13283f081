// Messages to partners on the test cluster: a form sent through the
// message object lands in the outbox as one row (form, partner, sender,
// its GUID, the XML without its style sheet); the server refuses a caller
// without access to the patient, a malformed GUID, one used before in any
// letter case, an unknown partner and a text that is not XML, adding
// nothing.
// The recipient dialog lists the database's partners, and for the open
// patient those used before.

#include "EPR/Comm/EPR.Comm.Recipient.h"
#include "EPR/Comm/GUI/EPR.Comm.GUI.Form.SelectPartner.h"
#include "EPR/Comm/KithSendMessage.h"

#include "CRF/CRF.ClinForm.h"
#include "CRF/CRF.Output.Narrator.Form.h"
#include "CRF/CRF.Output.Narrator.Settings.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Variants.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>
#include <libpq-fe.h>
#include <memory>

namespace {
const QString kPassword = QStringLiteral("Melding-Test.42");
const QString kDoctor = QStringLiteral("qt_melding_lege");
const QString kOutsider = QStringLiteral("qt_melding_ute");

class TPatient : public IPersonId
{
public:
    int FId = 0;
    int PersonId() const override { return FId; }
};

class TChosen : public IMessageRecipientSelector
{
public:
    TRecipient Recipient;
    TRecipient* SelectRecipient() override { return &Recipient; }
};

// The messages, partners and forms first, then the shared rows.
void RemoveRows(TPatientAccessFixture& AWorld)
{
    for (const char* s : {
             "DELETE FROM comm.Outbox WHERE ClinFormId IN (SELECT ClinFormId FROM dbo.ClinForm f JOIN "
             "dbo.Study s "
             "ON s.StudyId = f.StudyId WHERE s.StudName = 'Meldingtest')",
             "DELETE FROM comm.Partner WHERE PartnerName LIKE 'Meldingtest%'",
             "DELETE FROM dbo.ClinForm WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
             "'Meldingtest')",
             "DELETE FROM dbo.ClinEvent WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
             "'Meldingtest')",
             "DELETE FROM dbo.MetaForm WHERE FormId = 9701",
         })
        TestDatabaseExec(QString::fromUtf8(s));
    AWorld.Remove();
}

// A database of the schema before message identifiers became uuids,
// brought up to date by scripts/db-apply.sh run from a folder that holds
// the scripts up to a given one, as an older installation is upgraded.
const QString kUpgraded = QStringLiteral("qt_msgid_upgrade");
const QString kUuidScript = QStringLiteral("0290_signed_forms_message_ids.sql");

// Copies the scripts before AUpTo (and AUpTo itself when AIncluding) into
// AFolder/db and runs db-apply there; its exit code and output.
int ApplyScriptsUpTo(const QString& AFolder, const QString& AUpTo, bool AIncluding, QString& AOutput)
{
    const QString source = QStringLiteral(QUENLAR_SOURCE_DIR);
    QDir(AFolder).mkpath(QStringLiteral("db"));
    QDir(AFolder).mkpath(QStringLiteral("scripts"));
    for (const char* script : {"db-apply.sh", "pg-common.sh"})
        QFile::copy(source + QStringLiteral("/scripts/") + QLatin1String(script),
                    AFolder + QStringLiteral("/scripts/") + QLatin1String(script));
    const QDir db(source + QStringLiteral("/db"));
    for (const QString& name : db.entryList({QStringLiteral("[0-9][0-9][0-9][0-9]_*.sql")}, QDir::Files))
        if (name < AUpTo || (AIncluding && name == AUpTo))
            QFile::copy(db.filePath(name), AFolder + QStringLiteral("/db/") + name);
    const TTestDatabaseParams p = TestDatabaseParams();
    QProcess apply;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), p.Host);
    env.insert(QStringLiteral("PGPORT"), QString::number(p.Port));
    env.insert(QStringLiteral("PGUSER"), p.User);
    env.remove(QStringLiteral("PGDATABASE"));
    apply.setProcessEnvironment(env);
    apply.setProcessChannelMode(QProcess::MergedChannels);
    apply.start(QStringLiteral("bash"), {AFolder + QStringLiteral("/scripts/db-apply.sh"), kUpgraded});
    apply.waitForFinished(600000);
    AOutput = QString::fromUtf8(apply.readAll());
    return apply.exitStatus() == QProcess::NormalExit ? apply.exitCode() : -1;
}

// Runs the statements in the upgraded database as the fixture's superuser;
// the first column of the first row, or the error.
QString UpgradedValue(const QString& ASql)
{
    const TTestDatabaseParams p = TestDatabaseParams();
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const QByteArray host = p.Host.toUtf8(), port = QByteArray::number(p.Port), db = kUpgraded.toUtf8(),
                     user = p.User.toUtf8();
    const char* values[] = {host.constData(), port.constData(), db.constData(), user.constData(), nullptr};
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0), &PQfinish);
    std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn.get(), ASql.toUtf8().constData()),
                                                      &PQclear);
    const ExecStatusType status = PQresultStatus(res.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        return QStringLiteral("<error> ") + QString::fromUtf8(PQerrorMessage(conn.get()));
    return PQntuples(res.get()) ? QString::fromUtf8(PQgetvalue(res.get(), 0, 0)) : QString();
}

void DropUpgraded()
{
    TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kUpgraded));
    const QString roles = TestDatabaseValue(
        QStringLiteral(
            "SELECT string_agg(quote_ident(rolname), ', ') FROM pg_roles WHERE rolname LIKE '%1\\_%'")
            .arg(kUpgraded));
    if (!roles.isEmpty())
        TestDatabaseExec(QStringLiteral("DROP ROLE %1").arg(roles));
}

QString Refusal(ISQL* ASql, const QVariantList& AParams)
{
    return StatementRefusal(
        ASql, QStringLiteral("EXEC Comm.SendMessage :ClinFormId, :PartnerId, :MessageText, :MsgGuid"),
        AParams);
}
} // namespace

class TestDbCommOutbox : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    QTemporaryDir FDir;
    std::unique_ptr<TSimpleDatabase> FDoctor, FOutsider;
    int FClinForm = 0;
    TPatientAccessFixture FWorld{QStringLiteral("Meldingtest"), kDoctor, kOutsider, kPassword};
    int FAnne = 0;
    int FClinic = 0;
    int FGp = 0;

    int Rows() const
    {
        return TestDatabaseValue(
                   QStringLiteral("SELECT count(*) FROM comm.Outbox WHERE ClinFormId = %1").arg(FClinForm))
            .toInt();
    }

    TOwned<TClinForm> Form()
    {
        TMemoryDataSet data;
        data.Define({{"ClinFormId", TFieldType::ftInteger}, {"FormName", TFieldType::ftString}});
        data.AppendRow({FClinForm, QStringLiteral("QTMELDING")});
        auto form = MakeOwned<TClinForm>(0, 0, nullptr, &FLog);
        form->Load(&data);
        return form;
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        for (const char* s : {
                 "INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle, SurveyStatus, Repeatable) "
                 "SELECT 9701, StudyId, 'QTMELDING', 'Melding', 'Open', true FROM dbo.Study WHERE StudName = "
                 "'Meldingtest'",
                 "INSERT INTO comm.Partner (PartnerName, HERId, OrgName) VALUES ('Meldingtest poliklinikk', "
                 "8800001, 'Meldingtest HF'), ('Meldingtest fastlege', 8800002, 'Meldingtest legesenter')",
             })
            TestDatabaseExec(QString::fromUtf8(s));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) "
                                        "SELECT s.StudyId, p.PersonId, "
                                        "timestamp '2024-05-17 10:00', 1 FROM dbo.Study s, dbo.Person p "
                                        "WHERE s.StudName = 'Meldingtest' AND "
                                        "p.LstName = 'Meldingtest'"));
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, CreatedBy) SELECT e.EventId, "
            "e.StudyId, "
            "e.PersonId, 9701, u.UserId FROM dbo.ClinEvent e JOIN dbo.Study s ON s.StudyId = e.StudyId, "
            "dbo.UserList u WHERE s.StudName = 'Meldingtest' AND u.UserName = 'qt_melding_lege'"));
        FClinForm =
            TestDatabaseValue(QStringLiteral("SELECT ClinFormId FROM dbo.ClinForm WHERE FormId = 9701"))
                .toInt();
        FClinic = TestDatabaseValue(
                      QStringLiteral(
                          "SELECT PartnerId FROM comm.Partner WHERE PartnerName = 'Meldingtest poliklinikk'"))
                      .toInt();
        FGp = TestDatabaseValue(
                  QStringLiteral("SELECT PartnerId FROM comm.Partner WHERE PartnerName = 'Meldingtest "
                                 "fastlege'"))
                  .toInt();
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
        QFile file(FDir.filePath(QStringLiteral("MSG.QTMELDING.XML")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"../KITH/x.xsl\"?>\n"
                   "<Message><MsgId>[MsgId]</MsgId><To>[Recipient]</To></Message>\n");
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
    }

    // One row: the form, the chosen partner, the sender, the GUID (stored
    // as a uuid), the XML without its style sheet.
    void sentMessageIsOneOutboxRow()
    {
        auto narrator = MakeOwned<TCRFFormNarrator>(
            std::make_shared<TCRFNarratorSettings>(TNarratorTextFormat::nfRTF), &FLog);
        TChosen chosen;
        chosen.Recipient.SetPartnerId(FClinic);
        chosen.Recipient.SetHERId(8800001);
        chosen.Recipient.SetOrgName(QStringLiteral("Meldingtest HF"));
        TKithOutMessage message(nullptr, &FLog, nullptr, nullptr, narrator.get(), FDoctor.get(), &chosen);
        message.SetTemplateFolder(FDir.path() + QLatin1Char('/'));
        auto form = Form();
        message.SendClinForm(form.get());
        QCOMPARE(FLog.CountOf(QStringLiteral("Det oppstod")), 0);
        QCOMPARE(Rows(), 1);
        QCOMPARE(TestDatabaseValue(
                     QStringLiteral(
                         "SELECT concat_ws('|', o.PartnerId, u.UserName, o.MsgGuid) FROM comm.Outbox o JOIN "
                         "dbo.UserList u ON u.UserId = o.CreatedBy WHERE o.ClinFormId = %1")
                         .arg(FClinForm)),
                 QStringLiteral("%1|%2|%3").arg(FClinic).arg(kDoctor, message.MsgId()));
        const QString text = TestDatabaseValue(
            QStringLiteral("SELECT MessageText FROM comm.Outbox WHERE ClinFormId = %1").arg(FClinForm));
        QVERIFY(!text.contains(QStringLiteral("xml-stylesheet")));
        QVERIFY(text.contains(QStringLiteral("<Id>8800001</Id>")));
        QVERIFY(text.contains(message.MsgId()));
    }

    // Each refusal adds nothing.
    void refusals()
    {
        const int before = Rows();
        const QString guid = QStringLiteral("{6f1c1b7e-5d2a-4c59-9b0e-2a4f8d1e3c70}");
        const QString xml = QStringLiteral("<Message/>");
        QVERIFY(Refusal(FOutsider.get(), {FClinForm, 0, xml, guid})
                    .contains(QStringLiteral("permission denied")));
        // Malformed: without braces, not hexadecimal, too short, a text
        // that would end the statement, none.
        for (const QVariant& malformed :
             {QVariant(guid.mid(1, 36)), QVariant(QStringLiteral("{6f1c1b7e-5d2a-4c59-9b0e-2a4f8d1e3g70}")),
              QVariant(QStringLiteral("{6f1c1b7e-5d2a-4c59-9b0e-2a4f8d1e3c7}")),
              QVariant(QStringLiteral("{x'); DROP TABLE comm.Outbox; --}")), NullVariant()}) {
            const QString refusal = Refusal(FDoctor.get(), {FClinForm, 0, xml, malformed});
            QVERIFY2(refusal.contains(QStringLiteral("Meldings-ID-en er ikke en gyldig GUID")),
                     qPrintable(malformed.toString() + QStringLiteral(": ") + refusal));
        }
        QVERIFY(
            Refusal(FDoctor.get(), {FClinForm, 4711000, xml, guid}).contains(QStringLiteral("finnes ikke")));
        QVERIFY(Refusal(FDoctor.get(), {FClinForm, 0, QStringLiteral("<Message>"), guid})
                    .contains(QStringLiteral("XML")));
        QCOMPARE(Rows(), before);
    }

    // An identifier is used once, whatever the letter case of its digits.
    void identifierUsedOnceInAnyCase()
    {
        const int before = Rows();
        const QString guid = QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}");
        const QString xml = QStringLiteral("<Message/>");
        QCOMPARE(Refusal(FDoctor.get(), {FClinForm, 0, xml, guid}), QString());
        for (const QString& again :
             {guid, guid.toUpper(), QStringLiteral("{0A1b2C3d-4E5f-4A6b-8C7d-9E0f1A2b3C4d}")})
            QVERIFY2(Refusal(FDoctor.get(), {FClinForm, 0, xml, again})
                         .contains(QStringLiteral("er allerede brukt av en annen melding")),
                     qPrintable(again));
        QCOMPARE(Rows(), before + 1);
    }

    // Messages stored before identifiers became uuids keep their text and
    // identifier; of two that differ only in letter case the later one gets
    // a new identifier, and the upgrade says so.
    void upgradeConvertsStoredIdentifiers()
    {
        DropUpgraded();
        QTemporaryDir folder;
        QString output;
        QVERIFY2(ApplyScriptsUpTo(folder.path(), kUuidScript, false, output) == 0, qPrintable(output));
        QCOMPARE(UpgradedValue(QStringLiteral(
                     "SET session_replication_role = replica; "
                     "INSERT INTO comm.Outbox (MsgGuid, ClinFormId, MessageText, CreatedBy) VALUES "
                     "('{6f1c2a7e-0000-4000-8000-00000000abcd}', 1, '<a/>', 1), "
                     "('{6F1C2A7E-0000-4000-8000-00000000ABCD}', 1, '<b/>', 1), "
                     "('{11111111-2222-4333-8444-55555555555A}', 1, '<c/>', 1)")),
                 QString());
        QVERIFY2(ApplyScriptsUpTo(folder.path(), kUuidScript, true, output) == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("Meldingen 2 hadde samme meldings-ID som en eldre melding")),
                 qPrintable(output));
        QCOMPARE(UpgradedValue(QStringLiteral(
                     "SELECT string_agg(concat_ws('|', MsgId, MessageText, CASE MsgId WHEN 2 THEN "
                     "CAST(MsgGuid <> '6f1c2a7e-0000-4000-8000-00000000abcd' AS text) ELSE "
                     "CAST(MsgGuid AS text) END, pg_typeof(MsgGuid)), ',' ORDER BY MsgId) FROM comm.Outbox")),
                 QStringLiteral("1|<a/>|6f1c2a7e-0000-4000-8000-00000000abcd|uuid,2|<b/>|true|uuid,"
                                "3|<c/>|11111111-2222-4333-8444-55555555555a|uuid"));
        DropUpgraded();
    }

    // All partners, and for the open patient those used before; the filter
    // narrows the list, and OK waits for a choice.
    void recipientDialog()
    {
        TPatient patient;
        patient.FId = FAnne;
        TfrmMsgRecipient dialog(nullptr, FDoctor.get(), &patient, &FLog);
        dialog.ReloadData();
        QVERIFY(dialog.RecipientCount() >= 2);
        QVERIFY(!dialog.btnOK->isEnabled());
        dialog.edtFilter->setText(QStringLiteral("Meldingtest fast"));
        QCOMPARE(dialog.lbMsgRecipients->count(), 1);
        dialog.lbMsgRecipients->setCurrentRow(0);
        QVERIFY(dialog.btnOK->isEnabled());
        QCOMPARE(dialog.GetRecipient()->PartnerId(), FGp);

        dialog.edtFilter->clear();
        dialog.tbsSource->setCurrentIndex(1);
        QCOMPARE(dialog.RecipientCount(), 1);
        QCOMPARE(dialog.lbMsgRecipients->count(), 1);
        QVERIFY(dialog.lbMsgRecipients->item(0)->text().contains(QStringLiteral("Meldingtest poliklinikk")));

        // Another user's list of the patient is refused by the server.
        TfrmMsgRecipient outside(nullptr, FOutsider.get(), &patient, &FLog);
        outside.tbsSource->blockSignals(true);
        outside.tbsSource->setCurrentIndex(1);
        outside.tbsSource->blockSignals(false);
        QVERIFY_THROWS_EXCEPTION(std::exception, outside.ReloadData());
    }
};

QTEST_MAIN(TestDbCommOutbox)
#include "tst_db_comm_outbox.moc"
