// The event map without a server: both conversions at one and at 24 events
// per day, the time of a boundary stored a little below it, the state before
// the first login, numbers outside the integer range, the logins that must
// leave the map alone, and the map of the run.

#include "CRF/CRF.Input.EventMap.h"

#include "common/CannedSql.h"

#include <QtTest>
#include <cmath>
#include <limits>

namespace {
// A database whose dbo.GetDatabaseInfo answers this EventScale (null: the
// column without a value); a failing one raises.
class TInfoSql : public TCannedSql
{
public:
    QVariant Scale;
    bool Fail = false;
    TInfoSql()
    {
        OnQuery = [this](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            if (Fail)
                throw EDatabaseError(QStringLiteral("function dbo.getdatabaseinfo() does not exist"),
                                     "42883");
            Rows(AData, {{"DbName", TFieldType::ftString}, {"EventScale", TFieldType::ftInteger}},
                 {{"quenlar", Scale}});
        };
    }
};

TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMin = 0, int ASec = 0)
{
    return EncodeDateTime(AYear, AMonth, ADay, AHour, AMin, ASec);
}
} // namespace

class TestEventMap : public QObject
{
    Q_OBJECT

    static void LogIn(TCRFEventMapper& AMap, int AScale)
    {
        TInfoSql sql;
        sql.Scale = AScale;
        AMap.AfterLogin(&sql);
    }

private slots:
    void beforeTheFirstLoginEveryConversionIsZero()
    {
        TCRFEventMapper map;
        QCOMPARE(map.GetEventScale(), 0);
        QCOMPARE(map.DateOffset(), 0);
        QCOMPARE(map.TimeToEventNum(At(2024, 5, 17, 12)), 0);
        QCOMPARE(map.TimeToEventNum(TDateTime(1e300)), 0);
        QCOMPARE(map.EventNumToTime(45000).Value, 0.0);
        QCOMPARE(map.EventNumToTime(std::numeric_limits<int>::max()).Value, 0.0);
    }

