// The shared value helpers: exceptions and assertions, TDateTime, the fixed
// Norwegian format settings, Format and the variant states.

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"
#include "LIB/Service/Ovrane.Variants.h"

#include <QtTest>
#include <limits>

class TestValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void assertionNamesFileAndLine()
    {
        try {
            OVRANE_ASSERT(1 + 1 == 3, QStringLiteral("Sum is wrong"));
            QFAIL("no exception");
        } catch (const EAssertionFailed& e) {
            QVERIFY(e.Message().startsWith("Sum is wrong (tst_values.cpp, line "));
            QCOMPARE(e.ClassName(), QStringLiteral("EAssertionFailed"));
        }
    }

    void dateTimeSerials_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("day zero") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        QTest::newRow("day one") << 1.0 << QDateTime(QDate(1899, 12, 31), QTime(0, 0));
        QTest::newRow("negative keeps positive time") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
        QTest::newRow("2024-03-05 12:00") << 45356.5 << QDateTime(QDate(2024, 3, 5), QTime(12, 0));
        QTest::newRow("rounding carries to next day") << 45356.9999999999 << QDateTime(QDate(2024, 3, 6), QTime(0, 0));
    }
    void dateTimeSerials()
    {
        QFETCH(double, serial);
        QFETCH(QDateTime, expected);
        QCOMPARE(TDateTime(serial).ToQDateTime(), expected);
        if (serial != 45356.9999999999)
            QCOMPARE(TDateTime::FromQDateTime(expected).Value, serial);
    }

    void encodeRejectsImpossibleDates()
    {
        TDateTime d;
        QVERIFY(!TryEncodeDate(2023, 2, 29, d));
        QVERIFY(TryEncodeDate(2024, 2, 29, d));
        QVERIFY_THROWS_EXCEPTION(EConvertError, EncodeDate(2024, 13, 1));
    }

    // The wall clock agrees with Qt's local time to within the test's run.
    void wallClockIsLocalTime()
    {
        const TDateTime before = TDateTime::FromQDateTime(QDateTime::currentDateTime());
        const TDateTime now = Now();
        const TDateTime after = TDateTime::FromQDateTime(QDateTime::currentDateTime());
        const double ms = 1.0 / MSecsPerDay;
        QVERIFY2(now.Value >= before.Value - ms && now.Value <= after.Value + ms,
                 qPrintable(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", now)));
        QCOMPARE(Date().Value, before.DatePart() == after.DatePart() ? before.DatePart() : Date().Value);
    }

    void clockIsInjectable()
    {
        TFixedClock clock(EncodeDateTime(2026, 12, 16, 10, 30, 0));
        QCOMPARE(Date(), EncodeDate(2026, 12, 16));
        QCOMPARE(FormatDateTime("hh:nn", Now()), QStringLiteral("10:30"));
        clock.Advance(1.0);
        QCOMPARE(Date(), EncodeDate(2026, 12, 17));
    }

    void formatDateTime_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short date") << "dd.mm.yyyy" << "05.03.2024";
        QTest::newRow("long date") << "dddddd" << "5. mars 2024";
        QTest::newRow("day names") << "ddd dddd" << QString::fromUtf8("ti tirsdag");
        QTest::newRow("month after hour is minutes") << "hh:mm" << "07:08";
        QTest::newRow("nn") << "h:nn:ss.zzz" << "7:08:09.010";
        QTest::newRow("literal") << "yyyy'-x-'mmm" << "2024-x-mar";
        QTest::newRow("c") << "c" << "05.03.2024 07:08:09";
        QTest::newRow("separators") << "dd/mm" << "05.03";
    }
    void formatDateTime()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(FormatDateTime(format, EncodeDateTime(2024, 3, 5, 7, 8, 9, 10)), expected);
    }

    void parseDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("full") << "05.03.2024" << true << QDate(2024, 3, 5);
        QTest::newRow("short") << "5.3.2024" << true << QDate(2024, 3, 5);
        QTest::newRow("two-digit year") << "5.3.24" << true << QDate(2024, 3, 5);
        QTest::newRow("two-digit year old") << "5.3.80" << true << QDate(1980, 3, 5);
        QTest::newRow("this year") << "5.3" << true << QDate(2026, 3, 5);
        QTest::newRow("impossible") << "30.02.2024" << false << QDate();
        QTest::newRow("letters") << "5.mar.2024" << false << QDate();
        QTest::newRow("iso is not ours") << "2024-03-05" << false << QDate();
        QTest::newRow("empty") << "" << false << QDate();
    }
    void parseDates()
    {
        TFixedClock clock(EncodeDate(2026, 12, 16));
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QDate, expected);
        TDateTime d;
        QCOMPARE(TryStrToDate(text, d), ok);
        if (ok)
            QCOMPARE(d.ToQDate(), expected);
    }

    void floats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("general");
        QTest::newRow("integer") << 42.0 << "42";
        QTest::newRow("fraction") << 1.5 << "1,5";
        QTest::newRow("negative") << -0.25 << "-0,25";
        QTest::newRow("large") << 1e20 << "1E20";
        QTest::newRow("small") << 1.5e-7 << "1,5E-7";
        QTest::newRow("limit of fixed") << 0.00001 << "0,00001";
        QTest::newRow("fifteen digits") << 0.1 + 0.2 << "0,3";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void floats()
    {
        QFETCH(double, value);
        QFETCH(QString, general);
        QCOMPARE(FloatToStr(value), general);
        double back = 0;
        QVERIFY(TryStrToFloat(general, back));
    }

    void parseFloats_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        QTest::newRow("comma") << " 1,5 " << true << 1.5;
        QTest::newRow("exponent") << "2,5E3" << true << 2500.0;
        QTest::newRow("point is not ours") << "1.5" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("trailing text") << "1,5kg" << false << 0.0;
    }
    void parseFloats()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        double v = 0;
        QCOMPARE(TryStrToFloat(text, v), ok);
        if (ok)
            QCOMPARE(v, expected);
    }

    void format_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("strings") << "%s.%s: %s" << QVariantList{"TLog", "Add", "x"} << "TLog.Add: x";
        QTest::newRow("zero padded") << "%.3d" << QVariantList{7} << "007";
        QTest::newRow("negative padded") << "%.3d" << QVariantList{-7} << "-007";
        QTest::newRow("smallest 64-bit integer")
            << "%d" << QVariantList{std::numeric_limits<qlonglong>::min()} << "-9223372036854775808";
        QTest::newRow("hex") << "MSG_%.8x" << QVariantList{0x1C57DB13} << "MSG_1C57DB13";
        QTest::newRow("fixed") << "%.1f" << QVariantList{2.25} << "2,3";
        QTest::newRow("fixed default") << "%f" << QVariantList{2.0} << "2,00";
        QTest::newRow("general") << "%g" << QVariantList{1.5} << "1,5";
        QTest::newRow("width") << "[%5s|%-5s]" << QVariantList{"a", "b"} << "[    a|b    ]";
        QTest::newRow("index") << "%1:s %0:s" << QVariantList{"a", "b"} << "b a";
        QTest::newRow("star") << "%*d" << QVariantList{4, 5} << "   5";
        QTest::newRow("percent") << "100%%" << QVariantList{} << "100%";
        QTest::newRow("format in argument stays text") << "%s" << QVariantList{"%s%d%n"} << "%s%d%n";
        QTest::newRow("number") << "%n" << QVariantList{1234567.891} << QString::fromUtf8("1\u00a0234\u00a0567,89");
        QTest::newRow("exponent") << "%e" << QVariantList{1.5} << "1,50000000000000E+000";
    }
    void format()
    {
        QFETCH(QString, format);
        QFETCH(QVariantList, args);
        QFETCH(QString, expected);
        QCOMPARE(Format(format, args), expected);
    }

    void formatErrors_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("args");
        QTest::newRow("missing argument") << "%s %s" << QVariantList{"a"};
        QTest::newRow("float for d") << "%d" << QVariantList{1.5};
        QTest::newRow("string for f") << "%f" << QVariantList{"x"};
        QTest::newRow("unknown type") << "%q" << QVariantList{1};
        QTest::newRow("dangling percent") << "50%" << QVariantList{};
    }
    void formatErrors()
    {
        QFETCH(QString, format);
        QFETCH(QVariantList, args);
        QVERIFY_THROWS_EXCEPTION(EConvertError, Format(format, args));
    }

    void variantStates()
    {
        QVERIFY(VarIsNull(NullVariant()));
        QVERIFY(!VarIsEmpty(NullVariant()));
        QVERIFY(VarIsEmpty(UnassignedVariant()));
        QVERIFY(!VarIsNull(UnassignedVariant()));
        QVERIFY(!VarIsClear(QVariant(QString())));
        QVERIFY(VarIsBlank(QVariant(QString())));
        QCOMPARE(VarToStr(NullVariant()), QString());
    }

    void colours()
    {
        QCOMPARE(ColorToQColor(0x0029F667), QColor(0x67, 0xF6, 0x29));
        QCOMPARE(QColorToColor(QColor(0xDC, 0x14, 0x3C)), TColor(0x003C14DC));
        QVERIFY(!ColorToQColor(clNone).isValid());
    }
};

QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
