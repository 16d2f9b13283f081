// Person matching: the strict rule (national ids, else names, birth date and
// gender with one id missing; every letter's case ignored), the loose rule
// (two of three agree; only a to z fold), and the question to the user.

#include "CRF/CRF.Person.Match.h"

#include "LIB/Service/Ovrane.Person.h"
#include "common/RecordingLog.h"

#include <QtTest>
#include <algorithm>
#include <memory>

namespace {
struct TPersonData
{
    QString NationalId;
    QDate DOB;
    QString FirstName;
    QString LastName;
    int GenderId = 2;
};

// A log whose user answers No.
class TSayNoLog : public TRecordingLog
{
public:
    bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed) override
    {
        TRecordingLog::AskYesNo(AText, ALevel, ACancelAllowed);
        return false;
    }
};
} // namespace
Q_DECLARE_METATYPE(TPersonData)

class TestPersonMatch : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;

    TOwned<TPerson> Make(const TPersonData& AData)
    {
        TOwned<TPerson> person = MakeOwned<TPerson>(&FLog);
        person->SetNationalId(AData.NationalId);
        person->SetDOB(AData.DOB.isValid() ? TDateTime::FromQDate(AData.DOB) : TDateTime());
        person->SetFirstName(AData.FirstName);
        person->SetLastName(AData.LastName);
        person->SetGenderId(AData.GenderId);
        return person;
    }

    static void AddPairColumns()
    {
        QTest::addColumn<TPersonData>("first");
        QTest::addColumn<TPersonData>("second");
        QTest::addColumn<bool>("expected");
    }

