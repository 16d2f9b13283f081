// The hospital record system's reader against its stand-in (a database of
// its own in the test cluster, read through a login of its own), storing
// through the doctor's connection of the access fixture: the patient found
// by national id, temporary number or D-number, in that order; the rows of
// the selected patient stored with their text, value, deviation, name and
// comparison; the hospital id as a quoted text; the 14-day look-back; a
// row of another hospital person skipped and counted; the last update
// moved by a clean run only; a repeat storing nothing twice.

#include "EPR/Lab/EPR.Lab.Collect.Yarv.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "common/FakeSettings.h"
#include "common/LabImportFixture.h"
#include "common/RecordingLog.h"
#include "common/StandinDatabase.h"
#include "common/TestDatabase.h"

#include <QtTest>
#include <memory>

namespace {
const QString kPassword = QStringLiteral("Lab-Yarv.42");
const QString kDoctor = QStringLiteral("qt_labyarv_lege");
const QString kOutsider = QStringLiteral("qt_labyarv_ute");
const QString kWorld = QStringLiteral("Labyarv");
const QString kReader = QStringLiteral("qt_yarv_leser");
const QString kReaderPassword = QStringLiteral("Yarv;Les=1'");
// First digit 1, third digit 0: the temporary number has 4 there, the
// D-number 5 first.
const QString kNationalId = QStringLiteral("10017012345");

TDateTime At(int AMonth, int ADay, int AHour = 8)
{
    return TDateTime::FromQDateTime(QDateTime(QDate(2025, AMonth, ADay), QTime(AHour, 0)));
}

QString Value(const QString& ASql)
{
    return TestDatabaseValue(ASql);
}
} // namespace

class TestDbLabYarv : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TLabImportFixture FLab{kWorld, kDoctor, kOutsider, kPassword};
    int FAnne = 0;
    std::unique_ptr<TStandinDatabase> FYarv;
    TFakeSettings FSettings;

    // Hospital persons and their results for one test.
    void ResetHospital()
    {
        FYarv->Exec(QStringLiteral("DELETE FROM LabResultStore; DELETE FROM DlPersonData"));
    }
    void AddHospitalPerson(int AId, const QString& ANationalId)
    {
        FYarv->Exec(QStringLiteral("INSERT INTO DlPersonData VALUES (%1, '%2')").arg(AId).arg(ANationalId));
    }
    void AddResult(int AId, const QString& ATime, const QString& AName, const QString& ANum, const QString& AComp,
                   const QString& AText, int AAlert, const QString& AHospital = QStringLiteral("SYK1"))
    {
        FYarv->Exec(QStringLiteral("INSERT INTO LabResultStore (PersonId, TestTime, TestName, NumResult, "
                                   "ArithmeticComp, TextResult, AlertLevelId, ReferenceArea, sykehusid) VALUES (%1, "
                                   "'%2', '%3', %4, %5, '%6', %7, '1 - 9', '%8')")
                        .arg(AId)
                        .arg(ATime, AName, ANum, AComp.isEmpty() ? QStringLiteral("NULL") : "'" + AComp + "'", AText)
                        .arg(AAlert)
                        .arg(QString(AHospital).replace("'", "''")));
    }
    std::unique_ptr<TYarvLabCollector> Reader()
    {
        return std::make_unique<TYarvLabCollector>(FLab.Study(), nullptr, FLab.Doctor(), &FSettings, &FLog);
    }
    QString Stored(const QString& AName) const { return FLab.Stored(AName, QStringLiteral("RefInterval")); }
    int Results() const { return FLab.Results(); }
    QString LastUpdate() const
    {
        return FLab.LastUpdate(QStringLiteral("Yarv"), QStringLiteral("YYYY-MM-DD HH24:MI"));
    }
    QString LastBatchErrors()
    {
        return Value(QStringLiteral("SELECT b.ErrCount || '|' || b.ErrText FROM dbo.LabImportBatch b JOIN "
                                    "dbo.LabImportContext c USING (ContextId) WHERE c.ContextName = 'Yarv.%1' "
                                    "ORDER BY b.BatchId DESC LIMIT 1")
                         .arg(FAnne));
    }

