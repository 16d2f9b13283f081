// The small utilities: date and text conversions, coded texts and months,
// approximate dates, the sparse array, file versions, the cursor stack
// without a GUI, and how objects present themselves to lists.

#include "LIB/Service/Ovrane.Classes.CodedText.h"
#include "LIB/Service/Ovrane.Classes.Published.h"
#include "LIB/Service/Ovrane.Classes.SparseArray.h"
#include "LIB/Service/Ovrane.Classes.Time.h"
#include "LIB/Service/Ovrane.Dates.Utils.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "LIB/Service/Ovrane.Win.CursorStack.h"
#include "LIB/Service/Ovrane.Win.VersionInfo.h"

#include <QTemporaryDir>
#include <QtTest>

// A list entry that may be out of date.
class TEntry : public IListBoxItem
{
public:
    TEntry(QString ACode, bool ACurrent) : FCode(std::move(ACode)), FCurrent(ACurrent) {}
    QString AsListbox(bool ASimple) override
    {
        return ASimple ? FCode + "\tOverskrift" : FCode + "\tOverskrift\tmer\tstatus\tblå\tgrønn";
    }
    bool IsCurrent() override { return FCurrent; }
    QString GetCode() override { return FCode; }
    QString GetHeader() override { return "Overskrift"; }
    QString GetStatus() override { return "status"; }
    QString GetDescription() override { return "mer"; }
    bool Match(const QString& AFilter) override { return FCode.contains(AFilter, Qt::CaseInsensitive); }

private:
    QString FCode;
    bool FCurrent;
};

