#include "EPR/Lab/EPR.Lab.Wiring.h"

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "EPR/Lab/EPR.Lab.Chronology.h"
#include "EPR/Lab/EPR.Lab.Matrix.h"
#include "EPR/Lab/EPR.Lab.Narrator.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

TLabModule::TLabModule() = default;
TLabModule::~TLabModule() = default;
#include "EPR/Lab/Kessom.LabCollect.IniSettings.h"
#include "LIB/GUI/Ovrane.VclForm.Progress.h"

std::unique_ptr<TLabModule> IncludeLabModule(TCRFSimpleContext* AContext, IClinData* AClinData, ILog* ALog,
                                             const std::function<void(TLabModule*)>& AImportReaders)
{
    auto lab = std::make_unique<TLabModule>();
    IncludeLabModule(*lab, AContext, AClinData, ALog, AImportReaders);
    return lab;
}

void IncludeLabModule(TLabModule& ALab, TCRFSimpleContext* AContext, IClinData* AClinData, ILog* ALog,
                      const std::function<void(TLabModule*)>& AImportReaders)
{
    TLabModule* lab = &ALab;
    ISQL* sql = static_cast<ISQL*>(AContext);
    // The classes, read once after every login by the mapper: by lab code
    // for the readers, and handed to the classifier, by the laboratory's
    // name for the lab matrix.
    lab->fLabMapper = MakeOwned<TLabMapper>(ALog);
    lab->fLabClassifier = MakeOwned<TRegExLabClassifier>(ALog);
    lab->fLabMapper->OnClassesLoaded = [classifier = lab->fLabClassifier.get()](const TLabClassDictionary& AClasses) {
        classifier->Load(AClasses);
    };
    AContext->Database()->AddLoginObserver(lab->fLabMapper.get());
    // The open patient's results; macros read it as "LabData".
    lab->fLabData = std::make_unique<TLabDataContainer>();
    AContext->RegisterObject(QStringLiteral("LabData"), lab->fLabData.get());
    // The recent results as text for notes ("[LabText.Latest]").
    lab->fLabNarrator = std::make_unique<TLabNarrator>(lab->fLabData.get(), ALog);
    AContext->RegisterObject(QStringLiteral("LabText"), lab->fLabNarrator.get());
    // The rows of the lab page: groups after every login, the patient's
    // entries when a person opens.
    lab->fLabMatrix = MakeOwned<TEprLabMatrix>(lab->fLabData.get(), lab->fLabClassifier.get(), sql, ALog);
    AContext->ActiveCase()->AddObserver(lab->fLabMatrix.get());
    AContext->Database()->AddLoginObserver(lab->fLabMatrix.get());
    AContext->RegisterObject(QStringLiteral("LabMatrix"), lab->fLabMatrix.get());
    // The direct readers, after the import readers that fill the database.
    if (AImportReaders)
        AImportReaders(lab);
    lab->fLabReader = std::make_unique<TQuenlarLabCollector>(sql, lab->fLabMapper.get(), ALog);
    AContext->RegisterObject(QStringLiteral("LabReader"), lab->fLabReader.get());
    lab->fLabReaderClinData = std::make_unique<TCRFLabCollector>(AClinData, lab->fLabMapper.get(), ALog);
    AContext->RegisterObject(QStringLiteral("CrfLabReader"), lab->fLabReaderClinData.get());
    AContext->Database()->AddLoginObserver(lab->fLabReaderClinData.get());
    // The chronology reads the container the matrix fills: told of an opened
    // person after the matrix, and of every refill by the matrix itself.
    lab->fLabChronology = MakeOwned<TEPRLabChronology>(lab->fLabData.get(), QStringLiteral("LabChronology"), sql, ALog);
    AContext->ActiveCase()->AddObserver(lab->fLabChronology.get());
    AContext->ActiveCase()->Vmr()->RegisterList(lab->fLabChronology->EntryList());
    AContext->RegisterObject(QStringLiteral("LabChronology"), lab->fLabChronology.get());
    lab->fLabMatrix->AddReloadObserver(lab->fLabChronology.get());
}

void AttachLabReaders(TLabModule* ALab, TCRFSimpleContext* AContext, ILog* ALog)
{
    if (!AContext)
        return;
    for (IEPRLabReader* reader : AContext->GetAllImplementors<IEPRLabReader>()) {
        if (!ALab || !ALab->fLabMatrix)
            continue;
        ALab->fLabMatrix->AttachReader(reader);
        ALog->SilentSuccessFmt(QStringLiteral("LabReader %s attached"), {ClassName(reader)});
    }
}

void IncludeKessomLabReader(TLabModule* ALab, TCRFSimpleContext* AContext, IContextParameters* ASettings,
                            QWidget* AOwner, ILog* ALog)
{
    ALab->fLabServiceLunmara = std::make_unique<TLunmaraLabService>(QString(), ASettings);
    ALab->fLabServiceSettings = std::make_shared<TLabServiceSettings>(ASettings);
    ALab->fLabProgressLunmara = CreateProgressForm(AOwner, QStringLiteral("Lunmara Labdata"));
    ALab->FLabReaderLunmara = std::make_unique<TLunmaraLabCollector>(
        ALab->fLabServiceLunmara.get(), ALab->fLabServiceSettings, AContext, ALab->fLabProgressLunmara,
        static_cast<ISQL*>(AContext), ALog);
    AContext->RegisterObject(QStringLiteral("KessomLabReader"), ALab->FLabReaderLunmara.get());
}

void FreeKessomLabReader(TLabModule* ALab)
{
    if (!ALab)
        return;
    ALab->FLabReaderLunmara.reset();
    ALab->fLabServiceSettings.reset();
    ALab->fLabServiceLunmara.reset();
}

void FreeLabReaders(TLabModule* ALab, TCRFSimpleContext* AContext)
{
    if (!ALab)
        return;
    if (ALab->fLabChronology) {
        if (ALab->fLabMatrix)
            ALab->fLabMatrix->RemoveReloadObserver(ALab->fLabChronology.get());
        if (AContext) {
            AContext->ActiveCase()->RemoveObserver(ALab->fLabChronology.get());
            AContext->ActiveCase()->Vmr()->UnregisterList(ALab->fLabChronology->EntryList());
        }
    }
    ALab->fLabChronology.reset();
    // Every reader the matrix was given goes now, the import readers too
    // (freed right after this), so the matrix never holds a freed reader.
    if (ALab->fLabMatrix)
        ALab->fLabMatrix->DetachAllReaders();
    if (AContext && ALab->fLabReaderClinData)
        AContext->Database()->RemoveLoginObserver(ALab->fLabReaderClinData.get());
    ALab->fLabReaderClinData.reset();
    ALab->fLabReader.reset();
}

void FreeLabObjects(TLabModule* ALab, TCRFSimpleContext* AContext)
{
    if (!ALab)
        return;
    if (AContext && ALab->fLabMatrix) {
        AContext->ActiveCase()->RemoveObserver(ALab->fLabMatrix.get());
        AContext->Database()->RemoveLoginObserver(ALab->fLabMatrix.get());
    }
    ALab->fLabMatrix.reset();
    ALab->fLabNarrator.reset();
    ALab->fLabData.reset();
    if (ALab->fLabMapper)
        ALab->fLabMapper->OnClassesLoaded = nullptr;
    ALab->fLabClassifier.reset();
    if (AContext && ALab->fLabMapper)
        AContext->Database()->RemoveLoginObserver(ALab->fLabMapper.get());
    ALab->fLabMapper.reset();
}
