// Populations, the standard list, the population log and the own history
// against the test cluster: a study sees its own and the common
// populations, the standard list and the log take only a population of the
// study, the history holds only the caller's own cases, latest first, and a
// login that is no user of the database gets nothing.

#include "CRF/CRF.Patient.List.h"
#include "EPR/CaseList/EPR.CaseList.GUI.Frame.h"
#include "EPR/CaseList/Trov.Component.ReportTree.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QListWidget>
#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Popu-Test.42");
const QString kDoctor = QStringLiteral("qt_popu_doc");
const QString kNurse = QStringLiteral("qt_popu_nurse");
const QString kNoUser = QStringLiteral("qt_popu_nouser");

void RemoveRows()
{
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.PopulationLog WHERE ProcId BETWEEN 9001 AND 9009"),
             QStringLiteral("DELETE FROM dbo.CaseActivity WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName LIKE 'Popultest%')"),
             QStringLiteral(
                 "DELETE FROM dbo.UserStudySetting WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                 "WHERE StudName LIKE 'Popultest%')"),
             QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study "
                            "WHERE StudName LIKE 'Popultest%')"),
             QStringLiteral("DELETE FROM dbo.DbProcList WHERE ProcId BETWEEN 9001 AND 9009"),
             QStringLiteral("DELETE FROM dbo.UserList WHERE UserName LIKE 'qt\\_popu\\_%'"),
             QStringLiteral("DELETE FROM dbo.Study WHERE StudName LIKE 'Popultest%'"),
             QStringLiteral("DELETE FROM dbo.Person WHERE LstName = 'Popultest'"),
         })
        TestDatabaseExec(s);
    for (const QString& login : {kDoctor, kNurse, kNoUser})
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
}

QString Rows(TDataSet* ADataSet, const QStringList& AColumns)
{
    QStringList Lines;
    for (; !ADataSet->Eof(); ADataSet->Next()) {
        QStringList Fields;
        for (const QString& Column : AColumns)
            Fields << ADataSet->FieldByName(Column).AsString();
        Lines << Fields.join(QLatin1Char('|'));
    }
    ADataSet->Close();
    return Lines.join(QLatin1Char('\n'));
}

class TStudyIdValue : public IVariantDictionary
{
public:
    explicit TStudyIdValue(int AStudyId) : FStudyId(AStudyId) {}
    bool TryGetValue(const QString& AName, QVariant& AValue) override
    {
        AValue = FStudyId;
        return AName.compare(QLatin1String("StudyId"), Qt::CaseInsensitive) == 0;
    }

private:
    int FStudyId;
};

QString StateOf(TSimpleDatabase& ADb, const QString& ASQL, const QVariantList& AParams)
{
    try {
        ADb.ExecuteCommand(ASQL, AParams);
        return QString();
    } catch (const EDatabaseError& E) {
        return E.SqlState().isEmpty() ? QStringLiteral("?") + E.Message() : E.SqlState();
    }
}
} // namespace

