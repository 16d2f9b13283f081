#pragma once
// TLunmaraLabCollector ("KessomLabReader"): the import reader of the
// regional lab-result web service. For the open patient it logs on, asks
// for the KITH message of the days since the last clean import (plus a
// week), stores every result through the import base in the context
// "Kessom.<PersonId>", and logs off: after every successful logon, also
// when the import raised. A context read within MinimumTimeBetweenQueries
// (five minutes) is not asked again.
//
// Usable when the settings give an address and Enabled; the address must be
// https, or http to this computer, else the reader says so and does not run.

#include "EPR/Lab/EPR.Lab.Collect.Base.h"
#include "EPR/Lab/EPR.Lab.Interfaces.h"
#include "EPR/Lab/EPR.Lab.Parser.Kith.h"

#include <QObject>
#include <memory>

class ILabServiceSettings;
class ILog;
class ILunmaraLabService;
class IProgress;
class ISQL;
class IStudyContext;

class TLunmaraLabCollector : public QObject, public IEPRLabReader
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Collect.Lunmara")

public:
    // Raises EAssertionFailed "LabSettings can not be nil" without settings.
    // The service, study context and progress window are not owned.
    TLunmaraLabCollector(ILunmaraLabService* AService, std::shared_ptr<ILabServiceSettings> ALabSettings,
                         IStudyContext* AStudyContext, IProgress* AProgress, ISQL* ASQL, ILog* ALog);
    ~TLunmaraLabCollector() override;

    bool GetUsable() const override;
    bool ReadLabs(int APersonId, IEPRLabDestination* ADestination) override;

    // The import step: the message of the period and its results stored.
    bool ReadFromWebService(const QString& ANationalId, TDateTime ALastUpdate);
    bool ReadFromWebService(int APersonId, const QString& ANationalId, TDateTime ALastUpdate);
    bool LogonWS();
    bool LogoutWS();

    // The days asked for: since the last update plus a week, rounded
    // (halves to even); beyond MaxPeriod 0 (all) with GetAll, else MaxPeriod.
    static int Period(TDateTime ANow, TDateTime ALastUpdate, int AMaxPeriod, bool AGetAll);

    double MinimumTimeBetweenQueries() const { return fMinimumTimeBetweenQueries; }
    void SetMinimumTimeBetweenQueries(double AValue) { fMinimumTimeBetweenQueries = AValue; }
    bool Usable() const { return GetUsable(); }
    const TResultItemParser& Parser() const { return *FParser; }
    TBaseLabCollector& Base() { return *FBase; }

private:
    double fMinimumTimeBetweenQueries = 1.0 / 288;
    std::unique_ptr<TResultItemParser> FParser;
    IProgress* FProgress;
    std::unique_ptr<TBaseLabCollector> FBase;
    int FPersonId = 0;
    std::shared_ptr<ILabServiceSettings> FLabSettings;
    ILunmaraLabService* FLabService;
    ILog* FLog;
};
