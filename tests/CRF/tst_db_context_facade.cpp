// The study context: what it owns and names at construction, in which
// order, and what it lets go of at destruction; the process-wide event
// map; the interfaces it hands on; secrets seen through the tree; the study
// switch around the open patient; and a login against the test cluster,
// with the login observers told in their order and the session row opened
// and closed.

#include "CRF/CRF.Context.Facade.h"

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.ActiveUser.h"
#include "CRF/CRF.Context.Session.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.Description.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Macro.Synonyms.h"
#include "VMR/VMR.Container.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Fasade-Test.42");
const QString kUser = QStringLiteral("qt_fasade_doc");

class TAnsweringLog : public TRecordingLog
{
public:
    QList<bool> Answers;
    bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed = false) override
    {
        TRecordingLog::AskYesNo(AText, ALevel, ACancelAllowed);
        return Answers.isEmpty() ? false : Answers.takeFirst();
    }
};

// A login observer added after the context's own: what it sees when told.
class TLateLoginObserver : public ILoginObserver
{
public:
    TCRFSimpleContext* Context = nullptr;
    int UserId = -1;
    int StudyId = -1;
    int EventScale = -1;
    int DbVersion = -1;
    void AfterLogin(IDatabaseConnection*) override
    {
        UserId = Context->UserId();
        StudyId = Context->StudyId();
        EventScale = Context->GetEventScale();
        DbVersion = Context->DbVersion();
    }
    QString GetNamePath() const override { return QStringLiteral("Late"); }
    QString GetDisplayName() const override { return QStringLiteral("Late"); }
};

class TOpenObserver : public QObject, public IAfterPersonChange
{
public:
    QList<int> Ids;
    void AfterPersonOpen(IPersonId* APatient) override { Ids.append(APatient->PersonId()); }
};

int Value(const QString& ASql)
{
    return TestDatabaseValue(ASql).toInt();
}

void RemoveRows()
{
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                            "WHERE LstName = 'Fasadetest')"),
             QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName LIKE 'Fasadetest%')"),
             QStringLiteral("DELETE FROM dbo.StudySession WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName LIKE 'Fasadetest%')"),
             QStringLiteral("DELETE FROM dbo.UserList WHERE UserName = 'qt_fasade_doc'"),
             QStringLiteral("DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName LIKE 'Fasadetest%')"),
             QStringLiteral("DELETE FROM dbo.Study WHERE StudName LIKE 'Fasadetest%'"),
             QStringLiteral("DELETE FROM dbo.Person WHERE LstName = 'Fasadetest'"),
             QStringLiteral("DELETE FROM dbo.RelationTypeProfession WHERE RelId IN (SELECT RelId FROM "
                            "dbo.RelationType WHERE RelName = 'Fasadetest-lege')"),
             QStringLiteral("DELETE FROM dbo.RelationType WHERE RelName = 'Fasadetest-lege'"),
             QStringLiteral("DELETE FROM dbo.StudyCenter WHERE CenterName = 'Fasadetest A'"),
             QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName = 'Fasadetestlege'"),
         })
        TestDatabaseExec(s);
    TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kUser));
}

QString LoginConnectionString()
{
    const TTestDatabaseParams db = TestDatabaseParams();
    return QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
        .arg(db.Host, db.Database, kUser, kPassword);
}
} // namespace

class TestDbContextFacade : public QObject
{
    Q_OBJECT

    TAnsweringLog FLog;
    TFakePickList FPickList;
    int FAnne = 0;

