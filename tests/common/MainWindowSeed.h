#pragma once
// The profile's study "Skorm" on the test cluster's own database, as a test
// of the whole main window needs it when the window logs in as the
// fixture's own user: that user with the profession and the work place
// AName and a person "Bruker AName"; with patients also a group "<AGroup> A"
// at that work place, a relation type "<AGroup>-lege" open to the
// profession, and the patients (last name APatientName) in the group,
// related to the user; then the test's own rows. Unseed removes the test's
// own rows, everything the window wrote in the study (forms, observations,
// cases, sessions, settings) and the seed, so it runs before and after a
// test alike.

#include <QString>
#include <QStringList>

struct TMainWindowSeed
{
    QString Name;        // profession, work place and the user's last name
    QString Group;       // "<Group> A", "<Group>-lege"; empty: no group, no patients
    QString PatientName; // the patients' last name
    QString Patients;    // "(columns) VALUES (...), ..." of dbo.Person
    QStringList Rows;    // the test's own rows, added after the seed
    QStringList Unrows;  // removes them, run once the study's forms, cases and logs are gone

    // Unseed, then the seed and the test's rows.
    void Seed() const;
    void Unseed() const;
};
