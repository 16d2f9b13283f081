// The diagnosis search over canned database answers: the finder's hit lists
// with chapter headers, favourites with their counters, sister codes; the
// search frame (typed codes with a dot, failing searches, headers that
// cannot be chosen, the favourites on an empty edit); the add-problem
// dialog's selection; and the suggestion list.

#include "EPR/Problem/EPR.Problem.Search.h"
#include "EPR/Problem/EPR.Problem.Suggestion.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Form.AddProblem.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Search.h"

#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {

const QString kNomMatch = QStringLiteral("EXEC dbo.GetNomMatch :MatchStr, :ListId");
const QString kFavorites = QStringLiteral("EXEC dbo.GetMyFavoriteProblems :ListId");
const QString kGroups = QStringLiteral("EXEC dbo.GetProblemGroups :ListId");

// A code list: the codes and groups that the canned database answers.
struct TCodeList
{
    QList<QVariantList> Items{{"E10", "Diabetes type 1"},
                              {"E11", "Diabetes type 2"},
                              {"E119", "Diabetes type 2 uten komplikasjoner"},
                              {"E112", "Diabetes type 2 med nyrekomplikasjoner"},
                              {"I10", "Hypertensjon"}};
    QList<QVariantList> Groups{{"E", "Endokrine sykdommer"}, {"E1", "Diabetes"}, {"E11", "Diabetes type 2"}};
    QList<QVariantList> Favorites{{"I10", "Hypertensjon", "7 ganger"}, {"E119", "Diabetes type 2", "12"}};
    bool FailSearch = false;
    bool FailGroups = false;
};

void Answer(TCannedSql& ASql, TCodeList& AList)
{
    ASql.OnQuery = [&AList](const QString& ASQL, const QVariantList& AParams, TMemoryDataSet& AData) {
        if (ASQL == kGroups) {
            if (AList.FailGroups)
                throw EDatabaseCommandFailed(QStringLiteral("no groups"));
            Rows(AData, {{"GroupCode", TFieldType::ftString}, {"GroupName", TFieldType::ftString}}, AList.Groups);
        } else if (ASQL == kFavorites) {
            Rows(AData,
                 {{"ItemCode", TFieldType::ftString}, {"ItemName", TFieldType::ftString}, {"n", TFieldType::ftString}},
                 AList.Favorites);
        } else if (ASQL == kNomMatch) {
            if (AList.FailSearch)
                throw EDatabaseCommandFailed(QStringLiteral("server gone"));
            const QString pattern = AParams.value(0).toString();
            QList<QVariantList> rows;
            for (const auto& item : AList.Items)
                if (item[0].toString().startsWith(pattern) || item[1].toString().contains(pattern))
                    rows << item;
            Rows(AData, {{"ItemCode", TFieldType::ftString}, {"ItemName", TFieldType::ftString}}, rows);
        } else {
            Rows(AData, {{"c", TFieldType::ftInteger}}, {{4}});
        }
    };
}

QStringList Codes(const TMetaProblemList& AList)
{
    QStringList codes;
    for (const auto& item : AList)
        codes << (item->Selectable() ? item->ProbCode() : QStringLiteral("[%1]").arg(item->ProbCode()));
    return codes;
}

QStringList Parameters(const TCannedSql& ASql, const QString& AStatement)
{
    QStringList result;
    for (const QString& line : ASql.Statements)
        if (line.startsWith(AStatement + QStringLiteral(" [")))
            result << line.mid(AStatement.size() + 2).chopped(1);
    return result;
}

struct TSearchWorld
{
    TRecordingLog Log;
    TCannedSql Sql;
    TCodeList List;
    TOwned<TMetaProblemFinder> Finder;
    std::unique_ptr<TfrmProbSearch> Frame;

