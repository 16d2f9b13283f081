#pragma once
// ICRFStudyCase: a person enrolled in a study as a case, with the group and
// status of the case and the logged-in user's relation to the patient, and
// the operations that find, add and change persons and cases.

#include "VMR/VMR.Patient.Interfaces.h"

class ICRFStudyCase : public IPatient
{
public:
    virtual QString CenterName() const = 0;
    virtual int GroupId() const = 0;
    virtual QString GroupName() const = 0;
    virtual QString RelName() const = 0;
    virtual int StatusId() const = 0;
    virtual QString StatusText() const = 0;
    virtual int StudyId() const = 0;
    // Moves the case to the group (saved, then reloaded).
    virtual void SetGroupId(int AGroupId) = 0;
    // Sets the case status (saved; reloaded when it changed).
    virtual void SetStatusId(int AValue) = 0;
    // Enrols the person (0: this one) in the study; false on failure.
    virtual bool AddToStudy(int AStudyId, int APersonId) = 0;
    // Finds or adds the person and returns its key (0 on failure).
    virtual int AddPerson(TDateTime ADOB, int AGenderId, const QString& AFirstName, const QString& ALastName,
                          const QString& ANationalId) = 0;
    // The key of the person with that national id: 0 for none, minus the
    // count when several share it.
    virtual int MapNationalId(const QString& ANationalId) = 0;
    // The newest person with that birth date and names, or 0.
    virtual int MapDOBName(TDateTime ADOB, const QString& AFirstName, const QString& ALastName) = 0;
    // Pick lists of the study's groups and states; nothing is saved.
    virtual int SelectGroup() = 0;
    virtual int SelectStatus() = 0;
    // The user takes over responsibility for the patient, or for the
    // patient's record (0: this person).
    virtual void Adopt(int APersonId) = 0;
    virtual void Journalansvar(int APersonId) = 0;
    // Saves the person data of APerson under the key (0: this person).
    virtual void Update(IPersonReadOnly* APerson, int APersonId) = 0;
    virtual void UpdateNationalId(const QString& ANationalId, int APersonId) = 0;
};
