// The chronology's timeline: the monthly counts and which years they cover,
// the two points a month that make the chart step, how far the current and
// later years reach, and the periods of the timeline's links.

#include "Comp.FormControl/VyrRangeControl.h"
#include "EPR/Chronology/GUI/EPR.Chronology.GUI.RangeControlData.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <QtTest>

Q_DECLARE_METATYPE(TDateTime)
using TCounts = QMap<QString, int>;

namespace {
// "yyyy-mm" of every month on the timeline (each must have its two
// points: 00:00 of the first day and 23:59 of the last) and the counts.
struct TMonths
{
    QStringList Months;
    QList<int> Counts;
    QString Error;
};

TMonths MonthsOf(const TVyrRangeControl& AControl)
{
    TMonths result;
    if (AControl.GetCount() % 2 != 0)
        result.Error = QStringLiteral("odd number of points");
    for (int i = 0; i + 1 < AControl.GetCount(); i += 2) {
        const TVyrRangeData& first = AControl.GetItem(i);
        const TVyrRangeData& last = AControl.GetItem(i + 1);
        const QString month = FormatDateTime(QStringLiteral("yyyy-mm"), first.TimeStamp());
        if (DayOf(first.TimeStamp()) != 1 || first.TimeStamp() != DateOf(first.TimeStamp()))
            result.Error = month + QStringLiteral(": first point not at 00:00 of day 1");
        if (last.TimeStamp() != TVyrRangeControl::IncMinutes(IncMonth(first.TimeStamp(), 1), -1))
            result.Error = month + QStringLiteral(": second point not at 23:59 of the last day");
        if (first.Value() != last.Value())
            result.Error = month + QStringLiteral(": two values");
        result.Months << month;
        result.Counts << int(first.Value());
    }
    return result;
}

QStringList MonthRange(int AFromYear, int AFromMonth, int AToYear, int AToMonth)
{
    QStringList result;
    for (int y = AFromYear, m = AFromMonth; y < AToYear || (y == AToYear && m <= AToMonth);) {
        result << QStringLiteral("%1-%2").arg(y).arg(m, 2, 10, QLatin1Char('0'));
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return result;
}
} // namespace

class TestChronologyTimeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every month of the years with entries, zero counts included, up to
    // the month that reaches past now; later years show January only.
    void monthsOnTheTimeline_data()
    {
        QTest::addColumn<QList<TDateTime>>("entries");
        QTest::addColumn<QStringList>("months");
        QTest::addColumn<TCounts>("counts");
        QTest::newRow("March 2013 and June 2015")
            << QList<TDateTime>{EncodeDateTime(2013, 3, 14, 9, 30, 0), EncodeDate(2015, 6, 30)}
            << MonthRange(2013, 1, 2015, 12) << TCounts{{"2013-03", 1}, {"2015-06", 1}};
        QTest::newRow("an entry two years ahead")
            << QList<TDateTime>{EncodeDate(2019, 2, 1), EncodeDate(2019, 2, 28), EncodeDate(2022, 4, 2)}
            << (MonthRange(2019, 1, 2020, 6) << "2021-01"
                                             << "2022-01")
            << TCounts{{"2019-02", 2}};
        QTest::newRow("only this year") << QList<TDateTime>{EncodeDate(2020, 6, 15)}
                                        << MonthRange(2020, 1, 2020, 6) << TCounts{{"2020-06", 1}};
        QTest::newRow("outside 1900 to 2099 only")
            << QList<TDateTime>{EncodeDateTime(1899, 12, 31, 23, 0, 0), EncodeDate(2100, 1, 1)}
            << QStringList() << TCounts();
        QTest::newRow("no entries") << QList<TDateTime>() << QStringList() << TCounts();
    }
    void monthsOnTheTimeline()
    {
        QFETCH(QList<TDateTime>, entries);
        QFETCH(QStringList, months);
        QFETCH(TCounts, counts);
        const TDateTime now = EncodeDateTime(2020, 6, 15, 12, 0, 0);
        TRangeControlData data;
        for (TDateTime t : entries)
            data.AddElement(t);
        TVyrRangeControl control;
        int reports = 0;
        control.OnRangeChange = [&reports](QObject*) { ++reports; };
        control.AddData(EncodeDate(1990, 1, 1), 5); // replaced
        data.Fill(&control, now);
        QCOMPARE(reports, 1);
        const TMonths shown = MonthsOf(control);
        QCOMPARE(shown.Error, QString());
        QCOMPARE(shown.Months, months);
        for (int i = 0; i < shown.Months.size(); ++i)
            QCOMPARE(shown.Counts[i], counts.value(shown.Months[i], 0));
        QCOMPARE(data.FirstYear() > data.FinalYear(), months.isEmpty());
    }

