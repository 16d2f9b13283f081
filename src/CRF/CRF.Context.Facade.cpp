#include "CRF/CRF.Context.Facade.h"

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.ActiveUser.h"
#include "CRF/CRF.Context.Session.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Container.h"

TCRFSimpleContext::TCRFSimpleContext(ILog* ALog) : TObjectTree(ALog) {}

TCRFSimpleContext::~TCRFSimpleContext() = default;

void TCRFSimpleContext::AfterConstruction()
{
    EnterMethod(QStringLiteral("AfterConstruction"));
    TObjectTree::AfterConstruction();
    CreateSessionObjects();
    CreateDatabaseObjects();
    CreateUserObject();
    CreateCaseObject();
    // Told after each login in this order: server facts and session
    // settings, the event scale, the study session, the user.
    fDb->AddLoginObserver(fDbInfo.get());
    fDb->AddLoginObserver(fEventMap.get());
    fDb->AddLoginObserver(fSession.get());
    fDb->AddLoginObserver(fActiveUser.get());
    fSession->AddStudyObserver(fActiveUser.get());
    SetGlobalEventMap(fEventMap.get());
    LeaveMethod(QStringLiteral("AfterConstruction"));
}

void TCRFSimpleContext::CreateSessionObjects()
{
    fSession = MakeOwned<TCRFStudyContextFileSystem>(QString(), Log());
    RegisterObject(QStringLiteral("Session"), fSession.get());
    RegisterObject(QStringLiteral("Protocol"), fSession.get());
    QObject* session = fSession.get();
    if (!dynamic_cast<IStudyContext*>(session))
        throw ENotSupportedException(QStringLiteral("TCRFDiskContext does not support IStudyContext"));
    if (!dynamic_cast<IStudyDataContext*>(session))
        throw ENotSupportedException(QStringLiteral("TCRFDiskContext does not support IStudyDataContext"));
    if (!dynamic_cast<IStudyContextFileSystem*>(session))
        throw ENotSupportedException(
            QStringLiteral("TCRFDiskContext does not support IStudyContextFileSystem"));
}

void TCRFSimpleContext::CreateDatabaseObjects()
{
    fDb = std::make_unique<TSimpleDatabase>(Log());
    fDbInfo = std::make_unique<TDatabaseInfo>(fDb.get(), Log());
    fEventMap = std::make_unique<TCRFEventMapper>();
    RegisterObject(QStringLiteral("DB"), fDb.get());
    RegisterObject(QStringLiteral("EventMap"), fEventMap.get());
    RegisterObject(QStringLiteral("DbInfo"), fDbInfo.get());
}

void TCRFSimpleContext::CreateUserObject()
{
    fActiveUser = MakeOwned<TActiveUser>(static_cast<IStudyContext*>(fSession.get()), fDb.get(), Log());
    RegisterObject(QStringLiteral("User"), fActiveUser.get());
    if (!dynamic_cast<ICRFActiveUser*>(static_cast<QObject*>(fActiveUser.get())))
        throw ENotSupportedException(QStringLiteral("TActiveUser does not support ICRFActiveUser"));
}

void TCRFSimpleContext::CreateCaseObject()
{
    fActiveCase = MakeOwned<TActiveCase>(static_cast<ICRFActiveUser*>(fActiveUser.get()));
    RegisterObject(QStringLiteral("Patient"), fActiveCase.get());
    RegisterObject(QStringLiteral("VMR"), fActiveCase->Vmr());
}

void TCRFSimpleContext::BeforeDestruction()
{
    EnterMethod(QStringLiteral("BeforeDestruction"));
    UnregisterAll();
    try {
        if (fDb && fDb->GetConnected())
            fDb->Disconnect();
        if (fDb)
            fDb->RemoveAllLoginObservers();
        if (fSession)
            fSession->RemoveAllStudyObservers();
        // Another context made later holds the map now: it stays.
        if (GlobalEventMap() == fEventMap.get())
            SetGlobalEventMap(nullptr);
        fActiveCase.reset();
        fActiveUser.reset();
        fDbInfo.reset();
        fEventMap.reset();
        fSession.reset();
        fDb.reset();
    } catch (const std::exception& E) {
        Log()->SilentErrorFmt(QStringLiteral("%s.%s"), {ClassName(this), ExceptionMessage(E)});
    }
    // The map must never outlive its holder, whatever failed above.
    if (GlobalEventMap() == fEventMap.get())
        SetGlobalEventMap(nullptr);
    LeaveMethod(QStringLiteral("BeforeDestruction"));
    TObjectTree::BeforeDestruction();
}

int TCRFSimpleContext::PersonId() const
{
    return fActiveCase ? fActiveCase->PersonId() : 0;
}

int TCRFSimpleContext::UserId() const
{
    return fActiveUser ? fActiveUser->UserId() : 0;
}

int TCRFSimpleContext::SessId() const
{
    return fSession ? fSession->Id() : 0;
}

bool TCRFSimpleContext::Connect(const QString& AContext, const QString& AConnString)
{
    EnterMethod(QStringLiteral("Connect"));
    try {
        if (fDb->GetConnected())
            fDb->Disconnect();
        if (!AConnString.isEmpty())
            fDb->SetConnectionString(AConnString);
        fSession->SetStudyName(AContext);
        fDb->Connect();
    } catch (...) {
        LeaveMethod(QStringLiteral("Connect"));
        throw;
    }
    LeaveMethod(QStringLiteral("Connect"));
    return true;
}

bool TCRFSimpleContext::Connected() const
{
    return fDb && fDb->GetConnected();
}

bool TCRFSimpleContext::Select(int APersonId)
{
    return fActiveCase->Select(APersonId);
}

