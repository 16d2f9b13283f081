// The quality grid's data points: each indicator variable's colour at the
// edges of its steps (a value of exactly the threshold is not above it; the
// double nearest 1.8 is), the coded answers with their rounding, the cell
// texts, the factory's lookup by exact name, and the update count.

#include "EPR/QA/EPR.QA.DataPoint.SkormConsent.h"
#include "EPR/QA/EPR.QA.DataPoint.SkormSmoking.h"
#include "EPR/QA/EPR.QA.DataPoint.Standard.h"
#include "EPR/QA/EPR.QA.PointFactory.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <QtTest>

namespace {
// The factory of the registry frame's variables.
TDataPointFactory RegistryFactory()
{
    TDataPointFactory factory;
    factory.RegisterClass(QStringLiteral("ITEM.BMI"), &NewDataPoint<TBMIDatapoint>);
    factory.RegisterClass(QStringLiteral("ITEM.SBP_UNSPEC"), &NewDataPoint<TSBPDatapoint>);
    factory.RegisterClass(QStringLiteral("ITEM.DBP_UNSPEC"), &NewDataPoint<TDBPDatapoint>);
    factory.RegisterClass(QStringLiteral("LAB.CHOL"), &NewDataPoint<TCholDatapoint>);
    factory.RegisterClass(QStringLiteral("LAB.LDL"), &NewDataPoint<TLdlDatapoint>);
    factory.RegisterClass(QStringLiteral("LAB.HBA1C"), &NewDataPoint<THbA1cDatapoint>);
    factory.RegisterClass(QStringLiteral("ITEM.SKORM_CONSENT"), &NewDataPoint<TConsentDatapoint>);
    factory.RegisterClass(QStringLiteral("ITEM.SKORM_SMOKING"), &NewDataPoint<TSkormSmokingDatapoint>);
    return factory;
}

std::unique_ptr<TDataPoint> Point(const TDataPointFactory& AFactory, const QString& AVarName, double AValue)
{
    std::unique_ptr<TDataPoint> point = AFactory.GetInstance(AVarName);
    point->SetVarName(AVarName);
    point->Update(AValue, TDateTime(45292.5), 7);
    return point;
}

// The colour name of a cell: "none" without the colour role.
QString ColorName(const TDataPoint& APoint)
{
    const auto* brush = dynamic_cast<const IBrushColor*>(&APoint);
    if (!brush)
        return QStringLiteral("none");
    static const QHash<TColor, QString> names = {
        {clQaLightRed, "light red"},     {clQaPeach, "peach"},       {clQaLightOrange, "light orange"},
        {clQaLightYellow, "light yellow"}, {clQaLightGreen, "light green"}, {clQaWhite, "white"},
        {clQaLightGrey, "light grey"},   {clQaLilac, "lilac"},       {clQaYellow, "yellow"},
    };
    return names.value(brush->BrushColor(), QStringLiteral("#%1").arg(brush->BrushColor(), 6, 16));
}
} // namespace

