#include "CRF/CRF.User.StudyUser.h"

#include "LIB/Service/Ovrane.Format.h"

namespace {
const QString kPickText = QStringLiteral("Marker ett valg og klikk OK.");
} // namespace

TDataSet* TStudyUser::QueryDataset()
{
    // A user set by id has no name until it is loaded; the procedure takes
    // either in its first parameter.
    const QVariant key = FUserName.isEmpty() ? QVariant(FUserId) : QVariant(FUserName);
    return GetSQL()->FastQuery(QStringLiteral("EXEC dbo.GetUserDetails :UserName, :StudyId"),
                               {key, StudyId()});
}

void TStudyUser::Populate()
{
    TCustomStudyPerson::Populate();
}

void TStudyUser::Load(TDataSet* ADataSet)
{
    InUpdateBatch(this, [&] {
        TCustomStudyPerson::Load(ADataSet);
        FUserId = ReadInteger(ADataSet, QStringLiteral("UserId"), -1);
        FUserName = ReadString(ADataSet, QStringLiteral("UserName"), QString());
        FHPRNo = ReadInteger(ADataSet, QStringLiteral("HPRNo"), -1);
        FSignature = ReadString(ADataSet, QStringLiteral("Signature"), QString());
        FProfId = ReadInteger(ADataSet, QStringLiteral("ProfId"), -1);
        FProfName = ReadString(ADataSet, QStringLiteral("ProfName"), QString());
        FProfType = ReadString(ADataSet, QStringLiteral("ProfType"), QString());
        FCaseList = ReadInteger(ADataSet, QStringLiteral("CaseList"), -1);
    });
}

void TStudyUser::Clear()
{
    InUpdateBatch(this, [&] {
        FUserId = 0;
        FUserName.clear();
        FHPRNo = 0;
        FSignature.clear();
        FProfName.clear();
        FProfId = 0;
        FProfType.clear();
        FCaseList = 0;
        TCustomStudyPerson::Clear();
    });
}

void TStudyUser::SetUserName(const QString& AValue)
{
    if (AValue == FUserName)
        return;
    InUpdateBatch(this, [&] {
        Clear();
        FUserName = AValue;
        if (!AValue.isEmpty())
            Populate();
    });
}

void TStudyUser::SetUserId(int AValue)
{
    if (AValue == FUserId)
        return;
    InUpdateBatch(this, [&] {
        Clear();
        FUserId = AValue;
        if (AValue != 0)
            Populate();
    });
}

void TStudyUser::SetHPRNo(int AValue)
{
    if (AValue == FHPRNo)
        return;
    InUpdateBatch(this, [&] {
        GetSQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdatePersonHPRNo :PersonId, :HPRNo"),
                                 {PrimaryKey(), AValue});
        FHPRNo = AValue;
    });
}

bool TStudyUser::RunAndReload(const QString& ASQL, const QVariantList& AParams, const QString& AFailure)
{
    try {
        GetSQL()->ExecuteCommand(ASQL, AParams);
    } catch (const std::exception& E) {
        ReportPermissionProblem(E, AFailure);
        return false;
    }
    Populate();
    return true;
}

int TStudyUser::PickCenter()
{
    return GetPickList()->SelectInteger(
        QStringLiteral("EXEC dbo.GetStudyCenters"), {}, QStringLiteral("Arbeidssted"), kPickText,
        QStringLiteral("Ingen arbeidssteder er definert!"), true, TLogLevel::ltMessage);
}

int TStudyUser::PickProfession()
{
    return GetPickList()->SelectInteger(
        QStringLiteral("EXEC dbo.GetProfessions"), {}, QStringLiteral("Velg profesjon"), kPickText,
        QStringLiteral(
            "Det finnes ingen profesjoner i denne databasen.\\nKontakt systemansvarlig eller leverandør "
            "for bistandr."),
        true, TLogLevel::ltMessage);
}

