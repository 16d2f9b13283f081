#pragma once
// The own database's side of a test of a reader of an outside lab system:
// the access fixture's world with Anne under a national id, the doctor's
// connection the reader stores through, a study context of the world's
// study, and what the imports leave behind (results, import contexts and
// batches, the lab names the doctor's imports added) read and removed.

#include "common/FakeStudy.h"
#include "common/PatientAccessFixture.h"

#include <QString>
#include <memory>

class ILog;
class TSimpleDatabase;

class TLabImportFixture
{
public:
    TLabImportFixture(const QString& AWorld, const QString& ADoctor, const QString& AOutsider,
                      const QString& APassword);
    ~TLabImportFixture();

    // Creates the world, gives Anne the national id and connects the doctor
    // with ALog.
    void Create(const QString& ANationalId, ILog* ALog);
    // Removes the imports, disconnects the doctor and removes the world.
    void Remove();
    // Removes Anne's results, her import contexts and their batches, the
    // lab names the doctor's imports added, and the refusing trigger.
    void RemoveImports();

    void SetNationalId(const QString& ANationalId);
    int Anne() const { return FWorld.PersonId(); }
    TSimpleDatabase* Doctor() const { return FDoctor.get(); }
    TFakeStudyContext* Study() { return &FStudy; }

    // The number of Anne's results.
    int Results() const;
    // Anne's result of the name as "NumResult ('null' for none)|TxtResult|
    // DevResult|ArithmeticComp|<ALastColumn>"; empty when there is none.
    QString Stored(const QString& AName, const QString& ALastColumn) const;
    // The last update of Anne's import context "<AContext>.<PersonId>" in
    // the to_char format AFormat; "none" before the first clean run.
    QString LastUpdate(const QString& AContext, const QString& AFormat) const;
    // From now on the own database refuses to store a result of the name,
    // with AMessage; RefuseNothing (or RemoveImports) ends it.
    void RefuseResultsNamed(const QString& AName, const QString& AMessage);
    void RefuseNothing();

private:
    QString Trigger() const;

    QString FDoctorName;
    TPatientAccessFixture FWorld;
    std::unique_ptr<TSimpleDatabase> FDoctor;
    TFakeStudyContext FStudy;
};
