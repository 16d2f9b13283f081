// The quality grid's data over a grid component of the test's own and a
// database of canned answers: the population (a missing procedure id, a
// person twice, a refused procedure text, a row failing part-way), the sort
// by name, the columns a collector's variables make, the cells before and
// after Lock with the fixed headers, the count-mismatch lines, the newer
// value kept by a row, the captions, the export with its quoting and code
// page, and the selection.

#include "EPR/QA/EPR.QA.Collector.Standard.h"
#include "EPR/QA/EPR.QA.DataPoint.Standard.h"
#include "EPR/QA/EPR.QA.Matrix.h"
#include "EPR/QA/EPR.QA.PointFactory.h"
#include "EPR/QA/FakePersonGrid.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"
#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
class TFakeProgress : public IProgress
{
public:
    QList<double> Values;
    QString GetInfo() const override { return QString(); }
    void SetInfo(const QString&) override {}
    void Done() override {}
    void SetProgress(double AValue) override { Values.append(AValue); }
    void SetHeader(const QString&) override {}
};

const TColumns kProcColumns = {{"ProcName", TFieldType::ftString},
                               {"ProcDesc", TFieldType::ftString},
                               {"ProcParams", TFieldType::ftString}};
const TColumns kPersonColumns = {{"PersonId", TFieldType::ftInteger},  {"InfoText", TFieldType::ftString},
                                 {"FullName", TFieldType::ftString},   {"DOB", TFieldType::ftDateTime},
                                 {"NationalId", TFieldType::ftString}, {"GenderId", TFieldType::ftInteger}};
const TColumns kValueColumns = {{"PersonId", TFieldType::ftInteger},
                                {"VarName", TFieldType::ftString},
                                {"NumResult", TFieldType::ftFloat},
                                {"LabDate", TFieldType::ftDateTime},
                                {"ResultId", TFieldType::ftInteger}};

QVariantList Person(int AId, const QString& AName, const QString& AInfo = QStringLiteral("info"))
{
    return {AId, AInfo, AName, QDateTime(QDate(1950, 1, 2), QTime(0, 0)), QStringLiteral("02015012345"), 1};
}

QVariantList Value(int APersonId, const QString& AName, double AValue, const QDate& ADate, int ARowId)
{
    return {APersonId, AName, AValue, QDateTime(ADate, QTime(8, 0)), ARowId};
}

// The grid data with its database, log, grid and progress.
struct TWorld
{
    TRecordingLog Log;
    TCannedSql Sql;
    TFakeGrid Grid;
    TFakeProgress Progress;
    TDataPointFactory Factory;
    // The answers: the procedure row (none when empty), the persons, the
    // values of the lab statement.
    QVariantList ProcRow;
    QList<QVariantList> Persons;
    QList<QVariantList> Values;
    bool RefuseCaptions = false;
    QList<QVariantList> Captions;
    TOwned<TPersonGridData> Data;

    TWorld()
    {
        Factory.RegisterClass(QStringLiteral("LAB.LDL"), &NewDataPoint<TLdlDatapoint>);
        Sql.OnQuery = [this](const QString& ASql, const QVariantList&, TMemoryDataSet& AData) {
            if (ASql.contains(QLatin1String("DbProcList")))
                Rows(AData, kProcColumns, ProcRow.isEmpty() ? QList<QVariantList>{} : QList<QVariantList>{ProcRow});
            else if (ASql.startsWith(QLatin1String("EXEC Report.GetColumnCaptions"))) {
                if (RefuseCaptions)
                    throw EDatabaseError(QStringLiteral("permission denied for function getcolumncaptions"));
                Rows(AData, {{"Caption", TFieldType::ftString}, {"VarSpec", TFieldType::ftString}}, Captions);
            } else if (ASql.startsWith(QLatin1String("EXEC ")) && !ASql.contains(QLatin1String("Report.")))
                Rows(AData, kPersonColumns, Persons);
            else if (ASql.contains(QLatin1String("LabData")))
                Rows(AData, kValueColumns, Values);
            else if (ASql.contains(QLatin1String("AddSelection ")))
                Rows(AData, {{"SelId", TFieldType::ftInteger}}, {{77}});
        };
        Data = MakeOwned<TPersonGridData>(&Grid, &Progress, &Sql, &Log);
    }

