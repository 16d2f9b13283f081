// Percentile ranks from the test cluster through the program's connection:
// the client finds a stored value on the same four-decimal grid as the
// server rounded it to (1.00005 up, 1.00004 down, 0.000049 to zero), a
// value between two ranks gets rank 0 and no point, the curve leaves out
// the rank 100, and the ranks match a table worked out by hand.

#include "EPR/Lab/EPR.Lab.Percentile.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Comp.PercentileChart.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QLineSeries>
#include <QScatterSeries>
#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Pct-Test.42");
const QString kWorld = QStringLiteral("Prosentiltest");

void RemoveRows(TPatientAccessFixture& AWorld)
{
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabData WHERE LabCodeId IN (SELECT LabCodeId FROM "
                                    "dbo.LabCode WHERE LabName LIKE 'Prosentiltest-%')"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabCode WHERE LabName LIKE 'Prosentiltest-%'"));
    AWorld.Remove();
}

} // namespace

class TestDbLabPercentile : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TPatientAccessFixture FWorld{kWorld, QStringLiteral("qt_pct_lege"), QStringLiteral("qt_pct_ute"), kPassword};
    std::unique_ptr<TSimpleDatabase> FOutsider;
    int FCode = 0;

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FCode = TestDatabaseValue(QStringLiteral("INSERT INTO dbo.LabCode (LabName) VALUES ('Prosentiltest-A') "
                                                 "RETURNING LabCodeId"))
                    .toInt();
        QVERIFY(FCode > 0);
        // Six results on five grid values: 0.0000, 1.0000, 1.0001, 2.5 (twice), 3.25; a text
        // result counts for nothing.
        const QStringList values{QStringLiteral("0.000049"), QStringLiteral("1.00004"), QStringLiteral("1.00005"),
                                 QStringLiteral("2.5"),      QStringLiteral("2.5"),     QStringLiteral("3.25"),
                                 QStringLiteral("NULL")};
        for (int i = 0; i < values.size(); ++i)
            TestDatabaseExec(QStringLiteral("INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, "
                                            "NumResult, TxtResult) VALUES (%1, %2, timestamp '2025-01-01' + "
                                            "interval '%3 days', 'Prosentiltest-A', %4, '%5')")
                                 .arg(FWorld.PersonId())
                                 .arg(FCode)
                                 .arg(i)
                                 .arg(values[i], values[i] == QStringLiteral("NULL") ? "Positiv" : ""));
        // Any login reads ranks: they hold no person's data.
        FOutsider = TestConnectAs(&FLog, FWorld.Outsider(), kPassword);
    }

    void cleanupTestCase()
    {
        FOutsider.reset();
        RemoveRows(FWorld);
    }

    void ranksOnTheGrid()
    {
        TPercentileRanker ranker(FOutsider.get());
        ranker.SetId(FCode);
        QCOMPARE(ranker.Count(), 5);
        const struct
        {
            double Value;
            bool Found;
            TCurrency Rank;
        } cases[] = {
            {0.000049, true, 166667},  {0.0, true, 166667},     {1.00004, true, 333333},
            {1.0, true, 333333},       {1.00005, true, 500000}, {1.0001, true, 500000},
            {2.5, true, 833333},       {3.25, true, 1000000},   {3.0, false, 0},
            {1.00015, false, 0},       {-1.0, false, 0},
        };
        for (const auto& c : cases)
        {
            TCurrency rank = 0;
            QCOMPARE(ranker.TryGetRank(ToCurrency(c.Value), rank), c.Found);
            if (c.Found)
                QCOMPARE(rank, c.Rank);
        }
    }

    void chartAgainstServer()
    {
        TLabPercentileChart chart(nullptr, FOutsider.get());
        chart.Prepare(nullptr);
        chart.SetLabCode(FCode);
        QCOMPARE(chart.LineSeries()->points(),
                 (QList<QPointF>{QPointF(0, 16.6667), QPointF(1, 33.3333), QPointF(1.0001, 50),
                                 QPointF(2.5, 83.3333)}));
        chart.AddPoint(1.00005);
        QCOMPARE(chart.CurrPercentile(), TCurrency(500000));
        QCOMPARE(chart.PointSeries()->points().size(), 1);
        chart.ClearPoints();
        chart.AddPoint(3.0);
        QCOMPARE(chart.CurrPercentile(), TCurrency(0));
        QVERIFY(chart.PointSeries()->points().isEmpty());
        // A code without results: no curve, no rank.
        chart.SetLabCode(FCode + 100000);
        QVERIFY(chart.LineSeries()->points().isEmpty());
        chart.AddPoint(2.5);
        QCOMPARE(chart.CurrPercentile(), TCurrency(0));
    }
};

QTEST_MAIN(TestDbLabPercentile)
#include "tst_db_lab_percentile.moc"
