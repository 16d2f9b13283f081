#pragma once
// The real main window in a benchmark: a program folder of its own (the
// connection file to the bench cluster, the install settings of a
// profile), the window made and shown offscreen until its start has logged
// in, and closed and freed again. The statements the window sends can be
// kept (TBenchStatementRecorder) and sent again through bare libpq.

#include "BenchCluster.h"
#include "BenchCountingSql.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Quenlar.Application.h"
#include "LIB/GUI/Ovrane.Html.LocalScheme.h"
#include "EPR/Quenlar.Startup.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.IniFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

// What the program sets before its application object exists: offscreen
// unless a platform is named, the browsers' own scheme, one shared OpenGL
// context, and as root the browser without its sandbox.
inline void PrepareBenchApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TLocalScheme::Register();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    DisableBrowserSandboxForRoot();
}

// A program folder: the program file's name, its connection file (UTF-16
// with a byte-order mark, the connection string on the third line, as the
// system's own tool writes it) and its settings files.
class TBenchProgramFolder
{
public:
    TBenchProgramFolder(const QMap<QString, QString>& AEnv,
                        const QList<QPair<QString, QString>>& AInstallSettings)
    {
        const QString text =
            QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") +
            BenchConnectionString(AEnv) + QStringLiteral("\r\n");
        QByteArray bytes("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QFile udl(FDir.filePath(QStringLiteral("quenlar.UDL")));
        FValid = FDir.isValid() && udl.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                 udl.write(bytes) == bytes.size();
        TSettingsEnvironment settings;
        settings.RootFolder = FDir.path();
        settings.UserName = QStringLiteral("bench");
        settings.AppDataFolder = FDir.filePath(QStringLiteral("appdata"));
        FSettings = TIniSettings::Create(settings);
        for (const auto& [key, value] : AInstallSettings)
            FSettings->WriteString(TSettingsScope::ssInstall, QStringLiteral("Application"), key, value);
    }
    bool Valid() const { return FValid; }

    // The window's surroundings: this folder, no splash, the study AStudy
    // logged in to, the (disabled) global log.
    TfrmMainQuenlar::TEnvironment Environment(const QString& AStudy) const
    {
        TfrmMainQuenlar::TEnvironment env;
        env.ProgramFile = FDir.filePath(QStringLiteral("quenlar"));
        env.Settings = FSettings;
        env.AutoLogin = AStudy;
        env.Log = GlobalLog();
        return env;
    }

private:
    QTemporaryDir FDir;
    std::shared_ptr<TIniSettings> FSettings;
    bool FValid = false;
};

// Makes the window, shows it and waits until its start is through (at most
// a minute); null, after a message on stderr, when it did not end logged in.
// ABeforeShow, when given, gets the window made but not yet shown.
inline std::unique_ptr<TfrmMainQuenlar>
StartBenchMainWindow(const TfrmMainQuenlar::TEnvironment& AEnv, const char* AName,
                     const std::function<void(TfrmMainQuenlar*)>& ABeforeShow = nullptr)
{
    std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(AEnv));
    if (ABeforeShow)
        ABeforeShow(form.get());
    QEventLoop loop;
    QObject::connect(form.get(), &TfrmMainQuenlar::StartupFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    form->show();
    loop.exec();
    if (form->StartupSequence()->CurrentStage() != TApplicationStage::asRunningSmoothly ||
        !form->Database() || !form->Database()->GetConnected()) {
        std::fprintf(stderr, "%s: the main window did not start logged in\n", AName);
        return nullptr;
    }
    return form;
}

// Closes and frees the window, and lets the deferred deletions run.
inline void CloseBenchMainWindow(std::unique_ptr<TfrmMainQuenlar>& AForm)
{
    if (!AForm)
        return;
    AForm->close();
    AForm.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Runs what the event loop has pending (queued calls, due timers, paints)
// until nothing is left: what a patient's open leaves for the loop is part
// of the open.
inline void SettleBenchEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Keeps the statements a database sends while Recording is set.
class TBenchStatementRecorder
{
public:
    explicit TBenchStatementRecorder(TSimpleDatabase* ADatabase) : FDatabase(ADatabase)
    {
        FDatabase->OnStatement = [this](const QString& ASQL, const QVariantList& AParams) {
            if (Recording)
                Statements.append({ASQL, AParams});
        };
    }
    ~TBenchStatementRecorder() { FDatabase->OnStatement = nullptr; }
    TBenchStatementRecorder(const TBenchStatementRecorder&) = delete;
    TBenchStatementRecorder& operator=(const TBenchStatementRecorder&) = delete;

    bool Recording = false;
    QList<TCountingSql::TStatement> Statements;

private:
    TSimpleDatabase* FDatabase;
};
