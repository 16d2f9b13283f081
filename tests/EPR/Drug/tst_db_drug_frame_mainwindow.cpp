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
#include "common/DemoMainWindow.h"
#include "common/GuiTestSupport.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QCheckBox>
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
    void drugPageOfKari()
    {
        // The log outlives the window, which writes to it while it closes.
        TRecordingLog log;
        TDemoMainWindow demo(kDemoDatabase);
        const QString loaded = demo.Load({kNationalId});
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
        const int kari = demo.PersonId(kNationalId);
        TfrmMainQuenlar* form = demo.Start(demo.Environment(&log));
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
        GrabToPng(form, QStringLiteral("drug_frame_mainwindow"));
        demo.Stop();
    }
};

QTEST_MAIN(TestDbDrugFrameMainWindow)
#include "tst_db_drug_frame_mainwindow.moc"