void TCRFSimpleContext::SetContext(const QString& AContext)
{
    fSession->SetStudyName(AContext);
}

bool TCRFSimpleContext::TryGetClass(const QMetaObject& AClass, QObject*& AObject)
{
    for (QObject* object : RegisteredObjects()) {
        if (object && object->metaObject() == &AClass) {
            AObject = object;
            return true;
        }
    }
    AObject = nullptr;
    return false;
}

// The session

int TCRFSimpleContext::StudyId() const
{
    return fSession ? fSession->StudyId() : 0;
}
QString TCRFSimpleContext::StudyName() const
{
    return fSession ? fSession->StudyName() : QString();
}
int TCRFSimpleContext::Id() const
{
    return SessId();
}
void TCRFSimpleContext::SetStudyId(int AValue)
{
    fSession->SetStudyId(AValue);
}
void TCRFSimpleContext::IncrementUpdates()
{
    fSession->IncrementUpdates();
}
void TCRFSimpleContext::IncrementInserts()
{
    fSession->IncrementInserts();
}
void TCRFSimpleContext::SetStudyName(const QString& AStudyName)
{
    fSession->SetStudyName(AStudyName);
}
void TCRFSimpleContext::BuildProtocolList(QStringList& AList)
{
    fSession->BuildProtocolList(AList);
}
void TCRFSimpleContext::SwitchStudy(const QString& AStudyName)
{
    fSession->SwitchStudy(AStudyName);
}
QString TCRFSimpleContext::VisitsURL() const
{
    return fSession->VisitsURL();
}
QString TCRFSimpleContext::Path() const
{
    return fSession->Path();
}
QString TCRFSimpleContext::Root() const
{
    return fSession->Root();
}
QString TCRFSimpleContext::UDL() const
{
    return fSession->UDL();
}
QString TCRFSimpleContext::VisitsFile() const
{
    return fSession->VisitsFile();
}
QString TCRFSimpleContext::LogoFile() const
{
    return fSession->LogoFile();
}
QString TCRFSimpleContext::WebProtocolsURL() const
{
    return fSession->WebProtocolsURL();
}
QString TCRFSimpleContext::FormURL(int ASurveyId) const
{
    return fSession->FormURL(ASurveyId);
}
QString TCRFSimpleContext::FormFile(int ASurveyId) const
{
    return fSession->FormFile(ASurveyId);
}
QString TCRFSimpleContext::IniFile() const
{
    return fSession->IniFile();
}
QString TCRFSimpleContext::PatientDir(bool AShared, bool AOnWeb) const
{
    return fSession->PatientDir(AShared, AOnWeb);
}
QString TCRFSimpleContext::PopulationDir(bool AShared, bool AOnWeb) const
{
    return fSession->PopulationDir(AShared, AOnWeb);
}
QString TCRFSimpleContext::ProtocolDir(bool AOnWeb) const
{
    return fSession->ProtocolDir(AOnWeb);
}
QString TCRFSimpleContext::RootDir() const
{
    return fSession->RootDir();
}
void TCRFSimpleContext::SetRoot(const QString& ARootDir)
{
    fSession->SetRoot(ARootDir);
}

void TCRFSimpleContext::SelectStudy(QObject* Sender)
{
    const int personId = fActiveCase->PersonId();
    try {
        if (fActiveCase->Select(0))
            fSession->SelectStudy(Sender);
    } catch (...) {
        fActiveCase->Select(personId);
        throw;
    }
    fActiveCase->Select(personId);
}

// The database

QString TCRFSimpleContext::GetConnectionString() const
{
    return fDb->GetConnectionString();
}
bool TCRFSimpleContext::GetConnected() const
{
    return Connected();
}
void TCRFSimpleContext::Connect()
{
    fDb->Connect();
}
void TCRFSimpleContext::Disconnect()
{
    fSession->CloseSession();
    fDb->Disconnect();
}
int TCRFSimpleContext::ExecuteCommand(const QString& ASQL)
{
    return fDb->ExecuteCommand(ASQL);
}
int TCRFSimpleContext::ExecuteCommand(const QString& ASQL, const QVariantList& AParams)
{
    return fDb->ExecuteCommand(ASQL, AParams);
}
TDataSet* TCRFSimpleContext::FastQuery(const QString& ASQL)
{
    return fDb->FastQuery(ASQL);
}
TDataSet* TCRFSimpleContext::FastQuery(const QString& ASQL, const QVariantList& AParams)
{
    return fDb->FastQuery(ASQL, AParams);
}
QString TCRFSimpleContext::GetUserName() const
{
    return fDb->GetUserName();
}
QString TCRFSimpleContext::GetPassword() const
{
    return fDb->GetPassword();
}
void TCRFSimpleContext::SetConnectionString(const QString& AValue)
{
    fDb->SetConnectionString(AValue);
}
QString TCRFSimpleContext::EncryptPassword(const QString& AUserName, const QString& APassword)
{
    return fDb->EncryptPassword(AUserName, APassword);
}

// The database information and the event map

QString TCRFSimpleContext::DbName() const
{
    return fDbInfo->DbName();
}
int TCRFSimpleContext::DbVersion() const
{
    return fDbInfo->DbVersion();
}
QString TCRFSimpleContext::ServerName() const
{
    return fDbInfo->ServerName();
}
int TCRFSimpleContext::GetEventScale() const
{
    return fEventMap->GetEventScale();
}
TDateTime TCRFSimpleContext::EventNumToTime(int AEventNum) const
{
    return fEventMap->EventNumToTime(AEventNum);
}
int TCRFSimpleContext::TimeToEventNum(TDateTime ATime) const
{
    return fEventMap->TimeToEventNum(ATime);
}
