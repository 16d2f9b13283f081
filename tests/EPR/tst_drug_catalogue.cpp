// The drug catalogue: ATC codes (the refusing and the normalising setter),
// the name stripper, catalogue entities and treatment templates read from
// rows, strength texts, and the finder's two lookups over a canned
// connection (statements, duplicates, exclusions, failures).

#include "EPR/Drug/EPR.Drug.DrugFinder.h"
#include "EPR/Drug/EPR.Drug.Treatment.Template.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "VMR/EPR.Drug.NameStripper.h"
#include "VMR/VMR.Classes.ATC.h"
#include "VMR/VMR.Drug.Entity.h"
#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {

const TColumns kCatalogueColumns = {{"ATC", TFieldType::ftString},
                                    {"SubstanceName", TFieldType::ftString},
                                    {"DrugName", TFieldType::ftString},
                                    {"DrugForm", TFieldType::ftString},
                                    {"Strength", TFieldType::ftFloat},
                                    {"StrengthUnit", TFieldType::ftString},
                                    {"DrugNameFormStrength", TFieldType::ftString},
                                    {"DoseUnit", TFieldType::ftString}};

QVariantList CatalogueRow(const QString& AATC, const QString& AName, const QString& AForm, double AStrength,
                          const QString& AUnit, const QString& AFullName = QString())
{
    return {AATC, QStringLiteral("Paracetamol"), AName, AForm, AStrength, AUnit, AFullName, QString()};
}

// A data set of one row with these columns and values.
struct TOneRow
{
    TMemoryDataSet Data;
    TOneRow(const TColumns& AColumns, const QVariantList& AValues)
    {
        Rows(Data, AColumns, {AValues});
    }
};

} // namespace

class TestDrugCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void AtcSetterRefuses_data();
    void AtcSetterRefuses();
    void NormalisedAtc_data();
    void NormalisedAtc();
    void AtcLoad();

    void StripCompany_data();
    void StripCompany();

    void EntityLoad();
    void EntityLoadWithoutOptionalColumns();
    void EntityLoadWithoutRequiredColumn();
    void EntityTexts_data();
    void EntityTexts();
    void EntityListBoxCutsLongSubstance_data();
    void EntityListBoxCutsLongSubstance();

    void TemplateLoadAndListBox();
    void TemplateCopyData();

    void ParseStrength_data();
    void ParseStrength();

    void DrugListSendsTextAndStrength();
    void DrugListDropsCaseDuplicates();
    void DrugListFailingRowLeavesListEmpty();
    void StrengthListExcludesCurrent();
    void DatabaseErrorPasses();
};

void TestDrugCatalogue::AtcSetterRefuses_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << "N02BE01" << false << "N02BE01";
    QTest::newRow("blanks dropped") << " N02 BE 01 " << false << "N02BE01";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("lower case") << "n02be01" << true << "A01";
    QTest::newRow("hyphen") << "N02-BE01" << true << "A01";
    QTest::newRow("percent") << "N02%" << true << "A01";
    QTest::newRow("letter beyond A-Z") << QString::fromUtf8("N02BÆ01") << true << "A01";
    QTest::newRow("tab") << "N02\tBE01" << true << "A01";
}

void TestDrugCatalogue::AtcSetterRefuses()
{
    QFETCH(QString, value);
    QFETCH(bool, refused);
    QFETCH(QString, stored);
    TATC atc;
    atc.SetATC(QStringLiteral("A01"));
    if (refused) {
        try {
            atc.SetATC(value);
            QFAIL("no exception");
        } catch (const EConvertError& E) {
            QCOMPARE(E.Message(), QStringLiteral("Invalid character in ATC: ") + value);
        }
    } else {
        atc.SetATC(value);
    }
    QCOMPARE(atc.ATC(), stored);
    QCOMPARE(atc.GetATC(), stored);
}

void TestDrugCatalogue::NormalisedAtc_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower case") << "n02be01" << "N02BE01";
    QTest::newRow("blank and hyphen") << "N02 BE-01" << "N02BE01";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("only punctuation") << " .-/% " << "";
    QTest::newRow("letters beyond a-z dropped") << QString::fromUtf8("n0ø2é") << "N02";
    QTest::newRow("mixed") << "a10Ba02" << "A10BA02";
}

void TestDrugCatalogue::NormalisedAtc()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(NormalisedATC(value), expected);
}