private Q_SLOTS:
    void initTestCase()
    {
        FLab.Create(kNationalId, &FLog);
        FAnne = FLab.Anne();
        FYarv = std::make_unique<TStandinDatabase>(QStringLiteral("yarv"), QStringLiteral("labyarv_standin"), kReader,
                                                   kReaderPassword);
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Yarv"), QStringLiteral("Server"), FYarv->Server());
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Yarv"), QStringLiteral("tovrimsel.username"),
                      THash::Encrypt(kReader));
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Yarv"), QStringLiteral("tovrimsel.password"),
                      "  " + THash::Encrypt(kReaderPassword) + " ");
    }

    void cleanupTestCase()
    {
        FYarv.reset();
        FLab.Remove();
    }

    void init()
    {
        FLab.RemoveImports();
        ResetHospital();
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Yarv"), QStringLiteral("SykehusId"), QString());
        FYarv->Exec(QStringLiteral(
            "CREATE OR REPLACE VIEW SlLabResult AS SELECT r.PersonId, r.TestTime, r.TestName, r.NumResult, "
            "r.ArithmeticComp, r.TextResult, r.AlertLevelId, r.ReferenceArea, r.sykehusid FROM LabResultStore r "
            "WHERE r.PersonId = CAST(nullif(current_setting('cpdssession.active_patient', true), '') AS int)"));
    }

    // The candidates in order: the number as it is, the temporary number
    // (third digit + 4), the D-number (first digit + 4); the first that
    // gives a person wins. 10 characters and no match raise.
    void findPatient_data()
    {
        QTest::addColumn<QStringList>("held"); // the hospital's numbers, ids 1, 2, ...
        QTest::addColumn<int>("expected");     // 0: no match
        QTest::newRow("as it is") << QStringList{kNationalId} << 1;
        QTest::newRow("temporary number") << QStringList{QStringLiteral("10417012345")} << 1;
        QTest::newRow("D-number") << QStringList{QStringLiteral("50017012345")} << 1;
        QTest::newRow("temporary before D-number")
            << QStringList{QStringLiteral("50017012345"), QStringLiteral("10417012345")} << 2;
        QTest::newRow("plain before temporary") << QStringList{QStringLiteral("10417012345"), kNationalId} << 2;
        QTest::newRow("none") << QStringList{QStringLiteral("10017012346")} << 0;
    }
    void findPatient()
    {
        QFETCH(QStringList, held);
        QFETCH(int, expected);
        for (int i = 0; i < held.size(); ++i)
            AddHospitalPerson(i + 1, held[i]);
        auto reader = Reader();
        QVERIFY(reader->GetUsable());
        if (expected == 0) {
            QVERIFY_THROWS_EXCEPTION(EAbort, reader->FindYarvPersonId(kNationalId));
            QVERIFY(FLog.Contains(QStringLiteral("Query successful, but no matches."), QStringLiteral("SilentError")));
        } else {
            QCOMPARE(reader->FindYarvPersonId(kNationalId), expected);
        }
        try {
            reader->FindYarvPersonId(kNationalId.left(10));
            QFAIL("10 characters were searched");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("NationalId must have exactly 11 characters!"));
        }
    }

    void shiftDigit_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0 to 4") << "01017012345" << 0 << "41017012345";
        QTest::newRow("5 to 9") << "15017012345" << 1 << "19017012345";
        QTest::newRow("6 to 1") << "01617012345" << 2 << "01117012345";
        QTest::newRow("9 to 1") << "91017012345" << 0 << "11017012345";
    }
    void shiftDigit()
    {
        QFETCH(QString, id);
        QFETCH(int, index);
        QFETCH(QString, expected);
        QCOMPARE(TYarvLabCollector::ShiftDigit(id, index), expected);
    }

    // One run stores the selected patient's rows: 999 with "<5" keeps the
    // text with -1, an alert level is a general deviation with "*", an empty
    // name is "(uten navn)", "<" is "LT"; a clean run moves the last update,
    // a repeat stores nothing twice, and one more run within five minutes
    // is skipped.
    void cleanRunAndRepeat()
    {
        AddHospitalPerson(7, QStringLiteral("10417012345"));
        AddHospitalPerson(8, QStringLiteral("20017012345"));
        AddResult(7, "2025-03-01 08:00", "Yarvtest-CRP", "999", "<", "<5", 0);
        AddResult(7, "2025-03-01 08:00", "Yarvtest-Kalium", "5.9", "", "5,9", 2);
        AddResult(7, "2025-03-01 08:00", "  ", "12", "", "12", 0);
        AddResult(7, "2025-03-01 08:00", "Yarvtest-Stix", "NULL", "", "pos *", 1);
        AddResult(8, "2025-03-01 08:00", "Yarvtest-Annen", "1", "", "1", 0);
        TFixedClock clock(At(4, 1, 12));
        auto reader = Reader();
        QVERIFY2(reader->ReadLabs(FAnne), qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(Stored("Yarvtest-CRP"), QStringLiteral("-1|<5|0|LT|1 - 9"));
        QCOMPARE(Stored("Yarvtest-Kalium"), QStringLiteral("5.9|5,9*|3||1 - 9"));
        QCOMPARE(Stored("(uten navn)"), QStringLiteral("12|12|0||1 - 9"));
        QCOMPARE(Stored("Yarvtest-Stix"), QStringLiteral("-1|pos*|3||1 - 9"));
        QCOMPARE(Results(), 4);
        QCOMPARE(LastUpdate(), QStringLiteral("2025-04-01 12:00"));
        QVERIFY(FLog.Contains(QStringLiteral("MoveLabs(10017012345): n=4")));

        clock.Set(At(4, 1, 12) + 4.0 / 1440);
        QVERIFY(!reader->ReadLabs(FAnne));
        QVERIFY(FLog.Contains(QStringLiteral("Recently updated, skipped."), QStringLiteral("SilentWarning")));
        clock.Set(At(4, 2, 12));
        QVERIFY(reader->ReadLabs(FAnne));
        QCOMPARE(Results(), 4);
        QCOMPARE(LastUpdate(), QStringLiteral("2025-04-02 12:00"));
    }

    // The look-back is 14 days before the last clean run.
    void startsFourteenDaysBack()
    {
        AddHospitalPerson(7, kNationalId);
        TFixedClock clock(At(5, 1, 12));
        auto reader = Reader();
        QVERIFY(reader->ReadLabs(FAnne));
        AddResult(7, "2025-04-17 12:01", "Yarvtest-Innenfor", "1", "", "1", 0);
        AddResult(7, "2025-04-17 11:59", "Yarvtest-Utenfor", "1", "", "1", 0);
        clock.Set(At(5, 3, 12));
        QVERIFY(reader->ReadLabs(FAnne));
        QCOMPARE(Stored("Yarvtest-Innenfor"), QStringLiteral("1|1|0||1 - 9"));
        QCOMPARE(Stored("Yarvtest-Utenfor"), QString());
    }

    // "SykehusId" restricts the rows as a quoted text: a quote in it is
    // doubled, never run.
    void hospitalId_data()
    {
        QTest::addColumn<QString>("hospital");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("stored");
        QTest::newRow("none") << QString() << QString() << 3;
        QTest::newRow("one hospital") << "SYK1" << " AND sykehusid='SYK1'" << 1;
        QTest::newRow("quote") << "O'Hara" << " AND sykehusid='O''Hara'" << 1;
        QTest::newRow("injection") << "x' OR '1'='1" << " AND sykehusid='x'' OR ''1''=''1'" << 0;
    }
    void hospitalId()
    {
        QFETCH(QString, hospital);
        QFETCH(QString, condition);
        QFETCH(int, stored);
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Yarv"), QStringLiteral("SykehusId"), hospital);
        AddHospitalPerson(7, kNationalId);
        AddResult(7, "2025-03-01 08:00", "Yarvtest-A", "1", "", "1", 0, "SYK1");
        AddResult(7, "2025-03-01 08:00", "Yarvtest-B", "2", "", "2", 0, "O'Hara");
        AddResult(7, "2025-03-01 08:00", "Yarvtest-C", "3", "", "3", 0, "SYK3");
        TFixedClock clock(At(4, 1, 12));
        auto reader = Reader();
        QVERIFY(reader->LabQuery().endsWith(QStringLiteral("WHERE TestTime >= :StartAt") + condition));
        QVERIFY(reader->ReadLabs(FAnne));
        QCOMPARE(Results(), stored);
    }

    // Rows of another hospital person (the patient selection did not hold)
    // are skipped, each one error of the run; the last update stays. A row
    // the own database refuses ends the run there: what was stored stays,
    // the last update too.
    void failingRunsKeepLastUpdate()
    {
        AddHospitalPerson(7, kNationalId);
        AddHospitalPerson(8, QStringLiteral("20017012345"));
        TFixedClock clock(At(4, 1, 12));
        auto reader = Reader();
        QVERIFY(reader->ReadLabs(FAnne));
        QCOMPARE(LastUpdate(), QStringLiteral("2025-04-01 12:00"));

        FYarv->Exec(QStringLiteral("CREATE OR REPLACE VIEW SlLabResult AS SELECT r.PersonId, r.TestTime, r.TestName, "
                                   "r.NumResult, r.ArithmeticComp, r.TextResult, r.AlertLevelId, r.ReferenceArea, "
                                   "r.sykehusid FROM LabResultStore r"));
        AddResult(7, "2025-04-01 08:00", "Yarvtest-Egen", "1", "", "1", 0);
        AddResult(8, "2025-04-01 08:00", "Yarvtest-Annen", "2", "", "2", 0);
        AddResult(8, "2025-04-01 09:00", "Yarvtest-Annen", "3", "", "3", 0);
        clock.Set(At(4, 2, 12));
        QVERIFY(!reader->ReadLabs(FAnne));
        QCOMPARE(Results(), 1);
        QCOMPARE(Stored("Yarvtest-Egen"), QStringLiteral("1|1|0||1 - 9"));
        QCOMPARE(LastUpdate(), QStringLiteral("2025-04-01 12:00"));
        QVERIFY(LastBatchErrors().startsWith(QStringLiteral("2|")));
        QVERIFY(LastBatchErrors().contains(QStringLiteral("Skipped a row of Yarv PersonId=8")));

        init();
        AddHospitalPerson(7, kNationalId);
        FLab.RefuseResultsNamed(QStringLiteral("Yarvtest-Feil"), QStringLiteral("Yarvtest avvist"));
        QVERIFY(reader->ReadLabs(FAnne));
        clock.Set(At(4, 3, 12));
        const QString before = LastUpdate();
        AddResult(7, "2025-04-02 08:00", "Yarvtest-Foer", "1", "", "1", 0);
        AddResult(7, "2025-04-02 09:00", "Yarvtest-Feil", "2", "", "2", 0);
        AddResult(7, "2025-04-02 10:00", "Yarvtest-Etter", "3", "", "3", 0);
        const bool result = reader->ReadLabs(FAnne);
        FLab.RefuseNothing();
        QVERIFY(!result);
        // The rows come in the hospital's order: those before the refused
        // one are stored, the run stops there.
        QCOMPARE(Stored("Yarvtest-Feil"), QString());
        QVERIFY(Results() <= 2);
        QCOMPARE(LastUpdate(), before);
        QVERIFY(LastBatchErrors().startsWith(QStringLiteral("1|")));
        QVERIFY(LastBatchErrors().contains(QStringLiteral("Yarvtest avvist")));
    }

    // A person the hospital does not know, or a national id of 10
    // characters, ends the run as an error of the batch.
    void unknownPatientIsBatchError_data()
    {
        QTest::addColumn<QString>("nationalId");
        QTest::addColumn<QString>("error");
        QTest::newRow("no match") << kNationalId << "FindYarvPersonId(10017012345): No match found";
        QTest::newRow("10 characters") << "1001701234" << "NationalId must have exactly 11 characters!";
    }
    void unknownPatientIsBatchError()
    {
        QFETCH(QString, nationalId);
        QFETCH(QString, error);
        FLab.SetNationalId(nationalId);
        TFixedClock clock(At(4, 1, 12));
        auto reader = Reader();
        const bool result = reader->ReadLabs(FAnne);
        FLab.SetNationalId(kNationalId);
        QVERIFY(!result);
        QCOMPARE(LastUpdate(), QStringLiteral("none"));
        QCOMPARE(LastBatchErrors(), "1|" + error);
    }

    // Not usable without a server of the right form, or switched off (and
    // then not again until restart); no setting reaches the database.
    void notUsable_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("no server") << QString() << QString();
        QTest::newRow("host and database only") << "localhost:labyarv_standin" << QString();
        QTest::newRow("port not a number") << "localhost:x:labyarv_standin" << QString();
        QTest::newRow("switched off") << QString("*") << "0";
    }
    void notUsable()
    {
        QFETCH(QString, server);
        QFETCH(QString, enabled);
        TFakeSettings settings;
        settings.Values = FSettings.Values;
        if (server != QLatin1String("*"))
            settings.Set(TSettingsScope::ssInstall, QStringLiteral("Yarv"), QStringLiteral("Server"), server);
        if (!enabled.isEmpty())
            settings.Set(TSettingsScope::ssInstall, QStringLiteral("Yarv"), QStringLiteral("enabled"), enabled);
        AddHospitalPerson(7, kNationalId);
        TYarvLabCollector reader(FLab.Study(), nullptr, FLab.Doctor(), &settings, &FLog);
        QVERIFY(!reader.ReadLabs(FAnne));
        QVERIFY(!reader.GetUsable());
        settings.Set(TSettingsScope::ssInstall, QStringLiteral("Yarv"), QStringLiteral("enabled"), "1");
        QVERIFY(!reader.ReadLabs(FAnne));
        QCOMPARE(LastUpdate(), QString());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TYarvLabCollector(FLab.Study(), nullptr, FLab.Doctor(), nullptr, &FLog));
    }

    // A scrambled account that does not unscramble is logged and left
    // empty; the password never reaches the log.
    void accountKeys()
    {
        TFakeSettings settings;
        settings.Values = FSettings.Values;
        settings.Set(TSettingsScope::ssInstall, QStringLiteral("Yarv"), QStringLiteral("tovrimsel.username"),
                     QStringLiteral("zz-not-scrambled"));
        TRecordingLog log;
        TYarvLabCollector reader(FLab.Study(), nullptr, FLab.Doctor(), &settings, &log);
        QCOMPARE(reader.GetUserId(), QString());
        QCOMPARE(reader.GetPassword(), kReaderPassword);
        QVERIFY(log.Contains(QStringLiteral("TYarvLabCollector.GetUser/Password:"), QStringLiteral("SilentError")));
        AddHospitalPerson(7, kNationalId);
        TFixedClock clock(At(4, 1, 12));
        QVERIFY(!reader.ReadLabs(FAnne));
        QVERIFY(!log.Contains(kReaderPassword));
        QVERIFY(!FLog.Contains(kReaderPassword));
    }
};

QTEST_GUILESS_MAIN(TestDbLabYarv)
#include "tst_db_lab_yarv.moc"
