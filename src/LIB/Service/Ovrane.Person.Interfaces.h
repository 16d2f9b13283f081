#pragma once
// The person interfaces, from the bare key to the editable person, and the
// observers and providers of persons.

#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>
#include <QVariant>

class QObject;

// Ordinals are the gender ids of the database: 1 male, 2 female.
enum class TSex
{
    sexUnknown,
    sexMale,
    sexFemale
};

// "Mann", "Kvinne", otherwise "Ukjent".
QString SexToText(TSex ASex);
// 1 and 2 as they are, anything else sexUnknown.
TSex GenderIdToSex(int AGenderId);

class IPersonId
{
public:
    virtual ~IPersonId() = default;
    // The database key; above 0 means a real person.
    virtual int PersonId() const = 0;
};

class IPersonIdentity : public IPersonId
{
public:
    virtual TSex Sex() const = 0;
    virtual QString NationalId() const = 0;
    virtual TDateTime DOB() const = 0;
};

class IPersonReadOnly : public IPersonIdentity
{
public:
    virtual QString FirstName() const = 0;
    virtual QString FullName() const = 0;
    virtual int GenderId() const = 0;
    virtual QString LastName() const = 0;
    virtual QString VisualId() const = 0;
    virtual QString ShortId() const = 0;
    virtual bool Valid() const = 0;
};

class IPerson : public IPersonReadOnly
{
public:
    virtual double Age() const = 0;
    virtual QString SexStr() const = 0;
    virtual void SetAddress(const QString& AStreetAddress, const QString& APostalCode,
                            const QString& ACity) = 0;
    virtual void SetDOB(TDateTime AValue) = 0;
    virtual void SetFirstName(const QString& AValue) = 0;
    virtual void SetFullName(const QString& AValue) = 0;
    virtual void SetGenderId(int AValue) = 0;
    virtual void SetLastName(const QString& AValue) = 0;
    virtual void SetNationalId(const QString& AValue) = 0;
    virtual void SetPersonId(int AValue) = 0;
    // A published property by name (without regard to case).
    virtual bool TryGetValue(const QString& AName, QVariant& AValue) = 0;
    virtual void Clear() = 0;
};

class IPersonVisualId
{
public:
    virtual ~IPersonVisualId() = default;
    virtual QString VisualId() const = 0;
};

// Told before the open person closes.
class IBeforePersonChange
{
public:
    virtual ~IBeforePersonChange() = default;
    virtual void BeforePersonClose(IPersonId* APatient) = 0;
};

// Told after a person was opened.
class IAfterPersonChange
{
public:
    virtual ~IAfterPersonChange() = default;
    virtual void AfterPersonOpen(IPersonId* APatient) = 0;
};
using IPersonIdentityObserver = IAfterPersonChange;

// A provider of persons found by a search text. The persons belong to the
// provider and stay valid until its next search.
class IPersonList
{
public:
    virtual ~IPersonList() = default;
    virtual int Count() const = 0;
    virtual QString StudyName() const = 0;
    virtual IPersonReadOnly* Get_Person(int AIndex) = 0;
    virtual int Search(const QString& ASearchText) = 0;
};

enum class TPersonEditMode
{
    emNone,
    emAddPerson,
    emEditPerson
};

// The person dialog: after Add or Edit answered true, the person's data are
// read through IPersonReadOnly.
class IPersonEditor : public IPersonReadOnly
{
public:
    virtual bool Add(bool AMySelf, bool ARequireNationalId) = 0;
    virtual bool Edit(IPersonReadOnly* APerson, bool AMySelf, bool ARequireNationalId) = 0;
};

class IPersonFinder
{
public:
    virtual ~IPersonFinder() = default;
    virtual void Find(QObject* Sender) = 0;
};
