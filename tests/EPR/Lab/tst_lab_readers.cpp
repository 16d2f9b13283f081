// The direct lab readers and the import bookkeeping without a server: the
// own-database reader turns canned dbo.GetLabData rows into entries of a
// lab data container (text results, deviation letters, numbers in the
// user's format, -1.4 a number, a missing column, two results in one
// minute, a failing detail, a failing query); the clinical-form reader
// walks the real clinical data set and makes entries of mapped items (a
// value out of the class's limits skipped, the item map of a login, a
// duplicate mapping); the collector base opens no stale import context when
// the server gives no row.

#include "CRF/CRF.ClinData.Dataset.h"
#include "EPR/Lab/EPR.Lab.Collect.Base.h"
#include "EPR/Lab/EPR.Lab.Collect.ClinData.h"
#include "EPR/Lab/EPR.Lab.Collect.Quenlar.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "VMR/VMR.Lab.Entries.h"
#include "VMR/VMR.Lab.List.h"
#include "common/CannedSql.h"
#include "common/FakePatient.h"
#include "common/FakeStudy.h"
#include "common/FormFixtures.h"
#include "common/RecordingLog.h"

#include <QtTest>
#include <cmath>
#include <limits>

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();

class TFakeLabClass : public ILabClass
{
public:
    TFakeLabClass(int AId, const QString& AName, const QString& AVarName, double AMin = 0, double AMax = 0)
        : FId(AId), FName(AName), FVarName(AVarName), FMin(AMin), FMax(AMax)
    {
    }
    QString GetFriendlyName() const override { return FName; }
    int GetFurstId() const override { return 0; }
    TLabTest GetLabTest() const override { return TLabTest::ltUnclassified; }
    int GetLabClassId() const override { return FId; }
    QString GetLoinc() const override { return QString(); }
    QString GetNLK() const override { return QString(); }
    QString GetUnitStr() const override { return QString(); }
    QString GetVarName() const override { return FVarName; }
    bool IsValidResult(double AValue) const override
    {
        if (std::isnan(AValue))
            return false;
        return std::abs(FMax - FMin) < 0.0001 || (FMin <= AValue && AValue <= FMax);
    }

private:
    int FId;
    QString FName, FVarName;
    double FMin, FMax;
};

// Classes by id and lab codes to class ids; an unknown one maps to the
// unclassified class. A code in FailingCodes raises.
class TFakeLabMapper : public ILabMapper
{
public:
    std::shared_ptr<ILabClass> Unclassified =
        std::make_shared<TFakeLabClass>(0, QString(), QStringLiteral("UNCLASSIFIED"));
    QHash<int, std::shared_ptr<ILabClass>> Classes;
    QHash<int, int> Codes;
    QSet<int> FailingCodes;

    std::shared_ptr<ILabClass> MapLabCodeIdToClass(int ALabCodeId) override
    {
        if (FailingCodes.contains(ALabCodeId))
            throw Exception(QStringLiteral("Klassen kunne ikke leses"));
        const auto found = Classes.constFind(Codes.value(ALabCodeId, -1));
        return found == Classes.cend() ? Unclassified : found.value();
    }
    bool TryGetClass(int ALabClassId, std::shared_ptr<ILabClass>& ALabClass) override
    {
        const auto found = Classes.constFind(ALabClassId);
        ALabClass = found == Classes.cend() ? Unclassified : found.value();
        return found != Classes.cend();
    }
};

// The destination the lab matrix will be: the container, which refuses a
// second result of a test in one minute.
class TContainerDestination : public IEPRLabDestination
{
public:
    TLabDataContainer Container;
    int Refused = 0;
    void AddLabData(std::unique_ptr<TVmrLabDataFragment>& ALabEntry) override
    {
        try {
            Container.Add(ALabEntry);
        } catch (...) {
            ++Refused;
            throw;
        }
    }
};

const TColumns LabDataColumns = {
    {QStringLiteral("ResultId"), TFieldType::ftInteger},   {QStringLiteral("LabDate"), TFieldType::ftDateTime},
    {QStringLiteral("LabCodeId"), TFieldType::ftInteger},  {QStringLiteral("LabName"), TFieldType::ftString},
    {QStringLiteral("NumResult"), TFieldType::ftFloat},    {QStringLiteral("DevResult"), TFieldType::ftInteger},
    {QStringLiteral("TxtResult"), TFieldType::ftString},   {QStringLiteral("RefInterval"), TFieldType::ftString},
    {QStringLiteral("UnitStr"), TFieldType::ftString},     {QStringLiteral("ArithmeticComp"), TFieldType::ftString},
    {QStringLiteral("Comment"), TFieldType::ftString}};

