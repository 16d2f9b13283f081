#include "CRF/CRF.Input.Form.Status.h"

#include <algorithm>

TCurrentFormStatus::TCurrentFormStatus(ICRFForm* AForm) : FForm(AForm) {}

void TCurrentFormStatus::AddObserver(ICRFFormStatusObserver* AObserver)
{
    if (AObserver && std::find(FObservers.begin(), FObservers.end(), AObserver) == FObservers.end())
        FObservers.push_back(AObserver);
}

void TCurrentFormStatus::RemoveObserver(ICRFFormStatusObserver* AObserver)
{
    FObservers.erase(std::remove(FObservers.begin(), FObservers.end(), AObserver), FObservers.end());
}

void TCurrentFormStatus::Update(TCRFFormStatus AStatus, int ACompleteness)
{
    if (AStatus == FStatus && ACompleteness == FCompleteness)
        return;
    Store(AStatus, ACompleteness);
    // An observer may leave the list while it is told.
    const std::vector<ICRFFormStatusObserver*> observers = FObservers;
    for (ICRFFormStatusObserver* observer : observers)
        if (std::find(FObservers.begin(), FObservers.end(), observer) != FObservers.end())
            observer->AfterFormStatusChange(FForm);
}

void TCurrentFormStatus::Store(TCRFFormStatus AStatus, int ACompleteness)
{
    FStatus = AStatus;
    FCompleteness = ACompleteness;
}

void TCurrentFormStatus::Clear()
{
    Store(TCRFFormStatus::fsUndefined, 0);
}

void TCurrentFormStatus::Unlock()
{
    if (FCompleteness == 100)
        FStatus = TCRFFormStatus::fsComplete;
    else if (FCompleteness != 0)
        FStatus = TCRFFormStatus::fsIncomplete;
    else
        FStatus = TCRFFormStatus::fsEmpty;
}

void TLoadedFormStatus::Clear()
{
    TCurrentFormStatus::Clear();
    FLoadedAt = TDateTime(0);
}

void TLoadedFormStatus::StartLoad()
{
    Clear();
    FLoading = true;
    FLoadedAt = TDateTime(0);
}

void TLoadedFormStatus::StopLoad(TCRFFormStatus AStatus, int ACompleteness)
{
    Store(AStatus, ACompleteness);
    FLoadedAt = Now();
    FLoading = false;
}
