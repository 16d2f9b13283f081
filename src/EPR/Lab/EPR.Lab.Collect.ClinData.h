#pragma once
// TCRFLabCollector ("CrfLabReader", "Labdata fra skjema"): values typed
// into clinical forms shown among the lab results. A form item mapped to a
// lab class ("EXEC CRF.GetItemToLabMapping", reloaded after every login)
// gives one entry per stored value that the class accepts: LabCodeId minus
// the item id, the class's name followed by " (skjema)", classed with the
// class. The clinical data always holds the open person.

#include "EPR/Lab/EPR.Lab.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QHash>
#include <QObject>
#include <QString>

class IClinData;
class ILabMapper;
class ILog;

class TCRFLabCollector : public QObject, public IEPRLabReader, public ILoginObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Collect.ClinData")

public:
    // Raises EAssertionFailed "Dataset must be assigned" or "LabMap must be
    // assigned" when either is null.
    TCRFLabCollector(IClinData* ADataset, ILabMapper* ALabMap, ILog* ALog);

    // IEPRLabReader: true after construction; after a login whether the
    // item mapping loaded.
    bool GetUsable() const override { return fUsable; }
    // Every stored value of the open person's clinical data that an item
    // mapping turns into an entry; false (logged) when the walk failed or
    // there is no destination.
    bool ReadLabs(int APersonId, IEPRLabDestination* ADestination) override;

    // ILoginObserver: reloads the item mapping. A failure (also a second
    // mapping of one item) is logged; the rows read before it stay and the
    // reader is not usable.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override { return QStringLiteral("Labdata fra skjema"); }

    // The mapped items (item id to lab class id).
    const QHash<int, int>& ItemMap() const { return fMapItemIdToLabClassId; }

private:
    void ParseDataset();

    IClinData* fClinDataSet;                  // not owned
    IEPRLabDestination* FDestination = nullptr; // of the read under way; not owned
    ILog* FLog;                               // not owned
    QHash<int, int> fMapItemIdToLabClassId;
    ILabMapper* fLabMapper;                   // not owned
    bool fUsable = true;
};