    TSearchWorld()
    {
        Answer(Sql, List);
        Finder = MakeOwned<TMetaProblemFinder>(&Sql, &Log);
        Frame = std::make_unique<TfrmProbSearch>(nullptr, Finder.get(), &Log);
        Frame->resize(400, 500);
    }
    // Selects the row of that code in the hit list.
    bool SelectCode(const QString& ACode)
    {
        for (int row = 0; row < Frame->lbHits->count(); ++row)
            if (Frame->lbHits->item(row)->text().section(QLatin1Char('\t'), 0, 0) == CodeWithDot(ACode)) {
                Frame->lbHits->setCurrentRow(row);
                Frame->lbHitsClick();
                return true;
            }
        return false;
    }
};

} // namespace

class TestProblemSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void CodeSystemOfList_data()
    {
        QTest::addColumn<int>("listId");
        QTest::addColumn<int>("dxSystem");
        const QList<QPair<int, TDxSystem>> cases{{0, TDxSystem::dxcNone},  {1, TDxSystem::dxcICPC},
                                                 {2, TDxSystem::dxcICD9},  {3, TDxSystem::dxcICD9CM},
                                                 {4, TDxSystem::dxcICD10}, {5, TDxSystem::dxcICPC},
                                                 {6, TDxSystem::dxcICD10}, {7, TDxSystem::dxcICD10},
                                                 {8, TDxSystem::dxcICD10}, {9, TDxSystem::dxcNone},
                                                 {-4, TDxSystem::dxcNone}};
        for (const auto& [list, system] : cases)
            QTest::addRow("list %d", list) << list << int(system);
    }
    void CodeSystemOfList()
    {
        QFETCH(int, listId);
        QFETCH(int, dxSystem);
        QCOMPARE(int(TMetaProblemFinder::DxSystemOfList(listId)), dxSystem);
    }

    // Headers go before the codes they start, each once, and are never
    // selectable; a header whose code is a hit itself is not added.
    void MatchesWithHeaders_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("one code") << "E119" << QStringList{"[E]", "[E1]", "[E11]", "E119"};
        QTest::newRow("a code and its header") << "E11" << QStringList{"[E]", "[E1]", "E11", "E112", "E119"};
        QTest::newRow("no group") << "I10" << QStringList{"I10"};
        QTest::newRow("no hit") << "Z99" << QStringList{};
    }
    void MatchesWithHeaders()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, codes);
        TSearchWorld world;
        TMetaProblemList hits;
        world.Finder->FindMatches(4, pattern, hits);
        QCOMPARE(Codes(hits), codes);
        for (const auto& hit : hits)
            QCOMPARE(hit->DxSystem(), TDxSystem::dxcICD10);
    }

    void HeadersE1AndE11BeforeE119()
    {
        TSearchWorld world;
        world.List.Groups = {{"E11", "Diabetes type 2"}, {"E1", "Diabetes"}};
        world.List.Items = {{"E119", "Diabetes type 2 uten komplikasjoner"}};
        TMetaProblemList hits;
        world.Finder->FindMatches(4, QStringLiteral("E119"), hits);
        QCOMPARE(Codes(hits), (QStringList{"[E1]", "[E11]", "E119"}));
        auto* header = dynamic_cast<IListBoxItemBackgroundColor*>(hits.front().get());
        QVERIFY(header);
        QCOMPARE(header->GetBackgroundColor(), clBtnFace);
    }

    // The groups of a list are read once, until another list is searched;
    // a failing read is a silent warning and the search goes on.
    void GroupsReadOncePerList()
    {
        TSearchWorld world;
        TMetaProblemList hits;
        world.Finder->FindMatches(4, QStringLiteral("E11"), hits);
        world.Finder->FindMatches(4, QStringLiteral("E10"), hits);
        QCOMPARE(Parameters(world.Sql, kGroups), (QStringList{"4"}));
        world.List.FailGroups = true;
        world.Finder->FindMatches(1, QStringLiteral("E10"), hits);
        QCOMPARE(Parameters(world.Sql, kGroups), (QStringList{"4", "1"}));
        QVERIFY(world.Log.Contains(QStringLiteral("no groups"), QStringLiteral("SilentWarning")));
        QCOMPARE(Codes(hits), (QStringList{"E10"}));
        QCOMPARE(hits.front()->DxSystem(), TDxSystem::dxcICPC);
    }

    void FavoritesWithCounters()
    {
        TSearchWorld world;
        world.List.Favorites << QVariantList{"I20", "Angina", "ingen"};
        TMetaProblemList favorites;
        world.Finder->FindPopularItems(4, favorites);
        QCOMPARE(Codes(favorites), (QStringList{"[E]", "[E1]", "[E11]", "E119", "I10", "I20"}));
        auto* diabetes = qobject_cast<TFrequentProblem*>(favorites[3].get());
        QVERIFY(diabetes);
        QCOMPARE(diabetes->Counter(), 12);
        QCOMPARE(diabetes->AsListbox(true), QStringLiteral("E11.9\tDiabetes type 2\t\t12"));
        QCOMPARE(qobject_cast<TFrequentProblem*>(favorites[4].get())->Counter(), 7);
        // No digits: the counter stays.
        QCOMPARE(qobject_cast<TFrequentProblem*>(favorites[5].get())->Counter(), 0);
        QCOMPARE(Parameters(world.Sql, kFavorites), (QStringList{"4"}));
    }

    void SimilarCodes()
    {
        TSearchWorld world;
        TMetaProblemList hits;
        world.Finder->FindMatches(4, QStringLiteral("E119"), hits);
        QString prefix;
        TMetaProblem* hit = hits.back().get();
        world.Finder->FindSimilar(hit, hits, prefix);
        QCOMPARE(prefix, QStringLiteral("E11"));
        // The header E11 stands for the code E11 already.
        QCOMPARE(Codes(hits), (QStringList{"[E]", "[E1]", "[E11]", "E112", "E119"}));
        // Not a coded problem: nothing asked.
        const int statements = world.Sql.Statements.size();
        QObject plain;
        prefix.clear();
        world.Finder->FindSimilar(&plain, hits, prefix);
        QVERIFY(prefix.isEmpty());
        QCOMPARE(world.Sql.Statements.size(), statements);
    }

    // What the frame sends for what the user typed: the dot of a code with
    // an upper-case letter is removed, wherever the code stands.
    void SearchText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("code with dot") << "E11.9" << "E119";
        QTest::newRow("lower-case letter") << "e11.9" << "e11.9";
        QTest::newRow("blanks around") << "  E11.9 " << "E119";
        QTest::newRow("dot without digits after") << "E11." << "E11";
        QTest::newRow("code later in the text") << "x E11.9" << "x E119";
        QTest::newRow("two digits after the dot") << "K92.10" << "K9210";
        QTest::newRow("words") << "diabetes" << "diabetes";
        QTest::newRow("one digit only") << "E1.9" << "E1.9";
    }
    void SearchText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QCOMPARE(TfrmProbSearch::SearchTextOf(typed), sent);
    }

    void FrameSearchesAndShowsHits()
    {
        TSearchWorld world;
        world.Frame->Search(4, QStringLiteral("E11.9"));
        QCOMPARE(Parameters(world.Sql, kNomMatch), (QStringList{"E119|4"}));
        QCOMPARE(world.Frame->lbHits->count(), 4);
        QCOMPARE(world.Frame->lblHitInfo->text(), QStringLiteral("Fant 4 treff på søk \"E11.9\""));
        QVERIFY(world.Frame->actSearch->isVisible());
        QVERIFY(!world.Frame->Valid());
        QCOMPARE(world.Frame->GetDxSystem(), TDxSystem::dxcNone);
    }

    void HeadersCannotBeChosen()
    {
        TSearchWorld world;
        int validChanges = 0;
        world.Frame->OnValid = [&](QObject*) { ++validChanges; };
        world.Frame->Search(4, QStringLiteral("E11"));
        QVERIFY(world.SelectCode(QStringLiteral("E1")));
        QVERIFY(!world.Frame->Valid());
        QCOMPARE(validChanges, 0);
        QVERIFY(world.SelectCode(QStringLiteral("E119")));
        QVERIFY(world.Frame->Valid());
        QCOMPARE(validChanges, 1);
        QCOMPARE(world.Frame->GetProbCode(), QStringLiteral("E119"));
        QCOMPARE(world.Frame->GetProbName(), QStringLiteral("Diabetes type 2 uten komplikasjoner"));
        QCOMPARE(world.Frame->GetDxSystem(), TDxSystem::dxcICD10);
        QCOMPARE(world.Frame->lblInfo->text(), QStringLiteral("Tips: Dobbeltklikk på E11.9 henter lignende koder \"E11\""));
        QVERIFY(world.SelectCode(QStringLiteral("E")));
        QVERIFY(!world.Frame->Valid());
        QCOMPARE(validChanges, 2);
        QCOMPARE(world.Frame->lblInfo->text(), QStringLiteral("Velg en diagnose og klikk Ok"));
    }

    void DoubleClickAddsSisterCodes()
    {
        TSearchWorld world;
        world.Frame->Search(4, QStringLiteral("E119"));
        QVERIFY(world.SelectCode(QStringLiteral("E119")));
        world.Frame->lbHitsDblClick();
        QCOMPARE(world.Frame->lblHitInfo->text(), QStringLiteral("La til 1 koder som ligner \"E11\""));
        QCOMPARE(Codes(world.Frame->CurrentList()), (QStringList{"[E]", "[E1]", "[E11]", "E112", "E119"}));
        QCOMPARE(world.Frame->lbHits->count(), 5);
        QVERIFY(world.SelectCode(QStringLiteral("E112")));
        world.Frame->lbHitsDblClick();
        QCOMPARE(world.Frame->lblHitInfo->text(), QStringLiteral("Fant ingen nye koder som ligner \"E11\""));
    }

    void FailingSearchKeepsHits()
    {
        TSearchWorld world;
        world.Frame->Search(4, QStringLiteral("E11"));
        const int shown = world.Frame->lbHits->count();
        world.List.FailSearch = true;
        world.Frame->Search(4, QStringLiteral("I10"));
        QCOMPARE(world.Frame->lbHits->count(), shown);
        QCOMPARE(Codes(world.Frame->CurrentList()).size(), shown);
        bool shownToUser = false;
        for (const auto& entry : world.Log.Entries)
            shownToUser |= entry.Level == TLogLevel::ltError &&
                           entry.Text.startsWith(QStringLiteral("Kunne ikke søke i diagnoseregisteret.")) &&
                           entry.Text.endsWith(QStringLiteral("server gone"));
        QVERIFY(shownToUser);
    }

    void EmptyEditShowsFavorites()
    {
        TSearchWorld world;
        world.Frame->AfterLogin(nullptr);
        QCOMPARE(world.Frame->lblHitInfo->text(), QStringLiteral("Mest brukt"));
        QCOMPARE(world.Frame->lbHits->count(), 5);
        world.Frame->Search(4, QStringLiteral("I10"));
        QCOMPARE(world.Frame->lbHits->count(), 1);
        world.Frame->edtSearch->setText(QStringLiteral("  "));
        QVERIFY(!world.Frame->actSearch->isVisible());
        QCOMPARE(world.Frame->lblHitInfo->text(), QStringLiteral("Mest brukt"));
        QCOMPARE(world.Frame->lblInfo->text(),
                 QStringLiteral("Tallet til høyre er antall ganger diagnosen er brukt siste år."));
        QCOMPARE(world.Frame->lbHits->count(), 5);
        QVERIFY(world.Frame->lbHits->item(3)->text().endsWith(QStringLiteral("\t12")));
    }

    void FailingFavoritesAreSilent()
    {
        TSearchWorld world;
        world.Sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
            throw EDatabaseCommandFailed(QStringLiteral("no favourites"));
        };
        world.Frame->AfterLogin(nullptr);
        QVERIFY(world.Log.Contains(QStringLiteral("TfrmProbSearch.AfterLogin: no favourites"),
                                   QStringLiteral("SilentWarning")));
        QCOMPARE(world.Frame->lbHits->count(), 0);
    }

    // Enter in the edit searches; Enter on a chosen hit goes on.
    void Keys()
    {
        TSearchWorld world;
        int next = 0;
        world.Frame->OnNext = [&](QObject*) { ++next; };
        world.Frame->edtSearch->setText(QStringLiteral("E11.9"));
        QTest::keyClick(world.Frame->edtSearch, Qt::Key_Return);
        QCOMPARE(Parameters(world.Sql, kNomMatch), (QStringList{"E119|4"}));
        QTest::keyClick(world.Frame->lbHits, Qt::Key_Return);
        QCOMPARE(next, 0);
        QVERIFY(world.SelectCode(QStringLiteral("E119")));
        QTest::keyClick(world.Frame->lbHits, Qt::Key_Return);
        QCOMPARE(next, 1);
    }

    // A list id outside 1..8 gives hits without a code system: OK then
    // reports no selection.
    void DialogSelection_data()
    {
        QTest::addColumn<int>("listId");
        QTest::addColumn<bool>("selected");
        QTest::newRow("ICD-10") << 4 << true;
        QTest::newRow("ICPC") << 5 << true;
        QTest::newRow("unknown list") << 12 << false;
    }
    void DialogSelection()
    {
        QFETCH(int, listId);
        QFETCH(bool, selected);
        TRecordingLog log;
        TCannedSql sql;
        TCodeList list;
        Answer(sql, list);
        TfrmAddProblem dialog(nullptr, &sql, &log);
        dialog.AddProblem(listId, QStringLiteral("E119"));
        dialog.show();
        QVERIFY(!dialog.Selected());
        TfrmProbSearch* frame = dialog.SearchFrame();
        for (int row = 0; row < frame->lbHits->count(); ++row)
            if (frame->lbHits->item(row)->text().startsWith(QStringLiteral("E11.9\t")))
                frame->lbHits->setCurrentRow(row);
        frame->lbHitsClick();
        QCOMPARE(dialog.btnOk->isEnabled(), true);
        dialog.btnOk->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Selected(), selected);
        QCOMPARE(dialog.GetProbCode(), QStringLiteral("E119"));
        // Showing the dialog again forgets the earlier choice.
        dialog.show();
        QVERIFY(!dialog.Selected());
        dialog.btnCancel->click();
        QVERIFY(!dialog.Selected());
    }

    void Suggestions()
    {
        TRecordingLog log;
        TOwned<TSuggestionList> list = MakeOwned<TSuggestionList>(&log);
        struct TCounter : IListener
        {
            int Count = 0;
            void AfterUpdate(QObject*) override { ++Count; }
        } counter;
        list->Attach(&counter);
        auto first = std::make_unique<TSuggestedProblem>(TDxSystem::dxcICD10, QStringLiteral("E119"),
                                                         QStringLiteral("Diabetes type 2"), 4);
        first->AddReason(QStringLiteral("Metformin"));
        list->Add(std::move(first));
        list->Add(new TSuggestedProblem(TDxSystem::dxcICPC, QStringLiteral("K86"), QStringLiteral("Hypertensjon"), 1));
        QCOMPARE(counter.Count, 2);
        QCOMPARE(list->GetCount(), 2);
        auto* diabetes = qobject_cast<TSuggestedProblem*>(list->GetItem(0));
        QVERIFY(diabetes);
        QCOMPARE(diabetes->AsListbox(false), QStringLiteral("E11.9\tDiabetes type 2\tMetformin\tICD-10"));
        QCOMPARE(diabetes->VisualId(), QStringLiteral("E119 - Diabetes type 2"));
        QCOMPARE(diabetes->GetCode(), QStringLiteral("E11.9"));
        QCOMPARE(diabetes->GetStatus(), QStringLiteral("ICD-10"));
        QVERIFY(diabetes->Match(QStringLiteral("metf")));
        QVERIFY(!diabetes->Match(QStringLiteral("insulin")));
        QCOMPARE(list->Item(1)->AsListbox(true), QStringLiteral("K86\tHypertensjon\t\tICPC"));
        QCOMPARE(list->Item(2), nullptr);
        list->Clear();
        QCOMPARE(counter.Count, 3);
        QCOMPARE(list->GetCount(), 0);
        list->Detach(&counter);
    }
};

QTEST_MAIN(TestProblemSearch)
#include "tst_problem_search.moc"
