// Prescriptions and the print queue without a server: the list-box texts
// (pack count, refills with their texts, simple and full, form names), the
// filter, copies, saving once, marking for print and as printed (counting
// statements), refused print states keeping the status, the problem code's
// error only logged, queue rows of forms 0 and 3 left out, reloads that
// replace the list or leave it empty, and the escaped record cell.

#include "EPR/Drug/EPR.Drug.Prescription.List.h"
#include "EPR/Drug/EPR.Drug.Prescription.Pack.h"
#include "EPR/Drug/EPR.Drug.Prescription.h"
#include "EPR/Drug/EPR.Drug.Reimbursement.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"

#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "common/DrugFixtures.h"

#include <QtTest>

namespace {

const TDateTime kNow = EncodeDateTime(2024, 6, 15, 12, 0, 0);

void FillLookupTables()
{
    RxTypeNames = {QStringLiteral("Udefinert"), QStringLiteral("Hvit"), QStringLiteral("Blå"),
                   QStringLiteral("Narkotika")};
    for (int i = 0; i < 10; ++i)
        RefillTexts[size_t(i)] = QStringLiteral(" %1 gang(er) ").arg(i);
}

// A treatment loaded as the drug list loads it.
std::unique_ptr<TDrugTreatment> Treatment(const QString& ADrugName = QStringLiteral("Paracet"),
                                          const QString& ARxText = QStringLiteral("ved smerter"))
{
    TMemoryDataSet data;
    TDrugRow row;
    row.TreatId = 7;
    row.DrugName = ADrugName;
    row.StartAt = EncodeDateTime(2024, 6, 1, 8, 0, 0);
    row.RxText = ARxText;
    DrugRows(data, {row});
    auto treatment = std::make_unique<TDrugTreatment>(row.StartAt);
    treatment->Load(&data);
    return treatment;
}

TDrugPack Pack(double ASize, const QString& AUnit, const QString& AName = QStringLiteral("blister"))
{
    TDrugPack pack;
    pack.SetPackSize(ASize);
    pack.SetPackSizeUnit(AUnit);
    pack.SetPackName(AName);
    return pack;
}

// Queue rows: the treatment's columns and the prescription's.
void QueueRows(TMemoryDataSet& AData, const QList<QPair<int, int>>& APrescIdAndType)
{
    TColumns columns = DrugColumns();
    columns += TColumns{{"PackSize", TFieldType::ftFloat},   {"PackSizeUnit", TFieldType::ftString},
                        {"PackName", TFieldType::ftString},  {"PrescId", TFieldType::ftInteger},
                        {"PackCount", TFieldType::ftInteger}, {"Refills", TFieldType::ftInteger},
                        {"RxType", TFieldType::ftInteger},   {"RxPrint", TFieldType::ftInteger},
                        {"ProbCode", TFieldType::ftString},  {"PrescribedAt", TFieldType::ftDateTime}};
    // RxText is the prescription's instruction text in a queue row.
    QList<QVariantList> rows;
    for (const auto& [id, rxType] : APrescIdAndType) {
        TDrugRow row;
        row.TreatId = 100 + id;
        row.DrugName = QStringLiteral("Drug%1").arg(id);
        row.StartAt = EncodeDateTime(2024, 5, 1, 8, 0, 0);
        row.RxText = QStringLiteral("1 om dagen");
        rows.append(DrugValues(row) + QVariantList{98.0, QStringLiteral("stk"), QStringLiteral("boks"), id, 1, 2,
                                                   rxType, 0, QStringLiteral("T90"),
                                                   EncodeDateTime(2024, 6, id, 9, 0, 0).ToQDateTime()});
    }
    Rows(AData, columns, rows);
}

} // namespace

class TestDrugPrescription : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { FillLookupTables(); }
    void listboxTexts_data();
    void listboxTexts();
    void match_data();
    void match();
    void packAndCodeTexts();
    void assignMakesAnUnsavedCopy();
    void saveOnce();
    void markForPrintingAndPrinted();
    void refusedPrintStatusKeepsTheStatus_data();
    void refusedPrintStatusKeepsTheStatus();
    void problemCodeErrorOnlyLogged();
    void queueSkipsUnknownForms();
    void reloadReplacesTheList();
    void failingReloadLeavesTheListEmpty();
    void escapedCell();
};

