#pragma once
// The study session: which study the program works in, its id, and the row
// of the database's session log that records this program run. Observers
// are told whenever the current study changes.
//
//   TCRFStudyContext            the study and the session row
//   TCRFStudyContextFileSystem  + the study's folder on disk and its
//                                addresses on the metadata web server
//
// A study name becomes a folder and a file name, so names holding "/", "\",
// ".." or a control character are refused (logged; the study stays).
// Make them with MakeOwned<T>(...).

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QList>

class IContextParameters;

class TCRFStudyContext : public TBusiness,
                         public ILoginObserver,
                         public virtual IStudySession,
                         public virtual IStudyContext
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Context.Session")
    Q_PROPERTY(QString AppVersion READ AppVersion WRITE SetAppVersion)
    Q_PROPERTY(int Id READ Id)
    Q_PROPERTY(int SessId READ Id)
    Q_PROPERTY(int StudyId READ StudyId)
    Q_PROPERTY(QString StudyName READ StudyName)

public:
    explicit TCRFStudyContext(ILog* ALog);

    QString AppVersion() const { return fAppVersion; }
    void SetAppVersion(const QString& AValue) { fAppVersion = AValue; }
    int Updates() const { return fUpdates; }
    int Inserts() const { return fInserts; }

    // IStudyId, IStudySession, IStudyContext
    int StudyId() const override { return FStudyId; }
    QString StudyName() const override { return FStudyName; }
    int Id() const override { return FSessId; }
    void SetStudyId(int AValue) override { FStudyId = AValue; }
    void IncrementUpdates() override { ++fUpdates; }
    void IncrementInserts() override { ++fInserts; }
    // Logged around SwitchStudy.
    void SetStudyName(const QString& AStudyName) override;

    // Nothing for an empty name, the current one (letter case counts) or a
    // name refused as a folder name; otherwise, when a study is current,
    // observers are first told that there is none, then the new study is
    // loaded, its session row opened and observers told again.
    virtual void SwitchStudy(const QString& AStudyName);

    // ILoginObserver: takes the connection's ISQL and loads the named study.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override;

    // Registration order is the order in which they are told; not owned.
    void AddStudyObserver(IStudyObserver* AStudyObserver);
    // Nothing for an observer that is not registered.
    void RemoveStudyObserver(IStudyObserver* AStudyObserver);
    void RemoveAllStudyObservers();
    QList<IStudyObserver*> StudyObservers() const { return FStudyObservers; }
    // Closes the open session row with the update and insert counts; the
    // row is closed once, later calls do nothing.
    void CloseSession();

    // True for a name that may serve as a folder and file name: not empty,
    // no "/", "\", ".." and no control character.
    static bool ValidStudyName(const QString& AStudyName);

protected:
    // Closes the session when the name changes, stores it and loads the
    // study: id, session row, observers told.
    void SetStudyNameInDatabase(const QString& AStudyName);
    void NotifyStudyObservers();
    // False, with an error logged, for a name that ValidStudyName refuses.
    bool CheckStudyName(const QString& AStudyName);
    ISQL* SQLOrNull() const { return FSQL; }

private:
    void LoadStudyProperties();

    QString FStudyName;
    QList<IStudyObserver*> FStudyObservers;
    int FSessId = 0;
    int FStudyId = 0;
    ISQL* FSQL = nullptr;
    QString fAppVersion;
    int fUpdates = 0;
    int fInserts = 0;
};

class TCRFStudyContextFileSystem : public TCRFStudyContext,
                                   public virtual IStudyContextFileSystem,
                                   public virtual IStudyDataContext,
                                   public virtual IStudySelector,
                                   public IStudyFolder
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Context.Session")
    Q_PROPERTY(QString Root READ Root WRITE SetRoot)
    Q_PROPERTY(QString Path READ Path)
    Q_PROPERTY(QString UDL READ UDL)
    Q_PROPERTY(QString VisitsFile READ VisitsFile)
    Q_PROPERTY(QString VisitsURL READ VisitsURL)
    Q_PROPERTY(QString PatientHomePage READ PatientHomePage)
    Q_PROPERTY(QString MetadataBaseUrl READ MetadataBaseUrl WRITE SetMetadataBaseUrl)

public:
    // ARoot: the root of the study folders; empty takes the command line's
    // "DIR", else the program's folder.
    TCRFStudyContextFileSystem(const QString& ARoot, ILog* ALog);

    void AfterConstruction() override;

    // The metadata web server's base address, ending in "/"; by default
    // DefaultMetadataBaseUrl. ReadSettings takes it from the install
    // settings, [Study] MetadataBaseUrl.
    QString MetadataBaseUrl() const { return FMetadataBaseUrl; }
    void SetMetadataBaseUrl(const QString& AValue);
    void ReadSettings(IContextParameters* ASettings);
    static QString DefaultMetadataBaseUrl();

    QString PatientHomePage() const;

    // IStudyFolder (and IStudyId)
    QString StudyName() const override { return TCRFStudyContext::StudyName(); }
    // IStudyDataContext
    void SwitchStudy(const QString& AStudyName) override { TCRFStudyContext::SwitchStudy(AStudyName); }

    // IStudyContextFileSystem
    QString VisitsURL() const override;
    QString Path() const override { return ProtocolDir(false); }
    QString Root() const override { return FWorkDir; }
    QString UDL() const override;
    QString VisitsFile() const override;
    QString LogoFile() const override;
    QString WebProtocolsURL() const override;
    QString FormURL(int ASurveyId) const override;
    QString FormFile(int ASurveyId) const override;
    QString IniFile() const override;
    QString PatientDir(bool AShared, bool AOnWeb) const override;
    QString PopulationDir(bool AShared, bool AOnWeb) const override;
    QString ProtocolDir(bool AOnWeb) const override;
    QString RootDir() const override { return FWorkDir; }
    void BuildProtocolList(QStringList& AList) override;
    // The root (see the constructor), with a trailing "/", created with its
    // parents; a failure to create it is logged and the root kept.
    void SetRoot(const QString& ARootDir) override;

    // IStudySelector: the pick list of the other studies; the chosen one
    // becomes current and its protocol folder is created.
    void SelectStudy(QObject* Sender) override;

private:
    // The sub-folder of the root that is the study's folder: the one whose
    // name equals the study name without regard to letter case, else the
    // name as it stands.
    QString StudyFolderName() const;
    // A folder below the study's (or, shared, below the root): on disk, or
    // on the web below the protocols address.
    QString StudySubDir(const QString& ASubDir, bool AShared, bool AOnWeb) const;
    void SetStudyNameOnDisk(const QString& AStudyName);

    QString FWorkDir;
    QString FMetadataBaseUrl;
};