private slots:
    void samePerson_data()
    {
        AddPairColumns();
        const QDate kari(1951, 3, 14);
        const TPersonData p{"14035120085", kari, "Kari", "Nordmann"};
        QTest::newRow("equal 11-digit ids, other names")
            << p << TPersonData{"14035120085", QDate(1960, 1, 1), "Ola", "Skogvik", 1} << true;
        QTest::newRow("equal names and birth dates, two different ids")
            << p << TPersonData{"14035120166", kari, "Kari", "Nordmann"} << false;
        QTest::newRow("equal names and birth dates, second id missing")
            << p << TPersonData{"", kari, "Kari", "Nordmann"} << true;
        QTest::newRow("equal names and birth dates, first id missing")
            << TPersonData{"", kari, "Kari", "Nordmann"} << p << true;
        QTest::newRow("no ids, names in other case")
            << TPersonData{"", kari, "KARI", "nordmann"} << TPersonData{"", kari, "kari", "NORDMANN"} << true;
        QTest::newRow("no ids, Norwegian letters in other case")
            << TPersonData{"", kari, "Åse", "Ødegård"} << TPersonData{"", kari, "åSE", "ØDEGÅRD"} << true;
        QTest::newRow("no ids, other gender") << TPersonData{"", kari, "Kari", "Nordmann", 2}
                                              << TPersonData{"", kari, "Kari", "Nordmann", 1} << false;
        QTest::newRow("no ids, other birth date")
            << TPersonData{"", kari, "Kari", "Nordmann"}
            << TPersonData{"", kari.addDays(1), "Kari", "Nordmann"} << false;
        QTest::newRow("no ids, other first name") << TPersonData{"", kari, "Kari", "Nordmann"}
                                                  << TPersonData{"", kari, "Karin", "Nordmann"} << false;
        QTest::newRow("equal short ids are no proof")
            << TPersonData{"123456789", kari, "Kari", "Nordmann"}
            << TPersonData{"123456789", kari, "Ola", "Nord"} << false;
        QTest::newRow("ids equal only in letter case")
            << TPersonData{"ab34567890", kari, "Kari", "Nordmann"}
            << TPersonData{"AB34567890", kari, "Ola", "Nord"} << false;
    }
    void samePerson()
    {
        QFETCH(TPersonData, first);
        QFETCH(TPersonData, second);
        TPersonMatcher matcher(&FLog);
        QTEST(matcher.SamePerson(Make(first).get(), Make(second).get()), "expected");
    }

    void probablySamePerson_data()
    {
        AddPairColumns();
        const QDate d(1982, 7, 23);
        QTest::newRow("birth date and first name in other case")
            << TPersonData{"", d, "Ingrid", "Fjellheim"} << TPersonData{"", d, "INGRID", "Berg"} << true;
        QTest::newRow("birth date and last name")
            << TPersonData{"", d, "Ingrid", "Fjellheim"} << TPersonData{"", d, "Inger", "fjellheim"} << true;
        QTest::newRow("both names, other birth date")
            << TPersonData{"", d, "Ingrid", "Fjellheim"}
            << TPersonData{"", d.addYears(1), "ingrid", "FJELLHEIM"} << true;
        QTest::newRow("birth date only")
            << TPersonData{"", d, "Ingrid", "Fjellheim"} << TPersonData{"", d, "Inger", "Berg"} << false;
        QTest::newRow("first name only") << TPersonData{"", d, "Ingrid", "Fjellheim"}
                                         << TPersonData{"", d.addDays(3), "Ingrid", "Berg"} << false;
        QTest::newRow("Norwegian letters fold only a to z")
            << TPersonData{"", d, "Åse", "Fjellheim"} << TPersonData{"", d, "åse", "Berg"} << false;
        QTest::newRow("ids play no part")
            << TPersonData{"23078220082", d, "Ingrid", "Fjellheim"}
            << TPersonData{"23078220082", d.addDays(1), "Inger", "Berg"} << false;
    }
    void probablySamePerson()
    {
        QFETCH(TPersonData, first);
        QFETCH(TPersonData, second);
        TPersonMatcher matcher(&FLog);
        QTEST(matcher.ProbablySamePerson(Make(first).get(), Make(second).get()), "expected");
    }

    void missingPersonsMatchNothing()
    {
        TPersonMatcher matcher(&FLog);
        TOwned<TPerson> p = Make({"14035120085", QDate(1951, 3, 14), "Kari", "Nordmann"});
        QVERIFY(!matcher.SamePerson(p.get(), nullptr));
        QVERIFY(!matcher.SamePerson(nullptr, p.get()));
        QVERIFY(!matcher.ProbablySamePerson(nullptr, p.get()));
        QVERIFY(!matcher.UserConfirmedSamePerson(p.get(), nullptr));
        QCOMPARE(FLog.CountOf(QString(), "AskYesNo"), 0);
    }

    void theUserDecidesOnlyAboutProbableMatches()
    {
        FLog.Clear();
        const QDate d(1994, 1, 9);
        TOwned<TPerson> per = Make({"09019420156", d, "Per", "Åsland", 1});
        TOwned<TPerson> alike = Make({"", d, "per", "Aasland", 1});
        TOwned<TPerson> other = Make({"", d.addDays(1), "Pål", "Berg", 1});

        // Held as the program holds it.
        std::shared_ptr<IPersonMatcher> matcher = std::make_shared<TPersonMatcher>(&FLog);
        QVERIFY(!matcher->UserConfirmedSamePerson(per.get(), other.get()));
        QCOMPARE(FLog.CountOf(QString(), "AskYesNo"), 0);

        QVERIFY(matcher->UserConfirmedSamePerson(per.get(), alike.get()));
        QCOMPARE(FLog.CountOf(QString(), "AskYesNo"), 1);
        const auto asked = *std::find_if(FLog.Entries.cbegin(), FLog.Entries.cend(),
                                         [](const TRecordingLog::TEntry& e) { return e.Kind == "AskYesNo"; });
        QCOMPARE(asked.Level, TLogLevel::ltWarning);
        QCOMPARE(asked.Text, QStringLiteral("Er disse to den samme personen?\\n\\n") + per->VisualId() +
                                 QStringLiteral("\\n") + alike->VisualId() +
                                 QStringLiteral("\\n\\nHvis du svarer Nei opprettes det en ny person."));

        TSayNoLog no;
        TPersonMatcher doubting(&no);
        QVERIFY(!doubting.UserConfirmedSamePerson(per.get(), alike.get()));
        QCOMPARE(no.CountOf(QString(), "AskYesNo"), 1);
    }
};

QTEST_GUILESS_MAIN(TestPersonMatch)
#include "tst_person_match.moc"
