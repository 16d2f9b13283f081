#include "CRF/CRF.Person.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

// ---------------------------------------------------------------- TCRFPerson

TCRFPerson::TCRFPerson(ISQL* ADatabase, ILog* ALog) : TStoredListItem(ADatabase, ALog) {}

void TCRFPerson::AfterConstruction()
{
    TStoredListItem::AfterConstruction();
    FPerson = MakeOwned<TPerson>(Log());
}

void TCRFPerson::BeforeDestruction()
{
    FPerson.reset();
    TStoredListItem::BeforeDestruction();
}

int TCRFPerson::PersonId() const
{
    OVRANE_ASSERT(PrimaryKey() == FPerson->PersonId(),
                  Format(QStringLiteral("%s.PersonId: key %d differs from the person's %d"),
                         {ClassName(this), PrimaryKey(), FPerson->PersonId()}));
    return PrimaryKey();
}

QString TCRFPerson::FullName() const
{
    QString result = FPerson->FirstName() + QLatin1Char(' ') + FPerson->LastName();
    const int twice = result.indexOf(QStringLiteral("  "));
    if (twice >= 0)
        result.replace(twice, 2, QStringLiteral(" "));
    return result;
}

QString TCRFPerson::ShortId() const
{
    const QString first = FPerson->FirstName();
    const QString last = FPerson->LastName();
    const QString initials =
        !first.isEmpty() && last.length() >= 2 ? first.left(1) + last.left(1) : QStringLiteral("NN");
    return initials + FormatDateTime(QStringLiteral("ddmmyy"), FPerson->DOB());
}

void TCRFPerson::SetNationalId(const QString& AValue)
{
    FPerson->SetNationalId(AValue);
}

void TCRFPerson::SetDOB(TDateTime AValue)
{
    FPerson->SetDOB(AValue);
}

void TCRFPerson::SetFirstName(const QString& AValue)
{
    FPerson->SetFirstName(AValue);
}

void TCRFPerson::SetLastName(const QString& AValue)
{
    FPerson->SetLastName(AValue);
}

void TCRFPerson::SetFullName(const QString& AValue)
{
    FPerson->SetFullName(AValue);
}

void TCRFPerson::SetGenderId(int AValue)
{
    FPerson->SetGenderId(AValue);
}

QDateTime TCRFPerson::DOBAsDateTime() const
{
    return FPerson->DOBAsDateTime();
}

void TCRFPerson::SetDOBAsDateTime(const QDateTime& AValue)
{
    FPerson->SetDOBAsDateTime(AValue);
}

QString TCRFPerson::DOBStr() const
{
    return DateToStr(DOB());
}

QString TCRFPerson::DOBYMD() const
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), DOB());
}

QString TCRFPerson::ReverseName() const
{
    return Format(QStringLiteral("%s, %s"), {LastName(), FirstName()}).trimmed();
}

QString TCRFPerson::Pronoun() const
{
    switch (Sex()) {
    case TSex::sexMale:
        return QStringLiteral("han");
    case TSex::sexFemale:
        return QStringLiteral("hun");
    default:
        return QStringLiteral("vedkommende");
    }
}

QString TCRFPerson::BestId() const
{
    return NationalId().isEmpty() ? DOBStr() : NationalId();
}

void TCRFPerson::SetGSM(const QString& AValue)
{
    if (AValue == FGSM)
        return;
    InUpdateBatch(this, [&] {
        GetSQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdatePersonGSM :PersonId, :GSM"),
                                 {PrimaryKey(), AValue});
        FGSM = AValue;
    });
}

QVariant TCRFPerson::DOBParam(TDateTime ADOB)
{
    return ADOB.IsZero() ? QVariant() : QVariant::fromValue(ADOB);
}

int TCRFPerson::MapNationalId(const QString& ANationalId)
{
    if (ANationalId.trimmed().isEmpty())
        throw Exception(QStringLiteral("TPerson.MapNationalId: ANationalId is empty"));
    TDataSet* ds = GetSQL()->FastQuery(
        QStringLiteral("SELECT PersonId FROM dbo.Person WHERE NationalId=:NationalId"), {ANationalId});
    TCloseOnExit closer(ds);
    int count = 0;
    int key = 0;
    for (; !ds->Eof(); ds->Next()) {
        ++count;
        key = ds->Fields(0).AsInteger();
    }
    if (count <= 1)
        return count == 0 ? 0 : key;
    Log()->AddFmt(QStringLiteral("TPerson.MapNationalId: RowCount=%d"), {count}, TLogLevel::ltError);
    return -count;
}

