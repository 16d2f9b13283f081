#pragma once
// The lab module's business objects as the main window makes them: the lab
// mapper and the lab classifier (login observers), the lab data container
// ("LabData"), the lab narrator ("LabText"), the lab matrix ("LabMatrix",
// observer of the open case and of logins), the own-database reader
// ("LabReader"), the clinical-form reader ("CrfLabReader", a login
// observer) and the lab chronology ("LabChronology", observer of the open
// case after the matrix, a list of the record container, rebuilt after
// every refill of the container). The object tree hands the readers out in
// the order they were registered here; AttachLabReaders gives them to the
// matrix in that order.
//
// They are freed in two steps, in the main window's order: the chronology
// and the readers before the clinical data they read (FreeLabReaders), the
// matrix, the narrator, the container and the classes later
// (FreeLabObjects).

#include "EPR/Lab/EPR.Lab.Collect.ClinData.h"
#include "EPR/Lab/EPR.Lab.Collect.Lunmara.h"
#include "EPR/Lab/EPR.Lab.Collect.Quenlar.h"
#include "EPR/Lab/EPR.Lab.Mapper.h"
#include "EPR/Lab/EPR.Lab.SOAP.Lunmara.h"
#include "EPR/Lab/Kessom.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "VMR/VMR.Lab.Classifier.Expressions.h"
#include "VMR/VMR.Lab.List.h"

#include <functional>
#include <memory>

class IClinData;
class IContextParameters;
class ILog;
class QWidget;
class TCRFSimpleContext;
class TEPRLabChronology;
class TEprLabMatrix;
class TLabNarrator;
class TfrmProgress;

// Made and freed in EPR.Lab.Wiring.cpp, where every member's class is known.
struct TLabModule
{
    TLabModule();
    ~TLabModule();
    TLabModule(const TLabModule&) = delete;
    TLabModule& operator=(const TLabModule&) = delete;

    TOwned<TLabMapper> fLabMapper;
    TOwned<TRegExLabClassifier> fLabClassifier;
    std::unique_ptr<TLabDataContainer> fLabData;
    std::unique_ptr<TLabNarrator> fLabNarrator;
    TOwned<TEprLabMatrix> fLabMatrix;
    // The regional web service's reader ("KessomLabReader"), its link and
    // settings; the progress window belongs to the main window.
    std::unique_ptr<TLunmaraLabService> fLabServiceLunmara;
    std::shared_ptr<ILabServiceSettings> fLabServiceSettings;
    TfrmProgress* fLabProgressLunmara = nullptr;
    std::unique_ptr<TLunmaraLabCollector> FLabReaderLunmara;
    std::unique_ptr<TQuenlarLabCollector> fLabReader;
    std::unique_ptr<TCRFLabCollector> fLabReaderClinData;
    TOwned<TEPRLabChronology> fLabChronology;
};

// Makes the lab module's objects and registers them with the context (its
// database's login observers, its object tree). AImportReaders, when given,
// adds the import readers just before the own-database reader, so that
// their rows are read in the same reload.
std::unique_ptr<TLabModule> IncludeLabModule(TCRFSimpleContext* AContext, IClinData* AClinData, ILog* ALog,
                                             const std::function<void(TLabModule*)>& AImportReaders = nullptr);
// The same into a module its caller holds already, so that what was made
// before a failure can be freed by FreeLabReaders and FreeLabObjects.
void IncludeLabModule(TLabModule& ALab, TCRFSimpleContext* AContext, IClinData* AClinData, ILog* ALog,
                      const std::function<void(TLabModule*)>& AImportReaders = nullptr);
// Gives every object of the tree with the lab reader role to the matrix, in
// the tree's order, logging "LabReader <class> attached" for each. Nothing
// without the module.
void AttachLabReaders(TLabModule* ALab, TCRFSimpleContext* AContext, ILog* ALog);
// The regional web service's reader: the link with an empty address (its
// calls held to the [WinInet] limits of ASettings), its settings over
// ASettings, the progress window "Lunmara Labdata" owned by AOwner, the
// reader registered as "KessomLabReader".
void IncludeKessomLabReader(TLabModule* ALab, TCRFSimpleContext* AContext, IContextParameters* ASettings,
                            QWidget* AOwner, ILog* ALog);
// Frees the web service's reader, then its link and settings.
void FreeKessomLabReader(TLabModule* ALab);
// Frees the chronology; the matrix lets go of every reader it was given
// (the import readers are freed right after: the record systems' readers,
// then FreeKessomLabReader); then the clinical-form reader and the
// own-database reader.
void FreeLabReaders(TLabModule* ALab, TCRFSimpleContext* AContext);
// Frees the matrix, the narrator, the container, the classifier and the
// mapper, in that order.
void FreeLabObjects(TLabModule* ALab, TCRFSimpleContext* AContext);
