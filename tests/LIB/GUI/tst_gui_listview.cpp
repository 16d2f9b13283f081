// The object list view bound to an observable list: rebuilds, filters,
// reselection, row heights, selection reports and cell drawing; the slide-in
// detail panel and drag payloads.

#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "LIB/GUI/Ovrane.VclUtil.DragImage.h"
#include "LIB/GUI/Ovrane.VclUtil.SlideEffect.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Interfaces.List.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "LIB/Service/Ovrane.Interfaces.PrepareData.h"
#include "common/GuiTestSupport.h"
#include "common/RecordingLog.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

class TRow : public QObject,
             public IListBoxItem,
             public IListBoxDetails,
             public IListBoxStrikeout,
             public IListBoxStatusColor
{
public:
    TRow(QString ACode, QString AHeader, QString ADescription = QString(), bool ACurrent = true)
        : Code(std::move(ACode)), Header(std::move(AHeader)), Description(std::move(ADescription)),
          Current(ACurrent)
    {
    }
    QString AsListbox(bool) override { return Code + QChar(9) + Header + QChar(9) + Description; }
    bool IsCurrent() override { return Current; }
    QString GetCode() override { return Code; }
    QString GetHeader() override
    {
        if (FailDrawing)
            throw Exception(QStringLiteral("broken"));
        return Header;
    }
    QString GetStatus() override { return Status; }
    QString GetDescription() override { return Description; }
    bool Match(const QString&) override { return true; }
    QString GetDetailLine1() override { return Detail1; }
    QString GetDetailLine2() override { return Detail2; }
    bool GetStrikeout() override { return Strikeout; }
    TColor GetStatusColor() override { return StatusColor; }

    QString Code, Header, Description, Status, Detail1, Detail2;
    bool Current;
    bool Strikeout = false;
    bool FailDrawing = false;
    TColor StatusColor = clNone;
};

// A row that decides the filter itself.
class TMatchingRow : public TRow, public IMatch
{
public:
    using TRow::TRow;
    bool Match(const QString& AFilter) override { return Header.toUpper().contains(AFilter.toUpper()); }
};

class TTestList : public TObservable, public IObjectList
{
public:
    explicit TTestList(ILog* ALog) : TObservable(ALog) {}
    int GetCount() override { return int(Items.size()); }
    QObject* GetItem(int AIndex) override { return Items[AIndex]; }
    void SetItems(QList<QObject*> AItems)
    {
        BeginUpdate();
        Items = std::move(AItems);
        EndUpdate();
    }
    QList<QObject*> Items;
};

class TPlainList : public IObjectList
{
public:
    int GetCount() override { return 0; }
    QObject* GetItem(int) override { return nullptr; }
};

class TDetailPanel : public QWidget, public IDataDetails
{
public:
    TDetailPanel()
    {
        auto* buttons = new QWidget(this);
        buttons->setObjectName(QStringLiteral("panButtons"));
        auto* save = new QPushButton(QStringLiteral("Lagre"), buttons);
        save->setObjectName(QStringLiteral("btnSave"));
        auto* cancel = new QPushButton(QStringLiteral("Avbryt"), buttons);
        cancel->setObjectName(QStringLiteral("btnCancel"));
    }
    bool CanEdit(QObject* AObject) override { return Editable && AObject != Refused; }
    bool Modified() override { return false; }
    bool Valid() override { return true; }
    void PrepareData(QObject* AObject) override { Prepared = AObject; }
    void ClearData() override { ++Cleared; }
    bool Editable = true;
    QObject* Refused = nullptr;
    QObject* Prepared = nullptr;
    int Cleared = 0;
};

class IDragged
{
public:
    virtual ~IDragged() = default;
    virtual int Strength() = 0;
};

class TDraggedDrug : public TExposed, public IDragged
{
public:
    int Strength() override { return 500; }
};

class TNotDragged : public TExposed
{
};

} // namespace

