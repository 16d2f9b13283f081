#pragma once
// The open patient's lab results in the chronological record: one
// TLabResultSet row per clock hour in which results were taken, listing the
// results by name and the span of their times.
//
// TEPRLabChronology ("LabChronology") reads the container that the lab
// matrix fills. It rebuilds after every refill of the container (as the
// matrix's ILabReloadObserver) and drops its rows before the container is
// emptied, so no row outlives the entries it lists.

#include "EPR/EPR.List.Base.h"
#include "EPR/Lab/EPR.Lab.Matrix.h"
#include "VMR/VMR.Common.Entries.h"

#include <QHash>
#include <vector>

class TLabDataContainer;
class TVmrLabDataFragment;

class TLabResultSet : public TVmrRowFragment, public IVmrFragmentRow
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Chronology")
    Q_PROPERTY(int Count READ Count)

public:
    // Source vmrLab; the span starts empty: earliest the last moment of the
    // day, latest its start.
    explicit TLabResultSet(TDateTime ATimeStamp);
    ~TLabResultSet() override;

    // Widens the span and appends the entry (not owned).
    void Add(TVmrLabDataFragment* ALabEntry);
    int Count() const { return int(fLabResultList.size()); }
    TDateTime EarliestTimestamp() const { return fEarliestTimestamp; }
    TDateTime LatestTimestamp() const { return fLatestTimestamp; }

    // The date and source cells, then one cell with every result by name
    // and the span " ( Kl: 09:05 - 09:40 )" (one time when equal, none at
    // midnight).
    QString AsHtml() override;

    TDateTime TimeStamp() const override { return TVmrCustomFragment::TimeStamp(); }

private:
    std::vector<TVmrLabDataFragment*> fLabResultList; // entries belong to the container
    TDateTime fEarliestTimestamp;
    TDateTime fLatestTimestamp;
};

class TEPRLabChronology : public TEPRObjectList, public IBeforePersonChange, public ILabReloadObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Chronology")

public:
    // ALabContainer is not owned and must outlive the list.
    TEPRLabChronology(TLabDataContainer* ALabContainer, const QString& AName, ISQL* ASQL, ILog* ALog);
    ~TEPRLabChronology() override;

    // The base (clear, remember the person), then ForceReload.
    void AfterPersonOpen(IPersonId* Sender) override;
    // One row per hour of the container's entries.
    void ForceReload(QObject* Sender) override;
    // The rows and the index.
    void Clear() override;

    // IBeforePersonChange
    void BeforePersonClose(IPersonId* APatient) override;
    // ILabReloadObserver: the rows go before a refill and are built again
    // after it, except while a person opens (AfterPersonOpen builds them).
    void BeforeLabReload(TEprLabMatrix* ASender) override;
    void AfterLabReload(TEprLabMatrix* ASender) override;

private:
    TLabDataContainer* fContainer; // not owned
    QHash<qint64, TLabResultSet*> fLabRowIndex; // by hour; the sets belong to the entry list
    // Between a person's close and the next open: a refill of the container
    // is read by the open, not by AfterLabReload.
    bool fOpening = false;
};
