#include "LIB/Service/Ovrane.Database.Simple.h"

#include "LIB/Service/Ovrane.Database.Dialect.h"
#include "LIB/Service/Ovrane.Database.Postgres.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Win.CursorStack.h"

#include <QElapsedTimer>
#include <pwd.h>
#include <unistd.h>

namespace {
const QString kConnect = QStringLiteral("Connect");

// Notices below WARNING are informational and never count as errors.
bool CountsAsError(const TPgMessage& AMessage)
{
    static const QStringList quiet{QStringLiteral("NOTICE"), QStringLiteral("INFO"), QStringLiteral("LOG"),
                                   QStringLiteral("DEBUG")};
    return !quiet.contains(AMessage.Severity);
}

// "Data Source" -> libpq's host and port. The local server (this computer's
// name, "(local)", "." or nothing) is the default local socket.
void AddServer(const QString& AServer, TPgConnectParams& AParams)
{
    QString host = AServer.trimmed();
    QString port;
    const int comma = host.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        port = host.mid(comma + 1).trimmed();
        host = host.left(comma).trimmed();
    }
    const bool local = host.isEmpty() || host == QLatin1String("(local)") || host == QLatin1String(".") ||
                       host.compare(ComputerName(), Qt::CaseInsensitive) == 0;
    if (!local)
        AParams.append({"host", host.toUtf8()});
    if (!port.isEmpty())
        AParams.append({"port", port.toUtf8()});
}
} // namespace