    TOwned<TCRFSimpleContext> Make()
    {
        auto context = MakeOwned<TCRFSimpleContext>(&FLog);
        context->ActiveCase()->SetClipboard(nullptr);
        return context;
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows();
        for (const QString& s : {
                 QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('Fasadetest'), ('Fasadetest to')"),
                 QStringLiteral("INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Fasadetest A')"),
                 QStringLiteral("INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, "
                                "c.CenterId, 'F1' FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName LIKE "
                                "'Fasadetest%' AND c.CenterName = 'Fasadetest A'"),
                 QStringLiteral("INSERT INTO dbo.Profession (ProfName) VALUES ('Fasadetestlege')"),
                 QStringLiteral(
                     "INSERT INTO dbo.RelationType (RelName, RelEnabled) VALUES ('Fasadetest-lege', true)"),
                 QStringLiteral(
                     "INSERT INTO dbo.RelationTypeProfession (RelId, ProfId) SELECT r.RelId, p.ProfId "
                     "FROM dbo.RelationType r, dbo.Profession p WHERE r.RelName = 'Fasadetest-lege' "
                     "AND p.ProfName = 'Fasadetestlege'"),
                 QStringLiteral(
                     "INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES ('Anne', 'Fasadetest', "
                     "'1950-01-02')"),
                 // Anne is a case of the first study only.
                 QStringLiteral("INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT s.StudyId, "
                                "p.PersonId, g.GroupId FROM dbo.Study s JOIN dbo.StudyGroup g ON g.StudyId = "
                                "s.StudyId, dbo.Person p WHERE s.StudName = 'Fasadetest' AND p.LstName = "
                                "'Fasadetest'"),
             })
            TestDatabaseExec(s);
        FAnne = Value(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE LstName = 'Fasadetest'"));
        const QString publicRole = TestDatabaseParams().Database + QStringLiteral("_public");
        TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                             .arg(kUser, kPassword, publicRole));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.UserList (UserName, ProfId, CenterId) SELECT '%1', "
                           "p.ProfId, c.CenterId FROM dbo.Profession p, dbo.StudyCenter c "
                           "WHERE p.ProfName = 'Fasadetestlege' AND c.CenterName = 'Fasadetest A'")
                .arg(kUser));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId) SELECT %1, "
                                        "u.UserId, r.RelId FROM dbo.UserList u, dbo.RelationType r WHERE "
                                        "u.UserName = '%2' AND r.RelName = 'Fasadetest-lege'")
                             .arg(FAnne)
                             .arg(kUser));
        SetGlobalPickList(&FPickList);
    }

    void cleanupTestCase()
    {
        SetGlobalPickList(nullptr);
        RemoveRows();
    }

    void init()
    {
        FLog.Clear();
        FLog.Answers.clear();
        FPickList.Answers.clear();
        FPickList.Questions.clear();
    }

    void constructionNamesTheOwnedObjectsInOrder()
    {
        QVERIFY(GlobalEventMap() == nullptr);
        auto context = Make();
        QStringList names;
        context->GetObjectNames(names);
        QCOMPARE(names,
                 (QStringList{"SESSION", "PROTOCOL", "DB", "EVENTMAP", "DBINFO", "USER", "PATIENT", "VMR"}));
        QObject* found = nullptr;
        const QList<QPair<QString, QObject*>> owned{
            {"Session", context->Session()},     {"protocol", context->Session()},
            {"DB", context->Database()},         {"EventMap", context->EventMap()},
            {"dbinfo", context->DatabaseInfo()}, {"User", context->User()},
            {"Patient", context->ActiveCase()},  {"VMR", context->ActiveCase()->Vmr()}};
        for (const auto& [name, object] : owned) {
            QVERIFY2(context->TryGetObject(name, found), qPrintable(name));
            QCOMPARE(found, object);
        }
        QVERIFY(FLog.Contains(QStringLiteral("AfterConstruction"), QStringLiteral("Enter")));
        QVERIFY(FLog.Contains(QStringLiteral("AfterConstruction"), QStringLiteral("Leave")));
        // The process-wide event map is the context's while it lives.
        QVERIFY(GlobalEventMap() == static_cast<ICRFEventMap*>(context->EventMap()));
        // Nothing open, nobody logged in.
        QCOMPARE(context->PersonId(), 0);
        QCOMPARE(context->UserId(), 0);
        QCOMPARE(context->SessId(), 0);
        QVERIFY(!context->Connected());
        QVariant value;
        QVERIFY(context->TryGetValue(QStringLiteral("PersonId"), value));
        QCOMPARE(value.toInt(), 0);

        context.reset();
        QVERIFY(GlobalEventMap() == nullptr);
        QVERIFY(FLog.Contains(QStringLiteral("BeforeDestruction"), QStringLiteral("Leave")));
    }

    // The map of the run is the one of the context made last, until that
    // one goes.
    void theEventMapOfALaterContextStays()
    {
        auto first = Make();
        auto second = Make();
        QVERIFY(GlobalEventMap() == static_cast<ICRFEventMap*>(second->EventMap()));
        first.reset();
        QVERIFY(GlobalEventMap() == static_cast<ICRFEventMap*>(second->EventMap()));
        second.reset();
        QVERIFY(GlobalEventMap() == nullptr);
    }

    void aNameRegisteredAgainReplacesTheObjectAndKeepsItsPlace()
    {
        auto context = Make();
        QObject other;
        context->RegisterObject(QStringLiteral("PROTOCOL"), &other);
        QObject* found = nullptr;
        QVERIFY(context->TryGetObject(QStringLiteral("Protocol"), found));
        QCOMPARE(found, &other);
        QVERIFY(context->TryGetObject(QStringLiteral("Session"), found));
        QCOMPARE(found, static_cast<QObject*>(context->Session()));
        QStringList names;
        context->GetObjectNames(names);
        QCOMPARE(names.indexOf(QStringLiteral("PROTOCOL")), 1);
    }

    void classesMatchExactly()
    {
        auto context = Make();
        QObject* found = nullptr;
        QVERIFY(context->TryGetClass(TSimpleDatabase::staticMetaObject, found));
        QCOMPARE(found, static_cast<QObject*>(context->Database()));
        QVERIFY(context->TryGetClass(TCRFStudyContextFileSystem::staticMetaObject, found));
        QCOMPARE(found, static_cast<QObject*>(context->Session()));
        // A base class finds nothing, though descendants are registered.
        for (const QMetaObject* base : {&TCRFStudyContext::staticMetaObject, &TStudyCase::staticMetaObject,
                                        &QObject::staticMetaObject}) {
            found = context.get();
            QVERIFY(!context->TryGetClass(*base, found));
            QCOMPARE(found, nullptr);
        }
    }

    void implementorsInRegistrationOrder()
    {
        auto context = Make();
        // The session is registered twice and listed once.
        const QList<ILoginObserver*> observers = context->GetAllImplementors<ILoginObserver>();
        QCOMPARE(observers, (QList<ILoginObserver*>{context->Session(), context->EventMap(),
                                                    context->DatabaseInfo(), context->User()}));
        QCOMPARE(context->GetAllImplementors<ICommandTarget>(),
                 QList<ICommandTarget*>{context->ActiveCase()});
        // A replaced name keeps its place: the user's place now holds
        // another object.
        context->RegisterObject(QStringLiteral("User"), context->ActiveCase());
        QCOMPARE(context->GetAllImplementors<ILoginObserver>(),
                 (QList<ILoginObserver*>{context->Session(), context->EventMap(), context->DatabaseInfo()}));
    }

    void interfacesAreHandedToTheirOwners()
    {
        auto context = Make();
        IStudyContextFileSystem* folder = context.get();
        QCOMPARE(folder->Root(), context->Session()->Root());
        IStudyContext* study = context.get();
        study->SetStudyId(77);
        QCOMPARE(context->Session()->StudyId(), 77);
        QCOMPARE(static_cast<IStudyId*>(context.get())->StudyId(), 77);
        ICRFEventMap* map = context.get();
        QCOMPARE(map->GetEventScale(), 0);
        QCOMPARE(map->TimeToEventNum(TDateTime(45000.5)), 0);
        IDatabaseConnectionString* connection = context.get();
        connection->SetConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Data Source=x;Initial Catalog=y;"
                                                       "User ID=KARI;Password=Hemmelig-1"));
        QCOMPARE(static_cast<IDatabaseLoginContext*>(context.get())->GetUserName(), QStringLiteral("KARI"));
        // The case and the user answer their own persons.
        QCOMPARE(static_cast<IPersonId*>(context->ActiveCase())->PersonId(), 0);
    }

    // Macros and the tree description reach the objects by name, never a
    // secret.
    void secretsStayOutOfTheTree()
    {
        auto context = Make();
        context->SetConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Data Source=x;Initial Catalog=y;"
                                                    "User ID=KARI;Password=Hemmelig-1"));
        context->User()->SetCredentials(QStringLiteral("KARI"), QStringLiteral("Hemmelig-2"));
        TObjectTreeDescriber describer;
        describer.SetTree(context.get());
        context->RegisterObject(QStringLiteral("OBJECTS"), &describer);
        TMacroSynonyms synonyms;
        TMacroMediator macros(context.get(), &synonyms, &FLog);
        const QString connection = macros.GetString(QStringLiteral("DB.ConnectionString"));
        QVERIFY2(connection.contains(QStringLiteral("KARI")), qPrintable(connection));
        QVERIFY2(!connection.contains(QStringLiteral("Hemmelig")), qPrintable(connection));
        QCOMPARE(macros.GetString(QStringLiteral("User.Password")), QString());
        const QString html = macros.GetString(QStringLiteral("OBJECTS.AsHtml"));
        QVERIFY2(html.contains(QStringLiteral("PATIENT")) || html.contains(QStringLiteral("Patient")),
                 qPrintable(html.left(500)));
        QVERIFY(!html.contains(QStringLiteral("Hemmelig")));
        for (const auto& entry : FLog.Entries)
            QVERIFY2(!entry.Text.contains(QStringLiteral("Hemmelig")), qPrintable(entry.Text));
    }

    void loginThroughTheContext()
    {
        auto context = Make();
        TLateLoginObserver late;
        late.Context = context.get();
        context->Database()->AddLoginObserver(&late);
        QVERIFY(context->Connect(QStringLiteral("Fasadetest"), LoginConnectionString()));
        QVERIFY(context->Connected());
        // The context's observers, in order, before the later one.
        QStringList told;
        for (const auto& entry : FLog.Entries)
            if (entry.Text.contains(QStringLiteral("of successful login.")))
                told.append(entry.Text);
        QCOMPARE(told.size(), 5);
        const QStringList paths{context->DatabaseInfo()->GetNamePath(), context->EventMap()->GetNamePath(),
                                context->Session()->GetNamePath(), context->User()->GetNamePath(), "Late"};
        for (int i = 0; i < paths.size(); ++i)
            QVERIFY2(told.at(i).contains(QStringLiteral("class %1 of").arg(paths.at(i))),
                     qPrintable(told.at(i)));
        QVERIFY(late.UserId > 0);
        QCOMPARE(late.StudyId,
                 Value(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = 'Fasadetest'")));
        QVERIFY(late.EventScale > 0);
        QVERIFY(late.DbVersion >= 510);
        QVERIFY(FLog.Contains(QStringLiteral("Welcome")));
        QCOMPARE(context->StudyName(), QStringLiteral("Fasadetest"));
        QVariant value;
        QVERIFY(context->TryGetValue(QStringLiteral("UserId"), value));
        QCOMPARE(value.toInt(), context->User()->UserId());

        // A session row is open while connected, and closed by Disconnect
        // before the connection.
        const int session = context->SessId();
        QVERIFY(session > 0);
        const QString closed = QStringLiteral("SELECT count(*) FROM dbo.StudySession WHERE SessId = %1 AND "
                                              "ClosedAt IS NOT NULL");
        QCOMPARE(Value(closed.arg(session)), 0);

        // The open patient through the context.
        QVERIFY(context->Select(FAnne));
        QCOMPARE(context->PersonId(), FAnne);
        QVERIFY(context->TryGetValue(QStringLiteral("PersonId"), value));
        QCOMPARE(value.toInt(), FAnne);

        context->Disconnect();
        QVERIFY(!context->Connected());
        QCOMPARE(context->SessId(), 0);
        QCOMPARE(Value(closed.arg(session)), 1);
        // Without a session row Disconnect only closes the connection.
        context->Disconnect();
        context->Database()->RemoveLoginObserver(&late);
    }

    // Switching study closes the patient first and reopens the same person
    // afterwards, in whatever study is current then.
    void studySwitch_data()
    {
        QTest::addColumn<bool>("patientOpen");
        QTest::addColumn<int>("pick"); // 0: none chosen, 1: the other study
        QTest::addColumn<QString>("study");
        QTest::addColumn<bool>("reopened");
        QTest::newRow("no patient") << false << 1 << "Fasadetest to" << false;
        QTest::newRow("pick list cancelled") << true << 0 << "Fasadetest" << true;
        // Anne is no case of the other study: she cannot be reopened there.
        QTest::newRow("other study") << true << 1 << "Fasadetest to" << false;
    }

    void studySwitch()
    {
        QFETCH(bool, patientOpen);
        QFETCH(int, pick);
        QFETCH(QString, study);
        QFETCH(bool, reopened);
        auto context = Make();
        QVERIFY(context->Connect(QStringLiteral("Fasadetest"), LoginConnectionString()));
        TOpenObserver observer;
        if (patientOpen)
            QVERIFY(context->Select(FAnne));
        context->ActiveCase()->AddObserver(&observer);
        FPickList.Answers = {
            pick == 1
                ? Value(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = 'Fasadetest to'"))
                : 0};
        context->SelectStudy(nullptr);
        QCOMPARE(FPickList.Questions.size(), 1);
        QCOMPARE(context->StudyName(), study);
        QCOMPARE(context->PersonId(), reopened ? FAnne : 0);
        if (patientOpen)
            QCOMPARE(observer.Ids.first(), 0);
        else
            QVERIFY(observer.Ids.isEmpty());
        context->ActiveCase()->RemoveAllObservers();
        context->Disconnect();
    }

    void destructionDisconnectsAndLetsGo()
    {
        auto context = Make();
        QVERIFY(context->Connect(QStringLiteral("Fasadetest"), LoginConnectionString()));
        QVERIFY(context->Select(FAnne));
        FLog.Clear();
        context.reset();
        QVERIFY(GlobalEventMap() == nullptr);
        QVERIFY(FLog.Contains(QStringLiteral("RemoveAllLoginObservers")));
        QCOMPARE(FLog.CountOf(QString(), QStringLiteral("SilentError")), 0);
    }
};

QTEST_MAIN(TestDbContextFacade)
#include "tst_db_context_facade.moc"