    void timeToEventNum_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("expected");
        const double d = At(2024, 5, 17).Value;
        QTest::newRow("1/day: 1 January 1900 00:00 is event 1") << 1 << 2.0 << 1;
        QTest::newRow("1/day: 23:59:58 of that day") << 1 << At(1900, 1, 1, 23, 59, 58).Value << 1;
        QTest::newRow("1/day: the next midnight") << 1 << 3.0 << 2;
        QTest::newRow("1/day: a boundary stored a little below it") << 1 << 3.0 - 1e-9 << 2;
        QTest::newRow("1/day: a day is its date value minus 1") << 1 << d + 0.75 << int(d) - 1;
        QTest::newRow("1/day: 31 December 1899 is event 0") << 1 << 1.0 << 0;
        QTest::newRow("24/day: 12:00 of day d") << 24 << d + 0.5 << (int(d) - 1) * 24 + 12;
        QTest::newRow("24/day: 12:59:58 is still hour 12")
            << 24 << At(2024, 5, 17, 12, 59, 58).Value << (int(d) - 1) * 24 + 12;
        QTest::newRow("24/day: 13:00 stored a little below it")
            << 24 << d + 13.0 / 24 - 1e-9 << (int(d) - 1) * 24 + 13;
        QTest::newRow("24/day: midnight") << 24 << d << (int(d) - 1) * 24;
    }
    void timeToEventNum()
    {
        QFETCH(int, scale);
        QFETCH(double, time);
        TCRFEventMapper map;
        LogIn(map, scale);
        QCOMPARE(map.DateOffset(), 1);
        QTEST(map.TimeToEventNum(TDateTime(time)), "expected");
    }

    void eventNumToTime_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("eventNum");
        QTest::addColumn<double>("expected");
        const int d = int(At(2024, 5, 17).Value);
        QTest::newRow("1/day: event 1 is 1 January 1900") << 1 << 1 << 2.0;
        QTest::newRow("1/day: event 0") << 1 << 0 << 1.0;
        QTest::newRow("24/day: hour 12 of day d") << 24 << (d - 1) * 24 + 12 << d + 0.5;
        QTest::newRow("24/day: hour 0 of day d") << 24 << (d - 1) * 24 << double(d);
    }
    void eventNumToTime()
    {
        QFETCH(int, scale);
        QFETCH(int, eventNum);
        TCRFEventMapper map;
        LogIn(map, scale);
        const TDateTime time = map.EventNumToTime(eventNum);
        QTEST(time.Value, "expected");
        // The time of an event maps back to the same event.
        QCOMPARE(map.TimeToEventNum(time), eventNum);
    }

    void numbersOutsideTheIntegerRangeRaise_data()
    {
        QTest::addColumn<double>("time");
        QTest::newRow("far future") << 1e12;
        QTest::newRow("far past") << -1e12;
        QTest::newRow("not a number") << std::nan("");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    }
    void numbersOutsideTheIntegerRangeRaise()
    {
        QFETCH(double, time);
        TCRFEventMapper map;
        LogIn(map, 24);
        QVERIFY_THROWS_EXCEPTION(EOverflow, map.TimeToEventNum(TDateTime(time)));
    }

    void theLastInAndOutOfRange()
    {
        TCRFEventMapper map;
        LogIn(map, 24);
        const int last = std::numeric_limits<int>::max();
        QCOMPARE(map.TimeToEventNum(map.EventNumToTime(last)), last);
        QVERIFY_THROWS_EXCEPTION(EOverflow, map.TimeToEventNum(map.EventNumToTime(last) + 1.0 / 24));
    }

    void loginReadsTheScaleOfTheDatabase()
    {
        TCRFEventMapper map;
        TInfoSql sql;
        sql.Scale = 24;
        map.AfterLogin(&sql);
        QCOMPARE(sql.Statements, QStringList{"EXEC dbo.GetDatabaseInfo"});
        QCOMPARE(map.property("EventScale").toInt(), 24);
        QCOMPARE(map.property("EventsPerDay").toInt(), 24);
        QCOMPARE(map.property("DateOffset").toInt(), 1);
        // A database with another scale takes effect at the next login.
        sql.Scale = 1;
        map.AfterLogin(&sql);
        QCOMPARE(map.GetEventScale(), 1);
        QCOMPARE(map.TimeToEventNum(TDateTime(2.0)), 1);
    }

    void loginsThatLeaveTheScale_data()
    {
        QTest::addColumn<QVariant>("scale");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("raises");
        QTest::newRow("failing query") << QVariant(24) << true << true;
        QTest::newRow("scale 0") << QVariant(0) << false << true;
        QTest::newRow("negative scale") << QVariant(-24) << false << true;
        QTest::newRow("no scale") << QVariant() << false << true;
    }
    void loginsThatLeaveTheScale()
    {
        QFETCH(QVariant, scale);
        QFETCH(bool, fail);
        TCRFEventMapper map;
        LogIn(map, 24);
        TInfoSql sql;
        sql.Scale = scale;
        sql.Fail = fail;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, map.AfterLogin(&sql));
        QCOMPARE(map.GetEventScale(), 24);
        QCOMPARE(map.DateOffset(), 1);
    }

    void aConnectionWithoutStatementsLeavesTheMap()
    {
        TCRFEventMapper map;
        TBareConnection bare;
        map.AfterLogin(&bare);
        QCOMPARE(map.GetEventScale(), 0);
        QCOMPARE(map.DateOffset(), 0);
        QCOMPARE(map.GetDisplayName(), QStringLiteral("EventMapper"));
        QCOMPARE(map.GetNamePath(), QStringLiteral("TCRFEventMapper"));
    }

    void theMapOfTheRunIsSetAndCleared()
    {
        QCOMPARE(GlobalEventMap(), nullptr);
        TCRFEventMapper map;
        SetGlobalEventMap(&map);
        QCOMPARE(GlobalEventMap(), static_cast<ICRFEventMap*>(&map));
        SetGlobalEventMap(nullptr);
        QCOMPARE(GlobalEventMap(), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestEventMap)
#include "tst_event_map.moc"
