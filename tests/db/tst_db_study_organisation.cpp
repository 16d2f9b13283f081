// A study's organisation and the session log against the test cluster:
// work places, groups and case states, each user's own settings, the
// session rows of program runs and the logged-in user as a user of a study.
// Each check runs as a login of its own over bare libpq, because the
// functions take the caller from session_user.

#include "common/TestDatabase.h"
#include "common/TestLogin.h"

#include <QtTest>
#include <libpq-fe.h>
#include <memory>

namespace {
using TConn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using TResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

const QString kPassword = QStringLiteral("Studie-Test.42");
// A user at the first work place, a user at the second one, a user without
// work place, a member of the superuser role, and a login that is no user
// of the database.
const QString kNurse = QStringLiteral("qt_so_nurse");
const QString kDoctor = QStringLiteral("qt_so_doctor");
const QString kNewcomer = QStringLiteral("qt_so_newcomer");
const QString kSuper = QStringLiteral("qt_so_super");
const QString kStranger = QStringLiteral("qt_so_stranger");

QString Literal(QString AText)
{
    return QLatin1Char('\'') + AText.replace("'", "''") + QLatin1Char('\'');
}
QString Mapped(const QString& ALogical)
{
    return TestDatabaseParams().Database + QLatin1Char('_') + ALogical;
}

void Cleanup()
{
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.StudySession WHERE UserId IN (SELECT UserId FROM "
                                    "dbo.UserList WHERE UserName LIKE 'qt\\_so\\_%')"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.UserStudySetting WHERE UserId IN (SELECT UserId "
                                    "FROM dbo.UserList WHERE UserName LIKE 'qt\\_so\\_%')"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM "
                                    "dbo.Study WHERE StudName LIKE 'QtSo%')"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.UserList WHERE UserName LIKE 'qt\\_so\\_%'"));
    for (const QString& name : {kNurse, kDoctor, kNewcomer, kSuper, kStranger})
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(name));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.StudyGroup WHERE GroupName LIKE 'QtSo%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.StudyStatus WHERE StatusText LIKE 'QtSo%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.StudyCenter WHERE CenterName LIKE 'QtSo%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName LIKE 'QtSo%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Person WHERE LstName = 'QtSoPerson'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Study WHERE StudName LIKE 'QtSo%'"));
}

void CreateUser(const QString& AName, const QStringList& ARoles, bool AListed)
{
    TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(AName, Literal(kPassword)));
    for (const QString& role : ARoles)
        TestDatabaseExec(QStringLiteral("GRANT \"%1\" TO %2").arg(Mapped(role), AName));
    if (AListed)
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.UserList (UserName) VALUES (%1)").arg(Literal(AName)));
}

QString OwnerScalar(const QString& ASql)
{
    TConn conn(PQconnectdb(TestLibpqConnInfo().constData()), &PQfinish);
    TResult res(PQexec(conn.get(), ASql.toUtf8().constData()), &PQclear);
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK || PQntuples(res.get()) == 0)
        return QStringLiteral("<none> ") + QString::fromUtf8(PQresultErrorMessage(res.get()));
    return PQgetisnull(res.get(), 0, 0) ? QStringLiteral("<null>")
                                        : QString::fromUtf8(PQgetvalue(res.get(), 0, 0));
}
} // namespace

class TestDbStudyOrganisation : public QObject
{
    Q_OBJECT

