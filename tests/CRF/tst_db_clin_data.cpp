// The clinical data set against the test cluster, logged in as a doctor
// with access to one patient: when a read goes to the database, how a form
// is filled (up to its own event, carried values and their exceptions,
// values of another form at the same event), how a form is saved (counts,
// the write token reused, a refused write that changes nothing), a failed
// read that leaves the set empty and reads again, the rights message, the
// name lookups over all datapoints, and the server's refusals of values.

#include "CRF/CRF.ClinData.Dataset.h"

#include "CRF/CRF.ClinDatapoint.List.h"
#include "CRF/CRF.ClinEvent.h"
#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Meta.CarryForward.h"
#include "CRF/CRF.Meta.Enum.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Expressions.Parser.h"
#include "LIB/Service/Ovrane.Variants.h"
#include "common/FakeStudy.h"
#include "common/FormFixtures.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>
#include <cmath>

namespace {
const QString kPassword = QStringLiteral("Klin-Data.42");
const QString kDoctor = QStringLiteral("qt_klin_doc");
const QString kNurse = QStringLiteral("qt_klin_nurse");
const QString kStudy = QStringLiteral("Klindatatest");

// The items: ids, names and types of the two test forms. Form A holds all
// four, form B the note and the weight.
enum : int
{
    kFormA = 9301,
    kFormB = 9302,
    kWeight = 9311,
    kSmoker = 9312,
    kNote = 9313,
    kSeen = 9314
};

int Value(const QString& ASql)
{
    return TestDatabaseValue(ASql).toInt();
}

// Hands statements to the doctor's connection, keeps their texts, and can
// fail the next read of a patient's values with a given error.
class TTestSql : public ISQL
{
public:
    ISQL* Inner = nullptr;
    QStringList Statements;
    QString FailMessage;
    QString FailState;

    int Count(const QString& AText) const { return int(Statements.filter(AText).size()); }
    QString GetConnectionString() const override { return Inner->GetConnectionString(); }
    bool GetConnected() const override { return Inner->GetConnected(); }
    void Connect() override { Inner->Connect(); }
    void Disconnect() override { Inner->Disconnect(); }
    int ExecuteCommand(const QString& ASQL) override { return ExecuteCommand(ASQL, {}); }
    int ExecuteCommand(const QString& ASQL, const QVariantList& AParams) override
    {
        Statements.append(ASQL);
        return Inner->ExecuteCommand(ASQL, AParams);
    }
    TDataSet* FastQuery(const QString& ASQL) override { return FastQuery(ASQL, {}); }
    TDataSet* FastQuery(const QString& ASQL, const QVariantList& AParams) override
    {
        Statements.append(ASQL);
        if (!FailMessage.isEmpty() && ASQL.contains(QLatin1String("GetClinData"))) {
            const QString message = FailMessage;
            FailMessage.clear();
            throw EDatabaseError(message, FailState);
        }
        return Inner->FastQuery(ASQL, AParams);
    }
};

class TCountingStudy : public TFakeStudyContext
{
public:
    int Updates = 0;
    int Inserts = 0;
    void IncrementUpdates() override { ++Updates; }
    void IncrementInserts() override { ++Inserts; }
};

// A stored form instance and its event.
struct TInstance
{
    int ClinFormId = 0;
    int EventId = 0;
    int EventNum = 0;
    TDateTime EventTime;
};

// A filled form of one of the two definitions, bound to an instance.
struct TTestForm
{
    std::unique_ptr<TExpressionParser> Parser;
    TOwned<TCRFForm> Form;
    TFakeClinForm ClinForm;
    std::unique_ptr<TCRFEnum> SmokerAnswers;

    TTestForm(ILog* ALog, int AFormId, const TInstance& AInstance)
        : Parser(std::make_unique<TExpressionParser>(nullptr, ALog))
    {
        Form = MakeOwned<TCRFForm>(Parser.get(), ALog);
        LoadFormHeader(Form.get(), AFormId,
                       AFormId == kFormA ? QStringLiteral("KDA") : QStringLiteral("KDB"));
        Add(kWeight, QStringLiteral("KD_WEIGHT"), TCRFItemType::lsQN, {{QStringLiteral("CarryForward"), 1}});
        if (AFormId == kFormA) {
            TCRFItem* smoker = Add(kSmoker, QStringLiteral("KD_SMOKER"), TCRFItemType::lsORD,
                                   {{QStringLiteral("CarryForward"), 1}});
            SmokerAnswers = std::make_unique<TCRFEnum>(kSmoker);
            LoadAnswers(
                SmokerAnswers.get(), kSmoker,
                {{0, QStringLiteral("Nei"), 0}, {1, QStringLiteral("Ja"), 1}, {2, QStringLiteral("Før"), 2}},
                ALog);
            smoker->SetEnum(SmokerAnswers.get());
        }
        Add(kNote, QStringLiteral("KD_NOTE"), TCRFItemType::lsNAR, {{QStringLiteral("Optional"), true}});
        if (AFormId == kFormA)
            Add(kSeen, QStringLiteral("KD_SEEN"), TCRFItemType::itDATE, {{QStringLiteral("Optional"), true}});
        ClinForm.FClinFormId = AInstance.ClinFormId;
        ClinForm.FEventId = AInstance.EventId;
        ClinForm.FEventNum = AInstance.EventNum;
        ClinForm.FEventTime = AInstance.EventTime;
        ClinForm.FFormId = AFormId;
        Form->Identify(&ClinForm);
    }

