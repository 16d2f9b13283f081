// The lab page offscreen: layout, actions and menu captions, what the
// cells show for each view (resolution, ignore list, pathology focus,
// filter), the commands and their refusals, drag and drop, the chart and
// the percentile, and a refill of the container under a drawn grid.

#include "EPR/Lab/EPR.Lab.Chronology.h"
#include "EPR/Lab/EPR.Lab.Matrix.h"
#include "EPR/Lab/EPR.Lab.Matrix.Row.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Comp.LabGrid.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Comp.PercentileChart.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Frame.Detail.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Frame.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Util.DragDrop.h"
#include "LIB/GUI/Ovrane.VclUtil.Module.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "VMR/VMR.Lab.Interfaces.h"
#include "VMR/VMR.Lab.List.h"
#include "common/CannedSql.h"
#include "common/FakePatient.h"
#include "common/FakeReportEngine.h"
#include "common/RecordingLog.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QTabWidget>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtTest>

namespace {

// A log whose yes/no questions get the answer the test sets.
class TAnsweringLog : public TRecordingLog
{
public:
    bool Answer = true;
    bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed = false) override
    {
        TRecordingLog::AskYesNo(AText, ALevel, ACancelAllowed);
        return Answer;
    }
};

// A lab class of an id and a name.
class TFakeLabClass : public ILabClass
{
public:
    TFakeLabClass(int AId, const QString& AName) : FId(AId), FName(AName) {}
    QString GetFriendlyName() const override { return FName; }
    int GetFurstId() const override { return 0; }
    TLabTest GetLabTest() const override { return TLabTest::ltUnclassified; }
    int GetLabClassId() const override { return FId; }
    QString GetLoinc() const override { return QString(); }
    QString GetNLK() const override { return QString(); }
    QString GetUnitStr() const override { return QString(); }
    QString GetVarName() const override { return FName.toUpper(); }
    bool IsValidResult(double) const override { return true; }

private:
    int FId;
    QString FName;
};

class TFakeMapper : public ILabMapper
{
public:
    QMap<int, std::shared_ptr<ILabClass>> Classes;
    std::shared_ptr<ILabClass> Unclassified = std::make_shared<TFakeLabClass>(0, QStringLiteral("Uklassifisert"));
    std::shared_ptr<ILabClass> MapLabCodeIdToClass(int ALabCodeId) override
    {
        return Classes.value(ALabCodeId, Unclassified);
    }
    bool TryGetClass(int, std::shared_ptr<ILabClass>& ALabClass) override
    {
        ALabClass = Unclassified;
        return false;
    }
};

// One result the reader delivers.
struct TResult
{
    int LabCodeId;
    QString Name;
    TDateTime When;
    double Value;
    TDevIndicator Dev = TDevIndicator::diNone;
    QString Text;
};

class TFakeReader : public IEPRLabReader
{
public:
    QList<TResult> Results;
    int Reads = 0;
    bool GetUsable() const override { return true; }
    bool ReadLabs(int, IEPRLabDestination* ADestination) override
    {
        ++Reads;
        for (const TResult& r : Results) {
            auto entry = std::make_unique<TVmrLabDataFragment>(r.When, r.LabCodeId, r.Name, r.Value,
                                                               TVmrDataSource::vmrLab);
            entry->SetDevInd(r.Dev);
            entry->SetTextResult(r.Text);
            entry->SetUnitStr(QStringLiteral("mmol/mol"));
            ADestination->AddLabData(entry);
        }
        return true;
    }
};

// Picks the line the test sets from the list form (-1: cancelled).
class TFakePickList : public IDatabasePickList, public IGuiItemSelector
{
public:
    int Answer = -1;
    QStringList Offered;
    QString Heading;
    QString GetValue() const override { return QString(); }
    int SelectInteger(const QString&, const QVariantList&, const QString&, const QString&, const QString&, bool,
                      TLogLevel) override
    {
        return -1;
    }
    int SelectInteger(const QString&, const QVariantList&, const QString&, const QString&) override { return -1; }
    QString SelectString(const QString&, const QVariantList&, const QString&, const QString&, const QString&, bool,
                         TLogLevel) override
    {
        return QString();
    }
    bool TrySelectObject(const QString&, const QString&, const QList<QObject*>&, QObject*&) override { return false; }
    QString SelectString(const QString&, const QString&, const QStringList&) override { return QString(); }
    int SelectInteger(const QString& AHeading, const QString&, const QStringList& AItems) override
    {
        Heading = AHeading;
        Offered = AItems;
        return Answer;
    }
};

TDateTime At(int AYear, int AMonth, int ADay, int AHour = 8)
{
    return EncodeDateTime(AYear, AMonth, ADay, AHour, 0, 0);
}

