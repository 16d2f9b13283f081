// The list painter: item fields, measuring, the code column, colours and
// refilling from objects; and the code painter.

#include "LIB/GUI/Ovrane.VclUtil.CodePainter.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorSet.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "common/GuiTestSupport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

namespace {

class TItem : public QObject, public IListBoxBase, public IListBoxItemBackgroundColor
{
public:
    TItem(QString AText, bool ACurrent = true, TColor ABackground = clNone)
        : FText(std::move(AText)), FCurrent(ACurrent), FBackground(ABackground)
    {
    }
    QString AsListbox(bool ASimple) override { return ASimple ? FText.section(QChar(9), 0, 1) : FText; }
    bool IsCurrent() override { return FCurrent; }
    TColor GetBackgroundColor() override { return FBackground; }
    QString FText;
    bool FCurrent;
    TColor FBackground;
};

class TCoded : public QObject, public ICodedValue
{
public:
    QString GetCode() override { return QStringLiteral("A01"); }
    QString GetText() override { return QStringLiteral("Kolera"); }
    QString GetValue() override { return QStringLiteral("3"); }
};

// A colour set with other stored roles, as a style object hands them.
class TOtherColors : public TColorSet
{
public:
    TOtherColors()
    {
        fFocusedSelectionColor = 0x00FF00;
        fUnfocusedSelectionColor = 0x0000FF;
    }
};

QStringList Texts(QListWidget* AList)
{
    QStringList texts;
    for (int i = 0; i < AList->count(); ++i)
        texts << AList->item(i)->text().section(QChar(9), 1, 1);
    return texts;
}

// Paints item AIndex into an image and answers the colour at APoint.
QColor PaintedPixel(TCustomListControlPainter& APainter, QWidget* AControl, int AIndex, bool ASelected,
                    bool AFocused, QPoint APoint = QPoint(1, 1))
{
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    APainter.DrawItem(AControl, AIndex, &p, QRect(0, 0, 200, 40), ASelected, AFocused);
    p.end();
    return image.pixelColor(APoint);
}

} // namespace

