#pragma once
// TWinmed3Pasient: a patient of the GP record system as a read-only person
// for the find-person dialog. It is no person of the own database (its
// person id is 0); it is valid when it has the GP system's patient id.

#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QString>

class TDataSet;

class TWinmed3Pasient : public IPersonReadOnly
{
public:
    // Reads the current row: personalId, birthDate, gender, lastname,
    // firstname, patientId, each required (EDatabaseError when missing).
    void Load(TDataSet* ADataset);

    int PersonId() const override { return 0; }
    TSex Sex() const override { return fSex; }
    // The birth date as "ddmmyy" and the individual number as five digits;
    // empty when the individual number is 0 or less.
    QString NationalId() const override;
    TDateTime DOB() const override { return fDOB; }
    QString FirstName() const override { return fFirstName; }
    QString FullName() const override;
    int GenderId() const override { return int(fSex); }
    QString LastName() const override { return fLastName; }
    QString VisualId() const override;
    QString ShortId() const override;
    bool Valid() const override { return !fPatientId.isEmpty(); }

    const QString& PatientId() const { return fPatientId; }

private:
    QString fPatientId;
    TSex fSex = TSex::sexUnknown;
    TDateTime fDOB;
    QString fFirstName;
    QString fLastName;
    int fPersonalId = 0;
};
