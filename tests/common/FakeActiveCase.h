#pragma once
// A stand-in for the open case: a study case whose person id the test sets,
// recording the selections and relation updates asked of it.

#include "CRF/CRF.Person.StudyCase.Interfaces.h"
#include "CRF/CRF.Person.StudyCase.h"

#include <QList>
#include <functional>

class TFakeActiveCase : public TStudyCase, public IActiveStudyCase
{
public:
    using TStudyCase::TStudyCase;

    int FPersonId = 0;
    QList<int> Selected;
    int RelationUpdates = 0;
    // Runs after a selection was recorded (e.g. to tell observers).
    std::function<void(int APersonId)> OnSelect;

    int PersonId() const override { return FPersonId; }
    bool Select(int APatId) override
    {
        Selected << APatId;
        FPersonId = APatId;
        if (OnSelect)
            OnSelect(APatId);
        return true;
    }
    int GetUserRelations() override { return 0; }
    void AddObserver(QObject*) override {}
    void RemoveObserver(QObject*) override {}
    void BeginEdit() override {}
    void EndEdit() override {}
    void TouchStudyCase() override {}
    void UpdateRelation() override { ++RelationUpdates; }
};
