// The colour arithmetic, the style's shades, font sizes and formatters, and
// the observers of the style.

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.Raize.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "common/GuiTestSupport.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// #RRGGBB written as TColor.
TColor Hex(const char* ARgb)
{
    const uint v = QByteArray(ARgb).mid(1).toUInt(nullptr, 16);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

QString Html(TColor AColor)
{
    return TColorCalculator::HtmlColor(AColor);
}

class TCountingObserver : public QObject, public IGuiStyleObserver
{
public:
    int Calls = 0;
    IGuiStyle* LastStyle = nullptr;
    void UpdateStyle(IGuiStyle* AStyle) override
    {
        ++Calls;
        LastStyle = AStyle;
    }
};

} // namespace

class TestGuiStyle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundHalfEven_data()
    {
        QTest::addColumn<long long>("num");
        QTest::addColumn<int>("expected");
        QTest::newRow("124.5 down to even") << 12450LL << 124;
        QTest::newRow("125.5 up to even") << 12550LL << 126;
        QTest::newRow("122.25") << 12225LL << 122;
        QTest::newRow("-127.5 to even") << -12750LL << -128;
        QTest::newRow("-126.5 to even") << -12650LL << -126;
        QTest::newRow("-0.4") << -40LL << 0;
    }
    void roundHalfEven()
    {
        QFETCH(long long, num);
        QFETCH(int, expected);
        QCOMPARE(RoundHalfEvenDiv(num, 100), expected);
    }

    void blendColors_data()
    {
        QTest::addColumn<TColor>("start");
        QTest::addColumn<TColor>("stop");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("worked: medium") << Hex("#595C63") << clWhite << 75 << "#D5D6D8";
        QTest::newRow("worked: dark") << Hex("#595C63") << clBlack << 25 << "#43454A";
        QTest::newRow("system colour start gives grey") << clBtnFace << clWhite << 50 << "#808080";
        QTest::newRow("clNone start gives grey") << clNone << clWhite << 50 << "#808080";
        QTest::newRow("system colour stop as RGB") << clWhite << clBtnFace << 50 << "#877F7F";
        QTest::newRow("0 percent is start") << Hex("#123456") << Hex("#ABCDEF") << 0 << "#123456";
        QTest::newRow("100 percent is stop") << Hex("#123456") << Hex("#ABCDEF") << 100 << "#ABCDEF";
        QTest::newRow("200 percent wraps") << Hex("#000000") << Hex("#FF0102") << 200 << "#FE0204";
        QTest::newRow("negative percent wraps") << Hex("#000000") << Hex("#640000") << -50 << "#CE0000";
        QTest::newRow("palette-relative start is RGB") << TColor(0x02635C59) << clWhite << 0 << "#595C63";
        QTest::newRow("info label colour") << Hex("#43454A") << clBlue << 50 << "#2123A4";
    }
    void blendColors()
    {
        QFETCH(TColor, start);
        QFETCH(TColor, stop);
        QFETCH(int, percent);
        QFETCH(QString, expected);
        const TColor result = TColorCalculator::BlendColors(start, stop, percent);
        QCOMPARE(Html(result), expected);
        QCOMPARE(result & 0xFF000000, 0);
    }

    void htmlColor_data()
    {
        QTest::addColumn<TColor>("color");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << TColor(0x635C59) << "#595C63";
        QTest::newRow("red") << clRed << "#FF0000";
        QTest::newRow("black") << clBlack << "#000000";
        QTest::newRow("system colour: first six of eight digits") << clBtnFace << "#0000FF";
    }
    void htmlColor()
    {
        QFETCH(TColor, color);
        QFETCH(QString, expected);
        QCOMPARE(TColorCalculator::HtmlColor(color), expected);
    }

    void hslRange_data()
    {
        QTest::addColumn<TColor>("color");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("l");
        QTest::newRow("red") << clRed << 0 << 240 << 120;
        QTest::newRow("lime") << TColor(0x00FF00) << 80 << 240 << 120;
        QTest::newRow("blue") << clBlue << 159 << 240 << 120;
        QTest::newRow("white") << clWhite << 0 << 0 << 240;
        QTest::newRow("grey") << clGray << 0 << 0 << 120;
        QTest::newRow("#4B29A4") << Hex("#4B29A4") << 170 << 144 << 96;
    }
    void hslRange()
    {
        QFETCH(TColor, color);
        QFETCH(int, h);
        QFETCH(int, s);
        QFETCH(int, l);
        int H, S, L;
        TColorCalculator::RGBtoHSLRange(color, H, S, L);
        QCOMPARE(H, h);
        QCOMPARE(S, s);
        QCOMPARE(L, l);
    }

    void hslRoundTrip_data()
    {
        QTest::addColumn<TColor>("color");
        for (const char* c : {"#FF0000", "#595C63", "#4B29A4", "#FFFBD4", "#2CB07B", "#808080", "#000000",
                              "#FFFFFF", "#B82E82", "#0000FF"})
            QTest::newRow(c) << Hex(c);
    }
    void hslRoundTrip()
    {
        QFETCH(TColor, color);
        double h, s, l;
        TColorCalculator::RGBtoHSL(color, h, s, l);
        QCOMPARE(Html(TColorCalculator::HSLtoRGB(h, s, l)), Html(color));
    }

    void complement_data()
    {
        QTest::addColumn<TColor>("color");
        QTest::addColumn<QString>("expected");
        QTest::newRow("red gives cyan") << clRed << "#00FFFF";
        QTest::newRow("blue gives yellow") << clBlue << "#FFFF00";
        QTest::newRow("grey stays grey") << clGray << "#808080";
    }
    void complement()
    {
        QFETCH(TColor, color);
        QFETCH(QString, expected);
        QCOMPARE(Html(TColorCalculator::Complement(color)), expected);
    }

    void selectFontColor_data()
    {
        QTest::addColumn<TColor>("background");
        QTest::addColumn<TColor>("expected");
        QTest::newRow("#FFFBD4 light") << Hex("#FFFBD4") << clBlack;
        QTest::newRow("#4B29A4 dark") << Hex("#4B29A4") << clWhite;
        QTest::newRow("black") << clBlack << clWhite;
        QTest::newRow("red") << clRed << clWhite;
        QTest::newRow("teal") << clTeal << clWhite;
        QTest::newRow("blue") << clBlue << clWhite;
        QTest::newRow("white") << clWhite << clBlack;
        QTest::newRow("window") << clWindow << clWindowText;
        QTest::newRow("highlight") << clHighlight << clHighlightText;
        QTest::newRow("button face") << clBtnFace << clBtnText;
        QTest::newRow("info background") << clInfoBk << clInfoText;
        QTest::newRow("yellow, lightness 120 of 240") << clYellow << clWhite;
        QTest::newRow("navy dark") << clNavy << clWhite;
    }
    void selectFontColor()
    {
        QFETCH(TColor, background);
        QFETCH(TColor, expected);
        QCOMPARE(TColorCalculator::SelectFontColor(background), expected);
    }

    void shadesOfBase_data()
    {
        QTest::addColumn<TColor>("base");
        QTest::addColumn<QStringList>(
            "expected"); // base, medium, light, verylight, dark, verydark, prettydark, row, cell
        QTest::newRow("worked example #595C63")
            << Hex("#595C63") << QStringList{"#595C63", "#D5D6D8", "#EAEAEC", "#FAFAFA", "#43454A",
                                             "#212325", "#8C8E91", "#FFFDEA", "#A6CAF0"};
        QTest::newRow("clNone gives #595E63")
            << clNone << QStringList{"#595E63", "#D5D7D8", "#EAEBEC", "#FAFAFA", "#43464A",
                                     "#212325", "#8C8F91", "#FFFDEA", "#A6CAF0"};
    }
    void shadesOfBase()
    {
        QFETCH(TColor, base);
        QFETCH(QStringList, expected);
        TGuiStyle style;
        style.SetBaseColor(base);
        const QStringList actual{
            Html(style.GetBaseColor()),       Html(style.GetMediumColor()),  Html(style.GetLightColor()),
            Html(style.GetVeryLightColor()),  Html(style.GetDarkColor()),    Html(style.GetVeryDarkColor()),
            Html(style.GetPrettyDarkColor()), Html(style.GetCurrRowColor()), Html(style.GetCurrCellColor())};
        QCOMPARE(actual, expected);
        QCOMPARE(Html(style.InfoLabelColor()), QStringLiteral("#2123A4"));
    }

    void styleDefaultsAndRoles()
    {
        TGuiStyle* style = GuiStyle();
        QCOMPARE(Html(style->GetBaseColor()), QStringLiteral("#595C63"));
        QCOMPARE(style->GetFontName(), QStringLiteral("Arial"));
        QCOMPARE(style->GetFontSize(), 9);
        QCOMPARE(style->GetMinFontSize(), 8);
        QCOMPARE(style->GetToolbarHeight(), 0);
        // The style's text colour is Dark; the stored basic role stays #333333.
        QCOMPARE(style->GetTextColor(), style->GetDarkColor());
        IGuiBasicColorSet* basic = style;
        QCOMPARE(basic->GetTextColor(), style->GetDarkColor());
        QCOMPARE(style->BasicTextColor(), Hex("#333333"));
        TColorSet plain;
        const QStringList roles{Html(plain.GetCodeColor()),
                                Html(plain.GetTextColor()),
                                Html(plain.GetFocusedSelectionColor()),
                                Html(plain.GetUnfocusedSelectionColor()),
                                Html(plain.GetStatusTextColor()),
                                Html(plain.GetFirstInfoColor()),
                                Html(plain.GetSecondInfoColor())};
        QCOMPARE(roles,
                 (QStringList{"#4B29A4", "#333333", "#FFFBD4", "#E7F2FC", "#B82E82", "#2B6DAC", "#2CB07B"}));
    }

    void publishedPropertiesByName()
    {
        TGuiStyle style;
        QCOMPARE(style.property("Medium").toString(), QStringLiteral("#D5D6D8"));
        QCOMPARE(style.property("Light").toString(), QStringLiteral("#EAEAEC"));
        QCOMPARE(style.property("VeryLight").toString(), QStringLiteral("#FAFAFA"));
        QCOMPARE(style.property("Dark").toString(), QStringLiteral("#43454A"));
        QCOMPARE(style.property("Code").toString(), QStringLiteral("#4B29A4"));
        QCOMPARE(style.property("StatusText").toString(), QStringLiteral("#B82E82"));
        QCOMPARE(style.property("PrettyDarkColor").toInt(), int(Hex("#8C8E91")));
        QCOMPARE(style.property("clCurrCell").toInt(), int(clSkyBlue));
        QCOMPARE(style.property("FontName").toString(), QStringLiteral("Arial"));
        QCOMPARE(style.property("FontSize").toInt(), 9);
    }

    void observers()
    {
        TGuiStyle style;
        TCountingObserver a, b;
        style.RegisterClient(nullptr);
        QCOMPARE(style.ClientCount(), 0);
        style.RegisterClient(&a);
        QCOMPARE(a.Calls, 1); // told at once
        QCOMPARE(a.LastStyle, static_cast<IGuiStyle*>(&style));
        style.RegisterClient(&b);
        style.RegisterClient(&b); // twice: told twice
        QCOMPARE(b.Calls, 2);

        style.SetFontSize(9); // same value: nobody
        style.SetFontName(QStringLiteral("Arial"));
        QCOMPARE(a.Calls, 1);
        QCOMPARE(b.Calls, 2);

        style.SetFontSize(10);
        QCOMPARE(a.Calls, 2);
        QCOMPARE(b.Calls, 4);
        style.SetFontName(QStringLiteral("DejaVu Sans"));
        QCOMPARE(a.Calls, 3);

        style.SetBaseColor(style.GetBaseColor()); // same colour: everybody
        QCOMPARE(a.Calls, 4);
        QCOMPARE(b.Calls, 8);

        style.UnregisterClient(&b); // first entry only
        style.SetBaseColor(clNone);
        QCOMPARE(b.Calls, 9);
        style.UnregisterAll();
        style.SetFontSize(11);
        QCOMPARE(a.Calls, 5);
        QCOMPARE(b.Calls, 9);
    }

    void destroyedObserverLeavesTheList()
    {
        TGuiStyle style;
        auto* gone = new TCountingObserver;
        TCountingObserver stays;
        style.RegisterClient(gone);
        style.RegisterClient(&stays);
        delete gone;
        QCOMPARE(style.ClientCount(), 1);
        style.SetFontSize(12);
        QCOMPARE(stays.Calls, 2);
    }

    void fontSizes_data()
    {
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("small");
        QTest::addColumn<int>("info");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("smallLabel");
        QTest::newRow("9") << 9 << 8 << 8 << 8 << 14 << 10 << 8;
        QTest::newRow("8") << 8 << 8 << 8 << 7 << 13 << 9 << 8;
        QTest::newRow("12") << 12 << 11 << 9 << 11 << 17 << 13 << 10;
    }
    void fontSizes()
    {
        QFETCH(int, fontSize);
        TGuiStyle style;
        style.SetFontSize(fontSize);
        QLabel small, info, top, header, smallLabel;
        QPushButton button(QStringLiteral("OK"));
        style.StyleLabel(&small);
        style.StyleInfoLabel(&info);
        style.StyleButton(&button);
        style.StyleTopLabel(&top);
        style.StyleHeaderLabel(&header);
        style.StyleSmallLabel(&smallLabel);
        QTEST(small.font().pointSize(), "small");
        QTEST(info.font().pointSize(), "info");
        QTEST(button.font().pointSize(), "button");
        QTEST(top.font().pointSize(), "top");
        QTEST(header.font().pointSize(), "header");
        QTEST(smallLabel.font().pointSize(), "smallLabel");
        QVERIFY(top.font().bold());
        QVERIFY(header.font().bold());
        QCOMPARE(info.font().family(), style.GetFontName());
    }

    void headerRule()
    {
        TGuiStyle style;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, style.StyleHeaderLabel(nullptr));

        QWidget panel;
        auto* label = new QLabel(QStringLiteral("Overskrift"), &panel);
        style.StyleHeaderLabel(label);
        const int fh = FontPixelHeight(label->font());
        QCOMPARE(panel.height(), fh + 10);
        QCOMPARE(panel.palette().color(QPalette::Window), SysColorToQColor(style.GetBaseColor()));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(label->contentsMargins(), QMargins(8, 0, 2, 0));

        // A label on a control that is no panel: only the label is styled.
        QPushButton notPanel;
        auto* other = new QLabel(QStringLiteral("x"), &notPanel);
        const int before = notPanel.height();
        style.StyleHeaderLabel(other);
        QVERIFY(other->font().bold());
        QCOMPARE(notPanel.height(), before);

        // Any other control: nothing.
        QPushButton button;
        const QFont f = button.font();
        style.StyleHeaderPanel(&button);
        QCOMPARE(button.font(), f);
    }

    void geometryFormatters()
    {
        TGuiStyle style;
        QToolBar bar;
        bar.setIconSize(QSize(24, 24));
        bar.setToolButtonStyle(Qt::ToolButtonIconOnly);
        style.StyleToolBar(&bar);
        const int fh = FontPixelHeight(bar.font());
        QCOMPARE(style.GetToolbarHeight(), fh + 24 + 14);
        QCOMPARE(bar.height(), 24 + 11);
        bar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        style.StyleToolBar(&bar);
        QCOMPARE(bar.height(), fh + 24 + 14);

        QCheckBox right(QStringLiteral("Vis alle"));
        const int width = right.width();
        style.StyleSimpleCheckbox(&right);
        QCOMPARE(right.width(), width); // text right of the box: width untouched
        QCheckBox left(QStringLiteral("Vis alle"));
        left.setLayoutDirection(Qt::RightToLeft);
        style.StyleSimpleCheckbox(&left);
        QCOMPARE(left.width(), 7 * 8 + 15);

        QPushButton plain(QStringLiteral("Lagre"));
        style.StyleButton(&plain);
        QCOMPARE(plain.width(), 3 * FontPixelHeight(plain.font()) + 60);
        QPushButton withIcon(QStringLiteral("Lagre"));
        QPixmap pm(16, 16);
        pm.fill(Qt::red);
        withIcon.setIcon(QIcon(pm));
        style.StyleButton(&withIcon);
        QCOMPARE(withIcon.width(), 3 * FontPixelHeight(withIcon.font()) + 70);

        QLabel info(QStringLiteral("Til informasjon"));
        style.StyleInfoLabel(&info);
        QCOMPARE(info.height(), FontPixelHeight(info.font()) + 4);
        QCOMPARE(info.toolTip(), QStringLiteral("Til informasjon"));
        QCOMPARE(info.palette().color(QPalette::WindowText), SysColorToQColor(Hex("#2123A4")));
    }

    // A styled tool bar keeps room for a drop-down arrow: the caption of a
    // button with a menu ("Skriv ut") is not cut by the arrow.
    void toolButtonWithMenuShowsItsWholeCaption()
    {
        TGuiStyle style;
        QWidget form;
        auto* layout = new QHBoxLayout(&form);
        auto* bar = new QToolBar(&form);
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setIconSize(QSize(24, 24));
        layout->addWidget(bar);
        QMenu menu;
        menu.addAction(QStringLiteral("Skriv ut standard"));
        auto* button = new QToolButton(bar);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setMinimumSize(59, 52);
        button->setText(QStringLiteral("Skriv ut"));
        button->setMenu(&menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        bar->addWidget(button);
        style.StyleToolBar(bar);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        option.toolButtonStyle = Qt::ToolButtonTextUnderIcon;
        option.text = button->text();
        const QRect arrow = button->style()->subControlRect(QStyle::CC_ToolButton, &option,
                                                            QStyle::SC_ToolButtonMenu, button);
        QVERIFY(arrow.isValid());
        // The caption's pixels: the button drawn with and without it.
        GrabToPng(&form, QStringLiteral("toolbutton-menu"));
        button->setFixedWidth(button->width());
        const QImage with = button->grab().toImage();
        button->setText(QString());
        const QImage without = button->grab().toImage();
        QCOMPARE(with.size(), without.size());
        int left = -1;
        int right = -1;
        for (int x = 0; x < with.width(); ++x)
            for (int y = 0; y < with.height(); ++y)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    left = left < 0 ? x : left;
                    right = x;
                }
        QVERIFY(left >= 0);
        // Drawn whole, and the button's 2-pixel padding clear of the arrow
        // (a caption cut by the arrow ends right where it begins).
        const int whole = button->fontMetrics().tightBoundingRect(QStringLiteral("Skriv ut")).width();
        QVERIFY2(right - left + 1 >= whole - 1 && right + 2 < arrow.left(),
                 qPrintable(QStringLiteral("caption drawn %1..%2 of %3 pixels, arrow from %4")
                                .arg(left)
                                .arg(right)
                                .arg(whole)
                                .arg(arrow.left())));
    }

    void infoLabelEndsInAnEllipsis()
    {
        TGuiStyle style;
        QLabel label(QStringLiteral("Denne teksten er altfor lang til å få plass i etiketten"));
        label.resize(80, 20);
        style.StyleInfoLabel(&label);
        QImage narrow(label.size(), QImage::Format_RGB32);
        narrow.fill(Qt::white);
        label.render(&narrow);
        QCOMPARE(label.text(), QStringLiteral("Denne teksten er altfor lang til å få plass i etiketten"));
        // Something is drawn near the right edge (the ellipsis), so the text
        // was cut with an ellipsis rather than clipped at a letter.
        bool inked = false;
        for (int x = 40; x < 80 && !inked; ++x)
            for (int y = 0; y < label.height() && !inked; ++y)
                inked = narrow.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(inked);
        GrabToPng(&label, QStringLiteral("info-label"));
    }

    // Builds a small form with every formatter applied and saves it to
    // png/style.png for a look.
    void grabStyledForm()
    {
        TGuiStyle style;
        QWidget form;
        form.resize(420, 300);
        style.StyleForm(&form);
        auto* layout = new QVBoxLayout(&form);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        auto* header = new QWidget;
        auto* headerLayout = new QHBoxLayout(header);
        headerLayout->setContentsMargins(0, 0, 0, 0);
        auto* headerLabel = new QLabel(QStringLiteral("Legemidler i bruk"));
        headerLayout->addWidget(headerLabel);
        layout->addWidget(header);
        style.StyleHeaderLabel(headerLabel);

        auto* bar = new QToolBar;
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        QPixmap pm(16, 16);
        pm.fill(QColor("#2B6DAC"));
        bar->addAction(QIcon(pm), QStringLiteral("Ny"));
        bar->addAction(QIcon(pm), QStringLiteral("Endre"));
        layout->addWidget(bar);
        style.StyleToolBar(bar);

        auto* tabs = new QTabBar;
        tabs->addTab(QStringLiteral("I bruk"));
        tabs->addTab(QStringLiteral("Bivirkning"));
        tabs->addTab(QStringLiteral("Resept"));
        layout->addWidget(tabs);
        style.StyleTabset(tabs);

        auto* top = new QLabel(QStringLiteral("Toppetikett"));
        layout->addWidget(top);
        style.StyleTopLabel(top);
        auto* info = new QLabel(QStringLiteral("Informasjon til brukeren"));
        layout->addWidget(info);
        style.StyleInfoLabel(info);
        auto* plainLabel = new QLabel(QStringLiteral("Vanlig etikett"));
        layout->addWidget(plainLabel);
        style.StyleLabel(plainLabel);

        auto* checkPanel = new QWidget;
        auto* checkLayout = new QHBoxLayout(checkPanel);
        auto* check = new QCheckBox(QStringLiteral("Vis alle"));
        checkLayout->addWidget(check);
        layout->addWidget(checkPanel);
        style.StyleCheckPanel(checkPanel);
        style.StyleSimpleCheckbox(check);

        auto* split = new QSplitter;
        split->addWidget(new QLabel(QStringLiteral("Venstre")));
        split->addWidget(new QLabel(QStringLiteral("Høyre")));
        layout->addWidget(split, 1);
        ApplyStyleToSplitter(split, &style);

        auto* buttons = new QWidget;
        auto* buttonLayout = new QHBoxLayout(buttons);
        auto* save = new QPushButton(QStringLiteral("Lagre"));
        auto* cancel = new QPushButton(QStringLiteral("Avbryt"));
        buttonLayout->addStretch();
        buttonLayout->addWidget(save);
        buttonLayout->addWidget(cancel);
        layout->addWidget(buttons);
        style.StyleButtonPanel(buttons);
        style.StyleButton(save);
        style.StyleButton(cancel);

        QTabWidget pages;
        pages.resize(300, 120);
        pages.addTab(new QLabel(QStringLiteral("Side en")), QStringLiteral("Labdata"));
        pages.addTab(new QLabel(QStringLiteral("Side to")), QStringLiteral("Legemidler"));
        ApplyStyleToPageControl(&pages, &style);

        QVERIFY(QFileInfo::exists(GrabToPng(&form, QStringLiteral("style"))));
        QVERIFY(QFileInfo::exists(GrabToPng(&pages, QStringLiteral("style-pages"))));
    }
};

QTEST_MAIN(TestGuiStyle)
#include "tst_gui_style.moc"
