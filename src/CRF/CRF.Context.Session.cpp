#include "CRF/CRF.Context.Session.h"

#include "LIB/Service/Ovrane.Database.ConnectionString.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "LIB/Service/Ovrane.Utils.ExeParams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {
const QString SqlStudyIdByName = QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName=:StudyName");
const QString SqlAddSession =
    QStringLiteral("EXEC dbo.AddSession :StudyId,:CompName,:CompUser,:CompTime,:AppVer");
const QString SqlCloseSession = QStringLiteral("EXEC dbo.CloseSession :SessId,:Updates,:Inserts");
const QString SqlOtherStudies = QStringLiteral(
    "SELECT StudyId,StudName FROM Study WHERE ( StudyId > 0 ) AND ( StudyId <> :StudyId ) ORDER BY StudyId");
const QString SqlStudyNameById = QStringLiteral("SELECT StudName FROM Study WHERE StudyId=:StudyId");

// The first column of the first row as an integer; 0 when there is no row.
int FirstInteger(TDataSet* AData)
{
    const int result = AData->Eof() || AData->Fields(0).IsNull() ? 0 : AData->Fields(0).AsInteger();
    AData->Close();
    return result;
}

QString WithSlash(const QString& AFolder)
{
    return AFolder.endsWith(QLatin1Char('/')) ? AFolder : AFolder + QLatin1Char('/');
}

// A study name as one segment of a web address.
QString UrlSegment(const QString& AName)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(AName));
}
} // namespace

// TCRFStudyContext

TCRFStudyContext::TCRFStudyContext(ILog* ALog) : TBusiness(ALog) {}

