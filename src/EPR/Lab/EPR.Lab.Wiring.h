#pragma once
// The lab module's business objects as the main window makes them: the lab
// mapper and the lab classifier (login observers), the lab data container
// ("LabData"), the own-database reader ("LabReader") and the clinical-form
// reader ("CrfLabReader", a login observer). The object tree hands the
// readers out in the order they were registered here.
//
// They are freed in two steps, in the main window's order: the readers
// before the clinical data they read (FreeLabReaders), the container and
// the classes later (FreeLabObjects).

#include "EPR/Lab/EPR.Lab.Collect.ClinData.h"
#include "EPR/Lab/EPR.Lab.Collect.Quenlar.h"
#include "EPR/Lab/EPR.Lab.Mapper.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "VMR/VMR.Lab.Classifier.Expressions.h"
#include "VMR/VMR.Lab.List.h"

#include <functional>
#include <memory>

class IClinData;
class ILog;
class TCRFSimpleContext;

struct TLabModule
{
    TOwned<TLabMapper> fLabMapper;
    TOwned<TRegExLabClassifier> fLabClassifier;
    std::unique_ptr<TLabDataContainer> fLabData;
    std::unique_ptr<TQuenlarLabCollector> fLabReader;
    std::unique_ptr<TCRFLabCollector> fLabReaderClinData;
};

// Makes the lab module's objects and registers them with the context (its
// database's login observers, its object tree). AImportReaders, when given,
// adds the import readers just before the own-database reader, so that
// their rows are read in the same reload.
std::unique_ptr<TLabModule> IncludeLabModule(TCRFSimpleContext* AContext, IClinData* AClinData, ILog* ALog,
                                             const std::function<void(TLabModule*)>& AImportReaders = nullptr);
// Frees the clinical-form reader, then the own-database reader.
void FreeLabReaders(TLabModule* ALab, TCRFSimpleContext* AContext);
// Frees the container, the classifier and the mapper, in that order.
void FreeLabObjects(TLabModule* ALab, TCRFSimpleContext* AContext);
