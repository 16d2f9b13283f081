// Lab results on the test cluster, through the program's connection as the
// readers call them: a person outside the caller's access is neither read
// nor written; an import batch takes rows, errors and source text only from
// the login that opened it, while it is open; a result stored twice is held
// once, also when its name comes in another letter case or as a merged
// name; the results read back under the standard code, with NumResult NULL
// for text results; an open import context hands the caller's empty batch
// out again. The demo study's lab data loads twice without change.

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/RefusalTable.h"
#include "common/TestDatabase.h"

#include <QDateTime>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>

namespace {
const QString kPassword = QStringLiteral("Lab-Test.42");
const QString kDoctor = QStringLiteral("qt_lab_lege");
const QString kColleague = QStringLiteral("qt_lab_kollega");
const QString kOutsider = QStringLiteral("qt_lab_ute");
const QString kWorld = QStringLiteral("Labtest");

const QString kAddLabData = QStringLiteral(
    "EXEC dbo.AddLabData :PersonId, :LabDate, :LabName, :NumResult, :DevResult, :TxtResult, :Comment, "
    ":ArithmeticComp, :UnitStr, :BatchId, :RefInterval");
const QString kOpenContext = QStringLiteral("EXEC dbo.OpenImportContext :StudyName, :ContextName");
const QString kCloseContext = QStringLiteral("EXEC dbo.CloseImportContext :ContextId, :LastUpdate");
const QString kBatchErrors = QStringLiteral("EXEC dbo.UpdateBatchErrors :BatchId, :ErrCount, :ErrText");
const QString kBatchData = QStringLiteral("EXEC dbo.UpdateBatchData :BatchId, :BatchData");

QDateTime At(int ADay, int AHour, int AMinute = 0)
{
    return QDateTime(QDate(2025, 3, ADay), QTime(AHour, AMinute));
}

// One result as dbo.AddLabData takes it.
struct TResult
{
    TResult(const QDateTime& ALabDate, const QString& ALabName, const QVariant& ANumResult,
            int ADevResult = 0, const QString& ATxtResult = QString(), const QString& AComp = QString(),
            const QVariant& ABatchId = QVariant())
        : LabDate(ALabDate), LabName(ALabName), NumResult(ANumResult), DevResult(ADevResult),
          TxtResult(ATxtResult), Comp(AComp), BatchId(ABatchId)
    {
    }
    QDateTime LabDate;
    QString LabName;
    QVariant NumResult; // invalid: NULL
    int DevResult = 0;
    QString TxtResult;
    QString Comp;
    QVariant BatchId; // invalid: NULL
};

QVariantList Params(int APersonId, const TResult& AResult)
{
    return {APersonId,         AResult.LabDate,        AResult.LabName,
            AResult.NumResult, AResult.DevResult,      AResult.TxtResult,
            QString(),         AResult.Comp,           QStringLiteral("mmol/L"),
            AResult.BatchId,   QStringLiteral("1 - 2")};
}

struct TContext
{
    int ContextId = 0;
    int BatchId = 0;
    QVariant LastUpdate;
};

TContext Open(ISQL* ASql, const QString& AStudy, const QString& AName)
{
    TDataSet* ds = ASql->FastQuery(kOpenContext, {AStudy, AName});
    TCloseOnExit closer(ds);
    if (ds->Eof())
        throw std::runtime_error("dbo.OpenImportContext gave no row");
    return {ds->FieldByName(QStringLiteral("ContextId")).AsInteger(),
            ds->FieldByName(QStringLiteral("BatchId")).AsInteger(),
            ds->FieldByName(QStringLiteral("LastUpdate")).AsVariant()};
}

QString Value(const QString& ASql)
{
    return TestDatabaseValue(ASql);
}

void RemoveRows(TPatientAccessFixture& AWorld)
{
    const QString contexts = QStringLiteral("SELECT ContextId FROM dbo.LabImportContext WHERE StudyName = "
                                            "'Labtest' OR PersonId IN (SELECT PersonId "
                                            "FROM dbo.Person WHERE LstName = 'Labtest')");
    for (const QString& s : {
             QStringLiteral(
                 "DELETE FROM dbo.LabData WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE "
                 "LstName = 'Labtest')"),
             QStringLiteral("DELETE FROM dbo.LabImportBatch WHERE ContextId IN (%1)").arg(contexts),
             QStringLiteral("DELETE FROM dbo.LabImportContext WHERE ContextId IN (%1)").arg(contexts),
             QStringLiteral("UPDATE dbo.LabCode SET SynonymOf = NULL WHERE LabName LIKE 'Labtest-%'"),
             QStringLiteral("DELETE FROM dbo.LabCode WHERE LabName LIKE 'Labtest-%'"),
             QStringLiteral("DELETE FROM dbo.LabClass WHERE VarName = 'LABTEST_X'"),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
}

} // namespace

class TestDbLabServer : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FColleague, FOutsider;
    TPatientAccessFixture FWorld{kWorld, kDoctor, kOutsider, kPassword, {kColleague}};
    int FAnne = 0;

    int Results() const
    {
        return Value(QStringLiteral("SELECT count(*) FROM dbo.LabData WHERE PersonId = %1").arg(FAnne))
            .toInt();
    }

    void Add(const TResult& AResult)
    {
        const QString refusal = StatementRefusal(FDoctor.get(), kAddLabData, Params(FAnne, AResult));
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FColleague = TestConnectAs(&FLog, kColleague, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FColleague.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
    }

    // A login without access to the person reads nothing, stores nothing and
    // opens no import context of the person.
    void outsiderIsRefused()
    {
        Add({At(1, 8), QStringLiteral("Labtest-Natrium"), 140.0});
        const int before = Results();
        const QString contexts =
            QStringLiteral("SELECT count(*) FROM dbo.LabImportContext WHERE StudyName = 'Labtest'");
        const QString contextsBefore = Value(contexts);
        const QString faults =
            RefusalFaults(FOutsider.get(), QStringLiteral("outsider"),
                          {{QStringLiteral("EXEC dbo.GetLabData :PersonId"), {FAnne}},
                           {kAddLabData, Params(FAnne, {At(2, 8), QStringLiteral("Labtest-Natrium"), 139.0})},
                           {kOpenContext, {kWorld, QStringLiteral("Yarv.%1").arg(FAnne)}}},
                          QStringLiteral("permission denied"),
                          [&] { return QString::number(Results()) + Value(contexts); });
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QCOMPARE(Results(), before);
        QCOMPARE(Value(contexts), contextsBefore);
        QCOMPARE(StatementRefusal(FDoctor.get(), QStringLiteral("EXEC dbo.GetLabData :PersonId"), {FAnne}),
                 QString());
    }

    // The doctor's open batch takes nothing from another login, and nothing
    // from anyone once it is closed; its context closes only for its opener.
    void batchBelongsToItsOpener()
    {
        const TContext own = Open(FDoctor.get(), kWorld, QStringLiteral("Kessom.%1").arg(FAnne));
        const QString batch =
            QStringLiteral("SELECT ErrCount || '|' || ErrText || '|' || coalesce(BatchData, '-') "
                           "|| '|' || (ClosedAt IS NULL) FROM dbo.LabImportBatch WHERE BatchId = %1")
                .arg(own.BatchId);
        const int before = Results();
        const TResult intoOwn{At(3, 9),   QStringLiteral("Labtest-Kalium"), 4.1, 0, QString(), QString(),
                              own.BatchId};
        const auto state = [&] { return QString::number(Results()) + Value(batch); };
        const TStatementTable foreign{
            {kAddLabData, Params(FAnne, intoOwn)},
            {kBatchErrors, {own.BatchId, 1, QStringLiteral("fremmed feil")}},
            {kBatchData, {own.BatchId, QStringLiteral("fremmed kilde")}},
            {kCloseContext, {own.ContextId, At(1, 0)}},
        };
        const QString faults = RefusalFaults(FColleague.get(), QStringLiteral("colleague"), foreign,
                                             QStringLiteral("permission denied"), state) +
                               RefusalFaults(FOutsider.get(), QStringLiteral("outsider"), foreign,
                                             QStringLiteral("permission denied"), state);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QCOMPARE(Results(), before);
        QCOMPARE(Value(batch), QStringLiteral("0||-|true"));

        // A batch that does not exist is no one's.
        QVERIFY(StatementRefusal(FDoctor.get(), kBatchErrors, {own.BatchId + 100000, 1, QStringLiteral("x")})
                    .contains(QStringLiteral("permission denied")));

        // The opener files a row, errors and source text and closes it.
        Add(intoOwn);
        QCOMPARE(StatementRefusal(FDoctor.get(), kBatchErrors, {own.BatchId, 1, QStringLiteral("feil 1")}),
                 QString());
        QCOMPARE(StatementRefusal(FDoctor.get(), kBatchErrors, {own.BatchId, 1, QStringLiteral("feil 2")}),
                 QString());
        QCOMPARE(StatementRefusal(FDoctor.get(), kBatchData, {own.BatchId, QStringLiteral("kilde")}),
                 QString());
        QCOMPARE(StatementRefusal(FDoctor.get(), kCloseContext, {own.ContextId, At(3, 12)}), QString());
        QCOMPARE(Value(batch), QStringLiteral("2|feil 1\nfeil 2|kilde|false"));
        QCOMPARE(Results(), before + 1);

        // Closed: nothing more is filed under it, not even by its opener.
        const QString late =
            RefusalFaults(FDoctor.get(), QStringLiteral("closed"),
                          {{kAddLabData, Params(FAnne, {At(3, 10), QStringLiteral("Labtest-Kalium"), 4.2, 0,
                                                        QString(), QString(), own.BatchId})},
                           {kBatchErrors, {own.BatchId, 1, QStringLiteral("sen")}},
                           {kBatchData, {own.BatchId, QStringLiteral("sen")}},
                           {kCloseContext, {own.ContextId, At(4, 0)}}},
                          QStringLiteral("permission denied"), state);
        QVERIFY2(late.isEmpty(), qPrintable(late));
        QCOMPARE(Results(), before + 1);
        QCOMPARE(Value(QStringLiteral("SELECT LastUpdate FROM dbo.LabImportContext WHERE ContextId = %1")
                           .arg(own.ContextId)),
                 QStringLiteral("2025-03-03 12:00:00"));
    }

    // Each result is held once, whichever way it comes again: the same
    // values, the name in another letter case, a name merged into the
    // stored one. An unknown name gets one new code; a known one none.
    void resultAddedTwiceIsHeldOnce()
    {
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.LabCode (LabName) VALUES ('Labtest-Glukose'), "
                                        "('Labtest-Glucose')"));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.LabCode SET SynonymOf = (SELECT LabCodeId FROM dbo.LabCode "
                           "WHERE LabName = 'Labtest-Glukose') WHERE LabName = 'Labtest-Glucose'"));
        const QString codes =
            QStringLiteral("SELECT count(*) FROM dbo.LabCode WHERE LabName LIKE 'Labtest-%'");
        const int codesBefore = Value(codes).toInt();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        struct TCase
        {
            const char* Name;
            TResult Result;
            int Stored; // rows added by this case
        };
        const TCase cases[] = {
            {"a number", {At(10, 8), QStringLiteral("Labtest-Glukose"), 5.4}, 1},
            {"the same again", {At(10, 8), QStringLiteral("Labtest-Glukose"), 5.4}, 0},
            {"the name in another case", {At(10, 8), QStringLiteral("LABTEST-glukose"), 5.4}, 0},
            {"through the merged name", {At(10, 8), QStringLiteral("labtest-glucose"), 5.4}, 0},
            {"blanks around the name", {At(10, 8), QStringLiteral("  Labtest-Glukose "), 5.4}, 0},
            {"another number", {At(10, 8), QStringLiteral("Labtest-Glukose"), 5.5}, 1},
            {"another minute", {At(10, 8, 1), QStringLiteral("Labtest-Glukose"), 5.4}, 1},
            {"a text result",
             {At(11, 8), QStringLiteral("Labtest-Glukose"), QVariant(), 3, QStringLiteral("neg")},
             1},
            {"the text result again",
             {At(11, 8), QStringLiteral("Labtest-Glukose"), QVariant(), 3, QStringLiteral("neg")},
             0},
            {"the text result with NaN",
             {At(11, 8), QStringLiteral("labtest-glukose"), nan, 3, QStringLiteral("neg")},
             0},
            {"another text",
             {At(11, 8), QStringLiteral("Labtest-Glukose"), QVariant(), 3, QStringLiteral("+")},
             1},
            {"an unknown name", {At(12, 8), QStringLiteral("Labtest-Ny prøve"), 1.0}, 1},
            {"the unknown name again", {At(12, 8), QStringLiteral("LABTEST-NY PRØVE"), 1.0}, 0},
        };
        for (const TCase& c : cases) {
            const int before = Results();
            Add(c.Result);
            QVERIFY2(Results() == before + c.Stored, c.Name);
        }
        QCOMPARE(Value(codes).toInt(), codesBefore + 1);
        QCOMPARE(
            Value(QStringLiteral("SELECT count(*) FROM dbo.LabData d JOIN dbo.LabCode c USING (LabCodeId) "
                                 "WHERE d.PersonId = %1 AND c.LabName = 'Labtest-Glucose'")
                      .arg(FAnne)),
            QStringLiteral("0"));

