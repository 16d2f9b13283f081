// Percentile ranks, the percentile chart and the lab detail frame, with
// canned rank tables in place of the server: the four-decimal grid a value
// is looked up on, loading once per test or class name (and again after a
// failed load), ranks outside 1..99 left out of the curve, a value between
// two ranks getting rank 0 and no point, the unit title, the detail frame's
// keys for numeric, -1, text and classified results, an empty selection
// keeping the previous comment and name, and the cell texts of a result.

#include "EPR/Lab/EPR.Lab.Percentile.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Comp.PercentileChart.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Frame.Detail.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "VMR/VMR.Lab.Entries.h"
#include "common/CannedSql.h"
#include "common/GuiTestSupport.h"

#include <QtTest>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTabWidget>
#include <QValueAxis>
#include <cmath>
#include <limits>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

using TRankRows = QList<QPair<double, double>>;

// Answers both rank statements with the rows of the asked id or name; an id
// or name in Failing raises.
struct TRankServer
{
    TCannedSql Sql;
    QHash<QString, TRankRows> Tables; // key: id as text, or the name
    QSet<QString> Failing;

    TRankServer()
    {
        Sql.OnQuery = [this](const QString&, const QVariantList& AParams, TMemoryDataSet& AData) {
            const QString key = AParams.value(0).toString();
            if (Failing.contains(key))
                throw EDatabaseError(QStringLiteral("relation \"labdata\" is not readable"));
            QList<QVariantList> rows;
            for (const auto& [value, rank] : Tables.value(key))
                rows.append({value, rank});
            Rows(AData, {{QStringLiteral("numresult"), TFieldType::ftFloat},
                         {QStringLiteral("percentilerank"), TFieldType::ftFloat}},
                 rows);
        };
    }
    int Loads(const QString& AText) const
    {
        int n = 0;
        for (const QString& s : Sql.Statements)
            n += s.startsWith(AText) ? 1 : 0;
        return n;
    }
};

class TFakeLabClass : public ILabClass
{
public:
    QString GetFriendlyName() const override { return QStringLiteral("Glykert hemoglobin"); }
    int GetFurstId() const override { return 1234; }
    TLabTest GetLabTest() const override { return TLabTest::ltHBA1C; }
    int GetLabClassId() const override { return 45; }
    QString GetLoinc() const override { return QStringLiteral("4548-4"); }
    QString GetNLK() const override { return QStringLiteral("NPU27300"); }
    QString GetUnitStr() const override { return QStringLiteral("mmol/mol"); }
    QString GetVarName() const override { return QStringLiteral("HBA1C"); }
    bool IsValidResult(double) const override { return true; }
};

std::unique_ptr<TVmrLabDataFragment> Entry(double AValue, const QString& AName = QStringLiteral("HbA1c"))
{
    auto entry = std::make_unique<TVmrLabDataFragment>(EncodeDateTime(2026, 3, 14, 9, 30, 0), 45, AName, AValue,
                                                       TVmrDataSource::vmrLab);
    return entry;
}

QList<QPointF> Points(QXYSeries* ASeries)
{
    return ASeries->points();
}

} // namespace

class TestLabPercentile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void currencyGrid_data();
    void currencyGrid();
    void rankerLoadsOncePerId();
    void rankerByName();
    void rankerFailedLoadRetries();
    void rankerLaterRowReplaces();
    void chartCurveCutoffs();
    void chartPoint_data();
    void chartPoint();
    void chartSameCodeTwice();
    void chartTitles();
    void chartStyle();
    void valueTexts_data();
    void valueTexts();
    void detailNumeric();
    void detailKeysFollowEntry_data();
    void detailKeysFollowEntry();
    void detailWithoutEntry();
    void detailComment();
    void detailPages();
    void detailOnScreen();
};

