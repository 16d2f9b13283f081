// The prescription server on the test cluster, through the program's
// connection with the statements the prescription module sends: a
// prescription added, queued with its treatment's columns, given a problem
// code, marked and printed, and one deleted before printing; printed ones
// refused to every change; the instruction texts offered again; the form
// names, refill texts, reimbursement codes of an ATC code and the register's
// packs; the declared length of a text column; refusals of a login without
// access and of one without the drug right, and out-of-range values, each
// changing nothing.

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/RefusalTable.h"
#include "common/TestDatabase.h"

#include <QDateTime>
#include <QtTest>
#include <limits>

namespace {
const QString kPassword = QStringLiteral("Rx-Test.42");
const QString kDoctor = QStringLiteral("qt_rx_lege");
const QString kNurse = QStringLiteral("qt_rx_pleier");
const QString kOutsider = QStringLiteral("qt_rx_ute");
const QString kWorld = QStringLiteral("Rxtest");

// The statements as the prescription module sends them.
const QString kAddDrug = QStringLiteral(
    "EXEC dbo.AddDrug :PersonId,:ATC,:DrugName,:DrugForm,:Strength,:StrengthUnit,:Dose24hCount,:StartAt,"
    ":StartUncertainty,:StartReason,:DoseCode,:RxText,:TreatType");
const QString kAddRx = QStringLiteral(
    "EXEC dbo.AddRx :TreatId,:CodeId,:PackName,:PackSize,:PackSizeUnit,:PackCount,:Refills,:RxText,:RxType,:RxPrint");
const QString kProbCode = QStringLiteral("EXEC dbo.UpdateRxProblemCode :PrescId,:ProbCode");
const QString kPrintStatus = QStringLiteral("EXEC dbo.UpdateDrugPrescriptionPrintStatus :PrescId,:RxPrint");
const QString kQueue = QStringLiteral("EXEC dbo.GetRxPrintQueue :PersonId");
const QString kDelete = QStringLiteral("EXEC DeleteDrugPrescription :PrescId");
const QString kRxTypes = QStringLiteral("EXEC GetMetaRxTypes");
const QString kRefills = QStringLiteral("EXEC dbo.GetRefillOptions");
const QString kLoadCode = QStringLiteral("EXEC dbo.LoadReimbursementCode :CodeId");
const QString kAllCodes = QStringLiteral("EXEC dbo.GetReimbCodes");
const QString kFindCodes = QStringLiteral("EXEC FEST.FinnRefusjonskoder :ATC");
const QString kPacks = QStringLiteral("EXEC dbo.GetRxPackOptions :ATC, :Strength, :DrugForm");
const QString kPacksByName = QStringLiteral("EXEC dbo.GetRxPackOptionsByName :DrugName, :Strength, :DrugForm");
const QString kTexts = QStringLiteral("EXEC dbo.GetRxTextSuggestions :TreatId");
const QString kFieldSize = QStringLiteral("EXEC dbo.DbGetTextFieldSize :Table, :Field");

const QString kATC = QStringLiteral("QR01AA01");

QString Value(const QString& ASql)
{
    return TestDatabaseValue(ASql);
}

QVariantList RxParams(int ATreatId, int ARxType = 1, int ARxPrint = 0, int APackCount = 2, int ARefills = 3,
                      const QString& AText = QStringLiteral("1 tablett om kvelden"))
{
    return {ATreatId, 0, QStringLiteral("boks"), 98.0, QStringLiteral("stk"), APackCount, ARefills, AText, ARxType,
            ARxPrint};
}

// Everything the prescription functions write, as one text.
QString RxState()
{
    return TableState({{QStringLiteral("dbo.DrugPrescription"), QStringLiteral("PrescId")},
                       {QStringLiteral("dbo.RxTextSuggestion"), QStringLiteral("RxTextId")}});
}

void RemoveRows(TPatientAccessFixture& AWorld)
{
    const QString persons = QStringLiteral("(SELECT PersonId FROM dbo.Person WHERE LstName = 'Rxtest')");
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.DrugPrescription WHERE PersonId IN %1").arg(persons),
             QStringLiteral("DELETE FROM dbo.DrugTreatment WHERE PersonId IN %1").arg(persons),
             QStringLiteral("DELETE FROM dbo.RxTextSuggestion WHERE ATC LIKE 'QR0%' OR DrugName LIKE 'Qr%'"),
             QStringLiteral("DELETE FROM dbo.DrugReason WHERE ATC LIKE 'QR0%'"),
             QStringLiteral("DELETE FROM fest.Drug WHERE ATC LIKE 'QR0%'"),
             QStringLiteral("DELETE FROM fest.Refusjonskode WHERE Id BETWEEN 990001 AND 990099"),
             QStringLiteral("DELETE FROM fest.Refusjonsgruppe WHERE Id BETWEEN 990001 AND 990099"),
             QStringLiteral("DELETE FROM fest.Vilkar WHERE Id BETWEEN 990001 AND 990099"),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
}

} // namespace

