// The GP record system's query and patient list against its stand-in (a
// database of its own in the test cluster, read through a login whose
// password holds ";", "=" and a quote): the account put into the connection
// string's values, the three searches, a patient's ids, and what an
// unusable or failing connection gives.

#include "EPR/Lab/WM3.Patient.List.h"
#include "EPR/Lab/WM3.Patient.h"
#include "EPR/Lab/WinMed3.Query.h"
#include "LIB/Service/Ovrane.Database.ConnectionString.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "common/FakeSettings.h"
#include "common/RecordingLog.h"
#include "common/StandinDatabase.h"
#include "common/TestDatabase.h"

#include <QtTest>
#include <memory>

namespace {
const QString kReader = QStringLiteral("qt_wm3_leser");
const QString kReaderPassword = QStringLiteral("Wm3;Initial Catalog=postgres;x='1");
} // namespace

class TestDbLabWinmed3 : public QObject
{
    Q_OBJECT

    std::unique_ptr<TStandinDatabase> FWm3;
    TFakeSettings FSettings;
    TRecordingLog FLog;

    QString ConnectionString(const QString& ADatabase) const
    {
        return QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Initial Catalog=%2;User ID={uid};Password={pwd}")
            .arg(TestDatabaseParams().Host, ADatabase);
    }
    void Set(TFakeSettings& ASettings, const QString& AKey, const QString& AValue)
    {
        ASettings.Set(TSettingsScope::ssInstall, QStringLiteral("Winmed3"), AKey, AValue);
    }

private Q_SLOTS:
    void initTestCase()
    {
        FWm3 = std::make_unique<TStandinDatabase>(QStringLiteral("winmed3"), QStringLiteral("labwm3_standin"), kReader,
                                                  kReaderPassword);
        FWm3->Exec(QStringLiteral(
            "INSERT INTO Patients VALUES ('P1', '1951-03-14', '20085', 2, 'Nordmann', 'Kari'), "
            "('P2', '1951-03-14', '00123', 1, 'Nordby', 'Per'), ('P3', '1980-06-01', '45678', 1, 'Ås', 'Ola'), "
            "('P4', '1990-01-02', '12345', 0, 'N%rd', 'Tegn'), ('P5', '1990-01-02', '12346', 2, 'Nord_is', 'Tegn');"
            "INSERT INTO Contacts VALUES ('P3', localtimestamp - interval '2 hours'), "
            "('P1', localtimestamp - interval '11 hours'), ('P2', localtimestamp - interval '13 hours')"));
        Set(FSettings, QStringLiteral("ConnectionString"), ConnectionString(FWm3->Database()));
        Set(FSettings, QStringLiteral("Username"), THash::Encrypt(kReader));
        Set(FSettings, QStringLiteral("Password"), THash::Encrypt(kReaderPassword));
    }

    void cleanupTestCase() { FWm3.reset(); }

