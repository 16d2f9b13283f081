// The system menu over stand-ins for the logged-in user, the person dialog,
// the pick list and the database: the demand for own personal data after
// login, the HPR and mobile number inputs, "Ny gruppe", relation types, the
// visibility of the partner system's action, and the outside programs (a
// missing support or update program, a download server that cannot be
// reached, and a stand-in support program that is really started).

#include "CRF/CRF.Context.ActiveUser.h"
#include "EPR/Admin/EPR.Admin.Interfaces.h"
#include "EPR/Menu/EPR.Admin.GUI.Frame.MainMenu.h"
#include "LIB/GUI/Ovrane.VclForm.StringInput.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "common/CannedSql.h"
#include "common/FakeActiveCase.h"
#include "common/FakeSettings.h"
#include "common/FakeStudy.h"
#include "common/ModalTestSupport.h"
#include "common/RecordingLog.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class TUserStub : public TActiveUser
{
public:
    using TActiveUser::TActiveUser;
    int Pid = 0;
    int Hpr = 0;
    QString Mobile;
    QStringList Calls;
    int PersonId() const override { return Pid; }
    int HPRNo() const override { return Hpr; }
    QString GSM() const override { return Mobile; }
    int StudyId() const override { return 3; }
    int CenterId() const override { return 9; }
    QString CenterName() const override { return QStringLiteral("Lyngvik legesenter"); }
    void Populate() override { Calls << QStringLiteral("Populate"); }
    void SetHPRNo(int AValue) override { Calls << QStringLiteral("HPR %1").arg(AValue); }
    void SetGSM(const QString& AValue) override { Calls << QStringLiteral("GSM %1").arg(AValue); }
    int AddMyself(IPersonReadOnly*) override
    {
        Calls << QStringLiteral("AddMyself");
        return 1;
    }
};

class TEditorStub : public IPersonEditor
{
public:
    bool Confirm = false;
    QStringList Calls;
    bool Add(bool AMySelf, bool ARequireNationalId) override
    {
        Calls << QStringLiteral("Add %1 %2").arg(AMySelf).arg(ARequireNationalId);
        return Confirm;
    }
    bool Edit(IPersonReadOnly*, bool AMySelf, bool ARequireNationalId) override
    {
        Calls << QStringLiteral("Edit %1 %2").arg(AMySelf).arg(ARequireNationalId);
        return Confirm;
    }
    int PersonId() const override { return 0; }
    TSex Sex() const override { return TSex::sexFemale; }
    QString NationalId() const override { return QString(); }
    TDateTime DOB() const override { return TDateTime(); }
    QString FirstName() const override { return QStringLiteral("Kari"); }
    QString FullName() const override { return QStringLiteral("Kari Nordmann"); }
    int GenderId() const override { return 2; }
    QString LastName() const override { return QStringLiteral("Nordmann"); }
    QString VisualId() const override { return QString(); }
    QString ShortId() const override { return QString(); }
    bool Valid() const override { return true; }
};

class TFinderStub : public IPersonFinder
{
public:
    int Finds = 0;
    void Find(QObject*) override { ++Finds; }
};

class TManagerStub : public IDatabaseUserManager
{
public:
    QStringList Calls;
    void AddUser(QObject*) override { Calls << QStringLiteral("AddUser"); }
    void ManageDatabaseUsers(QObject*) override { Calls << QStringLiteral("Manage"); }
};

void WriteExecutable(const QString& APath, const QByteArray& AText)
{
    QDir().mkpath(QFileInfo(APath).path());
    QFile file(APath);
    if (!file.open(QIODevice::WriteOnly) || file.write(AText) != AText.size())
        qFatal("cannot write %s", qPrintable(APath));
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

} // namespace

class TestSystemMenu : public QObject
{
    Q_OBJECT

    TCannedSql FSql;
    TRecordingLog FLog;
    TFakeStudyContext FStudy;
    TFakeSettings FSettings;
    TEditorStub FEditor;
    TFinderStub FFinder;
    TManagerStub FManager;
    TOwned<TUserStub> FUser;
    TOwned<TFakeActiveCase> FCase;
    std::unique_ptr<TfrmSystemMenu> FMenu;
    QStringList FLaunched;