    // Reads the population, runs a lab collector for the names and locks.
    void Fill(const QString& ANames = QStringLiteral("CHOL,LDL"))
    {
        Data->PreparePopulation(12);
        TLabSetCollector lipids(QStringLiteral("Lipider"), ANames, &Factory, &Sql, &Log);
        Data->AddData(&lipids);
        Data->Lock();
    }

    QString Text(int ACol, int ARow) const
    {
        TDataPoint* point = nullptr;
        int format = 0;
        return Data->GetCellText(ACol, ARow, point, format);
    }
    // The persons' ids from the first data row down.
    QList<int> RowOrder() const
    {
        QList<int> ids;
        for (int row = 1; row < Grid.RowCount; ++row)
            if (TPersonGridRow* p = Data->GetPatientAtRow(row))
                ids.append(p->PersonId());
        return ids;
    }
    QStringList StatementsLike(const QString& APart) const
    {
        QStringList result;
        for (const QString& s : Sql.Statements)
            if (s.contains(APart))
                result.append(s);
        return result;
    }
};
} // namespace

class TestQaMatrix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void population_data()
    {
        QTest::addColumn<QVariantList>("procRow");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("description");

        QTest::newRow("listed") << QVariantList{"dbo.GetCaseListMyRelations", "Mine siste pasienter", ":StudyId"}
                                << "EXEC dbo.GetCaseListMyRelations :StudyId [4]"
                                << "dbo.GetCaseListMyRelations" << "Mine siste pasienter";
        QTest::newRow("missing id") << QVariantList{} << "EXEC GetCaseListMyRelations"
                                    << "GetCaseListMyRelations" << "Aktive relasjoner";
    }

    // The procedure of dbo.DbProcList runs read-only with the study id
    // bound; a missing id runs "GetCaseListMyRelations" without parameters.
    void population()
    {
        QFETCH(QVariantList, procRow);
        QFETCH(QString, statement);
        QFETCH(QString, procedure);
        QFETCH(QString, description);
        TWorld w;
        w.Sql.OnQuery = [&, inner = w.Sql.OnQuery](const QString& ASql, const QVariantList& AParams,
                                                   TMemoryDataSet& AData) {
            if (ASql.startsWith(QLatin1String("SELECT StudyId")))
                Rows(AData, {{"StudyId", TFieldType::ftInteger}}, {{4}});
            else
                inner(ASql, AParams, AData);
        };
        w.ProcRow = procRow;
        w.Data->PrepareStudy(QStringLiteral("SKORM"));
        QCOMPARE(w.Data->StudyId(), 4);
        w.Data->PreparePopulation(12);
        QCOMPARE(w.Data->PopProcedure(), procedure);
        QCOMPARE(w.Data->PopDescription(), description);
        const int at = int(w.Sql.Statements.indexOf(statement));
        QVERIFY2(at > 0, qPrintable(w.Sql.Statements.join('\n')));
        QCOMPARE(w.Sql.Statements[at - 1], QStringLiteral("BEGIN TRANSACTION READ ONLY"));
    }

    // A procedure text that is not a case-list call runs nothing: the
    // population stays empty and the refusal is logged.
    void refusedProcedure()
    {
        TWorld w;
        w.ProcRow = {"dbo.GetCaseList; DROP TABLE dbo.Person", "x", ""};
        w.Persons = {Person(1, "Anne")};
        w.Data->PreparePopulation(12);
        QCOMPARE(w.Data->DataRows(), 0);
        QVERIFY(w.StatementsLike("DROP").isEmpty());
        QVERIFY(w.Log.Contains("Refused population query", "SilentError"));
    }

    // A person twice gets one row, the first; names sort ordinally
    // (capitals first); the rows fill every fixed column of their row.
    void rowsSortedByName()
    {
        TWorld w;
        w.Persons = {Person(1, "anne"), Person(2, "Bjørn"), Person(3, "Anne", "first"), Person(3, "Anne", "second"),
                     Person(4, "Åse")};
        w.Data->PreparePopulation(12);
        QCOMPARE(w.Data->DataRows(), 4);
        QCOMPARE(w.Grid.GetDataRowCount(), 4);
        QCOMPARE(w.RowOrder(), (QList<int>{3, 2, 1, 4}));
        QCOMPARE(w.Data->GetPatientAtRow(1)->InfoText(), QStringLiteral("first"));
        for (int col = 0; col < 5; ++col) {
            IGridCellObject* object = nullptr;
            QVERIFY(w.Grid.TryGetObject(col, 2, object));
            QCOMPARE(dynamic_cast<TPersonGridRow*>(object)->PersonId(), 2);
        }
        QVERIFY(!w.Data->GetPatientAtRow(0));
    }

    // A row failing to load: the rows before it are placed, then the error
    // goes to the caller.
    void populationFailingPartWay()
    {
        TWorld w;
        QVariantList broken = Person(2, "Berit");
        broken[3] = QStringLiteral("not a date");
        w.Persons = {Person(1, "Anne"), broken, Person(3, "Cecilie")};
        QVERIFY_THROWS_EXCEPTION(std::exception, w.Data->PreparePopulation(12));
        QCOMPARE(w.RowOrder(), (QList<int>{1}));
    }

    // Before Lock every cell reads "(not ready)"; after it the fixed
    // headers, the person columns, the captions, the points and the
    // columns of persons without a value.
    void cellsBeforeAndAfterLock()
    {
        TWorld w;
        w.Persons = {Person(1, "Anne \"Nan\" Hansen"), Person(2, "Berit")};
        w.Values = {Value(1, "LDL", 2.5, QDate(2024, 3, 1), 10)};
        w.Captions = {{"LDL-kolesterol", "LAB.LDL"}};
        w.Data->AddDefaultCaptions();
        w.Data->PreparePopulation(12);
        TLabSetCollector lipids(QStringLiteral("Lipider"), QStringLiteral("CHOL,LDL"), &w.Factory, &w.Sql, &w.Log);
        w.Data->AddData(&lipids);
        for (int col : {0, 3, 5})
            for (int row : {0, 1})
                QCOMPARE(w.Text(col, row), QStringLiteral("(not ready)"));
        w.Data->Lock();
        QVERIFY(w.Data->Locked());

        // CHOL has no value: one column only.
        QCOMPARE(w.Data->FieldCount(), 1);
        QCOMPARE(w.Data->VarName(0), QStringLiteral("LAB.LDL"));
        QCOMPARE(w.Data->FieldType(0), TFieldType::ftFloat);
        const QStringList header = {w.Text(0, 0), w.Text(1, 0), w.Text(2, 0), w.Text(3, 0), w.Text(4, 0),
                                    w.Text(5, 0)};
        QCOMPARE(header, (QStringList{"PID", "FDato", "FNr", "Navn", "Info", "LDL-kolesterol"}));
        QCOMPARE(w.Text(0, 1), QStringLiteral("1"));
        QCOMPARE(w.Text(1, 1), QStringLiteral("02.01.1950"));
        QCOMPARE(w.Text(2, 1), QStringLiteral("02015012345"));
        QCOMPARE(w.Text(3, 1), QStringLiteral("Anne \"Nan\" Hansen"));
        QCOMPARE(w.Text(4, 1), QStringLiteral("info"));

        TDataPoint* point = nullptr;
        int format = 0;
        QCOMPARE(w.Data->GetCellText(5, 1, point, format), QStringLiteral("2,5"));
        QVERIFY(point && dynamic_cast<TLdlDatapoint*>(point));
        QCOMPARE(format, TPersonGridData::kFormatRight);
        w.Data->GetCellText(1, 1, point, format);
        QCOMPARE(format, TPersonGridData::kFormatLeft);
        QVERIFY(!point);

        // Berit has no LDL: an empty cell that holds the column.
        IGridCellObject* object = nullptr;
        QVERIFY(w.Grid.TryGetObject(5, 2, object));
        QCOMPARE(dynamic_cast<IVarName*>(object)->GetVarName(), QStringLiteral("LAB.LDL"));
        QCOMPARE(w.Text(5, 2), QString());
        QVERIFY(!w.Data->GetDatapoint(5, 2, point));
        // A data cell without object.
        w.Grid.SetObject(5, 2, nullptr);
        QCOMPARE(w.Text(5, 2), QStringLiteral("nil"));

        double value = 0;
        TPersonGridRow* berit = w.Data->GetPatientAtRow(2);
        QVERIFY(!berit->GetValue(QStringLiteral("LAB.LDL"), value));
        QCOMPARE(value, -1.0);
        QVERIFY(w.Data->GetPatientAtRow(1)->GetValue(QStringLiteral("LAB.LDL"), value));
        QCOMPARE(value, 2.5);
    }

    // The progress follows the batches; the grid gets a column per variable
    // read with a number, in name order, titled by caption or by name.
    void columnsAndProgress()
    {
        TWorld w;
        for (int i = 1; i <= 120; ++i)
            w.Persons.append(Person(i, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'))));
        // HDL given as text only: no number, no value, no column.
        QVariantList textOnly = Value(2, "HDL", 0, QDate(2024, 3, 1), 12);
        textOnly[2] = QVariant();
        w.Values = {Value(1, "LDL", 2.5, QDate(2024, 3, 1), 10), Value(1, "CHOL", 5.0, QDate(2024, 3, 1), 11),
                    textOnly};
        w.Data->AddDefaultCaptions();
        w.Fill(QStringLiteral("LDL,CHOL,HDL"));
        QCOMPARE(w.Progress.Values, (QList<double>{50.0 / 120 * 100, 100.0 / 120 * 100, 100}));
        QCOMPARE(w.Data->FieldCount(), 2);
        QCOMPARE(w.Grid.GetDataColCount(), 2);
        QCOMPARE(w.Text(5, 0), QStringLiteral("LAB.CHOL"));
        QCOMPARE(w.Text(6, 0), QStringLiteral("LAB.LDL"));
        QCOMPARE(w.StatementsLike("LabData").size(), 3);
    }

    // The counts of the grid and the data differ: silent warnings with the
    // grid's count first; the cells still fill.
    void countMismatch()
    {
        TWorld w;
        w.Persons = {Person(1, "Anne"), Person(2, "Berit")};
        w.Values = {Value(1, "LDL", 2.5, QDate(2024, 3, 1), 10), Value(2, "CHOL", 5.0, QDate(2024, 3, 1), 11)};
        w.Data->PreparePopulation(12);
        TLabSetCollector lipids(QStringLiteral("Lipider"), QStringLiteral("CHOL,LDL"), &w.Factory, &w.Sql, &w.Log);
        w.Grid.KeepColCount = true;
        w.Data->AddData(&lipids);
        w.Grid.RowCount = 4;
        w.Data->Lock();
        QVERIFY2(w.Log.Contains("DataCol count mismatch: 1 <> 2", "SilentWarning"), qPrintable(w.Log.Lines().join('\n')));
        QVERIFY(w.Log.Contains("DataRow count mismatch: 3 <> 2", "SilentWarning"));
        QCOMPARE(w.Text(5, 2), QStringLiteral("5"));

        // Equal counts: no line.
        TWorld quiet;
        quiet.Persons = w.Persons;
        quiet.Values = w.Values;
        quiet.Fill();
        QVERIFY(!quiet.Log.Contains("mismatch"));
    }

    // A row keeps the newer value of a variable: a later time, on equal
    // times the higher row id; the counter says what happened.
    void rowKeepsNewerValue()
    {
        TRecordingLog log;
        TPersonGridRow row(1, &log);
        const TDateTime march(EncodeDate(2024, 3, 1)), may(EncodeDate(2024, 5, 1));
        row.AddData(10, march, QStringLiteral("LAB.LDL"), 3.0);
        row.AddData(11, may, QStringLiteral("LAB.LDL"), 2.0);
        row.AddData(9, march, QStringLiteral("LAB.LDL"), 4.0);
        row.AddData(8, may, QStringLiteral("LAB.LDL"), 5.0);
        row.AddData(12, may, QStringLiteral("LAB.LDL"), 1.5);
        double value = 0;
        QVERIFY(row.GetValue(QStringLiteral("LAB.LDL"), value));
        QCOMPARE(value, 1.5);
        QCOMPARE(row.Counter().Added, 1);
        QCOMPARE(row.Counter().Updated, 2);
        QCOMPARE(row.Counter().Skipped, 2);

        // AddDatapoint: kept when new, else the existing point takes the
        // values whatever their time.
        auto point = std::make_unique<TDataPoint>(QStringLiteral("ITEM.BMI"), 24.0, march, 1);
        TDataPoint* kept = point.get();
        QVERIFY(row.AddDatapoint(std::move(point)));
        QVERIFY(!row.AddDatapoint(std::make_unique<TDataPoint>(QStringLiteral("ITEM.BMI"), 26.0, TDateTime(1.0), 2)));
        TDataPoint* found = nullptr;
        QVERIFY(row.GetDatapoint(QStringLiteral("ITEM.BMI"), found));
        QCOMPARE(found, kept);
        QCOMPARE(found->Value(), 26.0);
        QCOMPARE(found->UpdateCount(), 2);
    }

    // Captions: a failing read is a silent warning and leaves none (the
    // names are shown); an empty caption is an assertion.
    void captions()
    {
        TWorld w;
        w.Captions = {{"LDL-kolesterol", "LAB.LDL"}};
        w.Data->AddDefaultCaptions();
        QString title;
        QVERIFY(w.Data->Captions()->TryGetTitle(QStringLiteral("LAB.LDL"), title));
        QCOMPARE(title, QStringLiteral("LDL-kolesterol"));
        QVERIFY(!w.Data->Captions()->TryGetSubtitle(QStringLiteral("LAB.LDL"), title));
        QCOMPARE(title, QString());
        QCOMPARE(w.Data->Captions()->GetDisplayName(), QStringLiteral("Variable captions"));

        w.RefuseCaptions = true;
        w.Data->AddDefaultCaptions();
        QVERIFY(w.Log.Contains("permission denied", "SilentWarning"));
        QVERIFY(!w.Data->Captions()->TryGetTitle(QStringLiteral("LAB.LDL"), title));
        QCOMPARE(title, QStringLiteral("LAB.LDL"));

        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 w.Data->Captions()->SetVariableTitle(QStringLiteral("LAB.X"), QString()));
        TVarCaptions bare(&w.Log);
        TBareConnection noSql;
        bare.AfterLogin(&noSql);
        QCOMPARE(bare.Count(), 0);
    }

    void columnLookup()
    {
        TPersonGridColumnList list;
        list.Add(std::make_unique<TPersonGridColumn>(QStringLiteral("LAB.LDL"), QStringLiteral("first")));
        list.Add(std::make_unique<TPersonGridColumn>(QStringLiteral("lab.ldl"), QStringLiteral("last")));
        TPersonGridColumn* column = nullptr;
        QVERIFY(list.TryGetColumn(QStringLiteral("Lab.Ldl"), column));
        QCOMPARE(column->Title(), QStringLiteral("last"));
        QVERIFY(!list.ContainsVariable(QStringLiteral("LAB.HDL")));
    }

    void exportFile_data()
    {
        QTest::addColumn<bool>("unidentified");
        QTest::addColumn<QByteArray>("expected");
        // Header, Anne, Berit; every cell quoted and followed by ';'.
        QTest::newRow("identified") << false
                                    << QByteArray("\"PID\";\"FDato\";\"FNr\";\"Navn\";\"Info\";\"LAB.LDL\";\r\n"
                                                  "\"1\";\"02.01.1950\";\"02015012345\";\"Anne \"\"Nan\"\" "
                                                  "S\xf8rensen\";\"info\";\"2,5\";\r\n"
                                                  "\"2\";\"02.01.1950\";\"02015012345\";\"Berit\";\"p\xe5 \"\"ferie\"\"\";\"\";\r\n");
        QTest::newRow("unidentified") << true
                                      << QByteArray("\"PID\";\"Info\";\"LAB.LDL\";\r\n"
                                                    "\"1\";\"info\";\"2,5\";\r\n"
                                                    "\"2\";\"p\xe5 \"\"ferie\"\"\";\"\";\r\n");
    }

    // The export: Windows-1252, quotes doubled; without identity it keeps
    // the person id and the info text.
    void exportFile()
    {
        QFETCH(bool, unidentified);
        QFETCH(QByteArray, expected);
        TWorld w;
        w.Persons = {Person(1, QStringLiteral("Anne \"Nan\" Sørensen")), Person(2, "Berit", "på \"ferie\"")};
        w.Values = {Value(1, "LDL", 2.5, QDate(2024, 3, 1), 10)};
        w.Fill();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("grid.txt"));
        w.Data->SaveToFile(file, unidentified);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), expected);

        // A file that cannot be written is an error, not a silent loss.
        QVERIFY_THROWS_EXCEPTION(EInOutError,
                                 w.Data->SaveToFile(dir.filePath(QStringLiteral("missing/grid.txt")), unidentified));
    }

    // The selection holds the population; all members or none.
    void saveToSelection()
    {
        TWorld w;
        w.Persons = {Person(1, "Anne"), Person(2, "Berit")};
        w.Data->PreparePopulation(12);
        w.Sql.Statements.clear();
        QCOMPARE(w.Data->SaveToSelection(QStringLiteral("Mine"), QStringLiteral("Beskrivelse")), 77);
        QCOMPARE(w.Sql.Statements, (QStringList{"BEGIN TRANSACTION",
                                                "EXEC Report.AddSelection :StudyId,:Title,:Description [0|Mine|Beskrivelse]",
                                                "EXEC Report.AddSelectionMember :SelId,:PersonId [77|1]",
                                                "EXEC Report.AddSelectionMember :SelId,:PersonId [77|2]", "SELECT 1",
                                                "COMMIT"}));

        w.Sql.OnCommand = [](const QString& ASql, const QVariantList& AParams) {
            if (ASql.contains(QLatin1String("AddSelectionMember")) && AParams.value(1).toInt() == 2)
                throw EDatabaseError(QStringLiteral("permission denied"));
        };
        w.Sql.Statements.clear();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, w.Data->SaveToSelection(QStringLiteral("Mine"), QString()));
        QVERIFY(!w.Sql.Statements.contains(QStringLiteral("COMMIT")));
        QCOMPARE(w.Sql.Statements.last(), QStringLiteral("ROLLBACK"));
    }

    // A set collector's statement: the names as the log shows them (quotes
    // doubled) and as bound; without a name it cannot be made.
    void setCollectorStatements()
    {
        TWorld w;
        TLabSetCollector lipids(QStringLiteral("Lipider"), QStringLiteral(" CHOL, O'LDL ,"), &w.Factory, &w.Sql, &w.Log);
        QVERIFY(lipids.SQL().endsWith(QStringLiteral("WHERE ( ld.PersonId IN {IdList} ) AND lc.VarName IN ('CHOL','O''LDL')")));
        QVERIFY(lipids.BoundSQL().endsWith(QStringLiteral("WHERE ( ld.PersonId = ANY(:IdList) ) AND lc.VarName = ANY(:VarNames)")));
        QVERIFY(w.Log.Contains(QStringLiteral("TLabSetCollector: SELECT ld.PersonId"), "Add"));
        QCOMPARE(lipids.MaxBatchSize(), 50);
        QCOMPARE(lipids.VarPrefix(), QStringLiteral("LAB."));
        QVERIFY_THROWS_EXCEPTION(EArgumentException,
                                 TLabSetCollector(QStringLiteral("Tom"), QStringLiteral(" , "), &w.Factory, &w.Sql, &w.Log));

        // The bound values: the batch's ids, then the names.
        TPersonGridRow anne(1, &w.Log), berit(2, &w.Log);
        lipids.AddRow(&anne);
        lipids.AddRow(&berit);
        QVERIFY_THROWS_EXCEPTION(EArgumentException, lipids.AddRow(&anne));
        QCOMPARE(lipids.BatchSize(), 2);
        QVERIFY(!lipids.BatchFull());
        QVariantList bound;
        w.Sql.OnQuery = [&bound](const QString&, const QVariantList& AParams, TMemoryDataSet&) { bound = AParams; };
        lipids.RunBatch(4);
        QCOMPARE(bound, (QVariantList{QVariant(QVariantList{1, 2}), QVariant(QStringList{"CHOL", "O'LDL"})}));
        QCOMPARE(lipids.BatchSize(), 0);
        QVERIFY(w.Log.Contains(QStringLiteral("IN (1,2) ) AND lc.VarName IN ('CHOL','O''LDL')"), "SilentSuccess"));
        QVERIFY(w.Log.Contains(QStringLiteral("RunBatch(4)"), "Enter"));
        QVERIFY(w.Log.Contains(QStringLiteral("Rows processed: 0")));
    }

    // Clear: the grid keeps one empty data row and column; nothing points
    // at the freed rows.
    void clear()
    {
        TWorld w;
        w.Persons = {Person(1, "Anne")};
        w.Values = {Value(1, "LDL", 2.5, QDate(2024, 3, 1), 10)};
        w.Fill();
        w.Data->Clear();
        QCOMPARE(w.Grid.RowCount, 2);
        QCOMPARE(w.Grid.ColCount, 6);
        QCOMPARE(w.Grid.Cells.Count(), 0);
        QCOMPARE(w.Data->DataRows(), 0);
        QVERIFY(!w.Data->HasData());
        QCOMPARE(w.Text(0, 1), QStringLiteral("(not ready)"));
    }
};

QTEST_GUILESS_MAIN(TestQaMatrix)
#include "tst_qa_matrix.moc"
