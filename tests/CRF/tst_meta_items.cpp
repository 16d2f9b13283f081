// Item definitions: the identity checks of construction, loading a
// definition row (what is trimmed, cut and defaulted, and that a bad row
// changes nothing), the setters and their refusals, date limits, the rules
// by item type and the answer-list range of an item.

#include "CRF/CRF.Meta.Enum.h"
#include "CRF/CRF.Meta.FormItem.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "common/CannedSql.h"

#include "common/FormFixtures.h"

#include <QtTest>

Q_DECLARE_METATYPE(TCRFItemType)

namespace {
using T = TCRFItemType;

TOwned<TCRFMetaFormItem> NewItem(T AType, int AId = 7, const QString& AName = QStringLiteral("Vekt"))
{
    return MakeOwned<TCRFMetaFormItem>(nullptr, AId, AName, AType);
}

const TColumns& ItemColumns = ItemDefinitionColumns;
const TColumns OptionalColumns = {{"FormatStr", TFieldType::ftString}, {"Highlight", TFieldType::ftInteger}};

// A definition row of item 7 "Vekt" (QN); AChanges replace columns by name.
QVariantList ItemRow(const QVariantMap& AChanges = {},
                     const TColumns& AColumns = ItemColumns + OptionalColumns)
{
    const QVariantMap defaults = {{"ItemId", 7},
                                  {"VarName", "Vekt"},
                                  {"ItemType", 1},
                                  {"UnitStr", " kg "},
                                  {"MinNormal", 40.0},
                                  {"MaxNormal", 120.5},
                                  {"ThreadTypeId", 0},
                                  {"LastUpdate", QDateTime(QDate(2024, 5, 6), QTime(7, 8))},
                                  {"OrderNumber", 4},
                                  {"ExcludeFromText", true},
                                  {"ItemText", "  Hvor mye veier du? "},
                                  {"ItemHeader", " Mål*"},
                                  {"ItemHelp", " Uten sko "},
                                  {"Optional", true},
                                  {"ReadOnly", false},
                                  {"CarryForward", 1},
                                  {"PageNumber", 2},
                                  {"MultiLine", false},
                                  {"MaxExpression", " 300 "},
                                  {"MinExpression", "01.02.3000"},
                                  {"Decimals", 1},
                                  {"Expression", ""},
                                  {"DefaultValue", " 70 "},
                                  {"Visibility", 255},
                                  {"ExcludeCaption", true},
                                  {"FormatStr", "%.1f kg"},
                                  {"Highlight", 2}};
    QVariantList row;
    for (const auto& column : AColumns)
        row << (AChanges.contains(column.first) ? AChanges.value(column.first)
                                                : defaults.value(column.first));
    return row;
}

void LoadRow(TCRFMetaItem* AItem, const QVariantList& ARow,
             const TColumns& AColumns = ItemColumns + OptionalColumns)
{
    TMemoryDataSet data;
    Rows(data, AColumns, {ARow});
    AItem->Load(&data);
}
} // namespace