class TestDbRxServer : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FNurse, FOutsider;
    TPatientAccessFixture FWorld{kWorld, kDoctor, kOutsider, kPassword, {kNurse}};
    int FAnne = 0;
    int FDoctorId = 0;
    int FTreat = 0;      // a treatment with ATC code
    int FTreatNoAtc = 0; // one without

    void Exec(const QString& AStatement, const QVariantList& AParams)
    {
        const QString refusal = StatementRefusal(FDoctor.get(), AStatement, AParams);
        QVERIFY2(refusal.isEmpty(), qPrintable(AStatement + QStringLiteral(": ") + refusal));
    }

    QString Presc(int APrescId, const QString& AColumns)
    {
        return Value(QStringLiteral("SELECT concat_ws('|', %1) FROM dbo.DrugPrescription WHERE PrescId = %2")
                         .arg(AColumns)
                         .arg(APrescId));
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        // A nurse at the doctor's work place has access to Anne but not the
        // drug right.
        FWorld.SetProfessions({kNurse});
        // The register: two strengths and a mixture with packs, a drug
        // without ATC code; reimbursement groups by ATC prefix.
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO fest.Drug (ATC, DrugName, DrugForm, Strength, StrengthUnit) VALUES "
            "('QR01AA01', 'Rexafen', 'tablett', 10, 'mg'), ('QR01AA01', 'Rexafen', 'tablett', 20, 'mg'), "
            "('QR01AA01', 'Rexafen', 'mikstur', 1, 'mg/ml'), ('', 'Qrnoatc', 'krem', 1, '%')"));
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO fest.Pack (DrugId, ItemNumber, PackSize, PackSizeUnit, PackName) "
            "SELECT DrugId, 'QR-' || DrugId || '-' || s, s, CASE WHEN DrugForm = 'mikstur' THEN 'ml' ELSE 'stk' END, "
            "CASE WHEN s = 30 THEN 'blister' ELSE '' END "
            "FROM fest.Drug, unnest(ARRAY[30, 100]) AS s WHERE ATC LIKE 'QR0%' OR DrugName = 'Qrnoatc'"));
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO fest.Refusjonsgruppe (Id, GruppeNr, Atc, Navn) VALUES "
            "(990001, '-1', 'QR01', 'Rxtest-gruppe'), (990002, '-2', 'QR02', 'Annen gruppe')"));
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO fest.Refusjonskode (Id, RefusjonsgruppeId, Kodeverk, Kode, Term) VALUES "
            "(990011, 990001, 'ICPC-2', 'Q90', 'Rxtest-diagnose'), (990012, 990001, 'ICD-10', 'Q91', 'Andre'), "
            "(990021, 990002, 'ICPC-2', 'Q99', 'Ikke denne')"));
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO fest.Vilkar (Id, RefusjonsgruppeId, VilkarNr, Tekst) VALUES "
            "(990001, 990001, '7', 'Bare etter forsøk.'), (990002, 990001, '8', 'Og spirometri.')"));
        FDoctorId = Value(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(kDoctor))
                        .toInt();
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FNurse = TestConnectAs(&FLog, kNurse, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
        const QDateTime start = QDateTime::currentDateTime().addDays(-20);
        FTreat = QueryFirstInt(FDoctor.get(), kAddDrug,
                               {FAnne, kATC, QStringLiteral("Rexafen"), QStringLiteral("tablett"), 10.0,
                                QStringLiteral("mg"), 1.0, start, 0, QStringLiteral("Rxtest"),
                                QStringLiteral("1 dgl"), QStringLiteral("om kvelden"), QStringLiteral("F")});
        FTreatNoAtc = QueryFirstInt(FDoctor.get(), kAddDrug,
                                    {FAnne, QString(), QStringLiteral("Qrnoatc"), QStringLiteral("krem"), 1.0,
                                     QStringLiteral("%"), 0.0, start, 0, QString(), QStringLiteral("smøres"),
                                     QString(), QStringLiteral("B")});
        QVERIFY(FTreat > 0 && FTreatNoAtc > 0);
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FNurse.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
        TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS dbo.QrSizeTest"));
    }

    // A prescription added, queued with the treatment's columns, given its
    // problem code, marked, unmarked and printed; a printed one refuses
    // every change; an unprinted one is deleted.
    void prescriptionRoundTrip()
    {
        const int white = QueryFirstInt(FDoctor.get(), kAddRx, RxParams(FTreat));
        QVERIFY(white > 0);
        QCOMPARE(Presc(white, QStringLiteral("PersonId, CreatedBy, RxType, RxPrint, ProbCode")),
                 QStringLiteral("%1|%2|1|0|").arg(FAnne).arg(FDoctorId));
        QVariantList blueParams = RxParams(FTreat, 2, 1, 1, 0, QStringLiteral("Tas til måltid"));
        blueParams[1] = 990011;
        const int blue = QueryFirstInt(FDoctor.get(), kAddRx, blueParams);
        Exec(kProbCode, {blue, QStringLiteral(" Q90 ")});

        const QStringList columns{"PrescId", "TreatId", "PersonId", "ATC",       "DrugName", "DrugForm",
                                  "Strength", "DoseCode", "RxText",  "PackSize", "PackSizeUnit", "PackName",
                                  "PackCount", "Refills", "RxType",  "RxPrint",  "ProbCode", "CodeId", "PrescribedBy"};
        const QString drug = QStringLiteral("%1|%2|QR01AA01|Rexafen|tablett|10|1 dgl|").arg(FTreat).arg(FAnne);
        QCOMPARE(QueryRows(FDoctor.get(), kQueue, {FAnne}, columns),
                 (QStringList{
                     QStringLiteral("%1|").arg(white) + drug +
                         QStringLiteral("1 tablett om kvelden|98|stk|boks|2|3|1|0||0|%1").arg(FDoctorId),
                     QStringLiteral("%1|").arg(blue) + drug +
                         QStringLiteral("Tas til måltid|98|stk|boks|1|0|2|1|Q90|990011|%1").arg(FDoctorId)}));
        // Every treatment column of the drug list is there, StartAt and StopAt too.
        TDataSet* ds = FDoctor->FastQuery(kQueue, {FAnne});
        {
            TCloseOnExit closer(ds);
            for (const QString& c : {"StartAt", "StopAt", "PauseStatus", "TreatType", "PackType", "SignedBy",
                                     "StartReason", "StrengthUnit", "PrescribedAt"})
                QVERIFY2(ds->FindField(c), qPrintable(c));
        }

        // Marked, unmarked, marked, printed.
        for (int status : {1, 0, 1, 2}) {
            Exec(kPrintStatus, {white, status});
            QCOMPARE(Presc(white, QStringLiteral("RxPrint")), QString::number(status));
        }
        // Printed is final.
        const QString before = RxState();
        const QString faults = RefusalFaults(
            FDoctor.get(), QStringLiteral("printed"),
            {{kPrintStatus, {white, 0}},
             {kPrintStatus, {white, 2}},
             {kProbCode, {white, QStringLiteral("X")}},
             {kDelete, {white}}},
            QStringLiteral("Resepten på \"Rexafen\" er skrevet ut og kan ikke endres"), RxState);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QCOMPARE(RxState(), before);
        // The treatment of a prescription stays.
        QVERIFY(!StatementRefusal(FDoctor.get(), QStringLiteral("EXEC dbo.DeleteDrug :TreatId"), {FTreat}).isEmpty());

        // Deleted before printing.
        Exec(kDelete, {blue});
        QCOMPARE(QueryRows(FDoctor.get(), kQueue, {FAnne}, {"PrescId", "RxPrint"}),
                 QStringList{QStringLiteral("%1|2").arg(white)});
    }

    // Instruction texts saved with a prescription are offered again for the
    // same drug (by ATC code, or by name without one), most used first.
    void textSuggestions()
    {
        for (const QString& text : {"Morgen", "Kveld", "Kveld", " "})
            QueryFirstInt(FDoctor.get(), kAddRx, RxParams(FTreat, 1, 0, 1, 0, text));
        const QStringList atc = QueryRows(FDoctor.get(), kTexts, {FTreat}, {"RxText"});
        QVERIFY2(!atc.isEmpty() && atc.first() == QStringLiteral("Kveld"), qPrintable(atc.join(',')));
        for (const QString& text : {"Morgen", "Tas til måltid", "1 tablett om kvelden"})
            QVERIFY2(atc.count(text) == 1, qPrintable(atc.join(',')));
        QVERIFY(!atc.contains(QString()) && !atc.contains(QStringLiteral(" ")));
        QueryFirstInt(FDoctor.get(), kAddRx, RxParams(FTreatNoAtc, 1, 0, 1, 0, QStringLiteral("Tynt lag")));
        QCOMPARE(QueryRows(FDoctor.get(), kTexts, {FTreatNoAtc}, {"RxText"}), QStringList{"Tynt lag"});
        // The key comes first for the pick list.
        TDataSet* ds = FDoctor->FastQuery(kTexts, {FTreatNoAtc});
        TCloseOnExit closer(ds);
        QVERIFY(ds->Fields(0).AsInteger() > 0);
        QCOMPARE(ds->Fields(1).AsString(), QStringLiteral("Tynt lag"));
    }

    // The lookup lists: forms, refill texts, reimbursement codes, packs.
    void lookupLists()
    {
        QCOMPARE(QueryRows(FNurse.get(), kRxTypes, {}),
                 (QStringList{"0|Udefinert", "1|Hvit resept", "2|Blå resept", "3|Narkotikaresept"}));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.MetaRefillOption VALUES (0, 'Ingen reit'), (1, 'En gang') "
                                        "ON CONFLICT DO NOTHING"));
        QVERIFY(QueryRows(FNurse.get(), kRefills, {}).size() >= 2);
        QVERIFY(QueryRows(FNurse.get(), kRefills, {}).first().startsWith(QStringLiteral("0|")));

        const QString code = QStringLiteral("990011|Q90|Rxtest-diagnose (Rxtest-gruppe)|7: Bare etter forsøk. 8: Og "
                                            "spirometri.");
        QCOMPARE(
            QueryRows(FOutsider.get(), kLoadCode, {990011}, {"CodeId", "CodeText", "CodeHeader", "CodeInfo"}),
            QStringList{code});
        QCOMPARE(QueryRows(FOutsider.get(), kLoadCode, {990099}), QStringList{});
        QCOMPARE(QueryRows(FOutsider.get(), kFindCodes, {QStringLiteral("qr01aa01")}, {"CodeId"}),
                 (QStringList{"990011", "990012"}));
        QCOMPARE(QueryRows(FOutsider.get(), kFindCodes, {QStringLiteral("QR0")}), QStringList{});
        QCOMPARE(QueryRows(FOutsider.get(), kFindCodes, {QString()}), QStringList{});
        const QStringList all = QueryRows(FOutsider.get(), kAllCodes, {}, {"CodeId"});
        QVERIFY(all.contains(QStringLiteral("990021")) && all.contains(QStringLiteral("990011")));

        const QStringList columns{"PackSize", "PackSizeUnit", "PackName"};
        QCOMPARE(QueryRows(FNurse.get(), kPacks, {kATC, 10.0, QStringLiteral("tablett")}, columns).size(), 2);
        QCOMPARE(QueryRows(FNurse.get(), kPacks, {kATC, 10.0, QStringLiteral("tablett")}, columns).first(),
                 QStringLiteral("30|stk|blister"));
        QVERIFY(QueryRows(FNurse.get(), kPacks, {kATC, 10.0, QStringLiteral("tablett")}, columns)
                    .last()
                    .startsWith(QStringLiteral("100|stk|Varenr. QR-")));
        // Any strength and form: the same pack of two strengths is offered once.
        QCOMPARE(QueryRows(FNurse.get(), kPacks, {kATC, 0.0, QString()}, columns).size(), 5);
        QCOMPARE(QueryRows(FNurse.get(), kPacks, {kATC, 1.0, QStringLiteral("mikstur")}, {"PackSizeUnit"}),
                 (QStringList{"ml", "ml"}));
        QCOMPARE(QueryRows(FNurse.get(), kPacks, {QString(), 0.0, QString()}), QStringList{});
        QCOMPARE(
            QueryRows(FNurse.get(), kPacksByName, {QStringLiteral("qrnoatc"), 1.0, QStringLiteral("krem")})
                .size(),
            2);
    }

    // The declared length of a text column; none for an unlimited one.
    void textFieldSize_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("limited") << "QrSizeTest" << "ShortText" << QStringList{"40"};
        QTest::newRow("case ignored") << "qrsizetest" << "SHORTTEXT" << QStringList{"40"};
        QTest::newRow("with schema") << "dbo.QrSizeTest" << "ShortText" << QStringList{"40"};
        QTest::newRow("unlimited text") << "QrSizeTest" << "LongText" << QStringList{};
        QTest::newRow("no such column") << "QrSizeTest" << "Nothing" << QStringList{};
        QTest::newRow("no such table") << "NoSuchTable" << "ShortText" << QStringList{};
        QTest::newRow("quote in the name") << "QrSizeTest'; DROP TABLE dbo.QrSizeTest; --" << "ShortText"
                                           << QStringList{};
    }

    void textFieldSize()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QStringList, expected);
        TestDatabaseExec(QStringLiteral("CREATE TABLE IF NOT EXISTS dbo.QrSizeTest (ShortText varchar(40), LongText text)"));
        QCOMPARE(QueryRows(FNurse.get(), kFieldSize, {table, field}), expected);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 'qrsizetest'")),
                 QStringLiteral("1"));
    }

    // Without access nothing is read or written; without the drug right
    // nothing is written; nothing changes either way.
    void refusals()
    {
        const int presc = QueryFirstInt(FDoctor.get(), kAddRx, RxParams(FTreat));
        const QString before = RxState();
        const TStatementTable reads{{kQueue, {FAnne}}, {kTexts, {FTreat}}};
        const TStatementTable writes{
            {kAddRx, RxParams(FTreat)},
            {kProbCode, {presc, QStringLiteral("Q90")}},
            {kPrintStatus, {presc, 1}},
            {kDelete, {presc}},
        };
        const QString faults = AccessAndRightFaults(FOutsider.get(), FNurse.get(), reads, writes,
                                                    QStringLiteral("Rxtest-pleier"), RxState);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        // The tables are not open to plain statements.
        QVERIFY(StatementRefusal(FDoctor.get(), QStringLiteral("SELECT * FROM dbo.DrugPrescription"), {})
                    .contains(QStringLiteral("permission denied")));
        QVERIFY(StatementRefusal(FDoctor.get(), QStringLiteral("DELETE FROM fest.Refusjonskode"), {})
                    .contains(QStringLiteral("permission denied")));
        QCOMPARE(RxState(), before);
    }

    // Values out of range are refused with the value named; nothing is written.
    void badInput_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("named");
        const QVariant null;
        const int unknown = std::numeric_limits<int>::max() - 7;
        // -1 stands for the treatment (dbo.AddRx) or the prescription of this test.
        QTest::newRow("Rx type 4") << kAddRx << RxParams(-1, 4) << "resepttype (4)";
        QTest::newRow("Rx type -1") << kAddRx << RxParams(-1, -1) << "resepttype (-1)";
        QTest::newRow("Rx type NULL") << kAddRx << [] { QVariantList p = RxParams(-1); p[8] = QVariant(); return p; }()
                                      << "resepttype (null)";
        QTest::newRow("print state 3 on add") << kAddRx << RxParams(-1, 1, 3) << "utskriftsstatus (3)";
        QTest::newRow("pack count -1") << kAddRx << RxParams(-1, 1, 0, -1) << "antall pakninger (-1)";
        QTest::newRow("refills -2") << kAddRx << RxParams(-1, 1, 0, 1, -2) << "antall reit (-2)";
        QTest::newRow("pack size NaN") << kAddRx
                                       << [] { QVariantList p = RxParams(-1); p[3] = std::numeric_limits<double>::quiet_NaN(); return p; }()
                                       << "(NaN)";
        QTest::newRow("code id -3") << kAddRx << [] { QVariantList p = RxParams(-1); p[1] = -3; return p; }()
                                    << "(CodeId -3)";
        QTest::newRow("treatment NULL") << kAddRx << RxParams(0) << "(null)";
        QTest::newRow("treatment unknown") << kAddRx << RxParams(unknown) << QStringLiteral("(TreatId %1)").arg(unknown);
        QTest::newRow("print state 3") << kPrintStatus << QVariantList{-1, 3} << "utskriftsstatus (3)";
        QTest::newRow("print state -1") << kPrintStatus << QVariantList{-1, -1} << "utskriftsstatus (-1)";
        QTest::newRow("print state NULL") << kPrintStatus << QVariantList{-1, null} << "utskriftsstatus (null)";
        for (const QString& statement : {kPrintStatus, kProbCode, kDelete}) {
            const QString name = statement.section(QLatin1Char(' '), 1, 1);
            QVariantList nullParams{null}, unknownParams{unknown};
            if (statement != kDelete) {
                nullParams << 1;
                unknownParams << 1;
            }
            QTest::newRow(qPrintable(name + QStringLiteral(" NULL"))) << statement << nullParams << "(null)";
            QTest::newRow(qPrintable(name + QStringLiteral(" unknown")))
                << statement << unknownParams << QStringLiteral("(PrescId %1)").arg(unknown);
        }
    }

    void badInput()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, params);
        QFETCH(QString, named);
        static int prescId = 0;
        if (prescId == 0)
            prescId = QueryFirstInt(FDoctor.get(), kAddRx, RxParams(FTreat));
        QVariant& first = params.first();
        if (first.typeId() == QMetaType::Int && first.toInt() == -1)
            first = statement == kAddRx ? FTreat : prescId;
        else if (first.typeId() == QMetaType::Int && first.toInt() == 0)
            first = QVariant();
        const QString before = RxState();
        const QString refusal = StatementRefusal(FDoctor.get(), statement, params);
        QVERIFY2(refusal.contains(named), qPrintable(refusal));
        QVERIFY2(!refusal.contains(QStringLiteral("permission")), qPrintable(refusal));
        QCOMPARE(RxState(), before);
    }
};

QTEST_GUILESS_MAIN(TestDbRxServer)
#include "tst_db_rx_server.moc"
