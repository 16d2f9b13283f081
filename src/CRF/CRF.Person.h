#pragma once
// Persons as rows of dbo.Person, and persons seen inside a study.
//
//   TCRFPerson          one person row with the rules that find, add and
//                       save persons (the national id first, then birth
//                       date and names)
//   TCustomStudyPerson  + the study's work place and group; the base of the
//                       study case and of the study users
//
// Make them with MakeOwned<T>(...).

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Subject.Stored.h"
#include "LIB/Service/Ovrane.Person.h"

class TCRFPerson : public TStoredListItem, public virtual IPersonReadOnly, public IPersonVisualId
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Person")
    Q_PROPERTY(int PersonId READ PersonId)
    Q_PROPERTY(QString NationalId READ NationalId WRITE SetNationalId)
    // The birth date at midnight; null when not known.
    Q_PROPERTY(QDateTime DOB READ DOBAsDateTime WRITE SetDOBAsDateTime)
    Q_PROPERTY(QString DOBStr READ DOBStr)
    Q_PROPERTY(QString DOBYMD READ DOBYMD)
    Q_PROPERTY(QString FirstName READ FirstName WRITE SetFirstName)
    Q_PROPERTY(QString FstName READ FirstName WRITE SetFirstName)
    Q_PROPERTY(QString LastName READ LastName WRITE SetLastName)
    Q_PROPERTY(QString LstName READ LastName WRITE SetLastName)
    Q_PROPERTY(QString FullName READ FullName WRITE SetFullName)
    Q_PROPERTY(QString ReverseName READ ReverseName)
    Q_PROPERTY(int GenderId READ GenderId WRITE SetGenderId)
    Q_PROPERTY(int Sex READ GenderId)
    Q_PROPERTY(QString SexStr READ SexStr)
    Q_PROPERTY(QString Pronoun READ Pronoun)
    Q_PROPERTY(double Age READ Age)
    Q_PROPERTY(int YearsOld READ YearsOld)
    Q_PROPERTY(int YOB READ YOB)
    Q_PROPERTY(QString BestId READ BestId)
    Q_PROPERTY(QString VisualId READ VisualId)
    Q_PROPERTY(QString GSM READ GSM WRITE SetGSM)
    Q_PROPERTY(QString TeleCom READ GSM WRITE SetGSM)
    Q_PROPERTY(QString Initials READ Initials)

public:
    TCRFPerson(ISQL* ADatabase, ILog* ALog);

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // IPersonReadOnly. PersonId is the row's key (asserted to be the inner
    // person's as well).
    int PersonId() const override;
    TSex Sex() const override { return FPerson->Sex(); }
    QString NationalId() const override { return FPerson->NationalId(); }
    TDateTime DOB() const override { return FPerson->DOB(); }
    QString FirstName() const override { return FPerson->FirstName(); }
    // First name, a blank, last name, untrimmed (the first double blank
    // becomes one): without a first name it begins with a blank.
    QString FullName() const override;
    int GenderId() const override { return FPerson->GenderId(); }
    QString LastName() const override { return FPerson->LastName(); }
    QString VisualId() const override { return FPerson->VisualId(); }
    // The initials of first and last name (when there is a first name and
    // the last name has two letters or more, else "NN"), then "ddmmyy".
    QString ShortId() const override;
    bool Valid() const override { return PrimaryKey() > 0; }

    // The inner person.
    IPersonReadOnly* Person() const { return FPerson.get(); }

    // Changes of the object only (never the database).
    void SetNationalId(const QString& AValue);
    void SetDOB(TDateTime AValue);
    void SetFirstName(const QString& AValue);
    void SetLastName(const QString& AValue);
    void SetFullName(const QString& AValue);
    void SetGenderId(int AValue);

    QDateTime DOBAsDateTime() const;
    void SetDOBAsDateTime(const QDateTime& AValue);
    QString DOBStr() const;
    QString DOBYMD() const;
    // "Last, First", trimmed.
    QString ReverseName() const;
    QString SexStr() const { return FPerson->SexStr(); }
    // "vedkommende", "han" or "hun".
    QString Pronoun() const;
    // Years since birth: days / 365.25.
    double Age() const { return FPerson->Age(); }
    int YearsOld() const { return int(Age()); }
    int YOB() const { return FPerson->YOB(); }
    // The national id, or the birth date when there is none.
    QString BestId() const;
    QString GSM() const { return FGSM; }
    // "EXEC dbo.UpdatePersonGSM" first (a failure is passed on); nothing
    // when unchanged.
    void SetGSM(const QString& AValue);
    QString Initials() const { return FInitials; }

    // Finding and adding persons (see the source for the matching rules).
    int MapNationalId(const QString& ANationalId);
    int MapDOBName(TDateTime ADOB, const QString& AFirstName, const QString& ALastName);
    int AddPerson(TDateTime ADOB, int AGenderId, const QString& AFirstName, const QString& ALastName,
                  const QString& ANationalId);
    int AddPerson(IPersonReadOnly* APerson);
    // Saves the person data under the key (0: this person's).
    void Update(IPersonReadOnly* APerson, int APersonId);
    void UpdateNationalId(const QString& ANationalId, int APersonId);

    // "SELECT * FROM dbo.Person WHERE PersonId=:PersonId".
    TDataSet* QueryDataset() override;
    void Load(TDataSet* ADataSet) override;
    void Clear() override;
    // Birth date, TAB, reverse name, TAB, TAB, national id.
    QString AsListbox(bool ASimple) override;

    // The birth date as a parameter: NULL for an unknown date (0).
    static QVariant DOBParam(TDateTime ADOB);

