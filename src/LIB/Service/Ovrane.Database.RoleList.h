#pragma once
// TDatabaseRoleList: the database roles that the user manager offers, with
// their members, and the grants and revokes of membership. Changes go to the
// server one at a time ("EXEC dbo.AddRoleMember", "EXEC dbo.DropRoleMember"),
// which checks the caller's rights; the outcome of the last change is kept
// in LastMessage and Successful.

#include "LIB/Service/Ovrane.Database.Role.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class ILog;
class ISQL;

OVRANE_DECLARE_EXCEPTION(EDatabaseRoleException, Exception)

// The lines of a role list box: the text of a line and its role (owned by
// the role list).
using TRoleListLines = QList<QPair<QString, TDatabaseRole*>>;

class TDatabaseRoleList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString LastMessage READ LastMessage)
    Q_PROPERTY(bool Successful READ Successful)

public:
    TDatabaseRoleList(ISQL* ADatabase, ILog* ALog);
    ~TDatabaseRoleList() override;

    // A role is shown when it is not "public" and is either one of the
    // relevant fixed roles (db_owner, db_accessadmin, db_securityadmin,
    // db_ddladmin) or a role of the database's own (not beginning with
    // "db_"); letter case ignored.
    bool IsRelevantRole(const QString& ARoleName) const;

    // Reloads the roles ("EXEC dbo.GetRoles") and their members ("EXEC
    // dbo.GetRoleMembers :RoleName") and fills ARoles with one simple line
    // per relevant role. A role whose members cannot be read is logged and
    // keeps the members read so far.
    void PopulateListBox(TRoleListLines& ARoles);

    bool IsRoleMember(const QString& ARoleName, const QString& AUserName) const;
    // Grants or revokes the role. An unknown role raises
    // EDatabaseRoleException "Rollen [%s] er ukjent.". A change the server
    // refuses leaves the user's membership as it was and gives Successful
    // false with the server's message in LastMessage. AIsMember is the
    // membership afterwards; the answer is true when it is as asked.
    bool TrySetRoleMember(const QString& ARoleName, const QString& AUserName, bool AShouldBeMember,
                          bool& AIsMember);
    bool TrySetRoleMember(const QString& ARoleName, const QString& AUserName, bool AShouldBeMember);

    // The role of that name (compared exactly), or nullptr.
    TDatabaseRole* FindRole(const QString& ARoleName) const;
    int Count() const { return int(FRoles.size()); }
    QStringList RoleNames() const;

    QString LastMessage() const { return fLastMessage; }
    bool Successful() const { return FLastSuccessful; }

private:
    void Clear();
    void LoadMembers(TDatabaseRole* ARole);

    std::map<QString, std::unique_ptr<TDatabaseRole>> FRoles;
    ISQL* fSQL;
    ILog* fLog;
    QString fLastMessage;
    bool FLastSuccessful = false;
    QStringList FRelevantStandardRoles;
};