class TestUtilities : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Texts

    void xmlEscape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("all four") << "a & b < c > d \"e\""
                                  << "a &amp; b &lt; c &gt; d &quot;e&quot;";
        QTest::newRow("apostrophe stays") << "Ola's"
                                          << "Ola's";
        QTest::newRow("twice escapes the ampersands again") << XmlEscape("<") << "&amp;lt;";
    }
    void xmlEscape()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(XmlEscape(text), expected);
    }

    void trimTrailingPunctuation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("nothing to trim") << "  Hei  "
                                         << "Hei";
        QTest::newRow("run of marks at once") << "Hei!?."
                                              << "Hei";
        QTest::newRow("comma") << "a, b,"
                               << "a, b";
        QTest::newRow("stops at a blank") << "a . ."
                                          << "a .";
        QTest::newRow("single full stop stays") << "."
                                                << ".";
        QTest::newRow("first character never removed") << "?!"
                                                       << "?";
        QTest::newRow("inner marks stay") << "1.5 mg."
                                          << "1.5 mg";
        QTest::newRow("other marks stay") << "Hei;"
                                          << "Hei;";
    }
    void trimTrailingPunctuation()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TrimTrailingPunctuation(text), expected);
    }

    void trimBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only blanks and controls") << QStringLiteral(" \t\r\n\x01 ") << "";
        QTest::newRow("controls at both ends") << QStringLiteral("\t a b\x1f\n") << "a b";
        QTest::newRow("no-break space stays")
            << QStringLiteral("\u00a0x\u00a0") << QStringLiteral("\u00a0x\u00a0");
    }
    void trimBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TrimBlanks(text), expected);
    }

    void commaText_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("plain") << QStringList{"a", "b"} << "a,b";
        QTest::newRow("quoted when needed") << QStringList{"", "a b", "x,y", "say \"hi\"", "tab\t"}
                                            << "\"\",\"a b\",\"x,y\",\"say \"\"hi\"\"\",\"tab\t\"";
    }
    void commaText()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, expected);
        QCOMPARE(CommaText(items), expected);
    }

    void changeFileExt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("extension replaced") << "/opt/q/LOGS/X-u.LOG"
                                            << "/opt/q/LOGS/X-u.01.LOG";
        QTest::newRow("no extension") << "/opt/q/LOGS/X"
                                      << "/opt/q/LOGS/X.01.LOG";
        QTest::newRow("dot in a folder only") << "/opt/q.d/X"
                                              << "/opt/q.d/X.01.LOG";
    }
    void changeFileExt()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(ChangeFileExt(name, QStringLiteral(".01.LOG")), expected);
    }

    void rtfEscape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("braces and backslash") << "{\\b x}"
                                              << "\\{\\\\b x\\}";
        QTest::newRow("wide characters copied") << "blå Ω €"
                                                << "blå Ω €";
    }
    void rtfEscape()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(RtfEscape(text), expected);
    }

    // Dates

    void relativeDayText_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("expected");
        QTest::newRow("-1") << -1 << "i går";
        QTest::newRow("0") << 0 << "i dag";
        QTest::newRow("1") << 1 << "i morgen";
        QTest::newRow("2") << 2 << "om 2 dager";
        QTest::newRow("30 ahead is days") << 30 << "om 30 dager";
        QTest::newRow("31 ahead is weeks") << 31 << "om 4 uker";
        QTest::newRow("45 ahead") << 45 << "om 6 uker";
        QTest::newRow("90 ahead") << 90 << "om 13 uker";
        QTest::newRow("91 ahead") << 91 << "om 3 mnd";
        QTest::newRow("135 ahead halves to even: 4.5 -> 4") << 135 << "om 4 mnd";
        QTest::newRow("730 ahead") << 730 << "om 24 mnd";
        QTest::newRow("731 ahead") << 731 << "om 2 år";
        QTest::newRow("2 ago") << -2 << "for 2 dager siden";
        QTest::newRow("29 ago") << -29 << "for 29 dager siden";
        QTest::newRow("30 ago is weeks") << -30 << "for 4 uker siden";
        QTest::newRow("89 ago") << -89 << "for 13 uker siden";
        QTest::newRow("90 ago") << -90 << "for 3 mnd siden";
        QTest::newRow("100 ago") << -100 << "for 3 mnd siden";
        QTest::newRow("105 ago halves to even: 3.5 -> 4") << -105 << "for 4 mnd siden";
        QTest::newRow("729 ago") << -729 << "for 24 mnd siden";
        QTest::newRow("730 ago") << -730 << "for 2 år siden";
        QTest::newRow("913 ago") << -913 << "for 3 år siden";
    }
    void relativeDayText()
    {
        QFETCH(int, days);
        QFETCH(QString, expected);
        TFixedClock clock(EncodeDateTime(2026, 12, 16, 23, 30, 0));
        // The time of day plays no part: both sides are whole days.
        QCOMPARE(RelativeDayText(false, EncodeDateTime(2026, 12, 16, 0, 10, 0) + days), expected);
    }

    void relativeDayTextWithWeekday()
    {
        TFixedClock clock(EncodeDate(2026, 12, 16)); // a Wednesday
        QCOMPARE(RelativeDayText(true, EncodeDate(2026, 12, 16)), QStringLiteral("i dag (onsdag)"));
        QCOMPARE(RelativeDayText(true, EncodeDate(2026, 12, 21)), QStringLiteral("om 5 dager (mandag)"));
    }

    void ageDependentDateText_data()
    {
        QTest::addColumn<TDateTime>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("future") << EncodeDate(2027, 1, 5) << "05.01.2027";
        QTest::newRow("364 days old") << EncodeDate(2026, 6, 1) - 364 << "02.06.2025";
        QTest::newRow("365 days old") << EncodeDate(2026, 6, 1) - 365 << "juni 2025";
        QTest::newRow("1094 days old") << EncodeDate(2026, 6, 1) - 1094 << "juni 2023";
        QTest::newRow("1095 days old") << EncodeDate(2026, 6, 1) - 1095 << "2023";
    }
    void ageDependentDateText()
    {
        QFETCH(TDateTime, date);
        QFETCH(QString, expected);
        TFixedClock clock(EncodeDate(2026, 6, 1));
        QCOMPARE(AgeDependentDateText(date), expected);
    }

    void sameMonthAndHour()
    {
        const TDateTime a = EncodeDateTime(2026, 3, 5, 14, 10, 0);
        QVERIFY(SameMonth(a, EncodeDateTime(2026, 3, 31, 23, 0, 0)));
        QVERIFY(!SameMonth(a, EncodeDateTime(2025, 3, 5, 14, 10, 0)));
        QVERIFY(!SameMonth(a, EncodeDateTime(2026, 4, 5, 14, 10, 0)));
        QVERIFY(SameHour(a, EncodeDateTime(2026, 3, 5, 14, 59, 59)));
        QVERIFY(!SameHour(a, EncodeDateTime(2026, 3, 5, 15, 0, 0)));
        QVERIFY(!SameHour(a, EncodeDateTime(2026, 3, 6, 14, 10, 0)));
    }

    void parseDateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TDateTime>("expected");
        // Typed on 16.12.2015.
        QTest::newRow("empty") << "" << TDateTime();
        QTest::newRow("short date") << "05.03.2014" << EncodeDate(2014, 3, 5);
        QTest::newRow("blanks around") << " 5.3.2014 " << EncodeDate(2014, 3, 5);
        QTest::newRow("two-digit year") << "5.3.14" << EncodeDate(2014, 3, 5);
        QTest::newRow("slash and dash") << "5/3-2014" << EncodeDate(2014, 3, 5);
        QTest::newRow("day and month only") << "0503" << EncodeDate(2015, 3, 5);
        QTest::newRow("ddmmyy 05 is this century") << "050305" << EncodeDate(2005, 3, 5);
        QTest::newRow("ddmmyy this year's digits are last century") << "050315" << EncodeDate(1915, 3, 5);
        QTest::newRow("ddmmyy 20 is last century") << "050320" << EncodeDate(1920, 3, 5);
        QTest::newRow("ddmmyyyy") << "05032014" << EncodeDate(2014, 3, 5);
        QTest::newRow("two years ahead goes 98 back") << "05.03.2017" << EncodeDate(1917, 3, 5);
        QTest::newRow("within a year ahead stays") << "01.12.2016" << EncodeDate(2016, 12, 1);
        QTest::newRow("29 February of a leap year") << "29.02.2000" << EncodeDate(2000, 2, 29);
        QTest::newRow("impossible date") << "31.02.2014" << TDateTime();
        QTest::newRow("not a date") << "hei" << TDateTime();
        QTest::newRow("impossible ddmmyyyy") << "32132014" << TDateTime();
    }
    void parseDateText()
    {
        QFETCH(QString, text);
        QFETCH(TDateTime, expected);
        TFixedClock clock(EncodeDateTime(2015, 12, 16, 9, 0, 0));
        QCOMPARE(ParseDateText(text), expected);
    }

    void parseDateTextFarAheadClampsTheDay()
    {
        // 1900 has no 29 February: the day becomes the month's last.
        TFixedClock clock(EncodeDate(1998, 1, 1));
        QCOMPARE(ParseDateText("29.02.2000"), EncodeDate(1900, 2, 28));
        QCOMPARE(ParseDateText("28.02.2000"), EncodeDate(1900, 2, 28));
    }

    // Coded texts and months

    void codedText()
    {
        TCodedText coded(42, "Blodtrykk");
        QCOMPARE(coded.V(), QStringLiteral("42"));
        QCOMPARE(coded.DN(), QStringLiteral("Blodtrykk"));
        QCOMPARE(coded.AsListBox(true), QStringLiteral("42\tBlodtrykk"));
        QCOMPARE(coded.AsListBox(false), QStringLiteral("42\tBlodtrykk"));
        QCOMPARE(coded.AsString(), QStringLiteral("42 Blodtrykk"));
        TCodedText other(-1, "");
        other.Assign(coded);
        QCOMPARE(other.AsString(), QStringLiteral("42 Blodtrykk"));
        QVariant value;
        QVERIFY(TryGetPublishedValue(&coded, "code", value));
        QCOMPARE(value.toInt(), 42);
    }

    void monthName_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("unspecified") << 0 << "?"
                                     << "Uspesifisert måned";
        QTest::newRow("January") << 1 << "1"
                                 << "Januar";
        QTest::newRow("March") << 3 << "3"
                               << "Mars";
        QTest::newRow("December") << 12 << "12"
                                  << "Desember";
    }
    void monthName()
    {
        QFETCH(int, number);
        QFETCH(QString, code);
        QFETCH(QString, text);
        TMonthName month(number);
        ICodedValue* coded = &month;
        QCOMPARE(coded->GetCode(), code);
        QCOMPARE(coded->GetText(), text);
        QCOMPARE(coded->GetValue(), QString());
    }

    void monthNameOutOfRange()
    {
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TMonthName(13));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TMonthName(-1));
    }

    void datePrecision_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("level");
        QTest::newRow("nothing") << 0 << 0 << 0 << int(TDatePrecisionLevel::plYearIsUncertain);
        QTest::newRow("no year but day") << 0 << 3 << 5 << int(TDatePrecisionLevel::plYearIsUncertain);
        QTest::newRow("year") << 2020 << 0 << 0 << int(TDatePrecisionLevel::plMonthIsUncertain);
        QTest::newRow("year and day") << 2020 << 0 << 5 << int(TDatePrecisionLevel::plMonthIsUncertain);
        QTest::newRow("year and month") << 2020 << 3 << 0 << int(TDatePrecisionLevel::plDayIsUncertain);
        QTest::newRow("exact") << 2020 << 3 << 5 << int(TDatePrecisionLevel::plExact);
    }
    void datePrecision()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, level);
        QCOMPARE(int(TApproximateTime(year, month, day).DatePrecision()), level);
    }

    void dateTimeObjectReadByName()
    {
        TDateTimeObject object(EncodeDateTime(2024, 3, 5, 14, 30, 0));
        QVariant value;
        QVERIFY(TryGetPublishedValue(&object, "AsDateString", value));
        QCOMPARE(value.toString(), QStringLiteral("05.03.2024"));
        QVERIFY(TryGetPublishedValue(&object, "asstring", value));
        QCOMPARE(value.toString(), QStringLiteral("05.03.2024 14:30:00"));
        QVERIFY(TryGetPublishedValue(&object, "AsDateTime", value));
        QCOMPARE(value.toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    }

    // Sparse array

    void sparseArray()
    {
        QObject a, b;
        TSparseArray<QObject> cells;
        QCOMPARE(cells.GetCell(0, 0), nullptr);
        cells.SetCell(1, 2, &a);
        cells.SetCell(2, 1, &b);
        QCOMPARE(cells.GetCell(1, 2), &a);
        QCOMPARE(cells.GetCell(2, 1), &b);
        cells.SetCell(1, 2, &b);
        QCOMPARE(cells.GetCell(1, 2), &b);
        cells.SetCell(-5, 100000, &a);
        QCOMPARE(cells.GetCell(-5, 100000), &a);
        cells.Clear();
        QCOMPARE(cells.GetCell(1, 2), nullptr);
        QCOMPARE(cells.Count(), 0);
    }

    // File versions

    void verAndRev_data()
    {
        QTest::addColumn<int>("v1");
        QTest::addColumn<int>("v2");
        QTest::addColumn<int>("v3");
        QTest::addColumn<int>("v4");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("short_");
        QTest::newRow("year version with letter") << 2015 << 11 << 3 << 616 << "2015.11.3.616"
                                                  << "2015.11c";
        QTest::newRow("old numbering") << 6 << 3 << 4 << 616 << "6.3.4.616"
                                       << "6.3.4";
        QTest::newRow("release 1 is a") << 2020 << 1 << 1 << 0 << "2020.1.1.0"
                                        << "2020.1a";
        QTest::newRow("release 27 is æ") << 2020 << 1 << 27 << 0 << "2020.1.27.0"
                                         << "2020.1æ";
        QTest::newRow("release 31 is 1") << 2020 << 1 << 31 << 0 << "2020.1.31.0"
                                         << "2020.11";
        QTest::newRow("release above 31") << 2020 << 1 << 32 << 0 << "2020.1.32.0"
                                          << "2020.1.32";
        QTest::newRow("release 0") << 2020 << 4 << 0 << 9 << "2020.4.0.9"
                                   << "2020.4";
    }
    void verAndRev()
    {
        QFETCH(int, v1);
        QFETCH(int, v2);
        QFETCH(int, v3);
        QFETCH(int, v4);
        QFETCH(QString, full);
        QFETCH(QString, short_);
        QTemporaryDir dir;
        const QString file = dir.filePath("Program.exe");
        QFile(file).open(QIODevice::WriteOnly);
        int reads = 0;
        TFileVersionInfo info([&](const QString&, TVerInfo& AVerInfo) {
            ++reads;
            AVerInfo = TVerInfo{v1, v2, v3, v4};
            return true;
        });
        QCOMPARE(info.FullInfo(file), full);
        QCOMPARE(info.VerAndRev(file), short_);
        QCOMPARE(info.FullInfo(file), full);
        QCOMPARE(reads, 1); // cached
        QCOMPARE(info.VersionStrings(), QStringList{file + "=" + full});
    }

    void fullInfoOfMissingOrUnversionedFile()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath("readme.txt");
        const QString versioned = dir.filePath("tool.exe");
        QFile(plain).open(QIODevice::WriteOnly);
        QFile(versioned).open(QIODevice::WriteOnly);
        TFileVersionInfo info([&](const QString& AFile, TVerInfo& AVerInfo) {
            if (AFile != versioned)
                return false;
            AVerInfo = TVerInfo{2015, 11, 3, 616};
            return true;
        });
        QCOMPARE(info.FullInfo(versioned), QStringLiteral("2015.11.3.616"));
        QCOMPARE(info.FullInfo(dir.filePath("missing.exe")), QString());
        QCOMPARE(info.VerInfo(), TVerInfo());
        QCOMPARE(info.FullInfo(plain), QString());
        QCOMPARE(info.VerAndRev(plain), QString());
        // A cached file sets the version read last again.
        info.FullInfo(versioned);
        QCOMPARE(info.VerInfo(), (TVerInfo{2015, 11, 3, 616}));
        QCOMPARE(info.VerAndRev(versioned), QStringLiteral("2015.11c"));
    }

    void runningProgramHasCompiledVersion()
    {
        TFileVersionInfo info;
        const QString full = info.FullInfo(QCoreApplication::applicationFilePath());
        QCOMPARE(full, TFileVersionInfo::FormatFull(TFileVersionInfo::ProgramVersion()));
        QVERIFY(full.startsWith(QStringLiteral(QUENLAR_VERSION)));
        QCOMPARE(GlobalFileVersionInfo(), GlobalFileVersionInfo());
    }

    // Cursor stack without a GUI

    void cursorStackWithoutGui()
    {
        TCursorStack stack;
        stack.Use(crHourGlass);
        {
            TCursorUse wait(crSQLWait, &stack);
            QCOMPARE(stack.Current(), crSQLWait);
            QCOMPARE(stack.Count(), 2);
        }
        QCOMPARE(stack.Current(), crHourGlass);
        stack.Revert();
        QCOMPARE(stack.Count(), 0);
        QVERIFY_THROWS_EXCEPTION(EListError, stack.Revert());
    }

    // List items

    void listItemsShown_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<bool>("shown");
        QTest::newRow("current") << true << false << true;
        QTest::newRow("not current hidden") << false << false << false;
        QTest::newRow("not current, all shown") << false << true << true;
    }
    void listItemsShown()
    {
        QFETCH(bool, current);
        QFETCH(bool, showAll);
        QFETCH(bool, shown);
        TEntry entry("A1", current);
        QCOMPARE(IsListItemShown(static_cast<IListBoxItem*>(&entry), showAll), shown);
        // Seen through another of its interfaces, the rule is the same.
        QCOMPARE(IsListItemShown(static_cast<ISpotLightText*>(&entry), showAll), shown);
        // Objects without the interface are always shown.
        QObject plain;
        QVERIFY(IsListItemShown(&plain, showAll));
        QVERIFY(!IsListItemShown(static_cast<QObject*>(nullptr), showAll));
    }

    void listItemTexts()
    {
        TEntry entry("A1", true);
        const QStringList full = entry.AsListbox(false).split('\t');
        QCOMPARE(full.size(), 6);
        QCOMPARE(full.at(0), entry.GetCode());
        QCOMPARE(full.at(1), entry.GetHeader());
        QCOMPARE(entry.AsListbox(true).split('\t').size(), 2);
        QVERIFY(entry.Match("a"));
        QVERIFY(!entry.Match("b"));
    }
};

QTEST_GUILESS_MAIN(TestUtilities)
#include "tst_utilities.moc"
