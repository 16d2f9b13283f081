// Filled-in forms against the test cluster. The server: adding a form at an
// event (the instance already there, a closed form, a second copy of a form
// that is not repeatable, an event of its own for every instance), signing
// that records the signer and locks the values, unsigning, and the refusals
// - a patient outside the caller's access, signing without the right, a
// signed form deleted, moved or changed, another user's session - each of
// which changes nothing. The form list over it: the order of the forms, no
// reload for the same person, adding without a person and onto a form that
// exists, archiving, the status texts, the signing question with no row and
// on failure, a failed load, deleting and restoring. The add-form dialog's
// candidates over the server.

#include "CRF/CRF.ClinForm.List.h"

#include "CRF/CRF.Meta.Form.List.h"
#include "CRF/CRF.Meta.Form.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Form.AddClinForm.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Variants.h"
#include "common/CannedSql.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"
#include "common/RecordingSql.h"
#include "common/TestDatabase.h"

#include <QtTest>
#include <chrono>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <thread>

namespace {
const QString kPassword = QStringLiteral("Skjema-Test.42");
const QString kDoctor = QStringLiteral("qt_skjema_lege");
const QString kNurse = QStringLiteral("qt_skjema_pleier");
const QString kOutsider = QStringLiteral("qt_skjema_ute");
constexpr int kVisit = 9601;  // repeatable
constexpr int kIntake = 9602; // not repeatable
constexpr int kOld = 9603;    // closed
constexpr int kWeight = 96001;
constexpr int kHeight = 96002; // on the visit form, never stored before it is signed

class TSession : public IStudySession
{
public:
    int FStudyId = 0;
    int FId = 0;
    int StudyId() const override { return FStudyId; }
    QString StudyName() const override { return QStringLiteral("Skjematest"); }
    int Id() const override { return FId; }
};

class TPatient : public IPersonId
{
public:
    explicit TPatient(int AId) : FId(AId) {}
    int PersonId() const override { return FId; }

private:
    int FId;
};

int Value(const QString& ASql)
{
    return TestDatabaseValue(ASql).toInt();
}

void RemoveRows()
{
    const QString study = QStringLiteral("(SELECT StudyId FROM dbo.Study WHERE StudName = 'Skjematest')");
    for (const QString& s : {
             "DELETE FROM dbo.ClinObservation WHERE EventId IN (SELECT EventId FROM dbo.ClinEvent WHERE "
             "StudyId IN " +
                 study + ")",
             "DELETE FROM dbo.ClinThreadData WHERE StudyId IN " + study,
             "DELETE FROM dbo.ClinTouch WHERE StudyId IN " + study,
             "DELETE FROM dbo.ClinForm WHERE StudyId IN " + study,
             "DELETE FROM dbo.ClinEvent WHERE StudyId IN " + study,
             "DELETE FROM dbo.StudySession WHERE StudyId IN " + study,
             QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                            "WHERE LstName = 'Skjematest')"),
             "DELETE FROM dbo.StudCase WHERE StudyId IN " + study,
             QStringLiteral("DELETE FROM dbo.UserList WHERE UserName LIKE 'qt_skjema_%'"),
             "DELETE FROM dbo.StudyGroup WHERE StudyId IN " + study,
             QStringLiteral("DELETE FROM dbo.MetaFormItem WHERE FormItemId IN (960101, 960102)"),
             QStringLiteral("DELETE FROM dbo.MetaForm WHERE FormId BETWEEN 9601 AND 9603"),
             QStringLiteral("DELETE FROM dbo.MetaItem WHERE ItemId IN (96001, 96002)"),
             QStringLiteral("DELETE FROM dbo.Study WHERE StudName = 'Skjematest'"),
             QStringLiteral("DELETE FROM dbo.Person WHERE LstName = 'Skjematest'"),
             QStringLiteral("DELETE FROM dbo.RelationType WHERE RelName = 'Skjematest-lege'"),
             QStringLiteral("DELETE FROM dbo.StudyCenter WHERE CenterName LIKE 'Skjematest%'"),
             QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName = 'Skjematestlege'"),
         })
        TestDatabaseExec(s);
    for (const QString& role : {kDoctor, kNurse, kOutsider})
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
}

// The message of the failure of a statement; empty when it ran.
QString Refusal(ISQL* ASql, const QString& AStatement, const QVariantList& AParams)
{
    try {
        TDataSet* ds = ASql->FastQuery(AStatement, AParams);
        TCloseOnExit closer(ds);
        return QString();
    } catch (const std::exception& e) {
        return ExceptionMessage(e);
    }
}

// The stored state of a form instance, to see that a refusal changed
// nothing: status, signer, archived, deleted, event time, comment, text,
// and how its values are locked.
QString FormState(int AClinFormId)
{
    return TestDatabaseValue(
        QStringLiteral(
            "SELECT concat_ws('|', f.FormStatus, f.SignedBy, f.Archived, f.Deleted, e.EventTime, "
            "e.EventNum, f.Comment, f.CachedText, f.FormComplete, "
            "(SELECT string_agg(CAST(o.Locked AS text), ',') FROM dbo.ClinObservation o "
            "WHERE o.EventId = f.EventId)) "
            "FROM dbo.ClinForm f JOIN dbo.ClinEvent e ON e.EventId = f.EventId WHERE f.ClinFormId = %1")
            .arg(AClinFormId));
}

// The rows of a query, one "a|b|c" line per row.
QStringList Rows(ISQL* ASql, const QString& AStatement, const QVariantList& AParams)
{
    TDataSet* ds = ASql->FastQuery(AStatement, AParams);
    TCloseOnExit closer(ds);
    QStringList result;
    for (; !ds->Eof(); ds->Next()) {
        QStringList fields;
        for (int i = 0; i < ds->FieldCount(); ++i)
            fields << ds->Fields(i).AsString();
        result << fields.join(QLatin1Char('|'));
    }
    return result;
}

QDateTime At(int ADay, int AHour = 10)
{
    return QDateTime(QDate(2024, 5, ADay), QTime(AHour, 0));
}
} // namespace

