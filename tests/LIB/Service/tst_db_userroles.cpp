// Users and roles against the real test cluster: listing, grants and revokes
// with the server's rights checks, hostile names, and new logins.

#include "LIB/Service/Ovrane.Database.RoleList.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Database.User.h"

#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>
#include <memory>

namespace {
const QString kPassword = QStringLiteral("Rolle-Test.42");
const QString kNewPassword = QStringLiteral("Ny-Bruker.77");
// Logins of the tests: an administrator of roles and users, a plain user, the
// user whose roles change, and a login that is no user of this database.
const QString kAdmin = QStringLiteral("qt_roleadmin");
const QString kPlain = QStringLiteral("qt_plain");
const QString kTarget = QStringLiteral("qt_target");
const QString kOutsider = QStringLiteral("qt_outsider");
const QString kEvil = QStringLiteral("qt_evil\"; DROP TABLE dbo.Person; --");
const QString kNewUser = QStringLiteral("qt_newuser");

QString Db()
{
    return TestDatabaseParams().Database;
}
QString Mapped(const QString& ALogical)
{
    return Db() + QLatin1Char('_') + ALogical;
}
QString Ident(QString AName)
{
    return QLatin1Char('"') + AName.replace("\"", "\"\"") + QLatin1Char('"');
}
QString Literal(QString AText)
{
    return QLatin1Char('\'') + AText.replace("'", "''") + QLatin1Char('\'');
}

void DropLogins()
{
    for (const QString& name : {kAdmin, kPlain, kTarget, kOutsider, kEvil, kNewUser})
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(Ident(name)));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.UserList WHERE UserName LIKE 'qt\\_%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.RoleMap WHERE RoleId >= 90"));
    for (const QString& role : {QStringLiteral("db_datareader"), QStringLiteral("studiekoordinator")})
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(Ident(Mapped(role))));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Person WHERE LstName = 'Rolletest'"));
}

void CreateLogin(const QString& AName, const QStringList& ARoles, bool AUser)
{
    TestDatabaseExec(
        QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(Ident(AName), Literal(kPassword)));
    for (const QString& role : ARoles)
        TestDatabaseExec(QStringLiteral("GRANT %1 TO %2").arg(Ident(Mapped(role)), Ident(AName)));
    if (AUser)
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.UserList (UserName) VALUES (%1)").arg(Literal(AName)));
}
} // namespace

