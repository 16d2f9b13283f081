// Study users and the logged-in user without a server: what each identity
// change loads, the pick lists and the calls a choice makes (none for the
// current value), the questions of a load in their order, the settings
// writes and their listeners, passwords that leave only as verifiers, and
// the refusals of RecreateUser. The server side runs in tst_db_study_users.

#include "CRF/CRF.Context.ActiveUser.h"

#include "common/CannedSql.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {
const QString kVerifier = QStringLiteral("SCRAM-SHA-256$4096:c2FsdA==$c3RvcmVk:c2VydmVy");

// A database that also makes password verifiers and takes a changed login
// password, as the real connection does.
class TSecureCannedSql : public TCannedSql, public IDatabasePasswordEncryption, public IDatabaseLoginPassword
{
public:
    QStringList Encrypted; // the user names asked for
    QString LoginPassword;
    QString EncryptPassword(const QString& AUserName, const QString& APassword) override
    {
        Encrypted.append(AUserName);
        return APassword.isEmpty() ? QString() : kVerifier;
    }
    void SetLoginPassword(const QString& APassword) override { LoginPassword = APassword; }
};

// A recording log whose yes/no questions get a set answer.
class TAnsweringLog : public TRecordingLog
{
public:
    bool Answer = true;
    bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed = false) override
    {
        TRecordingLog::AskYesNo(AText, ALevel, ACancelAllowed);
        return Answer;
    }
};

class TCountingListener : public IListener
{
public:
    int Count = 0;
    void AfterUpdate(QObject*) override { ++Count; }
};

// The row of dbo.GetStudyAndUser / dbo.GetUserDetails.
struct TUserRow
{
    int UserId = 7;
    QString UserName = QStringLiteral("kari");
    int ProfId = 2;
    QString ProfName = QStringLiteral("Lege");
    int CenterId = 1;
    QString CenterName = QStringLiteral("Lyngvik legesenter");
    int GroupId = 3;
    bool ShowMyGroup = false;
    int StudyId = 4;
};

void UserRow(TMemoryDataSet& AData, const TUserRow& ARow)
{
    Rows(AData,
         {{"PersonId", TFieldType::ftInteger},
          {"FstName", TFieldType::ftString},
          {"LstName", TFieldType::ftString},
          {"CenterId", TFieldType::ftInteger},
          {"CenterName", TFieldType::ftString},
          {"GroupId", TFieldType::ftInteger},
          {"GroupName", TFieldType::ftString},
          {"UserId", TFieldType::ftInteger},
          {"UserName", TFieldType::ftString},
          {"ProfId", TFieldType::ftInteger},
          {"ProfName", TFieldType::ftString},
          {"ShowMyGroup", TFieldType::ftBoolean},
          {"StudyId", TFieldType::ftInteger}},
         {{11, "Kari", "Lege", ARow.CenterId > 0 ? QVariant(ARow.CenterId) : QVariant(), ARow.CenterName,
           ARow.GroupId, "Diabetesgruppe", ARow.UserId, ARow.UserName,
           ARow.ProfId > 0 ? QVariant(ARow.ProfId) : QVariant(), ARow.ProfName, ARow.ShowMyGroup,
           ARow.StudyId}});
}

QStringList Commands(const TCannedSql& ASql)
{
    QStringList result;
    for (const QString& s : ASql.Statements)
        if (!s.startsWith("EXEC dbo.GetStudyAndUser") && !s.startsWith("EXEC dbo.GetUserDetails"))
            result.append(s);
    return result;
}
} // namespace

class TestStudyUsers : public QObject
{
    Q_OBJECT

    TAnsweringLog FLog;
    TSecureCannedSql FSql;
    TFakeStudyContext FStudy;
    TFakePickList FPick;
    TUserRow FRow;

