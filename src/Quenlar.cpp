// The program's entry: the application object, the application title, the
// main window and the log viewer, then the message loop of the main thread.

#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Quenlar.Application.h"
#include "LIB/GUI/Ovrane.Html.LocalScheme.h"
#include "LIB/GUI/Ovrane.Logging.MessageDialog.h"
#include "LIB/GUI/Ovrane.VclForm.LogStrings.h"
#include "LIB/GUI/Ovrane.VclForm.Splash.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"
#include "LIB/Service/Ovrane.Settings.IniFile.h"
#include "LIB/Service/Ovrane.Utils.ExeParams.h"
#include "LIB/Service/Ovrane.Utils.FileVersion.h"
#include "LIB/Service/Ovrane.Utils.Params.h"

#include <QDialog>
#include <QTimer>

#include <memory>

// The version the update check reads from this program's file.
QUENLAR_FILE_VERSION_MARKER

int main(int argc, char** argv)
{
    // The browsers' own scheme must be known before the application exists.
    TLocalScheme::Register();
    // Qt WebEngine's pages share the main window's OpenGL context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // As root the browser starts only without its sandbox.
    const bool noSandbox = DisableBrowserSandboxForRoot();
    TQuenlarApplication app(argc, argv);
    LogBrowserSandboxForRoot(noSandbox);
    const TParamList params = TParamList::CreateFromCommandLine();
    // The list painters draw in the application style's colours.
    ListPainterColorSet = GuiStyle();
    SetApplicationTitle(params.ReadString(QStringLiteral("Title"), QStringLiteral("Quenlar 6.3.4")));
    GlobalPlainTextLog()->SetOnDialog(&MessageDlg);

    // A termination request before the main window exists ends the program
    // before it starts; afterwards it closes the window, which shuts down in order.
    TfrmMainQuenlar* running = nullptr;
    // A modal dialog (the login) runs a loop of its own and may open just
    // after the request came: the request is repeated until the program ends.
    QTimer terminating;
    terminating.setInterval(200);
    const auto terminate = [&running, &app] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
        // A window already closed while another window was still open
        // never ends the loop by itself.
        if (running && running->isVisible())
            running->close();
        else
            app.quit();
    };
    QObject::connect(&terminating, &QTimer::timeout, terminate);
    InstallTerminationHandler([&terminating, terminate] {
        terminating.start();
        terminate();
    });

    TfrmMainQuenlar::TEnvironment env;
    env.ProgramFile = QCoreApplication::applicationFilePath();
    env.Settings = TIniSettings::Create();
    // The scrambler's constants come from the install settings; its
    // self-test must pass before anything reads a scrambled value.
    try {
        THash::LoadConstants(env.Settings.get());
        THash::SelfTest();
    } catch (const std::exception& e) {
        GlobalLog()->Add(Format(QStringLiteral("THash self-test failed: %s"), {ExceptionMessage(e)}),
                         TLogLevel::ltCritical);
        return 1;
    }
    env.Splash = SplashScreen();
    env.AutoLogin = GlobalExeParams().Values(QStringLiteral("AutoLogin"));
    env.Dir = GlobalExeParams().Values(QStringLiteral("Dir"));

    // The log viewer over the live log; the layout's log button and the
    // system menu show it.
    TfrmLog logViewer;
    logViewer.SetLog(GlobalPlainTextLog());
    logViewer.SetSettings(env.Settings.get());
    env.ShowLog = [&logViewer] {
        logViewer.show();
        logViewer.raise();
        logViewer.activateWindow();
    };

    // The page layout compares this program with the download server's
    // version in a thread of its own.
    TfrmTeskPages::SetVersionCheckThreadEnabled(true);

    std::unique_ptr<TfrmMainQuenlar> mainForm;
    try {
        mainForm.reset(TfrmMainQuenlar::Create(env));
    } catch (const std::exception& e) {
        // Without business objects there is no main window: the program ends.
        GlobalLog()->Add(Format(QStringLiteral("%s: %s"), {ExceptionClassName(e), ExceptionMessage(e)}),
                         TLogLevel::ltCritical);
        return 1;
    }
    app.OnException = [form = mainForm.get()](QObject* ASender, const std::exception& E) {
        form->appEventsException(ASender, E);
    };
    running = mainForm.get();
    GuiStyle()->RegisterClient(&logViewer);
    mainForm->show();
    const int result = app.exec();
    app.OnException = nullptr;
    running = nullptr;
    mainForm.reset();
    GuiStyle()->UnregisterClient(&logViewer);
    return result;
}