void TestDrugCatalogue::AtcLoad()
{
    // Codes from the database are kept as they come; the substance trimmed.
    TOneRow withSubstance({{"atc", TFieldType::ftString}, {"SUBSTANCENAME", TFieldType::ftString}},
                          {QStringLiteral("n02 be"), QStringLiteral("  paracetamol ")});
    TATC atc;
    atc.Load(&withSubstance.Data);
    QCOMPARE(atc.ATC(), QStringLiteral("n02 be"));
    QCOMPARE(atc.SubstanceName(), QStringLiteral("paracetamol"));
    QCOMPARE(atc.GetSubstanceName(), QStringLiteral("paracetamol"));

    TOneRow withoutSubstance({{"ATC", TFieldType::ftString}}, {QStringLiteral("A01")});
    atc.Load(&withoutSubstance.Data);
    QCOMPARE(atc.ATC(), QStringLiteral("A01"));
    QCOMPARE(atc.SubstanceName(), QString());

    TOneRow withoutCode({{"SubstanceName", TFieldType::ftString}}, {QStringLiteral("x")});
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, atc.Load(&withoutCode.Data));

    atc.SetSubstanceName(QStringLiteral(" ibuprofen  "));
    QCOMPARE(atc.SubstanceName(), QStringLiteral("ibuprofen"));
    TATC copy;
    copy.CopyData(atc);
    QCOMPARE(copy.ATC(), QStringLiteral("A01"));
    QCOMPARE(copy.SubstanceName(), QStringLiteral("ibuprofen"));
    copy.Clear();
    QCOMPARE(copy.ATC(), QString());
    QCOMPARE(copy.SubstanceName(), QString());
}

void TestDrugCatalogue::StripCompany_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("last word") << "Paracet tab 500 mg HEXAL" << "Paracet tab 500 mg";
    QTest::newRow("first word stays") << "HEXAL Paracet tab" << "HEXAL Paracet tab";
    QTest::newRow("only word stays") << "Sandoz" << "Sandoz";
    QTest::newRow("case ignored") << "Ibux tab 400 mg hexal" << "Ibux tab 400 mg";
    QTest::newRow("inner and several") << "Ibux Teva tab 400 mg Sandoz" << "Ibux tab 400 mg";
    QTest::newRow("quotes vanish") << "\"Paracet\" tab \"Actavis\"" << "Paracet tab";
    QTest::newRow("stop word as part of a word stays") << "Paracet HEXALIN" << "Paracet HEXALIN";
    QTest::newRow("trailing blank trimmed") << "Paracet Winthrop " << "Paracet";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("every stop word") << "Drug HEXAL Alpharma NM Sandoz Arrow Ratiopharm Actavis Dobfar ACS Teva "
                                        "Generics KRKA Mayne Ranbaxy Nycomed Merck Copypharm Winthrop"
                                     << "Drug";
}

void TestDrugCatalogue::StripCompany()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(NameStripper().StripCompany(name), expected);
}

void TestDrugCatalogue::EntityLoad()
{
    TOneRow row(kCatalogueColumns, {QStringLiteral("N02BE01"), QStringLiteral(" Paracetamol "),
                                    QStringLiteral(" Paracet "), QStringLiteral(" tab "), 500.0,
                                    QStringLiteral(" mg "), QStringLiteral(" Paracet tab 500 mg \"HEXAL\" "),
                                    QStringLiteral("stk")});
    TDrugEntity entity;
    entity.Load(&row.Data);
    QCOMPARE(entity.ATC(), QStringLiteral("N02BE01"));
    QCOMPARE(entity.SubstanceName(), QStringLiteral("Paracetamol"));
    QCOMPARE(entity.DrugName(), QStringLiteral("Paracet"));
    QCOMPARE(entity.DrugForm(), QStringLiteral("tab"));
    QCOMPARE(entity.Strength(), 500.0);
    QCOMPARE(entity.StrengthUnit(), QStringLiteral("mg"));
    QCOMPARE(entity.DrugNameFormStrength(), QStringLiteral("Paracet tab 500 mg"));
    QCOMPARE(entity.DosingUnit(), QStringLiteral("stk"));
    IDrugEntity* asEntity = &entity;
    QCOMPARE(asEntity->GetDrugNameFormStrength(), QStringLiteral("Paracet tab 500 mg"));
    QCOMPARE(asEntity->GetDrugNameStrength(), QStringLiteral("Paracet 500 mg"));
    QCOMPARE(asEntity->GetATC(), QStringLiteral("N02BE01"));
    QCOMPARE(dynamic_cast<IDrugDosingUnit*>(asEntity)->GetDosingUnit(), QStringLiteral("stk"));
    QVERIFY(dynamic_cast<IListBoxBase*>(asEntity)->IsCurrent());

    entity.Clear();
    QCOMPARE(entity.ATC(), QString());
    QCOMPARE(entity.DrugName(), QString());
    QCOMPARE(entity.Strength(), 0.0);
    QCOMPARE(entity.DrugNameFormStrength(), QString());
    QCOMPARE(entity.DosingUnit(), QString());
}

