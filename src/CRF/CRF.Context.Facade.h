#pragma once
// TCRFSimpleContext: the one context object of the program. It owns the
// main database connection, the database information reader, the event
// map, the study session, the logged-in user and the open patient case, and
// it is the root of the named-object tree in which macros, reports and
// modules find them by name. It answers the database, study and event-map
// interfaces by handing each call to the object that owns the behaviour.
//
// The open case and the logged-in user are persons both, and answer their
// person members differently (patient, user): code that needs the context
// as the open case or as the user is handed ActiveCase() or User().
//
// Made with MakeOwned<TCRFSimpleContext>(log); construction and destruction
// run their steps in order (see the source). While it lives it is the
// holder of the process-wide event map.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "CRF/CRF.Input.EventMap.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Database.Info.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QList>
#include <memory>

class TActiveCase;
class TActiveUser;
class TCRFStudyContextFileSystem;
class TSimpleDatabase;

class TCRFSimpleContext : public TObjectTree,
                          public virtual IStudySession,
                          public virtual IStudyDataContext,
                          public virtual IStudyContextFileSystem,
                          public virtual IStudySelector,
                          public ISQL,
                          public IDatabaseLoginContext,
                          public IDatabaseConnectionString,
                          public IDatabasePasswordEncryption,
                          public IDatabaseInfo,
                          public ICRFEventMap
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Context.Facade")
    Q_PROPERTY(int PersonId READ PersonId)
    Q_PROPERTY(int StudyId READ StudyId)
    Q_PROPERTY(QString StudyName READ StudyName)
    Q_PROPERTY(int UserId READ UserId)
    Q_PROPERTY(int SessId READ SessId)

public:
    explicit TCRFSimpleContext(ILog* ALog);
    ~TCRFSimpleContext() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // The owned objects.
    TActiveCase* ActiveCase() const { return fActiveCase.get(); }
    TSimpleDatabase* Database() const { return fDb.get(); }
    TDatabaseInfo* DatabaseInfo() const { return fDbInfo.get(); }
    TCRFEventMapper* EventMap() const { return fEventMap.get(); }
    TCRFStudyContextFileSystem* Session() const { return fSession.get(); }
    TActiveUser* User() const { return fActiveUser.get(); }

    // The open patient (0 for none), the user (0 before login), the
    // session row (0 for none).
    int PersonId() const;
    int UserId() const;
    int SessId() const;

    // Logs in to the study: drops an open connection, takes AConnString
    // when it is not empty, names the study and connects (the login dialog
    // when needed, then every login observer). Failures, a cancelled login
    // among them, pass on; true otherwise.
    virtual bool Connect(const QString& AContext, const QString& AConnString);
    bool Connected() const;
    // Selects the person in the open case.
    bool Select(int APersonId);
    void SetContext(const QString& AContext);

    // Every registered object that answers I, each once, in the order of
    // registration (a replaced name keeps its place).
    template <typename I> QList<I*> GetAllImplementors()
    {
        QList<I*> result;
        for (QObject* object : RegisteredObjects())
            if (I* implementor = dynamic_cast<I*>(object); implementor && !result.contains(implementor))
                result.append(implementor);
        return result;
    }
    // The first registered object of exactly that class (not a descendant).
    bool TryGetClass(const QMetaObject& AClass, QObject*& AObject);

    // IStudyId, IStudySession, IStudyContext, IStudyDataContext,
    // IStudyContextFileSystem, IStudySelector: the session's.
    int StudyId() const override;
    QString StudyName() const override;
    int Id() const override;
    void SetStudyId(int AValue) override;
    void IncrementUpdates() override;
    void IncrementInserts() override;
    void SetStudyName(const QString& AStudyName) override;
    void BuildProtocolList(QStringList& AList) override;
    void SwitchStudy(const QString& AStudyName) override;
    QString VisitsURL() const override;
    QString Path() const override;
    QString Root() const override;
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
    QString RootDir() const override;
    void SetRoot(const QString& ARootDir) override;
    // Closes the open patient; only then the pick list of the other
    // studies; always reopens the same person afterwards (in whatever
    // study is current then).
    void SelectStudy(QObject* Sender) override;

    // ISQL, IDatabaseLoginContext, IDatabaseConnectionString,
    // IDatabasePasswordEncryption: the database's.
    QString GetConnectionString() const override;
    bool GetConnected() const override;
    void Connect() override;
    // Closes the session row, then the connection.
    void Disconnect() override;
    int ExecuteCommand(const QString& ASQL) override;
    int ExecuteCommand(const QString& ASQL, const QVariantList& AParams) override;
    TDataSet* FastQuery(const QString& ASQL) override;
    TDataSet* FastQuery(const QString& ASQL, const QVariantList& AParams) override;
    QString GetUserName() const override;
    QString GetPassword() const override;
    void SetConnectionString(const QString& AValue) override;
    QString EncryptPassword(const QString& AUserName, const QString& APassword) override;

    // IDatabaseInfo: the reader's.
    QString DbName() const override;
    int DbVersion() const override;
    QString ServerName() const override;

    // ICRFEventMap: the event map's.
    int GetEventScale() const override;
    TDateTime EventNumToTime(int AEventNum) const override;
    int TimeToEventNum(TDateTime ATime) const override;

private:
    void CreateSessionObjects();
    void CreateDatabaseObjects();
    void CreateUserObject();
    void CreateCaseObject();

    TOwned<TCRFStudyContextFileSystem> fSession;
    std::unique_ptr<TSimpleDatabase> fDb;
    std::unique_ptr<TDatabaseInfo> fDbInfo;
    std::unique_ptr<TCRFEventMapper> fEventMap;
    TOwned<TActiveUser> fActiveUser;
    TOwned<TActiveCase> fActiveCase;
};