void TestDrugPrescription::listboxTexts_data()
{
    QTest::addColumn<int>("packCount");
    QTest::addColumn<int>("refills");
    QTest::addColumn<int>("rxType");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<QString>("expected");
    const QString drug = QStringLiteral("100 stk\tParacet tablett 500 mg\t");
    QTest::newRow("one pack, no refills") << 1 << 0 << 1 << false << drug + "ved smerter\tHvit\t";
    QTest::newRow("no packs: no count") << 0 << 0 << 1 << false << drug + "ved smerter\tHvit\t";
    QTest::newRow("three packs") << 3 << 0 << 2 << false << "3 x " + drug + "ved smerter\tBlå\t";
    QTest::newRow("two refills with text") << 1 << 2 << 1 << false
                                           << drug + "ved smerter\tHvit\tReit: 2 - 2 gang(er)";
    QTest::newRow("nine refills with text") << 1 << 9 << 1 << false
                                            << drug + "ved smerter\tHvit\tReit: 9 - 9 gang(er)";
    QTest::newRow("twelve refills alone") << 1 << 12 << 1 << false << drug + "ved smerter\tHvit\tReit: 12";
    QTest::newRow("simple: no text, no refills") << 3 << 2 << 2 << true << "3 x " + drug + "\tBlå";
    QTest::newRow("undefined form") << 1 << 0 << 0 << true << drug + "\tUdefinert";
    QTest::newRow("narcotics") << 1 << 0 << 3 << true << drug + "\tNarkotika";
}

void TestDrugPrescription::listboxTexts()
{
    QFETCH(int, packCount);
    QFETCH(int, refills);
    QFETCH(int, rxType);
    QFETCH(bool, simple);
    QFETCH(QString, expected);
    TCannedSql sql;
    TRecordingLog log;
    auto treatment = Treatment();
    TDrugPrescription rx(treatment.get(), &sql, &log);
    const TDrugPack pack = Pack(100, QStringLiteral("stk"));
    rx.SetPackInfo(&pack);
    rx.SetPackCount(packCount);
    rx.SetRefills(refills);
    rx.SetRxType(TRxType(rxType));
    QCOMPARE(rx.AsListbox(simple), expected);
    QVERIFY(sql.Statements.isEmpty());
}

void TestDrugPrescription::match_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blank") << "   " << true;
    QTest::newRow("drug, other case") << "pARAcet" << true;
    QTest::newRow("form name") << "hvit" << true;
    QTest::newRow("pack size") << "100 STK" << true;
    QTest::newRow("instruction text never") << "smerter" << false;
    QTest::newRow("not there") << "Ibux" << false;
}

void TestDrugPrescription::match()
{
    QFETCH(QString, filter);
    QFETCH(bool, expected);
    TCannedSql sql;
    TRecordingLog log;
    auto treatment = Treatment();
    TDrugPrescription rx(treatment.get(), &sql, &log);
    const TDrugPack pack = Pack(100, QStringLiteral("stk"));
    rx.SetPackInfo(&pack);
    rx.SetRxType(TRxType::rxtWhite);
    QCOMPARE(rx.Match(filter), expected);
}

void TestDrugPrescription::packAndCodeTexts()
{
    TDrugPack pack = Pack(2.5, QStringLiteral("ml"), QStringLiteral("hetteglass"));
    QCOMPARE(pack.AsListbox(false), QStringLiteral("2,5 ml\thetteglass"));
    QVERIFY(pack.IsCurrent());

    // Missing columns take -1 and empty texts; texts of a pack are trimmed.
    TMemoryDataSet data;
    Rows(data, {{"PackSize", TFieldType::ftFloat}, {"PackName", TFieldType::ftString}}, {{28.0, QStringLiteral(" boks ")}});
    pack.Load(&data);
    QCOMPARE(pack.PackSize(), 28.0);
    QCOMPARE(pack.PackName(), QStringLiteral("boks"));
    QCOMPARE(pack.PackSizeUnit(), QString());

    TCannedSql sql;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        Rows(AData,
             {{"CodeId", TFieldType::ftInteger}, {"CodeText", TFieldType::ftString},
              {"CodeHeader", TFieldType::ftString}, {"CodeInfo", TFieldType::ftString}},
             {{12, QStringLiteral("T90"), QStringLiteral("Diabetes type 2"), QStringLiteral("Vilkår 1")}});
    };
    TReimbursementCode code;
    code.SetCodeId(12);
    code.Populate(&sql);
    QCOMPARE(sql.Statements, QStringList{"EXEC dbo.LoadReimbursementCode :CodeId [12]"});
    QCOMPARE(code.AsListbox(false), QStringLiteral("T90\tDiabetes type 2\t\tVilkår 1"));
    TMemoryDataSet none;
    Rows(none, {{"CodeText", TFieldType::ftString}}, {{QStringLiteral("K86")}});
    code.Load(&none);
    QCOMPARE(code.CodeId(), -1);
    QCOMPARE(code.CodeHeader(), QString());
}

