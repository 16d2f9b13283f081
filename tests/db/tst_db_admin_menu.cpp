// The administrative functions of the main menu against the test cluster:
// a user outside the superuser role is refused by each of them and nothing
// changes; a superuser adds study groups and switches relation types off
// and on. Each check runs as a login of its own over bare libpq, because
// the functions take the caller from session_user.

#include "common/TestDatabase.h"
#include "common/TestLogin.h"

#include <QtTest>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("Admin-Test.42");
const QString kPlain = QStringLiteral("qt_am_plain");
const QString kSuper = QStringLiteral("qt_am_super");

QString Mapped(const QString& ALogical)
{
    return TestDatabaseParams().Database + QLatin1Char('_') + ALogical;
}

void Cleanup()
{
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.StudyGroup WHERE GroupName LIKE 'QtAm%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.RelationType WHERE RelName LIKE 'QtAm%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.StudyCenter WHERE CenterName LIKE 'QtAm%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Study WHERE StudName LIKE 'QtAm%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.UserList WHERE UserName LIKE 'qt\\_am\\_%'"));
    for (const QString& name : {kPlain, kSuper})
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(name));
}

void CreateUser(const QString& AName, const QStringList& ARoles)
{
    TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(AName, kPassword));
    for (const QString& role : ARoles)
        TestDatabaseExec(QStringLiteral("GRANT \"%1\" TO %2").arg(Mapped(role), AName));
    TestDatabaseExec(QStringLiteral("INSERT INTO dbo.UserList (UserName) VALUES ('%1')").arg(AName));
}

} // namespace

class TestDbAdminMenu : public QObject
{
    Q_OBJECT

    QString FStudy, FCenter, FOn, FOff;