class TestDbUserRoles : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FOwner; // the cluster's superuser

    std::unique_ptr<TSimpleDatabase> ConnectAs(const QString& AUser, const QString& APassword = kPassword)
    {
        return TestConnectAs(&FLog, AUser, APassword);
    }

    // Membership as the server has it, read as the cluster's superuser.
    bool ServerMember(const QString& ARole, const QString& ALogin)
    {
        TDataSet* data = FOwner->FastQuery(
            QStringLiteral(
                "SELECT count(*) AS N FROM pg_auth_members a JOIN pg_roles g ON g.oid = a.roleid "
                "JOIN pg_roles m ON m.oid = a.member "
                "WHERE g.rolname = dbo.MappedRole(CAST(:Role AS text)) AND m.rolname = CAST(:Login AS text)"),
            {ARole, ALogin});
        const bool result = data->Fields(0).AsInteger() > 0;
        data->Close();
        return result;
    }
    QStringList ServerRolesOf(const QString& ALogin)
    {
        TDataSet* data = FOwner->FastQuery(
            QStringLiteral(
                "SELECT g.rolname AS R FROM pg_auth_members a JOIN pg_roles g ON g.oid = a.roleid "
                "JOIN pg_roles m ON m.oid = a.member WHERE m.rolname = CAST(:Login AS text) ORDER BY 1"),
            {ALogin});
        QStringList result;
        for (; !data->Eof(); data->Next())
            result.append(data->Fields(0).AsString());
        data->Close();
        return result;
    }
    int PersonTableRows()
    {
        TDataSet* data = FOwner->FastQuery(QStringLiteral("SELECT count(*) AS N FROM dbo.Person"));
        const int result = data->Fields(0).AsInteger();
        data->Close();
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        DropLogins();
        CreateLogin(kAdmin, {"public", "db_securityadmin", "db_accessadmin"}, true);
        CreateLogin(kPlain, {"public"}, true);
        CreateLogin(kTarget, {"public"}, true);
        CreateLogin(kOutsider, {}, false);
        CreateLogin(kEvil, {"public"}, true);
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.Person (FstName, LstName) VALUES ('Kari', 'Rolletest')"));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.UserList SET PersonId = (SELECT max(PersonId) FROM dbo.Person) "
                           "WHERE UserName = %1")
                .arg(Literal(kTarget)));
        // A fixed role that is not offered, a role of the database's own, and
        // a role name that someone mapped onto a login.
        TestDatabaseExec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(Ident(Mapped("db_datareader"))));
        TestDatabaseExec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(Ident(Mapped("studiekoordinator"))));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.RoleMap (RoleName, PgRole, RoleId, RoleInfo, RoleCaption) VALUES "
                           "('db_datareader', %1, 90, 'Leser alle data', 'Leser'), "
                           "('studiekoordinator', %2, 91, 'Koordinerer studien', 'Studiekoordinator'), "
                           "('lurendreier', %3, 92, 'Peker på en innlogging', 'Lurendreier')")
                .arg(Literal(Mapped("db_datareader")), Literal(Mapped("studiekoordinator")),
                     Literal(kPlain)));
        FOwner = std::make_unique<TSimpleDatabase>(&FLog);
        FOwner->SetConnectionString(TestConnectionString());
        FOwner->Connect();
    }
    void cleanupTestCase()
    {
        FOwner.reset();
        DropLogins();
    }
    void init() { FLog.Clear(); }
    void cleanup()
    {
        const QString lines = FLog.Lines().join('\n');
        QVERIFY2(!lines.contains(kPassword) && !lines.contains(kNewPassword), qPrintable(lines));
    }

    void rolesListedByRelevance()
    {
        TDatabaseRoleList roles(FOwner.get(), &FLog);
        TRoleListLines lines;
        roles.PopulateListBox(lines);
        QStringList names = roles.RoleNames();
        names.sort();
        QCOMPARE(names, QStringList({"db_accessadmin", "db_ddladmin", "db_owner", "db_securityadmin",
                                     "lurendreier", "studiekoordinator", "superuser"}));
        QCOMPARE(lines.size(), names.size());
        QCOMPARE(lines.first().first, QStringLiteral("2\tDatabaseeier\t\tdb_owner"));
        QVERIFY(roles.IsRoleMember(QStringLiteral("db_owner"), TestDatabaseParams().User));
        QVERIFY(roles.IsRoleMember(QStringLiteral("db_securityadmin"), kAdmin));
        QVERIFY(!roles.IsRoleMember(QStringLiteral("superuser"), kTarget));
    }

    void usersListed()
    {
        auto users = MakeOwned<TDatabaseUserList>(FOwner.get(), &FLog);
        users->Load();
        QVERIFY(users->Contains(kTarget.toUpper()));
        QVERIFY(users->Contains(kAdmin));
        QVERIFY(!users->Contains(kOutsider));
        for (int i = 0; i < users->Count(); ++i)
            if (users->Users(i)->UserName() == kTarget) {
                QCOMPARE(users->Users(i)->ReverseName(), QStringLiteral("Rolletest, Kari"));
                QVERIFY(users->Users(i)->UserId() >= 5);
            }
    }

    void grantAndRevokeAsSecurityAdmin()
    {
        auto admin = ConnectAs(kAdmin);
        TDatabaseRoleList roles(admin.get(), &FLog);
        TRoleListLines lines;
        roles.PopulateListBox(lines);

        bool isMember = false;
        QVERIFY2(roles.TrySetRoleMember(QStringLiteral("superuser"), kTarget, true, isMember),
                 qPrintable(roles.LastMessage()));
        QVERIFY(isMember && roles.Successful());
        QCOMPARE(roles.LastMessage(), QStringLiteral("qt_target er tildelt rollen superuser"));
        QVERIFY(ServerMember(QStringLiteral("superuser"), kTarget));
        // Granting again changes nothing and succeeds.
        QVERIFY(roles.TrySetRoleMember(QStringLiteral("superuser"), kTarget, true));

        QVERIFY(roles.TrySetRoleMember(QStringLiteral("superuser"), kTarget, false, isMember));
        QVERIFY(!isMember);
        QCOMPARE(roles.LastMessage(), QStringLiteral("qt_target er fratatt rollen superuser"));
        QVERIFY(!ServerMember(QStringLiteral("superuser"), kTarget));

        // The database's own role too.
        QVERIFY(roles.TrySetRoleMember(QStringLiteral("studiekoordinator"), kTarget, true));
        QVERIFY(ServerMember(QStringLiteral("studiekoordinator"), kTarget));
        QVERIFY(roles.TrySetRoleMember(QStringLiteral("studiekoordinator"), kTarget, false));
        QVERIFY(!ServerMember(QStringLiteral("studiekoordinator"), kTarget));
    }

    void callerWithoutRightsIsRefusedByTheServer()
    {
        auto plain = ConnectAs(kPlain);
        TDatabaseRoleList roles(plain.get(), &FLog);
        TRoleListLines lines;
        roles.PopulateListBox(lines); // anyone may read the roles

        bool isMember = true;
        QVERIFY(!roles.TrySetRoleMember(QStringLiteral("superuser"), kTarget, true, isMember));
        QVERIFY(!isMember);
        QVERIFY(!roles.Successful());
        QVERIFY2(roles.LastMessage().contains(QStringLiteral("permission denied")),
                 qPrintable(roles.LastMessage()));
        QVERIFY(!ServerMember(QStringLiteral("superuser"), kTarget));
        QVERIFY(FLog.Contains(QStringLiteral("TDatabaseRoleList.Grant: permission denied")));

        // A refused revoke leaves the member a member, here and on the server.
        TestDatabaseExec(QStringLiteral("GRANT %1 TO %2").arg(Ident(Mapped("superuser")), Ident(kTarget)));
        roles.PopulateListBox(lines);
        QVERIFY(roles.IsRoleMember(QStringLiteral("superuser"), kTarget));
        QVERIFY(!roles.TrySetRoleMember(QStringLiteral("superuser"), kTarget, false, isMember));
        QVERIFY(isMember);
        QVERIFY(roles.IsRoleMember(QStringLiteral("superuser"), kTarget));
        QVERIFY(ServerMember(QStringLiteral("superuser"), kTarget));
        QVERIFY(roles.LastMessage().contains(QStringLiteral("permission denied")));
        TestDatabaseExec(QStringLiteral("REVOKE %1 FROM %2").arg(Ident(Mapped("superuser")), Ident(kTarget)));

        // Plain users add no logins either.
        QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, plain->AddUser(kNewUser, kNewPassword));
        QVERIFY(ServerRolesOf(kNewUser).isEmpty());
    }

    void onlyOwnersChangeTheOwnerRole()
    {
        auto admin = ConnectAs(kAdmin);
        TDatabaseRoleList roles(admin.get(), &FLog);
        TRoleListLines lines;
        roles.PopulateListBox(lines);
        QVERIFY(!roles.TrySetRoleMember(QStringLiteral("db_owner"), kTarget, true));
        QVERIFY(roles.LastMessage().contains(QStringLiteral("permission denied")));
        QVERIFY(!ServerMember(QStringLiteral("db_owner"), kTarget));
        QVERIFY(!roles.TrySetRoleMember(QStringLiteral("db_owner"), kAdmin, true));
        QVERIFY(!ServerMember(QStringLiteral("db_owner"), kAdmin));
    }

    void hostileOrForeignNamesAreRefused_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("member");
        QTest::newRow("role with a double quote") << "superuser\"; DROP TABLE dbo.Person; --" << kTarget;
        QTest::newRow("role with a single quote") << "superuser'; DROP TABLE dbo.Person; --" << kTarget;
        QTest::newRow("role with a semicolon") << "superuser;" << kTarget;
        QTest::newRow("access is no role here") << "public" << kTarget;
        QTest::newRow("role mapped onto a login") << "lurendreier" << kTarget;
        QTest::newRow("cluster role by its own name") << Mapped("superuser") << kTarget;
        QTest::newRow("member with a double quote") << "superuser"
                                                    << "qt_target\"; DROP TABLE dbo.Person; --";
        QTest::newRow("member with a semicolon") << "superuser"
                                                 << "qt_target; DROP TABLE dbo.Person";
        QTest::newRow("existing login with a quote") << "superuser" << kEvil;
        QTest::newRow("login that is no user here") << "superuser" << kOutsider;
        QTest::newRow("cluster superuser") << "superuser" << TestDatabaseParams().User;
        QTest::newRow("built-in role") << "superuser"
                                       << "pg_read_all_data";
        QTest::newRow("group role") << "superuser" << Mapped("db_owner");
        QTest::newRow("null member") << "superuser" << QString();
    }
    void hostileOrForeignNamesAreRefused()
    {
        QFETCH(QString, role);
        QFETCH(QString, member);
        const int persons = PersonTableRows();
        const QStringList before = ServerRolesOf(member.isNull() ? kTarget : member);
        for (const QString& procedure : {QStringLiteral("AddRoleMember"), QStringLiteral("DropRoleMember")}) {
            // Straight to the server as the cluster's superuser, who passes
            // every rights check: the names alone are refused.
            try {
                FOwner->ExecuteCommand(
                    QStringLiteral("EXEC dbo.%1 :RoleName,:MemberName").arg(procedure),
                    {role, member.isNull() ? QVariant::fromValue(nullptr) : QVariant(member)});
                QFAIL(qPrintable(procedure + QStringLiteral(" accepted it")));
            } catch (const EDatabaseCommandFailed& E) {
                QVERIFY2(E.SqlState() == QLatin1String("42704"),
                         qPrintable(E.SqlState() + ": " + E.Message()));
            }
        }
        QCOMPARE(PersonTableRows(), persons);
        QCOMPARE(ServerRolesOf(member.isNull() ? kTarget : member), before);
    }

    void refusedNameGivesTheServersMessage()
    {
        TDatabaseRoleList roles(FOwner.get(), &FLog);
        TRoleListLines lines;
        roles.PopulateListBox(lines);
        QVERIFY(!roles.TrySetRoleMember(QStringLiteral("superuser"), kEvil, true));
        QVERIFY(!roles.Successful());
        QVERIFY2(roles.LastMessage().contains(QStringLiteral("er ukjent eller kan ikke få roller")),
                 qPrintable(roles.LastMessage()));
        QVERIFY(!roles.IsRoleMember(QStringLiteral("superuser"), kEvil));
    }

    void newUserGetsAScramLogin()
    {
        auto admin = ConnectAs(kAdmin);
        // The name is folded to small letters, as logins are made.
        admin->AddUser(QStringLiteral("QT_NewUser"), kNewPassword);
        QCOMPARE(ServerRolesOf(kNewUser), QStringList{Mapped("public")});
        TDataSet* data = FOwner->FastQuery(
            QStringLiteral("SELECT rolpassword AS P FROM pg_authid WHERE rolname = CAST(:Name AS text)"),
            {kNewUser});
        QVERIFY(data->Fields(0).AsString().startsWith(QStringLiteral("SCRAM-SHA-256$")));
        data->Close();

        auto newUser = ConnectAs(kNewUser, kNewPassword);
        data = newUser->FastQuery(QStringLiteral("SELECT session_user AS Who, USER_ID() AS Id"));
        QCOMPARE(data->Fields(0).AsString(), kNewUser);
        QVERIFY(data->Fields(1).AsInteger() >= 5);
        data->Close();

        auto users = MakeOwned<TDatabaseUserList>(admin.get(), &FLog);
        users->Load();
        QVERIFY(users->Contains(kNewUser));

        try {
            admin->AddUser(kNewUser, kNewPassword);
            QFAIL("a second login of the same name");
        } catch (const EDatabaseCommandFailed& E) {
            QVERIFY2(E.Message().contains(QStringLiteral("finnes allerede")), qPrintable(E.Message()));
        }
    }

    void passwordInTheClearIsRefused()
    {
        auto admin = ConnectAs(kAdmin);
        try {
            admin->ExecuteCommand(QStringLiteral("EXEC dbo.AddUser :UserName, :Password"),
                                  {QStringLiteral("qt_cleartext"), kNewPassword});
            QFAIL("a password in the clear was taken");
        } catch (const EDatabaseCommandFailed& E) {
            QVERIFY(E.Message().contains(QStringLiteral("SCRAM")));
            QVERIFY(!E.Message().contains(kNewPassword));
        }
        QVERIFY(ServerRolesOf(QStringLiteral("qt_cleartext")).isEmpty());
        TDataSet* data = FOwner->FastQuery(
            QStringLiteral("SELECT count(*) AS N FROM pg_roles WHERE rolname = 'qt_cleartext'"));
        QCOMPARE(data->Fields(0).AsInteger(), 0);
        data->Close();
    }

    void badNewUserNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quote") << "qt_a\"b";
        QTest::newRow("semicolon") << "qt_a;DROP TABLE dbo.Person";
        QTest::newRow("blank") << "qt a";
        QTest::newRow("empty") << "";
        QTest::newRow("built-in prefix") << "pg_qt";
        QTest::newRow("too long") << QString("qt_").append(QString(70, QLatin1Char('x')));
    }
    void badNewUserNames()
    {
        QFETCH(QString, name);
        auto admin = ConnectAs(kAdmin);
        const int persons = PersonTableRows();
        QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, admin->AddUser(name, kNewPassword));
        QCOMPARE(PersonTableRows(), persons);
        QVERIFY(ServerRolesOf(name.toLower()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDbUserRoles)
#include "tst_db_userroles.moc"