    QString FStudyA, FStudyB;   // ids of the two test studies
    QString FNorth, FSouth;     // ids of the two work places
    QString FNorthA1, FNorthA2; // groups of study A at the northern work place
    QString FSouthA, FNorthB;   // a group of A in the south, one of B in the north

private Q_SLOTS:
    void initTestCase()
    {
        Cleanup();
        CreateUser(kNurse, {"public"}, true);
        CreateUser(kDoctor, {"public"}, true);
        CreateUser(kNewcomer, {"public"}, true);
        CreateUser(kSuper, {"public", "superuser"}, true);
        CreateUser(kStranger, {"public"}, false);
        TestDatabaseExec("INSERT INTO dbo.Study (StudName) VALUES ('QtSoAlpha'), ('QtSoBeta')");
        TestDatabaseExec(
            "INSERT INTO dbo.StudyCenter (CenterName, CenterAddress, CenterPostCode, CenterCity, "
            "CenterPhone) VALUES ('QtSo Nord', 'Nordveien 1', '9000', 'Nordby', '1'), "
            "('QtSo Sør', 'Sørveien 2', '4000', 'Sørby', '2')");
        TestDatabaseExec("INSERT INTO dbo.Profession (ProfName, ProfType) VALUES ('QtSo Lege', 'LE'), "
                         "('QtSo Sykepleier', 'SP')");
        FStudyA = OwnerScalar("SELECT StudyId FROM dbo.Study WHERE StudName = 'QtSoAlpha'");
        FStudyB = OwnerScalar("SELECT StudyId FROM dbo.Study WHERE StudName = 'QtSoBeta'");
        FNorth = OwnerScalar("SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = 'QtSo Nord'");
        FSouth = OwnerScalar("SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = 'QtSo Sør'");
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) VALUES "
                                        "(%1, %3, 'QtSo Nord 2'), (%1, %3, 'QtSo Nord 1'), "
                                        "(%1, %4, 'QtSo Sør'), (%2, %3, 'QtSo Beta Nord')")
                             .arg(FStudyA, FStudyB, FNorth, FSouth));
        auto group = [](const QString& AName) {
            return OwnerScalar(QStringLiteral("SELECT GroupId FROM dbo.StudyGroup WHERE GroupName = %1")
                                   .arg(Literal(AName)));
        };
        FNorthA1 = group("QtSo Nord 1");
        FNorthA2 = group("QtSo Nord 2");
        FSouthA = group("QtSo Sør");
        FNorthB = group("QtSo Beta Nord");
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.StudyStatus (StudyId, StatusText, StatusActive) "
                                        "VALUES (%1, 'QtSo Aktiv', 1), (%1, 'QtSo Avsluttet', 0), "
                                        "(%2, 'QtSo Beta aktiv', 1)")
                             .arg(FStudyA, FStudyB));
        TestDatabaseExec(
            "INSERT INTO dbo.Person (NationalId, DOB, GenderId, FstName, LstName, Initials, "
            "Signature, HPRNo) VALUES ('', '1970-02-03', 2, 'Nina', 'QtSoPerson', 'NQ', 'NQS', 1234)");
        TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET CenterId = %1, ProfId = (SELECT ProfId FROM "
                                        "dbo.Profession WHERE ProfName = 'QtSo Sykepleier'), PersonId = "
                                        "(SELECT PersonId FROM dbo.Person WHERE LstName = 'QtSoPerson'), "
                                        "BlockRules = 3 WHERE UserName = %2")
                             .arg(FNorth, Literal(kNurse)));
        TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET CenterId = %1 WHERE UserName IN (%2, %3)")
                             .arg(FSouth, Literal(kDoctor), Literal(kSuper)));
    }
    void cleanupTestCase() { Cleanup(); }

    // The session row of a program run: opened for a user of the database
    // in a known study only, closed once, and only by its own user.
    void sessionRows()
    {
        TTestLogin nurse(kNurse, kPassword), doctor(kDoctor, kPassword), stranger(kStranger, kPassword);
        const QString open = QStringLiteral("SELECT \"SessId\" FROM dbo.AddSession(%1, 'pc-7', 'nina', "
                                            "'2024-03-01 08:15:00', '3.1.4')");
        const QString sess = nurse.Scalar(open.arg(FStudyA));
        QVERIFY2(sess.toInt() > 0, qPrintable(sess));
        QCOMPARE(OwnerScalar("SELECT concat_ws('|', s.CompName, s.CompUser, s.CompTime, s.AppVer, "
                             "CAST(s.ClosedAt IS NULL AS text), u.UserName) FROM dbo.StudySession s JOIN "
                             "dbo.UserList u USING (UserId) WHERE SessId = " +
                             sess),
                 QStringLiteral("pc-7|nina|2024-03-01 08:15:00|3.1.4|true|%1").arg(kNurse));
        QCOMPARE(nurse.Scalar(open.arg("-5")), QStringLiteral("<no row>"));
        QCOMPARE(stranger.Scalar(open.arg(FStudyA)), QStringLiteral("<no row>"));

        // Another user may not close it, nor learn whether it exists.
        const QString refused = doctor.Scalar(QStringLiteral("SELECT dbo.CloseSession(%1, 1, 1)").arg(sess));
        QVERIFY2(refused.startsWith("<error> 42501 permission denied"), qPrintable(refused));
        QCOMPARE(doctor.Scalar("SELECT dbo.CloseSession(-77, 1, 1)").left(13),
                 QStringLiteral("<error> 42501"));
        QCOMPARE(OwnerScalar("SELECT ClosedAt IS NULL FROM dbo.StudySession WHERE SessId = " + sess),
                 QStringLiteral("t"));

        // Closing twice keeps the first end and counts.
        QCOMPARE(nurse.Scalar(QStringLiteral("SELECT dbo.CloseSession(%1, 12, 3)").arg(sess)),
                 QStringLiteral(""));
        const QString closed = OwnerScalar(
            "SELECT concat_ws('|', ClosedAt, Updates, Inserts) FROM dbo.StudySession WHERE SessId = " + sess);
        QVERIFY(closed.endsWith("|12|3"));
        QCOMPARE(nurse.Scalar(QStringLiteral("SELECT dbo.CloseSession(%1, 99, 99)").arg(sess)),
                 QStringLiteral(""));
        QCOMPARE(OwnerScalar("SELECT concat_ws('|', ClosedAt, Updates, Inserts) FROM dbo.StudySession WHERE "
                             "SessId = " +
                             sess),
                 closed);
        // The log itself is not for users to read or write.
        QCOMPARE(nurse.Scalar("SELECT count(*) FROM dbo.StudySession").left(13),
                 QStringLiteral("<error> 42501"));
    }

    void studyAndUser_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("study");
        QTest::addColumn<QString>("expected");
        QTest::newRow("known study, name in other letter case")
            << kNurse << "qtsoalpha"
            << kNurse + "|t|Nina|QtSoPerson|1970-02-03 00:00:00|2|QtSo Nord|Nordby|9000|QtSo Nord 1|"
                        "QtSo Sykepleier|SP|1234|NQS|t|3|t";
        QTest::newRow("unknown study gives study id 0")
            << kNurse << "QtSoNoSuchStudy"
            << kNurse + "|f|Nina|QtSoPerson|1970-02-03 00:00:00|2|QtSo Nord|Nordby|9000|-|QtSo Sykepleier|SP|"
                        "1234|NQS|f|3|t";
        QTest::newRow("own group at another work place is not reported")
            << kDoctor << "QtSoAlpha" << kDoctor + "|t|0|QtSo Sør|Sørby|4000|-|f|0|t";
        QTest::newRow("newcomer without person, profession or work place")
            << kNewcomer << "QtSoAlpha" << kNewcomer + "|t|0|-|f|0|t";
        QTest::newRow("no user row, no row") << kStranger << "QtSoAlpha"
                                             << "<no row>";
    }
    void studyAndUser()
    {
        QFETCH(QString, login);
        QFETCH(QString, study);
        QFETCH(QString, expected);
        // The nurse's own group (and setting) in study A; the doctor's own
        // group lies in the north although he works in the south.
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.UserStudySetting (UserId, StudyId, GroupId, ShowMyGroup) "
                           "SELECT UserId, %1, %2, true FROM dbo.UserList WHERE UserName = %3 "
                           "ON CONFLICT DO NOTHING")
                .arg(FStudyA, FNorthA1, Literal(kNurse)));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.UserStudySetting (UserId, StudyId, GroupId) "
                                        "SELECT UserId, %1, %2 FROM dbo.UserList WHERE UserName = %3 "
                                        "ON CONFLICT DO NOTHING")
                             .arg(FStudyA, FNorthA2, Literal(kDoctor)));
        const QString cols = QStringLiteral(
            "concat_ws('|', \"UserName\", \"StudyId\" > 0, \"FstName\", \"LstName\", \"DOB\", \"GenderId\", "
            "\"CenterName\", \"CenterCity\", \"CenterPostcode\", coalesce(\"GroupName\", '-'), \"ProfName\", "
            "\"ProfType\", \"HPRNo\", \"Signature\", \"ShowMyGroup\", \"BlockRules\", \"PK\" = \"UserId\")");
        TTestLogin user(login, kPassword);
        QCOMPARE(
            user.Scalar(QStringLiteral("SELECT %1 FROM dbo.GetStudyAndUser(%2)").arg(cols, Literal(study))),
            expected);
    }

    void studyAndUserTellsTheStudyId()
    {
        TTestLogin nurse(kNurse, kPassword);
        QCOMPARE(nurse.Scalar("SELECT \"StudyId\" FROM dbo.GetStudyAndUser('QtSoBeta')"), FStudyB);
    }

    // Groups of a study at the caller's own work place only.
    void groupsAtOwnWorkPlace()
    {
        QCOMPARE(TTestLogin(kNurse, kPassword)
                     .Rows(QStringLiteral("SELECT * FROM dbo.GetStudyGroups(%1)").arg(FStudyA)),
                 QStringLiteral("%1|QtSo Nord 1;%2|QtSo Nord 2").arg(FNorthA1, FNorthA2));
        QCOMPARE(TTestLogin(kDoctor, kPassword)
                     .Rows(QStringLiteral("SELECT * FROM dbo.GetStudyGroups(%1)").arg(FStudyA)),
                 QStringLiteral("%1|QtSo Sør").arg(FSouthA));
        QCOMPARE(TTestLogin(kNurse, kPassword)
                     .Rows(QStringLiteral("SELECT * FROM dbo.GetStudyGroups(%1)").arg(FStudyB)),
                 QStringLiteral("%1|QtSo Beta Nord").arg(FNorthB));
        QCOMPARE(TTestLogin(kNewcomer, kPassword)
                     .Rows(QStringLiteral("SELECT * FROM dbo.GetStudyGroups(%1)").arg(FStudyA)),
                 QString());
    }

    void pickLists()
    {
        TTestLogin nurse(kNurse, kPassword);
        QCOMPARE(nurse.Rows(QStringLiteral("SELECT * FROM dbo.GetStudyStatus(%1)").arg(FStudyA))
                     .remove(QRegularExpression("\\d+\\|")),
                 QStringLiteral("QtSo Aktiv;QtSo Avsluttet"));
        QCOMPARE(nurse.Rows(QStringLiteral("SELECT * FROM dbo.GetStudyStatus(%1)").arg(FStudyB))
                     .remove(QRegularExpression("\\d+\\|")),
                 QStringLiteral("QtSo Beta aktiv"));
        QCOMPARE(nurse.Rows(
                     "SELECT \"CenterName\", \"CenterCity\" FROM dbo.GetStudyCenters() WHERE \"CenterName\" "
                     "LIKE 'QtSo%'"),
                 QStringLiteral("QtSo Nord|Nordby;QtSo Sør|Sørby"));
        QCOMPARE(
            nurse.Scalar("SELECT \"CenterId\" FROM dbo.GetStudyCenters() WHERE \"CenterName\" = 'QtSo Nord'"),
            FNorth);
        QCOMPARE(nurse.Rows("SELECT \"ProfName\" FROM dbo.GetProfessions() WHERE \"ProfName\" LIKE 'QtSo%'"),
                 QStringLiteral("QtSo Lege;QtSo Sykepleier"));
    }

    // A centre's address is the superuser role's to change, column by
    // column as the client writes it; nobody adds centres through the table.
    void centreWrites()
    {
        const QString update =
            QStringLiteral("UPDATE StudyCenter SET CenterPhone='55 55' WHERE CenterId=%1").arg(FNorth);
        QCOMPARE(TTestLogin(kNurse, kPassword).Scalar(update).left(13), QStringLiteral("<error> 42501"));
        QCOMPARE(TTestLogin(kSuper, kPassword).Scalar(update), QStringLiteral("<ok>"));
        QCOMPARE(
            TTestLogin(kSuper, kPassword)
                .Scalar(QStringLiteral("SELECT CenterPhone FROM StudyCenter WHERE CenterId=%1").arg(FNorth)),
            QStringLiteral("55 55"));
        QCOMPARE(TTestLogin(kSuper, kPassword)
                     .Scalar("INSERT INTO dbo.StudyCenter (CenterName) VALUES ('QtSo Ny')")
                     .left(13),
                 QStringLiteral("<error> 42501"));
        QCOMPARE(
            TTestLogin(kSuper, kPassword)
                .Scalar(QStringLiteral("UPDATE StudyCenter SET CenterId=999 WHERE CenterId=%1").arg(FNorth))
                .left(13),
            QStringLiteral("<error> 42501"));
    }

    // A case and a user's setting name only groups and states of their own
    // study.
    void casesKeepToTheirStudy()
    {
        TestDatabaseExec(
            "INSERT INTO dbo.StudCase (StudyId, PersonId) SELECT s.StudyId, p.PersonId FROM dbo.Study s, "
            "dbo.Person p WHERE s.StudName = 'QtSoAlpha' AND p.LstName = 'QtSoPerson'");
        const QString where = QStringLiteral(" WHERE StudyId = %1").arg(FStudyA);
        TestDatabaseExec(QStringLiteral("UPDATE dbo.StudCase SET GroupId = %1").arg(FSouthA) + where);
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            TestDatabaseExec(QStringLiteral("UPDATE dbo.StudCase SET GroupId = %1").arg(FNorthB) + where));
        const QString betaState =
            OwnerScalar("SELECT StatusId FROM dbo.StudyStatus WHERE StatusText = 'QtSo Beta aktiv'");
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            TestDatabaseExec(QStringLiteral("UPDATE dbo.StudCase SET StatusId = %1").arg(betaState) + where));
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            TestDatabaseExec(
                QStringLiteral("INSERT INTO dbo.UserStudySetting (UserId, StudyId, GroupId) SELECT "
                               "UserId, %1, %2 FROM dbo.UserList WHERE UserName = %3")
                    .arg(FStudyB, FNorthA1, Literal(kNewcomer))));
        // A group that holds cases stays.
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            TestDatabaseExec(QStringLiteral("DELETE FROM dbo.StudyGroup WHERE GroupId = %1").arg(FSouthA)));
    }

    // The demo study loads into a database of its own, twice (every start
    // of ./run.sh loads it again), and its user then needs no question about
    // profession or work place.
    void demoLoadsTwice()
    {
        const TDemoCheck demo = CheckDemoDatabase(
            QStringLiteral("quenlar_democheck"),
            QStringLiteral(
                "SELECT concat_ws('|', \"ProfName\" <> '', \"CenterName\" <> '', \"GroupName\" <> '', "
                "\"FstName\" <> '', \"StudyId\" > 0) FROM dbo.GetStudyAndUser('Skorm');\n"
                "SELECT count(*) FROM dbo.StudCase c JOIN dbo.StudyGroup g USING (StudyId, GroupId) "
                "JOIN dbo.UserList u ON u.CenterId = g.CenterId AND u.UserName = CAST(session_user AS "
                "text) JOIN dbo.Person p ON p.PersonId = c.PersonId "
                "WHERE p.NationalId IN ('02116720119', '09019420156', '14035120085', '23078220082', "
                "'30054620027');\n"
                "SELECT count(*) FROM dbo.StudyGroup;\n"));
        QVERIFY2(demo.ExitCode == 0, qPrintable(demo.Errors));
        QCOMPARE(demo.Output, QStringLiteral("t|t|t|t|t\n5\n4"));
    }
};

QTEST_GUILESS_MAIN(TestDbStudyOrganisation)
#include "tst_db_study_organisation.moc"
