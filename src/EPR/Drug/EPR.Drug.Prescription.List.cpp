#include "EPR/Drug/EPR.Drug.Prescription.List.h"

#include "EPR/Drug/EPR.Drug.Prescription.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <memory>

void TDrugPrescriptionList::ForceReload(QObject* Sender)
{
    ReloadObjectList(this, [this] {
        if (PersonId() <= 0)
            return;
        TDataSet* data = SQL()->FastQuery(QStringLiteral("EXEC dbo.GetRxPrintQueue :PersonId"), {PersonId()});
        TCloseOnExit closer(data);
        while (!data->Eof()) {
            auto prescription = std::make_unique<TDrugPrescription>(nullptr, SQL(), Log());
            prescription->Load(data);
            const TRxType rxType = prescription->GetRxType();
            if (rxType == TRxType::rxtWhite || rxType == TRxType::rxtBlue)
                AddEntry(prescription.release());
            else
                Log()->SilentErrorFmt(QStringLiteral("Ukjent resepttype for \"%s\""), {prescription->DrugEntity()});
            data->Next();
        }
    });
}

TDrugPrescription* TDrugPrescriptionList::Get_Item(int AIndex) const
{
    return dynamic_cast<TDrugPrescription*>(TEPRObjectList::Get_Item(AIndex));
}
