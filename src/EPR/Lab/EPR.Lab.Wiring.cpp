#include "EPR/Lab/EPR.Lab.Wiring.h"

#include "CRF/CRF.Context.Facade.h"
#include "LIB/Service/Ovrane.Database.Simple.h"

std::unique_ptr<TLabModule> IncludeLabModule(TCRFSimpleContext* AContext, IClinData* AClinData, ILog* ALog,
                                             const std::function<void(TLabModule*)>& AImportReaders)
{
    auto lab = std::make_unique<TLabModule>();
    // The classes, reloaded after every login: by lab code for the readers,
    // by the laboratory's name for the lab matrix.
    lab->fLabMapper = MakeOwned<TLabMapper>(ALog);
    lab->fLabClassifier = MakeOwned<TRegExLabClassifier>(ALog);
    AContext->Database()->AddLoginObserver(lab->fLabMapper.get());
    AContext->Database()->AddLoginObserver(lab->fLabClassifier.get());
    // The open patient's results; macros read it as "LabData".
    lab->fLabData = std::make_unique<TLabDataContainer>();
    AContext->RegisterObject(QStringLiteral("LabData"), lab->fLabData.get());
    // The direct readers, after the import readers that fill the database.
    if (AImportReaders)
        AImportReaders(lab.get());
    lab->fLabReader =
        std::make_unique<TQuenlarLabCollector>(static_cast<ISQL*>(AContext), lab->fLabMapper.get(), ALog);
    AContext->RegisterObject(QStringLiteral("LabReader"), lab->fLabReader.get());
    lab->fLabReaderClinData = std::make_unique<TCRFLabCollector>(AClinData, lab->fLabMapper.get(), ALog);
    AContext->RegisterObject(QStringLiteral("CrfLabReader"), lab->fLabReaderClinData.get());
    AContext->Database()->AddLoginObserver(lab->fLabReaderClinData.get());
    return lab;
}

void FreeLabReaders(TLabModule* ALab, TCRFSimpleContext* AContext)
{
    if (!ALab)
        return;
    if (AContext && ALab->fLabReaderClinData)
        AContext->Database()->RemoveLoginObserver(ALab->fLabReaderClinData.get());
    ALab->fLabReaderClinData.reset();
    ALab->fLabReader.reset();
}

void FreeLabObjects(TLabModule* ALab, TCRFSimpleContext* AContext)
{
    if (!ALab)
        return;
    ALab->fLabData.reset();
    if (AContext && ALab->fLabClassifier)
        AContext->Database()->RemoveLoginObserver(ALab->fLabClassifier.get());
    ALab->fLabClassifier.reset();
    if (AContext && ALab->fLabMapper)
        AContext->Database()->RemoveLoginObserver(ALab->fLabMapper.get());
    ALab->fLabMapper.reset();
}
