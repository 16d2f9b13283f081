// Event numbers computed by the client's event map and by the server's
// dbo.EventNumOf agree, at one and at 24 events per day, for times on,
// just before and just after event boundaries. The time reaches the server
// as the program binds it, so the conversion at the edge is part of what
// must agree.

#include "CRF/CRF.Input.EventMap.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/CannedSql.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
// The event map after a login to a database with this many events per day.
class TScaleSql : public TCannedSql
{
public:
    explicit TScaleSql(int AScale)
    {
        OnQuery = [AScale](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {{"EventScale", TFieldType::ftInteger}}, {{AScale}});
        };
    }
};
} // namespace

class TestDbEventNumbers : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDb;

private Q_SLOTS:
    void initTestCase()
    {
        FDb = std::make_unique<TSimpleDatabase>(&FLog);
        FDb->SetConnectionString(TestConnectionString());
        FDb->Connect();
    }
    void cleanupTestCase() { FDb.reset(); }

    void clientAndServerAgree_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("expected");
        const auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
        };
        // 17 May 2024 is day 45429 since 30 December 1899.
        const int day = 45429;
        QTest::newRow("1/day: 31 December 1899 is event 0") << 1 << at(1899, 12, 31) << 0;
        QTest::newRow("1/day: 1 January 1900 is event 1") << 1 << at(1900, 1, 1) << 1;
        QTest::newRow("1/day: midnight") << 1 << at(2024, 5, 17) << day - 1;
        QTest::newRow("1/day: noon") << 1 << at(2024, 5, 17, 12) << day - 1;
        QTest::newRow("1/day: 23:59:58") << 1 << at(2024, 5, 17, 23, 59, 58) << day - 1;
        QTest::newRow("1/day: 23:59:58.999") << 1 << at(2024, 5, 17, 23, 59, 58, 999) << day - 1;
        // The second added to every time carries the last second of a day
        // onto the next day's event.
        QTest::newRow("1/day: 23:59:59 is the next day") << 1 << at(2024, 5, 17, 23, 59, 59) << day;
        QTest::newRow("1/day: 23:59:59 of a leap day") << 1 << at(2024, 2, 29, 23, 59, 59) << day - 78;
        QTest::newRow("1/day: 23:59:59 of 31 December 1999") << 1 << at(1999, 12, 31, 23, 59, 59) << 36525;
        QTest::newRow("1/day: an old date") << 1 << at(1950, 6, 1, 8, 30) << 18414;
        QTest::newRow("1/day: a late date") << 1 << at(2099, 12, 31, 23, 59, 59, 500) << 73050;
        QTest::newRow("24/day: midnight") << 24 << at(2024, 5, 17) << (day - 1) * 24;
        QTest::newRow("24/day: 12:00") << 24 << at(2024, 5, 17, 12) << (day - 1) * 24 + 12;
        QTest::newRow("24/day: 12:59:58") << 24 << at(2024, 5, 17, 12, 59, 58) << (day - 1) * 24 + 12;
        QTest::newRow("24/day: 12:59:58.999")
            << 24 << at(2024, 5, 17, 12, 59, 58, 999) << (day - 1) * 24 + 12;
        QTest::newRow("24/day: 12:59:59 is the next hour")
            << 24 << at(2024, 5, 17, 12, 59, 59) << (day - 1) * 24 + 13;
        QTest::newRow("24/day: 23:59:58") << 24 << at(2024, 5, 17, 23, 59, 58) << (day - 1) * 24 + 23;
        QTest::newRow("24/day: 23:59:59 is the next day's first hour")
            << 24 << at(2024, 5, 17, 23, 59, 59) << day * 24;
        QTest::newRow("24/day: 1 January 1900 01:00") << 24 << at(1900, 1, 1, 1) << 25;
    }
    void clientAndServerAgree()
    {
        QFETCH(int, scale);
        QFETCH(QDateTime, time);
        QFETCH(int, expected);

        TCRFEventMapper map;
        TScaleSql info(scale);
        map.AfterLogin(&info);
        const TDateTime t = TDateTime::FromQDateTime(time);
        QCOMPARE(map.TimeToEventNum(t), expected);

        TDataSet* ds = FDb->FastQuery(QStringLiteral("SELECT dbo.EventNumOf(:EventTime, :Scale) AS EventNum"),
                                      {QVariant::fromValue(t), scale});
        TCloseOnExit closer(ds);
        QCOMPARE(ds->FieldByName(QStringLiteral("EventNum")).AsInteger(), expected);
    }

    // The server's number of a time without a value, or at no scale, is no
    // number at all rather than event 0.
    void noTimeGivesNoNumber()
    {
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT dbo.EventNumOf(NULL, 1) IS NULL")),
                 QStringLiteral("t"));
        QCOMPARE(TestDatabaseValue(
                     QStringLiteral("SELECT dbo.EventNumOf(CAST('2024-05-17' AS timestamp), NULL) IS NULL")),
                 QStringLiteral("t"));
    }
};

QTEST_GUILESS_MAIN(TestDbEventNumbers)
#include "tst_db_event_numbers.moc"
