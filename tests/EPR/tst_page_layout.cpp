// The page layout without the main window: the site of every viewer class,
// which pages and panels show for the sites in use with and without a
// patient, closing the clinical-data page, the study name, and the version
// label with the check switched off and with each outcome of a check, and
// the font dialog of the "Skrift" button.

#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "LIB/GUI/Ovrane.VclForm.FontDialog.h"
#include "LIB/GUI/Ovrane.VclUtil.Settings.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "common/CannedSql.h"
#include "common/FakeActiveCase.h"
#include "common/FakeSettings.h"
#include "common/FakeStudy.h"
#include "common/GuiTestSupport.h"
#include "common/ModalTestSupport.h"
#include "common/RecordingLog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

class TPatient : public IPersonId
{
public:
    explicit TPatient(int AId) : FId(AId) {}
    int PersonId() const override { return FId; }

private:
    int FId;
};

class TStudy : public IStudySelector
{
public:
    int Selects = 0;
    int StudyId() const override { return 3; }
    QString StudyName() const override { return QStringLiteral("Skorm"); }
    void SelectStudy(QObject*) override { ++Selects; }
};

class TFocusFrame : public QWidget, public IEprPatientFrame
{
public:
    int Focused = 0;
    void UpdateStyle(IGuiStyle*) override {}
    bool Usable() override { return true; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QString(); }
    void Prepare(QWidget*, TAlign) override {}
    void ReloadData() override {}
    void FocusHere() override { ++Focused; }
};

QWidget* Find(TfrmTeskPages& APages, const QString& AName)
{
    return APages.findChild<QWidget*>(AName);
}

bool TabShown(QTabWidget* APages, QWidget* ATab)
{
    return APages->isTabVisible(APages->indexOf(ATab));
}

QString ProgramSection()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

class TestPageLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        GlobalModuleCatalog().Clear();
        TfrmTeskPages::SetVersionCheckStarter(nullptr);
    }

    void sites_data()
    {
        QTest::addColumn<int>("viewer");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("site");
        const auto row = [](TEprViewerClass V, const char* Tab, const char* Site) {
            QTest::newRow(qPrintable(EprViewerClassName(V)))
                << int(V) << QString::fromUtf8(Tab) << QString::fromLatin1(Site);
        };
        row(TEprViewerClass::cvCaseList, "Populasjon", "panFind");
        row(TEprViewerClass::cvProblem, "Kliniske data", "panDiagnose");
        row(TEprViewerClass::cvDrug, "Kliniske data", "tbsDrug");
        row(TEprViewerClass::cvAllergy, "Kliniske data", "tbsADR");
        row(TEprViewerClass::cvCAVE, "Kliniske data", "panCaveSizer");
        row(TEprViewerClass::cvPrescribe, "Kliniske data", "tbsRx");
        row(TEprViewerClass::cvAlert, "Kliniske data", "panAlerts");
        row(TEprViewerClass::cvEvent, "Kliniske data", "panEvents");
        row(TEprViewerClass::cvLab, "Labdata", "tbsLab");
        row(TEprViewerClass::cvHomepage, "Kliniske data", "tbsOverview");
        row(TEprViewerClass::cvReports, "Populasjon", "panReports");
        row(TEprViewerClass::cvChronology, "Kliniske data", "tbsChronology");
        row(TEprViewerClass::cvCRF, "Kliniske data", "tbsFormInput");
        row(TEprViewerClass::cvMenu, "Populasjon", "panMenu");
        row(TEprViewerClass::cvNews, "Populasjon", "panNews");
        row(TEprViewerClass::cvInbox, "Meldinger", "tbsMessages");
        row(TEprViewerClass::cvQA, "Nøkkeltall", "panQa");
        row(TEprViewerClass::cvExport, "Kliniske data", "tbsNote");
    }
    void sites()
    {
        QFETCH(int, viewer);
        QFETCH(QString, tab);
        QFETCH(QString, site);
        TfrmTeskPages Pages(nullptr, nullptr, nullptr, nullptr);
        QWidget* Site = Pages.GetSite(TEprViewerClass(viewer));
        QCOMPARE(Site->objectName(), site);
        QVERIFY(TfrmTeskPages::Used(Site));
        // The site lies on the named main tab.
        QWidget* Page = Site;
        while (Page && Pages.pgMain->indexOf(Page) < 0)
            Page = Page->parentWidget();
        QVERIFY(Page);
        QCOMPARE(Pages.pgMain->tabText(Pages.pgMain->indexOf(Page)), tab);
        const bool Drug = site == QLatin1String("tbsDrug") || site == QLatin1String("tbsADR") ||
                          site == QLatin1String("tbsRx");
        QCOMPARE(TfrmTeskPages::Used(Pages.pgDrugs), Drug);
        if (Drug)
            QVERIFY(TabShown(Pages.pgDrugs, Site));
        if (site == QLatin1String("tbsNote"))
            QVERIFY(TabShown(Pages.pgViews, Site));
        if (site == QLatin1String("panQa"))
            QVERIFY(TabShown(Pages.pgMain, Pages.tbsQA));
    }

    void noSiteForNone()
    {
        TfrmTeskPages Pages(nullptr, nullptr, nullptr, nullptr);
        try {
            Pages.GetSite(TEprViewerClass::cvNone);
            QFAIL("no exception");
        } catch (const Exception& E) {
            QCOMPARE(E.Message(),
                     QStringLiteral("TfrmTeskPages.GetSite: Sorry, no site available for this viewer class"));
        }
    }

    // The pages and side panels shown for the sites in use, with a patient.
    void visibilityWithAPatient_data()
    {
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("diagnose");
        QTest::addColumn<bool>("drugs");
        QTest::addColumn<bool>("alerts");
        QTest::addColumn<bool>("lab");
        QTest::addColumn<bool>("messages");
        QTest::addColumn<bool>("cave");
        using V = TEprViewerClass;
        QTest::newRow("no drugs and no problems") << QList<int>{int(V::cvEvent), int(V::cvCRF)} << false
                                                  << false << false << false << false << false << false;
        QTest::newRow("problems only")
            << QList<int>{int(V::cvProblem)} << true << true << false << false << false << false << false;
        QTest::newRow("drugs only") << QList<int>{int(V::cvDrug)} << true << false << true << false << false
                                    << false << false;
        // The important information alone still shows the right column.
        QTest::newRow("important information only")
            << QList<int>{int(V::cvCAVE)} << true << false << false << false << false << false << true;
        QTest::newRow("everything") << QList<int>{int(V::cvProblem), int(V::cvPrescribe), int(V::cvAlert),
                                                  int(V::cvLab),     int(V::cvInbox),     int(V::cvCAVE)}
                                    << true << true << true << true << true << true << true;
    }
    void visibilityWithAPatient()
    {
        QFETCH(QList<int>, used);
        QFETCH(bool, right);
        QFETCH(bool, diagnose);
        QFETCH(bool, drugs);
        QFETCH(bool, alerts);
        QFETCH(bool, lab);
        QFETCH(bool, messages);
        QFETCH(bool, cave);
        TfrmTeskPages Pages(nullptr, nullptr, nullptr, nullptr);
        Pages.resize(1000, 700);
        Pages.show();
        for (int v : used)
            Pages.GetSite(TEprViewerClass(v));
        TPatient Patient(7);
        Pages.AfterPersonOpen(&Patient);
        QVERIFY(TabShown(Pages.pgMain, Pages.tbsData));
        QVERIFY(!TabShown(Pages.pgMain, Pages.tbsPopulation));
        QCOMPARE(Pages.pgMain->currentWidget(), Pages.tbsData);
        QVERIFY(Pages.pgMain->tabsClosable());
        QCOMPARE(Pages.panRight->isVisible(), right);
        if (right) {
            QCOMPARE(Pages.panDiagnose->isVisible(), diagnose);
            QCOMPARE(Pages.pgDrugs->isVisible(), drugs);
        }
        QCOMPARE(Pages.panAlerts->isVisible(), alerts);
        QCOMPARE(TabShown(Pages.pgMain, Pages.tbsLab), lab);
        QCOMPARE(TabShown(Pages.pgMain, Pages.tbsMessages), messages);
        QCOMPARE(Pages.panCaveSizer->isVisible(), cave);
        QVERIFY(Pages.cbHideSidepanels->isVisible());
        if (QTest::currentDataTag() == QLatin1String("everything"))
            GrabToPng(&Pages, QStringLiteral("layout-patient"));

        // Closing the patient brings back the population page alone.
        Pages.AfterPersonOpen(nullptr);
        QVERIFY(TabShown(Pages.pgMain, Pages.tbsPopulation));
        QVERIFY(!TabShown(Pages.pgMain, Pages.tbsData));
        QVERIFY(!TabShown(Pages.pgMain, Pages.tbsLab));
        QVERIFY(!TabShown(Pages.pgMain, Pages.tbsMessages));
        QCOMPARE(Pages.pgMain->currentWidget(), Pages.tbsPopulation);
        QVERIFY(!Pages.pgMain->tabsClosable());
        QVERIFY(!Pages.cbHideSidepanels->isVisible());
    }

    void focusGoesToTheFormInputElseTheEventList()
    {
        TfrmTeskPages Pages(nullptr, nullptr, nullptr, nullptr);
        TFocusFrame Events, Input, Cases;
        GlobalModuleCatalog().Add(&Events, TEprViewerClass::cvEvent);
        GlobalModuleCatalog().Add(&Cases, TEprViewerClass::cvCaseList);
        TPatient Patient(7);
        Pages.AfterPersonOpen(&Patient);
        QVERIFY(Events.Focused >= 1);
        const int EventFocus = Events.Focused;
        GlobalModuleCatalog().Add(&Input, TEprViewerClass::cvCRF);
        Pages.AfterPersonOpen(&Patient);
        QCOMPARE(Input.Focused, 1);
        QCOMPARE(Events.Focused, EventFocus);
        Pages.AfterPersonOpen(nullptr);
        QCOMPARE(Cases.Focused, 1);
        // A frame that is no patient frame is a fault of the program.
        QWidget Plain;
        GlobalModuleCatalog().Add(&Plain, TEprViewerClass::cvCaseList);
        QVERIFY_THROWS_EXCEPTION(Exception, Pages.AfterPersonOpen(nullptr));
    }

    void hiddenSidePanelsKeepTheBottomBar()
    {
        TfrmTeskPages Pages(nullptr, nullptr, nullptr, nullptr);
        Pages.GetSite(TEprViewerClass::cvProblem);
        Pages.resize(1000, 700);
        Pages.show();
        TPatient Patient(7);
        Pages.AfterPersonOpen(&Patient);
        QVERIFY(Pages.panRight->isVisible());
        Pages.cbHideSidepanels->click();
        QVERIFY(!Pages.panRight->isVisible());
        QVERIFY(!Pages.splEventsAndAlerts->isVisible());
        const int Width = Pages.panBottomLeft->width();
        Pages.panFind->resize(Pages.panFind->width() + 50, Pages.panFind->height());
        Pages.LeftColChanged();
        QCOMPARE(Pages.panBottomLeft->width(), Width);
        Pages.cbHideSidepanels->click();
        QVERIFY(Pages.panRight->isVisible());
        QVERIFY(Pages.splEventsAndAlerts->isVisible());
    }

    // The patient page's right-hand column (problems, drugs, important
    // information) opens wide enough for names and doses, although the page
    // was hidden while the window was laid out; a wider window widens the
    // middle only.
    void sideColumnOfThePatientPage()
    {
        TfrmTeskPages Pages(nullptr, nullptr, nullptr, nullptr);
        Pages.GetSite(TEprViewerClass::cvProblem);
        Pages.resize(1600, 1000);
        Pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Pages));
        TPatient Patient(7);
        Pages.AfterPersonOpen(&Patient);
        QTRY_COMPARE(Pages.panRight->width(), 420);
        Pages.resize(1800, 1000);
        QTRY_VERIFY(Pages.panViews->width() > 950);
        QCOMPARE(Pages.panRight->width(), 420);
    }

    void closeTabWithAnOpenCaseSelectsNoPatient()
    {
        TRecordingLog Log;
        TFakeStudyContext Study;
        TCannedSql Sql;
        TfrmTeskPages Pages(nullptr, &Log, nullptr, nullptr);
        auto Open = MakeOwned<TFakeActiveCase>(&Study, &Sql, &Log);
        Open->FPersonId = 7;
        Open->OnSelect = [&](int) { Pages.AfterPersonOpen(Open.get()); }; // as the observers would
        Pages.AfterPersonOpen(Open.get());
        QCOMPARE(Pages.pgMain->currentWidget(), Pages.tbsData);
        Pages.pgMainClose();
        QCOMPARE(Open->Selected, QList<int>{0});
        QVERIFY(Log.Contains(QStringLiteral("TfrmTeskPages.imgCloseClick(): StudyCase.Select(0)")));
        QVERIFY(!Log.Contains(QStringLiteral("Return to tbsPopulation")));
        QCOMPARE(Pages.pgMain->currentWidget(), Pages.tbsPopulation);

        // A patient that is not the open case: back to the population page.
        TPatient Other(8);
        Pages.AfterPersonOpen(&Other);
        Pages.pgMainClose();
        QCOMPARE(Open->Selected, QList<int>{0});
        QVERIFY(Log.Contains(QStringLiteral("TfrmTeskPages.imgCloseClick(): Return to tbsPopulation")));
        QCOMPARE(Pages.pgMain->currentWidget(), Pages.tbsPopulation);
        QVERIFY(!TabShown(Pages.pgMain, Pages.tbsData));
    }

    void studyNameAndItsSelection()
    {
        TStudy Study;
        TfrmTeskPages Pages(nullptr, nullptr, nullptr, &Study);
        Pages.show();
        QCOMPARE(Pages.lblProjectName->text(), QStringLiteral("Fagjournal: Ikke valgt"));
        Pages.AfterStudyChange(&Study);
        QCOMPARE(Pages.lblProjectName->text(), QStringLiteral("Fagjournal: Skorm"));
        QTest::mouseClick(Pages.lblProjectName, Qt::LeftButton);
        QCOMPARE(Study.Selects, 1);
        Pages.AfterStudyChange(nullptr);
        QCOMPARE(Pages.lblProjectName->text(), QStringLiteral("Fagjournal: Ikke valgt"));
    }

    void versionLabelWithoutCheck()
    {
        TFakeSettings Settings;
        Settings.Set(TSettingsScope::ssInstall, ProgramSection(), QStringLiteral("VersionCheck"),
                     QStringLiteral("0"));
        int Started = 0;
        TfrmTeskPages::SetVersionCheckStarter(
            [&](int, const QString&, const QString&, TVersionCheckDone) { ++Started; });
        QWidget Parent;
        TfrmTeskPages Pages(nullptr, nullptr, &Settings, nullptr);
        Pages.Prepare(&Parent, TAlign::alTop);
        QCOMPARE(Pages.lblVersionInfo->text(),
                 QStringLiteral("Versjon %1 (lokal)").arg(QStringLiteral(QUENLAR_VERSION)));
        QCOMPARE(Pages.lblVersionInfo->palette().color(QPalette::WindowText), QColor(105, 105, 105));
        QCOMPARE(Started, 0);
        QCOMPARE(Pages.parentWidget(), &Parent);
    }

    void versionCheckResults_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("patch");
        QTest::newRow("matching") << int(TVersionCheckResult::vcMatchingVersions)
                                  << "Versjon 1.2.3 (oppdatert)" << QColor(0xC7, 0xF2, 0x79);
        QTest::newRow("remote newer") << int(TVersionCheckResult::vcRemoteIsNewer)
                                      << "Versjon 1.2.3 (foreldet)" << QColor(0xFF, 0xC0, 0x80);
        QTest::newRow("local newer") << int(TVersionCheckResult::vcLocalIsNewer) << "Versjon 1.2.3 (pilot)"
                                     << QColor(0x76, 0x9A, 0xEB);
        QTest::newRow("error") << int(TVersionCheckResult::vcError) << "Versjon 1.2.3 (frakoblet)"
                               << QColor(0xFF, 0x80, 0x84);
        QTest::newRow("unknown") << int(TVersionCheckResult::vcUnknown) << "Versjon ?" << QColor(Qt::white);
    }
    void versionCheckResults()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        QFETCH(QColor, patch);
        TFakeSettings Settings;
        Settings.Set(TSettingsScope::ssInstall, QStringLiteral("Update"), QStringLiteral("SourceExeName"),
                     QStringLiteral("Ny.exe"));
        TVersionCheckDone Done;
        QString Source;
        TfrmTeskPages::SetVersionCheckStarter(
            [&](int, const QString&, const QString& ASource, TVersionCheckDone ADone) {
                Source = ASource;
                Done = std::move(ADone);
            });
        QWidget Parent;
        TfrmTeskPages Pages(nullptr, nullptr, &Settings, nullptr);
        Pages.Prepare(&Parent, TAlign::alClient);
        QCOMPARE(Pages.lblVersionInfo->text(), QStringLiteral("Versjon ?"));
        QCOMPARE(Source, QStringLiteral("Ny.exe"));
        QVERIFY(Done);
        Done(TVersionCheckResult(result), QStringLiteral("1.2.3"));
        // Nothing changes before the event loop hands the outcome over.
        QCOMPARE(Pages.lblVersionInfo->text(), QStringLiteral("Versjon ?"));
        QCoreApplication::processEvents();
        QCOMPARE(Pages.lblVersionInfo->text(), text);
        QCOMPARE(Pages.panUpdateColor->palette().color(QPalette::Window), patch);
    }

    void versionOutcomeAfterTheLayoutWentIsDropped()
    {
        TVersionCheckDone Done;
        TfrmTeskPages::SetVersionCheckStarter(
            [&](int, const QString&, const QString&, TVersionCheckDone ADone) { Done = std::move(ADone); });
        {
            QWidget Parent;
            auto* Pages = new TfrmTeskPages(nullptr, nullptr, nullptr, nullptr);
            Pages->Prepare(&Parent, TAlign::alClient);
        }
        QVERIFY(Done);
        Done(TVersionCheckResult::vcError, QStringLiteral("1.0"));
        QCoreApplication::processEvents(); // must not touch the freed layout
    }

    // The population page's right-hand column holds the main menu: at start
    // no reports module is placed, so the menu fills the column, and the
    // column keeps a usable width; a stored splitter position of a few
    // pixels (an earlier layout saved such) cannot squash the menu, and a
    // stored width moves the sizer.
    void sideColumnOfThePopulationPage()
    {
        QWidget Window;
        auto* Pages = new TfrmTeskPages(&Window, nullptr, nullptr, nullptr);
        Pages->Prepare(&Window, TAlign::alClient);
        Window.resize(1200, 800);
        QWidget Menu;
        Menu.setParent(Pages->GetSite(TEprViewerClass::cvMenu));
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        QVERIFY(Pages->panMenu->isVisible());
        QVERIFY(!Pages->panReports->isVisible());
        QVERIFY(Pages->panMenuAndReports->width() >= 200);
        QVERIFY(Pages->panMenu->height() >= Pages->splMenu->height() - 2);
        GrabToPng(Pages, QStringLiteral("layout-population"));

        auto Settings = std::make_shared<TFakeSettings>();
        const QString Section = TGuiSettings::ScreenSection();
        Settings->Set(TSettingsScope::ssLocalPrivate, Section, QStringLiteral("splMenu.Position"),
                      QStringLiteral("23"));
        Settings->Set(TSettingsScope::ssLocalPrivate, Section, QStringLiteral("panMenuAndReports.Width"),
                      QStringLiteral("320"));
        TGuiSettings Gui(&Window, Settings, nullptr);
        Pages->GetSite(TEprViewerClass::cvReports);
        Pages->RestoreState(&Gui);
        QTRY_VERIFY(Pages->panReports->isVisible());
        QTRY_COMPARE(Pages->panMenuAndReports->width(), 320);
        QVERIFY(Pages->panMenu->height() >= Pages->panMenu->minimumHeight());
        QVERIFY(Pages->panMenu->minimumHeight() >= 100);

        // The application style sizes the menu's header, never the menu.
        TGuiStyle Style;
        Pages->UpdateStyle(&Style);
        QVERIFY(Pages->panMenu->maximumHeight() > Pages->panMenu->minimumHeight());
        QTRY_VERIFY(Pages->panMenu->height() >= 100);
        QVERIFY(Pages->hdrMainMenu->height() < Pages->panMenu->height() / 2);
    }

    // "Skrift" opens the layout's own font dialog on the style's font: the
    // sizes 8 to 15; browsing changes nothing in use; "Bruk" sets the font
    // at once; "Avbryt" puts back the font in use when it opened, and OK
    // keeps the one chosen.
    void fontDialog_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("browse, cancel") << false << false;
        QTest::newRow("apply, cancel") << true << false;
        QTest::newRow("apply, OK") << true << true;
        QTest::newRow("browse, OK") << false << true;
    }
    void fontDialog()
    {
        QFETCH(bool, apply);
        QFETCH(bool, confirm);
        TfrmTeskPages Pages(nullptr, nullptr, nullptr, nullptr);
        TGuiStyle Style;
        Pages.UpdateStyle(&Style);
        const QString OldName = Style.GetFontName();
        const int OldSize = Style.GetFontSize();
        QString Chosen;
        QStringList Sizes;
        bool Browsed = false;
        WhenModalShown([&](QWidget* AModal) {
            auto* Dialog = qobject_cast<TfrmFontDialog*>(AModal);
            QVERIFY(Dialog);
            for (int i = 0; i < Dialog->lbSizes->count(); ++i)
                Sizes << Dialog->lbSizes->item(i)->text();
            QCOMPARE(Dialog->FontName(), OldName);
            QCOMPARE(Dialog->FontSize(), qBound(8, OldSize, 15));
            for (int i = 0; i < Dialog->lbFamilies->count() && Chosen.isEmpty(); ++i)
                if (Dialog->lbFamilies->item(i)->text() != OldName) {
                    Dialog->lbFamilies->setCurrentRow(i);
                    Chosen = Dialog->lbFamilies->item(i)->text();
                }
            Dialog->lbSizes->setCurrentRow(13 - 8);
            Browsed = Style.GetFontName() == OldName && Style.GetFontSize() == OldSize;
            if (apply) {
                QTest::mouseClick(Dialog->btnApply, Qt::LeftButton);
                QCOMPARE(Style.GetFontName(), Chosen);
                QCOMPARE(Style.GetFontSize(), 13);
                QVERIFY(Dialog->isVisible());
            }
            QTest::mouseClick(confirm ? Dialog->btnOK : Dialog->btnCancel, Qt::LeftButton);
        });
        Pages.btnSetFont->click();
        QCOMPARE(Sizes, (QStringList{"8", "9", "10", "11", "12", "13", "14", "15"}));
        QVERIFY(!Chosen.isEmpty());
        QVERIFY2(Browsed, "a browsed font was applied");
        QCOMPARE(Style.GetFontName(), confirm ? Chosen : OldName);
        QCOMPARE(Style.GetFontSize(), confirm ? 13 : OldSize);
    }

    void selectFormSwitchesToTheFormTab()
    {
        TfrmTeskPages Pages(nullptr, nullptr, nullptr, nullptr);
        Pages.pgViews->setCurrentWidget(Pages.tbsChronology);
        Pages.SelectForm(nullptr);
        QCOMPARE(Pages.pgViews->currentWidget(), Pages.tbsFormInput);
        QVERIFY(Find(Pages, QStringLiteral("splMain")));
    }
};

QTEST_MAIN(TestPageLayout)
#include "tst_page_layout.moc"