void TestLabPercentile::currencyGrid_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("on the grid") << 5.1234 << qint64(51234);
    QTest::newRow("whole") << 42.0 << qint64(420000);
    QTest::newRow("zero") << 0.0 << qint64(0);
    QTest::newRow("half up at the fifth decimal") << 1.00005 << qint64(10001);
    QTest::newRow("half away from zero, negative") << -1.00005 << qint64(-10001);
    QTest::newRow("below half") << 1.00004999 << qint64(10000);
    QTest::newRow("binary 2.675 rounds as written") << 2.67505 << qint64(26751);
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << qint64(3000);
    QTest::newRow("smallest step") << 0.0001 << qint64(1);
    QTest::newRow("half the smallest step") << 0.00005 << qint64(1);
    QTest::newRow("less than half a step") << 0.000049 << qint64(0);
    QTest::newRow("tiny") << 1e-12 << qint64(0);
    QTest::newRow("rounds up to a whole") << 99.99995 << qint64(1000000);
    QTest::newRow("large value") << 123456.78915 << qint64(1234567892);
    QTest::newRow("very large value") << 1e13 << qint64(100000000000000000);
    QTest::newRow("minus one") << -1.0 << qint64(-10000);
    QTest::newRow("NaN") << NaN << qint64(0);
}

void TestLabPercentile::currencyGrid()
{
    QFETCH(double, value);
    QFETCH(qint64, expected);
    QCOMPARE(ToCurrency(value), expected);
    if (!std::isnan(value) && std::fabs(value) < 1e9)
        QCOMPARE(ToCurrency(CurrencyToDouble(expected)), expected);
}

void TestLabPercentile::rankerLoadsOncePerId()
{
    TRankServer server;
    server.Tables[QStringLiteral("45")] = {{4.5, 10}, {5.25, 50}, {7.125, 100}};
    server.Tables[QStringLiteral("46")] = {{1, 100}};
    TPercentileRanker ranker(&server.Sql);
    int changes = 0;
    ranker.OnChange = [&](TPercentileRanker* Sender) {
        QCOMPARE(Sender, &ranker);
        ++changes;
    };
    ranker.SetId(45);
    ranker.SetId(45);
    QCOMPARE(server.Sql.Statements, QStringList{QStringLiteral("EXEC Report.GetPercentileRanksById :LabCodeId [45]")});
    QCOMPARE(changes, 1);
    QCOMPARE(ranker.LabCodeId(), 45);
    QCOMPARE(ranker.Count(), 3);
    TCurrency rank = -1;
    QVERIFY(ranker.TryGetRank(ToCurrency(5.25), rank));
    QCOMPARE(rank, TCurrency(500000));
    QVERIFY(!ranker.TryGetRank(ToCurrency(5.2501), rank));
    QCOMPARE(rank, TCurrency(500000));
    // Ascending values, whatever order the rows came in.
    QCOMPARE(ranker.Ranks().begin()->first, TCurrency(45000));

    ranker.SetId(46);
    QCOMPARE(changes, 2);
    QCOMPARE(ranker.Count(), 1);
    QVERIFY(!ranker.TryGetRank(ToCurrency(5.25), rank));
    ranker.SetId(45);
    QCOMPARE(server.Loads(QStringLiteral("EXEC Report.GetPercentileRanksById")), 3);
}

void TestLabPercentile::rankerByName()
{
    TRankServer server;
    server.Tables[QStringLiteral("HBA1C")] = {{40, 20}, {48, 60}};
    TPercentileRanker ranker(&server.Sql);
    int changes = 0;
    ranker.OnChange = [&](TPercentileRanker*) { ++changes; };
    ranker.SetName(QStringLiteral("HBA1C"));
    ranker.SetName(QStringLiteral("HBA1C"));
    QCOMPARE(server.Sql.Statements, QStringList{QStringLiteral("EXEC Report.GetPercentileRanks :VarName [HBA1C]")});
    QCOMPARE(changes, 1);
    QCOMPARE(ranker.VarName(), QStringLiteral("HBA1C"));
    TCurrency rank = 0;
    QVERIFY(ranker.TryGetRank(ToCurrency(48), rank));
    QCOMPARE(rank, TCurrency(600000));
    // A name with quotes only ever travels as a parameter.
    ranker.SetName(QStringLiteral("X'; DROP TABLE dbo.LabData; --"));
    QCOMPARE(server.Sql.Statements.last(),
             QStringLiteral("EXEC Report.GetPercentileRanks :VarName [X'; DROP TABLE dbo.LabData; --]"));
    QCOMPARE(ranker.Count(), 0);
}