int TCRFPerson::MapDOBName(TDateTime ADOB, const QString& AFirstName, const QString& ALastName)
{
    TDataSet* ds =
        GetSQL()->FastQuery(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE DOB=:DOB AND "
                                           "FstName=:FstName AND LstName=:LstName ORDER BY PersonId DESC"),
                            {DOBParam(ADOB), AFirstName.trimmed(), ALastName.trimmed()});
    TCloseOnExit closer(ds);
    return ds->Eof() ? 0 : ds->Fields(0).AsInteger();
}

QString TCRFPerson::StoredNationalId(int APersonId)
{
    TDataSet* ds = GetSQL()->FastQuery(
        QStringLiteral("SELECT NationalId FROM dbo.Person WHERE PersonId=:PersonId"), {APersonId});
    TCloseOnExit closer(ds);
    return ds->Eof() ? QString() : ds->Fields(0).AsString().trimmed();
}

// A person is found by national id first. Without one (or when it is
// unknown, or shared by several rows) birth date and names decide, but such
// a match is taken only when its stored national id is empty or the given
// one: two people who share birth date and names are never merged. A match
// made without a given national id keeps the stored one.
int TCRFPerson::AddPerson(TDateTime ADOB, int AGenderId, const QString& AFirstName, const QString& ALastName,
                          const QString& ANationalId)
{
    const QString nationalId = ANationalId.trimmed();
    if (!nationalId.isEmpty()) {
        const int key = MapNationalId(ANationalId);
        if (key > 0) {
            EditFoundPerson(AGenderId, AFirstName, key, ANationalId, ALastName, ADOB);
            return key;
        }
    }
    const int key = MapDOBName(ADOB, AFirstName, ALastName);
    if (key >= 1) {
        const QString stored = StoredNationalId(key);
        if (nationalId.isEmpty() || stored.isEmpty() || stored == nationalId) {
            EditFoundPerson(AGenderId, AFirstName.trimmed(), key, nationalId.isEmpty() ? stored : ANationalId,
                            ALastName.trimmed(), ADOB);
            return key;
        }
        Log()->AddFmt(
            QStringLiteral("TPerson.AddPerson: person %d has the same birth date and names but another "
                           "national id; a new person is added"),
            {key}, TLogLevel::ltInfo);
    }
    try {
        TDataSet* ds = GetSQL()->FastQuery(
            QStringLiteral("EXEC dbo.AddPerson :DOB, :FstName, :MidName, :LstName, :GenderId, :NationalId"),
            {DOBParam(ADOB), AFirstName.trimmed(), QString(), ALastName.trimmed(), AGenderId, ANationalId});
        TCloseOnExit closer(ds);
        const int newKey = ds->Eof() ? 0 : ds->Fields(0).AsInteger();
        Log()->SilentSuccessFmt(QStringLiteral("TPerson.AddPerson: newPersonId=%d"), {newKey});
        return newKey;
    } catch (const std::exception& E) {
        Log()->Add(ExceptionMessage(E), TLogLevel::ltError);
        return 0;
    }
}

int TCRFPerson::AddPerson(IPersonReadOnly* APerson)
{
    CheckInterfaceAssigned(QStringLiteral("IPersonReadOnly"), APerson);
    return AddPerson(APerson->DOB(), APerson->GenderId(), APerson->FirstName().trimmed(),
                     APerson->LastName().trimmed(), APerson->NationalId());
}

bool TCRFPerson::StoredAsGiven(int AGenderId, const QString& AFirstName, int APersonId,
                               const QString& ANationalId, const QString& ALastName, TDateTime ADOB)
{
    TDataSet* ds = GetSQL()->FastQuery(
        QStringLiteral(
            "SELECT PersonId FROM dbo.Person WHERE PersonId=:PersonId AND DOB IS NOT DISTINCT FROM "
            ":DOB AND GenderId=:GenderId AND coalesce(FstName,'')=:FstName AND "
            "coalesce(LstName,'')=:LstName AND coalesce(NationalId,'')=:NationalId"),
        {APersonId, DOBParam(ADOB), AGenderId, AFirstName.trimmed(), ALastName.trimmed(),
         ANationalId.trimmed()});
    TCloseOnExit closer(ds);
    return !ds->Eof();
}