class TestDbPopulations : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor;
    std::unique_ptr<TSimpleDatabase> FNurse;
    std::unique_ptr<TSimpleDatabase> FNoUser;
    int FStudy = 0;
    int FOther = 0;
    int FDoctorId = 0;
    int FNurseId = 0;
    QHash<QString, int> FPerson;

    static int Id(const QString& ASql) { return TestDatabaseValue(ASql).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows();
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('Popultest'), ('Popultest B')"));
        FStudy = Id(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = 'Popultest'"));
        FOther = Id(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = 'Popultest B'"));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.DbProcList (ProcId, ProcName, ProcDesc, ProcParams, HelpText, "
                           "InfoCaption, StudyId) VALUES "
                           "(9001, 'dbo.PopA', 'Gruppe: A', ':StudyId', 'hjelp A', 'Info A', %1), "
                           "(9002, 'PopB', 'B uten gruppe', '  :StudyId  ', '', '', NULL), "
                           "(9003, 'dbo.PopC', 'Gruppe: C i annen studie', ':StudyId', '', '', %2)")
                .arg(FStudy)
                .arg(FOther));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES "
                           "('Anne', 'Popultest', '1950-01-02'), ('Bente', 'Popultest', '1960-03-04'), "
                           "('Cato', 'Popultest', NULL)"));
        for (const char* name : {"Anne", "Bente", "Cato"}) {
            FPerson[name] =
                Id(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE LstName = 'Popultest' AND "
                                  "FstName = '%1'")
                       .arg(name));
            TestDatabaseExec(QStringLiteral("INSERT INTO dbo.StudCase (StudyId, PersonId) VALUES (%1, %2)")
                                 .arg(FStudy)
                                 .arg(FPerson[name]));
        }
        const QString publicRole = TestDatabaseParams().Database + QStringLiteral("_public");
        for (const QString& login : {kDoctor, kNurse, kNoUser})
            TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                                 .arg(login, kPassword, publicRole));
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.UserList (UserName) VALUES ('%1'), ('%2')").arg(kDoctor, kNurse));
        FDoctorId = Id(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(kDoctor));
        FNurseId = Id(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(kNurse));
        // Touches: the doctor Anne (old), Bente, Anne again (newest); the
        // nurse Cato.
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.CaseActivity (StudyId, PersonId, UserId, TouchedAt) VALUES "
                           "(%1, %2, %4, localtimestamp - interval '3 days'), (%1, %3, %4, localtimestamp - "
                           "interval '2 days'), "
                           "(%1, %2, %4, localtimestamp - interval '1 hour'), (%1, %5, %6, localtimestamp)")
                .arg(FStudy)
                .arg(FPerson["Anne"])
                .arg(FPerson["Bente"])
                .arg(FDoctorId)
                .arg(FPerson["Cato"])
                .arg(FNurseId));
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FNurse = TestConnectAs(&FLog, kNurse, kPassword);
        FNoUser = TestConnectAs(&FLog, kNoUser, kPassword);
    }
    void cleanupTestCase()
    {
        FDoctor.reset();
        FNurse.reset();
        FNoUser.reset();
        RemoveRows();
    }

    void populationsOfTheStudyAndCommonOnes()
    {
        const QString rows = Rows(
            FDoctor->FastQuery(QStringLiteral("EXEC dbo.GetPopulations :StudyId"), {FStudy}),
            {QStringLiteral("ProcId"), QStringLiteral("ProcDesc"), QStringLiteral("SqlText"),
             QStringLiteral("HelpText"), QStringLiteral("InfoCaption"), QStringLiteral("ProcSourceCode")});
        QCOMPARE(rows, QStringLiteral("9002|B uten gruppe|PopB :StudyId|||\n"
                                      "9001|Gruppe: A|dbo.PopA :StudyId|hjelp A|Info A|"));
        QVERIFY(!Rows(FDoctor->FastQuery(QStringLiteral("EXEC dbo.GetPopulations :StudyId"), {FOther}),
                      {QStringLiteral("ProcId")})
                     .contains(QStringLiteral("9001")));
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError, FNoUser->FastQuery(QStringLiteral("EXEC dbo.GetPopulations :StudyId"), {FStudy}));
    }

    void procedureNamesAndParametersAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("params");
        QTest::addColumn<bool>("stored");
        QTest::newRow("schema and name") << "dbo.GetCaseList"
                                         << ":StudyId" << true;
        QTest::newRow("number after a marker") << "dbo.X"
                                               << ":StudyId, 12" << false;
        QTest::newRow("statement in the name") << "dbo.X; DROP TABLE dbo.Person"
                                               << "" << false;
        QTest::newRow("quoted name") << "\"dbo\".\"X\""
                                     << "" << false;
        QTest::newRow("text in the parameters") << "dbo.X"
                                                << ":StudyId, 'a'" << false;
        QTest::newRow("two markers") << "dbo.X"
                                     << ":StudyId,:UserId" << true;
        QTest::newRow("a whole number") << "dbo.X"
                                        << "12" << true;
        QTest::newRow("nothing") << "X"
                                 << "" << true;
    }
    void procedureNamesAndParametersAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(QString, params);
        QFETCH(bool, stored);
        bool ok = true;
        try {
            TestDatabaseExec(
                QStringLiteral("INSERT INTO dbo.DbProcList (ProcId, ProcName, ProcDesc, ProcParams) "
                               "VALUES (9009, $q$%1$q$, 'x', $q$%2$q$)")
                    .arg(name, params));
        } catch (const std::exception&) {
            ok = false;
        }
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.DbProcList WHERE ProcId = 9009"));
        QCOMPARE(ok, stored);
        // Only the owner writes the table.
        QCOMPARE(StateOf(*FDoctor, QStringLiteral("DELETE FROM dbo.DbProcList"), {}),
                 QStringLiteral("42501"));
    }

    void standardListOnlyFromTheStudy_data()
    {
        QTest::addColumn<int>("proc");
        QTest::addColumn<bool>("other");
        QTest::addColumn<QString>("state");
        QTest::newRow("own study") << 9001 << false << "";
        QTest::newRow("common population") << 9002 << false << "";
        QTest::newRow("another study's population") << 9003 << false << "P0002";
        QTest::newRow("unknown population") << 9999 << false << "P0002";
        QTest::newRow("unknown study") << 9002 << true << "P0002";
    }
    void standardListOnlyFromTheStudy()
    {
        QFETCH(int, proc);
        QFETCH(bool, other);
        QFETCH(QString, state);
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.UserStudySetting WHERE UserId = %1").arg(FDoctorId));
        const int study = other ? -1 : FStudy;
        QCOMPARE(StateOf(*FDoctor, QStringLiteral("EXEC dbo.UpdateDefaultPopulation :StudyId, :ProcId"),
                         {study, proc}),
                 state);
        const QString stored = TestDatabaseValue(
            QStringLiteral("SELECT CaseList FROM dbo.UserStudySetting WHERE UserId = %1 AND StudyId = %2")
                .arg(FDoctorId)
                .arg(FStudy));
        QCOMPARE(stored, state.isEmpty() ? QString::number(proc) : QString());
        // Nobody else's setting moves.
        QCOMPARE(
            TestDatabaseValue(
                QStringLiteral("SELECT count(*) FROM dbo.UserStudySetting WHERE UserId = %1").arg(FNurseId)),
            QStringLiteral("0"));
    }

    void populationLog()
    {
        const QString add =
            QStringLiteral("EXEC dbo.AddPopulationLog :StudyId, :ProcId, :ProcDesc, :ElapsedMs");
        QCOMPARE(StateOf(*FNurse, add, {FStudy, 9001, QStringLiteral("Gruppe: A"), qint64(1500)}), QString());
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT UserId || '|' || ElapsedMs || '|' || ProcDesc FROM "
                                                  "dbo.PopulationLog WHERE ProcId = 9001")),
                 QStringLiteral("%1|1500|Gruppe: A").arg(FNurseId));
        QCOMPARE(StateOf(*FNurse, add, {FStudy, 9001, QString(), qint64(-1)}), QStringLiteral("22023"));
        QCOMPARE(StateOf(*FNurse, add, {FStudy, 9003, QString(), qint64(1)}), QStringLiteral("P0002"));
        QCOMPARE(StateOf(*FNoUser, add, {FStudy, 9001, QString(), qint64(1)}), QStringLiteral("42501"));
        // Longer than a year of milliseconds still fits.
        QCOMPARE(StateOf(*FNurse, add, {FStudy, 9002, QString(), qint64(40000000000)}), QString());
    }

    void historyHoldsOnlyTheOwnCasesLatestFirst()
    {
        QCOMPARE(Rows(FDoctor->FastQuery(QStringLiteral("EXEC dbo.GetMyActivity :StudyId"), {FStudy}),
                      {QStringLiteral("PersonId"), QStringLiteral("FullName"), QStringLiteral("DOB")}),
                 QStringLiteral("%1|Popultest, Anne|02.01.1950\n%2|Popultest, Bente|04.03.1960")
                     .arg(FPerson["Anne"])
                     .arg(FPerson["Bente"]));
        QCOMPARE(Rows(FNurse->FastQuery(QStringLiteral("EXEC dbo.GetMyActivity :StudyId"), {FStudy}),
                      {QStringLiteral("PersonId"), QStringLiteral("DOB")}),
                 QStringLiteral("%1|").arg(FPerson["Cato"]));
        QCOMPARE(Rows(FDoctor->FastQuery(QStringLiteral("EXEC dbo.GetMyActivity :StudyId"), {FOther}),
                      {QStringLiteral("PersonId")}),
                 QString());
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError, FNoUser->FastQuery(QStringLiteral("EXEC dbo.GetMyActivity :StudyId"), {FStudy}));
    }

    // The frame's tree, history and use log over what the server answers;
    // the population's function does not exist, so its list stays empty.
    void theCaseListFrameReadsThem()
    {
        TFakeStudyContext Study;
        Study.FStudyId = FStudy;
        Study.FStudyName = QStringLiteral("Popultest");
        TStudyIdValue Values(FStudy);
        TOwned<TPatientList> List = MakeOwned<TPatientList>(&Study, &Values, FDoctor.get(), &FLog);
        TfrmCaseList Frame(nullptr, List.get(), nullptr, nullptr, FDoctor.get(), nullptr, nullptr, &FLog);
        Frame.AfterStudyChange(&Study);
        QVERIFY(Frame.Usable());
        TReportTree* Tree = Frame.ReportTree();
        QCOMPARE(Tree->topLevelItemCount(), 2);
        QCOMPARE(Tree->topLevelItem(0)->text(0), QStringLiteral("B uten gruppe"));
        QCOMPARE(Tree->topLevelItem(1)->text(0), QStringLiteral("Gruppe"));
        QCOMPARE(Tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("A"));
        QCOMPARE(Frame.lbActivity->count(), 2);
        QCOMPARE(Frame.lbActivity->item(0)->text().section(QLatin1Char('\t'), 0, 0),
                 QString::number(FPerson["Anne"]));
        QCOMPARE(Frame.lbActivity->item(1)->text().section(QLatin1Char('\t'), 0, 1),
                 QStringLiteral("%1\tPopultest, Bente").arg(FPerson["Bente"]));

        const auto Uses = [this] {
            return TestDatabaseValue(
                       QStringLiteral(
                           "SELECT count(*) FROM dbo.PopulationLog WHERE ProcId = 9001 AND UserId = %1")
                           .arg(FDoctorId))
                .toInt();
        };
        const int Before = Uses();
        QVERIFY(Tree->Select(9001));
        Frame.PopulationRequested();
        QCOMPARE(Frame.QueryText(), QStringLiteral("EXEC dbo.PopA :StudyId"));
        QCOMPARE(Frame.Title(), QStringLiteral("A"));
        QCOMPARE(Frame.InfoCaption(), QStringLiteral("Info A"));
        QCOMPARE(Uses(), Before + 1);
        QCOMPARE(Frame.Count(), 0);
        QVERIFY(Frame.Usable());
    }

    // The demo study loads twice into a database of its own: three
    // populations in two groups, each giving some of the demo user's cases,
    // three dozen more cases, and the user's history written once.
    void demoStudy()
    {
        const QString checks = QStringLiteral(R"SQL(
SELECT string_agg("ProcDesc" || '=' || "SqlText", '|' ORDER BY "ProcDesc")
  FROM dbo.GetPopulations((SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm'));
SELECT concat_ws('|',
  (SELECT count(*) >= 40 FROM dbo.StudCase sc JOIN dbo.Study s ON s.StudyId = sc.StudyId WHERE s.StudName = 'Skorm'),
  (SELECT count(*) > 0 FROM dbo.DemoCaseListMyRelations((SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm'))),
  (SELECT count(*) > 0 FROM dbo.DemoCaseListToControl((SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm'))),
  (SELECT count(*) > 0 FROM dbo.DemoCaseListBornBefore1960((SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm'))),
  (SELECT count(*) FROM dbo.GetMyActivity((SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm'))),
  (SELECT bool_and("DOB" < timestamp '1960-01-01')
     FROM dbo.DemoCaseListBornBefore1960((SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm'))));
)SQL");
        const TDemoCheck demo = CheckDemoDatabase(QStringLiteral("quenlar_demopopulations"), checks);
        QVERIFY2(demo.ExitCode == 0, qPrintable(demo.Errors));
        QCOMPARE(demo.Output,
                 QStringLiteral("Alder: Født før 1960=dbo.DemoCaseListBornBefore1960 :StudyId|"
                                "Alle pasienter i studien=dbo.GetCaseList :StudyId|"
                                "Mine pasienter: Med relasjon til meg=dbo.DemoCaseListMyRelations :StudyId|"
                                "Mine pasienter: Til kontroll=dbo.DemoCaseListToControl :StudyId|"
                                "Mine siste pasienter=dbo.GetCaseListMyRelations :StudyId\n"
                                "t|t|t|t|6|t"));
    }
};

QTEST_MAIN(TestDbPopulations)
#include "tst_db_populations.moc"
