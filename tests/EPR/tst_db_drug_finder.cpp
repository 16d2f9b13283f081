// The drug finder against the register in the test database: prefixes of
// name and ATC code, a part inside a name, letter case, search characters
// taken literally, the strength filter, list texts that differ only in case,
// and the other strengths of one drug.

#include "EPR/Drug/EPR.Drug.DrugFinder.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "VMR/VMR.Drug.Entity.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>
#include <algorithm>

namespace {

// Invented drugs; every name begins with "Qtf" so that the rows of other
// tests and of the demo never match.
void AddDrugs()
{
    TestDatabaseExec(QStringLiteral(
        "INSERT INTO fest.Drug (ATC, DrugName, DrugForm, Strength, StrengthUnit, SubstanceName, "
        "DrugNameFormStrength, DoseUnit) VALUES "
        "('Q99AA01', 'Qtfparacet', 'tab', 500, 'mg', 'Qtfsubstans', 'Qtfparacet tab 500 mg HEXAL', ''),"
        "('Q99AA01', 'Qtfparacet', 'tab', 1000, 'mg', 'Qtfsubstans', 'Qtfparacet tab 1000 mg', ''),"
        "('Q99AA01', 'Qtfparacet', 'tab', 250, 'mg', 'Qtfsubstans', 'Qtfparacet tab 250 mg', ''),"
        "('Q99AA01', 'Qtfparacet', 'mikst', 2.5, 'mg/ml', 'Qtfsubstans', '', 'ml'),"
        "('Q99AA01', 'Qtfparacet', 'tab', 500, 'MG', 'Qtfsubstans', 'QTFPARACET TAB 500 MG', ''),"
        "('Q99BB02', 'Qtfibux', 'tab', 400, 'mg', 'Qtfibuprofen', '', ''),"
        "('Q98CC03', 'Qtf%pct', 'tab', 1, 'mg', '', '', ''),"
        "('Q98CC03', 'Qtfxpct', 'tab', 1, 'mg', '', '', ''),"
        "('Q98CC04', 'Qtf_und', 'tab', 1, 'mg', '', '', ''),"
        "('Q98CC04', 'Qtfxund', 'tab', 1, 'mg', '', '', ''),"
        "('Q98CC05', 'Qtf\\bsl', 'tab', 1, 'mg', '', '', ''),"
        "('Q98CC05', 'Qtfxbsl', 'tab', 1, 'mg', '', '', '')"));
}

void RemoveDrugs()
{
    TestDatabaseExec(QStringLiteral("DELETE FROM fest.Drug WHERE DrugName ILIKE 'qtf%'"));
}

QStringList Names(const TDrugObjectList& AItems)
{
    QStringList result;
    for (const auto& item : AItems) {
        auto* entity = dynamic_cast<TDrugEntity*>(item.get());
        result << (entity ? entity->DrugEntity() : QStringLiteral("?"));
    }
    return result;
}

} // namespace

class TestDbDrugFinder : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDb;