void TestDrugCatalogue::EntityLoadWithoutOptionalColumns()
{
    // Without a full name column the full name keeps its value; without a
    // dose unit column the unit is emptied.
    TOneRow full(kCatalogueColumns, {QStringLiteral("A"), QString(), QStringLiteral("Old"), QStringLiteral("tab"),
                                     1.0, QStringLiteral("mg"), QStringLiteral("Old tab 1 mg"), QStringLiteral("ml")});
    TDrugEntity entity;
    entity.Load(&full.Data);
    TOneRow bare({{"ATC", TFieldType::ftString},
                  {"DrugName", TFieldType::ftString},
                  {"DrugForm", TFieldType::ftString},
                  {"Strength", TFieldType::ftFloat},
                  {"StrengthUnit", TFieldType::ftString}},
                 {QStringLiteral("B"), QStringLiteral("New"), QStringLiteral("mikst"), 2.5, QStringLiteral("mg/ml")});
    entity.Load(&bare.Data);
    QCOMPARE(entity.ATC(), QStringLiteral("B"));
    QCOMPARE(entity.SubstanceName(), QString());
    QCOMPARE(entity.DrugName(), QStringLiteral("New"));
    QCOMPARE(entity.DrugNameFormStrength(), QStringLiteral("Old tab 1 mg"));
    QCOMPARE(entity.DosingUnit(), QString());
}

void TestDrugCatalogue::EntityLoadWithoutRequiredColumn()
{
    for (const QString& missing : {QStringLiteral("ATC"), QStringLiteral("DrugName"), QStringLiteral("DrugForm"),
                                   QStringLiteral("Strength"), QStringLiteral("StrengthUnit")}) {
        TColumns columns;
        QVariantList values;
        for (int i = 0; i < kCatalogueColumns.size(); ++i) {
            if (kCatalogueColumns[i].first == missing)
                continue;
            columns.append(kCatalogueColumns[i]);
            values.append(CatalogueRow("A", "N", "F", 1, "mg").at(i));
        }
        TOneRow row(columns, values);
        TDrugEntity entity;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, entity.Load(&row.Data));
    }
}

void TestDrugCatalogue::EntityTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("form");
    QTest::addColumn<double>("strength");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("drugEntity");
    QTest::addColumn<QString>("nameFormStrength");
    QTest::addColumn<QString>("nameStrength");

    QTest::newRow("full name") << "Paracet" << "tab" << 500.0 << "mg" << "Paracet Tab 500 mg"
                               << "Paracet Tab 500 mg" << "Paracet 500 mg" << "Paracet 500 mg";
    QTest::newRow("composed") << "Paracet" << "tab" << 500.0 << "mg" << ""
                              << "Paracet tab 500 mg" << "" << "Paracet 500 mg";
    QTest::newRow("no strength") << "Vaselin" << "salve" << 0.0 << "" << ""
                                 << "Vaselin salve" << "" << "Vaselin";
    QTest::newRow("decimal comma") << "Ventoline" << "mikst" << 0.4 << "mg/ml" << ""
                                   << "Ventoline mikst 0,4 mg/ml" << "" << "Ventoline 0,4 mg/ml";
    QTest::newRow("form missing from full name") << "Ibux" << "tab" << 200.0 << "mg" << "Ibux 200 mg"
                                                 << "Ibux 200 mg" << "Ibux 200 mg" << "Ibux 200 mg";
    QTest::newRow("no form") << "Ibux" << "" << 200.0 << "mg" << "Ibux 200 mg"
                             << "Ibux 200 mg" << "Ibux 200 mg" << "Ibux 200 mg";
}

void TestDrugCatalogue::EntityTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, form);
    QFETCH(double, strength);
    QFETCH(QString, unit);
    QFETCH(QString, fullName);
    TOneRow row(kCatalogueColumns, CatalogueRow(QStringLiteral("N02BE01"), name, form, strength, unit, fullName));
    TDrugEntity entity;
    entity.Load(&row.Data);
    QTEST(entity.DrugEntity(), "drugEntity");
    QTEST(entity.DrugNameStrength(), "nameFormStrength");
    QTEST(entity.NameStrength(), "nameStrength");
    QCOMPARE(entity.AsListBox(false),
             QStringLiteral("N02BE01\t") + entity.DrugEntity() + QStringLiteral("\t\tParacetamol"));
}

