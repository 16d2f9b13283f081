// Study users and the logged-in user against the test cluster: a password
// change after which only the new password logs in, loading a user by name
// and by id, RecreateUser keeping the user id, the administration refused
// to a login without rights, and a new user's first load with its
// questions, group, "only my group" setting and own person data.

#include "CRF/CRF.Context.ActiveUser.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Bruker-Test.42");
const QString kNewPassword = QStringLiteral("Bruker-Ny.77");
const QString kChanger = QStringLiteral("qt_su_changer");
const QString kPlain = QStringLiteral("qt_su_plain");
const QString kTarget = QStringLiteral("qt_su_target");

int Value(const QString& ASql)
{
    return TestDatabaseValue(ASql).toInt();
}

int UserIdOf(const QString& AName)
{
    return Value(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(AName));
}

void RemoveRows()
{
    for (const QString& s : {
             QStringLiteral(
                 "DELETE FROM dbo.UserStudySetting WHERE UserId IN (SELECT UserId FROM dbo.UserList "
                 "WHERE UserName LIKE 'qt\\_su\\_%')"),
             QStringLiteral("DELETE FROM dbo.UserList WHERE UserName LIKE 'qt\\_su\\_%'"),
             QStringLiteral("DELETE FROM dbo.StudyGroup WHERE GroupName = 'Brukertestgruppe'"),
             QStringLiteral("DELETE FROM dbo.Study WHERE StudName = 'Brukertest'"),
             QStringLiteral("DELETE FROM dbo.StudyCenter WHERE CenterName LIKE 'Brukertest%'"),
             QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName LIKE 'Brukertest%'"),
             QStringLiteral("DELETE FROM dbo.Person WHERE LstName = 'Brukertest'"),
         })
        TestDatabaseExec(s);
    for (const QString& login : {kChanger, kPlain, kTarget})
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
}
} // namespace