class TestQaDataPoints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellTextAndColour_data()
    {
        QTest::addColumn<QString>("varName");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        struct TRow
        {
            const char* Tag;
            const char* VarName;
            double Value;
            const char* Text;
            const char* Colour;
        };
        const TRow rows[] = {
            {"SBP 181", "ITEM.SBP_UNSPEC", 181, "181", "light red"},
            {"SBP 180", "ITEM.SBP_UNSPEC", 180, "180", "peach"},
            {"SBP 155", "ITEM.SBP_UNSPEC", 155, "155", "light orange"},
            {"SBP 140.5", "ITEM.SBP_UNSPEC", 140.5, "140,5", "light yellow"},
            {"SBP 140", "ITEM.SBP_UNSPEC", 140, "140", "light green"},
            {"SBP 130.5", "ITEM.SBP_UNSPEC", 130.5, "130,5", "light green"},
            {"SBP 130", "ITEM.SBP_UNSPEC", 130, "130", "white"},
            {"SBP 0", "ITEM.SBP_UNSPEC", 0, "0", "light grey"},
            {"SBP negative", "ITEM.SBP_UNSPEC", -5, "-5", "light grey"},
            {"DBP 101", "ITEM.DBP_UNSPEC", 101, "101", "light red"},
            {"DBP 86", "ITEM.DBP_UNSPEC", 86, "86", "light yellow"},
            {"DBP 85, no green step", "ITEM.DBP_UNSPEC", 85, "85", "white"},
            {"cholesterol 8.1", "LAB.CHOL", 8.1, "8,1", "light red"},
            {"cholesterol 4.6", "LAB.CHOL", 4.6, "4,6", "light green"},
            {"cholesterol 4.5", "LAB.CHOL", 4.5, "4,5", "white"},
            {"LDL 2.5", "LAB.LDL", 2.5, "2,5", "light yellow"},
            {"LDL 1.8 as a double", "LAB.LDL", 1.8, "1,8", "light green"},
            {"LDL 1.7", "LAB.LDL", 1.7, "1,7", "white"},
            {"HbA1c 10.5", "LAB.HBA1C", 10.5, "10,5", "light red"},
            {"HbA1c 7", "LAB.HBA1C", 7, "7", "light green"},
            {"HbA1c 6.5", "LAB.HBA1C", 6.5, "6,5", "white"},
            {"HbA1c 0", "LAB.HBA1C", 0, "0", "light grey"},
            {"BMI one decimal", "ITEM.BMI", 24.56, "24,6", "none"},
            {"consent 1", "ITEM.SKORM_CONSENT", 1, "Ja", "white"},
            {"consent 2.5 to even", "ITEM.SKORM_CONSENT", 2.5, "Nei", "peach"},
            {"consent 3", "ITEM.SKORM_CONSENT", 3, "Trukket", "light yellow"},
            {"consent 3.5 to even", "ITEM.SKORM_CONSENT", 3.5, "Ukjent", "lilac"},
            {"consent 0", "ITEM.SKORM_CONSENT", 0, "Ubesvart", "yellow"},
            {"consent 5", "ITEM.SKORM_CONSENT", 5, "Ubesvart", "yellow"},
            {"consent huge", "ITEM.SKORM_CONSENT", 1e300, "Ubesvart", "yellow"},
            {"smoking 1", "ITEM.SKORM_SMOKING", 1, "Aldri", "white"},
            {"smoking 2", "ITEM.SKORM_SMOKING", 2, "Ja", "light red"},
            {"smoking 3", "ITEM.SKORM_SMOKING", 3, "Før", "peach"},
            {"smoking 4", "ITEM.SKORM_SMOKING", 4, "Ukjent", "lilac"},
            {"smoking 0", "ITEM.SKORM_SMOKING", 0, "Ubesvart", "yellow"},
            {"unregistered name", "ITEM.WEIGHT", 82.25, "82,25", "none"},
            {"name in another case", "lab.ldl", 9, "9", "none"},
        };
        for (const TRow& r : rows)
            QTest::newRow(r.Tag) << QString::fromUtf8(r.VarName) << r.Value << QString::fromUtf8(r.Text)
                                 << QString::fromUtf8(r.Colour);
    }

    void cellTextAndColour()
    {
        QFETCH(QString, varName);
        QFETCH(double, value);
        const TDataPointFactory factory = RegistryFactory();
        const std::unique_ptr<TDataPoint> point = Point(factory, varName, value);
        QTEST(point->CellText(), "text");
        QTEST(ColorName(*point), "colour");
    }

    void factoryLookupAndReplace()
    {
        TDataPointFactory factory = RegistryFactory();
        TDataPointClass found = nullptr;
        QVERIFY(factory.GetClass(QStringLiteral("LAB.LDL"), found));
        QVERIFY(found == &NewDataPoint<TLdlDatapoint>);
        QVERIFY(!factory.GetClass(QStringLiteral("LAB.Ldl"), found));
        factory.RegisterClass(QStringLiteral("LAB.LDL"), &NewDataPoint<TCholDatapoint>);
        QVERIFY(dynamic_cast<TCholDatapoint*>(factory.GetInstance(QStringLiteral("LAB.LDL")).get()));
        // A new instance is empty.
        const std::unique_ptr<TDataPoint> empty = factory.GetInstance(QStringLiteral("X"));
        QCOMPARE(empty->UpdateCount(), 0);
        QCOMPARE(empty->VarName(), QString());
    }

    void updatesAreCounted()
    {
        TDataPoint point(QStringLiteral("LAB.HBA1C"), 7.25, TDateTime(45292.75), 41);
        QCOMPARE(point.UpdateCount(), 1);
        point.Update(6.5, TDateTime(45300.0), 42);
        point.Update(6.25, TDateTime(45301.0), 43);
        QCOMPARE(point.UpdateCount(), 3);
        QCOMPARE(point.RowId(), 43);
        QCOMPARE(point.AsString(), QStringLiteral("LAB.HBA1C = 6,25\nEventTime = %1\nRowId = 43\nUpdates = 3")
                                       .arg(DateToStr(TDateTime(45301.0))));
        QCOMPARE(DateToStr(TDateTime(45301.0)), QStringLiteral("10.01.2024"));
    }
};

QTEST_GUILESS_MAIN(TestQaDataPoints)
#include "tst_qa_datapoints.moc"
