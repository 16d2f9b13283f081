// "Send til partner" in the form input frame of the main window, against the
// real database: the form's message template names a recipient, so the
// first send asks for it in "Meldingsmottaker"; the chosen partner's message
// lands in the outbox as one row. Cancelling the choice sends nothing.

#include "CRF/CRF.ClinForm.List.h"
#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.Input.h"
#include "EPR/Comm/GUI/EPR.Comm.GUI.Form.SelectPartner.h"
#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Quenlar.Startup.h"
#include "common/MainWindowSeed.h"
#include "common/ProgramFolder.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// The profile's study with the login's user at a work place, one patient
// with a national id and a relation to the user, one filled-in
// blood-pressure form, and two partners.
const TMainWindowSeed kSeed{
    QStringLiteral("Sendetest"),
    QStringLiteral("Sende"),
    QStringLiteral("Sendepasient"),
    QStringLiteral("(FstName, LstName, DOB, NationalId) VALUES ('Kari', 'Sendepasient', '1970-01-01', "
                   "'01017090182')"),
    {
        QStringLiteral("INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle) SELECT 9671, StudyId, "
                       "'QtSendBT', 'Blodtrykk' FROM dbo.Study WHERE StudName = 'Skorm'"),
        QStringLiteral(
            "INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) SELECT g.StudyId, p.PersonId, "
            "timestamp '2025-04-04 09:30', dbo.EventNumOf(timestamp '2025-04-04 09:30', 1) FROM dbo.StudyGroup g, "
            "dbo.Person p WHERE g.GroupName = 'Sende A' AND p.LstName = 'Sendepasient'"),
        QStringLiteral(
            "INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, CreatedBy, FormStatus) SELECT e.EventId, "
            "e.StudyId, e.PersonId, 9671, u.UserId, 'E' FROM dbo.ClinEvent e JOIN dbo.Person p ON p.PersonId = "
            "e.PersonId, dbo.UserList u WHERE p.LstName = 'Sendepasient' AND u.UserName = "
            "CAST(CAST(session_user AS text) AS citext)"),
        QStringLiteral("INSERT INTO comm.Partner (PartnerName, HERId, OrgName) VALUES ('Sendetest legekontor', 4711, "
                       "'Sendetest AS'), ('Sendetest sykehus', 4712, 'Sendetest HF')"),
    },
    {
        QStringLiteral("DELETE FROM comm.Partner WHERE PartnerName LIKE 'Sendetest%'"),
        QStringLiteral("DELETE FROM dbo.MetaForm WHERE FormId = 9671"),
    },
};

// The message template of the form, as a study's staff writes it.
const char* const kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<Message>
  <MsgId>[MsgId]</MsgId>
  <Receiver>[Recipient]</Receiver>
  <Status V="[StatusValue]"/>
  <IssueDate>[IssueDate]</IssueDate>
</Message>
)";

// Answers the questions as the user would: send the unsigned form, but
// without looking at the message first.
class TAnsweringLog : public TRecordingLog
{
public:
    bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed = false) override
    {
        TRecordingLog::AskYesNo(AText, ALevel, ACancelAllowed);
        return !AText.contains(QStringLiteral("forhåndsvise"));
    }
};

int OutboxRows(const QString& ACondition = QStringLiteral("true"))
{
    return TestDatabaseValue(QStringLiteral("SELECT count(*) FROM comm.Outbox o JOIN dbo.ClinForm f USING "
                                            "(ClinFormId) WHERE f.FormId = 9671 AND ") +
                             ACondition)
        .toInt();
}
} // namespace

class TestMainWindowSend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        kSeed.Seed();
    }
    void cleanupTestCase()
    {
        kSeed.Unseed();
    }

    void sendAsksForTheRecipientAndFillsTheOutbox()
    {
        QTemporaryDir studies;
        QVERIFY(QDir(studies.path()).mkpath(QStringLiteral("Skorm/Patient")));
        {
            QFile file(studies.filePath(QStringLiteral("Skorm/Patient/MSG.QtSendBT.XML")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kTemplate);
        }
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        TAnsweringLog log;
        auto env = folder.Environment();
        env.Log = &log;
        env.Dir = studies.path();
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        ShowAndWait(form.get());
        QCOMPARE(form->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        TfrmCrfInput* frame = form->CrfInput();
        QVERIFY(frame);
        QVERIFY(form->RecipientDialog());
        const int kari = TestDatabaseValue(
                             QStringLiteral("SELECT PersonId FROM dbo.Person WHERE LstName = 'Sendepasient'"))
                             .toInt();
        QVERIFY(form->Context()->ActiveCase()->Select(kari));
        QCOMPARE(form->ClinForms()->Count(), 1);
        frame->SelectForm(form->ClinForms()->Get_Item(0));
        form->Layout()->SelectForm(form->ClinForms()->Get_Item(0));
        QVERIFY(frame->actSendToPartner->isEnabled());

        // Each send shows the recipient dialog; the user picks a partner by
        // its name (or cancels) in it.
        const auto send = [&](const QString& APartner) {
            QStringList seen;
            QTimer poll;
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<TfrmMsgRecipient*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                poll.stop();
                seen << dialog->windowTitle();
                for (int row = 0; row < dialog->lbMsgRecipients->count(); ++row)
                    if (!APartner.isEmpty() && dialog->lbMsgRecipients->item(row)->text().contains(APartner))
                        dialog->lbMsgRecipients->setCurrentRow(row);
                if (!APartner.isEmpty() && dialog->btnOK->isEnabled())
                    dialog->btnOK->click();
                else
                    dialog->btnCancel->click();
            });
            poll.start();
            frame->actSendToPartner->trigger();
            return seen;
        };

        // Cancelled: the message is not sent.
        QCOMPARE(send(QString()), QStringList{QStringLiteral("Meldingsmottaker")});
        QCOMPARE(OutboxRows(), 0);
        QVERIFY2(!log.Contains(QStringLiteral("Ingen meldingsmottaker kan velges")),
                 qPrintable(log.Lines().join(QLatin1Char('\n')).right(4000)));

        // Chosen: one outbox row for the form and that partner, whose
        // recipient XML is in the message.
        QCOMPARE(send(QStringLiteral("Sendetest sykehus")), QStringList{QStringLiteral("Meldingsmottaker")});
        QVERIFY2(log.Contains(QStringLiteral("Meldinger er lagt i utboksen.")),
                 qPrintable(log.Lines().join(QLatin1Char('\n')).right(4000)));
        QCOMPARE(OutboxRows(), 1);
        QCOMPARE(OutboxRows(QStringLiteral("o.PartnerId = (SELECT PartnerId FROM comm.Partner WHERE "
                                           "PartnerName = 'Sendetest sykehus')")),
                 1);
        const QString text = TestDatabaseValue(
            QStringLiteral("SELECT o.MessageText FROM comm.Outbox o JOIN dbo.ClinForm f USING "
                           "(ClinFormId) WHERE f.FormId = 9671"));
        QVERIFY2(text.contains(QStringLiteral("4712")), qPrintable(text));
        form->close();
        form.reset();
    }
};

QTEST_MAIN(TestMainWindowSend)
#include "tst_db_mainwindow_send.moc"
