#pragma once
// TDatabaseRole: one database role as the user manager shows it, with what
// is known of each user's membership.

#include "LIB/Service/Ovrane.Interfaces.ListBox.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TDataSet;

enum class TRoleMembershipStatus
{
    rmUnknown,
    rmNotMember,
    rmMember
};

class TDatabaseRole : public IListBoxBase
{
public:
    explicit TDatabaseRole(const QString& ARoleName);

    QString RoleName() const { return FRoleName; }
    int Id() const { return fId; }
    void SetId(int AValue) { fId = AValue; }
    QString Caption() const { return fCaption; }
    void SetCaption(const QString& AValue) { fCaption = AValue; }
    QString Description() const { return FDescription; }
    void SetDescription(const QString& AValue) { FDescription = AValue; }

    // "RoleId", "RoleInfo" and "RoleCaption" of the current row.
    void Load(TDataSet* ADataSet);

    // Simple: "%d\t%s\t\t%s" (id, caption, role name); else
    // "%d\t%s\t%s\t%s" (id, caption, description, role name).
    QString AsListbox(bool ASimple) override;
    bool IsCurrent() override { return true; }

    void AddMember(const QString& AUserName);
    void DropMember(const QString& AUserName);
    void SetUnknown(const QString& AUserName);
    // rmUnknown for a user never seen. Names are compared exactly.
    TRoleMembershipStatus MemberStatus(const QString& AUserName) const;
    bool IsMember(const QString& AUserName) const;
    // The members' names, sorted.
    QStringList Members() const;
    // The members' names as comma text, sorted.
    QString MemberList() const;

private:
    QString FRoleName;
    int fId = 0;
    QString FDescription;
    QString fCaption;
    QHash<QString, TRoleMembershipStatus> FMemberStatus;
};
