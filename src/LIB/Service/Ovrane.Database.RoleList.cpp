#include "LIB/Service/Ovrane.Database.RoleList.h"

#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

TDatabaseRoleList::TDatabaseRoleList(ISQL* ADatabase, ILog* ALog) : fSQL(ADatabase), fLog(ALog)
{
    CheckInterfaceAssigned(QStringLiteral("ISQL"), ADatabase);
    CheckInterfaceAssigned(QStringLiteral("ILog"), ALog);
    FRelevantStandardRoles = QStringLiteral("db_owner,db_accessadmin,db_securityadmin,db_ddladmin,")
                                 .split(QLatin1Char(','), Qt::SkipEmptyParts);
}

TDatabaseRoleList::~TDatabaseRoleList() = default;

bool TDatabaseRoleList::IsRelevantRole(const QString& ARoleName) const
{
    if (ARoleName.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0)
        return false;
    return FRelevantStandardRoles.contains(ARoleName, Qt::CaseInsensitive) ||
           !ARoleName.startsWith(QLatin1String("db_"), Qt::CaseInsensitive);
}

void TDatabaseRoleList::Clear()
{
    FRoles.clear();
}

TDatabaseRole* TDatabaseRoleList::FindRole(const QString& ARoleName) const
{
    const auto it = FRoles.find(ARoleName);
    return it == FRoles.end() ? nullptr : it->second.get();
}

QStringList TDatabaseRoleList::RoleNames() const
{
    QStringList result;
    for (const auto& [name, role] : FRoles)
        result.append(name);
    return result;
}

void TDatabaseRoleList::PopulateListBox(TRoleListLines& ARoles)
{
    ARoles.clear();
    Clear();
    TDataSet* data = fSQL->FastQuery(QStringLiteral("EXEC dbo.GetRoles"));
    TField* roleName = data->FindField(QStringLiteral("RoleName"));
    OVRANE_ASSERT(roleName != nullptr, QStringLiteral("EXEC dbo.GetRoles: the column RoleName is missing"));
    while (!data->Eof()) {
        const QString name = roleName->AsString();
        if (IsRelevantRole(name)) {
            TDatabaseRole* role = FindRole(name);
            if (!role)
                role = FRoles.emplace(name, std::make_unique<TDatabaseRole>(name)).first->second.get();
            role->Load(data);
            ARoles.append({role->AsListbox(true), role});
        }
        data->Next();
    }
    data->Close();

    for (const auto& [name, role] : FRoles)
        LoadMembers(role.get());
}

void TDatabaseRoleList::LoadMembers(TDatabaseRole* ARole)
{
    try {
        TDataSet* data =
            fSQL->FastQuery(QStringLiteral("EXEC dbo.GetRoleMembers :RoleName"), {ARole->RoleName()});
        while (!data->Eof()) {
            OVRANE_ASSERT(data->FieldCount() >= 2 &&
                              data->Fields(0).AsString().compare(ARole->RoleName(), Qt::CaseInsensitive) == 0,
                          Format(QStringLiteral("EXEC dbo.GetRoleMembers: a row of another role than %s"),
                                 {ARole->RoleName()}));
            ARole->AddMember(data->Fields(1).AsString());
            data->Next();
        }
        data->Close();
    } catch (const std::exception& E) {
        fLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {ClassName(this), QStringLiteral("GetRoleMembers"), ExceptionMessage(E)});
    }
}

bool TDatabaseRoleList::IsRoleMember(const QString& ARoleName, const QString& AUserName) const
{
    const TDatabaseRole* role = FindRole(ARoleName);
    return role && role->IsMember(AUserName);
}

bool TDatabaseRoleList::TrySetRoleMember(const QString& ARoleName, const QString& AUserName,
                                         bool AShouldBeMember, bool& AIsMember)
{
    TDatabaseRole* role = FindRole(ARoleName);
    if (!role)
        throw EDatabaseRoleException(Format(QStringLiteral("Rollen [%s] er ukjent."), {ARoleName}));
    try {
        if (AShouldBeMember) {
            fSQL->ExecuteCommand(QStringLiteral("EXEC dbo.AddRoleMember :RoleName,:MemberName"),
                                 {ARoleName, AUserName});
            role->AddMember(AUserName);
            fLastMessage = Format(QStringLiteral("%s er tildelt rollen %s"), {AUserName, ARoleName});
        } else {
            fSQL->ExecuteCommand(QStringLiteral("EXEC dbo.DropRoleMember :RoleName,:MemberName"),
                                 {ARoleName, AUserName});
            role->DropMember(AUserName);
            fLastMessage = Format(QStringLiteral("%s er fratatt rollen %s"), {AUserName, ARoleName});
        }
        FLastSuccessful = true;
    } catch (const std::exception& E) {
        // The server changed nothing: the membership stays as it was known.
        FLastSuccessful = false;
        fLastMessage = ExceptionMessage(E);
        fLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {ClassName(this),
                                AShouldBeMember ? QStringLiteral("Grant") : QStringLiteral("Revoke"),
                                fLastMessage});
    }
    AIsMember = IsRoleMember(ARoleName, AUserName);
    return AIsMember == AShouldBeMember;
}

bool TDatabaseRoleList::TrySetRoleMember(const QString& ARoleName, const QString& AUserName,
                                         bool AShouldBeMember)
{
    bool isMember = false;
    return TrySetRoleMember(ARoleName, AUserName, AShouldBeMember, isMember);
}
