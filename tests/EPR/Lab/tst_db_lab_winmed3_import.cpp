// The GP record system's reader against its stand-in, storing through the
// doctor's connection of the access fixture: "neg" a text, "<5" the number
// 5 with "LT" and the unit of the row, a pathological result a general
// deviation; a clean run moves the last update, a repeat stores nothing
// twice, a refused row keeps the last update; a second read within five
// seconds is skipped; a national id that does not parse or matches no GP
// patient imports nothing; without a connection string nothing is read.

#include "EPR/Lab/EPR.Lab.Collect.Winmed3.h"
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
const QString kPassword = QStringLiteral("Lab-Wm3.42");
const QString kDoctor = QStringLiteral("qt_labwm3_lege");
const QString kOutsider = QStringLiteral("qt_labwm3_ute");
const QString kWorld = QStringLiteral("Labwmtre");
const QString kReader = QStringLiteral("qt_wm3imp_leser");
const QString kReaderPassword = QStringLiteral("Imp;ort=1");
// Born 14.03.1951, individual number 00130.
const QString kNationalId = QStringLiteral("14035100130");

TDateTime At(int AMonth, int ADay, int AHour = 8, int ASecond = 0)
{
    return TDateTime::FromQDateTime(QDateTime(QDate(2025, AMonth, ADay), QTime(AHour, 0, ASecond)));
}
} // namespace

class TestDbLabWinmed3Import : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TLabImportFixture FLab{kWorld, kDoctor, kOutsider, kPassword};
    int FAnne = 0;
    std::unique_ptr<TStandinDatabase> FWm3;
    TFakeSettings FSettings;

    void AddAnalysis(const QString& ATime, const QString& AName, const QString& AResult, const QString& AUnit,
                     bool APathological)
    {
        FWm3->Exec(QStringLiteral("INSERT INTO Analyses VALUES ('GP-7', '%1', '%2', '%3', '%4', %5, 'ref')")
                       .arg(ATime, AName, AResult, AUnit, APathological ? "true" : "false"));
    }
    QString Stored(const QString& AName) const { return FLab.Stored(AName, QStringLiteral("UnitStr")); }
    int Results() const { return FLab.Results(); }
    QString LastUpdate() const
    {
        return FLab.LastUpdate(QStringLiteral("WM3"), QStringLiteral("YYYY-MM-DD HH24:MI:SS"));
    }
    std::unique_ptr<TWinmed3LabCollector> Reader(IContextParameters* ASettings = nullptr)
    {
        return std::make_unique<TWinmed3LabCollector>(FLab.Study(), nullptr, FLab.Doctor(),
                                                      ASettings ? ASettings : &FSettings, &FLog);
    }

