// The open patient case against the test cluster, headless: observers told
// in the order they registered (a failing one logged, the next one told),
// the record container filled by a per-patient list and emptied on close,
// the clipboard emptied, the work-place and relation checks with their
// dialogs answered by fakes, a case that cannot be loaded or checked left
// closed (person id 0, observers told so), edits, names, the "ActiveCase"
// command and the touched-case record. Opening a patient whose checks pass
// costs one statement.

#include "CRF/CRF.Context.ActiveCase.h"

#include "CRF/CRF.Context.ActiveUser.h"
#include "CRF/CRF.Person.MoveInterface.h"
#include "EPR/EPR.List.Base.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "VMR/VMR.Container.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Apne-Test.42");
const QString kDoctor = QStringLiteral("qt_apne_doc");

// Answers the yes/no questions from a queue (No when it is empty) and keeps
// them.
class TAnsweringLog : public TRecordingLog
{
public:
    QList<bool> Answers;
    QStringList Questions;
    bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed = false) override
    {
        TRecordingLog::AskYesNo(AText, ALevel, ACancelAllowed);
        Questions.append(AText);
        return Answers.isEmpty() ? false : Answers.takeFirst();
    }
};

// Counts the statements that reach the database.
class TCountingSql : public ISQL, public IDatabasePasswordEncryption
{
public:
    TSimpleDatabase* Inner = nullptr;
    int Statements = 0;
    QString GetConnectionString() const override { return Inner->GetConnectionString(); }
    bool GetConnected() const override { return Inner->GetConnected(); }
    void Connect() override { Inner->Connect(); }
    void Disconnect() override { Inner->Disconnect(); }
    int ExecuteCommand(const QString& ASQL) override { return ++Statements, Inner->ExecuteCommand(ASQL); }
    int ExecuteCommand(const QString& ASQL, const QVariantList& AParams) override
    {
        ++Statements;
        return Inner->ExecuteCommand(ASQL, AParams);
    }
    TDataSet* FastQuery(const QString& ASQL) override { return ++Statements, Inner->FastQuery(ASQL); }
    TDataSet* FastQuery(const QString& ASQL, const QVariantList& AParams) override
    {
        ++Statements;
        return Inner->FastQuery(ASQL, AParams);
    }
    QString EncryptPassword(const QString& AUserName, const QString& APassword) override
    {
        return Inner->EncryptPassword(AUserName, APassword);
    }
};

class TFakeClipboard : public ICaseClipboard
{
public:
    int Emptied = 0;
    bool Fail = false;
    void EmptyClipboard() override
    {
        ++Emptied;
        if (Fail)
            throw Exception(QStringLiteral("the clipboard is held by another program"));
    }
};

// Writes "<name>:close:<id>", "<name>:open:<id>" and "<name>:edit:<id>"
// into a shared list; raises after writing when told to.
class TRecordingObserver : public QObject,
                           public IBeforePersonChange,
                           public IAfterPersonChange,
                           public IPatientEditObserver
{
public:
    TRecordingObserver(const QString& AName, QStringList* AEvents) : Name(AName), Events(AEvents) {}
    QString Name;
    QStringList* Events;
    bool FailOpen = false;
    bool FailEdit = false;
    void BeforePersonClose(IPersonId* APatient) override { Record(QStringLiteral("close"), APatient); }
    void AfterPersonOpen(IPersonId* APatient) override
    {
        Record(QStringLiteral("open"), APatient);
        if (FailOpen)
            throw Exception(Name + QStringLiteral(" cannot show the patient"));
    }
    void AfterEdit(IPersonId* Sender) override
    {
        Record(QStringLiteral("edit"), Sender);
        if (FailEdit)
            throw Exception(Name + QStringLiteral(" cannot save"));
    }

private:
    void Record(const QString& AWhat, IPersonId* APatient)
    {
        Events->append(Name + QLatin1Char(':') + AWhat + QLatin1Char(':') +
                       QString::number(APatient->PersonId()));
    }
};

// Only after-open: the ids it was told, in order.
class TOpenObserver : public QObject, public IAfterPersonChange
{
public:
    QList<int> Ids;
    void AfterPersonOpen(IPersonId* APatient) override { Ids.append(APatient->PersonId()); }
};

class TCaseListener : public QObject, public IListener
{
public:
    int Told = 0;
    void AfterUpdate(QObject*) override { ++Told; }
};