        // An empty name and a missing time are refused; nothing is stored.
        const int before = Results();
        QVERIFY(StatementRefusal(FDoctor.get(), kAddLabData,
                                 Params(FAnne, {At(12, 9), QStringLiteral("  "), 1.0}))
                    .contains(QStringLiteral("mangler navn")));
        QVariantList noTime = Params(FAnne, {At(12, 9), QStringLiteral("Labtest-Glukose"), 1.0});
        noTime[1] = QVariant();
        QVERIFY(StatementRefusal(FDoctor.get(), kAddLabData, noTime)
                    .contains(QStringLiteral("mangler tidspunkt")));
        QCOMPARE(Results(), before);
    }

    // Read back: the standard code and name of a merged test (also for a
    // row stored under the merged code before the merge), NumResult NULL for
    // a text result (stored NULL, or -1 beside a text), a real -1 and -1.4
    // kept, and the comparison as its code.
    void readBack()
    {
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.LabCode (LabName) VALUES ('Labtest-HbA1c'), "
                                        "('Labtest-Hb A1c gml')"));
        TestDatabaseExec(
            QStringLiteral(
                "INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult, TxtResult) "
                "SELECT %1, "
                "LabCodeId, timestamp '2019-01-05 08:00', LabName, 52, '' FROM dbo.LabCode WHERE LabName = "
                "'Labtest-Hb A1c gml'")
                .arg(FAnne));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.LabCode SET SynonymOf = (SELECT LabCodeId FROM dbo.LabCode "
                           "WHERE LabName = 'Labtest-HbA1c') WHERE LabName = 'Labtest-Hb A1c gml'"));
        Add({At(20, 8), QStringLiteral("Labtest-HbA1c"), 48.0});
        Add({At(20, 8), QStringLiteral("Labtest-Stix"), -1.0, 0, QStringLiteral("neg")});
        Add({At(20, 8), QStringLiteral("Labtest-Base excess"), -1.0});
        Add({At(20, 9), QStringLiteral("Labtest-Base excess"), -1.4});
        Add({At(20, 8), QStringLiteral("Labtest-CRP"), 5.0, 0, QString(), QStringLiteral("<")});
        Add({At(20, 9), QStringLiteral("Labtest-CRP"), 4.0, 0, QString(), QStringLiteral("5")});

        const int standard =
            Value(QStringLiteral("SELECT LabCodeId FROM dbo.LabCode WHERE LabName = 'Labtest-HbA1c'"))
                .toInt();
        QStringList rows;
        TDataSet* ds = FDoctor->FastQuery(QStringLiteral("EXEC dbo.GetLabData :PersonId"), {FAnne});
        TCloseOnExit closer(ds);
        for (; !ds->Eof(); ds->Next()) {
            const QString name = ds->FieldByName(QStringLiteral("LabName")).AsString();
            if (!QStringList{QStringLiteral("Labtest-HbA1c"), QStringLiteral("Labtest-Stix"),
                             QStringLiteral("Labtest-Base excess"), QStringLiteral("Labtest-CRP")}
                     .contains(name))
                continue;
            const TField& num = ds->FieldByName(QStringLiteral("NumResult"));
            const int code = ds->FieldByName(QStringLiteral("LabCodeId")).AsInteger();
            rows << QStringLiteral("%1 %2 %3 %4 [%5]")
                        .arg(code == standard ? QStringLiteral("std") : QString::number(code > 0), name,
                             num.IsNull() ? QStringLiteral("NULL") : QString::number(num.AsFloat()),
                             ds->FieldByName(QStringLiteral("TxtResult")).AsString(),
                             ds->FieldByName(QStringLiteral("ArithmeticComp")).AsString());
        }
        QCOMPARE(rows, QStringList({
                           QStringLiteral("std Labtest-HbA1c 52  []"),
                           QStringLiteral("std Labtest-HbA1c 48  []"),
                           QStringLiteral("1 Labtest-Stix NULL neg []"),
                           QStringLiteral("1 Labtest-Base excess -1  []"),
                           QStringLiteral("1 Labtest-CRP 5  [LT]"),
                           QStringLiteral("1 Labtest-Base excess -1.4  []"),
                           QStringLiteral("1 Labtest-CRP 4  [LT]"),
                       }));
    }

    // A code's variable name is its class's and follows it; a test with
    // results is not deleted, and the refusal names the FK_ constraint.
    void codesFollowTheirClass()
    {
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.LabClass (FriendlyName, VarName) VALUES ('Labtest X', "
                           "'LABTEST_X')"));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.LabCode SET LabClassId = (SELECT LabClassId FROM dbo.LabClass "
                           "WHERE VarName = 'LABTEST_X') WHERE LabName = 'Labtest-Glukose'"));
        const QString varName =
            QStringLiteral("SELECT VarName FROM dbo.LabCode WHERE LabName = 'Labtest-Glukose'");
        QCOMPARE(Value(varName), QStringLiteral("LABTEST_X"));
        QVERIFY(
            Value(QStringLiteral("SELECT LabClassId FROM dbo.LabClass WHERE VarName = 'LABTEST_X'")).toInt() >
            172);
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.LabClass SET VarName = 'LABTEST_X' WHERE VarName = 'LABTEST_X'"));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.LabCode SET VarName = 'ANNET' WHERE LabName = 'Labtest-Glukose'"));
        QCOMPARE(Value(varName), QStringLiteral("LABTEST_X"));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.LabClass SET VarName = 'LABTEST_Y' WHERE VarName = 'LABTEST_X'"));
        QCOMPARE(Value(varName), QStringLiteral("LABTEST_Y"));
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.LabClass SET VarName = 'LABTEST_X' WHERE VarName = 'LABTEST_Y'"));
        try {
            TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabCode WHERE LabName = 'Labtest-Glukose'"));
            QFAIL("a test with results was deleted");
        } catch (const std::exception& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("fk_"), Qt::CaseInsensitive),
                     e.what());
        }
        // The users read the classes and codes themselves.
        QCOMPARE(StatementRefusal(FOutsider.get(), QStringLiteral("SELECT * FROM dbo.LabClass"), {}),
                 QString());
        QCOMPARE(StatementRefusal(FOutsider.get(),
                                  QStringLiteral("SELECT LabCodeId,LabClassId FROM dbo.LabCode"), {}),
                 QString());
        QCOMPARE(StatementRefusal(FOutsider.get(), QStringLiteral("EXEC CRF.GetItemToLabMapping"), {}),
                 QString());
        // The results themselves are read by plain SELECT only row by row,
        // for patients the caller may open (see the quality grid's server
        // test); the import bookkeeping not at all.
        for (const QString& table : {QStringLiteral("dbo.LabImportBatch"), QStringLiteral("dbo.LabImportContext"),
                                     QStringLiteral("dbo.LabItemMap")})
            QVERIFY2(StatementRefusal(FDoctor.get(), QStringLiteral("SELECT * FROM ") + table, {})
                         .contains(QStringLiteral("permission denied")),
                     qPrintable(table));
    }

    // Opening a context again gives the caller's batch back while it holds
    // nothing; a row, an error or source text in it, or its close, makes the
    // next open start a new one. Another login gets a batch of its own.
    void openReusesTheEmptyBatch()
    {
        const QString name = QStringLiteral("Yarv.%1").arg(FAnne);
        const TContext first = Open(FDoctor.get(), kWorld, name);
        QVERIFY(!first.LastUpdate.isValid() || first.LastUpdate.isNull());
        QCOMPARE(Open(FDoctor.get(), kWorld, name).BatchId, first.BatchId);
        QCOMPARE(Open(FDoctor.get(), QStringLiteral("labtest"), name.toUpper()).BatchId, first.BatchId);
        const TContext colleague = Open(FColleague.get(), kWorld, name);
        QCOMPARE(colleague.ContextId, first.ContextId);
        QVERIFY(colleague.BatchId != first.BatchId);
        QCOMPARE(Open(FColleague.get(), kWorld, name).BatchId, colleague.BatchId);

        // Each kind of content ends the reuse.
        int batch = first.BatchId;
        const std::pair<QString, std::function<void(int)>> fillers[] = {
            {QStringLiteral("a row"),
             [&](int ABatch) {
                 Add({At(25, 8), QStringLiteral("Labtest-Kalium"), 4.4, 0, QString(), QString(), ABatch});
             }},
            {QStringLiteral("an error"),
             [&](int ABatch) {
                 QCOMPARE(StatementRefusal(FDoctor.get(), kBatchErrors, {ABatch, 1, QStringLiteral("feil")}),
                          QString());
             }},
            {QStringLiteral("an error count alone"),
             [&](int ABatch) {
                 QCOMPARE(StatementRefusal(FDoctor.get(), kBatchErrors, {ABatch, 1, QString()}), QString());
             }},
            {QStringLiteral("source text"),
             [&](int ABatch) {
                 QCOMPARE(StatementRefusal(FDoctor.get(), kBatchData, {ABatch, QStringLiteral("<Message/>")}),
                          QString());
             }},
            {QStringLiteral("the close"),
             [&](int) {
                 QCOMPARE(StatementRefusal(FDoctor.get(), kCloseContext, {first.ContextId, At(26, 7)}),
                          QString());
             }},
        };
        for (const auto& [what, fill] : fillers) {
            fill(batch);
            const int next = Open(FDoctor.get(), kWorld, name).BatchId;
            QVERIFY2(next != batch, qPrintable(what));
            QCOMPARE(Open(FDoctor.get(), kWorld, name).BatchId, next);
            batch = next;
        }
        QVERIFY(!Open(FDoctor.get(), kWorld, name).LastUpdate.isNull());
        QCOMPARE(Value(QStringLiteral("SELECT LastUpdate FROM dbo.LabImportContext WHERE ContextId = %1")
                           .arg(first.ContextId)),
                 QStringLiteral("2025-03-26 07:00:00"));
        // The close took only the caller's own batches.
        QCOMPARE(Open(FColleague.get(), kWorld, name).BatchId, colleague.BatchId);
        // Without a study context the study name is "BASE".
        const TContext base = Open(FDoctor.get(), QStringLiteral("BASE"), name);
        QVERIFY(base.ContextId != first.ContextId);
        TestDatabaseExec(
            QStringLiteral("DELETE FROM dbo.LabImportBatch WHERE ContextId = %1").arg(base.ContextId));
        TestDatabaseExec(
            QStringLiteral("DELETE FROM dbo.LabImportContext WHERE ContextId = %1").arg(base.ContextId));
    }

    // The demo's lab data, loaded twice: the Skorm classes and form items,
    // one merged name, ten years of results with deviations, text results,
    // a "<" and a comment, recent results, every study person with results,
    // and codes whose variable names are their classes'.
    void demoData()
    {
        const QString checks = QStringLiteral(R"SQL(
SELECT string_agg(LabClassId || '=' || VarName, ',' ORDER BY LabClassId) FROM dbo.LabClass;
SELECT string_agg("ItemId" || '>' || "LabClassId", ',') FROM crf.GetItemToLabMapping();
SELECT s.LabName FROM dbo.LabCode c JOIN dbo.LabCode s ON s.LabCodeId = c.SynonymOf;
SELECT count(*) FROM dbo.LabCode c JOIN dbo.LabClass k USING (LabClassId) WHERE c.VarName <> k.VarName;
SELECT min(extract(year FROM LabDate)) || '-' || max(extract(year FROM LabDate)) FROM dbo.LabData
 WHERE LabDate < localtimestamp - interval '200 days';
SELECT count(*) > 0 FROM dbo.LabData WHERE LabDate > localtimestamp - interval '200 days';
SELECT (SELECT count(DISTINCT d.PersonId) FROM dbo.LabData d JOIN dbo.StudCase sc USING (PersonId)
          JOIN dbo.Study s USING (StudyId) WHERE s.StudName = 'Skorm')
       = (SELECT count(*) FROM dbo.StudCase sc JOIN dbo.Study s USING (StudyId) WHERE s.StudName = 'Skorm');
SELECT bool_or(DevResult = 1) AND bool_or(DevResult = 2) AND bool_or(DevResult = 3)
       AND bool_or(NumResult IS NULL AND TxtResult = 'neg') AND bool_or(ArithmeticComp = 'LT')
       AND bool_or(Comment <> '') FROM dbo.LabData;
)SQL");
        const TDemoCheck demo = CheckDemoDatabase(QStringLiteral("quenlar_demolab"), checks);
        QVERIFY2(demo.ExitCode == 0, qPrintable(demo.Errors));
        QCOMPARE(demo.Output,
                 QStringLiteral("6=UACR,8=HOYDE,9=VEKT,10=BMI,14=SYSTOLISK,15=DIASTOLISK,34=CHOL,"
                                "35=LDL,36=TRIG,37=HDL,45=HBA1C,49=CREAT,50=GFR_ESTIMATED\n"
                                "1001>9,1002>8,1003>10,1010>14,1011>15\n"
                                "B-HbA1c\n"
                                "0\n"
                                "2016-2025\n"
                                "t\n"
                                "t\n"
                                "t"));
    }
};

QTEST_GUILESS_MAIN(TestDbLabServer)
#include "tst_db_lab_server.moc"
