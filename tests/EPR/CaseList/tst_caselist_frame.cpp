// The case list frame without a server: the count label, the filter over the
// kept line texts, the selection across a reload, opening the person of
// either list (and the refusals: no person data, no selection), group
// changes that rewrite a line, populations (opening, its use log, the
// standard list, printing, the menu) and the failing reads that make the
// frame unusable.

#include "EPR/CaseList/EPR.CaseList.GUI.Frame.h"

#include "CRF/CRF.Context.ActiveUser.h"
#include "CRF/CRF.Patient.List.h"
#include "CRF/CRF.Person.StudyCase.h"
#include "EPR/CaseList/EPR.CaseList.GUI.Model.h"
#include "EPR/CaseList/EPR.Population.List.h"
#include "EPR/CaseList/Trov.Component.ReportTree.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "common/CannedSql.h"
#include "common/FakeReportEngine.h"
#include "common/FakeStudy.h"
#include "common/GuiTestSupport.h"
#include "common/RecordingLog.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QThread>
#include <QtTest>

namespace {

const TColumns CaseListColumns = {{"PersonId", TFieldType::ftInteger}, {"NationalId", TFieldType::ftString},
                                  {"DOB", TFieldType::ftDateTime},     {"GenderId", TFieldType::ftInteger},
                                  {"FstName", TFieldType::ftString},   {"LstName", TFieldType::ftString},
                                  {"GroupName", TFieldType::ftString}, {"StatusText", TFieldType::ftString},
                                  {"FullName", TFieldType::ftString},  {"InfoText", TFieldType::ftString}};

const TColumns CaseColumns = {{"PersonId", TFieldType::ftInteger}, {"NationalId", TFieldType::ftString},
                              {"DOB", TFieldType::ftDateTime},     {"GenderId", TFieldType::ftInteger},
                              {"FstName", TFieldType::ftString},   {"LstName", TFieldType::ftString},
                              {"GroupId", TFieldType::ftInteger},  {"GroupName", TFieldType::ftString},
                              {"RelId", TFieldType::ftInteger},    {"RelName", TFieldType::ftString},
                              {"StatusId", TFieldType::ftInteger}, {"StatusText", TFieldType::ftString}};

const TColumns PopulationColumns = {
    {"ProcId", TFieldType::ftInteger},  {"ProcDesc", TFieldType::ftString},
    {"SqlText", TFieldType::ftString},  {"ProcSourceCode", TFieldType::ftString},
    {"HelpText", TFieldType::ftString}, {"InfoCaption", TFieldType::ftString}};

QVariant Day(int AYear, int AMonth, int ADay)
{
    return QDateTime(QDate(AYear, AMonth, ADay), QTime(0, 0));
}

QVariantList CaseRow(int AId, const QString& AFirst, const QString& ALast, const QString& AGroup)
{
    return {AId,    QString(), Day(1950 + AId % 40, 3, 14), 1 + AId % 2, AFirst, ALast,
            AGroup, "Aktiv",   ALast + ", " + AFirst,       "Aktiv"};
}

QList<QVariantList> ThreeCases()
{
    return {CaseRow(11, "Kari", "Nordmann", "Diabetes"), CaseRow(12, "Ola", "Skogvik", "Hjerte"),
            CaseRow(13, "Ola", "Berg", "Diabetes")};
}

class TFakeVariables : public IVariantDictionary
{
public:
    IStudyId* Study = nullptr;
    bool TryGetValue(const QString& AName, QVariant& AValue) override
    {
        if (AName.compare(QLatin1String("StudyId"), Qt::CaseInsensitive) != 0)
            return false;
        AValue = Study->StudyId();
        return true;
    }
};

// The open case: records what was selected.
class TFakeActiveCase : public TStudyCase, public IActiveStudyCase
{
public:
    using TStudyCase::TStudyCase;
    QList<int> Selected;
    bool Answer = true;
    void SetKey(int APersonId) { SetPersonKey(APersonId); }
    bool Select(int APatId) override
    {
        Selected << APatId;
        return Answer;
    }
    int GetUserRelations() override { return 0; }
    void AddObserver(QObject*) override {}
    void RemoveObserver(QObject*) override {}
    void BeginEdit() override {}
    void EndEdit() override {}
    void TouchStudyCase() override {}
    void UpdateRelation() override {}
};

class TFakeEditor : public IPersonEditor
{
public:
    bool Answer = true;
    QList<QPair<int, bool>> Edited; // person id, myself
    bool Add(bool, bool) override { return false; }
    bool Edit(IPersonReadOnly* APerson, bool AMySelf, bool) override
    {
        Edited.append({APerson->PersonId(), AMySelf});
        return Answer;
    }
    int PersonId() const override { return 0; }
    TSex Sex() const override { return TSex::sexFemale; }
    QString NationalId() const override { return QString(); }
    TDateTime DOB() const override { return TDateTime(); }
    QString FirstName() const override { return QStringLiteral("Kari"); }
    QString FullName() const override { return QStringLiteral("Kari Nord"); }
    int GenderId() const override { return 2; }
    QString LastName() const override { return QStringLiteral("Nord"); }
    QString VisualId() const override { return QString(); }
    QString ShortId() const override { return QString(); }
    bool Valid() const override { return true; }
};

int Row(TfrmCaseList& AFrame, int APersonId)
{
    return AFrame.PatientModel()->RowOfPersonId(APersonId);
}

void SelectRow(TfrmCaseList& AFrame, int ARow)
{
    AFrame.lbPatients->setCurrentIndex(AFrame.PatientModel()->index(ARow));
}

int SelectedPersonId(TfrmCaseList& AFrame)
{
    TStudyCase* Case = AFrame.SelectedCase();
    return Case ? Case->PersonId() : 0;
}

QColor Background(QWidget* AWidget)
{
    return AWidget->palette().color(QPalette::Window);
}

} // namespace