class TestGuiListPainter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ListPainterColorSet = nullptr; }

    void fields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all six") << "K1\tHode\tInfo\tRød\tBlå\tGrønn"
                                 << QStringList{"K1", "Hode", "Info", "Rød", "Blå", "Grønn"};
        QTest::newRow("no TAB is all code") << "Bare kode" << QStringList{"Bare kode", "", "", "", "", ""};
        QTest::newRow("missing fields are empty") << "\tHode" << QStringList{"", "Hode", "", "", "", ""};
        QTest::newRow("status without info")
            << "\tHode\t\tAktiv" << QStringList{"", "Hode", "", "Aktiv", "", ""};
        QTest::newRow("a seventh field is left out")
            << "1\t2\t3\t4\t5\t6\t7" << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("empty") << "" << QStringList{"", "", "", "", "", ""};
    }
    void fields()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QListWidget list;
        list.addItem(text);
        TListControlSettings settings(&list, true, false);
        QString code = "x", header = "x", info = "x", red = "x", blue = "x", green = "x";
        settings.ExtractDataElements(0, code, header, info, red, blue, green);
        QCOMPARE((QStringList{code, header, info, red, blue, green}), expected);
    }

    void attachRules()
    {
        TCustomListControlPainter painter;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, painter.Attach(nullptr, false, false));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, painter.Detach(nullptr));
        QLabel label;
        try {
            painter.Attach(&label, false, false);
            QFAIL("no exception");
        } catch (const EArgumentException& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("TListControlSettings.Create(QLabel): Class not supported."));
        }
        QListWidget list;
        list.addItem(QStringLiteral("A\tB"));
        QCOMPARE(painter.MeasureItem(&list, 0), 0); // not attached
        painter.Attach(&list, true, false);
        QVERIFY(painter.IsAttached(&list));
        QCOMPARE(painter.Settings(&list)->FCodeWidth, 8);
        QVERIFY(painter.MeasureItem(&list, 0) > 0);
        painter.Detach(&list);
        QVERIFY(!painter.IsAttached(&list));
        painter.Attach(&list, false, false);
        QCOMPARE(painter.Settings(&list)->FCodeWidth, 0);
    }

    void measuring()
    {
        TCustomListControlPainter painter;
        QListWidget list;
        list.resize(300, 200);
        const QStringList texts{
            QStringLiteral("KODE"),                                            // 0: code only
            QStringLiteral("K\tHode"),                                         // 1: header
            QStringLiteral("K\tHode\t\t\tBlå\tGrønn"),                         // 2: header + two lines
            QStringLiteral("K\tHode\t") + QStringLiteral("ord ").repeated(80), // 3: long info wraps
        };
        list.addItems(texts);
        painter.Attach(&list, false, false);
        const QFontMetrics fm(list.font());
        QFont bold = list.font();
        bold.setBold(true);
        const int line = fm.height();
        const int sample = std::max(
            line,
            fm.boundingRect(QRect(0, 0, 1000, 1000), 0, TCustomListControlPainter::SampleText()).height());
        QCOMPARE(painter.MeasureItem(&list, 0), sample + 1);
        QCOMPARE(painter.MeasureItem(&list, 1), std::max(sample, QFontMetrics(bold).height()) + 1);
        QCOMPARE(painter.MeasureItem(&list, 2), QFontMetrics(bold).height() + 2 * line + 1);
        QVERIFY(painter.MeasureItem(&list, 3) > QFontMetrics(bold).height() + 3 * line);
        // Cached per index; the total is their sum.
        TListControlSettings* s = painter.Settings(&list);
        QCOMPARE(s->CachedItemHeight(2), QFontMetrics(bold).height() + 2 * line + 1);
        QCOMPARE(s->TotalHeight(), s->CachedItemHeight(0) + s->CachedItemHeight(1) + s->CachedItemHeight(2) +
                                       s->CachedItemHeight(3));
        QCOMPARE(s->FMaxHeight, s->CachedItemHeight(3));
        painter.ClearHeights(&list);
        QCOMPARE(s->FMaxHeight, 19);
        QCOMPARE(s->TotalHeight(), 4 * 19);

        // Dividers add one more pixel.
        painter.Attach(&list, false, true);
        QCOMPARE(painter.MeasureItem(&list, 0), sample + 2);
    }

    void codeColumnOnlyGrows()
    {
        TCustomListControlPainter painter;
        QListWidget list;
        list.addItems({QStringLiteral("A\tx"), QStringLiteral("WWWWWW\tx"), QStringLiteral("B\tx")});
        painter.Attach(&list, true, false);
        TListControlSettings* s = painter.Settings(&list);
        QCOMPARE(s->FCodeWidth, 8);
        painter.MeasureItem(&list, 0);
        const int afterA = s->FCodeWidth;
        QVERIFY(afterA >= 8);
        painter.MeasureItem(&list, 1);
        const int wide = QFontMetrics(list.font()).horizontalAdvance(QStringLiteral("WWWWWW"));
        QCOMPARE(s->FCodeWidth, wide);
        painter.MeasureItem(&list, 2);
        QCOMPARE(s->FCodeWidth, wide);
    }

    void fixedHeight()
    {
        TCustomListControlPainter painter;
        QComboBox combo;
        combo.addItem(QStringLiteral("A\tB"));
        painter.Attach(&combo, false, false);
        painter.SetFixedHeight(&combo);
        QVERIFY(!painter.Settings(&combo)->FFixedHeight);
        QListWidget list;
        list.addItem(QStringLiteral("A\tB"));
        painter.SetFixedHeight(&list); // not attached: nothing
        painter.Attach(&list, false, false);
        painter.MeasureItem(&list, 0);
        painter.SetFixedHeight(&list);
        QVERIFY(painter.Settings(&list)->FFixedHeight);
        QVERIFY(list.uniformItemSizes());
    }

    // A list view over a model of its own (no item per line) is painted from
    // the model's text and object, as a list widget with the same lines is.
    void listViewOverAModel()
    {
        TCustomListControlPainter painter;
        TItem plain(QStringLiteral("K1\tHode\tInfo som er lang nok til to linjer i en smal liste\tAktiv")),
            colored(QStringLiteral("K2\tTo"), true, RGB(0x10, 0x20, 0x30));
        QStandardItemModel model;
        QListWidget widget;
        for (TItem* item : {&plain, &colored}) {
            auto* line = new QStandardItem(item->FText);
            line->setData(QVariant::fromValue<QObject*>(item), Qt::UserRole);
            model.appendRow(line);
            auto* widgetLine = new QListWidgetItem(item->FText, &widget);
            widgetLine->setData(Qt::UserRole, QVariant::fromValue<QObject*>(item));
        }
        QListView view;
        view.setModel(&model);
        view.resize(160, 200);
        widget.resize(160, 200);
        painter.Attach(&view, true, false);
        painter.Attach(&widget, true, false);
        TListControlSettings* settings = painter.Settings(&view);
        QCOMPARE(settings->ItemCount(), 2);
        QCOMPARE(settings->GetItemText(1), QStringLiteral("K2\tTo"));
        QCOMPARE(settings->GetItemObject(1), &colored);
        QCOMPARE(settings->GetItemObject(2), nullptr);
        QString code, header, info, red, blue, green;
        settings->ExtractDataElements(0, code, header, info, red, blue, green);
        QCOMPARE((QStringList{code, header, red}), (QStringList{"K1", "Hode", "Aktiv"}));
        QCOMPARE(painter.MeasureItem(&view, 0), painter.MeasureItem(&widget, 0));
        QCOMPARE(PaintedPixel(painter, &view, 1, false, false), QColor("#102030"));
        painter.Detach(&view);
        QVERIFY(!painter.IsAttached(&view));
    }

    void backgrounds_data()
    {
        QTest::addColumn<bool>("ownColors");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<int>("item");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("focused selection") << false << true << true << 0 << QColor("#FFFBD4");
        QTest::newRow("unfocused selection") << false << true << false << 0 << QColor("#E7F2FC");
        QTest::newRow("object's background") << false << false << false << 1 << QColor("#102030");
        QTest::newRow("clNone: the list's own") << false << false << false << 0 << QColor(Qt::white);
        QTest::newRow("colour set: focused") << true << true << true << 0 << QColor("#00FF00");
        QTest::newRow("colour set: unfocused") << true << true << false << 0 << QColor("#FF0000");
    }
    void backgrounds()
    {
        QFETCH(bool, ownColors);
        QFETCH(bool, selected);
        QFETCH(bool, focused);
        QFETCH(int, item);
        QFETCH(QColor, expected);
        TOtherColors other;
        if (ownColors)
            ListPainterColorSet = &other;
        TCustomListControlPainter painter;
        QListWidget list;
        QPalette pal = list.palette();
        pal.setColor(QPalette::Base, Qt::white);
        list.setPalette(pal);
        TItem plain(QStringLiteral("\tEn")), colored(QStringLiteral("\tTo"), true, RGB(0x10, 0x20, 0x30));
        painter.RepopulateFromList(&list, {&plain, &colored});
        painter.Attach(&list, false, false);
        QCOMPARE(PaintedPixel(painter, &list, item, selected, focused), expected);
    }

    void onFillAndDivider()
    {
        TCustomListControlPainter painter;
        QListWidget list;
        list.addItem(QStringLiteral("\tHode"));
        painter.Attach(&list, false, true);
        painter.SetDividerColor(clRed);
        int fills = 0;
        painter.OnFill = [&](QWidget* ASender, QPainter*, bool ASelected, QRect& ARect, int AIndex) {
            ++fills;
            QCOMPARE(ASender, &list);
            QVERIFY(ASelected);
            QCOMPARE(AIndex, 0);
            QCOMPARE(ARect, QRect(0, 0, 200, 40));
        };
        QCOMPARE(PaintedPixel(painter, &list, 0, true, true, QPoint(100, 39)), QColor(255, 0, 0));
        QCOMPARE(fills, 1);
    }

    void repopulate_data()
    {
        QTest::addColumn<bool>("simple");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << true << "" << true << QStringList{"Paracet", "Ibuprofen", "Morfin"};
        QTest::newRow("filter any case, trimmed") << true << "  pro " << true << QStringList{"Ibuprofen"};
        QTest::newRow("filter on the full text")
            << false << "SMERTE" << true << QStringList{"Paracet", "Morfin"};
        QTest::newRow("simple text has no info") << true << "smerte" << true << QStringList{};
        QTest::newRow("not show-all: current only, no filter")
            << true << "pro" << false << QStringList{"Paracet", "Morfin"};
    }
    void repopulate()
    {
        QFETCH(bool, simple);
        QFETCH(QString, filter);
        QFETCH(bool, showAll);
        QFETCH(QStringList, expected);
        TItem a(QStringLiteral("N02\tParacet\tmot smerte")),
            b(QStringLiteral("M01\tIbuprofen\tbetennelse"), false),
            c(QStringLiteral("N02A\tMorfin\tsterke smerter"));
        TCustomListControlPainter painter;
        QListWidget list;
        painter.RepopulateFromFilteredList(&list, {&a, &b, &c}, simple, filter, showAll);
        QCOMPARE(Texts(&list), expected);
        for (int i = 0; i < list.count(); ++i)
            QVERIFY(list.item(i)->data(Qt::UserRole).value<QObject*>());
    }

    void repopulateKeepsSelectionAndTop()
    {
        QList<TItem*> items;
        QList<QObject*> objects;
        for (int i = 0; i < 60; ++i) {
            items << new TItem(QStringLiteral("%1\tLinje %1").arg(i));
            objects << items.last();
        }
        TCustomListControlPainter painter;
        QListWidget list;
        list.resize(200, 100);
        list.show();
        painter.RepopulateFromList(&list, objects);
        list.setCurrentRow(30);
        list.scrollToItem(list.item(25), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        const int top = list.indexAt(QPoint(0, 0)).row();
        painter.RepopulateFromList(&list, objects);
        QCoreApplication::processEvents();
        QCOMPARE(list.currentItem()->data(Qt::UserRole).value<QObject*>(), objects[30]);
        QVERIFY(list.currentItem()->isSelected());
        QCOMPARE(list.indexAt(QPoint(0, 0)).row(), top);

        // The selected object is gone: nothing selected.
        QList<QObject*> fewer = objects.mid(0, 10);
        painter.RepopulateFromList(&list, fewer);
        QCOMPARE(list.count(), 10);
        QVERIFY(list.selectedItems().isEmpty());

        // An empty list clears the list box.
        painter.RepopulateFromList(&list, {});
        QCOMPARE(list.count(), 0);
        qDeleteAll(items);
    }

    void repopulateRefusesOtherObjects()
    {
        QObject notAnItem;
        TItem item(QStringLiteral("\tx"));
        TCustomListControlPainter painter;
        QListWidget list;
        list.addItem(QStringLiteral("old"));
        try {
            painter.RepopulateFromList(&list, {&notAnItem, &item});
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("Class QObject does not implement IListBoxBase"));
        }
        QCOMPARE(list.count(), 0);
    }

    void checkListBoxToggles()
    {
        TCustomListControlPainter painter;
        QListWidget checks;
        checks.resize(200, 100);
        auto* item = new QListWidgetItem(QStringLiteral("\tLege\tkan signere"), &checks);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        painter.Attach(&checks, false, false);
        checks.show();
        QVERIFY(QTest::qWaitForWindowExposed(&checks));
        const QRect r = checks.visualItemRect(item);
        QVERIFY(r.height() > 2 * QFontMetrics(checks.font()).height() - 2); // header and info lines
        QStyleOptionViewItem opt;
        opt.initFrom(checks.viewport());
        opt.rect = r;
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            checks.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &checks);
        QTest::mouseClick(checks.viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(item->checkState(), Qt::Checked);
    }

    void codeStub_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("code text skip value") << "A01\tKolera\tx\t3" << QStringList{"A01", "Kolera", "3"};
        QTest::newRow("code only") << "A01" << QStringList{"A01", "", ""};
        QTest::newRow("three fields: no value") << "A01\tKolera\tx" << QStringList{"A01", "Kolera", ""};
        QTest::newRow("empty") << "" << QStringList{"", "", ""};
    }
    void codeStub()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        TCodeStub stub;
        stub.Parse(text);
        QCOMPARE((QStringList{stub.GetCode(), stub.GetText(), stub.GetValue()}), expected);
    }

    void codePainterWidensItsColumn()
    {
        TCodePainter painter;
        QListWidget list;
        list.addItem(QStringLiteral("A\tKort"));
        list.addItem(QStringLiteral("ABCDEFGHIJ\tLang kode"));
        painter.RegisterControl(&list);
        TPaintInfo* info = painter.PaintInfo(&list);
        const int w = QFontMetrics(list.font()).horizontalAdvance(QLatin1Char('W'));
        QCOMPARE(info->CodeWidth(), w);
        QImage image(300, 40, QImage::Format_RGB32);
        QPainter p(&image);
        painter.DrawItem(&list, 1, &p, QRect(0, 0, 300, 20), false, false);
        QVERIFY(info->CodeWidth() > w);
        const int wide = info->CodeWidth();
        painter.DrawItem(&list, 0, &p, QRect(0, 20, 300, 20), false, false);
        QCOMPARE(info->CodeWidth(), wide);
    }

    // Every painted control in one window, saved to png/listpainter.png.
    void grabPaintedLists()
    {
        ListPainterColorSet = GuiStyle();
        QWidget form;
        form.resize(760, 260);
        auto* layout = new QHBoxLayout(&form);
        auto* list = new QListWidget;
        auto* checks = new QListWidget;
        auto* combo = new QComboBox;
        auto* codes = new QListWidget;
        layout->addWidget(list, 2);
        layout->addWidget(checks, 1);
        layout->addWidget(combo, 1, Qt::AlignTop);
        layout->addWidget(codes, 1);
        TCustomListControlPainter painter(&form);
        TItem a(QStringLiteral(
            "N02BE01\tParacetamol 500 mg tabletter med et svært langt navn\t1 tablett inntil 4 ganger daglig "
            "ved smerter eller feber\tAktiv\tForskrevet av lege\tStartet 01.02.2024")),
            b(QStringLiteral("M01AE01\tIbuprofen\t\tPause\t\tPause til 10.03.2024"), true,
              RGB(0xFF, 0xF0, 0xF0)),
            c(QStringLiteral("KODE")), d(QStringLiteral("\tBare overskrift"));
        painter.Attach(list, true, true);
        painter.RepopulateFromFilteredList(list, {&a, &b, &c, &d}, false, QString(), true);
        list->setCurrentRow(1);
        painter.Attach(checks, false, true);
        for (const QString& t :
             {QStringLiteral("\tLege\tkan signere"), QStringLiteral("\tSykepleier\t\tny")}) {
            auto* item = new QListWidgetItem(t, checks);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(t.contains(QStringLiteral("Lege")) ? Qt::Checked : Qt::Unchecked);
        }
        combo->addItem(QStringLiteral("1\tMorgen\t\t08:00"));
        combo->addItem(QStringLiteral("2\tKveld\t\t20:00"));
        painter.Attach(combo, true, false);
        TCodePainter codePainter;
        TCoded coded;
        codes->addItem(QStringLiteral("B20\tHIV\tx\t2"));
        auto* codedItem = new QListWidgetItem(QStringLiteral("ignored"), codes);
        codedItem->setData(Qt::UserRole, QVariant::fromValue<QObject*>(&coded));
        codes->addItem(QStringLiteral("J45\tAstma\tx\t1"));
        codePainter.RegisterControl(codes);
        codes->setCurrentRow(2);
        QVERIFY(QFileInfo::exists(GrabToPng(&form, QStringLiteral("listpainter"))));
        painter.Detach(list);
    }
};

QTEST_MAIN(TestGuiListPainter)
#include "tst_gui_listpainter.moc"
