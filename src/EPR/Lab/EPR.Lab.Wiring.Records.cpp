#include "EPR/Lab/EPR.Lab.Wiring.Records.h"

#include "CRF/CRF.Context.Facade.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

std::unique_ptr<TLabRecordReaders> IncludeRecordLabReaders(TCRFSimpleContext* AContext,
                                                           IContextParameters* ASettings, ILog* ALog,
                                                           const TMakeProgress& AMakeProgress)
{
    auto readers = std::make_unique<TLabRecordReaders>();
    auto* study = static_cast<IStudyContext*>(AContext);
    auto* sql = static_cast<ISQL*>(AContext);
    IProgress* yarvProgress = AMakeProgress ? AMakeProgress(QStringLiteral("Yarv Labdata")) : nullptr;
    readers->fLabReaderYarv = std::make_unique<TYarvLabCollector>(study, yarvProgress, sql, ASettings, ALog);
    AContext->RegisterObject(QStringLiteral("YarvLabReader"), readers->fLabReaderYarv.get());
    IProgress* gpProgress = AMakeProgress ? AMakeProgress(QStringLiteral("CGM Allmenn Labdata")) : nullptr;
    readers->fLabReaderWinmed3 = std::make_unique<TWinmed3LabCollector>(study, gpProgress, sql, ASettings, ALog);
    AContext->RegisterObject(QStringLiteral("CGMLabReader"), readers->fLabReaderWinmed3.get());
    return readers;
}

void FreeRecordLabReaders(TLabRecordReaders* AReaders)
{
    if (!AReaders)
        return;
    AReaders->fLabReaderWinmed3.reset();
    AReaders->fLabReaderYarv.reset();
}

std::unique_ptr<TWinmed3Pasienter> IncludeGpPatientList(IContextParameters* ASettings, ILog* ALog)
{
    if (!ASettings ||
        !ASettings->ValueExists(TSettingsScope::ssInstall, QStringLiteral("Winmed3"), QStringLiteral("ConnectionString")))
        return nullptr;
    return std::make_unique<TWinmed3Pasienter>(ASettings, ALog);
}
