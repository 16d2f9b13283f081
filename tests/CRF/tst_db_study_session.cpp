// The study session, work places, groups and case states against the test
// cluster, logged in as an ordinary user: session rows opened at login and
// on a study switch, closed once with their counts, observers told as the
// study changes, and the study's lookups.

#include "CRF/CRF.Context.Session.h"
#include "CRF/CRF.Context.StudyCenter.h"
#include "CRF/CRF.Context.StudyGroup.h"
#include "CRF/CRF.Context.StudyStatus.h"
#include "LIB/Service/Ovrane.Database.ConnectionString.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QTemporaryDir>
#include <QtTest>
#include <libpq-fe.h>

namespace {
const QString kPassword = QStringLiteral("Okt-Test.42");
const QString kUser = QStringLiteral("qt_ss_user");
const QString kSuper = QStringLiteral("qt_ss_super");

QString Literal(QString AText)
{
    return QLatin1Char('\'') + AText.replace("'", "''") + QLatin1Char('\'');
}

// The first column of the first row, read as the cluster's superuser;
// "<none>" when there is no row, "<null>" for NULL.
QString Value(const QString& ASql)
{
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(TestLibpqConnInfo().constData()),
                                                      &PQfinish);
    std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn.get(), ASql.toUtf8().constData()),
                                                      &PQclear);
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK)
        return QStringLiteral("<error> ") + QString::fromUtf8(PQresultErrorMessage(res.get()));
    if (PQntuples(res.get()) == 0)
        return QStringLiteral("<none>");
    return PQgetisnull(res.get(), 0, 0) ? QStringLiteral("<null>")
                                        : QString::fromUtf8(PQgetvalue(res.get(), 0, 0));
}

void Cleanup()
{
    TestDatabaseExec(
        "DELETE FROM dbo.StudySession WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName "
        "LIKE 'QtSs%')");
    TestDatabaseExec("DELETE FROM dbo.StudyGroup WHERE GroupName LIKE 'QtSs%'");
    TestDatabaseExec("DELETE FROM dbo.StudyStatus WHERE StatusText LIKE 'QtSs%'");
    TestDatabaseExec("DELETE FROM dbo.UserList WHERE UserName LIKE 'qt\\_ss\\_%'");
    TestDatabaseExec("DELETE FROM dbo.StudyCenter WHERE CenterName LIKE 'QtSs%'");
    TestDatabaseExec("DELETE FROM dbo.Study WHERE StudName LIKE 'QtSs%'");
    for (const QString& name : {kUser, kSuper})
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(name));
}

// Keeps what each notification showed: "name/id".
class TStudyWatcher : public IStudyObserver
{
public:
    QStringList Seen;
    QString GetNamePath() const override { return QStringLiteral("StudyWatcher"); }
    void AfterStudyChange(IStudyId* Sender) override
    {
        Seen.append(QStringLiteral("%1/%2").arg(Sender->StudyName()).arg(Sender->StudyId() > 0 ? "id" : "0"));
    }
};

// Answers every pick list with one value and keeps what it was asked.
class TFixedPickList : public IDatabasePickList
{
public:
    int Answer = 0;
    QStringList Asked;
    QString GetValue() const override { return QString(); }
    int SelectInteger(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                      const QString& AText, const QString&, bool, TLogLevel) override
    {
        return SelectInteger(AQuery, AParams, AHeader, AText);
    }
    int SelectInteger(const QString& AQuery, const QVariantList&, const QString& AHeader,
                      const QString& AText) override
    {
        Asked << AQuery << AHeader << AText;
        return Answer;
    }
    QString SelectString(const QString&, const QVariantList&, const QString&, const QString&, const QString&,
                         bool, TLogLevel) override
    {
        return QString();
    }
    bool TrySelectObject(const QString&, const QString&, const QList<QObject*>&, QObject*&) override
    {
        return false;
    }
};
} // namespace

