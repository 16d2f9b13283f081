#pragma once
// TPerson: the plain observable person that other classes wrap or extend.
//
// Every change runs in an update batch, so listeners hear once per change
// (once per Assign, Clear, SetFullName or change of key). A person is valid
// when its key is above 0.

#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Interfaces.Geography.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QDateTime>
#include <QString>

class TPerson : public TObservable, public IPerson, public IGeoAddress
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Person")
    Q_PROPERTY(int PersonId READ PersonId WRITE SetPersonId)
    Q_PROPERTY(QString NationalId READ NationalId WRITE SetNationalId)
    // The birth date as a date and time (midnight); null when not known.
    Q_PROPERTY(QDateTime DOB READ DOBAsDateTime WRITE SetDOBAsDateTime)
    Q_PROPERTY(QString FirstName READ FirstName WRITE SetFirstName)
    Q_PROPERTY(QString LastName READ LastName WRITE SetLastName)
    // The ordinal of TSex: 0 unknown, 1 male, 2 female.
    Q_PROPERTY(int Sex READ GenderId WRITE SetGenderId)
    Q_PROPERTY(QString StreetAddress READ StreetAddress)
    Q_PROPERTY(QString PostCode READ PostCode)
    Q_PROPERTY(QString City READ City)
    Q_PROPERTY(QString Email READ Email WRITE SetEmail)
    Q_PROPERTY(QString Phone READ Phone WRITE SetPhone)
    Q_PROPERTY(QString FullName READ FullName)
    Q_PROPERTY(QString Name READ FullName)
    Q_PROPERTY(int GenderId READ GenderId)
    Q_PROPERTY(QString SexStr READ SexStr)
    Q_PROPERTY(QString VisualId READ VisualId)
    Q_PROPERTY(int YOB READ YOB)
    Q_PROPERTY(double Age READ Age)

public:
    explicit TPerson(ILog* ALog);

    // IPersonId, IPersonIdentity, IPersonReadOnly
    int PersonId() const override { return FPersonId; }
    TSex Sex() const override { return FSex; }
    QString NationalId() const override { return FNationalId; }
    TDateTime DOB() const override { return FDOB; }
    QString FirstName() const override { return FFirstName; }
    // First name, a blank, last name, trimmed.
    QString FullName() const override;
    int GenderId() const override { return int(FSex); }
    QString LastName() const override { return FLastName; }
    // "(uidentifisert)" for a person that is not valid; otherwise the
    // national id as "ddmmyy nnnnn" (or the birth date when there is no
    // national id), " - " and the full name.
    QString VisualId() const override;
    // "ddmmyy" of the birth date, then the initials of the first and last
    // name when there is a first name and the last name has two letters.
    QString ShortId() const override;
    bool Valid() const override { return FPersonId > 0; }

    // IPerson
    // Years since the birth date, counted as days / 365.25.
    double Age() const override;
    // "Person", "Mann" or "Kvinne".
    QString SexStr() const override;
    void SetAddress(const QString& AStreetAddress, const QString& APostalCode, const QString& ACity) override;
    void SetDOB(TDateTime AValue) override;
    void SetFirstName(const QString& AValue) override;
    // "Last, First" (one comma) or "First Middle, ..., Last": see the source.
    void SetFullName(const QString& AValue) override;
    // 1 and 2 as they are, anything else unknown.
    void SetGenderId(int AValue) override;
    void SetLastName(const QString& AValue) override;
    void SetNationalId(const QString& AValue) override;
    // A new key clears every value first.
    void SetPersonId(int AValue) override;
    bool TryGetValue(const QString& AName, QVariant& AValue) override;
    // Key 0, sex unknown, no birth date, every text empty; in its own batch.
    void Clear() override;

    // IGeoAddress
    QString GetCity() const override { return FCity; }
    QString GetPostCode() const override { return FPostalCode; }
    QString GetStreetAddress() const override { return FStreetAddress; }

    QString StreetAddress() const { return FStreetAddress; }
    QString PostCode() const { return FPostalCode; }
    QString City() const { return FCity; }
    QString Email() const { return FEmail; }
    QString Phone() const { return FPhone; }
    void SetEmail(const QString& AValue);
    void SetPhone(const QString& AValue);
    void SetSex(TSex AValue);
    void ChangeId(int ANewPersonId) { SetPersonId(ANewPersonId); }
    bool Female() const { return FSex == TSex::sexFemale; }
    bool Male() const { return FSex == TSex::sexMale; }
    int YOB() const { return YearOf(FDOB); }
    QDateTime DOBAsDateTime() const;
    void SetDOBAsDateTime(const QDateTime& AValue);

    // Copies key, birth date, names, sex, national id, EventsEnabled, Tag,
    // address, e-mail and phone in one batch.
    void Assign(const TPerson& ASource);
    // The birth date ("yyyy-mm-dd" or the short date format), the spacer
    // and the full name.
    virtual QString DOBName(bool AISODate, const QString& ASpacer) const;

    bool EventsEnabled() const { return FEventsEnabled; }
    void SetEventsEnabled(bool AValue) { FEventsEnabled = AValue; }

    int Tag = 0;

private:
    // Runs AChange inside an update batch; a failing change leaves the batch
    // without notifying.
    template <typename F> void Batch(F AChange);

    int FPersonId = 0;
    QString FNationalId;
    TDateTime FDOB;
    QString FFirstName;
    QString FLastName;
    TSex FSex = TSex::sexUnknown;
    QString FStreetAddress;
    QString FPostalCode;
    QString FCity;
    QString FEmail;
    QString FPhone;
    bool FEventsEnabled = false;
};
