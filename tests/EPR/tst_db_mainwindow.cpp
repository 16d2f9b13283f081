// The main window's stages against the real database: a normal start and a
// clean shutdown, the walking skeleton (the case list, opening a patient by
// a double-click, closing it with Ctrl+F4, moving through the case list), a
// missing connection file, a cancelled login, the version gate; and the
// real program started as its own process.

#include "CRF/CRF.ClinData.Dataset.h"
#include "CRF/CRF.ClinForm.List.h"
#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.ActiveUser.h"
#include "CRF/CRF.Context.Facade.h"
#include "CRF/CRF.Context.Session.h"
#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Loader.Form.h"
#include "CRF/CRF.Meta.CarryForward.h"
#include "CRF/CRF.Output.ItemData.h"
#include "CRF/CRF.Output.Narrator.Form.h"
#include "CRF/CRF.Output.Summary.h"
#include "CRF/CRF.Patient.List.h"
#include "CRF/CRF.Protocol.h"
#include "Comp.FormControl/VyrRangeControl.h"
#include "EPR/Admin/GUI/EPR.VclForm.FindPerson.h"
#include "EPR/CaseList/EPR.CaseList.GUI.Frame.h"
#include "EPR/CaseList/Trov.Component.ReportTree.h"
#include "EPR/Cave/EPR.CAVE.Classes.h"
#include "EPR/Cave/GUI/EPR.Cave.GUI.Frame.h"
#include "EPR/Chronology/GUI/EPR.Chronology.GUI.Frame.h"
#include "EPR/GUI/EPR.Titlebar.GUI.Frame.h"
#include "EPR/GUI/EPR.VclForm.Login.h"
#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "EPR/Lab/EPR.Lab.Wiring.Records.h"
#include "EPR/Lab/EPR.Lab.Wiring.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Menu/EPR.Admin.GUI.Frame.MainMenu.h"
#include "EPR/Overview/GUI/EPR.Overview.GUI.Frame.h"
#include "EPR/Partner/Partner.Detector.h"
#include "EPR/Partner/Partner.Integrator.h"
#include "EPR/Quenlar.Startup.h"
#include "EPR/Reports/EPR.Reports.Document.h"
#include "EPR/Reports/EPR.Reports.GUI.Form.FastReports.h"
#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Database.Info.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Html.PageProducer.h"
#include "LIB/Service/Ovrane.Settings.IniFile.h"
#include "VMR/VMR.Common.Entries.h"
#include "VMR/VMR.Lab.Entries.h"
#include "VMR/VMR.Lab.List.h"
#include "VMR/VMR.User.Signatures.h"
#include "common/GuiTestSupport.h"
#include "common/ProgramFolder.h"
#include "common/ProgramProcess.h"
#include "common/StandinDatabase.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListView>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <csignal>

namespace {
using S = TApplicationStage;

// The profile's study, a profession and a work place for the login's user
// row (the cluster's fixture makes the row bare) and a person of its own,
// so that the login asks nothing; three patients in a group at that work
// place, each with an active relation to the user, so that they open
// without a question. Taken away again after the tests.
const char* const kSeed[] = {
    "INSERT INTO dbo.Study (StudName) VALUES ('Skorm')",
    "INSERT INTO dbo.Profession (ProfName) VALUES ('Hovedvindutest')",
    "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Hovedvindutest')",
    "INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES ('Bruker', 'Hovedvindutest', '1970-01-01')",
    "UPDATE dbo.UserList SET ProfId = (SELECT ProfId FROM dbo.Profession WHERE ProfName = 'Hovedvindutest'), "
    "CenterId = (SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = 'Hovedvindutest'), "
    "PersonId = (SELECT PersonId FROM dbo.Person WHERE LstName = 'Hovedvindutest') "
    "WHERE UserName = CAST(CAST(session_user AS text) AS citext)",
    "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, c.CenterId, 'Hovedvindu A' "
    "FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName = 'Skorm' AND c.CenterName = 'Hovedvindutest'",
    "INSERT INTO dbo.RelationType (RelName, RelEnabled) VALUES ('Hovedvindu-lege', true)",
    "INSERT INTO dbo.RelationTypeProfession (RelId, ProfId) SELECT r.RelId, p.ProfId FROM dbo.RelationType "
    "r, "
    "dbo.Profession p WHERE r.RelName = 'Hovedvindu-lege' AND p.ProfName = 'Hovedvindutest'",
    "INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES ('Anne', 'Hovedvindupasient', '1950-01-02'), "
    "('Bjørn', 'Hovedvindupasient', '1960-03-04'), ('Cato', 'Hovedvindupasient', '1970-05-06')",
    "INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT g.StudyId, p.PersonId, g.GroupId "
    "FROM dbo.StudyGroup g, dbo.Person p WHERE g.GroupName = 'Hovedvindu A' AND p.LstName = "
    "'Hovedvindupasient'",
    "INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId) SELECT p.PersonId, u.UserId, r.RelId "
    "FROM dbo.Person p, dbo.UserList u, dbo.RelationType r WHERE p.LstName = 'Hovedvindupasient' "
    "AND u.UserName = CAST(CAST(session_user AS text) AS citext) AND r.RelName = 'Hovedvindu-lege'",
    // A filled-in form of Bjørn's.
    "INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle) SELECT 9651, StudyId, "
    "'QtHovedvinduKontroll', 'Kontroll' FROM dbo.Study WHERE StudName = 'Skorm'",
    "INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) SELECT g.StudyId, p.PersonId, "
    "timestamp '2024-05-17 10:00', dbo.EventNumOf(timestamp '2024-05-17 10:00', 1) FROM dbo.StudyGroup g, "
    "dbo.Person p WHERE g.GroupName = 'Hovedvindu A' AND p.FstName = 'Bjørn' AND p.LstName = "
    "'Hovedvindupasient'",
    "INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, CreatedBy) SELECT e.EventId, e.StudyId, "
    "e.PersonId, 9651, u.UserId FROM dbo.ClinEvent e JOIN dbo.Person p ON p.PersonId = e.PersonId, "
    "dbo.UserList u WHERE p.LstName = 'Hovedvindupasient' AND u.UserName = CAST(CAST(session_user AS text) "
    "AS citext)",
    // A population of the study that holds Cato alone.
    "CREATE FUNCTION dbo.QtHovedvinduBareCato(p_study_id int) RETURNS SETOF dbo.CaseRow LANGUAGE sql STABLE "
    "AS $$ SELECT * FROM dbo.GetCaseList(p_study_id) r WHERE r.\"PersonId\" IN (SELECT PersonId FROM "
    "dbo.Person WHERE FstName = 'Cato' AND LstName = 'Hovedvindupasient') $$",
    "INSERT INTO dbo.DbProcList (ProcId, ProcName, ProcDesc, ProcParams, HelpText, InfoCaption, StudyId) "
    "SELECT 9691, 'dbo.QtHovedvinduBareCato', 'Hovedvindu: Bare Cato', ':StudyId', '', 'Merknad', StudyId "
    "FROM dbo.Study WHERE StudName = 'Skorm'",
};
const char* const kUnseed[] = {
    "DELETE FROM dbo.ClinObservation WHERE EventId IN (SELECT e.EventId FROM dbo.ClinEvent e JOIN dbo.Study "
    "s "
    "USING (StudyId) WHERE s.StudName = 'Skorm')",
    "DELETE FROM dbo.ClinTouch WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.ClinForm WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.ClinEvent WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.MetaForm WHERE FormId = 9651",
    "DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName IN "
    "('Hovedvindupasient', 'Hovedvindutest'))",
    "DELETE FROM dbo.CaseActivity WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.PopulationLog WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.DbProcList WHERE ProcId = 9691",
    "DROP FUNCTION IF EXISTS dbo.QtHovedvinduBareCato(int)",
    "DELETE FROM dbo.UserStudySetting WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Skorm')",
    "DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "UPDATE dbo.UserList SET ProfId = NULL, CenterId = NULL, PersonId = NULL WHERE UserName = "
    "CAST(CAST(session_user AS text) AS citext)",
    "DELETE FROM dbo.Person WHERE LstName IN ('Hovedvindupasient', 'Hovedvindutest')",
    "DELETE FROM dbo.RelationTypeProfession WHERE RelId IN (SELECT RelId FROM dbo.RelationType WHERE RelName "
    "= 'Hovedvindu-lege')",
    "DELETE FROM dbo.RelationType WHERE RelName = 'Hovedvindu-lege'",
    "DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.StudySession WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.Study WHERE StudName = 'Skorm'",
    "DELETE FROM dbo.Profession WHERE ProfName = 'Hovedvindutest'",
    "DELETE FROM dbo.StudyCenter WHERE CenterName = 'Hovedvindutest'",
};

// Anne's results of the outside record systems and what their imports
// left, removed before and after the test that imports them.
void RemoveImportedLabs()
{
    const QString anne = QStringLiteral("SELECT PersonId FROM dbo.Person WHERE FstName = 'Anne' AND LstName = "
                                        "'Hovedvindupasient'");
    const QString contexts = QStringLiteral("SELECT ContextId FROM dbo.LabImportContext WHERE PersonId IN (%1)")
                                 .arg(anne);
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabData WHERE PersonId IN (%1)").arg(anne));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabImportBatch WHERE ContextId IN (%1)").arg(contexts));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabImportContext WHERE ContextId IN (%1)").arg(contexts));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabCode WHERE LabName LIKE 'Hovedvindu-%'"));
}

