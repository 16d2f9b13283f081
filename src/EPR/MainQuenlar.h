#pragma once
// TfrmMainQuenlar: the main window and composition root of the program.
//
// Its construction runs the stages asCreateBusinessObjects and
// asPrepareConnection; its first showing builds the GUI modules, restores
// the window state and logs in; its destruction runs the shutdown stages
// once and in order. Every stage is bracketed by the start-up sequence,
// which turns the window into the failure screen when a problem stops the
// start. Business objects are created here and live for the whole run.

#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>

class IGuiSettings;
class IProgress;
class ISettings;
class QTimer;
class TfrmAddUser;
class TfrmContextLogin;
class TfrmSelect;
class TQuenlarConfig;
class TQuenlarStartupSequence;
class TCRFSimpleContext;
class TDatabaseInfo;
class TSignatureList;
class TSimpleDatabase;

class TfrmMainQuenlar : public QMainWindow
{
    Q_OBJECT
public:
    // What the main window takes from its surroundings. The program passes
    // its own file, the settings of its root folder, the splash window and
    // the command line; tests pass temporary ones.
    struct TEnvironment
    {
        QString ProgramFile;                 // the connection file is this path with ".UDL"
        std::shared_ptr<ISettings> Settings; // the three settings files
        IProgress* Splash = nullptr;         // the splash window, or none
        QString AutoLogin;                   // study named on the command line, or empty
        QString Dir;                         // root of the study folders on the command line, or empty
        ILog* Log = nullptr;                 // GlobalLog() when none
    };

    // Builds the window and runs its construction stages.
    static TfrmMainQuenlar* Create(TEnvironment AEnvironment);
    ~TfrmMainQuenlar() override;

    TQuenlarStartupSequence* StartupSequence() const { return fQuenlarStartupSequence; }
    TQuenlarConfig* Config() const { return fQuenlarConfig; }
    // The study context; null once the business objects are gone.
    TCRFSimpleContext* Context() const { return fCrfContext.get(); }
    TSimpleDatabase* Database() const;
    TDatabaseInfo* DatabaseInfo() const;
    TSignatureList* Signatures() const { return fUserSignatures.get(); }
    TfrmContextLogin* LoginDialog() const { return frmLogin; }
    TfrmSelect* PickList() const { return frmSelect; }
    QString StudyName() const { return fCrfDefaultStudyName; }
    QString ConnectionFileName() const;
    // Handles an exception that escaped an event handler: logged silently
    // during the start, shown and counted once the program runs.
    void appEventsException(QObject* ASender, const std::exception& E);
    // The stages logged in the order they ran (tests and the log).
    const QStringList& StageLog() const { return fStageLog; }

Q_SIGNALS:
    // The first showing has run its stages (successfully or onto the failure screen).
    void StartupFinished();
    // The shutdown stages have run (emitted from the destructor).
    void ShutdownCompleted(const QStringList& AStages);

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    explicit TfrmMainQuenlar(TEnvironment AEnvironment);
    void AfterConstruction();
    void BeforeDestruction();

    void CreateBusinessObjects();
    void DestroyBusinessObjects();
    void PrepareConnection();
    void FormShow();
    void CreateGuiModules();
    void RegisterObjects();
    void RestoreGuiSettings();
    void ConnectToDatabase();
    void Disconnect();
    void SaveGuiState();
    void DestroyGuiModules();
    void GracefulClose();
    void appEventsIdle();
    void timLoginCanceledTimer();
    void Trace(const QString& AName, bool AEnter);

    TEnvironment fEnv;
    ILog* fLog;
    bool fShutdownPerformed = false;
    bool fShowHandled = false;
    TQuenlarConfig* fQuenlarConfig = nullptr;                   // owned by this window (QObject child)
    TQuenlarStartupSequence* fQuenlarStartupSequence = nullptr; // owned by this window (QObject child)
    QString fCrfDefaultStudyName;
    std::shared_ptr<ISettings> fSettings;
    std::unique_ptr<IGuiSettings> fGuiSettings;
    TOwned<TCRFSimpleContext> fCrfContext;
    std::unique_ptr<TSignatureList> fUserSignatures;
    TfrmContextLogin* frmLogin = nullptr; // owned by this window
    TfrmSelect* frmSelect = nullptr;      // owned by this window; the process-wide pick list
    TfrmAddUser* frmAddUser = nullptr;    // owned by this window
    QTimer* timLoginCanceled = nullptr;   // owned by this window
    QStringList fStageLog;
};
