// The demo study in the main window under the "Skorm" profile, which
// includes the problem module: the own database's problem reader is
// attached to the problem list, the login read the code-list map and the
// problem types, opening a patient fills the list from the database and
// "Kronologi" shows each problem as a row, and the problem macros reach the
// narrator through the main window's macro mediator.

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Problem/EPR.Problem.List.h"
#include "EPR/Problem/EPR.Problem.Narrator.h"
#include "EPR/Problem/EPR.Problem.Reader.Quenlar.h"
#include "EPR/Problem/EPR.Problem.Wiring.h"
#include "EPR/Quenlar.Config.h"
#include "EPR/Quenlar.Startup.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Html.PageProducer.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "common/DemoMainWindow.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QtTest>

namespace {
const QString kDemoDatabase = QStringLiteral("quenlar_problemwindow");
const QString kKari = QStringLiteral("14035120085");
const QString kOla = QStringLiteral("02116720119");
} // namespace

class TestMainWindowProblems : public QObject
{
    Q_OBJECT

    TRecordingLog FLog; // outlives the window, which writes to it while it closes
    TDemoMainWindow FDemo{kDemoDatabase};
    TfrmMainQuenlar* FForm = nullptr;

    void Open(const QString& ANationalId) { QVERIFY(FDemo.Open(ANationalId)); }

    TClinProblemList* List() const { return FForm->ProblemModule()->fProblemList.get(); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString loaded = FDemo.Load({kKari, kOla});
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
        auto env = FDemo.Environment(&FLog);
        env.Settings->WriteString(TSettingsScope::ssInstall, QStringLiteral("Application"),
                                  QStringLiteral("ConfigName"), QStringLiteral("Skorm"));
        env.AutoLogin = QStringLiteral("Skorm");
        FForm = FDemo.Start(env);
        QCOMPARE(FForm->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        QVERIFY(FForm->Config()->IncludeProblemModule());
        QVERIFY(FForm->ProblemModule());
    }

    void cleanupTestCase()
    {
        FForm = nullptr;
        FDemo.Stop();
    }

    void readerAttachedAndLoginRead()
    {
        QCOMPARE(FLog.CountOf(QStringLiteral("ProblemReader TQuenlarProblemReader attached"), "SilentSuccess"), 1);
        QCOMPARE(List()->ReaderCount(), 1);
        QVERIFY(List()->DxSystemOfList(4) == TDxSystem::dxcICD10);
        QVERIFY(List()->DxSystemOfList(5) == TDxSystem::dxcICPC);
        QCOMPARE(List()->MetaProblemTypes()->Count(), 8);
        QObject* object = nullptr;
        auto* tree = static_cast<IObjectTree*>(FForm->Context());
        QVERIFY(tree->TryGetObject(QStringLiteral("Problems"), object) &&
                object == static_cast<QObject*>(FForm->ProblemModule()->fProblemNarrator.get()));
        QVERIFY(tree->TryGetObject(QStringLiteral("ProblemReader"), object) &&
                object == static_cast<QObject*>(FForm->ProblemModule()->fProblemReaderQuenlar.get()));
    }

    // Each patient's problems fill the list and reach "Kronologi" as rows.
    void problemsInTheChronology_data()
    {
        QTest::addColumn<QString>("nationalId");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("row");
        QTest::newRow("Kari Nordmann") << kKari << 4 << "<b>E119</b> Diabetes mellitus type 2 uten komplikasjoner; "
                                                        "<span class=\"DxCodeSystem\">ICD-10</span>";
        QTest::newRow("Ola Skogvik") << kOla << 3 << "<b>K21</b> Gastroøsofageal reflukssykdom";
    }

    void problemsInTheChronology()
    {
        QFETCH(QString, nationalId);
        QFETCH(int, count);
        QFETCH(QString, row);
        Open(nationalId);
        QCOMPARE(List()->Count(), count);
        for (int i = 0; i < List()->Count(); ++i)
            QVERIFY(List()->Get_Item(i)->ProbDesc() != QStringLiteral("(ukjent)"));
        const QString page =
            FForm->HtmlChronologyProducer()->ContentFromString(QStringLiteral("<#VmrViewer .FilteredVmr>"));
        QCOMPARE(int(page.count(QStringLiteral("<td class=\"TClinProblem\">"))), count);
        QVERIFY2(page.contains(row), qPrintable(page));
    }

    // A note's request for the problems reaches the narrator.
    void problemMacros()
    {
        Open(kKari);
        QString value;
        QVERIFY(FForm->MacroMediator()->TryGetString(QStringLiteral("Problems.Current Output=RTF LineBreak"), value));
        QVERIFY2(value.startsWith(QStringLiteral("{\\b E11.9\\b0} Diabetes mellitus type 2 uten komplikasjoner (2010). "
                                                 "Tablettbehandlet")) &&
                     value.contains(QStringLiteral("{\\par}")),
                 qPrintable(value));
        QVERIFY(FForm->MacroMediator()->TryGetString(QStringLiteral("Problems.AsKithXml"), value));
        QCOMPARE(int(value.count(QStringLiteral("<InfItem>"))), 4);
    }
};

QTEST_MAIN(TestMainWindowProblems)
#include "tst_db_mainwindow_problems.moc"
