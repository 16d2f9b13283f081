// The problem panel offscreen over a problem list fed by canned database
// answers: the code list after login, the list with and without past
// problems, the detail editor (debut years after birth, year only, "?",
// births before 1890, saving), common problems already on the list, the
// "AddDx" link command through the search dialog, suggestions, deleting,
// and changing the code list.

#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "EPR/Problem/EPR.Problem.List.h"
#include "EPR/Problem/EPR.Problem.Reader.Quenlar.h"
#include "EPR/Problem/EPR.Problem.Suggestion.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Form.AddProblem.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Detail.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Main.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Search.h"

#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "LIB/GUI/Ovrane.VclUtil.SlideEffect.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "common/CannedSql.h"
#include "common/FakeActiveCase.h"
#include "common/FakeStudy.h"
#include "common/ModalTestSupport.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {

struct TProblemRow
{
    int Id;
    QString Code;
    QString Name;
    QString Type;
    TDateTime Debut;
    QString Summary;
};

// A pick list that answers with whole lines.
class TLinePickList : public TFakePickList
{
public:
    QStringList Lines;
    QString FValue;
    QString GetValue() const override { return FValue; }
    QString SelectString(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                         const QString& AText, const QString& AEmptyMsg, bool AutoSelectSingle,
                         TLogLevel AMissingLevel) override
    {
        Questions.append({AQuery, AParams, AHeader, AText, AEmptyMsg, AutoSelectSingle, AMissingLevel});
        FValue = Lines.isEmpty() ? QString() : Lines.takeFirst();
        return FValue.section(QLatin1Char('\t'), 0, 0);
    }
};

class TTestCase : public TFakeActiveCase
{
public:
    using TFakeActiveCase::TFakeActiveCase;
    int Brackets = 0;
    int Open = 0;
    void BeginEdit() override
    {
        ++Brackets;
        ++Open;
    }
    void EndEdit() override { --Open; }
};

struct TWorld
{
    TRecordingLog Log;
    TCannedSql Sql;
    TFakeStudyContext Study;
    TOwned<TTestCase> Case;
    TOwned<TClinProblemList> List;
    std::unique_ptr<TQuenlarProblemReader> Reader;
    std::unique_ptr<TfrmProblem> Frame;
    QList<TProblemRow> Problems;
    int NextId = 100;
    bool FailMyList = false;
    QString MyListName = QStringLiteral("ICD-10 Indremedisin");
    int MyListId = 7;

    TWorld()
    {
        Problems = {{1, "E119", "Diabetes type 2", "C", EncodeDate(1952, 6, 30), "Kostregulert"},
                    {2, "I10", "Hypertensjon", "A", EncodeDate(2019, 3, 1), ""},
                    {3, "K21", "Reflukssykdom", "X", TDateTime(0), ""}};
        Sql.OnQuery = [this](const QString& ASQL, const QVariantList& AParams, TMemoryDataSet& AData) {
            Answer(ASQL, AParams, AData);
        };
        Case = MakeOwned<TTestCase>(&Study, &Sql, &Log);
        Case->SetDOB(EncodeDate(1950, 2, 14));
        Case->FPersonId = 42;
        List = MakeOwned<TClinProblemList>(QStringLiteral("ProblemList"), &Sql, &Log);
        Reader = std::make_unique<TQuenlarProblemReader>(&Sql, &Log);
        List->AddReader(Reader.get());
        Frame = std::make_unique<TfrmProblem>(nullptr, Case.get(), List.get(), nullptr, nullptr, &Sql, &Log);
        Frame->resize(500, 600);
        Frame->show();
        List->AfterLogin(&Sql);
        Frame->AfterLogin(&Sql);
        List->AfterPersonOpen(Case.get());
    }
    ~TWorld()
    {
        Frame->BeforeDestruction();
        Frame.reset();
    }