void TestDrugCatalogue::EntityListBoxCutsLongSubstance_data()
{
    QTest::addColumn<QString>("substance");
    QTest::addColumn<QString>("shown");
    QTest::newRow("20 characters") << "abcdefghijklmnopqrst" << "abcdefghijklmnopqrst";
    QTest::newRow("21 characters") << "abcdefghijklmnopqrstu" << "abcdefghijklmno...";
    QTest::newRow("empty") << "" << "";
}

void TestDrugCatalogue::EntityListBoxCutsLongSubstance()
{
    QFETCH(QString, substance);
    QFETCH(QString, shown);
    QVariantList values = CatalogueRow(QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("F"), 0, QString());
    values[1] = substance;
    TOneRow row(kCatalogueColumns, values);
    TDrugEntity entity;
    entity.Load(&row.Data);
    QCOMPARE(entity.AsListbox(true), QStringLiteral("A\tN F\t\t") + shown);
}

void TestDrugCatalogue::TemplateLoadAndListBox()
{
    TColumns columns = kCatalogueColumns;
    columns << QPair<QString, TFieldType>{"DoseCode", TFieldType::ftString}
            << QPair<QString, TFieldType>{"StartReason", TFieldType::ftString};
    QVariantList values = CatalogueRow(QStringLiteral("N02BE01"), QStringLiteral("Paracet"), QStringLiteral("tab"),
                                       500, QStringLiteral("mg"));
    values << QStringLiteral("1 x 4") << QStringLiteral("Smerter");
    TOneRow bare(columns, values);
    TDrugTreatmentTemplate plate;
    plate.Load(&bare.Data);
    QCOMPARE(plate.DoseCode(), QStringLiteral("1 x 4"));
    QCOMPARE(plate.StartReason(), QStringLiteral("Smerter"));
    QCOMPARE(plate.FriendlyName(), QString());
    QCOMPARE(plate.TemplateId(), 0);
    QCOMPARE(plate.AsListBox(false), QStringLiteral("N02BE01\tParacet tab 500 mg\t\tSmerter"));

    columns << QPair<QString, TFieldType>{"FriendlyName", TFieldType::ftString}
            << QPair<QString, TFieldType>{"TemplateId", TFieldType::ftInteger};
    values << QStringLiteral("Paracet mot smerter") << 17;
    TOneRow full(columns, values);
    plate.Load(&full.Data);
    QCOMPARE(plate.FriendlyName(), QStringLiteral("Paracet mot smerter"));
    QCOMPARE(plate.TemplateId(), 17);
    IDrugOrderTemplate* order = &plate;
    QCOMPARE(order->GetTemplateId(), 17);
    QCOMPARE(order->GetStartReason(), QStringLiteral("Smerter"));
    QCOMPARE(order->GetStrength(), 500.0);
    QVERIFY(dynamic_cast<IDrugEntity*>(static_cast<IListBoxBase*>(&plate)) == static_cast<IDrugEntity*>(order));

    TColumns noDoseCode = kCatalogueColumns;
    noDoseCode << QPair<QString, TFieldType>{"StartReason", TFieldType::ftString};
    TOneRow broken(noDoseCode, values.mid(0, kCatalogueColumns.size()) << QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, plate.Load(&broken.Data));
}

