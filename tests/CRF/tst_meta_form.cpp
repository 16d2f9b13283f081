// Form definitions: the header row and its list-box line, identity changes
// and their observers, pages and parent pages, the item list and its
// refusals, item numbers, moving items, and the master/detail rules with
// the simple actions they expand to.

#include "CRF/CRF.Meta.Enum.h"
#include "CRF/CRF.Meta.Form.h"
#include "CRF/CRF.Meta.FormAction.h"
#include "CRF/CRF.Meta.FormItem.h"
#include "CRF/CRF.Meta.ItemList.h"
#include "CRF/CRF.Meta.Page.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {
using T = TCRFItemType;

const TColumns HeaderColumns = {
    {"FormId", TFieldType::ftInteger},           {"FormName", TFieldType::ftString},
    {"FormTitle", TFieldType::ftString},         {"Subtitle", TFieldType::ftString},
    {"Copyright", TFieldType::ftString},         {"SurveyStatus", TFieldType::ftString},
    {"CalculateInvalid", TFieldType::ftBoolean}, {"RatingScale", TFieldType::ftBoolean},
    {"Repeatable", TFieldType::ftBoolean},       {"ParentId", TFieldType::ftInteger},
    {"ThreadTypeId", TFieldType::ftInteger},     {"Instructions", TFieldType::ftString}};
const QVariantList HeaderRow = {12,   "KOLS", "KOLS-kontroll", "Årlig", "(c)", "Open",
                                true, true,   false,           4,       3,     "Fyll ut alt"};

class TIdentityObserver : public ICRFFormIdObserver
{
public:
    QList<int> Seen;
    void AfterFormChange(ICRFFormId* AForm) override { Seen << AForm->FormId(); }
};

class TListeningIdentityObserver : public TIdentityObserver, public IListener
{
public:
    int Updates = 0;
    void AfterUpdate(QObject*) override { ++Updates; }
};

QString Expanded(const TCRFActionList& AList)
{
    QStringList result;
    for (int i = 0; i < AList.Count(); ++i) {
        ICRFAction* action = AList.Get_Item(i);
        result << QStringLiteral("%1%2").arg(action->Value()).arg(action->MakesVisible() ? '+' : '-');
    }
    return result.join(' ');
}
} // namespace

class TestMetaForm : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;

    TOwned<TCRFMetaForm> NewForm() { return MakeOwned<TCRFMetaForm>(&FLog); }

    TCRFMetaFormItem* AddItem(TCRFMetaForm* AForm, int AId, const QString& AName, T AType = T::lsQN)
    {
        return AForm->AddItem(MakeOwned<TCRFMetaFormItem>(nullptr, AId, AName, AType));
    }

