#pragma once
// ICRFStudyCase: a person enrolled in a study as a case, with the group and
// status of the case and the logged-in user's relation to the patient, and
// the operations that find, add and change persons and cases.
// IActiveStudyCase: the case that is open in the program.

#include "VMR/VMR.Patient.Interfaces.h"

class QObject;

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

class IActiveStudyCase : public virtual ICRFStudyCase
{
public:
    // Opens the person's case (0 closes the open one); false when the case
    // did not open as asked.
    virtual bool Select(int APatId) = 0;
    // The pick list of the relation types the user may take; the chosen
    // relation id, 0 or less for none.
    virtual int GetUserRelations() = 0;
    // Objects told about the open case, in registration order; not owned.
    virtual void AddObserver(QObject* AObject) = 0;
    virtual void RemoveObserver(QObject* AObject) = 0;
    // Edits of the patient's data: edit observers are told once, at the
    // outermost EndEdit.
    virtual void BeginEdit() = 0;
    virtual void EndEdit() = 0;
    // Records that the user opened the case (failures are ignored).
    virtual void TouchStudyCase() = 0;
    // Asks for a relation type and adds the user's relation to the patient.
    virtual void UpdateRelation() = 0;
};