class TestDbStudySession : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    QTemporaryDir FRoot;
    QString FAlpha, FBeta, FCenter;

    std::unique_ptr<TSimpleDatabase> MakeDatabase(const QString& AUser)
    {
        auto db = std::make_unique<TSimpleDatabase>(&FLog);
        const TTestDatabaseParams p = TestDatabaseParams();
        db->SetConnectionString(
            QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Initial Catalog=%2").arg(p.Host, p.Database));
        db->ConnectionParameters().SetLogin(AUser, kPassword);
        return db;
    }
    int OpenSessions()
    {
        return Value("SELECT count(*) FROM dbo.StudySession s JOIN dbo.UserList u USING (UserId) "
                     "WHERE u.UserName = 'qt_ss_user' AND s.ClosedAt IS NULL")
            .toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(FRoot.isValid());
        Cleanup();
        for (const QString& name : {kUser, kSuper}) {
            TestDatabaseExec(
                QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(name, Literal(kPassword)));
            TestDatabaseExec(
                QStringLiteral("INSERT INTO dbo.UserList (UserName) VALUES (%1)").arg(Literal(name)));
            TestDatabaseExec(
                QStringLiteral("DO $$ BEGIN EXECUTE format('GRANT %I TO %I', dbo.MappedRole('public'), "
                               "%1); END $$")
                    .arg(Literal(name)));
        }
        TestDatabaseExec(
            QStringLiteral("DO $$ BEGIN EXECUTE format('GRANT %I TO %I', dbo.MappedRole('superuser'), "
                           "%1); END $$")
                .arg(Literal(kSuper)));
        TestDatabaseExec("INSERT INTO dbo.Study (StudName) VALUES ('QtSsAlpha'), ('QtSsBeta')");
        TestDatabaseExec(
            "INSERT INTO dbo.StudyCenter (CenterName, CenterAddress, CenterPostCode, CenterCity, "
            "CenterPhone) VALUES ('QtSs Senter', 'Elvegata 4 B', '7010', 'Elveby', '73 00 00 00')");
        FAlpha = Value("SELECT StudyId FROM dbo.Study WHERE StudName = 'QtSsAlpha'");
        FBeta = Value("SELECT StudyId FROM dbo.Study WHERE StudName = 'QtSsBeta'");
        FCenter = Value("SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = 'QtSs Senter'");
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.UserList SET CenterId = %1 WHERE UserName LIKE 'qt\\_ss\\_%'")
                .arg(FCenter));
    }
    void cleanupTestCase()
    {
        SetGlobalPickList(nullptr);
        Cleanup();
    }
    void init() { FLog.Clear(); }

    // Named before the login, loaded at the login with a session row that
    // says who, where and with which program; a switch closes it with its
    // counts and opens the next.
    void sessionRowsFollowTheStudy()
    {
        auto db = MakeDatabase(kUser);
        auto session = MakeOwned<TCRFStudyContextFileSystem>(FRoot.path(), &FLog);
        session->SetAppVersion(QStringLiteral("9.8.7"));
        TStudyWatcher watcher;
        session->AddStudyObserver(&watcher);
        db->AddLoginObserver(session.get());

        session->SetStudyName(QStringLiteral("QtSsAlpha"));
        QCOMPARE(watcher.Seen, QStringList({"QtSsAlpha/0"}));
        QCOMPARE(session->Id(), 0);
        db->Connect();
        QCOMPARE(watcher.Seen, QStringList({"QtSsAlpha/0", "QtSsAlpha/id"}));
        QCOMPARE(QString::number(session->StudyId()), FAlpha);
        const int first = session->Id();
        QVERIFY(first > 0);
        QCOMPARE(Value(QStringLiteral(
                           "SELECT concat_ws('|', StudyId, CompName, CompUser, AppVer, ClosedAt IS NULL, "
                           "abs(extract(epoch FROM CompTime - StartedAt)) < 86400) "
                           "FROM dbo.StudySession WHERE SessId = %1")
                           .arg(first)),
                 QStringLiteral("%1|%2|%3|9.8.7|t|t").arg(FAlpha, ComputerName(), GetWindowsUserName()));

        session->IncrementUpdates();
        session->IncrementUpdates();
        session->IncrementInserts();
        session->SetStudyName(QStringLiteral("QtSsBeta"));
        QCOMPARE(watcher.Seen, QStringList({"QtSsAlpha/0", "QtSsAlpha/id", "/0", "QtSsBeta/id"}));
        QCOMPARE(Value(QStringLiteral("SELECT concat_ws('|', ClosedAt IS NOT NULL, Updates, Inserts) FROM "
                                      "dbo.StudySession WHERE SessId = %1")
                           .arg(first)),
                 QStringLiteral("t|2|1"));
        QVERIFY(session->Id() > first);
        QCOMPARE(session->Updates(), 0);
        QCOMPARE(OpenSessions(), 1);

        // The same name again changes nothing.
        session->SetStudyName(QStringLiteral("QtSsBeta"));
        QCOMPARE(watcher.Seen.size(), 4);
        QCOMPARE(OpenSessions(), 1);

        // A study the database does not know: no id, no row, observers told.
        session->SetStudyName(QStringLiteral("QtSsUkjent"));
        QCOMPARE(watcher.Seen.mid(4), QStringList({"/0", "QtSsUkjent/0"}));
        QCOMPARE(session->Id(), 0);
        QCOMPARE(OpenSessions(), 0);
        session->CloseSession();
        db->Disconnect();
    }

    void closedOnce()
    {
        auto db = MakeDatabase(kUser);
        auto session = MakeOwned<TCRFStudyContextFileSystem>(FRoot.path(), &FLog);
        db->AddLoginObserver(session.get());
        session->SetStudyName(QStringLiteral("QtSsAlpha"));
        db->Connect();
        db->SetLogSql(true);
        QCOMPARE(OpenSessions(), 1);
        session->CloseSession();
        session->CloseSession();
        QCOMPARE(FLog.CountOf("dbo.CloseSession", "Command"), 1);
        QCOMPARE(session->Id(), 0);
        QCOMPARE(OpenSessions(), 0);
        db->Disconnect();
    }

    // A new login (the connection was made again) closes the row of the
    // earlier one instead of leaving it open.
    void reconnectClosesTheEarlierRow()
    {
        auto db = MakeDatabase(kUser);
        auto session = MakeOwned<TCRFStudyContextFileSystem>(FRoot.path(), &FLog);
        db->AddLoginObserver(session.get());
        session->SetStudyName(QStringLiteral("QtSsAlpha"));
        db->Connect();
        const int first = session->Id();
        session->IncrementInserts();
        db->Disconnect();
        db->Connect();
        QVERIFY(session->Id() > first);
        QCOMPARE(
            Value(QStringLiteral("SELECT concat_ws('|', ClosedAt IS NOT NULL, Inserts) FROM dbo.StudySession "
                                 "WHERE SessId = %1")
                      .arg(first)),
            QStringLiteral("t|1"));
        QCOMPARE(OpenSessions(), 1);
        session->CloseSession();
        db->Disconnect();
    }

    // The user picks another study: observers are told once, and its
    // protocol folder exists afterwards.
    void studyChosenFromThePickList()
    {
        auto db = MakeDatabase(kUser);
        auto session = MakeOwned<TCRFStudyContextFileSystem>(FRoot.path(), &FLog);
        db->AddLoginObserver(session.get());
        session->SetStudyName(QStringLiteral("QtSsAlpha"));
        db->Connect();
        TStudyWatcher watcher;
        session->AddStudyObserver(&watcher);
        TFixedPickList pick;
        SetGlobalPickList(&pick);

        pick.Answer = 0; // cancelled
        session->SelectStudy(nullptr);
        QCOMPARE(session->StudyName(), QStringLiteral("QtSsAlpha"));
        QCOMPARE(pick.Asked.mid(1),
                 QStringList({"Velg fagjournal", "Listen viser alle fagjournaler i systemet."}));

        pick.Answer = FBeta.toInt();
        session->SelectStudy(nullptr);
        SetGlobalPickList(nullptr);
        QCOMPARE(session->StudyName(), QStringLiteral("QtSsBeta"));
        QCOMPARE(watcher.Seen, QStringList({"QtSsBeta/id"}));
        QVERIFY(QDir(FRoot.path() + "/QtSsBeta").exists());
        QCOMPARE(OpenSessions(), 1);
        session->CloseSession();
        db->Disconnect();
    }

    void groupsAndStates()
    {
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) VALUES "
                                        "(%1, %2, 'QtSs Gruppe B'), (%1, %2, 'QtSs Gruppe A')")
                             .arg(FAlpha, FCenter));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.StudyStatus (StudyId, StatusText) VALUES "
                                        "(%1, 'QtSs Ny'), (%1, 'QtSs Ferdig')")
                             .arg(FAlpha));
        auto db = MakeDatabase(kUser);
        db->Connect();
        TStudyGroupList groups;
        groups.Load(FAlpha.toInt(), db.get());
        groups.Load(FAlpha.toInt(), db.get());
        QCOMPARE(groups.Count(), 2);
        QCOMPARE(groups.Items(0)->GroupName(), QStringLiteral("QtSs Gruppe A"));
        QCOMPARE(groups.Items(0)->AsListbox(false),
                 QStringLiteral("%1\tQtSs Gruppe A").arg(groups.Items(0)->GroupId()));
        groups.Load(FBeta.toInt(), db.get());
        QCOMPARE(groups.Count(), 0);

        TStudyStatusList states;
        states.Load(FAlpha.toInt(), db.get());
        QCOMPARE(states.Count(), 2);
        QCOMPARE(states.Items(0)->StatusText(), QStringLiteral("QtSs Ny"));
        QVERIFY(states.Items(0)->StatusId() < states.Items(1)->StatusId());
        QCOMPARE(states.Items(1)->AsListbox(true),
                 QStringLiteral("%1\tQtSs Ferdig").arg(states.Items(1)->StatusId()));
        db->Disconnect();
    }

    // An answer without the text column is a fault of the procedure, not
    // a list of nameless groups; the connection stays usable.
    void answerWithoutTheTextColumn()
    {
        auto db = MakeDatabase(kUser);
        db->Connect();
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError,
            LoadStudyLookup(db.get(), QStringLiteral("SELECT CAST(:StudyId AS int) AS GroupId"),
                            FAlpha.toInt(), QStringLiteral("GroupId"), QStringLiteral("GroupName")));
        TStudyStatusList states;
        states.Load(FAlpha.toInt(), db.get());
        QCOMPARE(states.Count(), 2);
        db->Disconnect();
    }

    void centreReadAndWritten()
    {
        auto plain = MakeDatabase(kUser);
        plain->Connect();
        plain->SetLogSql(true);
        auto centre = MakeOwned<TStudyCenter>(plain.get(), &FLog);
        centre->SetCenterId(FCenter.toInt());
        QCOMPARE(centre->Name(), QStringLiteral("QtSs Senter"));
        QCOMPARE(centre->StreetAddress(), QStringLiteral("Elvegata 4 B"));
        QCOMPARE(centre->StreetNumber(), QString());
        QCOMPARE(centre->PostCode(), QStringLiteral("7010"));
        QCOMPARE(centre->City(), QStringLiteral("Elveby"));
        QCOMPARE(centre->PhoneNo(), QStringLiteral("73 00 00 00"));
        QCOMPARE(centre->PrimaryKey(), FCenter.toInt());
        QCOMPARE(FLog.CountOf("SELECT * FROM StudyCenter WHERE CenterId=:PriKey", "Query"), 1);
        centre->SetCenterId(FCenter.toInt());
        QCOMPARE(FLog.CountOf("SELECT * FROM StudyCenter", "Query"), 1);

        // An ordinary user may not change the address; the value stays.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, centre->SetCity(QStringLiteral("Annenby")));
        QCOMPARE(centre->City(), QStringLiteral("Elveby"));

        auto super = MakeDatabase(kSuper);
        super->Connect();
        auto kept = MakeOwned<TStudyCenter>(super.get(), &FLog);
        kept->SetCenterId(FCenter.toInt());
        kept->SetCity(QStringLiteral("Nyby"));
        kept->SetPhoneNo(QStringLiteral("73 11 11 11"));
        QCOMPARE(
            Value("SELECT CenterCity || '|' || CenterPhone FROM dbo.StudyCenter WHERE CenterId = " + FCenter),
            QStringLiteral("Nyby|73 11 11 11"));

        // An id without a row raises and leaves the centre empty.
        QVERIFY_THROWS_EXCEPTION(EDatasetEmpty, kept->SetCenterId(-99));
        QCOMPARE(kept->Name(), QString());
        super->Disconnect();
        plain->Disconnect();
    }
};

QTEST_GUILESS_MAIN(TestDbStudySession)
#include "tst_db_study_session.moc"