private slots:
    void headerLoad()
    {
        auto form = NewForm();
        TListeningIdentityObserver listener;
        form->Attach(&listener);
        TMemoryDataSet data;
        Rows(data, HeaderColumns, {HeaderRow});
        form->Load(&data);
        QCOMPARE(listener.Updates, 1);
        QCOMPARE(form->FormId(), 12);
        QCOMPARE(form->Name(), QStringLiteral("KOLS"));
        QCOMPARE(form->Title(), QStringLiteral("KOLS-kontroll"));
        QCOMPARE(form->Subtitle(), QStringLiteral("Årlig"));
        QCOMPARE(form->Copyright(), QStringLiteral("(c)"));
        QVERIFY(form->CalculateInvalid());
        QVERIFY(form->RatingScale());
        QVERIFY(!form->Repeatable());
        QCOMPARE(form->ParentId(), 4);
        QCOMPARE(form->ThreadTypeId(), 3);
        QCOMPARE(form->Instructions(), QStringLiteral("Fyll ut alt"));
        QCOMPARE(form->HideComment(), THideComment::hcAlwaysShown);
        QVERIFY(!form->Obsolete());
        form->Detach(&listener);
    }

    void hideComment_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("0") << QVariant(0) << int(THideComment::hcAlwaysShown);
        QTest::newRow("1") << QVariant(1) << int(THideComment::hcStartHidden);
        QTest::newRow("2") << QVariant(2) << int(THideComment::hcAlwaysHidden);
        QTest::newRow("text") << QVariant("skjult") << int(THideComment::hcAlwaysShown);
        QTest::newRow("out of range") << QVariant("7") << int(THideComment::hcAlwaysShown);
        QTest::newRow("negative") << QVariant("-1") << int(THideComment::hcAlwaysShown);
        QTest::newRow("null") << QVariant() << int(THideComment::hcAlwaysShown);
        QTest::newRow("no column") << QVariant("none") << int(THideComment::hcStartHidden);
    }
    void hideComment()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        auto form = NewForm();
        TMemoryDataSet data;
        Rows(data, HeaderColumns + TColumns{{"HideComment", TFieldType::ftString}},
             {HeaderRow + QVariantList{1}});
        form->Load(&data);
        QCOMPARE(form->HideComment(), THideComment::hcStartHidden);
        if (stored == QVariant("none"))
            Rows(data, HeaderColumns, {HeaderRow}); // keeps the value it had
        else
            Rows(data, HeaderColumns + TColumns{{"HideComment", TFieldType::ftString}},
                 {HeaderRow + QVariantList{stored}});
        form->Load(&data);
        QCOMPARE(int(form->HideComment()), expected);
    }

    void headerRowThatFailsChangesNothing()
    {
        auto form = NewForm();
        TMemoryDataSet data;
        Rows(data, HeaderColumns, {HeaderRow});
        form->Load(&data);
        Rows(data, HeaderColumns.mid(0, 11), {HeaderRow.mid(0, 11)}); // no Instructions
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, form->Load(&data));
        QCOMPARE(form->FormId(), 12);
        QCOMPARE(form->Instructions(), QStringLiteral("Fyll ut alt"));
        QCOMPARE(form->UpdateLevel(), 0);
    }

    void listBoxLine_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("simple");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("current");
        QTest::newRow("open") << "Open" << false << "12\tKOLS-kontroll\tFyll ut alt\t" << true;
        QTest::newRow("open, lower case") << "open" << false << "12\tKOLS-kontroll\tFyll ut alt\t" << true;
        QTest::newRow("simple") << "Open" << true << "12\tKOLS-kontroll\t\t" << true;
        QTest::newRow("closed") << "closed" << false << "12\tKOLS-kontroll\tFyll ut alt\tclosed" << false;
        QTest::newRow("other status") << "Test" << true << "12\tKOLS-kontroll\t\tTest" << true;
    }
    void listBoxLine()
    {
        QFETCH(QString, status);
        QFETCH(bool, simple);
        QFETCH(QString, line);
        QFETCH(bool, current);
        auto form = NewForm();
        QVariantList row = HeaderRow;
        row[5] = status;
        TMemoryDataSet data;
        Rows(data, HeaderColumns, {row});
        form->Load(&data);
        QCOMPARE(form->AsListbox(simple), line);
        QCOMPARE(form->IsCurrent(), current);
        QCOMPARE(form->Obsolete(), !current);
        QCOMPARE(form->GetCode(), QStringLiteral("12"));
        QCOMPARE(form->GetHeader(), QStringLiteral("KOLS-kontroll"));
        QVERIFY(form->Match("kols-k"));
        QVERIFY(!form->Match("fyll")); // instructions are not in the simple line
    }

    void identityChanges()
    {
        auto form = NewForm();
        TIdentityObserver plain;
        TListeningIdentityObserver listening;
        form->AddFormIdObserver(&plain);
        form->AddFormIdObserver(&listening);
        AddItem(form.get(), 1, "A");
        form->AddPage(2);

        form->BeginUpdate();
        form->ChangeIdentity(12, "KOLS");
        // Told at once, inside the outer batch; the listener waits for it.
        QCOMPARE(plain.Seen, QList<int>{12});
        QCOMPARE(listening.Seen, QList<int>{12});
        QCOMPARE(listening.Updates, 0);
        QCOMPARE(form->Count(), 0);
        QCOMPARE(form->PageCount(), 0);
        form->EndUpdate();
        QCOMPARE(listening.Updates, 1);

        form->ChangeIdentity(12, "KOLS"); // unchanged: nothing
        QCOMPARE(plain.Seen.size(), 1);
        form->ChangeIdentity(12, "kols"); // names compare exactly
        QCOMPARE(plain.Seen, (QList<int>{12, 12}));
        QCOMPARE(form->Name(), QStringLiteral("kols"));

        form->RemoveFormIdObserver(&plain);
        form->Reset();
        QCOMPARE(plain.Seen.size(), 2);
        QCOMPARE(listening.Seen, (QList<int>{12, 12, 0}));
        QCOMPARE(form->FormId(), 0);
        QCOMPARE(form->Name(), QString());
        form->RemoveFormIdObserver(&listening);
        QCOMPARE(form->ObserverCount(), 0);
    }

    void clearMetadataResetsTheHeader()
    {
        auto form = NewForm();
        TMemoryDataSet data;
        Rows(data, HeaderColumns, {HeaderRow});
        form->Load(&data);
        AddItem(form.get(), 1, "A", T::lsORD);
        AddItem(form.get(), 2, "B");
        form->Actions()->Add(form->GetItem(0), form->GetItem(1), 1, int(TActivation::actActivate));
        form->Normalize();
        form->ClearMetadata();
        QCOMPARE(form->FormId(), 0);
        QCOMPARE(form->Title(), QString());
        QVERIFY(form->Repeatable());
        QVERIFY(!form->RatingScale());
        QCOMPARE(form->Count(), 0);
        QCOMPARE(form->Actions()->Count(), 0);
        QCOMPARE(form->Actions()->RuleCount(), 0);
        QVERIFY(form->Normalized()); // only Reset forgets it
        form->Reset();
        QVERIFY(!form->Normalized());
    }

    void pages()
    {
        auto form = NewForm();
        TCRFMetaFormItem* item = AddItem(form.get(), 5, "Vekt");
        form->AddItemToPage(3, item);
        QCOMPARE(form->PageCount(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(form->Get_Page(i)->PageNumber(), i + 1);
        QCOMPARE(item->Page(), form->Get_Page(2));
        QCOMPARE(item->PageNumber(), 3);
        QCOMPARE(form->AddPage(2), form->Get_Page(1));
        QCOMPARE(form->PageCount(), 3);
        QVERIFY(form->Get_Page(0)->Expanded());
        try {
            form->AddItemToPage(0, item);
            QFAIL("page 0 was added");
        } catch (const EAssertionFailed& e) {
            QVERIFY2(e.Message().startsWith("Failed to add PageNumber=0 for ItemId=5"),
                     qPrintable(e.Message()));
        }
        try {
            form->AddPage(-1);
            QFAIL("page -1 was added");
        } catch (const EAssertionFailed& e) {
            QVERIFY2(e.Message().startsWith("Failed to add PageNumber=-1"), qPrintable(e.Message()));
        }
        QCOMPARE(item->PageNumber(), 3);
    }

    void pageRows()
    {
        TOwned<TCRFMetaPage> page = MakeOwned<TCRFMetaPage>(1);
        TMemoryDataSet data;
        Rows(data,
             {{"PageId", TFieldType::ftInteger},
              {"PageNumber", TFieldType::ftInteger},
              {"PageTitle", TFieldType::ftString},
              {"PageIntroduction", TFieldType::ftString}},
             {{77, 1, "  Røyk  ", " Om røyking "}});
        page->Load(&data);
        QCOMPARE(page->PageId(), 77);
        QCOMPARE(page->PageTitle(), QStringLiteral("Røyk"));
        QCOMPARE(page->PageIntroduction(), QStringLiteral("Om røyking"));
        QVERIFY(page->Shown());
    }

    // Titles of pages 1..n; the expected parent page number of each.
    void parentPages_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("parents");
        QTest::newRow("all shown") << QStringList{"A", "B", "C"} << QList<int>{1, 2, 3};
        QTest::newRow("starred continues") << QStringList{"A", "B*", "C"} << QList<int>{1, 1, 3};
        QTest::newRow("empty continues") << QStringList{"A", "", ""} << QList<int>{1, 1, 1};
        QTest::newRow("empty first page") << QStringList{"", "B", "C*"} << QList<int>{1, 2, 2};
        QTest::newRow("nothing shown") << QStringList{"*", "", "x*"} << QList<int>{1, 2, 3};
        QTest::newRow("star inside is shown") << QStringList{"A", "B*C"} << QList<int>{1, 2};
    }
    void parentPages()
    {
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, parents);
        auto form = NewForm();
        for (int i = 0; i < titles.size(); ++i)
            form->AddPage(i + 1)->SetPageTitle(titles[i]);
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(form->GetParentPage(form->Get_Page(i))->PageNumber(), parents[i]);
        QCOMPARE(form->GetParentPage(nullptr), nullptr);
        TOwned<TCRFMetaPage> stranger = MakeOwned<TCRFMetaPage>(1);
        QCOMPARE(form->GetParentPage(stranger.get()), nullptr);
    }

    // An item whose id, or whose name in any of its three spellings, is a
    // key of another item is refused, and the list stays as it was.
    void itemListRefusals_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("new") << 3 << "Puls"
                             << "";
        QTest::newRow("same id") << 1 << "Puls"
                                 << "Item exists 1";
        QTest::newRow("same name") << 3 << "aB"
                                   << "Item exists aB";
        QTest::newRow("other case") << 3 << "Ab"
                                    << "Item exists Ab";
        QTest::newRow("upper case") << 3 << "AB"
                                    << "Item exists AB";
        QTest::newRow("lower case") << 3 << "ab"
                                    << "Item exists ab";
        QTest::newRow("other letters") << 3 << "aBc"
                                       << "";
    }
    void itemListRefusals()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(QString, error);
        auto form = NewForm();
        TCRFMetaFormItem* first = AddItem(form.get(), 1, "aB");
        try {
            TCRFMetaFormItem* added = AddItem(form.get(), id, name);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            TCRFMetaFormItem* found = nullptr;
            QVERIFY(form->TryGetItem(name, found));
            QCOMPARE(found, added);
            QCOMPARE(added->Owner(), form.get());
        } catch (const ECRFInvalid& e) {
            QCOMPARE(e.Message(), error);
            QCOMPARE(form->Count(), 1);
        }
        TCRFMetaFormItem* found = nullptr;
        for (const QString& spelling : QStringList{"aB", "AB", "ab"}) {
            QVERIFY(form->TryGetItem(spelling, found));
            QCOMPARE(found, first);
        }
        QVERIFY(!form->TryGetItem("Ab", found));
        QVERIFY(form->TryGetItem(1, found));
        QCOMPARE(found, first);
        QVERIFY(form->ContainsItem(1));
        QVERIFY(!form->ContainsItem(99));
    }

    void extractLeavesNoKeysBehind()
    {
        auto form = NewForm();
        TCRFMetaFormItem* a = AddItem(form.get(), 1, "Ab");
        AddItem(form.get(), 2, "Cd");
        TOwned<TCRFMetaFormItem> extracted = form->Extract(a);
        QCOMPARE(extracted.get(), a);
        QCOMPARE(extracted->Owner(), nullptr);
        QCOMPARE(form->Count(), 1);
        TCRFMetaFormItem* found = nullptr;
        QVERIFY(!form->TryGetItem("AB", found));
        QVERIFY(!form->TryGetItem(1, found));
        QVERIFY(form->TryGetItem("cd", found));
        // Its name is free again.
        AddItem(form.get(), 3, "ab");
        QCOMPARE(form->Extract(extracted.get()), nullptr);
    }

    void itemNumbers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("error");
        QTest::newRow("plain name") << "Vekt" << false << -1 << "";
        QTest::newRow("first item") << "Items(0)" << true << 0 << "";
        QTest::newRow("blanks inside") << "Items( 2 ).Text" << true << 2 << "";
        QTest::newRow("out of range") << "Items(4)" << true << 4 << "ItemIndex 4 is out of range (0-2)";
        QTest::newRow("digits before")
            << "Skjema7.Items(1)" << true << 7 << "ItemIndex 7 is out of range (0-2)";
        QTest::newRow("too big") << "Items(99999999999)" << true << -1
                                 << "ItemIndex -1 is out of range (0-2)";
        QTest::newRow("no digits") << "Items()" << false << -1 << "";
        QTest::newRow("any case") << "ITEMS(1)" << true << 1 << "";
    }
    void itemNumbers()
    {
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QFETCH(int, number);
        QFETCH(QString, error);
        auto form = NewForm();
        for (int i = 1; i <= 3; ++i)
            AddItem(form.get(), i, QStringLiteral("I%1").arg(i));
        int itemNumber = -1;
        try {
            QCOMPARE(form->IsItemNumber(name, itemNumber), matches);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(itemNumber, number);
        } catch (const ERangeError& e) {
            QCOMPARE(e.Message(), error);
        }
    }

    void moving_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("order");
        QTest::newRow("up from 1") << "up" << 1 << true << "B A C";
        QTest::newRow("up from 0") << "up" << 0 << false << "A B C";
        QTest::newRow("down from 1") << "down" << 1 << true << "A C B";
        QTest::newRow("down from last") << "down" << 2 << false << "A B C";
        QTest::newRow("up beyond") << "up" << 3 << false << "A B C";
        QTest::newRow("down below") << "down" << -1 << false << "A B C";
    }
    void moving()
    {
        QFETCH(QString, move);
        QFETCH(int, index);
        QFETCH(bool, moved);
        QFETCH(QString, order);
        auto form = NewForm();
        for (const char* name : {"A", "B", "C"})
            AddItem(form.get(), form->Count() + 1, name);
        QCOMPARE(move == "up" ? form->MoveUp(index) : form->MoveDown(index), moved);
        QStringList names;
        for (int i = 0; i < form->Count(); ++i)
            names << form->GetItem(i)->VarName();
        QCOMPARE(names.join(' '), order);
        TCRFMetaFormItem* found = nullptr;
        QVERIFY(form->TryGetItem("B", found));
        QCOMPARE(found->ItemId(), 2);
    }

    // One rule on an ordinal master with the values 0..3 (or a number
    // master), expanded into simple actions, listed as value and flag.
    void ruleExpansion_data()
    {
        QTest::addColumn<T>("masterType");
        QTest::addColumn<int>("activation");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("actions");
        const int deact = int(TActivation::actDeactivate), act = int(TActivation::actActivate),
                  lt = int(TActivation::actLessThan), gt = int(TActivation::actGreaterThan),
                  le = int(TActivation::actLessThanOrEqualTo), ge = int(TActivation::actGreaterThanOrEqualTo),
                  ne = int(TActivation::actNotEqualTo);
        QTest::newRow("ORD deactivate 2") << T::lsORD << deact << 2 << "-1- 0- 1- 2- 3-";
        QTest::newRow("ORD activate 2") << T::lsORD << act << 2 << "-1- 0- 1- 2+ 3-";
        QTest::newRow("ORD less than 2") << T::lsORD << lt << 2 << "-1- 0+ 1+ 2- 3-";
        QTest::newRow("ORD less or equal 2") << T::lsORD << le << 2 << "-1- 0+ 1+ 2+ 3-";
        QTest::newRow("ORD greater than 1") << T::lsORD << gt << 1 << "-1- 0- 1- 2+ 3+";
        QTest::newRow("ORD greater or equal 1") << T::lsORD << ge << 1 << "-1- 0- 1+ 2+ 3+";
        QTest::newRow("ORD not equal 1") << T::lsORD << ne << 1 << "-1- 0+ 1- 2+ 3+";
        QTest::newRow("ORD less than 0") << T::lsORD << lt << 0 << "-1- 0- 1- 2- 3-";
        QTest::newRow("ORD activate 5") << T::lsORD << act << 5 << "-1- 0- 1- 2- 3- 5+";
        QTest::newRow("ORD unknown activation") << T::lsORD << 7 << 2 << "-1- 0- 1- 2- 3-";
        QTest::newRow("QN activate 4") << T::lsQN << act << 4 << "4+";
        QTest::newRow("QN deactivate 4") << T::lsQN << deact << 4 << "4-";
        QTest::newRow("QN greater than 1") << T::lsQN << gt << 1 << "";
        QTest::newRow("QN greater or equal 0") << T::lsQN << ge << 0 << "0+";
        QTest::newRow("QN less than 3") << T::lsQN << lt << 3 << "2+ 1+ 0+";
        QTest::newRow("QN not equal 0") << T::lsQN << ne << 0 << "0-";
        QTest::newRow("QN unknown activation") << T::lsQN << -1 << 2 << "";
    }
    void ruleExpansion()
    {
        QFETCH(T, masterType);
        QFETCH(int, activation);
        QFETCH(int, value);
        QFETCH(QString, actions);
        auto form = NewForm();
        TCRFEnum list(1);
        for (int v = 0; v <= 3; ++v)
            list.Add(v, QString::number(v), QString());
        TCRFMetaFormItem* master = AddItem(form.get(), 1, "Master", masterType);
        if (masterType == T::lsORD)
            master->SetEnum(&list);
        TCRFMetaFormItem* detail = AddItem(form.get(), 2, "Detail");
        TCRFActionList* list2 = form->Actions();
        list2->Add(master, detail, value, activation);
        QCOMPARE(Expanded(*list2), actions);
        QCOMPARE(list2->RuleCount(), 1);
        QCOMPARE(list2->Rule(0)->Activation(), activation);
        QCOMPARE(list2->IsMaster(master), !actions.isEmpty());
        QVERIFY(!list2->IsMaster(detail));
        for (int i = 0; i < list2->Count(); ++i) {
            QCOMPARE(list2->Get_Item(i)->MasterId(), 1);
            QCOMPARE(list2->Get_Item(i)->DetailId(), 2);
        }
    }

    void laterRulesOverwrite()
    {
        auto form = NewForm();
        TCRFEnum list(1);
        for (int v = 0; v <= 3; ++v)
            list.Add(v, QString::number(v), QString());
        TCRFMetaFormItem* master = AddItem(form.get(), 1, "Master", T::lsORD);
        master->SetEnum(&list);
        TCRFMetaFormItem* detail = AddItem(form.get(), 2, "Detail");
        TCRFMetaFormItem* other = AddItem(form.get(), 3, "Other");
        TCRFActionList* actions = form->Actions();
        actions->Add(master, detail, 1, int(TActivation::actGreaterThan));
        actions->SetMakesVisible(master, detail, -1, true); // a flag the next rule leaves alone
        actions->Add(master, detail, 3, int(TActivation::actDeactivate));
        QCOMPARE(Expanded(*actions), QStringLiteral("-1+ 0- 1- 2+ 3-"));
        QVERIFY(actions->Contains(master, detail));
        QVERIFY(!actions->Contains(master, other));
        QVERIFY(!actions->Contains(detail, master));
        actions->Add(master, other, 0, int(TActivation::actActivate));
        QCOMPARE(actions->Count(), 10);
        ICRFAction* action = nullptr;
        QVERIFY(actions->TryGetAction(1, 3, 0, action));
        QVERIFY(action->MakesVisible());
        QVERIFY(actions->TryGetAction(1, 2, -1, action));
        QVERIFY(action->MakesVisible());
        QVERIFY(!actions->TryGetAction(1, 2, 4, action));
        QCOMPARE(action, nullptr);
        QVERIFY(!actions->TryGetAction(2, 1, 0, action)); // 2 masters nothing

        // Extracting the detail takes its actions and rules; the master
        // still masters "Other".
        TOwned<TCRFMetaFormItem> gone = form->Extract(detail);
        QCOMPARE(actions->Count(), 5);
        QCOMPARE(actions->RuleCount(), 1);
        QVERIFY(actions->IsMaster(master));
        QVERIFY(!actions->TryGetAction(1, 2, 2, action));
        // Extracting "Other" leaves the master with nothing to master.
        TOwned<TCRFMetaFormItem> gone2 = form->Extract(other);
        QCOMPARE(actions->Count(), 0);
        QVERIFY(!actions->IsMaster(master));
    }

    void rulesThatCannotBe()
    {
        auto form = NewForm();
        TCRFMetaFormItem* master = AddItem(form.get(), 1, "Master");
        TCRFMetaFormItem* detail = AddItem(form.get(), 2, "Detail");
        TCRFActionList* actions = form->Actions();
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, actions->Add(master, master, 1, 1));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, actions->Add(nullptr, detail, 1, 1));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, actions->Add(master, nullptr, 1, 1));
        // A number master "less than" a huge value would name every value
        // below it: refused whole.
        QVERIFY_THROWS_EXCEPTION(ECRFInvalid,
                                 actions->Add(master, detail, 2147483647, int(TActivation::actLessThan)));
        QCOMPARE(actions->Count(), 0);
        QCOMPARE(actions->RuleCount(), 0);
        actions->Add(master, detail, 2147483647, int(TActivation::actGreaterThan));
        actions->Add(master, detail, -2147483647 - 1, int(TActivation::actActivate));
        QCOMPARE(Expanded(*actions), QStringLiteral("-2147483648+"));
        actions->Clear();
        QCOMPARE(actions->Count(), 0);
        QVERIFY(!actions->IsMaster(master));
    }

    void masterListIsSorted()
    {
        TMasterList masters;
        for (int id : {10, 9, 100, 9, -3, 0})
            masters.Add(id);
        QCOMPARE(masters.Count(), 5);
        for (int id : {10, 9, 100, -3, 0})
            QVERIFY(masters.Contains(id));
        QVERIFY(!masters.Contains(1));
        masters.Remove(9);
        QVERIFY(!masters.Contains(9));
        QVERIFY(masters.Contains(10));
        masters.Remove(9);
        QCOMPARE(masters.Count(), 4);
    }

    void normalizeCallsEveryItem()
    {
        class TCountingItem : public TCRFMetaFormItem
        {
        public:
            using TCRFMetaFormItem::TCRFMetaFormItem;
            int Normalized = 0;
            void Normalize() override { ++Normalized; }
        };
        auto form = NewForm();
        auto* a =
            static_cast<TCountingItem*>(form->AddItem(MakeOwned<TCountingItem>(nullptr, 1, "A", T::lsQN)));
        auto* b =
            static_cast<TCountingItem*>(form->AddItem(MakeOwned<TCountingItem>(nullptr, 2, "B", T::lsQN)));
        QVERIFY(!form->Normalized());
        form->Normalize();
        QVERIFY(form->Normalized());
        QCOMPARE(a->Normalized, 1);
        QCOMPARE(b->Normalized, 1);
    }

    void flagBytes()
    {
        QCOMPARE(FlagToInt(0), 0);
        QCOMPARE(FlagToInt(1), 1);
        QCOMPARE(FlagToInt(255), 1);
    }
};

QTEST_GUILESS_MAIN(TestMetaForm)
#include "tst_meta_form.moc"