class TFakeMover : public ICRFStudyCaseMove
{
public:
    bool Answer = false;
    int Asked = 0;
    bool MoveStudyCase(ICRFStudyCase* AStudyCase, ICRFActiveUser* AUser) override
    {
        ++Asked;
        return Answer;
    }
};

class TEntry : public TVmrStoredFragment
{
public:
    TEntry()
        : TVmrStoredFragment(TEpjFragmentType::epjFragmentMedication, EncodeDate(2024, 3, 5),
                             TVmrDataSource::vmrMedication)
    {
    }
};

// A per-patient list as the record modules have: two entries for every
// person opened.
class TTwoEntryList : public TEPRObjectList
{
public:
    using TEPRObjectList::TEPRObjectList;
    void AfterPersonOpen(IPersonId* Sender) override { OpenAndReload(Sender); }
    void ForceReload(QObject*) override
    {
        if (PersonId() > 0)
            for (int i = 0; i < 2; ++i)
                AddEntry(new TEntry);
    }
};

int Value(const QString& ASql)
{
    return TestDatabaseValue(ASql).toInt();
}

void RemoveRows()
{
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.CaseActivity WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName = 'Apnetest')"),
             QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                            "WHERE LstName = 'Apnetest')"),
             QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName = 'Apnetest')"),
             QStringLiteral(
                 "DELETE FROM dbo.UserStudySetting WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                 "WHERE StudName = 'Apnetest')"),
             QStringLiteral("DELETE FROM dbo.UserList WHERE UserName = 'qt_apne_doc'"),
             QStringLiteral("DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName = 'Apnetest')"),
             QStringLiteral("DELETE FROM dbo.Study WHERE StudName = 'Apnetest'"),
             QStringLiteral("DELETE FROM dbo.Person WHERE LstName = 'Apnetest'"),
             QStringLiteral("DELETE FROM dbo.RelationTypeProfession WHERE RelId IN (SELECT RelId FROM "
                            "dbo.RelationType WHERE RelName LIKE 'Apnetest%')"),
             QStringLiteral("DELETE FROM dbo.RelationType WHERE RelName LIKE 'Apnetest%'"),
             QStringLiteral("DELETE FROM dbo.StudyCenter WHERE CenterName LIKE 'Apnetest%'"),
             QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName = 'Apnetestlege'"),
         })
        TestDatabaseExec(s);
    TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kDoctor));
}
} // namespace

class TestDbActiveCase : public QObject
{
    Q_OBJECT

    TAnsweringLog FLog;
    TFakeStudyContext FStudy;
    TFakePickList FPickList;
    TFakeClipboard FClipboard;
    TCountingSql FSql;
    std::unique_ptr<TSimpleDatabase> FDoctor;
    TOwned<TActiveUser> FUser;
    TOwned<TActiveCase> FCase;
    QHash<QString, int> FPerson; // first name -> PersonId
    int FRelation = 0;
    int FDisabled = 0;
    int FGroupA = 0;

