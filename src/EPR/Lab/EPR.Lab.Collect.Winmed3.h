#pragma once
// TWinmed3LabCollector ("CGMLabReader"): the import reader of the GP record
// system. For the open patient it finds the GP patient by birth date and
// individual number, reads the analyses from 14 days before the last clean
// import on and stores each in the own database, within the import context
// "WM3.<PersonId>". A result that reads as a number ("<5") is stored as a
// number with its comparison, any other ("neg") as a text. Reads of the
// same patient closer together than five seconds are skipped.

#include "EPR/Lab/EPR.Lab.Collect.Base.h"

#include <memory>

class IContextParameters;
class TLabParser;
class TWinmed3Query;

class TWinmed3LabCollector : public TCustomLabCollector, public IEPRLabReader
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Collect.Winmed3")

public:
    TWinmed3LabCollector(IStudyContext* AContext, IProgress* AProgress, ISQL* ASQL, IContextParameters* ASettings,
                         ILog* ALog);
    ~TWinmed3LabCollector() override;

    // IEPRLabReader: whether the reader can run is decided at every read
    // by the query (the base's Usable flag stays false).
    bool GetUsable() const override;
    bool ReadLabs(int APersonId, IEPRLabDestination* ADestination) override;

    // The GP patient of a national id; empty when it does not parse or no
    // patient matches.
    QString FindPatientId(const QString& ANationalId);
    // The import step of a run (OnRead).
    bool MoveLabs(const QString& ANationalId, TDateTime ALastUpdate);

    int RowsAdded() const { return fRowsAdded; }

private:
    std::unique_ptr<TWinmed3Query> fWM3Query;
    std::unique_ptr<TLabParser> fLabParser;
    double fMinInterval = 5.0 / 86400;
    int fRowsAdded = 0;
    IContextParameters* fSettings; // not owned
};