void TestDrugPrescription::assignMakesAnUnsavedCopy()
{
    TCannedSql sql;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        Rows(AData, {{"PrescId", TFieldType::ftInteger}}, {{31}});
    };
    TRecordingLog log;
    auto treatment = Treatment();
    TDrugPrescription rx(treatment.get(), &sql, &log);
    const TDrugPack pack = Pack(30, QStringLiteral("stk"), QStringLiteral("enpac"));
    rx.SetPackInfo(&pack);
    rx.SetPackCount(2);
    rx.SetRefills(3);
    rx.SetPayerCode(12);
    rx.SetProblemCode(QStringLiteral("T90"));
    rx.SetText(QStringLiteral("1 morgen"));
    rx.SetRxType(TRxType::rxtBlue);
    QVERIFY(rx.Save());
    QVERIFY(rx.MarkAsPrinted());

    TDrugPrescription copy(nullptr, &sql, &log);
    copy.Assign(rx);
    QCOMPARE(copy.PrescId(), 0);
    QVERIFY(!copy.IsSaved());
    QCOMPARE(copy.DrugTreatment()->TreatId(), 7);
    QCOMPARE(copy.DrugEntity(), rx.DrugEntity());
    QCOMPARE(copy.PackInfo()->PackName(), QStringLiteral("enpac"));
    QCOMPARE(copy.PackCount(), 2);
    QCOMPARE(copy.Refills(), 3);
    QCOMPARE(copy.PayerCode(), 12);
    QCOMPARE(copy.ProblemCode(), QStringLiteral("T90"));
    QCOMPARE(copy.Text(), QStringLiteral("1 morgen"));
    QCOMPARE(copy.GetRxType(), TRxType::rxtBlue);
    QCOMPARE(copy.PrintStatus(), TRxPrintStatus::rxpPrinted);
    // The copy owns its treatment: the original's may go.
    treatment.reset();
    QCOMPARE(copy.DrugTreatment()->DrugName(), QStringLiteral("Paracet"));
}

void TestDrugPrescription::saveOnce()
{
    TCannedSql sql;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        Rows(AData, {{"PrescId", TFieldType::ftInteger}}, {{31}});
    };
    TRecordingLog log;
    auto treatment = Treatment();
    TDrugPrescription rx(treatment.get(), &sql, &log);
    QCOMPARE(rx.Text(), QStringLiteral("ved smerter")); // starts as the treatment's Rx text
    const TDrugPack pack = Pack(100, QStringLiteral("stk"), QStringLiteral("boks"));
    rx.SetPackInfo(&pack);
    rx.SetPackCount(1);
    rx.SetRefills(2);
    rx.SetPayerCode(0);
    rx.SetRxType(TRxType::rxtWhite);
    QVERIFY(rx.Save());
    QCOMPARE(rx.PrescId(), 31);
    QCOMPARE(sql.Statements,
             QStringList{"EXEC dbo.AddRx :TreatId,:CodeId,:PackName,:PackSize,:PackSizeUnit,:PackCount,:Refills,"
                         ":RxText,:RxType,:RxPrint [7|0|boks|100|stk|1|2|ved smerter|1|0]"});
    QVERIFY(!rx.Save());
    QCOMPARE(sql.Statements.size(), 1);
    QVERIFY(log.Contains(QStringLiteral("Resepten på \"Paracet tablett 500 mg\" er allerede lagret.")));
    QCOMPARE(log.Entries.last().Level, TLogLevel::ltWarning);

    // A server answering no row saved nothing: false, and still unsaved.
    TCannedSql empty;
    TDrugPrescription other(treatment.get(), &empty, &log);
    QVERIFY(!other.Save());
    QVERIFY(!other.IsSaved());
}