    int Related(const QString& APerson)
    {
        return Value(QStringLiteral("SELECT count(*) FROM dbo.ClinRelation WHERE PersonId = %1")
                         .arg(FPerson.value(APerson)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows();
        for (const QString& s : {
                 QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('Apnetest')"),
                 QStringLiteral(
                     "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Apnetest A'), ('Apnetest B')"),
                 QStringLiteral("INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) "
                                "SELECT s.StudyId, c.CenterId, v.g FROM dbo.Study s, dbo.StudyCenter c, "
                                "(VALUES ('Apnetest A', 'A1'), ('Apnetest B', 'B1')) v(c, g) "
                                "WHERE s.StudName = 'Apnetest' AND c.CenterName = v.c"),
                 QStringLiteral("INSERT INTO dbo.Profession (ProfName) VALUES ('Apnetestlege')"),
                 QStringLiteral(
                     "INSERT INTO dbo.RelationType (RelName, RelEnabled) VALUES ('Apnetest-lege', true), "
                     "('Apnetest-av', false)"),
                 QStringLiteral(
                     "INSERT INTO dbo.RelationTypeProfession (RelId, ProfId) SELECT r.RelId, p.ProfId "
                     "FROM dbo.RelationType r, dbo.Profession p WHERE r.RelName LIKE 'Apnetest%' "
                     "AND p.ProfName = 'Apnetestlege'"),
                 // Anne: at the user's work place, related. Bente: there,
                 // not related. Cato: no group, related. Dag: at the other
                 // work place, related. Finn: no case in the study.
                 QStringLiteral("INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES "
                                "('Anne', 'Apnetest', '1950-01-02'), ('Bente', 'Apnetest', '1960-03-04'), "
                                "('Cato', 'Apnetest', '1970-05-06'), ('Dag', 'Apnetest', '1980-07-08'), "
                                "('Finn', 'Apnetest', '1955-11-12')"),
             })
            TestDatabaseExec(s);
        FStudy.FStudyId = Value(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = 'Apnetest'"));
        FStudy.FStudyName = QStringLiteral("Apnetest");
        for (const char* name : {"Anne", "Bente", "Cato", "Dag", "Finn"})
            FPerson[name] =
                Value(QStringLiteral(
                          "SELECT PersonId FROM dbo.Person WHERE LstName = 'Apnetest' AND FstName = '%1'")
                          .arg(name));
        FGroupA =
            Value(QStringLiteral("SELECT GroupId FROM dbo.StudyGroup WHERE StudyId = %1 AND GroupName = 'A1'")
                      .arg(FStudy.FStudyId));
        const auto enrol = [&](const QString& APerson, const QString& AGroup) {
            TestDatabaseExec(
                QStringLiteral("INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT %1, %2, "
                               "(SELECT GroupId FROM dbo.StudyGroup WHERE StudyId = %1 AND "
                               "GroupName = '%3')")
                    .arg(FStudy.FStudyId)
                    .arg(FPerson.value(APerson))
                    .arg(AGroup));
        };
        enrol("Anne", "A1");
        enrol("Bente", "A1");
        enrol("Cato", "");
        enrol("Dag", "B1");
        const QString publicRole = TestDatabaseParams().Database + QStringLiteral("_public");
        TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                             .arg(kDoctor, kPassword, publicRole));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.UserList (UserName, ProfId, CenterId) SELECT '%1', "
                                        "p.ProfId, c.CenterId FROM dbo.Profession p, dbo.StudyCenter c "
                                        "WHERE p.ProfName = 'Apnetestlege' AND c.CenterName = 'Apnetest A'")
                             .arg(kDoctor));
        FRelation =
            Value(QStringLiteral("SELECT RelId FROM dbo.RelationType WHERE RelName = 'Apnetest-lege'"));
        FDisabled = Value(QStringLiteral("SELECT RelId FROM dbo.RelationType WHERE RelName = 'Apnetest-av'"));

        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FSql.Inner = FDoctor.get();
        for (const char* name : {"Anne", "Cato", "Dag"})
            FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.AddRelation :PersonId,:RelationId"),
                                    {FPerson.value(name), FRelation});
        SetGlobalPickList(&FPickList);
        FUser =
            MakeOwned<TActiveUser>(static_cast<IStudyContext*>(&FStudy), static_cast<ISQL*>(&FSql), &FLog);
        FUser->AfterLogin(FDoctor.get());
        QVERIFY(FUser->UserId() > 0);
        QCOMPARE(FUser->CenterName(), QStringLiteral("Apnetest A"));
        FCase = MakeOwned<TActiveCase>(static_cast<ICRFActiveUser*>(FUser.get()));
        FCase->SetClipboard(&FClipboard);
    }

    void cleanupTestCase()
    {
        FCase.reset();
        FUser.reset();
        SetGlobalPickList(nullptr);
        FDoctor.reset();
        RemoveRows();
    }

    void init()
    {
        FCase->SetIgnoreRelation(false);
        FCase->SetIgnoreLocation(false);
        FCase->SetMoveStudyCase(nullptr);
        FCase->RemoveAllObservers();
        FCase->Select(0);
        FLog.Clear();
        FLog.Answers.clear();
        FLog.Questions.clear();
        FPickList.Questions.clear();
        FPickList.Answers.clear();
        FClipboard.Emptied = 0;
        FClipboard.Fail = false;
        FSql.Statements = 0;
    }

    // The scenario of the program: modules registered as observers, a
    // per-patient list mirrored by the container; open, then close.
    void openAndCloseTellObserversInRegistrationOrder()
    {
        QStringList events;
        TRecordingObserver first(QStringLiteral("first"), &events);
        TRecordingObserver failing(QStringLiteral("failing"), &events);
        TRecordingObserver last(QStringLiteral("last"), &events);
        failing.FailOpen = true;
        auto list = MakeOwned<TTwoEntryList>(QStringLiteral("Drugs"), static_cast<ISQL*>(&FSql), &FLog);
        FCase->Vmr()->RegisterList(list->EntryList());
        FCase->AddObserver(&first);
        FCase->AddObserver(list.get());
        FCase->AddObserver(&failing);
        FCase->AddObserver(&last);
        FCase->AddObserver(nullptr);
        QCOMPARE(FCase->ObserverCount(), 4);

        const int anne = FPerson.value("Anne");
        QVERIFY(FCase->Select(anne));
        QCOMPARE(FCase->PersonId(), anne);
        QCOMPARE(FCase->FirstName(), QStringLiteral("Anne"));
        const QString a = QString::number(anne);
        QCOMPARE(events, (QStringList{"first:close:0", "failing:close:0", "last:close:0", "first:open:" + a,
                                      "failing:open:" + a, "last:open:" + a}));
        QVERIFY2(
            FLog.Contains(QStringLiteral("TActiveCase.NotifyAfterSelect(%1): failing cannot show").arg(a),
                          QStringLiteral("SilentError")),
            qPrintable(FLog.Lines().join('\n')));
        QVERIFY(FLog.Contains(QStringLiteral("TActiveCase.Select(%1): Successful").arg(a),
                              QStringLiteral("SilentSuccess")));
        // The list reloaded and the container mirrors it.
        QCOMPARE(list->PersonId(), anne);
        QCOMPARE(FCase->Vmr()->Count(), 2);
        QCOMPARE(FClipboard.Emptied, 1);

        events.clear();
        FClipboard.Emptied = 0;
        QVERIFY(FCase->Select(0));
        QCOMPARE(events, (QStringList{"first:close:" + a, "failing:close:" + a, "last:close:" + a,
                                      "first:open:0", "failing:open:0", "last:open:0"}));
        QCOMPARE(FCase->Vmr()->Count(), 0);
        QCOMPARE(list->Count(), 0);
        QVERIFY(FClipboard.Emptied >= 1);
        QCOMPARE(FCase->FirstName(), QString());

        FCase->RemoveAllObservers();
        FCase->Vmr()->UnregisterList(list->EntryList());
    }

    void openingCostsOneStatementWhenTheChecksPass()
    {
        QVERIFY(FCase->Select(FPerson.value("Anne")));
        QCOMPARE(FSql.Statements, 1);
        QVERIFY(FLog.Questions.isEmpty());
        QVERIFY(FPickList.Questions.isEmpty());
    }

    void selectingTheOpenPersonTellsNoObserver()
    {
        QVERIFY(FCase->Select(FPerson.value("Anne")));
        QStringList events;
        TRecordingObserver observer(QStringLiteral("o"), &events);
        TCaseListener listener;
        FCase->AddObserver(&observer);
        FCase->AddObserver(&listener);
        FSql.Statements = 0;
        QVERIFY(FCase->Select(FPerson.value("Anne")));
        QVERIFY(events.isEmpty());
        QCOMPARE(FSql.Statements, 0);
        // Listeners of the case hear the end of the update bracket.
        QCOMPARE(listener.Told, 1);
        FCase->RemoveObserver(&listener);
        QVERIFY(FCase->Select(0));
        QCOMPARE(listener.Told, 1);
    }

    // The checks of an opening, with the dialogs answered by the fakes.
    void checks_data()
    {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QList<bool>>("answers"); // yes/no questions
        QTest::addColumn<QList<int>>("picks");    // pick-list choices ("A1": the group)
        QTest::addColumn<int>("mover");           // -1 none, 0 declines, 1 moves
        QTest::addColumn<int>("ignore");          // 1 relation, 2 location
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("open");    // the case holds the person afterwards
        QTest::addColumn<int>("opens");    // after-open notices, the last with the result's id
        QTest::addColumn<QString>("said"); // a text the user was shown or asked

        const QList<bool> none;
        const QList<int> noPick;
        QTest::newRow("related, same work place")
            << "Anne" << none << noPick << -1 << 0 << true << true << 1 << "";
        QTest::newRow("other work place, no mover")
            << "Dag" << none << noPick << -1 << 0 << false << false << 2
            << "Du er ikke på samme sted som pasienten:\\nPasienten er tilknyttet Apnetest B.";
        QTest::newRow("other work place, move declined")
            << "Dag" << QList<bool>{false} << noPick << 1 << 0 << false << false << 2
            << "Pasienten er tilknyttet Apnetest B.\\nVil du overflytte ham/henne til Apnetest A?";
        QTest::newRow("other work place, mover fails")
            << "Dag" << QList<bool>{true} << noPick << 0 << 0 << false << false << 2 << "overflytte";
        QTest::newRow("other work place, moved")
            << "Dag" << QList<bool>{true} << noPick << 1 << 0 << true << true << 1 << "overflytte";
        QTest::newRow("no group, declined")
            << "Cato" << QList<bool>{false} << noPick << -1 << 0 << false << false << 2
            << "Pasienten er ikke tilknyttet noen lokalisasjon.";
        QTest::newRow("no group, none picked") << "Cato" << QList<bool>{true} << QList<int>{0} << -1 << 0
                                               << false << false << 2 << "hente inn pasienten";
        QTest::newRow("no group, group picked") << "Cato" << QList<bool>{true} << QList<int>{-1} << -1 << 0
                                                << true << true << 1 << "hente inn pasienten";
        QTest::newRow("no relation, declined")
            << "Bente" << QList<bool>{false} << noPick << -1 << 0 << false << false << 2
            << "Du har ikke en aktiv relasjon til Bente Apnetest.";
        QTest::newRow("no relation, empty relation list")
            << "Bente" << QList<bool>{true} << QList<int>{0} << -1 << 0 << false << false << 2
            << "profesjonell relasjon nå?";
        QTest::newRow("no relation, relation taken") << "Bente" << QList<bool>{true} << QList<int>{-2} << -1
                                                     << 0 << true << true << 1 << "profesjonell relasjon nå?";
        // The server refuses the type: the case is closed, not left half
        // open with the previous patient's modules.
        QTest::newRow("no relation, relation refused")
            << "Bente" << QList<bool>{true} << QList<int>{-3} << -1 << 0 << false << false << 1
            << "Pasienten kunne ikke velges.\\npermission denied";
        QTest::newRow("relation check ignored")
            << "Bente" << none << noPick << -1 << 1 << true << true << 1 << "";
        QTest::newRow("work place check ignored")
            << "Dag" << none << noPick << -1 << 2 << true << true << 1 << "";
        QTest::newRow("no case in the study")
            << "Finn" << none << noPick << -1 << 0 << false << false << 1 << "Pasienten kunne ikke velges.";
    }

    void checks()
    {
        QFETCH(QString, person);
        QFETCH(QList<bool>, answers);
        QFETCH(QList<int>, picks);
        QFETCH(int, mover);
        QFETCH(int, ignore);
        QFETCH(bool, result);
        QFETCH(bool, open);
        QFETCH(int, opens);
        QFETCH(QString, said);

        // Another patient is open before: a failed opening must not keep it.
        FCase->SetIgnoreLocation(true);
        QVERIFY(FCase->Select(FPerson.value(person == QStringLiteral("Anne") ? "Dag" : "Anne")));
        FCase->SetIgnoreLocation(false);
        TOpenObserver observer;
        FCase->AddObserver(&observer);
        TFakeMover fakeMover;
        if (mover >= 0) {
            fakeMover.Answer = mover == 1;
            FCase->SetMoveStudyCase(&fakeMover);
        }
        FCase->SetIgnoreRelation(ignore == 1);
        FCase->SetIgnoreLocation(ignore == 2);
        FLog.Answers = answers;
        for (int pick : picks)
            FPickList.Answers.append(pick == -1   ? FGroupA
                                     : pick == -2 ? FRelation
                                     : pick == -3 ? FDisabled
                                                  : pick);
        FLog.Clear();

        const int id = FPerson.value(person);
        QCOMPARE(FCase->Select(id), result);
        QCOMPARE(FCase->PersonId(), open ? id : 0);
        QCOMPARE(observer.Ids.size(), opens);
        for (int i = 0; i < opens - 1; ++i)
            QCOMPARE(observer.Ids.at(i), 0);
        QCOMPARE(observer.Ids.last(), open ? id : 0);
        if (!said.isEmpty())
            QVERIFY2(FLog.Contains(said), qPrintable(FLog.Lines().join('\n')));
        else
            QVERIFY(FLog.Questions.isEmpty() && FPickList.Questions.isEmpty());
        QVERIFY(FLog.Answers.isEmpty());
        QVERIFY(FPickList.Answers.isEmpty());
        if (mover >= 0 && !answers.isEmpty() && answers.first())
            QCOMPARE(fakeMover.Asked, 1);
        if (!open)
            QCOMPARE(FCase->Vmr()->Count(), 0);

        // What the checks saved is taken back for the next row.
        TestDatabaseExec(QStringLiteral("UPDATE dbo.StudCase SET GroupId = NULL WHERE PersonId = %1")
                             .arg(FPerson.value("Cato")));
        TestDatabaseExec(
            QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId = %1").arg(FPerson.value("Bente")));
    }

    void pickedGroupAndRelationAreSaved()
    {
        FLog.Answers = {true};
        FPickList.Answers = {FGroupA};
        QVERIFY(FCase->Select(FPerson.value("Cato")));
        QCOMPARE(FCase->GroupId(), FGroupA);
        QCOMPARE(Value(QStringLiteral("SELECT GroupId FROM dbo.StudCase WHERE PersonId = %1")
                           .arg(FPerson.value("Cato"))),
                 FGroupA);
        TestDatabaseExec(QStringLiteral("UPDATE dbo.StudCase SET GroupId = NULL WHERE PersonId = %1")
                             .arg(FPerson.value("Cato")));

        FLog.Answers = {true};
        FPickList.Answers = {FRelation};
        QVERIFY(FCase->Select(FPerson.value("Bente")));
        QCOMPARE(FCase->RelName(), QStringLiteral("Apnetest-lege"));
        QCOMPARE(Related("Bente"), 1);
        const auto& question = FPickList.Questions.last();
        QCOMPARE(question.Query, QStringLiteral("EXEC dbo.GetUserRelations"));
        QCOMPARE(question.Header, QStringLiteral("Profesjonell relasjon"));
        QVERIFY(question.AutoSelectSingle);
        QCOMPARE(question.MissingLevel, TLogLevel::ltMessage);
        TestDatabaseExec(
            QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId = %1").arg(FPerson.value("Bente")));
    }

    void aFailingClipboardIsLogged()
    {
        FClipboard.Fail = true;
        QVERIFY(FCase->Select(FPerson.value("Anne")));
        QVERIFY(FLog.Contains(QStringLiteral("the clipboard is held"), QStringLiteral("SilentError")));
    }

    void edits()
    {
        QStringList events;
        TRecordingObserver first(QStringLiteral("first"), &events);
        TRecordingObserver second(QStringLiteral("second"), &events);
        FCase->AddObserver(&first);
        FCase->AddObserver(&second);
        QVERIFY(FCase->Select(FPerson.value("Anne")));
        events.clear();
        const QString a = QString::number(FPerson.value("Anne"));

        // Nested edits tell once, at the outermost end.
        FCase->BeginEdit();
        FCase->BeginEdit();
        FCase->EndEdit();
        QVERIFY(events.isEmpty());
        FCase->EndEdit();
        QCOMPARE(events, (QStringList{"first:edit:" + a, "second:edit:" + a}));

        // A failing edit observer stops the notice and is passed on.
        events.clear();
        first.FailEdit = true;
        FCase->BeginEdit();
        QVERIFY_THROWS_EXCEPTION(Exception, FCase->EndEdit());
        QCOMPARE(events, QStringList{"first:edit:" + a});
        QVERIFY(FLog.Contains(QStringLiteral("EndEdit"), QStringLiteral("Leave")));

        // An end without a beginning is a programming error.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCase->EndEdit());
    }

    void removedObserversAreNotTold()
    {
        QStringList events;
        TRecordingObserver first(QStringLiteral("first"), &events);
        TRecordingObserver second(QStringLiteral("second"), &events);
        FCase->AddObserver(&first);
        FCase->AddObserver(&second);
        FCase->AddObserver(&first);
        FCase->RemoveObserver(&first);
        FCase->RemoveObserver(nullptr);
        QVERIFY(FCase->Select(FPerson.value("Anne")));
        const QString a = QString::number(FPerson.value("Anne"));
        QCOMPARE(events,
                 (QStringList{"second:close:0", "first:close:0", "second:open:" + a, "first:open:" + a}));
    }

    void names()
    {
        QObject* found = nullptr;
        QVERIFY(FCase->TryGetObject(QStringLiteral("vmr"), found));
        QCOMPARE(found, static_cast<QObject*>(FCase->Vmr()));
        QVERIFY(FCase->TryGetObject(QStringLiteral("Person"), found));
        QVERIFY(found != nullptr && found != FCase.get());
        QVERIFY(!FCase->TryGetObject(QStringLiteral("Nothing"), found));
        QCOMPARE(found, nullptr);
        QStringList names;
        FCase->GetObjectNames(names);
        QCOMPARE(names, (QStringList{"Person", "VMR"}));

        // A number selects that person, with every check: Bente has no
        // relation, and declining closes the case.
        QVERIFY(FCase->TryGetObject(QString::number(FPerson.value("Anne")), found));
        QCOMPARE(found, static_cast<QObject*>(FCase.get()));
        QCOMPARE(FCase->PersonId(), FPerson.value("Anne"));
        FLog.Answers = {false};
        QVERIFY(FCase->TryGetObject(QString::number(FPerson.value("Bente")), found));
        QCOMPARE(FCase->PersonId(), 0);
        QCOMPARE(FLog.Questions.size(), 1);
    }

    // The checks are switched off from code only.
    void ignoreFlagsAreReadOnlyByName()
    {
        FCase->SetIgnoreRelation(true);
        QVariant value;
        QVERIFY(FCase->TryGetValue(QStringLiteral("IgnoreRelation"), value));
        QCOMPARE(value.toBool(), true);
        for (const char* name : {"IgnoreRelation", "IgnoreLocation"}) {
            FCase->setProperty(name, QVariant(false));
            FCase->setProperty(name, QVariant(true));
        }
        QCOMPARE(FCase->IgnoreRelation(), true);
        QCOMPARE(FCase->IgnoreLocation(), false);
    }

    void theActiveCaseCommandRunsOnlyUpdateRelation()
    {
        auto mediator = MakeOwned<TCommandMediator>(&FLog);
        FCase->RegisterCommands(mediator.get());
        QVERIFY(mediator->IsRegistered(QStringLiteral("ActiveCase")));
        FCase->SetIgnoreRelation(true);
        QVERIFY(FCase->Select(FPerson.value("Bente")));
        FPickList.Answers = {FRelation};
        QVERIFY(
            mediator->ExecuteCmd(QStringLiteral("ActiveCase"), {QStringLiteral("Method=UpdateRelation")}));
        QCOMPARE(Related("Bente"), 1);
        QCOMPARE(FCase->RelName(), QStringLiteral("Apnetest-lege"));
        for (const QString& method : {QStringLiteral("Select"), QStringLiteral("Clear"),
                                      QStringLiteral("RemoveAllObservers"), QStringLiteral("TouchStudyCase")})
            QVERIFY(
                !mediator->ExecuteCmd(QStringLiteral("ActiveCase"), {QStringLiteral("Method=") + method}));
        QCOMPARE(FCase->PersonId(), FPerson.value("Bente"));
        TestDatabaseExec(
            QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId = %1").arg(FPerson.value("Bente")));

        // Without an open patient the command fails the assertion (logged).
        QVERIFY(FCase->Select(0));
        QVERIFY(
            !mediator->ExecuteCmd(QStringLiteral("ActiveCase"), {QStringLiteral("Method=UpdateRelation")}));
        QVERIFY(FLog.Contains(QStringLiteral("No patient is open"), QStringLiteral("SilentError")));
    }

    void touchingACase()
    {
        const QString count =
            QStringLiteral("SELECT count(*) FROM dbo.CaseActivity WHERE StudyId = %1 AND PersonId = %2");
        QVERIFY(FCase->Select(FPerson.value("Anne")));
        FCase->TouchStudyCase();
        QCOMPARE(Value(count.arg(FStudy.FStudyId).arg(FPerson.value("Anne"))), 1);
        // The server refuses a patient without a relation; nothing is said.
        FCase->SetIgnoreRelation(true);
        QVERIFY(FCase->Select(FPerson.value("Bente")));
        FLog.Clear();
        FCase->TouchStudyCase();
        QCOMPARE(Value(count.arg(FStudy.FStudyId).arg(FPerson.value("Bente"))), 0);
        // The connection notes the server's refusal silently; nobody is
        // shown anything.
        QCOMPARE(FLog.CountOf(QString(), QStringLiteral("SilentError")), 0);
        for (const auto& entry : FLog.Entries)
            QVERIFY2(entry.Kind != QStringLiteral("Add") || entry.Level < TLogLevel::ltMessage,
                     qPrintable(entry.Text));
    }
};

QTEST_MAIN(TestDbActiveCase)
#include "tst_db_active_case.moc"
