// Chart data of a record page: which points a chart gets, in which order and
// in what text, and how variable names are gathered.

#include "VMR/VMR.Classes.TimeSeries.h"

#include <QtTest>
#include <cmath>
#include <limits>

namespace {
struct TPoint
{
    TDateTime Time;
    double Value;
};
} // namespace

Q_DECLARE_METATYPE(QList<TPoint>)

class TestVmrTimeSeries : public QObject
{
    Q_OBJECT

private slots:
    void JSON_data()
    {
        QTest::addColumn<QList<TPoint>>("points");
        QTest::addColumn<QString>("expected");
        const TDateTime jan31 = EncodeDateTime(2015, 1, 31, 8, 5, 0);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("none") << QList<TPoint>{} << QString();
        QTest::newRow("zero, negative and NaN left out")
            << QList<TPoint>{{jan31, 0}, {jan31 + 1, -1}, {jan31 + 2, nan}} << QString();
        QTest::newRow("January is month 00, value with a point")
            << QList<TPoint>{{jan31, 5.5}} << QStringLiteral("[Date.UTC(2015,00,31,08,05),5.5]\r\n");
        QTest::newRow("December is 11, seconds dropped")
            << QList<TPoint>{{EncodeDateTime(2020, 12, 1, 23, 59, 59), 7}}
            << QStringLiteral("[Date.UTC(2020,11,01,23,59),7]\r\n");
        QTest::newRow("time order whatever the adding order; comma before later items")
            << QList<TPoint>{{EncodeDateTime(2021, 3, 2, 0, 0, 0), 2},
                             {EncodeDateTime(2019, 11, 20, 14, 30, 0), 1},
                             {EncodeDateTime(2021, 3, 1, 9, 0, 0), 3}}
            << QStringLiteral("[Date.UTC(2019,10,20,14,30),1]\r\n"
                              ",[Date.UTC(2021,02,01,09,00),3]\r\n"
                              ",[Date.UTC(2021,02,02,00,00),2]\r\n");
        QTest::newRow("a later value at the same time replaces the first")
            << QList<TPoint>{{jan31, 5.5}, {jan31, 6.25}}
            << QStringLiteral("[Date.UTC(2015,00,31,08,05),6.25]\r\n");
        QTest::newRow("a replacing zero removes the point")
            << QList<TPoint>{{jan31, 5.5}, {jan31, 0}} << QString();
        QTest::newRow("15 significant digits, exponent with a point")
            << QList<TPoint>{{jan31, 1.0 / 3}, {jan31 + 1, 1.5e-7}}
            << QStringLiteral("[Date.UTC(2015,00,31,08,05),0.333333333333333]\r\n"
                              ",[Date.UTC(2015,01,01,08,05),1.5E-7]\r\n");
    }

    void JSON()
    {
        QFETCH(QList<TPoint>, points);
        QFETCH(QString, expected);
        TVmrTimeSeries series;
        for (const TPoint& point : points)
            static_cast<ITimeSeries&>(series).AddData(point.Time, point.Value);
        QCOMPARE(series.JSON(), expected);
    }

    void VarNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("sorted") << QStringList{"WEIGHT", "HBA1C", "BMI"}
                                << QStringLiteral("BMI,HBA1C,WEIGHT");
        QTest::newRow("duplicates ignoring case kept once")
            << QStringList{"HbA1c", "HBA1C", "hba1c"} << QStringLiteral("HbA1c");
        QTest::newRow("a name with a blank is quoted")
            << QStringList{"Vekt kg", "BMI"} << QStringLiteral("BMI,\"Vekt kg\"");
    }

    void VarNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, expected);
        TVmrTimeSeries series;
        TDateTime time = EncodeDate(2024, 1, 1);
        for (const QString& name : names) {
            static_cast<ITimeSeriesContainer&>(series).AddData(time, name, 1);
            time = time + 1;
        }
        QCOMPARE(series.VarNames(), expected);
        QCOMPARE(series.Count(), names.size());
    }
};

QTEST_GUILESS_MAIN(TestVmrTimeSeries)
#include "tst_vmr_timeseries.moc"
