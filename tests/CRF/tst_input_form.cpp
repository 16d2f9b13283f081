// The filled form over a small fixture (a header section with a calculated
// body mass index and a carried-forward diagnosis, a smoking section whose
// answer shows or hides the number of cigarettes): the load bracket, change
// propagation, visibility actions and self-hiding headers, status and
// completeness, which stored values an item wants, the calculator's local
// variables, macro lookups, signing, and definitions that read each other
// in a circle.

#include "CRF/CRF.Input.Form.Status.h"
#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Input.Lists.h"
#include "CRF/CRF.Meta.Enum.h"
#include "CRF/CRF.Meta.FormAction.h"

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Expressions.Parser.h"
#include "common/FormFixtures.h"
#include "common/RecordingLog.h"

#include <QtTest>
#include <cmath>
#include <memory>

namespace {
using T = TCRFItemType;

const TDateTime Today = EncodeDate(2026, 5, 15);
const int FormEventNo = 100;
const int FormEventId = 7;

// Now in every test.
const TDateTime NowOfTests(Today.Value + 0.25);

// Answers only the target name of an evaluation.
class TTargetParser : public IExpressionParser
{
public:
    QString Target;
    QString GetVarName() const override { return Target; }
    bool TryParseExpression(const QString&, const QString&, double&) override { return false; }
};

class TStatusObserver : public ICRFFormStatusObserver
{
public:
    QList<QPair<TCRFFormStatus, int>> Seen;
    void AfterFormStatusChange(ICRFForm* AForm) override
    {
        Seen << qMakePair(AForm->FormStatus(), AForm->FormComplete());
    }
};

class TItemObserver : public ICRFItemObserver
{
public:
    QStringList Seen;
    void AfterItemChange(ICRFItem* AItem) override { Seen << AItem->VarName(); }
};

// A form over its own parser, as the main window wires one.
struct TFixtureForm
{
    TRecordingLog& Log;
    std::unique_ptr<TExpressionParser> Parser;
    TOwned<TCRFForm> Form;
    TFakeClinForm ClinForm;
    std::vector<std::unique_ptr<TCRFEnum>> Answers;

    explicit TFixtureForm(TRecordingLog& ALog, const QVariantMap& AHeader = {})
        : Log(ALog), Parser(std::make_unique<TExpressionParser>(nullptr, &ALog))
    {
        Form = MakeOwned<TCRFForm>(Parser.get(), &ALog);
        TCRFForm* form = Form.get();
        Parser->OnTryGetLocalVariable = [form](IExpressionParser* AParser, const QString& AName,
                                               long double& AValue) {
            return form->GetLocalVariable(AParser, AName, AValue);
        };
        LoadFormHeader(form, 12, "KOLS", AHeader);
        ClinForm.FClinFormId = 55;
        ClinForm.FEventNum = FormEventNo;
        ClinForm.FEventId = FormEventId;
        ClinForm.FEventTime = TDateTime(Today.Value - 3);
        ClinForm.FFormId = 12;
    }

    TCRFItem* Add(int AId, const QString& AName, T AType, const QVariantMap& ADefinition = {})
    {
        TCRFItem* item = Form->Add(AId, AName, AType);
        LoadItemDefinition(item, ADefinition);
        item->Normalize();
        item->SetCalcEvent(Form->CalcEvent());
        Form->AddItemToPage(1, item);
        return item;
    }

    TCRFItem* AddAnswers(int AId, const QString& AName,
                         const QList<std::tuple<int, QString, double>>& AOptions,
                         const QVariantMap& ADefinition = {})
    {
        TCRFItem* item = Add(AId, AName, T::lsORD, ADefinition);
        Answers.push_back(std::make_unique<TCRFEnum>(AId));
        LoadAnswers(Answers.back().get(), AId, AOptions, &Log);
        item->SetEnum(Answers.back().get());
        return item;
    }

    TCRFItem* Item(const QString& AName) const
    {
        TCRFItem* item = nullptr;
        if (!Form->TryGetItem(AName, item))
            throw ECRFInvalid("no item " + AName);
        return item;
    }

    // Stores a value as the stored-data layer does.
    void Stored(const QString& AName, const QVariant& AValue, int AEventNo = FormEventNo,
                TCRFItemReadStatus ARead = TCRFItemReadStatus::rsDirect, const QString& AComment = QString())
    {
        TCRFItem* item = Item(AName);
        item->SetOriginalValue(AValue, AComment, AEventNo, AEventNo == FormEventNo ? FormEventId : 3,
                               500 + item->ItemId());
        item->SetOriginalStatus(ARead, TCRFItemLockStatus::lckUnlocked, 500 + item->ItemId(), 1);
    }

