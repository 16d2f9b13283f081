#pragma once
// The open case of a database benchmark, as the main window makes it: the
// bench user logged in to a study of the bench's own, and the active case
// that opens patients and tells its observers.

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.ActiveUser.h"
#include "CRF/CRF.Input.EventMap.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QString>

class TBenchStudy : public IStudyContext, public IStudySession
{
public:
    explicit TBenchStudy(const QString& AName) : FName(AName) {}
    int FStudyId = 0;
    int StudyId() const override { return FStudyId; }
    QString StudyName() const override { return FName; }
    int Id() const override { return 0; }
    void SetStudyId(int AValue) override { FStudyId = AValue; }
    void IncrementUpdates() override {}
    void IncrementInserts() override {}
    void SetStudyName(const QString&) override {}

private:
    QString FName;
};

// Events of one a day.
class TScaleOne : public ICRFEventMap
{
public:
    int GetEventScale() const override { return 1; }
    TDateTime EventNumToTime(int AEventNum) const override { return TDateTime(AEventNum + 1.0); }
    int TimeToEventNum(TDateTime ATime) const override { return int(ATime.Value - 1 + 1.0 / 86400); }
};

class TNoClipboard : public ICaseClipboard
{
public:
    void EmptyClipboard() override {}
};

// The user of AStudy logged in through ASql (statements) and ADatabase (the
// connection told of the login), and the active case of that user.
struct TBenchActiveCase
{
    TBenchActiveCase(TBenchStudy* AStudy, ISQL* ASql, IDatabaseConnection* ADatabase)
        : User(MakeOwned<TActiveUser>(AStudy, ASql, GlobalLog()))
    {
        User->AfterLogin(ADatabase);
        Case = MakeOwned<TActiveCase>(static_cast<ICRFActiveUser*>(User.get()));
        Case->SetClipboard(&Clipboard);
    }
    ~TBenchActiveCase() { Free(); }

    // Closes the patient, forgets the observers and frees the case, then
    // the user; nothing the second time.
    void Free()
    {
        if (!Case)
            return;
        Case->Select(0);
        Case->RemoveAllObservers();
        Case.reset();
        User.reset();
    }

    TNoClipboard Clipboard;
    TOwned<TActiveUser> User;
    TOwned<TActiveCase> Case;
};