class TestDbStudyUsers : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TFakeStudyContext FStudy;
    TFakePickList FPick;
    std::unique_ptr<TSimpleDatabase> FOwner;
    int FCenter = 0;
    int FOtherCenter = 0;
    int FProfession = 0;
    int FGroup = 0;

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows();
        const QString publicRole = TestDatabaseParams().Database + QStringLiteral("_public");
        for (const QString& login : {kChanger, kPlain, kTarget}) {
            TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                                 .arg(login, kPassword, publicRole));
            TestDatabaseExec(QStringLiteral("INSERT INTO dbo.UserList (UserName) VALUES ('%1')").arg(login));
        }
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('Brukertest')"));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Brukertest senter'), "
                           "('Brukertest annet senter')"));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.Profession (ProfName) VALUES ('Brukertestlege')"));
        FCenter = Value(
            QStringLiteral("SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = 'Brukertest senter'"));
        FOtherCenter = Value(QStringLiteral(
            "SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = 'Brukertest annet senter'"));
        FProfession =
            Value(QStringLiteral("SELECT ProfId FROM dbo.Profession WHERE ProfName = 'Brukertestlege'"));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT StudyId, %1, "
                           "'Brukertestgruppe' FROM dbo.Study WHERE StudName = 'Brukertest'")
                .arg(FCenter));
        FGroup =
            Value(QStringLiteral("SELECT GroupId FROM dbo.StudyGroup WHERE GroupName = 'Brukertestgruppe'"));
        FStudy.FStudyName = QStringLiteral("Brukertest");
        FStudy.FStudyId =
            Value(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = 'Brukertest'"));
        FOwner = std::make_unique<TSimpleDatabase>(&FLog);
        FOwner->SetConnectionString(TestConnectionString());
        FOwner->Connect();
        SetGlobalPickList(&FPick);
    }
    void cleanupTestCase()
    {
        SetGlobalPickList(nullptr);
        FOwner.reset();
        RemoveRows();
    }
    void init()
    {
        FLog.Clear();
        FPick.Questions.clear();
        FPick.Answers.clear();
    }

    void onlyTheNewPasswordLogsInAfterAChange()
    {
        auto db = TestConnectAs(&FLog, kChanger, kPassword);
        auto user = MakeOwned<TActiveUser>(&FStudy, db.get(), &FLog);
        user->SetCredentials(kChanger, kPassword);
        QCOMPARE(user->UserId(), UserIdOf(kChanger));
        QVERIFY(user->ChangePassword(kNewPassword));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TestConnectAs(&FLog, kChanger, kPassword));
        QVERIFY(TestConnectAs(&FLog, kChanger, kNewPassword)->GetConnected());
        // The program's own connection logs in again with the new password.
        db->Disconnect();
        db->Connect();
        QVERIFY(db->GetConnected());
        // A password in the clear is refused by the server itself.
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError,
            db->ExecuteCommand(QStringLiteral("EXEC dbo.ChangePassword :OldPassword, :NewPassword"),
                               {QString(), QStringLiteral("klartekst")}));
        for (const QString& line : FLog.Lines())
            QVERIFY2(!line.contains(kPassword) && !line.contains(kNewPassword), qPrintable(line));
    }

    void userByNameAndById()
    {
        auto user = MakeOwned<TStudyUser>(&FStudy, FOwner.get(), &FLog);
        user->SetUserName(kTarget);
        const int id = UserIdOf(kTarget);
        QCOMPARE(user->UserId(), id);
        user->SetUserName(QString());
        user->SetUserId(id);
        QCOMPARE(user->UserName(), kTarget);
        QVERIFY_THROWS_EXCEPTION(EDatasetEmpty, user->SetUserName(QStringLiteral("qt_su_ukjent")));
        QCOMPARE(user->UserId(), 0);
        // RecreateUser gives the login its access again under the same id.
        user->SetUserName(kTarget);
        user->RecreateUser();
        QCOMPARE(FLog.CountOf(QStringLiteral("Gjenoppretting av qt_su_target var vellykket!")), 1);
        QCOMPARE(UserIdOf(kTarget), id);
    }

    void administrationNeedsRights()
    {
        auto plain = TestConnectAs(&FLog, kPlain, kPassword);
        auto user = MakeOwned<TStudyUser>(&FStudy, plain.get(), &FLog);
        user->SetUserName(kTarget);
        FPick.Answers = {FCenter, FProfession};
        user->SelectCenter();
        user->SelectProfession();
        user->MapToPerson(Value(QStringLiteral("SELECT min(PersonId) FROM dbo.Person")));
        for (const QString& refusal : {QStringLiteral("Informasjon om arbeidssted kunne ikke oppdateres:\\n"),
                                       QStringLiteral("Informasjon om yrke kunne ikke oppdateres:\\n"),
                                       QStringLiteral("Brukeren kunne ikke kobles til denne personen:\\n")})
            QCOMPARE(FLog.CountOf(refusal + QStringLiteral("permission denied"), QStringLiteral("Add")), 1);
        QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, user->RevokeAccess());
        QVERIFY(!user->AddUser(QStringLiteral("qt_su_new"), kPassword));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = 'qt_su_new'")), 0);
        QCOMPARE(
            Value(QStringLiteral("SELECT coalesce(CenterId, 0) + coalesce(ProfId, 0) + coalesce(PersonId, 0) "
                                 "FROM dbo.UserList WHERE UserName = '%1'")
                      .arg(kTarget)),
            0);
        // The owner may.
        auto admin = MakeOwned<TStudyUser>(&FStudy, FOwner.get(), &FLog);
        admin->SetUserName(kTarget);
        FPick.Answers = {FOtherCenter};
        admin->SelectCenter();
        QCOMPARE(admin->CenterName(), QStringLiteral("Brukertest annet senter"));
    }

    void firstLoadOfANewUser()
    {
        auto db = TestConnectAs(&FLog, kPlain, kPassword);
        auto user = MakeOwned<TActiveUser>(&FStudy, db.get(), &FLog);
        FStudy.FStudyId = 0;
        FPick.Answers = {FProfession, FCenter};
        user->AfterLogin(db.get());
        QCOMPARE(FPick.Questions.size(), 2);
        QCOMPARE(user->Profession(), QStringLiteral("Brukertestlege"));
        QCOMPARE(user->CenterName(), QStringLiteral("Brukertest senter"));
        QCOMPARE(FStudy.FStudyId,
                 Value(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = 'Brukertest'")));
        // Loaded again: nothing asked.
        user->Populate();
        QCOMPARE(FPick.Questions.size(), 2);

        FPick.Answers = {FGroup};
        QCOMPARE(user->SelectGroup(), FGroup);
        QCOMPARE(user->GroupName(), QStringLiteral("Brukertestgruppe"));
        user->SetShowMyGroup(true);
        user->Populate();
        QVERIFY(user->ShowMyGroup());

        auto me = MakeOwned<TPerson>(&FLog);
        me->SetFirstName(QStringLiteral("Petra"));
        me->SetLastName(QStringLiteral("Brukertest"));
        me->SetGenderId(2);
        const int person = user->AddMyself(me.get());
        QVERIFY(person > 0);
        QCOMPARE(user->FullName(), QStringLiteral("Petra Brukertest"));
        QCOMPARE(Value(QStringLiteral("SELECT PersonId FROM dbo.UserList WHERE UserName = '%1'").arg(kPlain)),
                 person);
        // The own HPR number and mobile number.
        user->SetHPRNo(7654321);
        user->SetGSM(QStringLiteral("99887766"));
        user->Populate();
        QCOMPARE(user->HPRNo(), 7654321);
        QCOMPARE(user->GSM(), QStringLiteral("99887766"));

        // An unknown study: the user is still loaded, with study id 0.
        FStudy.FStudyName = QStringLiteral("Ingen slik studie");
        user->Populate();
        QCOMPARE(FStudy.FStudyId, 0);
        QCOMPARE(user->UserName(), kPlain);
        FStudy.FStudyName = QStringLiteral("Brukertest");
    }
};

QTEST_GUILESS_MAIN(TestDbStudyUsers)
#include "tst_db_study_users.moc"