    ~TFixtureForm()
    {
        Form.reset();
        Answers.clear();
    }
};

// The fixture: a header, weight and height with the calculated body mass
// index and ten times it, a carried-forward diagnosis; a second header,
// smoking and the cigarettes shown only for a smoker.
std::unique_ptr<TFixtureForm> KolsForm(TRecordingLog& ALog, const QVariantMap& AHeader = {})
{
    auto fixture = std::make_unique<TFixtureForm>(ALog, AHeader);
    fixture->Add(1, "HDR1", T::itH1, {{"ItemText", "Vekt og høyde"}});
    fixture->Add(2, "W", T::lsQN, {{"UnitStr", "kg"}, {"MaxExpression", "300"}, {"Decimals", 1}});
    fixture->Add(3, "H", T::lsQN, {{"UnitStr", "cm"}, {"MaxExpression", "250"}});
    fixture->Add(4, "BMI", T::lsQN, {{"Expression", "W/((H/100)*(H/100))"}, {"Decimals", 1}});
    fixture->Add(5, "BMI10", T::lsQN, {{"Expression", "BMI*10"}, {"Decimals", 1}});
    fixture->Add(6, "DIAG", T::lsNAR, {{"CarryForward", 1}, {"Optional", true}, {"ItemText", "Diagnose"}});
    fixture->Add(7, "HDR2", T::itH1, {{"ItemText", "Røyking"}});
    TCRFItem* smoke = fixture->AddAnswers(8, "SMOKE", {{0, "Nei", 0}, {1, "Ja", 1}, {2, "Sluttet", 0.5}},
                                          {{"ItemText", "Røyker du"}});
    TCRFItem* cigs = fixture->Add(9, "CIGS", T::lsQN, {{"MaxExpression", "100"}});
    fixture->Form->Actions()->Add(smoke, cigs, 1, int(TActivation::actActivate));
    fixture->Form->Identify(&fixture->ClinForm);
    return fixture;
}

// Loads the usual stored values: 70 kg, 175 cm, not smoking, and a
// diagnosis carried from an earlier form.
void LoadUsual(TFixtureForm& AFixture)
{
    AFixture.Form->BeginLoad(TCRFRowType::rtStandard);
    AFixture.Stored("W", 70.0);
    AFixture.Stored("H", 175.0);
    AFixture.Stored("SMOKE", 0);
    AFixture.Stored("DIAG", "astma", 90, TCRFItemReadStatus::rsCarried);
    AFixture.Form->EndLoad();
}
} // namespace

Q_DECLARE_METATYPE(TCRFFormStatus)

class TestInputForm : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TFixedClock FClock{NowOfTests};
    TFakeEventMap FEventMap{1};
    std::unique_ptr<TEventMapScope> FEventMapScope;

