// The demo study in the main window under a profile with adverse drug
// reactions ("Tirel" on the demo study "Skorm"): the scales are read at
// login, opening a patient fills the reaction list from the database and
// "Kronologi" shows each reaction as a row; the drug list macros reach the
// narrator through the main window's macro mediator; the reaction list
// frame sits on the drug page's "Bivirkning" and a reaction registered
// through the wizard is stored and listed.

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "EPR/ADR/EPR.ADR.Item.h"
#include "EPR/ADR/EPR.ADR.List.h"
#include "EPR/ADR/EPR.ADR.Severity.h"
#include "EPR/ADR/GUI/EPR.ADR.GUI.Form.AdrDetail.h"
#include "EPR/ADR/GUI/EPR.ADR.GUI.Frame.h"
#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Quenlar.Config.h"
#include "EPR/Quenlar.Startup.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Html.PageProducer.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "common/DemoMainWindow.h"
#include "common/GuiTestSupport.h"
#include "common/ModalTestSupport.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <QtTest>

namespace {
const QString kDemoDatabase = QStringLiteral("quenlar_adrwindow");
const QString kKari = QStringLiteral("14035120085");
const QString kOla = QStringLiteral("02116720119");
} // namespace

class TestMainWindowReactions : public QObject
{
    Q_OBJECT

    TRecordingLog FLog; // outlives the window, which writes to it while it closes
    TDemoMainWindow FDemo{kDemoDatabase};
    TfrmMainQuenlar* FForm = nullptr;

    void Open(const QString& ANationalId) { QVERIFY(FDemo.Open(ANationalId)); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString loaded = FDemo.Load({kKari, kOla});
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
        auto env = FDemo.Environment(&FLog);
        env.Settings->WriteString(TSettingsScope::ssInstall, QStringLiteral("Application"),
                                  QStringLiteral("ConfigName"), QStringLiteral("Tirel"));
        env.AutoLogin = QStringLiteral("Skorm");
        FForm = FDemo.Start(env);
        QCOMPARE(FForm->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        QVERIFY(FForm->Config()->IncludeDrugReactions());
        QVERIFY(FForm->DrugReactionList());
    }

    void cleanupTestCase()
    {
        FForm = nullptr;
        FDemo.Stop();
    }

    // The login read the three scales; each patient's reactions fill the
    // list and reach "Kronologi" as rows, with the names of their scales.
    void reactionsInTheChronology_data()
    {
        QTest::addColumn<QString>("nationalId");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("row");
        QTest::newRow("Kari Nordmann")
            << kKari << 4
            << "<b>Penivar</b>: Kløende utslett på armer og bryst tredje dag av kuren "
               "(Moderat bivirkning, Sannsynlig sammenheng); <b>Status</b>: Helt "
               "restituert";
        QTest::newRow("Ola Skogvik") << kOla << 4
                                     << "<b>Amoksivel</b>: Løs mage under kuren ( bivirkning,  sammenheng); "
                                        "<b>Status</b>: ";
    }

    void reactionsInTheChronology()
    {
        QFETCH(QString, nationalId);
        QFETCH(int, count);
        QFETCH(QString, row);
        TAdverseDrugReactionList* reactions = FForm->DrugReactionList();
        QCOMPARE(reactions->SeverityList()->Count(), 5);
        QCOMPARE(reactions->RelatednessList()->Count(), 5);
        QCOMPARE(reactions->ResolutionList()->Count(), 5);
        Open(nationalId);
        QCOMPARE(reactions->Count(), count);
        const QString page =
            FForm->HtmlChronologyProducer()->ContentFromString(QStringLiteral("<#VmrViewer .FilteredVmr>"));
        QCOMPARE(int(page.count(QStringLiteral("<td class=\"TADREntry\">"))), count);
        QVERIFY2(page.contains(row), qPrintable(page));
    }

    // "Bivirkning" lists the open patient's reactions; one registered
    // through the wizard from the drugs she was given is stored for her and
    // listed, and the wizard's scales were read at login.
    void reactionFrameAndWizard()
    {
        TfrmAdverseDrugReactionList* frame = FForm->DrugReactionFrame();
        TfrmAddAdverseDrugReaction* wizard = FForm->DrugReactionWizard();
        QVERIFY(frame && wizard);
        QTabWidget* drugs = FForm->findChild<QTabWidget*>(QStringLiteral("pgDrugs"));
        QVERIFY(drugs);
        const int tab = drugs->indexOf(frame->parentWidget());
        QVERIFY(tab >= 0);
        QCOMPARE(drugs->tabText(tab), QStringLiteral("Bivirkning"));
        QVERIFY(drugs->isTabVisible(tab));
        QCOMPARE(wizard->lbSeverity->count(), 5);
        QCOMPARE(wizard->lbCertainty->count(), 5);
        QCOMPARE(wizard->cbOutcome->count(), 5);
        Open(kKari);
        QCOMPARE(frame->lbADRs->count(), 4);
        QCOMPARE(frame->lblHdrInfo->text(), QStringLiteral("n = 4"));
        drugs->setCurrentIndex(tab);
        const QString text = QStringLiteral("Hodepine etter andre dose");
        bool saved = false;
        WhenModalShown([&](QWidget*) {
            QListWidget* hits = wizard->DrugSearchFrame()->lbHits;
            QVERIFY(hits->count() > 0);
            hits->setCurrentRow(0);
            QVERIFY(wizard->btnNext->isEnabled());
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            wizard->memDescription->setPlainText(text);
            wizard->cbOutcome->setCurrentIndex(1);
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            wizard->lbSeverity->setCurrentRow(0);
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            wizard->lbCertainty->setCurrentRow(2);
            GrabToPng(wizard, QStringLiteral("adr_wizard_relation"));
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            saved = !wizard->isVisible();
        });
        frame->actAddObjectExecute();
        QVERIFY2(saved, qPrintable(FLog.Lines().join(QLatin1Char('\n'))));
        QCOMPARE(frame->lbADRs->count(), 5);
        QCOMPARE(frame->lblHdrInfo->text(), QStringLiteral("n = 5"));
        GrabToPng(FForm, QStringLiteral("adr_main_window"));
        // The reaction is Kari's: a reload lists it again.
        Open(kOla);
        Open(kKari);
        QCOMPARE(FForm->DrugReactionList()->Count(), 5);
        bool found = false;
        for (int i = 0; i < FForm->DrugReactionList()->Count(); ++i) {
            TADREntry* reaction = FForm->DrugReactionList()->Get_Item(i);
            if (reaction->Text() == text) {
                found = true;
                QCOMPARE(reaction->Severity(), TADRSeverityClassification::sevMild);
                QCOMPARE(reaction->Certainty(), TADRCertaintyClassification::cerPossible);
                QCOMPARE(reaction->Outcome(), TADROutcomeClassification::outcomeRecovering);
            }
        }
        QVERIFY(found);
    }

    // A note's request for the drug list reaches the narrator.
    void drugListMacro()
    {
        Open(kKari);
        QString value;
        QVERIFY(FForm->MacroMediator()->TryGetString(QStringLiteral("DrugList.Current Output=RTF LineBreak"),
                                                     value));
        QVERIFY2(value.startsWith(QLatin1Char('{')) &&
                     value.contains(QStringLiteral("{\\b Glukovar tablett 500 mg\\b0}")) &&
                     value.contains(QStringLiteral("{\\par}")),
                 qPrintable(value));
    }
};

QTEST_MAIN(TestMainWindowReactions)
#include "tst_db_mainwindow_reactions.moc"