QDateTime At(int AHour, int AMinute, int ASecond = 0)
{
    return QDateTime(QDate(2024, 3, 5), QTime(AHour, AMinute, ASecond));
}

QVariantList LabRow(int AResultId, const QDateTime& ADate, int ALabCodeId, const QVariant& ANumResult, int ADevResult,
                    const QString& ATxtResult, const QString& AComp = QString())
{
    return {AResultId, ADate, ALabCodeId, QStringLiteral("S-Test %1").arg(ALabCodeId), ANumResult, ADevResult,
            ATxtResult, QStringLiteral("1 - 2"), QStringLiteral("mmol/L"), AComp, QStringLiteral("merknad")};
}

bool Same(double A, double B)
{
    return (std::isnan(A) && std::isnan(B)) || A == B;
}
} // namespace

Q_DECLARE_METATYPE(TDevIndicator)
Q_DECLARE_METATYPE(TArithmeticComp)

class TestLabReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row of dbo.GetLabData as an entry.
    void ownDatabaseRow_data()
    {
        QTest::addColumn<QVariant>("numResult");
        QTest::addColumn<int>("devResult");
        QTest::addColumn<QString>("txtResult");
        QTest::addColumn<QString>("comp");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("textResult");
        QTest::addColumn<TDevIndicator>("devInd");
        QTest::addColumn<TArithmeticComp>("arithmeticComp");
        QTest::newRow("text -1, star, blanks") << QVariant(-1.0) << 0 << QStringLiteral("  neg*  ") << QString() << NaN
                                             << QStringLiteral("neg ") << TDevIndicator::diNone
                                             << TArithmeticComp::acNone;
        QTest::newRow("text -1, general deviation")
            << QVariant(-1.0) << 3 << QStringLiteral(" neg* ") << QString() << NaN << QStringLiteral("neg*")
            << TDevIndicator::diGeneral << TArithmeticComp::acNone;
        QTest::newRow("text NULL") << QVariant() << 0 << QStringLiteral("pos") << QString() << NaN
                                   << QStringLiteral("pos ") << TDevIndicator::diNone << TArithmeticComp::acNone;
        QTest::newRow("number high") << QVariant(5.4) << 1 << QString() << QString() << 5.4 << QStringLiteral("5,4H")
                                     << TDevIndicator::diHigh << TArithmeticComp::acNone;
        QTest::newRow("-1.4 stays a number") << QVariant(-1.4) << 2 << QStringLiteral("ignored") << QString() << -1.4
                                             << QStringLiteral("-1,4L") << TDevIndicator::diLow
                                             << TArithmeticComp::acNone;
        QTest::newRow("many decimals") << QVariant(2.718281828459045) << 0 << QString() << QString()
                                       << 2.718281828459045 << QStringLiteral("2,71828182845905 ")
                                       << TDevIndicator::diNone << TArithmeticComp::acNone;
        QTest::newRow("binary fraction") << QVariant(0.1 + 0.2) << 1 << QString() << QString() << 0.1 + 0.2
                                         << QStringLiteral("0,3H") << TDevIndicator::diHigh << TArithmeticComp::acNone;
        QTest::newRow("text with decimal comma") << QVariant() << 0 << QStringLiteral("1,5") << QString() << 1.5
                                                 << QStringLiteral("1,5 ") << TDevIndicator::diNone
                                                 << TArithmeticComp::acNone;
        QTest::newRow("text with decimal point") << QVariant() << 0 << QStringLiteral("1.5") << QString() << 1.5
                                                 << QStringLiteral("1.5 ") << TDevIndicator::diNone
                                                 << TArithmeticComp::acNone;
        QTest::newRow("text with thousands") << QVariant() << 0 << QStringLiteral("1.234,5") << QString() << NaN
                                             << QStringLiteral("1.234,5 ") << TDevIndicator::diNone
                                             << TArithmeticComp::acNone;
        QTest::newRow("less than, symbol") << QVariant(0.5) << 0 << QString() << QStringLiteral("<") << 0.5
                                           << QStringLiteral("0,5 ") << TDevIndicator::diNone
                                           << TArithmeticComp::acLess;
        QTest::newRow("greater or equal, code") << QVariant(7.0) << 0 << QString() << QStringLiteral("GE") << 7.0
                                                << QStringLiteral("7 ") << TDevIndicator::diNone
                                                << TArithmeticComp::acGreaterOrEqual;
    }
    void ownDatabaseRow()
    {
        QFETCH(QVariant, numResult);
        QFETCH(int, devResult);
        QFETCH(QString, txtResult);
        QFETCH(QString, comp);
        QFETCH(double, value);
        QFETCH(QString, textResult);
        QFETCH(TDevIndicator, devInd);
        QFETCH(TArithmeticComp, arithmeticComp);
        TRecordingLog log;
        TCannedSql sql;
        sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, LabDataColumns, {LabRow(901, At(10, 15), 7, numResult, devResult, txtResult, comp)});
        };
        TFakeLabMapper mapper;
        mapper.Classes.insert(45, std::make_shared<TFakeLabClass>(45, QStringLiteral("HbA1c"), QStringLiteral("HBA1C")));
        mapper.Codes.insert(7, 45);
        TQuenlarLabCollector reader(&sql, &mapper, &log);
        TContainerDestination destination;
        QVERIFY(reader.ReadLabs(12, &destination));
        QCOMPARE(sql.Statements, QStringList{QStringLiteral("EXEC dbo.GetLabData :PersonId [12]")});
        QCOMPARE(destination.Container.Count(), 1);
        TVmrLabDataFragment* entry = nullptr;
        QVERIFY(destination.Container.TryGetLastLab(7, entry));
        QVERIFY2(Same(entry->GetValue(), value), qPrintable(QString::number(entry->GetValue())));
        QCOMPARE(entry->TextResult(), textResult);
        QCOMPARE(entry->DevInd(), devInd);
        QCOMPARE(entry->GetArithmeticComp(), arithmeticComp);
        QCOMPARE(entry->ResultId(), 901);
        QCOMPARE(entry->GetLabCodeId(), 7);
        QCOMPARE(entry->GetLabName(), QStringLiteral("S-Test 7"));
        QCOMPARE(entry->TimeStamp(), TDateTime::FromQDateTime(At(10, 15)));
        QCOMPARE(entry->GetVarName(), QStringLiteral("HBA1C"));
        QCOMPARE(entry->GetComment(), QStringLiteral("merknad"));
        QCOMPARE(entry->GetNormalRange(), QStringLiteral("1 - 2"));
        QCOMPARE(entry->GetUnitStr(), QStringLiteral("mmol/L"));
        QVERIFY(log.Contains(QStringLiteral("TQuenlarLabCollector.ReadLabs(12): Added 1 rows in")));
    }

    // Without one of the five required columns no row is read, and the
    // read still counts as done.
    void ownDatabaseMissingColumn()
    {
        TRecordingLog log;
        TCannedSql sql;
        sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            TColumns columns = LabDataColumns;
            columns.removeAt(5); // DevResult
            QVariantList row = LabRow(1, At(9, 0), 7, 5.0, 0, QString());
            row.removeAt(5);
            Rows(AData, columns, {row});
        };
        TQuenlarLabCollector reader(&sql, nullptr, &log);
        TContainerDestination destination;
        QVERIFY(reader.ReadLabs(12, &destination));
        QCOMPARE(destination.Container.Count(), 0);
        QVERIFY(log.Contains(QStringLiteral("ReadLabs(12): Added 0 rows in")));
    }

    // Two results of a test in one minute: the second is refused and
    // dropped; 10:15:59 and 10:16:00 are two; a failing class lookup keeps
    // the row (with what was set before) and is logged.
    void ownDatabaseRefusalsAndFailingDetails()
    {
        TRecordingLog log;
        TCannedSql sql;
        sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, LabDataColumns,
                 {LabRow(1, At(10, 15, 10), 7, 5.0, 0, QString()), LabRow(2, At(10, 15, 50), 7, 6.0, 0, QString()),
                  LabRow(3, At(10, 15, 59), 8, 1.0, 0, QString()), LabRow(4, At(10, 16, 0), 8, 2.0, 0, QString()),
                  LabRow(5, At(11, 0), 9, 3.0, 1, QString(), QStringLiteral("<"))});
        };
        TFakeLabMapper mapper;
        mapper.FailingCodes.insert(9);
        TQuenlarLabCollector reader(&sql, &mapper, &log);
        TContainerDestination destination;
        QVERIFY(reader.ReadLabs(12, &destination));
        QCOMPARE(destination.Container.Count(), 4);
        QCOMPARE(destination.Refused, 1);
        QVERIFY(log.Contains(QStringLiteral("ReadLabs(12): Added 5 rows in")));
        TVmrLabDataFragment* entry = nullptr;
        QVERIFY(destination.Container.TryGetLastLab(7, entry));
        QCOMPARE(entry->GetValue(), 5.0);
        QVERIFY(destination.Container.TryGetLastLab(9, entry));
        QCOMPARE(entry->GetValue(), 3.0);
        QCOMPARE(entry->GetArithmeticComp(), TArithmeticComp::acLess);
        QCOMPARE(entry->TextResult(), QStringLiteral("3H"));
        QCOMPARE(entry->GetLabClass(), std::shared_ptr<ILabClass>());
        QVERIFY(log.Contains(QStringLiteral("Klassen kunne ikke leses"), QStringLiteral("SilentError")));
    }

    // Not connected, no destination, a failing query: false, logged.
    void ownDatabaseFailures()
    {
        TRecordingLog log;
        TCannedSql sql;
        sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
            throw EDatabaseCommandFailed(QStringLiteral("permission denied"));
        };
        TContainerDestination destination;
        TQuenlarLabCollector reader(&sql, nullptr, &log);
        QVERIFY(!reader.ReadLabs(12, nullptr));
        QVERIFY(log.Contains(QStringLiteral("TQuenlarLabCollector.ReadLabs(12): No destination (skip)")));
        QVERIFY(!reader.ReadLabs(12, &destination));
        QVERIFY(log.Contains(QStringLiteral("TQuenlarLabCollector.ReadLabs(12): permission denied"),
                             QStringLiteral("SilentError")));
        TQuenlarLabCollector unconnected(nullptr, nullptr, &log);
        QVERIFY(!unconnected.GetUsable());
        QVERIFY(!unconnected.ReadLabs(12, &destination));
        QVERIFY(log.Contains(QStringLiteral("TQuenlarLabCollector.ReadLabs(12): DBS not connected"),
                             QStringLiteral("SilentWarning")));
    }

    void textToNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("kept");
        QTest::newRow("comma") << QStringLiteral("1,5") << 1.5 << QStringLiteral("1,5");
        QTest::newRow("point") << QStringLiteral(" 2.25 ") << 2.25 << QStringLiteral("2.25");
        QTest::newRow("thousands") << QStringLiteral("1.234,5") << NaN << QStringLiteral("1.234,5");
        QTest::newRow("star") << QStringLiteral(" 7* ") << 7.0 << QStringLiteral("7");
        QTest::newRow("star after blank") << QStringLiteral("neg *") << NaN << QStringLiteral("neg");
        QTest::newRow("empty") << QString() << NaN << QString();
    }
    void textToNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(QString, kept);
        QVERIFY(Same(TQuenlarLabCollector::TextToNumber(text), value));
        QCOMPARE(text, kept);
    }

    // The clinical-form reader over the clinical data set: every datapoint
    // of a mapped item whose class takes the value becomes an entry.
    void clinicalFormValues()
    {
        TRecordingLog log;
        TCannedSql sql;
        const QDateTime day1 = At(9, 30), day2 = QDateTime(QDate(2024, 6, 1), QTime(8, 0));
        sql.OnQuery = [&](const QString& ASQL, const QVariantList&, TMemoryDataSet& AData) {
            if (ASQL.startsWith(QStringLiteral("EXEC CRF.GetClinData")))
                Rows(AData, DatapointColumns,
                     {{1, 11, 101, 501, QStringLiteral("VEKT"), day1, day1, 82.5, QVariant(), QVariant(), QVariant(), 0, 1},
                      {1, 11, 102, 502, QStringLiteral("SYSTOLISK"), day1, day1, 300.0, QVariant(), QVariant(),
                       QVariant(), 0, 1},
                      {1, 11, 103, 503, QStringLiteral("MERKNAD"), day1, day1, QVariant(), QVariant(), QVariant(),
                       QStringLiteral("tekst"), 0, 1},
                      {2, 12, 104, 501, QStringLiteral("VEKT"), day2, day2, 241.0 / 3.0, QVariant(), QVariant(), QVariant(), 0, 1},
                      {2, 12, 105, 502, QStringLiteral("SYSTOLISK"), day2, day2, 140.0, QVariant(), QVariant(),
                       QVariant(), 0, 1},
                      {2, 12, 106, 504, QStringLiteral("HOYDE"), day2, day2, QVariant(), QVariant(), QVariant(),
                       QVariant(), 0, 1}});
            else if (ASQL == QStringLiteral("EXEC CRF.GetItemToLabMapping"))
                Rows(AData, {{QStringLiteral("ItemId"), TFieldType::ftInteger}, {QStringLiteral("LabClassId"), TFieldType::ftInteger}},
                     {{501, 9}, {502, 14}, {504, 8}});
        };
        TFakeStudyContext study;
        study.FStudyId = 3;
        TFakeEventMap eventMap(1);
        TOwned<TClinData> data = MakeOwned<TClinData>(&study, &eventMap, nullptr, &sql, &log, TCRFRowType::rtStandard);
        TFakePatient patient;
        patient.Id = 12;
        data->AfterPersonOpen(&patient);
        QCOMPARE(data->Count(), 6);
        TFakeLabMapper mapper;
        mapper.Classes.insert(9, std::make_shared<TFakeLabClass>(9, QStringLiteral("Vekt"), QStringLiteral("VEKT"), 2, 350));
        mapper.Classes.insert(14, std::make_shared<TFakeLabClass>(14, QStringLiteral("Systolisk BT"),
                                                                  QStringLiteral("SYSTOLISK"), 30, 250));
        mapper.Classes.insert(8, std::make_shared<TFakeLabClass>(8, QStringLiteral("Høyde"), QStringLiteral("HOYDE"), 40, 230));
        TCRFLabCollector reader(data.get(), &mapper, &log);
        QVERIFY(reader.GetUsable());
        QCOMPARE(reader.GetDisplayName(), QStringLiteral("Labdata fra skjema"));
        TContainerDestination destination;
        // Before the first login the map is empty: nothing.
        QVERIFY(reader.ReadLabs(12, &destination));
        QCOMPARE(destination.Container.Count(), 0);
        reader.AfterLogin(&sql);
        QVERIFY(reader.GetUsable());
        QCOMPARE(reader.ItemMap().size(), 3);
        log.Clear();
        QVERIFY(reader.ReadLabs(12, &destination));
        // Two weights and one pressure; 300 is outside 30..250, the height
        // has no value.
        QCOMPARE(destination.Container.Count(), 3);
        TVmrLabDataFragment* entry = nullptr;
        QVERIFY(destination.Container.TryGetLastLab(-501, entry));
        // A computed value keeps two decimals.
        QCOMPARE(entry->GetValue(), 80.33);
        QCOMPARE(entry->GetLabName(), QStringLiteral("Vekt (skjema)"));
        QCOMPARE(entry->GetVarName(), QStringLiteral("VEKT"));
        QCOMPARE(entry->TimeStamp(), TDateTime::FromQDateTime(day2));
        QCOMPARE(entry->Source(), TVmrDataSource::vmrCrfItem);
        QVERIFY(destination.Container.TryGetLastLab(-502, entry));
        QCOMPARE(entry->GetValue(), 140.0);
        QVERIFY(log.Contains(
            QStringLiteral("TCRFLabCollector.ParseDataset: Systolisk BT = 300 skipped. Result is not valid for LabClassId=14."),
            QStringLiteral("SilentWarning")));
        QVERIFY(log.Contains(QStringLiteral("TCRFLabCollector.ParseDataset: Høyde = "), QStringLiteral("SilentWarning")));
        QVERIFY(log.Contains(QStringLiteral("TCRFLabCollector.ParseDataset: Traversed 6 items in")));
        QVERIFY(log.Contains(QStringLiteral(", 0 errors.")));
        // A second read into the same destination: every entry refused, none kept twice.
        QVERIFY(reader.ReadLabs(12, &destination));
        QCOMPARE(destination.Container.Count(), 3);
        QCOMPARE(destination.Refused, 3);
        QVERIFY(!reader.ReadLabs(12, nullptr));
        data->AfterPersonOpen(nullptr);
    }

    // A second mapping of one item ends the load: the rows before it stay
    // and the reader is not usable; a login without ISQL keeps the map empty.
    void clinicalFormMappingFailures()
    {
        TRecordingLog log;
        TCannedSql sql;
        sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {{QStringLiteral("ItemId"), TFieldType::ftInteger}, {QStringLiteral("LabClassId"), TFieldType::ftInteger}},
                 {{501, 9}, {502, 14}, {501, 10}, {503, 15}});
        };
        TFakeStudyContext study;
        TFakeEventMap eventMap(1);
        TOwned<TClinData> data = MakeOwned<TClinData>(&study, &eventMap, nullptr, &sql, &log, TCRFRowType::rtStandard);
        TFakeLabMapper mapper;
        TCRFLabCollector reader(data.get(), &mapper, &log);
        reader.AfterLogin(&sql);
        QVERIFY(!reader.GetUsable());
        QCOMPARE(reader.ItemMap().size(), 2);
        QVERIFY(log.Contains(QStringLiteral("TCRFLabCollector.AfterLogin: "), QStringLiteral("SilentWarning")));
        TBareConnection bare;
        reader.AfterLogin(&bare);
        QCOMPARE(reader.ItemMap().size(), 0);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TCRFLabCollector(nullptr, &mapper, &log));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TCRFLabCollector(data.get(), nullptr, &log));
    }

    // The server gives no context row: the run stops before the source
    // step and closes nothing; the ids of the context opened before are
    // gone, so nothing is filed under another person's batch.
    void noImportContextRow()
    {
        TRecordingLog log;
        TCannedSql sql;
        bool giveRow = true;
        sql.OnQuery = [&](const QString& ASQL, const QVariantList&, TMemoryDataSet& AData) {
            if (ASQL.startsWith(QStringLiteral("SELECT NationalId")))
                Rows(AData, {{QStringLiteral("NationalId"), TFieldType::ftString}}, {{QStringLiteral("01010112345")}});
            else if (ASQL.startsWith(QStringLiteral("EXEC dbo.OpenImportContext")))
                Rows(AData,
                     {{QStringLiteral("ContextId"), TFieldType::ftInteger},
                      {QStringLiteral("LastUpdate"), TFieldType::ftDateTime},
                      {QStringLiteral("BatchId"), TFieldType::ftInteger}},
                     giveRow ? QList<QVariantList>{{41, QVariant(), 77}} : QList<QVariantList>{});
        };
        TBaseLabCollector collector(nullptr, &sql, &log);
        int reads = 0;
        collector.OnRead = [&](const QString& ANationalId, TDateTime) {
            ++reads;
            return ANationalId == QStringLiteral("01010112345");
        };
        QVERIFY(collector.ReadBaseLabs(5, QStringLiteral("Yarv.5"), nullptr));
        QCOMPARE(collector.ImportContextId(), 41);
        QCOMPARE(collector.BatchId(), 77);
        QCOMPARE(reads, 1);
        giveRow = false;
        sql.Statements.clear();
        QVERIFY(!collector.ReadBaseLabs(6, QStringLiteral("Yarv.6"), nullptr));
        QCOMPARE(reads, 1);
        QCOMPARE(collector.ImportContextId(), 0);
        QCOMPARE(collector.BatchId(), 0);
        QCOMPARE(sql.Statements,
                 QStringList({QStringLiteral("SELECT NationalId FROM dbo.Person WHERE PersonId=:PersonId [6]"),
                              QStringLiteral("EXEC dbo.OpenImportContext :StudyName, :ContextName [BASE|Yarv.6]")}));
        TDateTime lastUpdate;
        QVERIFY(!collector.OpenImportContext(QStringLiteral("Yarv.6"), lastUpdate));
        TBaseLabCollector noTarget(nullptr, nullptr, &log);
        QVERIFY(!noTarget.OpenImportContext(QStringLiteral("Yarv.6"), lastUpdate));
        QVERIFY_THROWS_EXCEPTION(EArgumentException, noTarget.ReadBaseLabs(6, QStringLiteral("Yarv.6"), nullptr));
    }
};

QTEST_GUILESS_MAIN(TestLabReaders)
#include "tst_lab_readers.moc"