void TestDrugPrescription::markForPrintingAndPrinted()
{
    TCannedSql sql;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        Rows(AData, {{"PrescId", TFieldType::ftInteger}}, {{31}});
    };
    TRecordingLog log;
    auto treatment = Treatment();
    TDrugPrescription rx(treatment.get(), &sql, &log);
    rx.SetRxType(TRxType::rxtWhite);
    QVERIFY(rx.MarkForPrinting(true));
    QCOMPARE(sql.Statements.size(), 2);
    QVERIFY(sql.Statements[0].startsWith(QStringLiteral("EXEC dbo.AddRx ")));
    QCOMPARE(sql.Statements[1], QStringLiteral("EXEC dbo.UpdateDrugPrescriptionPrintStatus :PrescId,:RxPrint [31|1]"));
    QVERIFY(rx.MarkedForPrinting());
    QVERIFY(rx.IsCurrent());

    QVERIFY(rx.MarkForPrinting(true)); // already marked: no statement
    QCOMPARE(sql.Statements.size(), 2);
    QVERIFY(rx.MarkForPrinting(false));
    QCOMPARE(sql.Statements.last(), QStringLiteral("EXEC dbo.UpdateDrugPrescriptionPrintStatus :PrescId,:RxPrint [31|0]"));
    QCOMPARE(rx.PrintStatus(), TRxPrintStatus::rxpNotPrinted);

    QVERIFY(rx.MarkAsPrinted());
    QCOMPARE(sql.Statements.last(), QStringLiteral("EXEC dbo.UpdateDrugPrescriptionPrintStatus :PrescId,:RxPrint [31|2]"));
    QVERIFY(rx.Printed());
    QVERIFY(!rx.IsCurrent());
    const int statements = sql.Statements.size();
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            if (attempt == 0)
                rx.MarkForPrinting(true);
            else if (attempt == 1)
                rx.MarkForPrinting(false);
            else
                rx.MarkAsPrinted();
            QFAIL("a printed prescription was marked again");
        } catch (const Exception& E) {
            QCOMPARE(E.Message(), QStringLiteral("Resepten på \"Paracet tablett 500 mg\" er allerede skrevet ut."));
        }
    }
    QCOMPARE(sql.Statements.size(), statements);
}

void TestDrugPrescription::refusedPrintStatusKeepsTheStatus_data()
{
    QTest::addColumn<bool>("asPrinted");
    QTest::newRow("mark for print") << false;
    QTest::newRow("mark as printed") << true;
}

void TestDrugPrescription::refusedPrintStatusKeepsTheStatus()
{
    QFETCH(bool, asPrinted);
    TCannedSql sql;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        Rows(AData, {{"PrescId", TFieldType::ftInteger}}, {{31}});
    };
    sql.OnCommand = [](const QString&, const QVariantList&) {
        throw EDatabaseError(QStringLiteral("permission denied: ingen rett"));
    };
    TRecordingLog log;
    auto treatment = Treatment();
    TDrugPrescription rx(treatment.get(), &sql, &log);
    rx.SetRxType(TRxType::rxtBlue);
    QVERIFY(!(asPrinted ? rx.MarkAsPrinted() : rx.MarkForPrinting(true)));
    QVERIFY(rx.IsSaved());
    QCOMPARE(rx.PrintStatus(), TRxPrintStatus::rxpNotPrinted);
    QVERIFY2(log.Contains(QStringLiteral("TDrugPrescription.SavePrintStatus(31,0): permission denied: ingen rett"),
                          QStringLiteral("SilentWarning")),
             qPrintable(log.Lines().join('\n')));
}

void TestDrugPrescription::problemCodeErrorOnlyLogged()
{
    TCannedSql sql;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        Rows(AData, {{"PrescId", TFieldType::ftInteger}}, {{31}});
    };
    sql.OnCommand = [](const QString&, const QVariantList&) { throw EDatabaseError(QStringLiteral("feil")); };
    TRecordingLog log;
    auto treatment = Treatment();
    TDrugPrescription rx(treatment.get(), &sql, &log);
    rx.SetProblemCode(QStringLiteral("T90"));
    QVERIFY(rx.Save());
    QCOMPARE(sql.Statements.last(), QStringLiteral("EXEC dbo.UpdateRxProblemCode :PrescId,:ProbCode [31|T90]"));
    QVERIFY2(log.Contains(QStringLiteral("TDrugPrescription.Save(31,\"T90\"): feil"), QStringLiteral("SilentError")),
             qPrintable(log.Lines().join('\n')));

    // Errors of dbo.AddRx itself reach the caller.
    TCannedSql refusing;
    refusing.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
        throw EDatabaseError(QStringLiteral("permission denied"));
    };
    TDrugPrescription other(treatment.get(), &refusing, &log);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, other.Save());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, other.MarkForPrinting(true));
    QVERIFY(!other.IsSaved());
}