    TCRFItem* Add(int AId, const QString& AName, TCRFItemType AType, const QVariantMap& ADefinition)
    {
        TCRFItem* item = Form->Add(AId, AName, AType);
        LoadItemDefinition(item, ADefinition);
        item->SetCalcEvent(Form->CalcEvent());
        Form->AddItemToPage(1, item);
        return item;
    }

    TCRFItem* Item(int AItemId) const
    {
        TCRFItem* item = nullptr;
        if (!Form->TryGetItem(AItemId, item))
            throw Exception(QStringLiteral("no item %1").arg(AItemId));
        return item;
    }
};

// A table row of the server's refusals.
struct TRefusal
{
    const char* Name;
    std::function<void()> Run;
    QString Expected; // a part of the error message; empty: must succeed
};

} // namespace

class TestDbClinData : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TCountingStudy FStudy;
    TFakeEventMap FEventMap{1};
    TCarryForwardExceptionCatalog FCarry{nullptr, nullptr};
    TTestSql FSql;
    std::unique_ptr<TSimpleDatabase> FDoctor;
    std::unique_ptr<TSimpleDatabase> FNurse;
    TOwned<TClinData> FData;
    int FAnne = 0;  // the doctor's patient
    int FBente = 0; // at the doctor's work place, without a relation
    int FDoctorId = 0;
    int FRelation = 0;

    void RemoveValues()
    {
        const QString persons =
            QStringLiteral("(SELECT PersonId FROM dbo.Person WHERE LstName = '%1')").arg(kStudy);
        for (const QString& s : {
                 QStringLiteral("DELETE FROM dbo.ClinObservation WHERE EventId IN (SELECT EventId FROM "
                                "dbo.ClinEvent WHERE PersonId IN %1)"),
                 QStringLiteral("DELETE FROM dbo.ClinThreadData WHERE PersonId IN %1"),
                 QStringLiteral("DELETE FROM dbo.ClinTouch WHERE PersonId IN %1"),
                 QStringLiteral("DELETE FROM dbo.ClinForm WHERE PersonId IN %1"),
                 QStringLiteral("DELETE FROM dbo.ClinEvent WHERE PersonId IN %1"),
             })
            TestDatabaseExec(s.arg(persons));
    }

    void RemoveRows()
    {
        RemoveValues();
        const QString study =
            QStringLiteral("(SELECT StudyId FROM dbo.Study WHERE StudName = '%1')").arg(kStudy);
        for (const QString& s : {
                 QStringLiteral("DELETE FROM dbo.StudySession WHERE StudyId IN %1").arg(study),
                 QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM "
                                "dbo.Person WHERE LstName = '%1')")
                     .arg(kStudy),
                 QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId IN %1").arg(study),
                 QStringLiteral("DELETE FROM dbo.UserList WHERE UserName IN ('%1', '%2')")
                     .arg(kDoctor, kNurse),
                 QStringLiteral("DELETE FROM dbo.StudyGroup WHERE StudyId IN %1").arg(study),
                 QStringLiteral("DELETE FROM dbo.Study WHERE StudName = '%1'").arg(kStudy),
                 QStringLiteral("DELETE FROM dbo.Person WHERE LstName = '%1'").arg(kStudy),
                 QStringLiteral("DELETE FROM dbo.RelationType WHERE RelName = '%1'").arg(kStudy),
                 QStringLiteral("DELETE FROM dbo.StudyCenter WHERE CenterName = '%1'").arg(kStudy),
                 QStringLiteral("DELETE FROM dbo.MetaFormItem WHERE FormId IN (%1, %2)")
                     .arg(kFormA)
                     .arg(kFormB),
                 QStringLiteral("DELETE FROM dbo.MetaForm WHERE FormId IN (%1, %2)").arg(kFormA).arg(kFormB),
                 QStringLiteral("DELETE FROM dbo.MetaItem WHERE ItemId BETWEEN %1 AND %2")
                     .arg(kWeight)
                     .arg(kSeen),
             })
            TestDatabaseExec(s);
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kDoctor));
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kNurse));
    }

    // A form instance of the person at that time (status E, or L signed by
    // the doctor).
    TInstance AddInstance(int APerson, int AFormId, const QDateTime& ATime, bool ASigned = false)
    {
        const QString time = ATime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        TInstance result;
        result.ClinFormId =
            Value(QStringLiteral(
                      "WITH e AS (INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) "
                      "VALUES (%1, %2, '%3', dbo.EventNumOf('%3', 1)) RETURNING EventId) "
                      "INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, CreatedBy, FormStatus, "
                      "SignedAt, SignedBy) SELECT EventId, %1, %2, %4, %5, %6 FROM e RETURNING ClinFormId")
                      .arg(FStudy.FStudyId)
                      .arg(APerson)
                      .arg(time)
                      .arg(AFormId)
                      .arg(FDoctorId)
                      .arg(ASigned ? QStringLiteral("'L', localtimestamp, %1").arg(FDoctorId)
                                   : QStringLiteral("'E', NULL, NULL")));
        result.EventId = Value(
            QStringLiteral("SELECT EventId FROM dbo.ClinForm WHERE ClinFormId = %1").arg(result.ClinFormId));
        result.EventNum = Value(
            QStringLiteral("SELECT EventNum FROM dbo.ClinEvent WHERE EventId = %1").arg(result.EventId));
        result.EventTime = TDateTime::FromQDateTime(ATime);
        return result;
    }

    // A stored value, written behind the client's back.
    int AddValue(const TInstance& AAt, int AItemId, const QString& AValues, int ALocked = 0)
    {
        return Value(
            QStringLiteral("INSERT INTO dbo.ClinObservation (EventId, ItemId, VarName, Quantity, DTVal, "
                           "EnumVal, TextVal, Locked, ObsDate) SELECT e.EventId, i.ItemId, i.VarName, %3, "
                           "%4, e.EventTime FROM dbo.ClinEvent e, dbo.MetaItem i WHERE e.EventId = %1 "
                           "AND i.ItemId = %2 RETURNING RowId")
                .arg(AAt.EventId)
                .arg(AItemId)
                .arg(AValues)
                .arg(ALocked));
    }

    TOwned<TClinData> NewData()
    {
        return MakeOwned<TClinData>(&FStudy, &FEventMap, &FCarry, &FSql, &FLog, TCRFRowType::rtStandard);
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows();
        for (const QString& s : {
                 QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('%1')").arg(kStudy),
                 QStringLiteral("INSERT INTO dbo.StudyCenter (CenterName) VALUES ('%1')").arg(kStudy),
                 QStringLiteral(
                     "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, "
                     "c.CenterId, 'KD1' FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName = '%1' "
                     "AND c.CenterName = '%1'")
                     .arg(kStudy),
                 QStringLiteral("INSERT INTO dbo.RelationType (RelName) VALUES ('%1')").arg(kStudy),
                 QStringLiteral("INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES ('Anne', '%1', "
                                "'1950-01-02'), ('Bente', '%1', '1960-03-04')")
                     .arg(kStudy),
                 QStringLiteral("INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT s.StudyId, "
                                "p.PersonId, g.GroupId FROM dbo.Study s JOIN dbo.StudyGroup g ON g.StudyId = "
                                "s.StudyId, dbo.Person p WHERE s.StudName = '%1' AND p.LstName = '%1'")
                     .arg(kStudy),
                 QStringLiteral("INSERT INTO dbo.MetaForm (FormId, FormName) VALUES (%1, 'KDA'), (%2, 'KDB')")
                     .arg(kFormA)
                     .arg(kFormB),
                 QStringLiteral(
                     "INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType) VALUES (%1, 'KD_WEIGHT', 1), "
                     "(%2, 'KD_SMOKER', 2), (%3, 'KD_NOTE', 4), (%4, 'KD_SEEN', 5)")
                     .arg(kWeight)
                     .arg(kSmoker)
                     .arg(kNote)
                     .arg(kSeen),
                 QStringLiteral(
                     "INSERT INTO dbo.MetaFormItem (FormItemId, FormId, ItemId) VALUES (%1, %2, %3), "
                     "(%4, %2, %5), (%6, %2, %7), (%8, %2, %9)")
                     .arg(93011)
                     .arg(kFormA)
                     .arg(kWeight)
                     .arg(93012)
                     .arg(kSmoker)
                     .arg(93013)
                     .arg(kNote)
                     .arg(93014)
                     .arg(kSeen),
                 QStringLiteral(
                     "INSERT INTO dbo.MetaFormItem (FormItemId, FormId, ItemId) VALUES (%1, %2, %3), "
                     "(%4, %2, %5)")
                     .arg(93021)
                     .arg(kFormB)
                     .arg(kWeight)
                     .arg(93023)
                     .arg(kNote),
             })
            TestDatabaseExec(s);
        FStudy.FStudyId =
            Value(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = '%1'").arg(kStudy));
        FStudy.FStudyName = kStudy;
        FAnne =
            Value(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE LstName = '%1' AND FstName = 'Anne'")
                      .arg(kStudy));
        FBente =
            Value(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE LstName = '%1' AND FstName = 'Bente'")
                      .arg(kStudy));
        const QString publicRole = TestDatabaseParams().Database + QStringLiteral("_public");
        for (const QString& user : {kDoctor, kNurse}) {
            TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                                 .arg(user, kPassword, publicRole));
            TestDatabaseExec(
                QStringLiteral("INSERT INTO dbo.UserList (UserName, CenterId) SELECT '%1', CenterId "
                               "FROM dbo.StudyCenter WHERE CenterName = '%2'")
                    .arg(user, kStudy));
        }
        FDoctorId =
            Value(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(kDoctor));
        FRelation =
            Value(QStringLiteral("SELECT RelId FROM dbo.RelationType WHERE RelName = '%1'").arg(kStudy));
        // Both users have Anne as their patient; nobody has Bente.
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId) SELECT %1, UserId, "
                           "%2 FROM dbo.UserList WHERE UserName IN ('%3', '%4')")
                .arg(FAnne)
                .arg(FRelation)
                .arg(kDoctor, kNurse));
        FStudy.FId = Value(QStringLiteral("INSERT INTO dbo.StudySession (StudyId, UserId) VALUES (%1, %2) "
                                          "RETURNING SessId")
                               .arg(FStudy.FStudyId)
                               .arg(FDoctorId));
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FNurse = TestConnectAs(&FLog, kNurse, kPassword);
        FSql.Inner = FDoctor.get();
    }

    void cleanupTestCase()
    {
        FData.reset();
        FDoctor.reset();
        FNurse.reset();
        RemoveRows();
    }

    void init()
    {
        RemoveValues();
        FData = NewData();
        FSql.Statements.clear();
        FSql.FailMessage.clear();
        FLog.Clear();
        FStudy.Updates = 0;
        FStudy.Inserts = 0;
        FCarry.AfterLogin(nullptr); // empties the exceptions
    }

    // Which reads go to the database: a second open of the same person in
    // the same session is answered from the set read before.
    void read_from_cache_or_database_data()
    {
        QTest::addColumn<int>("location"); // of the second read
        QTest::addColumn<bool>("otherSession");
        QTest::addColumn<bool>("otherPerson");
        QTest::addColumn<int>("reads");
        QTest::newRow("cache, same person and session")
            << int(TCRFFormRefreshLocation::rlCache) << false << false << 1;
        QTest::newRow("database, same person and session")
            << int(TCRFFormRefreshLocation::rlDatabase) << false << false << 2;
        QTest::newRow("cache, another session")
            << int(TCRFFormRefreshLocation::rlCache) << true << false << 2;
        QTest::newRow("cache, another person") << int(TCRFFormRefreshLocation::rlCache) << false << true << 2;
    }
    void read_from_cache_or_database()
    {
        QFETCH(int, location);
        QFETCH(bool, otherSession);
        QFETCH(bool, otherPerson);
        QFETCH(int, reads);
        const TInstance visit = AddInstance(FAnne, kFormA, QDateTime(QDate(2023, 3, 1), QTime(10, 0)));
        AddValue(visit, kWeight, QStringLiteral("71.5, NULL, NULL, NULL"));
        FData->ReadData(FAnne, TCRFFormRefreshLocation::rlDatabase);
        QCOMPARE(FData->Count(), 1);
        const int session = FStudy.FId;
        if (otherSession)
            FStudy.FId = session + 1000;
        FData->ReadData(otherPerson ? 0 : FAnne, TCRFFormRefreshLocation(location));
        FStudy.FId = session;
        QCOMPARE(FSql.Count(QStringLiteral("GetClinData")), reads - (otherPerson ? 1 : 0));
        QCOMPARE(FData->Count(), otherPerson ? 0 : 1);
        QCOMPARE(FLog.Contains(QStringLiteral("Dataset for PersonId=%1 is unchanged (Count=1)").arg(FAnne)),
                 reads == 1);
        QVERIFY(FLog.Contains(QStringLiteral("ReadData"), QStringLiteral("Enter")));
    }

    // A form at the middle of three visits is filled from the visits up to
    // its own; with newer data included the walk goes on past it, and a
    // later visit fills nothing.
    void load_up_to_the_forms_event_data()
    {
        QTest::addColumn<bool>("includeNewer");
        QTest::addColumn<int>("weightPoints"); // non-empty datapoints visited
        QTest::addColumn<double>("weight");
        QTest::newRow("own event and earlier") << false << 2 << 72.0;
        QTest::newRow("newer data included") << true << 3 << 72.0;
    }
    void load_up_to_the_forms_event()
    {
        QFETCH(bool, includeNewer);
        QFETCH(int, weightPoints);
        QFETCH(double, weight);
        QList<TInstance> visits;
        for (int i = 0; i < 3; ++i) {
            visits << AddInstance(FAnne, kFormA, QDateTime(QDate(2023, 1 + i, 10), QTime(9, 0)));
            AddValue(visits.last(), kWeight, QStringLiteral("%1, NULL, NULL, NULL").arg(71 + i));
        }
        FData->ReadData(FAnne, TCRFFormRefreshLocation::rlDatabase);
        TTestForm form(&FLog, kFormA, visits[1]);
        form.Form->SetIncludeNewerData(includeNewer);
        FData->Load(form.Form.get());
        TCRFItem* item = form.Item(kWeight);
        QCOMPARE(item->Datapoints(), weightPoints);
        QCOMPARE(item->AsDouble(), weight);
        QCOMPARE(item->ReadStatus(), TCRFItemReadStatus::rsDirect);
        QCOMPARE(item->SetByEventNo(), visits[1].EventNum);
        QVERIFY(FLog.Contains(QStringLiteral("TClinData.Load: Using")));
        // The form's load read nothing more: the set was current.
        QCOMPARE(FSql.Count(QStringLiteral("GetClinData")), 1);
    }

    // A value of an earlier visit is carried into a new form unless the
    // carry-forward exceptions ignore its (form, item, answer).
    void carry_forward_data()
    {
        QTest::addColumn<bool>("exception");
        QTest::newRow("carried") << false;
        QTest::newRow("ignored by an exception") << true;
    }
    void carry_forward()
    {
        QFETCH(bool, exception);
        const TInstance before = AddInstance(FAnne, kFormA, QDateTime(QDate(2023, 5, 2), QTime(8, 0)));
        AddValue(before, kSmoker, QStringLiteral("1, NULL, 1, NULL"));
        AddValue(before, kWeight, QStringLiteral("80, NULL, NULL, NULL"));
        const TInstance now = AddInstance(FAnne, kFormA, QDateTime(QDate(2023, 6, 2), QTime(8, 0)));
        if (exception)
            FCarry.AddCarryException(kFormA, kSmoker, 1);
        FData->ReadData(FAnne, TCRFFormRefreshLocation::rlDatabase);
        TTestForm form(&FLog, kFormA, now);
        const int filled = FData->Load(form.Form.get());
        TCRFItem* smoker = form.Item(kSmoker);
        QCOMPARE(smoker->ReadStatus(),
                 exception ? TCRFItemReadStatus::rsUndefined : TCRFItemReadStatus::rsCarried);
        QCOMPARE(smoker->AsString(), exception ? QString() : QStringLiteral("1"));
        QCOMPARE(form.Item(kWeight)->ReadStatus(), TCRFItemReadStatus::rsCarried);
        QCOMPARE(form.Item(kWeight)->RowId(), 0);
        QCOMPARE(filled, exception ? 1 : 2);
        // Carried values are saved as the new form's own.
        int saved = 0;
        int errors = 0;
        QVERIFY(FData->TrySaveForm(form.Form.get(), saved, errors));
        QCOMPARE(saved, exception ? 1 : 2);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.ClinObservation WHERE EventId = %1")
                           .arg(now.EventId)),
                 saved);
    }

    // Two forms at the same event: the form's own value wins whatever the
    // order of the rows; without one the other form's value is taken.
    void other_form_at_the_same_event_data()
    {
        QTest::addColumn<bool>("ownValue");
        QTest::addColumn<bool>("ownFirst");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("status");
        QTest::newRow("only the other form's")
            << false << false << "fra B" << int(TCRFItemReadStatus::rsOtherForm);
        QTest::newRow("own stored first") << true << true << "fra A" << int(TCRFItemReadStatus::rsDirect);
        QTest::newRow("own stored last") << true << false << "fra A" << int(TCRFItemReadStatus::rsDirect);
    }
    void other_form_at_the_same_event()
    {
        QFETCH(bool, ownValue);
        QFETCH(bool, ownFirst);
        QFETCH(QString, note);
        QFETCH(int, status);
        const TInstance a = AddInstance(FAnne, kFormA, QDateTime(QDate(2023, 8, 1), QTime(9, 0)));
        const TInstance b = AddInstance(FAnne, kFormB, QDateTime(QDate(2023, 8, 1), QTime(11, 0)));
        QCOMPARE(a.EventNum, b.EventNum);
        if (ownValue && ownFirst)
            AddValue(a, kNote, QStringLiteral("NULL, NULL, NULL, 'fra A'"));
        AddValue(b, kNote, QStringLiteral("NULL, NULL, NULL, 'fra B'"));
        if (ownValue && !ownFirst)
            AddValue(a, kNote, QStringLiteral("NULL, NULL, NULL, 'fra A'"));
        TTestForm form(&FLog, kFormA, a);
        FData->ReadData(FAnne, TCRFFormRefreshLocation::rlDatabase);
        FData->Load(form.Form.get());
        QCOMPARE(form.Item(kNote)->AsString(), note);
        QCOMPARE(int(form.Item(kNote)->ReadStatus()), status);
    }

    // Saving: the counts, the rows on the server, the write token asked for
    // once per form, nothing written the second time, the session's counts.
    void save_form()
    {
        const TInstance visit = AddInstance(FAnne, kFormA, QDateTime(QDate(2023, 9, 4), QTime(13, 0)));
        FData->ReadData(FAnne, TCRFFormRefreshLocation::rlDatabase);
        TTestForm form(&FLog, kFormA, visit);
        FData->Load(form.Form.get());
        form.Item(kWeight)->SetAsDouble(64.5);
        form.Item(kSmoker)->SetAsDouble(2);
        form.Item(kNote)->SetAsString(QStringLiteral("  god form  "));
        form.Item(kSeen)->SetAsDouble(EncodeDate(2023, 9, 1).Value);
        form.Item(kWeight)->SetComment(QStringLiteral("uten sko"));
        int saved = 0;
        int errors = 0;
        QVERIFY(FData->TrySaveForm(form.Form.get(), saved, errors));
        QCOMPARE(saved, 4);
        QCOMPARE(errors, 0);
        QCOMPARE(FSql.Count(QStringLiteral("GetClinTouch")), 1);
        QCOMPARE(FSql.Count(QStringLiteral("AddClinDatapoint")), 4);
        QCOMPARE(FStudy.Inserts, 4);
        QVERIFY(FData->TouchId() > 0);
        QCOMPARE(FData->TouchFormId(), int(kFormA));
        QCOMPARE(
            TestDatabaseValue(QStringLiteral("SELECT string_agg(concat_ws('/', VarName, Quantity, "
                                             "to_char(DTVal, 'YYYY-MM-DD'), EnumVal, TextVal), ';' ORDER BY "
                                             "ItemId) FROM dbo.ClinObservation WHERE EventId = %1")
                                  .arg(visit.EventId)),
            QStringLiteral(
                "KD_WEIGHT/64.5/uten sko;KD_SMOKER/2/2;KD_NOTE/god form;KD_SEEN/2023-09-01/01.09.2023"));
        QCOMPARE(form.Item(kWeight)->ReadStatus(), TCRFItemReadStatus::rsDirect);
        QVERIFY(form.Item(kWeight)->RowId() > 0);
        QCOMPARE(FData->Count(), 4);
        // Nothing changed: nothing to save, no statement.
        FSql.Statements.clear();
        QVERIFY(!FData->TrySaveForm(form.Form.get(), saved, errors));
        QCOMPARE(saved, 0);
        QCOMPARE(errors, 0);
        QVERIFY(FSql.Statements.isEmpty());
        // One change: an update under the same token.
        form.Item(kWeight)->SetAsDouble(66);
        FLog.Clear();
        QVERIFY2(FData->TrySaveForm(form.Form.get(), saved, errors), qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(saved, 1);
        QCOMPARE(FSql.Count(QStringLiteral("GetClinTouch")), 0);
        QCOMPARE(FStudy.Updates, 1);
        QCOMPARE(Value(QStringLiteral(
                           "SELECT ChangeCount FROM dbo.ClinObservation WHERE EventId = %1 AND ItemId = %2")
                           .arg(visit.EventId)
                           .arg(kWeight)),
                 1);
        // The set reads the same rows back: nothing is doubled.
        FData->RefreshFromServer();
        QCOMPARE(FData->Count(), 4);
    }

    // Writes the server refuses: each item fails, is counted and logged, and
    // the set and the server keep what they had.
    void refused_saves_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("signed form: no write token") << "signed";
        QTest::newRow("value locked on the server") << "locked";
    }
    void refused_saves()
    {
        QFETCH(QString, refusal);
        const bool signedForm = refusal == QLatin1String("signed");
        const TInstance visit =
            AddInstance(FAnne, kFormA, QDateTime(QDate(2023, 10, 4), QTime(13, 0)), signedForm);
        const int row = AddValue(visit, kWeight, QStringLiteral("50, NULL, NULL, NULL"));
        FData->ReadData(FAnne, TCRFFormRefreshLocation::rlDatabase);
        TTestForm form(&FLog, kFormA, visit);
        FData->Load(form.Form.get());
        QCOMPARE(form.Item(kWeight)->AsDouble(), 50.0);
        if (!signedForm)
            TestDatabaseExec(
                QStringLiteral("UPDATE dbo.ClinObservation SET Locked = 1 WHERE RowId = %1").arg(row));
        form.Item(kWeight)->SetAsDouble(55);
        form.Item(kNote)->SetAsString(QStringLiteral("ny"));
        FLog.Clear();
        int saved = 0;
        int errors = 0;
        QVERIFY(!FData->TrySaveForm(form.Form.get(), saved, errors));
        if (signedForm) {
            QCOMPARE(saved, 0);
            QCOMPARE(errors, 2);
            QCOMPARE(FLog.CountOf(QStringLiteral("Du kan ikke få skriverettigheter til dette skjemaet!")), 2);
        } else {
            // The note is written, the locked weight refused.
            QCOMPARE(saved, 1);
            QCOMPARE(errors, 1);
            QVERIFY2(FLog.Contains(QStringLiteral("TrySaveItemData(%1)").arg(kWeight),
                                   QStringLiteral("SilentError")),
                     qPrintable(FLog.Lines().join('\n')));
        }
        QCOMPARE(FData->Count(), signedForm ? 1 : 2);
        IClinDatapoint* stored = nullptr;
        QVERIFY(FData->DatapointList()->TryFindRow(row, kWeight, stored));
        QCOMPARE(stored->Quantity(), 50.0);
        QCOMPARE(Value(QStringLiteral("SELECT Quantity FROM dbo.ClinObservation WHERE RowId = %1").arg(row)),
                 50);
        QCOMPARE(FStudy.Updates, 0);
        QCOMPARE(FStudy.Inserts, signedForm ? 0 : 1);
    }

    // A read that fails leaves the set empty and not current, tells the user
    // why, and the next read goes to the database again.
    void failed_read_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("rights");
        QTest::newRow("rights by state") << "ingen tilgang"
                                         << "42501" << true;
        QTest::newRow("rights by the word, in capitals") << "PERMISSION DENIED for function"
                                                         << "" << true;
        QTest::newRow("other failure") << "server closed the connection unexpectedly"
                                       << "08006" << false;
    }
    void failed_read()
    {
        QFETCH(QString, message);
        QFETCH(QString, state);
        QFETCH(bool, rights);
        const TInstance visit = AddInstance(FAnne, kFormA, QDateTime(QDate(2023, 11, 4), QTime(13, 0)));
        AddValue(visit, kWeight, QStringLiteral("90, NULL, NULL, NULL"));
        FData->ReadData(FAnne, TCRFFormRefreshLocation::rlDatabase);
        QCOMPARE(FData->Count(), 1);
        FSql.FailMessage = message;
        FSql.FailState = state;
        FData->ReadData(FAnne, TCRFFormRefreshLocation::rlDatabase);
        QCOMPARE(FData->Count(), 0);
        QCOMPARE(FData->SessionId(), 0);
        QVERIFY(!FData->IsCurrent());
        QVariant value;
        QVERIFY(!FData->TryGetValue(QStringLiteral("KD_WEIGHT"), value));
        const QString rightsText =
            QStringLiteral("Du har ikke tilstrekkelige rettigheter for denne operasjonen.");
        QCOMPARE(FLog.Contains(rightsText), rights);
        QCOMPARE(FLog.Contains(QStringLiteral("Innlesing av data var mislykket. Feilmelding: ") + message),
                 !rights);
        // Loading a form reads again and fills it.
        TTestForm form(&FLog, kFormA, visit);
        FData->Load(form.Form.get());
        QCOMPARE(FSql.Count(QStringLiteral("GetClinData")), 3);
        QCOMPARE(form.Item(kWeight)->AsDouble(), 90.0);
        QVERIFY(FData->IsCurrent());
    }

    // A patient the doctor may not see: the server refuses, the set stays
    // empty and the rights message is shown.
    void patient_outside_access()
    {
        FData->ReadData(FBente, TCRFFormRefreshLocation::rlDatabase);
        QCOMPARE(FData->Count(), 0);
        QVERIFY(!FData->IsCurrent());
        QVERIFY(FLog.Contains(QStringLiteral("Du har ikke tilstrekkelige rettigheter for denne operasjonen."),
                              QStringLiteral("Add")));
        FData->ReadData(FBente, TCRFFormRefreshLocation::rlCache);
        QCOMPARE(FSql.Count(QStringLiteral("GetClinData")), 2);
    }

    // Lookups by name and the chart series walk all datapoints, whatever
    // event the cursor was last filtered to; the cursor walks.
    void lookups_over_all_datapoints()
    {
        QList<TInstance> visits;
        for (int i = 0; i < 3; ++i) {
            visits << AddInstance(FAnne, kFormA, QDateTime(QDate(2022, 2 + i, 1), QTime(9, 0)));
            AddValue(visits.last(), kWeight, QStringLiteral("%1, NULL, NULL, NULL").arg(60 + i));
        }
        AddValue(visits[0], kSeen, QStringLiteral("NULL, '2022-01-20', NULL, '20.01.2022'"));
        // The newest weight is empty: the lookups take the one before it.
        const TInstance empty = AddInstance(FAnne, kFormB, QDateTime(QDate(2022, 6, 1), QTime(9, 0)));
        AddValue(empty, kWeight, QStringLiteral("NULL, NULL, NULL, NULL"));
        FData->ReadData(FAnne, TCRFFormRefreshLocation::rlDatabase);
        QCOMPARE(FData->Count(), 5);

        QVERIFY(FData->TryGetDatapoint(QStringLiteral("kd_weight"), visits[0].EventNum));
        QCOMPARE(FData->Current()->Quantity(), 60.0);
        QVERIFY(!FData->TryGetDatapoint(QStringLiteral("KD_NOTE"), visits[0].EventNum));
        QVERIFY(FData->TryGetDatapoint(QStringLiteral("KD_WEIGHT"), visits[0].EventNum));
        // The filter of the last search does not narrow these.
        QVariant value;
        QVERIFY(FData->TryGetValue(QStringLiteral("KD_WEIGHT.Quantity"), value));
        QCOMPARE(value.toDouble(), 62.0);
        QVERIFY(FData->TryGetValue(QStringLiteral("KD_SEEN"), value));
        QCOMPARE(value.toDateTime(), QDateTime(QDate(2022, 1, 20), QTime(0, 0)));
        QVERIFY(FData->TryGetValue(QStringLiteral("Count"), value));
        QCOMPARE(value.toInt(), 5);
        QVERIFY(!FData->TryGetValue(QStringLiteral("KD_NOTE"), value));
        QObject* child = nullptr;
        QVERIFY(FData->TryGetObject(QStringLiteral("kd_weight"), child));
        QCOMPARE(child->property("Quantity").toDouble(), 62.0);
        QStringList names;
        FData->GetObjectNames(names);
        QCOMPARE(names, (QStringList{QStringLiteral("KD_SEEN"), QStringLiteral("KD_WEIGHT")}));

        struct TSeries : ITimeSeriesContainer
        {
            QList<double> Values;
            void AddData(TDateTime, const QString&, double AValue) override { Values << AValue; }
        } series;
        FData->PopulateTimeSeries(&series, QStringLiteral("KD_WEIGHT"));
        QCOMPARE(series.Values.size(), 4);
        QCOMPARE(series.Values.mid(0, 3), (QList<double>{60, 61, 62}));
        QVERIFY(std::isnan(series.Values[3]));

        TClinEventList events;
        TTestForm form(&FLog, kFormB, empty);
        FData->FindEventsWithSimilarData(form.Form.get(), &events);
        QCOMPARE(events.Count(), 4);
        QCOMPARE(events.Get_Event(0)->EventNum(), visits[0].EventNum);
        QCOMPARE(events.Get_Event(3)->EventId(), empty.EventId);

        // The cursor: GoToFirst clears the filter; GoToNext stops at the end.
        int walked = 0;
        for (FData->GoToFirst(); !FData->Eof(); FData->GoToNext())
            ++walked;
        QCOMPARE(walked, 5);
        QVERIFY(!FData->GoToNext());
        QVERIFY(FData->Eof());
    }

    // Values changed on the server since a time are read into the set.
    void refresh_single_form()
    {
        const TInstance visit = AddInstance(FAnne, kFormA, QDateTime(QDate(2023, 12, 4), QTime(13, 0)));
        const int row = AddValue(visit, kWeight, QStringLiteral("70, NULL, NULL, NULL"));
        FData->ReadData(FAnne, TCRFFormRefreshLocation::rlDatabase);
        const TDateTime before = TDateTime::FromQDateTime(QDateTime::fromString(
            TestDatabaseValue(QStringLiteral("SELECT to_char(localtimestamp - interval '1 "
                                             "second', 'YYYY-MM-DD\"T\"HH24:MI:SS')")),
            Qt::ISODate));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.ClinObservation SET Quantity = 71 WHERE RowId = %1").arg(row));
        AddValue(visit, kNote, QStringLiteral("NULL, NULL, NULL, 'ny'"));
        int changes = -1;
        FData->RefreshSingleFormData(visit.ClinFormId, before, changes);
        QCOMPARE(changes, 2);
        QCOMPARE(FData->Count(), 2);
        IClinDatapoint* stored = nullptr;
        QVERIFY(FData->DatapointList()->TryFindRow(row, kWeight, stored));
        QCOMPARE(stored->Quantity(), 71.0);
        FData->RefreshSingleFormData(visit.ClinFormId, EncodeDate(2100, 1, 1), changes);
        QCOMPARE(changes, 0);
    }

    // The server refuses values outside the rules, whatever the client asks.
    void server_refusals()
    {
        const TInstance visit = AddInstance(FAnne, kFormA, QDateTime(QDate(2024, 1, 9), QTime(10, 0)));
        const TInstance other = AddInstance(FAnne, kFormB, QDateTime(QDate(2024, 1, 12), QTime(10, 0)));
        const TInstance signedVisit =
            AddInstance(FAnne, kFormA, QDateTime(QDate(2024, 1, 15), QTime(10, 0)), true);
        const TInstance bente = AddInstance(FBente, kFormA, QDateTime(QDate(2024, 1, 9), QTime(10, 0)));
        const int benteRow = AddValue(bente, kWeight, QStringLiteral("80, NULL, NULL, NULL"));
        const auto touch = [&](ISQL* ASql, int ASession, int APerson, const TInstance& AAt, int AForm) {
            TDataSet* ds =
                ASql->FastQuery(QStringLiteral("EXEC dbo.GetClinTouch :SessId, :PersonId, :EventNum, "
                                               ":MetaFormId"),
                                {ASession, APerson, AAt.EventNum, AForm});
            TCloseOnExit closer(ds);
            return ds->Fields(0).AsInteger();
        };
        const auto write = [&](ISQL* ASql, int ATouch, const TInstance& AAt, double AValue, int ALocked) {
            TDataSet* ds =
                ASql->FastQuery(QStringLiteral("EXEC CRF.AddClinDatapoint :TouchId, :EventId, :ItemId, "
                                               ":Quantity, :DTVal, :EnumVal, :TextVal, :Locked"),
                                {ATouch, AAt.EventId, int(kWeight), AValue, NullVariant(), NullVariant(),
                                 NullVariant(), ALocked});
            TCloseOnExit closer(ds);
        };
        const int doctorTouch = touch(FDoctor.get(), FStudy.FId, FAnne, visit, kFormA);
        QVERIFY(doctorTouch > 0);
        QCOMPARE(touch(FDoctor.get(), FStudy.FId, FAnne, visit, kFormA), doctorTouch);
        const int closedSession = Value(
            QStringLiteral("INSERT INTO dbo.StudySession (StudyId, UserId) VALUES (%1, %2) RETURNING SessId")
                .arg(FStudy.FStudyId)
                .arg(FDoctorId));
        const int oldTouch = touch(FDoctor.get(), closedSession, FAnne, visit, kFormA);
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.StudySession SET ClosedAt = localtimestamp WHERE SessId = %1")
                .arg(closedSession));
        const QString denied = QStringLiteral("permission denied");
        const QList<TRefusal> cases{
            {"a value written and locked", [&] { write(FDoctor.get(), doctorTouch, visit, 61, 1); },
             QString()},
            {"a locked value", [&] { write(FDoctor.get(), doctorTouch, visit, 62, 0); },
             QStringLiteral("låst")},
            {"a locked value locked again", [&] { write(FDoctor.get(), doctorTouch, visit, 61, 1); },
             QStringLiteral("låst")},
            {"a foreign touch", [&] { write(FNurse.get(), doctorTouch, visit, 63, 0); }, denied},
            {"a touch of a closed session", [&] { write(FDoctor.get(), oldTouch, visit, 63, 0); }, denied},
            {"a touch used for another form's event",
             [&] { write(FDoctor.get(), doctorTouch, other, 63, 0); }, denied},
            {"a touch in another user's session",
             [&] { QCOMPARE(touch(FNurse.get(), FStudy.FId, FAnne, visit, kFormA), 0); }, QString()},
            {"a touch for a signed form",
             [&] { QCOMPARE(touch(FDoctor.get(), FStudy.FId, FAnne, signedVisit, kFormA), 0); }, QString()},
            {"a touch for a patient outside access",
             [&] { touch(FDoctor.get(), FStudy.FId, FBente, bente, kFormA); }, denied},
            {"a read of a patient outside access",
             [&] {
                 TCloseOnExit closer(FDoctor->FastQuery(
                     QStringLiteral("EXEC CRF.GetClinData :StudyId, :PersonId"), {FStudy.FStudyId, FBente}));
             },
             denied},
            {"a lock of a value outside access",
             [&] {
                 FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateClinDataLockRow :RowId"), {benteRow});
             },
             denied},
            {"a form of a patient outside access",
             [&] {
                 TCloseOnExit closer(
                     FDoctor->FastQuery(QStringLiteral("EXEC CRF.GetSingleFormData :ClinFormId, :LastUpdate"),
                                        {bente.ClinFormId, QVariant::fromValue(EncodeDate(1900, 1, 1))}));
             },
             denied},
        };
        for (const TRefusal& c : cases) {
            QString error;
            try {
                c.Run();
            } catch (const std::exception& e) {
                error = ExceptionMessage(e);
            }
            if (c.Expected.isEmpty())
                QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(c.Name, error)));
            else
                QVERIFY2(
                    error.contains(c.Expected),
                    qPrintable(QStringLiteral("%1: \"%2\" lacks \"%3\"").arg(c.Name, error, c.Expected)));
        }
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT concat_ws('/', Quantity, Locked, ChangeCount) FROM "
                                                  "dbo.ClinObservation WHERE EventId = %1")
                                       .arg(visit.EventId)),
                 QStringLiteral("61/1/0"));
        QCOMPARE(
            Value(QStringLiteral("SELECT Locked FROM dbo.ClinObservation WHERE RowId = %1").arg(benteRow)),
            0);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.ClinObservation WHERE EventId = %1")
                           .arg(other.EventId)),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestDbClinData)
#include "tst_db_clin_data.moc"
