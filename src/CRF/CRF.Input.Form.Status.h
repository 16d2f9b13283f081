#pragma once
// The status and completeness of a filled form: as it is now
// (TCurrentFormStatus, which tells its observers of every change) and as it
// was when the form was loaded (TLoadedFormStatus).

#include "CRF/CRF.Input.Interfaces.h"

#include <vector>

class TCurrentFormStatus
{
public:
    // AForm is the form reported to the observers; not owned.
    explicit TCurrentFormStatus(ICRFForm* AForm);
    virtual ~TCurrentFormStatus() = default;
    TCurrentFormStatus(const TCurrentFormStatus&) = delete;
    TCurrentFormStatus& operator=(const TCurrentFormStatus&) = delete;

    TCRFFormStatus Status() const { return FStatus; }
    int Completeness() const { return FCompleteness; }

    // Observers are not owned; those that answer ICRFFormStatusObserver are
    // told, in the order they were added. Adding one twice keeps one.
    void AddObserver(ICRFFormStatusObserver* AObserver);
    void RemoveObserver(ICRFFormStatusObserver* AObserver);
    // Stores and tells every observer when status or completeness changed.
    void Update(TCRFFormStatus AStatus, int ACompleteness);
    // fsUndefined and 0, nobody told.
    virtual void Clear();
    // The status the completeness gives (100 complete, 0 empty, else
    // incomplete), nobody told.
    void Unlock();

protected:
    void Store(TCRFFormStatus AStatus, int ACompleteness);

private:
    std::vector<ICRFFormStatusObserver*> FObservers;
    ICRFForm* FForm;
    TCRFFormStatus FStatus = TCRFFormStatus::fsUndefined;
    int FCompleteness = 0;
};

class TLoadedFormStatus : public TCurrentFormStatus
{
public:
    using TCurrentFormStatus::TCurrentFormStatus;

    TDateTime LoadedAt() const { return FLoadedAt; }
    bool Loading() const { return FLoading; }

    void Clear() override;
    // Cleared, loading, loaded at 0.
    void StartLoad();
    // The status at the end of the load, loaded now.
    void StopLoad(TCRFFormStatus AStatus, int ACompleteness);

private:
    TDateTime FLoadedAt;
    bool FLoading = false;
};
