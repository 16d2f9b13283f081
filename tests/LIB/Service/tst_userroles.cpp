// Users and roles of the user manager over canned query results: list texts,
// filters, the relevant-role rule, optional columns and failing member
// queries. The server side runs in tst_db_userroles.

#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Database.RoleList.h"
#include "LIB/Service/Ovrane.Database.User.h"

#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QtTest>
#include <functional>

namespace {
const TColumns RoleColumns = {{"RoleName", TFieldType::ftString},
                              {"RoleId", TFieldType::ftInteger},
                              {"RoleInfo", TFieldType::ftString},
                              {"RoleCaption", TFieldType::ftString}};
} // namespace

class TestUserRoles : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;

private Q_SLOTS:
    void init() { FLog.Clear(); }

    void userListTexts()
    {
        auto user = MakeOwned<TDatabaseUser>(QStringLiteral("kari"));
        user->Identify(17, QStringLiteral("kari"));
        user->SetReverseName(QStringLiteral("Nordmann, Kari"));
        user->SetProfName(QStringLiteral("Lege"));
        QCOMPARE(user->AsListbox(true), QStringLiteral("17\tkari\t\tLege"));
        QCOMPARE(user->AsListbox(false), QStringLiteral("17\tkari\tNordmann, Kari\tLege"));
        QCOMPARE(user->GetCode(), QStringLiteral("17"));
        QCOMPARE(user->GetText(), QStringLiteral("kari"));
        QCOMPARE(user->GetValue(), QStringLiteral("Lege"));
        QCOMPARE(user->GetHeader(), QStringLiteral("kari"));
        QCOMPARE(user->GetStatus(), QStringLiteral("Lege"));
        QCOMPARE(user->GetDescription(), QStringLiteral("Nordmann, Kari"));
        QVERIFY(user->IsCurrent());
        QVariant value;
        QVERIFY(user->TryGetValue(QStringLiteral("ProfessionName"), value));
        QCOMPARE(value.toString(), QStringLiteral("Lege"));
    }

    void userMatch_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("match");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("only blanks match every user") << "   " << true;
        QTest::newRow("part of the name in capitals") << "NORDM" << true;
        QTest::newRow("the reverse name counts") << "mann, k" << true;
        QTest::newRow("the id counts") << "17" << true;
        QTest::newRow("profession") << "lege" << true;
        QTest::newRow("blank at the end needs a blank") << "kari " << false;
        QTest::newRow("blank inside the reverse name") << "nordmann, " << true;
        QTest::newRow("absent") << "per" << false;
    }
    void userMatch()
    {
        QFETCH(QString, filter);
        QFETCH(bool, match);
        auto user = MakeOwned<TDatabaseUser>(QStringLiteral("kari"));
        user->Identify(17, QStringLiteral("kari"));
        user->SetReverseName(QStringLiteral("Nordmann, Kari"));
        user->SetProfName(QStringLiteral("Lege"));
        QCOMPARE(user->Match(filter), match);
    }

    void userListLoadsWithOptionalColumns_data()
    {
        QTest::addColumn<bool>("withReverse");
        QTest::addColumn<bool>("withProf");
        QTest::newRow("all columns") << true << true;
        QTest::newRow("no ProfName") << true << false;
        QTest::newRow("no ReverseName") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void userListLoadsWithOptionalColumns()
    {
        QFETCH(bool, withReverse);
        QFETCH(bool, withProf);
        TCannedSql sql;
        sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            TColumns columns = {{"userid", TFieldType::ftInteger}, {"USERNAME", TFieldType::ftString}};
            if (withReverse)
                columns.append({"ReverseName", TFieldType::ftString});
            if (withProf)
                columns.append({"ProfName", TFieldType::ftString});
            QList<QVariantList> rows = {{5, "kari", "Nordmann, Kari", "Lege"},
                                        {6, "ola", "Hansen, Ola", "Sykepleier"}};
            if (!withReverse)
                for (QVariantList& row : rows)
                    row.removeAt(2);
            Rows(AData, columns, rows);
        };
        auto list = MakeOwned<TDatabaseUserList>(&sql, &FLog);
        list->Load();
        QCOMPARE(sql.Statements, QStringList{QStringLiteral("EXEC dbo.GetUsers")});
        QCOMPARE(list->GetCount(), 2);
        QCOMPARE(list->Users(1)->UserId(), 6);
        QCOMPARE(list->Users(1)->UserName(), QStringLiteral("ola"));
        QCOMPARE(list->Users(1)->ReverseName(), withReverse ? QStringLiteral("Hansen, Ola") : QString());
        QCOMPARE(list->Users(1)->ProfName(), withProf ? QStringLiteral("Sykepleier") : QString());
        QVERIFY(list->Contains(QStringLiteral("KARI")));
        QVERIFY(!list->Contains(QStringLiteral("kar")));
        QCOMPARE(qobject_cast<TDatabaseUser*>(list->GetItem(0))->UserName(), QStringLiteral("kari"));
    }

    void userListNotifiesOncePerLoadAndRemove()
    {
        TCannedSql sql;
        bool fail = false;
        sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            if (fail)
                throw EDatabaseCommandFailed(QStringLiteral("connection lost"));
            Rows(AData, {{"UserId", TFieldType::ftInteger}, {"UserName", TFieldType::ftString}},
                 {{5, "kari"}, {6, "ola"}, {7, "per"}});
        };
        struct TCounter : IListener
        {
            int Count = 0;
            void AfterUpdate(QObject*) override { ++Count; }
        } listener;
        auto list = MakeOwned<TDatabaseUserList>(&sql, &FLog);
        list->Attach(&listener);
        list->Load();
        QCOMPARE(listener.Count, 1);
        list->Remove(list->Users(1));
        QCOMPARE(listener.Count, 2);
        QCOMPARE(list->Count(), 2);
        QCOMPARE(list->Users(1)->UserName(), QStringLiteral("per"));

        // A failed reload empties the list and still tells the listeners, so
        // that no view keeps a freed user.
        fail = true;
        QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, list->Load());
        QCOMPARE(list->Count(), 0);
        QCOMPARE(listener.Count, 3);
        list->Detach(&listener);
    }

    void relevantRoles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("relevant");
        QTest::newRow("public") << "public" << false;
        QTest::newRow("PUBLIC in capitals") << "PUBLIC" << false;
        QTest::newRow("db_owner") << "db_owner" << true;
        QTest::newRow("DB_OWNER in capitals") << "DB_OWNER" << true;
        QTest::newRow("db_accessadmin") << "db_accessadmin" << true;
        QTest::newRow("db_securityadmin") << "db_securityadmin" << true;
        QTest::newRow("db_ddladmin") << "db_ddladmin" << true;
        QTest::newRow("reading all data is fixed, not listed") << "db_datareader" << false;
        QTest::newRow("db_datawriter") << "db_datawriter" << false;
        QTest::newRow("DB_DENYDATAWRITER") << "DB_DENYDATAWRITER" << false;
        QTest::newRow("own role") << "superuser" << true;
        QTest::newRow("own role with db inside") << "studydb_admin" << true;
        QTest::newRow("dbowner without underscore") << "dbowner" << true;
    }
    void relevantRoles()
    {
        QFETCH(QString, role);
        QFETCH(bool, relevant);
        TCannedSql sql;
        TDatabaseRoleList roles(&sql, &FLog);
        QCOMPARE(roles.IsRelevantRole(role), relevant);
    }

    void populateListsRelevantRolesWithMembers()
    {
        TCannedSql sql;
        sql.OnQuery = [&](const QString& ASQL, const QVariantList& AParams, TMemoryDataSet& AData) {
            if (ASQL == QLatin1String("EXEC dbo.GetRoles")) {
                Rows(AData, RoleColumns,
                     {{"public", 1, "Tilgang", "Alle"},
                      {"db_owner", 2, "Full kontroll", "Databaseeier"},
                      {"db_datareader", 7, "Leser alt", "Leser"},
                      {"superuser", 6, "Metadata", "Superbruker"}});
                return;
            }
            const QString role = AParams.value(0).toString();
            if (role == QLatin1String("db_owner"))
                Rows(AData, {{"DbRole", TFieldType::ftString}, {"MemberName", TFieldType::ftString}},
                     {{"DB_OWNER", "kari"}, {"db_owner", "Ola Nordmann"}});
            else
                throw EDatabaseCommandFailed(QStringLiteral("Rollen finnes ikke"));
        };
        TDatabaseRoleList roles(&sql, &FLog);
        TRoleListLines lines;
        lines.append({QStringLiteral("gammel linje"), nullptr});
        roles.PopulateListBox(lines);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).first, QStringLiteral("2\tDatabaseeier\t\tdb_owner"));
        QCOMPARE(lines.at(0).second, roles.FindRole(QStringLiteral("db_owner")));
        QCOMPARE(lines.at(1).first, QStringLiteral("6\tSuperbruker\t\tsuperuser"));
        QCOMPARE(lines.at(1).second->AsListbox(false), QStringLiteral("6\tSuperbruker\tMetadata\tsuperuser"));
        QCOMPARE(roles.Count(), 2);
        QVERIFY(roles.IsRoleMember(QStringLiteral("db_owner"), QStringLiteral("kari")));
        QVERIFY(!roles.IsRoleMember(QStringLiteral("db_owner"), QStringLiteral("KARI"))); // names exact
        QVERIFY(!roles.IsRoleMember(QStringLiteral("DB_OWNER"), QStringLiteral("kari")));
        QCOMPARE(roles.FindRole(QStringLiteral("db_owner"))->MemberList(),
                 QStringLiteral("\"Ola Nordmann\",kari"));
        // The failing member query of superuser is logged; the next role still loads.
        QVERIFY2(FLog.Contains(QStringLiteral("TDatabaseRoleList.GetRoleMembers: Rollen finnes ikke"),
                               QStringLiteral("SilentWarning")),
                 qPrintable(FLog.Lines().join('\n')));
        QVERIFY(sql.Statements.contains(QStringLiteral("EXEC dbo.GetRoleMembers :RoleName [superuser]")));

        // A second populate starts afresh.
        roles.PopulateListBox(lines);
        QCOMPARE(lines.size(), 2);
    }

    void memberRowsOfAnotherRoleStopThatRole()
    {
        TCannedSql sql;
        sql.OnQuery = [&](const QString& ASQL, const QVariantList&, TMemoryDataSet& AData) {
            if (ASQL == QLatin1String("EXEC dbo.GetRoles"))
                Rows(AData, RoleColumns, {{"superuser", 6, "", "Superbruker"}});
            else
                Rows(AData, {{"DbRole", TFieldType::ftString}, {"MemberName", TFieldType::ftString}},
                     {{"superuser", "kari"}, {"db_owner", "ola"}, {"superuser", "per"}});
        };
        TDatabaseRoleList roles(&sql, &FLog);
        TRoleListLines lines;
        roles.PopulateListBox(lines);
        QVERIFY(roles.IsRoleMember(QStringLiteral("superuser"), QStringLiteral("kari")));
        QVERIFY(!roles.IsRoleMember(QStringLiteral("superuser"), QStringLiteral("ola")));
        QVERIFY(!roles.IsRoleMember(QStringLiteral("superuser"), QStringLiteral("per")));
        QVERIFY(FLog.Contains(QStringLiteral("GetRoleMembers"), QStringLiteral("SilentWarning")));
    }

    void rolesWithoutRoleNameColumnFail()
    {
        TCannedSql sql;
        sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {{"Name", TFieldType::ftString}}, {{"superuser"}});
        };
        TDatabaseRoleList roles(&sql, &FLog);
        TRoleListLines lines;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, roles.PopulateListBox(lines));
    }

    void grantAndRevoke()
    {
        TCannedSql sql;
        sql.OnQuery = [&](const QString& ASQL, const QVariantList&, TMemoryDataSet& AData) {
            if (ASQL == QLatin1String("EXEC dbo.GetRoles"))
                Rows(AData, RoleColumns, {{"superuser", 6, "", "Superbruker"}});
        };
        QString refuse;
        sql.OnCommand = [&](const QString&, const QVariantList&) {
            if (!refuse.isEmpty())
                throw EDatabaseCommandFailed(refuse, QStringLiteral("42501"));
        };
        TDatabaseRoleList roles(&sql, &FLog);
        TRoleListLines lines;
        roles.PopulateListBox(lines);

        bool isMember = false;
        QVERIFY(roles.TrySetRoleMember(QStringLiteral("superuser"), QStringLiteral("kari"), true, isMember));
        QVERIFY(isMember);
        QVERIFY(roles.Successful());
        QCOMPARE(roles.LastMessage(), QStringLiteral("kari er tildelt rollen superuser"));
        QCOMPARE(sql.Statements.last(),
                 QStringLiteral("EXEC dbo.AddRoleMember :RoleName,:MemberName [superuser|kari]"));

        // Refused revoke: still a member, the server's message kept.
        refuse = QStringLiteral("permission denied: ola may not change the members of the role [superuser]");
        QVERIFY(
            !roles.TrySetRoleMember(QStringLiteral("superuser"), QStringLiteral("kari"), false, isMember));
        QVERIFY(isMember);
        QVERIFY(!roles.Successful());
        QCOMPARE(roles.LastMessage(), refuse);
        QVERIFY(FLog.Contains(QStringLiteral("TDatabaseRoleList.Revoke: permission denied"),
                              QStringLiteral("SilentWarning")));

        // Refused grant to a non-member: still not a member.
        QVERIFY(!roles.TrySetRoleMember(QStringLiteral("superuser"), QStringLiteral("per"), true, isMember));
        QVERIFY(!isMember);
        QVERIFY(!roles.IsRoleMember(QStringLiteral("superuser"), QStringLiteral("per")));

        refuse.clear();
        QVERIFY(roles.TrySetRoleMember(QStringLiteral("superuser"), QStringLiteral("kari"), false));
        QCOMPARE(roles.LastMessage(), QStringLiteral("kari er fratatt rollen superuser"));
        QCOMPARE(roles.FindRole(QStringLiteral("superuser"))->MemberStatus(QStringLiteral("kari")),
                 TRoleMembershipStatus::rmNotMember);
        QCOMPARE(sql.Statements.last(),
                 QStringLiteral("EXEC dbo.DropRoleMember :RoleName,:MemberName [superuser|kari]"));
    }

    void unknownRoleRaisesWithoutCallingTheServer()
    {
        TCannedSql sql;
        TDatabaseRoleList roles(&sql, &FLog);
        try {
            roles.TrySetRoleMember(QStringLiteral("superuser'; DROP ROLE x; --"), QStringLiteral("kari"),
                                   true);
            QFAIL("no exception");
        } catch (const EDatabaseRoleException& E) {
            QCOMPARE(E.Message(), QStringLiteral("Rollen [superuser'; DROP ROLE x; --] er ukjent."));
        }
        QVERIFY(sql.Statements.isEmpty());
    }

    void roleMembershipStates()
    {
        TDatabaseRole role(QStringLiteral("superuser"));
        QCOMPARE(role.MemberStatus(QStringLiteral("kari")), TRoleMembershipStatus::rmUnknown);
        role.AddMember(QStringLiteral("kari"));
        role.AddMember(QStringLiteral("ola"));
        QVERIFY(role.IsMember(QStringLiteral("kari")));
        QCOMPARE(role.MemberList(), QStringLiteral("kari,ola"));
        role.DropMember(QStringLiteral("kari"));
        role.SetUnknown(QStringLiteral("ola"));
        QVERIFY(!role.IsMember(QStringLiteral("kari")));
        QCOMPARE(role.MemberStatus(QStringLiteral("ola")), TRoleMembershipStatus::rmUnknown);
        QCOMPARE(role.MemberList(), QString());
    }
};

QTEST_GUILESS_MAIN(TestUserRoles)
#include "tst_userroles.moc"