    // Answers the user queries from FRow; other queries get no rows.
    void AnswerUsers()
    {
        FSql.OnQuery = [this](const QString& ASQL, const QVariantList&, TMemoryDataSet& AData) {
            if (ASQL.contains("GetStudyAndUser") || ASQL.contains("GetUserDetails"))
                UserRow(AData, FRow);
        };
    }
    TOwned<TActiveUser> LoadedActiveUser()
    {
        auto user = MakeOwned<TActiveUser>(&FStudy, &FSql, &FLog);
        user->AfterLogin(&FSql);
        FSql.Statements.clear();
        FPick.Questions.clear();
        FLog.Clear();
        return user;
    }

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FLog.Answer = true;
        FSql.Statements.clear();
        FSql.OnQuery = nullptr;
        FSql.OnCommand = nullptr;
        FSql.Encrypted.clear();
        FSql.LoginPassword.clear();
        FStudy = TFakeStudyContext();
        FStudy.FStudyName = QStringLiteral("Skorm");
        FStudy.FStudyId = 4;
        FPick.Questions.clear();
        FPick.Answers.clear();
        FPick.OnAsk = nullptr;
        FRow = TUserRow();
        SetGlobalPickList(&FPick);
        AnswerUsers();
    }
    void cleanup() { SetGlobalPickList(nullptr); }

    void identityWritesOfAStudyUser()
    {
        auto user = MakeOwned<TStudyUser>(&FStudy, &FSql, &FLog);
        user->SetUserName(QStringLiteral("kari"));
        QCOMPARE(FSql.Statements, QStringList{"EXEC dbo.GetUserDetails :UserName, :StudyId [kari|4]"});
        QCOMPARE(user->UserId(), 7);
        QCOMPARE(user->Profession(), QStringLiteral("Lege"));
        QCOMPARE(user->property("OID9060").toString(), QString());
        // By id: the same statement with the id.
        user->SetUserId(9);
        QCOMPARE(FSql.Statements.last(), QStringLiteral("EXEC dbo.GetUserDetails :UserName, :StudyId [9|4]"));
        // Empty name and id 0 clear without a query.
        FSql.Statements.clear();
        user->SetUserName(QString());
        QCOMPARE(user->UserId(), 0);
        QCOMPARE(user->Profession(), QString());
        user->SetUserId(7);
        FSql.Statements.clear();
        user->SetUserId(0);
        QVERIFY(FSql.Statements.isEmpty());
        QCOMPARE(user->UserName(), QString());
        // A user of no study context asks for study 0; an unknown user is an
        // empty result.
        auto loose = MakeOwned<TStudyUser>(&FSql, &FLog);
        FSql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {}, {});
        };
        QVERIFY_THROWS_EXCEPTION(EDatasetEmpty, loose->SetUserName(QStringLiteral("ukjent")));
        QCOMPARE(FSql.Statements.last(),
                 QStringLiteral("EXEC dbo.GetUserDetails :UserName, :StudyId [ukjent|0]"));
        QCOMPARE(loose->UserId(), 0);
    }

    void administrationOfAStudyUser()
    {
        auto user = MakeOwned<TStudyUser>(&FStudy, &FSql, &FLog);
        user->SetUserName(QStringLiteral("kari"));
        FSql.Statements.clear();
        // The current values chosen again: no call.
        FPick.Answers = {1, 2};
        user->SelectCenter();
        user->SelectProfession();
        QVERIFY(FSql.Statements.isEmpty());
        QCOMPARE(FPick.Questions.at(0).Query, QStringLiteral("EXEC dbo.GetStudyCenters"));
        QCOMPARE(FPick.Questions.at(0).Header, QStringLiteral("Arbeidssted"));
        QCOMPARE(FPick.Questions.at(1).Query, QStringLiteral("EXEC dbo.GetProfessions"));
        QCOMPARE(FPick.Questions.at(1).Header, QStringLiteral("Velg profesjon"));
        // New values: saved for this user, then reloaded.
        FPick.Answers = {5, 6};
        user->SelectCenter();
        user->SelectProfession();
        user->MapToPerson(12);
        QCOMPARE(FSql.Statements, (QStringList{"EXEC dbo.UpdateUserCenter :UserId, :CenterId [7|5]",
                                               "EXEC dbo.GetUserDetails :UserName, :StudyId [kari|4]",
                                               "EXEC dbo.UpdateUserProfession :UserId, :ProfId [7|6]",
                                               "EXEC dbo.GetUserDetails :UserName, :StudyId [kari|4]",
                                               "EXEC dbo.UpdateUserPerson :UserId, :PersonId [7|12]",
                                               "EXEC dbo.GetUserDetails :UserName, :StudyId [kari|4]"}));
        // Refused: reported with the operation's text, no reload.
        FSql.Statements.clear();
        FSql.OnCommand = [](const QString&, const QVariantList&) {
            throw EDatabaseCommandFailed(
                QStringLiteral("permission denied: kari kan ikke administrere brukere"));
        };
        FPick.Answers = {5};
        user->SelectCenter();
        QCOMPARE(FSql.Statements.size(), 1);
        QCOMPARE(FLog.Entries.last().Text,
                 QStringLiteral(
                     "Informasjon om arbeidssted kunne ikke oppdateres:\\npermission denied: kari kan ikke "
                     "administrere brukere"));
        QVERIFY(FLog.Entries.last().Level == TLogLevel::ltError);
        QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, user->RevokeAccess());
        QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, user->SetHPRNo(1234567));
        QCOMPARE(user->HPRNo(), -1);
    }

    void addUserSendsOnlyAVerifier()
    {
        const QString password = QStringLiteral("Hemmelig.123");
        auto user = MakeOwned<TStudyUser>(&FStudy, &FSql, &FLog);
        QVERIFY(user->AddUser(QStringLiteral("ola"), password));
        QCOMPARE(FSql.Statements,
                 QStringList{"EXEC dbo.AddUser :Username, :Password [ola|" + kVerifier + "]"});
        QCOMPARE(FLog.CountOf(QStringLiteral("Brukeren ola er opprettet og gitt tilgang til databasen.")), 1);
        // Without a way to make a verifier nothing is sent.
        TCannedSql plain;
        auto other = MakeOwned<TStudyUser>(&FStudy, &plain, &FLog);
        QVERIFY(!other->AddUser(QStringLiteral("ola"), password));
        QVERIFY(plain.Statements.isEmpty());
        QCOMPARE(FLog.CountOf(QStringLiteral("Brukeren kunne ikke opprettes:\\n")), 1);
        for (const QString& line : FLog.Lines())
            QVERIFY2(!line.contains(password), qPrintable(line));
    }

    void recreateUser_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QVariantList>("ids"); // USER_ID before and after
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("level");
        const QStringList both = {"EXEC sp_revokedbaccess :UserName [kari]",
                                  "EXEC sp_grantdbaccess :UserName [kari]"};
        QTest::newRow("no") << false << QVariantList{7, 7} << QStringList() << QString() << -1;
        QTest::newRow("unknown name")
            << true << QVariantList{QVariant(), 7} << QStringList()
            << "Denne brukeren kan ikke gjenopprettes.\\nUSER_ID()=0 er ikke en vanlig "
               "brukerkonto."
            << int(TLogLevel::ltError);
        QTest::newRow("database owner") << true << QVariantList{1, 1} << QStringList()
                                        << "USER_ID()=1 er ikke" << int(TLogLevel::ltError);
        QTest::newRow("same id") << true << QVariantList{7, 7} << both
                                 << "Gjenoppretting av kari var vellykket!\\nHusk å gi brukeren eventuelle "
                                    "spesialroller!"
                                 << int(TLogLevel::ltMessage);
        QTest::newRow("new id") << true << QVariantList{7, 8} << both
                                << "Brukeren kari fikk ny USER_ID() ved gjenoppretting."
                                << int(TLogLevel::ltError);
    }
    void recreateUser()
    {
        QFETCH(bool, answer);
        QFETCH(QVariantList, ids);
        QFETCH(QString, logged);
        QFETCH(int, level);
        auto user = MakeOwned<TStudyUser>(&FStudy, &FSql, &FLog);
        user->SetUserName(QStringLiteral("kari"));
        FSql.Statements.clear();
        FLog.Clear();
        FLog.Answer = answer;
        int asked = 0;
        FSql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {{"id", TFieldType::ftInteger}}, {{ids.at(asked++)}});
        };
        user->RecreateUser();
        QCOMPARE(FLog.Entries.first().Kind, QStringLiteral("AskYesNo"));
        QTEST(Commands(FSql).filter("sp_"), "commands");
        if (logged.isEmpty()) {
            QCOMPARE(FLog.Entries.size(), 1);
        } else {
            QVERIFY2(FLog.Entries.last().Text.contains(logged), qPrintable(FLog.Entries.last().Text));
            QCOMPARE(int(FLog.Entries.last().Level), level);
        }
    }

    void loadAsksForProfessionThenWorkPlace()
    {
        FRow.ProfId = 0;
        FRow.ProfName.clear();
        FRow.CenterId = 0;
        FRow.CenterName.clear();
        // The questions go into the log, so that its order is the order asked.
        FPick.OnAsk = [this](const TFakePickList::TQuestion& AQuestion) {
            FLog.Add(QStringLiteral("pick: ") + AQuestion.Query, TLogLevel::ltDebug);
        };
        auto user = MakeOwned<TActiveUser>(&FStudy, &FSql, &FLog);
        FLog.Clear();
        user->AfterLogin(&FSql); // both lists cancelled
        QStringList asked;
        for (const auto& e : FLog.Entries)
            if (e.Kind == "Add")
                asked.append(e.Text.left(30));
        QCOMPARE(asked, (QStringList{"Du har ikke oppgitt yrket ditt", "pick: EXEC dbo.GetProfessions",
                                     "Du har ikke valgt arbeidssted ", "pick: EXEC dbo.GetStudyCenters"}));
        QVERIFY(FLog.Entries.at(0).Level == TLogLevel::ltMessage);
        QCOMPARE(Commands(FSql), QStringList());
        // Choosing both: the first profession and work place are added, and
        // the reloads they cause ask nothing again.
        FPick.Answers = {3, 1};
        int loads = 0;
        FSql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            ++loads;
            if (FSql.Statements.filter("AddMyProfession").size() == 1) {
                FRow.ProfId = 3;
                FRow.ProfName = QStringLiteral("Lege");
            }
            if (FSql.Statements.filter("AddMyCenter").size() == 1) {
                FRow.CenterId = 1;
                FRow.CenterName = QStringLiteral("Lyngvik legesenter");
            }
            UserRow(AData, FRow);
        };
        FSql.Statements.clear();
        FPick.Questions.clear();
        user->Populate();
        QCOMPARE(Commands(FSql),
                 (QStringList{"EXEC dbo.AddMyProfession :ProfId [3]", "EXEC dbo.AddMyCenter :CenterId [1]"}));
        QCOMPARE(FPick.Questions.size(), 2);
        QCOMPARE(loads, 3);
        QCOMPARE(user->Profession(), QStringLiteral("Lege"));
        QCOMPARE(user->CenterId(), 1);
    }

    void ownChoicesCallOnlyForANewValue()
    {
        auto user = LoadedActiveUser();
        // The current profession, work place and group: no call.
        FPick.Answers = {2, 1, 3};
        user->SelectProfession();
        user->SelectCenter();
        QCOMPARE(user->SelectGroup(), 3);
        QVERIFY(user->SetCenter(1));
        QVERIFY(FSql.Statements.isEmpty());
        QCOMPARE(FPick.Questions.at(2).Header, QStringLiteral("Gruppe"));
        QCOMPARE(FPick.Questions.at(2).Params, QVariantList{4});
        // New ones: the change of an existing value.
        FPick.Answers = {5, 6, 8};
        user->SelectProfession();
        user->SelectCenter();
        QCOMPARE(user->SelectGroup(), 8);
        QCOMPARE(Commands(FSql), (QStringList{"EXEC dbo.UpdateMyProfession :ProfId [5]",
                                              "EXEC dbo.UpdateMyCenter :CenterId [6]",
                                              "EXEC dbo.UpdateMyGroup :StudyId, :GroupId [4|8]"}));
        // SetCenter says whether the reloaded work place is the one asked for.
        QVERIFY(!user->SetCenter(6));
        // A refused group keeps the previous one.
        FSql.OnCommand = [](const QString&, const QVariantList&) {
            throw EDatabaseCommandFailed(
                QStringLiteral("Gruppen (9) finnes ikke i studien på ditt arbeidssted."));
        };
        FPick.Answers = {9};
        QCOMPARE(user->SelectGroup(), 3);
        QVERIFY(FLog.Entries.last().Text.startsWith(
            "Informasjon om gruppe kunne ikke oppdateres:\\nGruppen (9)"));
    }

    void showMyGroupTellsListenersOnce()
    {
        auto user = LoadedActiveUser();
        TCountingListener listener;
        user->Attach(&listener);
        user->SetShowMyGroup(false); // unchanged
        QVERIFY(FSql.Statements.isEmpty());
        QCOMPARE(listener.Count, 0);
        user->SetShowMyGroup(true);
        QCOMPARE(FSql.Statements, QStringList{"EXEC dbo.UpdateShowMyGroup :StudyId, :ShowMyGroup [4|true]"});
        QCOMPARE(listener.Count, 1);
        QVERIFY(user->property("ShowMyGroup").toBool());
        FSql.OnCommand = [](const QString&, const QVariantList&) {
            throw EDatabaseCommandFailed(QStringLiteral("permission denied"));
        };
        user->SetShowMyGroup(false);
        QVERIFY(user->ShowMyGroup());
        QCOMPARE(FLog.CountOf(QStringLiteral("Instillingen kunne ikke lagres:\\npermission denied"), "Add"),
                 1);
        user->Detach(&listener);
    }

    void passwordLeavesOnlyAsVerifier()
    {
        const QString old = QStringLiteral("Gammelt.pass1");
        const QString fresh = QStringLiteral("Nytt.pass2");
        auto user = LoadedActiveUser();
        user->SetCredentials(QStringLiteral("kari"), old); // same name: no reload
        QVERIFY(FSql.Statements.isEmpty());
        QCOMPARE(user->Password(), old);
        QVERIFY(!user->ChangePassword(old));
        QVERIFY(FSql.Statements.isEmpty());
        QVERIFY(user->ChangePassword(fresh));
        QCOMPARE(FSql.Statements,
                 QStringList{"EXEC dbo.ChangePassword :OldPassword, :NewPassword [|" + kVerifier + "]"});
        QCOMPARE(user->Password(), fresh);
        QCOMPARE(FSql.LoginPassword, fresh);
        QCOMPARE(FLog.CountOf(QStringLiteral("Passordet er endret.")), 1);
        // Refused: the held password stays.
        FSql.OnCommand = [](const QString&, const QVariantList&) {
            throw EDatabaseCommandFailed(QStringLiteral("Passordet ble avvist"));
        };
        QVERIFY(!user->ChangePassword(QStringLiteral("Tredje.pass3")));
        QCOMPARE(user->Password(), fresh);
        QCOMPARE(FSql.LoginPassword, fresh);
        QVERIFY(FLog.Entries.last().Text.startsWith("Passordet kunne dessverre ikke endres.\\nMelding: "));
        // Never published, never in the log.
        QVariant value;
        QVERIFY(!user->property("Password").isValid());
        QVERIFY(!user->TryGetValue(QStringLiteral("Password"), value));
        for (const QString& line : FLog.Lines() + FSql.Statements)
            QVERIFY2(!line.contains(old) && !line.contains(fresh), qPrintable(line));
        // A new user name reloads.
        FSql.OnCommand = nullptr;
        user->SetCredentials(QStringLiteral("ola"), fresh);
        QCOMPARE(FSql.Statements.last(), QStringLiteral("EXEC dbo.GetStudyAndUser :StudyName [Skorm]"));
    }

    void loginAndStudyChange()
    {
        auto user = MakeOwned<TActiveUser>(&FStudy, &FSql, &FLog);
        QCOMPARE(user->GetDisplayName(), QStringLiteral("Aktiv bruker"));
        // No study: cleared, no query.
        FStudy.FStudyName.clear();
        user->AfterLogin(&FSql);
        QVERIFY(FSql.Statements.isEmpty());
        QCOMPARE(user->UserId(), 0);
        // A study: loaded, and the user's study id goes to the session.
        FStudy.FStudyName = QStringLiteral("Skorm");
        FStudy.FStudyId = 0;
        FRow.StudyId = 4;
        user->AfterStudyChange(&FStudy);
        QCOMPARE(user->UserId(), 7);
        QCOMPARE(FStudy.FStudyId, 4);
        QCOMPARE(
            FLog.CountOf(QStringLiteral("TActiveUser.AfterStudyChange: Welcome Kari Lege, Lege at Lyngvik "
                                        "legesenter")),
            1);
        // A listener's subject changed: reloaded.
        FSql.Statements.clear();
        user->AfterUpdate(nullptr);
        QCOMPARE(FSql.Statements.size(), 1);
        // The study of another name than the session's is a fault.
        TFakeStudyContext other;
        other.FStudyName = QStringLiteral("Annen");
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, user->AfterStudyChange(&other));
    }
};

QTEST_GUILESS_MAIN(TestStudyUsers)
#include "tst_study_users.moc"