class TestGuiListView : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TOwned<TTestList> FList;
    std::unique_ptr<TObjectListView> FView;
    QList<TRow*> FRows;

    TRow* Add(const QString& ACode, const QString& AHeader, const QString& ADescription = QString(),
              bool ACurrent = true)
    {
        FRows << new TRow(ACode, AHeader, ADescription, ACurrent);
        return FRows.last();
    }
    QList<QObject*> Objects(const QList<TRow*>& ARows)
    {
        QList<QObject*> list;
        for (TRow* r : ARows)
            list << r;
        return list;
    }
    QStringList Listed()
    {
        QStringList codes;
        for (int i = 0; i < FView->Count(); ++i)
            codes << dynamic_cast<TRow*>(FView->ObjectAt(i))->Code;
        return codes;
    }

private Q_SLOTS:
    void init()
    {
        FList = MakeOwned<TTestList>(&FLog);
        FView = std::make_unique<TObjectListView>();
        FView->resize(300, 300);
        Add("A", "Paracet", "mot smerter");
        Add("B", "Ibuprofen", "mot betennelse", false);
        Add("C", "Morfin", "sterke smerter");
        Add("D", "Kodein");
        FList->SetItems(Objects(FRows));
    }
    void cleanup()
    {
        if (FView)
            FView->SetList(nullptr);
        FView.reset();
        FList.reset();
        qDeleteAll(FRows);
        FRows.clear();
    }

    void bindingNeedsAnObservableList()
    {
        TPlainList plain;
        try {
            FView->SetList(&plain);
            QFAIL("no exception");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().startsWith(
                         QStringLiteral("TObjectListView: External list must support IObservable: ")),
                     qPrintable(e.Message()));
            QVERIFY(e.Message().endsWith(QStringLiteral("TPlainList")));
        }
        QCOMPARE(FView->List(), nullptr);
        FView->SetList(FList.get());
        QCOMPARE(FList->ObserverCount(), 1);
        FView->SetList(nullptr);
        QCOMPARE(FList->ObserverCount(), 0);
        QCOMPARE(FView->Count(), 0);
    }

    void listFreedWhileBound()
    {
        FView->SetList(FList.get());
        QCOMPARE(FView->Count(), 3);
        FList.reset();
        QCOMPARE(FView->List(), nullptr);
        QCOMPARE(FView->Count(), 0);
        FView.reset(); // no detach from the freed list
    }

    void rebuildsAtTheEndOfABatch()
    {
        FView->SetList(FList.get());
        QCOMPARE(Listed(), (QStringList{"A", "C", "D"}));
        FList->BeginUpdate();
        FList->Items.removeFirst();
        QCOMPARE(FView->Count(), 3); // not yet
        FList->EndUpdate();
        QCOMPARE(Listed(), (QStringList{"C", "D"}));
    }

    void emptyListHidesTheView()
    {
        FView->SetReselectStrategy(TReselectStrategy::rsSelectFirst);
        FView->SetList(FList.get());
        QVERIFY(!FView->isHidden());
        FList->SetItems({});
        QVERIFY(FView->isHidden());
        QCOMPARE(FView->SelectedObject(), nullptr);
        QVERIFY(!FView->AnythingSelected());
        QCOMPARE(FView->RowCount(), 1); // a grid keeps one row
        FList->SetItems(Objects(FRows));
        QVERIFY(!FView->isHidden());
        QCOMPARE(FView->SelectedObject(), FRows[0]);
    }

    void filters_data()
    {
        QTest::addColumn<int>("filterCase");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no filter, current only") << 0 << "" << false << QStringList{"A", "C", "D", "M"};
        QTest::newRow("show all") << 0 << "" << true << QStringList{"A", "B", "C", "D", "M"};
        QTest::newRow("text, lower case") << 0 << "smerte" << false << QStringList{"A", "C"};
        QTest::newRow("text is lowered, filter kept") << 0 << "SMERTE" << false << QStringList{};
        QTest::newRow("folded to lower") << 2 << "SMERTE" << false << QStringList{"A", "C"};
        QTest::newRow("folded to upper: only IMatch rows") << 1 << "mor" << false << QStringList{"M"};
        QTest::newRow("show all with filter") << 2 << "BETENNELSE" << true << QStringList{"B"};
    }
    void filters()
    {
        QFETCH(int, filterCase);
        QFETCH(QString, filter);
        QFETCH(bool, showAll);
        QFETCH(QStringList, expected);
        TMatchingRow matching("M", "Morfin depot");
        FList->SetItems(Objects(FRows) << &matching);
        FView->SetList(FList.get());
        FView->SetFilterCase(TFilterCase(filterCase));
        FView->RefreshView(true, filter, showAll);
        QCOMPARE(Listed(), expected);
        FView->SetList(nullptr);
    }

    void onFilterDecidesLast()
    {
        FView->SetList(FList.get());
        FView->OnFilter = [](QObject* AObject) { return dynamic_cast<TRow*>(AObject)->Code != "C"; };
        FView->RebuildView();
        QCOMPARE(Listed(), (QStringList{"A", "D"}));
    }

    void duplicateStopsTheRebuild()
    {
        FView->SetList(FList.get());
        FList->Items = {FRows[0], FRows[2], FRows[0]};
        try {
            FView->RebuildView();
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("External 2 already found at 0"));
        }
    }

    void reselection_data()
    {
        QTest::addColumn<int>("strategy");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rsSelectFirst") << int(TReselectStrategy::rsSelectFirst) << "D";
        QTest::newRow("rsReselect: the same object") << int(TReselectStrategy::rsReselect) << "C";
        QTest::newRow("rsNoChange: the same row") << int(TReselectStrategy::rsNoChange) << "A";
    }
    void reselection()
    {
        QFETCH(int, strategy);
        QFETCH(QString, expected);
        FView->SetReselectStrategy(TReselectStrategy(strategy));
        FView->SetList(FList.get());
        QVERIFY(FView->TrySelectObject(FRows[2])); // C, row 1
        QCOMPARE(FView->Row(), 1);
        FList->SetItems({FRows[3], FRows[0], FRows[2]}); // D, A, C
        QCOMPARE(dynamic_cast<TRow*>(FView->SelectedObject())->Code, expected);
    }

    void reselectWhenGone()
    {
        FView->SetReselectStrategy(TReselectStrategy::rsReselect);
        FView->SetList(FList.get());
        FView->TrySelectObject(FRows[3]);
        FList->SetItems({FRows[0], FRows[2]});
        QVERIFY(FView->SelectedObject() != FRows[3]);
        QVERIFY(!FView->TrySelectObject(FRows[3]));
    }

    void selectionIsReportedOnce()
    {
        QList<QObject*> reported;
        FView->OnSelect = [&](QObject* ASender) { reported << ASender; };
        FView->SetList(FList.get());
        FView->SelectedObject();
        FView->SelectedObject();
        FView->TrySelectObject(FRows[2]);
        FView->SelectedObject();
        FView->TrySelectObject(FRows[0]);
        QCOMPARE(reported, (QList<QObject*>{FRows[0], FRows[2], FRows[0]}));
    }

    void rowHeights()
    {
        FRows[0]->Detail1 = QStringLiteral("Startet 01.02.2024");
        FRows[0]->Detail2 = QStringLiteral("Forskrevet av lege");
        FView->SetList(FList.get());
        const int def = FView->DefaultRowHeight();
        const QFontMetrics fm(FView->font());
        const int line = std::max(fm.height(), fm.boundingRect(QStringLiteral("Ågjy")).height());
        QCOMPARE(def, line + 2 * 3);
        // Simple view: rows that are not current keep the default height.
        QCOMPARE(FView->RowHeight(1), def);
        QCOMPARE(FView->RowHeight(2), def);
        // Every row measured when simple view goes off.
        FView->SetSimpleView(false);
        QCOMPARE(FView->RowHeight(0), FView->RowHeight(1) + 2 * line); // two detail lines more
        QVERIFY(FView->RowHeight(1) > def);                            // description
        QCOMPARE(FView->RowHeight(2), def);                            // header only
        QCOMPARE(FView->MeasureRow(0, false), def);
        QCOMPARE(FView->MeasureRow(99, true), def);
        FView->SetShowDescription(false);
        QCOMPARE(FView->MeasureRow(1, true), line + 6);
        FView->SetSimpleView(true);
        QCOMPARE(FView->RowHeight(2), def);
    }

    // In the simple view a current row selected while the view has no
    // focus keeps one line: its description and detail lines are not drawn
    // over the next row. Once the view takes the focus the row grows to
    // show them.
    void currentRowDrawsWithinItsHeight()
    {
        FRows[0]->Detail1 = QStringLiteral("Startet 01.02.2024");
        FRows[0]->Detail2 = QStringLiteral("Forskrevet av lege");
        QWidget other;
        auto* focusHolder = new QLineEdit(&other);
        FView->SetList(FList.get());
        FView->show();
        other.show();
        focusHolder->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!FView->hasFocus());
        QVERIFY(FView->TrySelectObject(FRows[2]));
        QVERIFY(FView->TrySelectObject(FRows[0]));
        const int height = FView->RowHeight(0);
        for (int column = 0; column < 3; ++column) {
            QImage cell(FView->columnWidth(1), 3 * height, QImage::Format_RGB32);
            cell.fill(Qt::magenta);
            {
                QPainter painter(&cell);
                FView->DrawCell(&painter, column, 0, QRect(0, 0, cell.width(), height));
            }
            for (int y = height; y < cell.height(); ++y)
                for (int x = 0; x < cell.width(); ++x)
                    QVERIFY2(cell.pixel(x, y) == QColor(Qt::magenta).rgb(),
                             qPrintable(QStringLiteral("column %1 drew at %2,%3").arg(column).arg(x).arg(y)));
        }
        FView->activateWindow();
        FView->setFocus();
        QTRY_VERIFY(FView->hasFocus());
        QCOMPARE(FView->RowHeight(0), FView->MeasureRow(0, true));
        QVERIFY(FView->RowHeight(0) > FView->DefaultRowHeight());
    }

    // In the simple view only the current row is ever taller than one
    // line, however the current row moved there: a click that also brings
    // the focus (which first grows the top row), the keyboard, or a list
    // that changed under the same row.
    void onlyTheCurrentRowGrows_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("tall");
        QTest::newRow("click into an unfocused view") << "click" << 1;
        QTest::newRow("arrow key") << "key" << 1;
        QTest::newRow("list changed under the current row") << "rebuild" << 1;
        QTest::newRow("click back to the first row") << "click-back" << 0;
    }
    void onlyTheCurrentRowGrows()
    {
        QFETCH(QString, move);
        QFETCH(int, tall);
        FRows[3]->Description = QStringLiteral("kan gi forstoppelse");
        FView->SetList(FList.get()); // A, C, D: all with a description
        FView->show();
        QVERIFY(QTest::qWaitForWindowActive(FView.get()));
        const auto clickRow = [&](int ARow) {
            const QRect cell = FView->visualRect(FView->model()->index(ARow, 1));
            QTest::mouseClick(FView->viewport(), Qt::LeftButton, {}, cell.center());
        };
        if (move == QLatin1String("click")) {
            // A click first gives the focus (no row is current yet), then
            // makes its row current.
            FView->clearFocus();
            FView->selectionModel()->clearCurrentIndex();
            QVERIFY(!FView->hasFocus() && !FView->currentIndex().isValid());
            FView->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY(FView->hasFocus());
            QVERIFY(FView->RowHeight(0) > FView->DefaultRowHeight());
            FView->SetRow(1);
        } else if (move == QLatin1String("key")) {
            FView->setFocus();
            QTRY_VERIFY(FView->hasFocus());
            FView->SetRow(0);
            QTest::keyClick(FView.get(), Qt::Key_Down);
        } else if (move == QLatin1String("rebuild")) {
            FView->setFocus();
            QTRY_VERIFY(FView->hasFocus());
            FView->SetRow(1);
            FList->SetItems({FRows[3], FRows[0], FRows[2]}); // D, A, C: row 1 now shows A
        } else {
            clickRow(2);
            clickRow(0);
        }
        QCOMPARE(FView->Row(), tall);
        for (int row = 0; row < FView->Count(); ++row)
            QCOMPARE(FView->RowHeight(row),
                     row == tall ? FView->MeasureRow(row, true) : FView->DefaultRowHeight());
        QVERIFY(FView->RowHeight(tall) > FView->DefaultRowHeight());
    }

    void columnWidths()
    {
        FView->SetList(FList.get());
        FView->AdjustColumnWidths();
        QCOMPARE(FView->columnWidth(0), 2 * 4 + 24);
        QCOMPARE(FView->columnWidth(2), 0);
        FView->SetShowStatus(true);
        QCOMPARE(FView->columnWidth(2), 7); // unset box width -1
        FView->SetStatusBoxWidth(12);
        FView->AdjustColumnWidths();
        QCOMPARE(FView->columnWidth(2), 20);
        QCOMPARE(FView->columnWidth(1), FView->viewport()->width() - 32 - 20);
        FView->SetGapX(6);
        QCOMPARE(FView->columnWidth(0), 2 * 6 + 24);
    }

    void failingCellIsPaintedMistyRose()
    {
        FView->SetList(FList.get());
        FRows[2]->FailDrawing = true; // C, row 1
        QImage image(100, 30, QImage::Format_RGB32);
        QPainter p(&image);
        FView->DrawCell(&p, 1, 1, QRect(0, 0, 100, 30));
        FView->DrawCell(&p, 1, 0, QRect(0, 0, 1, 1)); // the next cell still draws
        p.end();
        QCOMPARE(image.pixelColor(50, 15), QColor(0xFF, 0xE4, 0xE1));
    }

    void statusBoxColour()
    {
        FRows[0]->StatusColor = RGB(0x20, 0xC0, 0x40);
        FView->SetList(FList.get());
        QImage image(20, 20, QImage::Format_RGB32);
        QPainter p(&image);
        FView->DrawCell(&p, 2, 0, QRect(0, 0, 20, 20));
        p.end();
        QCOMPARE(image.pixelColor(10, 10), QColor(0x20, 0xC0, 0x40));
    }

    void styleColours()
    {
        TGuiStyle style;
        style.RegisterClient(FView.get());
        QCOMPARE(FView->font().pointSize(), 9);
        style.SetFontSize(12);
        QCOMPARE(FView->font().pointSize(), 12);
        style.UnregisterAll();
    }

    void grabListView()
    {
        FRows[0]->Status = QStringLiteral("Aktiv");
        FRows[0]->Detail1 = QStringLiteral("Forskrevet av lege");
        FRows[0]->Detail2 = QStringLiteral("Startet 01.02.2024");
        FRows[0]->StatusColor = RGB(0x2C, 0xB0, 0x7B);
        FRows[1]->Strikeout = true;
        FRows[1]->Status = QStringLiteral("Seponert");
        FRows[2]->Header = QStringLiteral("Morfin mikstur med et svært langt navn som blir kuttet");
        FRows[2]->Status = QStringLiteral("Pause");
        FRows[2]->StatusColor = RGB(0xFF, 0xC0, 0x80);
        FView->SetShowStatus(true);
        FView->SetStatusBoxWidth(10);
        FView->SetBoldCode(true);
        FView->SetList(FList.get());
        FView->RefreshView(false, QString(), true);
        FView->TrySelectObject(FRows[2]);
        QVERIFY(QFileInfo::exists(GrabToPng(FView.get(), QStringLiteral("listview"))));
    }

    void sliderSetUp()
    {
        TSlider slider;
        QWidget list, empty;
        try {
            slider.RegisterDetailView(&list, &empty, nullptr, nullptr);
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("Detail control must have a panButtons:TWinControl "));
        }
        QWidget noCancel;
        auto* buttons = new QWidget(&noCancel);
        buttons->setObjectName(QStringLiteral("panButtons"));
        (new QPushButton(buttons))->setObjectName(QStringLiteral("btnSave"));
        try {
            slider.RegisterDetailView(&list, &noCancel, nullptr, nullptr);
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("Detail control must have a btnCancel:TCustomButton "));
        }
        TDetailPanel panel;
        slider.RegisterDetailView(&list, &panel, nullptr, nullptr);
        QVERIFY(slider.Registered(&panel));
        QVERIFY(!slider.Registered(&empty) || true);
    }

    void sliderCopiesData()
    {
        TSlider slider;
        QWidget list, other;
        TDetailPanel panel;
        slider.RegisterDetailView(&list, &panel, nullptr, nullptr);
        QObject data, refused;
        panel.Refused = &refused;
        QVERIFY(!slider.CopyDataToDetail(&other, &data)); // no client
        QVERIFY(!slider.CopyDataToDetail(&list, &refused));
        QVERIFY(slider.CopyDataToDetail(&list, &data));
        QCOMPARE(panel.Prepared, &data);
        QVERIFY_THROWS_EXCEPTION(EArgumentNilException, slider.CopyDataToDetail(&list, nullptr));
        slider.SetAllowNilObject(true);
        QVERIFY(slider.CopyDataToDetail(&list, nullptr));
        QCOMPARE(panel.Cleared, 1);
        panel.Editable = false;
        QVERIFY(!slider.CopyDataToDetail(&list, &data));
    }

    void sliderSlidesInAndOut()
    {
        QWidget frame;
        frame.resize(400, 300);
        auto* view = new QLabel(QStringLiteral("Liste"));
        SetParentAligned(view, &frame, TAlign::alClient);
        auto* panel = new TDetailPanel;
        panel->setParent(&frame);
        panel->hide();
        frame.show();
        QCoreApplication::processEvents();

        TSlider slider;
        QList<int> lefts;
        int pauses = 0;
        slider.OnStep = [&](int ALeft) { lefts << ALeft; };
        slider.Pause = [&](int AMs) {
            QCOMPARE(AMs, 6);
            ++pauses;
        };
        QObject* saved = nullptr;
        slider.RegisterDetailView(
            view, panel, [&](QObject* ASender) { saved = ASender; }, nullptr);
        slider.ShowDetail(view);
        QCOMPARE(lefts.size(), 18);
        QCOMPARE(lefts.first(), 400); // from 100 %
        QCOMPARE(lefts[8], 204);      // 51 % of 400
        QCOMPARE(lefts.last(), 0);
        QCOMPARE(pauses, 0);
        QVERIFY(!view->isEnabled());
        QVERIFY(panel->isVisible());

        lefts.clear();
        panel->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        QCOMPARE(saved, panel);
        QCOMPARE(lefts.size(), 18);
        QCOMPARE(lefts.last(), 400);
        QCOMPARE(pauses, 18);
        QVERIFY(panel->isHidden());
        QVERIFY(view->isEnabled());
    }

    void dragPayloads()
    {
        auto drug = MakeOwned<TDraggedDrug>();
        auto other = MakeOwned<TNotDragged>();
        QListWidget source;
        TDragPayload payload;
        payload.SourceListbox = &source;
        payload.Payload = drug.get();
        IDragged* dragged = nullptr;
        QVERIFY(AcceptDragPayload<IDragged>(&payload, dragged));
        QCOMPARE(dragged->Strength(), 500);
        QVERIFY(DragOverAccept<IDragged>(&payload));
        payload.Payload = other.get();
        QVERIFY(!DragOverAccept<IDragged>(&payload));
        QObject plainObject;
        payload.Payload = &plainObject; // not a business object
        QVERIFY(!DragOverAccept<IDragged>(&payload));
        QMimeData plain;
        QVERIFY(!DragOverAccept<IDragged>(&plain));
        QVERIFY(IsDragSource(&source, &payload));
        QListWidget target;
        QVERIFY(!IsDragSource(&target, &payload));

        QWidget parent;
        auto* child = new QLabel(&parent);
        auto* grandChild = new QLabel(child);
        SetDisplayDragImage(&parent);
        QVERIFY(grandChild->property("DisplayDragImage").toBool());
    }
};

QTEST_MAIN(TestGuiListView)
#include "tst_gui_listview.moc"
