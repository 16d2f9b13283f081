// Input items: the stored-row link and its dates over an event map, values
// by type (text, units, validity and its order, placeholders and the range
// error, the two bounds), writing text, change and saving tests, hiding
// that clears, loading stored values, definition clean-up, the item list
// with its three spellings, and what macros read.

#include "CRF/CRF.Input.Item.DbLink.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Input.Lists.h"
#include "CRF/CRF.Meta.Enum.Interfaces.h"
#include "CRF/CRF.Meta.Enum.h"

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Variants.h"
#include "common/FormFixtures.h"
#include "common/RecordingLog.h"

#include <QtTest>
#include <cmath>
#include <limits>

namespace {
using T = TCRFItemType;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Today is fixed at 15 May 2026, 10:00.
const TDateTime Today = EncodeDate(2026, 5, 15);

// Now in every test.
const TDateTime NowOfTests(Today.Value + 10.0 / 24);

class TFakeItemText : public ICRFItemText
{
public:
    QString GetItemText(ICRFItem* AItem) override { return "Tekst om " + AItem->VarName(); }
};

class TItemTextScope
{
public:
    explicit TItemTextScope(ICRFItemText* AText) { SetGlobalItemText(AText); }
    ~TItemTextScope() { SetGlobalItemText(nullptr); }
};

class TLoadScope
{
public:
    TLoadScope() { SetFormLoadInProgress(true); }
    ~TLoadScope() { SetFormLoadInProgress(false); }
};
} // namespace

Q_DECLARE_METATYPE(TCRFItemType)
Q_DECLARE_METATYPE(TCRFItemValidationState)
Q_DECLARE_METATYPE(TCRFItemReadStatus)
Q_DECLARE_METATYPE(TCRFItemLockStatus)

class TestInputItem : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TFixedClock FClock{NowOfTests};
    // Answers 0 Nei, 1 Ja, 3 Vet ikke with scores 0, 10, 5.
    TCRFEnum FAnswers{42};

    TOwned<TCRFItem> NewItem(T AType, const QVariantMap& ADefinition = {}, const QString& AName = "Vekt",
                             int AId = 42)
    {
        TOwned<TCRFItem> item = MakeOwned<TCRFItem>(nullptr, AId, AName, AType, &FLog);
        LoadItemDefinition(item.get(), ADefinition);
        if (AType == T::lsORD)
            item->SetEnum(&FAnswers);
        // A form's calculator that finds nothing to calculate (a free-text
        // item keeps none, so its AsDouble can be tested without one).
        if (AType != T::lsNAR)
            item->SetCalcEvent([](QObject*, TCRFItemEvalType, bool& ADone) {
                ADone = false;
                return 0.0;
            });
        return item;
    }