class TestCaseListFrame : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TCannedSql FSql;
    TFakeStudyContext FStudy;
    TFakeVariables FVariables;
    QList<QVariantList> FCases;
    QList<QVariantList> FHistory;
    QList<QVariantList> FPopulations;
    int FUserPersonId = 21;
    int FUserCaseList = -1;
    int FUserGroupId = 3;
    bool FFailHistory = false;
    bool FFailPopulations = false;
    bool FFailPopulationLog = false;
    int FPopulationMs = 0;
    QString FNewGroup;

    TOwned<TPatientList> FList;
    TOwned<TActiveUser> FUser;
    TOwned<TFakeActiveCase> FCase;
    TFakeEditor FEditor;

    void Answer()
    {
        FSql.OnQuery = [this](const QString& ASQL, const QVariantList& AParams, TMemoryDataSet& AData) {
            if (ASQL.contains("GetStudyAndUser") || ASQL.contains("GetUserDetails")) {
                Rows(AData,
                     {{"PersonId", TFieldType::ftInteger},
                      {"FstName", TFieldType::ftString},
                      {"LstName", TFieldType::ftString},
                      {"CenterId", TFieldType::ftInteger},
                      {"CenterName", TFieldType::ftString},
                      {"GroupId", TFieldType::ftInteger},
                      {"UserId", TFieldType::ftInteger},
                      {"UserName", TFieldType::ftString},
                      {"ProfId", TFieldType::ftInteger},
                      {"ProfName", TFieldType::ftString},
                      {"StudyId", TFieldType::ftInteger},
                      {"CaseList", TFieldType::ftInteger}},
                     {{FUserPersonId, "Kari", "Lege", 1, "Lyngvik", FUserGroupId, 7, "kari", 2, "Lege", 4,
                       FUserCaseList}});
            } else if (ASQL.contains("GetMyActivity")) {
                if (FFailHistory)
                    throw EDatabaseCommandFailed(QStringLiteral("GetMyActivity: permission denied"));
                Rows(AData,
                     {{"PersonId", TFieldType::ftInteger},
                      {"Name", TFieldType::ftString},
                      {"Touched", TFieldType::ftString}},
                     FHistory);
            } else if (ASQL.contains("GetPopulations")) {
                if (FFailPopulations)
                    throw EDatabaseCommandFailed(QStringLiteral("GetPopulations: no such function"));
                Rows(AData, PopulationColumns, FPopulations);
            } else if (ASQL.contains("LoadStudyCase")) {
                const int Id = AParams.value(1).toInt();
                for (const QVariantList& c : FCases)
                    if (c.at(0).toInt() == Id)
                        Rows(AData, CaseColumns,
                             {{Id, QString(), c.at(2), c.at(3), c.at(4), c.at(5), 5,
                               FNewGroup.isEmpty() ? c.at(6) : FNewGroup, 1, "Lege", 1, "Aktiv"}});
            } else if (ASQL.contains("GetCaseList") || ASQL.contains("dbo.List")) {
                if (FPopulationMs > 0 && ASQL.contains("dbo.List"))
                    QThread::msleep(FPopulationMs);
                Rows(AData, CaseListColumns, FCases);
            }
        };
        FSql.OnCommand = [this](const QString& ASQL, const QVariantList&) {
            if (FFailPopulationLog && ASQL.contains("AddPopulationLog"))
                throw EDatabaseCommandFailed(QStringLiteral("AddPopulationLog: disk full"));
        };
    }

    // A frame after a study change, the list loaded.
    std::unique_ptr<TfrmCaseList> MakeFrame(IEprFindPatient* AFinder = nullptr)
    {
        FUser = MakeOwned<TActiveUser>(&FStudy, &FSql, &FLog);
        FUser->AfterLogin(&FSql);
        FCase = MakeOwned<TFakeActiveCase>(&FStudy, &FSql, &FLog);
        FList = MakeOwned<TPatientList>(&FStudy, &FVariables, &FSql, &FLog);
        auto Frame = std::make_unique<TfrmCaseList>(nullptr, FList.get(), FUser.get(), FCase.get(), &FSql,
                                                    AFinder, &FEditor, &FLog);
        Frame->resize(400, 600);
        FList->AfterStudyChange(&FStudy);
        Frame->AfterStudyChange(&FStudy);
        Frame->ReloadData();
        FSql.Statements.clear();
        FLog.Clear();
        return Frame;
    }

    int CountOf(const QString& AStatement) const
    {
        int Result = 0;
        for (const QString& s : FSql.Statements)
            if (s.contains(AStatement))
                ++Result;
        return Result;
    }

    void SelectPopulation(TfrmCaseList& AFrame, int AId) { QVERIFY(AFrame.ReportTree()->Select(AId)); }

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FSql.Statements.clear();
        FStudy.FStudyId = 4;
        FStudy.FStudyName = QStringLiteral("Skorm");
        FVariables.Study = &FStudy;
        FCases = ThreeCases();
        FHistory = {{12, "Skogvik, Ola", "i går"}, {13, "Berg, Ola", "i forgårs"}};
        FPopulations = {{1, "Diabetes: Type 2", "dbo.List1 :StudyId", "", "Type 2-diabetes", "HbA1c"},
                        {2, "Diabetes: Type 1", "dbo.List2 :StudyId", "", "Type 1-diabetes", ""},
                        {3, "Alle mine", "dbo.List3 :StudyId", "", "", "Sist sett"}};
        FUserPersonId = 21;
        FUserCaseList = -1;
        FUserGroupId = 3;
        FFailHistory = FFailPopulations = FFailPopulationLog = false;
        FPopulationMs = 0;
        FNewGroup.clear();
        Answer();
    }
    void cleanup()
    {
        GlobalModuleCatalog().Clear();
        FList.reset();
        FCase.reset();
        FUser.reset();
    }

    void registersItselfAndPublishesItsValues()
    {
        auto Frame = MakeFrame();
        IEprPatientList* List = nullptr;
        QVERIFY(GlobalModuleCatalog().Get(TEprViewerClass::cvCaseList, List));
        QCOMPARE(List, static_cast<IEprPatientList*>(Frame.get()));
        QCOMPARE(Frame->property("Count").toInt(), 3);
        QCOMPARE(Frame->property("Title").toString(), QStringLiteral("Aktive pasienter"));
        QCOMPARE(Frame->property("InfoCaption").toString(), QStringLiteral("Status"));
        QCOMPARE(Frame->property("QueryText").toString(), QStringLiteral("EXEC dbo.GetCaseList :StudyId"));
        QCOMPARE(Frame->property("ProcName").toString(), QStringLiteral("EXEC dbo.GetCaseList :StudyId"));
        Frame->edtPatFilter->setText(QStringLiteral("  NordMann "));
        QCOMPARE(Frame->property("FilterText").toString(), QStringLiteral("nordmann"));
        QVERIFY(Frame->setProperty("ShowGroupPanel", false));
        QVERIFY(Frame->panGroup->isHidden());
        QVERIFY(Frame->Usable());
        // Its slot empties when it goes.
        Frame.reset();
        QVERIFY(!GlobalModuleCatalog().Get(TEprViewerClass::cvCaseList, List));
    }

    void countLabel_data()
    {
        QTest::addColumn<int>("cases");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("partial");
        QTest::newRow("all") << 3 << ""
                             << "n = 3" << false;
        QTest::newRow("1 of 3") << 3 << "nordmann"
                                << "n = 1 av 3 (33,3%)" << true;
        QTest::newRow("2 of 3, rounded") << 3 << "ola"
                                         << "n = 2 av 3 (66,7%)" << true;
        QTest::newRow("letter case and blanks ignored") << 3 << "  DIABETES "
                                                        << "n = 2 av 3 (66,7%)" << true;
        QTest::newRow("a filter that matches nothing") << 3 << "zzz"
                                                       << "Ingen treff" << true;
        QTest::newRow("empty list") << 0 << ""
                                    << "n = 0" << false;
        QTest::newRow("empty list with a filter") << 0 << "ola"
                                                  << "n = 0" << false;
    }
    void countLabel()
    {
        QFETCH(int, cases);
        QFETCH(QString, filter);
        QFETCH(QString, label);
        QFETCH(bool, partial);
        FCases = FCases.mid(0, cases);
        auto Frame = MakeFrame();
        GuiStyle()->RegisterClient(Frame.get());
        const QColor Header = Background(Frame->panHistoryHeader);
        QVERIFY(Header != QColor(0xFF, 0xA5, 0x00));
        Frame->edtPatFilter->setText(filter);
        QCOMPARE(Frame->lblCount->text(), label);
        QCOMPARE(Frame->PatientModel()->rowCount(), label.startsWith("n = 1 av")   ? 1
                                                    : label.startsWith("n = 2 av") ? 2
                                                    : label == "Ingen treff"       ? 0
                                                                                   : cases);
        QCOMPARE(Background(Frame->panSelect), partial ? QColor(0xFF, 0xA5, 0x00) : Header);
        const QColor HeaderFont = Frame->hdrHistory->palette().color(QPalette::WindowText);
        QCOMPARE(Frame->hdrPatients->palette().color(QPalette::WindowText),
                 partial ? QColor(Qt::black) : HeaderFont);
        QCOMPARE(Frame->lblCount->palette().color(QPalette::WindowText),
                 Frame->hdrPatients->palette().color(QPalette::WindowText));
        // Clearing the filter shows every case on the header's colour again.
        Frame->edtPatFilter->clear();
        QCOMPARE(Frame->lblCount->text(), QStringLiteral("n = %1").arg(cases));
        QCOMPARE(Background(Frame->panSelect), Header);
        GuiStyle()->UnregisterClient(Frame.get());
    }

    void selectionKeptAfterRefresh()
    {
        auto Frame = MakeFrame();
        SelectRow(*Frame, Row(*Frame, 12));
        TStudyCase* Before = Frame->SelectedCase();
        QCOMPARE(Before->PersonId(), 12);
        // The list comes back in another order, with new case objects.
        std::reverse(FCases.begin(), FCases.end());
        Frame->RefreshCaseList();
        QCOMPARE(SelectedPersonId(*Frame), 12);
        QCOMPARE(Frame->lbPatients->currentIndex().row(), 1);
        QCOMPARE(Frame->PatientModel()->TextAt(0).section('\t', 0, 0), QStringLiteral("13"));
        // A person no longer in the list leaves nothing selected.
        FCases.removeAt(1);
        Frame->RefreshCaseList();
        QCOMPARE(Frame->SelectedCase(), nullptr);
        QCOMPARE(Frame->lblCount->text(), QStringLiteral("n = 2"));
    }

    void historyDoubleClickOpensTheHistoryLinesPerson()
    {
        auto Frame = MakeFrame();
        QCOMPARE(Frame->lbActivity->count(), 2);
        QCOMPARE(Frame->lbActivity->item(1)->text(), QStringLiteral("13\tBerg, Ola\ti forgårs"));
        SelectRow(*Frame, Row(*Frame, 11));
        Frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(Frame.get()));
        QListWidgetItem* Line = Frame->lbActivity->item(1);
        const QPoint At = Frame->lbActivity->visualItemRect(Line).center();
        QTest::mouseClick(Frame->lbActivity->viewport(), Qt::LeftButton, {}, At);
        QTest::mouseDClick(Frame->lbActivity->viewport(), Qt::LeftButton, {}, At);
        QCOMPARE(FCase->Selected, QList<int>{13});
        // An opened case reads the history again.
        QCOMPARE(CountOf("EXEC dbo.GetMyActivity :StudyId [4]"), 1);
        // A case that did not open does not.
        FCase->Answer = false;
        Frame->actSelectPatientExecute(Frame->lbPatients);
        QCOMPARE(FCase->Selected, (QList<int>{13, 11}));
        QCOMPARE(CountOf("GetMyActivity"), 1);
    }

    void doubleClickAndEnterOpenTheSelectedCase()
    {
        auto Frame = MakeFrame();
        Frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(Frame.get()));
        const QModelIndex Second = Frame->PatientModel()->index(Row(*Frame, 12));
        const QPoint At = Frame->lbPatients->visualRect(Second).center();
        QTest::mouseClick(Frame->lbPatients->viewport(), Qt::LeftButton, {}, At);
        QTest::mouseDClick(Frame->lbPatients->viewport(), Qt::LeftButton, {}, At);
        QCOMPARE(FCase->Selected, QList<int>{12});
        QTest::keyClick(Frame->lbPatients, Qt::Key_Return);
        QCOMPARE(FCase->Selected, (QList<int>{12, 12}));
        // Enter in the filter moves to the list and selects its first line.
        DeselectPatient(*Frame);
        Frame->edtPatFilter->setText(QStringLiteral("ola"));
        Frame->edtPatFilter->setFocus();
        QTest::keyClick(Frame->edtPatFilter, Qt::Key_Return);
        QCOMPARE(Frame->lbPatients->currentIndex().row(), 0);
        QVERIFY(Frame->SelectedCase());
        QCOMPARE(FCase->Selected.size(), 2);
    }

    void aSingleClickTellsTheClickedCase()
    {
        auto Frame = MakeFrame();
        int Clicked = 0;
        Frame->OnClickPatient = [&](QObject*, ICRFStudyCase* ACase) { Clicked = ACase->PersonId(); };
        Frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(Frame.get()));
        const QModelIndex Third = Frame->PatientModel()->index(Row(*Frame, 13));
        QTest::mouseClick(Frame->lbPatients->viewport(), Qt::LeftButton, {},
                          Frame->lbPatients->visualRect(Third).center());
        QCOMPARE(Clicked, 13);
        QVERIFY(FCase->Selected.isEmpty());
    }

    void aUserWithoutPersonDataOpensNothing_data()
    {
        QTest::addColumn<bool>("fromHistory");
        QTest::newRow("patient list") << false;
        QTest::newRow("history") << true;
    }
    void aUserWithoutPersonDataOpensNothing()
    {
        QFETCH(bool, fromHistory);
        FUserPersonId = 0;
        auto Frame = MakeFrame();
        SelectRow(*Frame, 0);
        Frame->lbActivity->setCurrentRow(0);
        Frame->actSelectPatientExecute(fromHistory ? static_cast<QObject*>(Frame->lbActivity)
                                                   : static_cast<QObject*>(Frame->lbPatients));
        QVERIFY(FCase->Selected.isEmpty());
        const QString Warning =
            QStringLiteral("Du er pålogget som \"kari\".  Personalia for brukeren mangler!"
                           "\\nDu kan ikke bruke denne funksjonen uten å være identifisert.");
        const auto Entry = std::find_if(FLog.Entries.cbegin(), FLog.Entries.cend(),
                                        [&](const TRecordingLog::TEntry& E) { return E.Text == Warning; });
        QVERIFY2(Entry != FLog.Entries.cend(), qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(Entry->Level, TLogLevel::ltWarning);
    }

    void actionsNeedASelectedPerson_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("open from the patient list") << "open";
        QTest::newRow("open from the history") << "history";
        QTest::newRow("Endre gruppe") << "group";
        QTest::newRow("Endre status") << "status";
        QTest::newRow("Endre personalia") << "person";
    }
    void actionsNeedASelectedPerson()
    {
        QFETCH(QString, action);
        auto Frame = MakeFrame();
        const QHash<QString, std::function<void()>> Actions{
            {"open", [&] { Frame->actSelectPatientExecute(Frame->lbPatients); }},
            {"history", [&] { Frame->actSelectPatientExecute(Frame->lbActivity); }},
            {"group", [&] { Frame->actChangeGroupExecute(); }},
            {"status", [&] { Frame->actChangeStatusExecute(); }},
            {"person", [&] { Frame->actEditPersonExecute(); }}};
        try {
            Actions.value(action)();
            QFAIL("no exception");
        } catch (const Exception& E) {
            QCOMPARE(E.Message(), QStringLiteral("Du har ikke valgt noen person.  Operasjonen er avbrutt."));
        }
        QVERIFY(FCase->Selected.isEmpty());
        QVERIFY(FEditor.Edited.isEmpty());
    }

    void afterPersonOpenSelectsItsLine()
    {
        auto Frame = MakeFrame();
        Frame->AfterPersonOpen(FList->Get_Item(2));
        QCOMPARE(SelectedPersonId(*Frame), 13);
        // Closing the case reads the history again and keeps the selection.
        Frame->AfterPersonOpen(nullptr);
        QCOMPARE(SelectedPersonId(*Frame), 13);
        QCOMPARE(CountOf("GetMyActivity"), 1);
        // A person outside the list leaves nothing selected.
        FCase->SetKey(99);
        Frame->AfterPersonOpen(FCase.get());
        QCOMPARE(Frame->SelectedCase(), nullptr);
    }

    void aGroupChangeRewritesTheLineAndItsFilterText()
    {
        TFakePickList Pick;
        TGlobalPickListScope PickScope(&Pick);
        auto Frame = MakeFrame();
        Frame->edtPatFilter->setText(QStringLiteral("nordmann"));
        SelectRow(*Frame, 0);
        Pick.Answers = {5};
        FNewGroup = QStringLiteral("Nyregruppe");
        Frame->actChangeGroupExecute();
        QVERIFY(Frame->PatientModel()->TextAt(0).contains(QStringLiteral("Nyregruppe")));
        // The filter finds the case by its new group, not by its old one.
        Frame->edtPatFilter->setText(QStringLiteral("nyregruppe"));
        QCOMPARE(Frame->lblCount->text(), QStringLiteral("n = 1 av 3 (33,3%)"));
        Frame->edtPatFilter->setText(QStringLiteral("diabetes"));
        QCOMPARE(Frame->lblCount->text(), QStringLiteral("n = 1 av 3 (33,3%)"));
        // A cancelled choice changes nothing.
        FSql.Statements.clear();
        Pick.Answers = {-1};
        SelectRow(*Frame, 0);
        Frame->actChangeGroupExecute();
        QVERIFY2(FSql.Statements.isEmpty(), qPrintable(FSql.Statements.join('\n')));
        QCOMPARE(Pick.Questions.size(), 2);
        QCOMPARE(Pick.Questions.last().Query, QStringLiteral("EXEC dbo.GetStudyGroups :StudyId"));
    }

    void editingTheUsersOwnPersonReloadsTheUser()
    {
        FCases.append(CaseRow(21, "Kari", "Lege", "Diabetes"));
        auto Frame = MakeFrame();
        SelectRow(*Frame, Row(*Frame, 21));
        Frame->actEditPersonExecute();
        QCOMPARE(FEditor.Edited, (QList<QPair<int, bool>>{{21, true}}));
        QVERIFY2(CountOf("GetStudyAndUser") + CountOf("GetUserDetails") > 0,
                 qPrintable(FSql.Statements.join('\n')));
        FEditor.Edited.clear();
        FSql.Statements.clear();
        Frame->EditPerson(FList->Get_Item(Row(*Frame, 12)));
        QCOMPARE(FEditor.Edited, (QList<QPair<int, bool>>{{12, false}}));
        QCOMPARE(CountOf("GetStudyAndUser") + CountOf("GetUserDetails"), 0);
        // Without an editor nothing runs.
        TfrmCaseList Bare(nullptr, FList.get(), FUser.get(), FCase.get(), &FSql, nullptr, nullptr, &FLog);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, Bare.EditPerson(FList->Get_Item(0)));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, Bare.actFindPersonExecute());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, Bare.actNewPersonExecute());
    }

    void openingAPopulation()
    {
        auto Frame = MakeFrame();
        QCOMPARE(Frame->ReportTree()->topLevelItemCount(), 2);
        SelectPopulation(*Frame, 2);
        Frame->pgSelection->setCurrentIndex(1);
        FPopulationMs = 60;
        Frame->PopulationRequested();
        QCOMPARE(Frame->pgSelection->currentIndex(), 0);
        QCOMPARE(Frame->Title(), QStringLiteral("Type 1"));
        QCOMPARE(Frame->hdrListName->text(), QStringLiteral("Type 1"));
        QCOMPARE(Frame->QueryText(), QStringLiteral("EXEC dbo.List2 :StudyId"));
        QCOMPARE(Frame->InfoCaption(), QStringLiteral("Status"));
        QVERIFY2(CountOf("EXEC dbo.List2 :StudyId [4]") == 1, qPrintable(FSql.Statements.join('\n')));
        const QString Log = FSql.Statements.filter("AddPopulationLog").value(0);
        const QString Prefix = QStringLiteral(
            "EXEC dbo.AddPopulationLog :StudyId, :ProcId, :ProcDesc, :ElapsedMs [4|2|Diabetes: "
            "Type 1|");
        QVERIFY2(Log.startsWith(Prefix), qPrintable(Log));
        const qint64 Ms = Log.mid(Prefix.size()).chopped(1).toLongLong();
        QVERIFY2(Ms >= FPopulationMs, qPrintable(Log));
        // The history follows the list, before the use is logged.
        QVERIFY(FSql.Statements.indexOf(QRegularExpression(".*GetMyActivity.*")) <
                FSql.Statements.indexOf(QRegularExpression(".*AddPopulationLog.*")));

        // A failing use log is only logged; the first tab shows all the same.
        FFailPopulationLog = true;
        SelectPopulation(*Frame, 1);
        Frame->pgSelection->setCurrentIndex(1);
        Frame->PopulationRequested();
        QCOMPARE(Frame->pgSelection->currentIndex(), 0);
        QCOMPARE(Frame->InfoCaption(), QStringLiteral("HbA1c"));
        QVERIFY(FLog.Contains(QStringLiteral("TfrmCaseList.PopulationRequested: AddPopulationLog: disk full"),
                              "SilentWarning"));

        // A group node is no population: nothing runs and the tab stays.
        FSql.Statements.clear();
        QTreeWidgetItem* Group = nullptr;
        QVERIFY(Frame->ReportTree()->FindNode(QStringLiteral("Diabetes"), Group));
        Frame->ReportTree()->setCurrentItem(Group);
        Frame->pgSelection->setCurrentIndex(1);
        Frame->PopulationRequested();
        QCOMPARE(Frame->pgSelection->currentIndex(), 1);
        QVERIFY(FSql.Statements.isEmpty());
        QVERIFY(FLog.Contains(QStringLiteral("Det er ikke valgt en gyldig rapport"), "Add"));
        QCOMPARE(Frame->QueryText(), QStringLiteral("EXEC dbo.List1 :StudyId"));

        // "Vis alle" goes back to the default list without a filter.
        Frame->edtPatFilter->setText(QStringLiteral("ola"));
        Frame->actShowAllCases->trigger();
        QCOMPARE(Frame->Title(), QStringLiteral("Aktive pasienter"));
        QCOMPARE(Frame->edtPatFilter->text(), QString());
        QCOMPARE(CountOf("EXEC dbo.GetCaseList :StudyId [4]"), 1);
    }

    void theStandardList_data()
    {
        QTest::addColumn<int>("standard");
        QTest::addColumn<QString>("title");
        QTest::newRow("a population of the study") << 3 << "Alle mine";
        QTest::newRow("not among the study's populations") << 99 << "Aktive pasienter";
        QTest::newRow("none chosen") << -1 << "Aktive pasienter";
    }
    void theStandardList()
    {
        QFETCH(int, standard);
        QFETCH(QString, title);
        FUserCaseList = standard;
        auto Frame = MakeFrame();
        QCOMPARE(Frame->Title(), title);
        // A study change to a study without populations drops it.
        FPopulations.clear();
        FStudy.FStudyId = 5;
        Frame->AfterStudyChange(&FStudy);
        QCOMPARE(Frame->Title(), QStringLiteral("Aktive pasienter"));
        QCOMPARE(Frame->CurrentReport(), nullptr);
    }

    void choosingTheStandardList()
    {
        auto Frame = MakeFrame();
        SelectPopulation(*Frame, 3);
        Frame->actSetDefaultCaseListExecute();
        QCOMPARE(FSql.Statements, QStringList{"EXEC dbo.UpdateDefaultPopulation :StudyId, :ProcId [4|3]"});
        QVERIFY(
            FLog.Contains(QStringLiteral("Listen \"Alle mine\" er nå din standardliste.\\nDen vil bli vist "
                                         "hver gang du logger deg på."),
                          "Add"));
        FSql.OnCommand = [](const QString&, const QVariantList&) {
            throw EDatabaseCommandFailed(QStringLiteral("ingen tilgang"));
        };
        Frame->actSetDefaultCaseListExecute();
        QVERIFY(FLog.Contains(QStringLiteral("Kunne ikke oppdatere listen:\\ningen tilgang"), "Add"));
    }

    void thePopulationMenu_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("visible");
        QTest::newRow("a population") << "Type 2" << true;
        QTest::newRow("a group") << "Diabetes" << false;
        QTest::newRow("nothing selected") << "" << false;
    }
    void thePopulationMenu()
    {
        QFETCH(QString, node);
        QFETCH(bool, visible);
        auto Frame = MakeFrame();
        QTreeWidgetItem* Item = nullptr;
        if (!node.isEmpty())
            QVERIFY(Frame->ReportTree()->FindNode(node, Item));
        Frame->ReportTree()->setCurrentItem(Item);
        Frame->PreparePopulationMenu();
        const QList<QAction*> Items = Frame->mnuPopulations->actions();
        QCOMPARE(Items.size(), 2);
        QCOMPARE(Items.at(0)->isVisible(), visible);
        QCOMPARE(Items.at(1)->isVisible(), visible);
        if (visible) {
            QCOMPARE(Items.at(0)->text(), QStringLiteral("Skriv ut listen \"Type 2\" nå"));
            QCOMPARE(Items.at(1)->text(), QStringLiteral("Bruk listen \"Type 2\" som standard"));
        }
        // The actions keep their own captions.
        QCOMPARE(Frame->actPrintCustomCaseList->text(), QStringLiteral("Skriv ut denne listen"));
        QCOMPARE(Frame->actSetDefaultCaseList->text(), QStringLiteral("Bruk som standardliste"));
    }

    void printing()
    {
        auto Frame = MakeFrame();
        // No engine: nothing happens.
        Frame->actPrintList->trigger();
        TFakeReportEngine Engine;
        QStringList Queries;
        Engine.OnShow = [&] { Queries << Frame->QueryText(); };
        GlobalModuleCatalog().Add(&Engine, TEprReportEngineClass::coPrintReports);
        Frame->actPrintList->trigger();
        SelectPopulation(*Frame, 1);
        Frame->actPrintCustomCaseList->trigger();
        QCOMPARE(Engine.Shown, (QStringList{"CaseList", "CaseList"}));
        // A population is loaded into the list before it prints, so the
        // printout holds the lines the list then shows.
        QCOMPARE(Queries, (QStringList{"EXEC dbo.GetCaseList :StudyId", "EXEC dbo.List1 :StudyId"}));
        QCOMPARE(Frame->QueryText(), QStringLiteral("EXEC dbo.List1 :StudyId"));
        // What the report prints: each shown line's name, birth date, group
        // and info, in the list's order.
        const QJsonArray Printed = QJsonDocument::fromJson(Frame->Rows().toUtf8()).array();
        QVERIFY(!Printed.isEmpty());
        QCOMPARE(Printed.size(), Frame->PatientModel()->rowCount());
        for (int Row = 0; Row < Printed.size(); ++Row) {
            const QStringList Fields = Frame->PatientModel()->TextAt(Row).split(QLatin1Char('\t'));
            QCOMPARE(Printed.at(Row).toArray().at(0).toString(), Fields.value(2));
            QCOMPARE(Printed.at(Row).toArray().at(1).toString(), Fields.value(1));
        }
    }

    void thePatientListMenu()
    {
        auto Frame = MakeFrame();
        QStringList Captions;
        for (QAction* Item : Frame->mnuPatList->actions())
            Captions << (Item->isSeparator() ? QStringLiteral("-") : Item->text());
        QCOMPARE(Captions,
                 (QStringList{"Endre gruppe", "Endre status", "Endre personalia", "-", "Finn person",
                              "Ny person", "-", "Skriv ut listen", "-", "Vis alle", "Velg min gruppe"}));
    }

    void aFailingReadMakesTheFrameUnusable_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("populations");
        QTest::addColumn<QString>("warning");
        QTest::newRow("history") << true << false
                                 << "TfrmCaseList.RefreshHistory: GetMyActivity: permission denied";
        QTest::newRow("populations") << false << true
                                     << "TfrmStudCase.ReloadData: GetPopulations: no such function";
    }
    void aFailingReadMakesTheFrameUnusable()
    {
        QFETCH(bool, history);
        QFETCH(bool, populations);
        QFETCH(QString, warning);
        auto Frame = MakeFrame();
        QVERIFY(Frame->Usable());
        QVERIFY(!Frame->panHistory->isHidden());
        FLog.Clear();
        FFailHistory = history;
        FFailPopulations = populations;
        Frame->AfterStudyChange(&FStudy);
        QVERIFY(!Frame->Usable());
        QVERIFY(Frame->panHistory->isHidden());
        QVERIFY2(FLog.Contains(warning, "SilentWarning"), qPrintable(FLog.Lines().join('\n')));
        // An unusable frame runs no list query.
        FSql.Statements.clear();
        Frame->ReloadData();
        QVERIFY(FSql.Statements.isEmpty());
        // The next study change that reads well makes it usable again.
        FFailHistory = FFailPopulations = false;
        Frame->AfterStudyChange(&FStudy);
        QVERIFY(Frame->Usable());
        QVERIFY(!Frame->panHistory->isHidden());
    }

    void aFailingListQueryLeavesAnEmptyList()
    {
        auto Frame = MakeFrame();
        FPopulations = {{7, "Feil", "dbo.List7 :Ukjent", "", "", ""}};
        Frame->AfterStudyChange(&FStudy);
        SelectPopulation(*Frame, 7);
        Frame->PopulationRequested();
        QCOMPARE(Frame->lblCount->text(), QStringLiteral("n = 0"));
        QCOMPARE(Frame->PatientModel()->rowCount(), 0);
        QVERIFY2(FLog.Contains(QStringLiteral("TfrmCaseList.RefreshCaseList(EXEC dbo.List7 :Ukjent)"),
                               "SilentError"),
                 qPrintable(FLog.Lines().join('\n')));
    }

    void myGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("questions");
        QTest::newRow("saved") << 3 << false << true << 0;
        QTest::newRow("refused by the server") << 3 << true << false << 0;
        QTest::newRow("no group yet: asked first") << 0 << false << true << 1;
    }
    void myGroup()
    {
        QFETCH(int, group);
        QFETCH(bool, refused);
        QFETCH(bool, ticked);
        QFETCH(int, questions);
        TFakePickList Pick;
        TGlobalPickListScope PickScope(&Pick);
        FUserGroupId = group;
        auto Frame = MakeFrame();
        FSql.OnCommand = [&](const QString& ASQL, const QVariantList&) {
            if (refused && ASQL.contains("UpdateShowMyGroup"))
                throw EDatabaseCommandFailed(QStringLiteral("ingen tilgang"));
        };
        QVERIFY(!Frame->chkMyGroup->isChecked());
        Frame->chkMyGroup->click();
        QCOMPARE(Pick.Questions.size(), questions);
        QCOMPARE(CountOf("EXEC dbo.UpdateShowMyGroup :StudyId, :ShowMyGroup [4|true]"), 1);
        QCOMPARE(Frame->chkMyGroup->isChecked(), ticked);
        QCOMPARE(FUser->ShowMyGroup(), ticked);
        // The list is read again only when the choice was saved.
        QCOMPARE(CountOf("EXEC dbo.GetCaseList :StudyId [4]"), ticked ? 1 : 0);
    }

    // In the list column's default width (240 pixels) the filter box holds
    // a whole name and the caption "Filter / søketekst" shows whole.
    void filterBoxHasRoomAtTheDefaultWidth()
    {
        auto Frame = MakeFrame();
        GuiStyle()->RegisterClient(Frame.get());
        Frame->resize(240, 600);
        Frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(Frame.get()));
        const QString Name = QStringLiteral("Skogvik, Kari Marie");
        QVERIFY2(Frame->edtPatFilter->width() >= Frame->edtPatFilter->fontMetrics().horizontalAdvance(Name),
                 qPrintable(QString::number(Frame->edtPatFilter->width())));
        QVERIFY(Frame->lblFilter->width() >= Frame->lblFilter->sizeHint().width());
        GrabToPng(Frame.get(), QStringLiteral("caselist-frame-240"));
        GuiStyle()->UnregisterClient(Frame.get());
    }

    void grab()
    {
        auto Frame = MakeFrame();
        GuiStyle()->RegisterClient(Frame.get());
        Frame->edtPatFilter->setText(QStringLiteral("ola"));
        GrabToPng(Frame.get(), QStringLiteral("caselist-frame"));
        GuiStyle()->UnregisterClient(Frame.get());
    }

private:
    static void DeselectPatient(TfrmCaseList& AFrame) { AFrame.DeselectPatient(); }
};

QTEST_MAIN(TestCaseListFrame)
#include "tst_caselist_frame.moc"