protected:
    // Sets the key of the row and of the inner person.
    void SetPersonKey(int APersonId);

private:
    // AKeepWithoutAccess: a refusal for want of access keeps the stored
    // data quietly (logged) instead of reporting the failure.
    void EditPerson(int AGenderId, const QString& AFirstName, int APersonId, const QString& ANationalId,
                    const QString& ALastName, TDateTime ADOB, bool AKeepWithoutAccess = false);
    // The person that AddPerson found: written only when the data differ.
    void EditFoundPerson(int AGenderId, const QString& AFirstName, int APersonId, const QString& ANationalId,
                         const QString& ALastName, TDateTime ADOB);
    // Whether the stored row holds exactly these data.
    bool StoredAsGiven(int AGenderId, const QString& AFirstName, int APersonId, const QString& ANationalId,
                       const QString& ALastName, TDateTime ADOB);
    // The stored national id of a person ("" for none or no such person).
    QString StoredNationalId(int APersonId);

    TOwned<TPerson> FPerson;
    QString FInitials;
    QString FGSM;
};

class TCustomStudyPerson : public TCRFPerson, public IStudyCenterContext
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Person")
    Q_PROPERTY(QString CenterAddress READ CenterAddress)
    Q_PROPERTY(QString CenterCity READ CenterCity)
    Q_PROPERTY(int CenterId READ CenterId)
    Q_PROPERTY(QString CenterName READ CenterName)
    Q_PROPERTY(QString CenterPhone READ CenterPhone)
    Q_PROPERTY(QString CenterPostcode READ CenterPostcode)
    Q_PROPERTY(int GroupId READ GroupId)
    Q_PROPERTY(int StudyGroupId READ GroupId)
    Q_PROPERTY(QString GroupName READ GroupName)
    Q_PROPERTY(int StudyId READ StudyId WRITE SetStudyId)

public:
    TCustomStudyPerson(IStudyContext* AStudyContext, ISQL* ADatabase, ILog* ALog);
    TCustomStudyPerson(ISQL* ADatabase, ILog* ALog);

    QString CenterAddress() const { return FCenterAddress; }
    QString CenterCity() const { return FCenterCity; }
    int CenterId() const override { return FCenterId; }
    QString CenterName() const override { return FCenterName; }
    QString CenterPhone() const { return FCenterPhone; }
    QString CenterPostcode() const { return FCenterPostcode; }
    int GroupId() const { return FGroupId; }
    QString GroupName() const { return FGroupName; }
    bool ValidGroup() const { return FGroupId > 0; }
    // The context's study id when there is a context, else the own one.
    int StudyId() const;
    // Only without a context (asserted); a change from one study to another
    // reloads the person.
    void SetStudyId(int AValue);
    // The session; asserted to be there.
    IStudyContext* StudyContext() const;
    bool HasStudyContext() const { return FStudyContext != nullptr; }

    // The pick list of the study's groups at the user's work place: the
    // chosen group id (0 or less for none), -1 without a context. Nothing
    // is saved.
    virtual int SelectGroup();

    // The person, then the work place and group.
    void Load(TDataSet* ADataSet) override;
    void Clear() override;

private:
    IStudyContext* FStudyContext;
    QString FCenterAddress;
    QString FCenterCity;
    int FCenterId = 0;
    QString FCenterName;
    QString FCenterPhone;
    QString FCenterPostcode;
    int FGroupId = 0;
    QString FGroupName;
    int FStudyId = 0;
};
