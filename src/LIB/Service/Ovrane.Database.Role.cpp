#include "LIB/Service/Ovrane.Database.Role.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <QStringList>

TDatabaseRole::TDatabaseRole(const QString& ARoleName) : FRoleName(ARoleName) {}

void TDatabaseRole::Load(TDataSet* ADataSet)
{
    fId = ADataSet->FieldByName(QStringLiteral("RoleId")).AsInteger();
    FDescription = ADataSet->FieldByName(QStringLiteral("RoleInfo")).AsString();
    fCaption = ADataSet->FieldByName(QStringLiteral("RoleCaption")).AsString();
}

QString TDatabaseRole::AsListbox(bool ASimple)
{
    if (ASimple)
        return Format(QStringLiteral("%d\t%s\t\t%s"), {fId, fCaption, FRoleName});
    return Format(QStringLiteral("%d\t%s\t%s\t%s"), {fId, fCaption, FDescription, FRoleName});
}

void TDatabaseRole::AddMember(const QString& AUserName)
{
    FMemberStatus.insert(AUserName, TRoleMembershipStatus::rmMember);
}

void TDatabaseRole::DropMember(const QString& AUserName)
{
    FMemberStatus.insert(AUserName, TRoleMembershipStatus::rmNotMember);
}

void TDatabaseRole::SetUnknown(const QString& AUserName)
{
    FMemberStatus.insert(AUserName, TRoleMembershipStatus::rmUnknown);
}

TRoleMembershipStatus TDatabaseRole::MemberStatus(const QString& AUserName) const
{
    return FMemberStatus.value(AUserName, TRoleMembershipStatus::rmUnknown);
}

bool TDatabaseRole::IsMember(const QString& AUserName) const
{
    return MemberStatus(AUserName) == TRoleMembershipStatus::rmMember;
}

QStringList TDatabaseRole::Members() const
{
    QStringList members;
    for (auto it = FMemberStatus.cbegin(); it != FMemberStatus.cend(); ++it)
        if (it.value() == TRoleMembershipStatus::rmMember)
            members.append(it.key());
    members.sort();
    return members;
}

QString TDatabaseRole::MemberList() const
{
    return CommaText(Members());
}