void TestDrugCatalogue::TemplateCopyData()
{
    TOneRow row(kCatalogueColumns, CatalogueRow(QStringLiteral("N02BE01"), QStringLiteral("Paracet"),
                                                QStringLiteral("tab"), 500, QStringLiteral("mg"),
                                                QStringLiteral("Paracet tab 500 mg")));
    TDrugEntity hit;
    hit.Load(&row.Data);

    TColumns columns = kCatalogueColumns;
    columns << QPair<QString, TFieldType>{"DoseCode", TFieldType::ftString}
            << QPair<QString, TFieldType>{"StartReason", TFieldType::ftString}
            << QPair<QString, TFieldType>{"FriendlyName", TFieldType::ftString}
            << QPair<QString, TFieldType>{"TemplateId", TFieldType::ftInteger};
    TOneRow templateRow(columns, CatalogueRow(QStringLiteral("M01AE01"), QStringLiteral("Ibux"),
                                              QStringLiteral("tab"), 400, QStringLiteral("mg"))
                                     << QStringLiteral("1 x 3") << QStringLiteral("Feber")
                                     << QStringLiteral("Ibux") << 9);
    TDrugTreatmentTemplate favourite;
    favourite.Load(&templateRow.Data);

    // A catalogue hit copied over a template leaves no template data behind.
    TDrugTreatmentTemplate target;
    target.CopyData(favourite);
    QCOMPARE(target.TemplateId(), 9);
    QCOMPARE(target.DoseCode(), QStringLiteral("1 x 3"));
    target.CopyData(hit);
    QCOMPARE(target.TemplateId(), 0);
    QCOMPARE(target.DoseCode(), QString());
    QCOMPARE(target.StartReason(), QString());
    QCOMPARE(target.FriendlyName(), QString());
    QCOMPARE(target.ATC(), QStringLiteral("N02BE01"));
    QCOMPARE(target.SubstanceName(), QStringLiteral("Paracetamol"));
    QCOMPARE(target.DrugNameFormStrength(), QStringLiteral("Paracet tab 500 mg"));
    QCOMPARE(target.Strength(), 500.0);

    target.CopyData(favourite);
    QCOMPARE(target.ATC(), QStringLiteral("M01AE01"));
    QCOMPARE(target.FriendlyName(), QStringLiteral("Ibux"));
    QCOMPARE(target.StartReason(), QStringLiteral("Feber"));
    QCOMPARE(target.DrugNameFormStrength(), QString());
}

void TestDrugCatalogue::ParseStrength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<double>("strength");
    QTest::addColumn<QString>("unit");
    QTest::newRow("decimal comma, fallback unit") << "2,5" << "mg/ml" << 2.5 << "mg/ml";
    QTest::newRow("full stop") << "2.5" << "mg" << 2.5 << "mg";
    QTest::newRow("unit glued") << "500mg" << "g" << 500.0 << "mg";
    QTest::newRow("unit after blank") << "500 mg" << "g" << 500.0 << "mg";
    QTest::newRow("empty text") << "" << "mg" << 0.0 << "";
    QTest::newRow("no number") << "mg" << "g" << 0.0 << "mg";
    QTest::newRow("digits in the unit") << "5mg/5ml" << "" << 5.0 << "mg/5ml";
    QTest::newRow("two separators") << "1,2,3" << "mg" << 0.0 << "mg";
    QTest::newRow("fallback trimmed") << "10" << " IE " << 10.0 << "IE";
    QTest::newRow("leading blank") << " 10 mg" << "g" << 0.0 << "10 mg";
}

void TestDrugCatalogue::ParseStrength()
{
    QFETCH(QString, text);
    QFETCH(QString, fallback);
    TDrugStrength strength(QStringLiteral(" Paracet "), QStringLiteral(" tab "));
    strength.ParseStrength(text, fallback);
    QTEST(strength.Strength(), "strength");
    QTEST(strength.StrengthUnit(), "unit");
    QCOMPARE(strength.GetStrengthUnit(), strength.StrengthUnit());
    QCOMPARE(strength.DrugName(), QStringLiteral("Paracet"));
    QCOMPARE(strength.DrugForm(), QStringLiteral("tab"));
}

void TestDrugCatalogue::DrugListSendsTextAndStrength()
{
    TCannedSql sql;
    TRecordingLog log;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        Rows(AData, kCatalogueColumns,
             {CatalogueRow("N02BE01", "Paracet", "tab", 500, "mg", "Paracet tab 500 mg HEXAL"),
              CatalogueRow("N02BE01", "Paracet", "supp", 1000, "mg")});
    };
    TDrugFinder finder(&sql, &log);
    TDrugObjectList items;
    items.push_back(std::make_unique<TDrugStrength>("old", "item"));
    QCOMPARE(finder.PopulateDrugList(QStringLiteral("50%_\\"), items, 2.5, 1044), 2);
    QCOMPARE(sql.Statements, QStringList{"EXEC FEST.GetMatchingDrugs :AName,:AStrength [50%_\\|2.5]"});
    QCOMPARE(items.size(), size_t(2));
    auto* first = dynamic_cast<TDrugEntity*>(items[0].get());
    QVERIFY(first);
    QCOMPARE(first->DrugEntity(), QStringLiteral("Paracet tab 500 mg"));
    QCOMPARE(items[1]->AsListbox(false), QStringLiteral("N02BE01\tParacet supp 1000 mg\t\tParacetamol"));
}

