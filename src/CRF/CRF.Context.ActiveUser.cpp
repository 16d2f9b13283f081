#include "CRF/CRF.Context.ActiveUser.h"

#include "LIB/Service/Ovrane.Format.h"

namespace {
const QString kPickText = QStringLiteral("Marker ett valg og klikk OK.");
const QString kAfterStudyChange = QStringLiteral("AfterStudyChange");
} // namespace

TActiveUser::TActiveUser(IStudyContext* AStudyContext, ISQL* ADatabase, ILog* ALog)
    : TStudyUser(AStudyContext, ADatabase, ALog)
{
}

void TActiveUser::AfterConstruction()
{
    SetSingleton(true);
    TStudyUser::AfterConstruction();
    CheckAssigned(HasStudyContext() ? this : nullptr, QStringLiteral("IStudyContext"));
}

QString TActiveUser::GetNamePath() const
{
    return ClassName(this);
}

TDataSet* TActiveUser::QueryDataset()
{
    return GetSQL()->FastQuery(QStringLiteral("EXEC dbo.GetStudyAndUser :StudyName"),
                               {StudyContext()->StudyName()});
}

void TActiveUser::Load(TDataSet* ADataSet)
{
    InUpdateBatch(this, [&] {
        TStudyUser::Load(ADataSet);
        FShowMyGroup = ReadBool(ADataSet, QStringLiteral("ShowMyGroup"), false);
        FBlockRules = ReadInteger(ADataSet, QStringLiteral("BlockRules"), -1);
        const int studyId = ReadInteger(ADataSet, QStringLiteral("StudyId"), -1);
        if (studyId >= 0)
            StudyContext()->SetStudyId(studyId);
    });
}

void TActiveUser::Clear()
{
    InUpdateBatch(this, [&] {
        TStudyUser::Clear();
        FShowMyGroup = false;
        FBlockRules = 0;
    });
}

void TActiveUser::Populate()
{
    if (StudyContext()->StudyName().isEmpty()) {
        Clear();
        return;
    }
    TStudyUser::Populate();
    if (FAsking)
        return;
    FAsking = true;
    try {
        if (Profession().isEmpty()) {
            Log()->Add(QStringLiteral(
                           "Du har ikke oppgitt yrket ditt tidligere.\\nNoen av funksjonene i programmet er "
                           "avhengig\\nav yrket du oppgir. Det kan endres senere."),
                       TLogLevel::ltMessage);
            SelectProfession();
        }
        if (CenterName().isEmpty()) {
            Log()->Add(QStringLiteral(
                           "Du har ikke valgt arbeidssted tidligere.\\nHvilke pasienter du har tilgang til "
                           "er\\navhengig av arbeidssted.  Du må velge dette nå!"),
                       TLogLevel::ltMessage);
            SelectCenter();
        }
    } catch (...) {
        FAsking = false;
        throw;
    }
    FAsking = false;
}

void TActiveUser::SelectProfession()
{
    const int profession = PickProfession();
    if (profession <= 0 || profession == ProfId())
        return;
    RunAndReload(ProfId() > 0 ? QStringLiteral("EXEC dbo.UpdateMyProfession :ProfId")
                              : QStringLiteral("EXEC dbo.AddMyProfession :ProfId"),
                 {profession}, QStringLiteral("Informasjon om yrke kunne ikke oppdateres:\\n%s"));
}

void TActiveUser::SelectCenter()
{
    const int center = PickCenter();
    if (center > 0 && center != CenterId())
        SetCenter(center);
}

bool TActiveUser::SetCenter(int ACenterId)
{
    if (ACenterId == CenterId())
        return true;
    RunAndReload(CenterId() <= 0 ? QStringLiteral("EXEC dbo.AddMyCenter :CenterId")
                                 : QStringLiteral("EXEC dbo.UpdateMyCenter :CenterId"),
                 {ACenterId}, QStringLiteral("Informasjon om arbeidssted kunne ikke oppdateres:\\n%s"));
    return CenterId() == ACenterId;
}

int TActiveUser::SelectGroup()
{
    const int previous = GroupId();
    const int group = GetPickList()->SelectInteger(
        QStringLiteral("EXEC dbo.GetStudyGroups :StudyId"), {StudyId()}, QStringLiteral("Gruppe"), kPickText,
        QStringLiteral("Ingen grupper definert på ditt arbeidssted.\\nKontakt systemansvarlig."), true,
        TLogLevel::ltMessage);
    if (group <= 0 || group == previous)
        return previous;
    if (!RunAndReload(QStringLiteral("EXEC dbo.UpdateMyGroup :StudyId, :GroupId"), {StudyId(), group},
                      QStringLiteral("Informasjon om gruppe kunne ikke oppdateres:\\n%s")))
        return previous;
    return group;
}