private Q_SLOTS:
    void initTestCase()
    {
        FLab.Create(kNationalId, &FLog);
        FAnne = FLab.Anne();
        FWm3 = std::make_unique<TStandinDatabase>(QStringLiteral("winmed3"), QStringLiteral("labwm3imp_standin"),
                                                  kReader, kReaderPassword);
        FWm3->Exec(QStringLiteral("INSERT INTO Patients VALUES ('GP-7', '1951-03-14', '00130', 2, 'Labwmtre', "
                                  "'Anne'), ('GP-8', '1951-03-14', '00211', 1, 'Annen', 'Per')"));
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Winmed3"), QStringLiteral("ConnectionString"),
                      QStringLiteral("Data Source=%1;Initial Catalog=%2;User ID={uid};Password={pwd}")
                          .arg(TestDatabaseParams().Host, FWm3->Database()));
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Winmed3"), QStringLiteral("Username"),
                      THash::Encrypt(kReader));
        FSettings.Set(TSettingsScope::ssInstall, QStringLiteral("Winmed3"), QStringLiteral("Password"),
                      THash::Encrypt(kReaderPassword));
    }

    void cleanupTestCase()
    {
        FWm3.reset();
        FLab.Remove();
    }

    void init()
    {
        FLab.RemoveImports();
        FWm3->Exec(QStringLiteral("DELETE FROM Analyses"));
    }

    // The patient of a national id: birth date and the individual number
    // as five digits.
    void findPatient()
    {
        auto reader = Reader();
        QCOMPARE(reader->FindPatientId(kNationalId), QStringLiteral("GP-7"));
        QCOMPARE(reader->FindPatientId(QStringLiteral("14035100211")), QStringLiteral("GP-8"));
        QCOMPARE(reader->FindPatientId(QStringLiteral("14035100483")), QString());
        QCOMPARE(reader->FindPatientId(QStringLiteral("14035100131")), QString());
        QVERIFY(FLog.Contains(QStringLiteral("Could not parse ANationalId=\"14035100131\""),
                              QStringLiteral("SilentWarning")));
        QVERIFY(FLog.Contains(QStringLiteral("FindPatientId(14035100130): Parsed to 14.03.1951 00130")));
    }

    // A clean run stores "neg" as a text, "<5" as 5 with "LT" and the row's
    // unit, a pathological number as a general deviation, and moves the last
    // update; a repeat five seconds on or later stores nothing twice; one
    // within five seconds is skipped.
    void cleanRunRepeatAndSkip()
    {
        AddAnalysis("2025-03-25 08:00", "Wm3test-Stix", "neg", "", false);
        AddAnalysis("2025-03-25 08:00", "Wm3test-CRP", "<5", "mg/L", false);
        AddAnalysis("2025-03-25 08:00", "Wm3test-Hb", "11,2", "g/dL", true);
        TFixedClock clock(At(4, 1, 12));
        auto reader = Reader();
        QVERIFY(reader->GetUsable());
        QVERIFY(reader->ReadLabs(FAnne, nullptr));
        QCOMPARE(reader->RowsAdded(), 3);
        QCOMPARE(Stored("Wm3test-Stix"), QStringLiteral("null|neg|0||"));
        QCOMPARE(Stored("Wm3test-CRP"), QStringLiteral("5||0|LT|mg/L"));
        QCOMPARE(Stored("Wm3test-Hb"), QStringLiteral("11.2||3||g/dL"));
        QCOMPARE(LastUpdate(), QStringLiteral("2025-04-01 12:00:00"));
        QVERIFY(FLog.Contains(QStringLiteral("Ferdig med import fra Winmed 3"), QStringLiteral("SilentSuccess")));

        clock.Set(At(4, 1, 12, 4));
        QVERIFY(!reader->ReadLabs(FAnne, nullptr));
        QVERIFY(FLog.Contains(QStringLiteral("Skipped, recently updated"), QStringLiteral("SilentWarning")));
        clock.Set(At(4, 1, 12, 6));
        QVERIFY(reader->ReadLabs(FAnne, nullptr));
        QCOMPARE(reader->RowsAdded(), 3);
        QCOMPARE(Results(), 3);
        QCOMPARE(LastUpdate(), QStringLiteral("2025-04-01 12:00:06"));
    }

    // A row the own database refuses is one error of the run: the other rows
    // are stored and the last update stays.
    void refusedRowKeepsLastUpdate()
    {
        TFixedClock clock(At(4, 1, 12));
        auto reader = Reader();
        QVERIFY(reader->ReadLabs(FAnne, nullptr));
        FLab.RefuseResultsNamed(QStringLiteral("Wm3test-Feil"), QStringLiteral("Wm3test avvist"));
        AddAnalysis("2025-03-30 08:00", "Wm3test-Feil", "1", "", false);
        AddAnalysis("2025-03-30 09:00", "Wm3test-Ok", "2", "", false);
        clock.Set(At(4, 2, 12));
        const bool result = reader->ReadLabs(FAnne, nullptr);
        FLab.RefuseNothing();
        QVERIFY(!result);
        QCOMPARE(Stored("Wm3test-Ok"), QStringLiteral("2||0||"));
        QCOMPARE(Stored("Wm3test-Feil"), QString());
        QCOMPARE(LastUpdate(), QStringLiteral("2025-04-01 12:00:00"));
    }

    // The look-back is 14 days before the last clean run.
    void startsFourteenDaysBack()
    {
        TFixedClock clock(At(5, 1, 12));
        auto reader = Reader();
        QVERIFY(reader->ReadLabs(FAnne, nullptr));
        AddAnalysis("2025-04-17 12:00", "Wm3test-Innenfor", "1", "", false);
        AddAnalysis("2025-04-17 11:59", "Wm3test-Utenfor", "1", "", false);
        clock.Set(At(5, 3, 12));
        QVERIFY(reader->ReadLabs(FAnne, nullptr));
        QCOMPARE(Stored("Wm3test-Innenfor"), QStringLiteral("1||0||"));
        QCOMPARE(Stored("Wm3test-Utenfor"), QString());
    }

    // No import: a national id that does not parse or matches no patient
    // (the last update stays none), or no connection string.
    void nothingImported_data()
    {
        QTest::addColumn<QString>("nationalId");
        QTest::addColumn<QString>("connString");
        QTest::addColumn<QString>("logged");
        QTest::newRow("does not parse") << "14035100131" << "*" << "Could not parse ANationalId";
        QTest::newRow("no GP patient") << "14035100483" << "*" << "MoveLabs: No match for 14035100483";
        QTest::newRow("no connection string") << kNationalId << "" << "Configuration wrong/missing";
    }
    void nothingImported()
    {
        QFETCH(QString, nationalId);
        QFETCH(QString, connString);
        QFETCH(QString, logged);
        AddAnalysis("2025-03-01 08:00", "Wm3test-Stix", "neg", "", false);
        TFakeSettings settings;
        settings.Values = FSettings.Values;
        if (connString != QLatin1String("*"))
            settings.Set(TSettingsScope::ssInstall, QStringLiteral("Winmed3"), QStringLiteral("ConnectionString"),
                         connString);
        FLab.SetNationalId(nationalId);
        TFixedClock clock(At(4, 1, 12));
        auto reader = Reader(&settings);
        const bool result = reader->ReadLabs(FAnne, nullptr);
        FLab.SetNationalId(kNationalId);
        QVERIFY(!result);
        QCOMPARE(Results(), 0);
        QVERIFY(LastUpdate() == QStringLiteral("none") || LastUpdate().isEmpty());
        QVERIFY2(FLog.Contains(logged), qPrintable(FLog.Lines().join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestDbLabWinmed3Import)
#include "tst_db_lab_winmed3_import.moc"
