#pragma once
// IPatient: the person a record is about, with its published values by
// name; IPatientEditObserver: told after the patient's data were edited.

#include "LIB/Service/Ovrane.Person.Interfaces.h"

class IPatient : public virtual IPersonReadOnly
{
public:
    // The person data behind the patient.
    virtual IPersonReadOnly* Person() = 0;
    // Reloads the patient where that means anything.
    virtual void Refresh() = 0;
    // A published property by name, letter case ignored; false when none.
    virtual bool GetPropertyValue(const QString& AName, QVariant& AValue) = 0;
};

// Told once after the outermost edit of the open patient's data ended; the
// sender is the open case.
class IPatientEditObserver
{
public:
    virtual ~IPatientEditObserver() = default;
    virtual void AfterEdit(IPersonId* Sender) = 0;
};