bool TCRFStudyContext::ValidStudyName(const QString& AStudyName)
{
    if (AStudyName.isEmpty() || AStudyName == QLatin1String(".") ||
        AStudyName.contains(QLatin1String("..")) || AStudyName.contains(QLatin1Char('/')) ||
        AStudyName.contains(QLatin1Char('\\')))
        return false;
    for (const QChar c : AStudyName)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool TCRFStudyContext::CheckStudyName(const QString& AStudyName)
{
    if (ValidStudyName(AStudyName))
        return true;
    QString shown = AStudyName;
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    Log()->AddFmt(
        QStringLiteral("Studienavnet \"%s\" kan ikke brukes: det blir navnet på en mappe og kan ikke "
                       "inneholde \"/\", \"\\\", \"..\" eller kontrolltegn."),
        {shown}, TLogLevel::ltError);
    return false;
}

void TCRFStudyContext::SetStudyName(const QString& AStudyName)
{
    const QString text = Format(QStringLiteral("%s(%s)"), {QStringLiteral("SetStudyName"), AStudyName});
    EnterMethod(text);
    SwitchStudy(AStudyName);
    LeaveMethod(text);
}

void TCRFStudyContext::SwitchStudy(const QString& AStudyName)
{
    if (AStudyName.isEmpty() || AStudyName == FStudyName || !CheckStudyName(AStudyName))
        return;
    if (!FStudyName.isEmpty()) {
        // Observers first see no study at all.
        FStudyName.clear();
        FStudyId = 0;
        NotifyStudyObservers();
    }
    SetStudyNameInDatabase(AStudyName);
}

void TCRFStudyContext::SetStudyNameInDatabase(const QString& AStudyName)
{
    const QString text =
        Format(QStringLiteral("%s(\"%s\")"), {QStringLiteral("SetStudyNameInDatabase"), AStudyName});
    EnterMethod(text);
    if (FStudyName != AStudyName)
        CloseSession();
    FStudyName = AStudyName;
    LoadStudyProperties();
    LeaveMethod(text);
}

void TCRFStudyContext::LoadStudyProperties()
{
    const QString text =
        Format(QStringLiteral("%s: StudyName=\"%s\""), {QStringLiteral("LoadStudyProperties"), FStudyName});
    EnterMethod(text);
    FSessId = 0;
    FStudyId = 0;
    fUpdates = 0;
    fInserts = 0;
    if (!FStudyName.isEmpty()) {
        if (FSQL) {
            const int studyId = FirstInteger(FSQL->FastQuery(SqlStudyIdByName, {FStudyName}));
            if (studyId > 0) {
                FStudyId = studyId;
                FSessId = FirstInteger(
                    FSQL->FastQuery(SqlAddSession, {studyId, ComputerName(), GetWindowsUserName(),
                                                    QVariant::fromValue(Now()), fAppVersion}));
            }
        } else
            Log()->Add(QStringLiteral("SQL is unassigned, no settings loaded."), TLogLevel::ltInfo);
        NotifyStudyObservers();
    }
    LeaveMethod(QStringLiteral("LoadStudyProperties"));
}

void TCRFStudyContext::AfterLogin(IDatabaseConnection* Sender)
{
    EnterMethod(QStringLiteral("AfterLogin"));
    auto* sql = dynamic_cast<ISQL*>(Sender);
    if (!sql)
        throw Exception(QStringLiteral("Sender must support ISQL "));
    // A session row of an earlier connection is closed before a new one is
    // opened, so that its counts are kept; one that cannot be closed any
    // more (the server is gone, another login) is given up with a warning.
    if (FSessId > 0) {
        try {
            FSQL = sql;
            CloseSession();
        } catch (const std::exception& E) {
            Log()->SilentWarningFmt(
                QStringLiteral("%s.%s: %s"),
                {ClassName(this), QStringLiteral("AfterLogin"), QString::fromUtf8(E.what())});
        }
    }
    FSQL = sql;
    if (!FStudyName.isEmpty())
        LoadStudyProperties();
    LeaveMethod(QStringLiteral("AfterLogin"));
}

QString TCRFStudyContext::GetNamePath() const
{
    return ClassName(this);
}

QString TCRFStudyContext::GetDisplayName() const
{
    return QStringLiteral("Brukerøkt");
}

void TCRFStudyContext::AddStudyObserver(IStudyObserver* AStudyObserver)
{
    EnterMethod(
        Format(QStringLiteral("AddObserver( %d ): %s"),
               {int(FStudyObservers.size()), AStudyObserver ? AStudyObserver->GetNamePath() : QString()}));
    if (AStudyObserver)
        FStudyObservers.append(AStudyObserver);
    LeaveMethod(QStringLiteral("AddObserver"));
}

void TCRFStudyContext::RemoveStudyObserver(IStudyObserver* AStudyObserver)
{
    FStudyObservers.removeAll(AStudyObserver);
}

void TCRFStudyContext::RemoveAllStudyObservers()
{
    FStudyObservers.clear();
}

void TCRFStudyContext::NotifyStudyObservers()
{
    EnterMethod(QStringLiteral("NotifyStudyObservers"));
    IStudyId* sender = this;
    // By index: an observer may register another one while it is told.
    for (int i = 0; i < FStudyObservers.size(); ++i)
        FStudyObservers.at(i)->AfterStudyChange(sender);
    LeaveMethod(QStringLiteral("NotifyStudyObservers"));
}

void TCRFStudyContext::CloseSession()
{
    if (FSessId <= 0)
        return;
    if (FSQL && FSQL->GetConnected())
        FSQL->ExecuteCommand(SqlCloseSession, {FSessId, fUpdates, fInserts});
    FSessId = 0;
    fUpdates = 0;
    fInserts = 0;
}

// TCRFStudyContextFileSystem

TCRFStudyContextFileSystem::TCRFStudyContextFileSystem(const QString& ARoot, ILog* ALog)
    : TCRFStudyContext(ALog), FWorkDir(ARoot), FMetadataBaseUrl(DefaultMetadataBaseUrl())
{
}

void TCRFStudyContextFileSystem::AfterConstruction()
{
    TCRFStudyContext::AfterConstruction();
    SetRoot(FWorkDir);
}

QString TCRFStudyContextFileSystem::DefaultMetadataBaseUrl()
{
    return QStringLiteral("https://localhost/crf/");
}

void TCRFStudyContextFileSystem::SetMetadataBaseUrl(const QString& AValue)
{
    const QString url = AValue.trimmed();
    FMetadataBaseUrl = url.isEmpty() ? DefaultMetadataBaseUrl() : WithSlash(url);
}

void TCRFStudyContextFileSystem::ReadSettings(IContextParameters* ASettings)
{
    if (ASettings)
        SetMetadataBaseUrl(ASettings->ReadString(TSettingsScope::ssInstall, QStringLiteral("Study"),
                                                 QStringLiteral("MetadataBaseUrl"),
                                                 DefaultMetadataBaseUrl()));
}

void TCRFStudyContextFileSystem::SetRoot(const QString& ARootDir)
{
    QString root = ARootDir;
    if (root.isEmpty())
        root = GlobalExeParams().Values(QStringLiteral("DIR"));
    if (root.isEmpty())
        root = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    FWorkDir = WithSlash(root);
    if (!QDir().mkpath(FWorkDir))
        Log()->SilentErrorFmt(
            QStringLiteral("%s.Set_Root: %s"),
            {ClassName(this), Format(QStringLiteral("Kan ikke opprette mappen \"%s\""), {FWorkDir})});
}

QString TCRFStudyContextFileSystem::StudyFolderName() const
{
    const QString name = StudyName();
    if (name.isEmpty() || QFileInfo(FWorkDir + name).isDir())
        return name;
    const QStringList folders = QDir(FWorkDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& folder : folders)
        if (folder.compare(name, Qt::CaseInsensitive) == 0)
            return folder;
    return name;
}

QString TCRFStudyContextFileSystem::ProtocolDir(bool AOnWeb) const
{
    if (AOnWeb)
        return WebProtocolsURL() + UrlSegment(StudyName()) + QLatin1Char('/');
    return FWorkDir + StudyFolderName() + QLatin1Char('/');
}

QString TCRFStudyContextFileSystem::StudySubDir(const QString& ASubDir, bool AShared, bool AOnWeb) const
{
    QString result = AOnWeb ? WebProtocolsURL() : FWorkDir;
    if (!AShared)
        result += (AOnWeb ? UrlSegment(StudyName()) : StudyFolderName()) + QLatin1Char('/');
    return result + ASubDir + QLatin1Char('/');
}

QString TCRFStudyContextFileSystem::PatientDir(bool AShared, bool AOnWeb) const
{
    return StudySubDir(QStringLiteral("Patient"), AShared, AOnWeb);
}

QString TCRFStudyContextFileSystem::PopulationDir(bool AShared, bool AOnWeb) const
{
    return StudySubDir(QStringLiteral("Population"), AShared, AOnWeb);
}

QString TCRFStudyContextFileSystem::PatientHomePage() const
{
    return PatientDir(false, false) + Format(QStringLiteral("%sPatient.html"), {StudyName()});
}

QString TCRFStudyContextFileSystem::UDL() const
{
    return Path() + StudyName() + QStringLiteral(".UDL");
}

QString TCRFStudyContextFileSystem::IniFile() const
{
    return Path() + StudyName() + QStringLiteral(".Config.TXT");
}

QString TCRFStudyContextFileSystem::VisitsFile() const
{
    return Path() + QStringLiteral("visits.xml");
}

QString TCRFStudyContextFileSystem::LogoFile() const
{
    return Path() + QStringLiteral("logo.bmp");
}

QString TCRFStudyContextFileSystem::FormFile(int ASurveyId) const
{
    return Path() + Format(QStringLiteral("form-%d.xml"), {ASurveyId});
}

QString TCRFStudyContextFileSystem::VisitsURL() const
{
    return FMetadataBaseUrl + QStringLiteral("CRFGetVisits.asp?StudyName=") + UrlSegment(StudyName());
}

QString TCRFStudyContextFileSystem::FormURL(int ASurveyId) const
{
    return FMetadataBaseUrl + Format(QStringLiteral("CRFGetForm.asp?FormName=%d"), {ASurveyId});
}

QString TCRFStudyContextFileSystem::WebProtocolsURL() const
{
    return FMetadataBaseUrl + QStringLiteral("protocols/");
}

void TCRFStudyContextFileSystem::BuildProtocolList(QStringList& AList)
{
    const QStringList folders = QDir(FWorkDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& folder : folders)
        if (!folder.startsWith(QLatin1Char('.')) && !folder.contains(QLatin1Char('.')) &&
            QFileInfo(FWorkDir + folder + QStringLiteral("/visits.xml")).isFile())
            AList.append(folder.toUpper());
}

void TCRFStudyContextFileSystem::SelectStudy(QObject* Sender)
{
    IDatabasePickList* pickList = GlobalPickList();
    OVRANE_ASSERT(pickList, QStringLiteral("GlobalPickList must be assigned"));
    const int studyId =
        pickList->SelectInteger(SqlOtherStudies, {StudyId()}, QStringLiteral("Velg fagjournal"),
                                QStringLiteral("Listen viser alle fagjournaler i systemet."));
    if (studyId <= 0)
        return;
    TDataSet* data = SQLOrNull() ? SQLOrNull()->FastQuery(SqlStudyNameById, {studyId}) : nullptr;
    OVRANE_ASSERT(data, QStringLiteral("SelectStudy: no database"));
    const QString name = data->Eof() ? QString() : data->Fields(0).AsString();
    data->Close();
    if (!name.isEmpty())
        SetStudyNameOnDisk(name);
}

void TCRFStudyContextFileSystem::SetStudyNameOnDisk(const QString& AStudyName)
{
    EnterMethod(QStringLiteral("SetStudyNameOnDisk"));
    if (CheckStudyName(AStudyName)) {
        // Observers are told once, after the new study is loaded.
        SetStudyNameInDatabase(AStudyName);
        if (!QDir().mkpath(ProtocolDir(false)))
            Log()->SilentErrorFmt(
                QStringLiteral("%s.%s: %s"),
                {ClassName(this), QStringLiteral("SetStudyNameOnDisk"),
                 Format(QStringLiteral("Kan ikke opprette mappen \"%s\""), {ProtocolDir(false)})});
    }
    LeaveMethod(QStringLiteral("SetStudyNameOnDisk"));
}
