// The round scheme of the comparison benchmarks: an uncounted warm-up of
// both sides, counted rounds that alternate which side runs first, and the
// median of each side.

#include "../../bench/BenchRounds.h"

#include <QThread>
#include <QtTest>

class TestBenchRounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void warmUpThenAlternatingOrder_data()
    {
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QString>("order");
        QTest::newRow("none counted") << 0 << "ab";
        QTest::newRow("one") << 1 << "ab|ab";
        QTest::newRow("five") << 5 << "ab|ab|ba|ab|ba|ab";
    }
    void warmUpThenAlternatingOrder()
    {
        QFETCH(int, rounds);
        QFETCH(QString, order);
        QString runs;
        auto mark = [&] {
            if (runs.size() % 3 == 2)
                runs += QLatin1Char('|');
        };
        const TBenchPairTimes times = RunAlternatingRounds(
            rounds,
            [&] {
                mark();
                runs += QLatin1Char('a');
            },
            [&] {
                mark();
                runs += QLatin1Char('b');
            });
        QCOMPARE(runs, order);
        QCOMPARE(int(times.A.size()), rounds);
        QCOMPARE(int(times.B.size()), rounds);
    }

    // The step before A runs before every A, warm-up included, and not
    // within A's time.
    void untimedStepBeforeEachA()
    {
        QString runs;
        const TBenchPairTimes times = RunAlternatingRounds(
            2, [&] { runs += QLatin1Char('a'); }, [&] { runs += QLatin1Char('b'); },
            [&] {
                runs += QLatin1Char('-');
                QThread::msleep(1000);
            });
        QCOMPARE(runs, QStringLiteral("-ab-abb-a"));
        for (const qint64 ns : times.A)
            QVERIFY2(ns < 1000 * 1000 * 1000, "the step before A was timed with A");
    }

    void median_data()
    {
        QTest::addColumn<QList<qint64>>("values");
        QTest::addColumn<double>("median");
        QTest::newRow("none") << QList<qint64>{} << 0.0;
        QTest::newRow("one") << QList<qint64>{7} << 7.0;
        QTest::newRow("odd count, one cold outlier") << QList<qint64>{900, 100, 110, 105, 95} << 105.0;
        QTest::newRow("even count") << QList<qint64>{4, 1, 3, 2} << 2.5;
    }
    void median()
    {
        QFETCH(QList<qint64>, values);
        QFETCH(double, median);
        QCOMPARE(Median(std::vector<qint64>(values.begin(), values.end())), median);
    }
};

QTEST_GUILESS_MAIN(TestBenchRounds)
#include "tst_bench_rounds.moc"