private slots:
    void initTestCase() { FEventMapScope = std::make_unique<TEventMapScope>(&FEventMap); }
    void cleanupTestCase() { FEventMapScope.reset(); }
    void init() { FLog.Clear(); }

    void loadBracket()
    {
        auto fixture = KolsForm(FLog);
        TCRFForm* form = fixture->Form.get();
        TStatusObserver observer;
        form->CurrentStatus()->AddObserver(&observer);
        form->BeginLoad(TCRFRowType::rtStandard);
        QVERIFY(form->Loading());
        QVERIFY(FormLoadInProgress());
        QVERIFY(form->SuspendRecalc());
        fixture->Stored("W", 70.0);
        fixture->Stored("H", 175.0);
        fixture->Stored("SMOKE", 0);
        fixture->Stored("DIAG", "astma", 90, TCRFItemReadStatus::rsCarried);
        fixture->Stored("BMI", 99.0); // a stored calculated value, computed anew
        QCOMPARE(fixture->Item("BMI")->AsDouble(), 99.0);
        QVERIFY(observer.Seen.isEmpty());
        form->EndLoad();
        QVERIFY(!form->Loading());
        QVERIFY(!FormLoadInProgress());
        QVERIFY(!form->SuspendRecalc());
        QVERIFY(FLog.Contains("TCRFForm.StartLoad: SurveyId=[12] KOLS, EventNo=100"));
        QCOMPARE(form->DataReadDirect, 4);
        QCOMPARE(form->DataReadCarryOver, 1);
        QCOMPARE(fixture->Item("BMI")->AsString(), QString("22,9"));
        QCOMPARE(fixture->Item("BMI10")->AsString(), QString("228,6"));
        QVERIFY(!fixture->Item("CIGS")->Visible());
        QVERIFY(fixture->Item("HDR2")->Visible());
        QCOMPARE(form->FormStatus(), TCRFFormStatus::fsComplete);
        QCOMPARE(form->FormComplete(), 100);
        QCOMPARE(observer.Seen.size(), 1);
        QVERIFY(!form->StatusChanged());
        QCOMPARE(form->LoadedAt().Value, Now().Value);
        QVERIFY(form->Modified()); // the calculation differs from what was stored
        QCOMPARE(form->ChangeList(), QString(" BMI BMI10"));
        QCOMPARE(form->VisibleCount(), 8);
        QCOMPARE(form->GetItemAtRow(7)->VarName(), QString("SMOKE"));
        QVERIFY(!form->GetItemAtRow(8));
        form->CurrentStatus()->RemoveObserver(&observer);
    }

    void changesPropagateAlongTheChain()
    {
        auto fixture = KolsForm(FLog);
        LoadUsual(*fixture);
        TCRFForm* form = fixture->Form.get();
        TItemObserver items;
        form->AddItemObserver(&items);
        QStringList told;
        form->SetOnItemChange([&told](ICRFItem* AItem) { told << AItem->VarName(); });
        QCOMPARE(fixture->Item("W")->AffectedItems(), QStringList{"BMI"});
        QCOMPARE(fixture->Item("BMI")->AffectedItems(), QStringList{"BMI10"});
        fixture->Item("W")->SetAsString("80");
        QCOMPARE(fixture->Item("BMI")->AsString(), QString("26,1"));
        QCOMPARE(fixture->Item("BMI10")->AsString(), QString("261,2"));
        QCOMPARE(items.Seen, (QStringList{"W", "BMI", "BMI10"}));
        QCOMPARE(told, items.Seen);
        QVERIFY(form->Modified());
        QCOMPARE(form->ChangeList(), QString(" W BMI BMI10"));
        QVERIFY(FLog.Contains("Changes:  W BMI BMI10"));
        form->RemoveItemObserver(&items);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, form->SetOnItemChange([](ICRFItem*) {}));
        form->SetOnItemChange(nullptr);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, form->SetOnItemChange(nullptr));
    }

    void answersShowAndHideDetails()
    {
        auto fixture = KolsForm(FLog);
        LoadUsual(*fixture);
        TCRFItem* smoke = fixture->Item("SMOKE");
        TCRFItem* cigs = fixture->Item("CIGS");
        QStringList shown;
        fixture->Form->SetOnItemVisibility(
            [&shown](ICRFItem* AItem) { shown << AItem->VarName() + (AItem->Visible() ? "+" : "-"); });
        smoke->SetAsInteger(1);
        QVERIFY(cigs->Visible());
        cigs->SetAsDouble(10);
        QCOMPARE(fixture->Form->FormComplete(), 100);
        smoke->SetAsInteger(2);
        QVERIFY(!cigs->Visible());
        QCOMPARE(cigs->AsDouble(), 10.0); // a number is kept when hidden
        smoke->SetAsInteger(1);
        QVERIFY(cigs->Visible());
        smoke->SetAsString(""); // no answer hides as well
        QVERIFY(!cigs->Visible());
        QCOMPARE(shown, (QStringList{"CIGS+", "CIGS-", "CIGS+", "CIGS-"}));
        // A master with no action for its new value leaves the detail as it is.
        fixture->Form->Actions()->Clear();
        fixture->Form->Actions()->SetMakesVisible(smoke, cigs, 1, true);
        smoke->SetAsInteger(1);
        QVERIFY(cigs->Visible());
        smoke->SetAsInteger(0);
        QVERIFY(cigs->Visible());
    }

    void headersFollowTheirSection()
    {
        auto fixture = KolsForm(FLog);
        LoadUsual(*fixture);
        TCRFItem* header = fixture->Item("HDR2");
        QVERIFY(header->Visible());
        fixture->Item("SMOKE")->SetVisible(false);
        QVERIFY(!header->Visible());
        QVERIFY(fixture->Item("HDR1")->Visible());
        fixture->Item("SMOKE")->SetVisible(true);
        QVERIFY(header->Visible());
        fixture->Item("SMOKE")->SetVisible(false);
        fixture->Item("CIGS")->SetVisible(true);
        QVERIFY(header->Visible());
    }

    void statusAndCompleteness_data()
    {
        QTest::addColumn<int>("required");
        QTest::addColumn<int>("requiredValid");
        QTest::addColumn<int>("optional");
        QTest::addColumn<int>("optionalValid");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<TCRFFormStatus>("status");
        QTest::addColumn<int>("completeness");
        QTest::newRow("two of three") << 3 << 2 << 0 << 0 << "" << TCRFFormStatus::fsIncomplete << 67;
        QTest::newRow("one of eight, 12.5 to even")
            << 8 << 1 << 0 << 0 << "" << TCRFFormStatus::fsIncomplete << 12;
        QTest::newRow("nothing counted") << 0 << 0 << 0 << 0 << "" << TCRFFormStatus::fsEmpty << 100;
        QTest::newRow("all empty") << 2 << 0 << 1 << 0 << "" << TCRFFormStatus::fsEmpty << 0;
        QTest::newRow("all empty with a comment")
            << 2 << 0 << 1 << 0 << "ring pasienten" << TCRFFormStatus::fsIncomplete << 0;
        QTest::newRow("blank comment") << 2 << 0 << 0 << 0 << "  " << TCRFFormStatus::fsEmpty << 0;
        QTest::newRow("an optional item missing")
            << 2 << 2 << 1 << 0 << "" << TCRFFormStatus::fsComplete << 67;
        QTest::newRow("all valid") << 2 << 2 << 1 << 1 << "" << TCRFFormStatus::fsComplete << 100;
    }
    void statusAndCompleteness()
    {
        QFETCH(int, required);
        QFETCH(int, requiredValid);
        QFETCH(int, optional);
        QFETCH(int, optionalValid);
        QFETCH(QString, comment);
        QFETCH(TCRFFormStatus, status);
        QFETCH(int, completeness);
        TFixtureForm fixture(FLog);
        fixture.Add(1, "HDR", T::itH1, {{"ItemText", "Overskrift"}});
        fixture.Add(2, "MSG", T::itMSG, {{"ItemText", "Husk"}});
        fixture.Add(3, "CALC", T::lsQN, {{"Expression", "1"}});
        fixture.Add(4, "HIDDEN", T::lsQN, {{"Visibility", 3}});
        int id = 10;
        const auto addItems = [&](int ACount, int AValid, bool AOptional) {
            for (int i = 0; i < ACount; ++i) {
                ++id;
                TCRFItem* item = fixture.Add(id, QString("V%1").arg(id), T::lsQN, {{"Optional", AOptional}});
                if (i < AValid)
                    item->SetAsDouble(1);
            }
        };
        addItems(required, requiredValid, false);
        addItems(optional, optionalValid, true);
        fixture.Form->SetComment(comment);
        fixture.Form->RefreshStatus();
        QCOMPARE(fixture.Form->FormStatus(), status);
        QCOMPARE(fixture.Form->FormComplete(), completeness);
    }

    void statusObserversHearOnlyChanges()
    {
        TFixtureForm fixture(FLog);
        TCRFItem* a = fixture.Add(1, "A", T::lsQN);
        fixture.Add(2, "B", T::lsQN);
        fixture.Form->EndLoad();
        TStatusObserver observer;
        fixture.Form->CurrentStatus()->AddObserver(&observer);
        fixture.Form->CurrentStatus()->AddObserver(&observer);
        a->SetAsDouble(1);
        a->SetAsDouble(2);
        QCOMPARE(observer.Seen, (QList<QPair<TCRFFormStatus, int>>{{TCRFFormStatus::fsIncomplete, 50}}));
        QVERIFY(fixture.Form->StatusChanged());
        fixture.Form->CurrentStatus()->Unlock();
        QCOMPARE(fixture.Form->FormStatus(), TCRFFormStatus::fsIncomplete);
    }

    void itemWantsData_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("setByEventNo"); // 0: nothing stored yet
        QTest::addColumn<bool>("setByOwnEvent");
        QTest::addColumn<bool>("includeNewer");
        QTest::addColumn<int>("eventNo");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("own event") << "W" << 0 << false << false << FormEventNo << true;
        QTest::newRow("older, not carried") << "W" << 0 << false << false << 90 << false;
        QTest::newRow("older, carried") << "DIAG" << 0 << false << false << 90 << true;
        QTest::newRow("older than what is held") << "DIAG" << 95 << false << false << 90 << false;
        QTest::newRow("newer than what is held") << "DIAG" << 85 << false << false << 90 << true;
        QTest::newRow("already from this form")
            << "W" << FormEventNo << true << false << FormEventNo << false;
        QTest::newRow("later event") << "DIAG" << 0 << false << false << 110 << false;
        QTest::newRow("later event, newer data wanted") << "W" << 0 << false << true << 110 << true;
        QTest::newRow("newer data over this form's own value")
            << "W" << FormEventNo << true << true << 110 << true;
        QTest::newRow("newer data, older than what is held")
            << "W" << FormEventNo << true << true << 90 << false;
    }
    void itemWantsData()
    {
        QFETCH(bool, includeNewer);
        QFETCH(QString, item);
        QFETCH(int, setByEventNo);
        QFETCH(bool, setByOwnEvent);
        QFETCH(int, eventNo);
        QFETCH(bool, wanted);
        auto fixture = KolsForm(FLog);
        fixture->Form->SetIncludeNewerData(includeNewer);
        TCRFItem* target = fixture->Item(item);
        const int setBy = setByEventNo;
        if (setBy > 0)
            target->SetOriginalValue(QVariant(), "", setBy, setByOwnEvent ? FormEventId : 4, 1);
        QCOMPARE(fixture->Form->ItemWantsData(target, eventNo), wanted);
    }

    void localVariables_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("calculateInvalid");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("registers"); // item that now affects the target
        const double now = Today.Value + 0.25;
        QTest::newRow("item") << "W"
                              << "BMI" << false << true << 70.0 << "W";
        QTest::newRow("item in lower case") << "w"
                                            << "" << false << true << 70.0 << "";
        QTest::newRow("empty item") << "CIGS"
                                    << "X" << false << false << -1.0 << "CIGS";
        QTest::newRow("empty item counted") << "CIGS"
                                            << "X" << true << true << -1.0 << "CIGS";
        QTest::newRow("now") << "now"
                             << "" << false << true << now << "";
        QTest::newRow("form date") << "FORMDATE"
                                   << "" << false << true << Today.Value - 3 << "";
        QTest::newRow("form date dotted") << "Form.Date"
                                          << "" << false << true << Today.Value - 3 << "";
        QTest::newRow("this year") << "NOW_YYYY"
                                   << "" << false << true << 2026.0 << "";
        QTest::newRow("score") << "SMOKE_SCORE"
                               << "X" << false << true << 0.5 << "SMOKE";
        QTest::newRow("score of an empty item") << "CIGS_SCORE"
                                                << "X" << false << false << -1.0 << "CIGS";
        QTest::newRow("score of an empty item counted") << "CIGS_SCORE"
                                                        << "X" << true << true << 0.0 << "CIGS";
        QTest::newRow("ok while computing") << "W_OK"
                                            << "X" << false << true << 1.0 << "W";
        QTest::newRow("ok without a target") << "W_OK"
                                             << "" << false << false << 1.0 << "";
        QTest::newRow("empty while computing") << "CIGS_EMPTY"
                                               << "X" << false << true << 1.0 << "CIGS";
        QTest::newRow("empty without a target") << "W_EMPTY"
                                                << "" << false << false << 0.0 << "";
        QTest::newRow("suffix not at the end") << "W_OK_X"
                                               << "X" << false << false << 0.0 << "";
        QTest::newRow("unknown") << "PULS"
                                 << "X" << false << false << 0.0 << "";
    }
    void localVariables()
    {
        QFETCH(QString, registers);
        QFETCH(bool, calculateInvalid);
        QFETCH(QString, target);
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(double, value);
        auto fixture = KolsForm(FLog, {{"CalculateInvalid", calculateInvalid}});
        LoadUsual(*fixture);
        fixture->Item("SMOKE")->SetAsInteger(2);
        fixture->Item("CIGS")->SetVisible(true);
        TTargetParser parser;
        parser.Target = target;
        long double result = 0;
        QCOMPARE(fixture->Form->GetLocalVariable(&parser, name, result), found);
        QCOMPARE(double(result), value);
        if (!registers.isEmpty())
            QVERIFY(fixture->Item(registers)->AffectedItems().contains(parser.Target));
    }

    void anItemNamedLikeASpecialHidesIt()
    {
        TFixtureForm fixture(FLog);
        fixture.Add(1, "W", T::lsQN)->SetAsDouble(5);
        fixture.Add(2, "W_OK", T::lsQN)->SetAsDouble(7);
        TTargetParser parser;
        long double value = 0;
        QVERIFY(fixture.Form->GetLocalVariable(&parser, "W_OK", value));
        QCOMPARE(double(value), 7.0);
    }

    void macroLookups_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("item") << "W" << true << QVariant("70");
        QTest::newRow("item id") << "2" << true << QVariant("70");
        QTest::newRow("Items(n)") << "Items( 2 )" << true << QVariant("175");
        QTest::newRow("item property") << "W.ValueWithUnit" << true << QVariant("70 kg");
        QTest::newRow("row link") << "H.Event.RowId" << false << QVariant("untouched");
        QTest::newRow("form property") << "FormComplete" << true << QVariant(100);
        QTest::newRow("date") << "date" << true << QVariant(TDateTime(Today.Value - 3).ToQDateTime());
        QTest::newRow("invalid item") << "CIGS" << false << QVariant("untouched");
        QTest::newRow("Items(n) out of range")
            << "Items(9)" << false
            << QVariant("Ukjent makro: \"Items(9)\" (ItemIndex 9 is out of range (0-8)).");
        QTest::newRow("unknown item")
            << "PULS.AsString" << false
            << QVariant("Ukjent makro: \"PULS.AsString\" (Ukjent element: \"PULS\").");
        QTest::newRow("text") << "W.Text" << false
                              << QVariant(
                                     "Ukjent makro: \"W.Text\" (TCRFForm.TryGetValue(W.Text): Unsupported).");
        QTest::newRow("empty") << "" << false << QVariant("untouched");
    }
    void macroLookups()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(QVariant, value);
        auto fixture = KolsForm(FLog);
        LoadUsual(*fixture);
        QVariant result("untouched");
        QCOMPARE(fixture->Form->TryGetValue(name, result), found);
        QCOMPARE(result, value);
    }

    void objectTreeNamesItems()
    {
        auto fixture = KolsForm(FLog);
        QObject* object = nullptr;
        QVERIFY(fixture->Form->TryGetObject("bmi", object));
        QCOMPARE(object, static_cast<QObject*>(fixture->Item("BMI")));
        QVERIFY(fixture->Form->TryGetObject("4", object));
        QCOMPARE(object, static_cast<QObject*>(fixture->Item("BMI")));
        QVERIFY(!fixture->Form->TryGetObject("Bmi", object));
        QStringList names;
        fixture->Form->GetObjectNames(names);
        QCOMPARE(names.mid(0, 4), (QStringList{"HDR1", "1", "W", "2"}));
    }

    void textValidityAndSigning()
    {
        TFixtureForm one(FLog);
        one.Add(1, "W", T::lsQN, {{"ItemHeader", "Vekt"}})->SetAsDouble(70);
        one.Add(2, "H", T::lsQN, {{"Optional", true}});
        QStringList texts;
        QCOMPARE(one.Form->AsText(&texts), QString("W: 70."));
        QCOMPARE(texts, QStringList{"W: 70."});

        auto fixture = KolsForm(FLog);
        LoadUsual(*fixture);
        TCRFForm* form = fixture->Form.get();
        QCOMPARE(form->AsText(nullptr),
                 QString("W: 70. H: 175. BMI: 22,9. BMI10: 228,6. Diagnose: astma  Røyker du: [0] Nei"));
        QVERIFY(form->IsValid());
        fixture->Item("H")->SetAsString("");
        QVERIFY(!form->IsValid());
        QCOMPARE(form->InvalidVars(), QString("H, BMI, BMI10, "));
        QCOMPARE(form->InvalidHeaders(), QString("H, BMI, BMI10, "));
        QVERIFY(form->Lockable());
        QCOMPARE(form->LockItems(), 3);
        QVERIFY(FLog.Contains("TCRFForm.LockNow: KOLS tittel, 3 items locked [W,DIAG,SMOKE]"));
        QCOMPARE(fixture->Item("W")->Locked(), TCRFItemLockStatus::lckYesButUnsaved);
        QVERIFY(form->FormStatus() != TCRFFormStatus::fsLocked); // the stored instance decides
        QVERIFY_THROWS_EXCEPTION(ECRFInvalid, form->UpdateStatus(TCRFFormStatus::fsLocked, 67, ""));
        fixture->ClinForm.FStatus = TCRFFormStatus::fsLocked;
        QVERIFY(form->IsSigned());
        QVERIFY(!form->Lockable());
        form->Identify(nullptr);
        QCOMPARE(form->FormStatus(), TCRFFormStatus::fsUndefined);
        form->UpdateStatus(TCRFFormStatus::fsComplete, 100, "");
        QCOMPARE(form->FormStatus(), TCRFFormStatus::fsComplete);
        QCOMPARE(form->LockItems(), 0);
        QCOMPARE(form->FormStatus(), TCRFFormStatus::fsLocked);
        QCOMPARE(form->FormComplete(), 100);
    }

    void commentsAndStoredInstance()
    {
        auto fixture = KolsForm(FLog, {{"HideComment", int(THideComment::hcAlwaysHidden)}});
        TCRFForm* form = fixture->Form.get();
        LoadUsual(*fixture);
        QVERIFY(!form->CanHaveComments());
        form->SetComment("ring");
        QVERIFY(form->CommentEdited());
        QVERIFY(form->CanHaveComments());
        QCOMPARE(form->ClinFormId(), 55);
        QCOMPARE(form->EventNum(), FormEventNo);
        fixture->ClinForm.FListText = "55\tKOLS";
        QCOMPARE(form->AsListbox(true), QString("55\tKOLS"));
        form->SetArchived(true);
        QVERIFY(form->Archived());
        form->Identify(nullptr);
        QCOMPARE(form->AsListbox(true), QString());
        QVERIFY(form->IsRecent());
        QVERIFY(!form->Archived());
        QCOMPARE(form->EventTime().Value, 0.0);
        QVERIFY(!form->CanHaveComments());
    }

    void valuesById()
    {
        auto fixture = KolsForm(FLog);
        LoadUsual(*fixture);
        TCRFForm* form = fixture->Form.get();
        form->SetValue(2, 71.0);
        form->SetValue(3, QString("180"));
        QCOMPARE(form->ItemGetValue("w"), 71.0);
        QCOMPARE(form->ItemGetValue("H"), 180.0);
        QCOMPARE(form->ItemGetValue("PULS"), -1.0);
        try {
            form->SetValue(77, 1.5);
            QFAIL("refused");
        } catch (const EArgumentException& e) {
            QCOMPARE(e.Message(), QString("SetValue(77,1,5): ItemId not found"));
        }
        QVERIFY_THROWS_EXCEPTION(EArgumentException, form->SetValue(77, QString("x")));
        QVERIFY(!form->ItemSetValue("BMI", 3, false));
        QVERIFY(form->ItemSetValue("W", 72, true));
        QVERIFY(fixture->Item("W")->IsLocked());
        QVERIFY(!form->ItemSetValue("W", 73, false));
        QCOMPARE(form->IndexOf(static_cast<ICRFItem*>(fixture->Item("H"))), 2);
        QCOMPARE(form->IndexOf(static_cast<ICRFItem*>(nullptr)), -1);
    }

    void namesThatDifferOnlyInCaseAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("lower case of a name")
            << "bmi"
            << "TCRFForm.CheckDuplicate(bmi): Duplicate variable name for ItemId=4";
        QTest::newRow("another mix of cases") << "Bmi"
                                              << "Item exists Bmi";
        QTest::newRow("same id") << "Puls"
                                 << "Item exists 4";
    }
    void namesThatDifferOnlyInCaseAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        auto fixture = KolsForm(FLog);
        try {
            fixture->Form->Add(name == "Puls" ? 4 : 40, name, T::lsQN);
            QFAIL("refused");
        } catch (const ECRFInvalid& e) {
            QCOMPARE(e.Message(), error);
        }
        QCOMPARE(fixture->Form->Count(), 9);
        TCRFItem* item = nullptr;
        QVERIFY(fixture->Form->TryGetItem("BMI", item));
        QCOMPARE(item->ItemId(), 4);
    }

    void cyclicDefinitionsEndWithALoggedError()
    {
        TFixtureForm fixture(FLog, {{"CalculateInvalid", true}});
        TCRFItem* x = fixture.Add(1, "X", T::lsQN);
        TCRFItem* a = fixture.Add(2, "A", T::lsQN, {{"Expression", "B+X"}});
        TCRFItem* b = fixture.Add(3, "B", T::lsQN, {{"Expression", "A+1"}});
        TCRFItem* self = fixture.Add(4, "S", T::lsQN, {{"Expression", "S+1"}});
        TCRFItem* text = fixture.Add(5, "N", T::lsNAR, {{"Expression", "N+1"}});
        fixture.Form->BeginLoad(TCRFRowType::rtStandard);
        fixture.Stored("X", 1.0);
        fixture.Form->EndLoad();
        QVERIFY(FLog.Contains(
            "TCRFForm.HandleItemChange: Cyclic calculation, B is not recalculated again after A",
            "SilentError"));
        const double aBefore = a->AsDouble();
        const double bBefore = b->AsDouble();
        x->SetAsDouble(2);
        QVERIFY(std::isfinite(a->AsDouble()));
        QVERIFY(a->AsDouble() != aBefore || b->AsDouble() != bBefore);
        QVERIFY(std::isfinite(self->AsDouble()));
        QVERIFY(std::isnan(text->AsDouble()));
        QVERIFY(FLog.Contains("TCRFForm.FormItemCalc: Cyclic calculation of N", "SilentError"));
    }

    void expressionThatDoesNotParseGivesNaN()
    {
        TFixtureForm fixture(FLog);
        fixture.Add(1, "W", T::lsQN);
        TCRFItem* good = fixture.Add(2, "GOOD", T::lsQN, {{"Expression", "W*2"}});
        TCRFItem* broken = fixture.Add(3, "BAD", T::lsQN, {{"Expression", "W*/2"}});
        fixture.Form->BeginLoad(TCRFRowType::rtStandard);
        fixture.Stored("W", 3.0);
        fixture.Stored("BAD", 5.0);
        fixture.Form->EndLoad();
        QCOMPARE(good->AsDouble(), 6.0);
        QVERIFY(broken->IsNan());
        QVERIFY(FLog.Contains("BAD = W*/2"));
    }

    void missingDependentIsLogged()
    {
        TFixtureForm fixture(FLog);
        TCRFItem* w = fixture.Add(1, "W", T::lsQN);
        fixture.Form->EndLoad();
        w->AddDependentItem("GONE");
        w->SetAsDouble(4);
        QVERIFY(FLog.Contains("TCRFForm.HandleItemChange: Dependent item not found for MID=W: GONE"));
    }

    void itemTransferMovesAndRewires()
    {
        auto fixture = KolsForm(FLog);
        TFixtureForm other(FLog);
        other.Form->EndLoad();
        TCRFItem* cigs = fixture->Item("CIGS");
        fixture->Form->ItemTransfer(cigs, other.Form.get());
        QCOMPARE(fixture->Form->Count(), 8);
        QCOMPARE(other.Form->Count(), 1);
        QCOMPARE(cigs->Owner(), static_cast<QObject*>(other.Form.get()));
        QVERIFY(!fixture->Form->Actions()->IsMaster(fixture->Item("SMOKE")));
        TItemObserver items;
        other.Form->AddItemObserver(&items);
        cigs->SetVisible(true);
        cigs->SetAsDouble(3);
        QCOMPARE(items.Seen, QStringList{"CIGS"});
    }

    void newPatientClearsDataAndNewStudyTheDefinition()
    {
        auto fixture = KolsForm(FLog);
        LoadUsual(*fixture);
        fixture->Form->SetComment("ring");
        fixture->Form->AfterPersonOpen(nullptr);
        QVERIFY(fixture->Item("W")->IsNan());
        QCOMPARE(fixture->Form->Comment(), QString());
        QCOMPARE(fixture->Form->FormStatus(), TCRFFormStatus::fsUndefined);
        fixture->Form->AfterStudyChange(nullptr);
        QCOMPARE(fixture->Form->Count(), 0);
        QCOMPARE(fixture->Form->FormId(), 0);
    }

    void threadedLoadKeepsOtherItems()
    {
        TFixtureForm fixture(FLog);
        TCRFItem* plain = fixture.Add(1, "W", T::lsQN);
        TCRFItem* threaded = fixture.Add(2, "T", T::lsQN, {{"ThreadTypeId", 3}});
        fixture.Form->Identify(&fixture.ClinForm);
        fixture.Form->BeginLoad(TCRFRowType::rtStandard);
        fixture.Stored("W", 1.0);
        fixture.Stored("T", 2.0, FormEventNo, TCRFItemReadStatus::rsDirect, "k");
        fixture.Form->EndLoad();
        fixture.Form->SetComment("behold");
        fixture.Form->BeginLoad(TCRFRowType::rtThreaded);
        fixture.Form->EndLoad();
        QCOMPARE(plain->RowId(), 501);
        QCOMPARE(threaded->RowId(), 0);
        QCOMPARE(threaded->Comment(), QString());
        QCOMPARE(threaded->OriginalValue(), QString());
        QCOMPARE(fixture.Form->Comment(), QString("behold"));
    }

    void failingCalculationEndsTheLoadFlag()
    {
        TFixtureForm fixture(FLog);
        fixture.Add(1, "M", T::lsORD, {{"Expression", "1"}});
        TCRFItem* d = fixture.Add(2, "D", T::lsQN);
        // A rule whose detail is gone from the list makes the load fail.
        TCRFItem* master = fixture.Item("M");
        fixture.Form->Actions()->Add(master, d, 1, int(TActivation::actActivate));
        TOwned<TCRFMetaFormItem> detail = fixture.Form->InputItems()->Extract(d);
        fixture.Form->BeginLoad(TCRFRowType::rtStandard);
        QVERIFY_THROWS_EXCEPTION(ECRFInvalid, fixture.Form->EndLoad());
        QVERIFY(!FormLoadInProgress());
    }
};

QTEST_GUILESS_MAIN(TestInputForm)
#include "tst_input_form.moc"