const QList<TResult> StandardResults{
    {101, QStringLiteral("B-HbA1c"), At(2024, 1, 10), 50, TDevIndicator::diHigh, {}},
    {101, QStringLiteral("B-HbA1c"), At(2024, 3, 5), 45, TDevIndicator::diNone, {}},
    {102, QStringLiteral("P-Glukose"), At(2024, 1, 10), 6.1, TDevIndicator::diNone, {}},
    {103, QStringLiteral("S-Kolesterol"), At(2023, 6, 1), 5.2, TDevIndicator::diNone, {}},
    {104, QStringLiteral("U-Stix"), At(2024, 3, 5), std::nan(""), TDevIndicator::diNone, QStringLiteral("Negativ")},
    {-5, QStringLiteral("Vekt"), At(2024, 2, 1), 82, TDevIndicator::diNone, {}},
};

// The cell of DescribeCell that throws, for the drawing failure.
class TFailingFrame : public TfrmLab
{
public:
    using TfrmLab::TfrmLab;
    int FailCol = -1;
    int FailRow = -1;
    TCellInfo DescribeCell(int ACol, int ARow) override
    {
        if (ACol == FailCol && ARow == FailRow)
            throw EListError(QStringLiteral("cell gone"));
        return TfrmLab::DescribeCell(ACol, ARow);
    }
};

} // namespace

class TestLabFrame : public QObject
{
    Q_OBJECT

    TCannedSql Sql;
    TAnsweringLog Log;
    TFakeMapper Mapper;
    TFakeReader Reader;
    TFakePickList PickList;
    TFakePatient Patient;
    std::unique_ptr<TLabDataContainer> Container;
    TOwned<TEprLabMatrix> Matrix;
    std::unique_ptr<TFailingFrame> Frame;
    QString CommandFailure; // a statement containing Key raises Message
    QString CommandFailureMessage;