    // What the tables hold that the functions may change.
    static QString State()
    {
        return TestDatabaseValue(QStringLiteral(
            "SELECT concat_ws('/', (SELECT string_agg(GroupName, ',' ORDER BY GroupName) FROM "
            "dbo.StudyGroup WHERE GroupName LIKE 'QtAm%'), (SELECT string_agg(RelName || '=' || "
            "RelEnabled, ',' ORDER BY RelName) FROM dbo.RelationType WHERE RelName LIKE 'QtAm%'))"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        Cleanup();
        CreateUser(kPlain, {QStringLiteral("public"), QStringLiteral("db_securityadmin")});
        CreateUser(kSuper, {QStringLiteral("public"), QStringLiteral("superuser")});
        FStudy = TestDatabaseValue(
            QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('QtAmStudy') RETURNING StudyId"));
        FCenter = TestDatabaseValue(QStringLiteral(
            "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('QtAmCenter') RETURNING CenterId"));
        FOn = TestDatabaseValue(
            QStringLiteral("INSERT INTO dbo.RelationType (RelName) VALUES ('QtAmOn') RETURNING RelId"));
        FOff = TestDatabaseValue(QStringLiteral(
            "INSERT INTO dbo.RelationType (RelName, RelEnabled) VALUES ('QtAmOff', false) RETURNING RelId"));
    }
    void cleanupTestCase() { Cleanup(); }

    // A user without the superuser role (an administrator of role
    // memberships is not enough) gets the server's refusal from each
    // function, and nothing changes.
    void refusedWithoutTheRole_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("AddStudyGroup")
            << QStringLiteral("SELECT * FROM dbo.AddStudyGroup(%1, 'QtAmGroup', %2)");
        QTest::newRow("GetEnabledRelations") << QStringLiteral("SELECT * FROM dbo.GetEnabledRelations()");
        QTest::newRow("GetDisabledRelations") << QStringLiteral("SELECT * FROM dbo.GetDisabledRelations()");
        QTest::newRow("DisableRelation") << QStringLiteral("SELECT * FROM dbo.DisableRelation(%3)");
        QTest::newRow("EnableRelation") << QStringLiteral("SELECT * FROM dbo.EnableRelation(%4)");
    }
    void refusedWithoutTheRole()
    {
        QFETCH(QString, call);
        const QString before = State();
        TTestLogin plain(kPlain, kPassword);
        const QString answer = plain.Rows(call.arg(FStudy, FCenter, FOn, FOff));
        QVERIFY2(answer.startsWith(QStringLiteral("<error> 42501 permission denied")), qPrintable(answer));
        QCOMPARE(State(), before);
    }

    void superuserAddsGroups()
    {
        TTestLogin super(kSuper, kPassword);
        const QString id = super.Rows(
            QStringLiteral("SELECT * FROM dbo.AddStudyGroup(%1, ' QtAmGroup ', %2)").arg(FStudy, FCenter));
        QVERIFY2(id.toInt() > 0, qPrintable(id));
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT concat_ws('|', StudyId, CenterId, GroupName) FROM "
                                                  "dbo.StudyGroup WHERE GroupId = %1")
                                       .arg(id)),
                 QStringLiteral("%1|%2|QtAmGroup").arg(FStudy, FCenter));
        // The same name twice, a name too short, an unknown study.
        QVERIFY(super
                    .Rows(QStringLiteral("SELECT * FROM dbo.AddStudyGroup(%1, 'QtAmGroup', %2)")
                              .arg(FStudy, FCenter))
                    .startsWith(QStringLiteral("<error> 23505")));
        QVERIFY(
            super.Rows(QStringLiteral("SELECT * FROM dbo.AddStudyGroup(%1, 'Q', %2)").arg(FStudy, FCenter))
                .startsWith(QStringLiteral("<error> 22023")));
        QVERIFY(
            super.Rows(QStringLiteral("SELECT * FROM dbo.AddStudyGroup(-1, 'QtAmOther', %1)").arg(FCenter))
                .startsWith(QStringLiteral("<error> 23503")));
    }

    void superuserSwitchesRelations()
    {
        TTestLogin super(kSuper, kPassword);
        auto Listed = [&](const QString& AFunction) {
            QStringList names;
            for (const QString& row :
                 super.Rows(QStringLiteral("SELECT * FROM dbo.%1()").arg(AFunction)).split(';'))
                if (row.section('|', 1).startsWith(QStringLiteral("QtAm")))
                    names << row;
            return names.join(';');
        };
        QCOMPARE(Listed(QStringLiteral("GetEnabledRelations")), FOn + QStringLiteral("|QtAmOn"));
        QCOMPARE(Listed(QStringLiteral("GetDisabledRelations")), FOff + QStringLiteral("|QtAmOff"));
        QCOMPARE(super.Rows(QStringLiteral("SELECT * FROM dbo.DisableRelation(%1)").arg(FOn)), QString());
        QCOMPARE(super.Rows(QStringLiteral("SELECT * FROM dbo.EnableRelation(%1)").arg(FOff)), QString());
        QCOMPARE(Listed(QStringLiteral("GetEnabledRelations")), FOff + QStringLiteral("|QtAmOff"));
        QCOMPARE(Listed(QStringLiteral("GetDisabledRelations")), FOn + QStringLiteral("|QtAmOn"));
        QVERIFY(super.Rows(QStringLiteral("SELECT * FROM dbo.EnableRelation(-1)"))
                    .startsWith(QStringLiteral("<error> 23503")));
    }

    // The demo loads twice; its user is a superuser, its invented users
    // have persons, professions and work places, and one relation type is
    // off.
    void demoLoadsTwice()
    {
        const TDemoCheck demo = CheckDemoDatabase(
            QStringLiteral("quenlar_admincheck"),
            QStringLiteral(
                "SELECT dbo.IsDbRoleMember('superuser') AND pg_has_role(session_user, "
                "current_database() || '_superuser', 'MEMBER');\n"
                "SELECT count(*) FROM dbo.UserList WHERE UserName LIKE 'demo.%' AND PersonId IS NOT "
                "NULL AND ProfId IS NOT NULL AND CenterId IS NOT NULL;\n"
                "SELECT string_agg(\"RelName\", ',') FROM dbo.GetDisabledRelations();\n"));
        QVERIFY2(demo.ExitCode == 0, qPrintable(demo.Errors));
        QCOMPARE(demo.Output, QStringLiteral("t\n3\nVikarierende lege"));
    }
};

QTEST_GUILESS_MAIN(TestDbAdminMenu)
#include "tst_db_admin_menu.moc"