    QStringList Shown(TLogLevel ALevel) const
    {
        QStringList result;
        for (const auto& entry : FLog.Entries)
            if (entry.Kind == QStringLiteral("Add") && entry.Level == ALevel)
                result << entry.Text;
        return result;
    }

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FSql.Statements.clear();
        FSql.OnCommand = nullptr;
        FEditor = TEditorStub();
        FStudy.FStudyName = QStringLiteral("Skorm");
        FUser = MakeOwned<TUserStub>(&FStudy, &FSql, &FLog);
        FCase = MakeOwned<TFakeActiveCase>(&FSql, &FLog);
        FMenu = std::make_unique<TfrmSystemMenu>(nullptr, FUser.get(), FCase.get(), &FStudy, &FFinder,
                                                 &FEditor, &FManager, &FSql, &FLog, &FSettings);
        FLaunched.clear();
        FMenu->Launcher = [this](const QString& AProgram) {
            FLaunched << AProgram;
            return true;
        };
    }
    void cleanup() { FMenu.reset(); }

    void missingCollaboratorIsNamed()
    {
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TfrmSystemMenu(nullptr, FUser.get(), FCase.get(), &FStudy, &FFinder,
                                                &FEditor, nullptr, &FSql, &FLog, &FSettings));
    }

    // A user without personal data is told, then asked for them; a
    // cancelled dialog leaves the message. A user with data is not asked.
    void firstLoginAsksForOwnData_data()
    {
        QTest::addColumn<int>("personId");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("editor");
        QTest::addColumn<QStringList>("user");
        QTest::addColumn<QStringList>("messages");
        const QString warning = QStringLiteral("Du må identifisere deg før du kan bruke Quenlar.\\nFyll ut "
                                               "personalia i det neste skjermbildet!");
        QTest::newRow("cancelled") << 0 << false << QStringList({"Add 1 0"}) << QStringList({"Populate"})
                                   << QStringList({"Egne personalia ble ikke oppdatert."});
        QTest::newRow("registered") << 0 << true << QStringList({"Add 1 0"})
                                    << QStringList({"AddMyself", "Populate"}) << QStringList();
        QTest::newRow("known user") << 4 << false << QStringList() << QStringList() << QStringList();
        Q_UNUSED(warning);
    }
    void firstLoginAsksForOwnData()
    {
        QFETCH(int, personId);
        QFETCH(bool, confirm);
        QFETCH(QStringList, editor);
        QFETCH(QStringList, user);
        QFETCH(QStringList, messages);
        FUser->Pid = personId;
        FEditor.Confirm = confirm;
        FMenu->AfterLogin(nullptr);
        QCOMPARE(FEditor.Calls, editor);
        QCOMPARE(FUser->Calls, user);
        QCOMPARE(Shown(TLogLevel::ltMessage), messages);
        QCOMPARE(Shown(TLogLevel::ltWarning).size(), personId > 0 ? 0 : 1);
        // The warning comes before the dialog.
        if (personId == 0)
            QVERIFY(Shown(TLogLevel::ltWarning).first().startsWith(QStringLiteral("Du må identifisere deg")));
    }

    // The HPR input takes 6 to 8 characters; six with letters pass the
    // dialog but not the conversion, and nothing is written.
    void ownHprNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("warning");
        QTest::newRow("five characters") << "12345" << false << QStringList() << "";
        QTest::newRow("letters")
            << "12345a" << true << QStringList()
            << "Kunne ikke oppdatere HPR-nummer.\\n'12345a' is not a valid integer value";
        QTest::newRow("six digits") << "123456" << true << QStringList({"HPR 123456"}) << "";
        QTest::newRow("nine digits") << "123456789" << false << QStringList() << "";
    }
    void ownHprNumber()
    {
        QFETCH(QString, typed);
        QFETCH(bool, okEnabled);
        QFETCH(QStringList, calls);
        QFETCH(QString, warning);
        bool enabled = false;
        WhenModalShown([&](QWidget*) {
            TfrmStringInput* input = StringInputForm();
            QCOMPARE(input->lblHeader->text(), QStringLiteral("HPR-nummer"));
            input->edtText->setText(typed);
            enabled = input->btnOK->isEnabled();
            (enabled ? input->btnOK : input->btnCancel)->click();
        });
        FMenu->actEditHPR->trigger();
        QCOMPARE(enabled, okEnabled);
        QCOMPARE(FUser->Calls, calls);
        QCOMPARE(Shown(TLogLevel::ltWarning), warning.isEmpty() ? QStringList() : QStringList({warning}));
    }

    void ownMobileNumber()
    {
        FUser->Mobile = QStringLiteral("90000");
        WhenModalShown([&](QWidget*) {
            TfrmStringInput* input = StringInputForm();
            QCOMPARE(input->edtText->text(), QStringLiteral("90000"));
            input->edtText->setText(QStringLiteral("91234567"));
            input->btnOK->click();
        });
        FMenu->actUserUpdatePhone->trigger();
        QCOMPARE(FUser->Calls, QStringList({"GSM 91234567"}));
    }

    // The new group is bound study id first, then the name, then the
    // user's work place; a refusal of the server is shown.
    void newGroup()
    {
        FSql.OnCommand = [](const QString&, const QVariantList& AParams) {
            if (AParams.value(1).toString() == QStringLiteral("Nekt"))
                throw Exception(QStringLiteral("permission denied: kari may not add study groups"));
        };
        for (const QString& name : {QStringLiteral("Ny gruppe A"), QStringLiteral("Nekt")}) {
            WhenModalShown([&](QWidget*) {
                TfrmStringInput* input = StringInputForm();
                QCOMPARE(input->lblHeader->text(), QStringLiteral("Legg til gruppe i Skorm"));
                input->edtText->setText(name);
                input->btnOK->click();
            });
            FMenu->actSuperuserAddGroup->trigger();
        }
        QCOMPARE(FSql.Statements,
                 QStringList({"EXEC dbo.AddStudyGroup :GroupId, :GroupName, :CenterId [3|Ny gruppe A|9]",
                              "EXEC dbo.AddStudyGroup :GroupId, :GroupName, :CenterId [3|Nekt|9]"}));
        QCOMPARE(Shown(TLogLevel::ltWarning),
                 QStringList(
                     {"Kunne ikke legge til gruppen.\\npermission denied: kari may not add study groups"}));
    }

    void relations_data()
    {
        QTest::addColumn<bool>("enable");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("disable") << false << 4 << false << "EXEC dbo.GetEnabledRelations"
                                 << "EXEC dbo.DisableRelation :RelId [4]"
                                 << "Relasjonen er nå deaktivert";
        QTest::newRow("enable") << true << 6 << false << "EXEC dbo.GetDisabledRelations"
                                << "EXEC dbo.EnableRelation :RelId [6]"
                                << "Relasjonen er nå aktivert";
        QTest::newRow("nothing chosen") << false << 0 << false << "EXEC dbo.GetEnabledRelations"
                                        << ""
                                        << "";
        QTest::newRow("refused") << true << 6 << true << "EXEC dbo.GetDisabledRelations"
                                 << "EXEC dbo.EnableRelation :RelId [6]"
                                 << "";
    }
    void relations()
    {
        QFETCH(bool, enable);
        QFETCH(int, chosen);
        QFETCH(bool, refused);
        QFETCH(QString, listed);
        QFETCH(QString, command);
        QFETCH(QString, message);
        TFakePickList pickList;
        pickList.Answers = {chosen};
        TGlobalPickListScope scope(&pickList);
        FSql.OnCommand = [&](const QString&, const QVariantList&) {
            if (refused)
                throw Exception(QStringLiteral("permission denied: kari may not manage relation types"));
        };
        (enable ? FMenu->actRelationEnable : FMenu->actRelationDisable)->trigger();
        QCOMPARE(pickList.Questions.size(), 1);
        QCOMPARE(pickList.Questions.first().Query, listed);
        QCOMPARE(pickList.Questions.first().Header,
                 enable ? QStringLiteral("Aktiver relasjon") : QStringLiteral("Deaktiver relasjon"));
        QCOMPARE(pickList.Questions.first().EmptyMsg,
                 enable ? QStringLiteral("Fant ingen deaktiverte relasjoner")
                        : QStringLiteral("Fant ingen aktive relasjoner"));
        QVERIFY(!pickList.Questions.first().AutoSelectSingle);
        QCOMPARE(FSql.Statements, command.isEmpty() ? QStringList() : QStringList({command}));
        QCOMPARE(Shown(TLogLevel::ltMessage), message.isEmpty() ? QStringList() : QStringList({message}));
        QCOMPARE(Shown(TLogLevel::ltWarning),
                 refused ? QStringList({"permission denied: kari may not manage relation types"})
                         : QStringList());
    }

    void relationsNeedThePickList()
    {
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FMenu->actRelationDisableExecute());
    }

    // The partner system's person is offered until that person is open.
    void partnerActionHiddenOnceItsPersonIsOpen_data()
    {
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("open");
        QTest::addColumn<bool>("visible");
        QTest::newRow("other person open") << 5 << 6 << true;
        QTest::newRow("nobody open") << 5 << 0 << true;
        QTest::newRow("its person open") << 5 << 5 << false;
        QTest::newRow("nothing offered") << 0 << 6 << false;
    }
    void partnerActionHiddenOnceItsPersonIsOpen()
    {
        QFETCH(int, offered);
        QFETCH(int, open);
        QFETCH(bool, visible);
        struct TOpened : IPersonId
        {
            int Id = 0;
            int PersonId() const override { return Id; }
        } opened;
        opened.Id = open;
        FMenu->actFromEPR->setData(offered);
        FCase->FPersonId = open;
        FMenu->AfterPersonOpen(open > 0 ? &opened : nullptr);
        QCOMPARE(FMenu->actFromEPR->isVisible(), visible);
        // Told of another person than the open case holds.
        FCase->FPersonId = open + 1;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FMenu->AfterPersonOpen(open > 0 ? &opened : nullptr));
    }

    void patientsAndUsers()
    {
        FMenu->Prepare(nullptr, TAlign::alClient);
        FMenu->actFindPatient->trigger();
        QCOMPARE(FFinder.Finds, 1);
        FMenu->actSuperuserAddUser->trigger();
        FMenu->actSuperuserManageUsers->trigger();
        QCOMPARE(FManager.Calls, QStringList({"AddUser", "Manage"}));
        // A new person needs the dialog's confirmation (national id required).
        FMenu->actAddCase->trigger();
        QCOMPARE(FEditor.Calls, QStringList({"Add 0 1"}));
        QVERIFY(FCase->Selected.isEmpty());
    }

    // Missing programs are reported with their configured path (and the
    // support desk's number); nothing is started.
    void missingPrograms()
    {
        QTemporaryDir dir;
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Support"), QStringLiteral("Program"),
                      dir.filePath(QStringLiteral("support")));
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Support"), QStringLiteral("Phone"),
                      QStringLiteral("22 00 00 00"));
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Update"), QStringLiteral("UpdateProgram"),
                      dir.filePath(QStringLiteral("bin/update")));
        FMenu->actStartSupportClient->trigger();
        FMenu->actStartUpdateClient->trigger();
        QCOMPARE(Shown(TLogLevel::ltMessage),
                 QStringList(
                     {QStringLiteral("Supportprogrammet \"%1\" er ikke tilgjengelig.\\nDu må kontakte lokal "
                                     "brukerstøtte eller ringe 22 00 00 00.")
                          .arg(dir.filePath(QStringLiteral("support"))),
                      QStringLiteral("Fant ikke oppdateringsprogrammet:\\n%1")
                          .arg(dir.filePath(QStringLiteral("bin/update")))}));
        QVERIFY(FLaunched.isEmpty());
    }

    // Without the download server the update program still starts, after
    // the warning.
    void updateWithoutServerStartsLocalProgram()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("bin/update"));
        WriteExecutable(program, "#!/bin/sh\nexit 0\n");
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Update"), QStringLiteral("UpdateProgram"),
                      program);
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Update"), QStringLiteral("DownloadServer"),
                      QStringLiteral("http://127.0.0.1:1/"));
        FMenu->actStartUpdateClient->trigger();
        QCOMPARE(Shown(TLogLevel::ltWarning),
                 QStringList(
                     {"Du har ikke kontakt med oppdateringsserveren.\\nDu kan bare oppdatere fra programmet "
                      "fra lokale filer."}));
        QCOMPARE(FLaunched, QStringList({program}));
    }

    // The configured support program really runs (without a shell of ours:
    // the stand-in is a script with its own interpreter line).
    void supportProgramStarts()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("Support/support"));
        const QString marker = dir.filePath(QStringLiteral("started"));
        WriteExecutable(program, QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Support"), QStringLiteral("Program"),
                      program);
        TfrmSystemMenu menu(nullptr, FUser.get(), FCase.get(), &FStudy, &FFinder, &FEditor, &FManager, &FSql,
                            &FLog, &FSettings);
        menu.actStartSupportClient->trigger();
        QTRY_VERIFY(QFileInfo::exists(marker));
        QVERIFY(Shown(TLogLevel::ltMessage).isEmpty());
    }
};

QTEST_MAIN(TestSystemMenu)
#include "tst_system_menu.moc"