// The reload of the lab matrix: every reader in the tree's order, the
// entries into one container.
class TReloadDestination : public IEPRLabDestination
{
public:
    TLabDataContainer Container;
    QStringList Names;
    void AddLabData(std::unique_ptr<TVmrLabDataFragment>& ALabEntry) override
    {
        Names << ALabEntry->GetLabName();
        Container.Add(ALabEntry);
    }
};

int SessionRows(const QString& ACondition)
{
    return TestDatabaseValue(QStringLiteral("SELECT count(*) FROM dbo.StudySession s JOIN dbo.Study t USING "
                                            "(StudyId) WHERE t.StudName = 'Skorm' AND ") +
                             ACondition)
        .toInt();
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        for (const char* s : kUnseed)
            TestDatabaseExec(QString::fromUtf8(s));
        for (const char* s : kSeed)
            TestDatabaseExec(QString::fromUtf8(s));
    }
    void cleanupTestCase()
    {
        for (const char* s : kUnseed)
            TestDatabaseExec(QString::fromUtf8(s));
    }

    void normalStartAndCleanShutdown()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(folder.Environment()));
        QCOMPARE(form->StartupSequence()->CurrentStage(), S::asPrepareConnection);
        ShowAndWait(form.get());
        QCOMPARE(form->windowTitle(), QStringLiteral("Skorm Diabetes"));
        QCOMPARE(form->StudyName(), QStringLiteral("Skorm"));
        QCOMPARE(form->StartupSequence()->CurrentStage(), S::asRunningSmoothly);
        QVERIFY(!form->StartupSequence()->ProblemsFound());
        QVERIFY(form->Database()->GetConnected());
        QVERIFY(form->DatabaseInfo()->DbVersion() >= 510);
        // Logged in through the context: the study, the user, a session
        // row, the signatures of every database user.
        TCRFSimpleContext* context = form->Context();
        QCOMPARE(context->StudyName(), QStringLiteral("Skorm"));
        QVERIFY(context->StudyId() > 0);
        QVERIFY(context->UserId() > 0);
        QCOMPARE(context->User()->CenterName(), QStringLiteral("Hovedvindutest"));
        QVERIFY(context->EventMap()->GetEventScale() > 0);
        QVERIFY(context->SessId() > 0);
        QCOMPARE(SessionRows(QStringLiteral("s.SessId = %1 AND s.ClosedAt IS NULL").arg(context->SessId())),
                 1);
        const int session = context->SessId();
        QVERIFY(form->Signatures()->Count() >= 1);
        QVERIFY(TVmrStoredFragment::Signatures() == form->Signatures());
        QVERIFY(GlobalEventMap() == static_cast<ICRFEventMap*>(context->EventMap()));
        // The login read the carry-forward exceptions, and the study change
        // loaded the study's protocol.
        QVERIFY(form->CarryForward()->Usable());
        QCOMPARE(form->Protocol()->StudyId(), context->StudyId());
        // Each form has its own loader over the shared protocol loader.
        QCOMPARE(form->InputFormLoader()->GetForm(), static_cast<ICRFForm*>(form->InputForm()));
        QCOMPARE(form->SummaryFormLoader()->GetForm(), static_cast<ICRFForm*>(form->SummaryForm()));
        // The pick list is the process-wide one while the modules exist.
        QVERIFY(GlobalPickList() != nullptr);
        // Every form item reads its Text from the plain-text item narrator.
        QVERIFY(GlobalItemText() == static_cast<ICRFItemText*>(form->ItemNarrator()));
        QCOMPARE(form->ReportNarrator()->GetTextFormat(), TNarratorTextFormat::nfRTF);
        TQuenlarStartupSequence* seq = form->StartupSequence();
        for (S s : {S::asCreateBusinessObjects, S::asPrepareConnection, S::asCreateGuiModules,
                    S::asRestoreGuiSettings, S::asConnectToDatabase})
            QVERIFY(seq->StageWasSuccessful(s));
        form->close();
        QVERIFY(!form->isVisible());
        form.reset();
        QVERIFY(GlobalPickList() == nullptr);
        // The session row is closed, and nothing is left pointing at freed
        // objects.
        QCOMPARE(SessionRows(QStringLiteral("s.SessId = %1 AND s.ClosedAt IS NOT NULL").arg(session)), 1);
        QVERIFY(TVmrStoredFragment::Signatures() == nullptr);
        QVERIFY(GlobalEventMap() == nullptr);
        QVERIFY(GlobalItemText() == nullptr);
    }

    // With the important information switched on in the install settings:
    // published as "Important" and "CAVE", its frame in the right-hand
    // column; the profile's partner detection runs after the login, holds
    // the menu's action and stops with the modules.
    void importantInformationAndPartnerDetection()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        auto env = folder.Environment();
        env.Settings->WriteString(TSettingsScope::ssInstall, "Application", "CAVE", "1");
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        ShowAndWait(form.get());
        QCOMPARE(form->StartupSequence()->CurrentStage(), S::asRunningSmoothly);
        QVERIFY(form->ImportantInfo());
        for (const char* name : {"Important", "CAVE"}) {
            QObject* found = nullptr;
            QVERIFY(form->Context()->TryGetObject(QLatin1String(name), found));
            QCOMPARE(found, static_cast<QObject*>(form->ImportantInfo()));
        }
        QVERIFY(form->Layout()->panCaveSizer->findChild<TfrmCAVE*>());
        QVERIFY(form->NoteClipboard());
        QVERIFY(form->PartnerDetector() && form->PartnerDetector()->Running());
        QVERIFY(form->SystemMenu());
        QCOMPARE(form->PartnerIntegrator()->Action(), form->SystemMenu()->actFromEPR);
        form->close();
        form.reset();
    }

    // With the stand-ins of the hospital and the GP record systems in the
    // install settings: the tree hands out their readers before the own
    // database's reader, so one reload in the tree's order brings the rows
    // they import (the hospital's patient found by the temporary number);
    // the find-person dialog lists a GP patient.
    void outsideRecordSystemsReadFirst()
    {
        RemoveImportedLabs();
        const QString nationalId = QStringLiteral("02015024057");
        TestDatabaseExec(QStringLiteral("UPDATE dbo.Person SET NationalId = '%1' WHERE FstName = 'Anne' AND LstName "
                                        "= 'Hovedvindupasient'")
                             .arg(nationalId));
        TStandinDatabase yarv(QStringLiteral("yarv"), QStringLiteral("hovedvindu_yarv"), QStringLiteral("qt_hv_yarv"),
                              QStringLiteral("Yarv;Hv=1"));
        yarv.Exec(QStringLiteral("INSERT INTO DlPersonData VALUES (51, '02415024057'); INSERT INTO LabResultStore "
                                 "(PersonId, TestTime, TestName, NumResult, TextResult, AlertLevelId) VALUES (51, "
                                 "localtimestamp - interval '3 days', 'Hovedvindu-Kalium', 5.9, '5,9', 2)"));
        TStandinDatabase gp(QStringLiteral("winmed3"), QStringLiteral("hovedvindu_wm3"), QStringLiteral("qt_hv_wm3"),
                            QStringLiteral("Wm3;Hv=2"));
        gp.Exec(QStringLiteral(
            "INSERT INTO Patients VALUES ('HV-1', '1950-01-02', '24057', 2, 'Hovedvindupasient', 'Anne'), "
            "('HV-2', '1963-09-22', '41234', 1, 'Fjellstad', 'Arne'); INSERT INTO Contacts VALUES ('HV-2', "
            "localtimestamp - interval '1 hour'); INSERT INTO Analyses VALUES ('HV-1', localtimestamp - interval "
            "'2 days', 'Hovedvindu-Stix', 'neg', '', false, ''), ('HV-1', localtimestamp - interval '2 days', "
            "'Hovedvindu-CRP', '<5', 'mg/L', false, '<5')"));

        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        auto env = folder.Environment();
        env.Settings->WriteString(TSettingsScope::ssInstall, "Yarv", "Server", yarv.Server());
        env.Settings->WriteString(TSettingsScope::ssInstall, "Yarv", "tovrimsel.username", THash::Encrypt(yarv.User()));
        env.Settings->WriteString(TSettingsScope::ssInstall, "Yarv", "tovrimsel.password",
                                  THash::Encrypt(yarv.Password()));
        env.Settings->WriteString(
            TSettingsScope::ssInstall, "Winmed3", "ConnectionString",
            QStringLiteral("Data Source=%1;Initial Catalog=%2;User ID={uid};Password={pwd}")
                .arg(TestDatabaseParams().Host, gp.Database()));
        env.Settings->WriteString(TSettingsScope::ssInstall, "Winmed3", "Username", THash::Encrypt(gp.User()));
        env.Settings->WriteString(TSettingsScope::ssInstall, "Winmed3", "Password", THash::Encrypt(gp.Password()));
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        ShowAndWait(form.get());
        QCOMPARE(form->StartupSequence()->CurrentStage(), S::asRunningSmoothly);

        TLabRecordReaders* records = form->LabRecordReaders();
        QVERIFY(records && form->LabModule() && form->GpPatientList());
        const QList<IEPRLabReader*> readers = form->Context()->GetAllImplementors<IEPRLabReader>();
        const qsizetype own = readers.indexOf(static_cast<IEPRLabReader*>(form->LabModule()->fLabReader.get()));
        const qsizetype hospital = readers.indexOf(static_cast<IEPRLabReader*>(records->fLabReaderYarv.get()));
        const qsizetype general = readers.indexOf(static_cast<IEPRLabReader*>(records->fLabReaderWinmed3.get()));
        QVERIFY(hospital >= 0 && general >= 0 && own >= 0);
        QVERIFY(hospital < own && general < own);
        QObject* found = nullptr;
        QVERIFY(form->Context()->TryGetObjectByPath(QStringLiteral("YarvLabReader"), found));
        QCOMPARE(found, static_cast<QObject*>(records->fLabReaderYarv.get()));
        QVERIFY(form->Context()->TryGetObjectByPath(QStringLiteral("CGMLabReader"), found));
        QCOMPARE(found, static_cast<QObject*>(records->fLabReaderWinmed3.get()));

        const int anne = TestDatabaseValue(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE NationalId = '%1'")
                                               .arg(nationalId))
                             .toInt();
        TReloadDestination reload;
        for (IEPRLabReader* reader : readers)
            if (reader->GetUsable())
                reader->ReadLabs(anne, &reload);
        for (const char* name : {"Hovedvindu-Kalium", "Hovedvindu-Stix", "Hovedvindu-CRP"})
            QVERIFY2(reload.Names.contains(QLatin1String(name)), qPrintable(reload.Names.join(", ")));

        TfrmFindPerson* find = form->FindPersonDialog();
        QVERIFY(find);
        find->edtSearch->setText(QStringLiteral("Fjellstad"));
        find->btnSearchClick();
        bool listed = false;
        for (int i = 0; i < find->lbPatients->count(); ++i)
            listed = listed || find->lbPatients->item(i)->text().contains(QStringLiteral("Fjellstad, Arne"));
        QVERIFY(listed);
        form->close();
        form.reset();
        RemoveImportedLabs();
        TestDatabaseExec(QStringLiteral("UPDATE dbo.Person SET NationalId = DEFAULT WHERE FstName = 'Anne' AND LstName "
                                        "= 'Hovedvindupasient'"));
    }

    void shutdownStagesRunInOrder()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        auto* form = TfrmMainQuenlar::Create(folder.Environment());
        ShowAndWait(form);
        form->close();
        const QStringList before = form->StageLog();
        QCOMPARE(before, (QStringList{"CreateBusinessObjects", "PrepareConnection", "CreateGuiModules",
                                      "RestoreGuiSettings", "ConnectToDatabase", "RunningSmoothly"}));
        QStringList after;
        QObject::connect(form, &TfrmMainQuenlar::ShutdownCompleted, [&](const QStringList& s) { after = s; });
        delete form;
        QCOMPARE(after, (QStringList{"CreateBusinessObjects", "PrepareConnection", "CreateGuiModules",
                                     "RestoreGuiSettings", "ConnectToDatabase", "RunningSmoothly",
                                     "Disconnect", "SaveGuiState", "DestroyGuiModules",
                                     "DestroyBusinessObjects", "ShutdownComplete"}));
    }

    // A restart after a maximised run: the stored splitter positions are
    // applied at the window's final size, so "Rapporter" below the main
    // menu and the case list's history keep the heights the user gave them,
    // however small the window was before the maximise took effect.
    void restartMaximisedKeepsThePanes()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        const auto history = [](TfrmMainQuenlar* AForm) {
            return AForm->Layout()->panFind->findChild<QSplitter*>(QStringLiteral("splPatientsAndHistory"));
        };
        int reports = 0;
        int historyHeight = 0;
        QSize maximised;
        {
            std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(folder.Environment()));
            ShowAndWait(form.get());
            form->setWindowState(Qt::WindowMaximized);
            QTRY_VERIFY(form->windowHandle()->windowStates().testFlag(Qt::WindowMaximized));
            QTRY_COMPARE(form->size(), form->windowHandle()->size());
            QCoreApplication::processEvents();
            maximised = form->size();
            TfrmTeskPages* layout = form->Layout();
            QVERIFY(layout->panReports->isVisible());
            QSplitter* splitter = history(form.get());
            QVERIFY(splitter);
            // The user gives the reports and the history a good share.
            const int column = layout->splMenu->height() - layout->splMenu->handleWidth();
            layout->splMenu->setSizes(
                {layout->panMenu->minimumHeight() + 10, column - layout->panMenu->minimumHeight() - 10});
            const int list = splitter->height() - splitter->handleWidth();
            splitter->setSizes({list / 2, list - list / 2});
            reports = layout->panReports->height();
            historyHeight = splitter->widget(1)->height();
            QVERIFY2(reports >= 80 && historyHeight >= 80,
                     qPrintable(QStringLiteral("%1 %2").arg(reports).arg(historyHeight)));
            form->close();
        }
        // Started again in a small window: the stored state maximises it.
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(folder.Environment()));
        form->resize(640, 360);
        ShowAndWait(form.get());
        QTRY_COMPARE(form->size(), maximised);
        QCoreApplication::processEvents();
        TfrmTeskPages* layout = form->Layout();
        QVERIFY(layout->panReports->isVisible());
        const QString sizes = QStringLiteral("reports %1 (was %2), history %3 (was %4)")
                                  .arg(layout->panReports->height())
                                  .arg(reports)
                                  .arg(history(form.get())->widget(1)->height())
                                  .arg(historyHeight);
        // The title bar takes its logged-in height after the restore; the
        // main menu, which stretches, gives up those few pixels.
        QVERIFY2(qAbs(layout->panReports->height() - reports) <= 10, qPrintable(sizes));
        QVERIFY2(qAbs(history(form.get())->widget(1)->height() - historyHeight) <= 10, qPrintable(sizes));
        GrabToPng(form.get(), QStringLiteral("mainwindow_restart_maximised"));
        form->close();
    }

    // F3 ("Finn person") works on every page: with a patient open the
    // population page, and the main menu's button on it, are hidden, and
    // the key still opens the find dialog; on the population page it opens
    // it once.
    void findPersonKeyOnEveryPage()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(folder.Environment()));
        ShowAndWait(form.get());
        QVERIFY(form->FindPersonDialog());
        const int bjorn = TestDatabaseValue(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE FstName = "
                                                           "'Bjørn' AND LstName = 'Hovedvindupasient'"))
                              .toInt();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const auto pressF3 = [&form] {
            QList<QWidget*> shown;
            QTimer::singleShot(0, form.get(), [&shown] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    shown << modal;
                    modal->close();
                }
            });
            QTest::keyClick(form.get(), Qt::Key_F3);
            QCoreApplication::processEvents();
            return shown;
        };
        for (const int patient : {bjorn, 0}) {
            QVERIFY(form->Context()->ActiveCase()->Select(patient) || patient == 0);
            QCOMPARE(form->Context()->PersonId(), patient);
            QCOMPARE(form->Layout()->tbsPopulation->isVisible(), patient == 0);
            // The key goes to the main window once the dialog closed.
            form->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form.get()));
            const QList<QWidget*> shown = pressF3();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.first(), static_cast<QWidget*>(form->FindPersonDialog()));
        }
        form->close();
    }

    // "Skriv ut denne listen" on a population loads it into the list and
    // prints the lines the list then shows, under the population's title
    // and info caption; "Skriv ut listen" prints the lines the filter
    // leaves, not the study's whole standard list.
    void printedListsHoldTheLinesShown()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(folder.Environment()));
        ShowAndWait(form.get());
        QVERIFY(form->FastReports());
        form->FastReports()->ProgramFolder = SourceDir() + QStringLiteral("/src/EPR/Resources");
        auto* frame = form->Layout()->panFind->findChild<TfrmCaseList*>();
        QVERIFY(frame);
        const auto printed = [&form](QAction* AAction) {
            AAction->trigger();
            TReportDocument* shown = form->FastReports()->Shown();
            const QString body = shown ? shown->BodyHtml() : QString();
            form->FastReports()->close();
            return body;
        };
        struct TCase
        {
            const char* Name;
            std::function<void()> Choose;
            QAction* Print;
            QStringList Shown;
            QStringList Hidden;
        };
        const QList<TCase> cases = {
            {"population",
             [&] { QVERIFY(frame->ReportTree()->Select(9691)); },
             frame->actPrintCustomCaseList,
             {"Bare Cato", "Merknad", "Hovedvindupasient, Cato"},
             {"Anne", "Bjørn"}},
            {"filtered standard list",
             [&] {
                 frame->actShowAllCases->trigger();
                 frame->edtPatFilter->setText(QStringLiteral("anne"));
             },
             frame->actPrintList,
             {"Status", "Hovedvindupasient, Anne", "02.01.1950", "Hovedvindu A"},
             {"Bjørn", "Cato"}},
        };
        for (const TCase& c : cases) {
            c.Choose();
            const QString body = printed(c.Print);
            QCOMPARE(frame->lbPatients->model()->rowCount(), 1);
            for (const QString& text : c.Shown)
                QVERIFY2(
                    body.contains(text),
                    qPrintable(
                        QStringLiteral("%1: %2 missing\n%3").arg(QString::fromLatin1(c.Name), text, body)));
            for (const QString& text : c.Hidden)
                QVERIFY2(
                    !body.contains(text),
                    qPrintable(
                        QStringLiteral("%1: %2 printed\n%3").arg(QString::fromLatin1(c.Name), text, body)));
            QVERIFY2(!body.contains(QStringLiteral("class=\"error\"")), qPrintable(body));
        }
        form->close();
    }

    // Open a patient, switch to another, close it and close the window:
    // every business object is freed before what it holds (the form summary
    // before the form list and its loader, the loaders before their forms,
    // the data readers before the clinical data), so nothing is left
    // pointing at a freed object; the sanitizer build runs the whole path,
    // with the profile's modules, with every module on, and with a module
    // taken back at the start (its step raised) while the others go on.
    void shutdownFreesHoldersBeforeWhatTheyHold_data()
    {
        QTest::addColumn<bool>("everyModule");
        QTest::addColumn<QString>("failModule");
        QTest::addColumn<QString>("failStep");
        QTest::newRow("profile's modules") << false << QString() << QString();
        QTest::newRow("every module") << true << QString() << QString();
        QTest::newRow("lab taken back") << true << "LabModule"
                                        << "CreateBusinessObjects";
        QTest::newRow("reactions taken back") << true << "DrugReactions"
                                              << "CreateBusinessObjects";
        QTest::newRow("drug page taken back") << true << "DrugModule"
                                              << "CreateGuiModules";
        QTest::newRow("reminder panel taken back") << true << "AlertModule"
                                                   << "CreateGuiModules";
    }
    void shutdownFreesHoldersBeforeWhatTheyHold()
    {
        QFETCH(bool, everyModule);
        QFETCH(QString, failModule);
        QFETCH(QString, failStep);
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        auto env = folder.Environment();
        if (everyModule) {
            // Every module of the program, logged in to the test's study.
            env.Settings->WriteString(TSettingsScope::ssInstall, "Application", "ConfigName", "Tirel");
            env.Settings->WriteString(TSettingsScope::ssInstall, "Application", "CAVE", "1");
            env.Settings->WriteString(TSettingsScope::ssInstall, "Application", "QA", "1");
            env.AutoLogin = QStringLiteral("Skorm");
        }
        env.OnModuleStep = [&](const QString& AModule, const QString& AStep) {
            if (AModule == failModule && AStep == failStep)
                throw Exception(QStringLiteral("boom"));
        };
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        ShowAndWait(form.get());
        QCOMPARE(form->StartupSequence()->CurrentStage(), S::asRunningSmoothly);
        QCOMPARE(form->FailedModules(), failModule.isEmpty() ? QStringList{} : QStringList{failModule});
        if (everyModule) {
            QVERIFY(form->ImportantInfo() && form->QaFrame());
            QCOMPARE(form->Prescriptions() != nullptr, failModule != QLatin1String("DrugModule"));
            QCOMPARE(form->LabFrame() != nullptr, failModule != QLatin1String("LabModule"));
            QCOMPARE(form->DrugReactionFrame() != nullptr, failModule != QLatin1String("DrugReactions") &&
                                                               failModule != QLatin1String("DrugModule"));
            QCOMPARE(form->AlertBrowser() != nullptr, failModule != QLatin1String("AlertModule"));
        }
        TCRFSimpleContext* context = form->Context();
        QList<int> ids;
        for (int i = 0; i < form->CaseList()->Count(); ++i)
            ids << form->CaseList()->Get_Item(i)->PersonId();
        QVERIFY(ids.size() >= 2);
        QVERIFY(context->ActiveCase()->Select(ids.at(0)));
        // The lab page shows with the patient unless its module was taken
        // back; the forms go on either way.
        TfrmTeskPages* layout = form->Layout();
        QCOMPARE(layout->pgMain->isTabVisible(layout->pgMain->indexOf(layout->tbsLab)),
                 failModule != QLatin1String("LabModule"));
        QCOMPARE(form->ClinForms()->PersonId(), ids.at(0));
        QVERIFY(context->ActiveCase()->Select(ids.at(1)));
        QCOMPARE(context->PersonId(), ids.at(1));
        QVERIFY(form->ClinForms()->PersonId() == ids.at(1));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(context->PersonId(), 0);

        struct THold
        {
            const char* Holder;
            QPointer<QObject> HolderObject;
            const char* Held;
            QObject* HeldObject;
        };
        const QList<THold> holds = {
            {"form summary", form->FormSummary(), "form list", form->ClinForms()},
            {"form summary", form->FormSummary(), "summary loader", form->SummaryFormLoader()},
            {"summary loader", form->SummaryFormLoader(), "summary form", form->SummaryForm()},
            {"input loader", form->InputFormLoader(), "input form", form->InputForm()},
            {"item data", form->ItemData(), "clinical data", form->ClinData()},
            {"item data", form->ItemData(), "protocol", form->Protocol()},
            {"item data", form->ItemData(), "report narrator", form->ReportNarrator()},
            {"clinical data", form->ClinData(), "carry-forward catalogue", form->CarryForward()},
            {"case list", form->CaseList(), "context", form->Context()},
        };
        QStringList early;
        for (const THold& hold : holds) {
            QVERIFY2(hold.HolderObject && hold.HeldObject, hold.Held);
            QObject::connect(hold.HeldObject, &QObject::destroyed, [&early, hold] {
                if (hold.HolderObject)
                    early << QStringLiteral("%1 outlived its %2")
                                 .arg(QString::fromLatin1(hold.Holder), QString::fromLatin1(hold.Held));
            });
        }
        form->close();
        form.reset();
        QVERIFY2(early.isEmpty(), qPrintable(early.join(QLatin1Char('\n'))));
    }

    // The walking skeleton: login, the case list in the population page, a
    // double-click opens the patient in the clinical-data page with its id
    // in the caption, Ctrl+F4 closes it again, the title bar's next and
    // previous buttons move through the case list, and closing the window
    // closes the session row.
    void skeletonOpensAndClosesAPatient()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(folder.Environment()));
        ShowAndWait(form.get());
        QCOMPARE(form->StartupSequence()->CurrentStage(), S::asRunningSmoothly);
        TCRFSimpleContext* context = form->Context();
        const int session = context->SessId();
        const QString title = QStringLiteral("Skorm Diabetes");
        TfrmTeskPages* layout = form->Layout();
        QVERIFY(layout);
        QCOMPARE(form->centralWidget(), layout);
        QVERIFY(form->Header() && form->Header()->isVisible());
        const auto currentTab = [&] { return layout->pgMain->tabText(layout->pgMain->currentIndex()); };
        QCOMPARE(currentTab(), QStringLiteral("Populasjon"));
        QCOMPARE(form->windowTitle(), title);
        // The styled main menu is on the page, not squashed to its header.
        QVERIFY(layout->panMenu->findChild<TfrmSystemMenu*>());
        QVERIFY(layout->panMenu->height() >= 100);

        // The case list frame in its site, published under its name.
        auto* count = layout->panFind->findChild<QLabel*>(QStringLiteral("lblCount"));
        QVERIFY(count);
        QCOMPARE(count->text(), QStringLiteral("n = 3"));
        QObject* published = nullptr;
        QVERIFY(context->TryGetObject(QStringLiteral("CaseList"), published));
        QCOMPARE(published->objectName(), QStringLiteral("frmCaseList"));

        auto* list = layout->panFind->findChild<QListView*>(QStringLiteral("lbPatients"));
        QVERIFY(list);
        QModelIndex bjorn;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->model()->index(row, 0).data().toString().contains(QStringLiteral("Bjørn")))
                bjorn = list->model()->index(row, 0);
        QVERIFY(bjorn.isValid());
        const int bjornId =
            TestDatabaseValue(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE FstName = "
                                             "'Bjørn' AND LstName = 'Hovedvindupasient'"))
                .toInt();
        list->scrollTo(bjorn);
        // A double-click, as the user makes it: the first click selects.
        const QPoint at = list->visualRect(bjorn).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(context->PersonId(), bjornId);
        QCOMPARE(form->windowTitle(), QStringLiteral("Skorm Diabetes | PID=%1").arg(bjornId));
        QCOMPARE(currentTab(), QStringLiteral("Kliniske data"));
        // The patient's filled-in forms, also in the record container.
        QCOMPARE(form->ClinForms()->PersonId(), bjornId);
        QCOMPARE(form->ClinForms()->Count(), 1);
        QCOMPARE(form->ClinForms()->Get_Item(0)->FormTitle(), QStringLiteral("Kontroll"));
        QVERIFY(context->ActiveCase()->Vmr()->Count() >= 1);
        QVERIFY2(form->Header()->lblHeader->text().contains(QStringLiteral("Bjørn")),
                 qPrintable(form->Header()->lblHeader->text()));
        // The clinical data set read the patient's values (none): the read
        // was allowed and the set is current.
        QCOMPARE(form->ClinData()->PersonId(), bjornId);
        QVERIFY(form->ClinData()->IsCurrent());
        for (const QString& name : {QStringLiteral("ClinData"), QStringLiteral("DATA")}) {
            QObject* data = nullptr;
            QVERIFY(context->TryGetObject(name, data));
            QCOMPARE(data, static_cast<QObject*>(form->ClinData()));
        }

        // "Age" is the age on the form in years of 365.25 days: the forms
        // list shows the patient's form, so its event time counts, not the
        // clock.
        {
            TFixedClock clock(EncodeDate(1960, 3, 4) + 730.5);
            const double eventTime = form->InputForm()->EventTime().Value;
            QVERIFY(eventTime > 0);
            const double years = (eventTime - EncodeDate(1960, 3, 4).Value) / 365.25;
            const QString age = form->ProcessText(QStringLiteral("[Age]"));
            QVERIFY2(qAbs(QString(age).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() - years) < 1e-9,
                     qPrintable(age));
        }

        // The record pages follow the open patient. The chronology's
        // template reads its table as "VmrViewer", as HTML; the overview
        // starts from the study's patient home template.
        TfrmVMR* chronology = form->ChronologyFrame();
        QVERIFY(chronology);
        QCOMPARE(chronology->ClientId(), bjornId);
        QVERIFY(chronology->RangeControl()->HasData());
        QObject* viewer = nullptr;
        QVERIFY(context->TryGetObject(QStringLiteral("VmrViewer"), viewer));
        QCOMPARE(viewer, static_cast<QObject*>(chronology));
        const QString page =
            form->HtmlChronologyProducer()->ContentFromString(QStringLiteral("<#VmrViewer .FilteredVmr>"));
        QVERIFY2(page.contains(QStringLiteral("<tr id=\"")) && page.contains(QStringLiteral("Kontroll")),
                 qPrintable(page));
        QVERIFY(form->HomeFrame());
        QCOMPARE(form->HomeFrame()->HomePage(), context->Session()->PatientHomePage());
        QVERIFY(form->NewsFrame());

        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(context->PersonId(), 0);
        QCOMPARE(form->windowTitle(), title);
        QCOMPARE(currentTab(), QStringLiteral("Populasjon"));

        // Next and previous go through the case list, in its order.
        const QList<int> ids = [&] {
            QList<int> result;
            for (int i = 0; i < form->CaseList()->Count(); ++i)
                result << form->CaseList()->Get_Item(i)->PersonId();
            return result;
        }();
        QCOMPARE(ids.size(), 3);
        form->Header()->OnNext();
        const int first = context->PersonId();
        QVERIFY(ids.contains(first));
        form->Header()->OnNext();
        QCOMPARE(context->PersonId(), ids.value(ids.indexOf(first) + 1));
        form->Header()->OnPrevious();
        QCOMPARE(context->PersonId(), first);
        QCOMPARE(form->windowTitle(), QStringLiteral("Skorm Diabetes | PID=%1").arg(first));

        form->close();
        form.reset();
        QCOMPARE(SessionRows(QStringLiteral("s.SessId = %1 AND s.ClosedAt IS NOT NULL").arg(session)), 1);
    }

    void missingConnectionFileShowsFailureScreen()
    {
        TProgramFolder folder;
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(folder.Environment()));
        QVERIFY(form->StartupSequence()->ProblemsFound());
        QCOMPARE(form->StartupSequence()->StartupResult(), TStartupProblem::spConnectionMissing);
        ShowAndWait(form.get());
        QLabel* label = form->StartupSequence()->FailureLabel();
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QVERIFY2(label->text().startsWith(QStringLiteral("Tilkoblingsfilen quenlar.UDL mangler.\n")),
                 qPrintable(label->text()));
        // The contact lines come once, at the end, whatever failed later.
        QVERIFY2(label->text().count(QStringLiteral("Kontakt systemansvarlig")) == 1,
                 qPrintable(label->text()));
        QVERIFY(label->text().endsWith(TQuenlarStartupSequence::SupportPhone()));
        QCOMPARE(form->size(), QSize(480, 240));
        // Closing the failure screen skips saving the GUI state.
        QStringList after;
        QObject::connect(form.get(), &TfrmMainQuenlar::ShutdownCompleted,
                         [&](const QStringList& s) { after = s; });
        form.reset();
        QVERIFY(!after.contains(QStringLiteral("SaveGuiState")));
        QVERIFY(after.contains(QStringLiteral("DestroyBusinessObjects")));
    }

    void cancelledLoginClosesTheWindow()
    {
        TProgramFolder folder;
        const TTestDatabaseParams db = TestDatabaseParams();
        WriteUdl(folder.UdlFile(), QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Initial Catalog=%2;"
                                                  "User ID=;Password=")
                                       .arg(db.Host, db.Database));
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(folder.Environment()));
        bool dialogSeen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (form->LoginDialog()->isVisible()) {
                dialogSeen = true;
                form->LoginDialog()->reject();
            }
        });
        poll.start(20);
        ShowAndWait(form.get());
        QVERIFY(dialogSeen);
        QVERIFY(!form->Database()->GetConnected());
        // The 50 ms timer closes the window.
        QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 5000);
        // Nothing stored for the next start.
        auto settings = folder.Environment().Settings;
        QCOMPARE(settings->ReadString(TSettingsScope::ssLocalPrivate, "Login", "LastUser", "none"),
                 QStringLiteral("none"));
    }

    // A login with a password, made as the user manager makes it (the
    // client sends only a SCRAM verifier); the connection file names a user
    // but no password, so the dialog asks. The right password opens the
    // database as that user and is remembered nowhere; a wrong one ends on
    // the failure screen.
    void passwordLoginThroughTheDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("connected");
        QTest::newRow("right password") << QStringLiteral("Passord-Test.51") << true;
        QTest::newRow("wrong password") << QStringLiteral("Feil-Passord.9") << false;
    }

    void passwordLoginThroughTheDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, connected);
        const QString password = QStringLiteral("Passord-Test.51");
        auto dropLogin = [] {
            TestDatabaseExec(
                QStringLiteral("DELETE FROM dbo.StudySession WHERE UserId IN (SELECT UserId FROM "
                               "dbo.UserList WHERE UserName = 'qt_pwlogin')"));
            TestDatabaseExec(QStringLiteral("DELETE FROM dbo.UserList WHERE UserName = 'qt_pwlogin'"));
            TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS qt_pwlogin"));
        };
        dropLogin();
        {
            TSimpleDatabase admin(GlobalLog());
            admin.SetConnectionString(TestConnectionString());
            admin.Connect();
            admin.AddUser(QStringLiteral("QT_PwLogin"), password);
        }
        // A profession, a work place and personal data, so that the login
        // asks nothing.
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.Person (FstName, LstName, DOB) SELECT 'Passord', "
                           "'Hovedvindutest', '1980-01-01' WHERE NOT EXISTS (SELECT 1 FROM "
                           "dbo.Person WHERE FstName = 'Passord' AND LstName = 'Hovedvindutest')"));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.UserList SET ProfId = (SELECT ProfId FROM dbo.Profession WHERE "
                           "ProfName = 'Hovedvindutest'), CenterId = (SELECT CenterId FROM "
                           "dbo.StudyCenter WHERE CenterName = 'Hovedvindutest'), PersonId = (SELECT "
                           "PersonId FROM dbo.Person WHERE FstName = 'Passord' AND LstName = "
                           "'Hovedvindutest') WHERE UserName = 'qt_pwlogin'"));

        TProgramFolder folder;
        const TTestDatabaseParams db = TestDatabaseParams();
        WriteUdl(folder.UdlFile(), QStringLiteral("Provider=SQLOLEDB.1;User ID=QT_PwLogin;Password=;"
                                                  "Initial Catalog=%1;Data Source=%2")
                                       .arg(db.Database, db.Host));
        auto env = folder.Environment();
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        int dialogShown = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TfrmContextLogin* dialog = form->LoginDialog();
            if (!dialog->isVisible())
                return;
            ++dialogShown;
            dialog->edtUsername->setText(QStringLiteral("QT_PwLogin"));
            QTest::keyClicks(dialog->edtPassword, typed);
            QVERIFY(dialog->btnOK->isEnabled());
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
        poll.start(20);
        ShowAndWait(form.get());
        poll.stop();
        QCOMPARE(dialogShown, 1);
        QCOMPARE(form->Database()->GetConnected(), connected);
        if (connected) {
            QCOMPARE(form->StartupSequence()->CurrentStage(), S::asRunningSmoothly);
            TDataSet* who = form->Database()->FastQuery(QStringLiteral("SELECT session_user AS Who"));
            QCOMPARE(who->Fields(0).AsString(), QStringLiteral("qt_pwlogin"));
            who->Close();
            // The user name is stored as the program shows it, in capitals.
            QCOMPARE(env.Settings->ReadString(TSettingsScope::ssLocalPrivate, "Login", "LastUser", ""),
                     QStringLiteral("QT_PWLOGIN"));
        } else {
            QVERIFY(form->StartupSequence()->ProblemsFound());
            QCOMPARE(form->StartupSequence()->StartupResult(), TStartupProblem::spConnectionFailed);
            QLabel* label = form->StartupSequence()->FailureLabel();
            QVERIFY(label);
            QVERIFY2(label->text().contains(QStringLiteral("password authentication failed")),
                     qPrintable(label->text()));
            // The failure screen is on the screen, not behind a hidden window.
            QVERIFY(form->isVisible() && label->isVisible());
        }
        form.reset();
        // Neither password reaches a file of the program's folder.
        QDirIterator files(folder.Dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(!bytes.contains(password.toUtf8()) && !bytes.contains(typed.toUtf8()),
                     qPrintable(file.fileName()));
        }
        dropLogin();
    }

    void successfulLoginRemembersUser()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        auto env = folder.Environment();
        env.Settings->WriteString(TSettingsScope::ssLocalPrivate, "Login", "LastUser", "KARI");
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        QCOMPARE(form->LoginDialog()->Username(), QStringLiteral("KARI"));
        ShowAndWait(form.get());
        QVERIFY(form->Database()->GetConnected());
        QCOMPARE(env.Settings->ReadString(TSettingsScope::ssLocalPrivate, "Login", "LastUser", ""),
                 QStringLiteral("KARI"));
    }

    void oldDatabaseIsRefusedOnTheFailureScreen()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.DatabaseSetting SET Value = '509' WHERE Name = 'DatabaseVersion'"));
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(folder.Environment()));
        ShowAndWait(form.get());
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.DatabaseSetting SET Value = '510' WHERE Name = 'DatabaseVersion'"));
        QVERIFY(!form->Database()->GetConnected());
        QCOMPARE(form->StartupSequence()->StartupResult(), TStartupProblem::spConnectionFailed);
        // The failure screen stays on the screen.
        QVERIFY(form->isVisible());
        QVERIFY(form->StartupSequence()->FailureLabel()->isVisible());
        QVERIFY2(form->StartupSequence()->FailureLabel()->text().startsWith(
                     QStringLiteral("Databasen (versjon 509) må oppgraderes til versjon 510.")),
                 qPrintable(form->StartupSequence()->FailureLabel()->text()));
    }

    void autoLoginNamesTheStudy()
    {
        TProgramFolder folder;
        auto env = folder.Environment();
        env.AutoLogin = QStringLiteral("Pelvar");
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        QCOMPARE(form->StudyName(), QStringLiteral("Pelvar"));
        // The dialog still lists the profile's default study.
        QCOMPARE(form->LoginDialog()->lbContext->currentText(), QStringLiteral("Skorm"));
    }

    void realProgramStartsAndShutsDownOnTerminate()
    {
        TProgramProcess program;
        QVERIFY(program.Start(TestConnectionString(), {QStringLiteral("Title=Test")}));
        // Stage 5 (the login) completed: the program runs.
        QTRY_VERIFY_WITH_TIMEOUT(program.LogText().contains(QStringLiteral("StageCompleted(5)")), 60000);
        QVERIFY(program.Terminate());
        const QString log = program.LogText();
        QVERIFY2(log.contains(QStringLiteral("StageCompleted(10)")), qPrintable(log.right(2000)));
        QVERIFY(log.contains(QStringLiteral("Finalizing")));
        QVERIFY2(log.contains(QStringLiteral("All instances destroyed successfully!")), qPrintable(log.right(2000)));
    }

    void realProgramTerminatedDuringLoginShutsDownInOrder()
    {
        const TTestDatabaseParams db = TestDatabaseParams();
        TProgramProcess program;
        QVERIFY(program.Start(QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Initial Catalog=%2;"
                                             "User ID=NOBODY;Password=")
                                  .arg(db.Host, db.Database),
                              {}));
        // The login dialog is open: its modal loop must not swallow the request.
        QTRY_VERIFY_WITH_TIMEOUT(program.LogText().contains(QStringLiteral("Login needed")), 60000);
        QVERIFY(program.Terminate());
        QVERIFY(program.LogText().contains(QStringLiteral("StageCompleted(10)")));
    }

    void realProgramWithoutConnectionFileShowsFailure()
    {
        TProgramProcess program;
        QVERIFY(program.Start(QString(), {}));
        QTRY_VERIFY_WITH_TIMEOUT(
            program.LogText().contains(QStringLiteral("Tilkoblingsfilen quenlar.UDL mangler.")), 60000);
        QVERIFY(program.Terminate());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_db_mainwindow.moc"