    void MakeFrame(IReportEngine* AEngine = nullptr)
    {
        Frame = std::make_unique<TFailingFrame>(nullptr, &Mapper, Matrix.get(), AEngine, &Sql, &Log);
        Frame->resize(1280, 900);
        Frame->Prepare(nullptr, TAlign::alNone);
        QCoreApplication::processEvents();
    }
    void OpenPatient(int APersonId = 7)
    {
        Patient.Id = APersonId;
        Matrix->AfterPersonOpen(&Patient);
        Frame->AfterPersonOpen(&Patient);
    }
    // The grid row of the visible matrix row with that caption; -1 for none.
    int GridRowOf(const QString& ACaption)
    {
        for (int i = 0; i < Matrix->VisibleCount(); ++i)
            if (Matrix->GetCaption(i, true) == ACaption)
                return i + TfrmLab::FixedRowCount;
        return -1;
    }
    QStringList ColumnCaptions(int AFixedRow)
    {
        QStringList result;
        for (int c = TfrmLab::FixedColCount; c < Frame->Grid()->ColCount(); ++c)
            result << Frame->DescribeCell(c, AFixedRow).Text;
        return result;
    }
    // A drop of the test on a grid row, dragged from its own row.
    void Drop(const QString& ADragged, int ATargetRow, bool ACopy = false)
    {
        const int from = GridRowOf(ADragged) - TfrmLab::FixedRowCount;
        QVERIFY(Frame->grdLabStartDrag(from, ACopy));
        TMoveData data;
        TMatrixRow* row = nullptr;
        QVERIFY(Matrix->TryGetVisualRow(from, row));
        data.LoadFromRow(from, row);
        std::unique_ptr<QMimeData> mime(TDragTest::MakeMimeData(data));
        Frame->grdLabDragDrop(mime.get(), 10, 20, 1, ATargetRow);
    }
    QImage PaintGrid()
    {
        QImage image(Frame->Grid()->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        Frame->Grid()->PaintCells(painter, image.rect());
        return image;
    }
    bool Ran(const QString& AStatement) const
    {
        for (const QString& s : Sql.Statements)
            if (s.contains(AStatement, Qt::CaseInsensitive))
                return true;
        return false;
    }

private slots:
    void init()
    {
        Log.Clear();
        Log.Answer = true;
        Sql.Statements.clear();
        CommandFailure.clear();
        Sql.OnQuery = [this](const QString& ASQL, const QVariantList&, TMemoryDataSet& AData) {
            if (!CommandFailure.isEmpty() && ASQL.contains(CommandFailure))
                throw Exception(CommandFailureMessage);
            if (ASQL.contains(QLatin1String("GetLabGroupMapping")))
                Rows(AData,
                     {{"LabGroupId", TFieldType::ftInteger}, {"LabGroupName", TFieldType::ftString}, {"LabCodeId", TFieldType::ftInteger},
                      {"LabName", TFieldType::ftString}, {"SortOrder", TFieldType::ftInteger}},
                     {{1, "Diabetes", 101, "B-HbA1c", 1},
                      {1, "Diabetes", 102, "P-Glukose", 1},
                      {2, "Lipider", 103, "S-Kolesterol", 2},
                      {2, "Lipider", 101, "B-HbA1c", 2},
                      {3, "Nyre", 0, "", 3}});
            else if (ASQL.contains(QLatin1String("GetLabNameUngrouped")))
                Rows(AData, {{"LabCodeId", TFieldType::ftInteger}, {"LabName", TFieldType::ftString}}, {{104, "U-Stix"}});
            else if (ASQL.contains(QLatin1String("GetPercentileRanksById")))
                Rows(AData, {{"NumResult", TFieldType::ftFloat}, {"PercentileRank", TFieldType::ftFloat}},
                     {{40.0, 10.0}, {45.0, 50.0}, {50.0, 75.0}, {60.0, 99.0}});
            else if (ASQL.contains(QLatin1String("GetLabSynonyms")))
                Rows(AData, {{"Key", TFieldType::ftString}, {"Text", TFieldType::ftString}}, {});
        };
        Sql.OnCommand = [this](const QString& ASQL, const QVariantList&) {
            if (!CommandFailure.isEmpty() && ASQL.contains(CommandFailure))
                throw Exception(CommandFailureMessage);
        };
        Mapper.Classes.clear();
        Mapper.Classes.insert(101, std::make_shared<TFakeLabClass>(45, QStringLiteral("HbA1c")));
        Mapper.Classes.insert(102, std::make_shared<TFakeLabClass>(20, QStringLiteral("Glukose")));
        Reader.Results = StandardResults;
        Reader.Reads = 0;
        Container = std::make_unique<TLabDataContainer>();
        Matrix = MakeOwned<TEprLabMatrix>(Container.get(), nullptr, &Sql, &Log);
        Matrix->AttachReader(&Reader);
        Matrix->ReloadMetadata();
        SetGlobalPickList(&PickList);
        PickList.Answer = -1;
        PickList.Offered.clear();
        MakeFrame();
        OpenPatient();
    }
    void cleanup()
    {
        SetGlobalPickList(nullptr);
        Frame.reset();
        Matrix.reset();
        Container.reset();
    }

    void actionsCarryTheirCaptionsAndShortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        const QList<std::tuple<const char*, QString, QKeySequence>> rows{
            {"actLabMerge", "Slå sammen med annen prøve", {}},
            {"actLabMergeUndo", "Angre sammenslåing", {}},
            {"actLabRemove", "Fjern prøven fra denne gruppen", {}},
            {"actLabMoveToGroup", "Flytt prøven til annen gruppe", {}},
            {"actGroupDelete", "Slett denne gruppen", {}},
            {"actRefreshAll", "Oppdater fra alle kilder", QKeySequence(Qt::Key_F5)},
            {"actLabCopyToGroup", "Kopier prøven til annen gruppe", {}},
            {"actMoveUp", "Flytt gruppen oppover", {}},
            {"actMoveDown", "Flytt gruppen nedover", {}},
            {"actLabDelete", "Slett denne prøven", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
            {"actPrint", "Skriv ut", {}},
            {"actAddGroup", "Ny gruppe", {}},
            {"actClassify", "Klassifiser", {}},
            {"actShowList", "Vis liste", {}},
            {"actZoomIn", "Forstørr", {}},
            {"actZoomOut", "Forminsk", {}},
            {"actToggleVisibility", "Skjul som eneste prøve", {}}};
        for (const auto& [name, caption, shortcut] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << caption << shortcut;
    }
    void actionsCarryTheirCaptionsAndShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        // A fresh frame: the menu has not renamed anything yet.
        auto* action = Frame->findChild<QAction*>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), shortcut);
    }

    void menuAndToolBarKeepTheirOrder()
    {
        QStringList menu;
        for (QAction* action : Frame->mnuLab->actions())
            menu << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        QCOMPARE(menu.join(' '), QStringLiteral("actToggleVisibility - actLabMerge actLabMergeUndo actLabDelete - "
                                                "actLabMoveToGroup actLabCopyToGroup actLabRemove - actGroupDelete "
                                                "actMoveUp actMoveDown - actRefreshAll"));
        QCOMPARE(Frame->FriendlyName(), QStringLiteral("Labmodul"));
        QCOMPARE(Frame->GraphicsMode(), 0);
        QCOMPARE(Frame->TimeManager()->TimeRes(), TTimeResolution::trHour);
        QVERIFY(!Frame->ChartLab->isVisible());
        QVERIFY(Frame->Usable());
        // Without a report engine there is no list to show.
        QVERIFY(!Frame->actShowList->isEnabled());
    }

    void menuCaptionsFollowTheRow_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("test in a user group")
            << "B-HbA1c"
            << QStringList{"actToggleVisibility", "actLabMerge", "actLabMergeUndo", "actLabDelete",
                           "actLabMoveToGroup", "actLabCopyToGroup", "actLabRemove", "actRefreshAll"}
            << QStringList{"Skjul kolonner der B-HbA1c er eneste prøve", "Slå sammen B-HbA1c med annen prøve...",
                           "Angre sammenslåinger for \"B-HbA1c\"...", "Slett B-HbA1c...",
                           "Flytt B-HbA1c til en annen gruppe...", "Kopier B-HbA1c til en annen gruppe...",
                           "Fjern B-HbA1c fra gruppen \"Diabetes\"", "Oppdater fra alle kilder"};
        QTest::newRow("ungrouped test")
            << "U-Stix"
            << QStringList{"actToggleVisibility", "actLabMerge", "actLabMergeUndo", "actLabDelete",
                           "actLabMoveToGroup", "actLabCopyToGroup", "actRefreshAll"}
            << QStringList{"Skjul kolonner der U-Stix er eneste prøve", "Slå sammen U-Stix med annen prøve...",
                           "Angre sammenslåinger for \"U-Stix\"...", "Slett U-Stix...",
                           "Flytt U-Stix til en annen gruppe...", "Kopier U-Stix til en annen gruppe...",
                           "Oppdater fra alle kilder"};
        QTest::newRow("user group header")
            << "Diabetes" << QStringList{"actGroupDelete", "actMoveUp", "actMoveDown", "actRefreshAll"}
            << QStringList{"Fjern gruppen Diabetes", "Flytt \"Diabetes\" oppover", "Flytt \"Diabetes\" nedover",
                           "Oppdater fra alle kilder"};
    }
    void menuCaptionsFollowTheRow()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, captions);
        const int gridRow = GridRowOf(row);
        QVERIFY2(gridRow >= 0, qPrintable(row));
        Frame->Grid()->SetRow(gridRow);
        emit Frame->mnuLab->aboutToShow();
        QStringList shown, texts;
        for (QAction* action : Frame->mnuLab->actions())
            if (!action->isSeparator() && action->isVisible()) {
                shown << action->objectName();
                texts << action->text();
            }
        QCOMPARE(shown, visible);
        QCOMPARE(texts, captions);
    }

    void patientWithoutResultsKeepsOneEmptyCell()
    {
        Reader.Results.clear();
        OpenPatient(8);
        QCOMPARE(Frame->Grid()->RowsInMatrix(), 1);
        QCOMPARE(Frame->Grid()->ColumnsInMatrix(), 1);
        QCOMPARE(Frame->DescribeCell(1, 2).Text, QStringLiteral("Ingen data"));
        QCOMPARE(Frame->DescribeCell(2, 0).Text, QStringLiteral("Siste prøve"));
        QCOMPARE(Frame->DescribeCell(2, 1).Text, QStringLiteral("Dato/resultat"));
        QVERIFY(Frame->DescribeCell(3, 0).Text.isEmpty());
        PaintGrid();
    }

    // A lab page behind another page of a window on screen builds its
    // columns when it is shown, from the patient open then; it shows
    // nothing of the patient before meanwhile.
    void hiddenPageBuildsWhenShown()
    {
        QTabWidget window;
        auto* other = new QWidget;
        window.addTab(other, QStringLiteral("Skjema"));
        window.addTab(Frame.get(), QStringLiteral("Lab"));
        // The frame stays the test's, however the test ends.
        const auto giveBack = qScopeGuard([&] {
            window.removeTab(1);
            Frame->setParent(nullptr);
        });
        window.resize(1280, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setCurrentWidget(Frame.get());
        QVERIFY(Frame->isVisible());
        QVERIFY(Frame->TimeManager()->Count() > 0);
        window.setCurrentWidget(other);
        QVERIFY(!Frame->isVisible());

        Reader.Results = {{101, QStringLiteral("B-HbA1c"), At(2025, 4, 2), 61, TDevIndicator::diHigh, {}},
                          {102, QStringLiteral("P-Glukose"), At(2025, 4, 2), 7.25, TDevIndicator::diNone, {}}};
        OpenPatient(8);
        QVERIFY(Frame->RebuildPending());
        QCOMPARE(Frame->TimeManager()->Count(), 0);
        QCOMPARE(Frame->Grid()->ColumnsInMatrix(), 1);
        QVERIFY(!Frame->CachedEntry(3, TfrmLab::FixedRowCount));

        window.setCurrentWidget(Frame.get());
        QVERIFY(!Frame->RebuildPending());
        QCOMPARE(Frame->TimeManager()->Count(), 1);
        QCOMPARE(Frame->DescribeCell(2, GridRowOf(QStringLiteral("B-HbA1c"))).Text, QStringLiteral("61"));
        QCOMPARE(Frame->DescribeCell(3, GridRowOf(QStringLiteral("P-Glukose"))).Text, QStringLiteral("7,25"));
        PaintGrid();

        // Shown while the patient opens: built at once.
        Reader.Results = StandardResults;
        OpenPatient(7);
        QVERIFY(!Frame->RebuildPending());
        QCOMPARE(Frame->TimeManager()->Count(), 4);
    }

    void resolutionMakesTheColumns_data()
    {
        QTest::addColumn<int>("res");
        QTest::addColumn<bool>("timeVisible");
        QTest::addColumn<QStringList>("years");
        QTest::newRow("year") << int(TTimeResolution::trYear) << false << QStringList{"2024", "2023"};
        QTest::newRow("month") << int(TTimeResolution::trMonth) << true
                               << QStringList{"2024", "2024", "2024", "2023"};
        QTest::newRow("day") << int(TTimeResolution::trDay) << true << QStringList{"2024", "2024", "2024", "2023"};
    }
    void resolutionMakesTheColumns()
    {
        QFETCH(int, res);
        QFETCH(bool, timeVisible);
        QFETCH(QStringList, years);
        Frame->SetTimeResolution(TTimeResolution(res));
        QCOMPARE(Frame->TimeManager()->TimeRes(), TTimeResolution(res));
        QCOMPARE(Frame->Grid()->TimeVisible(), timeVisible);
        QCOMPARE(ColumnCaptions(0), years);
        // The newest HbA1c of each period, the newest overall in the
        // latest-result column with its date.
        const int hba1c = GridRowOf(QStringLiteral("B-HbA1c"));
        const auto latest = Frame->DescribeCell(2, hba1c);
        QCOMPARE(latest.Text, QStringLiteral("45"));
        QVERIFY(!latest.Small.isEmpty());
        const auto first = Frame->DescribeCell(3, hba1c);
        QCOMPARE(first.Text, QStringLiteral("45"));
        QCOMPARE(first.Alignment, Qt::AlignRight | Qt::AlignVCenter);
    }

    void deviatingAndTextResultsAreMarked()
    {
        Frame->SetTimeResolution(TTimeResolution::trMonth);
        const int hba1c = GridRowOf(QStringLiteral("B-HbA1c"));
        // Columns newest first: 2024-03, 2024-02, 2024-01, 2023-06.
        const auto january = Frame->DescribeCell(5, hba1c);
        QCOMPARE(january.Text, QStringLiteral("50"));
        QVERIFY(january.Deviating);
        QCOMPARE(january.DevLetter, QStringLiteral("H"));
        QCOMPARE(january.Background, RGB(255, 228, 225));
        const auto stix = Frame->DescribeCell(3, GridRowOf(QStringLiteral("U-Stix")));
        QCOMPARE(stix.Text, QStringLiteral("Negativ"));
        QVERIFY(stix.Elide);
        // A group header shows no values; the form data have their group.
        QVERIFY(Frame->DescribeCell(3, GridRowOf(QStringLiteral("Diabetes"))).Text.isEmpty());
        QVERIFY(GridRowOf(QStringLiteral("Skjemadata")) >= 0);
        QVERIFY(GridRowOf(QStringLiteral("Vekt")) >= 0);
    }

    void ignoredTestMakesNoColumnOfItsOwn()
    {
        Frame->SetTimeResolution(TTimeResolution::trMonth);
        QCOMPARE(Frame->Grid()->ColumnsInMatrix(), 4);
        const int row = GridRowOf(QStringLiteral("S-Kolesterol"));
        QVERIFY(Frame->DescribeCell(0, row).Checked);
        // A click in the check column: press and release on the same cell.
        Frame->grdMouseDown(0, row);
        Frame->grdMouseUp(0, row);
        QVERIFY(Frame->IgnoreList().contains(103));
        QCOMPARE(Frame->Grid()->ColumnsInMatrix(), 3);
        QVERIFY(!ColumnCaptions(0).contains(QStringLiteral("2023")));
        const int after = GridRowOf(QStringLiteral("S-Kolesterol"));
        QVERIFY(!Frame->DescribeCell(0, after).Checked);
        QCOMPARE(Frame->DescribeCell(1, after).Background, RGB(255, 255, 224));
        // A release elsewhere than the press toggles nothing.
        Frame->grdMouseDown(0, after);
        Frame->grdMouseUp(0, after + 1);
        QVERIFY(Frame->IgnoreList().contains(103));
        // The menu's toggle brings it back.
        Frame->Grid()->SetRow(after);
        Frame->actToggleVisibility->trigger();
        QVERIFY(!Frame->IgnoreList().contains(103));
        QCOMPARE(Frame->Grid()->ColumnsInMatrix(), 4);
    }

    void pathologyFocusKeepsDeviatingResults()
    {
        Frame->SetTimeResolution(TTimeResolution::trMonth);
        Frame->cbPatologi->setChecked(true);
        QCOMPARE(Frame->Grid()->ColumnsInMatrix(), 1);
        QVERIFY(GridRowOf(QStringLiteral("B-HbA1c")) >= 0);
        QCOMPARE(GridRowOf(QStringLiteral("P-Glukose")), -1);
        Frame->cbShowAllTests->setChecked(true);
        QVERIFY(!Frame->cbPatologi->isEnabled());
        QVERIFY(!Frame->lblFocusGroup->isEnabled());
        QCOMPARE(Frame->Grid()->RowsInMatrix(), Matrix->Count());
        // A newly opened person starts without either.
        OpenPatient();
        QVERIFY(!Frame->cbPatologi->isChecked());
        QVERIFY(!Frame->cbShowAllTests->isChecked());
        QVERIFY(Frame->cbPatologi->isEnabled());
    }

    void filterColoursTheBox_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("hidesGlukose");
        QTest::newRow("empty") << QString() << QColor(255, 255, 255) << false;
        QTest::newRow("valid") << QStringLiteral("hba1c") << QColor(152, 251, 152) << true;
        QTest::newRow("invalid hides nothing") << QStringLiteral("(hb") << QColor(255, 228, 225) << false;
    }
    void filterColoursTheBox()
    {
        QFETCH(QString, filter);
        QFETCH(QColor, colour);
        QFETCH(bool, hidesGlukose);
        Frame->edtFilter->setText(QStringLiteral("x"));
        Frame->edtFilter->setText(filter);
        QCOMPARE(Frame->edtFilter->palette().color(QPalette::Base), colour);
        QCOMPARE(Frame->edtFilter->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(GridRowOf(QStringLiteral("P-Glukose")) < 0, hidesGlukose);
        QVERIFY(GridRowOf(QStringLiteral("B-HbA1c")) >= 0);
    }

    void printingNeedsAnEngine()
    {
        Frame->actPrint->trigger();
        Frame->actShowListExecute();
        QCOMPARE(Log.CountOf(QStringLiteral("TfrmLab.actPrintExecute: Report engine property is unassigned")), 1);
        QCOMPARE(Log.CountOf(QStringLiteral("TfrmLab.actShowListExecute: Report engine property is unassigned")), 1);
        QCOMPARE(Log.Entries.last().Level, TLogLevel::ltError);
        TFakeReportEngine engine;
        Frame->SetReportEngine(&engine);
        QVERIFY(Frame->actShowList->isEnabled());
        Frame->actPrint->trigger();
        Frame->actShowList->trigger();
        QCOMPARE(engine.Shown, (QStringList{"LabResults", "LabList"}));
        Frame->SetReportEngine(nullptr);
    }

    void refreshDropsEveryEntryPointerBeforeTheRefill()
    {
        auto chronology = MakeOwned<TEPRLabChronology>(Container.get(), QStringLiteral("LabChronology"), &Sql, &Log);
        Matrix->AddReloadObserver(chronology.get());
        chronology->AfterPersonOpen(&Patient);
        const int hourRows = chronology->Count();
        QVERIFY(hourRows > 0);
        Frame->SetTimeResolution(TTimeResolution::trMonth);
        PaintGrid();
        const int row = GridRowOf(QStringLiteral("B-HbA1c"));
        QVERIFY(Frame->CachedEntry(3, row));
        QVERIFY(Frame->grdSelectCell(3, row));
        QVERIFY(Frame->Detail()->CurrEntry());
        // New values arrive from the sources.
        Reader.Results[1].Value = 44;
        Frame->actRefreshAll->trigger();
        QCOMPARE(Reader.Reads, 2);
        QVERIFY(!Frame->CachedEntry(3, row));
        QVERIFY(!Frame->Detail()->CurrEntry());
        QVERIFY(Log.Contains(QStringLiteral(".actRefreshAllExecute: ")));
        // The chronology and the grid draw from the refilled container.
        QCOMPARE(chronology->Count(), hourRows);
        for (int i = 0; i < chronology->Count(); ++i)
            QVERIFY(!dynamic_cast<TLabResultSet*>(chronology->Get_Item(i))->AsHtml().isEmpty());
        PaintGrid();
        QCOMPARE(Frame->DescribeCell(3, GridRowOf(QStringLiteral("B-HbA1c"))).Text, QStringLiteral("44"));
        QVERIFY(Frame->grdSelectCell(3, GridRowOf(QStringLiteral("B-HbA1c"))));
        QCOMPARE(Frame->Detail()->CurrEntry()->GetValue(), 44.0);
        Matrix->RemoveReloadObserver(chronology.get());
    }

    void aCellThatFailsShowsErr()
    {
        Frame->SetTimeResolution(TTimeResolution::trMonth);
        const int row = GridRowOf(QStringLiteral("B-HbA1c"));
        Frame->FailCol = 3;
        Frame->FailRow = row;
        const QImage image = PaintGrid();
        QVERIFY(Log.Contains(QStringLiteral("QPainter.DrawCell(3,%1): cell gone").arg(row), QStringLiteral("SilentError")));
        const QRect cell = Frame->Grid()->CellRect(3, row);
        QCOMPARE(QColor(image.pixel(cell.right() - 2, cell.top() + 2)), QColor(255, 228, 225));
        // The neighbours are drawn as usual.
        QCOMPARE(Log.CountOf(QStringLiteral("DrawCell(")), 1);
    }

    void droppingATestOnARow_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        QTest::newRow("move to another group")
            << "P-Glukose" << "Lipider" << true << "UpdateLabTestGroup"
            << "Du har bedt om å flytte \"P-Glukose\" til gruppen \"Lipider\".";
        QTest::newRow("move refused") << "P-Glukose" << "Lipider" << false << QString()
                                      << "grdLabDragDrop: Drop on (10,20) canceled";
        QTest::newRow("other lab class") << "P-Glukose" << "S-Kolesterol" << true << QString()
                                         << "Aktuelle klassenavn er \"Glukose\" og \"Uklassifisert\".";
        QTest::newRow("both unclassified merge") << "U-Stix" << "S-Kolesterol" << true << "UpdateLabSynonymByName"
                                                 << "Du har bedt om å slå sammen \"U-Stix\" med \"S-Kolesterol\".";
        QTest::newRow("own group") << "P-Glukose" << "Diabetes" << true << QString()
                                   << "Try to move P-Glukose from group 1 to group 1";
    }
    void droppingATestOnARow()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(bool, answer);
        QFETCH(QString, statement);
        QFETCH(QString, message);
        Log.Answer = answer;
        Drop(dragged, GridRowOf(target));
        QVERIFY2(Log.Contains(message), qPrintable(Log.Lines().join('\n')));
        for (const QString& s : {QStringLiteral("UpdateLabTestGroup"), QStringLiteral("UpdateLabSynonymByName")})
            QCOMPARE(Ran(s), s == statement);
    }

    void droppingOnItsOwnRowDoesNothing()
    {
        const int row = GridRowOf(QStringLiteral("P-Glukose"));
        TMoveData data;
        TMatrixRow* matrixRow = nullptr;
        QVERIFY(Matrix->TryGetVisualRow(row - 2, matrixRow));
        data.LoadFromRow(row - 2, matrixRow);
        std::unique_ptr<QMimeData> mime(TDragTest::MakeMimeData(data));
        QVERIFY(!Frame->grdLabDragOver(mime.get(), 1, row));
        QVERIFY(Frame->grdLabDragOver(mime.get(), 1, GridRowOf(QStringLiteral("Lipider"))));
        QVERIFY(!Frame->grdLabDragOver(mime.get(), 3, GridRowOf(QStringLiteral("Lipider"))));
        QVERIFY(!Frame->grdLabDragOver(mime.get(), 1, 0));
        Frame->grdLabDragDrop(mime.get(), 1, 1, 1, row);
        QVERIFY(!Log.Contains(QStringLiteral("AskYesNo"), QStringLiteral("AskYesNo")));
        QVERIFY(!Ran(QStringLiteral("UpdateLab")));
        // Neither the form-data group nor its tests can move.
        QVERIFY(!Frame->grdLabStartDrag(GridRowOf(QStringLiteral("Skjemadata")) - 2, false));
        QVERIFY(!Frame->grdLabStartDrag(GridRowOf(QStringLiteral("Vekt")) - 2, false));
    }

    void copyWithCtrlAsksForTheCopy()
    {
        Drop(QStringLiteral("P-Glukose"), GridRowOf(QStringLiteral("Lipider")), true);
        QVERIFY(Log.Contains(QStringLiteral("Du har bedt om å kopiere \"P-Glukose\" til gruppen \"Lipider\".")));
        QVERIFY(Ran(QStringLiteral("UpdateLabTestGroup")));
    }

    void refusedDeletesKeepTheRow_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("test with results")
            << "P-Glukose" << "FK_LabData_LabCode violated"
            << "Denne prøven kan ikke slettes fordi en har resultater.\\nDisse svarene kan også være på en annen "
               "pasient.";
        QTest::newRow("test, other failure") << "P-Glukose" << "connection lost"
                                             << "Kunne ikke slette denne prøven.\\nDette skyldes vanligvis at den er "
                                                "i bruk.\\nFeilmelding: connection lost";
        QTest::newRow("form-data test") << "Vekt" << QString() << "Denne prøven kan ikke slettes.";
        QTest::newRow("group with tests")
            << "Diabetes" << "fk_labgroupmember violated"
            << "Denne gruppen kan ikke slettes, fordi det finnes labprøver i den.";
        QTest::newRow("group, other failure") << "Diabetes" << "server gone"
                                              << "TfrmLab.actGroupDeleteExcute: server gone";
    }
    void refusedDeletesKeepTheRow()
    {
        QFETCH(QString, row);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        CommandFailure = QStringLiteral("DeleteLab");
        CommandFailureMessage = failure;
        Frame->Grid()->SetRow(GridRowOf(row));
        const int rows = Matrix->Count();
        if (Matrix->IsGroup(Frame->Grid()->Row() - 2, true))
            Frame->actGroupDelete->trigger();
        else
            Frame->actLabDelete->trigger();
        QVERIFY2(Log.Contains(message), qPrintable(Log.Lines().join('\n')));
        QVERIFY(Matrix->CaptionExists(row));
        if (!failure.isEmpty() && !row.startsWith('D'))
            QCOMPARE(Matrix->Count(), rows);
    }

    void pickListChoosesTheTargetGroup()
    {
        Frame->Grid()->SetRow(GridRowOf(QStringLiteral("P-Glukose")));
        // Cancelled: nothing changes.
        PickList.Answer = -1;
        Frame->actLabMoveToGroup->trigger();
        QCOMPARE(PickList.Heading, QStringLiteral("Flytt til gruppe"));
        QVERIFY(PickList.Offered.size() >= 3);
        QVERIFY(!Ran(QStringLiteral("UpdateLabTestGroup")));
        // Chosen: the group id of the line.
        PickList.Answer = 2;
        Frame->actLabMoveToGroup->trigger();
        QVERIFY(Ran(QStringLiteral("UpdateLabTestGroup")));
        QVERIFY(Log.Contains(QStringLiteral("TfrmLab.ApplyGroupChange: Moved P-Glukose to group 2")));
        // A form-data test is refused before any list is offered.
        PickList.Heading.clear();
        Frame->Grid()->SetRow(GridRowOf(QStringLiteral("Vekt")));
        Frame->actLabMoveToGroup->trigger();
        QVERIFY(Log.Contains(QStringLiteral("Denne prøven kan ikke flyttes ut av gruppen.")));
        QVERIFY(PickList.Heading.isEmpty());
    }

    void mergeUndoWithoutSynonymsSaysSo()
    {
        Frame->Grid()->SetRow(GridRowOf(QStringLiteral("B-HbA1c")));
        Frame->actLabMergeUndo->trigger();
        QVERIFY(Log.Contains(QStringLiteral("Prøven \"B-HbA1c\" har ingen synonymer.")));
        Frame->actLabMerge->trigger();
        QVERIFY(Log.Contains(QStringLiteral("Funksjonen er ikke tilgjengelig i denne versjonen.")));
    }

    void chartShowsOneOrSeveralTests()
    {
        Frame->SetTimeResolution(TTimeResolution::trMonth);
        Frame->SetGraphicsMode(1);
        QVERIFY(Frame->ChartLab->isVisibleTo(Frame.get()));
        const int row = GridRowOf(QStringLiteral("B-HbA1c"));
        Frame->grdSelectCell(3, row);
        QCOMPARE(Frame->ChartSeriesCount(), 1);
        QCOMPARE(Frame->ChartTitle(), QStringLiteral("B-HbA1c"));
        QCOMPARE(Frame->ChartSeries(QStringLiteral("B-HbA1c"))->count(), 2);
        // A text-only test has no points but its series.
        Frame->grdSelectCell(3, GridRowOf(QStringLiteral("P-Glukose")));
        QCOMPARE(Frame->ChartSeriesCount(), 1);
        QVERIFY(Frame->ChartSeries(QStringLiteral("P-Glukose")));
        // Several tests: dropped on the chart.
        Frame->SetGraphicsMode(2);
        QCOMPARE(Frame->ChartSeriesCount(), 0);
        for (const QString& name : {QStringLiteral("B-HbA1c"), QStringLiteral("P-Glukose"), QStringLiteral("B-HbA1c")}) {
            TMoveData data;
            data.FCaption = name;
            std::unique_ptr<QMimeData> mime(TDragTest::MakeMimeData(data));
            QVERIFY(Frame->chartLabDragOver(mime.get()));
            Frame->chartLabDragDrop(mime.get());
        }
        QCOMPARE(Frame->ChartSeriesCount(), 2);
        QCOMPARE(Frame->ChartSeries(QStringLiteral("B-HbA1c"))->count(), 2);
        QCOMPARE(Frame->ChartTitle(), QCoreApplication::applicationName());
        QVERIFY(Frame->ChartLab->chart()->legend()->isVisible());
        QMimeData other;
        other.setText(QStringLiteral("B-HbA1c"));
        QVERIFY(!Frame->chartLabDragOver(&other));
        // "Ingen" hides and clears the chart.
        Frame->SetGraphicsMode(0);
        QCOMPARE(Frame->ChartSeriesCount(), 0);
        QVERIFY(!Frame->ChartLab->isVisibleTo(Frame.get()));
    }

    void percentileOfTheSelectedValue()
    {
        Frame->SetTimeResolution(TTimeResolution::trMonth);
        const int row = GridRowOf(QStringLiteral("B-HbA1c"));
        PaintGrid();
        Frame->Detail()->SetPercentileVisible(true);
        QVERIFY(Frame->grdSelectCell(5, row));
        QCOMPARE(Frame->Detail()->CurrEntry()->GetValue(), 50.0);
        QCOMPARE(Frame->Detail()->lblInfoBottom->text(), QStringLiteral("Verdien 50 mmol/mol er i 75,0 prosentilen."));
        QVERIFY(Ran(QStringLiteral("GetPercentileRanksById")));
        // A cell without a result keeps the detail as it was.
        QVERIFY(Frame->grdSelectCell(4, row));
        QVERIFY(!Frame->grdSelectCell(3, 0 + Frame->Grid()->RowCount() + 5));
    }

    void zoomStopsAtTheOfferedLimits()
    {
        for (int i = 0; i < 30; ++i)
            Frame->actZoomInExecute();
        QVERIFY(!Frame->actZoomIn->isEnabled());
        QVERIFY(Frame->actZoomOut->isEnabled());
        for (int i = 0; i < 30; ++i)
            Frame->actZoomOutExecute();
        QVERIFY(!Frame->actZoomOut->isEnabled());
        QVERIFY(Frame->actZoomIn->isEnabled());
    }
};

QTEST_MAIN(TestLabFrame)
#include "tst_lab_frame.moc"
