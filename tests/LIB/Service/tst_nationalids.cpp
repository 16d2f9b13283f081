// The Norwegian national identity number: check digits, gender, D- and
// H-numbers, the century of the individual number, and generation.

#include "LIB/Service/Ovrane.Person.NationalIds.h"

#include <QtTest>

namespace {
// Today for every test: a birth date after it does not parse.
TDateTime Today()
{
    return EncodeDate(2026, 12, 16);
}
} // namespace

class TestNationalIds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valid_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::newRow("male 1985") << "15038512363" << true;
        QTest::newRow("female 1985") << "15038512444" << true;
        QTest::newRow("D-number") << "41038512763" << true;
        QTest::newRow("H-number") << "15438512427" << true;
        QTest::newRow("impossible date passes the digits") << "31028512379" << true;
        QTest::newRow("second check digit wrong") << "15038512364" << false;
        QTest::newRow("first check digit wrong") << "15038512373" << false;
        QTest::newRow("two digits swapped") << "51038512363" << false;
        QTest::newRow("first check digit would be 10") << "15038500800" << false;
        QTest::newRow("first check digit would be 10, 9") << "15038500809" << false;
        QTest::newRow("second check digit would be 10") << "15038500390" << false;
        QTest::newRow("10 characters") << "1503851236" << false;
        QTest::newRow("12 characters") << "150385123630" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letter") << "15038512A63" << false;
        QTest::newRow("blank inside") << "150385 2363" << false;
        QTest::newRow("blank at the end") << "1503851236 " << false;
        QTest::newRow("leading blank, 12 chars") << " 15038512363" << false;
        QTest::newRow("sign") << "+5038512363" << false;
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٥٠٣٨٥١٢٣٦٣") << false;
        QTest::newRow("all zeros") << "00000000000" << true; // digits only; Parse refuses it
    }
    void valid()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QCOMPARE(TNorwegianNationalId::Valid(number), valid);
        QCOMPARE(TNorwegianNationalId::GenderId(number) != 0, valid);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("dob");
        QTest::addColumn<int>("genderId");
        QTest::newRow("000-499 is 1900s, male") << "15038512363" << true << QDate(1985, 3, 15) << 1;
        QTest::newRow("000-499 is 1900s, female") << "15038512444" << true << QDate(1985, 3, 15) << 2;
        QTest::newRow("year 00, 200 is 1900") << "01010020065" << true << QDate(1900, 1, 1) << 2;
        QTest::newRow("year 00, 600 is 2000") << "01010060016" << true << QDate(2000, 1, 1) << 2;
        QTest::newRow("500-749, year 60 is 1860") << "01016060166" << true << QDate(1860, 1, 1) << 1;
        QTest::newRow("500-749, year 54 is 1854") << "01015450068" << true << QDate(1854, 1, 1) << 2;
        QTest::newRow("500-749, year 53 has no century") << "01015350047" << false << QDate() << 0;
        QTest::newRow("500-749, year 45 has no century") << "01014560366" << false << QDate() << 0;
        QTest::newRow("745, year 99 is 1899") << "31129974578" << true << QDate(1899, 12, 31) << 1;
        QTest::newRow("750, year 99 has no century") << "31129975019" << false << QDate() << 0;
        QTest::newRow("801, year 55 has no century") << "01015580158" << false << QDate() << 0;
        QTest::newRow("900, year 99 is 1999") << "31129990077" << true << QDate(1999, 12, 31) << 2;
        QTest::newRow("951, year 55 is 1955, not 2055") << "01015595198" << true << QDate(1955, 1, 1) << 1;
        QTest::newRow("502, year 10 is 2010") << "01011050243" << true << QDate(2010, 1, 1) << 2;
        QTest::newRow("502, year 26 born today") << "16122650271" << true << QDate(2026, 12, 16) << 2;
        QTest::newRow("500, year 26 born tomorrow") << "17122650049" << false << QDate() << 0;
        QTest::newRow("501, year 30 in the future") << "01013050119" << false << QDate() << 0;
        QTest::newRow("D-number gives the real day") << "41038512763" << true << QDate(1985, 3, 1) << 1;
        QTest::newRow("H-number gives the real month") << "15438512427" << true << QDate(1985, 3, 15) << 2;
        QTest::newRow("29 February 2000") << "29020050088" << true << QDate(2000, 2, 29) << 2;
        QTest::newRow("29 February 1900 does not exist") << "29020040015" << false << QDate() << 0;
        QTest::newRow("29 February 2004") << "29020450051" << true << QDate(2004, 2, 29) << 2;
        QTest::newRow("31 February") << "31028512379" << false << QDate() << 0;
        QTest::newRow("all zeros: day 0") << "00000000000" << false << QDate() << 0;
        QTest::newRow("bad check digit") << "15038512364" << false << QDate() << 0;
        QTest::newRow("letters") << "ABCDEFGHIJK" << false << QDate() << 0;
        QTest::newRow("too short") << "150385123" << false << QDate() << 0;
    }
    void parse()
    {
        QFETCH(QString, number);
        QFETCH(bool, ok);
        QFETCH(QDate, dob);
        QFETCH(int, genderId);
        TFixedClock clock(Today() + 0.75);
        TDateTime parsed;
        int gender = 0, personal = -1;
        QCOMPARE(TNorwegianNationalId::Parse(number, parsed, gender, personal), ok);
        if (ok) {
            QCOMPARE(parsed.ToQDate(), dob);
            QCOMPARE(gender, genderId);
            QCOMPARE(personal, number.mid(6).toInt());
        }
    }

    void birthYearTable_data()
    {
        QTest::addColumn<int>("yearDigits");
        QTest::addColumn<int>("individual");
        QTest::addColumn<int>("year");
        QTest::newRow("0, 00") << 0 << 0 << 1900;
        QTest::newRow("499, 99") << 99 << 499 << 1999;
        QTest::newRow("500, 39") << 39 << 500 << 2039;
        QTest::newRow("999, 39") << 39 << 999 << 2039;
        QTest::newRow("999, 40") << 40 << 999 << 1940;
        QTest::newRow("899, 40") << 40 << 899 << 0;
        QTest::newRow("749, 54") << 54 << 749 << 1854;
        QTest::newRow("750, 54") << 54 << 750 << 0;
        QTest::newRow("500, 53") << 53 << 500 << 0;
        QTest::newRow("1000") << 10 << 1000 << 0;
        QTest::newRow("negative") << 10 << -1 << 0;
    }
    void birthYearTable()
    {
        QFETCH(int, yearDigits);
        QFETCH(int, individual);
        QFETCH(int, year);
        QCOMPARE(TNorwegianNationalId::BirthYear(yearDigits, individual), year);
    }

    void possibleDNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("possible");
        QTest::newRow("D-number") << "41038512763" << true;
        QTest::newRow("starts with 7") << "71038512763" << true;
        QTest::newRow("starts with 3") << "31038512763" << false;
        QTest::newRow("starts with 8") << "81038512763" << false;
        QTest::newRow("10 characters") << "4103851276" << false;
    }
    void possibleDNumber()
    {
        QFETCH(QString, number);
        QFETCH(bool, possible);
        QCOMPARE(TNorwegianNationalId::PossibleDNumber(number), possible);
    }

    void validFromDateAndNumber_data()
    {
        QTest::addColumn<QDate>("dob");
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<int>("sex");
        const QDate d1985(1985, 3, 15);
        QTest::newRow("text") << d1985 << QVariant("12363") << true << 12363 << int(TSex::sexMale);
        QTest::newRow("text with blanks")
            << d1985 << QVariant(" 12444 ") << true << 12444 << int(TSex::sexFemale);
        QTest::newRow("integer") << d1985 << QVariant(12363) << true << 12363 << int(TSex::sexMale);
        QTest::newRow("bad check digits") << d1985 << QVariant("12364") << false << 0 << 0;
        QTest::newRow("letters") << d1985 << QVariant("1236x") << false << 0 << 0;
        QTest::newRow("four digits") << d1985 << QVariant(1236) << false << 0 << 0;
        QTest::newRow("null") << d1985 << QVariant::fromValue(nullptr) << false << 0 << 0;
        QTest::newRow("unassigned") << d1985 << QVariant() << false << 0 << 0;
        QTest::newRow("601 in 1860") << QDate(1860, 1, 1) << QVariant("60166") << true << 60166
                                     << int(TSex::sexMale);
        QTest::newRow("601 is not of 1960") << QDate(1960, 1, 1) << QVariant("60166") << false << 0 << 0;
        QTest::newRow("951 in 1955") << QDate(1955, 1, 1) << QVariant("95198") << true << 95198
                                     << int(TSex::sexMale);
        QTest::newRow("951 is not of 2055") << QDate(2055, 1, 1) << QVariant("95198") << false << 0 << 0;
        QTest::newRow("600 in 2000") << QDate(2000, 1, 1) << QVariant("60016") << true << 60016
                                     << int(TSex::sexFemale);
        QTest::newRow("600 is not of 1900") << QDate(1900, 1, 1) << QVariant("60016") << false << 0 << 0;
        QTest::newRow("200 in 1900") << QDate(1900, 1, 1) << QVariant("20065") << true << 20065
                                     << int(TSex::sexFemale);
        QTest::newRow("200 is not of 2000") << QDate(2000, 1, 1) << QVariant("20065") << false << 0 << 0;
    }
    void validFromDateAndNumber()
    {
        QFETCH(QDate, dob);
        QFETCH(QVariant, number);
        QFETCH(bool, ok);
        QFETCH(int, asInt);
        QFETCH(int, sex);
        int numberAsInt = -1;
        TSex s = TSex::sexFemale;
        QCOMPARE(TNorwegianNationalId::Valid(TDateTime::FromQDate(dob), number, numberAsInt, s), ok);
        QCOMPARE(numberAsInt, asInt);
        QCOMPARE(int(s), sex);
    }

    void generateGivesNumbersThatParseBack_data()
    {
        QTest::addColumn<QDate>("dob");
        QTest::addColumn<int>("genderId");
        QTest::newRow("1985 male") << QDate(1985, 3, 15) << 1;
        QTest::newRow("1985 female") << QDate(1985, 3, 15) << 2;
        QTest::newRow("1955 female") << QDate(1955, 7, 1) << 2;
        QTest::newRow("1854 male") << QDate(1854, 1, 1) << 1;
        QTest::newRow("1899 female") << QDate(1899, 12, 31) << 2;
        QTest::newRow("1900 female") << QDate(1900, 1, 1) << 2;
        QTest::newRow("2000 male") << QDate(2000, 2, 29) << 1;
        QTest::newRow("2026 today, female") << QDate(2026, 12, 16) << 2;
    }
    void generateGivesNumbersThatParseBack()
    {
        QFETCH(QDate, dob);
        QFETCH(int, genderId);
        TFixedClock clock(Today() + 0.5);
        // Every seed, including the random pick of seed 0 and seeds past 250.
        for (int seed = -3; seed < 260; ++seed) {
            const QString number = TNorwegianNationalId::Generate(TDateTime::FromQDate(dob), genderId, seed);
            QVERIFY2(TNorwegianNationalId::Valid(number), qPrintable(number));
            TDateTime parsed;
            int gender = 0, personal = 0;
            QVERIFY2(TNorwegianNationalId::Parse(number, parsed, gender, personal), qPrintable(number));
            QCOMPARE(parsed.ToQDate(), dob);
            QCOMPARE(gender, genderId);
        }
    }

    void generateSpreadsOverSeeds()
    {
        TFixedClock clock(Today());
        QSet<QString> numbers;
        for (int seed = 1; seed <= 250; ++seed)
            numbers.insert(TNorwegianNationalId::Generate(EncodeDate(1970, 6, 1), 1, seed));
        // Seeds whose individual number has no check digits fall on a
        // neighbour, so not all 250 are distinct, but most are.
        QVERIFY2(numbers.size() > 150, qPrintable(QString::number(numbers.size())));
        QCOMPARE(TNorwegianNationalId::Generate(EncodeDate(1970, 6, 1), 1, 17),
                 TNorwegianNationalId::Generate(EncodeDate(1970, 6, 1), 1, 267));
    }

    void generateRefusesYearsWithoutNumbers_data()
    {
        QTest::addColumn<QDate>("dob");
        QTest::newRow("1853") << QDate(1853, 12, 31);
        QTest::newRow("2040") << QDate(2040, 1, 1);
        QTest::newRow("tomorrow") << QDate(2026, 12, 17);
    }
    void generateRefusesYearsWithoutNumbers()
    {
        QFETCH(QDate, dob);
        TFixedClock clock(Today());
        QCOMPARE(TNorwegianNationalId::Generate(TDateTime::FromQDate(dob), 1, 5), QString());
    }

    void sexTexts()
    {
        QCOMPARE(SexToText(TSex::sexUnknown), QStringLiteral("Ukjent"));
        QCOMPARE(SexToText(TSex::sexMale), QStringLiteral("Mann"));
        QCOMPARE(SexToText(TSex::sexFemale), QStringLiteral("Kvinne"));
        QCOMPARE(GenderIdToSex(1), TSex::sexMale);
        QCOMPARE(GenderIdToSex(2), TSex::sexFemale);
        QCOMPARE(GenderIdToSex(3), TSex::sexUnknown);
        QCOMPARE(GenderIdToSex(-1), TSex::sexUnknown);
    }
};

QTEST_GUILESS_MAIN(TestNationalIds)
#include "tst_nationalids.moc"