private Q_SLOTS:
    void initTestCase()
    {
        RemoveDrugs();
        AddDrugs();
        FDb = std::make_unique<TSimpleDatabase>(&FLog);
        FDb->SetConnectionString(TestConnectionString());
        FDb->Connect();
    }
    void cleanupTestCase()
    {
        FDb.reset();
        RemoveDrugs();
    }

    void Search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("strength");
        QTest::addColumn<QStringList>("found");
        const QStringList paracet{"Qtfparacet mikst 2,5 mg/ml", "Qtfparacet tab 250 mg", "Qtfparacet tab 500 mg",
                                  "Qtfparacet tab 1000 mg"};
        QTest::newRow("name prefix") << "qtfpara" << 0.0 << paracet;
        QTest::newRow("name prefix, upper case") << "QTFPARA" << 0.0 << paracet;
        QTest::newRow("ATC prefix") << "q99b" << 0.0 << QStringList{"Qtfibux tab 400 mg"};
        QTest::newRow("part of a name") << "fibu" << 0.0 << QStringList{"Qtfibux tab 400 mg"};
        QTest::newRow("strength") << "qtfparacet" << 500.0 << QStringList{"Qtfparacet tab 500 mg"};
        QTest::newRow("strength with decimals") << "qtfparacet" << 2.5 << QStringList{"Qtfparacet mikst 2,5 mg/ml"};
        QTest::newRow("strength not there") << "qtfparacet" << 750.0 << QStringList{};
        QTest::newRow("percent is literal") << "qtf%p" << 0.0 << QStringList{"Qtf%pct tab 1 mg"};
        QTest::newRow("underscore is literal") << "f_un" << 0.0 << QStringList{"Qtf_und tab 1 mg"};
        QTest::newRow("backslash is literal") << "f\\b" << 0.0 << QStringList{"Qtf\\bsl tab 1 mg"};
        QTest::newRow("empty text") << "" << 0.0 << QStringList{};
        QTest::newRow("blanks only") << "   " << 0.0 << QStringList{};
        QTest::newRow("nothing") << "qtfzzz" << 0.0 << QStringList{};
    }
    void Search()
    {
        QFETCH(QString, text);
        QFETCH(double, strength);
        QFETCH(QStringList, found);
        TDrugFinder finder(FDb.get(), &FLog);
        TDrugObjectList items;
        const int count = finder.PopulateDrugList(text, items, strength, 0);
        // The two 500 mg rows differ only in letter case; which one comes
        // first depends on the database's collation.
        QCOMPARE(Names(items).join(QLatin1Char('|')).toLower(), found.join(QLatin1Char('|')).toLower());
        QCOMPARE(count, int(found.size()));
    }

    void EntitiesCarryTheRow()
    {
        TDrugFinder finder(FDb.get(), &FLog);
        TDrugObjectList items;
        QCOMPARE(finder.PopulateDrugList(QStringLiteral("Qtfparacet"), items, 2.5, 0), 1);
        auto* mixture = dynamic_cast<TDrugEntity*>(items.at(0).get());
        QVERIFY(mixture);
        QCOMPARE(mixture->ATC(), QStringLiteral("Q99AA01"));
        QCOMPARE(mixture->SubstanceName(), QStringLiteral("Qtfsubstans"));
        QCOMPARE(mixture->DrugForm(), QStringLiteral("mikst"));
        QCOMPARE(mixture->Strength(), 2.5);
        QCOMPARE(mixture->StrengthUnit(), QStringLiteral("mg/ml"));
        QCOMPARE(mixture->DosingUnit(), QStringLiteral("ml"));
        QCOMPARE(mixture->AsListBox(false), QStringLiteral("Q99AA01\tQtfparacet mikst 2,5 mg/ml\t\tQtfsubstans"));
    }

    void StrengthsOfOneDrug()
    {
        TDrugFinder finder(FDb.get(), &FLog);
        TDrugObjectList items;
        QCOMPARE(finder.PopulateStrengthList(QStringLiteral("Q99AA01"), QStringLiteral("Qtfparacet"),
                                             QStringLiteral("tab"), items, 500),
                 2);
        QStringList texts;
        for (const auto& item : items)
            texts << item->AsListbox(false);
        std::sort(texts.begin(), texts.end());
        QCOMPARE(texts, (QStringList{"1000 mg\tQtfparacet tab", "250 mg\tQtfparacet tab"}));

        QCOMPARE(finder.PopulateStrengthList("Q99AA01", "Qtfparacet", "mikst", items, 0), 1);
        auto* strength = dynamic_cast<TDrugStrength*>(items.at(0).get());
        QVERIFY(strength);
        QCOMPARE(strength->Strength(), 2.5);
        QCOMPARE(strength->StrengthUnit(), QStringLiteral("mg/ml"));
        QCOMPARE(finder.PopulateStrengthList("Q99AA01", "Qtfparacet", "supp", items, 0), 0);
        QVERIFY(items.empty());
    }
};

QTEST_GUILESS_MAIN(TestDbDrugFinder)
#include "tst_db_drug_finder.moc"