void TActiveUser::SetShowMyGroup(bool AValue)
{
    if (AValue == FShowMyGroup)
        return;
    InUpdateBatch(this, [&] {
        try {
            GetSQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateShowMyGroup :StudyId, :ShowMyGroup"),
                                     {StudyId(), AValue});
        } catch (const std::exception& E) {
            ReportPermissionProblem(E, QStringLiteral("Instillingen kunne ikke lagres:\\n%s"));
            return;
        }
        FShowMyGroup = AValue;
    });
}

int TActiveUser::AddMyself(IPersonReadOnly* APerson)
{
    CheckInterfaceAssigned(QStringLiteral("IPersonReadOnly"), APerson);
    if (!RunAndReload(
            QStringLiteral("EXEC dbo.AddMyself :DOB, :GenderId, :FstName, NULL, :LstName, :NationalId"),
            {DOBParam(APerson->DOB()), APerson->GenderId(), APerson->FirstName(), APerson->LastName(),
             APerson->NationalId()},
            QStringLiteral("Kunne ikke oppdatere egne personalia:\\n%s")))
        return 0;
    return PersonId();
}

// The new password reaches the server only as its SCRAM verifier; the old
// one never leaves the program (the server cannot check it, and a role may
// change its own password).
bool TActiveUser::ChangePassword(const QString& ANewPassword)
{
    if (ANewPassword == FPassword)
        return false;
    try {
        auto* encryption = dynamic_cast<IDatabasePasswordEncryption*>(GetSQL());
        if (!encryption)
            throw Exception(QStringLiteral("Databasen kan ikke ta imot passordet på en sikker måte."));
        const QString verifier = encryption->EncryptPassword(UserName(), ANewPassword);
        GetSQL()->ExecuteCommand(QStringLiteral("EXEC dbo.ChangePassword :OldPassword, :NewPassword"),
                                 {QString(), verifier});
    } catch (const std::exception& E) {
        ReportPermissionProblem(E, QStringLiteral("Passordet kunne dessverre ikke endres.\\nMelding: %s"));
        return false;
    }
    FPassword = ANewPassword;
    if (auto* login = dynamic_cast<IDatabaseLoginPassword*>(GetSQL()))
        login->SetLoginPassword(ANewPassword);
    Log()->Add(QStringLiteral("Passordet er endret."), TLogLevel::ltMessage);
    return true;
}

void TActiveUser::SetCredentials(const QString& AUser, const QString& APwd)
{
    if (AUser == UserName() && APwd == FPassword)
        return;
    InUpdateBatch(this, [&] {
        SetUserName(AUser);
        FPassword = APwd;
    });
}

void TActiveUser::AfterLogin(IDatabaseConnection* Sender)
{
    if (Sender && Sender->GetConnected() && !StudyContext()->StudyName().isEmpty())
        Populate();
    else
        InUpdateBatch(this, [&] { Clear(); });
}

void TActiveUser::AfterStudyChange(IStudyId* Sender)
{
    CheckInterfaceAssigned(QStringLiteral("IStudyId"), Sender);
    const QString cls = ClassName(this);
    const QString trace =
        Format(QStringLiteral("%s: %d: %s"), {kAfterStudyChange, Sender->StudyId(), Sender->StudyName()});
    Log()->EnterMethod(cls, trace);
    OVRANE_ASSERT(Sender->StudyName() == StudyContext()->StudyName(),
                  Format(QStringLiteral("%s.%s: the study \"%s\" is not the session's \"%s\""),
                         {cls, kAfterStudyChange, Sender->StudyName(), StudyContext()->StudyName()}));
    if (GetSQL()->GetConnected()) {
        Populate();
        Log()->SilentSuccessFmt(QStringLiteral("%s.%s: Welcome %s, %s at %s"),
                                {cls, kAfterStudyChange, FullName(), Profession(), CenterName()});
    } else {
        Log()->AddFmt(QStringLiteral("%s.%s: Not connected, clearing data"), {cls, kAfterStudyChange},
                      TLogLevel::ltInfo);
        InUpdateBatch(this, [&] { Clear(); });
    }
    Log()->LeaveMethod(cls, trace);
}

void TActiveUser::AfterUpdate(QObject* ASender)
{
    Populate();
}