void TestLabPercentile::rankerFailedLoadRetries()
{
    TRankServer server;
    server.Failing.insert(QStringLiteral("45"));
    server.Failing.insert(QStringLiteral("HBA1C"));
    server.Tables[QStringLiteral("7")] = {{1, 50}};
    TPercentileRanker ranker(&server.Sql);
    ranker.SetId(7);
    int changes = 0;
    ranker.OnChange = [&](TPercentileRanker*) { ++changes; };
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ranker.SetId(45));
    // No stale ranks of the test before, no announcement, and the id is not
    // taken as loaded.
    QCOMPARE(ranker.Count(), 0);
    QCOMPARE(changes, 0);
    QCOMPARE(ranker.LabCodeId(), 0);
    server.Failing.remove(QStringLiteral("45"));
    server.Tables[QStringLiteral("45")] = {{5, 50}};
    ranker.SetId(45);
    QCOMPARE(ranker.Count(), 1);
    QCOMPARE(changes, 1);

    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ranker.SetName(QStringLiteral("HBA1C")));
    QVERIFY(ranker.VarName().isEmpty());
}

void TestLabPercentile::rankerLaterRowReplaces()
{
    TRankServer server;
    // Two rows that fall on the same grid value: the later one stands.
    server.Tables[QStringLiteral("5")] = {{3.00001, 40}, {3.00002, 45}, {2, 10}};
    TPercentileRanker ranker(&server.Sql);
    ranker.SetId(5);
    QCOMPARE(ranker.Count(), 2);
    TCurrency rank = 0;
    QVERIFY(ranker.TryGetRank(ToCurrency(3), rank));
    QCOMPARE(rank, TCurrency(450000));
}

void TestLabPercentile::chartCurveCutoffs()
{
    TRankServer server;
    server.Tables[QStringLiteral("45")] = {{9.0, 100},  {3.0, 0.5},  {4.0, 1.0},   {4.5, 0.99995},
                                           {5.0, 50.0}, {8.0, 99.0}, {8.5, 99.00005}, {6.0, 75.1234}};
    TLabPercentileChart chart(nullptr, &server.Sql);
    chart.Prepare(nullptr);
    QCOMPARE(chart.MinCutoff(), 1.0);
    QCOMPARE(chart.MaxCutoff(), 99.0);
    chart.SetLabCode(45);
    // Inclusive cut-offs compared on the grid: 0.99995 rounds to 1.0000 and
    // stays, 99.00005 rounds to 99.0001 and goes.
    QCOMPARE(Points(chart.LineSeries()), (QList<QPointF>{QPointF(4.0, 1.0), QPointF(4.5, 1.0), QPointF(5.0, 50.0),
                                                         QPointF(6.0, 75.1234), QPointF(8.0, 99.0)}));
    QVERIFY(chart.BottomAxis()->min() <= 4.0);
    QVERIFY(chart.BottomAxis()->max() >= 8.0);
    QCOMPARE(chart.LeftAxis()->min(), 0.0);
    QCOMPARE(chart.LeftAxis()->max(), 100.0);
    QCOMPARE(chart.LeftAxis()->titleText(), QStringLiteral("Akkumulert andel i %"));
    QVERIFY(!chart.chart()->legend()->isVisible());
    QCOMPARE(chart.LineSeries()->pen().width(), 2);

    // Another test replaces the curve; a test without results leaves none.
    chart.SetLabCode(99);
    QVERIFY(Points(chart.LineSeries()).isEmpty());
    chart.AddXy(1.5, 20);
    QCOMPARE(Points(chart.LineSeries()), (QList<QPointF>{QPointF(1.5, 20)}));
    chart.Clear();
    QVERIFY(Points(chart.LineSeries()).isEmpty());
}

