// The lab data container: one entry per test and minute (the entry stays
// with the caller when refused), the newest value of a variable for macros
// (text results have none),
// the entry of a period at each resolution (the period's newest, whether or
// not the series was sorted), the newest entry of a test, chart series by
// variable and by test, classification of a series, and the walk.

#include "VMR/VMR.Lab.List.h"

#include "LIB/Service/Ovrane.FormatSettings.h"
#include "VMR/VMR.Classes.TimeSeries.h"
#include "VMR/VMR.Lab.LabClass.h"
#include "VMR/VMR.Lab.TimeSeries.h"

#include <QtTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(TTimeResolution)

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<TLabClass> Class(TLabTest ATest, const QString& AVarName)
{
    auto labClass = std::make_shared<TLabClass>();
    labClass->Identify(ATest, AVarName, AVarName);
    return labClass;
}

std::unique_ptr<TVmrLabDataFragment> Entry(int ALabCodeId, TDateTime ATimeStamp, double AValue,
                                           std::shared_ptr<ILabClass> AClass = nullptr)
{
    auto entry = std::make_unique<TVmrLabDataFragment>(ATimeStamp, ALabCodeId, QStringLiteral("Test %1").arg(ALabCodeId),
                                                       AValue, TVmrDataSource::vmrLab);
    entry->ClassifyAs(std::move(AClass));
    return entry;
}

TVmrLabDataFragment* AddEntry(TLabDataContainer& AContainer, int ALabCodeId, TDateTime ATimeStamp, double AValue,
                              std::shared_ptr<ILabClass> AClass = nullptr)
{
    auto entry = Entry(ALabCodeId, ATimeStamp, AValue, std::move(AClass));
    return AContainer.Add(entry);
}

TDateTime At(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond = 0)
{
    return EncodeDateTime(AYear, AMonth, ADay, AHour, AMinute, ASecond);
}

// The points handed to a chart container, in the order given.
struct TPoints : ITimeSeriesContainer
{
    QStringList Items;
    void AddData(TDateTime ATimeStamp, const QString& AVarName, double AValue) override
    {
        Items.append(QStringLiteral("%1 %2 %3").arg(DateTimeToStr(ATimeStamp), AVarName).arg(AValue));
    }
};
} // namespace

class TestLabContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneEntryPerTestAndMinute()
    {
        TLabDataContainer container;
        AddEntry(container, 5, At(2024, 3, 1, 10, 15, 10), 1);
        auto second = Entry(5, At(2024, 3, 1, 10, 15, 50), 2);
        TVmrLabDataFragment* kept = second.get();
        QVERIFY_THROWS_EXCEPTION(EListError, container.Add(second));
        // Refused: the caller still owns it and the container is unchanged.
        QCOMPARE(second.get(), kept);
        QCOMPARE(container.Count(), 1);
        QCOMPARE(container.FindSeries(5)->Count(), 1);

        // Another test in the same minute is another key.
        AddEntry(container, 6, At(2024, 3, 1, 10, 15, 50), 3);
        // 10:15:59 and 10:16:00 (however 10:16:00 is stored) are two minutes.
        AddEntry(container, 7, At(2024, 3, 1, 10, 15, 59), 4);
        auto sixteen = Entry(7, EncodeDate(2024, 3, 1) + EncodeTime(10, 16, 0).Value - 1e-10, 5);
        TVmrLabDataFragment* added = container.Add(sixteen);
        QVERIFY(!sixteen);
        QCOMPARE(added->GetValue(), 5.0);
        QCOMPARE(container.Count(), 4);

        TVmrLabDataFragment* found = nullptr;
        QVERIFY(container.TryGetValue(7, At(2024, 3, 1, 10, 16, 30), found));
        QCOMPARE(found, added);
        QVERIFY(container.TryGetValue(7, At(2024, 3, 1, 10, 15, 0), found));
        QCOMPARE(found->GetValue(), 4.0);
        QVERIFY(container.TryGetValue(5, At(2024, 3, 1, 10, 15, 0), found));
        QCOMPARE(found->GetValue(), 1.0);
        QVERIFY(!container.TryGetValue(5, At(2024, 3, 1, 10, 17, 0), found));
        QCOMPARE(found, nullptr);

        std::unique_ptr<TVmrLabDataFragment> none;
        QVERIFY_THROWS_EXCEPTION(EArgumentNilException, container.Add(none));
    }

    void entryKey()
    {
        QCOMPARE(TLabDataContainer::LabEntryKey(12, TDateTime(1.5)), QStringLiteral("12|2160"));
        QCOMPARE(TLabDataContainer::LabEntryMinute(TDateTime(1.0) - 1e-12), qint64(1440));
        QCOMPARE(TLabDataContainer::LabEntryMinute(TDateTime(1.0) - 1.0 / MSecsPerDay), qint64(1439));
        QCOMPARE(TLabDataContainer::LabEntryMinute(TDateTime(-0.5)), qint64(-720));
    }

    void addMakesTheEntry()
    {
        TLabDataContainer container;
        TVmrLabDataFragment* entry = container.Add(At(2024, 1, 2, 8, 0), 9, QStringLiteral("U-Stix"), NaN,
                                                   TVmrDataSource::vmrLab, TDevIndicator::diGeneral,
                                                   QStringLiteral("Positiv"));
        QCOMPARE(entry->GetDevInd(), TDevIndicator::diGeneral);
        QCOMPARE(entry->GetTextResult(), QStringLiteral("Positiv"));
        QCOMPARE(entry->GetLabName(), QStringLiteral("U-Stix"));
        QVERIFY_THROWS_EXCEPTION(EListError, container.Add(At(2024, 1, 2, 8, 0, 30), 9, QStringLiteral("U-Stix"), 1,
                                                           TVmrDataSource::vmrLab, TDevIndicator::diNone, QString()));
        QCOMPARE(container.Count(), 1);
        container.Clear();
        QCOMPARE(container.Count(), 0);
        QCOMPARE(container.FindSeries(9), nullptr);
    }

    void newestValueOfVariable()
    {
        TLabDataContainer container;
        QVariant value(QStringLiteral("untouched"));
        QVERIFY(!container.TryGetValue(QStringLiteral("HBA1C"), value));
        QCOMPARE(value, QVariant(QStringLiteral("untouched")));

        const auto hba1c = Class(TLabTest::ltHBA1C, QStringLiteral("HbA1c"));
        AddEntry(container, 1, At(2023, 5, 1, 9, 0), 55, hba1c);
        AddEntry(container, 1, At(2020, 5, 1, 9, 0), 60, hba1c);
        AddEntry(container, 2, At(2024, 1, 1, 9, 0), 48, hba1c); // another test, same class: the newest
        AddEntry(container, 2, At(2021, 1, 1, 9, 0), 70, hba1c);
        AddEntry(container, 3, At(2025, 1, 1, 9, 0), 5.1, Class(TLabTest::ltCholesterol, QStringLiteral("CHOL")));
        QVERIFY(container.TryGetValue(QStringLiteral("HBA1C"), value));
        QCOMPARE(value.toDouble(), 48.0);
        QVERIFY(!container.TryGetValue(QStringLiteral("LDL"), value));
        QCOMPARE(value.toDouble(), 48.0);
        // The entries stay in the container.
        QCOMPARE(container.Count(), 5);

        // A newer text result has no value: the newest number answers.
        AddEntry(container, 2, At(2024, 6, 1, 9, 0), NaN, hba1c);
        QVERIFY(container.TryGetValue(QStringLiteral("HBA1C"), value));
        QCOMPARE(value.toDouble(), 48.0);
        const auto ldl = Class(TLabTest::ltLdlCholesterol, QStringLiteral("LDL"));
        AddEntry(container, 4, At(2024, 6, 1, 9, 0), NaN, ldl);
        QVERIFY(!container.TryGetValue(QStringLiteral("LDL"), value));
        QCOMPARE(value.toDouble(), 48.0);
    }

    void unclassifiedSeries()
    {
        TLabDataContainer container;
        AddEntry(container, 1, At(2023, 5, 1, 9, 0), 7); // no class at all
        QVariant value;
        QVERIFY(!container.TryGetValue(QStringLiteral("X"), value));
        QVERIFY(!container.TryGetValue(QStringLiteral("UNCLASSIFIED"), value));
        QCOMPARE(container.FindSeries(1)->VarName(), QString());

        auto unclassified = std::make_shared<TLabClass>(); // the mapper's: id 0, no VarName
        AddEntry(container, 2, At(2023, 6, 1, 9, 0), 8, unclassified);
        AddEntry(container, 3, At(2023, 7, 1, 9, 0), 9, unclassified);
        QVERIFY(container.TryGetValue(QStringLiteral("unclassified"), value));
        QCOMPARE(value.toDouble(), 9.0);
    }

    void entryOfPeriod_data()
    {
        QTest::addColumn<TTimeResolution>("res");
        QTest::addColumn<double>("date");
        QTest::addColumn<double>("expected"); // the value found; NaN: none
        // Entries of the test: 2024-03-05 08:10 (1), 2024-03-05 08:40 (2),
        // 2024-03-05 15:00 (3), 2024-03-20 09:00 (4), 2024-07-01 09:00 (5),
        // 2023-12-31 23:59 (6), added in that order.
        QTest::newRow("day with two hours") << TTimeResolution::trDay << At(2024, 3, 5, 0, 0).Value << 3.0;
        QTest::newRow("day with one entry") << TTimeResolution::trDay << At(2024, 3, 20, 17, 0).Value << 4.0;
        QTest::newRow("day without entries") << TTimeResolution::trDay << At(2024, 3, 6, 8, 10).Value << NaN;
        QTest::newRow("hour with two") << TTimeResolution::trHour << At(2024, 3, 5, 8, 0).Value << 2.0;
        QTest::newRow("hour without") << TTimeResolution::trHour << At(2024, 3, 5, 9, 0).Value << NaN;
        QTest::newRow("month") << TTimeResolution::trMonth << At(2024, 3, 1, 0, 0).Value << 4.0;
        QTest::newRow("year") << TTimeResolution::trYear << At(2024, 1, 1, 0, 0).Value << 5.0;
        QTest::newRow("other year") << TTimeResolution::trYear << At(2023, 6, 1, 0, 0).Value << 6.0;
        QTest::newRow("minute") << TTimeResolution::trMinute << At(2024, 3, 5, 8, 10, 30).Value << 1.0;
        QTest::newRow("second is the minute") << TTimeResolution::trSecond << At(2024, 3, 5, 8, 40, 59).Value << 2.0;
        QTest::newRow("minute without") << TTimeResolution::trMinute << At(2024, 3, 5, 8, 11).Value << NaN;
        QTest::newRow("latest column") << TTimeResolution::trDay << LatestLabDate << 5.0;
    }
    void entryOfPeriod()
    {
        QFETCH(TTimeResolution, res);
        QFETCH(double, date);
        QFETCH(double, expected);
        // The same answer before and after the series was sorted newest first.
        for (const bool sortFirst : {false, true}) {
            TLabDataContainer container;
            const double values[] = {1, 2, 3, 4, 5, 6};
            const TDateTime dates[] = {At(2024, 3, 5, 8, 10),  At(2024, 3, 5, 8, 40), At(2024, 3, 5, 15, 0),
                                       At(2024, 3, 20, 9, 0), At(2024, 7, 1, 9, 0),  At(2023, 12, 31, 23, 59)};
            for (int i = 0; i < 6; ++i)
                AddEntry(container, 4, dates[i], values[i]);
            TVmrLabDataFragment* entry = reinterpret_cast<TVmrLabDataFragment*>(1);
            if (sortFirst) {
                QVERIFY(container.TryGetLastLab(4, entry));
                QCOMPARE(entry->GetValue(), 5.0);
                QVERIFY(container.FindSeries(4)->SortedByDate());
            }
            const bool found = container.TryGetLab(4, TDateTime(date), entry, res);
            QCOMPARE(found, !std::isnan(expected));
            if (found)
                QCOMPARE(entry->GetValue(), expected);
            else
                QCOMPARE(entry, nullptr);
        }
    }

    void absentTests()
    {
        TLabDataContainer container;
        TVmrLabDataFragment* entry = reinterpret_cast<TVmrLabDataFragment*>(1);
        QVERIFY(!container.TryGetLastLab(4, entry));
        QCOMPARE(entry, nullptr);
        entry = reinterpret_cast<TVmrLabDataFragment*>(1);
        QVERIFY(!container.TryGetLab(4, At(2024, 1, 1, 0, 0), entry, TTimeResolution::trYear));
        QCOMPARE(entry, nullptr);
        QVERIFY(!container.TryGetLab(4, TDateTime(LatestLabDate), entry, TTimeResolution::trYear));
        TPoints points;
        container.PopulateTimeSeries(&points, 4);
        container.PopulateTimeSeries(&points, QStringLiteral("HBA1C"));
        container.PopulateTimeSeries(nullptr, QStringLiteral("HBA1C"));
        QVERIFY(points.Items.isEmpty());
        container.SetClassification(4, Class(TLabTest::ltHBA1C, QStringLiteral("HBA1C")));
    }

    void populateTimeSeries()
    {
        TLabDataContainer container;
        const auto chol = Class(TLabTest::ltCholesterol, QStringLiteral("CHOL"));
        AddEntry(container, 1, At(2024, 1, 2, 8, 5), 5.5, chol);
        AddEntry(container, 1, At(2023, 1, 2, 8, 5), 6.1, chol);
        AddEntry(container, 2, At(2022, 1, 2, 8, 5), 6.4, chol);
        AddEntry(container, 3, At(2022, 1, 2, 8, 5), 2.0, Class(TLabTest::ltLdlCholesterol, QStringLiteral("LDL")));

        TPoints points;
        container.PopulateTimeSeries(&points, QStringLiteral("chol"));
        points.Items.sort();
        QCOMPARE(points.Items, (QStringList{QStringLiteral("02.01.2022 08:05:00 CHOL 6.4"),
                                           QStringLiteral("02.01.2023 08:05:00 CHOL 6.1"),
                                           QStringLiteral("02.01.2024 08:05:00 CHOL 5.5")}));
        TPoints byCode;
        container.PopulateTimeSeries(&byCode, 1);
        QCOMPARE(byCode.Items, (QStringList{QStringLiteral("02.01.2024 08:05:00 CHOL 5.5"),
                                            QStringLiteral("02.01.2023 08:05:00 CHOL 6.1")}));

        // Through the chart container the pages use.
        TVmrTimeSeries series;
        container.PopulateTimeSeries(&series, QStringLiteral("LDL"));
        QCOMPARE(series.JSON(), QStringLiteral("[Date.UTC(2022,00,02,08,05),2]\r\n"));
        QCOMPARE(series.VarNames(), QStringLiteral("LDL"));
    }

    void chartLeavesOutNonPositive()
    {
        TLabDataContainer container;
        const auto x = Class(TLabTest::ltCRP, QStringLiteral("CRP"));
        AddEntry(container, 1, At(2015, 1, 30, 8, 5), 0, x);
        AddEntry(container, 1, At(2015, 1, 29, 8, 5), -1, x);
        AddEntry(container, 1, At(2015, 1, 28, 8, 5), NaN, x);
        TVmrTimeSeries empty;
        container.PopulateTimeSeries(&empty, QStringLiteral("CRP"));
        QCOMPARE(empty.JSON(), QString());
        AddEntry(container, 1, At(2015, 1, 31, 8, 5), 5.5, x);
        TVmrTimeSeries one;
        container.PopulateTimeSeries(&one, QStringLiteral("CRP"));
        QCOMPARE(one.JSON(), QStringLiteral("[Date.UTC(2015,00,31,08,05),5.5]\r\n"));
    }

    void classification()
    {
        TLabDataContainer container;
        const auto first = Class(TLabTest::ltCreatinine, QStringLiteral("CREAT"));
        TVmrLabDataFragment* a = AddEntry(container, 1, At(2024, 1, 2, 8, 5), 80, first);
        TVmrLabDataFragment* b = AddEntry(container, 1, At(2024, 2, 2, 8, 5), 85);
        QCOMPARE(container.FindSeries(1)->VarName(), QStringLiteral("CREAT"));
        const auto other = Class(TLabTest::ltEstGFR, QStringLiteral("GFR_ESTIMATED"));
        container.SetClassification(1, other);
        QCOMPARE(container.FindSeries(1)->VarName(), QStringLiteral("GFR_ESTIMATED"));
        QCOMPARE(a->GetVarName(), QStringLiteral("GFR_ESTIMATED"));
        QCOMPARE(b->GetVarName(), QStringLiteral("GFR_ESTIMATED"));
        QCOMPARE(b->LabTest(), TLabTest::ltEstGFR);
        // The class outlives the caller's reference while entries hold it.
        std::weak_ptr<TLabClass> watch = other;
        QVERIFY(!watch.expired());
    }

    void traverseInOrderAdded()
    {
        TLabDataContainer container;
        AddEntry(container, 3, At(2024, 1, 2, 8, 5), 1);
        AddEntry(container, 1, At(2020, 1, 2, 8, 5), 2);
        AddEntry(container, 3, At(2022, 1, 2, 8, 5), 3);
        QList<double> seen;
        QCOMPARE(container.Traverse([&](TVmrLabDataFragment* AEntry) { seen.append(AEntry->GetValue()); }), 3);
        QCOMPARE(seen, (QList<double>{1, 2, 3}));
        QCOMPARE(container.Traverse(nullptr), 3);
    }

    void seriesOfOneTest()
    {
        TLabTimeSeries series(5);
        auto own = Entry(5, At(2024, 1, 1, 0, 0), 1);
        auto older = Entry(5, At(2020, 1, 1, 0, 0), 2);
        auto newer = Entry(5, At(2025, 1, 1, 0, 0), 3);
        auto foreign = Entry(6, At(2024, 1, 1, 0, 0), 4);
        series.Add(own.get());
        series.Add(older.get());
        series.Add(newer.get());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, series.Add(foreign.get()));
        try {
            series.Add(foreign.get());
        } catch (const EAssertionFailed& E) {
            QVERIFY2(E.Message().contains(QStringLiteral("(Entry.LabCodeId=6,TLabTimeSeries.LabCodeId=5)")),
                     qPrintable(E.Message()));
        }
        QCOMPARE(series.Count(), 3);
        QVERIFY(!series.SortedByDate());
        series.SortByDate();
        QCOMPARE(series.Item(0), newer.get());
        QCOMPARE(series.Item(2), older.get());
        TLabDateComparer comparer;
        QCOMPARE(comparer.Compare(older.get(), newer.get()), 1);
        QCOMPARE(comparer.Compare(newer.get(), older.get()), -1);
        QCOMPARE(comparer.Compare(own.get(), foreign.get()), 0);

        TLabTimeSeries gathering(0); // takes every test
        gathering.Add(own.get());
        gathering.Add(foreign.get());
        QCOMPARE(gathering.Count(), 2);
    }

    void publishedCount()
    {
        TLabDataContainer container;
        AddEntry(container, 1, At(2024, 1, 2, 8, 5), 1);
        QCOMPARE(container.property("Count").toInt(), 1);
        IVariantDictionary* dictionary = &container;
        ITimeSeriesProvider* provider = &container;
        QVERIFY(dictionary && provider);
    }
};

QTEST_GUILESS_MAIN(TestLabContainer)
#include "tst_lab_container.moc"
