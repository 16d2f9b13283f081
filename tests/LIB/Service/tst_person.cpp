// TPerson: names, visual and short ids, sex texts, values by name, and the
// batched change notification.

#include "LIB/Service/Ovrane.Person.h"

#include "common/RecordingLog.h"

#include <QtTest>

namespace {
class TCountingListener : public IListener
{
public:
    int Count = 0;
    QObject* LastSender = nullptr;
    void AfterUpdate(QObject* ASender) override
    {
        ++Count;
        LastSender = ASender;
    }
};
} // namespace

class TestPerson : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;

    TOwned<TPerson> NewPerson() { return MakeOwned<TPerson>(&FLog); }

private Q_SLOTS:
    void fullNameSplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("last, first") << "Nordmann, Ola"
                                     << "Ola"
                                     << "Nordmann";
        QTest::newRow("blanks around") << "  Nordmann ,  Kari Anne  "
                                       << "Kari Anne"
                                       << "Nordmann";
        QTest::newRow("no comma is the last name") << "Ola Nordmann"
                                                   << ""
                                                   << "Ola Nordmann";
        QTest::newRow("empty clears both") << ""
                                           << ""
                                           << "";
        QTest::newRow("blanks clear both") << "   "
                                           << ""
                                           << "";
        QTest::newRow("two commas: last part is the last name") << "Ola, Per, Nordmann"
                                                                << "Ola, Per"
                                                                << "Nordmann";
        QTest::newRow("trailing comma") << "Nordmann,"
                                        << ""
                                        << "Nordmann";
        QTest::newRow("leading comma") << ",Ola"
                                       << "Ola"
                                       << "";
        QTest::newRow("only commas") << ",,,"
                                     << ",,"
                                     << "";
        QTest::newRow("the names it has") << " Navn ,  Gammel "
                                          << "Gammel"
                                          << "Navn";
    }
    void fullNameSplit()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, last);
        auto person = NewPerson();
        person->SetFirstName(QStringLiteral("Gammel"));
        person->SetLastName(QStringLiteral("Navn"));
        TCountingListener listener;
        person->Attach(&listener);
        person->SetFullName(text);
        QCOMPARE(person->FirstName(), first);
        QCOMPARE(person->LastName(), last);
        QCOMPARE(listener.Count, 1);
        person->Detach(&listener);
    }

    void fullNameIsTrimmed_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("full");
        QTest::newRow("both") << "Kari"
                              << "Nordmann"
                              << "Kari Nordmann";
        QTest::newRow("only last name") << ""
                                        << "Nordmann"
                                        << "Nordmann";
        QTest::newRow("only first name") << "Kari"
                                         << ""
                                         << "Kari";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void fullNameIsTrimmed()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, full);
        auto person = NewPerson();
        person->SetFirstName(first);
        person->SetLastName(last);
        QCOMPARE(person->FullName(), full);
        QVariant name;
        QVERIFY(person->TryGetValue(QStringLiteral("name"), name));
        QCOMPARE(name.toString(), full);
    }

    void visualId_data()
    {
        QTest::addColumn<int>("personId");
        QTest::addColumn<QString>("nationalId");
        QTest::addColumn<QDate>("dob");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("visualId");
        QTest::newRow("national id split after the date") << 7 << "15038512363" << QDate(1985, 3, 15) << "Ola"
                                                          << "Nordmann"
                                                          << "150385 12363 - Ola Nordmann";
        QTest::newRow("birth date without national id") << 7 << "" << QDate(1985, 3, 15) << "Ola"
                                                        << "Nordmann"
                                                        << "15.03.1985 - Ola Nordmann";
        QTest::newRow("key 0 is unidentified whatever the name")
            << 0 << "15038512363" << QDate(1985, 3, 15) << "Ola"
            << "Nordmann"
            << "(uidentifisert)";
        QTest::newRow("negative key") << -4 << "" << QDate() << ""
                                      << ""
                                      << "(uidentifisert)";
        QTest::newRow("no name leaves the dash") << 3 << "15038512363" << QDate(1985, 3, 15) << ""
                                                 << ""
                                                 << "150385 12363 -";
        QTest::newRow("short national id") << 3 << "1503" << QDate(1985, 3, 15) << ""
                                           << "Nordmann"
                                           << "1503  - Nordmann";
    }
    void visualId()
    {
        QFETCH(int, personId);
        QFETCH(QString, nationalId);
        QFETCH(QDate, dob);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, visualId);
        auto person = NewPerson();
        person->SetPersonId(personId);
        person->SetNationalId(nationalId);
        person->SetDOB(TDateTime::FromQDate(dob));
        person->SetFirstName(first);
        person->SetLastName(last);
        QCOMPARE(person->VisualId(), visualId);
        QCOMPARE(person->Valid(), personId > 0);
    }

    void shortId_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("shortId");
        QTest::newRow("initials") << "Ola"
                                  << "Nordmann"
                                  << "150385ON";
        QTest::newRow("Norwegian initials")
            << QStringLiteral(u"Åse") << QStringLiteral(u"Ødegård") << QStringLiteral(u"150385ÅØ");
        QTest::newRow("one-letter last name has no initials") << "Ola"
                                                              << "N"
                                                              << "150385";
        QTest::newRow("two-letter last name") << "Ola"
                                              << "Ek"
                                              << "150385OE";
        QTest::newRow("no first name has no initials") << ""
                                                       << "Nordmann"
                                                       << "150385";
    }
    void shortId()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, shortId);
        auto person = NewPerson();
        person->SetDOB(EncodeDate(1985, 3, 15));
        person->SetFirstName(first);
        person->SetLastName(last);
        QCOMPARE(person->ShortId(), shortId);
    }

    void sexTexts_data()
    {
        QTest::addColumn<int>("genderId");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("sexStr");
        QTest::addColumn<QString>("sexText");
        QTest::newRow("male") << 1 << 1 << "Mann"
                              << "Mann";
        QTest::newRow("female") << 2 << 2 << "Kvinne"
                                << "Kvinne";
        QTest::newRow("unknown") << 0 << 0 << "Person"
                                 << "Ukjent";
        QTest::newRow("out of range") << 3 << 0 << "Person"
                                      << "Ukjent";
        QTest::newRow("negative") << -1 << 0 << "Person"
                                  << "Ukjent";
    }
    void sexTexts()
    {
        QFETCH(int, genderId);
        QFETCH(int, stored);
        QFETCH(QString, sexStr);
        QFETCH(QString, sexText);
        auto person = NewPerson();
        person->SetGenderId(genderId);
        QCOMPARE(person->GenderId(), stored);
        QCOMPARE(person->SexStr(), sexStr);
        QCOMPARE(SexToText(person->Sex()), sexText);
        QCOMPARE(person->Male(), stored == 1);
        QCOMPARE(person->Female(), stored == 2);
    }

    void changesNotifyOncePerChange()
    {
        auto person = NewPerson();
        TCountingListener listener;
        person->Attach(&listener);

        person->SetFirstName(QStringLiteral("Ola"));
        QCOMPARE(listener.Count, 1);
        QCOMPARE(listener.LastSender, static_cast<QObject*>(person.get()));
        person->SetFirstName(QStringLiteral("Ola")); // unchanged: silent
        person->SetDOB(TDateTime());
        person->SetNationalId(QString());
        person->SetGenderId(7); // unknown, as it was
        person->SetPersonId(0);
        QCOMPARE(listener.Count, 1);

        person->SetLastName(QStringLiteral("Nordmann"));
        person->SetLastName(QStringLiteral("Nordmann")); // always notifies
        QCOMPARE(listener.Count, 3);
        person->SetAddress(QStringLiteral("Storgata 1"), QStringLiteral("0155"), QStringLiteral("Oslo"));
        QCOMPARE(listener.Count, 4);
        QCOMPARE(person->GetStreetAddress(), QStringLiteral("Storgata 1"));
        QCOMPARE(person->GetPostCode(), QStringLiteral("0155"));
        QCOMPARE(person->GetCity(), QStringLiteral("Oslo"));

        // Changes inside an outer batch are told once, at its end.
        person->BeginUpdate();
        person->SetDOB(EncodeDate(1985, 3, 15));
        person->SetSex(TSex::sexMale);
        person->SetNationalId(QStringLiteral("15038512363"));
        QCOMPARE(listener.Count, 4);
        person->EndUpdate();
        QCOMPARE(listener.Count, 5);
        person->Detach(&listener);
    }

    void newKeyClearsEverythingOnce()
    {
        auto person = NewPerson();
        person->SetPersonId(12);
        person->SetFullName(QStringLiteral("Nordmann, Ola"));
        person->SetNationalId(QStringLiteral("15038512363"));
        person->SetDOB(EncodeDate(1985, 3, 15));
        person->SetSex(TSex::sexMale);
        person->SetAddress(QStringLiteral("Storgata 1"), QStringLiteral("0155"), QStringLiteral("Oslo"));
        person->SetEmail(QStringLiteral("ola@example.org"));
        person->SetPhone(QStringLiteral("12345678"));

        TCountingListener listener;
        person->Attach(&listener);
        person->SetPersonId(12); // same key: nothing happens
        QCOMPARE(listener.Count, 0);
        QCOMPARE(person->FirstName(), QStringLiteral("Ola"));

        person->ChangeId(13);
        QCOMPARE(listener.Count, 1);
        QCOMPARE(person->PersonId(), 13);
        QVERIFY(person->FullName().isEmpty());
        QVERIFY(person->NationalId().isEmpty());
        QVERIFY(person->DOB().IsZero());
        QCOMPARE(person->Sex(), TSex::sexUnknown);
        QVERIFY(person->StreetAddress().isEmpty() && person->PostCode().isEmpty() &&
                person->City().isEmpty());
        QVERIFY(person->Email().isEmpty() && person->Phone().isEmpty());

        person->Clear();
        QCOMPARE(listener.Count, 2);
        QCOMPARE(person->PersonId(), 0);
        QVERIFY(!person->Valid());
        person->Detach(&listener);
    }

    void assignCopiesEverythingInOneBatch()
    {
        auto source = NewPerson();
        source->SetPersonId(5);
        source->SetFullName(QStringLiteral("Nordmann, Kari"));
        source->SetNationalId(QStringLiteral("15038512444"));
        source->SetDOB(EncodeDate(1985, 3, 15));
        source->SetSex(TSex::sexFemale);
        source->SetAddress(QStringLiteral("Storgata 1"), QStringLiteral("0155"), QStringLiteral("Oslo"));
        source->SetEmail(QStringLiteral("kari@example.org"));
        source->SetPhone(QStringLiteral("87654321"));
        source->SetEventsEnabled(true);
        source->Tag = 42;

        auto target = NewPerson();
        TCountingListener listener;
        target->Attach(&listener);
        target->Assign(*source);
        QCOMPARE(listener.Count, 1);
        QCOMPARE(target->PersonId(), 5);
        QCOMPARE(target->VisualId(), source->VisualId());
        QCOMPARE(target->DOB(), source->DOB());
        QCOMPARE(target->Sex(), TSex::sexFemale);
        QCOMPARE(target->StreetAddress(), QStringLiteral("Storgata 1"));
        QCOMPARE(target->PostCode(), QStringLiteral("0155"));
        QCOMPARE(target->City(), QStringLiteral("Oslo"));
        QCOMPARE(target->Email(), QStringLiteral("kari@example.org"));
        QCOMPARE(target->Phone(), QStringLiteral("87654321"));
        QVERIFY(target->EventsEnabled());
        QCOMPARE(target->Tag, 42);
        target->Detach(&listener);
    }

    void ageAndYearOfBirth()
    {
        TFixedClock clock(EncodeDateTime(2026, 12, 16, 12, 0, 0));
        auto person = NewPerson();
        person->SetDOB(EncodeDate(1985, 3, 15));
        QCOMPARE(person->YOB(), 1985);
        const double expected = (EncodeDateTime(2026, 12, 16, 12, 0, 0) - EncodeDate(1985, 3, 15)) / 365.25;
        QCOMPARE(person->Age(), expected);
        QVERIFY(person->Age() > 41.7 && person->Age() < 41.8);
    }

    void dobName()
    {
        auto person = NewPerson();
        person->SetDOB(EncodeDate(1985, 3, 5));
        person->SetFullName(QStringLiteral("Nordmann, Ola"));
        QCOMPARE(person->DOBName(true, QStringLiteral(" ")), QStringLiteral("1985-03-05 Ola Nordmann"));
        QCOMPARE(person->DOBName(false, QStringLiteral(": ")), QStringLiteral("05.03.1985: Ola Nordmann"));
    }

    void valuesByName()
    {
        auto person = NewPerson();
        person->SetPersonId(9);
        person->SetFullName(QStringLiteral("Nordmann, Ola"));
        person->SetGenderId(1);
        person->SetDOB(EncodeDate(1985, 3, 15));
        person->SetNationalId(QStringLiteral("15038512363"));
        IPerson* asInterface = person.get();
        QVariant value;
        QVERIFY(asInterface->TryGetValue(QStringLiteral("FULLNAME"), value));
        QCOMPARE(value.toString(), QStringLiteral("Ola Nordmann"));
        QVERIFY(asInterface->TryGetValue(QStringLiteral("PersonId"), value));
        QCOMPARE(value.toInt(), 9);
        QVERIFY(asInterface->TryGetValue(QStringLiteral("SexStr"), value));
        QCOMPARE(value.toString(), QStringLiteral("Mann"));
        QVERIFY(asInterface->TryGetValue(QStringLiteral("VisualId"), value));
        QCOMPARE(value.toString(), QStringLiteral("150385 12363 - Ola Nordmann"));
        QVERIFY(asInterface->TryGetValue(QStringLiteral("DOB"), value));
        QCOMPARE(value.toDateTime(), QDateTime(QDate(1985, 3, 15), QTime(0, 0)));
        QVERIFY(asInterface->TryGetValue(QStringLiteral("YOB"), value));
        QCOMPARE(value.toInt(), 1985);
        QVERIFY(!asInterface->TryGetValue(QStringLiteral("NoSuchValue"), value));
    }
};

QTEST_GUILESS_MAIN(TestPerson)
#include "tst_person.moc"
