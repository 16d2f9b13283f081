#pragma once
// The record rows of pauses, restarts and stops of the open patient's
// treatments, and the list of pauses ("DrugPauses"). Each row tells who
// paused, restarted or stopped which drug and when; times read "05.03 kl
// 08:00", users by their signature. Every data text is HTML-escaped.

#include "EPR/EPR.List.Base.h"
#include "VMR/VMR.Drug.Entries.h"

class TDrugTreatment;

class TDrugPause : public TDrugBaseStrength
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.Pause")
    Q_PROPERTY(int PauseId READ PauseId)

public:
    // epjFragmentMedication from vmrMedication; the list passes the pause time.
    explicit TDrugPause(TDateTime ATimestamp);

    int PauseId() const { return fPauseId; }
    TDateTime PausedAt() const { return fPausedAt; }
    int PausedBy() const { return fPausedBy; }
    TDateTime RestartAt() const { return fRestartAt; }
    int RestartBy() const { return fRestartBy; }
    QString PauseReason() const { return fPauseReason; }
    TDateTime StopAt() const { return fStopAt; }
    int StopBy() const { return fStopBy; }

    // The strength columns, then the required "PauseId", "PausedBy",
    // "PausedAt", "PauseReason", "RestartAt", "RestartBy", "StopAt" and
    // "StopBy" (EDatabaseError when missing); the creator is the pausing user.
    void Load(TDataSet* ADataset) override;
    // A restart time after the pause time.
    bool Restarted() const;
    // A stop time after the pause time.
    bool StoppedAfterPause() const;
    QString AsHtml() override;

private:
    int fPauseId = 0;
    TDateTime fPausedAt;
    int fPausedBy = 0;
    TDateTime fRestartAt;
    int fRestartBy = 0;
    QString fPauseReason;
    TDateTime fStopAt;
    int fStopBy = 0;
};

class TDrugPauseRestart : public TDrugBaseStrength
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.Pause")

public:
    // The restart of APause (not owned; both live in the same list): its
    // time stamp is the restart time, its creator the restarting user; ATC
    // (normalised), name, strength and unit of the pause, not its form.
    explicit TDrugPauseRestart(TDrugPause* APause);
    TDrugPause* Pause() const { return fPause; }
    QString AsHtml() override;

private:
    TDrugPause* fPause;
};

class TDrugStopEntry : public TDrugBaseStrength
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.Pause")

public:
    // The stop of ATreatment: epjFragmentNote from vmrMedication at its stop
    // time; ATC (normalised), strength, unit, name and form of the treatment;
    // the creator is who stopped it.
    explicit TDrugStopEntry(TDrugTreatment* ATreatment);
    int GetStopBy() const { return CreatedBy(); }
    QString StopReason() const { return fStopReason; }
    QString AsHtml() override;

private:
    QString fStopReason;
};

class TDrugPauseList : public TEPRObjectList
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.Pause")

public:
    // Made with MakeOwned<TDrugPauseList>("DrugPauses", sql, log).
    using TEPRObjectList::TEPRObjectList;

    void AfterPersonOpen(IPersonId* Sender) override { OpenAndReload(Sender); }
    // "EXEC dbo.GetDrugPauses :PersonId": per row a TDrugPause and, when it
    // was restarted, its TDrugPauseRestart right after it; nothing for a
    // person id of 0 or below.
    void ForceReload(QObject* Sender) override;
};
