#pragma once
// TYarvLabCollector ("YarvLabReader"): the import reader of the hospital
// record system. For the open patient it finds the hospital's person by
// national id, selects that patient for its own connection to the
// hospital's database, reads the results from 14 days before the last
// clean import on and stores each in the own database (dbo.AddLabData),
// within the import context "Yarv.<PersonId>".
//
// Install settings, section "Yarv": "Server" as "host:port:database" (the
// host may be the folder of the server's socket), "enabled", "SykehusId"
// (only that hospital's results), "tovrimsel.username" and
// "tovrimsel.password" (scrambled).
//
// Only the rows of the person found are stored: a row of another hospital
// person (the patient selection failed to hold) is skipped and counted as
// an error of the run, so the last update stays.

#include "EPR/Lab/EPR.Lab.Collect.Base.h"

#include <memory>

class IContextParameters;
class TSimpleDatabase;

class TYarvLabCollector : public TCustomLabCollector, public IEPRLabReader
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Collect.Yarv")

public:
    // Sets the connection up; raises EAssertionFailed "Settings must be
    // assigned" without settings.
    TYarvLabCollector(IStudyContext* AContext, IProgress* AProgress, ISQL* ASQL, IContextParameters* ASettings,
                      ILog* ALog);
    ~TYarvLabCollector() override;

    // IEPRLabReader
    bool GetUsable() const override { return FUsable; }
    bool ReadLabs(int APersonId, IEPRLabDestination* ADestination) override;
    bool ReadLabs(int APersonId) { return ReadLabs(APersonId, nullptr); }

    // The hospital's person of a national id: the id unchanged, then as a
    // temporary number (third digit + 4), then as a D-number (first digit
    // + 4). Raises "NationalId must have exactly 11 characters!", or EAbort
    // "FindYarvPersonId(%s): No match found".
    int FindYarvPersonId(const QString& ANationalId);
    // Selects the patient whose results the hospital's view shows.
    void SelectYarvPatient(int AYarvPersonId);
    // The import step of a run (OnRead).
    bool MoveLabs(const QString& ANationalId, TDateTime ALastUpdate);

    QString GetUserId();
    QString GetPassword();
    QString LabQuery() const;
    QString ContextName() const;

    // The national id with the digit at AIndex increased by 4, written as
    // the first character of the sum: 0 to 5 become 4 to 9, 6 to 9 become 1.
    static QString ShiftDigit(const QString& ANationalId, int AIndex);
    // A text result's value: trimmed, without a final "*" (AText keeps that
    // form), every "," and "." read as the decimal separator; -1 when it is
    // not a number.
    static double TextToNumber(QString& AText);

private:
    void EnsureConnected();

    std::unique_ptr<TSimpleDatabase> FYarvConn;
    IContextParameters* FSettings; // not owned
};