class TestDbClinForms : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TFakePickList FPickList;
    std::unique_ptr<TSimpleDatabase> FDoctor, FNurse, FOutsider;
    TSession FSession;
    int FStudy = 0;
    int FAnne = 0;
    int FBerit = 0;
    int FNurseSession = 0;
    int FDoctorId = 0;

    int StartSession(TSimpleDatabase* ADb)
    {
        TDataSet* ds = ADb->FastQuery(
            QStringLiteral("EXEC dbo.AddSession :StudyId,:CompName,:CompUser,:CompTime,:AppVer"),
            {FStudy, QStringLiteral("pc"), QStringLiteral("bruker"), QDateTime::currentDateTime(),
             QStringLiteral("test")});
        TCloseOnExit closer(ds);
        return ds->Fields(0).AsInteger();
    }

    // A form added by the doctor through the server; its ClinFormId.
    int AddForm(int AFormId, const QDateTime& ATime, int APerson = 0)
    {
        TDataSet* ds =
            FDoctor->FastQuery(QStringLiteral("EXEC dbo.AddClinForm :SessId, :PersonId, :FormId, :EventTime"),
                               {FSession.FId, APerson ? APerson : FAnne, AFormId, ATime});
        TCloseOnExit closer(ds);
        return ds->Fields(1).AsInteger();
    }

    // A stored value on the form's event, open.
    void StoreValue(int AClinFormId)
    {
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.ClinObservation (EventId, ItemId, VarName, Quantity, ObsDate) "
                           "SELECT f.EventId, %1, 'QtS_Vekt', 80, e.EventTime FROM dbo.ClinForm f "
                           "JOIN dbo.ClinEvent e ON e.EventId = f.EventId WHERE f.ClinFormId = %2")
                .arg(kWeight)
                .arg(AClinFormId));
    }

    void Sign(TSimpleDatabase* ADb, int AClinFormId)
    {
        ADb->ExecuteCommand(
            QStringLiteral("EXEC CRF.UpdateClinForm :ClinFormId, :FormComment, :FormStatus, :FormComplete"),
            {AClinFormId, QStringLiteral("Signert"), QStringLiteral("L"), 100});
    }

    // The doctor's write token for the form's event, and the form's event.
    int Touch(int AClinFormId)
    {
        TDataSet* ds = FDoctor->FastQuery(
            QStringLiteral("EXEC dbo.GetClinTouch :SessId, :PersonId, :EventNum, :MetaFormId"),
            {FSession.FId, FAnne, EventOf(AClinFormId, "EventNum"), kVisit});
        TCloseOnExit closer(ds);
        return ds->Fields(0).AsInteger();
    }

    int EventOf(int AClinFormId, const char* AColumn)
    {
        return Value(QStringLiteral("SELECT e.%1 FROM dbo.ClinForm f JOIN dbo.ClinEvent e ON e.EventId = "
                                    "f.EventId WHERE f.ClinFormId = %2")
                         .arg(QLatin1String(AColumn))
                         .arg(AClinFormId));
    }

    // The refusal of a value of the item written by the doctor under the
    // token.
    QString WriteValue(int ATouch, int AClinFormId, int AItemId, double AValue)
    {
        return Refusal(FDoctor.get(),
                       QStringLiteral("EXEC CRF.AddClinDatapoint :TouchId, :EventId, :ItemId, :Quantity, "
                                      ":DTVal, :EnumVal, :TextVal, :Locked"),
                       {ATouch, EventOf(AClinFormId, "EventId"), AItemId, AValue, NullVariant(),
                        NullVariant(), NullVariant(), 0});
    }

    // The form's values as the doctor reads them, and Anne's threaded
    // values, to see that a refusal stored nothing.
    QString StoredValues(int AClinFormId)
    {
        return Rows(FDoctor.get(), QStringLiteral("EXEC CRF.GetSingleFormData :ClinFormId, :LastUpdate"),
                    {AClinFormId, QDateTime(QDate(1900, 1, 1), QTime(0, 0))})
                   .join(QLatin1Char('\n')) +
               QLatin1Char('#') +
               TestDatabaseValue(QStringLiteral("SELECT string_agg(concat_ws('|', RowId, Quantity, Locked, "
                                                "ChangeCount), ',' ORDER BY RowId) FROM dbo.ClinThreadData "
                                                "WHERE StudyId = %1")
                                     .arg(FStudy));
    }

    void ClearForms()
    {
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.ClinThreadData WHERE StudyId = %1").arg(FStudy));
        TestDatabaseExec(
            QStringLiteral("DELETE FROM dbo.ClinObservation WHERE EventId IN (SELECT EventId FROM "
                           "dbo.ClinEvent WHERE StudyId = %1)")
                .arg(FStudy));
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.ClinForm WHERE StudyId = %1").arg(FStudy));
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.ClinEvent WHERE StudyId = %1").arg(FStudy));
    }

    // Lines added at that level that hold the text.
    int LoggedAt(const QString& AText, TLogLevel ALevel) const
    {
        int result = 0;
        for (const TRecordingLog::TEntry& e : FLog.Entries)
            if (e.Kind == QLatin1String("Add") && e.Level == ALevel && e.Text.contains(AText))
                ++result;
        return result;
    }

    TOwned<TClinFormList> MakeList(ISQL* ASql)
    {
        return MakeOwned<TClinFormList>(&FSession, nullptr, ASql, &FLog);
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows();
        const QString publicRole = TestDatabaseParams().Database + QStringLiteral("_public");
        for (const QString& s : {
                 QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('Skjematest')"),
                 QStringLiteral(
                     "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Skjematest A'), ('Skjematest B')"),
                 QStringLiteral("INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, "
                                "c.CenterId, 'A1' FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName = "
                                "'Skjematest' AND c.CenterName = 'Skjematest A'"),
                 QStringLiteral("INSERT INTO dbo.Profession (ProfName) VALUES ('Skjematestlege')"),
                 QStringLiteral("INSERT INTO dbo.RelationType (RelName) VALUES ('Skjematest-lege')"),
                 QStringLiteral("INSERT INTO dbo.Person (FstName, LstName, Signature) VALUES "
                                "('Anne', 'Skjematest', NULL), ('Berit', 'Skjematest', NULL), "
                                "('Lars', 'Skjematest', 'LS')"),
                 QStringLiteral("INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT s.StudyId, "
                                "p.PersonId, g.GroupId FROM dbo.Study s JOIN dbo.StudyGroup g ON g.StudyId = "
                                "s.StudyId, dbo.Person p WHERE s.StudName = 'Skjematest' AND p.LstName = "
                                "'Skjematest' AND p.FstName IN ('Anne', 'Berit')"),
                 QStringLiteral(
                     "INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle, SurveyStatus, "
                     "Repeatable) SELECT f.id, s.StudyId, f.name, f.title, f.status, f.rep FROM "
                     "dbo.Study s, (VALUES (9601, 'QtSkjemaKontroll', 'Kontroll', 'Open', true), "
                     "(9602, 'QtSkjemaInnkomst', 'Innkomst', 'Open', false), "
                     "(9603, 'QtSkjemaGammel', 'Gammel kontroll', 'Closed', true)) "
                     "AS f(id, name, title, status, rep) WHERE s.StudName = 'Skjematest'"),
                 QStringLiteral(
                     "INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType) VALUES (96001, 'QtS_Vekt', 1), "
                     "(96002, 'QtS_Hoyde', 1)"),
                 QStringLiteral("INSERT INTO dbo.MetaFormItem (FormItemId, FormId, ItemId) VALUES (960101, "
                                "9601, 96001), (960102, 9601, 96002)"),
             })
            TestDatabaseExec(s);
        for (const QString& role : {kDoctor, kNurse, kOutsider})
            TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                                 .arg(role, kPassword, publicRole));
        // The doctor signs as "LS"; the nurse has no profession; the
        // outsider works at the other work place.
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.UserList (UserName, ProfId, CenterId, PersonId) SELECT v.u, "
            "CASE WHEN v.prof THEN p.ProfId END, c.CenterId, CASE WHEN v.u = 'qt_skjema_lege' THEN "
            "(SELECT PersonId FROM dbo.Person WHERE LstName = 'Skjematest' AND FstName = 'Lars') END "
            "FROM dbo.Profession p, dbo.StudyCenter c, (VALUES ('qt_skjema_lege', true, 'Skjematest A'), "
            "('qt_skjema_pleier', false, 'Skjematest A'), ('qt_skjema_ute', true, 'Skjematest B')) AS v(u, "
            "prof, c) "
            "WHERE p.ProfName = 'Skjematestlege' AND c.CenterName = v.c"));
        // Everybody is related to Anne; nobody to Berit.
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId, StartAt) SELECT p.PersonId, u.UserId, "
            "r.RelId, localtimestamp - interval '1 day' FROM dbo.Person p, dbo.UserList u, dbo.RelationType "
            "r "
            "WHERE p.LstName = 'Skjematest' AND p.FstName = 'Anne' AND u.UserName LIKE 'qt_skjema_%' "
            "AND r.RelName = 'Skjematest-lege'"));
        FStudy = Value(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = 'Skjematest'"));
        FAnne = Value(QStringLiteral(
            "SELECT PersonId FROM dbo.Person WHERE LstName = 'Skjematest' AND FstName = 'Anne'"));
        FBerit = Value(QStringLiteral(
            "SELECT PersonId FROM dbo.Person WHERE LstName = 'Skjematest' AND FstName = 'Berit'"));
        FDoctorId =
            Value(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = 'qt_skjema_lege'"));
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FNurse = TestConnectAs(&FLog, kNurse, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
        FSession.FStudyId = FStudy;
        FSession.FId = StartSession(FDoctor.get());
        FNurseSession = StartSession(FNurse.get());
        QVERIFY(FSession.FId > 0);
        SetGlobalPickList(&FPickList);
    }

    void cleanupTestCase()
    {
        SetGlobalPickList(nullptr);
        FDoctor.reset();
        FNurse.reset();
        FOutsider.reset();
        RemoveRows();
    }

    void init()
    {
        ClearForms();
        FLog.Clear();
        FPickList.Questions.clear();
        FPickList.Answers.clear();
    }

    // ---------------------------------------------------------------- server

    void addClinForm_data()
    {
        QTest::addColumn<int>("formId");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("answer"); // "same", "new" or "none"
        QTest::newRow("same form, same day") << kVisit << At(17, 15) << "same";
        QTest::newRow("same form, 23:59:59 is the next day")
            << kVisit << QDateTime(QDate(2024, 5, 17), QTime(23, 59, 59)) << "new";
        QTest::newRow("same form, another day") << kVisit << At(18) << "new";
        QTest::newRow("another form, same day") << kIntake << At(17) << "none"; // not repeatable, one exists
        QTest::newRow("a closed form") << kOld << At(20) << "none";
    }
    // With a visit and an intake form on 17 May: the instance at that event
    // number is answered, a new one gets an event of its own, a closed form
    // and a second intake form are not added.
    void addClinForm()
    {
        QFETCH(int, formId);
        QFETCH(QDateTime, time);
        QFETCH(QString, answer);
        const int visit = AddForm(kVisit, At(17));
        QVERIFY(AddForm(kIntake, At(16)) > 0);
        const int events =
            Value(QStringLiteral("SELECT count(*) FROM dbo.ClinEvent WHERE StudyId = %1").arg(FStudy));
        QCOMPARE(events, 2);
        TDataSet* ds =
            FDoctor->FastQuery(QStringLiteral("EXEC dbo.AddClinForm :SessId, :PersonId, :FormId, :EventTime"),
                               {FSession.FId, FAnne, formId, time});
        TCloseOnExit closer(ds);
        const int eventId = ds->Fields(0).AsInteger();
        const int clinFormId = ds->Fields(1).AsInteger();
        const int eventsAfter =
            Value(QStringLiteral("SELECT count(*) FROM dbo.ClinEvent WHERE StudyId = %1").arg(FStudy));
        if (answer == QLatin1String("same")) {
            QCOMPARE(clinFormId, visit);
            QCOMPARE(
                eventId,
                Value(QStringLiteral("SELECT EventId FROM dbo.ClinForm WHERE ClinFormId = %1").arg(visit)));
            QCOMPARE(eventsAfter, events);
        } else if (answer == QLatin1String("new")) {
            QVERIFY(clinFormId > visit);
            QCOMPARE(eventsAfter, events + 1);
            QCOMPARE(
                Value(
                    QStringLiteral("SELECT EventId FROM dbo.ClinForm WHERE ClinFormId = %1").arg(clinFormId)),
                eventId);
            QCOMPARE(TestDatabaseValue(
                         QStringLiteral("SELECT concat_ws('|', FormStatus, CreatedBy, CreatedBySign) "
                                        "FROM dbo.ClinForm WHERE ClinFormId = %1")
                             .arg(clinFormId)),
                     QStringLiteral("E|%1|LS").arg(FDoctorId));
        } else {
            QCOMPARE(eventId, 0);
            QCOMPARE(eventsAfter, events);
        }
    }

    // Signing records signer, time and profession and locks the form's
    // values; only the signer reopens it, which unlocks them again; a
    // signed form takes a new comment but no other change.
    void signAndUnsign()
    {
        const int id = AddForm(kVisit, At(17));
        StoreValue(id);
        Sign(FDoctor.get(), id);
        QCOMPARE(TestDatabaseValue(
                     QStringLiteral("SELECT concat_ws('|', f.FormStatus, f.SignedBy, f.SignedBySign, "
                                    "f.SignedAt IS NOT NULL, f.SignedByProfId = u.ProfId, o.Locked) "
                                    "FROM dbo.ClinForm f JOIN dbo.UserList u ON u.UserId = f.SignedBy "
                                    "JOIN dbo.ClinObservation o ON o.EventId = f.EventId "
                                    "WHERE f.ClinFormId = %1")
                         .arg(id)),
                 QStringLiteral("L|%1|LS|t|t|1").arg(FDoctorId));
        FDoctor->ExecuteCommand(
            QStringLiteral("EXEC CRF.UpdateClinForm :ClinFormId, :FormComment, :FormStatus, :FormComplete"),
            {id, QStringLiteral("Ny kommentar"), QStringLiteral("L"), 100});
        QCOMPARE(TestDatabaseValue(
                     QStringLiteral("SELECT Comment FROM dbo.ClinForm WHERE ClinFormId = %1").arg(id)),
                 QStringLiteral("Ny kommentar"));
        const QString before = FormState(id);
        QVERIFY(Refusal(FDoctor.get(),
                        QStringLiteral(
                            "EXEC CRF.UpdateClinForm :ClinFormId, :FormComment, :FormStatus, :FormComplete"),
                        {id, QStringLiteral("x"), QStringLiteral("I"), 50})
                    .contains(QStringLiteral("signert")));
        QCOMPARE(FormState(id), before);
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateClinFormUnsign :ClinFormId"), {id});
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT concat_ws('|', f.FormStatus, f.SignedBy IS NULL, "
                                                  "f.SignedAt IS NULL, o.Locked) FROM dbo.ClinForm f "
                                                  "JOIN dbo.ClinObservation o ON o.EventId = f.EventId "
                                                  "WHERE f.ClinFormId = %1")
                                       .arg(id)),
                 QStringLiteral("C|t|t|0"));
    }

    // Reopening gives back the status the form was signed from, which the
    // form input computed from its items (a 67 % form whose missing items
    // are optional is "C"); only a status stored for another fill grade
    // than the signed one gives way to the fill grade's rule.
    void unsignKeepsTheComputedStatus_data()
    {
        QTest::addColumn<QString>("stored");  // status stored before signing
        QTest::addColumn<int>("storedGrade"); // its fill grade
        QTest::addColumn<int>("signedGrade"); // the fill grade sent with the signature
        QTest::addColumn<QString>("reopened");
        QTest::newRow("67 %, missing items optional") << "C" << 67 << 67 << "C";
        QTest::newRow("67 %, a required item missing") << "I" << 67 << 67 << "I";
        QTest::newRow("comment only") << "I" << 0 << 0 << "I";
        QTest::newRow("status of another fill grade") << "E" << 0 << 100 << "C";
    }
    void unsignKeepsTheComputedStatus()
    {
        QFETCH(QString, stored);
        QFETCH(int, storedGrade);
        QFETCH(int, signedGrade);
        const int id = AddForm(kVisit, At(18));
        StoreValue(id);
        const QString update =
            QStringLiteral("EXEC CRF.UpdateClinForm :ClinFormId, :FormComment, :FormStatus, :FormComplete");
        FDoctor->ExecuteCommand(update, {id, QString(), stored, storedGrade});
        FDoctor->ExecuteCommand(update, {id, QString(), QStringLiteral("L"), signedGrade});
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateClinFormUnsign :ClinFormId"), {id});
        QTEST(TestDatabaseValue(
                  QStringLiteral("SELECT FormStatus FROM dbo.ClinForm WHERE ClinFormId = %1").arg(id)),
              "reopened");
        QCOMPARE(Value(QStringLiteral("SELECT FormComplete FROM dbo.ClinForm WHERE ClinFormId = %1").arg(id)),
                 signedGrade);
        // Signed again without a stored status in between: the reopened
        // status again.
        FDoctor->ExecuteCommand(update, {id, QString(), QStringLiteral("L"), signedGrade});
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateClinFormUnsign :ClinFormId"), {id});
        QTEST(TestDatabaseValue(
                  QStringLiteral("SELECT FormStatus FROM dbo.ClinForm WHERE ClinFormId = %1").arg(id)),
              "reopened");
    }

    void canSign_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the doctor, an open form") << kDoctor << false << 1 << "";
        QTest::newRow("the doctor, a signed form") << kDoctor << true << 0 << "allerede signert";
        QTest::newRow("the nurse without a profession") << kNurse << false << 0 << "registrert yrke";
    }
    void canSign()
    {
        QFETCH(QString, who);
        QFETCH(bool, isSigned);
        QFETCH(int, answer);
        QFETCH(QString, reason);
        const int id = AddForm(kVisit, At(17));
        if (isSigned)
            Sign(FDoctor.get(), id);
        TSimpleDatabase* db = who == kDoctor ? FDoctor.get() : FNurse.get();
        TDataSet* ds = db->FastQuery(QStringLiteral("EXEC CRF.CanSignClinForm :ClinFormId"), {id});
        TCloseOnExit closer(ds);
        QCOMPARE(ds->Fields(0).AsInteger(), answer);
        QVERIFY2(ds->Fields(1).AsString().contains(reason), qPrintable(ds->Fields(1).AsString()));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("form"); // which form the statement names
        QTest::addColumn<QString>("message");
        const QString update =
            QStringLiteral("EXEC CRF.UpdateClinForm :ClinFormId, :FormComment, :FormStatus, :FormComplete");
        QTest::newRow("signing without a profession") << kNurse << update << "open"
                                                      << "permission denied";
        QTest::newRow("signing a patient outside the work place") << kOutsider << update << "open"
                                                                  << "permission denied";
        QTest::newRow("reading a form outside the work place")
            << kOutsider << "EXEC CRF.GetClinForm :ClinFormId"
            << "open"
            << "permission denied";
        QTest::newRow("deleting a form outside the work place")
            << kOutsider << "EXEC dbo.DeleteClinForm :ClinFormId"
            << "open"
            << "permission denied";
        QTest::newRow("deleting a signed form") << kDoctor << "EXEC dbo.DeleteClinForm :ClinFormId"
                                                << "signed"
                                                << "signert skjema kan ikke slettes";
        QTest::newRow("moving a signed form")
            << kDoctor << "EXEC dbo.UpdateClinFormSetTime :ClinFormId, :NewEventTime"
            << "signed"
            << "signert skjema kan ikke flyttes";
        QTest::newRow("unsigning another's signature")
            << kNurse << "EXEC dbo.UpdateClinFormUnsign :ClinFormId"
            << "signed"
            << "permission denied";
        QTest::newRow("changing the text of a signed form")
            << kDoctor << "EXEC dbo.UpdateFormText :EventId, :FormId, :HtmlText"
            << "signed"
            << "signert";
        QTest::newRow("moving onto an event with the same form")
            << kDoctor << "EXEC dbo.UpdateClinFormSetTime :ClinFormId, :NewEventTime"
            << "open"
            << "finnes allerede";
    }
    // Each refusal raises with its message and leaves the form as it was.
    void refusals()
    {
        QFETCH(QString, who);
        QFETCH(QString, statement);
        QFETCH(QString, form);
        QFETCH(QString, message);
        const int open = AddForm(kVisit, At(18));
        const int signedForm = AddForm(kVisit, At(17));
        StoreValue(signedForm);
        Sign(FDoctor.get(), signedForm);
        const int id = form == QLatin1String("open") ? open : signedForm;
        const int eventId =
            Value(QStringLiteral("SELECT EventId FROM dbo.ClinForm WHERE ClinFormId = %1").arg(id));
        QVariantList params;
        if (statement.contains(QLatin1String(":EventId")))
            params = {eventId, kVisit, QStringLiteral("<b>ny</b>")};
        else if (statement.contains(QLatin1String(":NewEventTime")))
            params = {id, At(form == QLatin1String("open") ? 17 : 20, 12)};
        else if (statement.contains(QLatin1String(":FormStatus")))
            params = {id, QString(), QStringLiteral("L"), 100};
        else
            params = {id};
        TSimpleDatabase* db = who == kDoctor ? FDoctor.get() : who == kNurse ? FNurse.get() : FOutsider.get();
        const QString before = FormState(id);
        const QString refusal = Refusal(db, statement, params);
        QVERIFY2(refusal.contains(message), qPrintable(refusal));
        QCOMPARE(FormState(id), before);
    }

    // Reads of a patient outside the caller's access, and writes under
    // another user's session, are refused for rights.
    void accessRefusals_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("person");
        QTest::newRow("forms of a patient without a relation")
            << kDoctor << "EXEC CRF.GetClinForms :StudyId, :PersonId, :IncludeArchived" << 2;
        QTest::newRow("forms of a patient at another work place")
            << kOutsider << "EXEC CRF.GetClinForms :StudyId, :PersonId, :IncludeArchived" << 1;
        QTest::newRow("deleted forms of a patient at another work place")
            << kOutsider << "EXEC dbo.GetDeletedClinForms :StudyId, :PersonId" << 1;
        QTest::newRow("adding under another user's session")
            << kNurse << "EXEC dbo.AddClinForm :SessId, :PersonId, :FormId, :EventTime" << 1;
        QTest::newRow("adding for a patient without a relation")
            << kDoctor << "EXEC dbo.AddClinForm :SessId, :PersonId, :FormId, :EventTime" << 2;
    }
    void accessRefusals()
    {
        QFETCH(QString, who);
        QFETCH(QString, statement);
        QFETCH(int, person);
        const int personId = person == 1 ? FAnne : FBerit;
        QVariantList params;
        if (statement.contains(QLatin1String(":SessId")))
            params = {FSession.FId, personId, kVisit, At(17)};
        else if (statement.contains(QLatin1String(":IncludeArchived")))
            params = {FStudy, personId, true};
        else
            params = {FStudy, personId};
        TSimpleDatabase* db = who == kDoctor ? FDoctor.get() : who == kNurse ? FNurse.get() : FOutsider.get();
        const QString refusal = Refusal(db, statement, params);
        QVERIFY2(refusal.contains(QStringLiteral("permission denied")), qPrintable(refusal));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.ClinForm WHERE StudyId = %1").arg(FStudy)),
                 0);
    }

    // A write token taken before the form was signed writes nothing while
    // it is signed: no value, no lock of a value, no threaded value. The
    // comment still changes; once reopened the same token writes again.
    void signedFormTakesNoValues()
    {
        const int id = AddForm(kVisit, At(17));
        const int touch = Touch(id);
        QVERIFY(touch > 0);
        QCOMPARE(WriteValue(touch, id, kWeight, 80), QString());
        const int row = Value(QStringLiteral("SELECT RowId FROM dbo.ClinObservation WHERE EventId = %1")
                                  .arg(EventOf(id, "EventId")));
        const QString addThread =
            QStringLiteral("EXEC dbo.AddClinThreadData :TouchId, :ThreadId, :ItemId, :Quantity, :DTVal, "
                           ":EnumVal, :TextVal");
        const QVariantList threadValue{touch, 1, kWeight, 81.0, NullVariant(), NullVariant(), NullVariant()};
        QCOMPARE(Refusal(FDoctor.get(), addThread, threadValue), QString());
        const int threadRow =
            Value(QStringLiteral("SELECT max(RowId) FROM dbo.ClinThreadData WHERE StudyId = %1").arg(FStudy));
        Sign(FDoctor.get(), id);
        const QString stored = StoredValues(id);

        struct TWrite
        {
            const char* Name;
            std::function<QString()> Run;
        };
        const QString updateThread =
            QStringLiteral("EXEC dbo.UpdateClinThreadData :RowId, :TouchId, :Quantity, :DTVal, :EnumVal, "
                           ":TextVal");
        const QList<TWrite> writes{
            {"a value of an item without one", [&] { return WriteValue(touch, id, kHeight, 170); }},
            {"a changed value", [&] { return WriteValue(touch, id, kWeight, 90); }},
            {"a lock of a value",
             [&] {
                 return Refusal(FDoctor.get(), QStringLiteral("EXEC dbo.UpdateClinDataLockRow :RowId"),
                                {row});
             }},
            {"a new threaded value", [&] { return Refusal(FDoctor.get(), addThread, threadValue); }},
            {"a changed threaded value",
             [&] {
                 return Refusal(FDoctor.get(), updateThread,
                                {threadRow, touch, 91.0, NullVariant(), NullVariant(), NullVariant()});
             }},
        };
        for (const TWrite& w : writes) {
            const QString refusal = w.Run();
            QVERIFY2(refusal.contains(QStringLiteral("Skjemaet er signert")),
                     qPrintable(QStringLiteral("%1: \"%2\"").arg(QLatin1String(w.Name), refusal)));
            QCOMPARE(StoredValues(id), stored);
        }

        FDoctor->ExecuteCommand(
            QStringLiteral("EXEC CRF.UpdateClinForm :ClinFormId, :FormComment, :FormStatus, :FormComplete"),
            {id, QStringLiteral("Etter signering"), QStringLiteral("L"), 100});
        QCOMPARE(TestDatabaseValue(
                     QStringLiteral("SELECT concat_ws('|', FormStatus, Comment) FROM dbo.ClinForm WHERE "
                                    "ClinFormId = %1")
                         .arg(id)),
                 QStringLiteral("L|Etter signering"));

        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateClinFormUnsign :ClinFormId"), {id});
        QCOMPARE(WriteValue(touch, id, kWeight, 92), QString());
        QCOMPARE(Refusal(FDoctor.get(), updateThread,
                         {threadRow, touch, 93.0, NullVariant(), NullVariant(), NullVariant()}),
                 QString());
        QCOMPARE(TestDatabaseValue(
                     QStringLiteral("SELECT concat_ws('|', o.Quantity, o.Locked, t.Quantity) FROM "
                                    "dbo.ClinObservation o, dbo.ClinThreadData t WHERE o.RowId = %1 AND "
                                    "t.RowId = %2")
                         .arg(row)
                         .arg(threadRow)),
                 QStringLiteral("92|0|93"));
    }

    // A write that arrives while a signature is in progress waits for it
    // and is then refused: the check of the form's status and the write
    // cannot fall on either side of the signature.
    void writeDuringSignatureWaitsAndIsRefused()
    {
        const int id = AddForm(kVisit, At(17));
        const int touch = Touch(id);
        QCOMPARE(WriteValue(touch, id, kWeight, 80), QString());

        const TTestDatabaseParams p = TestDatabaseParams();
        const QByteArray host = p.Host.toUtf8(), port = QByteArray::number(p.Port), db = p.Database.toUtf8(),
                         user = kDoctor.toUtf8(), password = kPassword.toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char* values[] = {host.constData(), port.constData(),     db.constData(),
                                user.constData(), password.constData(), nullptr};
        std::unique_ptr<PGconn, decltype(&PQfinish)> signer(PQconnectdbParams(keys, values, 0), &PQfinish);
        QVERIFY2(PQstatus(signer.get()) == CONNECTION_OK, PQerrorMessage(signer.get()));
        const auto exec = [&](const QByteArray& ASql) {
            std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(signer.get(), ASql.constData()),
                                                              &PQclear);
            return PQresultStatus(res.get()) == PGRES_COMMAND_OK ||
                   PQresultStatus(res.get()) == PGRES_TUPLES_OK;
        };
        QVERIFY(exec("BEGIN"));
        QVERIFY(exec("SELECT crf.UpdateClinForm(" + QByteArray::number(id) + ", 'Signert', 'L', 100)"));
        // The signature commits a moment after the write was sent.
        bool committed = false;
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            committed = exec("COMMIT");
        });
        const QString refusal = WriteValue(touch, id, kHeight, 170);
        commit.join();
        QVERIFY(committed);
        QVERIFY2(refusal.contains(QStringLiteral("Skjemaet er signert")), qPrintable(refusal));
        QCOMPARE(TestDatabaseValue(
                     QStringLiteral("SELECT f.FormStatus || '|' || string_agg(concat_ws(':', o.ItemId, "
                                    "o.Quantity, o.Locked, o.ChangeCount), ',' ORDER BY o.ItemId) "
                                    "FROM dbo.ClinForm f JOIN dbo.ClinObservation o ON o.EventId = "
                                    "f.EventId WHERE f.ClinFormId = %1 GROUP BY f.FormStatus")
                         .arg(id)),
                 QStringLiteral("L|%1:80:1:0").arg(kWeight));
    }

    // ---------------------------------------------------------------- list

    // Newest event first, at one event the later-created first; archived
    // forms only when asked; the load is logged with its counts.
    void listOrder()
    {
        const int early = AddForm(kVisit, At(10));
        const int late = AddForm(kVisit, At(20));
        const int intake = AddForm(kIntake, At(10, 14));
        const int archived = AddForm(kVisit, At(15));
        TestDatabaseExec(QStringLiteral("UPDATE dbo.ClinForm SET CreatedAt = CreatedAt + interval '1 hour' "
                                        "WHERE ClinFormId = %1")
                             .arg(intake));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.ClinForm SET Archived = true WHERE ClinFormId = %1").arg(archived));
        TOwned<TClinFormList> list = MakeList(FDoctor.get());
        TPatient anne(FAnne);
        list->AfterPersonOpen(&anne);
        QList<int> ids;
        for (int i = 0; i < list->Count(); ++i)
            ids << list->Get_Item(i)->ClinFormId();
        QCOMPARE(ids, (QList<int>{late, intake, early}));
        QVERIFY2(FLog.Contains(QStringLiteral("TClinFormList.LoadAllForms: Added=3, Count=3")),
                 qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(list->EntryList()->Count(), 3);
        list->SetIncludeArchived(true);
        QCOMPARE(list->Count(), 4);
        QCOMPARE(list->Get_Item(1)->ClinFormId(), archived);
        QVERIFY(list->Get_Item(1)->AsListbox(true).endsWith(QStringLiteral("\t*Tomt")));
    }

    // Opening the person whose forms are shown reads nothing; another
    // person is read.
    void noReloadForTheSamePerson()
    {
        AddForm(kVisit, At(10));
        TRecordingSql sql(FDoctor.get());
        TOwned<TClinFormList> list = MakeList(&sql);
        TPatient anne(FAnne), nobody(0);
        list->AfterPersonOpen(&anne);
        QCOMPARE(sql.Statements.size(), 1);
        list->AfterPersonOpen(&anne);
        QCOMPARE(sql.Statements.size(), 1);
        QCOMPARE(list->Count(), 1);
        list->AfterPersonOpen(&nobody);
        QCOMPARE(sql.Statements.size(), 1);
        QCOMPARE(list->Count(), 0);
    }

    // Without a person nothing reaches the database and the failure is an
    // error; onto a form already listed the user is told and that form's
    // event comes back; a new form is listed in its place.
    void addThroughTheList()
    {
        TRecordingSql sql(FDoctor.get());
        TOwned<TClinFormList> list = MakeList(&sql);
        QCOMPARE(list->AddClinForm(kVisit, TDateTime::FromQDateTime(At(17))), -1);
        QVERIFY(sql.Statements.isEmpty());
        QCOMPARE(LoggedAt(QStringLiteral("PatientId must be > 0"), TLogLevel::ltError), 1);

        TPatient anne(FAnne);
        list->AfterPersonOpen(&anne);
        const int eventId = list->AddClinForm(kVisit, TDateTime::FromQDateTime(At(17)));
        QVERIFY(eventId > 0);
        QCOMPARE(list->Count(), 1);
        QCOMPARE(list->Get_Item(0)->EventId(), eventId);
        QCOMPARE(list->Get_Item(0)->StatusText(), QStringLiteral("Tomt"));
        FLog.Clear();
        QCOMPARE(list->AddClinForm(kVisit, TDateTime::FromQDateTime(At(17, 16))), eventId);
        QCOMPARE(list->Count(), 1);
        QVERIFY(
            FLog.Contains(QStringLiteral("Et skjema av samme type finnes allrede på dette tidspunktet.")));
        const int later = list->AddClinForm(kVisit, TDateTime::FromQDateTime(At(19)));
        QVERIFY(later > eventId);
        QCOMPARE(list->Count(), 2);
        QCOMPARE(list->Get_Item(0)->EventId(), later);
        // Refused by the server: nothing listed, the answer is the server's.
        QCOMPARE(list->AddClinForm(kOld, TDateTime::FromQDateTime(At(21))), 0);
        QCOMPARE(list->Count(), 2);
    }

    // Archiving while archived forms are hidden takes the form out; with
    // them shown, archiving and restoring keep it.
    void archiving()
    {
        const int id = AddForm(kVisit, At(17));
        TOwned<TClinFormList> list = MakeList(FDoctor.get());
        TPatient anne(FAnne);
        list->AfterPersonOpen(&anne);
        list->SetSelectedClinForm(list->Get_Item(0));
        QVERIFY(list->UpdateArchiveStatus(list->Get_Item(0)));
        QCOMPARE(list->Count(), 0);
        QCOMPARE(list->SelectedClinForm(), nullptr);
        QCOMPARE(Value(QStringLiteral("SELECT CAST(Archived AS int) FROM dbo.ClinForm WHERE ClinFormId = %1")
                           .arg(id)),
                 1);
        list->SetIncludeArchived(true);
        QCOMPARE(list->Count(), 1);
        QVERIFY(list->UpdateArchiveStatus(list->Get_Item(0)));
        QCOMPARE(list->Count(), 1);
        QCOMPARE(list->Get_Item(0)->Archived(), false);
        QVERIFY(list->UpdateArchiveStatus(list->Get_Item(0)));
        QCOMPARE(list->Count(), 1);
        QCOMPARE(list->Get_Item(0)->Archived(), true);
    }

    // A new status takes the text of the last loaded form of that status;
    // a status no loaded form had takes an empty text.
    void statusTexts()
    {
        const int complete = AddForm(kVisit, At(10));
        const int open = AddForm(kVisit, At(12));
        FDoctor->ExecuteCommand(
            QStringLiteral("EXEC CRF.UpdateClinForm :ClinFormId, :FormComment, :FormStatus, :FormComplete"),
            {complete, QString(), QStringLiteral("C"), 100});
        TOwned<TClinFormList> list = MakeList(FDoctor.get());
        TPatient anne(FAnne);
        list->AfterPersonOpen(&anne);
        ICRFClinForm* form = nullptr;
        QVERIFY(list->TryGetForm(open, form));
        list->UpdateStatus(open, TCRFFormStatus::fsComplete, 100);
        QCOMPARE(list->Get_Item(0)->StatusText(), QStringLiteral("Utfylt"));
        QCOMPARE(list->Get_Item(0)->Modified(), true);
        list->UpdateStatus(open, TCRFFormStatus::fsIncomplete, 40);
        QCOMPARE(list->Get_Item(0)->StatusText(), QString());
        // Saved, the server's text comes back.
        list->UpdateClinForm(form, QStringLiteral("Halvveis"));
        QCOMPARE(list->Get_Item(0)->StatusText(), QStringLiteral("Ufullstendig"));
        QCOMPARE(list->Get_Item(0)->Comment(), QStringLiteral("Halvveis"));
        QCOMPARE(list->Get_Item(0)->Modified(), false);
    }

    // The signing question: no row counts as allowed, a failing query as
    // refused (a silent warning), a refusal brings its reason.
    void canSignForm()
    {
        TCannedSql canned;
        canned.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {{"CanSign", TFieldType::ftInteger}, {"Reason", TFieldType::ftString}}, {});
        };
        TOwned<TClinFormList> cannedList = MakeList(&canned);
        QString message = QStringLiteral("før");
        QVERIFY(cannedList->CanSignForm(5, message));
        QCOMPARE(message, QString());
        QVERIFY(cannedList->CanUnSignForm(5, message));

        const int id = AddForm(kVisit, At(17));
        TOwned<TClinFormList> outsider = MakeList(FOutsider.get());
        QVERIFY(!outsider->CanSignForm(id, message));
        QVERIFY(FLog.Contains(QStringLiteral("TClinFormList.CanSignForm: permission denied"),
                              QStringLiteral("SilentWarning")));
        TOwned<TClinFormList> nurse = MakeList(FNurse.get());
        QVERIFY(!nurse->CanSignForm(id, message));
        QVERIFY(message.contains(QStringLiteral("registrert yrke")));
        TOwned<TClinFormList> doctor = MakeList(FDoctor.get());
        QVERIFY(doctor->CanSignForm(id, message));
        QVERIFY(!doctor->CanUnSignForm(id, message));
        QVERIFY(message.contains(QStringLiteral("ikke signert")));
    }

    // A load the server refuses is logged as a silent error and raised; the
    // list stays empty.
    void refusedLoad()
    {
        AddForm(kVisit, At(17));
        TOwned<TClinFormList> list = MakeList(FOutsider.get());
        TPatient anne(FAnne);
        QVERIFY_THROWS_EXCEPTION(std::exception, list->AfterPersonOpen(&anne));
        QCOMPARE(list->Count(), 0);
        QVERIFY(FLog.Contains(QStringLiteral("TClinFormList.LoadAllForms: permission denied"),
                              QStringLiteral("SilentError")));
    }

    // A signed form is neither deleted nor moved through the list, which
    // reports it and keeps the form; an open one is deleted, and restored
    // through the pick list of deleted forms.
    void deleteMoveAndRestore()
    {
        const int open = AddForm(kVisit, At(18));
        const int signedForm = AddForm(kVisit, At(17));
        Sign(FDoctor.get(), signedForm);
        TOwned<TClinFormList> list = MakeList(FDoctor.get());
        TPatient anne(FAnne);
        list->AfterPersonOpen(&anne);
        QVERIFY(!list->DeleteClinForm(signedForm));
        QVERIFY(!list->MoveForm(signedForm, TDateTime::FromQDateTime(At(25))));
        QCOMPARE(LoggedAt(QStringLiteral("signert skjema kan ikke slettes"), TLogLevel::ltWarning), 1);
        QCOMPARE(LoggedAt(QStringLiteral("signert skjema kan ikke flyttes"), TLogLevel::ltWarning), 1);
        QCOMPARE(list->Count(), 2);
        QVERIFY(list->MoveForm(open, TDateTime::FromQDateTime(At(12))));
        QCOMPARE(list->Get_Item(1)->ClinFormId(), open);
        QCOMPARE(list->Get_Item(1)->EventTime().Value, TDateTime::FromQDateTime(At(12)).Value);
        QVERIFY(list->DeleteClinForm(open));
        QCOMPARE(list->Count(), 1);
        FPickList.Answers = {open};
        QCOMPARE(list->UndeleteForm(), open);
        QCOMPARE(FPickList.Questions.size(), 1);
        QCOMPARE(FPickList.Questions[0].Params, (QVariantList{FStudy, FAnne}));
        QCOMPARE(list->Count(), 2);
        QVERIFY(list->UnsignForm(signedForm));
        ICRFClinForm* form = nullptr;
        QVERIFY(list->TryGetForm(signedForm, form));
        QCOMPARE(form->IsSigned(), false);
    }

    // The definitions a user adds: the favourites count the caller's own
    // forms that are not deleted, most used first, and leave closed
    // definitions out; the candidates of the caller's profession are the
    // definitions anyone of that profession added in the study, at any work
    // place; a caller without a profession gets none of them, and with 0
    // every definition of the study is a candidate.
    void myForms()
    {
        AddForm(kVisit, At(17));
        AddForm(kVisit, At(18));
        const int deleted = AddForm(kVisit, At(19));
        AddForm(kIntake, At(17));
        QVERIFY(Refusal(FDoctor.get(), QStringLiteral("EXEC dbo.DeleteClinForm :ClinFormId"), {deleted})
                    .isEmpty());
        const QString favourites = QStringLiteral("EXEC dbo.GetMyFavoriteForms :StudyId");
        QCOMPARE(Rows(FDoctor.get(), favourites, {FStudy}),
                 (QStringList{QStringLiteral("9601|Kontroll|2"), QStringLiteral("9602|Innkomst|1")}));
        QCOMPARE(Rows(FNurse.get(), favourites, {FStudy}), QStringList());
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.MetaForm SET SurveyStatus = 'closed' WHERE FormId = %1").arg(kIntake));
        const QStringList withoutClosed = Rows(FDoctor.get(), favourites, {FStudy});
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.MetaForm SET SurveyStatus = 'Open' WHERE FormId = %1").arg(kIntake));
        QCOMPARE(withoutClosed, QStringList{QStringLiteral("9601|Kontroll|2")});

        const QString candidates = QStringLiteral("EXEC dbo.GetMyMetaForms :StudyId, :MyProfession");
        const auto ids = [&](TSimpleDatabase* ADb, int AMyProfession) {
            QStringList result;
            for (const QString& row : Rows(ADb, candidates, {FStudy, AMyProfession})) {
                const QString id = row.section(QLatin1Char('|'), 0, 0);
                if (id.startsWith(QLatin1String("960")))
                    result << id;
            }
            return result;
        };
        QCOMPARE(ids(FDoctor.get(), 1), (QStringList{QStringLiteral("9601"), QStringLiteral("9602")}));
        QCOMPARE(ids(FOutsider.get(), 1), (QStringList{QStringLiteral("9601"), QStringLiteral("9602")}));
        QCOMPARE(ids(FNurse.get(), 1), QStringList());
        QCOMPARE(ids(FNurse.get(), 0),
                 (QStringList{QStringLiteral("9601"), QStringLiteral("9602"), QStringLiteral("9603")}));
    }

    // The add-form dialog's candidates come through the same function,
    // sorted by title: every definition of the study, or those the caller's
    // profession added; a reload replaces the list.
    void formFilterCandidates()
    {
        AddForm(kVisit, At(17));
        TFakeStudyContext study;
        study.FStudyId = FStudy;
        auto filter = MakeOwned<TFormFilter>(&FLog);
        const auto titles = [&](TSimpleDatabase* ADb, bool AMyProfession) {
            filter->ReloadData(&study, ADb, AMyProfession);
            QStringList result;
            for (int i = 0; i < filter->MetaForms()->Count(); ++i)
                if (const TCRFMetaForm* form = filter->MetaForms()->Get_MetaForm(i);
                    form->FormId() / 10 == 960)
                    result << form->Title();
            return result;
        };
        QCOMPARE(titles(FNurse.get(), false), (QStringList{"Gammel kontroll", "Innkomst", "Kontroll"}));
        QCOMPARE(titles(FNurse.get(), true), QStringList());
        QCOMPARE(titles(FDoctor.get(), true), QStringList{"Kontroll"});
        QCOMPARE(filter->MetaForms()->Count(), 1);
    }

    // The demo study, loaded twice: years of forms, some signed, one
    // archived, one deleted, comments and narrated texts; the demo user
    // reads a person's current forms.
    void demoForms()
    {
        const QString checks = QStringLiteral(
            "SELECT concat_ws('|', count(*) > 40, bool_or(FormStatus = 'L'), bool_or(FormStatus <> 'L'), "
            "sum(CAST(Archived AS int)), sum(CAST(Deleted AS int)), bool_or(Comment <> ''), "
            "bool_or(CachedText <> ''), bool_and(FormStatus <> 'L' OR NOT Deleted)) FROM dbo.ClinForm;\n"
            "SELECT count(*) FROM crf.GetClinForms((SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm'), "
            "(SELECT PersonId FROM dbo.Person WHERE NationalId = '14035120085'), false);\n"
            // A signed demo form reopens with the status it was computed to have.
            "SELECT count(*) FROM dbo.ClinForm WHERE FormStatus = 'L' AND StatusBeforeSign IS NULL AND "
            "StudyId = (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm');");
        const TDemoCheck demo = CheckDemoDatabase(QStringLiteral("quenlar_democlinforms"), checks);
        QVERIFY2(demo.ExitCode == 0, qPrintable(demo.Errors));
        QCOMPARE(demo.Output, QStringLiteral("t|t|t|1|1|t|t|t\n21\n0"));
    }
};

QTEST_GUILESS_MAIN(TestDbClinForms)
#include "tst_db_clin_forms.moc"
