#include "EPR/Lab/EPR.Lab.Collect.Lunmara.h"

#include "EPR/Lab/EPR.Lab.Lunmara.Interfaces.h"
#include "EPR/Lab/EPR.Lab.SOAP.Lunmara.h"
#include "EPR/Lab/Kessom.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Net.Address.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"
#include "LIB/Service/Ovrane.Xml.Document.h"

#include <QScopeGuard>
#include <QUrl>
#include <cmath>
#include <exception>

TLunmaraLabCollector::TLunmaraLabCollector(ILunmaraLabService* AService,
                                           std::shared_ptr<ILabServiceSettings> ALabSettings,
                                           IStudyContext* AStudyContext, IProgress* AProgress, ISQL* ASQL,
                                           ILog* ALog)
    : FProgress(AProgress), FLabSettings(std::move(ALabSettings)), FLabService(AService),
      FLog(ALog ? ALog : GlobalLog())
{
    OVRANE_ASSERT(FLabSettings != nullptr, QStringLiteral("LabSettings can not be nil"));
    FBase = std::make_unique<TBaseLabCollector>(AStudyContext, AProgress, ASQL, FLog);
    FBase->OnRead = [this](const QString& ANationalId, TDateTime ALastUpdate) {
        return ReadFromWebService(ANationalId, ALastUpdate);
    };
    FParser = std::make_unique<TResultItemParser>(FBase.get(), AProgress, FLog);
}

TLunmaraLabCollector::~TLunmaraLabCollector() = default;

bool TLunmaraLabCollector::GetUsable() const
{
    return FLabService && !FLabSettings->URL().isEmpty() && FLabSettings->Enabled() &&
           IsHttpsOrLocalHttp(QUrl(FLabSettings->URL(), QUrl::StrictMode));
}

int TLunmaraLabCollector::Period(TDateTime ANow, TDateTime ALastUpdate, int AMaxPeriod, bool AGetAll)
{
    // nearbyint rounds halves to even.
    const double days = std::nearbyint(ANow - ALastUpdate + 7);
    if (days > AMaxPeriod)
        return AGetAll ? 0 : AMaxPeriod;
    return int(days);
}

bool TLunmaraLabCollector::LogonWS()
{
    FLabService->SetUrl(FLabSettings->URL());
    try {
        return FLabService->LogonWS(FLabSettings->UserName(), FLabSettings->Password());
    } catch (const std::exception& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.LogonWS: %s"), {ClassName(this), ExceptionMessage(e)});
        return false;
    }
}

bool TLunmaraLabCollector::LogoutWS()
{
    const auto clear = qScopeGuard([this] { FLabService->SetUrl(QString()); });
    return FLabService->LogoutWS();
}

bool TLunmaraLabCollector::ReadLabs(int APersonId, IEPRLabDestination* ADestination)
{
    const QString me = ClassName(this);
    const QString shown = MaskedAddress(FLabSettings->URL());
    FLog->AddFmt(QStringLiteral("%s.ReadLabs(%d): Called, URL=%s"), {me, APersonId, shown}, TLogLevel::ltInfo);
    if (!GetUsable()) {
        FLog->SilentWarningFmt(QStringLiteral("%s.ReadLabs(%d): URL=\"%s\", Enabled=%s"),
                               {me, APersonId, shown,
                                FLabSettings->Enabled() ? QStringLiteral("True") : QStringLiteral("False")});
        if (!shown.isEmpty() && !IsHttpsOrLocalHttp(QUrl(FLabSettings->URL(), QUrl::StrictMode)))
            FLog->SilentWarningFmt(
                QStringLiteral("%s.ReadLabs(%d): the service is only called over https (plain http only on "
                               "this computer)"),
                {me, APersonId});
        return false;
    }
    if (APersonId <= 0)
        return false;
    FPersonId = APersonId;
    const auto done = qScopeGuard([this] {
        if (FProgress)
            FProgress->Done();
    });
    const QString context = Format(QStringLiteral("Kessom.%d"), {APersonId});
    TDateTime lastUpdate;
    if (!FBase->OpenImportContext(context, lastUpdate)) {
        FLog->SilentWarningFmt(QStringLiteral("%s.ReadLabs(%d): No import context"), {me, APersonId});
        return false;
    }
    if (Now() - fMinimumTimeBetweenQueries < lastUpdate) {
        FLog->AddFmt(QStringLiteral("%s.ReadLabs(%d): Skipped, recently updated"), {me, APersonId},
                     TLogLevel::ltInfo);
        return false;
    }
    if (FProgress)
        FProgress->SetInfo(QStringLiteral("Logger på webtjeneste..."));
    if (!LogonWS()) {
        FLog->AddFmt(QStringLiteral("%s.ReadLabs(%d): Login to webserver failed!"), {me, APersonId},
                     TLogLevel::ltInfo);
        return false;
    }
    FLog->AddFmt(QStringLiteral("%s.ReadLabs(%d): Login was successful."), {me, APersonId}, TLogLevel::ltInfo);
    bool result = false;
    std::exception_ptr failure;
    try {
        result = FBase->ReadBaseLabs(APersonId, context, ADestination);
    } catch (...) {
        failure = std::current_exception();
    }
    // Logged off after every successful logon; a failing logoff does not
    // hide the import's own failure.
    if (FProgress)
        FProgress->SetInfo(QStringLiteral("Logger av webtjeneste..."));
    try {
        LogoutWS();
    } catch (const std::exception& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.LogoutWS: %s"), {me, ExceptionMessage(e)});
    }
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

bool TLunmaraLabCollector::ReadFromWebService(int APersonId, const QString& ANationalId, TDateTime ALastUpdate)
{
    FPersonId = APersonId;
    const auto reset = qScopeGuard([this] { FPersonId = 0; });
    return ReadFromWebService(ANationalId, ALastUpdate);
}

bool TLunmaraLabCollector::ReadFromWebService(const QString& ANationalId, TDateTime ALastUpdate)
{
    TMethodTrace trace(FLog, ClassName(this), QStringLiteral("ReadFromWebService"));
    if (ANationalId.isEmpty() || FPersonId == 0)
        return false;
    if (FProgress)
        FProgress->SetInfo(QStringLiteral("Henter labdata fra webtjeneste..."));
    const int period = Period(Now(), ALastUpdate, FLabSettings->MaxPeriod(), FLabSettings->GetAll());
    const QString message = FLabService->GetLabResultsXml(ANationalId, period);
    const QString me = ClassName(this);
    if (message.isEmpty()) {
        FLog->SilentWarningFmt(
            QStringLiteral("%s.ReadFromWebService: SOAP Content was empty, period = %d, probably no recent data. "),
            {me, period});
        return true;
    }
    FLog->AddFmt(QStringLiteral("%s.ReadFromWebService: Size %d bytes"), {me, int(message.size())},
                 TLogLevel::ltInfo);
    TXMLDocument labMessage;
    labMessage.LoadFromXML(message);
    const int errorsBefore = FParser->ErrorCount();
    if (FPersonId > 0 && labMessage.DocumentElement())
        FParser->ExtractResultItems(FPersonId, labMessage.DocumentElement());
    else
        FLog->SilentErrorFmt(QStringLiteral("%s.ReadFromWebService: Invalid PersonId (%d) or "
                                            "labMessage.DocumentElement (very strange)"),
                             {me, FPersonId});
    // An item the parser could not hand over is not a clean run either.
    return FParser->ErrorCount() == errorsBefore;
}