    // What is counted, at the edges of the counted years.
    void countedTimes_data()
    {
        QTest::addColumn<TDateTime>("time");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("count");
        QTest::newRow("first moment") << EncodeDate(1900, 1, 1) << 1900 << 1 << 1;
        QTest::newRow("before 1900") << EncodeDateTime(1899, 12, 31, 23, 59, 0) << 1899 << 12 << 0;
        QTest::newRow("last day, evening") << EncodeDateTime(2099, 12, 31, 22, 0, 0) << 2099 << 12 << 1;
        QTest::newRow("after 2099") << EncodeDate(2100, 1, 1) << 2100 << 1 << 0;
        QTest::newRow("a month inside") << EncodeDateTime(2014, 2, 28, 23, 59, 0) << 2014 << 2 << 1;
    }
    void countedTimes()
    {
        QFETCH(TDateTime, time);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, count);
        TRangeControlData data;
        data.AddElement(time);
        QCOMPARE(data.GetCount(year, month), count);
        QCOMPARE(data.FirstYear() <= data.FinalYear(), count > 0);
        if (count > 0) {
            QCOMPARE(data.MinDate(), time);
            QCOMPARE(data.MaxDate(), time);
        }
        data.Clear();
        QCOMPARE(data.GetCount(year, month), 0);
        QVERIFY(data.FirstYear() > data.FinalYear());
    }

    // The links' periods: from the whole first day to the start of the day
    // after the last; the timeline clamps them to its points.
    void linkPeriods_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("shownTo");
        QTest::newRow("I fjor in 2015") << int(TTimelinePeriod::tpPreviousYear) << "01.01.2014 00:00"
                                        << "01.01.2015 00:00"
                                        << "31.12.2014 23:59";
        QTest::newRow("Siste år") << int(TTimelinePeriod::tpLastYear) << "31.12.2013 00:00"
                                  << "01.01.2015 00:00"
                                  << "31.12.2014 23:59";
        QTest::newRow("3 mnd") << int(TTimelinePeriod::tpThreeMonths) << "02.10.2014 00:00"
                               << "01.01.2015 00:00"
                               << "31.12.2014 23:59";
        QTest::newRow("Vis alt") << int(TTimelinePeriod::tpAll) << "01.01.2013 00:00"
                                 << "01.01.2015 00:00"
                                 << "31.12.2014 23:59";
    }
    void linkPeriods()
    {
        QFETCH(int, period);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, shownTo);
        // A record from March 2013 to June 2014, looked at in August 2015.
        const TDateTime now = EncodeDateTime(2015, 8, 10, 14, 0, 0);
        TRangeControlData data;
        data.AddElement(EncodeDate(2013, 3, 1));
        data.AddElement(EncodeDate(2014, 6, 1));
        TVyrRangeControl control;
        control.resize(400, 90);
        data.Fill(&control, now);
        const QString format = QStringLiteral("dd.mm.yyyy hh:nn");
        QCOMPARE(FormatDateTime(format, control.MinX()), QStringLiteral("01.01.2013 00:00"));
        QCOMPARE(FormatDateTime(format, control.MaxX()), QStringLiteral("31.12.2014 23:59"));
        TDateTime start, end;
        TimelinePeriod(TTimelinePeriod(period), control.MinX(), control.MaxX(), now, start, end);
        QCOMPARE(FormatDateTime(format, start), from);
        QCOMPARE(FormatDateTime(format, end), to);
        control.SetRange(start, end);
        QCOMPARE(FormatDateTime(format, control.RangeStart()), from);
        QCOMPARE(FormatDateTime(format, control.RangeEnd()), shownTo);
    }
};

QTEST_MAIN(TestChronologyTimeline)
#include "tst_chronology_timeline.moc"