void TStudyUser::SelectCenter()
{
    const int center = PickCenter();
    if (center > 0 && center != CenterId())
        RunAndReload(QStringLiteral("EXEC dbo.UpdateUserCenter :UserId, :CenterId"), {FUserId, center},
                     QStringLiteral("Informasjon om arbeidssted kunne ikke oppdateres:\\n%s"));
}

void TStudyUser::SelectProfession()
{
    const int profession = PickProfession();
    if (profession > 0 && profession != FProfId)
        RunAndReload(QStringLiteral("EXEC dbo.UpdateUserProfession :UserId, :ProfId"), {FUserId, profession},
                     QStringLiteral("Informasjon om yrke kunne ikke oppdateres:\\n%s"));
}

void TStudyUser::MapToPerson(int APersonId)
{
    RunAndReload(QStringLiteral("EXEC dbo.UpdateUserPerson :UserId, :PersonId"), {FUserId, APersonId},
                 QStringLiteral("Brukeren kunne ikke kobles til denne personen:\\n%s"));
}

bool TStudyUser::AddUser(const QString& AUsername, const QString& APassword)
{
    try {
        QString verifier;
        if (!APassword.isEmpty()) {
            auto* encryption = dynamic_cast<IDatabasePasswordEncryption*>(GetSQL());
            if (!encryption)
                throw Exception(QStringLiteral("Databasen kan ikke ta imot passordet på en sikker måte."));
            verifier = encryption->EncryptPassword(AUsername, APassword);
        }
        GetSQL()->ExecuteCommand(QStringLiteral("EXEC dbo.AddUser :Username, :Password"),
                                 {AUsername, verifier});
    } catch (const std::exception& E) {
        ReportPermissionProblem(E, QStringLiteral("Brukeren kunne ikke opprettes:\\n%s"));
        return false;
    }
    Log()->AddFmt(QStringLiteral("Brukeren %s er opprettet og gitt tilgang til databasen."), {AUsername},
                  TLogLevel::ltMessage);
    return true;
}

void TStudyUser::RevokeAccess()
{
    GetSQL()->ExecuteCommand(QStringLiteral("EXEC dbo.DeleteUser :UserName"), {FUserName});
}

int TStudyUser::ReadUserId()
{
    TDataSet* ds = GetSQL()->FastQuery(QStringLiteral("SELECT USER_ID( :UserName )"), {FUserName});
    TCloseOnExit closer(ds);
    return ds->Eof() ? 0 : ds->Fields(0).AsInteger();
}

void TStudyUser::RecreateUser()
{
    if (!Log()->AskYesNo(
            QStringLiteral("Gjenoppretting skal utføres hvis brukere\\nfår melding om at brukerkonto "
                           "mangler.\\nRoller må tildeles på nytt etter gjenoppretting.\\nVil du "
                           "gjenopprette brukeren nå?"),
            TLogLevel::ltWarning))
        return;
    try {
        const int before = ReadUserId();
        if (before < 2)
            throw Exception(
                Format(QStringLiteral("Denne brukeren kan ikke gjenopprettes.\\nUSER_ID()=%d er ikke en "
                                      "vanlig brukerkonto."),
                       {before}));
        GetSQL()->ExecuteCommand(QStringLiteral("EXEC sp_revokedbaccess :UserName"), {FUserName});
        GetSQL()->ExecuteCommand(QStringLiteral("EXEC sp_grantdbaccess :UserName"), {FUserName});
        if (ReadUserId() == before)
            Log()->AddFmt(
                QStringLiteral("Gjenoppretting av %s var vellykket!\\nHusk å gi brukeren eventuelle "
                               "spesialroller!"),
                {FUserName}, TLogLevel::ltMessage);
        else
            Log()->AddFmt(
                QStringLiteral("Brukeren %s fikk ny USER_ID() ved gjenoppretting.\\nKontakt leverandøren "
                               "snarest for bistand!"),
                {FUserName}, TLogLevel::ltError);
    } catch (const std::exception& E) {
        Log()->Add(ExceptionMessage(E), TLogLevel::ltError);
    }
}