private slots:
    void initTestCase()
    {
        LoadAnswers(&FAnswers, 42, {{0, "Nei", 0}, {1, "Ja", 10}, {3, "Vet ikke", 5}}, &FLog);
        QCOMPARE(FAnswers.Count(), 3);
    }

    void init() { FLog.Clear(); }

    void dbLinkDates_data()
    {
        QTest::addColumn<int>("perDay");
        QTest::addColumn<int>("eventNo");
        QTest::addColumn<QString>("dateStr");
        QTest::addColumn<double>("eventTime");
        QTest::newRow("no event") << 1 << 0 << "" << 1.0;
        QTest::newRow("1 Jan 1900, one a day") << 1 << 1 << "01.01.1900" << 2.0;
        QTest::newRow("a day in 2026, one a day") << 1 << int(Today.Value) - 1 << "15.05.2026" << Today.Value;
        QTest::newRow("noon, 24 a day")
            << 24 << (int(Today.Value) - 1) * 24 + 12 << "15.05.2026" << Today.Value + 0.5;
    }
    void dbLinkDates()
    {
        QFETCH(int, perDay);
        QFETCH(int, eventNo);
        QFETCH(QString, dateStr);
        QFETCH(double, eventTime);
        TFakeEventMap map(perDay);
        TEventMapScope scope(&map);
        TDbLink link;
        link.Identify(eventNo, 7, 8);
        QCOMPARE(link.DateStr(), dateStr);
        QCOMPARE(link.EventTime().Value, eventTime);
    }

    void dbLinkWithoutEventMapFailsAnAssertion()
    {
        TEventMapScope scope(nullptr);
        TDbLink link;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, link.DateStr());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, link.EventTime());
        try {
            link.EventTime();
        } catch (const EAssertionFailed& e) {
            QVERIFY2(e.Message().contains("CRF.Input.Item.DbLink"), qPrintable(e.Message()));
        }
    }

    void dbLinkLocksOnlyForward()
    {
        TDbLink link;
        QVERIFY(link.Lock());
        QCOMPARE(link.LockStatus(), TCRFItemLockStatus::lckYesButUnsaved);
        QVERIFY(!link.Lock());
        link.SetOriginalStatus(TCRFItemReadStatus::rsDirect, TCRFItemLockStatus::lckYes, 5, 2);
        QVERIFY(!link.Lock());
        link.Clear("12,5");
        QCOMPARE(link.OriginalValue(), QString("12,5"));
        QCOMPARE(link.LockStatus(), TCRFItemLockStatus::lckUnlocked);
        QCOMPARE(link.RowId(), 0);
        QCOMPARE(link.ChangeCount(), 0);
    }

    void asStringByType_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<QVariantMap>("definition");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("asString");
        const QVariantMap twoDecimals{{"Decimals", 2}};
        QTest::newRow("number, decimals not padded") << T::lsQN << twoDecimals << "12.5"
                                                     << "12,5";
        QTest::newRow("whole number") << T::lsQN << twoDecimals << "3"
                                      << "3";
        QTest::newRow("rounded to the decimals") << T::lsQN << twoDecimals << "0,1234"
                                                 << "0,12";
        QTest::newRow("no decimals") << T::lsQN << QVariantMap() << "70,4"
                                     << "70";
        QTest::newRow("empty number") << T::lsQN << twoDecimals << ""
                                      << "";
        QTest::newRow("answer") << T::lsORD << QVariantMap() << "3"
                                << "3";
        QTest::newRow("no answer") << T::lsORD << QVariantMap() << " "
                                   << "";
        QTest::newRow("answer not on the list") << T::lsORD << QVariantMap{{"MaxExpression", "9"}} << "2"
                                                << "";
        QTest::newRow("date") << T::itDATE << QVariantMap() << "0103"
                              << "01.03.2026";
        QTest::newRow("unspecified date") << T::itDATE << QVariantMap{{"MinExpression", "0"}} << "0"
                                          << "0";
        QTest::newRow("unspecified date outside the range") << T::itDATE << QVariantMap() << "0"
                                                            << "";
        QTest::newRow("no date") << T::itDATE << QVariantMap() << "31.02.2026"
                                 << "";
        QTest::newRow("free text trimmed") << T::lsNAR << QVariantMap() << "  tørr hoste "
                                           << "tørr hoste";
        QTest::newRow("nominal as typed") << T::lsNOM << QVariantMap() << " A1 "
                                          << " A1 ";
    }
    void asStringByType()
    {
        QFETCH(TCRFItemType, type);
        QFETCH(QVariantMap, definition);
        QFETCH(QString, input);
        QFETCH(QString, asString);
        auto item = NewItem(type, definition);
        try {
            item->SetAsString(input);
        } catch (const ERangeError&) {
            // stored, and invalid
        }
        QCOMPARE(item->AsString(), asString);
    }

    void shortCodeAndOptionTexts()
    {
        TCRFEnum answers(43);
        LoadAnswers(&answers, 43, {{0, "Nei", 0}, {1, "Ja", 1}}, &FLog);
        answers.Get_EnumItem(1)->SetShortCode("J");
        auto item = NewItem(T::lsORD, {}, "Svar", 43);
        item->SetEnum(&answers);
        item->SetAsInteger(1);
        QCOMPARE(item->AsString(), QString("J"));
        QCOMPARE(item->OptionText(), QString("Ja"));
        QCOMPARE(item->GetOptionText(0), QString("Nei"));
        QCOMPARE(item->GetOptionText(7), QString("7 "));
        item->SetEnum(nullptr);
        QCOMPARE(item->GetOptionText(1), QString("NIL"));
        auto number = NewItem(T::lsQN);
        number->SetEnum(nullptr);
        QCOMPARE(number->OptionText(), QString());
    }

    void unitStrSingularAndPlural_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "tablett|er" << NaN << "tablett";
        QTest::newRow("one") << "tablett|er" << 1.0 << "tablett";
        QTest::newRow("two") << "tablett|er" << 2.0 << "tabletter";
        QTest::newRow("letters end at a slash") << "tablett|er/døgn" << 1.0 << "tablett/døgn";
        QTest::newRow("plural before a slash") << "tablett|er/døgn" << 1.5 << "tabletter/døgn";
        QTest::newRow("bar first stays") << "|er" << 2.0 << "|er";
        QTest::newRow("no bar") << "kg" << 2.0 << "kg";
    }
    void unitStrSingularAndPlural()
    {
        QFETCH(double, value);
        QFETCH(QString, unit);
        QFETCH(QString, expected);
        auto item = NewItem(T::lsQN, {{"UnitStr", unit}, {"Decimals", 1}});
        if (!std::isnan(value))
            item->SetAsDouble(value);
        QCOMPARE(item->UnitStr(), expected);
    }

    void validityInOrder_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<QVariantMap>("definition");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("ignoreRange");
        QTest::addColumn<int>("validator"); // -1 none, 0 refuses, 1 accepts, 2 throws
        QTest::addColumn<bool>("valid");
        QTest::addColumn<TCRFItemValidationState>("state");
        const auto ok = TCRFItemValidationState::cvsValid;
        const auto required = TCRFItemValidationState::cvsInvalidRequired;
        const auto optional = TCRFItemValidationState::cvsInvalidOptional;
        const QVariantMap range{{"MinExpression", "10"}, {"MaxExpression", "20"}};
        QTest::newRow("empty number") << T::lsQN << range << "" << true << -1 << false << required;
        QTest::newRow("empty optional number")
            << T::lsQN << QVariantMap{{"Optional", true}} << "" << false << -1 << false << optional;
        QTest::newRow("in range") << T::lsQN << range << "15" << false << -1 << true << ok;
        QTest::newRow("the minimum is valid") << T::lsQN << range << "10" << false << -1 << true << ok;
        QTest::newRow("the validator decides") << T::lsQN << range << "15" << false << 0 << false << required;
        QTest::newRow("ignored range skips the validator")
            << T::lsQN << range << "15" << true << 0 << true << ok;
        QTest::newRow("unspecified date skips the validator")
            << T::itDATE << QVariantMap{{"MinExpression", "0"}} << "0" << false << 0 << true << ok;
        QTest::newRow("validator not asked for text")
            << T::lsNAR << QVariantMap() << "x" << false << 0 << true << ok;
        QTest::newRow("a failing validator keeps the verdict")
            << T::lsQN << range << "15" << false << 2 << true << ok;
        QTest::newRow("answer off the list")
            << T::lsORD << QVariantMap() << "2" << false << -1 << false << required;
        QTest::newRow("no answer") << T::lsORD << QVariantMap() << "" << false << -1 << false << required;
        QTest::newRow("empty optional nominal")
            << T::lsNOM << QVariantMap{{"Optional", true}} << "" << false << -1 << true << ok;
        QTest::newRow("empty nominal") << T::lsNOM << QVariantMap() << "" << false << -1 << false << required;
        QTest::newRow("empty optional free text")
            << T::lsNAR << QVariantMap{{"Optional", true}} << "  " << false << -1 << false << optional;
        QTest::newRow("message") << T::itMSG << QVariantMap() << "" << false << -1 << true
                                 << TCRFItemValidationState::cvsUndefined;
    }
    void validityInOrder()
    {
        QFETCH(int, validator);
        QFETCH(TCRFItemType, type);
        QFETCH(QVariantMap, definition);
        QFETCH(bool, ignoreRange);
        QFETCH(QString, input);
        QFETCH(bool, valid);
        QFETCH(TCRFItemValidationState, state);
        auto item = NewItem(type, definition);
        item->SetIgnoreRange(ignoreRange);
        if (validator >= 0)
            item->OnFormItemValidate = [validator](ICRFItem*) -> bool {
                if (validator == 2)
                    throw EConvertError("no answer");
                return validator == 1;
            };
        try {
            item->SetAsString(input);
        } catch (const ERangeError&) {
            // stored, and invalid
        }
        QCOMPARE(item->IsValid(), valid);
        QCOMPARE(item->ValidationState(), state);
        if (validator == 2)
            QVERIFY(FLog.Contains("TCRFItem.IsValid: Failed for Vekt, no answer"));
    }

    void lockedItemReportsLocked()
    {
        auto item = NewItem(T::lsQN);
        item->SetAsDouble(5);
        QVERIFY(item->Lock());
        QCOMPARE(item->ValidationState(), TCRFItemValidationState::cvsLocked);
        item->SetAsDouble(6);
        QCOMPARE(item->AsDouble(), 5.0);
        item->SetAsString("7");
        QCOMPARE(item->AsDouble(), 5.0);
    }

    void setAsDoublePlaceholdersAndRange_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<QVariantMap>("definition");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("stored"); // AsDouble afterwards
        QTest::addColumn<bool>("isNan");
        QTest::addColumn<bool>("valid");
        QTest::newRow("-1 empties a number")
            << T::lsQN << QVariantMap() << -1.0 << "" << -1.0 << true << false;
        QTest::newRow("-1 is no answer") << T::lsORD << QVariantMap() << -1.0 << "" << -1.0 << false << false;
        QTest::newRow("0 is the unspecified date")
            << T::itDATE << QVariantMap{{"MinExpression", "01.01.2000"}} << 0.0 << "" << 0.0 << false
            << false;
        QTest::newRow("above the default maximum")
            << T::lsQN << QVariantMap{{"UnitStr", "kg"}} << 10000.0
            << "Vekt = 10000 er utenfor gyldig område (0-9999kg)" << 10000.0 << false << false;
        QTest::newRow("answer off the list")
            << T::lsORD << QVariantMap() << 7.0 << "Vekt = 7 er utenfor gyldig område (0-3)" << 7.0 << false
            << false;
        QTest::newRow("date before the minimum")
            << T::itDATE << QVariantMap{{"MinExpression", "01.01.2000"}, {"MaxExpression", "31.12.2030"}}
            << EncodeDate(1999, 12, 31).Value
            << "Vekt = 31.12.1999 er utenfor gyldig område (01.01.2000-31.12.2030)"
            << EncodeDate(1999, 12, 31).Value << false << false;
        QTest::newRow("in range") << T::lsQN << QVariantMap() << 12.5 << "" << 12.5 << false << true;
    }
    void setAsDoublePlaceholdersAndRange()
    {
        QFETCH(QString, error);
        QFETCH(TCRFItemType, type);
        QFETCH(QVariantMap, definition);
        QFETCH(double, value);
        QFETCH(double, stored);
        QFETCH(bool, isNan);
        QFETCH(bool, valid);
        auto item = NewItem(type, definition);
        int changes = 0;
        item->OnChange = [&changes](ICRFItem*) { ++changes; };
        try {
            item->SetAsDouble(value);
            QVERIFY2(error.isEmpty(), "no range error");
        } catch (const ERangeError& e) {
            QCOMPARE(e.Message(), error);
        }
        QCOMPARE(item->AsDouble(), stored);
        QCOMPARE(item->IsNan(), isNan);
        QCOMPARE(item->IsValid(), valid);
        QCOMPARE(changes, error.isEmpty() && !item->IsNan() ? 1 : 0);
    }

    void writingTheWrongType()
    {
        auto header = NewItem(T::itH1, {{"ItemText", "Overskrift"}});
        header->SetAsDouble(3); // a header takes no data
        QCOMPARE(header->AsDouble(), 0.0);
        auto text = NewItem(T::lsNAR);
        QVERIFY_THROWS_EXCEPTION(ECRFItemTypeError, text->AsDouble());
        try {
            text->AsDouble();
        } catch (const ECRFItemTypeError& e) {
            QCOMPARE(e.Message(),
                     QString("Can not get double when no FOnCalc event\nVarName=\"Vekt\", ItemType=\"NAR\""));
        }
        text->SetAsDouble(2.5);
        QCOMPARE(text->AsString(), QString("2,5"));
    }

    void textThatIsNoNumberKeepsTheValue_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<QString>("input");
        QTest::newRow("number") << T::lsQN << "12,5x";
        QTest::newRow("number with two points") << T::lsQN << "1.234.5";
        QTest::newRow("answer") << T::lsORD << "Ja";
    }
    void textThatIsNoNumberKeepsTheValue()
    {
        QFETCH(TCRFItemType, type);
        QFETCH(QString, input);
        auto item = NewItem(type);
        item->SetAsString("1");
        QVERIFY_THROWS_EXCEPTION(EConvertError, item->SetAsString(input));
        QCOMPARE(item->AsString(), QString("1"));
        QCOMPARE(item->AsDouble(), 1.0);
    }

    void calculatedItemTakesValuesOnlyWhileLoading()
    {
        auto item = NewItem(T::lsQN, {{"Expression", "W*2"}});
        QVERIFY(item->ReadOnly());
        QVERIFY(!item->CanEdit());
        item->SetAsDouble(5);
        QVERIFY(item->IsNan());
        {
            TLoadScope loading;
            item->SetAsDouble(5);
            QCOMPARE(item->AsDouble(), 5.0);
            item->SetAsDouble(10000); // out of range: empty, no error
            QVERIFY(item->IsNan());
        }
    }

    void validValueAgainstIsValid_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("validValue");
        QTest::addColumn<bool>("isValid");
        QTest::newRow("below") << 9.0 << false << false;
        QTest::newRow("the minimum") << 10.0 << false << true;
        QTest::newRow("inside") << 15.0 << true << true;
        QTest::newRow("the maximum") << 20.0 << true << true;
        QTest::newRow("above") << 21.0 << false << false;
    }
    void validValueAgainstIsValid()
    {
        QFETCH(double, value);
        QFETCH(bool, validValue);
        QFETCH(bool, isValid);
        auto item = NewItem(T::lsQN, {{"MinExpression", "10"}, {"MaxExpression", "20.0"}});
        QCOMPARE(item->ValidValue(value), validValue);
        item->SetIgnoreRange(true); // stores without the range error
        item->SetAsDouble(value);
        item->SetIgnoreRange(false);
        QCOMPARE(item->IsValid(), isValid);
    }

    void rangesByType_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<QVariantMap>("definition");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::newRow("number without limits") << T::lsQN << QVariantMap() << 0.0 << 9999.0;
        QTest::newRow("number limits read in English")
            << T::lsQN << QVariantMap{{"MinExpression", "-2.5"}, {"MaxExpression", "1e3"}} << -2.5 << 1000.0;
        QTest::newRow("answers") << T::lsORD << QVariantMap() << 0.0 << 3.0;
        QTest::newRow("date without limits")
            << T::itDATE << QVariantMap() << EncodeDate(1926, 1, 1).Value << EncodeDate(2028, 6, 30).Value;
        QTest::newRow("text") << T::lsNAR << QVariantMap() << 0.0 << 9999.0;
    }
    void rangesByType()
    {
        QFETCH(TCRFItemType, type);
        QFETCH(QVariantMap, definition);
        QFETCH(double, min);
        QFETCH(double, max);
        auto item = NewItem(type, definition);
        QCOMPARE(item->MinValue(), min);
        QCOMPARE(item->MaxValue(), max);
    }

    void orderedItemWithoutAnswersRangesZeroToOne()
    {
        auto item = NewItem(T::lsORD);
        item->SetEnum(nullptr);
        QCOMPARE(item->MinValue(), 0.0);
        QCOMPARE(item->MaxValue(), 1.0);
        item->SetAsInteger(1);
        QVERIFY(item->IsValid());
        QVERIFY_THROWS_EXCEPTION(ERangeError, item->SetAsInteger(2));
        QVERIFY(!item->IsValid());
    }

    void plainLimitsAreNotCalculated()
    {
        auto item = NewItem(T::lsQN, {{"MinExpression", "10"}, {"MaxExpression", "20"}});
        int calls = 0;
        item->SetCalcEvent([&calls](QObject*, TCRFItemEvalType, bool& ADone) {
            ++calls;
            ADone = true;
            return 0.0;
        });
        item->SetAsDouble(15);
        for (int i = 0; i < 10; ++i) {
            QVERIFY(item->IsValid());
            QCOMPARE(item->AsString(), QString("15"));
            QCOMPARE(item->Str(TStrType::stNUM), QString("15"));
        }
        QCOMPARE(calls, 0);
        auto calculated = NewItem(T::lsQN, {{"MaxExpression", "W*2"}});
        calculated->SetCalcEvent([&calls](QObject*, TCRFItemEvalType AType, bool& ADone) {
            ++calls;
            ADone = AType == TCRFItemEvalType::evMax;
            return 30.0;
        });
        QCOMPARE(calculated->MaxValue(), 30.0);
        QCOMPARE(calls, 1);
        auto date =
            NewItem(T::itDATE, {{"MinExpression", "01.01.2000"}, {"MaxExpression", "31.12.2030"}}, "Dato");
        date->SetCalcEvent([&calls](QObject*, TCRFItemEvalType, bool& ADone) {
            ++calls;
            ADone = false;
            return 0.0;
        });
        date->SetAsString("0103");
        for (int i = 0; i < 10; ++i)
            QCOMPARE(date->Str(TStrType::stNUM), QString("01.03.2026"));
        QCOMPARE(calls, 1);
    }

    void failingMaximumIsLogged()
    {
        auto item = NewItem(T::lsQN, {{"MaxExpression", "W*2"}});
        item->SetCalcEvent([](QObject*, TCRFItemEvalType, bool&) -> double { throw EMathError("no W"); });
        QCOMPARE(item->MaxValue(), 9999.0);
        QVERIFY(FLog.Contains("TCRFItem.Get_MaxValue error MID=Vekt: no W"));
    }

    void dataChanged_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<QVariantMap>("definition");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("input"); // "-" leaves the value
        QTest::addColumn<bool>("changed");
        const QVariantMap oneDecimal{{"Decimals", 1}};
        QTest::newRow("untouched") << T::lsQN << oneDecimal << QVariant(12.5) << "-" << false;
        QTest::newRow("new number") << T::lsQN << oneDecimal << QVariant(12.5) << "13" << true;
        QTest::newRow("same number typed with a point")
            << T::lsQN << oneDecimal << QVariant(12.5) << "12.5" << false;
        QTest::newRow("same text after rounding")
            << T::lsQN << QVariantMap() << QVariant(12.5) << "13" << false;
        QTest::newRow("0,0 against empty") << T::lsNOM << QVariantMap() << QVariant("0,0") << "" << false;
        QTest::newRow("only letter case") << T::lsNOM << QVariantMap() << QVariant("abc") << "ABC" << false;
        QTest::newRow("emptied") << T::lsNOM << QVariantMap() << QVariant("abc") << "" << true;
        QTest::newRow("calculated 0 against empty")
            << T::lsQN << QVariantMap{{"Expression", "W"}} << QVariant(0.0) << "" << false;
        QTest::newRow("typed 0 against empty") << T::lsQN << QVariantMap() << QVariant(0.0) << "" << true;
    }
    void dataChanged()
    {
        QFETCH(QString, input);
        QFETCH(TCRFItemType, type);
        QFETCH(QVariantMap, definition);
        QFETCH(QVariant, stored);
        QFETCH(bool, changed);
        auto item = NewItem(type, definition);
        TLoadScope loading; // lets the calculated item take both values
        item->SetOriginalValue(stored, "", 1, 1, 1);
        if (input != "-")
            item->SetAsString(input);
        QCOMPARE(item->DataChanged(), changed);
    }

    void needsSaving_data()
    {
        QTest::addColumn<QVariantMap>("definition");
        QTest::addColumn<QString>("input");
        QTest::addColumn<TCRFItemReadStatus>("read");
        QTest::addColumn<TCRFItemLockStatus>("lock");
        QTest::addColumn<bool>("comment");
        QTest::addColumn<bool>("needsSaving");
        const auto direct = TCRFItemReadStatus::rsDirect;
        const auto carried = TCRFItemReadStatus::rsCarried;
        const auto undefined = TCRFItemReadStatus::rsUndefined;
        const auto unlocked = TCRFItemLockStatus::lckUnlocked;
        QTest::newRow("unchanged direct") << QVariantMap() << "-" << direct << unlocked << false << false;
        QTest::newRow("changed") << QVariantMap() << "13,5" << direct << unlocked << false << true;
        QTest::newRow("comment changed") << QVariantMap() << "-" << direct << unlocked << true << true;
        QTest::newRow("carried forward") << QVariantMap() << "-" << carried << unlocked << false << true;
        QTest::newRow("locked, not stored")
            << QVariantMap() << "-" << direct << TCRFItemLockStatus::lckYesButUnsaved << false << true;
        QTest::newRow("stored as locked")
            << QVariantMap() << "13" << direct << TCRFItemLockStatus::lckYes << false << false;
        QTest::newRow("read-only definition")
            << QVariantMap{{"ReadOnly", true}} << "13" << direct << unlocked << false << false;
        QTest::newRow("emptied, read before") << QVariantMap() << "" << direct << unlocked << false << true;
        QTest::newRow("invalid, never read")
            << QVariantMap() << "" << undefined << unlocked << false << false;
    }
    void needsSaving()
    {
        QFETCH(QString, input);
        QFETCH(QVariantMap, definition);
        QFETCH(TCRFItemReadStatus, read);
        QFETCH(TCRFItemLockStatus, lock);
        QFETCH(bool, comment);
        QFETCH(bool, needsSaving);
        auto item = NewItem(T::lsQN, definition);
        item->SetOriginalValue(12.5, "", 1, 1, 1);
        if (input != "-")
            item->SetAsString(input);
        item->SetOriginalStatus(read, lock, 1, 0);
        if (comment)
            item->SetComment("målt sittende");
        QCOMPARE(item->NeedsSaving(), needsSaving);
    }

    void commentChangedOnlyBeyondLetterCase()
    {
        auto item = NewItem(T::lsQN);
        item->SetOriginalValue(QVariant(), "  Målt hjemme ", 1, 1, 1);
        QCOMPARE(item->Comment(), QString("Målt hjemme"));
        QVERIFY(!item->CommentChanged());
        item->SetComment("målt hjemme");
        QVERIFY(!item->CommentChanged());
        item->SetComment(" Målt på kontoret ");
        QVERIFY(item->CommentChanged());
        QCOMPARE(item->Comment(), QString("Målt på kontoret"));
        QVERIFY(item->HasComment());
    }

    void hidingClearsByStrategy_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<QVariantMap>("definition");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("afterHiding");
        QTest::addColumn<TCRFItemClearStrategy>("strategy");
        QTest::newRow("answer cleared") << T::lsORD << QVariantMap() << "1"
                                        << "" << TCRFItemClearStrategy::clrAfterHide;
        QTest::newRow("answer back to its default") << T::lsORD << QVariantMap{{"DefaultValue", "0"}} << "1"
                                                    << "0" << TCRFItemClearStrategy::clrAfterHide;
        QTest::newRow("number kept") << T::lsQN << QVariantMap() << "12"
                                     << "12" << TCRFItemClearStrategy::clrBeforeSave;
        QTest::newRow("text kept") << T::lsNAR << QVariantMap() << "x"
                                   << "x" << TCRFItemClearStrategy::clrBeforeSave;
        QTest::newRow("read-only answer kept") << T::lsORD << QVariantMap{{"ReadOnly", true}} << "1"
                                               << "1" << TCRFItemClearStrategy::clrAfterHide;
    }
    void hidingClearsByStrategy()
    {
        QFETCH(TCRFItemType, type);
        QFETCH(QVariantMap, definition);
        QFETCH(QString, input);
        QFETCH(TCRFItemClearStrategy, strategy);
        QFETCH(QString, afterHiding);
        auto item = NewItem(type, definition);
        item->SetAsString(input);
        item->SetComment("kommentar");
        QCOMPARE(item->ClearStrategy(), strategy);
        QStringList told;
        item->OnVisibility = [&told](ICRFItem* AItem) { told << "visibility " + AItem->AsString(); };
        item->OnChange = [&told](ICRFItem* AItem) { told << "change " + AItem->AsString(); };
        item->SetVisible(false);
        QCOMPARE(item->AsString(), afterHiding);
        QVERIFY(!item->Visible());
        QVERIFY(item->VisibilityChanged());
        QCOMPARE(told.first(), QString("visibility ") + input);
        const bool cleared = item->AsString() != input;
        QCOMPARE(told.size(), cleared ? 2 : 1);
        QVERIFY(FLog.Contains("Hide Vekt"));
    }

    void fixedVisibilityIsNeverSwitched_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("afterHide");
        QTest::newRow("hidden") << 0 << 0 << false << false;
        QTest::newRow("shown") << 1 << 1 << true << false;
        QTest::newRow("always shown") << 2 << 2 << true << true;
        QTest::newRow("always hidden") << 3 << 3 << false << false;
        QTest::newRow("delivered hidden") << -1 << 3 << false << false;
    }
    void fixedVisibilityIsNeverSwitched()
    {
        QFETCH(int, set);
        QFETCH(int, stored);
        QFETCH(bool, visible);
        QFETCH(bool, afterHide);
        auto item = NewItem(T::lsQN);
        item->SetVisibility(set);
        QCOMPARE(int(item->Visibility()), stored);
        QCOMPARE(item->Visible(), visible);
        item->SetVisible(false);
        QCOMPARE(item->Visible(), afterHide);
    }

    void invalidVisibilityIsRefused()
    {
        auto item = NewItem(T::lsQN);
        item->SetVisibility(7);
        QCOMPARE(int(item->Visibility()), 1);
        QVERIFY(FLog.Contains("TCRFItem.Set_Visibility: Invalid visibility value for MID=Vekt (7)"));
    }

    void storedValues_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("number") << T::lsQN << QVariant(12.5) << "12,5" << true << "12,5";
        QTest::newRow("number text with a point") << T::lsQN << QVariant("12.5") << "12,5" << true << "12,5";
        QTest::newRow("number text with a comma") << T::lsQN << QVariant("12,5") << "12,5" << true << "12,5";
        QTest::newRow("null") << T::lsQN << NullVariant() << "" << false << "";
        QTest::newRow("NaN") << T::lsQN << QVariant(NaN) << "" << false << "";
        QTest::newRow("out of range stays stored") << T::lsQN << QVariant(12000.0) << "" << false << "";
        QTest::newRow("answer") << T::lsORD << QVariant(3) << "3" << true << "3";
        QTest::newRow("date with time of day")
            << T::itDATE << QVariant(QDateTime(QDate(2026, 5, 1), QTime(14, 30))) << "01.05.2026 14:30:00"
            << true << "01.05.2026 14:30:00";
        QTest::newRow("date as a day count")
            << T::itDATE << QVariant(Today.Value) << "15.05.2026" << true << "15.05.2026";
        QTest::newRow("free text") << T::lsNAR << QVariant(" hoste ") << "hoste" << true << "hoste";
    }
    void storedValues()
    {
        QFETCH(TCRFItemType, type);
        QFETCH(QVariant, stored);
        QFETCH(QString, asString);
        QFETCH(bool, valid);
        QFETCH(QString, loaded);
        auto item = NewItem(type, {{"Decimals", type == T::lsQN ? 1 : 0}});
        item->SetEditorText("halvskrevet");
        int changes = 0;
        item->OnChange = [&changes](ICRFItem*) { ++changes; };
        item->SetOriginalValue(stored, " merknad ", 30, 31, 32);
        QCOMPARE(item->AsString(), asString);
        QCOMPARE(item->IsValid(), valid);
        QCOMPARE(item->OriginalValue(), loaded);
        QCOMPARE(item->Comment(), QString("merknad"));
        QVERIFY(!item->CommentChanged());
        QCOMPARE(item->SetByEventNo(), 30);
        QCOMPARE(item->SetByEventId(), 31);
        QCOMPARE(item->RowId(), 32);
        QCOMPARE(item->EditorText(), QString());
        QCOMPARE(changes, 0);
        QVERIFY(!item->DataChanged());
    }

    void storedOutOfRangeValueKeepsItsNumber()
    {
        auto item = NewItem(T::lsQN);
        item->SetOriginalValue(12000.0, "k", 3, 4, 5);
        item->SetOriginalStatus(TCRFItemReadStatus::rsDirect, TCRFItemLockStatus::lckUnlocked, 5, 1);
        QCOMPARE(item->AsDouble(), 12000.0);
        QCOMPARE(item->ReadStatus(), TCRFItemReadStatus::rsDirect);
        QCOMPARE(item->ChangeCount(), 1);
    }

    void clearAndReset()
    {
        auto item = NewItem(T::lsQN, {{"DefaultValue", "70"}});
        item->SetOriginalValue(80.0, "k", 3, 4, 5);
        item->SetEditorText("8");
        int changes = 0;
        item->OnChange = [&changes](ICRFItem*) { ++changes; };
        item->Clear(true);
        QCOMPARE(item->AsString(), QString("70"));
        QCOMPARE(item->Comment(), QString());
        QCOMPARE(changes, 1);
        QCOMPARE(item->RowId(), 5);
        item->Clear(true);
        QCOMPARE(changes, 1);
        item->Clear(false);
        QCOMPARE(item->RowId(), 0);
        QCOMPARE(item->OriginalValue(), QString("70"));
        QCOMPARE(item->EditorText(), QString());
        item->Reset();
        QVERIFY(item->IsNan());
        QCOMPARE(item->OriginalValue(), QString());
        QCOMPARE(changes, 1);
    }

    void locking_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<QVariantMap>("definition");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("lockable");
        QTest::newRow("valid number") << T::lsQN << QVariantMap() << "5" << true;
        QTest::newRow("empty number") << T::lsQN << QVariantMap() << "" << false;
        QTest::newRow("calculated") << T::lsQN << QVariantMap{{"Expression", "W"}} << "" << false;
        QTest::newRow("header") << T::itH1 << QVariantMap{{"ItemText", "Overskrift"}} << "" << false;
        QTest::newRow("text") << T::lsNAR << QVariantMap() << "x" << true;
    }
    void locking()
    {
        QFETCH(bool, lockable);
        QFETCH(TCRFItemType, type);
        QFETCH(QVariantMap, definition);
        QFETCH(QString, input);
        auto item = NewItem(type, definition);
        item->SetAsString(input);
        QCOMPARE(item->Lockable(), lockable);
        QCOMPARE(item->Lock(), lockable);
        QCOMPARE(item->IsLocked(), lockable);
        QCOMPARE(item->NeedsLocking(), lockable);
        QVERIFY(!item->Lock());
    }

    void displayColumns_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<QVariantMap>("definition");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("txt");
        QTest::newRow("number") << T::lsQN << QVariantMap{{"UnitStr", "kg"}} << "70"
                                << "70"
                                << "kg";
        QTest::newRow("answer with its score") << T::lsORD << QVariantMap() << "1"
                                               << "10"
                                               << "Ja";
        QTest::newRow("free text") << T::lsNAR << QVariantMap() << "hoste"
                                   << "5"
                                   << "hoste";
        QTest::newRow("empty date") << T::itDATE
                                    << QVariantMap{{"MinExpression", "01.01.2020"},
                                                   {"MaxExpression", "31.12.2030"}}
                                    << ""
                                    << ""
                                    << "01.01.2020 - 31.12.2030";
        QTest::newRow("empty optional date") << T::itDATE
                                             << QVariantMap{{"MinExpression", "01.01.2020"},
                                                            {"MaxExpression", "31.12.2030"},
                                                            {"Optional", true}}
                                             << ""
                                             << ""
                                             << "01.01.2020 - 31.12.2030 ( 0 = Uspesifisert dato)";
        QTest::newRow("unspecified date") << T::itDATE << QVariantMap{{"MinExpression", "0"}} << "0"
                                          << "0"
                                          << "Uspesifisert";
        QTest::newRow("unspecified date outside the range") << T::itDATE << QVariantMap() << "0"
                                                            << ""
                                                            << "Uspesifisert";
        QTest::newRow("yesterday") << T::itDATE << QVariantMap() << "-1"
                                   << "14.05.2026"
                                   << "i går (torsdag)";
    }
    void displayColumns()
    {
        QFETCH(TCRFItemType, type);
        QFETCH(QVariantMap, definition);
        QFETCH(QString, input);
        QFETCH(QString, num);
        QFETCH(QString, txt);
        auto item = NewItem(type, definition);
        item->SetAsString(input);
        QCOMPARE(item->Str(TStrType::stID), QString("42"));
        QCOMPARE(item->Str(TStrType::stQ), QString("Vekt?"));
        QCOMPARE(item->Str(TStrType::stNUM), num);
        QCOMPARE(item->Str(TStrType::stTXT), txt);
    }

    void normalize_data()
    {
        QTest::addColumn<TCRFItemType>("type");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("newQuestion");
        QTest::addColumn<QString>("newHeader");
        QTest::newRow("symbols") << T::lsQN << ""
                                 << "Temp &deg;C &reg;"
                                 << ""
                                 << "Temp °C ®"
                                 << "";
        QTest::newRow("unit in brackets") << T::lsQN << "kg"
                                          << "Vekt (KG) i dag (kg)"
                                          << ""
                                          << "Vekt i dag"
                                          << "";
        QTest::newRow("header from question") << T::itH1 << ""
                                              << "Røyking"
                                              << ""
                                              << ""
                                              << "Røyking";
        QTest::newRow("header equal to question") << T::lsQN << ""
                                                  << "Vekt"
                                                  << "VEKT"
                                                  << "Vekt"
                                                  << "";
        QTest::newRow("header kept") << T::lsQN << ""
                                     << "Vekt"
                                     << "Mål"
                                     << "Vekt"
                                     << "Mål";
    }
    void normalize()
    {
        QFETCH(TCRFItemType, type);
        QFETCH(QString, unit);
        QFETCH(QString, question);
        QFETCH(QString, header);
        QFETCH(QString, newQuestion);
        QFETCH(QString, newHeader);
        auto item = NewItem(type, {{"UnitStr", unit}, {"ItemText", question}, {"ItemHeader", header}});
        item->Normalize();
        QCOMPARE(item->Question(), newQuestion);
        QCOMPARE(item->Header(), newHeader);
    }

    void checklistBecomesHeader()
    {
        auto item = NewItem(T::itCHECKLIST, {{"ItemText", "Symptomer"}});
        item->ChangeToHeader();
        QCOMPARE(item->ItemType(), T::itH1);
        QVERIFY(item->ChecklistHeader());
        QCOMPARE(item->Header(), QString("Symptomer"));
        auto number = NewItem(T::lsQN);
        QVERIFY_THROWS_EXCEPTION(ECRFInvalidMetadata, number->ChangeToHeader());
        QCOMPARE(number->ItemType(), T::lsQN);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, number->SetEnum(&FAnswers));
    }

    void textComesFromTheItemNarrator()
    {
        auto item = NewItem(T::lsQN);
        QCOMPARE(item->Text(), QString("ItemNarrator missing"));
        TFakeItemText narrator;
        TItemTextScope scope(&narrator);
        QCOMPARE(item->Text(), QString("Tekst om Vekt"));
    }

    void macroValues()
    {
        TFakeEventMap map(1);
        TEventMapScope scope(&map);
        auto item = NewItem(T::lsQN, {{"UnitStr", "kg"}, {"Decimals", 1}});
        QCOMPARE(item->DefaultProperty(), NullVariant());
        item->SetOriginalValue(70.26, "", int(Today.Value) - 1, 5, 6);
        QCOMPARE(item->DefaultProperty(), QVariant(70.26));
        QVariant value;
        QVERIFY(item->TryGetValue("ValueWithUnit", value));
        QCOMPARE(value.toString(), QString("70,3 kg"));
        QVERIFY(item->TryGetValue("asstring", value));
        QCOMPARE(value.toString(), QString("70,3"));
        QObject* event = nullptr;
        QVERIFY(item->TryGetObject("EVENT", event));
        QVERIFY(event->property("DateStr").isValid());
        QCOMPARE(event->property("DateStr").toString(), QString("15.05.2026"));
        QCOMPARE(event->property("RowId").toInt(), 6);
        QStringList names;
        item->GetObjectNames(names);
        QCOMPARE(names, QStringList{"Event"});
        QVERIFY(!item->TryGetObject("Row", event));

        auto text = NewItem(T::lsNAR, {}, "Merknad", 43);
        text->SetAsString("a{b}\\c");
        QCOMPARE(text->AsRTF(), QString("a\\{b\\}\\\\c"));
        QCOMPARE(text->DefaultProperty(), QVariant("a{b}\\c"));
        auto date = NewItem(T::itDATE, {}, "Dato", 44);
        date->SetAsDouble(EncodeDate(2026, 3, 1).Value);
        QCOMPARE(date->AsYMD(), QString("2026-03-01"));
        QCOMPARE(date->AsEnum(), 1);
        auto header = NewItem(T::itH1, {{"ItemText", "Røyking"}}, "H", 45);
        header->Normalize();
        QCOMPARE(header->DefaultProperty(), QVariant("Røyking"));
    }

    void scoresAndEnums()
    {
        auto item = NewItem(T::lsORD);
        QCOMPARE(item->AsScore(), -1.0);
        item->SetAsScore(5);
        QCOMPARE(item->AsInteger(), 3);
        QCOMPARE(item->AsScore(), 5.0);
        QCOMPARE(item->AsEnum(), 3);
        QCOMPARE(item->AsVariant(), QVariant(3));
        QCOMPARE(item->MaxScore(), 10.0);
        QCOMPARE(item->EditHint(), QString("Nei / Ja / Vet ikke"));
        auto number = NewItem(T::lsQN, {{"UnitStr", "kg"}, {"MaxExpression", "300"}});
        QCOMPARE(number->EditHint(), QString("0 - 300 kg "));
        QCOMPARE(number->AsVariant(), NullVariant());
    }

    void dependentItemsSortedOnce()
    {
        auto item = NewItem(T::lsQN);
        item->AddDependentItem("BMI");
        item->AddDependentItem("");
        item->AddDependentItem("Alder");
        item->AddDependentItem("BMI");
        QCOMPARE(item->AffectedItems(), (QStringList{"Alder", "BMI"}));
        QVERIFY(FLog.Contains("TCRFItem.AddDependentItem: Vekt affects Alder,BMI"));
    }

    void listSpellings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("as written") << "Weight" << true;
        QTest::newRow("upper case") << "WEIGHT" << true;
        QTest::newRow("lower case") << "weight" << true;
        QTest::newRow("mixed otherwise") << "WEIGht" << false;
        QTest::newRow("item id") << "7" << true;
    }
    void listSpellings()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        auto list = MakeOwned<TInputItemList>(&FLog);
        list->Add(MakeOwned<TCRFItem>(nullptr, 7, "Weight", T::lsQN, &FLog));
        QObject* object = nullptr;
        QCOMPARE(list->TryGetObject(name, object), found);
        ICRFItem* item = nullptr;
        QCOMPARE(list->TryGetItem(name, item) || list->TryGetItem(name.toInt(), item), found);
    }

    void listRefusals_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("same id") << 1 << "Other"
                                 << "Item exists 1";
        QTest::newRow("same name") << 2 << "aB"
                                   << "Item exists aB";
        QTest::newRow("differs only in case") << 2 << "Ab"
                                              << "Item exists Ab";
        QTest::newRow("lower case of it") << 2 << "ab"
                                          << "Item exists ab";
    }
    void listRefusals()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(QString, error);
        auto list = MakeOwned<TInputItemList>(&FLog);
        TCRFItem* first =
            static_cast<TCRFItem*>(list->Add(MakeOwned<TCRFItem>(nullptr, 1, "aB", T::lsQN, &FLog)));
        try {
            list->Add(MakeOwned<TCRFItem>(nullptr, id, name, T::lsQN, &FLog));
            QFAIL("refused");
        } catch (const ECRFInvalid& e) {
            QCOMPARE(e.Message(), error);
        }
        QCOMPARE(list->Count(), 1);
        TCRFItem* item = nullptr;
        QVERIFY(list->TryGetItem("AB", item));
        QCOMPARE(item, first);
    }

    void listRefusesForeignItems()
    {
        auto list = MakeOwned<TInputItemList>(&FLog);
        try {
            list->Add(MakeOwned<TCRFMetaFormItem>(nullptr, 1, "X", T::lsQN));
            QFAIL("refused");
        } catch (const EArgumentException& e) {
            QCOMPARE(e.Message(), QString("TInputItemList.Add(TCRFMetaFormItem): Wrong object type"));
        }
    }

    void listExtractForgetsEverySpelling()
    {
        auto list = MakeOwned<TInputItemList>(&FLog);
        auto* weight =
            static_cast<TCRFItem*>(list->Add(MakeOwned<TCRFItem>(nullptr, 7, "Weight", T::lsQN, &FLog)));
        list->Add(MakeOwned<TCRFItem>(nullptr, 8, "Height", T::lsQN, &FLog));
        TOwned<TCRFMetaFormItem> extracted = list->Extract(weight);
        QCOMPARE(extracted.get(), weight);
        for (const QString name : {"Weight", "WEIGHT", "weight"}) {
            TCRFItem* item = nullptr;
            QVERIFY2(!list->TryGetItem(name, item), qPrintable(name));
        }
        TCRFItem* height = nullptr;
        QVERIFY(list->TryGetItem("HEIGHT", height));
        QStringList names;
        list->GetObjectNames(names);
        QCOMPARE(names, QStringList{"8"});
        list->Add(std::move(extracted));
        QCOMPARE(list->Count(), 2);
    }

    void listClearData()
    {
        auto list = MakeOwned<TInputItemList>(&FLog);
        auto* item =
            static_cast<TCRFItem*>(list->Add(MakeOwned<TCRFItem>(nullptr, 7, "Weight", T::lsQN, &FLog)));
        item->SetOriginalValue(70.0, "k", 1, 2, 3);
        list->ClearData();
        QVERIFY(item->IsNan());
        QCOMPARE(item->RowId(), 3);
    }
};

QTEST_GUILESS_MAIN(TestInputItem)
#include "tst_input_item.moc"