// A person found while adding one is written only when the given data
// differ from the stored. A caller without access to the person yet (a
// patient elsewhere, to be moved here next) keeps the stored data: the
// server refuses the write, and that refusal is no failure of the adding.
void TCRFPerson::EditFoundPerson(int AGenderId, const QString& AFirstName, int APersonId,
                                 const QString& ANationalId, const QString& ALastName, TDateTime ADOB)
{
    if (StoredAsGiven(AGenderId, AFirstName, APersonId, ANationalId, ALastName, ADOB)) {
        Log()->AddFmt(QStringLiteral("TPerson.AddPerson: person %d is stored as given"), {APersonId},
                      TLogLevel::ltInfo);
        return;
    }
    EditPerson(AGenderId, AFirstName, APersonId, ANationalId, ALastName, ADOB, true);
}

void TCRFPerson::EditPerson(int AGenderId, const QString& AFirstName, int APersonId,
                            const QString& ANationalId, const QString& ALastName, TDateTime ADOB,
                            bool AKeepWithoutAccess)
{
    const int key = APersonId == 0 ? PrimaryKey() : APersonId;
    Log()->AddFmt(QStringLiteral("TPerson.EditPerson: %d"), {key}, TLogLevel::ltInfo);
    InUpdateBatch(this, [&] {
        try {
            GetSQL()->ExecuteCommand(
                QStringLiteral("EXEC UpdatePerson :PersonId,:DOB,:GenderId,:FstName,:LstName,:NationalId"),
                {key, DOBParam(ADOB), AGenderId, AFirstName.trimmed(), ALastName.trimmed(), ANationalId});
        } catch (const std::exception& E) {
            const auto* refusal = dynamic_cast<const EDatabaseError*>(&E);
            if (AKeepWithoutAccess && refusal && refusal->SqlState() == QLatin1String("42501")) {
                Log()->AddFmt(QStringLiteral("TPerson.AddPerson: person %d kept as stored (no access yet)"),
                              {key}, TLogLevel::ltInfo);
                return;
            }
            ReportPermissionProblem(
                E, QStringLiteral("Endringer i personalia kunne ikke lagres.\\nMelding: %s"));
            return;
        }
        if (key == PrimaryKey()) {
            FPerson->BeginUpdate();
            FPerson->SetLastName(ALastName.trimmed());
            FPerson->SetFirstName(AFirstName.trimmed());
            FPerson->SetDOB(ADOB);
            FPerson->SetGenderId(AGenderId);
            FPerson->SetNationalId(ANationalId);
            FPerson->EndUpdate();
        }
    });
}

void TCRFPerson::Update(IPersonReadOnly* APerson, int APersonId)
{
    CheckInterfaceAssigned(QStringLiteral("IPersonReadOnly"), APerson);
    EditPerson(APerson->GenderId(), APerson->FirstName(), APersonId, APerson->NationalId(),
               APerson->LastName(), APerson->DOB());
}

void TCRFPerson::UpdateNationalId(const QString& ANationalId, int APersonId)
{
    InUpdateBatch(this, [&] {
        const int key = APersonId == 0 ? PrimaryKey() : APersonId;
        try {
            GetSQL()->ExecuteCommand(
                QStringLiteral("EXEC dbo.UpdatePersonSetNationalId :PersonId, :NationalId"),
                {key, ANationalId});
        } catch (const std::exception& E) {
            ReportPermissionProblem(E, QStringLiteral("%s"));
            return;
        }
        if (key == PrimaryKey())
            FPerson->SetNationalId(ANationalId);
    });
}

TDataSet* TCRFPerson::QueryDataset()
{
    return GetSQL()->FastQuery(QStringLiteral("SELECT * FROM dbo.Person WHERE PersonId=:PersonId"),
                               {PrimaryKey()});
}

void TCRFPerson::SetPersonKey(int APersonId)
{
    SetPrimaryKey(APersonId);
    FPerson->SetPersonId(APersonId);
}

