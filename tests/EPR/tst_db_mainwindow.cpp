// The main window's stages against the real database: a normal start and a
// clean shutdown, a missing connection file, a cancelled login, the version
// gate; and the real program started as its own process.

#include "EPR/GUI/EPR.VclForm.Login.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Quenlar.Startup.h"
#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Database.Info.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Settings.IniFile.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>

namespace {
// Writes a data-link file the way the system's own tool does: UTF-16 with a
// byte-order mark, the connection string on the third line.
void WriteUdl(const QString& AFileName, const QString& AConnectionString)
{
    QFile file(AFileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") +
                         AConnectionString + QStringLiteral("\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    file.write(bytes);
}

struct TProgramFolder
{
    QTemporaryDir Dir;
    QString ProgramFile() const { return Dir.filePath(QStringLiteral("quenlar")); }
    QString UdlFile() const { return Dir.filePath(QStringLiteral("quenlar.UDL")); }

    TfrmMainQuenlar::TEnvironment Environment() const
    {
        TSettingsEnvironment settingsEnv;
        settingsEnv.RootFolder = Dir.path();
        settingsEnv.UserName = QStringLiteral("tester");
        settingsEnv.AppDataFolder = Dir.filePath(QStringLiteral("appdata"));
        TfrmMainQuenlar::TEnvironment env;
        env.ProgramFile = ProgramFile();
        env.Settings = TIniSettings::Create(settingsEnv);
        return env;
    }
};

// Runs the first showing and waits until its stages are through.
void ShowAndWait(TfrmMainQuenlar* AForm)
{
    QSignalSpy finished(AForm, &TfrmMainQuenlar::StartupFinished);
    AForm->show();
    QVERIFY(finished.wait(20000));
}

using S = TApplicationStage;
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
        TQuenlarStartupSequence* seq = form->StartupSequence();
        for (S s : {S::asCreateBusinessObjects, S::asPrepareConnection, S::asCreateGuiModules,
                    S::asRestoreGuiSettings, S::asConnectToDatabase})
            QVERIFY(seq->StageWasSuccessful(s));
        form->close();
        QVERIFY(!form->isVisible());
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
                                     "RestoreGuiSettings", "ConnectToDatabase", "RunningSmoothly", "Disconnect",
                                     "SaveGuiState", "DestroyGuiModules", "DestroyBusinessObjects",
                                     "ShutdownComplete"}));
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
        QVERIFY2(label->text().count(QStringLiteral("Kontakt systemansvarlig")) == 1, qPrintable(label->text()));
        QVERIFY(label->text().endsWith(TQuenlarStartupSequence::SupportPhone()));
        QCOMPARE(form->size(), QSize(480, 240));
        // Closing the failure screen skips saving the GUI state.
        QStringList after;
        QObject::connect(form.get(), &TfrmMainQuenlar::ShutdownCompleted, [&](const QStringList& s) { after = s; });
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
        TestDatabaseExec(QStringLiteral("UPDATE dbo.DatabaseSetting SET Value = '509' WHERE Name = 'DatabaseVersion'"));
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(folder.Environment()));
        ShowAndWait(form.get());
        TestDatabaseExec(QStringLiteral("UPDATE dbo.DatabaseSetting SET Value = '510' WHERE Name = 'DatabaseVersion'"));
        QVERIFY(!form->Database()->GetConnected());
        QCOMPARE(form->StartupSequence()->StartupResult(), TStartupProblem::spConnectionFailed);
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
        const QString binary = BinaryDir() + QStringLiteral("/quenlar");
        QVERIFY2(QFileInfo::exists(binary), qPrintable(binary));
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("quenlar"));
        QVERIFY(QFile::copy(binary, program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("LOGS")));
        WriteUdl(dir.filePath(QStringLiteral("quenlar.UDL")), TestConnectionString());
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, {QStringLiteral("Title=Test")});
        QVERIFY(process.waitForStarted());
        auto logText = [&] {
            QString all;
            for (const QFileInfo& f : QDir(dir.filePath(QStringLiteral("LOGS"))).entryInfoList({"*.LOG"}, QDir::Files))
                if (QFile file(f.filePath()); file.open(QIODevice::ReadOnly))
                    all += QString::fromUtf8(file.readAll());
            return all;
        };
        // Stage 5 (the login) completed: the program runs.
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("StageCompleted(5)")), 60000);
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QString log = logText();
        QVERIFY2(log.contains(QStringLiteral("StageCompleted(10)")), qPrintable(log.right(2000)));
        QVERIFY(log.contains(QStringLiteral("Finalizing")));
    }

    void realProgramWithoutConnectionFileShowsFailure()
    {
        const QString binary = BinaryDir() + QStringLiteral("/quenlar");
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("quenlar"));
        QVERIFY(QFile::copy(binary, program));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("LOGS")));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        process.setProcessEnvironment(environment);
        process.start(program, {});
        QVERIFY(process.waitForStarted());
        auto logText = [&] {
            QString all;
            for (const QFileInfo& f : QDir(dir.filePath(QStringLiteral("LOGS"))).entryInfoList({"*.LOG"}, QDir::Files))
                if (QFile file(f.filePath()); file.open(QIODevice::ReadOnly))
                    all += QString::fromUtf8(file.readAll());
            return all;
        };
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("Tilkoblingsfilen quenlar.UDL mangler.")), 60000);
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_db_mainwindow.moc"