QString OsUserName()
{
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

TSimpleDatabase::TSimpleDatabase(ILog* ALog, QObject* AOwner)
    : QObject(AOwner), FConnString(ComputerName(), QStringLiteral("master")),
      FConnection(std::make_unique<TPgConnection>()), FQuery(std::make_unique<TPgDataSet>()),
      FLog(ALog ? ALog : GlobalLog())
{
    setObjectName(QStringLiteral("DB"));
    FConnection->SetNoticeHandler([this](const TPgMessage& AMessage) { FNotices.push_back(AMessage); });
    FLog->AddFmt(QStringLiteral("%s.%s: Version=\"%s\", FullInstallVer=\"%s\""),
                 {ClassName(this), QStringLiteral("GetDataAccessVersion"), PgLibraryVersion(),
                  QStringLiteral("libpq %1").arg(PgLibraryVersion())},
                 TLogLevel::ltInfo);
}

TSimpleDatabase::~TSimpleDatabase()
{
    FLoginObservers.clear();
    FQuery->Close();
    FConnection->Close();
}

QString TSimpleDatabase::GetConnectionString() const
{
    return FConnString.Value();
}

void TSimpleDatabase::SetConnectionString(const QString& AValue)
{
    FConnString.SetValue(AValue);
}

bool TSimpleDatabase::GetConnected() const
{
    return FConnection->IsOpen();
}

QString TSimpleDatabase::GetUserName() const
{
    return FConnString.IntegratedSecurity() ? OsUserName() : FConnString.Username();
}

QString TSimpleDatabase::GetPassword() const
{
    return FConnString.IntegratedSecurity() ? QString() : FConnString.Password();
}

void TSimpleDatabase::Connect()
{
    if (GetConnected())
        return;
    const QString cls = ClassName(this);
    TMethodTrace trace(FLog, cls, kConnect);
    if (FConnString.IntegratedSecurity()) {
        FLog->AddFmt(QStringLiteral("%s.%s: %s"), {cls, kConnect, FConnString.SafeValue()},
                     TLogLevel::ltInfo);
    } else if (FConnString.HasUsernameAndPassword()) {
        FLog->AddFmt(QStringLiteral("%s.%s: Username and password present"), {cls, kConnect},
                     TLogLevel::ltInfo);
    } else if (FConnString.Value() != FCachedConnString) {
        if (!FLoginDialog)
            throw ELoginInterfaceMissing(QStringLiteral("Påloggingsinformasjon mangler!"));
        FLog->SilentWarningFmt(QStringLiteral("%s.%s: Login needed (%s)"),
                               {cls, kConnect, FConnString.SafeValue()});
        QString userName, password;
        if (!FLoginDialog->Login(userName, password))
            throw ELoginCancelled(QStringLiteral("Bruker avbrøt innlogging."));
        FConnString.SetLogin(userName, password);
    } else {
        FLog->AddFmt(QStringLiteral("%s.%s: Using cached string"), {cls, kConnect}, TLogLevel::ltInfo);
    }

    OpenConnection();
    FCachedConnString = FConnString.Value();
    // Nothing stays half open: a failure from here on closes the
    // connection, so that the next Connect logs in and runs every check again.
    try {
        TDataSet* names = FastQuery(QStringLiteral("SELECT @@SERVERNAME,DB_NAME()"));
        FServerName = names->Fields(0).AsString();
        FDatabaseName = names->Fields(1).AsString();
        names->Close();
        FLog->SilentSuccessFmt(QStringLiteral("%s.%s: SERVER=%s, DATABASE=%s"),
                               {cls, kConnect, FServerName, FDatabaseName});
        const QList<ILoginObserver*> observers = FLoginObservers;
        for (ILoginObserver* observer : observers) {
            if (!observer)
                continue;
            FLog->AddFmt(QStringLiteral("%s.%s: Notify class %s of successful login."),
                         {cls, kConnect, observer->GetNamePath()}, TLogLevel::ltInfo);
            try {
                observer->AfterLogin(this);
            } catch (const std::exception& E) {
                FLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"), {cls, kConnect, ExceptionMessage(E)});
                throw;
            }
        }
    } catch (...) {
        CloseConnection();
        throw;
    }
}

void TSimpleDatabase::OpenConnection()
{
    TPgConnectParams params;
    AddServer(FConnString.Server(), params);
    params.append({"dbname", FConnString.Database().toUtf8()});
    if (FConnString.IntegratedSecurity()) {
        params.append({"user", OsUserName().toUtf8()});
    } else {
        // Role names are folded to lower case, as the server does with
        // unquoted names: user names compare without regard to case.
        params.append({"user", FConnString.Username().toLower().toUtf8()});
        params.append({"password", FConnString.Password().toUtf8()});
    }
    const QString timeout = FConnString.Values(QStringLiteral("Connect Timeout"));
    params.append({"connect_timeout", timeout.isEmpty() ? QByteArray("15") : timeout.toUtf8()});
    params.append({"application_name", QByteArrayLiteral("Quenlar")});
    params.append({"client_encoding", QByteArrayLiteral("UTF8")});
    params.append({"options", QByteArrayLiteral("-c DateStyle=ISO,YMD -c client_min_messages=warning")});
    FQuery->Close();
    FConnection->Open(params);
    // HOST_NAME() answers this computer's name for the session.
    TPgResult r = FConnection->Exec(QStringLiteral("SELECT set_config('compat.host_name', $1, false)"),
                                    {ComputerName().toUtf8()});
    if (!r.Succeeded()) {
        const TPgMessage e = r.Error();
        FConnection->Close();
        throw EDatabaseError(e.Message, e.SqlState);
    }
}

void TSimpleDatabase::CloseConnection()
{
    FQuery->Close();
    FConnection->Close();
}

void TSimpleDatabase::Disconnect()
{
    FLog->AddFmt(QStringLiteral("%s.Disconnect"), {ClassName(this)}, TLogLevel::ltInfo);
    CloseConnection();
}

void TSimpleDatabase::CheckConnected() const
{
    if (!GetConnected())
        throw EDatabaseError(QStringLiteral("Implicit connect not allowed"));
}

QList<QByteArray> TSimpleDatabase::PrepareParameters(const QStringList& ANames, const QVariantList& AParams,
                                                     const QString& AMethod)
{
    if (ANames.size() != AParams.size())
        throw EDatabaseError(Format(QStringLiteral("%s.%s: %d values for %d parameters"),
                                    {ClassName(this), AMethod, AParams.size(), ANames.size()}));
    QList<QByteArray> result;
    result.reserve(AParams.size());
    for (int i = 0; i < AParams.size(); ++i) {
        try {
            result.append(PgParamText(AParams[i]));
        } catch (const std::exception& E) {
            FLog->SilentErrorFmt(QStringLiteral("%s.%s: Parameter %d (%s): %s"),
                                 {ClassName(this), AMethod, i, ANames[i], ExceptionMessage(E)});
            throw;
        }
    }
    return result;
}

int TSimpleDatabase::ExecuteCommand(const QString& ASQL)
{
    return RunCommand(ASQL, {}, false);
}

int TSimpleDatabase::ExecuteCommand(const QString& ASQL, const QVariantList& AParams)
{
    return RunCommand(ASQL, AParams, !AParams.isEmpty());
}

int TSimpleDatabase::RunCommand(const QString& ASQL, const QVariantList& AParams, bool AParseParameters)
{
    TCursorUse wait(crSQLWait);
    CheckConnected();
    if (FLogSql)
        FLog->AddCommand(ASQL);
    if (OnStatement)
        OnStatement(ASQL, AParams);
    const TSqlParameterMarkers& prepared = Prepared(ASQL, AParseParameters);
    QList<QByteArray> values;
    if (AParseParameters)
        values = PrepareParameters(prepared.Names, AParams, QStringLiteral("PrepareCommandParameters"));
    FNotices.clear();
    const TPgResult result = FConnection->Exec(prepared.Text, values);
    std::vector<TPgMessage> errors;
    for (const TPgMessage& notice : FNotices)
        if (CountsAsError(notice))
            errors.push_back(notice);
    FNotices.clear();
    if (!result.Succeeded())
        errors.push_back(result.Error());
    if (errors.empty())
        return 1;
    return ProcessErrors(errors) ? 1 : 0;
}

const TSqlParameterMarkers& TSimpleDatabase::Prepared(const QString& ASQL, bool AParseParameters)
{
    QHash<QString, TSqlParameterMarkers>& cache = FPrepared[AParseParameters ? 1 : 0];
    auto it = cache.find(ASQL);
    if (it != cache.end())
        return it.value();
    // Statement texts are the program's own and few; texts made up at run
    // time must not grow the cache without end.
    if (cache.size() >= 512)
        cache.clear();
    const QString translated = TranslateSql(ASQL);
    TSqlParameterMarkers prepared;
    if (AParseParameters)
        prepared = ReplaceParameterMarkers(translated);
    else
        prepared.Text = translated;
    return cache.insert(ASQL, prepared).value();
}

bool TSimpleDatabase::ProcessErrors(const std::vector<TPgMessage>& AErrors)
{
    const QString cls = ClassName(this);
    TMethodTrace trace(FLog, cls, QStringLiteral("ProcessErrors"));
    FErrorMessages.clear();
    FErrorLevel = TLogLevel::ltDebug;
    QString sqlState;
    for (const TPgMessage& e : AErrors) {
        FLog->SilentWarningFmt(
            QStringLiteral("%s.%s: NativeError=%d Number=%d SQLState=\"%s\" Source=\"%s\" Description=%s"),
            {cls, QStringLiteral("ProcessErrors"), 0, 0, e.SqlState,
             QStringLiteral("PostgreSQL ") + e.Severity, e.Message});
        if (FErrorLevel < TLogLevel::ltWarning)
            FErrorLevel = TLogLevel::ltWarning;
        FErrorMessages.append(e.Message);
        if (sqlState.isEmpty() || e.Severity == QLatin1String("ERROR") ||
            e.Severity == QLatin1String("FATAL"))
            sqlState = e.SqlState;
    }
    if (FErrorLevel > TLogLevel::ltMessage && FHandleAdoErrorsAsExceptions)
        throw EDatabaseCommandFailed(FErrorMessages.join(QLatin1Char('\n')), sqlState);
    for (const QString& message : std::as_const(FErrorMessages))
        FLog->Add(message, FErrorLevel);
    return FErrorLevel < TLogLevel::ltWarning;
}

TDataSet* TSimpleDatabase::FastQuery(const QString& ASQL)
{
    return RunQuery(ASQL, {});
}

TDataSet* TSimpleDatabase::FastQuery(const QString& ASQL, const QVariantList& AParams)
{
    return RunQuery(ASQL, AParams);
}

TDataSet* TSimpleDatabase::RunQuery(const QString& ASQL, const QVariantList& AParams)
{
    TCursorUse wait(crSQLWait);
    CheckConnected();
    FQuery->Close();
    if (OnStatement)
        OnStatement(ASQL, AParams);
    const TSqlParameterMarkers& markers = Prepared(ASQL, true);
    const QList<QByteArray> values =
        PrepareParameters(markers.Names, AParams, QStringLiteral("PrepareQueryParameters"));
    QElapsedTimer timer;
    timer.start();
    FNotices.clear();
    TPgResult result = FConnection->Exec(markers.Text, values);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    FNotices.clear();
    if (!result.Succeeded()) {
        if (FLogSql)
            FLog->AddQuery(ASQL);
        const TPgMessage e = result.Error();
        throw EDatabaseError(e.Message, e.SqlState);
    }
    if (FLogSql)
        FLog->AddQuery(ASQL + Format(QStringLiteral(" ... ( %.1f ms )"), {ms}));
    FQuery->Open(std::move(result));
    return FQuery.get();
}

bool TSimpleDatabase::ObjectExists(const QString& AObjectName, TDbObjectType ADbObjectType)
{
    static const char* const codes[] = {"U", "V", "FN", "P", "F"};
    // The name is bound as a value, never written into the statement.
    TDataSet* ds = FastQuery(QStringLiteral("SELECT OBJECT_ID(:ObjectName,:ObjectType)"),
                             {AObjectName, QString::fromLatin1(codes[int(ADbObjectType)])});
    const bool result = !ds->Eof() && !ds->Fields(0).IsNull();
    ds->Close();
    return result;
}

void TSimpleDatabase::AddLoginObserver(ILoginObserver* AObserver)
{
    OVRANE_ASSERT(!GetConnected(), QStringLiteral("Login observers should be added before login"));
    FLoginObservers.append(AObserver);
}

void TSimpleDatabase::RemoveLoginObserver(ILoginObserver* AObserver)
{
    FLoginObservers.removeAll(AObserver);
}

void TSimpleDatabase::RemoveAllLoginObservers()
{
    FLog->AddFmt(QStringLiteral("%s.RemoveAllLoginObservers"), {ClassName(this)}, TLogLevel::ltInfo);
    FLoginObservers.clear();
}

QString TSimpleDatabase::EncryptPassword(const QString& AUserName, const QString& APassword)
{
    if (APassword.isEmpty())
        return QString();
    CheckConnected();
    return FConnection->EncryptPassword(AUserName.toLower(), APassword);
}

void TSimpleDatabase::SetLoginPassword(const QString& APassword)
{
    if (FConnString.IntegratedSecurity() || FConnString.Username().isEmpty())
        return;
    const bool cached = FConnString.Value() == FCachedConnString;
    FConnString.SetLogin(FConnString.Username(), APassword);
    if (cached)
        FCachedConnString = FConnString.Value();
}

void TSimpleDatabase::AddUser(const QString& AUserName, const QString& APassword)
{
    ExecuteCommand(QStringLiteral("EXEC dbo.AddUser :UserName, :Password"),
                   {AUserName, EncryptPassword(AUserName, APassword)});
}