void TestLabPercentile::chartPoint_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("percentile");
    QTest::addColumn<bool>("point");
    QTest::newRow("exact value") << 5.0 << qint64(500000) << true;
    QTest::newRow("rounds onto the grid") << 5.00004 << qint64(500000) << true;
    QTest::newRow("between two ranks") << 5.5 << qint64(0) << false;
    QTest::newRow("just off the grid value") << 5.0001 << qint64(0) << false;
    QTest::newRow("below every rank") << 1.0 << qint64(0) << false;
    QTest::newRow("rank outside the curve still has a rank") << 3.0 << qint64(5000) << true;
    QTest::newRow("NaN") << NaN << qint64(0) << false;
}

void TestLabPercentile::chartPoint()
{
    QFETCH(double, value);
    QFETCH(qint64, percentile);
    QFETCH(bool, point);
    TRankServer server;
    server.Tables[QStringLiteral("45")] = {{3.0, 0.5}, {4.0, 10}, {5.0, 50}, {6.0, 75}};
    TLabPercentileChart chart(nullptr, &server.Sql);
    chart.Prepare(nullptr);
    chart.SetLabCode(45);
    // An earlier point with a rank is forgotten by the next one.
    chart.AddPoint(6.0);
    QCOMPARE(chart.CurrPercentile(), TCurrency(750000));
    chart.ClearPoints();
    chart.AddPoint(value);
    QCOMPARE(chart.CurrPercentile(), TCurrency(percentile));
    if (point)
        QCOMPARE(Points(chart.PointSeries()), (QList<QPointF>{QPointF(value, CurrencyToDouble(percentile))}));
    else
        QVERIFY(Points(chart.PointSeries()).isEmpty());
}

