// The drug list in the main window on the demo study, as after ./run.sh:
// the frame sits in the drug page's tab "I bruk", opening Kari Nordmann
// lists her seven ongoing treatments with the red panel for the unsigned
// one, signing it through the frame hides the panel and the server has the
// logged-in user as signer, and "Vis seponerte medisiner" shows all nine.
// Closing the window frees the frame before the treatment list.

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.ActiveUser.h"
#include "CRF/CRF.Context.Facade.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.OrdinationList.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Quenlar.Startup.h"
#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "common/GuiTestSupport.h"
#include "common/ProgramFolder.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>

namespace {
const QString kDemoDatabase = QStringLiteral("quenlar_drugframedemo");
// Kari Nordmann, a person of the demo study.
const QString kNationalId = QStringLiteral("14035120085");
} // namespace

class TestDbDrugFrameMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kDemoDatabase)); }
    void cleanupTestCase()
    {
        TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kDemoDatabase));
    }

    void drugPageOfKari()
    {
        const TDemoCheck demo = LoadDemoDatabase(
            kDemoDatabase, QStringLiteral("SELECT 'P|' || PersonId FROM dbo.Person WHERE NationalId = '%1';")
                               .arg(kNationalId));
        QVERIFY2(demo.ExitCode == 0, qPrintable(demo.Errors));
        int kari = 0;
        for (const QString& line : demo.Output.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("P|")))
                kari = line.mid(2).toInt();
        QVERIFY(kari > 0);

        TProgramFolder folder;
        const TTestDatabaseParams params = TestDatabaseParams();
        WriteUdl(folder.UdlFile(),
                 TestConnectionString().replace(QStringLiteral("Initial Catalog=") + params.Database,
                                                QStringLiteral("Initial Catalog=") + kDemoDatabase));
        const QString study = SourceDir() + QStringLiteral("/db/demo/study");
        for (QDirIterator it(study, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            const QString target = QDir(folder.Dir.path()).filePath(QDir(study).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
        TRecordingLog log;
        auto env = folder.Environment();
        env.Dir = folder.Dir.path();
        env.Log = &log;
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        ShowAndWait(form.get());
        QCOMPARE(form->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);

        TfrmDrug* frame = form->DrugFrame();
        QVERIFY(frame);
        QCOMPARE(GlobalModuleCatalog().GetViewer(TEprViewerClass::cvDrug), frame);
        auto* drugs = form->Layout()->findChild<QTabWidget*>(QStringLiteral("pgDrugs"));
        QVERIFY(drugs);
        int tab = -1;
        for (int i = 0; i < drugs->count(); ++i)
            if (drugs->widget(i)->isAncestorOf(frame))
                tab = i;
        QVERIFY(tab >= 0);
        QCOMPARE(drugs->tabText(tab), QStringLiteral("I bruk"));
        QVERIFY(drugs->isTabVisible(tab));

        QVERIFY(form->Context()->ActiveCase()->Select(kari));
        QVERIFY(frame->Usable());
        QCOMPARE(frame->lblCount->text(), QStringLiteral("n = 7"));
        QVERIFY(!frame->panUnsignedDrugs->isHidden());
        QCOMPARE(frame->UnsignedTreatments(), 1);
        int omevar = -1;
        for (int row = 0; row < frame->ListView()->Count(); ++row)
            if (auto* t = dynamic_cast<TDrugTreatment*>(frame->ListView()->ObjectAt(row));
                t && !t->IsSigned())
                omevar = t->TreatId();
        QVERIFY(omevar > 0);
        frame->SelectByTreatId(omevar);
        QCOMPARE(frame->SelectedTreatment()->DrugName(), QStringLiteral("Omevar"));
        QVERIFY(frame->actSignDrug->isVisible());
        frame->actSignDrug->trigger();
        QVERIFY(frame->panUnsignedDrugs->isHidden());
        const int userId = form->Context()->User()->UserId();
        QCOMPARE(frame->SelectedTreatment()->SignedBy(), userId);
        // Read back from the server: the signer is the logged-in user.
        frame->ReloadData();
        QCOMPARE(frame->SelectedTreatment()->TreatId(), omevar);
        QCOMPARE(frame->SelectedTreatment()->SignedBy(), userId);
        QVERIFY(frame->panUnsignedDrugs->isHidden());
        frame->cbShowAll->click();
        QCOMPARE(frame->lblCount->text(), QStringLiteral("n = 9"));
        GrabToPng(form.get(), QStringLiteral("drug_frame_mainwindow"));
        form->close();
        form.reset();
    }
};

QTEST_MAIN(TestDbDrugFrameMainWindow)
#include "tst_db_drug_frame_mainwindow.moc"