    void Answer(const QString& ASQL, const QVariantList& AParams, TMemoryDataSet& AData)
    {
        const TColumns codes{{"ItemCode", TFieldType::ftString}, {"ItemName", TFieldType::ftString}};
        if (ASQL.startsWith(QStringLiteral("SELECT ListId,DxSystem"))) {
            Rows(AData, {{"ListId", TFieldType::ftInteger}, {"DxSystem", TFieldType::ftInteger}},
                 {{1, 1}, {4, 4}, {7, 4}});
        } else if (ASQL.startsWith(QStringLiteral("SELECT * FROM dbo.MetaProblemType"))) {
            Rows(AData,
                 {{"ProbType", TFieldType::ftString}, {"ProbActive", TFieldType::ftInteger},
                  {"ProbDesc", TFieldType::ftString}},
                 {{"X", 0, "Tidligere sykdom"}, {"A", 1, "Aktuelt problem"}, {"C", 1, "Kronisk sykdom"}});
        } else if (ASQL.startsWith(QStringLiteral("EXEC dbo.GetClinProblems"))) {
            QList<QVariantList> rows;
            for (const auto& p : Problems)
                rows << QVariantList{p.Id,
                                     p.Code,
                                     p.Name,
                                     QVariant(EncodeDate(2024, 1, 2).ToQDateTime()),
                                     p.Summary,
                                     4,
                                     p.Debut.Value > 0 ? QVariant(p.Debut.ToQDateTime()) : QVariant(),
                                     0,
                                     p.Type,
                                     ""};
            Rows(AData,
                 {{"ProbId", TFieldType::ftInteger}, {"ProbCode", TFieldType::ftString},
                  {"ProbName", TFieldType::ftString}, {"CreatedAt", TFieldType::ftDateTime},
                  {"ProbSummary", TFieldType::ftString}, {"DxSystem", TFieldType::ftInteger},
                  {"ProbDebut", TFieldType::ftDateTime}, {"Priority", TFieldType::ftInteger},
                  {"ProbType", TFieldType::ftString}, {"FamilyStatus", TFieldType::ftString}},
                 rows);
        } else if (ASQL.startsWith(QStringLiteral("EXEC dbo.GetMyProblemList"))) {
            if (FailMyList)
                throw EDatabaseCommandFailed(QStringLiteral("no list"));
            Rows(AData, {{"ListId", TFieldType::ftInteger}, {"ListName", TFieldType::ftString}},
                 {{MyListId, MyListName}});
        } else if (ASQL.startsWith(QStringLiteral("EXEC dbo.UpdateMyProblemList"))) {
            Rows(AData, {{"ListName", TFieldType::ftString}, {"ListId", TFieldType::ftInteger}},
                 {{"ICPC", AParams.value(0).toInt()}});
        } else if (ASQL.startsWith(QStringLiteral("EXEC dbo.AddClinProblem"))) {
            Rows(AData, {{"ProbId", TFieldType::ftInteger}}, {{NextId}});
        } else if (ASQL.startsWith(QStringLiteral("EXEC dbo.GetNomMatch"))) {
            const QString pattern = AParams.value(0).toString();
            QList<QVariantList> rows;
            for (const QVariantList& item : QList<QVariantList>{{"E11", "Diabetes type 2"},
                                                                 {"E119", "Diabetes type 2 uten komplikasjoner"},
                                                                 {"J45", "Astma"}})
                if (item[0].toString().startsWith(pattern.left(3)))
                    rows << item;
            Rows(AData, codes, rows);
        } else if (ASQL.startsWith(QStringLiteral("EXEC dbo.GetProblemGroups"))) {
            Rows(AData, {{"GroupCode", TFieldType::ftString}, {"GroupName", TFieldType::ftString}},
                 {{"E1", "Diabetes"}});
        } else if (ASQL.startsWith(QStringLiteral("EXEC dbo.GetMyFavoriteProblems"))) {
            Rows(AData, {{"ItemCode", TFieldType::ftString}, {"ItemName", TFieldType::ftString}, {"n", TFieldType::ftString}},
                 {});
        } else {
            Rows(AData, {{"x", TFieldType::ftInteger}}, {});
        }
    }

    QStringList Statements(const QString& APrefix) const { return Sql.Statements.filter(APrefix); }
    QStringList ShownCodes() const
    {
        QStringList codes;
        for (int row = 0; row < Frame->ProblemView()->Count(); ++row)
            if (auto* p = qobject_cast<TClinProblem*>(Frame->ProblemView()->ObjectAt(row)))
                codes << p->GetProbCode();
        return codes;
    }
    bool Select(const QString& ACode)
    {
        for (int row = 0; row < Frame->ProblemView()->Count(); ++row)
            if (auto* p = qobject_cast<TClinProblem*>(Frame->ProblemView()->ObjectAt(row)); p && p->GetProbCode() == ACode)
                return Frame->ProblemView()->TrySelectObject(p);
        return false;
    }
    TClinProblem* Selected() const { return qobject_cast<TClinProblem*>(Frame->GetCurrent()); }
};

} // namespace

class TestProblemFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { GlobalModuleCatalog().Clear(); }

    void AfterLoginReadsTheUsersList()
    {
        TWorld world;
        QVERIFY(world.Frame->Usable());
        QCOMPARE(world.Frame->ListId(), 7);
        QCOMPARE(world.Frame->lblList->text(), QStringLiteral("ICD-10 Indremedisin"));
        QCOMPARE(world.Frame->lblList->toolTip(), QStringLiteral("ListId = 7"));
        QCOMPARE(world.Frame->DetailView()->StatusCodes(),
                 (QStringList{"A - Aktuelt problem", "C - Kronisk sykdom", "X - Tidligere sykdom"}));
        QCOMPARE(GlobalModuleCatalog().GetViewer(TEprViewerClass::cvProblem), world.Frame.get());
        QCOMPARE(world.Frame->FriendlyName(), QStringLiteral("Diagnosemodul"));
        QCOMPARE(world.Frame->GetPanoramaKind(), quint8(1));
        QCOMPARE(world.Frame->GetShowAllCaption(), QStringLiteral("Vis tidligere sykdommer"));
        QCOMPARE(world.Frame->GetHeaderCaption(), QStringLiteral("Diagnoser"));
        QVERIFY_THROWS_EXCEPTION(Exception, world.Frame->ReloadData());

        world.FailMyList = true;
        world.Frame->AfterLogin(&world.Sql);
        QVERIFY(world.Frame->Usable());
        QCOMPARE(world.Frame->ListId(), 4);
        QCOMPARE(world.Frame->lblList->text(), QStringLiteral("ICD-10"));
        QCOMPARE(world.Frame->lblList->toolTip(), QStringLiteral("ListId = 4"));
    }

    void PastProblemsOnlyWithShowAll()
    {
        TWorld world;
        QVERIFY2(world.List->Count() == 3, qPrintable(world.Log.Lines().join('\n')));
        QCOMPARE(world.ShownCodes(), (QStringList{"E119", "I10"}));
        world.Frame->cbShowAll->click();
        QCOMPARE(world.ShownCodes(), (QStringList{"E119", "I10", "K21"}));
        // No suggestions: their tab and hint are hidden.
        QVERIFY(!world.Frame->pgProblems->isTabVisible(1));
        QVERIFY(!world.Frame->panHintSuggestions->isVisible());
    }

    // A debut in the first years after birth shows that year; a year-only
    // debut month 0; choosing "?" disables and clears the month.
    void DetailEditorLoadsTheDebut()
    {
        TWorld world;
        QVERIFY(world.Select(QStringLiteral("E119")));
        QVERIFY(world.Frame->actEditObject->isEnabled());
        world.Frame->actEditObject->trigger();
        TfrmProblemDetail* detail = world.Frame->DetailView();
        QVERIFY(detail->isVisible());
        QCOMPARE(detail->lblProbCode->text(), QStringLiteral("E119"));
        QCOMPARE(detail->cbYearList->itemText(0), QStringLiteral("?"));
        QCOMPARE(detail->cbYearList->itemText(1), QStringLiteral("1950"));
        QCOMPARE(detail->cbYearList->currentText(), QStringLiteral("1952"));
        QVERIFY(detail->cbMonthList->isEnabled());
        QCOMPARE(detail->cbMonthList->currentIndex(), 0);
        QCOMPARE(detail->GetProbType(), QLatin1Char('C'));
        QCOMPARE(detail->GetProbSummary(), QStringLiteral("Kostregulert"));
        QVERIFY(!detail->Modified());
        QVERIFY(!detail->btnSave->isEnabled());
        QCOMPARE(detail->GetProbDebut().Value, EncodeDate(1952, 6, 30).Value);

        detail->cbMonthList->setCurrentIndex(3);
        QVERIFY(detail->Modified());
        QVERIFY(detail->btnSave->isEnabled());
        QCOMPARE(detail->GetProbDebut().Value, EncodeDate(1952, 3, 1).Value);
        detail->cbYearList->setCurrentIndex(0);
        QVERIFY(!detail->cbMonthList->isEnabled());
        QCOMPARE(detail->cbMonthList->currentIndex(), -1);
        QCOMPARE(detail->GetProbDebut().Value, 0.0);
        detail->btnCancel->click();
        QVERIFY(world.Statements(QStringLiteral("EXEC dbo.UpdateClinProblem")).isEmpty());
    }

    void SavingStoresTypeSummaryAndDebut()
    {
        TWorld world;
        QVERIFY(world.Select(QStringLiteral("I10")));
        world.Frame->actEditObject->trigger();
        TfrmProblemDetail* detail = world.Frame->DetailView();
        QCOMPARE(detail->cbMonthList->currentIndex(), 3);
        detail->memProbSummary->setPlainText(QStringLiteral("Hjemmemålinger"));
        detail->cbStatusList->setCurrentIndex(0);
        detail->btnSave->click();
        QCOMPARE(world.Statements(QStringLiteral("EXEC dbo.UpdateClinProblemSummary")),
                 (QStringList{"EXEC dbo.UpdateClinProblemSummary :ProbId, :ProbSummary, :ProbType [2|Hjemmemålinger|A]"}));
        QVERIFY(world.Statements(QStringLiteral("EXEC dbo.UpdateClinProblemDebut")).isEmpty());
        QCOMPARE(world.Case->Open, 0);
        QVERIFY(world.Case->Brackets > 0);
        QCOMPARE(world.Selected()->GetProbSummary(), QStringLiteral("Hjemmemålinger"));
    }

    // Born before 1890: no debut controls, and a save stores debut 0.
    void NoDebutBefore1890()
    {
        TWorld world;
        world.Case->SetDOB(EncodeDate(1885, 5, 1));
        QVERIFY(world.Select(QStringLiteral("I10")));
        world.Frame->actEditObject->trigger();
        TfrmProblemDetail* detail = world.Frame->DetailView();
        QVERIFY(!detail->panDetails->isVisible());
        QCOMPARE(detail->cbYearList->count(), 1);
        QCOMPARE(detail->GetProbDebut().Value, 0.0);
        detail->memProbSummary->setPlainText(QStringLiteral("Gammel"));
        detail->btnSave->click();
        QCOMPARE(world.Statements(QStringLiteral("EXEC dbo.UpdateClinProblemDebut")).size(), 1);
        QVERIFY(world.Statements(QStringLiteral("EXEC dbo.UpdateClinProblemDebut")).first().contains(
            QStringLiteral("[2|")));
    }

    void CommonProblemAlreadyOnTheList()
    {
        TWorld world;
        TLinePickList pickList;
        TGlobalPickListScope scope(&pickList);
        pickList.Lines << QStringLiteral("I10\tHypertensjon\t5");
        world.Frame->actAddFavorite->trigger();
        QCOMPARE(pickList.Questions.size(), 1);
        QCOMPARE(pickList.Questions[0].Query, QStringLiteral("EXEC dbo.GetMyFavoriteProblems :ListId"));
        QCOMPARE(pickList.Questions[0].Params, (QVariantList{7}));
        QCOMPARE(pickList.Questions[0].Header, QStringLiteral("Vanlige problemer"));
        QVERIFY(world.Statements(QStringLiteral("EXEC dbo.AddClinProblem")).isEmpty());
        QVERIFY(world.Log.Contains(QStringLiteral("Dette problemet finnes allerede på problemlisten.")));
        QVERIFY(world.Selected());
        QCOMPARE(world.Selected()->GetProbCode(), QStringLiteral("I10"));

        // A new one is added in the user's list and selected.
        pickList.Lines << QStringLiteral("J45\tAstma\t2");
        world.Frame->actAddFavorite->trigger();
        QCOMPARE(world.Statements(QStringLiteral("EXEC dbo.AddClinProblem")),
                 (QStringList{"EXEC dbo.AddClinProblem :PersonId, :ProbCode, :ListId [42|J45|7]"}));
        QVERIFY(world.Selected());
        QCOMPARE(world.Selected()->GetProbCode(), QStringLiteral("J45"));
        QCOMPARE(world.Case->Open, 0);
        // Cancelled: nothing.
        world.Frame->actAddFavorite->trigger();
        QCOMPARE(world.Statements(QStringLiteral("EXEC dbo.AddClinProblem")).size(), 1);
    }

    void CommonProblemWithoutPickList()
    {
        TWorld world;
        world.Frame->actAddFavorite->trigger();
        QVERIFY(world.Log.Contains(QStringLiteral("The interface GlobalPickList is not assigned.")));
    }

    // "AddDx" through the command mediator opens the dialog on the code and
    // answers true; the chosen hit is added in the list it was found in.
    void AddDxCommand()
    {
        TWorld world;
        TOwned<TCommandMediator> mediator = MakeOwned<TCommandMediator>(&world.Log);
        world.Frame->RegisterCommands(mediator.get());
        QStringList shown;
        WhenModalShown([&](QWidget* AModal) {
            auto* dialog = qobject_cast<TfrmAddProblem*>(AModal);
            QVERIFY(dialog);
            TfrmProbSearch* search = dialog->SearchFrame();
            for (int row = 0; row < search->lbHits->count(); ++row)
                shown << search->lbHits->item(row)->text().section(QLatin1Char('\t'), 0, 0);
            shown << search->edtSearch->text();
            search->lbHits->setCurrentRow(2);
            search->lbHitsClick();
            dialog->btnOk->click();
        });
        QVERIFY(mediator->ExecuteCmd(QStringLiteral("adddx"), {QStringLiteral("ListId=1"), QStringLiteral("DxCode=E11.9")}));
        QCOMPARE(shown, (QStringList{"E1", "E11", "E11.9", "E11.9"}));
        QCOMPARE(world.Statements(QStringLiteral("EXEC dbo.GetNomMatch")),
                 (QStringList{"EXEC dbo.GetNomMatch :MatchStr, :ListId [E119|1]"}));
        QCOMPARE(world.Statements(QStringLiteral("EXEC dbo.AddClinProblem")),
                 (QStringList{"EXEC dbo.AddClinProblem :PersonId, :ProbCode, :ListId [42|E119|1]"}));
        QCOMPARE(world.Frame->SelectProblemId(), 100);
        QVERIFY(world.Selected());
        QCOMPARE(world.Selected()->GetProbCode(), QStringLiteral("E119"));
        QCOMPARE(world.Selected()->GetDxSystem(), TDxSystem::dxcICPC);
        QVERIFY(!world.Frame->ExecuteCmd(QStringLiteral("AddForm"), {}));
    }

    void AddDxCancelledAddsNothing()
    {
        TWorld world;
        WhenModalShown([](QWidget* AModal) { qobject_cast<TfrmAddProblem*>(AModal)->btnCancel->click(); });
        QVERIFY(world.Frame->ExecuteCmd(QStringLiteral("AddDx"), {QStringLiteral("ListId=4"), QStringLiteral("DxCode=J45")}));
        QVERIFY(world.Statements(QStringLiteral("EXEC dbo.AddClinProblem")).isEmpty());
    }

    void Suggestions()
    {
        TWorld world;
        world.List->AddSuggestion(QStringLiteral("E11$"), TDxSystem::dxcICD10, 4, QStringLiteral("Metformin"));
        QCOMPARE(world.List->Suggestions()->Count(), 1);
        QVERIFY(world.Frame->pgProblems->isTabVisible(1));
        QVERIFY(world.Frame->panHintSuggestions->isVisible());
        QCOMPARE(world.Frame->lblSuggestionsPresent->text(),
                 QStringLiteral("Du har fått 1 diagnoseforslag. Klikk på \"Forslag\" nederst."));
        world.Frame->pgProblems->setCurrentIndex(1);
        QCOMPARE(world.Frame->lblProbHeader->text(), QStringLiteral("Forslag"));
        QVERIFY(!world.Frame->actAddObject->isEnabled());
        QVERIFY(world.Frame->SuggestionView()->TrySelectObject(world.List->Suggestions()->Item(0)));
        world.Frame->actAddSuggestion->trigger();
        QCOMPARE(world.Statements(QStringLiteral("EXEC dbo.AddClinProblem")),
                 (QStringList{"EXEC dbo.AddClinProblem :PersonId, :ProbCode, :ListId [42|E11|4]"}));
        QCOMPARE(world.Frame->pgProblems->currentIndex(), 0);
    }

    void DeleteWithoutAsking()
    {
        TWorld world;
        QVERIFY(world.Select(QStringLiteral("I10")));
        world.Frame->actDeleteObject->trigger();
        QCOMPARE(world.Statements(QStringLiteral("EXEC dbo.DeleteClinProblem")).size(), 1);
        QCOMPARE(world.ShownCodes(), (QStringList{"E119"}));
        QCOMPARE(world.Case->Open, 0);
    }

    void ChangeTheCodeList()
    {
        TWorld world;
        TLinePickList pickList;
        TGlobalPickListScope scope(&pickList);
        pickList.Answers << 1;
        world.Frame->lblListClick();
        QCOMPARE(pickList.Questions[0].Query, QStringLiteral("EXEC dbo.GetProblemLists"));
        QCOMPARE(pickList.Questions[0].Header, QStringLiteral("Kodeverk"));
        QCOMPARE(world.Statements(QStringLiteral("EXEC dbo.UpdateMyProblemList")),
                 (QStringList{"EXEC dbo.UpdateMyProblemList :ListId [1]"}));
        QCOMPARE(world.Frame->ListId(), 1);
        QCOMPARE(world.Frame->lblList->text(), QStringLiteral("ICPC"));
        // Cancelled: unchanged.
        pickList.Answers << -1;
        world.Frame->lblListClick();
        QCOMPARE(world.Statements(QStringLiteral("EXEC dbo.UpdateMyProblemList")).size(), 1);
        QCOMPARE(world.Frame->ListId(), 1);
    }
};

QTEST_MAIN(TestProblemFrame)
#include "tst_problem_frame.moc"