void TCRFPerson::Load(TDataSet* ADataSet)
{
    InUpdateBatch(this, [&] {
        const int currentKey = PrimaryKey();
        TStoredListItem::Load(ADataSet);
        const int key = ReadInteger(ADataSet, QStringLiteral("PersonId"), currentKey);
        FPerson->BeginUpdate();
        try {
            FPerson->SetPersonId(key);
            FPerson->SetNationalId(ReadString(ADataSet, QStringLiteral("NationalId"), QString()));
            FPerson->SetDOB(ReadDateTime(ADataSet, QStringLiteral("DOB"), TDateTime(0)));
            FPerson->SetGenderId(ReadInteger(ADataSet, QStringLiteral("GenderId"), -1));
            FPerson->SetFirstName(ReadString(ADataSet, QStringLiteral("FstName"), QString()));
            FPerson->SetLastName(ReadString(ADataSet, QStringLiteral("LstName"), QString()));
        } catch (...) {
            FPerson->EndUpdate();
            throw;
        }
        FPerson->EndUpdate();
        SetPrimaryKey(key);
        FInitials = ReadString(ADataSet, QStringLiteral("Initials"), QString());
        FGSM = ReadString(ADataSet, QStringLiteral("GSM"), QString());
    });
}

void TCRFPerson::Clear()
{
    InUpdateBatch(this, [&] {
        TStoredListItem::Clear();
        FPerson->Clear();
        FGSM.clear();
        FInitials.clear();
    });
}

QString TCRFPerson::AsListbox(bool ASimple)
{
    return DOBStr() + QLatin1Char('\t') + ReverseName() + QStringLiteral("\t\t") + NationalId();
}

// ---------------------------------------------------------------- TCustomStudyPerson

TCustomStudyPerson::TCustomStudyPerson(IStudyContext* AStudyContext, ISQL* ADatabase, ILog* ALog)
    : TCRFPerson(ADatabase, ALog), FStudyContext(AStudyContext)
{
}

TCustomStudyPerson::TCustomStudyPerson(ISQL* ADatabase, ILog* ALog)
    : TCustomStudyPerson(nullptr, ADatabase, ALog)
{
}

int TCustomStudyPerson::StudyId() const
{
    return FStudyContext ? FStudyContext->StudyId() : FStudyId;
}

void TCustomStudyPerson::SetStudyId(int AValue)
{
    OVRANE_ASSERT(
        !FStudyContext,
        Format(QStringLiteral("%s.SetStudyId: the study comes from the study context"), {ClassName(this)}));
    const int old = FStudyId;
    if (AValue == old)
        return;
    FStudyId = AValue;
    if (old != 0 && AValue != 0)
        Populate();
}

IStudyContext* TCustomStudyPerson::StudyContext() const
{
    OVRANE_ASSERT(FStudyContext, Format(QStringLiteral("%s.StudyContext: not assigned"), {ClassName(this)}));
    return FStudyContext;
}

int TCustomStudyPerson::SelectGroup()
{
    if (!FStudyContext)
        return -1;
    return GetPickList()->SelectInteger(
        QStringLiteral("EXEC dbo.GetStudyGroups :StudyId"), {StudyId()}, QStringLiteral("Lokal gruppe"),
        QStringLiteral("Velg lokal gruppe fra listen"),
        Format(QStringLiteral("Det finnes ingen lokale grupper i \"%s\" på ditt arbeidssted."),
               {FStudyContext->StudyName()}) +
            QStringLiteral("\\nNoter meldingen og kontakt systemansvarlig."),
        true, TLogLevel::ltError);
}

void TCustomStudyPerson::Load(TDataSet* ADataSet)
{
    InUpdateBatch(this, [&] {
        TCRFPerson::Load(ADataSet);
        FCenterAddress = ReadString(ADataSet, QStringLiteral("CenterAddress"), QString());
        FCenterCity = ReadString(ADataSet, QStringLiteral("CenterCity"), QString());
        FCenterId = ReadInteger(ADataSet, QStringLiteral("CenterId"), -1);
        FCenterName = ReadString(ADataSet, QStringLiteral("CenterName"), QString());
        FCenterPhone = ReadString(ADataSet, QStringLiteral("CenterPhone"), QString());
        FCenterPostcode = ReadString(ADataSet, QStringLiteral("CenterPostcode"), QString());
        FGroupId = ReadInteger(ADataSet, QStringLiteral("GroupId"), -1);
        FGroupName = ReadString(ADataSet, QStringLiteral("GroupName"), QString());
        // A study person without a context keeps the study it was given.
        if (FStudyContext)
            FStudyId = FStudyContext->StudyId();
    });
}

void TCustomStudyPerson::Clear()
{
    InUpdateBatch(this, [&] {
        TCRFPerson::Clear();
        FCenterAddress.clear();
        FCenterCity.clear();
        FCenterId = 0;
        FCenterName.clear();
        FCenterPhone.clear();
        FCenterPostcode.clear();
        FGroupId = 0;
        FGroupName.clear();
        if (FStudyContext)
            FStudyId = 0;
    });
}