void TestDrugPrescription::queueSkipsUnknownForms()
{
    TCannedSql sql;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        QueueRows(AData, {{1, 1}, {2, 0}, {3, 2}, {4, 3}});
    };
    TRecordingLog log;
    auto queue = MakeOwned<TDrugPrescriptionList>(QStringLiteral("DrugPrescriptions"), &sql, &log);
    TDrugPatient person(42);
    queue->AfterPersonOpen(&person);
    QCOMPARE(sql.Statements, QStringList{"EXEC dbo.GetRxPrintQueue :PersonId [42]"});
    QCOMPARE(queue->Count(), 2);
    QCOMPARE(queue->Get_Item(0)->PrescId(), 1);
    QCOMPARE(queue->Get_Item(1)->PrescId(), 3);
    QCOMPARE(queue->Get_Item(1)->GetRxType(), TRxType::rxtBlue);
    QCOMPARE(queue->Get_Item(0)->TimeStamp(), EncodeDateTime(2024, 6, 1, 9, 0, 0));
    QCOMPARE(queue->Get_Item(0)->Text(), QStringLiteral("1 om dagen"));
    QCOMPARE(queue->Get_Item(0)->ProblemCode(), QStringLiteral("T90"));
    QCOMPARE(queue->Get_Item(0)->DrugTreatment()->TreatId(), 101);
    QCOMPARE(queue->Get_Item(0)->PackInfo()->PackSize(), 98.0);
    QCOMPARE(log.CountOf(QStringLiteral("Ukjent resepttype for \"Drug2 tablett 500 mg\""), QStringLiteral("SilentError")), 1);
    QCOMPARE(log.CountOf(QStringLiteral("Ukjent resepttype for \"Drug4 tablett 500 mg\""), QStringLiteral("SilentError")), 1);
}

void TestDrugPrescription::reloadReplacesTheList()
{
    TCannedSql sql;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) { QueueRows(AData, {{1, 1}, {2, 2}}); };
    TRecordingLog log;
    auto queue = MakeOwned<TDrugPrescriptionList>(QStringLiteral("DrugPrescriptions"), &sql, &log);
    TDrugPatient person(42);
    queue->AfterPersonOpen(&person);
    queue->ForceReload(nullptr);
    queue->ForceReload(nullptr);
    QCOMPARE(sql.Statements.size(), 3);
    QCOMPARE(queue->Count(), 2);
    QCOMPARE(queue->Get_Item(0)->PrescId(), 1);
    QCOMPARE(queue->Get_Item(1)->PrescId(), 2);

    TDrugPatient nobody(0);
    queue->AfterPersonOpen(&nobody);
    QCOMPARE(queue->Count(), 0);
    QCOMPARE(sql.Statements.size(), 3);
}

void TestDrugPrescription::failingReloadLeavesTheListEmpty()
{
    bool fail = false;
    TCannedSql sql;
    sql.OnQuery = [&fail](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        QueueRows(AData, {{1, 1}, {2, 2}});
        if (fail) // a row the prescription cannot read: no StartAt
            Rows(AData, {{"TreatId", TFieldType::ftInteger}, {"PauseStatus", TFieldType::ftInteger}}, {{1, 0}});
    };
    TRecordingLog log;
    auto queue = MakeOwned<TDrugPrescriptionList>(QStringLiteral("DrugPrescriptions"), &sql, &log);
    TDrugPatient person(42);
    queue->AfterPersonOpen(&person);
    QCOMPARE(queue->Count(), 2);
    fail = true;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, queue->ForceReload(nullptr));
    QCOMPARE(queue->Count(), 0);
}

void TestDrugPrescription::escapedCell()
{
    TFixedClock clock(kNow);
    TCannedSql sql;
    TRecordingLog log;
    auto treatment = Treatment(QStringLiteral("A<b>&c"));
    TDrugPrescription rx(treatment.get(), &sql, &log);
    const TDrugPack pack = Pack(2.5, QStringLiteral("<ml>"));
    rx.SetPackInfo(&pack);
    QCOMPARE(rx.AsHtml(), QStringLiteral("<td class=\"TVmrDate\">15.06.2024</td><td class=\"TVmrSource\">ERx</td>"
                                         "<td class=\"TDrugPrescription\">Resept på <b>A&lt;b&gt;&amp;c tablett 500 "
                                         "mg</b> 2,5 &lt;ml&gt;</td>"));
    QVERIFY(dynamic_cast<IVmrFragmentRow*>(static_cast<TVmrCustomFragment*>(&rx)));
    QVERIFY(dynamic_cast<IDrugPrescription*>(static_cast<TVmrCustomFragment*>(&rx)));
}

QTEST_GUILESS_MAIN(TestDrugPrescription)
#include "tst_drug_prescription.moc"