class TestMetaItems : public QObject
{
    Q_OBJECT

private slots:
    void construction_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("header with id 0") << T::itH1 << 0 << "Overskrift"
                                          << "";
        QTest::newRow("header with a negative id") << T::itH1 << -3 << "H"
                                                   << "";
        QTest::newRow("number with id 0") << T::lsQN << 0 << "Vekt"
                                          << "Item must have a positive ItemId";
        QTest::newRow("message with id -1") << T::itMSG << -1 << "M"
                                            << "Item must have a positive ItemId";
        QTest::newRow("blank name") << T::lsQN << 12 << "   "
                                    << "12: Item must have a VarName";
        QTest::newRow("empty name") << T::lsNAR << 13 << ""
                                    << "13: Item must have a VarName";
        QTest::newRow("tab only") << T::lsNAR << 14 << "\t"
                                  << "14: Item must have a VarName";
        QTest::newRow("leading blank kept") << T::lsORD << 15 << " Svar"
                                            << "";
    }
    void construction()
    {
        QFETCH(TCRFItemType, type);
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(QString, error);
        try {
            auto item = NewItem(type, id, name);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(item->ItemId(), id);
            QCOMPARE(item->VarName(), name);
            QCOMPARE(item->ItemType(), type);
            QCOMPARE(item->VisualId(), QString::number(id));
        } catch (const ECRFInvalidMetadata& e) {
            QCOMPARE(e.Message(), error);
        }
    }

    void loadReadsEveryColumn()
    {
        auto item = NewItem(T::lsQN);
        LoadRow(item.get(), ItemRow());
        QCOMPARE(item->UnitStr(), QStringLiteral(" kg ")); // as stored
        QCOMPARE(item->MinNormal(), 40.0);
        QCOMPARE(item->MaxNormal(), 120.5);
        QCOMPARE(item->LastUpdate(), TDateTime::FromQDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8))));
        QCOMPARE(item->OrderNumber(), 4);
        QVERIFY(item->ExcludeFromText());
        QCOMPARE(item->Question(), QStringLiteral("Hvor mye veier du?"));
        QCOMPARE(item->ItemText(), item->Question());
        QCOMPARE(item->Header(), QStringLiteral("Mål"));
        QCOMPARE(item->ItemHelp(), QStringLiteral("Uten sko"));
        QVERIFY(item->Optional());
        QVERIFY(!item->ReadOnly());
        QVERIFY(item->CarryForward());
        QCOMPARE(item->PageNumber(), 2);
        QCOMPARE(item->MaxExpression(), QStringLiteral("300"));
        // Loaded limits are not rewritten as date limits.
        QCOMPARE(item->MinExpression(), QStringLiteral("01.02.3000"));
        QCOMPARE(item->Decimals(), 1);
        QCOMPARE(item->Default(), QStringLiteral("70"));
        // 255 is the byte of -1: always hidden.
        QCOMPARE(int(item->Visibility()), -1);
        QVERIFY(item->AlwaysHidden());
        QVERIFY(item->ExcludeCaption());
        QCOMPARE(item->FormatStr(), QStringLiteral("%.1f kg"));
        QCOMPARE(item->Highlight(), 2);
    }

    void loadTable_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("header with one asterisk")
            << "ItemHeader" << QVariant("Mål *") << "Header" << QVariant("Mål ");
        QTest::newRow("header with two asterisks")
            << "ItemHeader" << QVariant("Mål**") << "Header" << QVariant("Mål*");
        QTest::newRow("header without") << "ItemHeader" << QVariant("Mål") << "Header" << QVariant("Mål");
        QTest::newRow("carry forward 1") << "CarryForward" << QVariant(1) << "CarryForward" << QVariant(true);
        QTest::newRow("carry forward 2")
            << "CarryForward" << QVariant(2) << "CarryForward" << QVariant(false);
        QTest::newRow("carry forward 0")
            << "CarryForward" << QVariant(0) << "CarryForward" << QVariant(false);
        QTest::newRow("visibility 3") << "Visibility" << QVariant(3) << "Visibility" << QVariant(3);
        QTest::newRow("visibility -1") << "Visibility" << QVariant(-1) << "Visibility" << QVariant(-1);
        QTest::newRow("unit with &deg; as stored")
            << "UnitStr" << QVariant("&deg;C") << "UnitStr" << QVariant("&deg;C");
        QTest::newRow("null text") << "ItemText" << QVariant() << "Question" << QVariant("");
    }
    void loadTable()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        auto item = NewItem(T::lsQN);
        LoadRow(item.get(), ItemRow({{column, stored}}));
        QVariant actual;
        if (property == "Header")
            actual = item->Header();
        else if (property == "CarryForward")
            actual = item->CarryForward();
        else if (property == "Visibility")
            actual = int(item->Visibility());
        else if (property == "UnitStr")
            actual = item->UnitStr();
        else if (property == "Question")
            actual = item->Question();
        QCOMPARE(actual.toString(), expected.toString());
    }

    void loadWithoutOptionalColumns()
    {
        auto item = NewItem(T::lsQN);
        LoadRow(item.get(), ItemRow({}, ItemColumns), ItemColumns);
        QCOMPARE(item->FormatStr(), QString());
        QCOMPARE(item->Highlight(), 0);
    }

    // A row that fails leaves every field as it was.
    void badRowChangesNothing_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("kind");
        QTest::newRow("no ItemText") << "ItemText"
                                     << "database";
        QTest::newRow("no UnitStr") << "UnitStr"
                                    << "database";
        QTest::newRow("no ExcludeCaption") << "ExcludeCaption"
                                           << "database";
        QTest::newRow("no ItemId") << "ItemId"
                                   << "database";
        QTest::newRow("other id") << ""
                                  << "assertion";
    }
    void badRowChangesNothing()
    {
        QFETCH(QString, missing);
        QFETCH(QString, kind);
        auto item = NewItem(T::lsQN);
        LoadRow(item.get(), ItemRow());
        TColumns columns = ItemColumns + OptionalColumns;
        QVariantMap changes = {{"ItemText", "Ny"}, {"UnitStr", "g"}, {"OrderNumber", 9}, {"FormatStr", "x"}};
        if (missing.isEmpty())
            changes.insert("ItemId", 8);
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].first == missing)
                columns.removeAt(i--);
        bool raised = false;
        try {
            LoadRow(item.get(), ItemRow(changes, columns), columns);
        } catch (const EDatabaseError&) {
            raised = kind == "database";
        } catch (const EAssertionFailed&) {
            raised = kind == "assertion";
        }
        QVERIFY(raised);
        QCOMPARE(item->Question(), QStringLiteral("Hvor mye veier du?"));
        QCOMPARE(item->UnitStr(), QStringLiteral(" kg "));
        QCOMPARE(item->OrderNumber(), 4);
        QCOMPARE(item->FormatStr(), QStringLiteral("%.1f kg"));
    }

    void identityMismatchIsAnAssertion_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("item id") << "ItemId" << QVariant(8);
        QTest::newRow("name") << "VarName" << QVariant("Hoyde");
        QTest::newRow("name in other case") << "VarName" << QVariant("VEKT");
        QTest::newRow("type") << "ItemType" << QVariant(2);
    }
    void identityMismatchIsAnAssertion()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        auto item = NewItem(T::lsQN);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, LoadRow(item.get(), ItemRow({{column, value}})));
    }

    void setters_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<QString>("setter");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("decimals of QN") << T::lsQN << "Decimals" << QVariant(2) << "";
        QTest::newRow("same decimals of text") << T::lsNAR << "Decimals" << QVariant(0) << "";
        QTest::newRow("decimals of text")
            << T::lsNAR << "Decimals" << QVariant(2) << "7 Vekt: Only QN items can have decimals";
        QTest::newRow("decimals of ORD")
            << T::lsORD << "Decimals" << QVariant(1) << "7 Vekt: Only QN items can have decimals";
        QTest::newRow("multiline of NAR") << T::lsNAR << "Multiline" << QVariant(true) << "";
        QTest::newRow("unchanged multiline of QN") << T::lsQN << "Multiline" << QVariant(false) << "";
        QTest::newRow("multiline of QN") << T::lsQN << "Multiline" << QVariant(true)
                                         << "7 Vekt: Multiline property undefined for this item type";
        QTest::newRow("carry forward without expression")
            << T::lsQN << "CarryForward" << QVariant(true) << "";
        QTest::newRow("carry forward with expression")
            << T::lsQN << "CarryForwardCalc" << QVariant(true)
            << "7 Vekt: CarryForward can not be combined with expressions.";
        QTest::newRow("no carry forward with expression")
            << T::lsQN << "CarryForwardCalc" << QVariant(false) << "";
    }
    void setters()
    {
        QFETCH(TCRFItemType, type);
        QFETCH(QString, setter);
        QFETCH(QVariant, value);
        QFETCH(QString, error);
        auto item = NewItem(type);
        if (setter == "CarryForwardCalc")
            item->SetExpression(" Hoyde * 2 ");
        const auto state = [&item] {
            return QVariantList{item->Decimals(), item->Multiline(), item->CarryForward()};
        };
        const QVariantList before = state();
        try {
            if (setter == "Decimals")
                item->SetDecimals(value.toInt());
            else if (setter == "Multiline")
                item->SetMultiline(value.toBool());
            else
                item->SetCarryForward(value.toBool());
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(setter == "Decimals"    ? QVariant(item->Decimals())
                     : setter == "Multiline" ? QVariant(item->Multiline())
                                             : QVariant(item->CarryForward()),
                     value);
        } catch (const ECRFInvalidMetadata& e) {
            QCOMPARE(e.Message(), error);
            QCOMPARE(state(), before);
        }
    }

    void textSettersTrim()
    {
        auto item = NewItem(T::lsQN);
        item->SetExpression("  a + b ");
        item->SetHeader(" H ");
        item->SetItemHelp("\thelp ");
        item->SetQuestion(" Q? ");
        item->SetUnitStr(" &deg;C ");
        QCOMPARE(item->Expression(), QStringLiteral("a + b"));
        QVERIFY(item->HasExpression());
        QCOMPARE(item->Header(), QStringLiteral("H"));
        QCOMPARE(item->ItemHelp(), QStringLiteral("help"));
        QCOMPARE(item->Question(), QStringLiteral("Q?"));
        QCOMPARE(item->UnitStr(), QStringLiteral("°C"));
    }

    void dateLimits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("30 days after 3000") << "31.01.3000"
                                            << "NOW + 30";
        QTest::newRow("1 January 3000") << "01.01.3000"
                                        << "NOW + 0";
        QTest::newRow("a year after 3000") << "1.1.3001"
                                           << "NOW + 365";
        QTest::newRow("last day of 2999") << "31.12.2999"
                                          << "NOW - 1";
        QTest::newRow("10 days before 1000") << "22.12.0999"
                                             << "DOB - 10";
        QTest::newRow("three-digit year") << "22.12.999"
                                          << "DOB - 10";
        QTest::newRow("40 days after 1000") << "10.02.1000"
                                            << "DOB + 40";
        QTest::newRow("2024 as typed") << "15.03.2024"
                                       << "15.03.2024";
        QTest::newRow("3100 as typed") << "01.01.3100"
                                       << "01.01.3100";
        QTest::newRow("899 as typed") << "31.12.0899"
                                      << "31.12.0899";
        QTest::newRow("not a date") << "31.02.3000"
                                    << "31.02.3000";
        QTest::newRow("number") << "12.5"
                                << "12.5";
        QTest::newRow("expression") << "NOW - 7"
                                    << "NOW - 7";
        QTest::newRow("empty") << ""
                               << "";
    }
    void dateLimits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto item = NewItem(T::itDATE);
        item->SetMinExpression(typed);
        item->SetMaxExpression(typed);
        QCOMPARE(item->MinExpression(), stored);
        QCOMPARE(item->MaxExpression(), stored);
    }

    // A plain number is read once, in the English number format; anything
    // else is an expression.
    void numericLimits_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("number");
        QTest::newRow("integer") << "300" << true << 300.0;
        QTest::newRow("decimal point") << " 12.5 " << true << 12.5;
        QTest::newRow("negative") << "-4" << true << -4.0;
        QTest::newRow("decimal comma") << "12,5" << false << 0.0;
        QTest::newRow("group separator") << "1,000" << false << 0.0;
        QTest::newRow("expression") << "Hoyde * 2" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("date limit") << "31.01.3000" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
    }
    void numericLimits()
    {
        QFETCH(QString, limit);
        QFETCH(bool, isNumber);
        QFETCH(double, number);
        auto item = NewItem(T::lsQN);
        item->SetMinExpression(limit);
        double value = -1;
        QCOMPARE(item->TryGetMinNumber(value), isNumber);
        QCOMPARE(value, number);
        QVERIFY(!item->TryGetMaxNumber(value));
        // Loaded limits are read the same way, and replace the set ones.
        LoadRow(item.get(), ItemRow({{"MaxExpression", limit}, {"MinExpression", "x"}}));
        QCOMPARE(item->TryGetMaxNumber(value), isNumber);
        QCOMPARE(value, number);
        QVERIFY(!item->TryGetMinNumber(value));
    }

    void rulesByType_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<bool>("data");
        QTest::addColumn<bool>("comment");
        QTest::addColumn<bool>("lookup");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("details");
        QTest::newRow("UNDEF") << T::itUNDEF << false << false << false << -1 << "" << false;
        QTest::newRow("QN") << T::lsQN << true << true << false << 0 << "%.3f" << false;
        QTest::newRow("ORD") << T::lsORD << true << true << true << 1 << "%.0f" << true;
        QTest::newRow("NOM") << T::lsNOM << true << false << true << -1 << "" << false;
        QTest::newRow("NAR") << T::lsNAR << true << false << false << 3 << "" << false;
        QTest::newRow("DATE") << T::itDATE << true << true << false << 2 << "" << false;
        QTest::newRow("H1") << T::itH1 << false << false << false << -1 << "" << false;
        QTest::newRow("CHECKLIST") << T::itCHECKLIST << false << false << false << -1 << "" << false;
        QTest::newRow("MSG") << T::itMSG << false << false << false << -1 << "" << false;
    }
    void rulesByType()
    {
        QFETCH(TCRFItemType, type);
        QFETCH(bool, data);
        QFETCH(bool, comment);
        QFETCH(bool, lookup);
        QFETCH(int, icon);
        QFETCH(QString, format);
        QFETCH(bool, details);
        auto item = NewItem(type);
        if (type == T::lsQN)
            item->SetDecimals(3);
        QCOMPARE(item->CanHaveData(), data);
        QCOMPARE(item->CanHaveComment(), comment);
        QCOMPARE(item->HasLookupList(), lookup);
        QCOMPARE(item->IconIndex(), icon);
        QCOMPARE(item->NumberFormat(), format);
        QCOMPARE(item->CanHaveDetails(), details);
    }

    void typeOrdinalsAreStored()
    {
        TCRFItemType type = T::itUNDEF;
        for (int i = 0; i <= 8; ++i) {
            QVERIFY(TryIntToItemType(i, type));
            QCOMPARE(int(type), i);
        }
        QVERIFY(!TryIntToItemType(9, type));
        QVERIFY(!TryIntToItemType(-1, type));
        // Messages name the type without the enumeration's prefix.
        const QList<std::tuple<T, const char*, const char*>> names{
            {T::itUNDEF, "itUNDEF", "UNDEF"}, {T::lsQN, "QN", "QN"},
            {T::lsORD, "ORD", "ORD"},         {T::lsNOM, "NOM", "NOM"},
            {T::lsNAR, "NAR", "NAR"},         {T::itDATE, "itDATE", "DATE"},
            {T::itH1, "itH1", "H1"},          {T::itCHECKLIST, "itCHECKLIST", "CHECKLIST"},
            {T::itMSG, "itMSG", "MSG"}};
        for (const auto& [itemType, name, text] : names) {
            QCOMPARE(ItemTypeName(itemType), QLatin1String(name));
            QCOMPARE(CRFItemTypeText(itemType), QLatin1String(text));
        }
    }

    void normalRange_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<bool>("has");
        QTest::newRow("both 0") << 0.0 << 0.0 << false;
        QTest::newRow("ordered") << 3.5 << 6.0 << true;
        QTest::newRow("equal") << 5.0 << 5.0 << false;
        QTest::newRow("reversed") << 6.0 << 3.5 << false;
    }
    void normalRange()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(bool, has);
        auto item = NewItem(T::lsQN);
        item->SetMinNormal(min);
        item->SetMaxNormal(max);
        double outMin = -99, outMax = -99;
        QCOMPARE(item->HasNormalRange(outMin, outMax), has);
        QCOMPARE(outMin, min);
        QCOMPARE(outMax, max);
    }

    void flagSymbols_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("symbols");
        QTest::addColumn<QString>("unicode");
        QTest::newRow("none") << ""
                              << ""
                              << "";
        QTest::newRow("all") << "xetrc"
                             << "Ï¦§w®"
                             << "∉ƒ♣ω→";
        QTest::newRow("excluded and read-only") << "xr"
                                                << "Ïw"
                                                << "∉ω";
        QTest::newRow("threaded and carried") << "tc"
                                              << "§®"
                                              << "♣→";
        QTest::newRow("expression") << "e"
                                    << "¦"
                                    << "ƒ";
    }
    // The symbols of an item's flags, and the same symbols as the Unicode
    // characters that any font draws.
    void flagSymbols()
    {
        QFETCH(QString, flags);
        QFETCH(QString, symbols);
        QFETCH(QString, unicode);
        auto item = NewItem(T::lsQN);
        item->SetExcludeFromText(flags.contains('x'));
        item->SetReadOnly(flags.contains('r'));
        item->SetCarryForward(flags.contains('c'));
        if (flags.contains('e'))
            item->SetExpression("1+1");
        item->SetThreadTypeId(flags.contains('t') ? 3 : 0);
        QCOMPARE(item->Threaded(), flags.contains('t'));
        QString text = QStringLiteral("  ");
        item->FlagSymbols(text);
        QCOMPARE(text, symbols);
        QCOMPARE(item->GetSymbols(), symbols);
        QCOMPARE(FlagSymbolsAsUnicode(item->GetSymbols()), unicode);
    }

    // The range of an item's answers: the list's, else 0..1 for an ordinal
    // item and 0..0 for any other.
    void orderRange_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<bool>("withList");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::newRow("number") << T::lsQN << QList<int>() << false << 0 << 0;
        QTest::newRow("ORD without list") << T::lsORD << QList<int>() << false << 0 << 1;
        QTest::newRow("ORD with empty list") << T::lsORD << QList<int>() << true << 0 << 1;
        QTest::newRow("ORD 1 to 5") << T::lsORD << QList<int>{1, 2, 3, 4, 5} << true << 0 << 5;
        QTest::newRow("ORD 0 to 3") << T::lsORD << QList<int>{0, 1, 2, 3} << true << 0 << 3;
        QTest::newRow("ORD single 0") << T::lsORD << QList<int>{0} << true << 0 << 0;
    }
    void orderRange()
    {
        QFETCH(TCRFItemType, type);
        QFETCH(QList<int>, values);
        QFETCH(bool, withList);
        QFETCH(int, min);
        QFETCH(int, max);
        auto item = NewItem(type);
        TCRFEnum list(7);
        for (int v : values)
            list.Add(v, QString::number(v), QString());
        if (withList)
            item->SetEnum(&list);
        QCOMPARE(item->MinOrder(), min);
        QCOMPARE(item->MaxOrder(), max);
        ICRFMinMaxOrder* range = item.get();
        QCOMPARE(range->MaxOrder(), max);
    }

    void onlyOrdinalItemsTakeAList()
    {
        TCRFEnum list(7);
        auto number = NewItem(T::lsQN);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, number->SetEnum(&list));
        QCOMPARE(number->Enum(), nullptr);
        number->SetEnum(nullptr);
        auto ordinal = NewItem(T::lsORD);
        ordinal->SetEnum(&list);
        QCOMPARE(ordinal->Enum(), &list);
    }

    void asInterfaces()
    {
        auto item = NewItem(T::lsQN);
        ICRFMetaFormItem* formItem = item.get();
        ICRFMetaItem* metaItem = formItem;
        QCOMPARE(metaItem->ItemId(), 7);
        QVERIFY(dynamic_cast<ICRFClickable*>(metaItem));
        formItem->SetPageNumber(4);
        formItem->SetOptional(true);
        QCOMPARE(item->PageNumber(), 4);
        QVERIFY(item->Optional());
        QCOMPARE(dynamic_cast<TCRFMetaFormItem*>(metaItem), item.get());
    }
};

QTEST_GUILESS_MAIN(TestMetaItems)
#include "tst_meta_items.moc"