    // The account goes into the values that hold "{uid}" and "{pwd}" (the
    // first of each) and the string is written again: whatever the account
    // holds, it reads back as the same one value.
    void putAccount_data()
    {
        QTest::addColumn<QString>("connString");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("plain") << "Data Source=h;User ID={uid};Password={pwd}" << "ola" << "hemmelig"
                               << QStringList{"Data Source=h", "User ID=ola", "Password=hemmelig"};
        QTest::newRow("semicolon and key") << "Data Source=h;User ID={uid};Password={pwd}" << "ola"
                                           << "a;Initial Catalog=x" << QStringList{"Data Source=h", "User ID=ola",
                                                                                   "Password=a;Initial Catalog=x"};
        QTest::newRow("quotes") << "User ID={uid};Password={pwd}" << "o\"la" << "'\"" << QStringList{"User ID=o\"la",
                                                                                                    "Password='\""};
        QTest::newRow("user holding {pwd}") << "User ID={uid};Password={pwd}" << "{pwd}" << "p"
                                            << QStringList{"User ID={pwd}", "Password=p"};
        QTest::newRow("both in one value, first only") << "Extended Properties={pwd}/{uid}/{uid}" << "u" << "p"
                                                       << QStringList{"Extended Properties=p/u/{uid}"};
        QTest::newRow("no tokens") << "Data Source=h;Integrated Security=SSPI" << "u" << "p"
                                   << QStringList{"Data Source=h", "Integrated Security=SSPI"};
    }
    void putAccount()
    {
        QFETCH(QString, connString);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QStringList, lines);
        TMSSQLConnString parsed;
        parsed.SetValue(TWinmed3Query::PutAccount(connString, user, password));
        QCOMPARE(parsed.Lines(), lines);
    }

    // The searches: empty text the contacts of the last twelve hours; five
    // characters or fewer, or a text that is no date, a last name's start
    // (its "%" and "_" only themselves); a date the birth date.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("patients");
        QTest::newRow("today's contacts") << "" << QStringList{"P1", "P3"};
        QTest::newRow("short last name") << "Nord" << QStringList{"P5", "P2", "P1"};
        QTest::newRow("five digits is a name") << "14035" << QStringList{};
        QTest::newRow("date") << "14.03.1951" << QStringList{"P2", "P1"};
        QTest::newRow("date without marks") << " 140351 " << QStringList{"P2", "P1"};
        QTest::newRow("long name, no date") << "Nordmann" << QStringList{"P1"};
        QTest::newRow("percent is itself") << "N%" << QStringList{"P4"};
        QTest::newRow("underscore is itself") << "Nord_" << QStringList{"P5"};
        QTest::newRow("letters beyond ASCII") << "Ås" << QStringList{"P3"};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, patients);
        TWinmed3Pasienter list(&FSettings, &FLog);
        QVERIFY(list.Usable());
        QCOMPARE(list.StudyName(), QStringLiteral("Winmed3-pasienter"));
        QCOMPARE(list.Search(text), patients.size());
        QStringList found;
        for (int i = 0; i < list.Count(); ++i)
            found << static_cast<TWinmed3Pasient*>(list.Get_Person(i))->PatientId();
        QCOMPARE(found, patients);
    }

    // A patient's ids: the national id of birth date and individual number,
    // the visual and the short id, person id 0.
    void patientIds()
    {
        TWinmed3Pasienter list(&FSettings, &FLog);
        QCOMPARE(list.Search(QStringLiteral("Nordby")), 1);
        IPersonReadOnly* per = list.Get_Person(0);
        QCOMPARE(per->PersonId(), 0);
        QCOMPARE(per->NationalId(), QStringLiteral("14035100123"));
        QCOMPARE(per->VisualId(), QStringLiteral("140351 00123 - Per Nordby"));
        QCOMPARE(per->ShortId(), QStringLiteral("140351PN"));
        QCOMPARE(per->Sex(), TSex::sexMale);
        QCOMPARE(per->DOB(), StrToDate(QStringLiteral("14.03.1951")));
        QVERIFY(per->Valid());
        TWinmed3Pasient empty;
        QVERIFY(!empty.Valid());
        QCOMPARE(empty.VisualId(), QStringLiteral("(uidentifisert)"));
        QCOMPARE(empty.NationalId(), QString());
    }

    // No connection string, or "Enabled" off (read at every use): nothing is
    // searched and the query refuses; a connection that fails is shown at
    // error level and lists nothing.
    void notUsableAndFailing()
    {
        TFakeSettings settings;
        settings.Values = FSettings.Values;
        Set(settings, QStringLiteral("ConnectionString"), QString());
        TRecordingLog log;
        TWinmed3Pasienter empty(&settings, &log);
        QVERIFY(!empty.Usable());
        QCOMPARE(empty.Search(QString()), 0);
        TWinmed3Query query(&settings, &log);
        QVERIFY_THROWS_EXCEPTION(EAbort, query.FastQuery(QStringLiteral("SELECT 1"), {}));

        settings.Values = FSettings.Values;
        TWinmed3Pasienter list(&settings, &log);
        QCOMPARE(list.Search(QString()), 2);
        Set(settings, QStringLiteral("Enabled"), QStringLiteral("0"));
        QVERIFY(!list.Usable());
        QCOMPARE(list.Search(QString()), 0);
        QCOMPARE(list.Count(), 0);
        Set(settings, QStringLiteral("Enabled"), QStringLiteral("1"));
        QCOMPARE(list.Search(QString()), 2);

        Set(settings, QStringLiteral("ConnectionString"), ConnectionString(QStringLiteral("labwm3_finnes_ikke")));
        TWinmed3Pasienter failing(&settings, &log);
        QCOMPARE(failing.Search(QStringLiteral("Nord")), 0);
        bool shown = false;
        for (const auto& e : log.Entries)
            shown = shown || (e.Level == TLogLevel::ltError && e.Text.contains(QStringLiteral(
                                                                    "TWinmed3Pasienter.FindPeople(\"Nord\"):")));
        QVERIFY2(shown, qPrintable(log.Lines().join('\n')));
        QVERIFY(!log.Contains(kReaderPassword));
        QVERIFY(!query.SafeConnectionString().contains(kReaderPassword));
    }
};

QTEST_GUILESS_MAIN(TestDbLabWinmed3)
#include "tst_db_lab_winmed3.moc"