void TestLabPercentile::chartSameCodeTwice()
{
    TRankServer server;
    server.Tables[QStringLiteral("45")] = {{5.0, 50}};
    TLabPercentileChart chart(nullptr, &server.Sql);
    chart.Prepare(nullptr);
    chart.SetLabCode(45);
    chart.AddPoint(5.0);
    chart.SetLabCode(45);
    QCOMPARE(server.Sql.Statements.size(), 1);
    // Nothing was cleared either.
    QCOMPARE(Points(chart.LineSeries()).size(), 1);
    QCOMPARE(Points(chart.PointSeries()).size(), 1);

    // A failed load is asked again on the next selection of the same test.
    server.Failing.insert(QStringLiteral("46"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, chart.SetLabCode(46));
    QVERIFY(Points(chart.LineSeries()).isEmpty());
    server.Failing.clear();
    server.Tables[QStringLiteral("46")] = {{1.0, 50}};
    chart.SetLabCode(46);
    QCOMPARE(Points(chart.LineSeries()).size(), 1);
}

void TestLabPercentile::chartTitles()
{
    TCannedSql sql;
    TLabPercentileChart chart(nullptr, &sql);
    chart.Prepare(nullptr);
    chart.SetUnits(QString());
    QCOMPARE(chart.BottomAxis()->titleText(), QStringLiteral("(enhet mangler)"));
    QVERIFY(chart.BottomAxis()->isTitleVisible());
    chart.SetUnits(QStringLiteral("mmol/L"));
    QCOMPARE(chart.BottomAxis()->titleText(), QStringLiteral("mmol/L"));
    chart.SetTitle(QStringLiteral("  S-Kolesterol \t"));
    QCOMPARE(chart.chart()->title(), QStringLiteral("S-Kolesterol"));
}

void TestLabPercentile::chartStyle()
{
    TRankServer server;
    server.Tables[QStringLiteral("1")] = {{1, 10}, {2, 60}, {3, 90}};
    TGuiStyle style;
    style.SetFontName(QStringLiteral("DejaVu Sans"));
    QWidget host;
    host.resize(400, 300);
    TLabPercentileChart* chart = new TLabPercentileChart(&host, &server.Sql);
    chart->Prepare(&host);
    chart->UpdateStyle(&style);
    QCOMPARE(chart->chart()->titleFont().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(chart->LineSeries()->pen().color(), SysColorToQColor(style.GetDarkColor()));
    QCOMPARE(chart->chart()->plotAreaBackgroundBrush().color(), QColor(245, 245, 245));
    chart->SetLabCode(1);
    chart->SetUnits(QStringLiteral("mmol/L"));
    chart->AddPoint(2);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(chart->geometry().size(), host.size());
}

void TestLabPercentile::valueTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("comp");
    QTest::addColumn<int>("dev");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<QString>("devText");
    const int none = int(TArithmeticComp::acNone);
    QTest::newRow("plain number") << 5.3 << none << int(TDevIndicator::diNone) << "" << "5,3" << "";
    QTest::newRow("equal sign is not shown") << 5.3 << int(TArithmeticComp::acEqual) << 0 << "" << "5,3" << "";
    QTest::newRow("greater or equal") << 90.0 << int(TArithmeticComp::acGreaterOrEqual) << 0 << "" << ">= 90" << "";
    QTest::newRow("greater") << 90.0 << int(TArithmeticComp::acGreater) << 0 << "" << "> 90" << "";
    QTest::newRow("less or equal") << 0.5 << int(TArithmeticComp::acLessOrEqual) << 0 << "" << "<= 0,5" << "";
    QTest::newRow("less") << 0.5 << int(TArithmeticComp::acLess) << 0 << "" << "< 0,5" << "";
    QTest::newRow("much greater") << 7.0 << int(TArithmeticComp::acMuchGreater) << 0 << "" << ">> 7" << "";
    QTest::newRow("much less") << 7.0 << int(TArithmeticComp::acMuchLess) << 0 << "" << "<< 7" << "";
    QTest::newRow("not equal") << 7.0 << int(TArithmeticComp::acNotEqual) << 0 << "" << "<> 7" << "";
    QTest::newRow("high") << 12.5 << none << int(TDevIndicator::diHigh) << "" << "12,5" << "H";
    QTest::newRow("low") << 1.0 << none << int(TDevIndicator::diLow) << "" << "1" << "L";
    QTest::newRow("general") << 1.0 << none << int(TDevIndicator::diGeneral) << "" << "1" << "*";
    QTest::newRow("minus one is a number here") << -1.0 << none << 0 << "" << "-1" << "";
    QTest::newRow("text result") << NaN << none << int(TDevIndicator::diHigh) << "Positiv" << "Positiv" << "";
    QTest::newRow("text with a sign ignores the sign")
        << NaN << int(TArithmeticComp::acLess) << 0 << "neg" << "neg" << "";
}

void TestLabPercentile::valueTexts()
{
    QFETCH(double, value);
    QFETCH(int, comp);
    QFETCH(int, dev);
    QFETCH(QString, text);
    QFETCH(QString, valueText);
    QFETCH(QString, devText);
    auto entry = Entry(value);
    entry->SetArithmeticComp(TArithmeticComp(comp));
    entry->SetDevInd(TDevIndicator(dev));
    entry->SetTextResult(text);
    QCOMPARE(LabValueText(entry.get()), valueText);
    QCOMPARE(DevIndText(entry.get()), devText);
    QCOMPARE(LabValueText(nullptr), QString());
    QCOMPARE(DevIndText(nullptr), QString());
}

void TestLabPercentile::detailNumeric()
{
    TfrmLabDetail detail(nullptr, nullptr);
    auto entry = Entry(48.5);
    entry->SetArithmeticComp(TArithmeticComp::acLess);
    entry->SetUnitStr(QStringLiteral("mmol/mol"));
    entry->SetNormalRange(QStringLiteral("20 - 42"));
    entry->ClassifyAs(std::make_shared<TFakeLabClass>());
    detail.ShowEntry(45, entry.get());
    QCOMPARE(detail.CurrEntry(), static_cast<ILabEntry*>(entry.get()));
    QVERIFY(!detail.labDetailList->isHidden());
    QCOMPARE(detail.DetailKeysShown(),
             (QStringList{"Tidspunkt", "Lokal Id", "Prøvenavn", "Komparator", "Numerisk verdi", "Enhet",
                          "Referanseområde", "Variabelnavn", "LOINC®", "NLK", "Tolket som", "Fürst Id"}));
    QCOMPARE(detail.DetailValue("Tidspunkt"), QStringLiteral("14.03.2026 09:30:00"));
    QCOMPARE(detail.DetailValue("Lokal Id"), QStringLiteral("45"));
    QCOMPARE(detail.DetailValue("Prøvenavn"), QStringLiteral("HbA1c"));
    QCOMPARE(detail.DetailValue("Komparator"), QStringLiteral("<"));
    QCOMPARE(detail.DetailValue("Numerisk verdi"), QStringLiteral("48,5"));
    QCOMPARE(detail.DetailValue("Enhet"), QStringLiteral("mmol/mol"));
    QCOMPARE(detail.DetailValue("Referanseområde"), QStringLiteral("20 - 42"));
    QCOMPARE(detail.DetailValue("Variabelnavn"), QStringLiteral("HBA1C"));
    QCOMPARE(detail.DetailValue("LOINC®"), QStringLiteral("4548-4"));
    QCOMPARE(detail.DetailValue("NLK"), QStringLiteral("NPU27300"));
    QCOMPARE(detail.DetailValue("Tolket som"), QStringLiteral("Glykert hemoglobin"));
    QCOMPARE(detail.DetailValue("Fürst Id"), QStringLiteral("1234"));
    QCOMPARE(detail.lblTestName->text(), QStringLiteral("HbA1c"));
    // The value cell of the first row is selected; nothing is editable.
    QCOMPARE(detail.labDetailList->currentRow(), 0);
    QCOMPARE(detail.labDetailList->currentColumn(), 1);
    QCOMPARE(detail.labDetailList->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(detail.labDetailList->horizontalHeaderItem(0)->text(), QStringLiteral("Egenskap"));
    QCOMPARE(detail.labDetailList->horizontalHeaderItem(1)->text(), QStringLiteral("Verdi"));
}

void TestLabPercentile::detailKeysFollowEntry_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("comp");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");
    const QStringList head{"Tidspunkt", "Lokal Id", "Prøvenavn"};
    QTest::newRow("number without sign or range")
        << 5.0 << int(TArithmeticComp::acNone) << "" << ""
        << head + QStringList{"Numerisk verdi", "Enhet", "Variabelnavn"};
    QTest::newRow("equal sign shows an empty comparator")
        << 5.0 << int(TArithmeticComp::acEqual) << "" << ""
        << head + QStringList{"Komparator", "Numerisk verdi", "Enhet", "Variabelnavn"};
    QTest::newRow("minus one is not numeric") << -1.0 << int(TArithmeticComp::acLess) << "1 - 5" << ""
                                              << head + QStringList{"Variabelnavn"};
    QTest::newRow("text result") << NaN << int(TArithmeticComp::acGreater) << "1 - 5" << "Positiv"
                                 << head + QStringList{"Tekstverdi", "Variabelnavn"};
    QTest::newRow("minus one with a text") << -1.0 << int(TArithmeticComp::acNone) << "" << "Se kommentar"
                                           << head + QStringList{"Tekstverdi", "Variabelnavn"};
}

void TestLabPercentile::detailKeysFollowEntry()
{
    QFETCH(double, value);
    QFETCH(int, comp);
    QFETCH(QString, range);
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    TfrmLabDetail detail(nullptr, nullptr);
    // A classified numeric entry first: its keys must not linger.
    auto first = Entry(48.5);
    first->SetArithmeticComp(TArithmeticComp::acGreater);
    first->SetNormalRange(QStringLiteral("20 - 42"));
    first->SetTextResult(QStringLiteral("gammel"));
    first->ClassifyAs(std::make_shared<TFakeLabClass>());
    detail.ShowEntry(45, first.get());
    auto entry = Entry(value, QStringLiteral("U-Albumin"));
    entry->SetArithmeticComp(TArithmeticComp(comp));
    entry->SetNormalRange(range);
    entry->SetTextResult(text);
    detail.ShowEntry(45, entry.get());
    QCOMPARE(detail.DetailKeysShown(), keys);
    QCOMPARE(detail.DetailValue("Prøvenavn"), QStringLiteral("U-Albumin"));
    QCOMPARE(detail.DetailValue("Variabelnavn"), QString());
    if (keys.contains("Komparator"))
        QCOMPARE(detail.DetailValue("Komparator"), QString());
}

void TestLabPercentile::detailWithoutEntry()
{
    TfrmLabDetail detail(nullptr, nullptr);
    auto entry = Entry(5.0);
    entry->SetComment(QStringLiteral("Hemolytisk prøve"));
    detail.ShowEntry(45, entry.get());
    QVERIFY(!detail.panelComment->isHidden());
    // A cell without an entry (or an object that is not one) hides the list
    // and keeps the comment and the test name.
    QObject notAnEntry;
    for (QObject* object : {static_cast<QObject*>(nullptr), &notAnEntry})
    {
        detail.ShowEntry(45, object);
        QVERIFY(detail.CurrEntry() == nullptr);
        QVERIFY(detail.labDetailList->isHidden());
        QCOMPARE(detail.memLabComment->toPlainText(), QStringLiteral("Hemolytisk prøve"));
        QVERIFY(!detail.panelComment->isHidden());
        QCOMPARE(detail.lblTestName->text(), QStringLiteral("HbA1c"));
    }
    detail.ShowEntry(45, entry.get());
    QVERIFY(!detail.labDetailList->isHidden());
    // Forgetting the entry before the entries are freed.
    detail.ForgetEntry();
    QVERIFY(detail.CurrEntry() == nullptr);
    QVERIFY(detail.labDetailList->isHidden());
}

void TestLabPercentile::detailComment()
{
    TfrmLabDetail detail(nullptr, nullptr);
    const int lineHeight = QFontMetrics(detail.memLabComment->font()).height();
    const struct
    {
        QString Comment;
        bool Visible;
        int Height;
    } cases[] = {{QStringLiteral("En linje"), true, lineHeight + 30},
                 {QStringLiteral("1\n2\n3"), true, std::min(3 * lineHeight + 30, 8 * lineHeight)},
                 {QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"), true, 8 * lineHeight},
                 {QString(), false, -1}};
    for (const auto& c : cases)
    {
        auto entry = Entry(5.0);
        entry->SetComment(c.Comment);
        detail.ShowEntry(45, entry.get());
        QCOMPARE(detail.memLabComment->toPlainText(), c.Comment);
        QCOMPARE(!detail.panelComment->isHidden(), c.Visible);
        if (c.Visible)
            QCOMPARE(detail.panelComment->height(), c.Height);
    }
    QVERIFY(detail.memLabComment->isReadOnly());
}

void TestLabPercentile::detailPages()
{
    TfrmLabDetail detail(nullptr, nullptr);
    QCOMPARE(detail.pgDetailViews->tabText(0), QStringLiteral("Detaljer"));
    QCOMPARE(detail.pgDetailViews->tabText(1), QStringLiteral("Prosentil"));
    QVERIFY(!detail.PercentileVisible());
    QCOMPARE(detail.lblTestName->text(), QStringLiteral("Testnavn kommer her"));
    QCOMPARE(detail.lblInfoPercentile->text(), QStringLiteral("NB: Prosentil beregnes lokalt i databasen."));
    QCOMPARE(detail.lblInfoBottom->text(), QStringLiteral("Klikk på et prøveresultat for å vise prosentil."));
    int shown = 0;
    detail.OnShowPercentile = [&](QObject* Sender) {
        QCOMPARE(Sender, &detail);
        ++shown;
    };
    detail.SetPercentileVisible(true);
    QVERIFY(detail.PercentileVisible());
    QCOMPARE(shown, 1);
    detail.SetPercentileVisible(false);
    QCOMPARE(shown, 1);
    detail.ShowInfo(QStringLiteral("Verdien 5 mmol/L er i 50,0 prosentilen."));
    QCOMPARE(detail.lblInfoBottom->text(), QStringLiteral("Verdien 5 mmol/L er i 50,0 prosentilen."));

    TCannedSql sql;
    auto* chart = new TLabPercentileChart(nullptr, &sql);
    detail.AddPercentile(chart);
    QVERIFY(detail.tbsPercentile->isAncestorOf(chart));

    TGuiStyle style;
    style.SetFontSize(11);
    detail.UpdateStyle(&style);
    QCOMPARE(detail.font().pointSize(), 10);
}

// The frame as a user sees it, both pages, saved under png/ for a look:
// no clipped keys or values, the chart filling its page.
void TestLabPercentile::detailOnScreen()
{
    TRankServer server;
    TRankRows rows;
    for (int i = 0; i <= 60; ++i)
        rows.append({30 + i * 0.5, 100.0 * (1 - std::exp(-i / 15.0)) / (1 - std::exp(-4.0))});
    server.Tables[QStringLiteral("45")] = rows;
    TGuiStyle style;
    style.SetFontName(QStringLiteral("DejaVu Sans"));
    QWidget host;
    host.resize(330, 460);
    TfrmLabDetail detail(nullptr, nullptr);
    detail.Prepare(&host, TAlign::alClient);
    auto* chart = new TLabPercentileChart(nullptr, &server.Sql);
    detail.AddPercentile(chart);
    chart->Prepare(chart->parentWidget());
    detail.UpdateStyle(&style);
    chart->UpdateStyle(&style);
    auto entry = Entry(48.5);
    entry->SetUnitStr(QStringLiteral("mmol/mol"));
    entry->SetNormalRange(QStringLiteral("20 - 42"));
    entry->SetDevInd(TDevIndicator::diHigh);
    entry->SetComment(QStringLiteral("Prøven er tatt ikke-fastende.\nKontroll om tre måneder."));
    entry->ClassifyAs(std::make_shared<TFakeLabClass>());
    detail.ShowEntry(45, entry.get());
    GrabToPng(&host, QStringLiteral("lab_detail_details"));
    detail.SetPercentileVisible(true);
    chart->SetLabCode(45);
    chart->SetTitle(entry->GetLabName());
    chart->SetUnits(entry->GetUnitStr());
    chart->AddPoint(entry->GetValue());
    detail.ShowInfo(Format(QStringLiteral("Verdien %g %s er i %.1f prosentilen."),
                           {entry->GetValue(), entry->GetUnitStr(), CurrencyToDouble(chart->CurrPercentile())}));
    QVERIFY(chart->CurrPercentile() > 0);
    const QString file = GrabToPng(&host, QStringLiteral("lab_detail_percentile"));
    QVERIFY(QFile::exists(file));
    QVERIFY(chart->width() > 250);
    QVERIFY(chart->height() > 200);
}

QTEST_MAIN(TestLabPercentile)
#include "tst_lab_percentile.moc"