void TestDrugCatalogue::DrugListDropsCaseDuplicates()
{
    TCannedSql sql;
    TRecordingLog log;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        Rows(AData, kCatalogueColumns,
             {CatalogueRow("N02BE01", "Paracet", "tab", 500, "mg"), CatalogueRow("N02BE01", "PARACET", "Tab", 500, "MG"),
              CatalogueRow("N02BE01", "Paracet", "tab", 1000, "mg"),
              CatalogueRow("N02BE01", "Paracet", "tab", 500, "mg", "Paracet tab 500 mg")});
    };
    TDrugFinder finder(&sql, &log);
    TDrugObjectList items;
    QCOMPARE(finder.PopulateDrugList(QStringLiteral("par"), items, 0, 0), 2);
    QCOMPARE(dynamic_cast<TDrugEntity*>(items[0].get())->DrugName(), QStringLiteral("Paracet"));
    QCOMPARE(dynamic_cast<TDrugEntity*>(items[1].get())->Strength(), 1000.0);
}

void TestDrugCatalogue::DrugListFailingRowLeavesListEmpty()
{
    TCannedSql sql;
    TRecordingLog log;
    TMemoryDataSet* result = nullptr;
    sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        // No "Strength" column: the first row already fails.
        Rows(AData, {{"ATC", TFieldType::ftString}, {"DrugName", TFieldType::ftString},
                     {"DrugForm", TFieldType::ftString}, {"StrengthUnit", TFieldType::ftString}},
             {{"A", "B", "C", "mg"}});
        result = &AData;
    };
    TDrugFinder finder(&sql, &log);
    TDrugObjectList items;
    items.push_back(std::make_unique<TDrugStrength>("old", "item"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, finder.PopulateDrugList(QStringLiteral("abc"), items, 0, 0));
    QVERIFY(items.empty());
    QVERIFY(result && !result->Active());
}

void TestDrugCatalogue::StrengthListExcludesCurrent()
{
    TCannedSql sql;
    TRecordingLog log;
    TMemoryDataSet* result = nullptr;
    sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        Rows(AData, {{"Strength", TFieldType::ftFloat}, {"StrengthUnit", TFieldType::ftString}},
             {{250.0, "mg"}, {500.0, "mg"}, {1000.0, "mg"}, {0.1 + 0.2, "mg"}});
        result = &AData;
    };
    TDrugFinder finder(&sql, &log);
    TDrugObjectList items;
    QCOMPARE(finder.PopulateStrengthList(QStringLiteral("N02BE01"), QStringLiteral("Paracet"), QStringLiteral("tab"),
                                         items, 500),
             3);
    QCOMPARE(sql.Statements.value(0),
             QStringLiteral("SELECT DISTINCT Strength,StrengthUnit FROM dbo.ViewDrugList WHERE ATC=:ATC AND "
                            "DrugName=:DrugName AND DrugForm=:DrugForm [N02BE01|Paracet|tab]"));
    QStringList texts;
    for (const auto& item : items)
        texts << item->AsListbox(false);
    QCOMPARE(texts, (QStringList{"250 mg\tParacet tab", "1000 mg\tParacet tab", "0,3 mg\tParacet tab"}));
    QVERIFY(result && !result->Active());

    // Equality within the tolerance: 0.1 + 0.2 is the strength 0.3.
    QCOMPARE(finder.PopulateStrengthList("N02BE01", "Paracet", "tab", items, 0.3), 3);
    QCOMPARE(items.back()->AsListbox(false), QStringLiteral("1000 mg\tParacet tab"));
}

void TestDrugCatalogue::DatabaseErrorPasses()
{
    TCannedSql sql;
    TRecordingLog log;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
        throw EDatabaseError(QStringLiteral("server gone"), QStringLiteral("08006"));
    };
    TDrugFinder finder(&sql, &log);
    TDrugObjectList items;
    items.push_back(std::make_unique<TDrugStrength>("old", "item"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, finder.PopulateDrugList(QStringLiteral("abc"), items, 0, 0));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, finder.PopulateStrengthList("A", "B", "C", items, 0));
    QVERIFY(items.empty());
    QVERIFY_THROWS_EXCEPTION(EArgumentNilException, TDrugFinder(nullptr, &log));
    QVERIFY_THROWS_EXCEPTION(EArgumentNilException, TDrugFinder(&sql, nullptr));
}

QTEST_GUILESS_MAIN(TestDrugCatalogue)
#include "tst_drug_catalogue.moc"
